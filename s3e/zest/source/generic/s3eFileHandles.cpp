// Open files: handles 1000 to 1127 over the drives' back ends, the one 512-byte buffer that
// all files share (it belongs to the last file that made a small read or write), and text
// mode, which folds CR LF into LF on reading.
#include "s3eFile.h"

#include "IwDebug.h"
#include "IwHashString.h"
#include "s3eDevice.h"
#include "s3eError.h"
#include "s3eFileInternal.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

s3eFileBuffer& B()
{
    return g_s3eFileGlobals.m_Buffer;
}

s3eFile* handleOf(s3eFileRec* rec)
{
    return (s3eFile*)(uintptr_t)(S3E_FILE_HANDLE_BASE + fileGlobals().m_Files.IndexOf(rec));
}

size_t beRead(s3eFileRec* rec, void* buffer, size_t n)
{
    return s3eFileInvokeFn(rec->m_FS, &s3eFSType::read, (size_t)0, rec->m_BackendFile, buffer, n);
}

size_t beWrite(s3eFileRec* rec, const void* data, size_t n)
{
    return s3eFileInvokeFn(rec->m_FS, &s3eFSType::write, (size_t)0, rec->m_BackendFile, data, n);
}

int64 beSeek(s3eFileRec* rec, int64 offset, int32 origin)
{
    return s3eFileInvokeFn(rec->m_FS, &s3eFSType::seek, (int64)-1, rec->m_BackendFile, offset, origin);
}

int32 beFlush(s3eFileRec* rec)
{
    return s3eFileInvokeFn(rec->m_FS, &s3eFSType::flush, 0, rec->m_BackendFile);
}

bool ownsUnread(const s3eFileRec* rec)
{
    return B().m_Owner == rec && B().m_End > B().m_Pos;
}

}  // namespace

// ---- The shared buffer ----

void s3eFileInvalidateBuffer(void)
{
    s3eFileBuffer& b = B();
    s3eFileRec* owner = b.m_Owner;
    b.m_Owner = nullptr;
    S3E_TRACE("FILE_VERBOSE", "s3eFileInvalidateBuffer: %p %d", (void*)owner, (int)b.m_Written);
    if (owner) {
        if (b.m_Written) {
            if (b.m_ReadAhead)
                beSeek(owner, -(int64)b.m_ReadAhead, S3E_FILESEEK_CUR);
            int64 at = 0;  // where the back end now is, from the buffer's start
            if (!owner->m_FS->m_ReadOnly && b.m_End > 0) {
                const size_t put = beWrite(owner, b.m_Data, (size_t)b.m_End);
                at = (int64)put;
                if (put != (size_t)b.m_End) {
                    // Reported by the file's flush and close: the data is not on disc.
                    owner->m_Failed = 1;
                    S3E_TRACE("FILE", "Error writing buffered data to file (p=%p), wrote %lu of %lu", (void*)owner,
                              (unsigned long)put, (unsigned long)b.m_End);
                    fileError(S3E_FILE_ERR_SHORT_WRITE, S3E_ERROR_PRI_MAJOR);
                }
            }
            if ((int64)b.m_Pos != at)
                beSeek(owner, (int64)b.m_Pos - at, S3E_FILESEEK_CUR);
        } else if (b.m_ReadAhead > b.m_Pos) {
            beSeek(owner, -(int64)(b.m_ReadAhead - b.m_Pos), S3E_FILESEEK_CUR);
        }
    }
    b.m_Pos = 0;
    b.m_End = 0;
    b.m_ReadAhead = 0;
    b.m_Written = 0;
}

