// The music player behind the s3eAudio functions: sixteen channels, each an output audio
// queue fed from an audio file opened by path or over a memory block. Buffers are refilled
// on the queue's own thread; the channel's mutex serialises refills with freeing the
// queue, and the stop notification crosses to the main thread through the callback queue.
#include "s3eAudio.h"
#include "s3eAudioQueueLinux.h"

#include "IwDebug.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <strings.h>

namespace {

// Every queue buffer has this fixed size, and getDataFormat divides it by the packet size to get
// the packets per refill. With 4-byte packets that is 4000 packets, about 91 ms at 44100 Hz, so
// three buffers hold roughly 272 ms of sound.
constexpr uint32 kBufferBytes = 16000;
constexpr int kBufferCount = 3;

// Names a status code for the trace. A code outside the table is read as four characters, and null
// means that no readable text exists. That text sits in a static buffer which the next such call
// overwrites, so use it at once and don't keep the pointer.
const char* AudioErrorToString(int32 status)
{
    switch (status) {
    case -66687:
        return "kAudioQueueErr_InvalidBuffer";
    case -66686:
        return "kAudioQueueErr_BufferEmpty";
    case -66685:
        return "kAudioQueueErr_DisposalPending";
    case -66684:
        return "kAudioQueueErr_InvalidProperty";
    case -66683:
        return "kAudioQueueErr_InvalidPropertySize";
    case -66682:
        return "kAudioQueueErr_InvalidParameter";
    case -66681:
        return "kAudioQueueErr_CannotStart";
    case -66680:
        return "kAudioQueueErr_InvalidDevice";
    case -66679:
        return "kAudioQueueErr_BufferInQueue";
    case -66678:
        return "kAudioQueueErr_InvalidRunState";
    case -66677:
        return "kAudioQueueErr_InvalidQueueType";
    case -66676:
        return "kAudioQueueErr_Permissions";
    case -66675:
        return "kAudioQueueErr_InvalidPropertyValue";
    case -66674:
        return "PrimeTimedOut";
    case -66673:
        return "kAudioQueueErr_CodecNotFound";
    case -66672:
        return "InvalidCodecAccess";
    case -66671:
        return "kAudioQueueErr_QueueInvalidated";
    case -66632:
        return "EnqueueDuringReset";
    case -50:
        return "errParam";
    case 560030580:
        return "AudioSessionNotActive";
    case 2003329396:
        return "Audio Session UnspecifiedError";
    default:
        break;
    }
    static char text[5];
    const uint32 v = (uint32)status;
    // A set bit 7 means the lowest byte is not ASCII, so the status is no character code. This
    // catches small negative codes: -1 is 0xffffffff, whose low byte is 0xff.
    if (v & 0x80)
        return nullptr;
    // The lowest byte becomes the first character, so 0x64636261 gives "abcd".
    for (int i = 0; i < 4; ++i)
        text[i] = (char)((v >> (8 * i)) & 0xff);
    text[4] = 0;
    return text;
}

// Zero is silent, so a call's result can be passed straight in without a check. The cast to uint32
// keeps a negative status at 32 bits: -50 prints as 0xffffffce.
void traceFailure(const char* call, int32 status)
{
    if (status == 0)
        return;
    const char* text = AudioErrorToString(status);
    if (text)
        S3E_TRACE("AUDIO", "%s failed: %#lx (%s)", call, (unsigned long)(uint32)status, text);
    else
        S3E_TRACE("AUDIO", "%s failed: %#lx", call, (unsigned long)(uint32)status);
}

// Tells a format that can't be played from other open failures; Play and PlayFromBuffer report the
// first as UNSUPPORTED and the rest as DEVICE.
bool unsupportedStatus(int32 status)
{
    return status == s3eAudioFourCC("typ?") || status == s3eAudioFourCC("dta?");
}

// One sound at a time. The queue and the file callbacks hold a raw pointer to this object, so it
// must stay at one address and outlive its queue; the destructor ensures the latter by disposing
// of the queue first. A natural end runs from AudioOutput, which finds no more data and lets the
// queue drain, to AudioIsRunning, which clears the state and sends the stop notification.
class s3eAudioPlayerChannel {
public:
    explicit s3eAudioPlayerChannel(int32 channel) : m_Channel(channel) {}
    // A sound that ended by itself still holds its queue until the next play.
    ~s3eAudioPlayerChannel() { FreeBuffers(); }

    s3eResult Play(const char* path, uint32 repeatCount);
    s3eResult PlayFromBuffer(void* data, uint32 length, uint32 repeatCount);
    void Stop();
    s3eResult Pause();
    s3eResult Resume();
    void SetVolume();
    s3eResult SetPosition(int32 ms);
    int32 GetStatus();
    int32 GetPosition();
    // Zero unless a sound is playing or paused, although m_DurationMs keeps the last value.
    int32 GetDuration() const { return m_Playing ? m_DurationMs : 0; }
    void BeginInterruption();
    void EndInterruption();

private:
    void PrepareToPlay();
    bool startPlayback();
    bool getDataFormat();
    bool CreateQueue();
    void startPlaybackAsync();
    int32 StartQueue();
    int32 StopQueue(bool immediate);
    void FreeBuffers();
    void notifyStop();
    int64 packetForMs(int32 ms) const;

