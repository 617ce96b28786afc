/* Platform configuration store: settings by section and key, both compared without
   regard to case. The reader of the .icf files and the command line fills it. */
#ifndef S3E_CONFIG_H
#define S3E_CONFIG_H

#include "s3eTypes.h"

#define S3E_CONFIG_STRING_MAX 1024

S3E_BEGIN_C_DECL

s3eResult s3eConfigInit(void);
void s3eConfigTerminate(void);

/* Reads every configuration source; 0, 1 when the main file cannot be opened, 2 on quit. */
int s3eReadConfigFiles(void);

/* Copies the value into a buffer of S3E_CONFIG_STRING_MAX bytes. */
s3eResult s3eConfigGetString(const char* section, const char* key, char* value);
s3eResult s3eConfigGetInt(const char* section, const char* key, int* value);
s3eResult s3eConfigGetIntS3E(const char* key, int* value);
s3eResult s3eConfigGetStringS3E(const char* key, char* value);
/* Integer of section "s3e", or the default when missing or not a number. */
int s3eConfigGet(const char* key, int defaultValue);
/* As s3eConfigGet, only the low 8 bits of the integer. */
s3eBool s3eConfigGetBool(const char* key, s3eBool defaultValue);
s3eResult s3eConfigSetString(const char* section, const char* key, const char* value, s3eBool replace);
/* 0 when a value was produced. */
s3eResult s3eConfigGetIntFromString(const char* text, int* value);

int s3eConfigGetError(void);
const char* s3eConfigGetErrorString(void);

/* Remembers the process arguments. */
void s3eInitCommandLine(int argc, char** argv);
/* Arguments 1..n-1, each unquoted one wrapped in double quotes, each followed by a blank. */
void s3eDesktopGetCommandLine(char* buffer, int size);
/* 1 when the variable is not set, else copies it (cut to the buffer) and returns 0. */
int s3eDesktopGetEnvironmentVariable(const char* name, char* buffer, int size);

S3E_END_C_DECL

#endif
