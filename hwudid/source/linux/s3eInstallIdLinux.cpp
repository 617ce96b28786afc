// The installation identifier on Linux: made from the kernel's secure random source and kept
// in the documents folder through the platform's file module.
#include "s3eInstallId.h"

#include "s3eError.h"
#include "s3eFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/random.h>

namespace {

const char* const kFile = "ram://install_id";
const char* const kTempFile = "ram://install_id.tmp";

const size_t kHexDigits = 32;
const size_t kMaxDecimalDigits = 10;
// 32 hexadecimal digits, up to 10 decimal ones and the terminating zero.
const size_t kMaxLength = kHexDigits + kMaxDecimalDigits;

// What this process has read or made; empty until the first request.
char g_value[kMaxLength + 1];
// The caller's copy, replaced on every request.
char* g_kept = nullptr;

bool wellFormed(const char* text, size_t length)
{
    if (length <= kHexDigits || length > kMaxLength)
        return false;
    for (size_t i = 0; i < kHexDigits; ++i)
        if (!((text[i] >= '0' && text[i] <= '9') || (text[i] >= 'a' && text[i] <= 'f')))
            return false;
    for (size_t i = kHexDigits; i < length; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

bool secureRandom(unsigned char* out, size_t size)
{
    size_t have = 0;
    while (have < size) {
        const ssize_t n = getrandom(out + have, size - have, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        have += (size_t)n;
    }
    return true;
}

// A version-4 UUID without its dashes, then a random 32-bit number in decimal.
bool makeIdentifier(char* out)
{
    unsigned char bytes[20];
    if (!secureRandom(bytes, sizeof bytes))
        return false;
    bytes[6] = (unsigned char)((bytes[6] & 0x0f) | 0x40);
    bytes[8] = (unsigned char)((bytes[8] & 0x3f) | 0x80);
    for (size_t i = 0; i < 16; ++i)
        std::snprintf(out + 2 * i, 3, "%02x", bytes[i]);
    const unsigned long number = (unsigned long)bytes[16] << 24 | (unsigned long)bytes[17] << 16 |
                                 (unsigned long)bytes[18] << 8 | (unsigned long)bytes[19];
    std::snprintf(out + kHexDigits, kMaxDecimalDigits + 1, "%lu", number);
    return true;
}

// The stored identifier, when the file holds one (a final line feed is allowed).
bool readStored(char* out)
{
    s3eFile* f = s3eFileOpen(kFile, "rb");
    if (!f)
        return false;
    char text[kMaxLength + 3];
    const uint32 n = s3eFileRead(text, 1, sizeof text - 1, f);
    s3eFileClose(f);
    size_t length = n;
    if (length > 0 && text[length - 1] == '\n')
        --length;
    if (!wellFormed(text, length))
        return false;
    std::memcpy(out, text, length);
    out[length] = 0;
    return true;
}

// Writes the whole identifier beside the file first, so that the file is never half written.
void store(const char* value)
{
    s3eFile* f = s3eFileOpen(kTempFile, "wb");
    if (!f)
        return;
    const uint32 length = (uint32)std::strlen(value);
    const bool written = s3eFileWrite(value, 1, length, f) == length;
    if (s3eFileClose(f) != S3E_RESULT_SUCCESS || !written) {
        s3eFileDelete(kTempFile);
        return;
    }
    // A damaged file is worth nothing; renaming does not replace one.
    if (s3eFileCheckExists(kFile))
        s3eFileDelete(kFile);
    if (s3eFileRename(kTempFile, kFile) != S3E_RESULT_SUCCESS)
        s3eFileDelete(kTempFile);
}

// The identifier of this installation, or null when none could be made. A value that could
// not be stored still serves the rest of this run.
const char* installIdentifier()
{
    if (g_value[0])
        return g_value;
    // A missing file is the normal first start, not an error of the caller's.
    s3eInternalCallBegin();
    if (!readStored(g_value)) {
        if (makeIdentifier(g_value))
            store(g_value);
        else
            g_value[0] = 0;
    }
    s3eInternalCallEnd();
    return g_value[0] ? g_value : nullptr;
}

}  // namespace

extern "C" {

s3eBool s3eInstallIdAvailable(void)
{
    return S3E_TRUE;
}

const char* s3eInstallId_GetValue(void)
{
    std::free(g_kept);
    g_kept = nullptr;
    const char* value = installIdentifier();
    if (value)
        g_kept = strdup(value);
    return g_kept;
}

s3eResult s3eInstallIdInit(void)
{
    std::free(g_kept);
    g_kept = nullptr;
    return S3E_RESULT_SUCCESS;
}

void s3eInstallIdTerminate(void)
{
    std::free(g_kept);
    g_kept = nullptr;
}

void s3eInstallIdForget_internal(void)
{
    g_value[0] = 0;
}

}  // extern "C"
