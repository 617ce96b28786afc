// The device module's operating-system back end on Linux: the properties only the system
// knows, the iOS-named folder settings, and the frame pump's hooks (which do nothing here).
#include "s3eDeviceBackend.h"

#include "IwDebug.h"
#include "s3eConfig.h"
#include "s3eDevice.h"
#include "s3eError.h"
#include "s3eFile.h"
#include "s3eWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <pthread.h>
#include <set>
#include <string>
#include <sys/prctl.h>
#include <sys/utsname.h>
#include <utility>
#include <vector>
#include <unistd.h>

// The keyboard module answers which key an abstract game key is mapped to. Until it is
// linked in, no key counts as mapped.
extern "C" int32 s3eKeyboardGetAbstractGameKeyMapping(int32 abstractKey) __attribute__((weak));

namespace {

// Ctrl+C and SIGTERM end the program through the pump's quit path, so the game shuts down
// as when its window is closed. The handlers are ours whatever the starting disposition
// (a shell starts background jobs with SIGINT ignored); each fires once and restores the
// default, so a second Ctrl+C ends a shutdown that hangs.
volatile std::sig_atomic_t g_terminationRequested = 0;
const int kTerminationSignals[] = {SIGINT, SIGTERM};
struct sigaction g_previousActions[2];
bool g_handlersInstalled = false;

void onTerminationSignal(int)
{
    g_terminationRequested = 1;
}

// While a message box is up the signals keep their default action (ending the process).
// A process forked to show the box ends with this one.
volatile std::sig_atomic_t g_modalBoxUp = 0;
pid_t g_forkingProcess = 0;

void noteForkingProcess()
{
    g_forkingProcess = getpid();
}

void endWithParentWhileBoxIsUp()
{
    if (!g_modalBoxUp)
        return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have ended before the line above.
    if (getppid() != g_forkingProcess)
        _exit(1);
}

// Our handler or the default for both signals; `previous` (two entries) keeps what was set.
void setTerminationAction(void (*handler)(int), struct sigaction* previous = nullptr)
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = handler == SIG_DFL ? 0 : SA_RESETHAND | SA_RESTART;
    for (int i = 0; i < 2; ++i)
        sigaction(kTerminationSignals[i], &action, previous ? &previous[i] : nullptr);
}

void installTerminationHandlers()
{
    if (g_handlersInstalled)
        return;
    g_terminationRequested = 0;
    setTerminationAction(onTerminationSignal, g_previousActions);
    g_handlersInstalled = true;
    static bool forkHookAdded = false;
    if (!forkHookAdded)
        forkHookAdded = pthread_atfork(noteForkingProcess, nullptr, endWithParentWhileBoxIsUp) == 0;
}

void restoreTerminationHandlers()
{
    if (!g_handlersInstalled)
        return;
    for (int i = 0; i < 2; ++i)
        sigaction(kTerminationSignals[i], &g_previousActions[i], nullptr);
    g_handlersInstalled = false;
}

// Device properties this back end answers.
enum {
    kOS = 0,
    kClassText = 1,  // a text property
    kOSVersion = 1,
    kID = 2,
    kPhoneNumber = 3,
    kLanguage = 4,
    kArchitecture = 8,
    kBatteryLevel = 10,
    kKeyboardMapping = 11,
    kMainsPower = 12,
    kOSVersionText = 13,
    kUnusedText = 14,
    kFPU = 16,
    kLocale = 20,
    kName = 21,
    kProximity = 24,
    kUniqueID = 25,
    kIMSI = 26,
    kTotalMemoryKiB = 29,
    kFreeMemoryKiB = 30,
    kTimeZone = 31,
    kProcessID = 33,
    kAlwaysOne = 34,
    kTimeZoneStandard = 36,
    kTimeZoneDaylight = 37,
    kDensity = 39,
};

// The operating-system number of Linux: none of the numbers the engine gives a device type
// to (3, 4, 11, 13, 14, 18, 19, 23), so it reads as an unsupported device type there.
const int32 kLinuxOSNumber = 5;

