// The file module on Linux: host streams, the POSIX path, directory and volume calls, and
// the folders of the drives.
#include "s3eFilePlatform.h"

#include "IwDebug.h"
#include "s3eConfig.h"
#include "s3eError.h"
#include "s3eLinuxPaths.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Backs the file module with unbuffered stdio streams and direct POSIX calls, and chooses at
// start-up the folders behind the drives. An open file carries its FILE* in m_Stream and the
// direction of its last transfer in m_LastOp, which reads, writes and seeks keep up to date. Path
// calls that change the file system turn errno into a file error through posixFailure, while read
// and seek failures go through s3eFileSetError. s3eExecSetupPaths settles the bundle and documents
// folders, sets the drive prefixes and then enters the bundle folder; its reason for having no
// bundle stays in g_bundleProblem for s3eLinuxBundleProblem_internal.
FILE* streamOf(s3eSysFile* file)
{
    return file ? (FILE*)file->m_Stream : nullptr;
}

// The mapping of the POSIX layer; the result of a failed call.
s3eResult posixFailure()
{
    // Copied before anything else runs, because tracing or raising the file error may itself
    // change errno.
    const int err = errno;
    switch (err) {
    case EPERM:
    case EACCES:
        fileError(S3E_FILE_ERR_ACCESS, S3E_ERROR_PRI_NORMAL);
        break;
    case ENOENT:
    case ENOTDIR:
        fileError(S3E_FILE_ERR_NOT_FOUND, S3E_ERROR_PRI_NORMAL);
        break;
    case EEXIST:
        fileError(S3E_FILE_ERR_EXISTS, S3E_ERROR_PRI_NORMAL);
        break;
    case ENOTEMPTY:
        fileError(S3E_FILE_ERR_NOT_EMPTY, S3E_ERROR_PRI_NORMAL);
        break;
    default:
        S3E_TRACE("FILE", "unhandled posix errno: %d: %s", err, std::strerror(err));
        fileError(S3E_FILE_ERR_GENERIC, S3E_ERROR_PRI_NORMAL);
        break;
    }
    // Returning the error here lets callers write success and failure as one conditional
    // expression.
    return S3E_RESULT_ERROR;
}

// A stream switching between reading and writing must be repositioned in between.
void turnTo(s3eSysFile* file, uint8 op)
{
    // m_LastOp is 0 after an open or a seek, 1 after a read and 2 after a write. C requires a
    // repositioning call between the two directions on an update stream, so a write (2) after a
    // read (1) first seeks by zero bytes, which leaves the position where it was.
    FILE* f = streamOf(file);
    if (file->m_LastOp && file->m_LastOp != op)
        fseeko(f, 0, SEEK_CUR);
    file->m_LastOp = op;
}

}  // namespace

// ---- Streams ----

FILE* s3eFopen(const char* path, const char* mode)
{
    return std::fopen(path, mode);
}

// Failure is told by the result alone: no file error is raised here, and the file's fields keep
// their values because they are set only after the open succeeded.
s3eResult s3eFileOpen_platform(s3eSysFile* file, const char* hostPath, uint32 access)
{
    S3E_TRACE("FILE_VERBOSE", "s3eFileOpen_platform: %s", hostPath);
    const char* mode = s3eFileGet_platformMode(access);
    // An empty mode string means the access flags have no stdio mode, so nothing is opened.
    if (!file || !*mode)
        return S3E_RESULT_ERROR;
    FILE* f = s3eFopen(hostPath, mode);
    if (!f)
        return S3E_RESULT_ERROR;
    // The module buffers; a second buffer here would only hide the positions.
    setvbuf(f, nullptr, _IONBF, 0);
    file->m_Stream = f;
    file->m_LastOp = 0;
    return S3E_RESULT_SUCCESS;
}

s3eResult s3eFileClose_platform(s3eSysFile* file)
{
    FILE* f = streamOf(file);
    if (!f)
        return S3E_RESULT_ERROR;
    // Cleared before fclose, since the FILE may not be used again even when fclose reports an
    // error. A second close then finds null and returns an error.
    file->m_Stream = nullptr;
    return std::fclose(f) == 0 ? S3E_RESULT_SUCCESS : S3E_RESULT_ERROR;
}

