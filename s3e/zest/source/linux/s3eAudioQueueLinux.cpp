// Output audio queues over one shared SDL output device. The device callback mixes the
// running queues; each queue's refill thread hands played buffers back to its owner and
// reports run-state changes. Lock order: the mixer lock, then a queue's lock; no callback
// of the owner runs under either.
#include "s3eAudioQueueLinux.h"

#include "IwDebug.h"

#include <SDL.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Plays 16-bit PCM from any number of queues as 44100 Hz stereo. An enqueued buffer waits in its
// queue until the device callback feeds it through that queue's SDL converter, scales the result
// and sums it into a shared mix. Spent buffers move to a second list, from which the refill
// thread, asleep on a condition variable until then, passes them to the owner. Start and stop only
// change the state under the queue's lock; the mixer acts on it at its next slice. Buffers belong
// to the queue that allocated them and live until it is disposed of.
constexpr int kDeviceRate = 44100;
constexpr int kDeviceChannels = 2;
constexpr int kDeviceFrameBytes = kDeviceChannels * 2;
// The mixer works in slices of this many device frames.
constexpr int kChunkFrames = 4096;

}  // namespace

// Stopping still plays and still counts as running for s3eAudioQueueGetIsRunning; it ends in
// Stopped once the queued data and the converter are drained.
enum class s3eAudioQueueRunState { Stopped, Running, Stopping };

// The callback and its user pointer are set before the refill thread starts, so that thread may
// read them without the lock. The playing state below is shared between the owner's calls, the
// mixer and the refill thread, and is accessed under the lock.
struct s3eAudioQueueLinux {
    std::mutex lock;
    std::condition_variable wake;
    s3eAudioStreamFormat format{};
    s3eAudioQueueOutputCallback callback = nullptr;
    void* user = nullptr;
    s3eAudioQueuePropertyListener listener = nullptr;
    void* listenerUser = nullptr;

    // Both lists hold heap objects through unique_ptr, so the pointers given to the owner stay
    // valid when the vectors grow.
    std::vector<std::unique_ptr<s3eAudioQueueBuffer>> buffers;
    std::vector<std::unique_ptr<uint8[]>> storage;
    // A buffer being consumed, with the count of its bytes already given to the converter.
    struct Queued {
        s3eAudioQueueBuffer* buffer;
        uint32 offset;
    };
    std::deque<Queued> queued;
    // Buffers the converter has copied in full, waiting for the refill thread to return them.
    std::deque<s3eAudioQueueBuffer*> played;
    // Run-state changes not yet reported. The refill thread sets it back to zero before one
    // listener call, so changes that come close together are reported once.
    int runEvents = 0;
    bool exit = false;

    s3eAudioQueueRunState state = s3eAudioQueueRunState::Stopped;
    // The mixer skips a paused queue: its time stands still, and a drain waits until a start
    // clears the flag.
    bool paused = false;
    // Set once the converter has been told that no more input follows, so that a drain flushes it
    // once; new data clears it again.
    bool flushed = false;
    // A stop without immediacy asked for before the start: the start only drains.
    bool drainOnStart = false;
    float gain = 1.f;
    uint64 deviceFrames = 0;
    SDL_AudioStream* converter = nullptr;
    std::thread refill;

    // Needs the queue's lock. Buffers dropped here, including those already played but not yet
    // returned, do not reach the owner's callback. The converter is emptied as well, or the tail
    // of the old sound would be heard in front of the next buffer.
    void clearData()
    {
        queued.clear();
        played.clear();
        if (converter)
            SDL_AudioStreamClear(converter);
        flushed = false;
    }

    void refillLoop();
};

