// Sound effects through OpenAL Soft: Ogg decoding, the sound system's channels and the
// player. Output goes to OpenAL Soft's wave writer, configured by a file this test writes
// before any device opens, so the tests measure what really came out.
#include "AudioTestSupport.h"
#include "OggEncode.h"
#include "PlatformFixture.h"

#include "Kiln/KilnOggStream.h"
#include "Kiln/KilnResSound.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnSound.h"
#include "Kiln/KilnSoundChannel.h"
#include "Kiln/KilnSoundInstance.h"
#include "Kiln/KilnSoundPlayer.h"
#include "Kiln/KilnSoundSystem.h"

#include <AL/al.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using audiotest::Loudness;
using Kiln::OggStream;
using Kiln::ResSound;
using Kiln::Sound;
using Kiln::SoundChannel;
using Kiln::SoundInstance;
using Kiln::SoundPlayer;
using Kiln::SoundSystem;

namespace {

// Used for the generated tones and equal to the frequency written into the wave writer's
// configuration, so frames convert to time by one factor throughout: 132300 frames / 44100 = 3 s.
constexpr int kRate = 44100;

// OpenAL Soft reads its configuration once per process, so the wave writer is set up
// before the first test and its file is reused by every device opened afterwards.
class WaveOutput : public ::testing::Environment {
public:
    // Static, so that finish() can read it without the environment object. It stays empty when
    // SetUp returns early.
    static inline std::string file;
    static inline std::filesystem::path dir;

    void SetUp() override
    {
        // A death test's child runs no sound test and ends without TearDown: it makes no
        // folder to leave behind.
        if (!GTEST_FLAG_GET(internal_run_death_test).empty())
            return;
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/skeldon-openal-XXXXXX";
        // Without a folder neither the paths nor the environment variables are set, and TearDown
        // has nothing to remove.
        if (!mkdtemp(pattern))
            return;
        dir = pattern;
        file = (dir / "out.wav").string();
        const std::string conf = (dir / "alsoft.conf").string();
        std::ofstream out(conf);
        out << "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
               "hrtf = false\n[wave]\nfile = "
            << file << "\n";
        // Closing flushes the text to disk; the library reads the file through its path when it is
        // first used, not through this stream.
        out.close();
        // The last argument makes these values replace any the shell already exported, so a
        // developer's own OpenAL setup cannot redirect the output.
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    void TearDown() override
    {
        // With an error_code the removal reports failure there instead of throwing, so a leftover
        // file cannot fail the finished run.
        std::error_code ignored;
        if (!dir.empty())
            std::filesystem::remove_all(dir, ignored);
    }
};

::testing::Environment* const kWaveOutput = ::testing::AddGlobalTestEnvironment(new WaveOutput);

// Encodes a sine tone. The defaults matter to the tests that measure output: a steady tone stays
// loud from start to end, so its loud span equals its length.
std::vector<uint8_t> ogg(double seconds, int channels = 1, double amplitude = 0.5, int rate = kRate)
{
    return oggencode::encodeOgg(audiotest::sine(seconds, rate, channels, amplitude), rate, channels);
}

// Gives an exact number of frames, which a length in seconds might miss by rounding. The tone is
// made one second too long and then cut, so resize only ever shortens it: for 132345 frames about
// 4.001 s are generated and 3.001 s kept.
std::vector<uint8_t> oggFrames(size_t frames, int channels = 1)
{
    std::vector<int16_t> s = audiotest::sine((double)frames / kRate + 1.0, kRate, channels, 0.5);
    s.resize(frames * channels);
    return oggencode::encodeOgg(s, kRate, channels);
}

// Gives each test its own sound system with 16 channels and its own resource manager. Tests that
// measure output drive the system with run() and end with finish(), after which the device is
// closed and nothing more can be played; TearDown then stops and releases the system a second
// time, so both calls have to accept a system that is already released.
class SoundTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        system = Kiln::Singleton<SoundSystem>::CreateInstance();
        system->Init(16);
        ASSERT_TRUE(system->IsAvailable()) << "no OpenAL device";
        Kiln::Singleton<Kiln::ResourceManager>::CreateInstance();
    }
    void TearDown() override
    {
        // The resource manager goes first, while the sound system still exists: destroying a sound
        // resource stops the channels that play it, which needs the system.
        Kiln::Singleton<Kiln::ResourceManager>::DestroyInstance();
        if (system) {
            system->Stop();
            system->Release();
        }
        Kiln::Singleton<SoundSystem>::DestroyInstance();
        system = nullptr;
        PlatformFixture::TearDown();
    }

