/* The file module: virtual paths on drives ("rom://" the read-only bundle, "ram://" the
   writable documents folder, "tmp://", "cache://", "raw://" host paths, extra drives and
   user file systems), path questions and operations, directory listings, and open files
   with a shared 512-byte buffer.

   Paths are NUL-terminated byte strings of at most 511 bytes (1023 for "raw://" paths).
   Every path is checked and normalised first: '\' becomes '/', "." and ".." segments are
   folded, repeated and leading slashes go. A path that would leave its drive (".." above
   the drive's root, a drive letter such as "c:" in a segment, a drive name in the middle)
   is refused with S3E_FILE_ERR_INVALID_PATH and never reaches the host.

   A path without a drive is read from "cache://", "tmp://", "ram://" and "rom://" in that
   order; it is written, created and deleted on "ram://" only, a bundle file being copied
   to "ram://" the first time it is opened for writing.

   Files opened with "r" or "w" are text files: reading folds CR LF into LF (writing is
   unchanged). "rb" and "wb" are binary. Handles are opaque values 1000 to 1127; null means
   failure. Errors are module 1's: s3eFileGetError returns the last one and clears it.
   Main thread only. */
#ifndef S3E_FILE_H
#define S3E_FILE_H

#include <stddef.h>

#include "s3eTypes.h"

/* An open file (opaque; the value is the handle). */
typedef struct s3eFile s3eFile;
/* An open directory listing (opaque). */
typedef struct s3eFileList s3eFileList;

/* Error codes of the file module. */
typedef enum s3eFileError {
    S3E_FILE_ERR_NONE = 0,
    S3E_FILE_ERR_PARAM = 1,    /* invalid argument or handle; unsupported property */
    S3E_FILE_ERR_TOO_MANY = 2, /* no free slot (drive, handle, listing, user file system) */
    S3E_FILE_ERR_NOT_FOUND = 4,
    S3E_FILE_ERR_UNINITIALISED = 5,    /* file module not started */
    S3E_FILE_ERR_DEVICE = 6,           /* input or output failure of the back end */
    S3E_FILE_ERR_READ_ONLY = 7,        /* the drive is read-only */
    S3E_FILE_ERR_MEM = 8,              /* out of memory while building a listing */
    S3E_FILE_ERR_GENERIC = 9,          /* host error without a mapping; removed file system */
    S3E_FILE_ERR_NO_DRIVE_FOLDER = 10, /* the drive has no host folder */
    S3E_FILE_ERR_INVALID_PATH = 11,    /* path too long or not allowed */
    S3E_FILE_ERR_SHORT_WRITE = 12,     /* fewer bytes written than asked */
    S3E_FILE_ERR_INVALID_MODE = 1000,
    S3E_FILE_ERR_EXISTS = 1001,
    S3E_FILE_ERR_NOT_EMPTY = 1002,
    S3E_FILE_ERR_ACCESS = 1003,  /* access refused */
    S3E_FILE_ERR_NO_MORE = 1004, /* no more names in a listing */
    S3E_FILE_ERR_EOF = 1005
} s3eFileError;

/* Properties of a path, s3eFileGetFileInt and s3eFileGetFileString. Fixed width: a caller
   may ask for a property this module does not answer, and gets a parameter error. */
typedef enum s3eFileProperty : int32 {
    S3E_FILE_ISFILE = 0,        /* int: a regular file exists */
    S3E_FILE_ISDIR = 1,         /* int: a directory exists */
    S3E_FILE_ISUSER = 2,        /* int: served only by a user file system */
    S3E_FILE_ISWRITABLE = 3,    /* int: the file may be written */
    S3E_FILE_SIZE = 4,          /* int: size in bytes */
    S3E_FILE_MODIFIED_DATE = 5, /* int: last write time, milliseconds since 1970 */
    S3E_FILE_SPACE_FREE = 6,    /* int: free bytes of the drive (the path names a directory) */
    S3E_FILE_DRIVE_NAME = 7,    /* string: name of the drive that serves the path */
    S3E_FILE_SPACE_TOTAL = 8,   /* int: total bytes of the drive's volume */
    S3E_FILE_REAL_PATH = 9      /* string: host path */
} s3eFileProperty;

