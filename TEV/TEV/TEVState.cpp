/*
 * Steps a game state once per frame: pending players are served first, and the state's own step
 * runs only on a frame where no serving took place. Players wait in a list with a countdown in
 * milliseconds, which is walked in place, so code called from a serving may add or end entries
 * during the walk. A pause of the session stops the delay, the players and the block timer
 * together.
 */
#include "TEV/TEVState.h"

#include "TEV/TEVEventSession.h"
#include "TEV/TEVFrameworkEvents.h"
#include "TEV/TEVPlayer.h"

#include "Kiln/KilnBaseEventManager.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(State, "State");

State::State(EventSession* owner) : session(owner)
{
    if (session) {
        for (int i = 0; i < session->GetPlayersCount(); ++i)
            if (auto* player = dynamic_cast<Player*>(session->GetPlayer(i).Get()))
                playersToProceed.push_back(PlayerToProceed{Kiln::SoftLinkPtr<Player>(player), 0});
    }
    // Overrides of Init in derived classes can't run from here, since the derived part isn't built
    // yet.
    State::Init();
}

State::~State() = default;

void State::Init()
{
    delay = 0;
    counter = 0;
    counter64 = 0;
}

bool State::InFastReplay() const
{
    return session && session->GetLoadingMode() == EventSession::LOADING_SILENT;
}

void State::Update(float elapsedMs)
{
    if (session && session->IsPaused())
        return;
    delay -= elapsedMs;
    if (!ProcessPlayers(elapsedMs)) {
        if (InFastReplay() || delay <= 0) {
            // Time spent serving players may have pushed the delay far below 0; zeroing it before
            // the step lets a Delay(500) made inside the step count in full.
            delay = 0;
            OneStep(elapsedMs);
        }
    }
    if (blockTimer >= 0) {
        blockTimer -= elapsedMs;
        if (blockTimer <= 0)
            blockEvents = false;
    }
}

void State::Delay(float ms)
{
    if (!InFastReplay())
        delay += ms;
}

void State::ResetDelay(float ms)
{
    if (!InFastReplay())
        delay = ms;
}

void State::AddPlayerToProceed(Player* player)
{
    for (const PlayerToProceed& entry : playersToProceed)
        if (entry.player.Get() == player)
            return;
    playersToProceed.push_back(PlayerToProceed{Kiln::SoftLinkPtr<Player>(player), 0});
}

void State::PlayerProceeded(Player* player)
{
    if (!servingPlayers) {
        playersToProceed.remove_if([player](const PlayerToProceed& entry) { return entry.player.Get() == player; });
        return;
    }
    // While the list is being walked its entries stay; the walk drops them at its end.
    for (PlayerToProceed& entry : playersToProceed)
        if (entry.player.Get() == player) {
            // Erasing here could invalidate the walk's iterator, so the entry is only emptied.
            entry.player = Kiln::SoftLinkPtr<Player>();
            entry.countdown = 0;
        }
}

bool State::HasRunningCountdown() const
{
    for (const PlayerToProceed& entry : playersToProceed)
        if (entry.countdown >= 1)
            return true;
    return false;
}

bool State::ProcessPlayers(float elapsedMs)
{
    // Returning false here lets Update go on to OneStep although players may still be listed;
    // their countdowns stand still.
    if (session && session->IsBusyForPlayers() && !IsProcessPlayerEnabledWhileLoading())
        return false;
    if (playersToProceed.empty())
        return false;
    const int elapsed = (int)elapsedMs;
    // By iterator over the live list: a served player may add others (served in the same
    // pass) or end entries (dropped below).
    servingPlayers = true;
    for (auto it = playersToProceed.begin(); it != playersToProceed.end(); ++it) {
        if (it->countdown >= 1) {
            // With 16 ms frames a countdown of 30 goes to 14 and is skipped, then to -2 and is
            // served.
            it->countdown -= elapsed;
            if (it->countdown > 0)
                continue;
        }
        // A player that is gone has nothing more to be served.
        Ptr<Player> player(it->player.Get());
        if (player && playerStepObserver)
            playerStepObserver(true);
        const int next = player ? ProcessPlayer(player) : 0;
        if (player && playerStepObserver)
            playerStepObserver(false);
        // The link is read again because the serving may have emptied this entry through
        // PlayerProceeded; the returned wait is then dropped.
        it->countdown = it->player.Get() ? next : 0;
    }
    servingPlayers = false;
    playersToProceed.remove_if([](const PlayerToProceed& entry) { return entry.countdown <= 0; });
    return true;
}

}  // namespace TEV
