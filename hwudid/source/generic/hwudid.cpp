// The device-identifier glue over the installation identifier.
#include "hwudid.h"

#include "s3eDevice.h"
#include "s3eInstallId.h"

#include <cstring>

namespace {

// The device module's unique-identifier text, for a system without installation ids.
const s3eDeviceProperty kDeviceUniqueID = (s3eDeviceProperty)25;

}  // namespace

s3eBool hwudidAvailable()
{
    return S3E_TRUE;
}

void GetHWUDID(char* buffer, int& size)
{
    if (!buffer)
        return;
    const char* id = s3eInstallIdAvailable() ? s3eInstallId_GetValue() : s3eDeviceGetString(kDeviceUniqueID);
    if (!id)
        return;
    const size_t length = std::strlen(id);
    if (size > 0 && length < (size_t)size)
        std::memcpy(buffer, id, length + 1);
}
