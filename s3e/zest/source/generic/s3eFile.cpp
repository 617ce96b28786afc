// The file module's drives: path checks, resolution over the drive table, path
// questions and operations, listings, and the management of the drive table.
#include "s3eFile.h"

#include "IwDebug.h"
#include "IwPath.h"
#include "s3eCallbacks.h"
#include "s3eConfig.h"
#include "s3eDevice.h"
#include "s3eError.h"
#include "s3eFileInternal.h"
#include "s3eFilePlatform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// The drive table, the rom/ram root, the case setting and the open listings live here. s3eFileInit
// registers it before anything else uses it, and s3eFileTerminate gives it back as its last step.
s3eFileGlobals g_s3eFileGlobals;

namespace {

// Does no range check: the caller must bring a slot from 0 to S3E_FILE_MAX_DRIVES - 1. An unused
// slot still gives a pointer, so callers test m_Valid before they rely on the record.
s3eFS* drive(int32 slot)
{
    return &fileGlobals().m_Drives[slot];
}

// A null record or one without a type counts as not being a user file system. s3eFileGetFS uses
// this answer to put each drive in its first or second search pass.
bool isUserFS(const s3eFS* fs)
{
    return fs && fs->m_Type && fs->m_Type->m_IsUser;
}

// True when a drive-less part of a normalised path would climb out of its drive: a ".."
// that normalisation could not fold (so it reaches above the root) or a segment that is
// a letter-and-colon drive such as "c:".
bool partLeavesDrive(const char* part)
{
    // Walks the path segment by segment and skips repeated slashes. "save/c:/x" is refused at its
    // second segment, because "c:" has a colon as second character. "a..b" passes, since only a
    // segment of exactly two dots counts as a climb.
    const char* s = part;
    while (*s) {
        while (*s == '/')
            ++s;
        const char* segment = s;
        while (*s && *s != '/')
            ++s;
        const size_t len = (size_t)(s - segment);
        if (len == 2 && segment[0] == '.' && segment[1] == '.')
            return true;
        if (len >= 2 && segment[1] == ':')
            return true;
    }
    return false;
}

// As partLeavesDrive for a whole normalised path; a "://" is allowed only right after a
// leading drive name, so no drive can be named inside another one.
bool pathLeavesDrive(const char* path)
{
    const char* mark = std::strstr(path, "://");
    if (!mark)
        return partLeavesDrive(path);
    for (const char* p = path; p < mark; ++p)
        if (*p == '/' || *p == ':')
            return true;
    return partLeavesDrive(mark + 3);
}

// Slot test of resolution.
bool fsIsDir(s3eFS* fs, const char* path)
{
    return s3eFileInvokeFn(fs, &s3eFSType::isDir, 0, path) != 0;
}

bool fsExists(s3eFS* fs, const char* path)
{
    return s3eFileInvokeFn(fs, &s3eFSType::exists, 0, path) != 0;
}

// The order of the tests is a priority: S3E_FS_PARENT_DIR wins over the other flags, so with it
// the path itself need not exist. The caller must have filled parent in that case; s3eFileGetFS
// does so for writes and for parent requests.
bool slotMatches(s3eFS* fs, const char* path, const char* parent, uint32 flags)
{
    if (flags & S3E_FS_PARENT_DIR)
        return fsIsDir(fs, parent);
    if (flags & S3E_FS_IS_DIR)
        return fsIsDir(fs, path);
    if (flags & S3E_FS_DIR_OR_FILE)
        return fsIsDir(fs, path) || fsExists(fs, path);
    return fsExists(fs, path);
}

// Copies a drive-less file from the drive that has it to "ram://", so that it can be
// written. The copy is read from the drive that reported the file (a file found in the
// caches folder is copied from there, not looked for in the bundle), and a copy that
// fails leaves nothing behind on "ram://".
s3eResult copyToRam(s3eFS* from, const char* path)
{
    s3eFS* ram = drive(S3E_FILE_DRIVE_RAM);
    void* in = s3eFileInvokeFn(from, &s3eFSType::open, (void*)nullptr, path, "rb", (uint32)S3E_FILE_ACCESS_READ);
    if (!in)
        return S3E_RESULT_ERROR;
    void* out = s3eFileInvokeFn(ram, &s3eFSType::open, (void*)nullptr, path, "wb", (uint32)S3E_FILE_ACCESS_WRITE);
    if (!out) {
        s3eFileInvokeFn(from, &s3eFSType::close, 0, in);
        return S3E_RESULT_ERROR;
    }
    // A size of -1 means that it is not known; the comparison of lengths at the end is then left
    // out.
    const int64 size = s3eFileInvokeFn(from, &s3eFSType::size, (int64)-1, path);
    int64 total = 0;
    bool lastWriteWhole = true;
    // A short read ends the loop. A file of 600 bytes arrives as 256, 256 and 88; one of 512 bytes
    // needs a third read that returns 0. total counts the bytes read, while lastWriteWhole watches
    // the bytes written.
    for (;;) {
        char chunk[256];
        const size_t got = s3eFileInvokeFn(from, &s3eFSType::read, (size_t)0, in, (void*)chunk, sizeof(chunk));
        if (got > 0) {
            const size_t put = s3eFileInvokeFn(ram, &s3eFSType::write, (size_t)0, out, (const void*)chunk, got);
            total += (int64)got;
            lastWriteWhole = put == got;
            if (!lastWriteWhole)
                break;
        }
        if (got < sizeof(chunk))
            break;
    }
    // The flush result is taken before the close, so that data which could not be stored counts as
    // a failed copy.
    const int32 flushed = s3eFileInvokeFn(ram, &s3eFSType::flush, 0, out);
    s3eFileInvokeFn(ram, &s3eFSType::close, 0, out);
    s3eFileInvokeFn(from, &s3eFSType::close, 0, in);
    // A read that fails halfway looks like the short read at the end of a file. The size tells
    // them apart: 256 bytes copied of a known 600 make the copy fail.
    const bool ok = lastWriteWhole && flushed == 0 && (size < 0 || total == size);
    // Deleted only after both handles are closed. A partial file left here would pass the
    // existence test in s3eFileGetFS, and the next write would use it instead of copying again.
    if (!ok)
        s3eFileInvokeFn(ram, &s3eFSType::deleteFile, 1, path);
    return ok ? S3E_RESULT_SUCCESS : S3E_RESULT_ERROR;
}

s3eResult copyToRamInternal(s3eFS* from, const char* path)
{
    s3eInternalCallBegin();
    const s3eResult r = copyToRam(from, path);
    s3eInternalCallEnd();
    return r;
}

// Order of the searches of resolution: 14 down to 4, then 2, 1, 0 (never "raw://").
const int32 kSearchOrder[] = {14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 2, 1, 0};

// The names are packed one after another, each with its own zero, and one more zero closes the
// list. used counts that closing zero, so it starts at 1 while capacity is still 0. The names "a"
// and "bc" give used = 1 + 2 + 3 = 6.
struct ListBuilder {
    char* buffer;
    size_t used;
    size_t capacity;
    bool outOfMemory;
};

// Cuts text that does not fit and still ends it with a zero: ten characters into a size of 8 leave
// seven. The caller is not told of the cut, so paths that must stay whole are measured before they
// are copied elsewhere. from must not be null.
void copyBounded(char* to, const char* from, size_t size)
{
    if (!to || size == 0)
        return;
    const size_t n = std::strlen(from);
    const size_t c = n < size - 1 ? n : size - 1;
    std::memcpy(to, from, c);
    to[c] = 0;
}

}  // namespace

// s3eFileRemoveFileSys zeroes a slot in place, so a pointer that outlived its drive shows m_Valid
// as 0. The error is recorded whatever the assertion does.
void s3eFileInvalidFSCall_internal(const s3eFS* fs)
{
    S3E_ASSERT("S3E", fs->m_Valid, "File system function invoked on deleted file system");
    fileError(S3E_FILE_ERR_GENERIC, S3E_ERROR_PRI_MAJOR);
}

void s3eFileError_internal(uint32 module, int32 code, int32 level, const char* path)
{
    s3eErrorSetAbout_internal(module, code, level, path);
}

// ---- Path check, drives and host paths ----

