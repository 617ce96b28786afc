// The notification, analytics and crash-report glue on this system. The "service client"
// is local: analytics events and crash-report context are appended, one JSON object per
// line, to files in the documents folder. There is no push service, so the token stays
// unknown. Local notifications wait in the glue's own queue, ordered by a platform timer:
// one that falls due while the program is in front reaches it as notification 1 (the
// system shows nothing then); one that falls due while it is in the background is shown
// through the desktop's notifier when there is one, else traced.
#include "s3eFirebase.h"

#include "IwDebug.h"
#include "s3eCallbacks.h"
#include "s3eDebug.h"
#include "s3eDocumentsLinux.h"
#include "s3eDevice.h"
#include "s3eError.h"
#include "s3eFile.h"
#include "s3eTimer.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

// Keeps the state behind notifications, analytics and crash context in one glue object that the
// functions here reach through glue(). Scheduling puts a notification in a map and arms a single
// timer for the earliest one; when it fires, due entries are taken out and either passed to the
// program through the callback queue or given to a desktop notifier, and the timer is armed again.
// Analytics and crash calls build JSON fields and hand them to appendRecord, which opens and
// closes the file for each line. s3eFirebaseInit must run before a push token is accepted.
extern char** environ;

namespace {

const char* const kAnalyticsFile = "analytics.log";
const char* const kCrashFile = "crashlog.txt";
// A log file beyond this starts afresh, keeping the previous one beside it as ".1".
const long kLogFileLimit = 1 << 20;
// Longest single wait of the delivery timer; a later notification re-arms it.
const uint32 kLongestTimerMs = 3600 * 1000;
const int32 kNonFatalErrorCode = 42;

// Owns copies of the texts, so the caller's strings need not outlive the scheduling call.
struct PendingNotification {
    std::string title;
    std::string body;
    // Tells metadata that was null from metadata that was an empty string; only the null kind is
    // delivered without a callback.
    bool hasMetadata = false;
    std::string metadata;
    uint64 fireTimeUTC = 0;  // when it fires, ms since 1970
};

struct FirebaseGlue {
    bool initialised = false;
    bool initialTokenAnswered = false;
    bool pendingLoaded = false;
    bool collectionEnabled = true;
    bool timerArmed = false;
    // An empty string means no token is known.
    char token[S3E_FIREBASE_TOKEN_SIZE] = {};
    // Stays set once a launch notification was answered, so callbacks registered later still learn
    // of it.
    bool hasLaunchMetadata = false;
    std::string launchMetadata;
    // Seeded with the current UTC milliseconds by s3eFirebaseInit, then raised by one for each
    // notification scheduled.
    uint64 nextNumber = 0;
    int32 badge = 0;
    // Keyed by notification number, so walking it gives the order of scheduling and not of firing.
    std::map<uint64, PendingNotification> pending;
    // Null selects defaultNotifier.
    int (*notifier)(const char* title, const char* body) = nullptr;
};

FirebaseGlue& glue()
{
    // Built on first use, so every function here can be called before s3eFirebaseInit.
    static FirebaseGlue g;
    return g;
}

const char* orEmpty(const char* text)
{
    return text ? text : "";
}

std::string hexIdentifier(uint64 number)
{
    // Room for the 16 digits of a 64-bit number and its terminator; 255 becomes "ff".
    char id[24];
    std::snprintf(id, sizeof id, "%llx", (unsigned long long)number);
    return id;
}

// ---- The local service client: JSON lines in the documents folder ----

void appendJsonText(std::string& out, const char* text)
{
    out += '"';
    // Null text is written as an empty JSON string. The bytes are read as unsigned so that UTF-8
    // bytes from 0x80 up pass through unchanged instead of looking like control characters.
    for (const unsigned char* p = (const unsigned char*)orEmpty(text); *p; ++p) {
        const unsigned char c = *p;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += (char)c;
        } else if (c < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += (char)c;
        }
    }
    out += '"';
}

