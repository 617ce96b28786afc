// The music module and its player, playing through SDL's disk audio driver: what reaches
// the output file is measured (how long it sounds, silence after a stop or during a pause,
// loudness after a volume change), besides the module's errors and notifications.
#include "AudioTestSupport.h"
#include "DiskAudioFixture.h"
#include "OggEncode.h"
#include "TraceCapture.h"

#include "s3eAudio.h"
#include "s3eCallbacks.h"
#include "s3eConfig.h"
#include "s3eDevice.h"
#include "s3eError.h"
#include "s3eFile.h"
#include "SkipUnlessCi.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

namespace {

using audiotest::Loudness;

// Rate of most test tones and the rate at which the output file is measured.
constexpr int kRate = 44100;

// Channel numbers in the order their stop notifications arrived; the size is the number of stops
// so far.
struct StopLog {
    std::vector<int32> channels;
};

// For a stop, systemData points to the channel number; userData is the StopLog given at
// registration.
int32 onStop(void* systemData, void* userData)
{
    static_cast<StopLog*>(userData)->channels.push_back(*static_cast<int32*>(systemData));
    return 0;
}

// Tests start sounds, let time pass through wait(), which also dispatches the callbacks that fill
// stops, and last call finish() to measure the output.
class AudioTest : public DiskAudioFixture {
protected:
    void SetUp() override
    {
        bringUpDiskAudio();
        // A fatal assertion inside bringUpDiskAudio leaves just that function, so SetUp has to
        // look for it and return itself.
        if (HasFatalFailure())
            return;
        ASSERT_EQ(s3eAudioGetInt(S3E_AUDIO_AVAILABLE), 1);
        ASSERT_EQ(s3eAudioRegister(S3E_AUDIO_STOP, onStop, &stops), S3E_RESULT_SUCCESS);
    }

    // A WAV file in the documents folder; returns its name there.
    std::string wav(const char* name, double seconds, double amplitude = 0.5, int channels = 1, int rate = kRate)
    {
        audiotest::writeFile((home / name).string(),
                             audiotest::wavImage(audiotest::sine(seconds, rate, channels, amplitude), rate, channels));
        return std::string("ram://") + name;
    }

    // Real time passes while callbacks are dispatched; stops early once `until` holds.
    void wait(int ms, const std::function<bool()>& until = nullptr)
    {
        // Time is counted in 5 ms sleeps, not read from a clock, so on a busy machine the wait
        // lasts longer than ms. Without a condition it runs in full.
        for (int waited = 0; waited < ms; waited += 5) {
            s3eCallbacksDispatch();
            // Tested after a dispatch, so a notification just delivered ends the wait at once.
            if (until && until())
                return;
            SDL_Delay(5);
        }
        // Delivers what became due during the last sleep.
        s3eCallbacksDispatch();
    }
    // n counts all stops since the test began, not new ones: a test's second sound is awaited with
    // waitForStops(2).
    bool waitForStops(size_t n, int timeoutMs = 5000)
    {
        wait(timeoutMs, [&] { return stops.channels.size() >= n; });
        // Checked again because wait() does not say whether it ended by the condition or by the
        // timeout.
        return stops.channels.size() >= n;
    }

    // Ends the platform (closing the output file) and measures what was written.
    Loudness finish()
    {
        // The file is complete only after this, and the audio module is gone, so finish() has to
        // be a test's last step.
        s3eDeviceTerminate();
        return audiotest::rawLoudness(output, kRate, 2);
    }