s3eResult s3eFileCheckPath(char* buffer, const char* path, int32 /*ignored*/, uint32 module)
{
    // buffer may be null when only the verdict is wanted. Otherwise it receives the normalised
    // path, and the callers here give it S3E_FILE_MAX_RAW_PATH bytes. On failure it is left
    // untouched.
    if (!path) {
        s3eFileError_internal(module, S3E_FILE_ERR_PARAM, S3E_ERROR_PRI_MAJOR);
        return S3E_RESULT_ERROR;
    }
    const bool raw = std::strncmp(path, "raw://", 6) == 0;
    const size_t limit = raw ? S3E_FILE_MAX_RAW_PATH : S3E_FILE_MAX_PATH;
    // strnlen stops at the limit, so a result equal to it means that no end was found in time.
    // Below the limit the copy of len + 1 bytes takes the closing zero along.
    const size_t len = strnlen(path, limit);
    if (len >= limit) {
        s3eFileError_internal(module, S3E_FILE_ERR_INVALID_PATH, S3E_ERROR_PRI_NORMAL);
        return S3E_RESULT_ERROR;
    }
    char local[S3E_FILE_MAX_RAW_PATH];
    std::memcpy(local, path, len + 1);
    if (!raw) {
        IwPathNorm(local, fileGlobals().m_UseCase);
        // Leading slashes go, so that "/data/x" and "data/x" name the same file. The test of the
        // next character keeps a lone "/", which stands for the top folder. The two ranges
        // overlap, hence memmove.
        size_t skip = 0;
        while (local[skip] == '/' && local[skip + 1])
            ++skip;
        if (skip)
            std::memmove(local, local + skip, std::strlen(local + skip) + 1);
        // This must follow the normalisation: a ".." that folds away within the drive is allowed,
        // and only one that is left over is refused.
        if (pathLeavesDrive(local)) {
            S3E_TRACE("FILE", "path refused, it leaves its drive: '%s'", local);
            s3eFileError_internal(module, S3E_FILE_ERR_INVALID_PATH, S3E_ERROR_PRI_NORMAL);
            return S3E_RESULT_ERROR;
        }
    }
    if (buffer)
        std::memcpy(buffer, local, std::strlen(local) + 1);
    return S3E_RESULT_SUCCESS;
}

// Compares without regard to case and only over the length of the drive's name; the lowest
// matching slot wins. A path that begins with no drive's name gives -1, which callers read as
// drive-less or unknown.
int32 s3eFileReadDriveIndex(const char* path)
{
    if (!path)
        return -1;
    for (int32 i = 0; i <= S3E_FILE_DRIVE_EXTRA_LAST; ++i) {
        const s3eFS* fs = drive(i);
        // A valid slot with an empty name has to be passed over, because a comparison over zero
        // characters would match every path.
        if (!fs->m_Valid || !fs->m_Name[0])
            continue;
        if (strncasecmp(path, fs->m_Name, std::strlen(fs->m_Name)) == 0)
            return i;
    }
    return -1;
}

const char* s3eFileGetDrivePrefix(int32 slot)
{
    S3E_ASSERT("S3E", slot >= 0, "Invalid drive");
    if (slot == S3E_FILE_DRIVE_RAW && drive(slot)->m_Valid)
        return "";
    if (slot >= 0 && slot <= S3E_FILE_DRIVE_EXTRA_LAST) {
        const s3eFS* fs = drive(slot);
        if (fs->m_Valid && fs->m_Type && fs->m_Type->m_Kind == S3E_FS_KIND_SYSTEM)
            return fs->m_Prefix;
    }
    S3E_TRACE("FILE", "s3eFileGetDrivePrefix failed: %d", slot);
    return nullptr;
}

// The raw slot gives an empty name whether or not it is valid; an unused slot among the others
// gives null.
const char* s3eFileGetDriveName(int32 slot)
{
    S3E_ASSERT("S3E", slot >= 0, "Invalid drive");
    if (slot < 0 || slot >= S3E_FILE_MAX_DRIVES)
        return nullptr;
    if (slot == S3E_FILE_DRIVE_RAW)
        return "";
    return drive(slot)->m_Valid ? drive(slot)->m_Name : nullptr;
}

s3eResult s3eFileGetSystemPathManual(char* buffer, const char* path, int32 slot, uint32 size, uint32 module)
{
    S3E_TRACE("FILE_VERBOSE", "s3eFileGetSystemPathManual: %s index: %i", path ? path : "(null)", slot);
    if (!path || !*path || !buffer || size == 0) {
        s3eFileError_internal(module, S3E_FILE_ERR_PARAM, S3E_ERROR_PRI_MAJOR);
        return S3E_RESULT_ERROR;
    }
    if (std::strlen(path) >= S3E_FILE_MAX_PATH) {
        s3eFileError_internal(module, S3E_FILE_ERR_INVALID_PATH, S3E_ERROR_PRI_MAJOR);
        return S3E_RESULT_ERROR;
    }
    char part[S3E_FILE_MAX_RAW_PATH];
    std::strcpy(part, path);
    const char* driveEnd = std::strstr(part, "://");
    bool refused = false;
    // The verdict is kept in a flag because the drive name is cut off next, and the characters
    // that condemn it would be gone by the time of the check below.
    for (const char* p = part; driveEnd && p < driveEnd; ++p)
        refused = refused || *p == '/' || *p == '\\' || *p == ':';
    if (const char* mark = driveEnd)
        std::memmove(part, mark + 3, std::strlen(mark + 3) + 1);
    IwPathNorm(part, fileGlobals().m_UseCase);
    // Both forms mean the drive's own folder. Emptied, the part adds nothing to the folder when
    // the path is joined.
    if (std::strcmp(part, ".") == 0 || std::strcmp(part, "/") == 0)
        part[0] = 0;
    buffer[0] = 0;
    // Checked again here: a host path is the last door before the host.
    if (refused || std::strncmp(part, "../", 3) == 0 || (part[0] && part[1] == ':') || partLeavesDrive(part)) {
        // On refusal the buffer holds a marker instead of a path, and on the later failures it is
        // empty. Callers must go by the result, not by the buffer having text in it.
        copyBounded(buffer, " <invalid path>", size);
        s3eFileError_internal(module, S3E_FILE_ERR_INVALID_PATH, S3E_ERROR_PRI_NORMAL);
        return S3E_RESULT_ERROR;
    }
    const s3eFS* fs = (slot >= 0 && slot < S3E_FILE_MAX_DRIVES) ? drive(slot) : nullptr;
    const char* folder =
        (fs && fs->m_Valid && fs->m_Type && fs->m_Type->m_Kind == S3E_FS_KIND_SYSTEM && slot != S3E_FILE_DRIVE_RAW)
            ? fs->m_Prefix
            : nullptr;
    if (!folder || !*folder) {
        s3eFileError_internal(module, S3E_FILE_ERR_NO_DRIVE_FOLDER, S3E_ERROR_PRI_NORMAL);
        return S3E_RESULT_ERROR;
    }
    const bool withRoot = (slot == S3E_FILE_DRIVE_ROM || slot == S3E_FILE_DRIVE_RAM) && fileGlobals().m_Root[0];
    // A host path cut short would name another file: refuse what does not fit whole.
    const size_t need = std::strlen(folder) + (withRoot ? 1 + std::strlen(fileGlobals().m_Root) : 0) +
                        (part[0] ? 1 + std::strlen(part) : 0) + 1;
    // need includes the separators and the closing zero. Folder "/app", root "data" and part
    // "a.txt" need 4 + 1 + 4 + 1 + 5 + 1 = 16 bytes, so a buffer of 16 is just enough.
    if (need > size) {
        s3eFileError_internal(module, S3E_FILE_ERR_INVALID_PATH, S3E_ERROR_PRI_NORMAL);
        return S3E_RESULT_ERROR;
    }
    std::strcpy(buffer, folder);
    if (withRoot)
        IwPathJoin(buffer, fileGlobals().m_Root, size);
    if (part[0])
        IwPathJoin(buffer, part, size);
    s3eFileFixSeperators(buffer);
    S3E_TRACE("FILE_VERBOSE", "s3eFileGetSystemPathManual result: %s", buffer);
    return S3E_RESULT_SUCCESS;
}