size_t s3eFileRead_buffered(void* buffer, size_t n, s3eFileRec* rec)
{
    s3eFileBuffer& b = B();
    uint8* out = (uint8*)buffer;
    size_t total = 0;
    if (b.m_Owner == rec) {
        const size_t avail = (size_t)(b.m_End - b.m_Pos);
        if (avail >= n) {
            std::memcpy(out, b.m_Data + b.m_Pos, n);
            b.m_Pos += (int32)n;
            return n;
        }
        std::memcpy(out, b.m_Data + b.m_Pos, avail);
        total = avail;
        b.m_Pos = b.m_End;
        if (b.m_Written) {
            // Bytes still to be written go out before the back end is read further.
            s3eFileInvalidateBuffer();
            b.m_Owner = rec;
        } else {
            b.m_Pos = b.m_End = b.m_ReadAhead = 0;
        }
    } else {
        if (b.m_Owner)
            s3eFileInvalidateBuffer();
        b.m_Owner = rec;
    }
    const size_t remaining = n - total;
    if (remaining >= S3E_FILE_BUFFER_SIZE || (rec->m_Flags & S3E_FILE_FLAG_USER)) {
        total += beRead(rec, out + total, remaining);
    } else {
        const size_t got = beRead(rec, b.m_Data, S3E_FILE_BUFFER_SIZE);
        if (got > 0) {
            b.m_Pos = 0;
            b.m_End = b.m_ReadAhead = (int32)got;
            S3E_TRACE("FILE_VERBOSE", "filled buffer with %d bytes (file=%p pos=%d)", (int)got, (void*)rec,
                      (int)b.m_Pos);
            const size_t c = remaining < got ? remaining : got;
            std::memcpy(out + total, b.m_Data, c);
            b.m_Pos = (int32)c;
            total += c;
        }
    }
    if (total < n) {
        S3E_TRACE("FILE_VERBOSE", "setting EOF in file read");
        rec->m_Flags |= S3E_FILE_FLAG_EOF;
    }
    return total;
}

size_t s3eFileWrite_buffered(const void* data, size_t n, s3eFileRec* rec)
{
    s3eFileBuffer& b = B();
    rec->m_Written = 1;
    if (n > S3E_FILE_BUFFER_SIZE || (rec->m_Flags & S3E_FILE_FLAG_USER)) {
        if (b.m_Owner == rec)
            s3eFileInvalidateBuffer();
        if (rec->m_FS->m_ReadOnly)
            return 0;
        return beWrite(rec, data, n);
    }
    // Read-ahead is given back first, so the buffer only ever holds bytes to write
    // from where the caller is.
    if (b.m_Owner != rec || (!b.m_Written && b.m_End > 0)) {
        if (b.m_Owner)
            s3eFileInvalidateBuffer();
        b.m_Owner = rec;
    }
    if ((size_t)b.m_Pos + n > S3E_FILE_BUFFER_SIZE) {
        s3eFileInvalidateBuffer();
        b.m_Owner = rec;
    }
    std::memcpy(b.m_Data + b.m_Pos, data, n);
    b.m_Written = 1;
    b.m_Pos += (int32)n;
    if (b.m_Pos > b.m_End)
        b.m_End = b.m_Pos;
    return n;
}