size_t s3eFileRead_platform(s3eSysFile* file, void* buffer, size_t bytes)
{
    FILE* f = streamOf(file);
    if (!f)
        return 0;
    turnTo(file, 1);
    const size_t got = std::fread(buffer, 1, bytes, f);
    // A short count at the end of the file is a normal result; a file error is raised only when
    // the stream's error flag is set and its end flag is not.
    if (got < bytes && !std::feof(f) && std::ferror(f))
        s3eFileSetError(f);
    return got;
}

// Returns the bytes accepted. A count below `bytes` is the caller's sign of failure, as no file
// error is raised here.
size_t s3eFileWrite_platform(s3eSysFile* file, const void* data, size_t bytes)
{
    S3E_TRACE("FILE_VERBOSE", "s3eFileWrite_platform");
    FILE* f = streamOf(file);
    if (!f)
        return 0;
    turnTo(file, 2);
    return std::fwrite(data, 1, bytes, f);
}

// Returns the new position from the start of the file, or -1. In a file of 100 bytes, offset -10
// with origin 2 gives 90.
int64 s3eFileSeek_platform(s3eSysFile* file, int64 offset, int32 origin)
{
    FILE* f = streamOf(file);
    if (!f)
        return -1;
    // Moving by 0 from the current position is a plain query. It skips the seek and leaves
    // m_LastOp alone, so turnTo still repositions at the next change of direction.
    if (!(offset == 0 && origin == SEEK_CUR)) {
        const int whence = origin == 0 ? SEEK_SET : (origin == 1 ? SEEK_CUR : SEEK_END);
        if (fseeko(f, (off_t)offset, whence) != 0) {
            s3eFileSetError(f);
            return -1;
        }
        // The seek just made already separates reading from writing, so the next transfer may go
        // either way without another one.
        file->m_LastOp = 0;
    }
    const off_t pos = ftello(f);
    if (pos < 0) {
        s3eFileSetError(f);
        return -1;
    }
    return (int64)pos;
}

s3eResult s3eFileFlush_platform(s3eSysFile* file)
{
    S3E_TRACE("FILE_VERBOSE", "s3eFileFlush_platform");
    FILE* f = streamOf(file);
    if (!f || std::fflush(f) != 0) {
        fileError(S3E_FILE_ERR_DEVICE, S3E_ERROR_PRI_NORMAL);
        S3E_TRACE("FILE", "s3eFileFlush_platform error");
        return S3E_RESULT_ERROR;
    }
    return S3E_RESULT_SUCCESS;
}

// Only translates; raising the error is left to the caller. Unlike posixFailure it has no case for
// EPERM, which therefore becomes the generic error.
int32 s3eFileConvertErrorno(int err)
{
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return S3E_FILE_ERR_NOT_FOUND;
    case EACCES:
        return S3E_FILE_ERR_ACCESS;
    case EEXIST:
        return S3E_FILE_ERR_EXISTS;
    case ENOTEMPTY:
        return S3E_FILE_ERR_NOT_EMPTY;
    default:
        S3E_TRACE("FILE", "unhandled stdio errno: %d: %s", err, std::strerror(err));
        return S3E_FILE_ERR_GENERIC;
    }
}

// Reads errno and not the stream, so it has to be called straight after the failing stdio call.
void s3eFileSetError(FILE* /*stream*/)
{
    fileError(s3eFileConvertErrorno(errno), S3E_ERROR_PRI_NORMAL);
}

// ---- Paths ----