// Gives the host path of a path whose file system is already known. It records no error for a path
// of another drive or a missing argument, so the callers here report a failure themselves.
s3eResult s3eFileTranslateSysPath(s3eFS* fs, const char* path, char* buffer, uint32 size)
{
    if (!fs || !path || !buffer || size == 0)
        return S3E_RESULT_ERROR;
    const int32 slot = fs->m_Index;
    const char* mark = std::strstr(path, "://");
    if (slot == S3E_FILE_DRIVE_RAW) {
        const char* host = mark ? path + 6 : path;
        if (std::strlen(host) >= size)
            return S3E_RESULT_ERROR;
        std::strcpy(buffer, host);
        return S3E_RESULT_SUCCESS;
    }
    // A path that names a drive must name this one. Above the cache slot a drive-less path is
    // refused too, since its drive index is -1; for the lower slots it is taken as relative to the
    // drive's folder.
    if (mark || slot > S3E_FILE_DRIVE_CACHE) {
        if (s3eFileReadDriveIndex(path) != slot)
            return S3E_RESULT_ERROR;
    }
    return s3eFileGetSystemPathManual(buffer, path, slot, size, S3E_DEVICE_ID_FILE);
}

// ---- Resolution ----

s3eFS* s3eFileGetFS(const char* path, uint32 flags, uint32 module)
{
    const bool quiet = (flags & S3E_FS_QUIET) != 0;
    // Except for a folder request, the raw drive is returned without asking whether the path
    // exists. Callers that need that answer must ask the drive again, as s3eFileCheckExists does.
    if (path && s3eFileReadDriveIndex(path) == S3E_FILE_DRIVE_RAW) {
        s3eFS* raw = drive(S3E_FILE_DRIVE_RAW);
        if ((flags & S3E_FS_IS_DIR) && !fsIsDir(raw, path))
            return nullptr;
        return raw;
    }
    char norm[S3E_FILE_MAX_RAW_PATH];
    if (s3eFileCheckPath(norm, path, 0, module) != S3E_RESULT_SUCCESS)
        return nullptr;
    const bool hasDrive = std::strstr(path, "://") != nullptr;
    const bool write = (flags & S3E_FS_WRITE) != 0;

    char parent[S3E_FILE_MAX_RAW_PATH + 4];
    parent[0] = 0;
    if (flags & (S3E_FS_WRITE | S3E_FS_PARENT_DIR)) {
        IwPathGetDirname(norm, parent);
        if (!parent[0])
            std::strcpy(parent, "/");
        const size_t n = std::strlen(parent);
        if (parent[n - 1] == ':')
            std::strcat(parent, "//");
    }

    s3eFS* ram = drive(S3E_FILE_DRIVE_RAM);
    // Only a drive-less write gets this preparation. Operations that remove or move a file pass
    // S3E_FS_NO_COPY, so that they do not create the very file they act on.
    if (write && !(flags & S3E_FS_NO_COPY) && !hasDrive && ram->m_Valid) {
        // "raw://" is not asked: it would read a drive-less path against the working folder.
        if (!fsIsDir(ram, parent)) {
            for (int32 slot = S3E_FILE_MAX_DRIVES - 1; slot >= 0; --slot) {
                s3eFS* fs = drive(slot);
                if (slot == S3E_FILE_DRIVE_RAW || slot == S3E_FILE_DRIVE_RAM || !fs->m_Valid)
                    continue;
                if (fsIsDir(fs, parent)) {
                    s3eFileMakeDirectoryRecursive(parent, ram);
                    break;
                }
            }
        }
        if (!fsExists(ram, norm)) {
            for (int32 slot = S3E_FILE_MAX_DRIVES - 1; slot >= 0; --slot) {
                s3eFS* fs = drive(slot);
                if (slot == S3E_FILE_DRIVE_RAW || slot == S3E_FILE_DRIVE_RAM || !fs->m_Valid)
                    continue;
                if (fsExists(fs, norm) && !fsIsDir(fs, norm)) {
                    S3E_TRACE("FILE",
                              "Warning: Copying file %s from read-only filesystem to RAM filesystem to allow "
                              "write access to it",
                              norm);
                    copyToRamInternal(fs, norm);
                    break;
                }
            }
        }
    }

    // The first pass asks the drives that are not user file systems, the second the user ones. A
    // user file system therefore answers only when no other drive has a match.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1 && (flags & S3E_FS_NO_USER))
            break;
        for (int32 slot : kSearchOrder) {
            s3eFS* fs = drive(slot);
            if (!fs->m_Valid || isUserFS(fs) != (pass == 1))
                continue;
            if (write && !hasDrive && slot != S3E_FILE_DRIVE_RAM)
                continue;
            if (!slotMatches(fs, norm, parent, flags))
                continue;
            if (!write)
                return fs;
            // The first match decides. If that drive is read-only the search stops with an access
            // error instead of trying the drives after it, so the caller can tell a protected file
            // from a missing one.
            if (!fs->m_ReadOnly)
                return fs;
            if (!quiet)
                s3eFileError_internal(module, S3E_FILE_ERR_ACCESS, S3E_ERROR_PRI_NORMAL, norm);
            return nullptr;
        }
    }
    if (!quiet)
        s3eFileError_internal(module, S3E_FILE_ERR_NOT_FOUND, S3E_ERROR_PRI_NORMAL, norm);
    return nullptr;
}

// ---- Copy on write ----

s3eResult s3eFileCopyFromROMtoRAM(const char* path)
{
    // Takes drive-less paths only. Unlike the copy made during resolution, it reads from the
    // bundle drive alone, does not look for an earlier copy and does not create the parent folder.
    // Errors are not recorded, so the result is all the caller learns.
    char norm[S3E_FILE_MAX_RAW_PATH];
    s3eInternalCallBegin();
    s3eResult r = S3E_RESULT_ERROR;
    if (s3eFileCheckPath(norm, path, 0, S3E_DEVICE_ID_FILE) == S3E_RESULT_SUCCESS && !std::strstr(norm, "://"))
        r = copyToRam(drive(S3E_FILE_DRIVE_ROM), norm);
    s3eInternalCallEnd();
    return r;
}

s3eResult s3eFileMakeDirectoryRecursive(const char* folder, s3eFS* fs)
{
    if (!folder || !fs)
        return S3E_RESULT_ERROR;
    s3eInternalCallBegin();
    s3eResult result = S3E_RESULT_SUCCESS;
    if (!fsIsDir(fs, folder)) {
        char path[S3E_FILE_MAX_RAW_PATH];
        copyBounded(path, folder, sizeof(path));
        IwPathNorm(path, fileGlobals().m_UseCase);
        size_t skip = 0;
        while (path[skip] == '/')
            ++skip;
        std::memmove(path, path + skip, std::strlen(path + skip) + 1);
        const char* mark = std::strstr(path, "://");
        // Starts behind the drive name, or behind the first character, so that neither "ram:" nor
        // an empty name is taken for a folder.
        size_t start = mark ? (size_t)(mark - path) + 3 : 1;
        for (size_t i = start; path[i] && i < std::strlen(path); ++i) {
            if (path[i] != '/')
                continue;
            path[i] = 0;
            s3eFileInvokeFn(fs, &s3eFSType::makeDir, 1, (const char*)path);
            path[i] = '/';
        }
        result =
            s3eFileInvokeFn(fs, &s3eFSType::makeDir, 1, (const char*)path) == 0 ? S3E_RESULT_SUCCESS : S3E_RESULT_ERROR;
    }
    s3eInternalCallEnd();
    return result;
}

// ---- Path questions and operations ----

s3eBool s3eFileCheckExists(const char* path)
{
    S3E_TRACE("FILE_VERBOSE", "s3eFileCheckExists: %s", path ? path : "(null)");
    char norm[S3E_FILE_MAX_RAW_PATH];
    if (s3eFileCheckPath(norm, path, 0, S3E_DEVICE_ID_FILE) != S3E_RESULT_SUCCESS)
        return 0;
    // Quiet, because a missing file is an ordinary answer here and must not replace the module's
    // last error.
    s3eFS* fs = s3eFileGetFS(norm, S3E_FS_QUIET, S3E_DEVICE_ID_FILE);
    const s3eBool r = fs && fsExists(fs, norm) ? 1 : 0;
    S3E_TRACE("FILE_VERBOSE", "s3eFileCheckExists '%s': %d", norm, (int)r);
    return r;
}