    void AudioOutput(s3eAudioQueueRef queue, s3eAudioQueueBuffer* buffer);
    void AudioIsRunning(s3eAudioQueueRef queue, uint32 property);
    static void AudioOutputCallback(void* user, s3eAudioQueueRef queue, s3eAudioQueueBuffer* buffer)
    {
        static_cast<s3eAudioPlayerChannel*>(user)->AudioOutput(queue, buffer);
    }
    static void AudioIsRunningCallback(void* user, s3eAudioQueueRef queue, uint32 property)
    {
        static_cast<s3eAudioPlayerChannel*>(user)->AudioIsRunning(queue, property);
    }
    static int32 AudioFileReadProc(void* user, int64 offset, uint32 size, void* destination, uint32* actual);
    static int64 AudioFileGetSizeProc(void* user) { return static_cast<s3eAudioPlayerChannel*>(user)->m_MemSize; }

    s3eAudioStreamFormat m_DataFormat{};
    s3eAudioQueueRef m_Queue = nullptr;
    // StartQueue skips null slots, and FreeBuffers clears them along with the queue they came
    // from.
    s3eAudioQueueBuffer* m_Buffers[kBufferCount] = {};
    uint32 m_PacketsPerBuffer = 0;
    // Owned by the channel. FreeBuffers closes it together with the queue, so paths that fail
    // before a queue exists must close it themselves.
    s3eAudioFileLinux* m_AudioFile = nullptr;
    std::unique_ptr<s3eAudioPacketDescription[]> m_PacketDescs;
    // The next packet to read. Refills advance it under m_Mutex, and seeks take the same lock to
    // move it.
    int64 m_CurrentPacket = 0;
    // Where in the song the queue was last started; GetPosition adds it to the time the queue
    // reports.
    int32 m_StartOffsetMs = 0;
    // Passes left to play, with 0 meaning repeat without end. A count of 3 falls to 2, 1 and 0 at
    // successive ends of the data, giving three passes.
    uint32 m_RepeatCount = 0;
    // Borrowed from the caller of PlayFromBuffer and not copied, so the block must stay valid for
    // as long as the sound can still be read.
    const uint8* m_MemData = nullptr;
    uint32 m_MemSize = 0;
    // Read across the main thread and the refill thread.
    std::atomic<bool> m_Playing{false};
    // Allows refills to go on. It falls before m_Playing at a natural end: the data has run out,
    // but the queued buffers are still being heard.
    std::atomic<bool> m_PlayingCB{false};
    // Armed by startPlayback and cleared by an explicit stop, so that the queue's own stopped
    // report doesn't lead to a second notification.
    std::atomic<bool> m_NotifyStop{false};
    std::atomic<bool> m_Paused{false};
    // Set when the queue fails to start, and kept until a later startPlayback has created its
    // queue.
    std::atomic<bool> m_Failed{false};
    // True while a queue exists that FreeBuffers must dispose of; this is what makes repeated
    // FreeBuffers calls harmless.
    bool m_QueueNeedsDeleting = false;
    // True while notifyStop is inside s3eAudioDidStop; a Stop or a new play made during that time
    // doesn't notify again.
    std::atomic<bool> m_InStopCallBack{false};
    // Not recursive, and AudioOutput takes it, so release it before calling StartQueue or
    // FreeBuffers.
    std::mutex m_Mutex;
    std::atomic<bool> m_Interrupted{false};
    int32 m_Channel;
    int32 m_DurationMs = 0;
    std::atomic<bool> m_PendingSetPosition{false};
    // While a seek stops and restarts the queue, running-state reports of the queue's
    // earlier start may still arrive; they must neither cancel the seek nor end the song.
    std::atomic<bool> m_Seeking{false};
};

// The s3eAudio functions have no channel argument; they act on the channel that current selects.
struct s3eAudioPlayer {
    std::unique_ptr<s3eAudioPlayerChannel> channels[S3E_AUDIO_MAX_CHANNELS];
    int32 current = 0;
};

s3eAudioPlayer* g_player = nullptr;

// The index is checked here at each use, because the setter stores whatever value it is given.
// Null means there is no player or the index is out of range.
s3eAudioPlayerChannel* currentChannel()
{
    if (!g_player || g_player->current < 0 || g_player->current >= S3E_AUDIO_MAX_CHANNELS)
        return nullptr;
    return g_player->channels[g_player->current].get();
}

s3eAudioPlayerChannel* currentOrError()
{
    s3eAudioPlayerChannel* c = currentChannel();
    if (!c)
        s3eAudioSetError_internal(S3E_AUDIO_ERR_WRONG_STATE);
    return c;
}

// ---- Channel ----

void s3eAudioPlayerChannel::notifyStop()
{
    m_InStopCallBack = true;
    s3eAudioDidStop(m_Channel);
    m_InStopCallBack = false;
}

// Serves file reads from the memory block. A read past the end is cut short and still returns
// END_OF_FILE: with 1000 bytes, asking for 100 at offset 950 copies 50. Asking for 100 at offset
// 900 fits exactly and returns 0.
int32 s3eAudioPlayerChannel::AudioFileReadProc(void* user, int64 offset, uint32 size, void* destination, uint32* actual)
{
    s3eAudioPlayerChannel* c = static_cast<s3eAudioPlayerChannel*>(user);
    *actual = 0;
    if (offset < 0 || (uint64)offset >= c->m_MemSize)
        return S3E_AF_END_OF_FILE;
    const uint64 left = c->m_MemSize - (uint64)offset;
    const uint32 n = (uint64)size > left ? (uint32)left : size;
    std::memcpy(destination, c->m_MemData + offset, n);
    *actual = n;
    return (uint64)size > left ? S3E_AF_END_OF_FILE : 0;
}

// Brings the channel to an idle state before a new sound. A sound that is still playing is cut off
// and reported as stopped; one that ended by itself was already reported, so only its queue and
// file are released.
void s3eAudioPlayerChannel::PrepareToPlay()
{
    if (!m_Playing) {
        FreeBuffers();
        return;
    }
    S3E_TRACE("AUDIO", "stop existing sound, m_InStopCallBack = %d", (int)m_InStopCallBack.load());
    // Cleared before the queue stops, so that AudioIsRunning ignores the stopped report and the
    // notification below is the only one.
    m_NotifyStop = false;
    StopQueue(true);
    FreeBuffers();
    m_Playing = false;
    m_PlayingCB = false;
    m_NotifyStop = false;
    m_Paused = false;
    if (!m_InStopCallBack)
        s3eAudioDidStop(m_Channel);
}

s3eResult s3eAudioPlayerChannel::Play(const char* path, uint32 repeatCount)
{
    S3E_TRACE("AUDIO_VERBOSE", "file name = '%s' channel = %d repeats = %u", path, m_Channel, repeatCount);
    PrepareToPlay();
    if (!path || !*path) {
        s3eAudioSetError_internal(S3E_AUDIO_ERR_UNSUPPORTED);
        return S3E_RESULT_ERROR;
    }
    const int32 status = s3eAudioFileOpenPath(path, &m_AudioFile);
    if (status != 0) {
        m_AudioFile = nullptr;
        s3eAudioSetError_internal(unsupportedStatus(status) ? S3E_AUDIO_ERR_UNSUPPORTED : S3E_AUDIO_ERR_DEVICE);
        return S3E_RESULT_ERROR;
    }
    m_RepeatCount = repeatCount;
    m_DurationMs = s3eAudioFileGetDuration(path);
    // The file was opened but no queue owns it yet, so FreeBuffers wouldn't close it.
    if (m_DurationMs == -1) {
        s3eAudioFileClose(m_AudioFile);
        m_AudioFile = nullptr;
        return S3E_RESULT_ERROR;
    }
    return startPlayback() ? S3E_RESULT_SUCCESS : S3E_RESULT_ERROR;
}

s3eResult s3eAudioPlayerChannel::PlayFromBuffer(void* data, uint32 length, uint32 repeatCount)
{
    S3E_TRACE("AUDIO", "sound buff = %p, sound len = %u,  channel = %d repeats = %u", data, length, m_Channel,
              repeatCount);
    PrepareToPlay();
    // Set before the open, since the callbacks handed to it read both fields through this.
    m_MemData = static_cast<const uint8*>(data);
    m_MemSize = length;
    const int32 status = s3eAudioFileOpenWithCallbacks(this, AudioFileReadProc, AudioFileGetSizeProc, &m_AudioFile);
    if (status != 0) {
        m_AudioFile = nullptr;
        s3eAudioSetError_internal(unsupportedStatus(status) ? S3E_AUDIO_ERR_UNSUPPORTED : S3E_AUDIO_ERR_DEVICE);
        return S3E_RESULT_ERROR;
    }
    m_DurationMs = s3eAudioBufferGetDuration(data, length);
    if (m_DurationMs == -1) {
        s3eAudioFileClose(m_AudioFile);
        m_AudioFile = nullptr;
        return S3E_RESULT_ERROR;
    }
    m_RepeatCount = repeatCount;
    return startPlayback() ? S3E_RESULT_SUCCESS : S3E_RESULT_ERROR;
}

bool s3eAudioPlayerChannel::getDataFormat()
{
    const int32 status = s3eAudioFileGetDataFormat(m_AudioFile, &m_DataFormat);
    if (status != 0) {
        S3E_TRACE("AUDIO", "AudioFileGetProperty failed: %d", status);
        return false;
    }
    // Our audio files always give constant-size packets.
    const uint32 bytesPerPacket = m_DataFormat.mBytesPerPacket ? m_DataFormat.mBytesPerPacket : 1;
    m_PacketsPerBuffer = kBufferBytes / bytesPerPacket;
    m_PacketDescs.reset();
    return true;
}

// Creates the queue, its buffers and the running-state listener. From the moment the queue exists
// it and the file are released together through FreeBuffers, which the listener's failure path
// relies on.
bool s3eAudioPlayerChannel::CreateQueue()
{
    int32 status = s3eAudioQueueNewOutput(&m_DataFormat, AudioOutputCallback, this, &m_Queue);
    if (status != 0) {
        traceFailure("AudioQueueNewOutput", status);
        m_Queue = nullptr;
        return false;
    }
    m_QueueNeedsDeleting = true;
    for (int i = 0; i < kBufferCount; ++i) {
        // A failed allocation is traced but doesn't end the setup; playback goes on with the
        // buffers that were obtained.
        status = s3eAudioQueueAllocateBuffer(m_Queue, kBufferBytes, &m_Buffers[i]);
        traceFailure("AudioQueueAllocateBuffer", status);
    }
    status = s3eAudioQueueAddPropertyListener(m_Queue, S3E_AQ_PROPERTY_IS_RUNNING, AudioIsRunningCallback, this);
    if (status != 0) {
        traceFailure("AudioQueueAddPropertyListener", status);
        s3eAudioSetError_internal(S3E_AUDIO_ERR_DEVICE);
        FreeBuffers();
        m_Playing = false;
        return false;
    }
    return true;
}

bool s3eAudioPlayerChannel::startPlayback()
{
    getDataFormat();
    if (!CreateQueue()) {
        m_PacketDescs.reset();
        if (!m_Queue) {
            // No queue: the file is still ours to close.
            s3eAudioFileClose(m_AudioFile);
            m_AudioFile = nullptr;
        }
        s3eAudioSetError_internal(S3E_AUDIO_ERR_DEVICE);
        return false;
    }
    SetVolume();
    // The whole state is set before the start, because the first refills read m_PlayingCB,
    // m_Interrupted and m_CurrentPacket, and the queue's thread may call back as soon as it runs.
    m_Playing = true;
    m_PlayingCB = true;
    m_NotifyStop = true;
    m_Paused = false;
    m_Failed = false;
    m_Interrupted = false;
    m_CurrentPacket = 0;
    m_StartOffsetMs = 0;
    startPlaybackAsync();
    return true;
}

// Starts the queue and deals with a failure itself. Nothing is returned, so startPlayback still
// reports success; the failure shows in the error code, in GetStatus and through the stop
// notification.
void s3eAudioPlayerChannel::startPlaybackAsync()
{
    S3E_TRACE("AUDIO", "startPlaybackAsync");
    if (m_Channel != 0)
        S3E_TRACE("AUDIO", "Setting code policy for channel %d to software", m_Channel);
    const int32 status = StartQueue();
    if (status != 0) {
        S3E_TRACE("AUDIO", "startPlaybackAsync failed");
        s3eAudioSetError_internal(status == s3eAudioFourCC("fmt?") ? S3E_AUDIO_ERR_UNSUPPORTED : S3E_AUDIO_ERR_DEVICE);
        FreeBuffers();
        m_Playing = false;
        m_Failed = true;
        notifyStop();
    }
    S3E_TRACE("AUDIO", "startPlaybackAsync done");
}

// Fills the buffers on the calling thread through AudioOutput, the same routine the queue's thread
// uses, then primes and starts. Shared by the first start, seeks and the end of an interruption,
// each of which must set m_CurrentPacket beforehand.
int32 s3eAudioPlayerChannel::StartQueue()
{
    // Must come before the refills: AudioOutput returns without reading while this is false, and
    // StopQueue(true) has cleared it on a seek or an interruption.
    m_PlayingCB = true;
    s3eAudioQueueRef queue = m_Queue;
    traceFailure("AudioQueueReset", s3eAudioQueueReset(queue));
    for (int i = 0; i < kBufferCount; ++i)
        if (m_Buffers[i])
            AudioOutput(queue, m_Buffers[i]);
    int32 status = s3eAudioQueuePrime(queue);
    traceFailure("AudioQueuePrime", status);
    // A seek made while paused fills the queue but leaves it silent; Resume then starts it at the
    // new place. The status returned in that case is the one from priming.
    if (!m_Paused) {
        status = s3eAudioQueueStart(queue);
        traceFailure("AudioQueueStart", status);
    }
    return status;
}

int32 s3eAudioPlayerChannel::StopQueue(bool immediate)
{
    S3E_TRACE("AUDIO_VERBOSE", "Stopping audio queue: %d", (int)immediate);
    // Cleared before the queue stops, so a refill arriving meanwhile adds no more data. A
    // non-immediate stop leaves the flag to the caller, AudioOutput.
    if (immediate)
        m_PlayingCB = false;
    const int32 status = s3eAudioQueueStop(m_Queue, immediate);
    traceFailure("AudioQueueStop", status);
    return status;
}

// Releases the queue and the file, and does nothing if they are already gone. The pointers are
// taken and cleared under the mutex, but the dispose happens after it is released.
void s3eAudioPlayerChannel::FreeBuffers()
{
    S3E_TRACE("AUDIO_VERBOSE", "free buffers m_QueueNeedsDeleting=%d", (int)m_QueueNeedsDeleting);
    s3eAudioQueueRef queue = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        if (!m_QueueNeedsDeleting)
            return;
        s3eAudioFileClose(m_AudioFile);
        m_AudioFile = nullptr;
        m_PacketDescs.reset();
        queue = m_Queue;
        m_Queue = nullptr;
        for (auto& b : m_Buffers)
            b = nullptr;
        m_QueueNeedsDeleting = false;
    }
    // Disposing waits for the refill thread, which may be waiting for the mutex: once the
    // queue is forgotten, that refill returns at once.
    traceFailure("AudioQueueDispose", s3eAudioQueueDispose(queue, true));
}

