// One achievement: its description from the achievements structure file (texts, images,
// points, category, display flags), its progress towards a number of objectives, the best
// reached in one attempt, the named objectives counted, when it last changed and when it
// was completed, and whether a completion is new to the player. Its provider creates it,
// keeps it by name, saves its progress and reports its changes.
#ifndef TEV_ACHIEVEMENT_H
#define TEV_ACHIEVEMENT_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <cstdint>
#include <set>

namespace Kiln {
class Config;
class ConfigMapping;
}  // namespace Kiln

namespace TEV {

class AchievementBrief;
class Achievements;

class Achievement : public Kiln::RefCount {
public:
    Achievement(Achievements* owner, const Kiln::String& name, int32_t objectivesCount);
    ~Achievement() override;

    // One objective more.
    virtual void AchieveObjective();
    // A named objective: counted the first time the name comes, never again.
    virtual void AchieveObjective(const Kiln::String& objective);
    // A named objective worth `steps` steps, counted the first time the name comes.
    virtual void AchieveObjectives(const Kiln::String& objective, int32_t steps);
    virtual bool IsVisible() const { return !invisible; }
    // What a subclass adds to the server's record: nothing here.
    virtual Ptr<Kiln::ConfigMapping> GetCustomData() const;
    // The server's full list: raises progress, best and names, never lowers them.
    virtual void Merge(const AchievementBrief& brief, long long time);
    // One achievement pushed by the server: its progress is taken as it is.
    virtual void Update(const AchievementBrief& brief, long long time);
    // The one road by which progress changes. Nothing while a saved game replays; a call
    // the replayed log already counted is used up instead of sending it again.
    virtual void SetProgress(int32_t value);
    // The achievement's entry of the progress file.
    virtual void SaveToFile(Kiln::ConfigMapping& entry) const;
    virtual void LoadFromFile(const Kiln::ConfigMapping& entry);
    // Subclasses' hooks: after the structure entry is read, the whole entry, the custom data
    // of a server record.
    virtual void CheckConsistency() {}
    virtual void SetCustomDataFromConfig(Kiln::Config*) {}
    virtual void MergeCustomData(Ptr<Kiln::ConfigMapping>) {}

    // n objectives more (a distance flown, ships passed), one AchieveObjective each;
    // nothing for n below 1.
    void AchieveObjectives(int32_t n);
    void AddProgress(int32_t amount) { SetProgress(progress + amount); }
    // Every named objective another achievement counted.
    void AchieveObjectivesFromAchievement(Achievement* other);
    // So many objectives reached in all (a count kept elsewhere): raises the progress to it.
    void SetObjectivesAchieved(int32_t count);
    // Objectives reached in one attempt: a short attempt only raises the best; one that
    // reaches the target counts.
    void SetObjectivesAttempt(int32_t count);
    // Raises the progress without a report or a save.
    void UpdateProgress(int32_t value);
    void UpdateProgressByObjectives(int32_t value);
    // Back to no progress, the best kept: a streak that broke. Nothing once completed. The
    // lowered progress is saved.
    void ResetProgress();
    // Counters and marks to nothing; the completion time stays.
    void HardcoreReset();

    bool IsCompleted() const { return progress >= objectivesCount || achievedAt > 0; }
    // Percentages, capped at 100.
    float GetProgressAsFloat() const;
    float GetBestProgressAsFloat() const;
    float GetBestProgress() const { return float(progress > bestProgress ? progress : bestProgress); }
    int32_t GetCompletedObjectivesCount() const { return progress; }
    int32_t GetBestCompletedObjectivesCount() const { return bestProgress; }
    Kiln::String GetCurrentImage() const { return IsCompleted() ? postImage : preImage; }
    Kiln::String GetCurrentText() const { return IsCompleted() ? postDesc : preDesc; }
    // Stores the mark; a change is saved.
    void SetNew(bool value);
    // Records the step in the running session's event log, so a replay knows it was
    // counted. Nothing without a session, an event manager or a local player.
    void SendAchievementEvent();

    Achievements* owner;
    bool invisible = false;
    // 1-based position in the structure file: the display order.
    int32_t order = 0;
    Kiln::String name;
    Kiln::String preDesc;
    Kiln::String postDesc;
    int32_t points = 0;
    int32_t progress = 0;
    int32_t objectivesCount = 0;
    int32_t bestProgress = 0;
    std::set<Kiln::String> achievedObjectives;
    bool hidden = false;
    bool repeatable = false;
    bool showProgressAfterAchieved = false;
    Kiln::String preImage = Kiln::String("pach.png");
    Kiln::String postImage = Kiln::String("ach.png");
    Kiln::String category;
    bool isNew = true;
    // Milliseconds since the epoch.
    int64_t lastChange = 0;
    int64_t achievedAt = 0;
};

}  // namespace TEV

#endif
