// The file module's back ends: the system back end (drive slots 0 to 10, host folders
// through the host layers), user file systems (slots 11 to 14, callbacks) and the memory
// back end (one record outside the drive table, which no path reaches).
#include "s3eFile.h"

#include "IwDebug.h"
#include "s3eCallbacks.h"
#include "s3eDevice.h"
#include "s3eError.h"
#include "s3eFileInternal.h"
#include "s3eFilePlatform.h"

#include <cstring>

namespace {

// Host paths of virtual paths; the operations give their failure value without calling
// the host when a path cannot be translated.
struct HostPath {
    // Sized to the file module's raw path limit, and the same size is passed to the translator as
    // its bound.
    char text[S3E_FILE_MAX_RAW_PATH];
    // When false, text holds no usable path, so every operation tests this before handing text to
    // the host layer.
    bool ok;
    HostPath(s3eFS* fs, const char* path)
    {
        text[0] = 0;
        ok = s3eFileTranslateSysPath(fs, path, text, sizeof(text)) == S3E_RESULT_SUCCESS;
    }
};

// Handles arrive as untyped pointers, so the shared allocator is asked whether this one is a
// record it knows. A bad handle raises the assertion and also yields false, which lets each caller
// return its own failure value instead of passing the pointer to the host.
bool validSysFile(void* file)
{
    const bool valid = ((s3eFileGlobals*)&g_s3eFileGlobals)->g_s3eSysFileAllocator.IsValid((s3eSysFile*)file);
    S3E_ASSERT_EXPR("S3E", ((s3eFileGlobals*)&g_s3eFileGlobals)->g_s3eSysFileAllocator.IsValid((s3eSysFile*)file));
    return valid;
}

// ---- System back end ----

void* s3eFile_SystemFSOpen(s3eFS* fs, const char* path, const char* /*hostMode*/, uint32 access)
{
    // Translation comes before allocation, so a path that cannot be translated leaves no record to
    // give back.
    HostPath host(fs, path);
    if (!host.ok)
        return nullptr;
    s3eSysFile* file = fileGlobals().g_s3eSysFileAllocator.Alloc();
    S3E_ASSERT_EXPR("S3E", file);
    if (!file)
        return nullptr;
    // The record is already taken from the allocator here. If the host refuses the file, it has to
    // be freed on this path, since the caller gets null and has nothing to close.
    if (s3eFileOpen_platform(file, host.text, access) != S3E_RESULT_SUCCESS) {
        fileGlobals().g_s3eSysFileAllocator.Free(file);
        return nullptr;
    }
    return file;
}

// A rejected handle reads as 0 bytes, the same value as a read that delivers nothing. The count
// otherwise comes straight from the host layer and may be smaller than requested.
size_t s3eFile_SystemFSRead(s3eFS* /*fs*/, void* file, void* buffer, size_t bytes)
{
    if (!validSysFile(file))
        return 0;
    S3E_TRACE("FILE_VERBOSE", "s3eFile_SystemFSRead(%p, %p, %zu, %p)", buffer, (void*)nullptr, bytes, file);
    const size_t got = s3eFileRead_platform((s3eSysFile*)file, buffer, bytes);
    S3E_TRACE("FILE_VERBOSE", "s3eFile_SystemFSRead(%p, %p, %zu, %p) -> %zu", buffer, (void*)nullptr, bytes, file, got);
    return got;
}

int64 s3eFile_SystemFSSeek(s3eFS* /*fs*/, void* file, int64 offset, int32 origin)
{
    if (!validSysFile(file))
        return -1;
    return s3eFileSeek_platform((s3eSysFile*)file, offset, origin);
}

// Returns 0 when the handle was accepted and 1 when it was not. The host layer's own close reports
// nothing back through here.
int32 s3eFile_SystemFSClose(s3eFS* /*fs*/, void* file)
{
    if (!validSysFile(file))
        return 1;
    // The host close works on the record, so it must run before the record goes back to the
    // allocator.
    s3eFileClose_platform((s3eSysFile*)file);
    fileGlobals().g_s3eSysFileAllocator.Free((s3eSysFile*)file);
    return 0;
}

// The list handle belongs to the host layer and does not come from the file allocator. That is why
// the next and close steps pass it on without the check used for file handles.
void* s3eFile_SystemFSListDir(s3eFS* fs, const char* path)
{
    HostPath host(fs, path);
    return host.ok ? s3eFileListDirectory_platform(host.text) : nullptr;
}

int32 s3eFile_SystemFSListNext(s3eFS* /*fs*/, void* list, char* buffer, int32 size)
{
    return s3eFileListNext_platform(list, buffer, size);
}

int32 s3eFile_SystemFSListClose(s3eFS* /*fs*/, void* list)
{
    return s3eFileListClose_platform(list);
}

size_t s3eFile_SystemFSWrite(s3eFS* /*fs*/, void* file, const void* data, size_t bytes)
{
    if (!validSysFile(file))
        return 0;
    return s3eFileWrite_platform((s3eSysFile*)file, data, bytes);
}

// Here and in the other operations that change the disk, 0 is success and an untranslatable path
// gives 1, as if the host had failed.
int32 s3eFile_SystemFSDelete(s3eFS* fs, const char* path)
{
    HostPath host(fs, path);
    return host.ok ? s3eFileDelete_platform(host.text) : 1;
}

int32 s3eFile_SystemFSMakeDir(s3eFS* fs, const char* path)
{
    HostPath host(fs, path);
    return host.ok ? s3eFileMakeDirectory_platform(host.text) : 1;
}

int32 s3eFile_SystemFSDeleteDir(s3eFS* fs, const char* path)
{
    HostPath host(fs, path);
    return host.ok ? s3eFileDeleteDirectory_platform(host.text) : 1;
}

// A yes or no question, so an untranslatable path answers 0, meaning not a directory, rather than
// an error code.
int32 s3eFile_SystemFSIsDir(s3eFS* fs, const char* path)
{
    HostPath host(fs, path);
    return host.ok ? s3eFileIsDir_platform(host.text) : 0;
}

int32 s3eFile_SystemFSTruncate(s3eFS* fs, const char* path, uint64 length)
{
    HostPath host(fs, path);
    return host.ok ? s3eFileTruncate_platform(host.text, length) : 1;
}

// Failure is -1 here because 0 could be read as a time.
int64 s3eFile_SystemFSGetWriteTime(s3eFS* fs, const char* path)
{
    HostPath host(fs, path);
    return host.ok ? s3eFileGetLastWriteTime_platform(host.text) : -1;
}

int32 s3eFile_SystemFSCheckExists(s3eFS* fs, const char* path)
{
    HostPath host(fs, path);
    return host.ok ? s3eFileCheckExists_platform(host.text) : 0;
}

int32 s3eFile_SystemFSFlush(s3eFS* /*fs*/, void* file)
{
    if (!validSysFile(file))
        return 1;
    return s3eFileFlush_platform((s3eSysFile*)file);
}

// Both paths are translated against the same file system record, and the host is called only when
// both succeed.
int32 s3eFile_SystemFSRename(s3eFS* fs, const char* from, const char* to)
{
    HostPath a(fs, from);
    HostPath b(fs, to);
    return a.ok && b.ok ? s3eFileRename_platform(a.text, b.text) : 1;
}

int64 s3eFile_SystemFSGetSize(s3eFS* fs, const char* path)
{
    HostPath host(fs, path);
    return host.ok ? s3eFileGetSize_platform(host.text) : 0;
}

uint64 s3eFile_SystemFSGetFree(s3eFS* fs, const char* path)
{
    // The ROM drive reports no free space whatever the host disk has left. The drive is read from
    // the virtual path, so this is settled before translation.
    if (s3eFileReadDriveIndex(path) == S3E_FILE_DRIVE_ROM)
        return 0;
    HostPath host(fs, path);
    return host.ok ? s3eFileGetFree_platform(host.text) : 0;
}

uint64 s3eFile_SystemFSGetDriveSize(s3eFS* fs, const char* path)
{
    HostPath host(fs, path);
    return host.ok ? s3eFileGetDriveSize_platform(host.text) : 0;
}

// ---- User file systems ----

const s3eFileUserFSFunctions& user(s3eFS* fs)
{
    // The callbacks live inside the drive's own record, copied there by s3eFileAddUserFileSys, so
    // each user drive reaches its own set.
    return fs->m_User;
}

// User callbacks take the mode string and not the access flags, the reverse of the system back
// end, which ignores the string.
void* s3eFile_UserFSOpen(s3eFS* fs, const char* path, const char* hostMode, uint32 /*access*/)
{
    return user(fs).open(path, hostMode);
}

size_t s3eFile_UserFSRead(s3eFS* fs, void* file, void* buffer, size_t bytes)
{
    // An element size of 1 makes the callback's element count equal to a byte count, which is what
    // the caller of read expects.
    return user(fs).read(buffer, 1, (uint32)bytes, file);
}

int64 s3eFile_UserFSSeek(s3eFS* fs, void* file, int64 offset, int32 origin)
{
    // The seek callback reports only success, as 0, while this table entry must return the new
    // position. A second call to tell supplies it.
    if (user(fs).seek(file, (int32)offset, origin) != 0)
        return -1;
    return user(fs).tell(file);
}

int32 s3eFile_UserFSClose(s3eFS* fs, void* file)
{
    user(fs).close(file);
    return 0;
}

void* s3eFile_UserFSListDir(s3eFS* fs, const char* path)
{
    return user(fs).listOpen(path);
}

int32 s3eFile_UserFSListNext(s3eFS* fs, void* list, char* buffer, int32 size)
{
    return user(fs).listNext(list, buffer, size);
}

int32 s3eFile_UserFSListClose(s3eFS* fs, void* list)
{
    return user(fs).listClose(list);
}

// The write callback is optional. Without it the drive is also registered as read-only, and a call
// that still arrives here writes 0 bytes.
size_t s3eFile_UserFSWrite(s3eFS* fs, void* file, const void* data, size_t bytes)
{
    if (!user(fs).write)
        return 0;
    return user(fs).write(data, 1, (uint32)bytes, file);
}

int32 s3eFile_UserFSDelete(s3eFS* fs, const char* path)
{
    if (!user(fs).deleteFile)
        return 1;
    return user(fs).deleteFile(path);
}

// There is no callback for this question, so the path is tried as a listing. It counts as a
// directory when the listing opens and the first listNext returns 0. The list is closed on both
// outcomes before the answer is given.
int32 s3eFile_UserFSIsDir(s3eFS* fs, const char* path)
{
    void* list = user(fs).listOpen(path);
    if (!list)
        return 0;
    char name[S3E_FILE_MAX_PATH];
    const int32 r = user(fs).listNext(list, name, (int32)sizeof(name));
    user(fs).listClose(list);
    return r == 0 ? 1 : 0;
}

// Uses the optional exists callback when there is one and folds its result to 0 or 1. Otherwise a
// successful open for reading is the proof, and the file is closed again at once.
int32 s3eFile_UserFSCheckExists(s3eFS* fs, const char* path)
{
    if (user(fs).exists)
        return user(fs).exists(path) != 0 ? 1 : 0;
    void* file = user(fs).open(path, "rb");
    if (!file)
        return 0;
    user(fs).close(file);
    return 1;
}

// Measures through the required callbacks: open, seek to the end, tell, close. For a 300-byte file
// tell gives 300 at the end. A file that cannot be opened gives -1.
int64 s3eFile_UserFSGetSize(s3eFS* fs, const char* path)
{
    void* file = user(fs).open(path, "rb");
    if (!file)
        return -1;
    user(fs).seek(file, 0, S3E_FILESEEK_END);
    const int64 size = user(fs).tell(file);
    user(fs).close(file);
    return size;
}

// ---- Memory back end: through its table, since no path reaches it ----

void* memoryOpen(s3eFS* /*fs*/, const char* /*path*/, const char* /*hostMode*/, uint32 /*access*/)
{
    // A memory file needs a buffer and a size, which this signature cannot carry. Records are made
    // by s3eFile_MemoryFSOpen instead.
    return nullptr;
}

// These adapters only drop the file system argument and cast the handle; the handle check is made
// in the functions they call.
size_t memoryRead(s3eFS* /*fs*/, void* file, void* buffer, size_t bytes)
{
    return s3eFile_MemoryFSRead((s3eSysFile*)file, buffer, bytes);
}

size_t memoryWrite(s3eFS* /*fs*/, void* file, const void* data, size_t bytes)
{
    return s3eFile_MemoryFSWrite((s3eSysFile*)file, data, bytes);
}

int64 memorySeek(s3eFS* /*fs*/, void* file, int64 offset, int32 origin)
{
    return s3eFile_MemoryFSSeek((s3eSysFile*)file, offset, origin);
}

int32 memoryClose(s3eFS* /*fs*/, void* file)
{
    return s3eFile_MemoryFSClose((s3eSysFile*)file);
}

// Memory files take their records from the same allocator as system files. The check therefore
// shows that a record is known there, not which back end opened it.
bool validMemoryFile(s3eSysFile* file)
{
    const bool valid = ((s3eFileGlobals*)&g_s3eFileGlobals)->g_s3eSysFileAllocator.IsValid(file);
    S3E_ASSERT_EXPR("S3E", ((s3eFileGlobals*)&g_s3eFileGlobals)->g_s3eSysFileAllocator.IsValid(file));
    return valid;
}

}  // namespace