namespace {

// One character with the CR rules of text mode; -1 at the end. A CR that ends the file is
// not delivered.
int32 textGetChar(s3eFileRec* rec)
{
    int32 c;
    if (rec->m_Pending >= 0) {
        c = rec->m_Pending;
        rec->m_Pending = -1;
    } else {
        uint8 byte;
        if (s3eFileRead_buffered(&byte, 1, rec) != 1)
            return -1;
        c = byte;
    }
    if (c != '\r')
        return c;
    uint8 next;
    if (s3eFileRead_buffered(&next, 1, rec) != 1)
        return -1;
    if (next == '\n')
        return '\n';
    rec->m_Pending = next;
    return '\r';
}

// Up to n characters of text mode: bytes in bulk through the buffer (or straight from the
// file for large reads), then CR LF folded in place, so that a text file is not read one
// byte per call. The byte after a CR that ends a bulk read decides what the CR becomes;
// when it is not an LF it is held back for the next character, as textGetChar does.
size_t textRead(uint8* out, size_t n, s3eFileRec* rec)
{
    size_t got = 0;
    while (got < n) {
        if (rec->m_Pending >= 0) {
            const int32 c = textGetChar(rec);
            if (c < 0)
                break;
            out[got++] = (uint8)c;
            continue;
        }
        const size_t want = n - got;
        uint8* chunk = out + got;
        const size_t raw = s3eFileRead_buffered(chunk, want, rec);
        size_t kept = 0;
        bool ended = raw < want;
        for (size_t i = 0; i < raw; ++i) {
            const uint8 c = chunk[i];
            if (c != '\r') {
                chunk[kept++] = c;
            } else if (i + 1 < raw) {
                const bool pair = chunk[i + 1] == '\n';
                chunk[kept++] = pair ? '\n' : '\r';
                i += pair ? 1 : 0;
            } else {
                uint8 next;
                if (s3eFileRead_buffered(&next, 1, rec) != 1) {
                    ended = true;  // a CR that ends the file is dropped
                } else if (next == '\n') {
                    chunk[kept++] = '\n';
                } else {
                    chunk[kept++] = '\r';
                    rec->m_Pending = next;
                }
            }
        }
        got += kept;
        if (ended)
            break;
    }
    return got;
}

int64 tellInternal(s3eFileRec* rec)
{
    int64 pos = beSeek(rec, 0, S3E_FILESEEK_CUR);
    if (pos >= 0 && B().m_Owner == rec)
        pos += B().m_Pos - B().m_ReadAhead;
    S3E_TRACE("FILE_VERBOSE", "s3eFileTell %p -> %lld", (void*)rec, (long long)pos);
    return pos;
}

int64 sizeInternal(s3eFileRec* rec)
{
    s3eInternalCallBegin();
    int64 size = -1;
    const int64 pos = tellInternal(rec);
    bool ok = pos >= 0;
    if (ok) {
        if (B().m_Owner == rec)
            s3eFileInvalidateBuffer();
        // The pending character stays: the file goes back to where it was.
        size = beSeek(rec, 0, S3E_FILESEEK_END);
        ok = size >= 0;
        S3E_TRACE("FILE_VERBOSE", "s3eFileGetSize: %ld", (long)size);
        if (beSeek(rec, pos, S3E_FILESEEK_SET) < 0)
            ok = false;
    }
    s3eInternalCallEnd();
    if (!ok) {
        fileError(S3E_FILE_ERR_DEVICE, S3E_ERROR_PRI_NORMAL);
        return -1;
    }
    return size;
}

uint32 resolutionFlags(uint32 access, uint32 uFlag)
{
    uint32 flags = 0;
    if (access == S3E_FILE_ACCESS_READ)
        flags = 0;
    else if (access == S3E_FILE_ACCESS_READ_UPDATE)
        flags = S3E_FS_WRITE;
    else
        flags = S3E_FS_WRITE | S3E_FS_PARENT_DIR;
    if (uFlag)
        flags |= S3E_FS_NO_USER;
    return flags;
}

// Closes a record; true when bytes it wrote could not all be written.
bool closeRecord(s3eFileRec* rec)
{
    if (B().m_Owner == rec)
        s3eFileInvalidateBuffer();
    if (rec->m_Written && beFlush(rec) == 0)
        rec->m_Written = 0;
    const bool failed = rec->m_Failed != 0 || rec->m_Written != 0;
    s3eFileInvokeFn(rec->m_FS, &s3eFSType::close, 0, rec->m_BackendFile);
    fileGlobals().m_Files.Free(rec);
    return failed;
}

}  // namespace

// ---- Modes ----

