#include "KQAIInfoList.h"

#include "IwDebug.h"
#include "s3eFile.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace KQ {

bool AIInfoList::IsDescriptorName(const char* name)
{
    char const* dot = std::strchr(name, '.');
    return dot && std::strcmp(dot + 1, "ai") == 0;
}

void AIInfoList::loadFolder(const std::string& folder, std::vector<std::unique_ptr<AIInfo>>& into)
{
    into.clear();
    s3eFileList* listing = s3eFileListDirectory(folder.c_str());
    if (!listing) {
        S3E_TRACE("GAME", "Opponents: \"%s\" cannot be listed; none taken from it", folder.c_str());
        return;
    }
    // Read with room to spare, so a name too long for the descriptor buffer is seen whole
    // and skipped rather than cut to a name that happens to end in ".ai".
    std::vector<std::string> names;
    char entry[1024];
    while (s3eFileListNext(listing, entry, sizeof entry) == S3E_RESULT_SUCCESS) {
        if (std::strlen(entry) >= kNameBuffer) {
            S3E_TRACE("GAME", "Opponents: a name in \"%s\" is %d bytes long, above %d; skipped", folder.c_str(),
                      int(std::strlen(entry)), int(kNameBuffer - 1));
            continue;
        }
        if (IsDescriptorName(entry))
            names.push_back(entry);
    }
    s3eFileListClose(listing);
    // The platform's listing order differs between file systems.
    std::sort(names.begin(), names.end());
    for (std::string const& name : names) {
        std::unique_ptr<AIInfo> info(new AIInfo);
        std::string const file = folder + name;
        if (info->LoadFromConfFile(Kiln::String(file.c_str())))
            into.push_back(std::move(info));
    }
}

void AIInfoList::LoadAIInfos(const std::string& under)
{
    loadFolder(under + "aiConfigs/default/", opponents);
    loadFolder(under + "aiConfigs/", extra);
}

AIInfo* AIInfoList::GetAIInfo(const Kiln::String& id, bool alsoExtra) const
{
    for (auto const& info : opponents)
        if (info->idName == id)
            return info.get();
    if (alsoExtra)
        for (auto const& info : extra)
            if (info->idName == id)
                return info.get();
    return nullptr;
}

AIInfo* AIInfoList::GetAIInfo(bool turnBased, AISettings::EDifficulty difficulty, AIInfo::ECharacter character) const
{
    for (auto const& info : opponents)
        if (info->turnBased == turnBased && info->difficulty == difficulty && info->character == character)
            return info.get();
    return nullptr;
}

}  // namespace KQ
