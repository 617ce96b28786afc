/*
 * Loads two folders of opponent descriptors into owned lists and finds records in them by linear
 * search. The sorted file names set the list order, which decides between several matches.
 */
#include "KQAIInfoList.h"

#include "KQFolderListing.h"

#include <string>

namespace KQ {

bool AIInfoList::IsDescriptorName(const char* name)
{
    return HasFirstSuffix(name, "ai");
}

// The folder must end in a slash, as names are joined to it directly. A descriptor that fails to
// load is dropped and the rest still load.
void AIInfoList::loadFolder(const std::string& folder, std::vector<std::unique_ptr<AIInfo>>& into)
{
    into.clear();
    std::vector<std::string> const names = ListFolderSorted(folder, "ai", kNameBuffer);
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

// The list keeps ownership: the pointer dies with the next LoadAIInfos, which clears both lists.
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

// All three values must be equal; NoCharacter matches only records without a character and is no
// wildcard.
AIInfo* AIInfoList::GetAIInfo(bool turnBased, AISettings::EDifficulty difficulty, AIInfo::ECharacter character) const
{
    for (auto const& info : opponents)
        if (info->turnBased == turnBased && info->difficulty == difficulty && info->character == character)
            return info.get();
    return nullptr;
}

}  // namespace KQ