// ---- Tables and slots ----

s3eResult s3eFile_SystemFSInit(void)
{
    // Names must be in place before s3eFile_SystemFSAdd runs, since it copies them from the slot
    // into the new record.
    for (int32 i = 0; i <= S3E_FILE_DRIVE_CACHE; ++i)
        std::strcpy(fileGlobals().m_Drives[i].m_Name, kFileDriveNames[i]);
    // One table serves all system drives; each record added later points at it instead of holding
    // a copy.
    s3eFSType& t = fileGlobals().m_SystemType;
    t.m_Kind = S3E_FS_KIND_SYSTEM;
    t.m_IsUser = 0;
    t.open = s3eFile_SystemFSOpen;
    t.read = s3eFile_SystemFSRead;
    t.seek = s3eFile_SystemFSSeek;
    t.close = s3eFile_SystemFSClose;
    t.listOpen = s3eFile_SystemFSListDir;
    t.listNext = s3eFile_SystemFSListNext;
    t.listClose = s3eFile_SystemFSListClose;
    t.write = s3eFile_SystemFSWrite;
    t.deleteFile = s3eFile_SystemFSDelete;
    t.makeDir = s3eFile_SystemFSMakeDir;
    t.deleteDir = s3eFile_SystemFSDeleteDir;
    t.isDir = s3eFile_SystemFSIsDir;
    t.truncate = s3eFile_SystemFSTruncate;
    t.writeTime = s3eFile_SystemFSGetWriteTime;
    t.exists = s3eFile_SystemFSCheckExists;
    t.flush = s3eFile_SystemFSFlush;
    t.rename = s3eFile_SystemFSRename;
    t.size = s3eFile_SystemFSGetSize;
    t.freeSpace = s3eFile_SystemFSGetFree;
    t.totalSpace = s3eFile_SystemFSGetDriveSize;
    return S3E_RESULT_SUCCESS;
}