    // Frame updates in real time (about 5 ms apart) until `until` holds or time runs out.
    bool run(int ms, const std::function<bool()>& until = nullptr)
    {
        // The loop counts updates, not measured time: 3000 ms means at most 600 updates of 5 ms
        // each. On a slow machine the real time is longer, so the limit is generous towards sounds
        // that end by the device's clock.
        for (int waited = 0; waited < ms; waited += 5) {
            system->Update(5.0f);
            if (until && until())
                return true;
            SDL_Delay(5);
        }
        // The condition gets one last look after the final delay. Without a condition the call is
        // a plain wait and reports success.
        return until ? until() : true;
    }

    // Closes the device and measures the wave file.
    Loudness finish()
    {
        // The order matters: the file is read only after the device has closed, because the wave
        // writer may still be adding samples while it is open.
        system->Stop();
        system->Release();
        Loudness l;
        EXPECT_TRUE(audiotest::wavLoudness(WaveOutput::file, &l)) << "no wave output at " << WaveOutput::file;
        return l;
    }

    float gainOf(SoundChannel* channel)
    {
        // No valid gain is negative, so a query that fails leaves a value that no expectation in
        // these tests accepts.
        float g = -1;
        alGetSourcef(channel->GetSource(), AL_GAIN, &g);
        return g;
    }

    SoundSystem* system = nullptr;
};

// ---- Decoding ----

TEST_F(SoundTest, ShortSoundsAreDecodedIntoOneBufferAndLongOnesStream)
{
    struct Case {
        size_t frames;
        int channels;
        bool streamed;
        int durationMs;
        int format;
    };
    // The first two rows sit on either side of the streaming limit: 132300 frames are exactly 3000
    // ms and are buffered, while 45 frames more give 3001.02 ms, cut to 3001, and stream. With 44
    // more the length would still be cut to 3000. The three-channel row expects a mono format.
    const Case cases[] = {
        {132300, 1, false, 3000, AL_FORMAT_MONO16},
        {132345, 1, true, 3001, AL_FORMAT_MONO16},
        {66150, 2, false, 1500, AL_FORMAT_STEREO16},
        {4410, 3, false, 100, AL_FORMAT_MONO16},
    };
    for (const Case& c : cases) {
        // Adds the frame count to any failure message, which tells the rows apart.
        SCOPED_TRACE(c.frames);
        const std::vector<uint8_t> data = oggFrames(c.frames, c.channels);
        Sound* sound = system->CreateSound(data.data(), (unsigned)data.size());
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->IsStreamed(), c.streamed);
        EXPECT_EQ(sound->GetDurationMs(), c.durationMs);
        // Whole seconds, rounded down: 3001 ms gives 3 and 100 ms gives 0.
        EXPECT_EQ(sound->GetDuration(), c.durationMs / 1000);
        EXPECT_EQ(sound->GetFormat(), c.format);
        if (c.frames == 66150) {
            ALint size = 0;
            alGetBufferi(sound->GetBuffer(), AL_SIZE, &size);
            // 66150 frames x 2 channels x 2 bytes: the buffer holds the whole sound with nothing
            // missing or padded.
            EXPECT_EQ(size, 264600);
        }
        // CreateSound hands the object to the caller, so each test that calls it directly also
        // deletes it.
        delete sound;
    }
}

// The stream with another sample rate in its identification header (the first page), the
// page's check sum made right again so the reader takes it.
std::vector<uint8_t> withStatedRate(std::vector<uint8_t> data, uint32_t rate)
{
    // The page only points into the by-value copy of the data, so the edits below land in the
    // vector that is returned and the caller's bytes stay as they were.
    ogg_page page;
    page.header = data.data();
    // An Ogg page header has 27 fixed bytes, the last of which counts the entries of the segment
    // table that follows. The body's length is the sum of those entries.
    page.header_len = 27 + data[26];
    page.body = data.data() + page.header_len;
    page.body_len = 0;
    for (int i = 0; i < data[26]; ++i)
        page.body_len += data[27 + i];
    // In the identification packet the rate follows the packet type (1 byte), the word "vorbis"
    // (6), the version (4) and the channel count (1), hence offset 12. It is little-endian:
    // 0x7fffffff is stored as ff ff ff 7f.
    for (int i = 0; i < 4; ++i)
        page.body[12 + i] = (unsigned char)(rate >> (8 * i));
    ogg_page_checksum_set(&page);
    return data;
}

