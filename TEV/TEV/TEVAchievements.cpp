/*
 * Holds the achievements, their progress file and their exchange with the server. The structure
 * has to be loaded before the progress, which is matched to it by name. A local change arrives at
 * OnProgressChanged, is saved, and is then sent or marked as unsent. What the server is still owed
 * follows from lastSynchronization, the earliest unsent change and the messages awaiting an
 * acknowledgement, which synchronizedUpTo brings together. While synchronizing is set, changes are
 * taken as the server's own and are not sent back.
 */
#include "TEV/TEVAchievements.h"

#include "TEV/TEVGame.h"
#include "TEV/TEVProfile.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnConfigLoader.h"
#include "Kiln/KilnDamagedFiles.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessages.h"

#include "TEV/message/TEVNetMessages.h"
#include "s3eTimer.h"

#include "IwDebug.h"

#include <algorithm>
#include <sstream>
#include <string>

namespace TEV {

KILN_DEFINE_CLASS_NAME(Achievements, "Achievements");
KILN_DEFINE_CLASS_NAME(AchievEvent, "AchievEvent");
KILN_DEFINE_CLASS_NAME(AchievsUpdateEvent, "AchievsUpdateEvent");

void AchievementsStoreplace::store(const char* achievement, const char* objective, int count)
{
    // A null name is kept under the empty key, and counts for the same pair add up: 2 and then 3
    // give 5. ApplyStoredProgresses later turns counts without an objective name into plain steps.
    stored[Kiln::String(achievement ? achievement : "")][Kiln::String(objective ? objective : "")] += count;
}

void AchievementsStoreplace::unstore(const char* achievement, const char* objective, int count)
{
    auto const a = stored.find(Kiln::String(achievement ? achievement : ""));
    if (a == stored.end())
        return;
    auto const o = a->second.find(Kiln::String(objective ? objective : ""));
    if (o == a->second.end())
        return;
    // With 3 stored, taking back 2 leaves 1, and taking back 5 removes the objective instead of
    // leaving -2. The achievement's entry goes with its last objective, so no empty entries stay
    // behind.
    o->second -= count;
    if (o->second < 1)
        a->second.erase(o);
    if (a->second.empty())
        stored.erase(a);
}

Achievements::Achievements() = default;

Achievements::~Achievements() = default;

void Achievements::Reset()
{
    synchronizing = false;
    syncEnabled = false;
    totalPoints = 0;
    loadedAchievementCalls = 0;
    lastSynchronization = 0;
    // Loading the structure replaces the achievement objects, so they have no progress until
    // UpdateProgressFromFile runs, and pointers taken earlier no longer lead to what the provider
    // holds.
    LoadStructureFromYaml(Kiln::String(kStructureFile));
}

Ptr<Achievement> Achievements::GetAchievement(const Kiln::String& name) const
{
    auto const found = achievementsByName.find(name);
    return found == achievementsByName.end() ? Ptr<Achievement>() : found->second;
}

void Achievements::AddLoadedAchievement(Ptr<Achievement> achievement)
{
    if (!achievement)
        return;
    // The map serves lookups by name, the list keeps the order of the structure file. For a name
    // that comes twice the map finds the later object, while the list holds both.
    achievementsByName[achievement->name] = achievement;
    achievementList.push_back(achievement);
}

std::vector<Ptr<Achievement>> Achievements::GetAchievements(const Kiln::String& category) const
{
    std::vector<Ptr<Achievement>> out;
    for (const Ptr<Achievement>& a : achievementList)
        if (a->category == category)
            out.push_back(a);
    return out;
}

std::vector<Ptr<Achievement>> Achievements::GetVisibleAchievementsList() const
{
    std::vector<Ptr<Achievement>> out;
    for (const Ptr<Achievement>& a : achievementList)
        if (a->IsVisible() && !hiddenCategories.count(a->category))
            out.push_back(a);
    return out;
}

std::vector<Ptr<Achievement>> Achievements::GetCompletedAchievementsList() const
{
    std::vector<Ptr<Achievement>> out;
    for (const Ptr<Achievement>& a : GetVisibleAchievementsList())
        if (a->IsCompleted())
            out.push_back(a);
    return out;
}

std::vector<Ptr<Achievement>> Achievements::GetAchievementsWithoutCategories(
    const std::set<Kiln::String>& categories) const
{
    std::vector<Ptr<Achievement>> out;
    for (const Ptr<Achievement>& a : achievementList)
        if (!categories.count(a->category))
            out.push_back(a);
    return out;
}

int Achievements::GetNewCount() const
{
    int count = 0;
    // isNew starts out true, so only the completion makes an achievement count here. Merge clears
    // the mark, which keeps completions from the server's full list out of the number.
    for (const auto& entry : achievementsByName)
        count += entry.second->IsCompleted() && entry.second->isNew;
    return count;
}

int32_t Achievements::LoadStructureFromYaml(const Kiln::String& name)
{
    Ptr<Kiln::Config> const root = Kiln::ConfigLoader::Load(name.c_str(), "yaml", Kiln::Config::COMPRESSION_NONE);
    // Cleared before the root is tested: a structure that cannot be read leaves no achievements,
    // not the former ones.
    totalPoints = 0;
    achievementsByName.clear();
    achievementList.clear();
    if (!root || !root->IsSeq()) {
        S3E_TRACE("TEV", "Achievements: the structure %s cannot be read; there are none", name.c_str());
        return 0;
    }
    int32_t position = 0;
    for (const Ptr<Kiln::Config>& entry : root->AsSeq()) {
        // Counted before an entry can be skipped, so order stays the place in the file: if the
        // second of three entries has no name, the others get 1 and 3.
        ++position;
        Kiln::String const key = entry && entry->IsMap() ? entry->GetValueAsString("name") : Kiln::String();
        if (key.isEmpty()) {
            S3E_TRACE("TEV", "Achievements: entry %d of %s has no name and is skipped", int(position), name.c_str());
            continue;
        }
        Ptr<Achievement> achievement = CreateAchievement(key);
        if (!achievement)
            continue;
        achievement->owner = this;
        achievement->name = key;
        achievement->preDesc = entry->GetValueAsString("preDesc");
        achievement->postDesc = entry->GetValueAsString("postDesc");
        achievement->points = entry->GetValueAsInt("points", 0);
        totalPoints += achievement->points;
        achievement->objectivesCount = entry->GetValueAsInt("objectivesCount", 0);
        achievement->category = entry->GetValueAsString("category");
        achievement->preImage = entry->GetValueAsString("preImage", "pach.png");
        achievement->postImage = entry->GetValueAsString("postImage", "ach.png");
        achievement->hidden = entry->GetValueAsBool("hidden", false);
        achievement->repeatable = entry->GetValueAsBool("repeatable", false);
        achievement->invisible = entry->GetValueAsBool("invisible", false);
        achievement->showProgressAfterAchieved = entry->GetValueAsBool("showProgressAfterAchieved", false);
        // The subclass reads its own keys once the common fields are set, and CheckConsistency
        // comes after both, so it can judge the finished achievement.
        achievement->SetCustomDataFromConfig(entry.Get());
        achievement->order = position;
        achievement->CheckConsistency();
        AddLoadedAchievement(achievement);
    }
    return int32_t(achievementsByName.size());
}

Ptr<Achievement> Achievements::CreateAchievement(const Kiln::String& name)
{
    return new Achievement(this, name, 0);
}

Kiln::String Achievements::activeProfileFolder()
{
    Game* game = GetTEVGame();
    Ptr<Profile> const profile = game ? game->GetActiveProfile() : nullptr;
    return profile ? profile->GetProfileDirectory() : Kiln::String();
}

bool Achievements::canSynchronize() const
{
    return onlineAccount && onlineAccount->onlineState != Kiln::KilnOnlineState::OFFLINE;
}

void Achievements::markUnsent(int64_t change)
{
    // Keeps the earliest time: marks of 700 and then 500 leave 500, and a later mark of 900
    // changes nothing.
    earliestUnsentChange = std::min(earliestUnsentChange, change);
}

void Achievements::forgetPendingAcks()
{
    // Without an acknowledgement it is not known whether a message arrived, so its change counts
    // as unsent again. This has to happen before the map is cleared, as only the map tells which
    // achievements were waiting.
    for (const auto& [id, achievement] : pendingAcks)
        if (achievement)
            markUnsent(achievement->lastChange);
    pendingAcks.clear();
}

void Achievements::synchronizedUpTo(int64_t time)
{
    // With changes of 500 unsent and 700 awaiting an acknowledgement, a time of 900 gives 499: the
    // change of 500 is then still later than lastSynchronization and is picked by the next full
    // exchange. With nothing owed the result is 900.
    int64_t owed = earliestUnsentChange;
    for (const auto& [id, achievement] : pendingAcks)
        if (achievement)
            owed = std::min(owed, achievement->lastChange);
    // A full exchange sends what changed after the last synchronisation: one that moved
    // past a change the server has not got would never send it.
    lastSynchronization = owed == kNothingUnsent ? time : std::min(time, owed - 1);
}

AchievementBrief Achievements::CreateBrief(const Achievement& achievement)
{
    // The larger of the two is sent as the best because UpdateProgress and LoadFromFile can raise
    // the progress above bestProgress.
    return AchievementBrief(achievement.name, achievement.progress,
                            std::max(achievement.progress, achievement.bestProgress), achievement.achievedObjectives,
                            achievement.GetCustomData(), achievement.achievedAt);
}

void Achievements::RegisterMessages(Kiln::NetMessages& messages)
{
    const char* const names[] = {SynchronizeAchievementsMsg::CLASS_NAME, AchievementProgressMsg::CLASS_NAME,
                                 AchievementProgressBulkMsg::CLASS_NAME, AchievementProgressIncreaseMsg::CLASS_NAME,
                                 ClaimAchievementResponseMsg::CLASS_NAME};
    for (const char* name : names)
        messages.RegisterListener(Kiln::String(name), this, Kiln::NetMessages::PRIORITY_NORMAL);
}

bool Achievements::ProcessNetMessage(const Kiln::NetMessage& message)
{
    // The class name is tested first because static_cast itself checks nothing.
    if (message.Is(SynchronizeAchievementsMsg::CLASS_NAME)) {
        ProcessSynchronizeAchievementsMsg(static_cast<const SynchronizeAchievementsMsg&>(message));
        return true;
    }
    if (message.Is(AchievementProgressMsg::CLASS_NAME)) {
        ProcessAchievementProgressMsg(static_cast<const AchievementProgressMsg&>(message));
        return true;
    }
    return false;
}

void Achievements::ProcessSynchronizeAchievementsMsg(const SynchronizeAchievementsMsg& message)
{
    // A copy: the list is walked while merging may reach listeners that touch the message.
    const SynchronizeAchievementsMsg copy(message);
    // While this is set, ReportAchievement neither sends nor marks a change, so nothing that
    // merging sets off goes back piece by piece; the one answer below covers it.
    synchronizing = true;
    for (const AchievementBrief& brief : copy.list) {
        // Merged achievements are dated one past lastSynchronization so that
        // SynchronizeAchievements sees them as changed: with 1000 they get 1001 and, if visible,
        // go into the answer with the merged values.
        if (Ptr<Achievement> achievement = GetAchievement(brief.name))
            achievement->Merge(brief, lastSynchronization + 1);
        else
            S3E_TRACE("TEV", "Achievements: the server's list names an unknown achievement; its brief is ignored");
    }
    synchronizing = false;
    overwriteRequested = copy.overwrite;
    // Has to run before synchronizedUpTo, because it chooses by the old lastSynchronization. If
    // the answer cannot be sent, it marks the earliest change it held, say 1001, and
    // synchronizedUpTo then stops at 1000, so the change is picked again next time.
    SynchronizeAchievements();
    synchronizedUpTo(int64_t(s3eTimerGetUTC()));
    SaveToFile();
    SendWholeProgressToGS();
    Ptr<AchievsUpdateEvent> const event = new AchievsUpdateEvent;
    InvokeListeners(event.Get());
}

void Achievements::ProcessAchievementProgressMsg(const AchievementProgressMsg& message)
{
    const AchievementBrief brief = message.brief;
    // Update reports through the usual road, so the social services and listeners hear of the
    // change, but with this set it is not sent back to the server.
    synchronizing = true;
    // Moved before the update, whose date is the new lastSynchronization: a date equal to it is
    // not later, so the next exchange does not pick the achievement as changed.
    if (syncEnabled)
        synchronizedUpTo(int64_t(s3eTimerGetUTC()));
    if (Ptr<Achievement> achievement = GetAchievement(brief.name))
        achievement->Update(brief, lastSynchronization);
    else
        S3E_TRACE("TEV", "Achievements: progress of an unknown achievement from the server is ignored");
    SaveToFile();
    synchronizing = false;
}

void Achievements::ChangeOnlineAccount(Ptr<Kiln::OnlineAccount> account)
{
    // Switched off first and on again only for a linked profile. Message ids still waiting belong
    // to the former account's traffic, so their changes become unsent before the account is
    // replaced. A null account ends here with synchronising off.
    syncEnabled = false;
    forgetPendingAcks();
    Kiln::NetMessagesDataProvider::ChangeOnlineAccount(account);
    if (!account)
        return;
    Game* game = GetTEVGame();
    Ptr<Profile> const profile = game ? game->GetActiveProfile() : nullptr;
    syncEnabled = profile && profile->linked;
    if (syncEnabled)
        LoadAchievementChanges();
}

void Achievements::OnConnectionLost()
{
    forgetPendingAcks();
}

void Achievements::EnableSync()
{
    syncEnabled = true;
    if (canSynchronize())
        LoadAchievementChanges();
}

void Achievements::ReSync()
{
    // Saved before anything is asked: if the server cannot be reached now, the 0 is still in the
    // file after a restart, and the next request again starts from the beginning.
    lastSynchronization = 0;
    SaveToFile();
    if (syncEnabled && canSynchronize())
        LoadAchievementChanges();
}

void Achievements::LoadAchievementChanges()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    if (!game)
        return;
    // This only asks. The changes are taken in when a SynchronizeAchievementsMsg reaches
    // ProcessNetMessage, so lastSynchronization does not move here.
    RequestChangedAchievements request;
    request.lastSynchro = lastSynchronization;
    game->SendMessageObject(request, nullptr, false);
}

