/*
 * Collects pairs of entry name and source path, then packs them into an archive in one pass.
 * Adding a path records it without opening the file; contents are read when the archive is
 * written, so they are packed as they stand at that moment. Writing leaves the list as it is, so a
 * second write packs the same entries again unless they are cleared first.
 */
#include "Kiln/KilnZipper.h"

#include "Kiln/KilnUtils.h"

#include "s3eFile.h"
#include "ziputils.h"

#include <sstream>

namespace Kiln {

namespace {

// Room for any name the platform can list: a shorter buffer would cut long names, and
// the cut name would pack as an empty entry.
constexpr int kListedNameSize = S3E_FILE_MAX_PATH;

}  // namespace

// Joins with no separator: base "save/" and path "a.txt" give "save/a.txt", but base "save" would
// give "savea.txt".
String Zipper::source(String const& path) const
{
    String full = base;
    full.Append(path);
    return full;
}

void Zipper::AddFile(String const& path)
{
    // The source is resolved here, so a base set later leaves the entries already added unchanged.
    entries.emplace_back(path, source(path));
}

void Zipper::AddDir(String const& path, bool recursive)
{
    // Subfolders wait here until the listing is closed, so recursion never holds more than one
    // listing open.
    std::vector<String> folders;
    s3eFileList* list = s3eFileListDirectory(source(path).c_str());
    if (list) {
        char name[kListedNameSize];
        while (s3eFileListNext(list, name, kListedNameSize) == S3E_RESULT_SUCCESS) {
            String relative = path;
            relative.Append(name, -1);
            if (recursive && s3eFileGetFileInt(source(relative).c_str(), S3E_FILE_ISDIR) == 1) {
                // The next level joins its names straight onto this path: "logs" becomes "logs/",
                // then "logs/a.txt".
                relative.Append("/", 1);
                folders.push_back(relative);
            } else {
                entries.emplace_back(relative, source(relative));
            }
        }
        s3eFileListClose(list);
    }
    for (String const& folder : folders)
        AddDir(folder, recursive);
}

void Zipper::ClearFiles()
{
    entries.clear();
}

void Zipper::CreateZipFile(String const& path)
{
    ziputils::zipper archive;
    archive.open(path.c_str(), false);
    for (std::pair<String, String> const& entry : entries) {
        if (entry.first.isEmpty() || entry.second.isEmpty())
            continue;
        // Binary mode, so no line ending is translated and the bytes are packed as stored.
        std::stringstream content = Utils::LoadStreamFromFile(entry.second, "rb");
        if (archive.addEntry(entry.first.c_str()))
            archive << content;
    }
    archive.close();
}

}  // namespace Kiln
