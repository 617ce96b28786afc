// Packs files into a zip archive (the upload of saved player data, profile backups).
#ifndef KILN_ZIPPER_H
#define KILN_ZIPPER_H

#include "Kiln/KilnString.h"

#include <utility>
#include <vector>

namespace Kiln {

class Zipper {
public:
    // An entry whose archive name and source path are both the path.
    void AddFile(String const& path);
    // The folder's files (its listed names joined to the path as given, so pass it with a
    // trailing "/"); with recursion, its subfolders' files after its own.
    void AddDir(String const& path, bool recursive);
    void ClearFiles();
    // Writes the archive; an unreadable source gives an empty entry.
    void CreateZipFile(String const& path);

    // (name inside the archive, platform path of the source), in the order added.
    std::vector<std::pair<String, String>> const& GetEntries() const { return entries; }

private:
    std::vector<std::pair<String, String>> entries;
};

}  // namespace Kiln

#endif