namespace {

int64 sizeByPath(const char* path)
{
    char norm[S3E_FILE_MAX_RAW_PATH];
    if (s3eFileCheckPath(norm, path, 0, S3E_DEVICE_ID_FILE) != S3E_RESULT_SUCCESS)
        return -1;
    s3eFS* fs = s3eFileGetFS(norm, 0, S3E_DEVICE_ID_FILE);
    if (!fs)
        return -1;
    // A file system without a size call is measured by opening the file and seeking to its end. -1
    // stands for each failure on either way.
    if (fs->m_Type && fs->m_Type->size)
        return s3eFileInvokeFn(fs, &s3eFSType::size, (int64)-1, (const char*)norm);
    s3eFile* f = s3eFileOpen(norm, "rb");
    if (!f)
        return -1;
    int64 size = -1;
    if (s3eFileSeek(f, 0, S3E_FILESEEK_END) == S3E_RESULT_SUCCESS)
        size = s3eFileTell(f);
    s3eFileClose(f);
    return size;
}

uint64 spaceOf(const char* path, bool total)
{
    char norm[S3E_FILE_MAX_RAW_PATH];
    if (s3eFileCheckPath(norm, path, 0, S3E_DEVICE_ID_FILE) != S3E_RESULT_SUCCESS)
        return 0;
    // The path must be an existing folder. A failure returns 0, which the caller cannot tell from
    // a drive with no space.
    s3eFS* fs = s3eFileGetFS(norm, S3E_FS_IS_DIR, S3E_DEVICE_ID_FILE);
    if (!fs)
        return 0;
    return total ? s3eFileInvokeFn(fs, &s3eFSType::totalSpace, (uint64)0, (const char*)norm)
                 : s3eFileInvokeFn(fs, &s3eFSType::freeSpace, (uint64)0, (const char*)norm);
}

}  // namespace

int64 s3eFileGetFileInt(const char* path, s3eFileProperty property)
{
    if (!path) {
        fileError(S3E_FILE_ERR_PARAM, S3E_ERROR_PRI_NORMAL);
        return -1;
    }
    // Buffered writes of open files have to reach their drives first, or size, date and free space
    // would lag behind what the program has written.
    s3eFileFlushAll();
    switch ((int)property) {
    case S3E_FILE_ISFILE:
        return s3eFileGetFS(path, S3E_FS_QUIET, S3E_DEVICE_ID_FILE) ? 1 : 0;
    case S3E_FILE_ISDIR:
        return s3eFileGetFS(path, S3E_FS_QUIET | S3E_FS_IS_DIR, S3E_DEVICE_ID_FILE) ? 1 : 0;
    case S3E_FILE_ISUSER:
        // A file counts as a user file only if no other drive has it. This agrees with resolution,
        // where the user file systems come second.
        if (s3eFileGetFS(path, S3E_FS_QUIET | S3E_FS_NO_USER, S3E_DEVICE_ID_FILE))
            return 0;
        return s3eFileCheckExists(path);
    case S3E_FILE_ISWRITABLE:
        if (!s3eFileCheckExists(path)) {
            fileError(S3E_FILE_ERR_NOT_FOUND, S3E_ERROR_PRI_NORMAL);
            return -1;
        }
        return s3eFileGetFS(path, S3E_FS_QUIET | S3E_FS_WRITE, S3E_DEVICE_ID_FILE) ? 1 : 0;
    case S3E_FILE_SIZE: {
        S3E_TRACE("FILE_VERBOSE", "s3eFileGetFileInt(S3E_FILE_SIZE) (%s)", path);
        const int64 size = sizeByPath(path);
        if (size < 0)
            fileError(S3E_FILE_ERR_NOT_FOUND, S3E_ERROR_PRI_NORMAL);
        return size < 0 ? -1 : size;
    }
    case S3E_FILE_MODIFIED_DATE:
        return s3eFileGetLastWriteTime(path);
    case S3E_FILE_SPACE_FREE:
        return (int64)spaceOf(path, false);
    case S3E_FILE_SPACE_TOTAL:
        return (int64)spaceOf(path, true);
    default:
        fileError(S3E_FILE_ERR_PARAM, S3E_ERROR_PRI_NORMAL);
        return -1;
    }
}

char* s3eFileGetFileString(const char* path, s3eFileProperty property, char* buffer, int32 size)
{
    if (!path || !buffer || size <= 0) {
        fileError(S3E_FILE_ERR_PARAM, S3E_ERROR_PRI_MAJOR);
        return nullptr;
    }
    if (property == S3E_FILE_DRIVE_NAME) {
        s3eFS* fs = s3eFileGetFS(path, 0, S3E_DEVICE_ID_FILE);
        if (!fs)
            return nullptr;
        // A caller needs 6 bytes for the whole word: with a size of 5, copyBounded gets 4 and
        // leaves "use".
        if (isUserFS(fs)) {
            // At most size - 2 characters.
            if (size >= 2)
                copyBounded(buffer, "user", (size_t)size - 1);
            else
                buffer[0] = 0;
        } else {
            copyBounded(buffer, fs->m_Index == S3E_FILE_DRIVE_RAW ? "raw://" : fs->m_Name, (size_t)size);
        }
        return buffer;
    }
    if (property == S3E_FILE_REAL_PATH) {
        char norm[S3E_FILE_MAX_RAW_PATH];
        if (s3eFileCheckPath(norm, path, 0, S3E_DEVICE_ID_FILE) != S3E_RESULT_SUCCESS)
            return nullptr;
        // A file is tried before a folder, so a real path can be had for both. The quiet searches
        // leave it to this method to report one error for the two.
        const bool isFile = s3eFileCheckExists(norm);
        s3eFS* fs = nullptr;
        if (isFile)
            fs = s3eFileGetFS(norm, S3E_FS_QUIET, S3E_DEVICE_ID_FILE);
        else
            fs = s3eFileGetFS(norm, S3E_FS_QUIET | S3E_FS_IS_DIR, S3E_DEVICE_ID_FILE);
        if (!fs) {
            fileError(S3E_FILE_ERR_NOT_FOUND, S3E_ERROR_PRI_NORMAL);
            return nullptr;
        }
        // Errors of the translation are kept out of the record; the caller sees one parameter
        // error for each way it can fail, a buffer that is too small included.
        s3eInternalCallBegin();
        const s3eResult r = s3eFileTranslateSysPath(fs, norm, buffer, (uint32)size);
        s3eInternalCallEnd();
        if (r != S3E_RESULT_SUCCESS) {
            fileError(S3E_FILE_ERR_PARAM, S3E_ERROR_PRI_NORMAL);
            return nullptr;
        }
        return buffer;
    }
    fileError(S3E_FILE_ERR_PARAM, S3E_ERROR_PRI_NORMAL);
    return nullptr;
}

int32 s3eFileGetInt(s3eFileModuleProperty property)
{
    switch ((int)property) {
    case S3E_FILE_ROM_EXISTS: {
        const s3eFS* rom = drive(S3E_FILE_DRIVE_ROM);
        if (rom->m_Valid && rom->m_Prefix[0]) {
            S3E_TRACE("FILE", "ROM Drive exists");
            return 1;
        }
        S3E_TRACE("FILE", "ROM Drive doesn't exist");
        return 0;
    }
    case S3E_FILE_RAM_TOTAL:
    case S3E_FILE_RAM_FREE: {
        s3eFileFlushAll();
        const uint64 bytes = spaceOf("ram://", property == S3E_FILE_RAM_TOTAL);
        // The result has 32 bits, so larger amounts are held at the maximum: 5000000000 free bytes
        // are reported as 2147483647.
        return bytes > 2147483647u ? 2147483647 : (int32)bytes;
    }
    default:
        fileError(S3E_FILE_ERR_PARAM, S3E_ERROR_PRI_NORMAL);
        return -1;
    }
}

s3eResult s3eFileSetInt(s3eFileModuleProperty /*property*/, int32 /*value*/)
{
    fileError(S3E_FILE_ERR_PARAM, S3E_ERROR_PRI_NORMAL);
    return S3E_RESULT_ERROR;
}

uint64 s3eFileGetFree(int32 slot)
{
    if (!s3eFileGetDrivePrefix(slot) || slot == S3E_FILE_DRIVE_RAW)
        return 0;
    s3eFS* fs = drive(slot);
    return s3eFileInvokeFn(fs, &s3eFSType::freeSpace, (uint64)0, (const char*)fs->m_Name);
}

int64 s3eFileGetLastWriteTime(const char* path)
{
    char norm[S3E_FILE_MAX_RAW_PATH];
    if (s3eFileCheckPath(norm, path, 0, S3E_DEVICE_ID_FILE) != S3E_RESULT_SUCCESS)
        return -1;
    // Folders have a write time as well, so either kind satisfies the search. Buffered writes are
    // not flushed here; s3eFileGetFileInt does that before it calls.
    s3eFS* fs = s3eFileGetFS(norm, S3E_FS_DIR_OR_FILE, S3E_DEVICE_ID_FILE);
    if (!fs)
        return -1;
    return s3eFileInvokeFn(fs, &s3eFSType::writeTime, (int64)-1, (const char*)norm);
}