// Fills one buffer with the next packets and enqueues it. It loops only when the data ends and
// another repeat begins, so that the same buffer then carries the start of the song.
void s3eAudioPlayerChannel::AudioOutput(s3eAudioQueueRef queue, s3eAudioQueueBuffer* buffer)
{
    std::unique_lock<std::mutex> guard(m_Mutex);
    if (m_Interrupted) {
        S3E_TRACE("AUDIO", "AudioOutputCallback called while interrupted");
        return;
    }
    // A refill for a queue that has been freed or replaced must not touch the current file or
    // packet position.
    if (!m_Queue || m_Queue != queue) {
        S3E_TRACE("AUDIO_VERBOSE", "AudioOutputCallback has no queue to fill");
        return;
    }
    if (!m_PlayingCB) {
        S3E_TRACE("AUDIO", "Not playing, returning");
        return;
    }
    for (;;) {
        S3E_TRACE("AUDIO_VERBOSE", "queuing buffer: %lld", (long long)m_CurrentPacket);
        uint32 packets = m_PacketsPerBuffer;
        uint32 bytes = buffer->mAudioDataBytesCapacity;
        const int32 status =
            s3eAudioFileReadPackets(m_AudioFile, m_CurrentPacket, &packets, buffer->mAudioData, &bytes);
        // An error leaves the buffer out of the queue. The end of the data is recognised
        // differently, as status 0 with no packets.
        if (status != 0) {
            traceFailure("AudioFileReadPackets", status);
            return;
        }
        if (packets > 0) {
            buffer->mAudioDataByteSize = bytes;
            traceFailure("AudioQueueEnqueueBuffer", s3eAudioQueueEnqueueBuffer(queue, buffer));
            m_CurrentPacket += packets;
            return;
        }
        // End of the data.
        const bool readFromStart = m_CurrentPacket == 0;
        // From here to the lock below, another thread may free the queue or stop the sound, which
        // is why the queue and m_PlayingCB are checked again before the file is read from its
        // start.
        guard.unlock();
        S3E_TRACE("AUDIO", "numPackets=%u, m_Playing=%d", packets, (int)m_Playing.load());
        if (!m_PlayingCB)
            return;
        S3E_TRACE("AUDIO", "Finished playing, m_RepeatCount = %u", m_RepeatCount);
        // Data that yields nothing from its start would be re-read for ever: it ends here.
        bool finished = readFromStart;
        if (m_RepeatCount != 0) {
            --m_RepeatCount;
            finished = finished || m_RepeatCount == 0;
        }
        if (finished) {
            S3E_TRACE("AUDIO", "Finished playback");
            // A non-immediate stop lets the queued buffers play out. m_Playing stays true until
            // AudioIsRunning hears that the queue has stopped, so the status remains playing for
            // the tail of the song.
            if (m_Playing)
                StopQueue(false);
            // Without this AudioIsRunning would ignore the stopped report, and the sound would not
            // be marked as ended.
            m_PlayingCB = false;
            return;
        }
        guard.lock();
        if (!m_Queue || m_Queue != queue || !m_PlayingCB)
            return;
        m_CurrentPacket = 0;
    }
}