TEST_F(SoundTest, AnImplausibleStatedRateNeverDecodesALongSoundAtOnce)
{
    // Fourteen seconds at 44.1 kHz that state 2^31 - 1 samples a second: short by the
    // header, long even at the highest rate a device plays. They stream instead of being
    // decoded whole.
    const std::vector<uint8_t> data = withStatedRate(oggFrames(14 * kRate), 0x7fffffff);
    Sound* sound = system->CreateSound(data.data(), (unsigned)data.size());
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->IsStreamed());
    // The duration is worked out with the highest plausible rate in place of the stated one. By
    // the stated rate the 617400 frames would last less than a millisecond. The product 617400000
    // still fits an int.
    EXPECT_EQ(sound->GetDurationMs(), 14 * kRate * 1000 / Sound::kMaxPlausibleRate);
    delete sound;

    // Short at a plausible rate but many channels: more bytes than a buffered sound may take.
    const std::vector<int16_t> wide = audiotest::sine(2.9, kRate, 16, 0.5);
    // The tone has 16 channels: 2.9 s x 44100 x 16 x 2 bytes is about 4 MB. Its duration is below
    // the 3000 ms limit, so only the size can make it stream.
    const std::vector<uint8_t> eight = oggencode::encodeOgg(wide, kRate, 16);
    // Shows that the encoder accepted this many channels, so a null sound below would be the sound
    // system's doing.
    ASSERT_FALSE(eight.empty());
    Sound* many = system->CreateSound(eight.data(), (unsigned)eight.size());
    ASSERT_NE(many, nullptr);
    EXPECT_TRUE(many->IsStreamed());
    delete many;
}

TEST_F(SoundTest, BlockDecoderEndsOrRewindsAtTheEndOfTheData)
{
    // 8500 frames of mono: one full block of 12000 bytes, then 5000.
    const std::vector<uint8_t> data = oggFrames(8500);
    std::vector<char> first(12000), second(12000);

    OggStream plain;
    ASSERT_TRUE(plain.Init(data.data(), (unsigned)data.size()));
    EXPECT_EQ(plain.DecodeNextBlock(false, first.data(), 12000), 12000);
    EXPECT_FALSE(plain.IsEnded());
    // A result shorter than the block is how a decoder without loop reports the last data, and
    // IsEnded turns true with that same call.
    EXPECT_EQ(plain.DecodeNextBlock(false, second.data(), 12000), 5000);
    EXPECT_TRUE(plain.IsEnded());

    OggStream looping;
    ASSERT_TRUE(looping.Init(data.data(), (unsigned)data.size()));
    // This call fills the block with the start of the sound, and the next one overwrites it with
    // 5000 bytes of the end followed by 7000 from the start again. The comparison below therefore
    // checks the join at byte 5000.
    looping.DecodeNextBlock(true, second.data(), 12000);
    EXPECT_EQ(looping.DecodeNextBlock(true, second.data(), 12000), 12000);
    EXPECT_FALSE(looping.IsEnded());
    EXPECT_EQ(std::memcmp(second.data() + 5000, first.data(), 7000), 0) << "the end runs into the start";

    // Releasing a stream that was never initialised has to work and leave it closed.
    OggStream never;
    never.Release();
    EXPECT_TRUE(never.IsClosed());
}

TEST_F(SoundTest, BrokenOggNeverHangsOrWritesPastTheBlock)
{
    const std::vector<uint8_t> good = ogg(0.5);
    std::vector<uint8_t> garbage(4000);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = (uint8_t)(i * 131 + 7);
    // With the page signature in place the data looks like Ogg at its very first bytes, so the
    // refusal has to come from reading further. The filler follows a formula, which makes every
    // run the same.
    std::memcpy(garbage.data(), "OggS", 4);
    // The identification page takes 58 bytes, so 60 bytes hold it and the first 2 of the next
    // page. The remaining headers are absent and decoding cannot begin.
    const std::vector<uint8_t> headersOnly(good.begin(), good.begin() + 60);
    EXPECT_EQ(system->CreateSound(garbage.data(), (unsigned)garbage.size()), nullptr);
    EXPECT_EQ(system->CreateSound(headersOnly.data(), (unsigned)headersOnly.size()), nullptr);
    EXPECT_EQ(system->CreateSound("ram://missing.ogg"), nullptr);

    // Cut in half, and with its audio pages scrambled: the decoder stops at what it can
    // read, with or without loop, and never writes past the block.
    std::vector<uint8_t> cut(good.begin(), good.begin() + (long)(good.size() / 2));
    // The first third is left alone so that the headers have a chance to survive. XOR with a
    // non-zero value changes every byte it touches.
    std::vector<uint8_t> scrambled = good;
    for (size_t i = scrambled.size() / 3; i < scrambled.size(); i += 7)
        scrambled[i] ^= 0x5a;
    for (const std::vector<uint8_t>* input : {&cut, &scrambled}) {
        for (bool loop : {false, true}) {
            OggStream s;
            // Refusing the damaged data outright is an accepted result too; the checks below are
            // for data that opens.
            if (!s.Init(input->data(), (unsigned)input->size()))
                continue;
            // Sixteen marker bytes lie behind the 12000 the decoder may fill. They are compared
            // after the last call, so a write just past the end shows up.
            std::vector<char> block(12000 + 16, 0x77);
            int total = 0;
            // The cap keeps the test finite with loop set, where the stream need not end. Without
            // loop the whole half second is under four blocks, so 50 calls are ample.
            for (int i = 0; i < 50 && !s.IsEnded(); ++i) {
                const int got = s.DecodeNextBlock(loop, block.data(), 12000);
                EXPECT_GE(got, 0);
                EXPECT_LE(got, 12000);
                total += got;
            }
            for (int i = 12000; i < 12016; ++i)
                EXPECT_EQ(block[i], 0x77);
            if (!loop) {
                EXPECT_TRUE(s.IsEnded());
                // 44100 bytes is the complete sound, 0.5 s x 44100 x 2. Damaged data has to yield
                // less than that.
                EXPECT_LT(total, 44100);
            }
        }
    }
}