/* Properties of the module, s3eFileGetInt. Fixed width, as the path properties. */
typedef enum s3eFileModuleProperty : int32 {
    S3E_FILE_ROM_EXISTS = 1, /* "rom://" has a host folder */
    S3E_FILE_RAM_TOTAL = 2,  /* total bytes of the volume of "ram://", capped at 2^31-1 */
    S3E_FILE_RAM_FREE = 3    /* free bytes of "ram://", capped at 2^31-1 */
} s3eFileModuleProperty;

/* Access of an open file; bit 0x10 is write access. */
typedef enum s3eFileAccess {
    S3E_FILE_ACCESS_READ = 9,          /* "r" */
    S3E_FILE_ACCESS_READ_UPDATE = 25,  /* "r+" */
    S3E_FILE_ACCESS_WRITE = 20,        /* "w" */
    S3E_FILE_ACCESS_WRITE_UPDATE = 28, /* "w+" */
    S3E_FILE_ACCESS_APPEND = 50,       /* "a" */
    S3E_FILE_ACCESS_APPEND_UPDATE = 58 /* "a+" */
} s3eFileAccess;

typedef enum s3eFileSeekOrigin { S3E_FILESEEK_SET = 0, S3E_FILESEEK_CUR = 1, S3E_FILESEEK_END = 2 } s3eFileSeekOrigin;

/* Drive slots. */
#define S3E_FILE_DRIVE_ROM 0
#define S3E_FILE_DRIVE_RAM 1
#define S3E_FILE_DRIVE_RST 2
#define S3E_FILE_DRIVE_RAW 3
#define S3E_FILE_DRIVE_TMP 4
#define S3E_FILE_DRIVE_CACHE 5
#define S3E_FILE_DRIVE_EXTRA_FIRST 6
#define S3E_FILE_DRIVE_EXTRA_LAST 10
#define S3E_FILE_DRIVE_USER_FIRST 11
#define S3E_FILE_DRIVE_USER_LAST 14
#define S3E_FILE_MAX_DRIVES 15

#define S3E_FILE_MAX_PATH 512      /* a path must be shorter */
#define S3E_FILE_MAX_RAW_PATH 1024 /* a "raw://" path must be shorter */
#define S3E_FILE_MAX_HANDLES 128
#define S3E_FILE_HANDLE_BASE 1000
#define S3E_FILE_BUFFER_SIZE 512
#define S3E_FILE_MAX_LISTS 4

/* User file systems: callbacks that serve paths the drives do not have. Open, read, the
   reserved slot 3, seek, tell, close and the three listing callbacks are required; without
   write the file system is read-only. */
typedef int32 (*s3eFileUserExistsFn)(const char* path);
typedef void* (*s3eFileUserOpenFn)(const char* path, const char* hostMode);
typedef uint32 (*s3eFileUserReadFn)(void* buffer, uint32 itemSize, uint32 itemCount, void* file);
/* 0 on success. */
typedef int32 (*s3eFileUserSeekFn)(void* file, int32 offset, int32 origin);
typedef int32 (*s3eFileUserTellFn)(void* file);
typedef int32 (*s3eFileUserCloseFn)(void* file);
typedef void* (*s3eFileUserListOpenFn)(const char* path);
/* 0 while a name was delivered. */
typedef int32 (*s3eFileUserListNextFn)(void* list, char* buffer, int32 size);
typedef int32 (*s3eFileUserListCloseFn)(void* list);
typedef uint32 (*s3eFileUserWriteFn)(const void* buffer, uint32 itemSize, uint32 itemCount, void* file);
typedef int32 (*s3eFileUserDeleteFn)(const char* path);
/* Slots the module keeps and compares but never calls. */
typedef void (*s3eFileUserReservedFn)(void);