const char* s3eFileGet_platformMode(uint32 access)
{
    switch (access) {
    case S3E_FILE_ACCESS_READ:
        return "rb";
    case S3E_FILE_ACCESS_READ_UPDATE:
        return "r+b";
    case S3E_FILE_ACCESS_WRITE:
        return "wb";
    case S3E_FILE_ACCESS_WRITE_UPDATE:
        return "w+b";
    case S3E_FILE_ACCESS_APPEND:
        return "ab";
    case S3E_FILE_ACCESS_APPEND_UPDATE:
        return "a+b";
    default:
        S3E_ASSERT("S3E", false, "Invalid file access mode %i", (int)access);
        return "";
    }
}

s3eResult s3eFilePathInterpretMode(const char* mode, uint32* access, uint32* translation, uint32* uFlag)
{
    char m[10];
    size_t k = 0;
    for (size_t i = 0; mode[i] && i < 9; ++i) {
        const char c = mode[i];
        if (c == 'C' || c == 'M' || c == 'R' || c == 'V') {
            S3E_ASSERT("S3E", false, "Use of filepath mode chars (M,V,C,R) with s3eFileOpen is deprecated");
            continue;
        }
        m[k++] = c;
    }
    m[k] = 0;
    *uFlag = 0;
    *translation = 0;
    bool translationGiven = false;
    if (k >= 2 && (m[1] == 'U' || m[1] == 't' || m[1] == 'b')) {
        if (m[1] == 'U')
            *uFlag = 1;
        else {
            *translation = m[1] == 'b' ? 1 : 0;
            translationGiven = true;
        }
        std::memmove(m + 1, m + 2, k - 1);
    }
    const char* p = m;
    bool ok = true;
    if ((p[0] == 'r' || p[0] == 'w' || p[0] == 'a') && p[1] == '+') {
        *access = p[0] == 'r' ? S3E_FILE_ACCESS_READ_UPDATE
                              : (p[0] == 'w' ? S3E_FILE_ACCESS_WRITE_UPDATE : S3E_FILE_ACCESS_APPEND_UPDATE);
        p += 2;
    } else if (p[0] == 'r' || p[0] == 'w' || p[0] == 'a') {
        *access = p[0] == 'r' ? S3E_FILE_ACCESS_READ : (p[0] == 'w' ? S3E_FILE_ACCESS_WRITE : S3E_FILE_ACCESS_APPEND);
        p += 1;
    } else {
        ok = false;
    }
    if (ok && (*p == 't' || *p == 'b')) {
        if (translationGiven)
            ok = false;
        else
            *translation = *p == 'b' ? 1 : 0;
        ++p;
    }
    if (ok && *p == 'U') {
        if (*uFlag)
            ok = false;
        *uFlag = 1;
        ++p;
    }
    if (!ok || *p) {
        fileError(S3E_FILE_ERR_INVALID_MODE, S3E_ERROR_PRI_MAJOR);
        return S3E_RESULT_ERROR;
    }
    return S3E_RESULT_SUCCESS;
}

// ---- Handles ----

s3eFileRec* s3eFileHandleCheck(s3eFile* file)
{
    s3eFileRec* rec = fileGlobals().m_Files.Lookup((uint64)(uintptr_t)file, S3E_FILE_HANDLE_BASE);
    if (!rec)
        fileError(S3E_FILE_ERR_PARAM, S3E_ERROR_PRI_MAJOR);
    return rec;
}

