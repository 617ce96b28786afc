// The debug module: routing of trace lines to the console and the trace file, the
// assertion and error dialogs, and the debug settings.
#include "s3eDebug.h"

#include "IwDebug.h"
#include "s3eCallbacks.h"
#include "s3eConfig.h"
#include "s3eDebugInternal.h"
#include "s3eDevice.h"
#include "s3eDeviceBackend.h"
#include "s3eError.h"
#include "s3eLinuxPaths.h"
#include "s3eTimer.h"
#include "s3eWindow.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

s3eDebugGlobals g_s3eDebugGlobals;

// The window module may not be linked in (tests of this module alone); a dialog then
// simply has no window to take out of full screen.
extern "C" {
__attribute__((weak)) void s3eWindowKeepShowingSplashScreen(s3eBool keep);
__attribute__((weak)) s3eResult s3eWindowSetFullscreen(const s3eWindowDisplayMode* mode);
}

using s3eDebugInternal::debugGlobals;
using s3eDebugInternal::lock;
using Guard = std::lock_guard<std::recursive_mutex>;

namespace {

const long kTraceFileLimit = 750000;  // at opening, a larger file is cut ...
const long kTraceFileKeep = 375000;   // ... to its last this many bytes
const size_t kConsoleLineMax = 510;
// Lines traced before the debug module is up, for the trace file once it opens; a start-up
// that never opens one forgets them at the cap.
const size_t kEarlyLinesMax = 1000;

std::vector<std::string>& earlyLines()
{
    static std::vector<std::string> lines;
    return lines;
}

// Set by start-up until the module is up; guarded by the lock.
bool g_keepEarlyLines = false;

bool keepingEarlyLines()
{
    return g_keepEarlyLines && earlyLines().size() < kEarlyLinesMax;
}

// Device properties shown in the banner.
enum {
    kDeviceOS = 0,
    kDeviceOSVersion = 1,
    kDeviceID = 2,
    kDevicePhoneNumber = 3,
    kDeviceClass = 11,
    kDeviceOSVersionText = 13,
    kDeviceName = 21,
    kDeviceUniqueID = 25,
    kDeviceClassText = 1,
    kDeviceFreeMemoryKiB = 30,
};

// Process-wide, not part of the module record: the hook outlives start-up's zero-fill,
// and a box up anywhere makes every further dialog answer at once.
std::atomic<s3eDebugTraceHook_internal> g_traceHook{nullptr};
std::atomic<bool> g_messageBoxUp{false};
thread_local bool t_writingFile = false;

FILE* traceFile()
{
    return (FILE*)debugGlobals().traceFile;
}

void writeConsole(const char* text)
{
    char line[kConsoleLineMax + 2];
    size_t n = std::strlen(text);
    if (n > kConsoleLineMax)
        n = kConsoleLineMax;
    std::memcpy(line, text, n);
    if (n == 0 || line[n - 1] != '\n')
        line[n++] = '\n';
    line[n] = 0;
    std::fputs(line, stdout);
    std::fflush(stdout);
}

void writeFileLine(const char* text)
{
    FILE* f = traceFile();
    if (!f || t_writingFile)
        return;
    t_writingFile = true;
    std::fputs(text, f);
    const size_t n = std::strlen(text);
    if (n == 0 || text[n - 1] != '\n')
        std::fputc('\n', f);
    std::clearerr(f);
    std::fflush(f);
    std::clearerr(f);
    t_writingFile = false;
}

void callHook(const char* text)
{
    if (s3eDebugTraceHook_internal hook = g_traceHook.load())
        hook(text);
}

// Where the trace file is: the documents folder's, the fallback in a private folder, or
// standard error when neither could be opened.
enum class TraceTarget { Documents, Private, StandardError };
TraceTarget g_traceTarget = TraceTarget::Documents;

void defaultTracePath(char* path, size_t size)
{
    const char* folder = s3eLinuxDocumentsFolder();
    const int n = folder && *folder ? std::snprintf(path, size, "%s/iwtrace.txt", folder) : -1;
    if (n < 0 || (size_t)n >= size)
        std::snprintf(path, size, "iwtrace.txt");
    g_traceTarget = TraceTarget::Documents;
}

// Opens for appending; a file over the limit is first cut to its last part. The fallback file
// is opened only when it is a plain file of this user's, never through a symbolic link.
FILE* openTrimmed(const char* path, bool fallback)
{
    const int flags = O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | (fallback ? O_NOFOLLOW : 0);
    const int fd = open(path, flags, fallback ? 0600 : 0666);
    if (fd < 0)
        return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || (fallback && (!S_ISREG(st.st_mode) || st.st_uid != geteuid()))) {
        close(fd);
        return nullptr;
    }
    if (st.st_size > kTraceFileLimit) {
        char* keep = (char*)std::malloc((size_t)kTraceFileKeep);
        const ssize_t got = keep ? pread(fd, keep, (size_t)kTraceFileKeep, st.st_size - kTraceFileKeep) : -1;
        // Content that could not be read is kept whole rather than lost.
        if (got == (ssize_t)kTraceFileKeep && ftruncate(fd, 0) == 0) {
            for (ssize_t done = 0; done < got;) {
                const ssize_t n = write(fd, keep + done, (size_t)(got - done));
                if (n <= 0)
                    break;
                done += n;
            }
        }
        std::free(keep);
    }
    FILE* f = fdopen(fd, "a");
    if (!f)
        close(fd);
    return f;
}