typedef struct s3eFileUserFSFunctions {
    s3eFileUserExistsFn exists;       /* 0, optional */
    s3eFileUserOpenFn open;           /* 1 */
    s3eFileUserReadFn read;           /* 2 */
    s3eFileUserReservedFn reserved3;  /* 3, required though never called */
    s3eFileUserSeekFn seek;           /* 4 */
    s3eFileUserTellFn tell;           /* 5 */
    s3eFileUserCloseFn close;         /* 6 */
    s3eFileUserListOpenFn listOpen;   /* 7 */
    s3eFileUserListNextFn listNext;   /* 8 */
    s3eFileUserListCloseFn listClose; /* 9 */
    s3eFileUserWriteFn write;         /* 10, optional: absent makes it read-only */
    s3eFileUserDeleteFn deleteFile;   /* 11, optional */
    s3eFileUserReservedFn reserved12;
    s3eFileUserReservedFn reserved13;
    s3eFileUserReservedFn reserved14;
    s3eFileUserReservedFn reserved15;
    s3eFileUserReservedFn reserved16;
} s3eFileUserFSFunctions;

S3E_BEGIN_C_DECL

/* ---- Module life cycle (start-up calls these) ---- */

s3eResult s3eFileInit(void);
void s3eFileTerminate(void);
/* Mounts the extra drives "FileExtraDrive%dID"/"FileExtraDrive%dPrefix" and reads
   "FileUseCase" (section "s3e"). */
void s3eFileReadConfig(void);
/* Points the drives at their host folders: "rom://" the bundle folder (the command line's
   --rom=PATH or -rom:PATH, else the folder "bundle" beside the executable or beside its
   parent folder), "ram://" the documents folder (--ram=PATH or -ram:PATH, else
   s3eLinuxDocumentsFolder), "cache://" and "tmp://" the user's cache and a private
   temporary folder. Fails only when no documents folder can be had. */
s3eBool s3eExecSetupPaths(void);

int32 s3eFileGetError(void);
/* Always "". */
const char* s3eFileGetErrorString(void);

/* ---- Drives ---- */

/* Points "rom://" ... "cache://" at a host folder, or removes it with a null folder.
   0 on success; non-zero otherwise (an already set drive still takes the new folder). */
s3eResult s3eFileSetDrivePrefix(const char* drive, const char* folder);
/* Host folder of a valid system slot; "" for "raw://"; null otherwise. */
const char* s3eFileGetDrivePrefix(int32 slot);
/* "" for "raw://"; the slot's name when valid; null otherwise. */
const char* s3eFileGetDriveName(int32 slot);
/* Slot 0 to 10 whose name begins the path (letter case ignored), -1 if none. */
int32 s3eFileReadDriveIndex(const char* path);
s3eResult s3eFileMountDrive(const char* folder, const char* driveID);
s3eResult s3eFileUnmountDrive(const char* driveID);
/* Inserts a folder between the host folder and the path for "rom://" and "ram://". */
s3eResult s3eFileSetRoot(const char* folder);
/* Traces the valid slots on "FILE". */
void s3eFSDump(void);

/* ---- Path questions and operations ---- */

/* 1 when a regular file exists there (directories do not count). */
s3eBool s3eFileCheckExists(const char* path);
/* An integer property of a path (S3E_FILE_ISFILE ... S3E_FILE_SPACE_TOTAL); -1 on error. */
int64 s3eFileGetFileInt(const char* path, s3eFileProperty property);
/* A text property (S3E_FILE_DRIVE_NAME, S3E_FILE_REAL_PATH) into the buffer; the buffer or
   null. */
char* s3eFileGetFileString(const char* path, s3eFileProperty property, char* buffer, int32 size);
int32 s3eFileGetInt(s3eFileModuleProperty property);
/* Nothing is settable: error S3E_FILE_ERR_PARAM, 1. */
s3eResult s3eFileSetInt(s3eFileModuleProperty property, int32 value);
/* Free bytes of a slot's host folder; 0 without one. */
uint64 s3eFileGetFree(int32 slot);
/* Milliseconds since 1970; -1 when the path does not resolve. */
int64 s3eFileGetLastWriteTime(const char* path);
/* Renames a file within one drive. */
s3eResult s3eFileRename(const char* from, const char* to);
s3eResult s3eFileDelete(const char* path);
/* Creates one directory; its parent must exist. */
s3eResult s3eFileMakeDirectory(const char* path);
s3eResult s3eFileDeleteDirectory(const char* path);
s3eResult s3eFileTruncate(const char* path, uint32 length);
/* 1 when the path may be created on a writable drive (the answer of a creation's
   resolution, with its side effects), else 0. */