// ---- Output ----

TEST_F(SoundTest, ShortSoundPlaysForItsLengthAndFinishesOnce)
{
    const std::vector<uint8_t> data = ogg(0.5);
    Ptr<ResSound> resource = ResSound::Create(data.data(), (unsigned)data.size());
    // Declared before the instance, so the counter outlives the callback that refers to it.
    int finished = 0;
    Ptr<SoundInstance> instance = system->GetPlayer().Play(resource.Get());
    ASSERT_TRUE(instance->IsPlaying());
    // The callback can only be set once Play has returned the instance, and no update runs in
    // between. Kind 1 goes with onFinished, kind 0 with onAboutDone.
    instance->onFinished = [&](Kiln::SoundInstanceEvent& e) {
        EXPECT_EQ(e.kind, 1);
        ++finished;
    };
    EXPECT_EQ(instance->GetChannel()->GetIndex(), 0);
    ASSERT_TRUE(run(3000, [&] { return !instance->IsPlaying(); }));
    // The extra updates give a second callback the chance to show itself and put silence at the
    // end of the file, which the last check needs.
    run(200);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(system->GetFreeChannelsNum(), 16);
    EXPECT_EQ(system->GetPlayer().GetSoundCount(), 0);

    const Loudness l = finish();
    EXPECT_NEAR(l.loudSpanMs(), 500, 40);
    // A window covers 10 ms, so at least 100 ms of silence have to follow the last loud one.
    EXPECT_GE((int)l.windows.size() - 1 - l.lastLoud(), 10) << "silence after the end";
}

TEST_F(SoundTest, LongSoundStreamsWholeFromMemoryTheCallerFreed)
{
    // At 3200 ms the sound is over the 3000 ms limit, so it is decoded block by block while it
    // plays.
    std::vector<uint8_t> data = ogg(3.2);
    Ptr<ResSound> resource = ResSound::Create(data.data(), (unsigned)data.size());
    ASSERT_NE(resource->GetSound(), nullptr);
    EXPECT_TRUE(resource->GetSound()->IsStreamed());
    // Zeroing the bytes before giving them up makes a stream that still pointed at them lose its
    // data, instead of playing on from memory that happens to be unchanged.
    std::fill(data.begin(), data.end(), 0);
    data.clear();
    data.shrink_to_fit();

    int aboutDone = 0;
    Ptr<SoundInstance> instance = system->GetPlayer().Play(resource.Get());
    instance->onAboutDone = [&](Kiln::SoundInstanceEvent& e) {
        EXPECT_EQ(e.kind, 0);
        ++aboutDone;
    };
    ASSERT_TRUE(instance->GetChannel()->IsStreaming());
    ASSERT_TRUE(run(6000, [&] { return !instance->IsPlaying(); }));
    EXPECT_EQ(aboutDone, 1);

    // Counted in loud windows: a frame that came late on a busy machine lets the queue run
    // dry and the channel restarts it, which leaves a gap but loses nothing.
    const Loudness l = finish();
    EXPECT_NEAR(l.loudWindows() * 10, 3200, 60);
    // Only a lower bound, since gaps from late frames lengthen the span from first to last loud
    // window but never shorten it.
    EXPECT_GE(l.loudSpanMs(), 3150);
}

