#include "TEV/TEVAchievement.h"

#include "TEV/TEVAchievements.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVFrameworkEvents.h"

#include "Kiln/KilnPlayer.h"

#include "s3eTimer.h"

namespace TEV {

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
    if (achievedObjectives.insert(objective).second)
        AchieveObjective();
}

void Achievement::AchieveObjectives(int32_t n)
{
    // Step by step, so that an achievement's own counting rule judges every objective.
    for (int32_t i = 0; i < n; ++i)
        AchieveObjective();
}

void Achievement::ResetProgress()
{
    if (!IsCompleted())
        SetProgress(0);
}

void Achievement::SetObjectivesAttempt(int32_t count)
{
    if (count > bestProgress)
        SetProgress(count);
}

void Achievement::SetObjectivesAchieved(int32_t count)
{
    if (objectivesCount > 0 && count > progress)
        SetProgress(count);
}

void Achievement::sendAchievementEvent()
{
    EventSession* session = GetEventSession();
    if (!session || !session->GetEventManager())
        return;
    Ptr<Kiln::Player> const here = session->GetThisPlayer();
    Ptr<AchievementEvent> const event = new AchievementEvent;
    Kiln::PlayerID const id = here ? here->GetID() : Kiln::PlayerID();
    event->playerId = id;
    session->SendEvent(Ptr<Kiln::BaseEvent>(event.Get()), id);
}

void Achievement::SetProgress(int32_t value)
{
    if (EventSession* session = GetEventSession(); session && session->IsLoading())
        return;
    if (owner && owner->UsesEventSystemForAchievement(this)) {
        if (owner->GetLoadedAchievementCalls() >= 1) {
            owner->DecreaseLoadedAchievementCall();
            return;
        }
        sendAchievementEvent();
    }
    if (IsCompleted())
        return;
    int32_t const oldProgress = progress;
    int32_t const oldBest = bestProgress;
    int64_t const now = int64_t(s3eTimerGetUTC());
    if (value >= objectivesCount) {
        progress = value;
        if (owner)
            owner->OnAchievementCompleted(this);
        achievedAt = now;
    }
    progress = value;
    hidden = false;
    if (bestProgress < value)
        bestProgress = value;
    if (oldProgress >= value)
        return;
    lastChange = now;
    if (owner)
        owner->OnProgressChanged(this, value - oldBest);
}

}  // namespace TEV