// Turns the queue's stopped report into the end of the sound, but only for a natural end. Explicit
// stops, interruptions and seeks also stop the queue, and each has a flag that filters its report
// out here.
void s3eAudioPlayerChannel::AudioIsRunning(s3eAudioQueueRef queue, uint32 property)
{
    if (property != S3E_AQ_PROPERTY_IS_RUNNING) {
        S3E_ASSERT("AUDIO", false, "AudioIsRunningCallback called with unknown property: %u", property);
        return;
    }
    uint32 running = 0;
    s3eAudioQueueGetIsRunning(queue, &running);
    S3E_TRACE("AUDIO", "AudioIsRunningCallback m_PlayingCB=%d, m_Playing=%d, isRunning = %u", (int)m_PlayingCB.load(),
              (int)m_Playing.load(), running);
    if (!m_NotifyStop || m_Interrupted || m_PlayingCB || m_Seeking)
        return;
    S3E_TRACE("AUDIO", "AudioIsRunningCallback -> %u", running);
    if (running) {
        if (m_PendingSetPosition) {
            S3E_TRACE("AUDIO_VERBOSE", "Cancelling pending set position");
            m_PendingSetPosition = false;
        }
        return;
    }
    if (m_PendingSetPosition) {
        S3E_TRACE("AUDIO", "Audio stopped, but due to pending position");
        return;
    }
    // The state is cleared before notifying, so code reacting to the notification finds the
    // channel stopped. The queue and file are kept, as this runs in one of the queue's own
    // callbacks.
    m_Playing = false;
    m_PlayingCB = false;
    m_NotifyStop = false;
    m_Paused = false;
    if (!m_InStopCallBack)
        notifyStop();
}

