/* Basic types shared by every platform module. */
#ifndef S3E_TYPES_H
#define S3E_TYPES_H

#include <stdint.h>

typedef int8_t int8;
typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int32_t int32;
typedef uint32_t uint32;
typedef int64_t int64;
typedef uint64_t uint64;

typedef uint8 s3eBool;
#define S3E_TRUE 1
#define S3E_FALSE 0

/* 0 success, 1 failure. */
typedef enum s3eResult { S3E_RESULT_SUCCESS = 0, S3E_RESULT_ERROR = 1 } s3eResult;

/* The platform's callback form: (system data, user data) -> int32. */
typedef int32 (*s3eCallback)(void* systemData, void* userData);

#ifdef __cplusplus
#define S3E_BEGIN_C_DECL extern "C" {
#define S3E_END_C_DECL }
#else
#define S3E_BEGIN_C_DECL
#define S3E_END_C_DECL
#endif

#endif