// `fields` is the inside of a JSON object without a comma at either end: "event":"start" becomes
// {"time":1700000000000,"event":"start"}. A failure is traced and the record dropped; the caller
// is not told.
void appendRecord(const char* name, const std::string& fields)
{
    const std::string path = s3eDocumentsPath_internal(name);
    if (path.empty()) {
        S3E_TRACE("FIREBASE", "No documents folder for %s", name);
        return;
    }
    struct stat st;
    // The size is checked before writing, so the record that crosses the limit still goes into the
    // old file and the next one starts a new file. The rename replaces an earlier ".1".
    if (::stat(path.c_str(), &st) == 0 && st.st_size > kLogFileLimit)
        std::rename(path.c_str(), (path + ".1").c_str());
    FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) {
        S3E_TRACE("FIREBASE", "Cannot write %s", path.c_str());
        return;
    }
    std::string line = "{\"time\":" + std::to_string((long long)s3eTimerGetUTC()) + "," + fields + "}\n";
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
}

// `rest` must be empty or begin with a comma, because it follows the kind directly.
void crashRecord(const char* kind, const std::string& rest)
{
    std::string fields = "\"kind\":";
    appendJsonText(fields, kind);
    appendRecord(kCrashFile, fields + rest);
}

// ---- Notifications ----

s3eResult registerFor(s3eFirebaseCallback n, s3eCallback fn, void* userData)
{
    return s3eCallbacksRegister(S3E_DEVICE_ID_APP_SERVICES, S3E_FIREBASE_CALLBACK_MAX, n, fn, userData, S3E_FALSE);
}

s3eResult unregisterFrom(s3eFirebaseCallback n, s3eCallback fn)
{
    return s3eCallbacksUnRegister(S3E_DEVICE_ID_APP_SERVICES, S3E_FIREBASE_CALLBACK_MAX, n, fn, nullptr);
}

int defaultNotifier(const char* title, const char* body)
{
    // The desktop's notifier, started without a shell so that no text can become a command.
    char program[] = "notify-send";
    // Ends the options, so a title that begins with '-' is still taken as text.
    char separator[] = "--";
    // Copies, because argv needs writable character pointers.
    std::string t = title, b = body;
    char* argv[] = {program, separator, t.data(), b.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    // Waits for the notifier to exit, which holds up the caller for that time but leaves no zombie
    // and gives its exit status.
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}

// Declared ahead because this function and armDeliveryTimer refer to each other.
int32 onNotificationTimer(void*, void*);

// Arms the one delivery timer for the earliest pending notification.
void armDeliveryTimer()
{
    FirebaseGlue& g = glue();
    // Any earlier timer is cancelled first, so a change to the queue never leaves two running.
    if (g.timerArmed) {
        s3eTimerCancelTimer(onNotificationTimer, nullptr);
        g.timerArmed = false;
    }
    if (g.pending.empty())
        return;
    uint64 earliest = UINT64_MAX;
    for (const auto& p : g.pending)
        earliest = p.second.fireTimeUTC < earliest ? p.second.fireTimeUTC : earliest;
    const int64 now = s3eTimerGetUTC();
    // An overdue notification gets a wait of 0 instead of an unsigned wrap-around; due at 5000
    // with the clock at 3000 gives 2000.
    const uint64 wait = (int64)earliest > now ? earliest - (uint64)now : 0;
    s3eInternalCallBegin();
    // The cap is applied before narrowing to 32 bits. A notification two hours away gets a
    // one-hour timer; the handler then finds nothing due and arms the next. The flag records
    // whether the timer was really set.
    g.timerArmed = s3eTimerSetTimer(wait > kLongestTimerMs ? kLongestTimerMs : (uint32)wait, onNotificationTimer,
                                    nullptr) == S3E_RESULT_SUCCESS;
    s3eInternalCallEnd();
}

// Takes a notification out of the queue; false when it is not pending.
bool takePending(uint64 id, PendingNotification* out)
{
    FirebaseGlue& g = glue();
    auto it = g.pending.find(id);
    if (it == g.pending.end())
        return false;
    *out = it->second;
    // The copy comes before this, since erasing destroys the entry that `it` refers to.
    g.pending.erase(it);
    return true;
}

void showInBackground(uint64 id)
{
    FirebaseGlue& g = glue();
    PendingNotification n;
    // Taken out before it is shown, so one notification cannot be shown twice.
    if (!takePending(id, &n))
        return;
    int (*notify)(const char*, const char*) = g.notifier ? g.notifier : defaultNotifier;
    // Any result but 0, such as when the notifier cannot be started, sends the text to the trace
    // instead.
    if (notify(n.title.c_str(), n.body.c_str()) != 0)
        s3eDebugTraceLinePrintf("Notification: %s - %s", n.title.c_str(), n.body.c_str());
}

int32 onNotificationTimer(void*, void*)
{
    FirebaseGlue& g = glue();
    // The timer that called has fired already, so armDeliveryTimer has nothing to cancel.
    g.timerArmed = false;
    const uint64 now = (uint64)s3eTimerGetUTC();
    // Any state other than paused counts as being in front.
    const bool inFront = g_s3eDeviceGlobals.deviceState != S3E_DEVICE_STATE_PAUSED;
    // The delivery below changes the queue: collect the due numbers first.
    std::vector<uint64> due;
    for (const auto& p : g.pending)
        if (p.second.fireTimeUTC <= now)
            due.push_back(p.first);
    // Numbers are kept rather than iterators, and both branches look the number up again, so one
    // that has left the queue meanwhile is skipped.
    for (uint64 id : due) {
        if (inFront)
            s3eFirebaseWillPresentNotification_internal(id);
        else
            showInBackground(id);
    }
    // Serves the notifications that are not due yet, including those whose wait was cut to the
    // longest single one.
    armDeliveryTimer();
    return 0;
}

void queueWithText(s3eFirebaseCallback n, const char* text, int32 length)
{
    // `length` leaves out the terminator and the extra byte covers it, so text[length] must be the
    // NUL: "abc" is passed with 3 and queued as 4 bytes.
    s3eCallbacksEnqueue(S3E_DEVICE_ID_APP_SERVICES, n, (void*)text, length + 1, nullptr, S3E_FALSE, nullptr, nullptr);
}

bool storeToken(const char* token)
{
    if (!token)
        return false;
    const size_t n = std::strlen(token);
    // A token of exactly the buffer's size is refused too, as its terminator would not fit. On
    // refusal the earlier token stays.
    if (n >= S3E_FIREBASE_TOKEN_SIZE)
        return false;
    std::memcpy(glue().token, token, n + 1);
    return true;
}

}  // namespace

