// The Linux stand-ins for the device's audio-file and audio-queue services that the music
// player is written against.
//
// Audio files: WAV (8, 16, 24 or 32-bit integer or 32-bit float PCM) read directly, MP3
// decoded through libmpg123, AAC through FFmpeg's decoder and Ogg Vorbis through
// libvorbisfile, opened by path or through read callbacks, with no type hint.
// Whatever the file holds, it is presented as 16-bit interleaved PCM whose packets are
// single frames.
//
// Audio queues: each output queue takes buffers that its owner fills, plays them in order
// through one shared SDL output device and hands every played buffer back to the owner's
// output callback on the queue's own refill thread; the is-running listener is called on
// that thread too, whenever the queue starts or comes to a stop. Stopping without
// immediacy lets the queued buffers play out first. Statuses follow the device service's
// numbers (0 success, negative or four-character codes for errors).
#ifndef S3E_AUDIO_QUEUE_LINUX_H
#define S3E_AUDIO_QUEUE_LINUX_H

#include "s3eTypes.h"

// Four-character status and property codes, packed big-endian as the device service does.
constexpr int32 s3eAudioFourCC(const char (&c)[5])
{
    return (int32)(((uint32)(uint8)c[0] << 24) | ((uint32)(uint8)c[1] << 16) | ((uint32)(uint8)c[2] << 8) |
                   (uint32)(uint8)c[3]);
}

enum : int32 {
    S3E_AQ_ERR_INVALID_BUFFER = -66687,
    S3E_AQ_ERR_BUFFER_EMPTY = -66686,
    S3E_AQ_ERR_INVALID_PROPERTY = -66684,
    S3E_AQ_ERR_INVALID_DEVICE = -66680,
    S3E_AQ_ERR_BUFFER_IN_QUEUE = -66679,
    S3E_AQ_ERR_INVALID_RUN_STATE = -66678,
    S3E_AQ_ERR_PARAM = -50,
    S3E_AF_END_OF_FILE = -39,
    S3E_AF_FILE_NOT_FOUND = -43
};

// The stream description of an audio file (40 bytes, as the device service lays it out).
struct s3eAudioStreamFormat {
    double mSampleRate;
    uint32 mFormatID;
    uint32 mFormatFlags;
    uint32 mBytesPerPacket;
    uint32 mFramesPerPacket;
    uint32 mBytesPerFrame;
    uint32 mChannelsPerFrame;
    uint32 mBitsPerChannel;
    uint32 mReserved;
};

struct s3eAudioPacketDescription {
    int64 mStartOffset;
    uint32 mVariableFramesInPacket;
    uint32 mDataByteSize;
};

// ---- Audio files ----

struct s3eAudioFileLinux;

// Read callback: copy up to size bytes at offset into the destination, set *actual; return
// 0, or S3E_AF_END_OF_FILE when the request reaches past the end.
typedef int32 (*s3eAudioFileReadProc)(void* user, int64 offset, uint32 size, void* destination, uint32* actual);
typedef int64 (*s3eAudioFileGetSizeProc)(void* user);

int32 s3eAudioFileOpenPath(const char* path, s3eAudioFileLinux** file);
int32 s3eAudioFileOpenWithCallbacks(void* user, s3eAudioFileReadProc read, s3eAudioFileGetSizeProc getSize,
                                    s3eAudioFileLinux** file);
void s3eAudioFileClose(s3eAudioFileLinux* file);
int32 s3eAudioFileGetDataFormat(s3eAudioFileLinux* file, s3eAudioStreamFormat* format);
// Frames per channel in the whole file.
int64 s3eAudioFileGetFrameCount(s3eAudioFileLinux* file);
// Reads up to *packets packets from startPacket into the buffer; *packets and *bytes say
// what came (0 packets at the end of the data).
int32 s3eAudioFileReadPackets(s3eAudioFileLinux* file, int64 startPacket, uint32* packets, void* buffer, uint32* bytes);

// ---- Audio queues ----

struct s3eAudioQueueLinux;
typedef s3eAudioQueueLinux* s3eAudioQueueRef;

struct s3eAudioQueueBuffer {
    void* mAudioData;
    uint32 mAudioDataBytesCapacity;
    uint32 mAudioDataByteSize;
};

typedef void (*s3eAudioQueueOutputCallback)(void* user, s3eAudioQueueRef queue, s3eAudioQueueBuffer* buffer);
typedef void (*s3eAudioQueuePropertyListener)(void* user, s3eAudioQueueRef queue, uint32 property);

// The is-running property.
constexpr uint32 S3E_AQ_PROPERTY_IS_RUNNING = (uint32)s3eAudioFourCC("aqrn");

int32 s3eAudioQueueNewOutput(const s3eAudioStreamFormat* format, s3eAudioQueueOutputCallback callback, void* user,
                             s3eAudioQueueRef* queue);
int32 s3eAudioQueueAllocateBuffer(s3eAudioQueueRef queue, uint32 capacity, s3eAudioQueueBuffer** buffer);
int32 s3eAudioQueueAddPropertyListener(s3eAudioQueueRef queue, uint32 property, s3eAudioQueuePropertyListener listener,
                                       void* user);
int32 s3eAudioQueueGetIsRunning(s3eAudioQueueRef queue, uint32* running);
int32 s3eAudioQueueSetVolume(s3eAudioQueueRef queue, float gain);
int32 s3eAudioQueueEnqueueBuffer(s3eAudioQueueRef queue, s3eAudioQueueBuffer* buffer);
int32 s3eAudioQueueReset(s3eAudioQueueRef queue);
int32 s3eAudioQueuePrime(s3eAudioQueueRef queue);
int32 s3eAudioQueueStart(s3eAudioQueueRef queue);
int32 s3eAudioQueuePause(s3eAudioQueueRef queue);
int32 s3eAudioQueueStop(s3eAudioQueueRef queue, bool immediate);
// Waits for the refill thread; never call it while holding a lock that thread takes.
int32 s3eAudioQueueDispose(s3eAudioQueueRef queue, bool immediate);
// Frames of the queue's own format played since it last started.
int32 s3eAudioQueueGetSampleTime(s3eAudioQueueRef queue, double* sampleTime);

// Closes the shared output device (module end).
void s3eAudioQueueShutdown(void);

#endif
