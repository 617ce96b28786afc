// The device identifier's platform hooks: the installation identifier needs no set-up.
#include "hwudid.h"

s3eResult hwudidInit_platform()
{
    return S3E_RESULT_SUCCESS;
}

s3eResult hwudidTerminate_platform()
{
    return S3E_RESULT_SUCCESS;
}