void Achievements::SynchronizeAchievements()
{
    SynchronizeAchievementsMsg message;
    int64_t earliest = kNothingUnsent;
    for (const auto& [key, a] : achievementsByName) {
        // Normally only visible achievements changed since the last synchronisation go out. An
        // overwrite adds those with progress of at least 1, whatever their date and visibility.
        const bool changed = a->lastChange > lastSynchronization && a->IsVisible();
        if (!changed && !(overwriteRequested && a->progress >= 1))
            continue;
        message.list.push_back(CreateBrief(*a));
        if (a->IsVisible())
            earliest = std::min(earliest, a->lastChange);
    }
    overwriteRequested = false;
    Kiln::BaseGame* game = Kiln::GetGame();
    if (game && game->SendMessageObject(message, nullptr, false)) {
        // The answer carries every change the server was owed, those that waited for an
        // acknowledgement too.
        earliestUnsentChange = kNothingUnsent;
        pendingAcks.clear();
        return;
    }
    S3E_TRACE("TEV", "Achievements: the answer to the server's list could not be sent");
    // The request to overwrite is already cleared, but the mark makes up for it: if it took in a
    // visible change of 300, synchronizedUpTo falls back to 299 and that change is picked again.
    // With an empty list, earliest is kNothingUnsent and the mark changes nothing.
    markUnsent(earliest);
}

