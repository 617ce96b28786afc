// Inside the file module: the state block, the drive records and their back ends, the
// open-file records and the handle allocator. C++ only; not for callers of the module.
#ifndef S3E_FILE_INTERNAL_H
#define S3E_FILE_INTERNAL_H

#include "IwDebug.h"
#include "s3eError.h"
#include "s3eFile.h"

#include <stddef.h>
#include <stdint.h>
#include <string.h>

struct s3eFS;

// The back end's operations. Every one receives the drive record first; paths are the
// module's normalised virtual paths, which the back end turns into its own names.
struct s3eFSType {
    int32 m_Kind;    // 0 system, 1 user, 3 memory
    uint8 m_IsUser;  // 1 for user file systems
    void* (*open)(s3eFS* fs, const char* path, const char* hostMode, uint32 access);
    size_t (*read)(s3eFS* fs, void* file, void* buffer, size_t bytes);
    int64 (*seek)(s3eFS* fs, void* file, int64 offset, int32 origin);  // new position or -1
    int32 (*close)(s3eFS* fs, void* file);
    void* (*listOpen)(s3eFS* fs, const char* path);
    int32 (*listNext)(s3eFS* fs, void* list, char* buffer, int32 size);  // 0 while a name came
    int32 (*listClose)(s3eFS* fs, void* list);
    size_t (*write)(s3eFS* fs, void* file, const void* data, size_t bytes);
    int32 (*deleteFile)(s3eFS* fs, const char* path);  // 0 on success, as the rest below
    int32 (*makeDir)(s3eFS* fs, const char* path);
    int32 (*deleteDir)(s3eFS* fs, const char* path);
    int32 (*isDir)(s3eFS* fs, const char* path);  // 1 or 0
    int32 (*truncate)(s3eFS* fs, const char* path, uint64 length);
    int64 (*writeTime)(s3eFS* fs, const char* path);  // ms since 1970 or -1
    int32 (*exists)(s3eFS* fs, const char* path);     // 1 or 0
    int32 (*flush)(s3eFS* fs, void* file);
    int32 (*rename)(s3eFS* fs, const char* from, const char* to);
    int64 (*size)(s3eFS* fs, const char* path);  // bytes or -1
    uint64 (*freeSpace)(s3eFS* fs, const char* path);
    uint64 (*totalSpace)(s3eFS* fs, const char* path);
};

#define S3E_FS_KIND_SYSTEM 0
#define S3E_FS_KIND_USER 1
#define S3E_FS_KIND_MEMORY 3

#define S3E_FS_NAME_MAX 16
#define S3E_FS_PREFIX_MAX 256

// One drive slot.
struct s3eFS {
    uint8 m_Valid;
    uint8 m_ReadOnly;
    int32 m_Index;
    const s3eFSType* m_Type;
    char m_Name[S3E_FS_NAME_MAX];
    union {
        char m_Prefix[S3E_FS_PREFIX_MAX];  // host folder of a system drive
        s3eFileUserFSFunctions m_User;     // callbacks of a user file system
    };
};

// Calls an operation of a drive: the default when the drive was removed (with an
// assertion and error 9) or when the back end lacks the operation.
void s3eFileInvalidFSCall_internal(const s3eFS* fs);
template <typename Op, typename R, typename... Args>
R s3eFileInvokeFn(s3eFS* fs, Op s3eFSType::*op, R def, Args... args)
{
    if (!fs)
        return def;
    if (!fs->m_Valid) {
        s3eFileInvalidFSCall_internal(fs);
        return def;
    }
    Op fn = fs->m_Type ? fs->m_Type->*op : nullptr;
    if (!fn)
        return def;
    return (R)fn(fs, args...);
}

// A fixed table of records handed out in rotation; freed records are zero-filled.
template <typename T, int N>
struct s3eHandleAllocator {
    uint8 m_State[N];
    T m_Items[N];
    uint32 m_Counter;

