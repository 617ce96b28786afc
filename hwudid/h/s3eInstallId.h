/* The installation identifier: 32 lower-case hexadecimal digits (a random UUID) followed
   by a decimal number of up to 10 digits, made on first request from the system's secure
   random source and kept in "ram://install_id" across starts. A missing or damaged file
   gets a new identifier. Main thread only. */
#ifndef S3E_INSTALL_ID_H
#define S3E_INSTALL_ID_H

#include "s3eTypes.h"

S3E_BEGIN_C_DECL

/* Always 1. */
s3eBool s3eInstallIdAvailable(void);

/* The identifier, in a copy that stays valid until the next call or s3eInstallIdTerminate;
   null when none could be made. */
const char* s3eInstallId_GetValue(void);

/* Clear and free the kept copy. */
s3eResult s3eInstallIdInit(void);
void s3eInstallIdTerminate(void);

/* Test hook: forgets the identifier this process has read, as a new start would. */
void s3eInstallIdForget_internal(void);

S3E_END_C_DECL

#endif