// Architecture numbers (their names and families are the device module's).
const int32 kArchUnknown = -1;
const int32 kArchARMv6 = 5;
const int32 kArchX86 = 9;
const int32 kArchPPC = 10;
const int32 kArchAMD64 = 11;
const int32 kArchARMv7A = 12;
const int32 kArchARMv8A = 14;
const int32 kArchAArch64 = 15;

// Abstract game key 210 and key code 73 (the left soft key).
const int32 kAbstractKeyB = 210;
const int32 kKeyLeftSoftKey = 73;

const size_t kTextSize = 64;

// Text results share one buffer, valid until the next text query.
char g_text[kTextSize];
// The identifier of the last machine-identifier query.
char g_machineID[kTextSize];

// Copies what fits, always terminated: the properties' texts are cut to the buffer.
void copyText(char* out, size_t size, const char* text)
{
    const size_t n = text ? strnlen(text, size - 1) : 0;
    std::memcpy(out, text ? text : "", n);
    out[n] = 0;
}

const char* setText(const char* text)
{
    copyText(g_text, sizeof g_text, text);
    return g_text;
}

int32 unsupportedInt()
{
    s3eErrorSet_internal(S3E_DEVICE_ID_DEVICE, S3E_ERROR_PARAM, S3E_ERROR_PRI_NORMAL);
    return -1;
}

const char* unsupportedText()
{
    s3eErrorSet_internal(S3E_DEVICE_ID_DEVICE, S3E_ERROR_PARAM, S3E_ERROR_PRI_NORMAL);
    return "";
}

bool systemName(struct utsname* u)
{
    return uname(u) == 0;
}

// Counts distinct (package, core) pairs; hyper-threads share a core.
long countPhysicalCores()
{
    FILE* f = std::fopen("/proc/cpuinfo", "r");
    if (!f)
        return 0;
    std::set<std::pair<int, int>> cores;
    int physical = 0;
    int core = -1;
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
        int v = 0;
        if (std::sscanf(line, "physical id : %d", &v) == 1)
            physical = v;
        else if (std::sscanf(line, "core id : %d", &v) == 1)
            core = v;
        else if (line[0] == '\n') {
            if (core >= 0)
                cores.insert({physical, core});
            core = -1;
        }
    }
    if (core >= 0)
        cores.insert({physical, core});
    std::fclose(f);
    return (long)cores.size();
}

// A field of /proc/meminfo in KiB, or -1.
long long memInfoKiB(const char* field)
{
    FILE* f = std::fopen("/proc/meminfo", "r");
    if (!f)
        return -1;
    const size_t n = std::strlen(field);
    long long value = -1;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
            if (std::sscanf(line + n + 1, "%lld", &value) != 1)
                value = -1;
            break;
        }
    }
    std::fclose(f);
    return value;
}

int32 memoryProperty(const char* field)
{
    const long long kib = memInfoKiB(field);
    if (kib < 0)
        return -1;
    return kib > 2147483647LL ? 2147483647 : (int32)kib;
}

// The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty; the C locale when
// none is.
const char* localeName()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v)
            return v;
    }
    return "C";
}

int32 architecture(const char* machine)
{
    if (std::strcmp(machine, "x86_64") == 0)
        return kArchAMD64;
    if (std::strcmp(machine, "aarch64") == 0 || std::strcmp(machine, "arm64") == 0)
        return kArchAArch64;
    if (machine[0] == 'i' && std::strcmp(machine + 2, "86") == 0)
        return kArchX86;
    if (std::strncmp(machine, "armv8", 5) == 0)
        return kArchARMv8A;
    if (std::strncmp(machine, "armv7", 5) == 0)
        return kArchARMv7A;
    if (std::strncmp(machine, "armv6", 5) == 0)
        return kArchARMv6;
    if (std::strncmp(machine, "ppc", 3) == 0)
        return kArchPPC;
    return kArchUnknown;
}

// "major.minor..." of the kernel release as major × 1000 + minor × 10.
int32 osVersionNumber()
{
    struct utsname u;
    int major = 0;
    int minor = 0;
    if (!systemName(&u) || std::sscanf(u.release, "%d.%d", &major, &minor) != 2 || major < 0 || minor < 0 ||
        major > 2000000 || minor > 99)
        return unsupportedInt();
    return major * 1000 + minor * 10;
}