// The trace file at its path as it stands (null when it cannot be opened); standard error
// once that is where the trace goes.
FILE* openCurrentTraceFile()
{
    s3eDebugGlobals& g = debugGlobals();
    if (!g.traceFilePath[0])
        defaultTracePath(g.traceFilePath, sizeof(g.traceFilePath));
    if (g_traceTarget == TraceTarget::StandardError)
        return stderr;
    return openTrimmed(g.traceFilePath, g_traceTarget == TraceTarget::Private);
}

// The fallback trace file in a folder only this user may enter: $XDG_RUNTIME_DIR when it is
// one, else a new folder made under $TMPDIR (or /tmp). A shared folder would let another user
// plant a link there or read the trace. Sets the path of the file opened.
FILE* openPrivateTraceFile(char* path, size_t size)
{
    const auto openIn = [&](const char* folder) -> FILE* {
        const int n = std::snprintf(path, size, "%s/iwtrace.txt", folder);
        return n > 0 && (size_t)n < size ? openTrimmed(path, true) : nullptr;
    };
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (runtime && runtime[0] == '/' && lstat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
        (st.st_mode & 077) == 0)
        if (FILE* f = openIn(runtime))
            return f;
    const char* temporary = std::getenv("TMPDIR");
    if (!temporary || temporary[0] != '/')
        temporary = "/tmp";
    char folder[S3E_DEBUG_PATH_MAX];
    const int n = std::snprintf(folder, sizeof(folder), "%s/skeldon-trace-XXXXXX", temporary);
    if (n <= 0 || (size_t)n >= sizeof(folder) || !mkdtemp(folder))
        return nullptr;
    return openIn(folder);
}

bool openTraceFile()
{
    s3eDebugGlobals& g = debugGlobals();
    if (g.traceFile)
        return true;
    FILE* f = openCurrentTraceFile();
    if (!f && g_traceTarget == TraceTarget::Documents) {
        const std::string documents = g.traceFilePath;
        g_traceTarget = TraceTarget::Private;
        f = openPrivateTraceFile(g.traceFilePath, sizeof(g.traceFilePath));
        if (!f) {
            std::printf("error opening trace file: %s\n", documents.c_str());
            std::fflush(stdout);
            std::snprintf(g.traceFilePath, sizeof(g.traceFilePath), "(standard error)");
            g_traceTarget = TraceTarget::StandardError;
            f = stderr;
        }
    }
    if (!f)
        return false;
    g.traceFile = f;
    return true;
}

void closeTraceFile()
{
    s3eDebugGlobals& g = debugGlobals();
    if (g.traceFile && traceFile() != stderr)
        std::fclose(traceFile());
    g.traceFile = nullptr;
}

// Calls into the device module that may fail are not the debug module's errors.
const char* deviceString(int property)
{
    s3eInternalCallBegin();
    const char* s = s3eDeviceGetString((s3eDeviceProperty)property);
    s3eInternalCallEnd();
    return s ? s : "";
}

