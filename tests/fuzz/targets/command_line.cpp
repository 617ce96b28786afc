// The command line (passed to the program, or given in a desktop shortcut): parsed into the
// platform's store, then read back; the store is emptied again after each input.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "s3eConfig.h"

#include <string>

SKELDON_FUZZ_TARGET(command_line)
{
    skeldon::fuzz::Home();
    const std::string text(reinterpret_cast<const char*>(data), size);
    ParseCommandLineData(text.c_str(), S3E_TRUE);
    char value[S3E_CONFIG_STRING_MAX];
    s3eConfigGetString("s3e", "game-icf", value);
    s3eConfigGetStringS3E("ram-dir", value);
    int number = 0;
    s3eConfigGetIntS3E("width", &number);
    s3eConfigTerminate();
    s3eConfigInit();
    return 0;
}