TEST_F(SoundTest, VolumesMultiplyAndChangeTheLoudness)
{
    const std::vector<uint8_t> data = ogg(0.25, 1, 0.8);
    Ptr<ResSound> resource = ResSound::Create(data.data(), (unsigned)data.size());
    SoundPlayer::Options loop;
    loop.loop = true;
    loop.volume = 0.8f;
    Ptr<SoundInstance> instance = system->GetPlayer().Play(resource.Get(), loop);
    SoundChannel* channel = instance->GetChannel();
    ASSERT_NE(channel, nullptr);
    system->SetVolume(0.5f);
    // The source's gain is the product of system and channel volume: 0.5 x 0.8 = 0.4. Raising the
    // channel to 1.0 leaves 0.5, so neither volume overwrites the other.
    EXPECT_FLOAT_EQ(gainOf(channel), 0.4f);
    channel->SetVolume(1.0f);
    EXPECT_FLOAT_EQ(gainOf(channel), 0.5f);

    system->SetVolume(1.0f);
    // Longer than the 250 ms sound, so the loop has to wrap at least once in each of the two
    // stretches.
    run(400);
    EXPECT_TRUE(instance->IsPlaying()) << "a looping short sound never finishes by itself";
    instance->SetVolume(0.25f);
    run(400);
    instance->Stop();
    EXPECT_TRUE(channel->IsFree());

    const Loudness l = finish();
    // The file holds a stretch at gain 1 and an equally long one at 0.25, so the ideal ratio is 4.
    // The 90% and 10% points fall inside the loud and quiet stretch, away from the windows at the
    // change and the ends.
    const double ratio = l.loudQuantile(0.9) / l.loudQuantile(0.1);
    EXPECT_GT(ratio, 3.0);
    EXPECT_LT(ratio, 5.5);
}

TEST_F(SoundTest, PausedStartStaysSilentUntilResumed)
{
    const std::vector<uint8_t> data = ogg(0.3);
    Ptr<ResSound> resource = ResSound::Create(data.data(), (unsigned)data.size());
    SoundPlayer::Options paused;
    paused.paused = true;
    Ptr<SoundInstance> instance = system->GetPlayer().Play(resource.Get(), paused);
    SoundChannel* channel = instance->GetChannel();
    ASSERT_NE(channel, nullptr);
    // A source that has not started is not playing either, so the updates must not take it for one
    // that ran out and free its channel.
    run(300);
    EXPECT_FALSE(channel->IsFree()) << "never finished while not started";
    channel->Resume();
    ASSERT_TRUE(run(3000, [&] { return channel->IsFree(); }));

    const Loudness l = finish();
    // 25 windows are 250 ms, a little under the 300 ms spent paused, to allow for timing.
    EXPECT_GE(l.firstLoud(), 25);
    EXPECT_NEAR(l.loudSpanMs(), 300, 40);
}

// ---- Channels and the player, on the player's own clock ----

TEST_F(SoundTest, SeventeenthSoundFindsNoChannelAndCutsNothing)
{
    const std::vector<uint8_t> data = ogg(0.2);
    Ptr<ResSound> resource = ResSound::Create(data.data(), (unsigned)data.size());
    SoundPlayer& player = system->GetPlayer();
    std::vector<Ptr<SoundInstance>> playing;
    for (int i = 0; i < 17; ++i)
        playing.push_back(player.Play(resource.Get()));
    // Channels are handed out from the lowest index up.
    EXPECT_EQ(playing[0]->GetChannel()->GetIndex(), 0);
    EXPECT_EQ(playing[1]->GetChannel()->GetIndex(), 1);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(playing[i]->IsPlaying());
    // Play still returns an instance when no channel is left, just not a playing one, and the
    // player does not count it.
    EXPECT_FALSE(playing[16]->IsPlaying());
    EXPECT_EQ(player.GetSoundCount(), 16);
    EXPECT_EQ(system->GetFreeChannelsNum(), 0);
}

TEST_F(SoundTest, StopCallsNoCallbackAndFinishedCallsOnDoneOnceBeforeFreeing)
{
    const std::vector<uint8_t> data = ogg(0.2);
    Sound* sound = system->CreateSound(data.data(), (unsigned)data.size());
    ASSERT_NE(sound, nullptr);
    struct Log {
        int done = 0;
        // Starts as true so that the final check passes only if the callback ran and saw a channel
        // still in use.
        bool freeWhenCalled = true;
    } log;
    Kiln::Sound_Desc desc;
    desc.sound = sound;
    desc.userData = &log;
    // The lambda captures nothing; its state arrives through userData, so the log has to outlive
    // the playing sound.
    desc.onDone = [](void* user, SoundChannel* c, Kiln::Sound_Desc const&) {
        Log* l = static_cast<Log*>(user);
        ++l->done;
        l->freeWhenCalled = c->IsFree();
    };
    SoundChannel* channel = system->GetFreeChannel();
    channel->Play(desc);
    channel->Pause();
    EXPECT_TRUE(channel->IsPaused());
    channel->Stop();
    EXPECT_TRUE(channel->IsFree());
    // Stopping also clears the paused state, otherwise the next sound on this channel would
    // inherit it.
    EXPECT_FALSE(channel->IsPaused());
    EXPECT_EQ(log.done, 0);

    channel->Play(desc);
    channel->Finished();
    // The first call freed the channel, so the second has no sound to report and must not call
    // onDone again.
    channel->Finished();
    EXPECT_EQ(log.done, 1);
    EXPECT_FALSE(log.freeWhenCalled);
    EXPECT_TRUE(channel->IsFree());

    SoundChannel* free = system->GetFreeChannel();
    free->Pause();
    EXPECT_FALSE(free->IsPaused()) << "pausing a free channel does nothing";
    delete sound;
}

