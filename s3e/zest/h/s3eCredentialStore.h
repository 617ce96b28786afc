/* The platform's protected store of sign-in credentials: short texts kept for an online
   account, each entry named by the account's login-server index, its login and the kind of
   credential. Profiles and other files never hold them.

   On this system the store is one file of the documents folder, "credentials", readable and
   writable by this user alone (mode 0600) and replaced whole on every change, so a cut write
   never loses what it held. Logins and values are kept hex-encoded in it: no text can break
   its lines, and no login ever becomes a file name. Main thread only. */
#ifndef S3E_CREDENTIAL_STORE_H
#define S3E_CREDENTIAL_STORE_H

#include "s3eTypes.h"

/* The longest value kept, in bytes. */
#define S3E_CREDENTIAL_VALUE_MAX 4096

S3E_BEGIN_C_DECL

/* Stores the value of the entry; a null or empty value removes it. The kind is a short
   word of lower-case letters and '_'. S3E_RESULT_SUCCESS once the store holds what was
   asked (nothing is written when it did already); an error for a bad kind, a value longer
   than S3E_CREDENTIAL_VALUE_MAX or a store that could not be written. */
s3eResult s3eCredentialStoreSet(int32 server, const char* login, const char* kind, const char* value);

/* Copies the entry's value and a NUL into buffer; S3E_TRUE when there is one and it fits. On
   S3E_FALSE the buffer holds an empty text (when size is at least 1). */
s3eBool s3eCredentialStoreGet(int32 server, const char* login, const char* kind, char* buffer, int32 size);

S3E_END_C_DECL

#endif
