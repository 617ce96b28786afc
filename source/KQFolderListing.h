// The names in a bundle folder that end in one suffix, the same on every device: the
// platform's listing order differs between file systems, so they come sorted.
#ifndef KQ_FOLDER_LISTING_H
#define KQ_FOLDER_LISTING_H

#include <cstddef>
#include <string>
#include <vector>

namespace KQ {

// Whether the text after a name's first dot is the suffix ("a.b.png" is not "png").
bool HasFirstSuffix(const char* name, const char* suffix);

// The names of the folder whose first suffix is the given one, sorted. A name of
// nameBuffer bytes or more is no file of ours: it is skipped with a trace line, never cut
// to one that happens to end right. A folder that cannot be listed gives none.
std::vector<std::string> ListFolderSorted(const std::string& folder, const char* suffix, size_t nameBuffer);

}  // namespace KQ

#endif