void Achievements::SendAchievProgress(Achievement* achievement)
{
    if (!achievement || synchronizing)
        return;
    Kiln::BaseGame* game = Kiln::GetGame();
    Kiln::NetClient* client = game ? game->GetNetClient() : nullptr;
    // A change that cannot go out now is marked, so lastSynchronization cannot move past it and a
    // later full exchange carries it.
    if (!syncEnabled || !client) {
        markUnsent(achievement->lastChange);
        return;
    }
    AchievementProgressMsg message;
    message.brief = CreateBrief(*achievement);
    unsigned short messageId = 0;
    // Accepted for sending is not yet received: until OnAckMessage gets this id, synchronizedUpTo
    // treats the change as owed.
    if (client->SendMessageObjectToServer(message, &messageId, true))
        pendingAcks[messageId] = achievement;
    else
        markUnsent(achievement->lastChange);
}

void Achievements::OnAckMessage(unsigned short messageId)
{
    auto const found = pendingAcks.find(messageId);
    if (found == pendingAcks.end())
        return;
    Ptr<Achievement> const achievement = found->second;
    // Erased before synchronizedUpTo runs, or the acknowledged change would still count as owed:
    // with a change of 800 and nothing else waiting the result is 800, but with the entry left in
    // it would be 799 and the change would be sent again.
    pendingAcks.erase(found);
    synchronizedUpTo(achievement ? achievement->lastChange : lastSynchronization);
    SaveToFile();
}