s3eFile* s3eFileOpen_internal(const char* path, const char* mode, s3eBool raw)
{
    S3E_TRACE("FILE_VERBOSE", "s3eFileOpen: start: '%s' [%s]", path ? path : "(null)", mode ? mode : "(null)");
    if (!s3eDeviceIsInitialised(S3E_DEVICE_INIT_FILE)) {
        fileError(S3E_FILE_ERR_UNINITIALISED, S3E_ERROR_PRI_NORMAL);
        return nullptr;
    }
    if (!mode) {
        fileError(S3E_FILE_ERR_PARAM, S3E_ERROR_PRI_MAJOR);
        return nullptr;
    }
    char norm[S3E_FILE_MAX_RAW_PATH];
    if (raw) {
        if (!path || std::strlen(path) >= S3E_FILE_MAX_RAW_PATH) {
            fileError(path ? S3E_FILE_ERR_INVALID_PATH : S3E_FILE_ERR_PARAM, S3E_ERROR_PRI_NORMAL);
            return nullptr;
        }
        std::strcpy(norm, path);
    } else if (s3eFileCheckPath(norm, path, 0, S3E_DEVICE_ID_FILE) != S3E_RESULT_SUCCESS) {
        return nullptr;
    }

    s3eFileRec* rec = fileGlobals().m_Files.Alloc();
    if (!rec) {
        S3E_TRACE("FILE", "s3eFileOpen handle alloc FAILED: (\"%s\",\"%s\")", norm, mode);
        fileError(S3E_FILE_ERR_TOO_MANY, S3E_ERROR_PRI_MAJOR);
        return nullptr;
    }
    rec->m_BackendFile = nullptr;
    rec->m_Pending = -1;

    uint32 access = 0, translation = 0, uFlag = 0;
    if (s3eFilePathInterpretMode(mode, &access, &translation, &uFlag) != S3E_RESULT_SUCCESS) {
        S3E_TRACE("FILE", "s3eFileOpen s3eFilePathInterpretMode failed");
        fileGlobals().m_Files.Free(rec);
        return nullptr;
    }
    if (translation == 0)
        rec->m_Flags |= S3E_FILE_FLAG_TEXT;

    s3eFS* fs = raw ? &fileGlobals().m_Drives[S3E_FILE_DRIVE_RAW]
                    : s3eFileGetFS(norm, resolutionFlags(access, uFlag), S3E_DEVICE_ID_FILE);
    if (!fs || !fs->m_Valid) {
        S3E_TRACE("FILE", "s3eFileOpen failed: ('%s', '%s') (root = %s)", norm, mode, fileGlobals().m_Root);
        fileGlobals().m_Files.Free(rec);
        return nullptr;
    }
    if (fs->m_Type && fs->m_Type->m_IsUser)
        rec->m_Flags |= S3E_FILE_FLAG_USER;

    // One writer or any number of readers per path.
    const uint32 hash = IwHashString(norm);
    for (int i = 0; i < S3E_FILE_MAX_HANDLES; ++i) {
        const s3eFileRec* other = &fileGlobals().m_Files.m_Items[i];
        if (other == rec || !fileGlobals().m_Files.InUse(i) || other->m_Hash != hash)
            continue;
        if ((access & 0x10) || (other->m_Access & 0x10)) {
            fileError(S3E_FILE_ERR_ACCESS, S3E_ERROR_PRI_NORMAL);
            fileGlobals().m_Files.Free(rec);
            return nullptr;
        }
    }
    rec->m_Hash = hash;
    rec->m_Access = access;
    rec->m_FS = fs;
    rec->m_BackendFile = s3eFileInvokeFn(fs, &s3eFSType::open, (void*)nullptr, (const char*)norm,
                                         s3eFileGet_platformMode(access), access);
    if (!rec->m_BackendFile) {
        s3eFileError_internal(S3E_DEVICE_ID_FILE, S3E_FILE_ERR_DEVICE, S3E_ERROR_PRI_NORMAL, norm);
        char host[S3E_FILE_MAX_RAW_PATH];
        host[0] = 0;
        // The host path is looked up only for a trace line that something will take.
        const bool traced = IwDebugTraceHasOutput();
        if (traced && fs->m_Index == S3E_FILE_DRIVE_RAW) {
            std::snprintf(host, sizeof(host), "%s", std::strlen(norm) >= 6 ? norm + 6 : norm);
        } else if (traced) {
            s3eInternalCallBegin();
            if (s3eFileGetSystemPathManual(host, norm, S3E_FILE_DRIVE_ROM, sizeof(host), S3E_DEVICE_ID_FILE) !=
                S3E_RESULT_SUCCESS)
                s3eFileGetSystemPathManual(host, norm, S3E_FILE_DRIVE_RAM, sizeof(host), S3E_DEVICE_ID_FILE);
            s3eInternalCallEnd();
        }
        S3E_TRACE("FILE", "s3eFileOpen FAILED: ('%s', '%s') [%s]", norm, mode, host);
        fileGlobals().m_Files.Free(rec);
        return nullptr;
    }
    s3eFile* handle = handleOf(rec);
    S3E_TRACE("FILE", "s3eFileOpen('%s', '%s') succeeded, id=%llu p=%p", norm, mode,
              (unsigned long long)(uintptr_t)handle, (void*)rec);
    return handle;
}

