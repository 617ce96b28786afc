// The device module's operating-system back end on Linux.
#include "s3eDeviceBackend.h"

#include "s3eError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>
#include <unistd.h>

namespace {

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

}  // namespace

extern "C" {

s3eResult s3eDeviceInit_platform(void)
{
    return S3E_RESULT_SUCCESS;
}

void s3eDeviceTerminate_platform(void) {}

void s3eDeviceReadConfig_platform(void) {}

void s3eDeviceTick_platform(void) {}

void s3eDeviceYield_platform(void) {}

// The pump sleeps with SDL_Delay; there is nothing to wake on this back end.
void s3eDeviceWake_platform(void) {}

int32 s3eDeviceGetInt_platform(int32 property)
{
    (void)property;
    s3eErrorSet_internal(S3E_DEVICE_ID_DEVICE, S3E_ERROR_PARAM, 1);
    return -1;
}

const char* s3eDeviceGetString_platform(int32 property)
{
    (void)property;
    s3eErrorSet_internal(S3E_DEVICE_ID_DEVICE, S3E_ERROR_PARAM, 1);
    return "";
}

void s3eDeviceNetworkCheckStart_platform(void) {}

void s3eDeviceNetworkCheckStop_platform(void) {}

long s3eDevicePhysicalCores_platform(void)
{
    long n = countPhysicalCores();
    if (n <= 0)
        n = sysconf(_SC_NPROCESSORS_ONLN);
    return n;
}

}  // extern "C"