// The checks that a rename and a replace share. A replace may overwrite an existing file
// (never a folder). Leaves the checked paths in f and t and their file systems behind them;
// false when the move must not happen (the error is recorded), and alreadyDone when both
// name the same file.
static bool prepareMove(const char* from, const char* to, bool replace, char* f, char* t, s3eFS*& fromFS, s3eFS*& toFS,
                        bool& alreadyDone)
{
    // f and t must have room for S3E_FILE_MAX_RAW_PATH bytes. The checks go from the target to the
    // source and then to the drives, and nothing is changed on any drive before all of them have
    // passed.
    alreadyDone = false;
    if (s3eFileCheckPath(f, from, 0, S3E_DEVICE_ID_FILE) != S3E_RESULT_SUCCESS ||
        s3eFileCheckPath(t, to, 0, S3E_DEVICE_ID_FILE) != S3E_RESULT_SUCCESS)
        return false;
    // Decided before anything is looked up: moving a path onto itself succeeds even if there is no
    // such file. fromFS and toFS are not set then, so callers must test alreadyDone first.
    if (std::strcmp(f, t) == 0) {
        alreadyDone = true;
        return true;
    }
    s3eFileFlushAll();
    if (s3eFileGetFS(t, S3E_FS_QUIET | S3E_FS_IS_DIR, S3E_DEVICE_ID_FILE) ||
        (!replace && s3eFileGetFS(t, S3E_FS_QUIET, S3E_DEVICE_ID_FILE))) {
        fileError(S3E_FILE_ERR_EXISTS, S3E_ERROR_PRI_NORMAL);
        return false;
    }
    // A folder as the source is reported as not found; these moves are for files only.
    if (s3eFileGetFS(f, S3E_FS_QUIET | S3E_FS_IS_DIR, S3E_DEVICE_ID_FILE) ||
        !s3eFileGetFS(f, S3E_FS_QUIET, S3E_DEVICE_ID_FILE)) {
        fileError(S3E_FILE_ERR_NOT_FOUND, S3E_ERROR_PRI_NORMAL);
        return false;
    }
    toFS = s3eFileGetFS(t, S3E_FS_NO_COPY | S3E_FS_PARENT_DIR | S3E_FS_WRITE, S3E_DEVICE_ID_FILE);
    if (!toFS) {
        fileError(S3E_FILE_ERR_NOT_FOUND, S3E_ERROR_PRI_NORMAL);
        return false;
    }
    fromFS = s3eFileGetFS(f, 0, S3E_DEVICE_ID_FILE);
    if (!fromFS)
        return false;
    if (fromFS != toFS) {
        fileError(S3E_FILE_ERR_ACCESS, S3E_ERROR_PRI_NORMAL);
        return false;
    }
    return true;
}

s3eResult s3eFileRename(const char* from, const char* to)
{
    S3E_TRACE("FILE_VERBOSE", "s3eFileRename: %s -> %s", from ? from : "(null)", to ? to : "(null)");
    char f[S3E_FILE_MAX_RAW_PATH];
    char t[S3E_FILE_MAX_RAW_PATH];
    s3eFS* fromFS = nullptr;
    s3eFS* toFS = nullptr;
    bool alreadyDone = false;
    // replace is false here, so an existing target of either kind makes the rename fail.
    if (!prepareMove(from, to, false, f, t, fromFS, toFS, alreadyDone))
        return S3E_RESULT_ERROR;
    if (alreadyDone)
        return S3E_RESULT_SUCCESS;
    return s3eFileInvokeFn(fromFS, &s3eFSType::rename, 1, (const char*)f, (const char*)t) == 0 ? S3E_RESULT_SUCCESS
                                                                                               : S3E_RESULT_ERROR;
}

s3eResult s3eFileReplace_internal(const char* from, const char* to)
{
    S3E_TRACE("FILE_VERBOSE", "s3eFileReplace_internal: %s -> %s", from ? from : "(null)", to ? to : "(null)");
    char f[S3E_FILE_MAX_RAW_PATH];
    char t[S3E_FILE_MAX_RAW_PATH];
    s3eFS* fromFS = nullptr;
    s3eFS* toFS = nullptr;
    bool alreadyDone = false;
    if (!prepareMove(from, to, true, f, t, fromFS, toFS, alreadyDone))
        return S3E_RESULT_ERROR;
    if (alreadyDone)
        return S3E_RESULT_SUCCESS;
    // Only a host folder gives the one-step replace; user file systems have no such call.
    if (!toFS->m_Type || toFS->m_Type->m_Kind != S3E_FS_KIND_SYSTEM) {
        fileError(S3E_FILE_ERR_ACCESS, S3E_ERROR_PRI_NORMAL);
        return S3E_RESULT_ERROR;
    }
    char hostFrom[S3E_FILE_MAX_RAW_PATH];
    char hostTo[S3E_FILE_MAX_RAW_PATH];
    // Only the two translations are inside the bracket. The replace itself runs outside it, so
    // that its own errors are recorded.
    s3eInternalCallBegin();
    const bool translated = s3eFileTranslateSysPath(fromFS, f, hostFrom, sizeof(hostFrom)) == S3E_RESULT_SUCCESS &&
                            s3eFileTranslateSysPath(toFS, t, hostTo, sizeof(hostTo)) == S3E_RESULT_SUCCESS;
    s3eInternalCallEnd();
    if (!translated) {
        fileError(S3E_FILE_ERR_PARAM, S3E_ERROR_PRI_NORMAL);
        return S3E_RESULT_ERROR;
    }
    return s3eFileReplace_platform(hostFrom, hostTo);
}

s3eResult s3eFileDelete(const char* path)
{
    S3E_TRACE("FILE_VERBOSE", "s3eFileDelete: %s", path ? path : "(null)");
    char norm[S3E_FILE_MAX_RAW_PATH];
    if (s3eFileCheckPath(norm, path, 0, S3E_DEVICE_ID_FILE) != S3E_RESULT_SUCCESS)
        return S3E_RESULT_ERROR;
    s3eFS* fs = s3eFileGetFS(norm, S3E_FS_NO_COPY | S3E_FS_WRITE, S3E_DEVICE_ID_FILE);
    if (!fs)
        return S3E_RESULT_ERROR;
    return s3eFileInvokeFn(fs, &s3eFSType::deleteFile, 1, (const char*)norm) == 0 ? S3E_RESULT_SUCCESS
                                                                                  : S3E_RESULT_ERROR;
}

s3eResult s3eFileMakeDirectory(const char* path)
{
    S3E_TRACE("FILE_VERBOSE", "s3eFileMakeDirectory: %s", path ? path : "(null)");
    char norm[S3E_FILE_MAX_RAW_PATH];
    if (s3eFileCheckPath(norm, path, 0, S3E_DEVICE_ID_FILE) != S3E_RESULT_SUCCESS)
        return S3E_RESULT_ERROR;
    s3eFS* fs = s3eFileGetFS(norm, S3E_FS_PARENT_DIR | S3E_FS_WRITE, S3E_DEVICE_ID_FILE);
    if (!fs)
        return S3E_RESULT_ERROR;
    if (fsExists(fs, norm) || fsIsDir(fs, norm)) {
        fileError(S3E_FILE_ERR_EXISTS, S3E_ERROR_PRI_NORMAL);
        return S3E_RESULT_ERROR;
    }
    return s3eFileInvokeFn(fs, &s3eFSType::makeDir, 1, (const char*)norm) == 0 ? S3E_RESULT_SUCCESS : S3E_RESULT_ERROR;
}

s3eResult s3eFileDeleteDirectory(const char* path)
{
    S3E_TRACE("FILE_VERBOSE", "s3eFileDeleteDirectory: %s", path ? path : "(null)");
    char norm[S3E_FILE_MAX_RAW_PATH];
    if (s3eFileCheckPath(norm, path, 0, S3E_DEVICE_ID_FILE) != S3E_RESULT_SUCCESS)
        return S3E_RESULT_ERROR;
    s3eFS* fs = s3eFileGetFS(norm, S3E_FS_NO_COPY | S3E_FS_IS_DIR | S3E_FS_WRITE, S3E_DEVICE_ID_FILE);
    if (!fs)
        return S3E_RESULT_ERROR;
    return s3eFileInvokeFn(fs, &s3eFSType::deleteDir, 1, (const char*)norm) == 0 ? S3E_RESULT_SUCCESS
                                                                                 : S3E_RESULT_ERROR;
}