s3eFile* s3eFileOpen(const char* path, const char* mode)
{
    return s3eFileOpen_internal(path, mode, 0);
}

s3eFile* s3eFileOpenFromMemory(void* /*buffer*/, uint32 /*size*/)
{
    S3E_TRACE("FILE_VERBOSE", "s3eFileOpenFromMemory");
    return nullptr;
}

void s3eFileClose_internal(s3eFileRec* rec)
{
    closeRecord(rec);
}

s3eResult s3eFileClose(s3eFile* file)
{
    s3eFileRec* rec = s3eFileHandleCheck(file);
    if (!rec)
        return S3E_RESULT_ERROR;
    S3E_TRACE("FILE", "s3eFileClose h=%p", (void*)file);
    return closeRecord(rec) ? S3E_RESULT_ERROR : S3E_RESULT_SUCCESS;
}

void s3eFileCloseAll_internal(void)
{
    for (int i = 0; i < S3E_FILE_MAX_HANDLES; ++i)
        if (fileGlobals().m_Files.InUse(i))
            closeRecord(&fileGlobals().m_Files.m_Items[i]);
}

void s3eFileCloseDrive_internal(s3eFS* fs)
{
    for (int i = 0; i < S3E_FILE_MAX_HANDLES; ++i) {
        s3eFileRec* rec = &fileGlobals().m_Files.m_Items[i];
        if (fileGlobals().m_Files.InUse(i) && rec->m_FS == fs) {
            S3E_TRACE("FILE", "Warning: Closing file handle %p as its file system is being removed",
                      (void*)handleOf(rec));
            closeRecord(rec);
        }
    }
}

// ---- Reading and writing ----

uint32 s3eFileRead(void* buffer, uint32 itemSize, uint32 itemCount, s3eFile* file)
{
    s3eFileRec* rec = s3eFileHandleCheck(file);
    if (!rec)
        return 0;
    if (!buffer) {
        fileError(S3E_FILE_ERR_PARAM, S3E_ERROR_PRI_MAJOR);
        return 0;
    }
    const uint64 n = (uint64)itemSize * itemCount;
    if (n == 0) {
        S3E_TRACE("FILE_VERBOSE", "s3eFileRead: %s is 0", itemSize == 0 ? "size" : "count");
        return 0;
    }
    size_t got = 0;
    if (rec->m_Flags & S3E_FILE_FLAG_TEXT) {
        got = textRead((uint8*)buffer, (size_t)n, rec);
    } else if (rec->m_Flags & S3E_FILE_FLAG_USER) {
        got = beRead(rec, buffer, (size_t)n);
    } else {
        got = s3eFileRead_buffered(buffer, (size_t)n, rec);
    }
    if (got < n) {
        rec->m_Flags |= S3E_FILE_FLAG_EOF;
        if (!ownsUnread(rec))
            fileError(S3E_FILE_ERR_EOF, S3E_ERROR_PRI_MINOR);
    }
    const uint32 items = (uint32)(got / itemSize);
    S3E_TRACE("FILE_VERBOSE", "s3eFileRead: %lu %lu -> %lu", (unsigned long)itemSize, (unsigned long)itemCount,
              (unsigned long)items);
    return items;
}