void Achievements::SaveToFile()
{
    Kiln::String const folder = activeProfileFolder();
    if (folder.isEmpty())
        return;
    // Folder and file name are joined with no separator added. Without an active profile nothing
    // is written.
    SaveProgressToFile(Kiln::String::Format("%s%s", folder.c_str(), kProgressFile));
}

bool Achievements::SaveProgressToFile(const Kiln::String& name)
{
    Ptr<Kiln::ConfigMapping> root = new Kiln::ConfigMapping;
    int version = 0;
    if (Kiln::BaseGame* game = Kiln::GetGame(); game && game->GetConfig())
        version = game->GetConfig()->GetValueAsInt("version", 0);
    root->Set("version", version);
    root->Set("synchronization", (long long)lastSynchronization);
    // Achievement names share one mapping with "version" and "synchronization", so no achievement
    // can bear either name: the loader takes those keys for itself.
    for (const auto& [key, achievement] : achievementsByName) {
        Ptr<Kiln::ConfigMapping> entry = new Kiln::ConfigMapping;
        achievement->SaveToFile(*entry);
        root->Add(key.c_str(), entry.Get());
    }
    // The store makes the folders and replaces the old file only once the new one is whole.
    if (Kiln::ConfigLoader::Save(root.Get(), name.c_str(), "save"))
        return true;
    S3E_TRACE("TEV", "Achievements: the progress %s.v2 could not be written; the old file stays", name.c_str());
    return false;
}

