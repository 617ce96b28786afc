/* The device module: start-up bookkeeping, the frame pump, device state, notifications
   and properties. */
#ifndef S3E_DEVICE_H
#define S3E_DEVICE_H

#include "s3eTypes.h"

/* Module indices of the process-wide word of filled module records. */
#define S3E_MODULE_CALLBACKS 3
#define S3E_MODULE_DEVICE 4
#define S3E_MODULE_KEYBOARD 5
#define S3E_MODULE_AUDIO 6
#define S3E_MODULE_SURFACE 9
#define S3E_MODULE_FILE 13
#define S3E_MODULE_CONFIG 14
#define S3E_MODULE_DEBUG 15
#define S3E_MODULE_TIMER 20
#define S3E_MODULE_POINTER 26
#define S3E_MODULE_ACCELEROMETER 27

/* Bits of the initialised-module mask. */
#define S3E_DEVICE_INIT_AUDIO (1u << 2)
#define S3E_DEVICE_INIT_POINTER (1u << 4)
#define S3E_DEVICE_INIT_KEYBOARD (1u << 5)
#define S3E_DEVICE_INIT_SURFACE (1u << 6)
#define S3E_DEVICE_INIT_TIMER (1u << 8)
#define S3E_DEVICE_INIT_DEBUG (1u << 13)
#define S3E_DEVICE_INIT_FILE (1u << 14)
#define S3E_DEVICE_INIT_CONFIG (1u << 16)
#define S3E_DEVICE_INIT_ERROR (1u << 20)
#define S3E_DEVICE_INIT_CALLBACKS (1u << 24)
#define S3E_DEVICE_INIT_DEVICE (1u << 28)
#define S3E_DEVICE_INIT_ACCELEROMETER (1u << 29)

/* Device notifications (callback ids of device 0). */
typedef enum s3eDeviceCallback {
    S3E_DEVICE_PAUSE = 0,
    S3E_DEVICE_UNPAUSE = 1,
    S3E_DEVICE_EXIT = 2,
    S3E_DEVICE_MEMORY_LOW = 16,
    S3E_DEVICE_VOL_UP = 17,
    S3E_DEVICE_VOL_DOWN = 18,
    S3E_DEVICE_MAINS_POWER_CHANGED = 20,
    S3E_DEVICE_NETWORK_ONLINE = 24,
    S3E_DEVICE_NETWORK_OFFLINE = 25,
    S3E_DEVICE_CALLBACK_MAX = 34
} s3eDeviceCallback;

/* deviceState values. */
#define S3E_DEVICE_STATE_PAUSED 3
#define S3E_DEVICE_STATE_QUITTING 4
#define S3E_DEVICE_STATE_RUNNING 5

/* Device properties answered by this module. Fixed width: a caller may ask for a property this
   module does not answer, and gets a parameter error. */
typedef enum s3eDeviceProperty : int32 {
    S3E_DEVICE_OS = 0, /* the operating system's name: "LINUX", "OSX", "IPHONE", "ANDROID", ... */
    S3E_DEVICE_STATE = 5,
    S3E_DEVICE_MEM_FREE = 6,  /* bytes; the KiB of property 30 times 1024 */
    S3E_DEVICE_MEM_TOTAL = 7, /* bytes; the KiB of property 29 times 1024 */
    S3E_DEVICE_ARCHITECTURE = 8,
    S3E_DEVICE_S3E_VERSION = 9,
    S3E_DEVICE_OS_VERSION = 13,
    S3E_DEVICE_EXIT_CODE = 15,
    S3E_DEVICE_FPU = 16,
    S3E_DEVICE_SDK_VERSION = 19,
    S3E_DEVICE_NUM_CPU_CORES = 28,
    S3E_DEVICE_TOTAL_RAM = 29, /* KiB */
    S3E_DEVICE_FREE_RAM = 30,  /* KiB */
    S3E_DEVICE_QUIT_ALLOWED = 42
} s3eDeviceProperty;

/* Largest 32-bit wait: yield until something happens. */
#define S3E_DEVICE_YIELD_FOREVER 0x7fffffff

typedef struct s3eDeviceGlobals {
    uint32 initialisedMask;
    s3eBool running;
    s3eBool terminated;
    uint64 lastTimerTickTime;
    uint64 lastYieldTime;
    uint64 lastEventTime;
    uint8 pauseRequested;
    uint8 deviceQuitRequested;
    uint8 handleCpuExceptions;
    int32 deviceState;
    int32 overrideArch;
    int32 overrideVfp;
    uint8 exitCode;
    int32 deviceNetworkOnlineCount;
    s3eBool (*eventHook)(void* sdlEvent);
} s3eDeviceGlobals;