    T* Alloc()
    {
        for (int i = 0; i < N; ++i) {
            const int idx = (int)((m_Counter + (uint32)i) % (uint32)N);
            if (m_State[idx] == 0) {
                m_State[idx] = 1;
                ++m_Counter;
                S3E_TRACE("DEVICE_VERBOSE", "Allocated handle: %p idx=%llu", (void*)&m_Items[idx],
                          (unsigned long long)idx);
                return &m_Items[idx];
            }
        }
        S3E_TRACE("DEVICE", "ran out of handles");
        return nullptr;
    }
    bool IsValid(const void* p) const
    {
        const uintptr_t a = (uintptr_t)p;
        const uintptr_t first = (uintptr_t)&m_Items[0];
        if (a < first || a >= first + sizeof(m_Items) || (a - first) % sizeof(T) != 0)
            return false;
        return m_State[(a - first) / sizeof(T)] == 1;
    }
    int IndexOf(const T* p) const { return (int)(p - &m_Items[0]); }
    void Free(T* p)
    {
        S3E_ASSERT("S3E", IsValid(p), "attempt to free invalid handle: %p", (void*)p);
        if (!IsValid(p))
            return;
        S3E_TRACE("DEVICE_VERBOSE", "Free handle: %p idx=%llu", (void*)p, (unsigned long long)IndexOf(p));
        m_State[IndexOf(p)] = 0;
        memset((void*)p, 0, sizeof(T));
    }
    // The record of an identifier counted from base; null when out of range or free.
    T* Lookup(uint64 id, uint64 base)
    {
        if (id < base || id >= base + (uint64)N || m_State[id - base] != 1)
            return nullptr;
        return &m_Items[id - base];
    }
    bool InUse(int idx) const { return m_State[idx] == 1; }
};

// Flags of an open file.
#define S3E_FILE_FLAG_TEXT 0x10u
#define S3E_FILE_FLAG_EOF 0x20u
#define S3E_FILE_FLAG_USER 0x80u

// An open file.
struct s3eFileRec {
    uint32 m_Flags;
    void* m_BackendFile;
    s3eFS* m_FS;
    int32 m_Pending;  // text mode: a byte read ahead after a CR, -1 when none
    uint8 m_Written;  // set by every write, cleared by a successful back-end flush
    uint8 m_Failed;   // buffered bytes could not be written: reported by flush and close
    uint32 m_Hash;
    uint32 m_Access;
};

// The one buffer all open files share.
struct s3eFileBuffer {
    s3eFileRec* m_Owner;
    int32 m_Pos;        // next byte to read or write
    int32 m_End;        // bytes valid
    int32 m_ReadAhead;  // bytes the back end delivered at the last fill
    uint8 m_Written;
    uint8 m_Data[S3E_FILE_BUFFER_SIZE];
};

// A directory listing: sorted names, each NUL-terminated, an empty name at the end.
struct s3eFileList {
    char* m_Names;
    char* m_Cursor;
};

// A back-end file object: a host stream, or a memory buffer with its size and position.
struct s3eSysFile {
    void* m_Stream;
    uint64 m_MemBuffer;
    uint64 m_MemSize;
    uint64 m_MemPos;
    uint8 m_LastOp;  // host stream: 1 read, 2 write; a change of direction repositions first
};

#define S3E_FILE_SYS_FILES 129

struct s3eFileGlobals {
    char m_Root[S3E_FILE_MAX_PATH];
    s3eFS m_Drives[S3E_FILE_MAX_DRIVES];
    s3eFS m_MemoryFS;
    s3eFSType m_SystemType;
    s3eFSType m_UserType;
    s3eFSType m_MemoryType;
    s3eHandleAllocator<s3eFileRec, S3E_FILE_MAX_HANDLES> m_Files;
    s3eFileBuffer m_Buffer;
    s3eHandleAllocator<s3eFileList, S3E_FILE_MAX_LISTS> m_Lists;
    s3eHandleAllocator<s3eSysFile, S3E_FILE_SYS_FILES> g_s3eSysFileAllocator;
    uint8 m_UseCase;
};