TEST_F(SoundTest, FadesFollowTheElapsedTime)
{
    // Time passes only through the numbers given to player.Update, so four seconds of sound are
    // checked without waiting and the results do not depend on the machine's speed.
    SoundPlayer& player = system->GetPlayer();
    const std::vector<uint8_t> shortData = ogg(0.5);
    Ptr<ResSound> shortSound = ResSound::Create(shortData.data(), (unsigned)shortData.size());

    // Fade-in of 500 ms to 0.8.
    SoundPlayer::Options in;
    in.fadeInMs = 500;
    in.volume = 0.8f;
    in.loop = true;
    Ptr<SoundInstance> a = player.Play(shortSound.Get(), in);
    // The gain is already zero before the first update; otherwise the sound would start at full
    // volume for one frame.
    EXPECT_FLOAT_EQ(gainOf(a->GetChannel()), 0.0f);
    player.Update(250);
    // Half of the 500 ms has passed, so the gain is 0.8 x 250 / 500. The fade aims at the
    // instance's volume, not at 1.
    EXPECT_NEAR(gainOf(a->GetChannel()), 0.4f, 1e-4);
    player.Update(250);
    EXPECT_NEAR(gainOf(a->GetChannel()), 0.8f, 1e-4);
    EXPECT_EQ(a->GetState(), SoundInstance::STATE_PLAYING);

    // FadeOut(200) on the loop, updated every 16 ms: over after the 13th update (208 ms).
    a->FadeOut(200);
    int updates = 0;
    // The limit of 100 updates turns a fade that never ends into a failure instead of a hang.
    // Twelve updates make 192 ms, still short of 200.
    while (a->IsPlaying() && updates < 100) {
        player.Update(16);
        ++updates;
    }
    EXPECT_EQ(updates, 13);

    // A 4000 ms sound with a fade-out of 1000 ms: the callback fires when 3000 ms passed.
    const std::vector<uint8_t> longData = ogg(4.0);
    Ptr<ResSound> longSound = ResSound::Create(longData.data(), (unsigned)longData.size());
    SoundPlayer::Options out;
    // The fade-out is counted back from the end: 4000 - 1000 = 3000 ms. onFinished comes when the
    // fade begins, not when the sound falls silent, and must not come again at the end.
    out.fadeOutMs = 1000;
    Ptr<SoundInstance> b = player.Play(longSound.Get(), out);
    int finished = 0;
    b->onFinished = [&](Kiln::SoundInstanceEvent&) { ++finished; };
    player.Update(2990);
    EXPECT_EQ(finished, 0);
    player.Update(10);
    EXPECT_EQ(finished, 1);
    player.Update(500);
    EXPECT_NEAR(gainOf(b->GetChannel()), 0.5f, 1e-3);
    player.Update(501);
    EXPECT_FALSE(b->IsPlaying());
    EXPECT_EQ(finished, 1);

    // FadeOut(0) stops at the first later update whose whole milliseconds moved on.
    Ptr<SoundInstance> c = player.Play(shortSound.Get(), in);
    finished = 0;
    c->onFinished = [&](Kiln::SoundInstanceEvent&) { ++finished; };
    c->FadeOut(0);
    // 0.5 ms is zero whole milliseconds and changes nothing. With 0.6 more the sum is 1.1, which
    // makes one whole millisecond and ends the sound.
    player.Update(0.5f);
    EXPECT_TRUE(c->IsPlaying());
    player.Update(0.6f);
    EXPECT_FALSE(c->IsPlaying());
    EXPECT_EQ(finished, 1);
}

