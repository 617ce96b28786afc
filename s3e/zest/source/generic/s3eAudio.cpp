// Music playback module, generic layer: argument and state checks, format recognition,
// codec support, volumes, the current channel, the stop notification and error codes. The
// player behind it (the _platform functions) lives in the platform folder.
#include "s3eAudio.h"

#include "IwDebug.h"
#include "s3eCallbacks.h"
#include "s3eConfig.h"
#include "s3eDevice.h"
#include "s3eError.h"
#include "s3eFile.h"

#include <cstring>
#include <strings.h>

namespace {

struct s3eAudioGlobals {
    int32 effectiveVolume[S3E_AUDIO_MAX_CHANNELS];
    int32 requestedVolume[S3E_AUDIO_MAX_CHANNELS];
    int32 rememberedStatus[S3E_AUDIO_MAX_CHANNELS];
    int32 defaultVolume;
    int32 volumeScale;
    int32 channelCount;
    int32 currentChannel;
};

s3eAudioGlobals g_audio;

const char* const kCodecWords[] = {"", "MIDI", "MP3", "AAC", "AACPLUS", "QCP", "PCM", "SPF", "AMR", "MP4", "OGG"};
const char* const kCodecExtensions[] = {"", "mid", "mp3", "aac", "aac", "qcp", "wav", "spf", "amr", "mp4", "ogg"};

bool initialised()
{
    return s3eDeviceIsInitialised(S3E_DEVICE_INIT_AUDIO) != 0;
}

void audioError(s3eAudioError code)
{
    s3eErrorSet_internal(S3E_DEVICE_ID_AUDIO, code, S3E_ERROR_PRI_NORMAL);
}

bool uninitialisedError()
{
    if (initialised())
        return false;
    audioError(S3E_AUDIO_ERR_UNINIT);
    return true;
}

int32 clampVolume(int32 v)
{
    return v < 0 ? 0 : (v > S3E_AUDIO_MAX_VOLUME ? S3E_AUDIO_MAX_VOLUME : v);
}

bool validChannel(int32 channel)
{
    return channel >= 0 && channel < S3E_AUDIO_MAX_CHANNELS;
}

int32 currentStatus()
{
    return s3eAudioGetInt_platform(S3E_AUDIO_STATUS);
}

s3eAudioCodec recognised(const char* word, s3eAudioCodec codec)
{
    S3E_TRACE("AUDIO_VERBOSE", "Audio DetermineFileFormat: --- %s --- ", word);
    return codec;
}

}  // namespace