s3eBool s3eFileIsReadOnly(const char* path);
/* Host path of the path on the drive that serves it for that access; errors for module. */
s3eResult s3eFileGetSystemPath(char* buffer, const char* path, s3eFileAccess access, uint32 size, uint32 module);
/* Host path of the path on a given slot. */
s3eResult s3eFileGetSystemPathManual(char* buffer, const char* path, int32 slot, uint32 size, uint32 module);
/* Copies the bundle folder or the documents folder; 0 when it fit. */
s3eResult s3eFileGetInstalledLocation(char* buffer, uint32 size);
s3eResult s3eFileGetApplicationDataLocation(char* buffer, uint32 size);

/* ---- Listings ---- */

/* Names in a folder, merged over "rom://" and "ram://" for a drive-less path, sorted,
   each once; with a null path the names of the valid drives. Null on failure. At most 4
   listings are open at once. */
s3eFileList* s3eFileListDirectory(const char* path);
/* Copies the next name (cut to size); 0, or 1 at the end (S3E_FILE_ERR_NO_MORE). */
s3eResult s3eFileListNext(s3eFileList* list, char* buffer, int32 size);
s3eResult s3eFileListClose(s3eFileList* list);

/* ---- User file systems ---- */

s3eResult s3eFileAddUserFileSys(const s3eFileUserFSFunctions* functions);
/* Removes the one registered with a table equal byte for byte. */
s3eResult s3eFileRemoveUserFileSys(const s3eFileUserFSFunctions* functions);
void s3eFileRemoveAllCallbacks(void);

/* ---- Open files ---- */

/* Mode: "r", "r+", "w", "w+", "a", "a+", optionally followed by 't' or 'b' and then 'U'
   (leave out user file systems); without 'b' the file is text. Null on failure. */
s3eFile* s3eFileOpen(const char* path, const char* mode);
s3eResult s3eFileClose(s3eFile* file);
/* Whole items read. */
uint32 s3eFileRead(void* buffer, uint32 itemSize, uint32 itemCount, s3eFile* file);
/* itemCount when everything was written, else 0. */
uint32 s3eFileWrite(const void* data, uint32 itemSize, uint32 itemCount, s3eFile* file);
/* Formats at most 127 characters (longer output is cut) and writes them with s3eFileWrite;
   returns what that returns. */
uint32 s3eFilePrintf(s3eFile* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
/* One line (the LF kept) of at most length - 1 bytes, NUL-terminated; null when nothing
   was read. */
char* s3eFileReadString(char* buffer, uint32 length, s3eFile* file);
/* 0 to 255, or -1 at the end. */
int32 s3eFileGetChar(s3eFile* file);
int32 s3eFilePutChar(char c, s3eFile* file);
/* 1 at end of file, also for an invalid handle. */
s3eBool s3eFileEOF(s3eFile* file);
s3eResult s3eFileSeek(s3eFile* file, int32 offset, s3eFileSeekOrigin origin);
int32 s3eFileTell(s3eFile* file);
int32 s3eFileGetSize(s3eFile* file);
s3eResult s3eFileFlush(s3eFile* file);
/* Flushes the shared buffer and every written file. */
void s3eFileFlushAll(void);
/* Opening memory buffers as files is not provided: always null. */
s3eFile* s3eFileOpenFromMemory(void* buffer, uint32 size);

/* ---- Internal: for the engine's own whole-file writes ---- */

/* Puts the file "from" in place of "to" in one step: either "to" keeps its old content or it
   has the whole new one. Unlike s3eFileRename an existing file "to" is replaced; a directory
   "to" is refused (S3E_FILE_ERR_EXISTS). Both paths go through the usual checks and must lie
   on the same writable host drive (user file systems are refused, S3E_FILE_ERR_ACCESS). */
s3eResult s3eFileReplace_internal(const char* from, const char* to);

S3E_END_C_DECL

#endif