// Ends the sound at once, sending one notification. On a channel that isn't playing it does
// nothing and sends none.
void s3eAudioPlayerChannel::Stop()
{
    S3E_TRACE("AUDIO_VERBOSE", "stop() channel=%d playing=%d", m_Channel, (int)m_Playing.load());
    if (!m_Playing)
        return;
    // Must precede StopQueue; otherwise AudioIsRunning could take the stopped report for a natural
    // end and notify as well.
    m_NotifyStop = false;
    StopQueue(true);
    FreeBuffers();
    m_Playing = false;
    m_PlayingCB = false;
    m_NotifyStop = false;
    m_Paused = false;
    if (!m_InStopCallBack)
        notifyStop();
}

s3eResult s3eAudioPlayerChannel::Pause()
{
    S3E_TRACE("AUDIO_VERBOSE", "pause() channel=%d", m_Channel);
    if (!m_Playing || m_Paused) {
        s3eAudioSetError_internal(S3E_AUDIO_ERR_WRONG_STATE);
        return S3E_RESULT_ERROR;
    }
    const int32 status = s3eAudioQueuePause(m_Queue);
    if (status != 0) {
        traceFailure("AudioQueuePause", status);
        s3eAudioSetError_internal(S3E_AUDIO_ERR_DEVICE);
        return S3E_RESULT_ERROR;
    }
    // Set only after the queue has accepted the pause, so a device failure leaves the status as
    // playing. Resume likewise keeps the sound paused when its start fails, and may be called
    // again.
    m_Paused = true;
    return S3E_RESULT_SUCCESS;
}

