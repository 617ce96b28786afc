/* Music playback module. */
#ifndef S3E_AUDIO_H
#define S3E_AUDIO_H

#include "s3eTypes.h"

typedef enum s3eAudioProperty {
    S3E_AUDIO_VOLUME = 0,
    S3E_AUDIO_VOLUME_DEFAULT = 3
} s3eAudioProperty;

#define S3E_AUDIO_MAX_VOLUME 256

S3E_BEGIN_C_DECL
s3eResult s3eAudioInit(void);
void s3eAudioTerminate(void);
int32 s3eAudioGetInt(s3eAudioProperty property);
s3eResult s3eAudioSetInt(s3eAudioProperty property, int32 value);
S3E_END_C_DECL

#endif