extern s3eFileGlobals g_s3eFileGlobals;

inline s3eFileGlobals& fileGlobals()
{
    return g_s3eFileGlobals;
}

// The module's own errors, raised from every one of its files.
inline void fileError(int32 code, int32 level)
{
    s3eErrorSet_internal(S3E_DEVICE_ID_FILE, code, level);
}

// The names of the system drives, by slot.
inline const char* const kFileDriveNames[6] = {"rom://", "ram://", "rst://", "raw://", "tmp://", "cache://"};

// Resolution flags.
#define S3E_FS_WRITE 0x1u
#define S3E_FS_NO_USER 0x2u
#define S3E_FS_PARENT_DIR 0x4u
#define S3E_FS_IS_DIR 0x10u
#define S3E_FS_DIR_OR_FILE 0x20u
#define S3E_FS_QUIET 0x100u
#define S3E_FS_NO_COPY 0x200u

// Drives, paths and resolution.
s3eResult s3eFileCheckPath(char* buffer, const char* path, int32 ignored, uint32 module);
s3eFS* s3eFileGetFS(const char* path, uint32 flags, uint32 module);
s3eResult s3eFileTranslateSysPath(s3eFS* fs, const char* path, char* buffer, uint32 size);
s3eResult s3eFileCopyFromROMtoRAM(const char* path);
s3eResult s3eFileMakeDirectoryRecursive(const char* folder, s3eFS* fs);
typedef bool (*s3eFileEnumFn)(const char* name, void* context);
s3eResult s3eFileEnumAllInDirectory(const char* path, s3eFileEnumFn callback, void* context);
s3eResult s3eFileEnumAllInDirectory_fs(s3eFS* fs, const char* path, s3eFileEnumFn callback, void* context);
bool addToFileList(const char* name, void* context);
s3eResult s3eFileAddFileSys(const s3eFS* record, int32 slot);
s3eResult s3eFileRemoveFileSys(int32 slot);
// `path`, when given, is named in the traced error line.
void s3eFileError_internal(uint32 module, int32 code, int32 level, const char* path = nullptr);

// Open files.
s3eFile* s3eFileOpen_internal(const char* path, const char* mode, s3eBool raw);
s3eResult s3eFilePathInterpretMode(const char* mode, uint32* access, uint32* translation, uint32* uFlag);
const char* s3eFileGet_platformMode(uint32 access);
s3eFileRec* s3eFileHandleCheck(s3eFile* file);
void s3eFileClose_internal(s3eFileRec* rec);
void s3eFileCloseAll_internal(void);
void s3eFileCloseDrive_internal(s3eFS* fs);
void s3eFileInvalidateBuffer(void);
size_t s3eFileRead_buffered(void* buffer, size_t n, s3eFileRec* rec);
size_t s3eFileWrite_buffered(const void* data, size_t n, s3eFileRec* rec);

// Back ends.
s3eResult s3eFile_SystemFSInit(void);
s3eResult s3eFile_SystemFSAdd(int32 slot, s3eBool writable);
s3eResult s3eFile_SystemFSRemove(int32 slot);
s3eResult s3eFile_UserFSInit(void);
s3eResult s3eFile_MemoryFSInit(void);
// The memory back end, which no path reaches: files over a caller's buffer.
s3eSysFile* s3eFile_MemoryFSOpen(void* buffer, uint64 size);
size_t s3eFile_MemoryFSRead(s3eSysFile* file, void* buffer, size_t bytes);
size_t s3eFile_MemoryFSWrite(s3eSysFile* file, const void* data, size_t bytes);
int64 s3eFile_MemoryFSSeek(s3eSysFile* file, int64 offset, int32 origin);
int64 s3eFile_MemoryFSTell(s3eSysFile* file);
int32 s3eFile_MemoryFSClose(s3eSysFile* file);

#endif
