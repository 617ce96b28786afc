// Path helpers. Everything works in the caller's buffers, without allocation.
#include "IwPath.h"

#include "IwDebug.h"

#include <cstring>

namespace {

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool isTrailingSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Copies at most IW_PATH_MAX - 1 characters; the source may overlap the destination.
void copyOut(char* out, const char* from, size_t n)
{
    if (n > IW_PATH_MAX - 1)
        n = IW_PATH_MAX - 1;
    std::memmove(out, from, n);
    out[n] = 0;
}

// The segment folding of IwPathNorm over one drive-less part, in place. The output is a
// subsequence of the input, so writing never overtakes reading.
char* foldSegments(char* part)
{
    char* r = part;
    char* w = part;
    while (*r) {
        while (*r == '/')
            ++r;
        if (!*r)
            break;
        char* segment = r;
        while (*r && *r != '/')
            ++r;
        const size_t len = (size_t)(r - segment);
        if (len == 1 && segment[0] == '.')
            continue;
        if (len == 2 && segment[0] == '.' && segment[1] == '.' && w > part) {
            char* last = w;
            while (last > part && last[-1] != '/')
                --last;
            const size_t lastLen = (size_t)(w - last);
            const bool lastIsUp = lastLen == 2 && last[0] == '.' && last[1] == '.';
            // A letter-and-colon drive such as "c:" has nothing above it to fold into.
            const bool lastIsDrive = last == part && lastLen >= 2 && last[1] == ':';
            if (!lastIsUp && !lastIsDrive) {
                w = last > part ? last - 1 : part;
                continue;
            }
        }
        if (w > part)
            *w++ = '/';
        std::memmove(w, segment, len);
        w += len;
    }
    while (w > part && (isTrailingSpace(w[-1]) || w[-1] == '/'))
        --w;
    *w = 0;
    return w;
}

}  // namespace

extern "C" {

void IwPathNorm(char* path, s3eBool keepCase)
{
    if (!path || !*path)
        return;
    for (char* s = path; *s; ++s) {
        if (*s == '\\')
            *s = '/';
        else if (!keepCase && *s >= 'A' && *s <= 'Z')
            *s = (char)(*s - 'A' + 'a');
    }
    const bool rooted = path[0] == '/';
    char* drive = std::strstr(path, "://");
    char* part = drive ? drive + 3 : path;
    char* end = foldSegments(part);
    if (end == part && !drive)
        std::strcpy(path, rooted ? "/" : ".");
    if (std::strlen(path) > IW_PATH_MAX - 1)
        path[IW_PATH_MAX - 1] = 0;
}

void IwPathJoin(char* path, const char* addition, uint32 size)
{
    if (!path || size == 0)
        return;
    size_t len = std::strlen(path);
    if (len + 1 >= size) {
        path[size - 1] = 0;
        return;
    }
    if (!addition)
        addition = "";
    if (len > 0 && *addition) {
        const bool pathEnds = isSeparator(path[len - 1]);
        const bool additionStarts = isSeparator(addition[0]);
        if (pathEnds && additionStarts)
            ++addition;
        else if (!pathEnds && !additionStarts)
            path[len++] = '/';
    }
    size_t n = std::strlen(addition);
    if (len + n > size - 1)
        n = size - 1 - len;
    std::memcpy(path + len, addition, n);
    len += n;
    path[len] = 0;
    if (len >= size - 1)
        S3E_TRACE("CORE", "IwPathJoin overlow occured");
}

void IwPathGetDirname(const char* filename, char* dirname)
{
    S3E_ASSERT("CORE", filename, "IwPathGetDirname pass NULL input");
    S3E_ASSERT_EXPR("CORE", dirname);
    if (!dirname)
        return;
    if (!filename) {
        dirname[0] = 0;
        return;
    }
    const char* last = nullptr;
    for (const char* s = filename; *s; ++s)
        if (isSeparator(*s))
            last = s;
    if (!last) {
        dirname[0] = 0;
        return;
    }
    size_t cut = (size_t)(last - filename);
    while (cut > 1 && isSeparator(filename[cut - 1]))
        --cut;
    copyOut(dirname, filename, cut);
}

void IwPathGetFilename(const char* filename, char* leaf, s3eBool keepExtension)
{
    S3E_ASSERT_EXPR("CORE", filename);
    S3E_ASSERT_EXPR("CORE", leaf);
    if (!leaf)
        return;
    if (!filename) {
        leaf[0] = 0;
        return;
    }
    const char* start = filename;
    for (const char* s = filename; *s; ++s)
        if (isSeparator(*s))
            start = s + 1;
    size_t n = std::strlen(start);
    if (!keepExtension) {
        const char* dot = std::strchr(start, '.');
        if (dot)
            n = (size_t)(dot - start);
    }
    copyOut(leaf, start, n);
}

void IwPathGetExtension(const char* filename, char* ext)
{
    S3E_ASSERT_EXPR("CORE", filename);
    S3E_ASSERT_EXPR("CORE", ext);
    if (!ext)
        return;
    const char* dot = filename ? std::strrchr(filename, '.') : nullptr;
    if (!dot) {
        ext[0] = 0;
        return;
    }
    copyOut(ext, dot + 1, std::strlen(dot + 1));
}

void IwPathGetDrive(const char* filename, char* drive)
{
    if (!drive)
        return;
    const char* mark = filename ? std::strstr(filename, "://") : nullptr;
    if (!mark) {
        drive[0] = 0;
        return;
    }
    copyOut(drive, filename, (size_t)(mark + 3 - filename));
}

s3eBool IwPathHasDrive(const char* filename)
{
    return filename && std::strstr(filename, "://") ? 1 : 0;
}

void IwPathStripDrive(char* filename)
{
    char* mark = filename ? std::strstr(filename, "://") : nullptr;
    if (mark)
        std::memmove(filename, mark + 3, std::strlen(mark + 3) + 1);
}

}  // extern "C"
