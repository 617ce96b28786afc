// ".icf" configuration files (the bundle's app.icf, s3e.icf and the extra files): parsed
// into the platform's store with this device's description, then read back; the store is
// emptied again after each input.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "s3eConfig.h"
#include "s3eFile.h"

SKELDON_FUZZ_TARGET(icf)
{
    const std::string name = skeldon::fuzz::WriteInput("fuzz.icf", data, size);
    if (s3eFile* file = s3eFileOpen(name.c_str(), "rb")) {
        s3eConfigReadFile(file, "LINUX", "DESKTOP", 7, "native", "x86", "fuzz.icf");
        s3eFileClose(file);
    }
    char value[S3E_CONFIG_STRING_MAX];
    s3eConfigGetString("s3e", "MemSize", value);
    s3eConfigGetString("GAME", "version", value);
    int number = 0;
    s3eConfigGetInt("GAME", "version", &number);
    s3eConfigTerminate();
    s3eConfigInit();
    return 0;
}