extern "C" {

s3eResult s3eAudioInit(void)
{
    s3eInitGlobals(S3E_MODULE_AUDIO, &g_audio, sizeof(g_audio));
    g_audio.defaultVolume = s3eConfigGet("AudioVolDefault", S3E_AUDIO_MAX_VOLUME);
    g_audio.volumeScale = s3eConfigGet("AudioVolScale", 100);
    g_audio.channelCount = 1;
    g_audio.currentChannel = 0;
    if (s3eAudioInit_platform() != S3E_RESULT_SUCCESS)
        return S3E_RESULT_ERROR;
    S3E_TRACE("AUDIO", "Number of channels = %d", g_audio.channelCount);
    for (int i = 0; i < S3E_AUDIO_MAX_CHANNELS; ++i) {
        g_audio.effectiveVolume[i] = g_audio.defaultVolume;
        g_audio.requestedVolume[i] = g_audio.defaultVolume;
    }
    return S3E_RESULT_SUCCESS;
}

void s3eAudioTerminate(void)
{
    s3eAudioTerminate_platform();
    s3eFreeGlobals(S3E_MODULE_AUDIO, &g_audio, sizeof(g_audio));
}

int32 s3eAudioGetEffectiveVolume_internal(int32 channel)
{
    return validChannel(channel) ? g_audio.effectiveVolume[channel] : 0;
}

void s3eAudioSetChannelCount_internal(int32 count)
{
    g_audio.channelCount = count;
}

void s3eAudioSetError_internal(s3eAudioError code)
{
    audioError(code);
}

void s3eAudioDidStop(int32 channel)
{
    S3E_TRACE("AUDIO", "s3eAudioDidStop");
    int32 data = channel;
    s3eEvent ev(S3E_DEVICE_ID_AUDIO, S3E_AUDIO_STOP);
    ev.systemData = &data;
    ev.systemDataSize = (int32)sizeof(data);
    s3eCallbacksEnqueueEvent(&ev);
}

s3eResult s3eAudioPlay(const char* filename, uint32 repeatCount)
{
    if (uninitialisedError())
        return S3E_RESULT_ERROR;
    s3eAudioStop_platform();
    if (!filename) {
        audioError(S3E_AUDIO_ERR_PARAM);
        return S3E_RESULT_ERROR;
    }
    S3E_TRACE("AUDIO", "s3eAudioPlay: %s %u", filename, repeatCount);
    if (s3eAudioIsHTTPURL(filename)) {
        audioError(S3E_AUDIO_ERR_UNAVAIL);
        return S3E_RESULT_ERROR;
    }

    char path[1024];
    if (s3eFileGetSystemPath(path, filename, S3E_FILE_ACCESS_READ, sizeof(path), S3E_DEVICE_ID_AUDIO) !=
        S3E_RESULT_SUCCESS) {
        s3eFile* probe = s3eFileOpen(filename, "rb");
        if (!probe)
            return S3E_RESULT_ERROR;
        s3eFileClose(probe);
        std::strncpy(path, filename, sizeof(path) - 1);
        path[sizeof(path) - 1] = 0;
    }

    s3eFile* file = s3eFileOpen(filename, "rb");
    if (!file) {
        audioError(S3E_AUDIO_ERR_DEVICE);
        return S3E_RESULT_ERROR;
    }
    s3eAudioCodec codec = s3eAudioGetFileFormat(file);
    if (codec == S3E_AUDIO_CODEC_NONE) {
        int fallback = 0;
        if (s3eConfigGetInt("S3E", "DefaultAudioFormat", &fallback) != S3E_RESULT_SUCCESS)
            fallback = 0;
        codec = fallback < 1 ? S3E_AUDIO_CODEC_NONE : (s3eAudioCodec)fallback;
    }
    if (codec == S3E_AUDIO_CODEC_NONE || !s3eAudioIsCodecSupported(codec)) {
        audioError(S3E_AUDIO_ERR_UNSUPPORTED);
        S3E_TRACE("AUDIO", "s3eAudioPlay: failed %s %d", path, 1);
        s3eFileClose(file);
        return S3E_RESULT_ERROR;
    }
    s3eFileClose(file);
    const s3eResult result = s3eAudioPlay_platform(path, repeatCount, codec);
    S3E_TRACE("AUDIO", "s3eAudioPlay: done %s %d", path, (int)result);
    return result;
}

s3eResult s3eAudioPlayFromBuffer(void* buffer, uint32 bufferLen, uint32 repeatCount)
{
    if (uninitialisedError())
        return S3E_RESULT_ERROR;
    s3eAudioStop_platform();
    S3E_TRACE("AUDIO", "s3eAudioPlayFromBuffer: %p %u %u", buffer, bufferLen, repeatCount);
    if (!buffer || bufferLen < 32) {
        audioError(S3E_AUDIO_ERR_PARAM);
        return S3E_RESULT_ERROR;
    }
    // The first 32 bytes are read straight from the block.
    const s3eAudioCodec codec = s3eAudioDetermineFileFormat(buffer, 32);
    if (codec == S3E_AUDIO_CODEC_NONE || !s3eAudioIsCodecSupported(codec)) {
        audioError(S3E_AUDIO_ERR_UNSUPPORTED);
        return S3E_RESULT_ERROR;
    }
    const s3eResult result = s3eAudioPlayFromBuffer_platform(buffer, bufferLen, repeatCount, codec);
    S3E_TRACE("AUDIO", "s3eAudioPlayFromBuffer done: %d", (int)result);
    return result;
}

void s3eAudioStop(void)
{
    if (uninitialisedError())
        return;
    S3E_TRACE("AUDIO", "s3eAudioStop");
    s3eAudioStop_platform();
}

s3eResult s3eAudioPause(void)
{
    if (uninitialisedError())
        return S3E_RESULT_ERROR;
    if (currentStatus() != S3E_AUDIO_PLAYING) {
        audioError(S3E_AUDIO_ERR_WRONG_STATE);
        return S3E_RESULT_ERROR;
    }
    return s3eAudioPause_platform();
}

s3eResult s3eAudioResume(void)
{
    if (uninitialisedError())
        return S3E_RESULT_ERROR;
    if (currentStatus() != S3E_AUDIO_PAUSED) {
        audioError(S3E_AUDIO_ERR_WRONG_STATE);
        return S3E_RESULT_ERROR;
    }
    return s3eAudioResume_platform();
}

s3eBool s3eAudioIsPlaying(void)
{
    if (uninitialisedError())
        return S3E_FALSE;
    return currentStatus() == S3E_AUDIO_PLAYING ? S3E_TRUE : S3E_FALSE;
}

void s3eAudioStopAllChannels(void)
{
    if (uninitialisedError())
        return;
    const int32 keep = g_audio.currentChannel;
    for (int32 i = 0; i < g_audio.channelCount; ++i) {
        g_audio.currentChannel = i;
        s3eAudioSetInt_platform(S3E_AUDIO_CHANNEL, i);
        S3E_TRACE("AUDIO", "s3eAudioStop");
        s3eAudioStop_platform();
    }
    g_audio.currentChannel = keep;
    s3eAudioSetInt_platform(S3E_AUDIO_CHANNEL, keep);
}

int32 s3eAudioGetInt(s3eAudioProperty property)
{
    if (property == S3E_AUDIO_AVAILABLE)
        return initialised() ? 1 : 0;
    if (uninitialisedError())
        return 0;
    switch (property) {
    case S3E_AUDIO_VOLUME:
        return validChannel(g_audio.currentChannel) ? g_audio.requestedVolume[g_audio.currentChannel] : 0;
    case S3E_AUDIO_VOLUME_DEFAULT:
        return g_audio.defaultVolume;
    case S3E_AUDIO_CHANNEL:
        return g_audio.currentChannel;
    case S3E_AUDIO_NUM_CHANNELS:
        return g_audio.channelCount;
    case S3E_AUDIO_MUTES_S3ESOUND:
        return 0;
    case S3E_AUDIO_STATUS:
    case S3E_AUDIO_POSITION:
    case S3E_AUDIO_DURATION:
    case S3E_AUDIO_PLAYBACK_FROM_HTTP_AVAILABLE:
        return s3eAudioGetInt_platform(property);
    default:
        audioError(S3E_AUDIO_ERR_PARAM);
        return -1;
    }
}

s3eResult s3eAudioSetInt(s3eAudioProperty property, int32 value)
{
    if (uninitialisedError())
        return S3E_RESULT_ERROR;
    switch (property) {
    case S3E_AUDIO_CHANNEL:
        if (value < 0 || value >= g_audio.channelCount) {
            audioError(S3E_AUDIO_ERR_PARAM);
            return S3E_RESULT_ERROR;
        }
        g_audio.currentChannel = value;
        return s3eAudioSetInt_platform(property, value);
    case S3E_AUDIO_VOLUME: {
        const int32 c = g_audio.currentChannel;
        if (!validChannel(c)) {
            audioError(S3E_AUDIO_ERR_PARAM);
            return S3E_RESULT_ERROR;
        }
        g_audio.requestedVolume[c] = clampVolume(value);
        g_audio.effectiveVolume[c] = (int32)((int64)g_audio.requestedVolume[c] * g_audio.volumeScale / 100);
        return s3eAudioSetInt_platform(property, g_audio.effectiveVolume[c]);
    }
    case S3E_AUDIO_POSITION:
        return s3eAudioSetInt_platform(property, value);
    default:
        audioError(S3E_AUDIO_ERR_PARAM);
        return S3E_RESULT_ERROR;
    }
}

s3eBool s3eAudioIsCodecSupported(s3eAudioCodec codec)
{
    if (!initialised())
        return S3E_FALSE;
    if ((int)codec > S3E_AUDIO_CODEC_OGG || (int)codec < 0) {
        audioError(S3E_AUDIO_ERR_PARAM);
        return S3E_FALSE;
    }
    if (codec == S3E_AUDIO_CODEC_NONE)
        return s3eAudioIsCodecSupported_platform(codec);
    char key[64] = "WinMobAudioSupport";
    std::strcat(key, kCodecWords[codec]);
    int value = 0;
    if (s3eConfigGetInt("s3e", key, &value) == S3E_RESULT_SUCCESS)
        return (value & 0xff) ? S3E_TRUE : S3E_FALSE;
    return s3eAudioIsCodecSupported_platform(codec);
}

s3eAudioCodec s3eAudioDetermineFileFormat(const void* data, uint32 length)
{
    if (!data || length < 32) {
        S3E_TRACE("AUDIO_VERBOSE", "Audio DetermineFileFormat: File too small");
        return S3E_AUDIO_CODEC_NONE;
    }
    const uint8* b = static_cast<const uint8*>(data);
    switch (b[0]) {
    case '#':
        if (std::memcmp(b, "#!AMR", 5) == 0 && b[5] == '\n')
            return recognised("amr", S3E_AUDIO_CODEC_AMR);
        break;
    case 'A':
        if (std::memcmp(b, "ADIF", 4) == 0)
            return recognised("aac (ADIF)", S3E_AUDIO_CODEC_AAC);
        break;
    case 0xFF:
        if (b[1] == 0xF2 || b[1] == 0xF3 || b[1] == 0xFA || b[1] == 0xFB)
            return recognised("mp3", S3E_AUDIO_CODEC_MP3);
        if ((b[1] & 0xF6) == 0xF0 && b[2] < 0xC0 && (b[2] & 0x3C) != 0)
            return recognised("aac (ADTS)", S3E_AUDIO_CODEC_AAC);
        break;
    case 'I':
        if (std::memcmp(b, "ID3", 3) == 0)
            return recognised("mp3", S3E_AUDIO_CODEC_MP3);
        break;
    case 'M':
        if (std::memcmp(b, "MThd", 4) == 0)
            return recognised("midi", S3E_AUDIO_CODEC_MIDI);
        if (std::memcmp(b, "MMMD", 4) == 0)
            return recognised("spf", S3E_AUDIO_CODEC_SPF);
        break;
    case 'O':
        if (std::memcmp(b, "OggS", 4) == 0)
            return recognised("ogg", S3E_AUDIO_CODEC_OGG);
        break;
    case 'R':
        if (std::memcmp(b, "RIFF", 4) == 0) {
            if (std::memcmp(b + 8, "WAVEfmt ", 8) == 0)
                return recognised("wav", S3E_AUDIO_CODEC_PCM);
            if (std::memcmp(b + 8, "QLCMfmt ", 8) == 0)
                return recognised("qcp", S3E_AUDIO_CODEC_QCP);
        }
        break;
    default:
        break;
    }
    return S3E_AUDIO_CODEC_NONE;
}

s3eAudioCodec s3eAudioGetFileFormat(s3eFile* file)
{
    // A short file leaves the rest zero, which no format matches.
    uint8 head[32] = {};
    const uint32 got = s3eFileRead(head, 1, sizeof(head), file);
    return s3eAudioDetermineFileFormat(head, got);
}

s3eBool s3eAudioGetFileExtensionForCodec(char* extension, s3eAudioCodec codec)
{
    if (!extension || (int)codec < 1 || (int)codec > S3E_AUDIO_CODEC_OGG)
        return S3E_FALSE;
    std::memcpy(extension, kCodecExtensions[codec], 4);
    return S3E_TRUE;
}

s3eBool s3eAudioIsHTTPURL(const char* text)
{
    if (!text)
        return S3E_FALSE;
    return (std::strncmp(text, "http://", 7) == 0 || std::strncmp(text, "https://", 8) == 0) ? S3E_TRUE : S3E_FALSE;
}

int32 s3eAudioRequestPriority(int32 priority)
{
    if (priority == 0)
        return s3eIOSBackgroundAudioChangeCategory("AVAudioSessionCategoryPlayback");
    if (priority == 1)
        return s3eIOSBackgroundAudioChangeCategory("AVAudioSessionCategoryAmbient");
    return priority;
}

void s3eAudioSuspend(void)
{
    if (!initialised() || s3eConfigGetBool("AudioAllowBackground", S3E_FALSE))
        return;
    const int32 keep = g_audio.currentChannel;
    for (int32 i = 0; i < g_audio.channelCount && i < S3E_AUDIO_MAX_CHANNELS; ++i) {
        g_audio.currentChannel = i;
        s3eAudioSetInt_platform(S3E_AUDIO_CHANNEL, i);
        g_audio.rememberedStatus[i] = currentStatus();
        if (g_audio.rememberedStatus[i] == S3E_AUDIO_PLAYING) {
            S3E_TRACE("AUDIO", "pausing channel %d on suspend", i);
            s3eAudioPause_platform();
        }
    }
    g_audio.currentChannel = keep;
    s3eAudioSetInt_platform(S3E_AUDIO_CHANNEL, keep);
}

void s3eAudioDoResume(void)
{
    if (!initialised() || s3eConfigGetBool("AudioAllowBackground", S3E_FALSE))
        return;
    const int32 keep = g_audio.currentChannel;
    for (int32 i = 0; i < g_audio.channelCount && i < S3E_AUDIO_MAX_CHANNELS; ++i) {
        const int32 remembered = g_audio.rememberedStatus[i];
        g_audio.rememberedStatus[i] = 0;
        if (remembered != S3E_AUDIO_PLAYING)
            continue;
        g_audio.currentChannel = i;
        s3eAudioSetInt_platform(S3E_AUDIO_CHANNEL, i);
        S3E_TRACE("AUDIO", "resuming channel %d on resume", i);
        if (s3eAudioResume_platform() != S3E_RESULT_SUCCESS) {
            S3E_TRACE("AUDIO", "could not resume channel %d on resume", i);
            break;
        }
    }
    g_audio.currentChannel = keep;
    s3eAudioSetInt_platform(S3E_AUDIO_CHANNEL, keep);
}

void s3eAudioBeginInterrupt(void)
{
    if (initialised())
        s3eAudioBeginInterrupt_platform();
}

void s3eAudioEndInterrupt(void)
{
    if (initialised())
        s3eAudioEndInterrupt_platform();
}

void s3eAudioTick(void) {}

s3eAudioError s3eAudioGetError(void)
{
    return (s3eAudioError)s3eErrorGet(S3E_DEVICE_ID_AUDIO);
}

const char* s3eAudioGetErrorString(void)
{
    return s3eErrorGetString(S3E_DEVICE_ID_AUDIO);
}

}  // extern "C"