std::string readLine(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return std::string();
    char line[128];
    std::string out;
    if (std::fgets(line, sizeof line, f))
        out = line;
    std::fclose(f);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' '))
        out.pop_back();
    return out;
}

// The folder of the system's battery (not a peripheral's), or an empty text.
std::string batteryFolder()
{
    const char* const base = "/sys/class/power_supply";
    DIR* dir = opendir(base);
    if (!dir)
        return std::string();
    std::vector<std::string> names;
    while (const dirent* e = readdir(dir))
        if (e->d_name[0] != '.')
            names.push_back(e->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        // Built by appending: GCC 12 warns of a false bound on the temporary of base + "/".
        std::string folder(base);
        folder.append("/").append(name);
        if (readLine(folder + "/type") != "Battery")
            continue;
        // A mouse's or headset's battery says "Device".
        if (readLine(folder + "/scope") == "Device")
            continue;
        return folder;
    }
    return std::string();
}

int32 batteryLevel()
{
    const std::string folder = batteryFolder();
    if (folder.empty())
        return unsupportedInt();
    int level = -1;
    if (std::sscanf(readLine(folder + "/capacity").c_str(), "%d", &level) != 1 || level < 0)
        return unsupportedInt();
    return level > 100 ? 100 : level;
}

int32 batteryCharging()
{
    const std::string folder = batteryFolder();
    if (folder.empty())
        return unsupportedInt();
    const std::string status = readLine(folder + "/status");
    return status == "Charging" || status == "Full" ? 1 : 0;
}

// The mean of the display's horizontal and vertical dots per inch, truncated.
int32 screenDensity()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return unsupportedInt();
    int display = 0;
    if (SDL_Window* w = s3eWindowGetSDLWindow()) {
        display = SDL_GetWindowDisplayIndex(w);
        if (display < 0)
            display = 0;
    }
    float diagonal = 0;
    float horizontal = 0;
    float vertical = 0;
    if (SDL_GetDisplayDPI(display, &diagonal, &horizontal, &vertical) != 0 || horizontal <= 0 || vertical <= 0)
        return unsupportedInt();
    return (int32)((horizontal + vertical) / 2);
}

const char* machineIdentifier()
{
    struct utsname u;
    copyText(g_machineID, sizeof g_machineID, systemName(&u) ? u.machine : "");
    return g_machineID;
}

// The locale's identifier: the locale name without its codeset and modifier.
const char* localeIdentifier()
{
    const char* name = localeName();
    const size_t n = std::strcspn(name, ".@");
    char id[kTextSize];
    std::snprintf(id, sizeof id, "%.*s", (int)n, name);
    return setText(id);
}

const char* timeZoneAbbreviation(int which)
{
    tzset();
    if (which == 0 || which == 1)
        return setText(tzname[which]);
    const time_t now = std::time(nullptr);
    struct tm local;
    if (!localtime_r(&now, &local))
        return unsupportedText();
    return setText(local.tm_zone);
}

// Moves every entry of the documents folder into the cache folder.
void moveDocumentsToCache(const char* cache)
{
    const char* documents = s3eFileGetDrivePrefix(S3E_FILE_DRIVE_RAM);
    DIR* dir = (documents && *documents) ? opendir(documents) : nullptr;
    if (!dir) {
        S3E_TRACE("DEVICE", "No files found to move");
        return;
    }
    std::vector<std::string> names;
    while (const dirent* e = readdir(dir))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.push_back(e->d_name);
    closedir(dir);
    for (const std::string& name : names) {
        const std::string from = std::string(documents) + "/" + name;
        const std::string to = std::string(cache) + "/" + name;
        S3E_TRACE("DEVICE_VERBOSE", "Moving: %s to %s", from.c_str(), to.c_str());
        // An entry that cannot be moved (one of that name in the cache folder) stays.
        std::rename(from.c_str(), to.c_str());
    }
    S3E_TRACE("DEVICE",
              "Existing files moved internally from /Documents to Library/Caches - these will no "
              "longer be backed up");
}