int32 deviceInt(int property)
{
    s3eInternalCallBegin();
    const int32 v = s3eDeviceGetInt((s3eDeviceProperty)property);
    s3eInternalCallEnd();
    return v;
}

void writeBanner()
{
    // Device texts share one buffer: each is used before the next query.
    s3eDebugOutputString("");
    s3eDebugOutputString("System Info:");
    if (!s3eDeviceIsInitialised(S3E_DEVICE_INIT_DEVICE))
        return;
    s3eDebugOutputPrintf(" OS           : %s (%ld)", deviceString(kDeviceOS), (long)deviceInt(kDeviceOS));
    const int32 version = deviceInt(kDeviceOSVersion);
    const int major = version > 0 ? version / 1000 : 0;
    const int minor = version > 0 ? (version % 1000) / 10 : 0;
    s3eDebugOutputPrintf(" OS Version   : %s (%d.%d)", deviceString(kDeviceOSVersionText), major, minor);
    const long id = (long)deviceInt(kDeviceID);
    s3eDebugOutputPrintf(" Device ID    : %s (%#lx)", deviceString(kDeviceID), id);
    const long deviceClass = (long)deviceInt(kDeviceClass);
    s3eDebugOutputPrintf(" Device Class : %s (%ld)", deviceString(kDeviceClassText), deviceClass);
    s3eDebugOutputPrintf(" Phone Number : %s", deviceString(kDevicePhoneNumber));
    s3eDebugOutputPrintf(" Unique ID    : %s", deviceString(kDeviceUniqueID));
    s3eDebugOutputPrintf(" Device Name  : %s", deviceString(kDeviceName));
    const int32 freeKiB = deviceInt(kDeviceFreeMemoryKiB);
    if (freeKiB >= 0)
        s3eDebugOutputPrintf(" Memory       : %dKiB", (int)freeKiB);
}

// Opens the trace file with its announcement; false when it could not be opened.
bool startTraceToFile()
{
    {
        Guard guard(lock());
        if (!openTraceFile())
            return false;
    }
    {
        // The start-up's lines from before the settings were read come first.
        Guard guard(lock());
        for (const std::string& line : earlyLines())
            writeFileLine(line.c_str());
        earlyLines().clear();
    }
    s3eDebugTraceLinef("-- START TRACE TO FILE --");
    s3eDebugOutputPrintf("tracing to: '%s'", debugGlobals().traceFilePath);
    return true;
}

void stopTraceToFile()
{
    s3eDebugTraceLinef("-- TRACING TO FILE STOPPED --");
    Guard guard(lock());
    closeTraceFile();
}

int settingOr(const char* key, int fallback)
{
    int v = 0;
    return s3eDebugInternal::readSetting("s3e", key, &v) ? v : fallback;
}

bool settingPresent(const char* key, int* value)
{
    return s3eDebugInternal::readSetting("s3e", key, value);
}

// "SysQuitAfterTime" in milliseconds, -1 when absent. A value that is not a whole number of
// 0 or more is refused: a headless run it was meant to end would otherwise never end.
int quitAfterSetting()
{
    char text[S3E_CONFIG_STRING_MAX];
    text[0] = 0;
    s3eInternalCallBegin();
    const bool present = s3eConfigGetString("s3e", "SysQuitAfterTime", text) == S3E_RESULT_SUCCESS;
    s3eInternalCallEnd();
    if (!present)
        return -1;
    const char* digits = text;
    while (*digits == ' ' || *digits == '\t')
        ++digits;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(digits, &end, 10);
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    if (*digits < '0' || *digits > '9' || !end || *end || errno == ERANGE || value > INT32_MAX) {
        debugGlobals().autoStopRefused = 1;
        s3eDebugNotice_internal("SysQuitAfterTime \"%s\" refused: give a whole number of milliseconds, 0 or more",
                                text);
        return -1;
    }
    return (int)value;
}

// Video drivers that have nothing to show a box on. The windowing library would otherwise
// try a display server of its own accord, and a test must never wait for a button.
bool headlessVideo()
{
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    if (!driver)
        driver = std::getenv("SDL_VIDEODRIVER");
    return driver && (strcasecmp(driver, "dummy") == 0 || strcasecmp(driver, "offscreen") == 0);
}

