// Trace channels, trace lines and assertions.
#include "IwDebug.h"

#include "s3eConfig.h"
#include "s3eDebug.h"
#include "s3eDebugInternal.h"
#include "s3eTimer.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

using s3eDebugInternal::debugGlobals;
using s3eDebugInternal::lock;
using Guard = std::lock_guard<std::recursive_mutex>;

namespace {

// Per thread: the channel named for the next line, the line being formatted (a trace
// raised while formatting is dropped) and a settings read in progress.
thread_local const char* t_traceChannel = nullptr;
thread_local bool t_formatting = false;
thread_local bool t_readingSettings = false;

// Bucket of a channel name: by its address, never by its text.
uint32 bucketOf(const char* name, uint32 buckets)
{
    // The shifts fold higher address bits into the low ones: 0x1000 becomes 0x1020 before the
    // modulo. Equal texts at two addresses are two channels, each with its own entries.
    const uintptr_t a = (uintptr_t)name;
    return (uint32)((a ^ (a >> 7) ^ (a >> 13)) % buckets);
}

// ---- Trace channel cache ----

const s3eDebugTraceEntry* findTrace(const char* name, int level)
{
    s3eDebugGlobals& g = debugGlobals();
    // Links hold the slot number plus one, so 5 means traceSlots[4], 0 ends a chain and a zeroed
    // table is an empty one.
    for (int16 i = g.traceBuckets[bucketOf(name, S3E_DEBUG_TRACE_BUCKETS)]; i; i = g.traceSlots[i - 1].next) {
        const s3eDebugTraceEntry& e = g.traceSlots[i - 1];
        if (e.name == name && e.level == (uint16)level)
            return &e;
    }
    return nullptr;
}

// Takes a slot out of its bucket's chain. Walking by the address of each link lets the head and a
// middle entry be cut out by the same assignment.
void unlinkTrace(int slot)
{
    s3eDebugGlobals& g = debugGlobals();
    s3eDebugTraceEntry& e = g.traceSlots[slot];
    int16* link = &g.traceBuckets[bucketOf(e.name, S3E_DEBUG_TRACE_BUCKETS)];
    while (*link && *link != slot + 1)
        link = &g.traceSlots[*link - 1].next;
    if (*link)
        *link = e.next;
    // Reset last: the name was needed to find the bucket and next to close the chain.
    e = s3eDebugTraceEntry();
}

void insertTrace(const char* name, int level, bool on)
{
    s3eDebugGlobals& g = debugGlobals();
    // Slots are handed out in a ring: after the last one comes slot 0 again, and whatever was
    // inserted there longest ago gives way.
    const int slot = (int)(g.traceNextSlot % S3E_DEBUG_TRACE_SLOTS);
    g.traceNextSlot = (uint32)(slot + 1) % S3E_DEBUG_TRACE_SLOTS;
    // The old entry must leave its chain before the slot is refilled, or its former bucket would
    // run on into the new entry's chain.
    if (g.traceSlots[slot].used)
        unlinkTrace(slot);
    s3eDebugTraceEntry& e = g.traceSlots[slot];
    int16& head = g.traceBuckets[bucketOf(name, S3E_DEBUG_TRACE_BUCKETS)];
    e.name = name;
    e.level = (uint16)level;
    e.on = on ? 1 : 0;
    e.used = 1;
    e.next = head;
    head = (int16)(slot + 1);
}

void removeTraceChannel(const char* name)
{
    s3eDebugGlobals& g = debugGlobals();
    // Every slot is visited because a channel has a separate entry for each level asked about.
    for (int slot = 0; slot < S3E_DEBUG_TRACE_SLOTS; ++slot)
        if (g.traceSlots[slot].used && g.traceSlots[slot].name == name)
            unlinkTrace(slot);
}

// ---- Assert channel cache ----

const s3eDebugAssertEntry* findAssert(const char* name)
{
    s3eDebugGlobals& g = debugGlobals();
    // Same chaining as the trace cache, but keyed by the name alone since assertions have no
    // levels.
    for (int16 i = g.assertBuckets[bucketOf(name, S3E_DEBUG_ASSERT_BUCKETS)]; i; i = g.assertSlots[i - 1].next)
        if (g.assertSlots[i - 1].name == name)
            return &g.assertSlots[i - 1];
    return nullptr;
}

void unlinkAssert(int slot)
{
    s3eDebugGlobals& g = debugGlobals();
    s3eDebugAssertEntry& e = g.assertSlots[slot];
    int16* link = &g.assertBuckets[bucketOf(e.name, S3E_DEBUG_ASSERT_BUCKETS)];
    while (*link && *link != slot + 1)
        link = &g.assertSlots[*link - 1].next;
    if (*link)
        *link = e.next;
    e = s3eDebugAssertEntry();
}

void insertAssert(const char* name, int state)
{
    s3eDebugGlobals& g = debugGlobals();
    // The same ring as insertTrace: a channel pushed out is looked up in the settings again at its
    // next assertion.
    const int slot = (int)(g.assertNextSlot % S3E_DEBUG_ASSERT_SLOTS);
    g.assertNextSlot = (uint32)(slot + 1) % S3E_DEBUG_ASSERT_SLOTS;
    if (g.assertSlots[slot].used)
        unlinkAssert(slot);
    s3eDebugAssertEntry& e = g.assertSlots[slot];
    int16& head = g.assertBuckets[bucketOf(name, S3E_DEBUG_ASSERT_BUCKETS)];
    e.name = name;
    e.state = (uint8)state;
    e.used = 1;
    e.next = head;
    head = (int16)(slot + 1);
}

// 0 off, 1 on, 2 traced only; cached on first use.
int assertState(const char* name)
{
    if (!name)
        return 1;
    if (const s3eDebugAssertEntry* e = findAssert(name))
        return e->state;
    // An assertion raised by the settings read itself counts as on, and this stand-by answer is
    // not cached, so the real setting is still read later.
    if (s3eDebugInternal::readingSettings())
        return 1;
    int v = 1;
    // A missing setting or one outside 0 to 2 means on; a configured 3 becomes 1. That default is
    // cached as well.
    if (!s3eDebugInternal::readSetting("Assert", name, &v) || v < 0 || v > 2)
        v = 1;
    insertAssert(name, v);
    return v;
}

// Appends text to a NUL-terminated buffer of the given size, cutting it to fit.
void append(char* buffer, size_t size, const char* text)
{
    const size_t used = std::strlen(buffer);
    if (used + 1 >= size)
        return;
    // One byte is kept for the terminator: with a size of 10 and 7 characters present, at most 2
    // more are copied and the NUL lands at index 9.
    const size_t n = strnlen(text, size - used - 1);
    std::memcpy(buffer + used, text, n);
    buffer[used + n] = 0;
}

const char* baseName(const char* path)
{
    if (!path)
        return "";
    // Both separators count, so "a/b\c.cpp" gives "c.cpp"; a path that ends in a separator gives
    // an empty text.
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            base = p + 1;
    return base;
}

}  // namespace