namespace {

// The scratch and mix areas are shared by the queues, which works because one callback mixes them
// one after another under the mixer lock.
struct Output {
    std::mutex lock;  // the mixer lock
    SDL_AudioDeviceID device = 0;
    bool audioInit = false;
    std::vector<s3eAudioQueueLinux*> queues;
    std::vector<int16> scratch;
    std::vector<int32> mix;
};

// Built on first use, which C++ makes safe against two threads arriving at once.
Output& output()
{
    static Output o;
    return o;
}

bool isQueued(const s3eAudioQueueLinux* q, const s3eAudioQueueBuffer* b)
{
    for (const auto& e : q->queued)
        if (e.buffer == b)
            return true;
    return false;
}

// Produces `frames` device frames of one queue into the mix; under the queue's lock.
void mixQueue(s3eAudioQueueLinux* q, int frames, Output& o)
{
    const int need = frames * kDeviceFrameBytes;
    bool woke = false;
    // Feeds the converter only until it can supply this slice. Pieces of 4096 bytes hold whole
    // mono or stereo 16-bit frames: a 10000-byte buffer goes in as 4096, 4096 and 1808 bytes, over
    // several slices if fewer are needed at once.
    while (SDL_AudioStreamAvailable(q->converter) < need && !q->queued.empty()) {
        auto& front = q->queued.front();
        const uint32 left = front.buffer->mAudioDataByteSize - front.offset;
        const uint32 chunk = std::min<uint32>(left, 4096);
        SDL_AudioStreamPut(q->converter, static_cast<uint8*>(front.buffer->mAudioData) + front.offset, (int)chunk);
        front.offset += chunk;
        if (front.offset >= front.buffer->mAudioDataByteSize) {
            // SDL_AudioStreamPut has copied the data, so the owner may refill the buffer although
            // its last samples may not have been heard yet.
            q->played.push_back(front.buffer);
            q->queued.pop_front();
            woke = true;
        }
    }
    // The converter can hold back samples while it expects more input to resample with. The flush
    // releases them; without it the end of the last buffer could be missing.
    if (q->queued.empty() && q->state == s3eAudioQueueRunState::Stopping && !q->flushed) {
        SDL_AudioStreamFlush(q->converter);
        q->flushed = true;
    }
    // Can yield less than was asked for, or -1 on failure; the remaining mix samples then keep
    // what other queues put there, so this queue is silent for that part.
    const int got = SDL_AudioStreamGet(q->converter, o.scratch.data(), need);
    const int samples = got > 0 ? got / 2 : 0;
    const float gain = q->gain;
    for (int i = 0; i < samples; ++i)
        o.mix[i] += (int32)((float)o.scratch[i] * gain);
    // Time moves while the queue runs, also through silence between buffers.
    q->deviceFrames += (uint64)frames;
    // Checked after the read above, so the stop is reported only when the last converted samples
    // have gone into the mix.
    if (q->state == s3eAudioQueueRunState::Stopping && q->queued.empty() && q->flushed &&
        SDL_AudioStreamAvailable(q->converter) == 0) {
        q->state = s3eAudioQueueRunState::Stopped;
        ++q->runEvents;
        woke = true;
    }
    if (woke)
        q->wake.notify_all();
}

// Runs on SDL's audio thread and holds the mixer lock for the whole request, which is what lets
// s3eAudioQueueDispose take a queue out safely. A request of 6000 frames is mixed as slices of
// 4096 and 1904, since the work areas hold one slice.
void SDLCALL deviceCallback(void*, Uint8* stream, int length)
{
    Output& o = output();
    std::lock_guard<std::mutex> guard(o.lock);
    int16* out = reinterpret_cast<int16*>(stream);
    for (int left = length / kDeviceFrameBytes; left > 0;) {
        const int frames = std::min(left, kChunkFrames);
        std::fill(o.mix.begin(), o.mix.begin() + frames * kDeviceChannels, 0);
        for (s3eAudioQueueLinux* q : o.queues) {
            std::lock_guard<std::mutex> ql(q->lock);
            if (q->state != s3eAudioQueueRunState::Stopped && !q->paused)
                mixQueue(q, frames, o);
        }
        // The sum is kept in 32 bits and clipped only here: two queues at 30000 add up to 60000
        // and come out as 32767.
        for (int i = 0; i < frames * kDeviceChannels; ++i)
            out[i] = (int16)std::clamp(o.mix[i], -32768, 32767);
        out += frames * kDeviceChannels;
        left -= frames;
    }
}

// Needs the mixer lock. Does nothing when the device is already open; after a failure, the next
// new queue tries again.
bool openDevice(Output& o)
{
    if (o.device)
        return true;
    if (!o.audioInit) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            S3E_TRACE("AUDIO", "Audio output unavailable: %s", SDL_GetError());
            return false;
        }
        o.audioInit = true;
    }
    SDL_AudioSpec want{};
    want.freq = kDeviceRate;
    want.format = AUDIO_S16SYS;
    want.channels = kDeviceChannels;
    want.samples = 1024;
    want.callback = deviceCallback;
    SDL_AudioSpec have{};
    // Sized before the device is opened, because the callback writes into both without checking
    // their length.
    o.scratch.assign(kChunkFrames * kDeviceChannels, 0);
    o.mix.assign(kChunkFrames * kDeviceChannels, 0);
    // With no changes allowed, SDL converts for the hardware itself, so the callback can rely on
    // 16-bit stereo at the requested rate.
    o.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!o.device) {
        S3E_TRACE("AUDIO", "Audio output unavailable: %s", SDL_GetError());
        return false;
    }
    // The device runs from now on; with no queue running it plays silence.
    SDL_PauseAudioDevice(o.device, 0);
    return true;
}

}  // namespace