// Whether trace lines go to the console. Before the module is up every line is shown:
// nothing has said otherwise yet. Called with the lock held.
bool traceToConsole()
{
    return s3eDeviceIsInitialised(S3E_DEVICE_INIT_DEBUG) ? debugGlobals().traceToConsole != 0
                                                         : std::getenv("S3E_QUIET") == nullptr;
}

// One line of a printf format, cut at the buffer; empty for no format.
void formatLine(char (&line)[256], const char* format, va_list args)
{
    line[0] = 0;
    if (format)
        std::vsnprintf(line, sizeof(line), format, args);
}

}  // namespace

extern "C" {

// ---- Output ----

s3eBool IwDebugTraceHasOutput(void)
{
    if (g_traceHook.load())
        return S3E_TRUE;
    Guard guard(lock());
    const s3eDebugGlobals& g = debugGlobals();
    return (g.traceEnabled && g.traceFile) || traceToConsole() || keepingEarlyLines() ? S3E_TRUE : S3E_FALSE;
}

void s3eDebugTraceLine(const char* text)
{
    if (!text)
        return;
    {
        Guard guard(lock());
        if (debugGlobals().traceEnabled)
            writeFileLine(text);
        else if (keepingEarlyLines())
            earlyLines().push_back(text);
        if (traceToConsole())
            writeConsole(text);
    }
    callHook(text);
}

void s3eDebugNotice_internal(const char* format, ...)
{
    char line[256];
    va_list args;
    va_start(args, format);
    formatLine(line, format, args);
    va_end(args);
    IwDebugTraceSetTraceChannel("NOTICE");
    IwDebugTraceLinePrintf("%s", line);
    bool shown = false;
    {
        Guard guard(lock());
        shown = traceToConsole();
    }
    // Standard error, so that standard output stays the trace's.
    if (!shown) {
        std::fprintf(stderr, "%s\n", line);
        std::fflush(stderr);
    }
}

void s3eDebugKeepEarlyLines_internal(s3eBool keep)
{
    Guard guard(lock());
    g_keepEarlyLines = keep != 0;
    earlyLines().clear();
}

void s3eDebugTraceLinef(const char* format, ...)
{
    if (!IwDebugTraceHasOutput())
        return;
    char line[256];
    va_list args;
    va_start(args, format);
    formatLine(line, format, args);
    va_end(args);
    s3eDebugTraceLine(line);
}

void s3eDebugOutputString(const char* text)
{
    if (!text)
        return;
    {
        Guard guard(lock());
        writeConsole(text);
        if (debugGlobals().traceEnabled)
            writeFileLine(text);
    }
    callHook(text);
}

static void outputVPrintf(const char* format, va_list args)
{
    char line[256];
    line[0] = 0;
    if (format)
        std::vsnprintf(line, sizeof(line), format, args);
    s3eDebugOutputString(line);
}

void s3eDebugOutputPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    outputVPrintf(format, args);
    va_end(args);
}

void s3eDebugTraceLinePrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    outputVPrintf(format, args);
    va_end(args);
}

void s3eDebugSetTraceHook_internal(s3eDebugTraceHook_internal hook)
{
    g_traceHook.store(hook);
}

// ---- Dialogs ----

const char* s3eDebugGetErrorTitle(s3eBool isAssertion)
{
    static char assertionTitle[96];
    static char errorTitle[96];
    char* title = isAssertion ? assertionTitle : errorTitle;
    std::snprintf(title, sizeof(assertionTitle), "%s (%s)", isAssertion ? "Assertion Failure" : "Error",
                  s3eDeviceGetFullVersionString());
    return title;
}

s3eDebugErrorDisplayFunc s3eDebugSetErrorDisplayFunc(s3eDebugErrorDisplayFunc fn)
{
    Guard guard(lock());
    s3eDebugErrorDisplayFunc old = debugGlobals().errorDisplayFunc;
    debugGlobals().errorDisplayFunc = fn;
    return old;
}