s3eResult s3eFileTruncate(const char* path, uint32 length)
{
    S3E_TRACE("FILE_VERBOSE", "s3eFileTruncate: %s - %zu", path ? path : "(null)", (size_t)length);
    char norm[S3E_FILE_MAX_RAW_PATH];
    if (s3eFileCheckPath(norm, path, 0, S3E_DEVICE_ID_FILE) != S3E_RESULT_SUCCESS)
        return S3E_RESULT_ERROR;
    s3eFileFlushAll();
    s3eFS* fs = s3eFileGetFS(norm, S3E_FS_WRITE, S3E_DEVICE_ID_FILE);
    if (!fs)
        return S3E_RESULT_ERROR;
    return s3eFileInvokeFn(fs, &s3eFSType::truncate, 1, (const char*)norm, (uint64)length) == 0 ? S3E_RESULT_SUCCESS
                                                                                                : S3E_RESULT_ERROR;
}

s3eBool s3eFileIsReadOnly(const char* path)
{
    return s3eFileGetFS(path, S3E_FS_PARENT_DIR | S3E_FS_WRITE, S3E_DEVICE_ID_FILE) ? 1 : 0;
}

s3eResult s3eFileGetSystemPath(char* buffer, const char* path, s3eFileAccess access, uint32 size, uint32 module)
{
    // Reading needs an existing file, other access only an existing parent folder, so the path of
    // a file yet to be created can be had. User file systems are left out because they have no
    // host folder.
    const uint32 flags =
        access == S3E_FILE_ACCESS_READ ? S3E_FS_NO_USER : (S3E_FS_NO_USER | S3E_FS_PARENT_DIR | S3E_FS_WRITE);
    s3eFS* fs = s3eFileGetFS(path, flags, module);
    if (!fs)
        return S3E_RESULT_ERROR;
    char norm[S3E_FILE_MAX_RAW_PATH];
    if (s3eFileCheckPath(norm, path, 0, module) != S3E_RESULT_SUCCESS)
        return S3E_RESULT_ERROR;
    // s3eFileGetSystemPathManual refuses the raw slot, so raw paths take the other way. The
    // remaining drives go straight to it, which lets a drive-less path found on an extra drive
    // pass as well.
    if (fs->m_Index == S3E_FILE_DRIVE_RAW)
        return s3eFileTranslateSysPath(fs, norm, buffer, size);
    return s3eFileGetSystemPathManual(buffer, norm, fs->m_Index, size, module);
}

// ---- Listings ----

bool addToFileList(const char* name, void* context)
{
    // Inserts a name into the sorted, packed list of a ListBuilder. Returning false ends the
    // enumeration, which happens only when memory runs out; a duplicate or an empty name is
    // dropped and the listing goes on.
    ListBuilder* b = (ListBuilder*)context;
    const size_t len = std::strlen(name);
    if (len == 0) {
        S3E_TRACE("FILE_VERBOSE", "addToFileList(): empty file name obtained from OS/user!");
        return true;
    }
    if (b->used + len + 1 > b->capacity) {
        // Starts at 512 bytes and doubles until the name fits, so a long listing needs few
        // reallocations.
        size_t capacity = b->capacity <= 256 ? 512 : b->capacity * 2;
        while (capacity < b->used + len + 1)
            capacity *= 2;
        char* grown = (char*)std::realloc(b->buffer, capacity);
        // A failed realloc leaves the old block in place and still owned by the builder;
        // s3eFileListDirectory frees it. The flag is needed because a stopped enumeration still
        // counts as a success.
        if (!grown) {
            b->outOfMemory = true;
            return false;
        }
        b->buffer = grown;
        b->capacity = capacity;
        // On the first allocation used is 1, so this writes the closing zero of the empty list. On
        // later ones it writes the same zero again.
        b->buffer[b->used - 1] = 0;
    }
    char* p = b->buffer;
    char* const end = b->buffer + b->used - 1;
    // end is the closing zero. The search stops at the first name that sorts after the new one; an
    // equal name means that two drives have the same entry, which is listed once.
    while (p < end) {
        const int c = std::strcmp(p, name);
        if (c == 0) {
            S3E_TRACE("FILE", "addToFileList(): two identically named files('%s') found!", name);
            return true;
        }
        if (c > 0)
            break;
        p += std::strlen(p) + 1;
    }
    // Moves the rest of the list, closing zero included. Putting "b" between "a" and "c" moves the
    // 3 bytes from "c" on by 2, and used grows from 5 to 7.
    std::memmove(p + len + 1, p, (size_t)(b->buffer + b->used - p));
    std::memcpy(p, name, len + 1);
    b->used += len + 1;
    return true;
}

s3eResult s3eFileEnumAllInDirectory_fs(s3eFS* fs, const char* path, s3eFileEnumFn callback, void* context)
{
    if (!fs || !fs->m_Valid || !fs->m_Type || !fs->m_Type->listOpen)
        return S3E_RESULT_ERROR;
    void* list = s3eFileInvokeFn(fs, &s3eFSType::listOpen, (void*)nullptr, path);
    if (!list)
        return S3E_RESULT_ERROR;
    char name[S3E_FILE_MAX_PATH];
    // listNext answers 0 for as long as it delivers a name. The last byte is then set to zero, so
    // the callback gets an ended text even if the file system filled the whole buffer.
    while (s3eFileInvokeFn(fs, &s3eFSType::listNext, 1, list, (char*)name, (int32)sizeof(name)) == 0) {
        name[sizeof(name) - 1] = 0;
        if (!callback(name, context))
            break;
    }
    // Reached at the end of the names and when the callback stops early, so the handle is closed
    // both ways. Both count as success, as does an empty folder.
    s3eFileInvokeFn(fs, &s3eFSType::listClose, 0, list);
    return S3E_RESULT_SUCCESS;
}

s3eResult s3eFileEnumAllInDirectory(const char* path, s3eFileEnumFn callback, void* context)
{
    S3E_TRACE("FILE_VERBOSE", "s3eFileEnumAllInDirectory: %s", path ? path : "(null)");
    if (!path) {
        // Without a path the drives themselves are listed. Slot 3, the raw drive, is left out, and
        // the callback's answer is not looked at.
        static const int32 kDrives[] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10};
        for (int32 slot : kDrives) {
            if (!drive(slot)->m_Valid)
                continue;
            S3E_TRACE("FILE", "Enum all drives %s", drive(slot)->m_Name);
            callback(drive(slot)->m_Name, context);
        }
        return S3E_RESULT_SUCCESS;
    }
    bool any = false;
    // A named drive is asked alone; a drive-less path is looked up on rom and ram and nowhere else
    // among the system drives. A callback that returns false ends the listing of the current drive
    // only, and the next drive is still asked.
    if (std::strstr(path, "://")) {
        S3E_TRACE("FILE_VERBOSE", "s3eFileEnumAllInDirectory with specified drive");
        const int32 slot = s3eFileReadDriveIndex(path);
        if (slot >= 0)
            any = s3eFileEnumAllInDirectory_fs(drive(slot), path, callback, context) == S3E_RESULT_SUCCESS;
    } else {
        S3E_TRACE("FILE_VERBOSE", "s3eFileEnumAllInDirectory list ROM and RAM folders");
        if (s3eFileEnumAllInDirectory_fs(drive(S3E_FILE_DRIVE_ROM), path, callback, context) == S3E_RESULT_SUCCESS)
            any = true;
        if (s3eFileEnumAllInDirectory_fs(drive(S3E_FILE_DRIVE_RAM), path, callback, context) == S3E_RESULT_SUCCESS)
            any = true;
    }
    // User file systems are asked in both cases and get the path unchanged. One drive that can
    // list the folder makes the whole call succeed.
    for (int32 slot = S3E_FILE_DRIVE_USER_FIRST; slot <= S3E_FILE_DRIVE_USER_LAST; ++slot) {
        if (drive(slot)->m_Valid &&
            s3eFileEnumAllInDirectory_fs(drive(slot), path, callback, context) == S3E_RESULT_SUCCESS)
            any = true;
    }
    return any ? S3E_RESULT_SUCCESS : S3E_RESULT_ERROR;
}