s3eResult s3eFile_SystemFSAdd(int32 slot, s3eBool writable)
{
    // Keeps this function within the system slots, so it cannot overwrite a user drive.
    if (slot < 0 || slot > S3E_FILE_DRIVE_EXTRA_LAST)
        return S3E_RESULT_ERROR;
    s3eFS record;
    std::memset((void*)&record, 0, sizeof(record));
    record.m_ReadOnly = writable ? 0 : 1;
    record.m_Type = &fileGlobals().m_SystemType;
    // The new record starts zeroed, so the name and prefix already stored in the slot are carried
    // over; otherwise it would be registered with both empty.
    std::memcpy(record.m_Name, fileGlobals().m_Drives[slot].m_Name, sizeof(record.m_Name));
    std::memcpy(record.m_Prefix, fileGlobals().m_Drives[slot].m_Prefix, sizeof(record.m_Prefix));
    return s3eFileAddFileSys(&record, slot);
}

s3eResult s3eFile_SystemFSRemove(int32 slot)
{
    return s3eFileRemoveFileSys(slot);
}

s3eResult s3eFile_UserFSInit(void)
{
    s3eFSType& t = fileGlobals().m_UserType;
    // Clearing first leaves the operations that user drives lack, such as makeDir, rename, flush
    // and freeSpace, as null. Code that calls through the table must test for that.
    std::memset((void*)&t, 0, sizeof(t));
    t.m_Kind = S3E_FS_KIND_USER;
    t.m_IsUser = 1;
    t.open = s3eFile_UserFSOpen;
    t.read = s3eFile_UserFSRead;
    t.seek = s3eFile_UserFSSeek;
    t.close = s3eFile_UserFSClose;
    t.listOpen = s3eFile_UserFSListDir;
    t.listNext = s3eFile_UserFSListNext;
    t.listClose = s3eFile_UserFSListClose;
    t.write = s3eFile_UserFSWrite;
    t.deleteFile = s3eFile_UserFSDelete;
    t.isDir = s3eFile_UserFSIsDir;
    t.exists = s3eFile_UserFSCheckExists;
    t.size = s3eFile_UserFSGetSize;
    return S3E_RESULT_SUCCESS;
}

