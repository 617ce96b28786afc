// Music playback module: the volume that the device's volume keys change.
#include "s3eAudio.h"

#include "s3eConfig.h"

namespace {

int32 g_volume = S3E_AUDIO_MAX_VOLUME;

}  // namespace

extern "C" {

s3eResult s3eAudioInit(void)
{
    g_volume = s3eConfigGet("AudioVolDefault", S3E_AUDIO_MAX_VOLUME);
    return S3E_RESULT_SUCCESS;
}

void s3eAudioTerminate(void) {}

int32 s3eAudioGetInt(s3eAudioProperty property)
{
    if (property == S3E_AUDIO_VOLUME)
        return g_volume;
    return -1;
}

s3eResult s3eAudioSetInt(s3eAudioProperty property, int32 value)
{
    if (property != S3E_AUDIO_VOLUME)
        return S3E_RESULT_ERROR;
    g_volume = value < 0 ? 0 : (value > S3E_AUDIO_MAX_VOLUME ? S3E_AUDIO_MAX_VOLUME : value);
    return S3E_RESULT_SUCCESS;
}

}  // extern "C"
