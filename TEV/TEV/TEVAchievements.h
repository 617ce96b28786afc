// The achievements data provider ("Achievements"): the achievements read from the bundle's
// structure file, by name and in file order; their progress, loaded from and saved to the
// active profile's folder; the lists the scenes show; stored objective counts applied later;
// and the count of achievement events replayed for the local player, which the achievements
// use up instead of sending the same steps again. Every progress change goes to the platform
// game services and to the provider's listeners, and, for a profile linked to an online
// account, to the game server, whose own copy is merged in by a full exchange.
#ifndef TEV_ACHIEVEMENTS_H
#define TEV_ACHIEVEMENTS_H

#include "Kiln/KilnDataEvent.h"
#include "Kiln/Network/KilnNetMessagesDataProvider.h"

#include "TEV/TEVAchievement.h"
#include "TEV/message/TEVAchievementBrief.h"

#include <cstdint>
#include <climits>
#include <map>
#include <set>
#include <vector>

namespace TEV {

class AchievementProgressMsg;
class SynchronizeAchievementsMsg;

// An achievement whose progress changed.
class AchievEvent : public Kiln::DataEvent {
public:
    explicit AchievEvent(Ptr<Achievement> achievement = nullptr) : achievement(achievement) {}
    KILN_CLASS_NAME(Kiln::DataEvent)
    Ptr<Achievement> achievement;
};

// Every achievement may have changed (a whole list from the server); no achievement.
class AchievsUpdateEvent : public AchievEvent {
public:
    AchievsUpdateEvent() = default;
    KILN_CLASS_NAME(AchievEvent)
};

// Objective counts kept aside (in a flight not yet ended) and applied in one go.
class AchievementsStoreplace {
public:
    void StoreAchievementObjective(const char* achievement) { store(achievement, "", 1); }
    void StoreAchievementObjectives(const char* achievement, int count) { store(achievement, "", count); }
    void StoreAchievementObjective(const char* achievement, const char* objective) { store(achievement, objective, 1); }
    void StoreAchievementObjectives(const char* achievement, const char* objective, int count)
    {
        store(achievement, objective, count);
    }
    void UnstoreAchievementObjective(const char* achievement) { unstore(achievement, "", 1); }
    void UnstoreAchievementObjectives(const char* achievement, int count) { unstore(achievement, "", count); }
    void UnstoreAchievementObjective(const char* achievement, const char* objective)
    {
        unstore(achievement, objective, 1);
    }
    void UnstoreAchievementObjectives(const char* achievement, const char* objective, int count)
    {
        unstore(achievement, objective, count);
    }

    std::map<Kiln::String, std::map<Kiln::String, int32_t>> stored;

private:
    void store(const char* achievement, const char* objective, int count);
    void unstore(const char* achievement, const char* objective, int count);
};

class Achievements : public Kiln::NetMessagesDataProvider {
public:
    KILN_CLASS_NAME(Kiln::NetMessagesDataProvider)

    // The bundle's structure file, read in its stored form.
    static constexpr const char* kStructureFile = "rom://achievements/achi";
    // The progress file, in the profile's folder.
    static constexpr const char* kProgressFile = "achSave/achievements";

    Achievements();
    ~Achievements() override;

    void OnListenerRegistered(Kiln::WeakPtr<Kiln::DataListener>) override {}
    // The five achievement messages the server sends; the bulk, increase and claim answers
    // are heard and left alone.
    void RegisterMessages(Kiln::NetMessages& messages) override;
    // A synchronisation list or one achievement's state from the server goes to its
    // handler (with a copy); false for every other message.
    bool ProcessNetMessage(const Kiln::NetMessage& message) override;
    // The account changes: synchronisation follows the active profile's link, and a linked
    // profile asks for the server's changes at once. Messages waiting for an acknowledgement
    // under the old connection's numbering count as not sent.
    void ChangeOnlineAccount(Ptr<Kiln::OnlineAccount> account) override;
    // The account is kept: a later connection of the same account goes on from here.
    void OnlineAccountRemoved(Ptr<Kiln::OnlineAccount>) override {}
    // The lost connection's acknowledgements will not come: what waited for them counts as
    // not sent, and the next full exchange carries it.
    void OnConnectionLost() override;

    // The server's list merged (briefs of unknown names ignored), answered, and the time of
    // its end kept and saved.
    virtual void ProcessSynchronizeAchievementsMsg(const SynchronizeAchievementsMsg& message);
    // One achievement's state pushed by the server, taken as it is and not sent back.
    virtual void ProcessAchievementProgressMsg(const AchievementProgressMsg& message);
    // Asks the server for what changed since the last synchronisation.
    virtual void LoadAchievementChanges();
    // The answer to the server's list: the visible achievements changed since the last
    // synchronisation, or every one with progress when the server asked to overwrite.
    void SynchronizeAchievements();
    // One achievement's state at once; it waits under its message id for the server's
    // acknowledgement.
    void SendAchievProgress(Achievement* achievement);
    // Synchronisation on (a linked profile, or the player agreed); a full exchange starts
    // when the account is online.
    void EnableSync();
    // After a profile came down from the server: everything is asked for again.
    void ReSync();
    // The server has the message of this id: the achievement that waited for it counts as
    // synchronised. Never past a change that was refused or still waits, which the next
    // full exchange must carry; other ids change nothing.
    void OnAckMessage(unsigned short messageId);
    // The state the server keeps of the achievement, as this client sends it.
    static AchievementBrief CreateBrief(const Achievement& achievement);

