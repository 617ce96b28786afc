// Folders of the Linux back end.
#include "s3eLinuxPaths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

char g_documents[1024];
char g_cache[1024];
char g_temp[1024];

bool nonEmpty(const char* s)
{
    return s && *s;
}

// The XDG base-directory variables count only with an absolute path: a relative one would
// name a folder below wherever the program was started (the bundle, say).
bool absolute(const char* s)
{
    return s && *s == '/';
}

// Creates the folder and its missing parents; true when it exists afterwards.
bool makeFolders(char* path)
{
    const size_t n = std::strlen(path);
    for (size_t i = 1; i <= n; ++i) {
        if (path[i] != '/' && path[i] != 0)
            continue;
        const char saved = path[i];
        path[i] = 0;
        const bool ok = mkdir(path, 0700) == 0 || errno == EEXIST;
        path[i] = saved;
        if (!ok)
            return false;
    }
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

extern "C" const char* s3eLinuxDocumentsFolder(void)
{
    const char* home = std::getenv("SKELDON_HOME");
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* user = std::getenv("HOME");
    int n = -1;
    if (nonEmpty(home))
        n = std::snprintf(g_documents, sizeof(g_documents), "%s", home);
    else if (absolute(xdg))
        n = std::snprintf(g_documents, sizeof(g_documents), "%s/skeldon", xdg);
    else if (nonEmpty(user))
        n = std::snprintf(g_documents, sizeof(g_documents), "%s/.local/share/skeldon", user);
    // A path that does not fit is no path at all: a cut one would name another folder.
    if (n < 0 || n >= (int)sizeof(g_documents)) {
        g_documents[0] = 0;
        return g_documents;
    }
    while (n > 1 && g_documents[n - 1] == '/')
        g_documents[--n] = 0;
    makeFolders(g_documents);
    return g_documents;
}

extern "C" const char* s3eLinuxCacheFolder(void)
{
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const char* user = std::getenv("HOME");
    int n = -1;
    if (absolute(xdg))
        n = std::snprintf(g_cache, sizeof(g_cache), "%s/skeldon", xdg);
    else if (nonEmpty(user))
        n = std::snprintf(g_cache, sizeof(g_cache), "%s/.cache/skeldon", user);
    if (n < 0 || n >= (int)sizeof(g_cache) || !makeFolders(g_cache))
        g_cache[0] = 0;
    return g_cache;
}

extern "C" const char* s3eLinuxTempFolder(void)
{
    const char* base = std::getenv("TMPDIR");
    if (!nonEmpty(base))
        base = "/tmp";
    const int n = std::snprintf(g_temp, sizeof(g_temp), "%s/skeldon-%lu", base, (unsigned long)getuid());
    if (n < 0 || n >= (int)sizeof(g_temp)) {
        g_temp[0] = 0;
        return g_temp;
    }
    if (mkdir(g_temp, 0700) != 0 && errno != EEXIST) {
        g_temp[0] = 0;
        return g_temp;
    }
    struct stat st;
    if (lstat(g_temp, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) {
        g_temp[0] = 0;
        return g_temp;
    }
    if ((st.st_mode & 077) != 0 && chmod(g_temp, 0700) != 0)
        g_temp[0] = 0;
    return g_temp;
}

extern "C" s3eBool s3eLinuxMakeFolders(const char* path)
{
    char copy[1024];
    const int n = path ? std::snprintf(copy, sizeof(copy), "%s", path) : -1;
    if (n <= 0 || n >= (int)sizeof(copy))
        return 0;
    return makeFolders(copy) ? 1 : 0;
}