s3eErrorShowResult s3eDebugDisplayError(s3eMessageType type, const char* text, s3eBool isAssertion)
{
    if (s3eWindowKeepShowingSplashScreen)
        s3eWindowKeepShowingSplashScreen(S3E_FALSE);
    if (s3eWindowSetFullscreen)
        s3eWindowSetFullscreen(nullptr);

    static const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 0, "Continue"},
        {0, 1, "Stop"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "Ignore"},
    };
    static const SDL_MessageBoxColorScheme colours = {{
        {255, 255, 255},  // background
        {0, 0, 0},        // text
        {0, 0, 0},        // button border
        {100, 100, 100},  // button background
        {200, 200, 200},  // button selected
    }};
    int count = 1;
    if (type == S3E_MESSAGE_CONTINUE_STOP)
        count = 2;
    else if (type == S3E_MESSAGE_CONTINUE_STOP_IGNORE)
        count = 3;

    SDL_MessageBoxData box;
    std::memset(&box, 0, sizeof(box));
    box.flags = SDL_MESSAGEBOX_ERROR;
    box.window = nullptr;
    box.title = isAssertion ? "Assertion" : "Error";
    box.message = text ? text : "<null text pointer>";
    box.numbuttons = count;
    box.buttons = buttons;
    box.colorScheme = &colours;

    int pressed = -1;
    bool shown = false;
    // A termination already asked for wins over a box that would wait for an answer.
    if (!headlessVideo() && s3eDeviceModalBox_platform(S3E_TRUE)) {
        shown = SDL_ShowMessageBox(&box, &pressed) == 0;
        s3eDeviceModalBox_platform(S3E_FALSE);
    }
    if (!shown) {
        // Without a box the text is one line on standard error.
        std::string line(box.message);
        std::replace(line.begin(), line.end(), '\n', ' ');
        std::fprintf(stderr, "error displaying message box: %s: %s\n", box.title, line.c_str());
        return S3E_ERROR_SHOW_NOT_HANDLED;
    }
    if (pressed < 0 || pressed >= count)
        return S3E_ERROR_SHOW_NOT_HANDLED;
    return (s3eErrorShowResult)pressed;
}

// Shows one box at a time; a dialog asked for while one is up answers Continue at once.
static s3eErrorShowResult showBox(s3eMessageType type, const char* text, s3eBool isAssertion)
{
    bool expected = false;
    if (!g_messageBoxUp.compare_exchange_strong(expected, true))
        return S3E_ERROR_SHOW_CONTINUE;
    const s3eErrorShowResult answer = s3eDebugDisplayError(type, text, isAssertion);
    g_messageBoxUp.store(false);
    return answer;
}

s3eErrorShowResult s3eDebugAssertShow(s3eMessageType type, const char* text)
{
    if (g_messageBoxUp.load())
        return S3E_ERROR_SHOW_CONTINUE;

    char copy[S3E_DEBUG_ASSERT_TEXT_MAX];
    s3eBool enabled;
    int32 mode;
    {
        Guard guard(lock());
        s3eDebugGlobals& g = debugGlobals();
        S3E_TRACE("DEBUG", "s3eDebugAssertShow %p type=%d '%s'", (void*)g.errorDisplayFunc, (int)type,
                  text ? text : g.assertText);
        char* buffer = g.assertText;
        const uintptr_t at = (uintptr_t)text;
        const uintptr_t from = (uintptr_t)buffer;
        if (text && (at < from || at >= from + sizeof(g.assertText))) {
            const size_t n = strnlen(text, sizeof(g.assertText) - 1);
            std::memmove(buffer, text, n);
            buffer[n] = 0;
        }
        std::memcpy(copy, buffer, sizeof(copy));
        enabled = g.assertEnabled;
        mode = g.assertMode;
    }
    if (!enabled)
        return S3E_ERROR_SHOW_CONTINUE;

    s3eDebugAssertInfo info = {copy, S3E_ERROR_SHOW_NOT_HANDLED};
    s3eEvent event(S3E_DEBUG_DEVICE_ID, S3E_DEBUG_ASSERT);
    event.systemData = &info;
    s3eCallbacksNotifyEvent(&event);
    if (info.result != S3E_ERROR_SHOW_NOT_HANDLED)
        return (s3eErrorShowResult)info.result;

    if (mode == 1)
        return S3E_ERROR_SHOW_CONTINUE;
    if (mode == 2) {
        S3E_TRACE("DEBUG", "exiting in s3eDebugAssertShow");
        return S3E_ERROR_SHOW_STOP;
    }
    return showBox(type, copy, S3E_TRUE);
}