void s3eAudioQueueLinux::refillLoop()
{
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        // The predicate is tested before sleeping, so work added while this thread was inside a
        // callback is not missed.
        wake.wait(guard, [this] { return exit || runEvents > 0 || !played.empty(); });
        if (exit)
            return;
        // State changes go ahead of played buffers. The loop then starts over, because the lock
        // was released and the queue may have been stopped or told to exit.
        if (runEvents > 0) {
            runEvents = 0;
            s3eAudioQueuePropertyListener l = listener;
            void* u = listenerUser;
            guard.unlock();
            if (l)
                l(u, this, S3E_AQ_PROPERTY_IS_RUNNING);
            guard.lock();
            continue;
        }
        s3eAudioQueueBuffer* b = played.front();
        played.pop_front();
        // Unlocked so that the callback can enqueue the same buffer again; that call takes this
        // lock, which is not recursive.
        guard.unlock();
        callback(user, this, b);
        guard.lock();
    }
}

int32 s3eAudioQueueNewOutput(const s3eAudioStreamFormat* format, s3eAudioQueueOutputCallback callback, void* user,
                             s3eAudioQueueRef* queue)
{
    if (!format || !callback || !queue || format->mChannelsPerFrame < 1 || format->mChannelsPerFrame > 2 ||
        format->mSampleRate < 1)
        return S3E_AQ_ERR_PARAM;
    Output& o = output();
    {
        std::lock_guard<std::mutex> guard(o.lock);
        if (!openDevice(o))
            return S3E_AQ_ERR_INVALID_DEVICE;
    }
    // Only the rate and channel count are taken from the format; the samples are read as
    // native-endian 16-bit whatever the other fields say.
    SDL_AudioStream* converter =
        SDL_NewAudioStream(AUDIO_S16SYS, (Uint8)format->mChannelsPerFrame, (int)format->mSampleRate, AUDIO_S16SYS,
                           kDeviceChannels, kDeviceRate);
    if (!converter)
        return s3eAudioFourCC("fmt?");
    s3eAudioQueueLinux* q = new s3eAudioQueueLinux;
    q->format = *format;
    q->callback = callback;
    q->user = user;
    q->converter = converter;
    q->refill = std::thread([q] { q->refillLoop(); });
    {
        // Listed last, when the queue is complete, since the mixer may visit it at once. It is
        // still Stopped and therefore skipped.
        std::lock_guard<std::mutex> guard(o.lock);
        o.queues.push_back(q);
    }
    *queue = q;
    return 0;
}

