/* Platform configuration store: one process-wide set of text settings, each named by a
   section and a key. A setting is identified by a hash of section and key (IwHashString
   rule, ASCII letters folded to lower case), so lookups ignore letter case. The store is
   filled at start-up from the .icf files and the command line; integer and boolean
   readers parse the text on every call, so callers read once and keep the result.

   Errors are those of module S3E_DEVICE_ID_CONFIG: S3E_CONFIG_ERR_PARAM for a bad
   argument, S3E_CONFIG_ERR_NOT_FOUND for a missing setting, S3E_CONFIG_ERR_NOT_NUMBER for
   a value that is not an integer. Main thread only. */
#ifndef S3E_CONFIG_H
#define S3E_CONFIG_H

#include "s3eTypes.h"

/* Bytes of the buffer that s3eConfigGetString fills (1,023 characters and the NUL). */
#define S3E_CONFIG_STRING_MAX 1024

typedef enum s3eConfigError {
    S3E_CONFIG_ERR_NONE = 0,
    S3E_CONFIG_ERR_PARAM = 1,
    S3E_CONFIG_ERR_NOT_FOUND = 4,
    S3E_CONFIG_ERR_NOT_NUMBER = 6
} s3eConfigError;

/* The store; its layout is private to the module. */
typedef struct s3eConfigState s3eConfigState;

/* The module record (module index 14). */
typedef struct s3eConfigGlobals {
    s3eConfigState* g_ConfigState;
} s3eConfigGlobals;

typedef struct s3eFile s3eFile;

S3E_BEGIN_C_DECL

extern s3eConfigGlobals g_s3eConfigGlobals;

/* Creates the store (an existing one is kept, with what was already set in it); 0. */
s3eResult s3eConfigInit(void);
/* Frees the store and everything in it. */
void s3eConfigTerminate(void);

/* Reads every source: the command line, the main file (app.icf, else game.icf, or the
   command line's game-icf / app-icf), s3e.icf, the numbered extra files, then the
   command line again so that it overrides the files. 0; 1 when the main file cannot be
   opened (nothing further is read); 2 when a quit was requested meanwhile. */
int s3eReadConfigFiles(void);
/* Parses one open file into the store with the given device description (names at most
   31 characters; icfName names the file in messages). The file stays open. A null file:
   error S3E_CONFIG_ERR_PARAM, 1. */
s3eResult s3eConfigReadFile(s3eFile* file, const char* osName, const char* className, uint32 deviceID,
                            const char* runtimeName, const char* archFamily, const char* icfName);
/* Parses one open file with this device's description and closes it. */
s3eResult s3eExecReadConfigFile(s3eFile* file, const char* name);

/* Copies the value (cut to 1,023 characters) into a buffer of S3E_CONFIG_STRING_MAX
   bytes. Before s3eConfigInit: 1 without an error. */
s3eResult s3eConfigGetString(const char* section, const char* key, char* value);
/* The value read by s3eConfigGetIntFromString (its first 127 characters). */
s3eResult s3eConfigGetInt(const char* section, const char* key, int* value);
s3eResult s3eConfigGetIntS3E(const char* key, int* value);
s3eResult s3eConfigGetStringS3E(const char* key, char* value);
/* Integer of section "s3e", or the default when missing or not a number. */
int s3eConfigGet(const char* key, int defaultValue);
/* As s3eConfigGet, only the low 8 bits of the integer ("256" reads as false). */
s3eBool s3eConfigGetBool(const char* key, s3eBool defaultValue);
/* Lookups by a hash of section and key computed by the caller:
   IwHashString(key, IwHashString(section)). */
s3eResult s3eConfigGetStringHash(uint32 hash, char* value);
s3eResult s3eConfigGetIntHash(uint32 hash, int* value);
/* Tries (sections[0], keys[0]), (sections[1], keys[1]), ... over null-terminated lists,
   a shorter list repeating its last entry, until both run out. A value found under any
   pair but the first raises a "DEPRECATED" assertion naming the first pair. */
s3eResult s3eConfigGetStringMany(const char* const* sections, const char* const* keys, char* value);
s3eResult s3eConfigGetIntMany(const char* const* sections, const char* const* keys, int* value);
/* The current section first, then the older one. */
s3eResult s3eConfigGetString2(const char* section, const char* oldSection, const char* key, char* value);
s3eResult s3eConfigGetInt2(const char* section, const char* oldSection, const char* key, int* value);
/* Stores a value; with replace false an existing setting keeps its value. 0. */
s3eResult s3eConfigSetString(const char* section, const char* key, const char* value, s3eBool replace);
/* "true"/"on" give 1 and "false"/"off" 0 (by their first letters, any case); else one
   decimal, "0x" hex or leading-0 octal integer with an optional sign, trailing text
   ignored. 0 when a value was produced; 1 leaves *value unchanged. */
s3eResult s3eConfigGetIntFromString(const char* text, int* value);

/* The module's last error (read and cleared) and its text (always ""). */
int s3eConfigGetError(void);
const char* s3eConfigGetErrorString(void);

/* Stores the options of a command-line text: --section:key=value, --key=value and
   -key:value (section "commandline" when none is given), other words as "argv[N]"; then
   clears the trace channel caches. */
void ParseCommandLineData(const char* text, s3eBool replace);
/* The process command line through ParseCommandLineData, replacing earlier values. */
void InsertCommandLineIntoConfig(void);

/* ---- Desktop back end ---- */

/* Remembers (copies) the process arguments. */
void s3eInitCommandLine(int argc, char** argv);
/* Arguments 1..n-1, each one without a double quote wrapped in double quotes, each
   followed by a blank; cut to fit the buffer with its NUL. */
void s3eDesktopGetCommandLine(char* buffer, int size);
/* 1 when the variable is not set, else copies it (cut to the buffer) and returns 0. */
int s3eDesktopGetEnvironmentVariable(const char* name, char* buffer, int size);
/* 1 when the host path does not exist, 16 for a directory, 0 for anything else. */
uint32 s3eDesktopGetFileAttributes(const char* path);
/* The current directory in the buffer, or null with the buffer emptied. */
char* s3eDesktopGetWorkingDirectory(char* buffer, int size);

/* ---- Test hooks ---- */

/* Parses text in memory as s3eConfigReadFile parses a file. */
s3eResult s3eConfigReadText_internal(const char* text, uint32 length, const char* osName, const char* className,
                                     uint32 deviceID, const char* runtimeName, const char* archFamily,
                                     const char* icfName);
/* Replaces what the device module reports for the "OS" and "ID" tests: the OS version
   (major << 16 | minor) and the hardware model text. Off restores the device module. */
void s3eConfigOverrideDeviceInfo_internal(s3eBool on, int32 osVersion, const char* hardwareModel);

S3E_END_C_DECL

#endif