s3eResult s3eFile_MemoryFSInit(void)
{
    s3eFSType& t = fileGlobals().m_MemoryType;
    std::memset((void*)&t, 0, sizeof(t));
    t.m_Kind = S3E_FS_KIND_MEMORY;
    t.open = memoryOpen;
    t.read = memoryRead;
    t.seek = memorySeek;
    t.close = memoryClose;
    t.write = memoryWrite;
    s3eFS& fs = fileGlobals().m_MemoryFS;
    std::memset((void*)&fs, 0, sizeof(fs));
    fs.m_Valid = 1;
    // Drive slots count from 0, so -1 marks a record that sits outside the table. It never passes
    // through s3eFileAddFileSys, which is why it is marked valid by hand above.
    fs.m_Index = -1;
    fs.m_Type = &t;
    return S3E_RESULT_SUCCESS;
}

// ---- User file systems ----

s3eResult s3eFileAddUserFileSys(const s3eFileUserFSFunctions* functions)
{
    S3E_TRACE("FILE", "s3eFileAddUserFileSys Version:%i", (int)s3eDeviceGetInt(S3E_DEVICE_S3E_VERSION));
    // These callbacks are mandatory because the wrappers call them without a test. The optional
    // ones are write, deleteFile and exists, which the wrappers check first. reserved3 must also
    // be set, although no wrapper here calls it.
    if (!functions || !functions->open || !functions->read || !functions->reserved3 || !functions->seek ||
        !functions->tell || !functions->close || !functions->listOpen || !functions->listNext ||
        !functions->listClose) {
        fileError(S3E_FILE_ERR_PARAM, S3E_ERROR_PRI_NORMAL);
        return S3E_RESULT_ERROR;
    }
    // Takes the first free user slot: with 11 and 12 in use, the new drive goes to 13. The result
    // of adding it there is final, and no later slot is tried.
    for (int32 slot = S3E_FILE_DRIVE_USER_FIRST; slot <= S3E_FILE_DRIVE_USER_LAST; ++slot) {
        if (fileGlobals().m_Drives[slot].m_Valid)
            continue;
        s3eFS record;
        std::memset((void*)&record, 0, sizeof(record));
        record.m_Type = &fileGlobals().m_UserType;
        record.m_ReadOnly = functions->write ? 0 : 1;
        // The table is copied by value, so the caller's structure may go away after this call, but
        // the functions it points to must stay callable while the drive exists.
        record.m_User = *functions;
        return s3eFileAddFileSys(&record, slot);
    }
    fileError(S3E_FILE_ERR_TOO_MANY, S3E_ERROR_PRI_NORMAL);
    return S3E_RESULT_ERROR;
}