// Known machine identifiers and their model numbers, in the order they are matched.
struct ModelEntry {
    const char* identifier;
    int32 model;
};
const ModelEntry kModels[] = {
    {"iPhone1,1", 0}, {"iPhone1,2", 1}, {"iPhone2,1", 2},  {"iPhone3,1", 3},  {"iPhone3,3", 4}, {"iPhone4,1", 4},
    {"iPhone5,1", 5}, {"iPhone5,2", 5}, {"iPhone5,3", 6},  {"iPhone5,4", 6},  {"iPhone6,1", 7}, {"iPhone6,2", 7},
    {"iPhone7,2", 8}, {"iPhone7,1", 9}, {"iPhone8,1", 10}, {"iPhone8,2", 11}, {"iPod1,1", 25},  {"iPod2,1", 26},
    {"iPod3,1", 27},  {"iPod4,1", 28},  {"iPod5,1", 29},   {"iPod7,1", 30},   {"iPad1,1", 13},  {"iPad2,1", 14},
    {"iPad2,2", 14},  {"iPad2,3", 14},  {"iPad2,4", 14},   {"iPad2,5", 15},   {"iPad2,6", 15},  {"iPad2,7", 15},
    {"iPad3,1", 16},  {"iPad3,2", 16},  {"iPad3,3", 16},   {"iPad3,4", 17},   {"iPad3,5", 17},  {"iPad3,6", 17},
    {"iPad4,1", 18},  {"iPad4,2", 18},  {"iPad4,4", 20},   {"iPad4,5", 20},   {"iPad4,7", 21},  {"iPad4,8", 21},
    {"iPad4,9", 21},  {"iPad5,1", 22},  {"iPad5,2", 22},   {"iPad5,3", 19},   {"iPad5,4", 19},  {"iPad6,7", 23},
    {"iPad6,8", 23},  {"i386", 32},     {"x86_64", 32},
};
const int32 kModelOtherIPod = 31;
const int32 kModelOtherIPad = 24;
const int32 kModelAppleTV = 34;
const int32 kModelOther = 12;

// Dots per inch of models 0 to 30; model 24 (an unknown pad) has none.
const int32 kModelDensity[31] = {163, 163, 163, 326, 326, 326, 326, 326, 326, 401, 326, 401, 401, 132, 132, 163,
                                 264, 264, 264, 264, 326, 326, 326, 264, -1,  163, 163, 163, 326, 326, 326};

// Bytes of the UTF-8 sequence that starts with this byte (1 for a stray byte).
size_t utf8SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

}  // namespace