int32 s3eAudioQueueAllocateBuffer(s3eAudioQueueRef queue, uint32 capacity, s3eAudioQueueBuffer** buffer)
{
    if (!queue || !buffer || capacity == 0)
        return S3E_AQ_ERR_PARAM;
    std::lock_guard<std::mutex> guard(queue->lock);
    queue->storage.emplace_back(new uint8[capacity]);
    auto b = std::make_unique<s3eAudioQueueBuffer>();
    b->mAudioData = queue->storage.back().get();
    b->mAudioDataBytesCapacity = capacity;
    b->mAudioDataByteSize = 0;
    *buffer = b.get();
    queue->buffers.push_back(std::move(b));
    return 0;
}

int32 s3eAudioQueueAddPropertyListener(s3eAudioQueueRef queue, uint32 property, s3eAudioQueuePropertyListener listener,
                                       void* user)
{
    if (!queue)
        return S3E_AQ_ERR_PARAM;
    if (property != S3E_AQ_PROPERTY_IS_RUNNING)
        return S3E_AQ_ERR_INVALID_PROPERTY;
    std::lock_guard<std::mutex> guard(queue->lock);
    // There is one listener; a second call replaces it, and null removes it.
    queue->listener = listener;
    queue->listenerUser = user;
    return 0;
}

int32 s3eAudioQueueGetIsRunning(s3eAudioQueueRef queue, uint32* running)
{
    if (!queue || !running)
        return S3E_AQ_ERR_PARAM;
    std::lock_guard<std::mutex> guard(queue->lock);
    *running = queue->state == s3eAudioQueueRunState::Stopped ? 0 : 1;
    return 0;
}

int32 s3eAudioQueueSetVolume(s3eAudioQueueRef queue, float gain)
{
    if (!queue)
        return S3E_AQ_ERR_PARAM;
    std::lock_guard<std::mutex> guard(queue->lock);
    queue->gain = gain < 0.f ? 0.f : (gain > 1.f ? 1.f : gain);
    return 0;
}

int32 s3eAudioQueueEnqueueBuffer(s3eAudioQueueRef queue, s3eAudioQueueBuffer* buffer)
{
    if (!queue || !buffer)
        return S3E_AQ_ERR_PARAM;
    std::lock_guard<std::mutex> guard(queue->lock);
    bool ours = false;
    // The pointer is looked up before any field is read through it, so a foreign pointer is
    // refused without being dereferenced.
    for (const auto& b : queue->buffers)
        ours = ours || b.get() == buffer;
    if (!ours || buffer->mAudioDataByteSize > buffer->mAudioDataBytesCapacity)
        return S3E_AQ_ERR_INVALID_BUFFER;
    if (buffer->mAudioDataByteSize == 0)
        return S3E_AQ_ERR_BUFFER_EMPTY;
    if (isQueued(queue, buffer))
        return S3E_AQ_ERR_BUFFER_IN_QUEUE;
    queue->queued.push_back({buffer, 0});
    // Data that arrives after the flush of a drain needs a flush of its own. The refill thread is
    // not woken, as the mixer finds the buffer by itself.
    queue->flushed = false;
    return 0;
}

// Leaves the run state alone: a running queue goes on in silence, and its sample time keeps
// counting.
int32 s3eAudioQueueReset(s3eAudioQueueRef queue)
{
    if (!queue)
        return S3E_AQ_ERR_PARAM;
    std::lock_guard<std::mutex> guard(queue->lock);
    queue->clearData();
    queue->drainOnStart = false;
    return 0;
}

// Nothing to prepare, because the mixer converts buffers when it needs them.
int32 s3eAudioQueuePrime(s3eAudioQueueRef queue)
{
    return queue ? 0 : S3E_AQ_ERR_PARAM;
}

