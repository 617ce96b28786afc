/*
 * Counts steps towards a target and decides which changes are logged, dated and reported. The
 * AchieveObjective family ends in SetProgress, which checks the session, logs the step if the
 * owner wants that, stores the value and tells the owner, whose OnProgressChanged saves it and
 * passes it on. UpdateProgress, Merge and LoadFromFile write the fields directly and tell nobody.
 * The owner compares lastChange with its last synchronisation to choose what the server gets, so
 * the value given to it matters as much as the progress.
 */
#include "TEV/TEVAchievement.h"

#include "TEV/TEVAchievements.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVFrameworkEvents.h"
#include "TEV/message/TEVAchievementBrief.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnPlayer.h"

#include "s3eTimer.h"

#include <algorithm>

namespace TEV {

namespace {

int64_t now()
{
    return int64_t(s3eTimerGetUTC());
}

float percent(int32_t value, int32_t target)
{
    // A target of 0 or less counts as reached, in line with IsCompleted. Otherwise 3 of 8 gives
    // 12.5 * 3 = 37.5, and 10 of 8 is capped at 100.
    if (target <= 0)
        return 100.0f;
    return std::min(100.0f, 100.0f / float(target) * float(value));
}

}  // namespace

Achievement::Achievement(Achievements* achievementsOwner, const Kiln::String& achievementName, int32_t objectives)
    : owner(achievementsOwner), name(achievementName), objectivesCount(objectives)
{
}

Achievement::~Achievement() = default;

void Achievement::AchieveObjective()
{
    SetProgress(progress + 1);
}

void Achievement::AchieveObjective(const Kiln::String& objective)
{
    // The name goes in before the step is counted, so the save that the step sets off already
    // holds it.
    if (!achievedObjectives.insert(objective).second)
        return;
    AchieveObjective();
    lastChange = now();
}

void Achievement::AchieveObjectives(const Kiln::String& objective, int32_t steps)
{
    if (!achievedObjectives.insert(objective).second)
        return;
    for (int32_t i = 0; i < steps; ++i)
        AchieveObjective();
}

void Achievement::AchieveObjectives(int32_t n)
{
    // Step by step, so that an achievement's own counting rule judges every objective.
    for (int32_t i = 0; i < n; ++i)
        AchieveObjective();
}

void Achievement::AchieveObjectivesFromAchievement(Achievement* other)
{
    if (!other || other == this)
        return;
    // A copy, because each step reaches the owner's listeners, and a change they made to the other
    // set would upset the walk.
    std::set<Kiln::String> const names = other->achievedObjectives;
    for (const Kiln::String& objective : names)
        AchieveObjective(objective);
}

void Achievement::SetObjectivesAchieved(int32_t count)
{
    if (count >= 1 && objectivesCount >= 1 && progress < count)
        SetProgress(count);
}

void Achievement::SetObjectivesAttempt(int32_t count)
{
    // With a target of 10, attempts of 4 and 7 leave the best at 7 and the progress untouched, and
    // are reported with amount 0; an attempt of 12 goes through SetProgress and completes the
    // achievement.
    if (count < objectivesCount) {
        if (bestProgress < count) {
            bestProgress = count;
            lastChange = now();
            if (owner)
                owner->OnProgressChanged(this, 0);
        }
        return;
    }
    if (count >= 1 && objectivesCount >= 1 && progress < count)
        SetProgress(count);
}

void Achievement::UpdateProgress(int32_t value)
{
    progress = std::max(progress, value);
    hidden = false;
}

void Achievement::UpdateProgressByObjectives(int32_t value)
{
    if (value >= 1 && objectivesCount >= 1)
        UpdateProgress(value);
}

void Achievement::ResetProgress()
{
    if (IsCompleted())
        return;
    int32_t const before = progress;
    bool const hadObjectives = !achievedObjectives.empty();
    achievedObjectives.clear();
    SetProgress(0);
    // SetProgress reports only rises: a lowered progress must still reach the file, or a
    // broken streak comes back at the next start.
    if (owner && (progress != before || hadObjectives))
        owner->SaveToFile();
}

void Achievement::HardcoreReset()
{
    // Nothing is saved or reported here. As achievedAt stays, an achievement that has one still
    // counts as completed, with a progress of 0.
    achievedObjectives.clear();
    progress = 0;
    bestProgress = 0;
    isNew = false;
}

float Achievement::GetProgressAsFloat() const
{
    return percent(progress, objectivesCount);
}

float Achievement::GetBestProgressAsFloat() const
{
    return percent(bestProgress, objectivesCount);
}

void Achievement::SetNew(bool value)
{
    if (isNew == value)
        return;
    isNew = value;
    if (owner)
        owner->SaveToFile();
}

Ptr<Kiln::ConfigMapping> Achievement::GetCustomData() const
{
    return new Kiln::ConfigMapping;
}

void Achievement::SendAchievementEvent()
{
    EventSession* session = GetEventSession();
    if (!session || !session->GetEventManager())
        return;
    // A session without a local player (computer players alone) records nothing, so its
    // log stays the same whatever the achievements do.
    Ptr<Kiln::Player> const here = session->GetThisPlayer();
    if (!here)
        return;
    Ptr<AchievementEvent> const event = new AchievementEvent;
    event->playerId = here->GetID();
    session->SendEvent(Ptr<Kiln::BaseEvent>(event.Get()), here->GetID());
}

void Achievement::SetProgress(int32_t value)
{
    if (EventSession* session = GetEventSession(); session && session->IsLoading())
        return;
    // Has to stay ahead of the IsCompleted test: a call on a completed achievement is logged or
    // used up as well, so the tally of calls does not depend on the progress stored.
    if (owner && owner->UsesEventSystemForAchievement(this)) {
        if (owner->GetLoadedAchievementCalls() >= 1) {
            owner->DecreaseLoadedAchievementCall();
            return;
        }
        SendAchievementEvent();
    }
    if (IsCompleted())
        return;
    int32_t const oldProgress = progress;
    int32_t const oldBest = bestProgress;
    if (value >= objectivesCount) {
        // Set before the owner is told, so that IsCompleted already holds inside
        // OnAchievementCompleted; achievedAt follows only after that call.
        progress = value;
        if (owner)
            owner->OnAchievementCompleted(this);
        achievedAt = now();
    }
    progress = value;
    hidden = false;
    if (bestProgress < value)
        bestProgress = value;
    if (oldProgress >= value)
        return;
    lastChange = now();
    // The amount is measured from the old best, not from the old progress: progress 2, best 3 and
    // a new value of 5 report 2.
    if (owner)
        owner->OnProgressChanged(this, value - oldBest);
}

void Achievement::SaveToFile(Kiln::ConfigMapping& entry) const
{
    entry.Set("progress", int(progress));
    entry.Set("bestprogress", int(bestProgress));
    entry.Set("new", isNew);
    entry.Set("lastChange", (long long)lastChange);
    // The same number as "progress", written only when there is a target; LoadFromFile prefers
    // this key when both are present.
    if (objectivesCount > 0)
        entry.Set("objectivesAchieved", int(progress));
    if (achievedAt > 0)
        entry.Set("achievedAt", (long long)achievedAt);
    if (!achievedObjectives.empty()) {
        Ptr<Kiln::ConfigSequence> params = new Kiln::ConfigSequence;
        for (const Kiln::String& objective : achievedObjectives)
            params->AddScalar(objective);
        entry.Add("params", params.Get());
    }
}

void Achievement::LoadFromFile(const Kiln::ConfigMapping& entry)
{
    // Loading only raises the progress: 5 in memory and 3 in the file stay 5. The best and the
    // names, in contrast, are replaced by what the file holds.
    if (entry.HasScalar("objectivesAchieved")) {
        int32_t const achieved = entry.GetValueAsInt("objectivesAchieved", 0);
        if (achieved >= 1 && objectivesCount >= 1) {
            progress = std::max(progress, achieved);
            hidden = false;
        }
    } else if (entry.HasScalar("progress")) {
        progress = std::max(progress, entry.GetValueAsInt("progress", 0));
        hidden = false;
    }
    if (entry.HasScalar("bestprogress"))
        bestProgress = entry.GetValueAsInt("bestprogress", 0);
    // Progress without a date is taken as changed now, so it is later than the last
    // synchronisation and goes to the server; without progress, 0 keeps it out.
    if (entry.HasScalar("lastChange"))
        lastChange = entry.GetValueAsLLInt("lastChange", 0);
    else
        lastChange = progress < 1 ? 0 : now();
    if (entry.HasScalar("achievedAt"))
        achievedAt = entry.GetValueAsLLInt("achievedAt", 0);
    if (entry.HasScalar("new"))
        isNew = entry.GetValueAsBool("new", isNew);
    achievedObjectives.clear();
    for (const Ptr<Kiln::Config>& objective : entry.GetValueAsSeq("params"))
        if (objective && objective->IsScalar())
            achievedObjectives.insert(objective->AsString());
}

void Achievement::Merge(const AchievementBrief& brief, long long time)
{
    // A completed achievement ignores the brief altogether, its date included. For the others the
    // fields are raised directly, without SetProgress, so no event is logged and the owner is not
    // called for each brief.
    if (brief.name != name || IsCompleted())
        return;
    achievedObjectives.insert(brief.params.begin(), brief.params.end());
    progress = std::max(progress, brief.progress);
    bestProgress = std::max(bestProgress, brief.bestProgress);
    if (achievedAt == 0)
        achievedAt = brief.achievedAt;
    hidden = false;
    isNew = false;
    MergeCustomData(brief.customData);
    lastChange = time;
}

void Achievement::Update(const AchievementBrief& brief, long long time)
{
    if (brief.name != name)
        return;
    // New names are counted first, then SetProgress puts the server's number in place of the sum,
    // so the steps are not added on top: progress 2 with two new names climbs to 4, and a brief of
    // 3 sets it to 3. If the names already completed the achievement, that number no longer
    // changes it.
    for (const Kiln::String& objective : brief.params)
        if (!achievedObjectives.count(objective))
            AchieveObjective(objective);
    SetProgress(brief.progress);
    bestProgress = std::max(bestProgress, brief.bestProgress);
    hidden = false;
    MergeCustomData(brief.customData);
    lastChange = time;
}

}  // namespace TEV