s3eResult s3eFileRemoveUserFileSys(const s3eFileUserFSFunctions* functions)
{
    if (!functions || !functions->open) {
        fileError(S3E_FILE_ERR_PARAM, S3E_ERROR_PRI_NORMAL);
        return S3E_RESULT_ERROR;
    }
    for (int32 slot = S3E_FILE_DRIVE_USER_FIRST; slot <= S3E_FILE_DRIVE_USER_LAST; ++slot) {
        const s3eFS& fs = fileGlobals().m_Drives[slot];
        // Drives are matched by the content of the whole table, not by its address. A separate
        // structure with identical contents matches, while one with a single changed callback does
        // not. If the same table was added twice, one call removes only the lowest slot.
        if (fs.m_Valid && std::memcmp(&fs.m_User, functions, sizeof(*functions)) == 0)
            return s3eFileRemoveFileSys(slot);
    }
    fileError(S3E_FILE_ERR_NOT_FOUND, S3E_ERROR_PRI_NORMAL);
    return S3E_RESULT_ERROR;
}

void s3eFileRemoveAllCallbacks(void)
{
    // The callback module may be down when this runs, so it is asked to unregister only while it
    // is initialised.
    if (s3eDeviceIsInitialised(S3E_DEVICE_INIT_CALLBACKS))
        s3eCallbacksUnRegisterDevice(S3E_DEVICE_ID_FILE, nullptr);
    // Each removal's result is ignored, so one failure does not keep the remaining drives from
    // being tried.
    for (int32 slot = S3E_FILE_DRIVE_USER_FIRST; slot <= S3E_FILE_DRIVE_USER_LAST; ++slot)
        if (fileGlobals().m_Drives[slot].m_Valid)
            s3eFileRemoveFileSys(slot);
}