TEST_F(SoundTest, DelaysPausesAndStopsByName)
{
    SoundPlayer& player = system->GetPlayer();
    const std::vector<uint8_t> data = ogg(0.5);
    Ptr<ResSound> resource = ResSound::Create(data.data(), (unsigned)data.size());
    resource->SetName("sfx/click");

    // Two updates bring the delay to 800 of 1000 ms. If the paused update counted, it would reach
    // 1200 and start the sound; only the update after Resume may do that.
    player.PlayDelayed(resource.Get(), 1000);
    player.Update(400);
    player.Update(400);
    EXPECT_EQ(player.GetSoundCount(), 0);
    player.Pause();
    player.Update(400);
    EXPECT_EQ(player.GetSoundCount(), 0) << "delays stand still while paused";
    player.Resume();
    player.Update(400);
    EXPECT_EQ(player.GetSoundCount(), 1);
    EXPECT_EQ(player.GetDelayedCount(), 0);

    player.PlayDelayed(resource.Get(), 0);
    EXPECT_EQ(player.GetSoundCount(), 2) << "no delay starts at once";

    // A delayed sound whose resource goes away is dropped.
    {
        // The waiting entry does not keep its resource alive: the last reference ends with this
        // block, before the 10 ms are over.
        Ptr<ResSound> doomed = ResSound::Create(data.data(), (unsigned)data.size());
        player.PlayDelayed(doomed.Get(), 10);
    }
    player.Update(20);
    EXPECT_EQ(player.GetDelayedCount(), 0);
    EXPECT_EQ(player.GetSoundCount(), 2);

    Ptr<ResSound> other = ResSound::Create(data.data(), (unsigned)data.size());
    // A different resource under the same name. StopByID goes by name, so it ends this sound and
    // the two from the first resource together.
    other->SetName("sfx/click");
    Ptr<SoundInstance> third = player.Play(other.Get());
    player.StopByID("sfx/click");
    EXPECT_FALSE(third->IsPlaying());
    player.Update(1);
    EXPECT_EQ(player.GetSoundCount(), 0);
    EXPECT_EQ(system->GetFreeChannelsNum(), 16);

    // Continuing on a given channel never takes a free one.
    SoundPlayer::Options onChannel;
    onChannel.channel = system->GetChannel(5);
    Ptr<SoundInstance> chained = player.Play(resource.Get(), onChannel);
    EXPECT_EQ(chained->GetChannel(), system->GetChannel(5));
    EXPECT_EQ(system->GetFreeChannelsNum(), 16);
}

TEST_F(SoundTest, ADeviceAskedForOpensWhenTheFirstSoundComesDue)
{
    // Asked for again, as at start-up: nothing opens it but a sound.
    SoundPlayer& player = system->GetPlayer();
    const std::vector<uint8_t> data = ogg(0.2);
    system->Release();
    system->Init(16);
    {
        // The block ends the resource's life before the system is released and set up anew.
        Ptr<ResSound> resource = ResSound::Create(data.data(), (unsigned)data.size());
        player.PlayDelayed(resource.Get(), 10);
        system->Update(20);
        EXPECT_EQ(player.GetDelayedCount(), 0);
        ASSERT_EQ(player.GetSoundCount(), 1) << "a delayed sound opens the device it is due on";
        EXPECT_EQ(system->GetChannelCount(), 16);
        EXPECT_EQ(system->GetFreeChannelsNum(), 15);
        player.Stop();
    }
    system->Release();
    // Another channel count than before, so the check at the end tells this set-up from the
    // previous one.
    system->Init(4);
    Ptr<ResSound> resource = ResSound::Create(data.data(), (unsigned)data.size());
    Ptr<SoundInstance> direct = player.Play(resource.Get());
    ASSERT_NE(direct, nullptr);
    EXPECT_TRUE(direct->IsPlaying()) << "a sound played at once opens it too";
    EXPECT_EQ(system->GetChannelCount(), 4);
}

TEST_F(SoundTest, ResourcesDecodeOnceAndStopTheirSoundsWhenDestroyed)
{
    const std::vector<uint8_t> data = ogg(0.5);
    audiotest::writeFile((home / "beep.ogg").string(), data);
    Ptr<ResSound> resource = ResSound::Create("ram://beep.ogg", false);
    Sound* sound = resource->GetSound();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(resource->GetSound(), sound) << "the second request finds the stored sound";

    Ptr<ResSound> missing = ResSound::Create("ram://nothing.ogg", false);
    EXPECT_EQ(missing->GetSound(), nullptr);
    // Asked twice because a failed load has to give null on each request, not only on the first.
    EXPECT_EQ(missing->GetSound(), nullptr);
    EXPECT_STREQ(missing->GetName(), "ram://nothing.ogg");

    Ptr<SoundInstance> instance = system->GetPlayer().Play(resource.Get());
    SoundChannel* channel = instance->GetChannel();
    ASSERT_NE(channel, nullptr);
    // Drops the last reference; the player and the instance hold none. The instance itself stays
    // valid through its own pointer, but no longer plays.
    resource = nullptr;
    EXPECT_TRUE(channel->IsFree());
    EXPECT_FALSE(instance->IsPlaying());
    EXPECT_EQ(system->GetPlayer().GetSoundCount(), 0);

    // By name, through the resource manager.
    Ptr<SoundInstance> named = system->GetPlayer().Play("ram://beep.ogg");
    ASSERT_NE(named, nullptr);
    EXPECT_TRUE(named->IsPlaying());
    EXPECT_EQ(named->GetDurationMs(), 500);
}