    // Registered by address in SetUp, hence a member that lives as long as the fixture.
    StopLog stops;
};

TEST_F(AudioTest, WavPlaysOnceForItsLengthThenStopsWithOneNotification)
{
    const std::string name = wav("tone.wav", 0.4);
    ASSERT_EQ(s3eAudioPlay(name.c_str(), 1), S3E_RESULT_SUCCESS);
    EXPECT_EQ(s3eAudioGetInt(S3E_AUDIO_STATUS), S3E_AUDIO_PLAYING);
    // Milliseconds: 0.4 s gives 400. Once the sound has stopped the duration reads 0 again.
    EXPECT_EQ(s3eAudioGetInt(S3E_AUDIO_DURATION), 400);
    ASSERT_TRUE(waitForStops(1));
    EXPECT_EQ(s3eAudioGetInt(S3E_AUDIO_STATUS), S3E_AUDIO_STOPPED);
    EXPECT_EQ(s3eAudioGetInt(S3E_AUDIO_DURATION), 0);
    // Leaves time for a wrong second notification to show up, and writes the silence that is
    // measured at the end.
    wait(200);
    EXPECT_EQ(stops.channels, std::vector<int32>{0});

    // Counted in loud windows: a refill that came late on a busy machine leaves a gap but
    // loses nothing.
    const Loudness l = finish();
    // Windows last 10 ms, so 0.4 s of tone is about 40 loud ones, give or take four.
    EXPECT_NEAR(l.loudWindows() * 10, 400, 40);
    // The windows after the last loud one: at least 10, or 100 ms, out of the 200 ms waited.
    EXPECT_GE((int)l.windows.size() - 1 - l.lastLoud(), 10) << "silence after the sound ended";
}

TEST_F(AudioTest, RepeatCountThreePlaysThreeTimesThenNotifiesOnce)
{
    const std::string name = wav("short.wav", 0.2);
    ASSERT_EQ(s3eAudioPlay(name.c_str(), 3), S3E_RESULT_SUCCESS);
    ASSERT_TRUE(waitForStops(1));
    // A notification for each repetition, or a repeated one, would have arrived by the end of this
    // wait.
    wait(150);
    EXPECT_EQ(stops.channels.size(), 1u) << "one notification after the last repetition";

    const Loudness l = finish();
    // Three times 200 ms.
    EXPECT_NEAR(l.loudWindows() * 10, 600, 40);
}

TEST_F(AudioTest, RepeatCountZeroLoopsUntilStopped)
{
    const std::string name = wav("short.wav", 0.2);
    ASSERT_EQ(s3eAudioPlay(name.c_str(), 0), S3E_RESULT_SUCCESS);
    // Three and a half repetitions of 200 ms, so the sound must have wrapped several times without
    // a stop being reported.
    wait(700);
    EXPECT_EQ(s3eAudioGetInt(S3E_AUDIO_STATUS), S3E_AUDIO_PLAYING);
    EXPECT_EQ(stops.channels.size(), 0u);
    // Some 700 ms have played by now; a position that added up the repetitions would fail the
    // upper bound.
    const int32 position = s3eAudioGetInt(S3E_AUDIO_POSITION);
    EXPECT_GE(position, 0);
    EXPECT_LT(position, 200) << "an endless sound's position stays within one repetition";
    s3eAudioStop();
    wait(100);
    // An endless sound does notify when it is stopped by hand, once.
    EXPECT_EQ(stops.channels.size(), 1u);
    s3eAudioStop();
    wait(50);
    EXPECT_EQ(stops.channels.size(), 1u) << "stopping a stopped channel says nothing";

    const Loudness l = finish();
    // 600 ms of sound out of about 700, which leaves room for a late start.
    EXPECT_GE(l.loudWindows(), 60) << "well past the sound's own 200 ms";
}

TEST_F(AudioTest, VolumeChangeChangesLoudnessAndPauseIsSilent)
{
    const std::string name = wav("loop.wav", 0.25, 0.8);
    ASSERT_EQ(s3eAudioPlay(name.c_str(), 0), S3E_RESULT_SUCCESS);
    wait(400);
    // Takes effect on the sound already playing. About 400 ms at full level are followed by about
    // 600 ms at a quarter, 400 before the pause and 200 after it.
    ASSERT_EQ(s3eAudioSetInt(S3E_AUDIO_VOLUME, 64), S3E_RESULT_SUCCESS);
    wait(400);
    ASSERT_EQ(s3eAudioPause(), S3E_RESULT_SUCCESS);
    EXPECT_EQ(s3eAudioGetInt(S3E_AUDIO_STATUS), S3E_AUDIO_PAUSED);
    // A second pause is refused but leaves the channel paused, as the successful resume below
    // shows. Resuming twice is refused in the same way.
    EXPECT_EQ(s3eAudioPause(), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eAudioGetError(), S3E_AUDIO_ERR_WRONG_STATE);
    wait(300);
    ASSERT_EQ(s3eAudioResume(), S3E_RESULT_SUCCESS);
    EXPECT_EQ(s3eAudioResume(), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eAudioGetError(), S3E_AUDIO_ERR_WRONG_STATE);
    wait(200);
    s3eAudioStop();

    const Loudness l = finish();
    // The pause lasts 300 ms; the slack allows for audio already buffered when it began.
    EXPECT_GE(l.longestInnerQuietMs(), 200) << "the pause is silent";
    // Quantiles rather than extremes keep single odd windows out. The 0.9 one falls in the
    // full-volume part and the 0.1 one in the quiet part, so the ratio should be near 256 / 64 =
    // 4.
    const double ratio = l.loudQuantile(0.9) / l.loudQuantile(0.1);
    EXPECT_GT(ratio, 3.0) << "volume 64 of 256 is a quarter of the level";
    EXPECT_LT(ratio, 5.5);
}

TEST_F(AudioTest, InterruptionSilencesTheChannelAndItsEndResumesIt)
{
    const std::string name = wav("loop.wav", 0.3);
    ASSERT_EQ(s3eAudioPlay(name.c_str(), 0), S3E_RESULT_SUCCESS);
    wait(300);
    // Unlike a pause, an interruption is invisible to the program: the status stays PLAYING and no
    // stop is notified, though the output goes silent.
    s3eAudioBeginInterrupt();
    EXPECT_EQ(s3eAudioGetInt(S3E_AUDIO_STATUS), S3E_AUDIO_PLAYING) << "an interrupted channel reports playing";
    wait(300);
    EXPECT_TRUE(stops.channels.empty());
    s3eAudioEndInterrupt();
    wait(300);
    EXPECT_TRUE(stops.channels.empty());
    s3eAudioStop();

    const Loudness l = finish();
    // Silence between two loud stretches, so this also shows that the sound came back after the
    // interruption.
    EXPECT_GE(l.longestInnerQuietMs(), 200);
    // 400 ms out of roughly 600 played around the interruption.
    EXPECT_GE(l.loudWindows(), 40);
}

TEST_F(AudioTest, PlayingAnotherSoundReportsTheStopOfTheFirst)
{
    const std::string a = wav("a.wav", 0.3);
    const std::string b = wav("b.wav", 0.2);
    // Endless, so its stop can come only from being replaced.
    ASSERT_EQ(s3eAudioPlay(a.c_str(), 0), S3E_RESULT_SUCCESS);
    wait(100);
    ASSERT_EQ(s3eAudioPlay(b.c_str(), 1), S3E_RESULT_SUCCESS);
    ASSERT_TRUE(waitForStops(2));
    // One stop for the sound replaced and one for the natural end of the second, both on channel
    // 0.
    EXPECT_EQ(stops.channels, (std::vector<int32>{0, 0}));
    EXPECT_EQ(s3eAudioGetInt(S3E_AUDIO_STATUS), S3E_AUDIO_STOPPED);
}

TEST_F(AudioTest, PlaysFromMemoryAndSeeksWithinTheSound)
{
    // Half the output's rate and in stereo, so the duration must follow the sound's own rate:
    // 22050 frames at 22050 Hz are 1000 ms.
    const std::vector<uint8_t> image = audiotest::wavImage(audiotest::sine(1.0, 22050, 2, 0.5), 22050, 2);
    // A modifiable block, since the call takes a non-const pointer. It stays in scope until the
    // sound has stopped.
    std::vector<uint8_t> block = image;
    ASSERT_EQ(s3eAudioPlayFromBuffer(block.data(), (uint32)block.size(), 1), S3E_RESULT_SUCCESS);
    EXPECT_EQ(s3eAudioGetInt(S3E_AUDIO_DURATION), 1000);
    wait(100);
    // 5000 is clamped to the end at 1000, after which the sound finishes normally with one
    // notification.
    ASSERT_EQ(s3eAudioSetInt(S3E_AUDIO_POSITION, 5000), S3E_RESULT_SUCCESS) << "beyond the end seeks to the end";
    ASSERT_TRUE(waitForStops(1, 3000));
    EXPECT_EQ(stops.channels.size(), 1u);
    EXPECT_EQ(s3eAudioSetInt(S3E_AUDIO_POSITION, 100), S3E_RESULT_SUCCESS) << "seeking a stopped channel";

    const Loudness l = finish();
    EXPECT_GT(l.loudWindows(), 0);
    // About 100 ms are heard before the seek; without it the loud span would be near 1000.
    EXPECT_LT(l.loudSpanMs(), 600) << "the seek skipped the rest of the sound";
}

TEST_F(AudioTest, Mp3EncodedByLamePlaysForItsLength)
{
    // The shell's own lookup tells whether the encoder is installed.
    if (std::system("command -v lame >/dev/null 2>&1") != 0)
        SKELDON_SKIP() << "lame is not installed";
    const std::string source = (dir / "tone.wav").string();
    audiotest::writeFile(source, audiotest::wavImage(audiotest::sine(0.5, kRate, 1, 0.5), kRate, 1));
    const std::string mp3 = (home / "tone.mp3").string();
    ASSERT_EQ(std::system(("lame --quiet -b 128 '" + source + "' '" + mp3 + "'").c_str()), 0);

    ASSERT_EQ(s3eAudioPlay("ram://tone.mp3", 1), S3E_RESULT_SUCCESS);
    // MP3 holds whole frames of 1152 samples, about 26 ms at 44100 Hz, so the length is not
    // exactly that of the source.
    EXPECT_NEAR(s3eAudioGetInt(S3E_AUDIO_DURATION), 500, 30);
    ASSERT_TRUE(waitForStops(1));

    const Loudness l = finish();
    EXPECT_NEAR(l.loudWindows() * 10, 500, 60);
}

// The music of the bundle is Ogg Vorbis: a tone from the file plays for its length, twice
// with a repeat; from memory it seeks; damaged streams play what they hold or are refused.
TEST_F(AudioTest, OggVorbisPlaysForItsLengthRepeatsAndSeeks)
{
    const std::vector<uint8_t> ogg = oggencode::encodeOgg(audiotest::sine(0.5, kRate, 2, 0.5), kRate, 2);
    ASSERT_FALSE(ogg.empty());
    audiotest::writeFile((home / "tone.ogg").string(), ogg);
    // The format test needs the first 32 bytes.
    ASSERT_EQ(s3eAudioDetermineFileFormat(ogg.data(), 32), S3E_AUDIO_CODEC_OGG);
    EXPECT_TRUE(s3eAudioIsCodecSupported(S3E_AUDIO_CODEC_OGG));

    ASSERT_EQ(s3eAudioPlay("ram://tone.ogg", 2), S3E_RESULT_SUCCESS) << s3eAudioGetError();
    // Exact, unlike MP3: an Ogg stream's last page records the sample count, so encoder padding
    // does not show in the length.
    EXPECT_EQ(s3eAudioGetInt(S3E_AUDIO_DURATION), 500);
    ASSERT_TRUE(waitForStops(1));

    std::vector<uint8_t> block = ogg;
    ASSERT_EQ(s3eAudioPlayFromBuffer(block.data(), (uint32)block.size(), 1), S3E_RESULT_SUCCESS);
    ASSERT_EQ(s3eAudioSetInt(S3E_AUDIO_POSITION, 300), S3E_RESULT_SUCCESS);
    // Playback goes on after the seek, so the position may already be past 300 but not before it.
    EXPECT_GE(s3eAudioGetInt(S3E_AUDIO_POSITION), 300);
    ASSERT_TRUE(waitForStops(2));

    // A longer stream cut at three quarters plays the pages it holds whole.
    std::vector<uint8_t> cut = oggencode::encodeOgg(audiotest::sine(3.0, kRate, 2, 0.5), kRate, 2);
    // The cut will normally fall inside a page, and that page is lost.
    cut.resize(cut.size() * 3 / 4);
    ASSERT_EQ(s3eAudioPlayFromBuffer(cut.data(), (uint32)cut.size(), 1), S3E_RESULT_SUCCESS);
    // Three quarters of 3 s would be about 2250 ms, but compressed bytes do not map evenly to
    // time, so the bounds are wide and the measured value is kept for the total below.
    const int32 cutMs = s3eAudioGetInt(S3E_AUDIO_DURATION);
    EXPECT_GT(cutMs, 500);
    EXPECT_LT(cutMs, 2500);
    ASSERT_TRUE(waitForStops(3, 5000));

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The tone is so short that half of its bytes end within the headers, before any audio.
    std::vector<uint8_t> headersCut(ogg.begin(), ogg.begin() + (long)(ogg.size() / 2));
    std::vector<uint8_t> garbage = {'O', 'g', 'g', 'S'};
    // A fixed pattern (11, 48, 85, ...) gives the same garbage on every run.
    for (int i = 0; i < 4000; ++i)
        garbage.push_back((uint8_t)(i * 37 + 11));
    for (const Case& c : {Case{"its set-up header cut", headersCut}, Case{"a capture pattern then garbage", garbage}}) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = c.bytes;
        EXPECT_EQ(s3eAudioPlayFromBuffer(bytes.data(), (uint32)bytes.size(), 1), S3E_RESULT_ERROR);
        EXPECT_EQ(s3eAudioGetError(), S3E_AUDIO_ERR_UNSUPPORTED);
    }