s3eFileList* s3eFileListDirectory(const char* path)
{
    S3E_TRACE("FILE_VERBOSE", "s3eFileListDirectory('%s')", path ? path : "(null)");
    char norm[S3E_FILE_MAX_RAW_PATH];
    const char* p = nullptr;
    if (path) {
        if (s3eFileCheckPath(norm, path, 0, S3E_DEVICE_ID_FILE) != S3E_RESULT_SUCCESS)
            return nullptr;
        if (!norm[0]) {
            fileError(S3E_FILE_ERR_INVALID_PATH, S3E_ERROR_PRI_NORMAL);
            return nullptr;
        }
        p = norm;
    }
    // used begins at 1 for the closing zero, which addToFileList writes with its first allocation.
    ListBuilder b = {nullptr, 1, 0, false};
    const s3eResult r = s3eFileEnumAllInDirectory(p, addToFileList, &b);
    if (r != S3E_RESULT_SUCCESS || b.outOfMemory) {
        std::free(b.buffer);
        if (r != S3E_RESULT_SUCCESS)
            fileError(S3E_FILE_ERR_NOT_FOUND, S3E_ERROR_PRI_NORMAL);
        else
            fileError(S3E_FILE_ERR_MEM, S3E_ERROR_PRI_MAJOR);
        return nullptr;
    }
    // No name came in, so nothing was allocated. A single zero byte makes a valid empty list, and
    // the first s3eFileListNext on it reports the end.
    if (!b.buffer) {
        b.buffer = (char*)std::calloc(1, 1);
        if (!b.buffer) {
            fileError(S3E_FILE_ERR_MEM, S3E_ERROR_PRI_MAJOR);
            return nullptr;
        }
    }
    // The handles come from a fixed pool. If none is free the names have no owner yet and must be
    // freed here. Once stored, they belong to the handle until s3eFileListClose or
    // s3eFileTerminate.
    s3eFileList* list = fileGlobals().m_Lists.Alloc();
    if (!list) {
        std::free(b.buffer);
        fileError(S3E_FILE_ERR_TOO_MANY, S3E_ERROR_PRI_MAJOR);
        S3E_ASSERT("S3E", list, "Too many open directory list handles");
        return nullptr;
    }
    list->m_Names = b.buffer;
    list->m_Cursor = b.buffer;
    S3E_TRACE("FILE_VERBOSE", "s3eFileListDirectory('%s') -> %p", p ? p : "(null)", (void*)list);
    return list;
}

s3eResult s3eFileListNext(s3eFileList* list, char* buffer, int32 size)
{
    if (!fileGlobals().m_Lists.IsValid(list) || !buffer || size <= 0) {
        fileError(S3E_FILE_ERR_PARAM, S3E_ERROR_PRI_MAJOR);
        return S3E_RESULT_ERROR;
    }
    S3E_TRACE("FILE_VERBOSE", "s3eFileListNext: %p %s", (void*)list, list->m_Cursor);
    // An empty text at the cursor is the closing zero of the list. This is the normal end of a
    // listing, hence the minor level.
    if (!*list->m_Cursor) {
        fileError(S3E_FILE_ERR_NO_MORE, S3E_ERROR_PRI_MINOR);
        return S3E_RESULT_ERROR;
    }
    copyBounded(buffer, list->m_Cursor, (size_t)size);
    // Advances by the length of the stored name, not by what fitted into the buffer. A name that
    // was cut cannot be fetched again.
    list->m_Cursor += std::strlen(list->m_Cursor) + 1;
    return S3E_RESULT_SUCCESS;
}

s3eResult s3eFileListClose(s3eFileList* list)
{
    if (!fileGlobals().m_Lists.IsValid(list)) {
        fileError(S3E_FILE_ERR_PARAM, S3E_ERROR_PRI_MAJOR);
        return S3E_RESULT_ERROR;
    }
    std::free(list->m_Names);
    fileGlobals().m_Lists.Free(list);
    return S3E_RESULT_SUCCESS;
}

// ---- The drive table ----

void s3eFSDump(void)
{
    int count = 0;
    for (int32 i = 0; i < S3E_FILE_MAX_DRIVES; ++i) {
        const s3eFS* fs = drive(i);
        if (!fs->m_Valid)
            continue;
        ++count;
        const int32 kind = fs->m_Type ? fs->m_Type->m_Kind : -1;
        if (kind == S3E_FS_KIND_SYSTEM)
            S3E_TRACE("FILE", "fs[%02i]: system[%s] '%s'", (int)i, fs->m_Name, fs->m_Prefix);
        else if (kind == S3E_FS_KIND_USER)
            S3E_TRACE("FILE", "fs[%02i]: user", (int)i);
        else if (kind == S3E_FS_KIND_MEMORY)
            S3E_TRACE("FILE", "fs[%02i]: memory", (int)i);
        else
            S3E_TRACE("FILE", "fs[%02i]: unknown", (int)i);
    }
    S3E_TRACE("FILE", "listed %d active filesystems", count);
}

s3eResult s3eFileAddFileSys(const s3eFS* record, int32 slot)
{
    if (!record || slot < 0 || slot >= S3E_FILE_MAX_DRIVES)
        return S3E_RESULT_ERROR;
    S3E_TRACE("FILE", "new filesystem: drive=%d type=%d ro=%d name=%s", (int)slot,
              record->m_Type ? (int)record->m_Type->m_Kind : -1, (int)record->m_ReadOnly, record->m_Name);
    const s3eFS* fs = record;
    S3E_ASSERT_EXPR("S3E", fs->m_Type);
    if (!fs->m_Type)
        return S3E_RESULT_ERROR;
    // An occupied slot is not replaced; its drive has to be removed with s3eFileRemoveFileSys
    // first.
    if (drive(slot)->m_Valid) {
        fileError(S3E_FILE_ERR_TOO_MANY, S3E_ERROR_PRI_NORMAL);
        return S3E_RESULT_ERROR;
    }
    *drive(slot) = *record;
    // Set after the copy, because the record's own values do not count. m_Index must match the
    // position in the table: s3eFileGetSystemPath and s3eFileTranslateSysPath choose the folder by
    // it.
    drive(slot)->m_Valid = 1;
    drive(slot)->m_Index = slot;
    s3eFSDump();
    return S3E_RESULT_SUCCESS;
}

s3eResult s3eFileRemoveFileSys(int32 slot)
{
    S3E_TRACE("FILE", "remove fs: %d", (int)slot);
    const bool valid = slot >= 0 && slot < S3E_FILE_MAX_DRIVES && drive(slot)->m_Valid;
    S3E_ASSERT("S3E", valid, "Attempt to remove include filesystem.");
    if (!valid)
        return S3E_RESULT_ERROR;
    // Files still open on the drive are closed while its record is intact; the next step wipes the
    // type with the functions needed for that.
    s3eFileCloseDrive_internal(drive(slot));
    std::memset((void*)drive(slot), 0, sizeof(s3eFS));
    // The slots up to the cache keep their fixed names, so the table still shows them after
    // removal. An extra drive loses its name and with it its claim to the slot.
    if (slot <= S3E_FILE_DRIVE_CACHE)
        std::strcpy(drive(slot)->m_Name, kFileDriveNames[slot]);
    return S3E_RESULT_SUCCESS;
}

s3eResult s3eFileSetDrivePrefix(const char* name, const char* folder)
{
    if (!name)
        return S3E_RESULT_ERROR;
    int32 slot = -1;
    for (int32 i = 0; i <= S3E_FILE_DRIVE_CACHE; ++i)
        if (strcasecmp(name, kFileDriveNames[i]) == 0)
            slot = i;
    if (slot < 0)
        return S3E_RESULT_ERROR;
    S3E_TRACE("FILE", "Setting %s to %s", name, folder ? folder : "(null)");
    // A null folder takes the drive away, and the result is that of the removal: failure if the
    // drive was not set.
    if (!folder)
        return s3eFileRemoveFileSys(slot);
    // A folder cut to fit would be another folder.
    if (std::strlen(folder) >= S3E_FS_PREFIX_MAX) {
        S3E_TRACE("FILE", "folder too long for %s, drive not set", name);
        fileError(S3E_FILE_ERR_INVALID_PATH, S3E_ERROR_PRI_NORMAL);
        return S3E_RESULT_ERROR;
    }
    std::strcpy(drive(slot)->m_Prefix, folder);
    s3eFS record;
    std::memset((void*)&record, 0, sizeof(record));
    // Of the drives set here only rom is read-only. This flag makes s3eFileGetFS refuse writes to
    // a path that names it.
    record.m_ReadOnly = slot == S3E_FILE_DRIVE_ROM ? 1 : 0;
    record.m_Type = &fileGlobals().m_SystemType;
    std::strcpy(record.m_Name, kFileDriveNames[slot]);
    std::strcpy(record.m_Prefix, folder);
    return s3eFileAddFileSys(&record, slot);
}