s3eBool s3eFileCheckExists_platform(const char* hostPath)
{
    struct stat st;
    // stat follows symbolic links: a link to a regular file counts as existing, while a dangling
    // link or a directory does not.
    const s3eBool r = stat(hostPath, &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
    S3E_TRACE("FILE_VERBOSE", "s3eFileCheckExists_platform: %s -> %d", hostPath, (int)r);
    return r;
}

int64 s3eFileGetSize_platform(const char* hostPath)
{
    struct stat st;
    // Stays -1 for a missing path and for a directory, which keeps both apart from an empty file's
    // 0.
    int64 size = -1;
    if (stat(hostPath, &st) == 0 && !S_ISDIR(st.st_mode))
        size = (int64)st.st_size;
    S3E_TRACE("FILE_VERBOSE", "s3eFileGetSize_platform: %s -> %lld", hostPath, (long long)size);
    return size;
}

int64 s3eFileGetLastWriteTime_platform(const char* hostPath)
{
    struct stat st;
    if (stat(hostPath, &st) != 0)
        return -1;
    // Seconds become milliseconds, widened before the multiplication: 1700000000 gives
    // 1700000000000.
    return (int64)st.st_mtime * 1000;
}

s3eBool s3eFileIsDir_platform(const char* hostPath)
{
    struct stat st;
    const s3eBool r = stat(hostPath, &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
    S3E_TRACE("FILE_VERBOSE", "isdir: %s %d", hostPath, (int)r);
    return r;
}

// An existing file at `to` is replaced, as POSIX rename does; a directory there that is not empty
// makes the call fail.
s3eResult s3eFileRename_platform(const char* from, const char* to)
{
    return std::rename(from, to) == 0 ? S3E_RESULT_SUCCESS : posixFailure();
}

s3eResult s3eFileReplace_platform(const char* from, const char* to)
{
    // POSIX rename replaces the target atomically within one file system.
    return ::rename(from, to) == 0 ? S3E_RESULT_SUCCESS : posixFailure();
}

// Removes an empty directory only; one with entries fails with ENOTEMPTY, reported as
// S3E_FILE_ERR_NOT_EMPTY.
s3eResult s3eFileDeleteDirectory_platform(const char* hostPath)
{
    return rmdir(hostPath) == 0 ? S3E_RESULT_SUCCESS : posixFailure();
}

// std::remove also takes an empty directory, so this call is not limited to files.
s3eResult s3eFileDelete_platform(const char* hostPath)
{
    return std::remove(hostPath) == 0 ? S3E_RESULT_SUCCESS : posixFailure();
}

// Shortens the file or extends it with zero bytes; a file that does not exist is not created.
s3eResult s3eFileTruncate_platform(const char* hostPath, uint64 length)
{
    return truncate(hostPath, (off_t)length) == 0 ? S3E_RESULT_SUCCESS : posixFailure();
}

s3eResult s3eFileMakeDirectory_platform(const char* hostPath)
{
    S3E_TRACE("FILE_VERBOSE", "mkdir %s", hostPath);
    // Makes one level only: a missing parent gives the not-found error and an existing path the
    // exists error. The umask may take further bits from 0770.
    return mkdir(hostPath, 0770) == 0 ? S3E_RESULT_SUCCESS : posixFailure();
}

// The DIR* goes out as an opaque handle that the caller must pass to s3eFileListClose_platform.
// Null means the folder could not be opened; no file error is raised.
void* s3eFileListDirectory_platform(const char* hostPath)
{
    DIR* dir = opendir(hostPath);
    if (dir)
        S3E_TRACE("FILE_VERBOSE", "opendir '%s' rtn=%p", hostPath, (void*)dir);
    else
        S3E_TRACE("FILE_VERBOSE", "opendir '%s' failed: %s", hostPath, std::strerror(errno));
    return dir;
}

s3eResult s3eFileListNext_platform(void* list, char* buffer, int32 size)
{
    DIR* dir = (DIR*)list;
    if (!dir || !buffer || size <= 0)
        return S3E_RESULT_ERROR;
    // Entries come in the order the file system gives them, unsorted. readdir returns null at the
    // end and on failure alike, so both end the listing with an error result.
    while (struct dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        // A name longer than size - 1 bytes is cut and still terminated.
        std::snprintf(buffer, (size_t)size, "%s", entry->d_name);
        return S3E_RESULT_SUCCESS;
    }
    S3E_TRACE("FILE_VERBOSE", "readdir %p END", list);
    return S3E_RESULT_ERROR;
}

s3eResult s3eFileListClose_platform(void* list)
{
    return list && closedir((DIR*)list) == 0 ? S3E_RESULT_SUCCESS : S3E_RESULT_ERROR;
}

uint64 s3eFileGetDriveSize_platform(const char* hostPath)
{
    struct statvfs vfs;
    if (statvfs(hostPath, &vfs) != 0) {
        S3E_TRACE("FILE", "statvfs failed: %s (%s)", hostPath, std::strerror(errno));
        return 0;
    }
    // f_blocks counts in units of f_frsize, so 1000 blocks of 4096 bytes make 4096000. Both are
    // widened first to keep the product in 64 bits.
    return (uint64)vfs.f_blocks * (uint64)vfs.f_frsize;
}

uint64 s3eFileGetFree_platform(const char* hostPath)
{
    struct statvfs vfs;
    if (statvfs(hostPath, &vfs) != 0) {
        S3E_TRACE("FILE", "statvfs failed: %s (%s)", hostPath, std::strerror(errno));
        return 0;
    }
    // f_bavail leaves out the blocks reserved for privileged users, so this is what an ordinary
    // process can still fill.
    return (uint64)vfs.f_bavail * (uint64)vfs.f_frsize;
}

void s3eFileFixSeperators(char* path)
{
    for (char* s = path; s && *s; ++s)
        if (*s == '\\')
            *s = '/';
}

s3eResult s3eFileInit_platform(void)
{
    return S3E_RESULT_SUCCESS;
}

void s3eFileTerminate_platform(void) {}

void s3eFileReadConfig_platform(void) {}

// ---- The folders of the drives ----

namespace {

// The value of a command-line option --KEY=VALUE or -KEY:VALUE (the last one given);
// the command line comes back as quoted or bare arguments, each followed by a blank.
bool commandLineOption(const char* key, char* out, size_t size)
{
    // Static, so the 4 KB stay off the stack; each call fills it anew.
    static char line[4096];
    s3eDesktopGetCommandLine(line, (int)sizeof(line));
    const size_t keyLen = std::strlen(key);
    bool found = false;
    const char* s = line;
    while (*s) {
        while (*s == ' ')
            ++s;
        if (!*s)
            break;
        const char* start = s;
        const char* end;
        // A quoted argument runs to the next quote, blanks included; one without a closing quote
        // runs to the end of the line.
        if (*s == '"') {
            start = ++s;
            while (*s && *s != '"')
                ++s;
            end = s;
            if (*s)
                ++s;
        } else {
            while (*s && *s != ' ')
                ++s;
            end = s;
        }
        const size_t len = (size_t)(end - start);
        const char* value = nullptr;
        // The key matches in either case. For key "rom", "--rom=/x" has length 8, above 3 + 3, and
        // its value starts at index 6. The length test comes first so that the indexing stays
        // inside the argument, and it also passes over "--rom=" with no value.
        if (len > keyLen + 3 && start[0] == '-' && start[1] == '-' && strncasecmp(start + 2, key, keyLen) == 0 &&
            start[2 + keyLen] == '=')
            value = start + 3 + keyLen;
        else if (len > keyLen + 2 && start[0] == '-' && start[1] != '-' && strncasecmp(start + 1, key, keyLen) == 0 &&
                 start[1 + keyLen] == ':')
            value = start + 2 + keyLen;
        // A value that does not fit with its terminator is passed over, leaving any earlier one in
        // `out`.
        if (value && (size_t)(end - value) < size) {
            std::memcpy(out, value, (size_t)(end - value));
            out[end - value] = 0;
            found = true;
        }
    }
    return found;
}

bool isDirectory(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// An absolute form of a folder that exists.
bool absoluteFolder(const char* path, char* out, size_t size)
{
    char resolved[PATH_MAX];
    // realpath fails for a path that does not exist and resolves links. On any failure `out` is
    // untouched, which s3eExecSetupPaths relies on: its buffers start empty and stay so.
    if (!realpath(path, resolved) || !isDirectory(resolved) || std::strlen(resolved) >= size)
        return false;
    std::strcpy(out, resolved);
    return true;
}

// The folder "bundle" beside the executable, or beside the executable's folder (tests run
// from a folder below the build folder).
// `tried` gets the first folder looked at, for the message when neither is there.
bool bundleBesideExecutable(char* out, size_t size, char* tried, size_t triedSize)
{
    char exe[PATH_MAX];
    // readlink adds no terminator, so one byte is kept back for it.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n <= 0)
        return false;
    exe[n] = 0;
    // Each pass cuts the last path component: for /b/tests/app the candidates are /b/tests/bundle
    // and then /b/bundle.
    for (int up = 0; up < 2; ++up) {
        char* slash = std::strrchr(exe, '/');
        if (!slash)
            return false;
        *slash = 0;
        char candidate[PATH_MAX + 8];
        std::snprintf(candidate, sizeof(candidate), "%s/bundle", exe[0] ? exe : "");
        if (up == 0)
            std::snprintf(tried, triedSize, "%s", candidate);
        if (absoluteFolder(candidate, out, size))
            return true;
    }
    return false;
}

// Why the last set-up found no bundle to use; empty when it found one.
char g_bundleProblem[PATH_MAX + 128];

// These drives are optional: a null or empty folder, or a refused prefix, is traced and the set-up
// goes on.
void setExtraFolder(const char* drive, const char* folder)
{
    if (folder && *folder && s3eFileSetDrivePrefix(drive, folder) == S3E_RESULT_SUCCESS)
        S3E_TRACE("LOADER", "%s drive set: %s", drive, folder);
    else
        S3E_TRACE("LOADER", "%s drive not set", drive);
}

}  // namespace

// Null when there is no problem. The text lies in a static buffer that the next set-up rewrites.
const char* s3eLinuxBundleProblem_internal(void)
{
    return g_bundleProblem[0] ? g_bundleProblem : nullptr;
}

// Succeeds or fails by the documents folder alone; a missing bundle is recorded in g_bundleProblem
// and does not change the result.
s3eBool s3eExecSetupPaths(void)
{
    char bundle[1024] = "";
    char documents[1024] = "";
    char option[1024];

    // Without its bundle the program has nothing to show: it says which folder it tried and
    // ends, instead of opening an empty window.
    char tried[PATH_MAX + 8] = "";
    // A --rom folder that cannot be used is not replaced by the one beside the executable, so the
    // message names the path that was asked for.
    if (commandLineOption("rom", option, sizeof(option))) {
        std::snprintf(tried, sizeof(tried), "%s", option);
        absoluteFolder(option, bundle, sizeof(bundle));
    } else {
        bundleBesideExecutable(bundle, sizeof(bundle), tried, sizeof(tried));
    }
    g_bundleProblem[0] = 0;
    if (!bundle[0]) {
        std::snprintf(g_bundleProblem, sizeof(g_bundleProblem),
                      "ERROR: no bundle folder at \"%s\" (build it with ./run, or give --rom=PATH)", tried);
        S3E_TRACE("LOADER", "%s", g_bundleProblem);
    } else if (access(bundle, R_OK | X_OK) != 0) {
        std::snprintf(g_bundleProblem, sizeof(g_bundleProblem), "ERROR: the bundle folder \"%s\" cannot be read: %s",
                      bundle, std::strerror(errno));
        S3E_TRACE("LOADER", "%s", g_bundleProblem);
        bundle[0] = 0;
    }

    if (commandLineOption("ram", option, sizeof(option))) {
        // The folders are made first because absoluteFolder accepts only one that exists.
        if (!s3eLinuxMakeFolders(option) || !absoluteFolder(option, documents, sizeof(documents)))
            documents[0] = 0;
    } else {
        std::snprintf(documents, sizeof(documents), "%s", s3eLinuxDocumentsFolder());
    }
    if (!documents[0]) {
        S3E_TRACE("LOADER", "ERROR: Unable to establish App's document path.");
        return S3E_FALSE;
    }
    S3E_TRACE("LOADER", "bundleRoot = %s", bundle);
    S3E_TRACE("LOADER", "documentDir = %s", documents);

    if (bundle[0])
        s3eFileSetDrivePrefix("rom://", bundle);
    s3eFileSetDrivePrefix("ram://", documents);
    setExtraFolder("cache://", s3eLinuxCacheFolder());
    setExtraFolder("tmp://", s3eLinuxTempFolder());

    char cwd[PATH_MAX];
    S3E_TRACE("LOADER", "cwd = '%s'", getcwd(cwd, sizeof(cwd)) ? cwd : "");
    // Host paths without a leading '/' ("raw://" ones) are taken from the bundle.
    if (bundle[0] && chdir(bundle) != 0)
        S3E_TRACE("LOADER", "could not enter the bundle folder: %s", std::strerror(errno));

    // The documents folder is where the trace file and the player's data go.
    const char* ram = s3eFileGetDrivePrefix(S3E_FILE_DRIVE_RAM);
    // Reading the prefix back checks that the drive really took this folder, as the result of
    // setting it was not looked at.
    return ram && std::strcmp(ram, documents) == 0 ? S3E_TRUE : S3E_FALSE;
}