    // Back to the bundle's structure with no progress; the stored counts and hidden
    // categories stay.
    virtual void Reset();
    // Replaces every achievement by those of the structure file. A file that cannot be
    // read leaves none, an entry without a name is skipped; each with a trace line. The
    // number read.
    virtual int32_t LoadStructureFromYaml(const Kiln::String& name);
    // The achievement of a structure entry; the game picks a class by name.
    virtual Ptr<Achievement> CreateAchievement(const Kiln::String& name);
    // A null one is ignored; one of a name already there replaces it by name.
    void AddLoadedAchievement(Ptr<Achievement> achievement);
    virtual void FixConsistency() {}

    // Null for a name it does not know.
    Ptr<Achievement> GetAchievement(const Kiln::String& name) const;
    std::vector<Ptr<Achievement>> GetAchievements(const Kiln::String& category) const;
    virtual std::vector<Ptr<Achievement>> GetVisibleAchievementsList() const;
    std::vector<Ptr<Achievement>> GetCompletedAchievementsList() const;
    std::vector<Ptr<Achievement>> GetAchievementsWithoutCategories(const std::set<Kiln::String>& categories) const;
    const std::vector<Ptr<Achievement>>& GetAchievementList() const { return achievementList; }
    void HideCategory(const Kiln::String& category) { hiddenCategories.insert(category); }
    // Completed achievements the player has not seen yet.
    int GetNewCount() const;
    size_t GetCount() const { return achievementsByName.size(); }
    const std::map<Kiln::String, Ptr<Achievement>>& GetAchievementsByName() const { return achievementsByName; }
    int32_t GetTotalPoints() const { return totalPoints; }

    // The active profile's progress file; nothing without an active profile.
    void SaveToFile();
    // The progress under the given name (without ".v2"); false when it was not written.
    bool SaveProgressToFile(const Kiln::String& name);
    // Progress from the folder's progress file (the active profile's for an empty folder).
    void UpdateProgressFromFile(const Kiln::String& folder);

    // Every achievement's progress, in percent, to the application's platform game services.
    void SendWholeProgressToGS() const;
    bool IsSyncEnabled() const { return syncEnabled; }

    virtual bool UsesEventSystemForAchievement(Achievement*) const { return true; }
    virtual void OnAchievementCompleted(Achievement*) {}
    // Saves, then reports the change.
    virtual void OnProgressChanged(Achievement* achievement, int32_t amount);
    // To the platform game services, to the server (a visible one, when connected), then
    // to the listeners.
    virtual void ReportAchievement(Achievement* achievement, int32_t amount);

    int32_t GetLoadedAchievementCalls() const { return loadedAchievementCalls; }
    void SetLoadedAchievementCalls(int32_t count) { loadedAchievementCalls = count; }
    void AddLoadedAchievementCall() { ++loadedAchievementCalls; }
    void DecreaseLoadedAchievementCall()
    {
        if (loadedAchievementCalls > 0)
            --loadedAchievementCalls;
    }

    void StoreAchievementObjective(const char* a) { storedObjectives.StoreAchievementObjective(a); }
    void StoreAchievementObjectives(const char* a, int n) { storedObjectives.StoreAchievementObjectives(a, n); }
    void StoreAchievementObjective(const char* a, const char* o) { storedObjectives.StoreAchievementObjective(a, o); }
    void StoreAchievementObjectives(const char* a, const char* o, int n)
    {
        storedObjectives.StoreAchievementObjectives(a, o, n);
    }
    void UnstoreAchievementObjective(const char* a) { storedObjectives.UnstoreAchievementObjective(a); }
    void UnstoreAchievementObjectives(const char* a, int n) { storedObjectives.UnstoreAchievementObjectives(a, n); }
    void UnstoreAchievementObjective(const char* a, const char* o)
    {
        storedObjectives.UnstoreAchievementObjective(a, o);
    }
    void UnstoreAchievementObjectives(const char* a, const char* o, int n)
    {
        storedObjectives.UnstoreAchievementObjectives(a, o, n);
    }
    void ClearStoredProgresses() { storedObjectives.stored.clear(); }
    void ApplyStoredProgresses();
    const AchievementsStoreplace& GetStoredObjectives() const { return storedObjectives; }

    int64_t GetLastSynchronization() const { return lastSynchronization; }
    const std::map<uint16_t, Ptr<Achievement>>& GetPendingAcks() const { return pendingAcks; }

protected:
    bool synchronizing = false;
    bool syncEnabled = false;
    bool overwriteRequested = false;
    std::map<uint16_t, Ptr<Achievement>> pendingAcks;
    std::set<Kiln::String> hiddenCategories;
    AchievementsStoreplace storedObjectives;
    std::map<Kiln::String, Ptr<Achievement>> achievementsByName;
    std::vector<Ptr<Achievement>> achievementList;
    int32_t totalPoints = 0;
    int32_t loadedAchievementCalls = 0;
    int64_t lastSynchronization = 0;
    // The earliest last change of a visible achievement that did not reach the server (its
    // send was refused, not possible, or its acknowledgement was lost); kNothingUnsent when
    // none. The last synchronisation stays below it until a full exchange has carried it.
    int64_t earliestUnsentChange = kNothingUnsent;
    static constexpr int64_t kNothingUnsent = INT64_MAX;

private:
    // The active profile's folder, empty without one.
    static Kiln::String activeProfileFolder();
    // The account is there and not offline.
    bool canSynchronize() const;
    void markUnsent(int64_t change);
    void forgetPendingAcks();
    // Moves the last synchronisation to the time, but below every change still owed to the
    // server.
    void synchronizedUpTo(int64_t time);
};

// The application's achievements provider, or null.
Achievements* GetAchievements();

}  // namespace TEV

#endif
