/*
 * Fills a mission's description from a YAML file and from one further info file per difficulty,
 * and answers queries about the result. The per-level lists run parallel to levelFiles, so one
 * index serves them all. Levels of domination count from 1, while difficulties and file indices
 * count from 0.
 */
#include "KQSingleMissionDescription.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnStringManager.h"

#include "IwDebug.h"

namespace KQ {

namespace {

// A scalar's text; "" for anything else.
Kiln::String descriptionText(const Kiln::Config& file, const char* key)
{
    return file.HasScalar(key) ? file[key].AsString() : Kiln::String();
}

// The texts of a sequence in order (a non-scalar element reads as ""); nothing for a value
// that is not a sequence.
void appendTexts(const Kiln::Config& file, const char* key, std::vector<Kiln::String>& out)
{
    if (!file.HasSeq(key))
        return;
    for (const Ptr<Kiln::Config>& item : file[key].AsSeq())
        out.push_back(item && item->IsScalar() ? item->AsString() : Kiln::String());
}

}  // namespace

// A key that is present but not scalar empties its text, while an absent key leaves the field
// alone. Lists are appended to, so a second load adds to them.
void SingleMissionDescription::LoadFromConfigFile(const Kiln::String& path)
{
    Ptr<Kiln::Config> file = Kiln::Config::LoadFromYaml(path.c_str());
    if (!file || !file->IsMap()) {
        S3E_TRACE("GAME", "Challenge mission %s: the description does not load", path.c_str());
        return;
    }
    const Kiln::Config& d = *file;
    if (d.HasKey("planetImg"))
        planetImage = descriptionText(d, "planetImg");
    if (d.HasKey("avatarImg"))
        avatarImage = descriptionText(d, "avatarImg");
    if (d.HasKey("name"))
        name = descriptionText(d, "name");
    if (d.HasKey("dialogScript"))
        dialogScript = descriptionText(d, "dialogScript");
    // One lost dialogue may stand alone for every difficulty.
    if (d.HasSeq("endDialogLoose"))
        appendTexts(d, "endDialogLoose", loseDialogues);
    else if (d.HasKey("endDialogLoose"))
        loseDialogues.push_back(descriptionText(d, "endDialogLoose"));
    appendTexts(d, "endDialogsWin", winDialogues);
    // Only the levels added by this call are read below, which keeps entries from an earlier load
    // from being doubled.
    size_t const first = levelFiles.size();
    appendTexts(d, "missions", levelFiles);
    for (size_t i = first; i < levelFiles.size(); ++i) {
        Kiln::String const infoPath = GetSingleplayerMissionConfigPath(i);
        Ptr<Kiln::Config> info = Kiln::Config::LoadFromYaml(infoPath.c_str());
        if (!info || !info->IsMap()) {
            S3E_TRACE("GAME", "Challenge mission %s: mission info %s does not load; its difficulty stays empty",
                      path.c_str(), infoPath.c_str());
            // An empty mapping lets the code below append blank entries, so later levels keep
            // their index.
            info = new Kiln::ConfigMapping;
        }
        const Kiln::Config& level = *info;
        newPerLevel.push_back(descriptionText(level, "new"));
        rulesPerLevel.push_back(descriptionText(level, "rules"));
        objectivesPerLevel.push_back(descriptionText(level, "objectives"));
        opponentsPerLevel.emplace_back();
        appendTexts(level, "opponents", opponentsPerLevel.back());
    }
}

// The index must already be in levelFiles, which is why loading appends the names first.
Kiln::String SingleMissionDescription::GetSingleplayerMissionConfigPath(size_t index) const
{
    if (index >= levelFiles.size())
        return Kiln::String();
    return Kiln::String(kInfoFolder) + levelFiles[index];
}

void SingleMissionDescription::SetDomination(int level, int32_t value)
{
    if (level < 1 || level > 3)
        return;
    // The first valid call makes all three entries: setting level 2 to 5 gives 0, 5, 0. From then
    // on GetDomination returns 0 for the other levels, where it returned -1 before.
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

Kiln::String SingleMissionDescription::GetLooseDialog(size_t difficulty) const
{
    if (loseDialogues.empty())
        return Kiln::String();
    // Only a full set of three is chosen from by difficulty; with two dialogues, difficulty 1
    // still gets the first.
    if (loseDialogues.size() == 3 && difficulty < 3)
        return loseDialogues[difficulty];
    return loseDialogues.front();
}

Kiln::String SingleMissionDescription::GetLooseDialog() const
{
    return loseDialogues.empty() ? Kiln::String() : loseDialogues.front();
}

}  // namespace KQ