extern "C" {

void s3eFirebaseInit(void)
{
    FirebaseGlue& g = glue();
    // Repeated calls do nothing, so nextNumber is not seeded again while numbers are in use.
    if (g.initialised)
        return;
    g.initialised = true;
    S3E_TRACE("FIREBASE", "Local analytics and crash-report client configured");
    g.nextNumber = (uint64)s3eTimerGetUTC();
    // No push service answers the token request.
    g.initialTokenAnswered = true;
    S3E_TRACE("FIREBASE", "Failed to get the push token");
    // The queue starts empty: nothing else keeps notifications while the program is closed.
    g.pendingLoaded = true;
}

// Null while no token is stored. Otherwise the pointer leads into the glue's own buffer, whose
// contents a later token or a reset changes.
const char* s3eFirebaseGetToken(void)
{
    return glue().token[0] ? glue().token : nullptr;
}

s3eResult s3eFirebaseTokenChangeRegister(s3eCallback fn, void* userData)
{
    return registerFor(S3E_FIREBASE_CALLBACK_TOKEN_CHANGED, fn, userData);
}

s3eResult s3eFirebaseTokenChangeUnRegister(s3eCallback fn)
{
    return unregisterFrom(S3E_FIREBASE_CALLBACK_TOKEN_CHANGED, fn);
}

s3eResult s3eFirebaseNotificationReceivedRegister(s3eCallback fn, void* userData)
{
    const s3eResult r = registerFor(S3E_FIREBASE_CALLBACK_NOTIFICATION_RECEIVED, fn, userData);
    // When a token is already known, the new callback is called at once with null data, before
    // this function returns; real arrivals come through the queue with their metadata.
    if (r == S3E_RESULT_SUCCESS && fn && glue().token[0])
        fn(nullptr, userData);
    return r;
}

s3eResult s3eFirebaseNotificationReceivedUnRegister(s3eCallback fn)
{
    return unregisterFrom(S3E_FIREBASE_CALLBACK_NOTIFICATION_RECEIVED, fn);
}

s3eResult s3eFirebaseNotificationLaunchRegister(s3eCallback fn, void* userData)
{
    const s3eResult r = registerFor(S3E_FIREBASE_CALLBACK_NOTIFICATION_LAUNCH, fn, userData);
    FirebaseGlue& g = glue();
    // Repeats the kept launch metadata to a late listener, directly and not through the queue. The
    // flag is not cleared, so each successful registration gets it.
    if (r == S3E_RESULT_SUCCESS && fn && g.hasLaunchMetadata)
        fn((void*)g.launchMetadata.c_str(), userData);
    return r;
}

s3eResult s3eFirebaseNotificationLaunchUnRegister(s3eCallback fn)
{
    return unregisterFrom(S3E_FIREBASE_CALLBACK_NOTIFICATION_LAUNCH, fn);
}

s3eBool s3eFirebaseGetLaunchNotificationMetadata(char* metadata, int32* length)
{
    FirebaseGlue& g = glue();
    if (!g.hasLaunchMetadata) {
        if (length) {
            if (*length > 0 && metadata)
                metadata[0] = 0;
            *length = 0;
        }
        return S3E_FALSE;
    }
    const int32 size = (int32)g.launchMetadata.size();
    if (length) {
        if (*length > 0 && metadata) {
            // On entry *length is the buffer's size, on return the full size of the metadata. For
            // "abcdef" and a buffer of 4, "abcd" is copied without a terminator and *length
            // becomes 6; with a buffer of 10 a NUL follows the six bytes.
            const int32 n = *length < size ? *length : size;
            std::memcpy(metadata, g.launchMetadata.data(), (size_t)n);
            if (n < *length)
                metadata[n] = 0;
        }
        *length = size;
    }
    return S3E_TRUE;
}

void s3eFirebaseAskNotificationPermission(void)
{
    if (!glue().initialised)
        return;
    // The glue's own queue needs no permission.
    S3E_TRACE("FIREBASE", "Notification authorization %s", "granted");
}

uint64 s3eFirebaseScheduleLocalNotification(s3eFirebaseLocalNotification notification)
{
    FirebaseGlue& g = glue();
    PendingNotification n;
    n.title = orEmpty(notification.m_Title);
    n.body = orEmpty(notification.m_Body);
    n.hasMetadata = notification.m_Metadata != nullptr;
    n.metadata = orEmpty(notification.m_Metadata);
    const uint64 now = (uint64)s3eTimerGetUTC();
    // A time in the past fires after a millisecond.
    n.fireTimeUTC = notification.m_FireTimeUTC > now ? notification.m_FireTimeUTC : now + 1;
    // The number is the map key and also the id the caller uses to query or cancel.
    const uint64 number = g.nextNumber++;
    g.pending[number] = n;
    S3E_TRACE("FIREBASE", "Scheduled local notification %s", hexIdentifier(number).c_str());
    // The new notification may be earlier than the one the timer is set for.
    armDeliveryTimer();
    return number;
}

s3eBool s3eFirebaseGetLocalNotificationInfo(uint64 id, uint64* fireTimeUTC, char* metadata, int32* length)
{
    FirebaseGlue& g = glue();
    auto it = g.pending.find(id);
    if (it == g.pending.end()) {
        // Reached before s3eFirebaseInit, when an unknown number does not yet prove that there is
        // no such notification.
        if (!g.pendingLoaded)
            S3E_TRACE("FIREBASE",
                      "s3eFirebaseGetLocalNotificationInfo may be returning false incorrectly - "
                      "pending notifications are not known yet");
        if (length) {
            if (metadata && *length >= 1)
                metadata[0] = 0;
            *length = 0;
        }
        return S3E_FALSE;
    }
    const PendingNotification& n = it->second;
    if (length) {
        if (n.hasMetadata) {
            // At most length bytes and a NUL at position length: the buffer holds length + 1.
            const int32 want = *length < 0 ? 0 : *length;
            const size_t copied = n.metadata.size() < (size_t)want ? n.metadata.size() : (size_t)want;
            if (metadata) {
                std::memcpy(metadata, n.metadata.data(), copied);
                // Clears the rest of the buffer up to and including position `length`. "abc" with
                // length 5 copies 3 bytes and clears positions 3 to 5, and *length becomes 3.
                // Longer metadata is cut, and *length then gives the copied size, not the full
                // one.
                std::memset(metadata + copied, 0, (size_t)want - copied + 1);
            }
            *length = (int32)copied;
        } else {
            // With a length of 0 the buffer is left alone here, whereas the branch above writes a
            // NUL even then.
            if (metadata && *length >= 1)
                metadata[0] = 0;
            *length = 0;
        }
    }
    if (fireTimeUTC)
        *fireTimeUTC = n.fireTimeUTC;
    return S3E_TRUE;
}

void s3eFirebaseCancelLocalNotification(uint64 id)
{
    // An unknown number is harmless: nothing is erased and the timer is simply set again.
    glue().pending.erase(id);
    armDeliveryTimer();
}

void s3eFirebaseCancelAllLocalNotifications(void)
{
    glue().pending.clear();
    armDeliveryTimer();
}

void s3eFirebaseLogAnalyticEvent(const char* name, const char** params, int32 count)
{
    if (!glue().collectionEnabled || !name)
        return;
    std::string fields = "\"event\":";
    appendJsonText(fields, name);
    fields += ",\"params\":{";
    // `count` counts strings, not pairs; keys and values alternate. With 5 strings the pairs at 0
    // and 2 are written and the last key without a value is left out. Null params give an empty
    // object.
    for (int32 i = 0; params && i + 1 < count; i += 2) {
        if (i)
            fields += ',';
        appendJsonText(fields, params[i]);
        fields += ':';
        appendJsonText(fields, params[i + 1]);
    }
    fields += '}';
    appendRecord(kAnalyticsFile, fields);
}

void s3eFirebaseSetBadgeNumber(int32 number)
{
    // No icon badge on this desktop: the number is only kept.
    glue().badge = number;
}

void s3eFirebaseSetCrashUser(const char* user)
{
    // A null user is recorded as an empty string, unlike the key and message calls, which skip
    // null or empty input.
    std::string rest = ",\"user\":";
    appendJsonText(rest, user);
    crashRecord("user", rest);
}

void s3eFirebaseSetCustomCrashKey(const char* key, const char* value)
{
    if (!key || !*key)
        return;
    std::string rest = ",\"key\":";
    appendJsonText(rest, key);
    rest += ",\"value\":";
    // A null value is written as an empty string; only the key is required.
    appendJsonText(rest, value);
    crashRecord("key", rest);
}

void s3eFirebaseLogCrashContextMessage(const char* message)
{
    if (!message || !*message)
        return;
    std::string rest = ",\"message\":";
    appendJsonText(rest, message);
    crashRecord("log", rest);
}

void s3eFirebaseLogNonFatalError(const char* domain, const char* message)
{
    // Also in the trace, where a developer looks first.
    s3eDebugTraceLinePrintf("%s: %s", orEmpty(domain), orEmpty(message));
    // The trace line above appears in any case, but the crash file gets a record only when both
    // texts are present. This also keeps null away from the std::string built below.
    if (!domain || !*domain || !message || !*message)
        return;
    std::string rest = ",\"domain\":";
    appendJsonText(rest, ("tev." + std::string(domain)).c_str());
    rest += ",\"code\":" + std::to_string(kNonFatalErrorCode) + ",\"message\":";
    appendJsonText(rest, message);
    crashRecord("error", rest);
}

void s3eAdAnalyticsConsent(s3eBool consent)
{
    FirebaseGlue& g = glue();
    std::string fields = "\"property\":\"allow_personalized_ads\",\"value\":";
    appendJsonText(fields, consent ? "YES" : "NO");
    // Written before collection stops, so the file says why it ends.
    g.collectionEnabled = true;
    appendRecord(kAnalyticsFile, fields);
    // While this is false s3eFirebaseLogAnalyticEvent returns without writing; crash records do
    // not look at it.
    g.collectionEnabled = consent != 0;
}

void s3eFirebaseNotifyNewToken(void)
{
    // Carries no data: a listener gets the token from s3eFirebaseGetToken, so it must be stored
    // before this call.
    s3eCallbacksEnqueue(S3E_DEVICE_ID_APP_SERVICES, S3E_FIREBASE_CALLBACK_TOKEN_CHANGED, nullptr, 0, nullptr, S3E_FALSE,
                        nullptr, nullptr);
}

void s3eFirebaseNotifyNotificationArrived(const char* text, int32 length)
{
    queueWithText(S3E_FIREBASE_CALLBACK_NOTIFICATION_RECEIVED, text, length);
}

void s3eFirebaseNotifyLaunchThroughNotification(const char* text, int32 length)
{
    queueWithText(S3E_FIREBASE_CALLBACK_NOTIFICATION_LAUNCH, text, length);
}

void s3eFirebaseWillPresentNotification_internal(uint64 id)
{
    PendingNotification n;
    if (!takePending(id, &n))
        return;
    // Without metadata the notification still leaves the queue, but no callback is queued for it.
    if (n.hasMetadata) {
        S3E_TRACE("FIREBASE", "Got notification: '%s'", n.metadata.c_str());
        s3eFirebaseNotifyNotificationArrived(n.metadata.c_str(), (int32)n.metadata.size());
    } else {
        S3E_TRACE("FIREBASE", "Got notification without metadata");
    }
}

void s3eFirebaseDidReceiveNotificationResponse_internal(uint64 id, const char* metadata, s3eBool dismissed)
{
    FirebaseGlue& g = glue();
    // The timer is left as it is; if it was set for this notification, the handler finds nothing
    // due and arms itself for the rest.
    g.pending.erase(id);
    // A dismissed notification does not count as a launch, so earlier launch metadata stays.
    if (dismissed) {
        S3E_TRACE("FIREBASE", "Notification was dismissed");
        return;
    }
    if (metadata)
        S3E_TRACE("FIREBASE", "Got launch notification: '%s'", metadata);
    else
        S3E_TRACE("FIREBASE", "Got launch notification without metadata");
    // Stored before listeners are notified, so a query made from the callback finds the same text.
    // Null metadata is kept as an empty string with the flag set.
    g.launchMetadata = orEmpty(metadata);
    g.hasLaunchMetadata = true;
    s3eFirebaseNotifyLaunchThroughNotification(g.launchMetadata.c_str(), (int32)g.launchMetadata.size());
}

void s3eFirebaseDidReceiveRegistrationToken_internal(const char* token)
{
    FirebaseGlue& g = glue();
    // A token that comes before s3eFirebaseInit is dropped.
    if (!g.initialTokenAnswered)
        return;
    // A null or overlong token keeps the stored one, and no change is announced.
    if (!storeToken(token)) {
        S3E_TRACE("FIREBASE", "Failed to store the push token: %s", token ? token : "<null token>");
        return;
    }
    s3eFirebaseNotifyNewToken();
}

int32 s3eFirebaseGetBadgeNumber_internal(void)
{
    return glue().badge;
}

void s3eFirebaseReset_internal(void)
{
    FirebaseGlue& g = glue();
    // Cancelled first, because rebuilding the glue forgets that a timer was armed.
    if (g.timerArmed) {
        s3eInternalCallBegin();
        s3eTimerCancelTimer(onNotificationTimer, nullptr);
        s3eInternalCallEnd();
    }
    int (*notifier)(const char*, const char*) = g.notifier;
    // Rebuilt in the same storage, so references from glue() stay valid and the static object's
    // destructor at exit finds a live object. Everything returns to its defaults, and
    // s3eFirebaseInit can run again.
    g.~FirebaseGlue();
    new (&g) FirebaseGlue;
    // The chosen notifier outlasts the reset.
    g.notifier = notifier;
}

void s3eFirebaseSetDesktopNotifier_internal(int (*notify)(const char* title, const char* body))
{
    // Null brings back the default notifier.
    glue().notifier = notify;
}

}  // extern "C"