S3E_BEGIN_C_DECL

extern s3eDeviceGlobals g_s3eDeviceGlobals;

/* Start-up bookkeeping. */
void s3eInitGlobals(uint32 index, void* record, uint32 size);
void s3eFreeGlobals(uint32 index, void* record, uint32 size);
void s3eFreeAllGlobals(void);
/* The process-wide word of filled module records. */
uint32 s3eGetGlobalsMask_internal(void);
s3eBool s3eDeviceIsInitialised(uint32 maskBits);
s3eBool s3eDeviceAppIsRunning(void);
s3eResult s3eInitDisplaySubsystems(void);
s3eBool s3eIsDisplaySubsystemInitDeferred(void);
int runMain(void);
void s3eDeviceTerminate(void);

/* Life cycle. */
s3eResult s3eDeviceInit(void);
void s3eDeviceReadConfig(void);
/* The timer module resets the yield bookkeeping when it starts. */
void s3eDeviceResetYieldTimes_internal(uint64 now);

/* The pump and requests. */
uint64 s3eDeviceYield(int32 ms);
s3eBool s3eDeviceCheckQuitRequest(void);
s3eBool s3eDeviceCheckPauseRequest(void);
void s3eDeviceRequestQuit(void);
void s3eDeviceNotify(int32 notification, int32 value);
void s3eDeviceUnYield(void);
void s3eDeviceNotifyEvent(void);
void s3eDeviceSleep(uint32 ms);
void s3eDeviceVolumeChange(int32 up);
void s3eDeviceSignalMainsPowerChanged(int32 state);
void s3eSetHandleEventHook(s3eBool (*hook)(void* sdlEvent));
s3eBool (*s3eGetHandleEventHook(void))(void* sdlEvent);

/* Registration. */
s3eResult s3eDeviceRegister(s3eDeviceCallback notification, s3eCallback fn, void* userData);
s3eResult s3eDeviceUnRegister(s3eDeviceCallback notification, s3eCallback fn);

/* Properties. */
int32 s3eDeviceGetInt(s3eDeviceProperty property);
const char* s3eDeviceGetString(s3eDeviceProperty property);
s3eResult s3eDeviceSetInt(s3eDeviceProperty property, int32 value);
const char* s3eDeviceArchitectureToString(int32 arch);
const char* s3eDeviceGetArchFamily(int32 arch);
const char* s3eDeviceGetFullVersionString(void);
s3eBool s3eDeviceVersionCheck(int32 major, int32 minor);
const char* s3eDeviceGetAppName(void);
int32 s3eDeviceGetError(void);
const char* s3eDeviceGetErrorString(void);
int32 s3eDeviceLocaleToLang(const char* locale);
const char* s3eDeviceLangCodeToCountryCode(const char* lang);
double getIPhoneScaleFactor(void);
/* The operating system's version as the platform reports it to the program. */
typedef struct s3eDeviceOSVersion {
    int32 m_Major;
    int32 m_Minor;
    int32 m_Patch;
} s3eDeviceOSVersion;
/* Every part is 0: the program reads the version through the properties instead. */
s3eDeviceOSVersion s3eDeviceGetOSVersion(void);
void s3eDeviceBacklightOn(void);
/* Allows or prevents the system's screen saver while the program runs. */
void s3eDeviceSetScreenSaverEnabled_internal(s3eBool enabled);
int32 s3eDeviceNetworkCheckStart(void);
int32 s3eDeviceNetworkCheckStop(void);
void s3eDeviceExit(int32 code);

/* Key code of a windowing-library scan code (0 when unmapped). */
int32 s3eDeviceScanCodeToKey_internal(int32 scanCode);
void s3eDeviceResetTerminated_internal(void);
/* Brings one module up: its trace lines on "DEVICE", its mask bit on success. */
s3eBool s3eDeviceBringUp_internal(const char* name, s3eResult (*init)(void), uint32 maskBit);

/* Waits until the pacing clock (s3eTimerGetPacingNs_internal), read as `now` by the caller,
   reaches deadlineNs: whole milliseconds as s3eDeviceYield (events, timers and callbacks
   served), the rest asleep, never polling the clock. Returns the clock's last reading: at
   once when the deadline has passed, early when a quit was requested. */
uint64 s3eDeviceYieldUntil_internal(uint64 now, uint64 deadlineNs);

/* Test hook: replaces the sleep of the pump (null restores SDL_Delay), so tests can run
   the pump on a virtual clock. */
void s3eDeviceSetSleepHook_internal(void (*sleep)(uint32 ms));

/* The application entry, called by SDL_main. */
int s3eMain(void);
int SDL_main(int argc, char** argv);

S3E_END_C_DECL

#endif