s3eResult s3eAudioPlayerChannel::Resume()
{
    S3E_TRACE("AUDIO_VERBOSE", "resume() channel=%d", m_Channel);
    if (!m_Playing || !m_Paused) {
        s3eAudioSetError_internal(S3E_AUDIO_ERR_WRONG_STATE);
        return S3E_RESULT_ERROR;
    }
    const int32 status = s3eAudioQueueStart(m_Queue);
    if (status != 0) {
        traceFailure("AudioQueueStart", status);
        s3eAudioSetError_internal(S3E_AUDIO_ERR_DEVICE);
        return S3E_RESULT_ERROR;
    }
    m_Paused = false;
    return S3E_RESULT_SUCCESS;
}

void s3eAudioPlayerChannel::SetVolume()
{
    // The effective volume is on a scale where 256 is full: 128 gives a gain of 0.5, traced as
    // 50%.
    const float gain = (float)s3eAudioGetEffectiveVolume_internal(m_Channel) / 256.f;
    S3E_TRACE("AUDIO_VERBOSE", "SetVolume %.0f%%", gain * 100.f);
    if (m_Queue)
        traceFailure("AudioQueueSetParameter", s3eAudioQueueSetVolume(m_Queue, gain));
}

// Converts a time to a packet index, rounding down to a packet boundary. At 44100 Hz with 1152
// frames per packet, 1500 ms gives 57.4, hence packet 57, which begins at about 1489 ms. Working
// in double avoids overflowing 32 bits, which 44100 times 60000 would do.
int64 s3eAudioPlayerChannel::packetForMs(int32 ms) const
{
    const double framesPerPacket = m_DataFormat.mFramesPerPacket ? m_DataFormat.mFramesPerPacket : 1;
    return (int64)(m_DataFormat.mSampleRate * ms / (framesPerPacket * 1000.0));
}

// Seeks by stopping the queue, moving the read position and starting again. The time is clamped to
// the song, so 90000 in a 60000 ms song becomes 60000. With nothing playing it succeeds without
// effect, and the position isn't remembered for the next play.
s3eResult s3eAudioPlayerChannel::SetPosition(int32 ms)
{
    S3E_TRACE("AUDIO", "In SetPosition, pos = %d", ms);
    if (!m_Playing || !m_Queue)
        return S3E_RESULT_SUCCESS;
    if (ms < 0)
        ms = 0;
    if (m_DurationMs >= 0 && ms >= m_DurationMs)
        ms = m_DurationMs;
    // Set first and cleared last, so it covers both the stop and the restart below.
    m_Seeking = true;
    m_PendingSetPosition = true;
    StopQueue(true);
    {
        // The scope ends before StartQueue, whose refills lock the same mutex.
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_StartOffsetMs = ms;
        m_CurrentPacket = packetForMs(ms);
    }
    S3E_TRACE("AUDIO", "Setting position to %d, m_CurrentPacket = %d", ms, (int)m_CurrentPacket);
    StartQueue();
    m_PendingSetPosition = false;
    m_Seeking = false;
    return S3E_RESULT_SUCCESS;
}

int32 s3eAudioPlayerChannel::GetStatus()
{
    // Checked first, because a failed start also clears m_Playing and would otherwise read as a
    // plain stop.
    if (m_Failed)
        return S3E_AUDIO_FAILED;
    if (!m_Playing)
        return S3E_AUDIO_STOPPED;
    if (m_Paused)
        return S3E_AUDIO_PAUSED;
    if (m_Interrupted)
        S3E_TRACE("AUDIO", "GetStatus: m_Interrupted = true, reporting as playing");
    return S3E_AUDIO_PLAYING;
}

int32 s3eAudioPlayerChannel::GetPosition()
{
    if (!m_Playing || !m_Queue)
        return 0;
    double sampleTime = 0;
    if (s3eAudioQueueGetSampleTime(m_Queue, &sampleTime) != 0 || sampleTime < 0)
        return 0;
    // The sum runs on through repeats, and the remainder below brings it back into the song. After
    // a seek to 50000 in a 60000 ms song, 15000 ms of playing gives 65000, reported as 5000.
    const int32 p = (int32)(sampleTime * 1000.0 / m_DataFormat.mSampleRate) + m_StartOffsetMs;
    // A zero duration can't be used as a divisor, so the position is returned unwrapped.
    if (m_DurationMs == 0)
        return p;
    if (m_DurationMs < 0)
        return 0;
    return p % m_DurationMs;
}