namespace s3eDebugInternal {

// The mutex is recursive because settings are read while it is held, and a channel check made
// during that read takes it again on the same thread.
std::recursive_mutex& lock()
{
    // Built on first use: trace lines may come from static initialisers of other files.
    static std::recursive_mutex m;
    return m;
}

bool readingSettings()
{
    return t_readingSettings;
}

bool readSetting(const char* section, const char* key, int* value)
{
    // A nested read is refused rather than started, which ends the loop of a settings read that
    // traces, which asks for a setting. Callers then fall back to their defaults.
    if (t_readingSettings || !section || !key)
        return false;
    t_readingSettings = true;
    const bool ok = s3eConfigGetInt(section, key, value) == S3E_RESULT_SUCCESS;
    t_readingSettings = false;
    return ok;
}

}  // namespace s3eDebugInternal

extern "C" {

// ---- Trace ----

s3eBool IwDebugTraceIsChannelOn(const char* channel, int level)
{
    Guard guard(lock());
    s3eDebugGlobals& g = debugGlobals();
    // Until the configuration has been read every ordinary line is wanted, and nothing is
    // remembered: the settings are not known yet.
    if (g.dynamicTracingState == 0 || !channel)
        return level == 1;
    // The cache is asked before the settings, so overrides, which are cache entries too, win over
    // the configuration.
    if (const s3eDebugTraceEntry* e = findTrace(channel, level))
        return e->on;
    if (s3eDebugInternal::readingSettings())
        return level == 1;

    int all = 1;
    // From 16 up the state carries the "all" setting: 18 means all is 2. Lower non-zero values
    // mean it has still to be read, and a missing or out-of-range one is taken as 1.
    if (g.dynamicTracingState >= 16) {
        all = g.dynamicTracingState - 16;
    } else {
        int v = 1;
        if (s3eDebugInternal::readSetting("trace", "all", &v) && v >= 0 && v <= 2)
            all = v;
        g.dynamicTracingState = 16 + all;
    }

    bool on;
    int v = 0;
    // A channel's own setting outranks "all": 1 turns on whichever level is asked about. Without
    // one, all 1 passes only level 1, and all 2 passes every level.
    if (s3eDebugInternal::readSetting("trace", channel, &v) && v >= 0 && v <= 2)
        on = v == 1;
    else
        on = (level == 1 && all == 1) || all == 2;
    insertTrace(channel, level, on);
    return on;
}

void IwDebugTraceSetTraceChannel(const char* channel)
{
    // Only the pointer is kept, so the name must stay valid until this thread's next trace line,
    // which uses it up.
    t_traceChannel = channel;
}

void IwDebugTraceLineVPrintf(const char* format, va_list args)
{
    // A line nobody takes costs no formatting (the time stamp above all).
    if (!IwDebugTraceHasOutput()) {
        // The name goes with the dropped line, or it would label a later, unrelated one.
        t_traceChannel = nullptr;
        return;
    }
    if (t_formatting) {
        // A line raised from inside another one (a hook that traces): its channel must not
        // stick to the next line.
        t_traceChannel = nullptr;
        return;
    }
    // Stays set until the finished line has been handed on, so lines raised by the clock, the
    // formatting or the output are dropped instead of recursing.
    t_formatting = true;

    char line[256];
    // Seconds and milliseconds from one reading of one clock, so that the times of
    // successive lines never run backwards.
    const int64 utcMs = s3eTimerGetUTC();
    // Rounds down for times before 1970 as well, which keeps ms within 0 to 999: -1 gives second
    // -1 and 999 ms.
    const int64 seconds = utcMs >= 0 ? utcMs / 1000 : (utcMs - 999) / 1000;
    const int ms = (int)(utcMs - seconds * 1000);
    const time_t now = (time_t)seconds;
    struct tm local;
    size_t n = 0;
    if (localtime_r(&now, &local))
        n = std::strftime(line, sizeof(line), "%d/%m/%y %H:%M:%S", &local);
    // If the local time cannot be had, n is still 0 and the line simply begins with the
    // milliseconds.
    line[n] = 0;
    int w = std::snprintf(line + n, sizeof(line) - n, ".%03d ", ms);
    if (w > 0)
        n += (size_t)w;
    // snprintf returns the length it wanted, not what fitted, so n can pass the end of the buffer.
    // After the 22 characters of the time stamp, a 300-character channel name gives 324; without
    // the later check the remaining size would wrap round to a huge value.
    if (t_traceChannel && n < sizeof(line) - 1) {
        w = std::snprintf(line + n, sizeof(line) - n, "%s: ", t_traceChannel);
        if (w > 0)
            n += (size_t)w;
    }
    t_traceChannel = nullptr;
    if (format && n < sizeof(line) - 1)
        std::vsnprintf(line + n, sizeof(line) - n, format, args);

    s3eDebugTraceLine(line);
    t_formatting = false;
}

void IwDebugTraceLinePrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    IwDebugTraceLineVPrintf(format, args);
    va_end(args);
}

