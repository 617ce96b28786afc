// The callback registry and the cross-thread queue drained by the frame pump.
#include "s3eCallbacks.h"

#include "IwDebug.h"
#include "s3eDevice.h"
#include "s3eError.h"
#include "s3eTimer.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace {

// One heap block per registration. A dispatch holds references to the registrations it
// is about to call, so one removed by an earlier callback is skipped, never freed under it.
struct s3eRegistrationInfo {
    uint32 deviceID;
    int32 notification;
    s3eCallback fn;
    void* instance;  // null: any
    void* userData;
    bool internal;
    std::atomic<bool> removed;
    std::atomic<int32> refs;
};

void addRef(s3eRegistrationInfo* r)
{
    r->refs.fetch_add(1, std::memory_order_relaxed);
}

void release(s3eRegistrationInfo* r)
{
    if (r->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete r;
}

bool takesInstance(const s3eRegistrationInfo* r, void* instance)
{
    return r->instance == nullptr || r->instance == instance;
}

using RegistryKey = std::pair<uint32, int32>;
using RegistrationList = std::vector<s3eRegistrationInfo*>;
using Registry = std::map<RegistryKey, RegistrationList>;

// A queued event with its private copy of the system data behind it, in one block.
struct alignas(alignof(std::max_align_t)) QueuedRecord {
    s3eEvent event;
    QueuedRecord* next;
};

struct s3eCallbacksGlobals {
    QueuedRecord* head;  // oldest first
    QueuedRecord* tail;
    Registry* registry;
};

s3eCallbacksGlobals g_s3eCallbacksGlobals;

// Registry changes run on the main thread, lookups on any; the queue has its own lock.
// Lock order: the queue lock may be held while taking the registry lock, never the reverse.
std::mutex g_registryLock;
std::mutex g_queueLock;
// Set under the queue lock by each enqueue, cleared by a dispatch that found the queue empty:
// the pump dispatches several times a frame, nearly always with nothing queued, and taking
// the lock each time cost more than looking.
std::atomic<bool> g_queueMayHoldRecords{false};

std::atomic<uint32> g_groupCounter{0};

const int32 kNoGroup = -1;

void* fnAddress(s3eCallback fn)
{
    return reinterpret_cast<void*>(fn);
}

void* fnAddress(s3eCallbackCompleteFn fn)
{
    return reinterpret_cast<void*>(fn);
}

bool moduleUp()
{
    if (!s3eDeviceIsInitialised(S3E_DEVICE_INIT_CALLBACKS))
        return false;
    std::lock_guard<std::mutex> lock(g_registryLock);
    return g_s3eCallbacksGlobals.registry != nullptr;
}

// Under g_registryLock.
template <typename Visit>
void forEachMatch(uint32 deviceID, int32 notification, void* instance, Visit visit)
{
    const Registry* registry = g_s3eCallbacksGlobals.registry;
    if (!registry)
        return;
    const auto it = registry->find(RegistryKey(deviceID, notification));
    if (it == registry->end())
        return;
    for (s3eRegistrationInfo* r : it->second)
        if (takesInstance(r, instance))
            visit(r);
}

// Under g_registryLock.
size_t countMatches(uint32 deviceID, int32 notification, void* instance)
{
    size_t n = 0;
    forEachMatch(deviceID, notification, instance, [&n](s3eRegistrationInfo*) { ++n; });
    return n;
}

void runCompletion(const s3eEvent& ev)
{
    S3E_TRACE("CALLBACKS_VERBOSE", "Calling complete fn: %p", fnAddress(ev.completeFn));
    ev.completeFn(ev.data.deviceID, ev.data.notification, ev.systemData, ev.instance, 0, ev.completeData);
}

void completeAtOnce(const s3eEvent& ev)
{
    if (ev.completeFn && ev.data.group == kNoGroup)
        runCompletion(ev);
}

// Under g_queueLock.
bool groupQueued(int32 group, const QueuedRecord* from)
{
    for (const QueuedRecord* q = from; q; q = q->next)
        if (q->event.data.group == group)
            return true;
    return false;
}

// Takes out the queued events of the removed registrations that no remaining
// registration would take, and runs their completions: a dropped event is never
// delivered, so this is its last chance to finish.
void dropQueuedEvents(const RegistrationList& removed)
{
    if (removed.empty())
        return;
    QueuedRecord* dropped = nullptr;
    QueuedRecord* droppedTail = nullptr;
    {
        std::lock_guard<std::mutex> queueLock(g_queueLock);
        std::lock_guard<std::mutex> registryLock(g_registryLock);
        s3eCallbacksGlobals& g = g_s3eCallbacksGlobals;
        QueuedRecord* prev = nullptr;
        QueuedRecord* q = g.head;
        while (q) {
            QueuedRecord* next = q->next;
            const s3eEventData& d = q->event.data;
            bool wasFor = false;
            for (const s3eRegistrationInfo* r : removed)
                if (r->deviceID == d.deviceID && r->notification == d.notification &&
                    takesInstance(r, q->event.instance))
                    wasFor = true;
            if (wasFor && countMatches(d.deviceID, d.notification, q->event.instance) == 0) {
                if (prev)
                    prev->next = next;
                else
                    g.head = next;
                if (g.tail == q)
                    g.tail = prev;
                q->next = nullptr;
                if (droppedTail)
                    droppedTail->next = q;
                else
                    dropped = q;
                droppedTail = q;
            } else {
                prev = q;
            }
            q = next;
        }
        // The last record of a completion group carries its completion.
        for (QueuedRecord* r = dropped; r; r = r->next) {
            const int32 group = r->event.data.group;
            if (r->event.completeFn && group != kNoGroup && !groupQueued(group, g.head) && !groupQueued(group, r->next))
                r->event.data.group = kNoGroup;
        }
    }
    while (dropped) {
        QueuedRecord* next = dropped->next;
        completeAtOnce(dropped->event);
        std::free(dropped);
        dropped = next;
    }
}

// Removes the registrations that match; returns them (still referenced) through removed.
// Under g_registryLock.
template <typename Match>
void removeMatching(RegistrationList& list, Match match, RegistrationList& removed)
{
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        s3eRegistrationInfo* r = list[i];
        if (match(r)) {
            r->removed.store(true, std::memory_order_release);
            removed.push_back(r);
        } else {
            list[kept++] = r;
        }
    }
    list.resize(kept);
}

