/*
 * Keep copies a damaged file aside and records its kind in one list shared by the whole process;
 * TakeNotice removes that kind and reports whether it was there, so repeated losses of one kind
 * yield a single notice.
 */
#include "Kiln/KilnDamagedFiles.h"

#include "Kiln/KilnFile.h"
#include "Kiln/KilnUtils.h"

#include "IwDebug.h"

#include <algorithm>
#include <vector>

namespace Kiln {
namespace DamagedFiles {

namespace {

std::vector<Kind>& noticed()
{
    static std::vector<Kind> kinds;
    return kinds;
}

}  // namespace

String Keep(char const* path, Kind kind, char const* why)
{
    std::vector<Kind>& kinds = noticed();
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
        kinds.push_back(kind);
    // A null path becomes empty text and takes the no-copy branch below; the kind is already noted
    // by then, so the player is still told.
    String const file = path ? path : "";
    String kept = String::Format("%s.bak", file.c_str());
    if (file.isEmpty() || !File::fileExists(file.c_str())) {
        kept = String();
    } else {
        Utils::CopyFileTo(file.c_str(), kept.c_str());
        if (!File::fileExists(kept.c_str()))
            kept = String();
    }
    S3E_TRACE("FILES", "\"%s\" %s: %s", file.c_str(), why ? why : "is damaged",
              kept.isEmpty() ? "no copy could be kept" : String::Format("kept as \"%s\"", kept.c_str()).c_str());
    return kept;
}

bool TakeNotice(Kind kind)
{
    std::vector<Kind>& kinds = noticed();
    auto const found = std::find(kinds.begin(), kinds.end(), kind);
    if (found == kinds.end())
        return false;
    kinds.erase(found);
    return true;
}

}  // namespace DamagedFiles
}  // namespace Kiln