extern "C" {

int32 s3eDeviceGetHash(const char* text)
{
    uint32 hash = 5381;
    for (const char* p = text ? text : ""; *p; ++p)
        hash = hash * 33u + (uint32)(int32)(signed char)*p;
    return hash < 2 ? 1 : (int32)hash;
}

int32 s3eDeviceModelFromIdentifier_internal(const char* identifier)
{
    const char* id = identifier ? identifier : "";
    for (const ModelEntry& e : kModels)
        if (std::strcmp(id, e.identifier) == 0)
            return e.model;
    if (std::strstr(id, "iPod"))
        return kModelOtherIPod;
    if (std::strstr(id, "iPad"))
        return kModelOtherIPad;
    if (std::strstr(id, "AppleTV"))
        return kModelAppleTV;
    return kModelOther;
}

int32 s3eDeviceModelDensity_internal(int32 model)
{
    return model >= 0 && model < 31 ? kModelDensity[model] : -1;
}

int32 s3eDeviceGetIOSModel(void)
{
    struct utsname u;
    return s3eDeviceModelFromIdentifier_internal(systemName(&u) ? u.machine : "");
}

int32 UI_USER_INTERFACE_IDIOM(void)
{
    return 0;
}

s3eBool s3eDeviceIsAnIPhone(void)
{
    return UI_USER_INTERFACE_IDIOM() == 0 ? S3E_TRUE : S3E_FALSE;
}

s3eBool s3eDeviceIsAnIPad(void)
{
    return UI_USER_INTERFACE_IDIOM() == 1 ? S3E_TRUE : S3E_FALSE;
}

s3eBool s3eDeviceIsAnAppleTV(void)
{
    return UI_USER_INTERFACE_IDIOM() == 2 ? S3E_TRUE : S3E_FALSE;
}

double s3eIOSGetBackingScaleFactor(void)
{
    SDL_Window* w = s3eWindowGetSDLWindow();
    if (!w)
        return 2.0;
    int points = 0, h = 0, pixels = 0;
    SDL_GetWindowSize(w, &points, &h);
    SDL_GL_GetDrawableSize(w, &pixels, &h);
    if (points <= 0 || pixels <= 0)
        return 2.0;
    return (double)pixels / points;
}

s3eBool s3eGetLimitedUTF8CString(const char* text, char* out, int32 size)
{
    if (!out || size <= 0)
        return S3E_FALSE;
    const char* t = text ? text : "";
    const size_t length = std::strlen(t);
    if (length < (size_t)size) {
        std::memcpy(out, t, length + 1);
        return S3E_TRUE;
    }
    // The first size - 1 characters, when their bytes fit.
    size_t bytes = 0;
    for (int32 chars = 0; chars < size - 1 && bytes < length; ++chars)
        bytes += utf8SequenceLength((unsigned char)t[bytes]);
    if (bytes > length || bytes >= (size_t)size)
        bytes = 0;
    std::memcpy(out, t, bytes);
    out[bytes] = 0;
    return S3E_FALSE;
}

void s3eDeviceExitLoader(int32 status)
{
    std::exit(status);
}

s3eResult s3eDeviceInit_platform(void)
{
    installTerminationHandlers();
    return S3E_RESULT_SUCCESS;
}

void s3eDeviceTerminate_platform(void)
{
    restoreTerminationHandlers();
}

s3eBool s3eDeviceModalBox_platform(s3eBool up)
{
    if (up) {
        if (g_terminationRequested)
            return S3E_FALSE;
        g_modalBoxUp = 1;
        setTerminationAction(SIG_DFL);
    } else {
        g_modalBoxUp = 0;
        if (g_handlersInstalled)
            setTerminationAction(onTerminationSignal);
    }
    return S3E_TRUE;
}

s3eBool s3eDeviceTakeTerminationRequest_platform(void)
{
    if (!g_terminationRequested)
        return S3E_FALSE;
    g_terminationRequested = 0;
    return S3E_TRUE;
}

// The file module's path set-up gives "tmp://" and "cache://" their folders on this system;
// what is left are the two switches that keep the documents out of the device's backups,
// whose cache folder here is the "cache://" drive's.
void s3eDeviceReadConfig_platform(void)
{
    const bool cacheForRam = s3eConfigGetBool("IOSFileUseCacheForRam", S3E_FALSE) != 0;
    const bool moveToCache = s3eConfigGetBool("IOSFileMoveDataToCache", S3E_FALSE) != 0;
    const char* cache = s3eFileGetDrivePrefix(S3E_FILE_DRIVE_CACHE);
    if (!cache || !*cache) {
        S3E_TRACE("DEVICE", "Find iOS app home drive failed - extra drives not set");
        if (moveToCache)
            S3E_TRACE("DEVICE", "Ignoring [s3e] IOSFileMoveDataFolderContents as cache folder is not available");
        if (cacheForRam)
            S3E_TRACE("DEVICE", "Ignoring [s3e] IOSFileUseCacheForRam as cache folder is not available");
        return;
    }
    // The prefix text belongs to the file module, which may change it below.
    const std::string folder = cache;
    if (moveToCache) {
        S3E_TRACE("DEVICE", "Using [s3e] IOSFileMoveDataToCache");
        moveDocumentsToCache(folder.c_str());
    }
    if (cacheForRam) {
        // The drive is set already, so this reports failure, but the folder takes effect.
        s3eFileSetDrivePrefix("ram://", folder.c_str());
        S3E_TRACE("DEVICE",
                  "Using [s3e] IOSFileUseCacheForRam: ram:// (and drive-less file operations) use "
                  "/Library/Cache - files will never be backed up to iCloud/iTunes");
    }
}

void s3eDeviceTick_platform(void) {}

void s3eDeviceYield_platform(void) {}

// The pump sleeps with SDL_Delay; there is nothing to wake on this back end.
void s3eDeviceWake_platform(void) {}

int32 s3eDeviceGetInt_platform(int32 property)
{
    switch (property) {
    case kOS:
        return kLinuxOSNumber;
    case kOSVersion:
        return osVersionNumber();
    case kID:
    case kUniqueID:
        return s3eDeviceGetHash(machineIdentifier());
    case kLanguage: {
        char first[33];
        copyText(first, sizeof first, localeName());
        return s3eDeviceLocaleToLang(first);
    }
    case kArchitecture: {
        struct utsname u;
        return systemName(&u) ? architecture(u.machine) : kArchUnknown;
    }
    case kBatteryLevel:
        return batteryLevel();
    case kKeyboardMapping: {
        // Through a pointer: where the keyboard module is compiled into this unit, the
        // weak name itself counts as never null.
        int32 (*mapping)(int32) = s3eKeyboardGetAbstractGameKeyMapping;
        return mapping && mapping(kAbstractKeyB) == kKeyLeftSoftKey ? 1 : 0;
    }
    case kMainsPower:
        return batteryCharging();
    case kOSVersionText:
        return 0;
    case kFPU: {
        // Floating point is part of the 64-bit ARM architecture; the number is ARM's.
        struct utsname u;
        if (systemName(&u) && architecture(u.machine) == kArchAArch64)
            return 3;
        return unsupportedInt();
    }
    case kTotalMemoryKiB:
        return memoryProperty("MemTotal");
    case kFreeMemoryKiB:
        return memoryProperty("MemFree");
    case kProcessID:
        return (int32)getpid();
    case kAlwaysOne:
        return 1;
    case kDensity: {
        // A listed model's own density; any other machine (every desktop: model 12 or 32)
        // measures its display.
        const int32 model = s3eDeviceGetIOSModel();
        const int32 known = model == kModelOther ? -1 : s3eDeviceModelDensity_internal(model);
        return known > 0 ? known : screenDensity();
    }
    case kProximity:  // no proximity sensor on this system
    default:
        return unsupportedInt();
    }
}

const char* s3eDeviceGetString_platform(int32 property)
{
    switch (property) {
    case kOS:
        return "LINUX";
    case kClassText:
        return "LINUX_DESKTOP";
    case kID:
        return setText(machineIdentifier());
    case kUniqueID:
        return setText(g_machineID);
    case kPhoneNumber:
    case kIMSI:
        s3eErrorSet_internal(S3E_DEVICE_ID_DEVICE, S3E_ERROR_UNAVAILABLE, S3E_ERROR_PRI_NORMAL);
        return "";
    case kOSVersionText: {
        struct utsname u;
        if (!systemName(&u))
            return unsupportedText();
        return setText((std::string(u.sysname) + " " + u.release).c_str());
    }
    case kUnusedText:
        return "";
    case kLocale:
        return localeIdentifier();
    case kName: {
        struct utsname u;
        return systemName(&u) ? setText(u.nodename) : unsupportedText();
    }
    case kTimeZone:
        return timeZoneAbbreviation(-1);
    case kTimeZoneStandard:
        return timeZoneAbbreviation(0);
    case kTimeZoneDaylight:
        return timeZoneAbbreviation(1);
    default:
        return unsupportedText();
    }
}

long s3eDevicePhysicalCores_platform(void)
{
    long n = countPhysicalCores();
    if (n <= 0)
        n = sysconf(_SC_NPROCESSORS_ONLN);
    return n;
}

// Resets the screen saver's countdown the way the system's own activity does: by turning
// it off and on again. When the program keeps the screen awake already, that stays so.
void s3eDeviceBacklightOn(void)
{
    if (!SDL_IsScreenSaverEnabled())
        return;
    SDL_DisableScreenSaver();
    SDL_EnableScreenSaver();
}

void s3eDeviceSetScreenSaverEnabled_internal(s3eBool enabled)
{
    if (enabled)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

}  // extern "C"
