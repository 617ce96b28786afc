/*
 * Builds the list of challenge missions from description files and lays the player's saved
 * progress over it by position. Loading the list drives the whole sequence: descriptions first,
 * then progress, then the unlock states, which depend on the stars just read. Reading progress may
 * also write the file, when it is missing, damaged or shorter than the mission list. Since entries
 * and missions are matched only by index, the order of the list must stay stable.
 */
#include "KQExpansionChallengesDescription.h"

#include "KQAlienEncounters.h"
#include "KQExpansionsSettings.h"
#include "KQVoidRelicsMaster.h"

#include "TEV/TEVAchievements.h"

#include "Kiln/KilnDamagedFiles.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnMarkedYaml.h"
#include "Kiln/KilnStringManager.h"

#include "IwDebug.h"

#include <algorithm>

namespace KQ {

// Beside the new one, so the player's progress is not lost with it and can still be mended
// by hand.
namespace {

const char* const kProgressKind = "challenge progress";

}  // namespace

void ExpansionChallengesDescription::KeepUnusableProgress(const Kiln::String& path)
{
    // A file that does not exist is no damage, so nothing is reported for it.
    if (!Kiln::File::fileExists(path.c_str()))
        return;
    Kiln::DamagedFiles::Keep(path.c_str(), Kiln::DamagedFiles::CHALLENGES, "is unusable: a new one is written");
}

// A failure is only traced and returned. UpdateByProgress ignores the result, so the progress
// still applies in memory for this session.
bool ExpansionChallengesDescription::SaveProgress(const Kiln::Config& progress, const Kiln::String& path)
{
    if (Kiln::MarkedYaml::Save(progress, path.c_str(), kProgressKind))
        return true;
    S3E_TRACE("GAME", "Challenge progress %s could not be written", path.c_str());
    return false;
}

// A stored 7 counts as 3 and a stored -2 as 0. The entry itself is not corrected; the mission
// index only serves the trace.
int32_t ExpansionChallengesDescription::StarsOf(int32_t stored, size_t mission)
{
    int32_t const stars = std::clamp(stored, 0, 3);
    if (stars != stored)
        S3E_TRACE("GAME", "Challenge progress: mission %zu holds %d stars; %d are counted", mission, int(stored),
                  int(stars));
    return stars;
}

// Runs for the missions with progress each time it is read, not just after a win, so achievements
// catch up with the file. A mission with three stars counts towards both. The casts give null for
// an achievement that is absent or of another class, which is then passed over.
void ExpansionChallengesDescription::EarnProgressAchievements(const SingleMissionDescription& mission)
{
    TEV::Achievements* achievements = TEV::GetAchievements();
    if (!achievements)
        return;
    if (mission.stars > 0)
        if (auto* encounters =
                dynamic_cast<AlienEncounters*>(achievements->GetAchievement(Kiln::String("alien_encounters")).Get()))
            encounters->AchieveEncounterObjective(mission.name);
    if (mission.stars == 3)
        if (auto* master =
                dynamic_cast<VoidRelicsMaster*>(achievements->GetAchievement(Kiln::String("void_relics_master")).Get()))
            master->AchieveVRMasterObjective(mission.name);
}

// Missions are appended to those already held. A list item that is no plain name is passed over
// and takes no place, unlike a named description that fails to load.
void ExpansionChallengesDescription::LoadMissionList(const Kiln::String& folder, const Kiln::String& listFile)
{
    baseFolder = folder;
    Kiln::String const path = folder + listFile;
    Ptr<Kiln::Config> list = Kiln::Config::LoadFromYaml(path.c_str());
    if (!list || !list->IsSeq())
        S3E_TRACE("GAME", "Challenge list %s does not load", path.c_str());
    else
        for (const Ptr<Kiln::Config>& name : list->AsSeq())
            if (name && name->IsScalar())
                AddMissionDescription(name->AsString());
    // Must precede the unlocking, which reads the stars set here.
    UpdateByProgress();
    SelectAndUnlockMissions();
}

void ExpansionChallengesDescription::AddMissionDescription(const Kiln::String& file)
{
    // A description that does not load still takes its place, so that the progress file's
    // entries stay with their missions.
    missions.emplace_back();
    missions.back().LoadFromConfigFile(baseFolder + Kiln::String("mission_descriptions/") + file);
}

Kiln::String ExpansionChallengesDescription::GetProgressFilePath()
{
    return ExpansionsSettings::CreateInstance()->GetExpansionSaveFilePath(ExpansionsSettings::VoidRelics);
}

// Returns whatever tree was read, without the test of IsUsableProgress that UpdateByProgress
// applies.
Ptr<Kiln::Config> ExpansionChallengesDescription::LoadProgress()
{
    Kiln::String const path = GetProgressFilePath();
    if (path.isEmpty())
        return nullptr;
    return Kiln::MarkedYaml::Load(path.c_str(), kProgressKind).tree;
}

// Only the first entry is judged: [[3, false, true, false]] passes, while [[3, false, true]] has
// one value too few. Later entries may be malformed, so readers must still test each value.
bool ExpansionChallengesDescription::IsUsableProgress(const Kiln::Config* progress)
{
    if (!progress || !progress->IsSeq() || progress->GetSize() < 1)
        return false;
    const Kiln::Config& first = (*progress)[0];
    return first.IsSeq() && first.GetSize() > 3;
}

// The values stand for stars, dialogue pending, current and unlock animation pending, in the order
// UpdateByProgress reads them. Even the first mission is not marked current; GetActualMissionIndex
// falls back to it anyway. The domination list is left out, and a reader takes its absence as no
// values.
Ptr<Kiln::Config> ExpansionChallengesDescription::MakeProgressEntry(bool firstMission)
{
    Ptr<Kiln::ConfigSequence> entry = new Kiln::ConfigSequence;
    entry->Add(new Kiln::ConfigScalar(0));
    entry->Add(new Kiln::ConfigScalar(firstMission));
    entry->Add(new Kiln::ConfigScalar(false));
    entry->Add(new Kiln::ConfigScalar(firstMission));
    return Ptr<Kiln::Config>(entry.Get());
}

void ExpansionChallengesDescription::UpdateByProgress()
{
    Kiln::String const path = GetProgressFilePath();
    if (path.isEmpty())
        return;
    Kiln::MarkedYaml::Loaded const loaded = Kiln::MarkedYaml::Load(
        path.c_str(), kProgressKind, [](const Kiln::Config& tree) { return IsUsableProgress(&tree); });
    Ptr<Kiln::Config> progress = loaded.tree;
    // A file cut short still reads as a shorter list: this build's says so by its end line;
    // an older build's, which has none, always held every mission's entry.
    bool damaged = loaded.state == Kiln::MarkedYaml::DAMAGED;
    // For example, 12 entries without an end line for 14 missions count as damaged. A whole,
    // marked file of 12 entries does not: it is merely filled up below.
    if (loaded.state == Kiln::MarkedYaml::UNMARKED && size_t(progress->GetSize()) < missions.size())
        damaged = true;
    // The damaged file has to be set aside before either save below writes to the same path.
    if (damaged)
        Kiln::DamagedFiles::Keep(path.c_str(), Kiln::DamagedFiles::CHALLENGES,
                                 progress ? "is damaged; the progress read before the damage is kept"
                                          : "is damaged; no progress could be read from it");
    if (!progress) {
        Ptr<Kiln::ConfigSequence> fresh = new Kiln::ConfigSequence;
        for (size_t i = 0; i < missions.size(); ++i)
            fresh->Add(MakeProgressEntry(i == 0).Get());
        SaveProgress(*fresh, path);
        progress = fresh.Get();
        // The new list has just been saved and is complete, so the repair step below need not
        // write it again.
        damaged = false;
    }
    Kiln::ConfigSequence* entries = progress->AsSequence();
    if (!entries)
        return;
    // Missing entries are added as locked ones: 10 entries for 14 missions gain four of [0, false,
    // false, false]. A damaged file is rewritten even at full length, so that the next load finds
    // a whole one.
    if (size_t(entries->GetSize()) < missions.size() || damaged) {
        while (size_t(entries->GetSize()) < missions.size())
            entries->Add(MakeProgressEntry(false).Get());
        SaveProgress(*entries, path);
    }
    // The smallest of the three bounds keeps both indexes in range; missions beyond the limit keep
    // what their description gave them. Each value is tested before it is read, so a short or
    // malformed entry leaves the matching fields unchanged.
    size_t const count = std::min({missions.size(), size_t(entries->GetSize()), kProgressMissions});
    for (size_t i = 0; i < count; ++i) {
        SingleMissionDescription& mission = missions[i];
        const Kiln::Config& entry = (*entries)[int(i)];
        if (entry.HasScalar(0))
            mission.stars = StarsOf(entry[0].AsInt(), i);
        // The alert asks for a dialogue: a mission with none has nothing waiting.
        if (entry.HasScalar(1))
            mission.dialoguePending = entry[1].AsBool() && !mission.dialogScript.isEmpty();
        if (entry.HasScalar(2))
            mission.current = entry[2].AsBool();
        if (entry.HasScalar(3))
            mission.unlockAnimationPending = entry[3].AsBool();
        if (entry.HasSeq(4)) {
            const Kiln::Config& values = entry[4];
            // Levels count from 1 and the stored values from 0, so level 2 takes values[1]. Values
            // past the third are ignored.
            for (int j = 1; j <= values.GetSize() && j <= 3; ++j)
                if (values.HasScalar(j - 1))
                    mission.SetDomination(j, values[j - 1].AsInt());
        }
        EarnProgressAchievements(mission);
    }
}

// A mission opens through its own stars or those of the one before it. With stars 2, 1, 0, 0 the
// first three are unlocked, the third is new and the fourth stays locked. From index 14 on, the
// predecessor no longer counts and only a mission's own stars open it. Run this again whenever
// stars change, since both flags are derived from them.
void ExpansionChallengesDescription::SelectAndUnlockMissions()
{
    for (size_t i = 0; i < missions.size(); ++i) {
        SingleMissionDescription& mission = missions[i];
        if (i == 0)
            mission.unlocked = true;
        else
            mission.unlocked = mission.stars > 0 || (missions[i - 1].stars > 0 && i < kProgressMissions);
        mission.isNew = mission.unlocked && mission.stars == 0;
    }
}

// If several are marked, the earliest wins. An empty list also gives 0, so check that there are
// missions before using the result as an index.
size_t ExpansionChallengesDescription::GetActualMissionIndex() const
{
    for (size_t i = 0; i < missions.size(); ++i)
        if (missions[i].current)
            return i;
    return 0;
}

}  // namespace KQ