    // Twice the tone, then its last 200 ms, then what the cut stream holds.
    const Loudness l = finish();
    // The repeated tone gives 2 x 500, the seek to 300 in a 500 ms tone leaves 200, and the cut
    // stream adds its own reported duration.
    EXPECT_NEAR(l.loudWindows() * 10, 1000 + 200 + cutMs, 90);
}

// A track of the bundle's music on the output: samples come out, loud, while it plays.
TEST_F(AudioTest, TheBundlesMenuMusicPlays)
{
    const std::filesystem::path track = std::filesystem::path(SKELDON_BUNDLE_DIR) / "music" / "menu.ogg";
    std::ifstream in(track, std::ios::binary);
    ASSERT_TRUE(in) << track;
    audiotest::writeFile((home / "menu.ogg").string(),
                         std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    ASSERT_EQ(s3eAudioPlay("ram://menu.ogg", 0), S3E_RESULT_SUCCESS) << s3eAudioGetError();
    EXPECT_GT(s3eAudioGetInt(S3E_AUDIO_DURATION), 1000);
    wait(600);
    EXPECT_EQ(s3eAudioGetInt(S3E_AUDIO_STATUS), S3E_AUDIO_PLAYING);
    s3eAudioStop();

    const Loudness l = finish();
    // A loose bound, as real music has quiet passages where a test tone has none.
    EXPECT_GE(l.loudWindows(), 20) << "of some 60 windows of 10 ms";
}

// An AAC tone made by ffmpeg (ADTS); empty when ffmpeg is missing.
std::vector<uint8_t> adtsTone(const std::filesystem::path& dir, double seconds, int channels)
{
    // The tone is encoded by the ffmpeg program, a separate process, so this does not load a
    // decoder library into the test itself.
    const std::string source = (dir / "aac-source.wav").string();
    const std::string out = (dir / "tone.aac").string();
    audiotest::writeFile(source, audiotest::wavImage(audiotest::sine(seconds, kRate, channels, 0.5), kRate, channels));
    const std::string command =
        "ffmpeg -nostdin -hide_banner -loglevel error -y -i '" + source + "' -c:a aac -b:a 96k -f adts '" + out + "'";
    // A failure of the command for whatever reason gives an empty result, and the callers then
    // skip their test.
    if (std::system(command.c_str()) != 0)
        return {};
    std::ifstream in(out, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The same frames in ADIF form: the header with one program configuration (constant-rate
// stream, so a buffer fullness field), then the raw data blocks without their ADTS headers.
std::vector<uint8_t> adifFromAdts(const std::vector<uint8_t>& adts)
{
    // One entry per bit, because the header's fields do not line up with bytes.
    std::vector<int> bits;
    // Appends the low n bits of v, highest first: put(5, 4) adds 0, 1, 0, 1.
    auto put = [&](uint32_t v, int n) {
        for (int k = n - 1; k >= 0; --k)
            bits.push_back((v >> k) & 1);
    };
    // Taken from the first ADTS header. A third byte of 0x50 gives profile 1 and frequency index
    // 4.
    const int profile = (adts[2] >> 6) & 3, frequency = (adts[2] >> 2) & 15;
    // The three-bit channel field straddles two bytes: 0x50 then 0x80 gives 0 << 2 | 2, two
    // channels.
    const int channels = ((adts[2] & 1) << 2) | (adts[3] >> 6);
    for (char c : std::string("ADIF"))
        put((uint8_t)c, 8);
    put(0, 1), put(0, 1), put(0, 1), put(0, 1);  // no copyright id; original, home; constant rate
    put(96000, 23), put(0, 4);                   // bit rate; one program
    put(0, 20);                                  // buffer fullness
    put(0, 4), put(profile, 2), put(frequency, 4);
    put(1, 4), put(0, 4), put(0, 4), put(0, 2), put(0, 3), put(0, 4);  // one front element
    put(0, 1), put(0, 1), put(0, 1);                                   // no mixdowns
    // One element carries the whole sound, so this conversion fits mono and stereo input.
    put(channels == 2 ? 1 : 0, 1), put(0, 4);                          // SCE or CPE, tag 0
    // The comment length must start on a byte boundary. The header has 122 bits here and is padded
    // to 128; with the comment length it comes to 17 bytes.
    while (bits.size() % 8)
        bits.push_back(0);
    put(0, 8);  // no comment
    std::vector<uint8_t> out;
    for (size_t i = 0; i < bits.size(); i += 8) {
        uint8_t b = 0;
        for (int k = 0; k < 8; ++k)
            b = (uint8_t)((b << 1) | bits[i + k]);
        out.push_back(b);
    }
    // Needs whole frames with correct lengths, since the length read here is what moves i to the
    // next header.
    for (size_t i = 0; i + 7 <= adts.size();) {
        // Thirteen bits over three bytes, counting the header as well: 0x80, 0x20, 0x1F gives 0x20
        // << 3 = 256.
        const size_t length = ((adts[i + 3] & 3) << 11) | (adts[i + 4] << 3) | (adts[i + 5] >> 5);
        // The lowest bit of the second byte is set when there is no checksum; otherwise two more
        // header bytes follow.
        const size_t header = (adts[i + 1] & 1) ? 7 : 9;
        out.insert(out.end(), adts.begin() + i + header, adts.begin() + i + length);
        i += length;
    }
    return out;
}

// Whether a library whose file name holds the text is mapped into this process.
bool libraryMapped(const std::string& name)
{
    // Linux lists each mapping of the process on a line with its file's path. Where the list
    // cannot be opened the answer is false.
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(name) != std::string::npos)
            return true;
    return false;
}

// The AAC decoder's libraries come in with the first AAC file, not with the program; this
// runs before the other AAC tests.
TEST_F(AudioTest, TheAacDecoderIsLoadedByTheFirstAacFile)
{
    const std::vector<uint8_t> adts = adtsTone(dir, 0.2, 1);
    if (adts.empty())
        SKELDON_SKIP() << "ffmpeg is not installed";
    // Holds only while nothing in this process has decoded AAC yet, hence the place of this test
    // before the others.
    EXPECT_FALSE(libraryMapped("libavcodec"));
    // The cast is there because the call takes a non-const pointer.
    ASSERT_EQ(s3eAudioPlayFromBuffer(const_cast<uint8_t*>(adts.data()), (uint32)adts.size(), 1), S3E_RESULT_SUCCESS);
    EXPECT_TRUE(libraryMapped("libavcodec"));
    s3eAudioStop();
    ASSERT_TRUE(waitForStops(1));
}

TEST_F(AudioTest, AacPlaysWithRepeatsAndPositionsInBothForms)
{
    const std::vector<uint8_t> adts = adtsTone(dir, 0.5, 2);
    if (adts.empty())
        SKELDON_SKIP() << "ffmpeg is not installed";
    audiotest::writeFile((home / "tone.aac").string(), adts);
    ASSERT_EQ(s3eAudioDetermineFileFormat(adts.data(), 32), S3E_AUDIO_CODEC_AAC);

    // ADTS twice from a file; the encoder's priming adds a frame or two to the length.
    ASSERT_EQ(s3eAudioPlay("ram://tone.aac", 2), S3E_RESULT_SUCCESS);
    const int32 duration = s3eAudioGetInt(S3E_AUDIO_DURATION);
    // The 500 ms tone plus up to 60: an AAC frame of 1024 samples lasts about 23 ms at 44100 Hz.
    EXPECT_NEAR(duration, 530, 30);
    // The condition is never true, so the full time passes. 700 ms is past one repetition of about
    // 530, which puts the position roughly 170 ms into the second.
    wait(700, [] { return false; });
    const int32 second = s3eAudioGetInt(S3E_AUDIO_POSITION);
    EXPECT_GE(second, 0);
    EXPECT_LT(second, duration) << "the position stays within the current repetition";
    ASSERT_TRUE(waitForStops(1));
    wait(100);
    EXPECT_EQ(stops.channels.size(), 1u);

    // ADIF from memory, with a seek into the middle.
    std::vector<uint8_t> adif = adifFromAdts(adts);
    ASSERT_EQ(s3eAudioDetermineFileFormat(adif.data(), 32), S3E_AUDIO_CODEC_AAC);
    ASSERT_EQ(s3eAudioPlayFromBuffer(adif.data(), (uint32)adif.size(), 1), S3E_RESULT_SUCCESS);
    // The same frames in another wrapping, so the length must agree with the ADTS one almost
    // exactly.
    EXPECT_NEAR(s3eAudioGetInt(S3E_AUDIO_DURATION), duration, 5);
    ASSERT_EQ(s3eAudioSetInt(S3E_AUDIO_POSITION, 300), S3E_RESULT_SUCCESS);
    EXPECT_GE(s3eAudioGetInt(S3E_AUDIO_POSITION), 300);
    ASSERT_TRUE(waitForStops(2));

    // Two plays of about half a second, then about the last 230 ms of the second form.
    const Loudness l = finish();
    EXPECT_NEAR(l.loudWindows() * 10, 1000 + 230, 90);
}

TEST_F(AudioTest, AacSeeksWithinAStreamedFile)
{
    const std::vector<uint8_t> adts = adtsTone(dir, 1.0, 1);
    if (adts.empty())
        SKELDON_SKIP() << "ffmpeg is not installed";
    audiotest::writeFile((home / "long.aac").string(), adts);
    ASSERT_EQ(s3eAudioPlay("ram://long.aac", 0), S3E_RESULT_SUCCESS);
    wait(100);
    ASSERT_EQ(s3eAudioSetInt(S3E_AUDIO_POSITION, 800), S3E_RESULT_SUCCESS);
    // Read right after the seek: without it the position would be near 100, and the upper bound
    // catches a jump too far.
    const int32 after = s3eAudioGetInt(S3E_AUDIO_POSITION);
    EXPECT_GE(after, 800);
    EXPECT_LT(after, 900);
    // Past the end an endless sound starts again from the top. Playback can lag behind the
    // clock on a loaded machine, so wait for the wrap rather than for a fixed time.
    wait(3000, [] { return s3eAudioGetInt(S3E_AUDIO_POSITION) < 400; });
    // The position was at least 800 after the seek, so a value below 400 can only come from
    // starting again.
    EXPECT_LT(s3eAudioGetInt(S3E_AUDIO_POSITION), 400);
    EXPECT_EQ(s3eAudioGetInt(S3E_AUDIO_STATUS), S3E_AUDIO_PLAYING);
    s3eAudioStop();
    ASSERT_TRUE(waitForStops(1));
}

TEST_F(AudioTest, DamagedAacFailsOrPlaysWhatItHolds)
{
    const std::vector<uint8_t> adts = adtsTone(dir, 0.3, 1);
    if (adts.empty())
        SKELDON_SKIP() << "ffmpeg is not installed";
    // Cut in the middle of a frame and followed by junk: the whole frames before play.
    std::vector<uint8_t> cut(adts.begin(), adts.begin() + (long)(adts.size() * 2 / 3));
    // 0x5A holds no run of set bits that could pass for the start of another ADTS frame.
    cut.insert(cut.end(), 100, 0x5A);
    ASSERT_EQ(s3eAudioPlayFromBuffer(cut.data(), (uint32)cut.size(), 1), S3E_RESULT_SUCCESS);
    // Two thirds of 300 ms is about 200; the bounds allow for the encoder's extra frames and the
    // lost partial one.
    EXPECT_GT(s3eAudioGetInt(S3E_AUDIO_DURATION), 100);
    EXPECT_LT(s3eAudioGetInt(S3E_AUDIO_DURATION), 300);
    ASSERT_TRUE(waitForStops(1));

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> adifHeaderOnly = adifFromAdts(adts);
    // 17 bytes of header and 23 of audio, too few for a frame to decode.
    adifHeaderOnly.resize(40);
    std::vector<uint8_t> adifCut = {'A', 'D', 'I', 'F', 0xFF};  // a copyright id running off the end
    // Padded to 32 bytes, the smallest block accepted, so that the refusal comes from parsing and
    // not from the size check.
    adifCut.resize(32, 0xFF);
    std::vector<uint8_t> adifTooManyChannels = adifFromAdts(adts);
    // This bit is the top one of the four-bit front element count, which starts at bit 93 of the
    // header: 1 becomes 1 + 8 = 9.
    adifTooManyChannels[11] |= 0x04;  // nine front elements: more channels than the player takes
    // The first bytes satisfy the format test, so the refusal has to come from looking for a
    // frame.
    std::vector<uint8_t> adtsNoFrames = {0xFF, 0xF1, 0x50, 0x80, 0x00, 0x1F, 0xFC};  // frame length 0
    adtsNoFrames.resize(64, 0);
    const Case cases[] = {{"ADIF header and a few bytes", adifHeaderOnly},
                          {"ADIF header cut short", adifCut},
                          {"ADIF with a wrong channel count", adifTooManyChannels},
                          {"ADTS without a whole frame", adtsNoFrames}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> block = c.bytes;
        EXPECT_EQ(s3eAudioPlayFromBuffer(block.data(), (uint32)block.size(), 1), S3E_RESULT_ERROR);
        // UNSUPPORTED, not PARAM: the blocks are long enough, and it is their content that is
        // turned down.
        EXPECT_EQ(s3eAudioGetError(), S3E_AUDIO_ERR_UNSUPPORTED);
    }
}

// Files that the format test lets through but that do not decode as a whole.
TEST_F(AudioTest, BrokenFilesFailOrEndWithoutHanging)
{
    // A WAV whose header promises a second but holds a fifth of one plays what it holds.
    const auto tone = audiotest::sine(0.2, kRate, 1, 0.5);
    // The last argument is the data size the header claims: 44100 frames of two bytes, though just
    // 8820 frames follow.
    audiotest::writeFile((home / "cut.wav").string(), audiotest::wavImage(tone, kRate, 1, kRate * 2));
    ASSERT_EQ(s3eAudioPlay("ram://cut.wav", 1), S3E_RESULT_SUCCESS);
    ASSERT_TRUE(waitForStops(1));

    // No frames at all, played endlessly: it ends at once instead of re-reading for ever.
    audiotest::writeFile((home / "empty.wav").string(), audiotest::wavImage({}, kRate, 1));
    // Starting it succeeds; the end is reported through the usual notification.
    ASSERT_EQ(s3eAudioPlay("ram://empty.wav", 0), S3E_RESULT_SUCCESS);
    ASSERT_TRUE(waitForStops(2));

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> badFormat = audiotest::wavImage(tone, kRate, 1);
    // The tag follows the 12-byte RIFF header and the 8-byte head of the format chunk.
    badFormat[20] = 0x55;  // format tag: not PCM
    std::vector<uint8_t> noData = audiotest::wavImage(tone, kRate, 1);
    // 12 bytes of RIFF header and 24 of format chunk make 36. The zeros added next bring the file
    // past the 32 bytes the format test reads, without forming a data chunk.
    noData.resize(36);  // the format chunk and nothing after it
    noData.resize(64, 0);
    // An ID3 header announcing a tag of 10 bytes. It is enough to be taken for MP3, but no frame
    // can be decoded from what follows.
    std::vector<uint8_t> mp3Garbage = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 10};
    for (int i = 0; i < 4000; ++i)
        mp3Garbage.push_back((uint8_t)(i * 37 + 11));
    const Case cases[] = {{"not PCM", badFormat}, {"no data chunk", noData}, {"ID3 then garbage", mp3Garbage}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        audiotest::writeFile((home / "bad.bin").string(), c.bytes);
        EXPECT_EQ(s3eAudioPlay("ram://bad.bin", 1), S3E_RESULT_ERROR);
        EXPECT_EQ(s3eAudioGetError(), S3E_AUDIO_ERR_UNSUPPORTED);
        EXPECT_EQ(s3eAudioGetInt(S3E_AUDIO_STATUS), S3E_AUDIO_STOPPED);
    }
    wait(100);
    // Still the two stops from above: a sound that was refused sends no notification.
    EXPECT_EQ(stops.channels.size(), 2u);

    const Loudness l = finish();
    // The cut file gives 200 ms; the empty one and the refused ones add nothing.
    EXPECT_NEAR(l.loudWindows() * 10, 200, 40) << "only the part of the cut file that exists";
}

TEST_F(AudioTest, RefusalsCarryTheirErrorCodes)
{
    // Recognised as Ogg by its first four bytes, with zeros where the stream should be.
    std::vector<uint8_t> ogg(64, 0);
    std::memcpy(ogg.data(), "OggS", 4);
    audiotest::writeFile((home / "music.ogg").string(), ogg);
    std::vector<uint8_t> adts(64, 0);
    // A header that the format test takes for AAC; the zeros after it give a frame length of 0.
    adts[0] = 0xFF, adts[1] = 0xF1, adts[2] = 0x50;
    audiotest::writeFile((home / "music.aac").string(), adts);
    // Sevens match none of the known formats.
    audiotest::writeFile((home / "noise.bin").string(), std::vector<uint8_t>(64, 7));

    struct Case {
        const char* name;
        s3eAudioError error;
    };
    const Case cases[] = {
        {"https://example.invalid/a.mp3", S3E_AUDIO_ERR_UNAVAIL},
        {"ram://music.ogg", S3E_AUDIO_ERR_UNSUPPORTED},
        {"ram://music.aac", S3E_AUDIO_ERR_UNSUPPORTED},
        {"ram://noise.bin", S3E_AUDIO_ERR_UNSUPPORTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s3eAudioPlay(c.name, 1), S3E_RESULT_ERROR);
        EXPECT_EQ(s3eAudioGetError(), c.error);
    }
    EXPECT_EQ(s3eAudioPlay(nullptr, 1), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eAudioGetError(), S3E_AUDIO_ERR_PARAM);
    EXPECT_EQ(s3eAudioPlay("ram://missing.wav", 1), S3E_RESULT_ERROR);

    // One byte short of the 32 the format test needs, so the size is refused as a bad parameter
    // before the content matters.
    std::vector<uint8_t> small(31, 0);
    EXPECT_EQ(s3eAudioPlayFromBuffer(small.data(), 31, 1), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eAudioGetError(), S3E_AUDIO_ERR_PARAM);
    std::vector<uint8_t> noise(64, 7);
    EXPECT_EQ(s3eAudioPlayFromBuffer(noise.data(), 64, 1), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eAudioGetError(), S3E_AUDIO_ERR_UNSUPPORTED);

    // Unrecognised data reaches the player only when a fallback format is configured; an Ogg
    // header with nothing after it reaches the player, which cannot decode it.
    {
        TraceCapture trace;
        // The channel has to be on, or the check for a missing message would pass whatever
        // happened.
        s3eDebugTraceChannelOverride("AUDIO", S3E_TRUE);
        s3eConfigSetString("S3E", "DefaultAudioFormat", "6", S3E_TRUE);
        s3eConfigSetString("s3e", "WinMobAudioSupportOGG", "1", S3E_TRUE);
        EXPECT_EQ(s3eAudioPlay("ram://noise.bin", 1), S3E_RESULT_ERROR);
        EXPECT_EQ(s3eAudioGetError(), S3E_AUDIO_ERR_UNSUPPORTED);
        EXPECT_EQ(s3eAudioPlay("ram://music.ogg", 1), S3E_RESULT_ERROR);
        EXPECT_EQ(s3eAudioGetError(), S3E_AUDIO_ERR_UNSUPPORTED);
        // The error code is the same whether the player or an earlier check refuses, so the trace
        // is what tells them apart.
        EXPECT_FALSE(trace.contains("s3eAudioPlay: failed")) << "both were refused by the player, not before";
        s3eDebugTraceChannelOverrideReset("AUDIO");
    }

    // Nothing is playing, so there is nothing to pause.
    EXPECT_EQ(s3eAudioPause(), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eAudioGetError(), S3E_AUDIO_ERR_WRONG_STATE);
    // Channels run from 0 to 15.
    EXPECT_EQ(s3eAudioSetInt(S3E_AUDIO_CHANNEL, 16), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eAudioGetError(), S3E_AUDIO_ERR_PARAM);
    EXPECT_EQ(s3eAudioGetInt((s3eAudioProperty)42), -1);
    EXPECT_EQ(s3eAudioGetError(), S3E_AUDIO_ERR_PARAM);
    // The status can be read but not set.
    EXPECT_EQ(s3eAudioSetInt(S3E_AUDIO_STATUS, 1), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eAudioGetError(), S3E_AUDIO_ERR_PARAM);
}

TEST_F(AudioTest, VolumesAreClampedAndScaled)
{
    EXPECT_EQ(s3eAudioGetInt(S3E_AUDIO_NUM_CHANNELS), 16);
    EXPECT_EQ(s3eAudioGetInt(S3E_AUDIO_VOLUME_DEFAULT), 256);
    struct Case {
        int32 set, requested, effective;
    };
    // Volumes are held to 0..256: 300 reads back as 256 and -5 as 0. With no scale set, the
    // effective volume equals the requested one.
    for (const Case& c : {Case{300, 256, 256}, Case{-5, 0, 0}, Case{100, 100, 100}}) {
        SCOPED_TRACE(c.set);
        ASSERT_EQ(s3eAudioSetInt(S3E_AUDIO_VOLUME, c.set), S3E_RESULT_SUCCESS);
        EXPECT_EQ(s3eAudioGetInt(S3E_AUDIO_VOLUME), c.requested);
        EXPECT_EQ(s3eAudioGetEffectiveVolume_internal(0), c.effective);
    }
    // The scale is read when the module starts.
    s3eConfigSetString("s3e", "AudioVolScale", "50", S3E_TRUE);
    // Restarting makes init read the scale set above, and also drops the volume of 100 left on
    // channel 0 by the last case.
    s3eAudioTerminate();
    ASSERT_EQ(s3eAudioInit(), S3E_RESULT_SUCCESS);
    // Selects the channel that the volume calls below address.
    ASSERT_EQ(s3eAudioSetInt(S3E_AUDIO_CHANNEL, 3), S3E_RESULT_SUCCESS);
    ASSERT_EQ(s3eAudioSetInt(S3E_AUDIO_VOLUME, 200), S3E_RESULT_SUCCESS);
    EXPECT_EQ(s3eAudioGetInt(S3E_AUDIO_VOLUME), 200);
    // 200 at a scale of 50% is 100, while the volume read back stays the 200 asked for.
    EXPECT_EQ(s3eAudioGetEffectiveVolume_internal(3), 100);
    EXPECT_EQ(s3eAudioGetEffectiveVolume_internal(0), 256) << "other channels keep the default";
}

// Needs no fixture: these helpers work on bytes and strings without the platform being up.
TEST(AudioFormat, RecognisesTheFirst32Bytes)
{
    struct Case {
        std::vector<uint8_t> head;
        s3eAudioCodec codec;
    };
    // Builds a zero-filled 32-byte head with start at the front and, if given, more at offset at.
    // For RIFF, offset 8 skips the size field, which stays zero.
    auto with = [](std::initializer_list<uint8_t> start, size_t at = 0, const char* more = nullptr) {
        std::vector<uint8_t> v(32, 0);
        std::copy(start.begin(), start.end(), v.begin());
        if (more)
            std::memcpy(v.data() + at, more, std::strlen(more));
        return v;
    };
    // Near misses stand beside the matches. After 0xFF the second byte separates MP3 (0xFB, 0xF2)
    // from AAC (0xF1), and for AAC the third byte counts too: 0x50 is accepted, 0xC0 and 0x40 are
    // not. A RIFF file is judged by its form type, and AMR needs the newline.
    const Case cases[] = {
        {with({'M', 'T', 'h', 'd'}), S3E_AUDIO_CODEC_MIDI},
        {with({'I', 'D', '3'}), S3E_AUDIO_CODEC_MP3},
        {with({0xFF, 0xFB, 0x90}), S3E_AUDIO_CODEC_MP3},
        {with({0xFF, 0xF2, 0x50}), S3E_AUDIO_CODEC_MP3},
        {with({0xFF, 0xF1, 0x50}), S3E_AUDIO_CODEC_AAC},
        {with({0xFF, 0xF1, 0xC0}), S3E_AUDIO_CODEC_NONE},
        {with({0xFF, 0xF1, 0x40}), S3E_AUDIO_CODEC_NONE},
        {with({'A', 'D', 'I', 'F'}), S3E_AUDIO_CODEC_AAC},
        {with({'R', 'I', 'F', 'F'}, 8, "WAVEfmt "), S3E_AUDIO_CODEC_PCM},
        {with({'R', 'I', 'F', 'F'}, 8, "QLCMfmt "), S3E_AUDIO_CODEC_QCP},
        {with({'R', 'I', 'F', 'F'}, 8, "AVI LIST"), S3E_AUDIO_CODEC_NONE},
        {with({'M', 'M', 'M', 'D'}), S3E_AUDIO_CODEC_SPF},
        {with({'#', '!', 'A', 'M', 'R', '\n'}), S3E_AUDIO_CODEC_AMR},
        {with({'#', '!', 'A', 'M', 'R', ' '}), S3E_AUDIO_CODEC_NONE},
        {with({'O', 'g', 'g', 'S'}), S3E_AUDIO_CODEC_OGG},
        {with({'x'}), S3E_AUDIO_CODEC_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((int)c.codec);
        EXPECT_EQ(s3eAudioDetermineFileFormat(c.head.data(), 32), c.codec);
    }
    // A matching start is not enough when fewer than 32 bytes are given.
    EXPECT_EQ(s3eAudioDetermineFileFormat(with({'O', 'g', 'g', 'S'}).data(), 31), S3E_AUDIO_CODEC_NONE);

    // Filled with letters so that a missing terminator would show: "aac" without one would compare
    // as "aaczzzz".
    char ext[8] = "zzzzzzz";
    EXPECT_TRUE(s3eAudioGetFileExtensionForCodec(ext, S3E_AUDIO_CODEC_AACPLUS));
    EXPECT_STREQ(ext, "aac");
    EXPECT_TRUE(s3eAudioGetFileExtensionForCodec(ext, S3E_AUDIO_CODEC_PCM));
    EXPECT_STREQ(ext, "wav");
    // NONE and a number outside the known codecs both have no extension.
    EXPECT_FALSE(s3eAudioGetFileExtensionForCodec(ext, S3E_AUDIO_CODEC_NONE));
    EXPECT_FALSE(s3eAudioGetFileExtensionForCodec(ext, (s3eAudioCodec)11));
    EXPECT_TRUE(s3eAudioIsHTTPURL("https://x"));
    EXPECT_TRUE(s3eAudioIsHTTPURL("http://x"));
    // The scheme counts only at the very start of the name.
    EXPECT_FALSE(s3eAudioIsHTTPURL("ram://http://x"));
    EXPECT_EQ(s3eAudioRequestPriority(7), 7);
}

// Brings the platform up but leaves out the audio module's init, which the tests above get through
// their fixture.
class AudioUninitialisedTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, false}); }
};

