// Module errors: the last error code and level of each platform module.
#include "s3eError.h"

#include "IwDebug.h"
#include "s3eConfig.h"
#include "s3eDebug.h"

#include <cstdio>
#include <cstring>

namespace {

struct ErrorSlot {
    int32 code;
    int32 level;
};

struct ErrorGlobals {
    ErrorSlot slots[S3E_ERROR_MAX_DEVICE_ID + 1];
    // Errors are recorded only at 1 or more; internal calls and the recording itself
    // lower it so that nested failures are not recorded.
    int32 g_EnableErrors;
    int32 internalCallDepth;
    int32 traceThreshold;  // "SysTraceError": 0 none .. 3 every level
};

// Recorded on the main thread only, so no lock.
ErrorGlobals g_errors;

bool validDevice(uint32 deviceID)
{
    S3E_ASSERT("S3E", deviceID <= S3E_ERROR_MAX_DEVICE_ID, "attempt to access error info for unknown deviceid: %u",
               deviceID);
    return deviceID <= S3E_ERROR_MAX_DEVICE_ID;
}

const char* levelText(int32 level)
{
    if (level == S3E_ERROR_PRI_MAJOR)
        return " *(MAJOR)*";
    if (level == S3E_ERROR_PRI_MINOR)
        return " (minor)";
    return "";
}

}  // namespace

extern "C" {

s3eResult s3eErrorInit(void)
{
    std::memset(&g_errors, 0, sizeof(g_errors));
    int threshold = 2;
    if (s3eConfigGetInt("s3e", "SysTraceError", &threshold) != S3E_RESULT_SUCCESS)
        threshold = 2;
    g_errors.traceThreshold = threshold;
    g_errors.g_EnableErrors = 1;
    return S3E_RESULT_SUCCESS;
}

void s3eErrorTerminate(void) {}

int32 s3eErrorGet(uint32 deviceID)
{
    if (!validDevice(deviceID))
        return 0;
    const int32 code = g_errors.slots[deviceID].code;
    g_errors.slots[deviceID].code = 0;
    return code;
}

int32 s3eErrorPeek(uint32 deviceID, const char** text)
{
    if (text)
        *text = "";
    if (!validDevice(deviceID))
        return 0;
    return g_errors.slots[deviceID].code;
}

const char* s3eErrorGetString(uint32 /*deviceID*/)
{
    return "";
}

void s3eErrorSetString(uint32 /*deviceID*/, const char* /*text*/) {}

void s3eErrorSetStringf(uint32 /*deviceID*/, const char* /*format*/, ...) {}

void s3eErrorSet_internal(uint32 deviceID, int32 code, int32 level)
{
    s3eErrorSetAbout_internal(deviceID, code, level, nullptr);
}

void s3eErrorSetAbout_internal(uint32 deviceID, int32 code, int32 level, const char* about)
{
    if (g_errors.g_EnableErrors < 1)
        return;
    g_errors.g_EnableErrors--;

    if (validDevice(deviceID)) {
        if (level >= 3 - g_errors.traceThreshold) {
            char what[384];
            if (about && *about)
                std::snprintf(what, sizeof(what), "%d in device %d (%s)", code, (int)deviceID, about);
            else
                std::snprintf(what, sizeof(what), "%d in device %d", code, (int)deviceID);
            char line[sizeof what + 24];
            std::snprintf(line, sizeof(line), "ERROR%s: %s", levelText(level), what);
            s3eDebugTraceLine(line);
        }
        g_errors.slots[deviceID].code = code;
        g_errors.slots[deviceID].level = level;
    }

    s3eErrorEnable();
}

void s3eErrorDisable(void)
{
    g_errors.g_EnableErrors--;
}

void s3eErrorEnable(void)
{
    // Every enable pairs with an earlier disable; more enables than disables is a bug.
    // Showing the assertion makes internal calls of its own, whose enables must not
    // report the same fault again.
    static bool reporting = false;
    ErrorGlobals* g = &g_errors;
    if (reporting) {
        g->g_EnableErrors++;
        return;
    }
    reporting = true;
    S3E_ASSERT("S3E", g->g_EnableErrors <= 0, "%d", g->g_EnableErrors);
    g->g_EnableErrors++;
    S3E_ASSERT("S3E", g->g_EnableErrors <= 1, "%d", g->g_EnableErrors);
    reporting = false;
}

void s3eInternalCallBegin(void)
{
    g_errors.g_EnableErrors--;
    g_errors.internalCallDepth++;
}

void s3eInternalCallEnd(void)
{
    s3eErrorEnable();
    g_errors.internalCallDepth--;
}

}  // extern "C"
