#include "KQSingleMissionDescription.h"

#include "Kiln/KilnStringManager.h"

#include "IwDebug.h"

namespace KQ {

namespace {

// A scalar's text, or the texts of a sequence's scalars in order.
std::vector<Kiln::String> textsOf(const Kiln::Config& node)
{
    std::vector<Kiln::String> out;
    if (node.IsScalar()) {
        out.push_back(node.AsString());
        return out;
    }
    for (const Ptr<Kiln::Config>& item : node.AsSeq())
        if (item && item->IsScalar())
            out.push_back(item->AsString());
    return out;
}

Kiln::String textOf(const Kiln::Config& file, const char* key)
{
    return file.IsMap() && file.HasScalar(key) ? file[key].AsString() : Kiln::String();
}

}  // namespace

bool SingleMissionDescription::LoadFromConfigFile(const Kiln::String& path)
{
    Ptr<Kiln::Config> file = Kiln::Config::LoadFromYaml(path.c_str());
    if (!file || !file->IsMap()) {
        S3E_TRACE("GAME", "Challenge mission %s: the description does not load", path.c_str());
        return false;
    }
    planetImage = textOf(*file, "planetImg");
    avatarImage = textOf(*file, "avatarImg");
    name = textOf(*file, "name");
    dialogScript = textOf(*file, "dialogScript");
    if (file->HasKey("endDialogLoose"))
        loseDialogues = textsOf((*file)["endDialogLoose"]);
    if (file->HasKey("endDialogsWin"))
        winDialogues = textsOf((*file)["endDialogsWin"]);
    if (file->HasKey("missions"))
        levelFiles = textsOf((*file)["missions"]);
    for (size_t i = 0; i < levelFiles.size(); ++i) {
        Ptr<Kiln::Config> level = Kiln::Config::LoadFromYaml(GetLevelFilePath(i).c_str());
        if (!level || !level->IsMap()) {
            S3E_TRACE("GAME", "Challenge mission %s: level file %s is skipped", name.c_str(),
                      GetLevelFilePath(i).c_str());
            continue;
        }
        newPerLevel.push_back(textOf(*level, "new"));
        rulesPerLevel.push_back(textOf(*level, "rules"));
        objectivesPerLevel.push_back(textOf(*level, "objectives"));
        opponentsPerLevel.push_back(level->HasSeq("opponents") ? textsOf((*level)["opponents"])
                                                               : std::vector<Kiln::String>());
        Ptr<Kiln::Config> images;
        if (level->HasKey("images"))
            images = level->AsMapping() ? level->AsMapping()->GetValue("images") : nullptr;
        imagesPerLevel.push_back(images);
    }
    return true;
}

Kiln::String SingleMissionDescription::GetLevelFilePath(size_t level) const
{
    if (level >= levelFiles.size())
        return Kiln::String();
    return Kiln::String(kLevelFolder) + levelFiles[level];
}

void SingleMissionDescription::SetDomination(int level, int32_t value)
{
    if (level < 1 || level > 3)
        return;
    if (dominationValues.empty())
        dominationValues.assign(3, 0);
    dominationValues[size_t(level - 1)] = value;
}

int32_t SingleMissionDescription::GetDomination(int level) const
{
    if (level < 1 || level > int(dominationValues.size()))
        return -1;
    return dominationValues[size_t(level - 1)];
}

Kiln::String SingleMissionDescription::GetLooseDialog(size_t level) const
{
    if (loseDialogues.empty())
        return Kiln::String();
    if (loseDialogues.size() == 3 && level < 3)
        return loseDialogues[level];
    return loseDialogues.front();
}

}  // namespace KQ