void Achievements::UpdateProgressFromFile(const Kiln::String& given)
{
    // The structure has to be loaded by now, since entries whose names it lacks are passed over.
    // Entries only raise progress already in memory, so changing to another profile's file needs a
    // Reset first.
    Kiln::String const folder = given.isEmpty() ? activeProfileFolder() : given;
    if (folder.isEmpty())
        return;
    Kiln::String const name = Kiln::String::Format("%s%s", folder.c_str(), kProgressFile);
    Kiln::String const stored = Kiln::String::Format("%s.v2", name.c_str());
    Ptr<Kiln::Config> root = Kiln::ConfigLoader::Load(name.c_str(), "save", Kiln::Config::COMPRESSION_ZLIB_2F);
    Kiln::String damaged;
    // The existence test tells a stored file that did not load from one that was never written;
    // only the latter leads to the older form.
    if (!root && Kiln::File::fileExists(stored.c_str())) {
        // Damaged: whatever still reads is kept, and so is the file itself before the next
        // progress is written over it. A file the salvage reads whole was not damaged (its
        // first read failed on the way).
        bool whole = false;
        root = Kiln::Config::SalvageFromBinaryFile(stored.c_str(), Kiln::Config::COMPRESSION_ZLIB_2F, whole);
        if (!whole)
            damaged = stored;
    } else if (!root) {
        // The older plain form, read through the file layer as the stored one is.
        Kiln::String const plain = Kiln::String::Format("%s.save", name.c_str());
        std::string const text = Kiln::Utils::LoadStreamFromFile(plain, "rb").str();
        // An empty text means there is no older file or nothing in it; neither is treated as
        // damage.
        if (!text.empty()) {
            root = Kiln::Config::LoadFromYamlString(text.data(), int(text.size()));
            if (!root || !root->IsMap())
                damaged = plain;
        }
    }
    // A tree that reads but is no mapping holds no progress by name. If no file has been named as
    // damaged yet, it was the stored one.
    if (root && !root->IsMap()) {
        root = nullptr;
        damaged = damaged.isEmpty() ? stored : damaged;
    }
    if (!damaged.isEmpty())
        Kiln::DamagedFiles::Keep(damaged.c_str(), Kiln::DamagedFiles::ACHIEVEMENTS,
                                 root ? "is damaged; the progress read before the damage is kept"
                                      : "is damaged; no progress could be read from it");
    if (!root)
        return;
    // A file without a "synchronization" entry leaves 0, so the next request covers everything. It
    // is reached only with a readable root; otherwise the former value stays.
    lastSynchronization = 0;
    for (const auto& [key, value] : root->AsMap()) {
        if (key == "version")
            continue;
        if (key == "synchronization") {
            lastSynchronization = value ? value->AsLLInt() : 0;
            continue;
        }
        Ptr<Achievement> const achievement = GetAchievement(key);
        // An entry that is not a mapping is damage: it is passed over, the rest loads.
        if (!achievement || !value || !value->IsMap())
            continue;
        achievement->LoadFromFile(*value->AsMapping());
    }
    FixConsistency();
}

