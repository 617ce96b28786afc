/* Music playback module: one compressed sound per channel, played from a file or from a
   block of memory a given number of times, with pause, resume, stop, seek, volume, status,
   position, duration and a stop notification (callback S3E_AUDIO_STOP, registered with
   s3eAudioRegister of s3eCallbacks.h; its data is the 4-byte channel number).

   Every per-channel operation addresses the current channel (property
   S3E_AUDIO_CHANNEL). The API runs on the main thread; the stop notification is issued
   partly from the player's refill thread and reaches the main thread through the
   callback queue. */
#ifndef S3E_AUDIO_H
#define S3E_AUDIO_H

#include "s3eTypes.h"

typedef struct s3eFile s3eFile;

/* Fixed width: a caller may ask for a property this module does not answer, and gets a
   parameter error. */
typedef enum s3eAudioProperty : int32 {
    S3E_AUDIO_VOLUME = 0,   /* requested volume 0-256 */
    S3E_AUDIO_STATUS = 1,   /* s3eAudioStatus */
    S3E_AUDIO_POSITION = 2, /* ms; writing seeks */
    S3E_AUDIO_VOLUME_DEFAULT = 3,
    S3E_AUDIO_CHANNEL = 4, /* the current channel */
    S3E_AUDIO_NUM_CHANNELS = 5,
    S3E_AUDIO_AVAILABLE = 6,                   /* readable before the module starts */
    S3E_AUDIO_MUTES_S3ESOUND = 7,              /* always 0 */
    S3E_AUDIO_DURATION = 8,                    /* ms of the loaded sound, 0 when not playing */
    S3E_AUDIO_PLAYBACK_FROM_HTTP_AVAILABLE = 9 /* always 0 */
} s3eAudioProperty;

typedef enum s3eAudioStatus {
    S3E_AUDIO_STOPPED = 0,
    S3E_AUDIO_PLAYING = 1,
    S3E_AUDIO_PAUSED = 2,
    S3E_AUDIO_FAILED = 3
} s3eAudioStatus;

typedef enum s3eAudioCodec {
    S3E_AUDIO_CODEC_NONE = 0,
    S3E_AUDIO_CODEC_MIDI = 1,
    S3E_AUDIO_CODEC_MP3 = 2,
    S3E_AUDIO_CODEC_AAC = 3,
    S3E_AUDIO_CODEC_AACPLUS = 4,
    S3E_AUDIO_CODEC_QCP = 5,
    S3E_AUDIO_CODEC_PCM = 6,
    S3E_AUDIO_CODEC_SPF = 7,
    S3E_AUDIO_CODEC_AMR = 8,
    S3E_AUDIO_CODEC_MP4 = 9,
    S3E_AUDIO_CODEC_OGG = 10
} s3eAudioCodec;

typedef enum s3eAudioError {
    S3E_AUDIO_ERR_NONE = 0,
    S3E_AUDIO_ERR_PARAM = 1,
    S3E_AUDIO_ERR_UNINIT = 5,
    S3E_AUDIO_ERR_DEVICE = 6,  /* cannot open the data, or the output refused */
    S3E_AUDIO_ERR_UNAVAIL = 7, /* an http:// or https:// name */
    S3E_AUDIO_ERR_UNSUPPORTED = 1000,
    S3E_AUDIO_ERR_WRONG_STATE = 1001
} s3eAudioError;

/* Notifications of the module. */
typedef enum s3eAudioCallback { S3E_AUDIO_STOP = 2, S3E_AUDIO_CALLBACK_MAX = 3 } s3eAudioCallback;

/* What the stop notification carries. */
typedef struct s3eAudioCallbackData {
    int32 m_ChannelID;
} s3eAudioCallbackData;

#define S3E_AUDIO_MAX_VOLUME 256
#define S3E_AUDIO_MAX_CHANNELS 16

S3E_BEGIN_C_DECL

s3eResult s3eAudioInit(void);
void s3eAudioTerminate(void);

s3eResult s3eAudioPlay(const char* filename, uint32 repeatCount);
s3eResult s3eAudioPlayFromBuffer(void* buffer, uint32 bufferLen, uint32 repeatCount);
void s3eAudioStop(void);
s3eResult s3eAudioPause(void);
s3eResult s3eAudioResume(void);
s3eBool s3eAudioIsPlaying(void);
void s3eAudioStopAllChannels(void);

int32 s3eAudioGetInt(s3eAudioProperty property);
s3eResult s3eAudioSetInt(s3eAudioProperty property, int32 value);

s3eBool s3eAudioIsCodecSupported(s3eAudioCodec codec);
s3eAudioCodec s3eAudioDetermineFileFormat(const void* data, uint32 length);
s3eAudioCodec s3eAudioGetFileFormat(s3eFile* file);
/* Writes the three-letter extension and its NUL (4 bytes) for codecs 1-10. */
s3eBool s3eAudioGetFileExtensionForCodec(char* extension, s3eAudioCodec codec);
s3eBool s3eAudioIsHTTPURL(const char* text);

/* 0 playback category, 1 ambient; other values do nothing and are returned. */
int32 s3eAudioRequestPriority(int32 priority);

void s3eAudioSuspend(void);
void s3eAudioDoResume(void);
void s3eAudioBeginInterrupt(void);
void s3eAudioEndInterrupt(void);
void s3eAudioTick(void);

s3eAudioError s3eAudioGetError(void);
const char* s3eAudioGetErrorString(void);

/* ---- Between the generic layer and the player ---- */

/* The effective volume (0-256, scaled) of a channel; the player applies it. */
int32 s3eAudioGetEffectiveVolume_internal(int32 channel);
/* The player sets the number of channels it made. */
void s3eAudioSetChannelCount_internal(int32 count);
/* Records an audio error (severity 1). */
void s3eAudioSetError_internal(s3eAudioError code);
/* Issues the stop notification of a channel through the callback queue. */
void s3eAudioDidStop(int32 channel);

/* Durations in ms of a file or a memory block, -1 when they cannot be read. */
int32 s3eAudioFileGetDuration(const char* path);
int32 s3eAudioBufferGetDuration(const void* data, uint32 length);

s3eResult s3eAudioInit_platform(void);
void s3eAudioTerminate_platform(void);
int32 s3eAudioGetInt_platform(s3eAudioProperty property);
s3eResult s3eAudioSetInt_platform(s3eAudioProperty property, int32 value);
s3eResult s3eAudioPlay_platform(const char* path, uint32 repeatCount, s3eAudioCodec codec);
s3eResult s3eAudioPlayFromBuffer_platform(void* buffer, uint32 length, uint32 repeatCount, s3eAudioCodec codec);
void s3eAudioStop_platform(void);
s3eResult s3eAudioPause_platform(void);
s3eResult s3eAudioResume_platform(void);
s3eBool s3eAudioIsCodecSupported_platform(s3eAudioCodec codec);
void s3eAudioBeginInterrupt_platform(void);
void s3eAudioEndInterrupt_platform(void);
/* Sets the session category by name (compared without case); always 0. */
int32 s3eIOSBackgroundAudioChangeCategory(const char* category);

S3E_END_C_DECL

#endif