void s3eAudioPlayerChannel::BeginInterruption()
{
    S3E_TRACE("AUDIO_VERBOSE", "Channel: playing=%d interrupted=%d", (int)m_Playing.load(), (int)m_Interrupted.load());
    if (!m_Playing || m_Interrupted) {
        S3E_TRACE("AUDIO_VERBOSE",
                  "Skipping channel BeginInterruption - audio is not currently playing or is already suspended");
        return;
    }
    // Read before the queue stops, while its time still tells how far the sound has got. It
    // becomes the offset from which EndInterruption restarts.
    const int32 position = GetPosition();
    // Set before the stop, so that the stopped report isn't taken for the end of the song.
    // m_Playing stays true, which is how EndInterruption knows that the channel must be restarted.
    m_Interrupted = true;
    m_StartOffsetMs = position;
    StopQueue(true);
}

void s3eAudioPlayerChannel::EndInterruption()
{
    S3E_TRACE("AUDIO_VERBOSE", "Channel: playing=%d interupted=%d", (int)m_Playing.load(), (int)m_Interrupted.load());
    if (!m_Playing || !m_Interrupted) {
        S3E_TRACE("AUDIO_VERBOSE", "Skipping channel EndInterruption  - audio not currently suspended");
        return;
    }
    // Must be cleared before StartQueue, or AudioOutput would return without filling a buffer. A
    // sound that was paused stays paused, because StartQueue checks m_Paused.
    m_Interrupted = false;
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_CurrentPacket = packetForMs(m_StartOffsetMs);
    }
    SetVolume();
    StartQueue();
}

// Takes over an opened file and closes it after measuring. Returns whole milliseconds, so 66150
// frames at 44100 Hz give 1500; -1 means the open failed, while a format without a sample rate
// gives 0.
int32 durationOf(s3eAudioFileLinux* file, int32 status)
{
    if (status != 0 || !file) {
        S3E_TRACE("AUDIO", "Error creating audio player during get duration");
        return -1;
    }
    s3eAudioStreamFormat format{};
    s3eAudioFileGetDataFormat(file, &format);
    const double seconds = format.mSampleRate > 0 ? (double)s3eAudioFileGetFrameCount(file) / format.mSampleRate : 0;
    s3eAudioFileClose(file);
    S3E_TRACE("AUDIO", "Got file duration %f", seconds);
    return (int32)(seconds * 1000.0);
}

// A borrowed view of the caller's data, letting a block be measured without a channel.
struct MemoryBlock {
    const uint8* data;
    uint32 size;
};

// Follows the same rules for short reads and the end of the data as the channel's
// AudioFileReadProc.
int32 readMemoryBlock(void* user, int64 offset, uint32 size, void* destination, uint32* actual)
{
    const MemoryBlock* m = static_cast<const MemoryBlock*>(user);
    *actual = 0;
    if (offset < 0 || (uint64)offset >= m->size)
        return S3E_AF_END_OF_FILE;
    const uint64 left = m->size - (uint64)offset;
    const uint32 n = (uint64)size > left ? (uint32)left : size;
    std::memcpy(destination, m->data + offset, n);
    *actual = n;
    return (uint64)size > left ? S3E_AF_END_OF_FILE : 0;
}

int64 memoryBlockSize(void* user)
{
    return static_cast<const MemoryBlock*>(user)->size;
}

}  // namespace

