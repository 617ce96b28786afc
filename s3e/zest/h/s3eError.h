/* Module errors: each platform module keeps its last error code and level in a slot
   named by its device id; the module's GetError reads and clears it. */
#ifndef S3E_ERROR_H
#define S3E_ERROR_H

#include "s3eTypes.h"

/* Device ids: the numbers of the notifying modules in the callback registry, and of
   the error slots (0 to 32). */
enum {
    S3E_DEVICE_ID_DEVICE = 0,
    S3E_DEVICE_ID_FILE = 1,
    S3E_DEVICE_ID_SURFACE = 2,
    S3E_DEVICE_ID_AUDIO = 3,
    S3E_DEVICE_ID_POINTER = 6,
    S3E_DEVICE_ID_DEBUG = 7,
    S3E_DEVICE_ID_KEYBOARD = 13,
    S3E_DEVICE_ID_TIMER = 14,
    S3E_DEVICE_ID_CONFIG = 18,
    S3E_DEVICE_ID_ACCELEROMETER = 25,
    S3E_DEVICE_ID_WINDOW = 26,
    S3E_DEVICE_ID_WEBVIEW = 27,
    S3E_DEVICE_ID_SCREEN_INSETS = 30,
    S3E_DEVICE_ID_APP_SERVICES = 31, /* notifications, analytics and crash-report glue */
    S3E_DEVICE_ID_GAME_CENTER = 2044488598
};

/* Highest device id that has an error slot. */
#define S3E_ERROR_MAX_DEVICE_ID 32

/* Error codes used by the platform layer itself; modules may add their own. */
enum {
    S3E_ERROR_NONE = 0,
    S3E_ERROR_PARAM = 1,       /* bad argument or unknown property */
    S3E_ERROR_TOO_MANY = 2,    /* a fixed table is full */
    S3E_ERROR_ALREADY_REG = 3, /* already registered */
    S3E_ERROR_NOT_FOUND = 4,
    S3E_ERROR_UNINITIALISED = 5, /* module not started */
    S3E_ERROR_UNAVAILABLE = 7    /* not available on this device */
};

/* Error levels. */
enum { S3E_ERROR_PRI_MINOR = 0, S3E_ERROR_PRI_NORMAL = 1, S3E_ERROR_PRI_MAJOR = 2 };

S3E_BEGIN_C_DECL

/* Reads "SysTraceError" (section "s3e", default 2) and enables recording; 0. */
s3eResult s3eErrorInit(void);
void s3eErrorTerminate(void);

/* The device's last error code, which is then cleared; 0 for an unknown device. */
int32 s3eErrorGet(uint32 deviceID);
/* As s3eErrorGet without clearing; sets *text (when given) to an empty string. */
int32 s3eErrorPeek(uint32 deviceID, const char** text);
/* Errors carry no text: always "". */
const char* s3eErrorGetString(uint32 deviceID);
void s3eErrorSetString(uint32 deviceID, const char* text);
void s3eErrorSetStringf(uint32 deviceID, const char* format, ...);

/* Records an error for a module; ignored while recording is disabled. */
void s3eErrorSet_internal(uint32 deviceID, int32 code, int32 level);
/* The same, with what it is about (a file's path, say) at the end of the traced line;
   null for nothing. */
void s3eErrorSetAbout_internal(uint32 deviceID, int32 code, int32 level, const char* about);

/* Lower and raise the enable level (errors are recorded only at level 1 or more). */
void s3eErrorDisable(void);
void s3eErrorEnable(void);

/* Bracket platform calls made from inside another platform call, so that the inner
   calls' errors are not recorded for the caller. */
void s3eInternalCallBegin(void);
void s3eInternalCallEnd(void);

S3E_END_C_DECL

#endif