void IwDebugClearConfigCache(void)
{
    {
        // The inner block releases the lock before the closing trace line goes out.
        Guard guard(lock());
        s3eDebugGlobals& g = debugGlobals();
        std::memset(g.traceBuckets, 0, sizeof(g.traceBuckets));
        std::memset(g.traceSlots, 0, sizeof(g.traceSlots));
        g.traceNextSlot = 0;
        std::memset(g.assertBuckets, 0, sizeof(g.assertBuckets));
        std::memset(g.assertSlots, 0, sizeof(g.assertSlots));
        g.assertNextSlot = 0;
        // State 1 makes the next channel check read "all" again. Overrides were wiped together
        // with the cached settings.
        g.dynamicTracingState = 1;
    }
    IwDebugTraceLinePrintf("Dynamic Tracing (re)starting");
}

void IwDebugTraceChannelOverride(const char* channel, s3eBool on)
{
    if (!channel)
        return;
    Guard guard(lock());
    // Old entries go first, so that no level is left with two answers. Levels 0 to 2 are then
    // fixed; the override counts only once dynamicTracingState has left 0.
    removeTraceChannel(channel);
    for (int level = 0; level <= 2; ++level)
        insertTrace(channel, level, on != 0);
}

void IwDebugTraceChannelOverrideReset(const char* channel)
{
    if (!channel)
        return;
    Guard guard(lock());
    // With its entries gone, the channel is decided by the settings again at the next check.
    removeTraceChannel(channel);
}