uint32 s3eFileWrite(const void* data, uint32 itemSize, uint32 itemCount, s3eFile* file)
{
    s3eFileRec* rec = s3eFileHandleCheck(file);
    if (!rec)
        return 0;
    if (!data) {
        fileError(S3E_FILE_ERR_PARAM, S3E_ERROR_PRI_NORMAL);
        return 0;
    }
    if (itemSize == 0 || itemCount == 0) {
        S3E_TRACE("FILE_VERBOSE", "not writing to file as %s is 0", itemSize == 0 ? "size" : "count");
        return 0;
    }
    if (rec->m_Flags & S3E_FILE_FLAG_TEXT)
        rec->m_Pending = -1;
    if (rec->m_FS->m_ReadOnly) {
        fileError(S3E_FILE_ERR_READ_ONLY, S3E_ERROR_PRI_NORMAL);
        return 0;
    }
    const uint64 n = (uint64)itemSize * itemCount;
    const size_t put = s3eFileWrite_buffered(data, (size_t)n, rec);
    if (put == n)
        return itemCount;
    fileError(S3E_FILE_ERR_SHORT_WRITE, S3E_ERROR_PRI_MAJOR);
    S3E_TRACE("FILE", "Error writing to file (data=%p, size=%lu, count=%zu, p=%p), wrote %lu", data,
              (unsigned long)itemSize, (size_t)itemCount, (void*)rec, (unsigned long)put);
    return 0;
}

uint32 s3eFilePrintf(s3eFile* file, const char* format, ...)
{
    char text[128];
    va_list args;
    va_start(args, format);
    const int n = format ? std::vsnprintf(text, sizeof text, format, args) : -1;
    va_end(args);
    if (n < 0)
        text[0] = 0;
    return s3eFileWrite(text, 1, (uint32)std::strlen(text), file);
}

char* s3eFileReadString(char* buffer, uint32 length, s3eFile* file)
{
    s3eFileRec* rec = s3eFileHandleCheck(file);
    if (!rec)
        return nullptr;
    if (!buffer) {
        fileError(S3E_FILE_ERR_PARAM, S3E_ERROR_PRI_MAJOR);
        return nullptr;
    }
    if (length == 0) {
        fileError(S3E_FILE_ERR_PARAM, S3E_ERROR_PRI_NORMAL);
        return nullptr;
    }
    uint32 i = 0;
    while (i + 1 < length) {
        uint8 byte;
        // A byte text reading held back after a CR is the next one of the file.
        if (rec->m_Pending >= 0) {
            byte = (uint8)rec->m_Pending;
            rec->m_Pending = -1;
        } else if (s3eFileRead_buffered(&byte, 1, rec) != 1) {
            break;
        }
        buffer[i++] = (char)byte;
        if (byte == '\n')
            break;
    }
    if (i == 0 && length > 1)
        return nullptr;
    buffer[i] = 0;
    return buffer;
}

int32 s3eFileGetChar(s3eFile* file)
{
    s3eFileRec* rec = s3eFileHandleCheck(file);
    if (!rec)
        return -1;
    int32 c;
    if (rec->m_Flags & S3E_FILE_FLAG_TEXT) {
        c = textGetChar(rec);
    } else {
        uint8 byte;
        c = s3eFileRead_buffered(&byte, 1, rec) == 1 ? byte : -1;
    }
    if (c < 0 && (rec->m_Flags & S3E_FILE_FLAG_EOF) && !ownsUnread(rec))
        fileError(S3E_FILE_ERR_EOF, S3E_ERROR_PRI_MINOR);
    return c;
}