s3eErrorShowResult s3eDebugErrorShow(s3eMessageType type, const char* text)
{
    if (g_messageBoxUp.load())
        return S3E_ERROR_SHOW_CONTINUE;
    int32 mode;
    {
        Guard guard(lock());
        s3eDebugGlobals& g = debugGlobals();
        S3E_TRACE("DEBUG", "s3eDebugErrorShow %p type=%d '%s'", (void*)g.errorDisplayFunc, (int)type, text ? text : "");
        mode = g.errorMode;
    }
    if (mode == 1)
        return S3E_ERROR_SHOW_CONTINUE;
    if (mode == 2) {
        S3E_TRACE("DEBUG", "exiting in s3eDebugErrorShow");
        s3eDeviceExit(1);
        return S3E_ERROR_SHOW_STOP;
    }
    return showBox(type, text, S3E_FALSE);
}

// ---- Properties ----

int32 s3eDebugGetInt(s3eDebugProperty property)
{
    Guard guard(lock());
    s3eDebugGlobals& g = debugGlobals();
    switch (property) {
    case S3E_DEBUG_TRACE_ENABLED:
        return g.traceEnabled;
    case S3E_DEBUG_TRACE_TO_FILE:
        return g.traceFile ? 1 : 0;
    case S3E_DEBUG_ASSERT_ENABLED:
        return g.assertEnabled;
    case S3E_DEBUG_AVAILABLE:
        return 1;
    }
    s3eErrorSet_internal(S3E_DEBUG_DEVICE_ID, S3E_ERROR_PARAM, S3E_ERROR_PRI_NORMAL);
    return -1;
}

s3eResult s3eDebugSetInt(s3eDebugProperty property, int32 value)
{
    switch (property) {
    case S3E_DEBUG_TRACE_ENABLED: {
        Guard guard(lock());
        debugGlobals().traceEnabled = value ? 1 : 0;
        return S3E_RESULT_SUCCESS;
    }
    case S3E_DEBUG_TRACE_TO_FILE:
        if (value && !debugGlobals().traceFile) {
            if (startTraceToFile())
                writeBanner();
        } else if (!value && debugGlobals().traceFile) {
            stopTraceToFile();
        }
        return S3E_RESULT_SUCCESS;
    case S3E_DEBUG_ASSERT_ENABLED: {
        Guard guard(lock());
        debugGlobals().assertEnabled = value ? 1 : 0;
        return S3E_RESULT_SUCCESS;
    }
    default:
        break;
    }
    s3eErrorSet_internal(S3E_DEBUG_DEVICE_ID, S3E_ERROR_PARAM, S3E_ERROR_PRI_NORMAL);
    return S3E_RESULT_ERROR;
}

s3eBool s3eDebugIsDebuggerPresent(void)
{
    int v = 0;
    if (!s3eDebugInternal::readSetting("commandline", "db", &v))
        return 0;
    return (s3eBool)(v & 0xff);
}

// ---- Trace file ----

void s3eDebugTraceFlush(void)
{
    Guard guard(lock());
    if (FILE* f = traceFile())
        std::fflush(f);
}

void s3eDebugTraceClearFile(void)
{
    {
        Guard guard(lock());
        s3eDebugGlobals& g = debugGlobals();
        closeTraceFile();
        FILE* f = openCurrentTraceFile();
        if (!f)
            return;
        if (f != stderr && ftruncate(fileno(f), 0) != 0) {
            std::fclose(f);
            return;
        }
        g.traceFile = f;
    }
    s3eDebugTraceLinef("-- TRACE FILE TRUNCATED --");
}

// ---- Channel overrides ----

void s3eDebugTraceChannelOverride(const char* channel, s3eBool on)
{
    IwDebugTraceChannelOverride(channel, on);
}