// ---- Memory back end ----

s3eSysFile* s3eFile_MemoryFSOpen(void* buffer, uint64 size)
{
    s3eSysFile* ret = fileGlobals().g_s3eSysFileAllocator.Alloc();
    S3E_ASSERT_EXPR("S3E", ret);
    if (!ret)
        return nullptr;
    // The buffer is neither copied nor owned. It must outlive the record, and closing the file
    // leaves it for the caller to release.
    ret->m_MemBuffer = (uint64)(uintptr_t)buffer;
    ret->m_MemSize = size;
    ret->m_MemPos = 0;
    return ret;
}

size_t s3eFile_MemoryFSRead(s3eSysFile* file, void* buffer, size_t bytes)
{
    if (!validMemoryFile(file))
        return 0;
    // The subtraction relies on the position never being past the size, which is why seeking
    // clamps. With size 100 and position 90, a read of 20 finds 10 left, copies 10 and moves to
    // 100; the next read returns 0.
    const uint64 left = file->m_MemSize - file->m_MemPos;
    const size_t n = bytes < left ? bytes : (size_t)left;
    std::memcpy(buffer, (const char*)(uintptr_t)file->m_MemBuffer + file->m_MemPos, n);
    file->m_MemPos += n;
    return n;
}

size_t s3eFile_MemoryFSWrite(s3eSysFile* file, const void* data, size_t bytes)
{
    if (!validMemoryFile(file))
        return 0;
    // Writing is all or nothing, unlike reading. With size 100 and position 90, 10 bytes fit
    // exactly, while 20 bytes store nothing and leave the position at 90. The buffer never grows.
    if (file->m_MemPos + bytes > file->m_MemSize)
        return 0;
    std::memcpy((char*)(uintptr_t)file->m_MemBuffer + file->m_MemPos, data, bytes);
    file->m_MemPos += bytes;
    return bytes;
}

int64 s3eFile_MemoryFSSeek(s3eSysFile* file, int64 offset, int32 origin)
{
    if (!validMemoryFile(file))
        return -1;
    if (origin == S3E_FILESEEK_SET)
        file->m_MemPos = (uint32)offset;
    else if (origin == S3E_FILESEEK_CUR)
        file->m_MemPos = (uint64)((int64)file->m_MemPos + offset);
    else if (origin == S3E_FILESEEK_END)
        file->m_MemPos = (uint64)((int64)file->m_MemSize + offset);
    // Seeking past the end stops at the end: size 100 with an offset of 5 from the end gives 105,
    // cut to 100. An unknown origin matches no branch, so the current position is returned
    // unchanged.
    if (file->m_MemPos > file->m_MemSize)
        file->m_MemPos = file->m_MemSize;
    return (int64)file->m_MemPos;
}

int64 s3eFile_MemoryFSTell(s3eSysFile* file)
{
    if (!validMemoryFile(file))
        return -1;
    return (int64)file->m_MemPos;
}

int32 s3eFile_MemoryFSClose(s3eSysFile* file)
{
    if (!validMemoryFile(file))
        return 1;
    // Only the record goes back to the allocator; the caller's buffer is untouched, and the handle
    // must not be used again.
    fileGlobals().g_s3eSysFileAllocator.Free(file);
    return 0;
}