void Achievements::OnProgressChanged(Achievement* achievement, int32_t amount)
{
    // Saved first, so the progress is written before the network, the social services or a
    // listener act on it.
    SaveToFile();
    ReportAchievement(achievement, amount);
}

void Achievements::ReportAchievement(Achievement* achievement, int32_t amount)
{
    if (!achievement)
        return;
    Game* game = GetTEVGame();
    if (game)
        game->GetGameSocialServices().ReportAchievement(achievement, amount);
    // Invisible achievements still reach the social services and the listeners, but are neither
    // sent to the server nor marked as unsent.
    if (achievement->IsVisible() && !synchronizing) {
        Kiln::NetClient* client = game ? game->GetNetClient() : nullptr;
        if (onlineAccount && client && client->IsConnected())
            SendAchievProgress(achievement);
        else
            markUnsent(achievement->lastChange);
    }
    Ptr<AchievEvent> const event = new AchievEvent(Ptr<Achievement>(achievement));
    InvokeListeners(event.Get());
}

void Achievements::SendWholeProgressToGS() const
{
    Game* game = GetTEVGame();
    if (!game)
        return;
    game->GetGameSocialServices().SynchronizeAchievements(achievementsByName);
}

void Achievements::ApplyStoredProgresses()
{
    // Taken out before anything is counted, because counting reaches listeners that may store
    // more; what they add waits for the next call. The clear is needed since a moved-from map has
    // no guaranteed content. Entries for unknown achievements are dropped.
    std::map<Kiln::String, std::map<Kiln::String, int32_t>> const stored = std::move(storedObjectives.stored);
    storedObjectives.stored.clear();
    for (const auto& [name, objectives] : stored) {
        Ptr<Achievement> const achievement = GetAchievement(name);
        if (!achievement)
            continue;
        for (const auto& [objective, count] : objectives) {
            // A nameless count of 3 is three plain steps each time it is applied. A named
            // objective with a count of 2 gives two steps, but only the first time its name comes.
            if (objective.isEmpty())
                achievement->AchieveObjectives(count);
            else
                achievement->AchieveObjectives(objective, count);
        }
    }
}

Achievements* GetAchievements()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    if (!game)
        return nullptr;
    // The game's list keeps the provider alive; the handle only looks.
    Ptr<Kiln::DataProvider> provider = game->GetDataProvider(Achievements::CLASS_NAME);
    // The cast relies on the provider registered under this class name being an Achievements. The
    // result is null without one, and callers do not own it.
    return static_cast<Achievements*>(provider.Get());
}

}  // namespace TEV