void s3eDebugTraceChannelOverrideReset(const char* channel)
{
    IwDebugTraceChannelOverrideReset(channel);
}

void s3eDebugTraceChannelSwitch(const char* channel, s3eBool on)
{
    IwDebugTraceChannelSwitch(channel, on);
}

// ---- Errors and autostop ----

int32 s3eDebugGetError(void)
{
    return s3eErrorGet(S3E_DEBUG_DEVICE_ID);
}

const char* s3eDebugGetErrorString(void)
{
    return "";
}

// The frame pump asks every frame; a run with no autostop armed answers from the flag alone.
uint64 s3eDebugGetAutoStopTime_internal(void)
{
    if (!std::atomic_ref<s3eBool>(debugGlobals().autoStopArmed).load(std::memory_order_acquire))
        return 0;
    Guard guard(lock());
    return debugGlobals().autoStopArmed ? debugGlobals().autoStopTime : 0;
}

s3eBool s3eDebugAutoStopRefused_internal(void)
{
    return debugGlobals().autoStopRefused;
}

void s3eDebugClearAutoStop_internal(void)
{
    Guard guard(lock());
    std::atomic_ref<s3eBool>(debugGlobals().autoStopArmed).store(0, std::memory_order_release);
    debugGlobals().autoStopTime = 0;
}

// ---- Life cycle ----

void s3eDebugReadConfig(int32 flag)
{
    s3eDebugGlobals& g = debugGlobals();
    if (flag == 0) {
        g.errorMode = 0;
        g.assertMode = 0;
        g.traceToConsole = settingOr("SysTraceToConsole", g.traceToConsole) ? 1 : 0;
        const bool toFile = settingOr("SysTraceToFile", 0) != 0;
        if (toFile && !g.traceFile) {
            if (startTraceToFile())
                writeBanner();
        } else if (!toFile && g.traceFile) {
            stopTraceToFile();
        } else if (toFile) {
            writeBanner();
        }
        g.traceEnabled = settingOr("SysTrace", 0) ? 1 : 0;
    }

    g.assertMode = (settingOr("SysAssertDontStop", 0) || settingOr("AssertDontStop", 0)) ? 1 : 0;
    g.assertEnabled = settingOr("SysAssert", 1) ? 1 : 0;
    int dontStop = 0;
    g.errorMode = (!settingPresent("SysErrorDontStop", &dontStop) || dontStop == 1) ? 1 : 0;

    const int quitAfter = quitAfterSetting();
    const int autoStop = settingOr("AutoStop", -1);
    const int stopAt = quitAfter > autoStop ? quitAfter : autoStop;
    if (stopAt >= 0) {
        S3E_TRACE("DEVICE_VERBOSE", "Marking for autostop %d", stopAt);
        {
            Guard guard(lock());
            // The stop time 0 reads as "none armed" to the frame pump: a stop at 0 is a stop
            // at the first millisecond, not a run that never ends.
            g.autoStopTime = stopAt > 0 ? (uint64)stopAt : 1;
            std::atomic_ref<s3eBool>(g.autoStopArmed).store(1, std::memory_order_release);
        }
        // An unattended run must not wait for a button.
        if (g.errorMode == 0)
            g.errorMode = 2;
        if (g.assertMode == 0)
            g.assertMode = 2;
    }
}

s3eResult s3eDebugInit(void)
{
    s3eDebugGlobals& g = debugGlobals();
    g.assertEnabled = 1;
    if (g.traceEnabled) {
        g.traceToConsole = std::getenv("S3E_QUIET") == nullptr ? 1 : 0;
        s3eDebugTraceLinef("-- START TRACE --");
        if (!g.traceFile)
            startTraceToFile();
        writeBanner();
    }
    // From here on the settings decide where lines go.
    s3eDebugKeepEarlyLines_internal(S3E_FALSE);
    return S3E_RESULT_SUCCESS;
}

void s3eDebugTerminate(void)
{
    s3eDebugTraceLinef("-- END TRACE --");
    Guard guard(lock());
    closeTraceFile();
    s3eFreeGlobals(S3E_MODULE_DEBUG, &g_s3eDebugGlobals, sizeof(g_s3eDebugGlobals));
}

}  // extern "C"