extern "C" {

// Opens the file separately from any channel, so measuring doesn't disturb a read position in use.
int32 s3eAudioFileGetDuration(const char* path)
{
    s3eAudioFileLinux* file = nullptr;
    const int32 status = s3eAudioFileOpenPath(path, &file);
    return durationOf(file, status);
}

int32 s3eAudioBufferGetDuration(const void* data, uint32 length)
{
    // The block lives on this function's stack. That is enough because durationOf closes the file
    // before returning. Null data is given size zero, so reads find the end at once instead of
    // following the pointer.
    MemoryBlock block{static_cast<const uint8*>(data), data ? length : 0};
    s3eAudioFileLinux* file = nullptr;
    const int32 status = s3eAudioFileOpenWithCallbacks(&block, readMemoryBlock, memoryBlockSize, &file);
    return durationOf(file, status);
}

s3eResult s3eAudioInit_platform(void)
{
    // A repeated call keeps the existing channels and their sounds, and only selects channel 0
    // again.
    if (!g_player) {
        g_player = new s3eAudioPlayer;
        for (int32 i = 0; i < S3E_AUDIO_MAX_CHANNELS; ++i)
            g_player->channels[i] = std::make_unique<s3eAudioPlayerChannel>(i);
    }
    g_player->current = 0;
    s3eAudioSetChannelCount_internal(S3E_AUDIO_MAX_CHANNELS);
    return S3E_RESULT_SUCCESS;
}

void s3eAudioTerminate_platform(void)
{
    if (!g_player)
        return;
    // Stop ends a sound that is still playing and sends its notification; the reset then disposes
    // of a queue left by one that ended by itself. Only afterwards is the queue system shut down.
    for (std::unique_ptr<s3eAudioPlayerChannel>& c : g_player->channels) {
        c->Stop();
        c.reset();
    }
    delete g_player;
    g_player = nullptr;
    s3eAudioQueueShutdown();
}

int32 s3eAudioGetInt_platform(s3eAudioProperty property)
{
    switch (property) {
    case S3E_AUDIO_STATUS:
    case S3E_AUDIO_POSITION:
    case S3E_AUDIO_DURATION: {
        s3eAudioPlayerChannel* c = currentOrError();
        if (!c)
            return property == S3E_AUDIO_STATUS ? S3E_AUDIO_FAILED : 0;
        if (property == S3E_AUDIO_STATUS)
            return c->GetStatus();
        return property == S3E_AUDIO_POSITION ? c->GetPosition() : c->GetDuration();
    }
    case S3E_AUDIO_PLAYBACK_FROM_HTTP_AVAILABLE:
        return 0;
    default:
        s3eAudioSetError_internal(S3E_AUDIO_ERR_PARAM);
        return -1;
    }
}

s3eResult s3eAudioSetInt_platform(s3eAudioProperty property, int32 value)
{
    switch (property) {
    case S3E_AUDIO_VOLUME: {
        s3eAudioPlayerChannel* c = currentOrError();
        if (!c)
            return S3E_RESULT_ERROR;
        // The value argument isn't used: the channel fetches its effective volume itself.
        c->SetVolume();
        return S3E_RESULT_SUCCESS;
    }
    case S3E_AUDIO_POSITION: {
        s3eAudioPlayerChannel* c = currentOrError();
        return c ? c->SetPosition(value) : S3E_RESULT_ERROR;
    }
    case S3E_AUDIO_CHANNEL:
        // Stored unchecked. With sixteen channels, 16 is accepted here, and later calls that need
        // a channel report WRONG_STATE.
        if (g_player)
            g_player->current = value;
        return S3E_RESULT_SUCCESS;
    default:
        s3eAudioSetError_internal(S3E_AUDIO_ERR_PARAM);
        return S3E_RESULT_ERROR;
    }
}

// The codec argument is ignored; opening the data decides whether it can be played.
s3eResult s3eAudioPlay_platform(const char* path, uint32 repeatCount, s3eAudioCodec)
{
    s3eAudioPlayerChannel* c = currentOrError();
    return c ? c->Play(path, repeatCount) : S3E_RESULT_ERROR;
}

s3eResult s3eAudioPlayFromBuffer_platform(void* buffer, uint32 length, uint32 repeatCount, s3eAudioCodec)
{
    s3eAudioPlayerChannel* c = currentOrError();
    return c ? c->PlayFromBuffer(buffer, length, repeatCount) : S3E_RESULT_ERROR;
}

void s3eAudioStop_platform(void)
{
    // Uses currentChannel rather than currentOrError, so stopping without a valid channel sets no
    // error.
    if (s3eAudioPlayerChannel* c = currentChannel())
        c->Stop();
}

s3eResult s3eAudioPause_platform(void)
{
    s3eAudioPlayerChannel* c = currentOrError();
    return c ? c->Pause() : S3E_RESULT_ERROR;
}

s3eResult s3eAudioResume_platform(void)
{
    s3eAudioPlayerChannel* c = currentOrError();
    return c ? c->Resume() : S3E_RESULT_ERROR;
}

s3eBool s3eAudioIsCodecSupported_platform(s3eAudioCodec codec)
{
    // WAV, MP3, AAC (plain and with spectral band replication) and Ogg Vorbis, the music the
    // game ships, are decoded here.
    return (codec == S3E_AUDIO_CODEC_MP3 || codec == S3E_AUDIO_CODEC_AAC || codec == S3E_AUDIO_CODEC_AACPLUS ||
            codec == S3E_AUDIO_CODEC_PCM || codec == S3E_AUDIO_CODEC_OGG)
               ? S3E_TRUE
               : S3E_FALSE;
}

void s3eAudioBeginInterrupt_platform(void)
{
    if (!g_player)
        return;
    S3E_TRACE("AUDIO", "BeginInterruption");
    // An interruption concerns every channel, not just the selected one; those without a playing
    // sound skip themselves.
    for (const std::unique_ptr<s3eAudioPlayerChannel>& c : g_player->channels)
        c->BeginInterruption();
    S3E_TRACE("AUDIO", "BeginInterruption done");
}

void s3eAudioEndInterrupt_platform(void)
{
    if (!g_player)
        return;
    S3E_TRACE("AUDIO", "EndInterruption");
    for (const std::unique_ptr<s3eAudioPlayerChannel>& c : g_player->channels)
        c->EndInterruption();
    S3E_TRACE("AUDIO", "EndInterruption done");
}

// The name is compared without regard to case, and null or an unrecognised name falls back to the
// playback category. The choice is only traced, and the result is 0 in each case.
int32 s3eIOSBackgroundAudioChangeCategory(const char* category)
{
    // No audio session here: the category only decides what would be asked of one.
    const char* chosen = "AVAudioSessionCategoryPlayback";
    if (category && strcasecmp(category, "AVAudioSessionCategoryAmbient") == 0)
        chosen = "AVAudioSessionCategoryAmbient";
    else if (category && strcasecmp(category, "AVAudioSessionCategorySoloAmbient") == 0)
        chosen = "AVAudioSessionCategorySoloAmbient";
    S3E_TRACE("AUDIO_VERBOSE", "audio session category %s", chosen);
    return 0;
}

}  // extern "C"