void IwDebugTraceChannelSwitch(const char* channel, s3eBool on)
{
    IwDebugTraceChannelOverride(channel, on);
}

void IwDebugTraceDisable(s3eBool disable)
{
    Guard guard(lock());
    debugGlobals().traceEnabled = disable ? 0 : 1;
}

// ---- Assertions ----

s3eBool IwDebugAssertIsChannelOn(const char* channel)
{
    Guard guard(lock());
    // Remembered for IwDebugAssertShow, which names this channel in its text. A traced-only
    // channel (2) also counts as on here.
    debugGlobals().assertChannel = channel;
    return assertState(channel) != 0;
}

void IwDebugAssertSetUID(uint32 uid)
{
    Guard guard(lock());
    debugGlobals().assertUID = uid;
}

void IwDebugAssertSetMessage(const char* format, ...)
{
    char text[S3E_DEBUG_ASSERT_TEXT_MAX];
    text[0] = 0;
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof(text), format, args);
        va_end(args);
    }
    Guard guard(lock());
    s3eDebugGlobals& g = debugGlobals();
    // An empty or null message withdraws the one that was pending.
    if (!text[0]) {
        g.assertMessage[0] = 0;
        return;
    }
    // A message longer than the buffer is cut; only a failure to format leaves none.
    if (std::snprintf(g.assertMessage, sizeof(g.assertMessage), "Message: %s\n", text) < 0)
        g.assertMessage[0] = 0;
    if (g.assertTextCallback) {
        const size_t used = std::strlen(g.assertMessage);
        // The callback may add text behind the message: it gets the address of the terminator and
        // the room left, terminator included. The last byte is then forced to NUL in case it
        // filled everything. It runs under the lock.
        g.assertTextCallback(g.assertMessage + used, (int)(sizeof(g.assertMessage) - used));
        g.assertMessage[sizeof(g.assertMessage) - 1] = 0;
    }
}

void IwDebugAssertSetSolution(const char* format, ...)
{
    char text[S3E_DEBUG_SOLUTION_MAX];
    text[0] = 0;
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof(text), format, args);
        va_end(args);
    }
    // Unlike an empty message, an empty solution leaves the pending one in place.
    if (!text[0])
        return;
    Guard guard(lock());
    s3eDebugGlobals& g = debugGlobals();
    if (std::snprintf(g.assertSolution, sizeof(g.assertSolution), "\nSolution: %s\n", text) < 0)
        g.assertSolution[0] = 0;
}

