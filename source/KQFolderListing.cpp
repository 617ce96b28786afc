/*
 * Lists a folder through the platform's file API and keeps the names whose text after the first
 * dot equals the suffix, in byte order.
 */
#include "KQFolderListing.h"

#include "s3eFile.h"

#include "IwDebug.h"

#include <algorithm>
#include <cstring>

namespace KQ {

bool HasFirstSuffix(const char* name, const char* suffix)
{
    // The suffix is passed without its dot, and case counts: "a.png" matches "png" but not "PNG".
    // A name without a dot never matches.
    char const* dot = std::strchr(name, '.');
    return dot && std::strcmp(dot + 1, suffix) == 0;
}

std::vector<std::string> ListFolderSorted(const std::string& folder, const char* suffix, size_t nameBuffer)
{
    std::vector<std::string> names;
    s3eFileList* listing = s3eFileListDirectory(folder.c_str());
    if (!listing) {
        S3E_TRACE("GAME", "\"%s\" cannot be listed; nothing taken from it", folder.c_str());
        return names;
    }
    // Read with room to spare, so that a name too long for the buffer is seen whole.
    char entry[1024];
    while (s3eFileListNext(listing, entry, sizeof entry) == S3E_RESULT_SUCCESS) {
        // The limit leaves room for the terminating zero: with a nameBuffer of 64, 63 bytes pass
        // and 64 are skipped.
        if (std::strlen(entry) >= nameBuffer) {
            S3E_TRACE("GAME", "A name in \"%s\" is %d bytes long, above %d; skipped", folder.c_str(),
                      int(std::strlen(entry)), int(nameBuffer - 1));
            continue;
        }
        if (HasFirstSuffix(entry, suffix))
            names.push_back(entry);
    }
    s3eFileListClose(listing);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace KQ
