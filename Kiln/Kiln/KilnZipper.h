// Packs files into a zip archive (the upload of saved player data, profile backups).
#ifndef KILN_ZIPPER_H
#define KILN_ZIPPER_H

#include "Kiln/KilnString.h"

#include <utility>
#include <vector>

namespace Kiln {

class Zipper {
public:
    // Sources are read below the base (a folder with its trailing "/"); entry names stay
    // relative to it. Empty by default: names and sources are the same paths.
    void SetBasePath(String const& path) { base = path; }
    String const& GetBasePath() const { return base; }
    // An entry named by the path, read from the base and the path.
    void AddFile(String const& path);
    // The folder's files below the base (its listed names joined to the path as given, so
    // pass it with a trailing "/", or empty for the base itself); with recursion, its
    // subfolders' files after its own.
    void AddDir(String const& path, bool recursive);
    void ClearFiles();
    // Writes the archive; an unreadable source gives an empty entry.
    void CreateZipFile(String const& path);

    // (name inside the archive, platform path of the source), in the order added.
    std::vector<std::pair<String, String>> const& GetEntries() const { return entries; }

private:
    String source(String const& path) const;

    String base;
    std::vector<std::pair<String, String>> entries;
};

}  // namespace Kiln

#endif