void finishRemoval(RegistrationList& removed)
{
    dropQueuedEvents(removed);
    for (s3eRegistrationInfo* r : removed)
        release(r);
    removed.clear();
}

// Every registration of a device (all devices when allDevices), with the instance filter.
void removeDeviceRegistrations(bool allDevices, uint32 deviceID, void* instance)
{
    RegistrationList removed;
    {
        std::lock_guard<std::mutex> lock(g_registryLock);
        Registry* registry = g_s3eCallbacksGlobals.registry;
        if (!registry)
            return;
        for (auto& entry : *registry) {
            if (!allDevices && entry.first.first != deviceID)
                continue;
            removeMatching(
                entry.second,
                [instance](const s3eRegistrationInfo* r) { return instance == nullptr || r->instance == instance; },
                removed);
        }
    }
    finishRemoval(removed);
}

s3eResult doRegister(uint32 deviceID, int32 limit, int32 notification, s3eCallback fn, void* userData,
                     s3eBool requireUnique, void* instance, bool internal)
{
    S3E_TRACE("CALLBACKS_VERBOSE",
              "doRegister: deviceID:%u notification:%d func:%p userdata:%p requireUnique:%d "
              "instance:%p",
              deviceID, notification, fnAddress(fn), userData, (int)requireUnique, instance);
    if (!fn || notification >= limit) {
        s3eErrorSet_internal(deviceID, S3E_ERROR_PARAM, S3E_ERROR_PRI_MAJOR);
        return S3E_RESULT_ERROR;
    }

    int32 errorLevel = -1;
    {
        std::lock_guard<std::mutex> lock(g_registryLock);
        Registry* registry = g_s3eCallbacksGlobals.registry;
        if (!registry)
            return S3E_RESULT_ERROR;
        RegistrationList& list = (*registry)[RegistryKey(deviceID, notification)];
        for (const s3eRegistrationInfo* r : list)
            if (r->fn == fn && (r->instance == instance || r->instance == nullptr))
                errorLevel = S3E_ERROR_PRI_MINOR;
        if (errorLevel < 0 && requireUnique && !list.empty())
            errorLevel = S3E_ERROR_PRI_NORMAL;
        if (errorLevel < 0) {
            s3eRegistrationInfo* r = new (std::nothrow)
                s3eRegistrationInfo{deviceID, notification, fn, instance, userData, internal, {false}, {1}};
            if (!r)
                return S3E_RESULT_ERROR;
            list.push_back(r);
            return S3E_RESULT_SUCCESS;
        }
    }
    s3eErrorSet_internal(deviceID, S3E_ERROR_ALREADY_REG, errorLevel);
    return S3E_RESULT_ERROR;
}

}  // namespace

