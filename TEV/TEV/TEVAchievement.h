// One achievement: its progress towards a number of objectives and the best it reached.
// Its provider creates it and keeps it by name. So far: the progress; its texts, images,
// saving and server reports come with the achievements structure file.
#ifndef TEV_ACHIEVEMENT_H
#define TEV_ACHIEVEMENT_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <cstdint>
#include <set>

namespace TEV {

class Achievements;

class Achievement : public Kiln::RefCount {
public:
    Achievement(Achievements* owner, const Kiln::String& name, int32_t objectivesCount);
    ~Achievement() override;

    // One objective more.
    virtual void AchieveObjective();
    // A named objective: counted the first time the name comes, never again.
    virtual void AchieveObjective(const Kiln::String& objective);
    // n objectives more (a distance flown, ships passed), one AchieveObjective each;
    // nothing for n below 1.
    void AchieveObjectives(int32_t n);
    // Back to no progress, the best kept: a streak that broke. Nothing once completed.
    void ResetProgress();
    // Objectives reached in one attempt (so many at once): counts only when it beats the best
    // attempt so far.
    void SetObjectivesAttempt(int32_t count);
    // So many objectives reached in all (a count kept elsewhere): raises the progress to it,
    // never lowers it; nothing for an achievement without objectives.
    void SetObjectivesAchieved(int32_t count);
    // The one road by which progress changes. Nothing while a saved game replays; a call
    // the replayed log already counted is used up instead of sending it again.
    virtual void SetProgress(int32_t value);

    bool IsCompleted() const { return progress >= objectivesCount || achievedAt > 0; }

    Achievements* owner;
    Kiln::String name;
    int32_t progress = 0;
    int32_t objectivesCount = 0;
    int32_t bestProgress = 0;
    bool hidden = false;
    bool isNew = true;
    // Milliseconds since the epoch.
    int64_t lastChange = 0;
    int64_t achievedAt = 0;
    std::set<Kiln::String> achievedObjectives;

private:
    // Records the step in the session's event log, so a replay knows it was counted.
    void sendAchievementEvent();
};

}  // namespace TEV

#endif