int32 s3eAudioQueueStart(s3eAudioQueueRef queue)
{
    if (!queue)
        return S3E_AQ_ERR_PARAM;
    std::lock_guard<std::mutex> guard(queue->lock);
    if (queue->state == s3eAudioQueueRunState::Stopped) {
        // Time restarts only from Stopped; resuming from a pause goes on counting.
        queue->deviceFrames = 0;
        queue->state = queue->drainOnStart ? s3eAudioQueueRunState::Stopping : s3eAudioQueueRunState::Running;
        queue->drainOnStart = false;
        ++queue->runEvents;
        queue->wake.notify_all();
    }
    queue->paused = false;
    return 0;
}

int32 s3eAudioQueuePause(s3eAudioQueueRef queue)
{
    if (!queue)
        return S3E_AQ_ERR_PARAM;
    std::lock_guard<std::mutex> guard(queue->lock);
    queue->paused = true;
    return 0;
}

int32 s3eAudioQueueStop(s3eAudioQueueRef queue, bool immediate)
{
    if (!queue)
        return S3E_AQ_ERR_PARAM;
    std::lock_guard<std::mutex> guard(queue->lock);
    // There is no running state to end and no change to report; the wish to drain is kept for the
    // next start, and an immediate stop cancels it.
    if (queue->state == s3eAudioQueueRunState::Stopped) {
        queue->drainOnStart = !immediate;
        return 0;
    }
    if (immediate) {
        queue->clearData();
        queue->state = s3eAudioQueueRunState::Stopped;
        queue->paused = false;
        ++queue->runEvents;
        queue->wake.notify_all();
    } else {
        // What is queued still plays; the mixer reports the stop when it has.
        queue->state = s3eAudioQueueRunState::Stopping;
    }
    return 0;
}

int32 s3eAudioQueueDispose(s3eAudioQueueRef queue, bool)
{
    if (!queue)
        return S3E_AQ_ERR_PARAM;
    Output& o = output();
    {
        // Once this lock has been held, no device callback is still using the queue and none will
        // find it again.
        std::lock_guard<std::mutex> guard(o.lock);
        o.queues.erase(std::remove(o.queues.begin(), o.queues.end(), queue), o.queues.end());
    }
    {
        std::lock_guard<std::mutex> guard(queue->lock);
        queue->exit = true;
        queue->wake.notify_all();
    }
    if (queue->refill.joinable()) {
        if (queue->refill.get_id() == std::this_thread::get_id())
            queue->refill.detach();
        else
            queue->refill.join();
    }
    SDL_FreeAudioStream(queue->converter);
    delete queue;
    return 0;
}

// Scales device frames to the queue's own rate: 88200 device frames of a 22050 Hz queue give
// 44100. The count grows by whole mixer slices, so the result moves in steps.
int32 s3eAudioQueueGetSampleTime(s3eAudioQueueRef queue, double* sampleTime)
{
    if (!queue || !sampleTime)
        return S3E_AQ_ERR_PARAM;
    std::lock_guard<std::mutex> guard(queue->lock);
    if (queue->state == s3eAudioQueueRunState::Stopped)
        return S3E_AQ_ERR_INVALID_RUN_STATE;
    *sampleTime = (double)queue->deviceFrames * queue->format.mSampleRate / kDeviceRate;
    return 0;
}

// A later s3eAudioQueueNewOutput opens the device again, since the handle is zeroed here.
void s3eAudioQueueShutdown(void)
{
    Output& o = output();
    SDL_AudioDeviceID device;
    {
        std::lock_guard<std::mutex> guard(o.lock);
        device = o.device;
        o.device = 0;
    }
    // Closing waits for the device thread, which takes the mixer lock: not under it.
    if (device)
        SDL_CloseAudioDevice(device);
    if (o.audioInit) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        o.audioInit = false;
    }
}
