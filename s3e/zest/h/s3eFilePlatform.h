// The host layers below the file module's system back end: streams and the POSIX path,
// directory and volume calls. Paths here are host paths. Errors are recorded for module 1.
#ifndef S3E_FILE_PLATFORM_H
#define S3E_FILE_PLATFORM_H

#include "s3eFileInternal.h"

#include <stdio.h>

// Streams. Open gives 0 on success, 1 on failure (no error recorded: the caller does).
s3eResult s3eFileOpen_platform(s3eSysFile* file, const char* hostPath, uint32 access);
s3eResult s3eFileClose_platform(s3eSysFile* file);
size_t s3eFileRead_platform(s3eSysFile* file, void* buffer, size_t bytes);
size_t s3eFileWrite_platform(s3eSysFile* file, const void* data, size_t bytes);
int64 s3eFileSeek_platform(s3eSysFile* file, int64 offset, int32 origin);
s3eResult s3eFileFlush_platform(s3eSysFile* file);
void s3eFileSetError(FILE* stream);
FILE* s3eFopen(const char* path, const char* mode);
int32 s3eFileConvertErrorno(int err);

// Paths.
s3eBool s3eFileCheckExists_platform(const char* hostPath);
int64 s3eFileGetSize_platform(const char* hostPath);
int64 s3eFileGetLastWriteTime_platform(const char* hostPath);
s3eBool s3eFileIsDir_platform(const char* hostPath);
s3eResult s3eFileRename_platform(const char* from, const char* to);
// Atomic replace of an existing file (or plain move when "to" is missing).
s3eResult s3eFileReplace_platform(const char* from, const char* to);
s3eResult s3eFileDeleteDirectory_platform(const char* hostPath);
s3eResult s3eFileDelete_platform(const char* hostPath);
s3eResult s3eFileTruncate_platform(const char* hostPath, uint64 length);
s3eResult s3eFileMakeDirectory_platform(const char* hostPath);
void* s3eFileListDirectory_platform(const char* hostPath);
s3eResult s3eFileListNext_platform(void* list, char* buffer, int32 size);
s3eResult s3eFileListClose_platform(void* list);
uint64 s3eFileGetDriveSize_platform(const char* hostPath);
uint64 s3eFileGetFree_platform(const char* hostPath);
void s3eFileFixSeperators(char* path);

// Hooks of the module's life cycle.
s3eResult s3eFileInit_platform(void);
void s3eFileTerminate_platform(void);
void s3eFileReadConfig_platform(void);

#endif