s3eResult s3eFileMountDrive(const char* folder, const char* driveID)
{
    if (!folder || !driveID || !*driveID) {
        fileError(S3E_FILE_ERR_PARAM, S3E_ERROR_PRI_NORMAL);
        return S3E_RESULT_ERROR;
    }
    int32 slot = -1;
    // Takes the lowest free extra slot; the condition on slot ends the loop at the first find.
    for (int32 i = S3E_FILE_DRIVE_EXTRA_FIRST; i <= S3E_FILE_DRIVE_EXTRA_LAST && slot < 0; ++i)
        if (!drive(i)->m_Valid)
            slot = i;
    if (slot < 0) {
        S3E_TRACE("FILE", "max number of extra drives reached");
        return S3E_RESULT_ERROR;
    }
    // Names and folders that do not fit are refused rather than cut into other ones.
    if (std::strlen(driveID) >= S3E_FS_NAME_MAX || std::strlen(folder) >= S3E_FS_PREFIX_MAX) {
        S3E_TRACE("FILE", "extra drive name or folder too long: %s at %s", driveID, folder);
        fileError(S3E_FILE_ERR_INVALID_PATH, S3E_ERROR_PRI_NORMAL);
        return S3E_RESULT_ERROR;
    }
    // Name and folder are put into the slot first, because s3eFile_SystemFSAdd is given only the
    // slot's number.
    std::strcpy(drive(slot)->m_Name, driveID);
    std::strcpy(drive(slot)->m_Prefix, folder);
    S3E_TRACE("FILE", "mount [%d]: %s at %s", (int)slot, folder, driveID);
    if (!s3eFileIsDir_platform(folder)) {
        S3E_TRACE("FILE", "attempt to mount non-directory: %s", folder);
        // Clears what was written above, so that s3eFileUnmountDrive does not find a name for a
        // drive that was never mounted.
        drive(slot)->m_Name[0] = 0;
        drive(slot)->m_Prefix[0] = 0;
        return S3E_RESULT_ERROR;
    }
    if (s3eFile_SystemFSAdd(slot, 1) != S3E_RESULT_SUCCESS)
        return S3E_RESULT_ERROR;
    return S3E_RESULT_SUCCESS;
}

s3eResult s3eFileUnmountDrive(const char* driveID)
{
    for (int32 i = S3E_FILE_DRIVE_EXTRA_FIRST; i <= S3E_FILE_DRIVE_EXTRA_LAST; ++i) {
        if (driveID && drive(i)->m_Name[0] && std::strcmp(drive(i)->m_Name, driveID) == 0) {
            if (drive(i)->m_Valid)
                s3eFileRemoveFileSys(i);
            // Also clears a name left in a slot that is not valid, which s3eFileRemoveFileSys was
            // not called for. An unknown name is only traced, and the call succeeds all the same.
            drive(i)->m_Name[0] = 0;
            S3E_TRACE("FILE", "unmount [%d]: %s", (int)i, driveID);
            return S3E_RESULT_SUCCESS;
        }
    }
    S3E_TRACE("FILE", "failed to find drive to unmount: %s", driveID ? driveID : "(null)");
    return S3E_RESULT_SUCCESS;
}

s3eResult s3eFileSetRoot(const char* folder)
{
    S3E_TRACE("FILE", "setting s3eFile root: %s", folder ? folder : "(null)");
    char norm[S3E_FILE_MAX_RAW_PATH];
    if (s3eFileCheckPath(norm, folder, 0, S3E_DEVICE_ID_FILE) != S3E_RESULT_SUCCESS)
        return S3E_RESULT_ERROR;
    if (std::strlen(norm) >= sizeof(fileGlobals().m_Root)) {
        fileError(S3E_FILE_ERR_INVALID_PATH, S3E_ERROR_PRI_NORMAL);
        return S3E_RESULT_ERROR;
    }
    // "." and "/" mean no root and are stored as an empty text, which s3eFileGetSystemPathManual
    // tests for. Any other root is placed between the folder and the path on rom and ram; whether
    // it exists is not checked here.
    std::strcpy(fileGlobals().m_Root, std::strcmp(norm, ".") == 0 || std::strcmp(norm, "/") == 0 ? "" : norm);
    return S3E_RESULT_SUCCESS;
}

// ---- Life cycle ----

s3eResult s3eFileInit(void)
{
    // The globals must be set up before the file systems, which are entered in the drive table.
    // The raw slot is filled only if it is still empty, as s3eFileAddFileSys refuses an occupied
    // one.
    s3eInitGlobals(S3E_MODULE_FILE, &g_s3eFileGlobals, sizeof(g_s3eFileGlobals));
    s3eFile_SystemFSInit();
    if (!drive(S3E_FILE_DRIVE_RAW)->m_Valid)
        s3eFile_SystemFSAdd(S3E_FILE_DRIVE_RAW, 1);
    s3eFile_MemoryFSInit();
    s3eFile_UserFSInit();
    return s3eFileInit_platform();
}

void s3eFileReadConfig(void)
{
    for (int n = 0;; ++n) {
        char key[64];
        char id[S3E_CONFIG_STRING_MAX];
        char folder[S3E_CONFIG_STRING_MAX];
        std::snprintf(key, sizeof(key), "FileExtraDrive%dID", n);
        // The numbers must run from 0 without a gap: with drives 0, 1 and 3 configured, the loop
        // ends at 2 and the last one is not mounted.
        if (s3eConfigGetString("s3e", key, id) != S3E_RESULT_SUCCESS)
            break;
        std::snprintf(key, sizeof(key), "FileExtraDrive%dPrefix", n);
        if (s3eConfigGetString("s3e", key, folder) != S3E_RESULT_SUCCESS) {
            S3E_ASSERT("S3E", false, "Extra drive specified without specifying prefix");
            return;
        }
        if (s3eFileMountDrive(folder, id) != S3E_RESULT_SUCCESS)
            S3E_ASSERT("S3E", false, "Error adding extra drive: %s -> %s", id, folder);
    }
    fileGlobals().m_UseCase = s3eConfigGetBool("FileUseCase", 1) ? 1 : 0;
    s3eFileReadConfig_platform();
}

void s3eFileTerminate(void)
{
    // The order matters: callbacks go first, then open files and listings, and the globals last,
    // since the steps before still work on them.
    s3eFileRemoveAllCallbacks();
    s3eFileCloseAll_internal();
    for (int i = 0; i < S3E_FILE_MAX_LISTS; ++i) {
        // Listings the application did not close still own their names, which are freed here
        // before the slot is returned.
        if (fileGlobals().m_Lists.InUse(i)) {
            std::free(fileGlobals().m_Lists.m_Items[i].m_Names);
            fileGlobals().m_Lists.Free(&fileGlobals().m_Lists.m_Items[i]);
        }
    }
    s3eFileTerminate_platform();
    s3eFreeGlobals(S3E_MODULE_FILE, &g_s3eFileGlobals, sizeof(g_s3eFileGlobals));
}

int32 s3eFileGetError(void)
{
    // Reading the error also clears it, so a second call without a new failure returns 0.
    return s3eErrorGet(S3E_DEVICE_ID_FILE);
}

const char* s3eFileGetErrorString(void)
{
    return "";
}

s3eResult s3eFileGetInstalledLocation(char* buffer, uint32 size)
{
    const s3eFS* rom = drive(S3E_FILE_DRIVE_ROM);
    // A folder that does not fit is refused, not cut, and the buffer is then left unwritten. The
    // result is the bare drive folder, without the root of s3eFileSetRoot.
    if (!buffer || size == 0 || !rom->m_Valid || std::strlen(rom->m_Prefix) >= size)
        return S3E_RESULT_ERROR;
    std::strcpy(buffer, rom->m_Prefix);
    return S3E_RESULT_SUCCESS;
}

s3eResult s3eFileGetApplicationDataLocation(char* buffer, uint32 size)
{
    const s3eFS* ram = drive(S3E_FILE_DRIVE_RAM);
    if (!buffer || size == 0 || !ram->m_Valid || std::strlen(ram->m_Prefix) >= size)
        return S3E_RESULT_ERROR;
    std::strcpy(buffer, ram->m_Prefix);
    return S3E_RESULT_SUCCESS;
}