s3eEventData::s3eEventData(uint32 device, int32 notification_)
    : deviceID(device), notification(notification_), timeStamp(s3eTimerGetMs()), reserved(0), group(kNoGroup)
{
}

s3eEvent::s3eEvent(uint32 device, int32 notification)
    : systemData(nullptr),
      systemDataSize(0),
      instance(nullptr),
      completeFn(nullptr),
      completeData(nullptr),
      flags(0),
      size((int32)sizeof(s3eEventData)),
      data(device, notification)
{
}

extern "C" {

s3eResult s3eCallbacksInit(void)
{
    s3eInitGlobals(S3E_MODULE_CALLBACKS, &g_s3eCallbacksGlobals, sizeof(g_s3eCallbacksGlobals));
    std::lock_guard<std::mutex> lock(g_registryLock);
    if (!g_s3eCallbacksGlobals.registry)
        g_s3eCallbacksGlobals.registry = new (std::nothrow) Registry();
    return g_s3eCallbacksGlobals.registry ? S3E_RESULT_SUCCESS : S3E_RESULT_ERROR;
}

void s3eCallbacksTerminate(void)
{
    removeDeviceRegistrations(true, 0, nullptr);

    // Anything still queued has no registration left; finish it all the same.
    QueuedRecord* rest;
    {
        std::lock_guard<std::mutex> lock(g_queueLock);
        rest = g_s3eCallbacksGlobals.head;
        g_s3eCallbacksGlobals.head = nullptr;
        g_s3eCallbacksGlobals.tail = nullptr;
    }
    while (rest) {
        QueuedRecord* next = rest->next;
        if (rest->event.completeFn && !groupQueued(rest->event.data.group, next))
            rest->event.data.group = kNoGroup;
        completeAtOnce(rest->event);
        std::free(rest);
        rest = next;
    }

    Registry* registry;
    {
        std::lock_guard<std::mutex> lock(g_registryLock);
        registry = g_s3eCallbacksGlobals.registry;
        g_s3eCallbacksGlobals.registry = nullptr;
    }
    delete registry;
    s3eFreeGlobals(S3E_MODULE_CALLBACKS, &g_s3eCallbacksGlobals, sizeof(g_s3eCallbacksGlobals));
}

s3eResult s3eCallbacksRegister(uint32 deviceID, int32 limit, int32 notification, s3eCallback fn, void* userData,
                               s3eBool requireUnique)
{
    return doRegister(deviceID, limit, notification, fn, userData, requireUnique, nullptr, false);
}

s3eResult s3eCallbacksRegisterSpecific(uint32 deviceID, int32 limit, int32 notification, s3eCallback fn, void* userData,
                                       s3eBool requireUnique, void* instance)
{
    return doRegister(deviceID, limit, notification, fn, userData, requireUnique, instance, false);
}

s3eResult s3eCallbacksRegisterInternal(uint32 deviceID, int32 limit, int32 notification, s3eCallback fn, void* userData,
                                       s3eBool requireUnique)
{
    return doRegister(deviceID, limit, notification, fn, userData, requireUnique, nullptr, true);
}

s3eResult s3eCallbacksUnRegister(uint32 deviceID, int32 limit, int32 notification, s3eCallback fn, void* instance)
{
    if (!moduleUp())
        return S3E_RESULT_ERROR;
    if (notification >= limit) {
        s3eErrorSet_internal(deviceID, S3E_ERROR_PARAM, S3E_ERROR_PRI_MAJOR);
        return S3E_RESULT_ERROR;
    }
    if (notification == -1) {
        removeDeviceRegistrations(false, deviceID, instance);
        return S3E_RESULT_SUCCESS;
    }

    S3E_TRACE("CALLBACKS_VERBOSE", "removeCallback: deviceID:%u notification:%d func:%p instance:%p", deviceID,
              notification, fnAddress(fn), instance);
    RegistrationList removed;
    {
        std::lock_guard<std::mutex> lock(g_registryLock);
        Registry* registry = g_s3eCallbacksGlobals.registry;
        if (!registry)
            return S3E_RESULT_ERROR;
        const auto it = registry->find(RegistryKey(deviceID, notification));
        if (it != registry->end())
            removeMatching(
                it->second,
                [fn, instance](const s3eRegistrationInfo* r) {
                    return (fn == nullptr || r->fn == fn) && (instance == nullptr || r->instance == instance);
                },
                removed);
    }
    if (removed.empty()) {
        s3eErrorSet_internal(deviceID, S3E_ERROR_NOT_FOUND, S3E_ERROR_PRI_MINOR);
        return S3E_RESULT_ERROR;
    }
    finishRemoval(removed);
    return S3E_RESULT_SUCCESS;
}

s3eResult s3eCallbacksUnRegisterDevice(uint32 deviceID, void* instance)
{
    if (!moduleUp())
        return S3E_RESULT_ERROR;
    removeDeviceRegistrations(false, deviceID, instance);
    return S3E_RESULT_SUCCESS;
}

void s3eCallbacksUnRegisterAll(void)
{
    removeDeviceRegistrations(true, 0, nullptr);
}

void s3eCallbacksUnRegisterThread(void)
{
    removeDeviceRegistrations(true, 0, nullptr);
}

s3eBool s3eCallbacksIsRegistered(uint32 deviceID, int32 notification, void* instance)
{
    std::lock_guard<std::mutex> lock(g_registryLock);
    return countMatches(deviceID, notification, instance) > 0 ? S3E_TRUE : S3E_FALSE;
}

s3eResult s3eCallbacksEnqueue(uint32 deviceID, int32 notification, void* systemData, int32 systemDataSize,
                              void* instance, s3eBool oneShot, s3eCallbackCompleteFn completeFn, void* completeData)
{
    s3eEvent ev(deviceID, notification);
    ev.systemData = systemData;
    ev.systemDataSize = systemDataSize;
    ev.instance = instance;
    ev.completeFn = completeFn;
    ev.completeData = completeData;
    ev.flags = oneShot ? S3E_EVENT_FLAG_ONE_SHOT : 0;
    return s3eCallbacksEnqueueEvent(&ev);
}

s3eResult s3eCallbacksEnqueueEvent(const s3eEvent* event)
{
    if (!event)
        return S3E_RESULT_ERROR;
    s3eEvent ev = *event;
    if (!moduleUp() || !s3eDeviceAppIsRunning()) {
        completeAtOnce(ev);
        return S3E_RESULT_ERROR;
    }

    size_t matches;
    {
        std::lock_guard<std::mutex> lock(g_registryLock);
        matches = countMatches(ev.data.deviceID, ev.data.notification, ev.instance);
    }
    if (matches == 0) {
        completeAtOnce(ev);
        s3eDeviceNotifyEvent();
        return S3E_RESULT_SUCCESS;
    }

    S3E_TRACE("CALLBACKS_VERBOSE",
              "Enqueuing callback deviceID:%u notification:%d systemData:%p systemDataSize:%d "
              "instance:%p oneShot:%u completeFn:%p completeData:%p",
              ev.data.deviceID, ev.data.notification, ev.systemData, ev.systemDataSize, ev.instance,
              (ev.flags & S3E_EVENT_FLAG_ONE_SHOT) ? 1u : 0u, fnAddress(ev.completeFn), ev.completeData);
    if (matches > 1 && ev.completeFn)
        ev.data.group = (int32)((g_groupCounter.fetch_add(1, std::memory_order_relaxed) + 1) & 0x7fffffffu);

    // Nothing to copy from a null pointer or a size of 0 or less; with size 0 the pointer
    // itself is the data and passes through.
    const size_t dataSize = (ev.systemData && ev.systemDataSize > 0) ? (size_t)ev.systemDataSize : 0;
    void* block = std::malloc(sizeof(QueuedRecord) + dataSize);
    if (!block) {
        completeAtOnce(ev);
        return S3E_RESULT_ERROR;
    }
    QueuedRecord* rec = new (block) QueuedRecord{ev, nullptr};
    if (dataSize > 0) {
        unsigned char* copy = reinterpret_cast<unsigned char*>(rec + 1);
        std::memcpy(copy, ev.systemData, dataSize);
        rec->event.systemData = copy;
    }
    rec->event.systemDataSize = (int32)dataSize;
    rec->event.size = rec->event.systemDataSize + (int32)sizeof(s3eEventData);
    rec->event.data.timeStamp = s3eTimerGetMs();
    rec->event.data.reserved = 0;

    {
        std::lock_guard<std::mutex> lock(g_queueLock);
        s3eCallbacksGlobals& g = g_s3eCallbacksGlobals;
        if (g.tail)
            g.tail->next = rec;
        else
            g.head = rec;
        g.tail = rec;
        g_queueMayHoldRecords.store(true, std::memory_order_relaxed);
    }
    s3eDeviceNotifyEvent();
    return S3E_RESULT_SUCCESS;
}

void s3eCallbacksDispatch(void)
{
    // A record queued by another thread just now runs at the next dispatch, as it would
    // had it come just after the lock.
    if (!g_queueMayHoldRecords.load(std::memory_order_acquire))
        return;
    for (;;) {
        QueuedRecord* rec;
        {
            std::lock_guard<std::mutex> lock(g_queueLock);
            s3eCallbacksGlobals& g = g_s3eCallbacksGlobals;
            rec = g.head;
            if (!rec) {
                g_queueMayHoldRecords.store(false, std::memory_order_relaxed);
                return;
            }
            g.head = rec->next;
            if (!g.head)
                g.tail = nullptr;
            rec->next = nullptr;
            const int32 group = rec->event.data.group;
            if (rec->event.completeFn && group != kNoGroup && !groupQueued(group, g.head))
                rec->event.data.group = kNoGroup;
        }
        s3eCallbacksNotifyEvent(&rec->event);
        std::free(rec);
    }
}

s3eResult s3eCallbacksNotifyEvent(s3eEvent* event)
{
    if (!event || !moduleUp())
        return S3E_RESULT_ERROR;

    RegistrationList calls;
    {
        std::lock_guard<std::mutex> lock(g_registryLock);
        forEachMatch(event->data.deviceID, event->data.notification, event->instance, [&calls](s3eRegistrationInfo* r) {
            addRef(r);
            calls.push_back(r);
        });
    }
    S3E_TRACE("CALLBACKS_VERBOSE", "s3eCallbacksNotifyEvent numCallbacks=%lu", (unsigned long)calls.size());

    for (s3eRegistrationInfo* r : calls) {
        // An earlier callback may have unregistered this one.
        if (!r->removed.load(std::memory_order_acquire)) {
            if (event->instance) {
                // Instance events use the three-argument form (the registrant's own type).
                const s3eCallbackSpecific specific =
                    reinterpret_cast<s3eCallbackSpecific>(reinterpret_cast<void (*)(void)>(r->fn));
                specific(event->instance, event->systemData, r->userData);
            } else {
                r->fn(event->systemData, r->userData);
            }
        }
        release(r);
    }

    completeAtOnce(*event);
    return S3E_RESULT_SUCCESS;
}

int32 s3eCallbacksInvoke(s3eCallbackInvokeFn fn, void* arg1, void* arg2, void* arg3, void* arg4, void* userData)
{
    return fn ? fn(arg1, arg2, arg3, arg4, userData) : 0;
}

// Module forms: device id and notification limit of each module.

s3eResult s3eAudioRegister(int32 notification, s3eCallback fn, void* userData)
{
    return s3eCallbacksRegister(S3E_DEVICE_ID_AUDIO, 3, notification, fn, userData, S3E_FALSE);
}

s3eResult s3eAudioUnRegister(int32 notification, s3eCallback fn)
{
    return s3eCallbacksUnRegister(S3E_DEVICE_ID_AUDIO, 3, notification, fn, nullptr);
}

s3eResult s3eDebugRegister(int32 notification, s3eCallback fn, void* userData)
{
    return s3eCallbacksRegister(S3E_DEVICE_ID_DEBUG, 2, notification, fn, userData, S3E_FALSE);
}

s3eResult s3eDebugUnRegister(int32 notification, s3eCallback fn)
{
    return s3eCallbacksUnRegister(S3E_DEVICE_ID_DEBUG, 2, notification, fn, nullptr);
}

s3eResult s3eSurfaceRegister(int32 notification, s3eCallback fn, void* userData)
{
    return s3eCallbacksRegister(S3E_DEVICE_ID_SURFACE, 3, notification, fn, userData, S3E_FALSE);
}

s3eResult s3eSurfaceUnRegister(int32 notification, s3eCallback fn)
{
    return s3eCallbacksUnRegister(S3E_DEVICE_ID_SURFACE, 3, notification, fn, nullptr);
}

s3eResult s3eKeyboardRegister(int32 notification, s3eCallback fn, void* userData)
{
    return s3eCallbacksRegister(S3E_DEVICE_ID_KEYBOARD, 1, notification, fn, userData, S3E_FALSE);
}

s3eResult s3eKeyboardUnRegister(int32 notification, s3eCallback fn)
{
    return s3eCallbacksUnRegister(S3E_DEVICE_ID_KEYBOARD, 1, notification, fn, nullptr);
}

}  // extern "C"