int32 s3eFilePutChar(char c, s3eFile* file)
{
    s3eFileRec* rec = s3eFileHandleCheck(file);
    if (!rec)
        return -1;
    if (rec->m_FS->m_ReadOnly) {
        fileError(S3E_FILE_ERR_READ_ONLY, S3E_ERROR_PRI_NORMAL);
        return -1;
    }
    const uint8 byte = (uint8)c;
    if (s3eFileWrite_buffered(&byte, 1, rec) == 1)
        return byte;
    fileError(S3E_FILE_ERR_SHORT_WRITE, S3E_ERROR_PRI_NORMAL);
    return -1;
}

s3eBool s3eFileEOF(s3eFile* file)
{
    s3eFileRec* rec = s3eFileHandleCheck(file);
    if (!rec)
        return 1;
    if (ownsUnread(rec))
        return 0;
    return (rec->m_Flags & S3E_FILE_FLAG_EOF) ? 1 : 0;
}

// ---- Positions ----

s3eResult s3eFileSeek(s3eFile* file, int32 offset, s3eFileSeekOrigin origin)
{
    s3eFileRec* rec = s3eFileHandleCheck(file);
    if (!rec)
        return S3E_RESULT_ERROR;
    S3E_TRACE("FILE_VERBOSE", "s3eFileSeek: %p %ld %d", (void*)file, (long)offset, (int)origin);
    bool refused = (int)origin < 0 || (int)origin > 2;
    if (!refused && origin == S3E_FILESEEK_SET && offset < 0)
        refused = true;
    if (!refused && origin == S3E_FILESEEK_CUR && offset < 0) {
        const int64 pos = tellInternal(rec);
        refused = pos < 0 || pos + offset < 0;
    }
    if (!refused && origin == S3E_FILESEEK_END && offset < 0) {
        const int64 size = sizeInternal(rec);
        refused = size < 0 || size + offset < 0;
    }
    if (refused) {
        fileError(S3E_FILE_ERR_PARAM, S3E_ERROR_PRI_NORMAL);
        return S3E_RESULT_ERROR;
    }
    if (B().m_Owner == rec)
        s3eFileInvalidateBuffer();
    rec->m_Pending = -1;
    if (beSeek(rec, offset, (int32)origin) < 0) {
        fileError(S3E_FILE_ERR_DEVICE, S3E_ERROR_PRI_NORMAL);
        return S3E_RESULT_ERROR;
    }
    rec->m_Flags &= ~S3E_FILE_FLAG_EOF;
    return S3E_RESULT_SUCCESS;
}

int32 s3eFileTell(s3eFile* file)
{
    s3eFileRec* rec = s3eFileHandleCheck(file);
    if (!rec)
        return -1;
    return (int32)tellInternal(rec);
}

int32 s3eFileGetSize(s3eFile* file)
{
    s3eFileRec* rec = s3eFileHandleCheck(file);
    if (!rec)
        return -1;
    return (int32)sizeInternal(rec);
}

// ---- Flushing ----

s3eResult s3eFileFlush(s3eFile* file)
{
    s3eFileRec* rec = s3eFileHandleCheck(file);
    if (!rec)
        return S3E_RESULT_ERROR;
    if (B().m_Owner == rec)
        s3eFileInvalidateBuffer();
    if (rec->m_Written && beFlush(rec) == 0)
        rec->m_Written = 0;
    // Data that did not reach the file is a failure the caller must hear of.
    return (rec->m_Failed || rec->m_Written) ? S3E_RESULT_ERROR : S3E_RESULT_SUCCESS;
}

void s3eFileFlushAll(void)
{
    if (B().m_Owner)
        s3eFileInvalidateBuffer();
    for (int i = 0; i < S3E_FILE_MAX_HANDLES; ++i) {
        s3eFileRec* rec = &fileGlobals().m_Files.m_Items[i];
        if (fileGlobals().m_Files.InUse(i) && rec->m_Written && beFlush(rec) == 0)
            rec->m_Written = 0;
    }
}