int IwDebugAssertShow(const char* expr, const char* file, int line, int mayIgnore)
{
    // The text is assembled under the lock, then shown without it: the callbacks and the
    // box may take other locks or wait for the user.
    char text[S3E_DEBUG_ASSERT_TEXT_MAX];
    const char* channel;
    int state;
    IwAssertCallback callback;
    {
        Guard guard(lock());
        s3eDebugGlobals& g = debugGlobals();
        const char* current = g.assertChannel;
        // Channel, message and solution serve one assertion each; they are taken here and cleared
        // so that the next one does not inherit them.
        g.assertChannel = nullptr;
        channel = current ? current : "";
        char* out = g.assertText;
        // With a UID the text is a single short line, without file, line number or expression.
        if (g.assertUID)
            std::snprintf(out, sizeof(g.assertText), "IwAssert failure (%s, %u).\n", channel, (unsigned)g.assertUID);
        else
            std::snprintf(out, sizeof(g.assertText),
                          "IwAssert failure:\nChannel: %s\nFile: %s\nLine: %d\nExpression: %s\n", channel,
                          baseName(file), line, expr ? expr : "");
        append(out, sizeof(g.assertText), g.assertMessage);
        append(out, sizeof(g.assertText), g.assertSolution);
        g.assertMessage[0] = 0;
        g.assertSolution[0] = 0;
        // A private copy, since another thread may rebuild the shared text as soon as the lock is
        // released.
        std::memcpy(text, out, sizeof(text));
        state = current ? assertState(current) : 1;
        callback = g.assertCallback;
    }

    // The callback comes first, even for a traced-only channel, and any answer but "not handled"
    // is final. It gets the full path, while the text shows just the file name.
    if (callback) {
        const int answer = callback(channel, expr ? expr : "", file ? file : "", line, text);
        if (answer != S3E_ERROR_SHOW_NOT_HANDLED)
            return answer;
    }
    if (state == 2) {
        s3eDebugTraceLine(text);
        return S3E_ERROR_SHOW_CONTINUE;
    }

    // Ignoring is offered only where the caller allows it.
    const int answer =
        s3eDebugAssertShow(mayIgnore ? S3E_MESSAGE_CONTINUE_STOP_IGNORE : S3E_MESSAGE_CONTINUE_STOP, text);
    if (answer == S3E_ERROR_SHOW_CONTINUE)
        IwDebugTraceLinePrintf("Continuing...");
    else if (answer == S3E_ERROR_SHOW_STOP)
        IwDebugTraceLinePrintf("Stop requested, debugger present");
    else if (answer == S3E_ERROR_SHOW_IGNORE)
        IwDebugTraceLinePrintf("Ignoring...");
    return answer;
}

// Hands back the previous callback so the caller can restore it later; registering null removes
// the callback.
IwAssertCallback IwAssertRegisterCallback(IwAssertCallback fn)
{
    Guard guard(lock());
    IwAssertCallback old = debugGlobals().assertCallback;
    debugGlobals().assertCallback = fn;
    return old;
}

IwAssertTextCallback IwAssertRegisterTextCallback(IwAssertTextCallback fn)
{
    Guard guard(lock());
    IwAssertTextCallback old = debugGlobals().assertTextCallback;
    debugGlobals().assertTextCallback = fn;
    return old;
}

IwErrorCallback IwDebugErrorRegisterCallback(IwErrorCallback fn)
{
    Guard guard(lock());
    IwErrorCallback old = debugGlobals().errorCallback;
    debugGlobals().errorCallback = fn;
    return old;
}

s3eCallback _IwDebugSetAssertCallbackCallstack(s3eCallback fn)
{
    Guard guard(lock());
    s3eCallback old = debugGlobals().callstackCallback;
    debugGlobals().callstackCallback = fn;
    return old;
}

// ---- Errors ----

int IwDebugErrorShow(const char* format, ...)
{
    char text[S3E_DEBUG_ASSERT_TEXT_MAX];
    text[0] = 0;
    if (format && *format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof(text), format, args);
        va_end(args);
    } else {
        // A null or empty format still shows something.
        std::snprintf(text, sizeof(text), "Error");
    }

    IwErrorCallback callback;
    {
        Guard guard(lock());
        // Copied under the lock but called outside it, so the callback can take its time or use
        // this module from another thread.
        callback = debugGlobals().errorCallback;
    }
    if (callback) {
        char buffer[S3E_DEBUG_ASSERT_TEXT_MAX];
        // The callback gets a second copy to write in; changes there do not reach the text shown
        // below.
        std::memcpy(buffer, text, sizeof(buffer));
        const int answer = callback(text, buffer);
        if (answer != S3E_ERROR_SHOW_NOT_HANDLED)
            return answer;
    }
    return s3eDebugErrorShow(S3E_MESSAGE_CONTINUE, text);
}

}  // extern "C"