TEST_F(AudioUninitialisedTest, EveryCallButTheAvailabilityReadRecordsError5)
{
    // Takes away an error left from bring-up, so that the NONE expected below speaks for the
    // availability read alone.
    s3eErrorGet(S3E_DEVICE_ID_AUDIO);
    EXPECT_EQ(s3eAudioGetInt(S3E_AUDIO_AVAILABLE), 0);
    EXPECT_EQ(s3eAudioGetError(), S3E_AUDIO_ERR_NONE);
    std::vector<uint8_t> block(64, 0);
    // Wrapped as std::function so that lambdas with and without captures fit in one array. Each
    // checks its own failure value: an error, 0 or false.
    const std::function<void()> calls[] = {
        [] { EXPECT_EQ(s3eAudioPlay("a.wav", 1), S3E_RESULT_ERROR); },
        [&] { EXPECT_EQ(s3eAudioPlayFromBuffer(block.data(), 64, 1), S3E_RESULT_ERROR); },
        [] { EXPECT_EQ(s3eAudioPause(), S3E_RESULT_ERROR); },
        [] { EXPECT_EQ(s3eAudioResume(), S3E_RESULT_ERROR); },
        [] { s3eAudioStop(); },
        [] { EXPECT_EQ(s3eAudioGetInt(S3E_AUDIO_VOLUME), 0); },
        [] { EXPECT_EQ(s3eAudioSetInt(S3E_AUDIO_VOLUME, 10), S3E_RESULT_ERROR); },
        [] { EXPECT_FALSE(s3eAudioIsPlaying()); },
    };
    for (size_t i = 0; i < std::size(calls); ++i) {
        SCOPED_TRACE(i);
        calls[i]();
        // Checked after each call, which also covers Stop, a call without a return value.
        EXPECT_EQ(s3eAudioGetError(), S3E_AUDIO_ERR_UNINIT);
    }
}

}  // namespace