TEST_F(SoundTest, ManagerSoundsAreFoundByNameAndReleasedWithTheirGroup)
{
    audiotest::writeFile((home / "click.ogg").string(), ogg(0.2));
    Kiln::ResourceManager& manager = *Kiln::Singleton<Kiln::ResourceManager>::_instance;
    // Static, so the group still exists when TearDown destroys the manager, after the test's
    // locals are gone.
    static const Kiln::ResourceGroup level("sound-test-level");
    // Resources the manager creates from here on belong to this group, which is what RemoveGroup
    // later acts on.
    manager.SetCurrentGroup(level);

    ResSound* click = manager.GetSound("ram://click.ogg", false);
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(manager.GetSound("RAM://Click.ogg", false), click) << "names are found case-insensitively";
    EXPECT_EQ(manager.Get(Kiln::ResourceManager::Hash("ram://click.ogg")), click);
    // A missing file is still registered and still yields no sound.
    ResSound* missing = manager.GetSound("ram://missing.ogg", false);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetSound(), nullptr);
    EXPECT_EQ(manager.GetSound("ram://missing.ogg", false), missing);
    EXPECT_EQ(system->GetPlayer().Play("ram://missing.ogg"), nullptr) << "by name, a sound that cannot load";
    // A failed load is reported at the call and leaves nothing in the queue, rather than surfacing
    // when the delay runs out.
    EXPECT_FALSE(system->GetPlayer().PlayDelayed("ram://missing.ogg", 10.0f));
    EXPECT_EQ(system->GetPlayer().GetDelayedCount(), 0);
    // Create adds without a lookup; the registered one stays the one found.
    ResSound* second = manager.CreateSound("ram://click.ogg", true);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, click);
    EXPECT_EQ(manager.GetSound("ram://click.ogg", false), click);
    ASSERT_NE(click->GetSound(), nullptr);

    // This reference outlasts RemoveGroup, which drops the manager's own. Without it the sound
    // would stop with the group.
    Ptr<ResSound> held = click;
    Ptr<SoundInstance> playing = system->GetPlayer().Play("ram://click.ogg");
    ASSERT_NE(playing, nullptr);
    SoundChannel* channel = playing->GetChannel();
    ASSERT_NE(channel, nullptr);
    manager.RemoveGroup(level);
    manager.SetCurrentGroup(Kiln::RG_DEFAULT);
    EXPECT_EQ(manager.Get(Kiln::ResourceManager::Hash("ram://click.ogg")), nullptr);
    EXPECT_TRUE(playing->IsPlaying()) << "a resource someone still holds keeps playing";
    held = nullptr;
    EXPECT_TRUE(channel->IsFree()) << "the last reference stops the channel before the buffer goes";
    EXPECT_FALSE(playing->IsPlaying());
}

TEST(SoundSystemWithoutDevice, MakesNoSoundsAndUpdatesNothing)
{
    // Init is never called on this system, and the plain TEST brings up no fixture, so no device
    // is asked for.
    SoundSystem s;
    const std::vector<uint8_t> data = ogg(0.1);
    EXPECT_FALSE(s.IsAvailable());
    EXPECT_EQ(s.CreateSound(data.data(), (unsigned)data.size()), nullptr);
    EXPECT_EQ(s.CreateSound("x.ogg"), nullptr);
    EXPECT_EQ(s.CreateSoundWAV(data.data(), 10, 8000), nullptr);
    EXPECT_EQ(s.GetFreeChannel(), nullptr);
    // The cast picks the overload for resources, as a bare nullptr would also fit a name. The 5 ms
    // delay would be over after the update of 10, so a remaining count of 1 shows that the
    // player's clock stood still.
    s.GetPlayer().PlayDelayed(static_cast<ResSound*>(nullptr), 5);
    s.Update(10);
    EXPECT_EQ(s.GetPlayer().GetDelayedCount(), 1) << "without a device even the player is not updated";
}

}  // namespace
