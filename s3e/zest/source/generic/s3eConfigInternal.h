// What the configuration module's own files share: the store and the .icf parser state.
#ifndef S3E_CONFIG_INTERNAL_H
#define S3E_CONFIG_INTERNAL_H

#include "IwArray.h"
#include "s3eConfig.h"

struct s3eConfigSetting {
    uint32 m_Hash;    // of section and key
    uint32 m_Offset;  // into the value pool
};

typedef CIwArray<s3eConfigSetting> CIwArrayConfig;

#define S3E_CONFIG_DEVICE_NAME_MAX 32

struct s3eConfigState {
    CIwArrayConfig m_Settings;  // unordered, searched from the start
    CIwArray<char> m_Values;    // NUL-terminated values back to back; nothing is removed

    // The file being parsed.
    bool m_HasSection;
    uint32 m_SectionHash;
    bool m_Condition;  // settings are stored only while set
    char m_OSName[S3E_CONFIG_DEVICE_NAME_MAX];
    char m_ClassName[S3E_CONFIG_DEVICE_NAME_MAX];
    char m_RuntimeName[S3E_CONFIG_DEVICE_NAME_MAX];
    char m_ArchFamily[S3E_CONFIG_DEVICE_NAME_MAX];
    uint32 m_DeviceID;
    int32 m_OSVersion;  // major << 16 | minor
    char m_HardwareModel[128];
    const char* m_IcfName;
    int m_Lines;  // lines read before the current one
};

namespace s3eConfigInternal {

// The store, or null before s3eConfigInit (quietly).
s3eConfigState* state();
// The store; raises the "used before init" assertion when there is none.
s3eConfigState* CfgState();

uint32 hashOf(const char* section, const char* key);
// The value stored under the hash, or null. Records no error.
const char* find(uint32 hash);
void store(uint32 hash, const char* value, bool replace);

void setError(int32 code, int32 level);

// Blank, tab and the other white space a line may hold (no line feed).
inline bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}
inline bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

// Feeds the parser; returns the bytes delivered into the buffer, 0 or less at the end.
typedef int (*ReadFn)(void* context, char* buffer, int size);
// Parses one source into the store.
void parse(ReadFn read, void* context, const char* osName, const char* className, uint32 deviceID,
           const char* runtimeName, const char* archFamily, const char* icfName);
// The lines of the last parse that could not be read (and NUL bytes met).
int parseErrors();

}  // namespace s3eConfigInternal

// InsertCommandLineIntoConfig that also names, one trace line each, the options of the
// process's command line that the program does not know; the first reading at start-up.
extern "C" void s3eConfigReadCommandLineFirst_internal(void);

#endif
