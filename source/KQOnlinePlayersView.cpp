/*
 * Turns the server's report on a session's users into what portraits and turn timers show.
 * ReadSessionUsers makes plain entries of the report, and ShowOnlineState and ApplyTurnTimer each
 * put one entry on a component the caller supplies. The class keeps no state; its other two
 * methods work on the running game, one adding a notice and one removing the computer opponents.
 */
#include "KQOnlinePlayersView.h"

#include "KQAvatar.h"
#include "KQCountdown.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"

#include "TEV/TEVAvatar.h"
#include "TEV/TEVComponent.h"
#include "TEV/TEVCountDownTimer.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnConfig.h"

#include <cmath>

namespace KQ {

namespace {

// Not on turn: a count that never runs out while the timer stands still.
constexpr int64_t kIdleSeconds = 1234567890;

}  // namespace

std::vector<OnlinePlayersView::UserEntry> OnlinePlayersView::ReadSessionUsers(const Kiln::Config* data,
                                                                              int32_t sessionId)
{
    std::vector<UserEntry> entries;
    // A report without "sessionID" counts as session 0 and is refused for any other id.
    if (!data || !data->IsMap() || data->GetValueAsInt("sessionID", 0) != sessionId || !data->HasSeq("users"))
        return entries;
    for (Ptr<Kiln::Config> const& user : data->GetValueAsSeq("users")) {
        // Malformed elements are dropped, so an entry's index may be lower than its place in the
        // report.
        if (!user || !user->IsMap())
            continue;
        UserEntry entry;
        entry.userId = uint32_t(user->GetValueAsInt("userID", 0));
        entry.hasOnlineState = user->HasScalar("online_state");
        entry.onlineState = user->GetValueAsString("online_state", "");
        entry.timeoutSeconds = user->GetValueAsLLInt("timeout_in_seconds", 0);
        entry.reserveSeconds = user->GetValueAsLLInt("time_reserve", 0);
        entry.computer = user->GetValueAsBool("is_ai", false);
        entry.onTurn = user->GetValueAsBool("on_turn", false);
        entry.onlineInSession = user->GetValueAsInt("online_in_sessionID", 0);
        entries.push_back(entry);
    }
    return entries;
}

void OnlinePlayersView::ShowOnlineState(const UserEntry& user, int32_t sessionId, Avatar& portrait)
{
    portrait.ShowOnlineState(true);
    // A computer user has no online state to show.
    if (user.computer) {
        portrait.ShowOnlineState(false);
        return;
    }
    // For session 7, "in_session" with onlineInSession 7 is the same session and with 8 is
    // elsewhere. Any other word, the empty one included, also falls to elsewhere.
    if (user.onlineState == "offline")
        portrait.SetOnlineState(TEV::Avatar::ONLINE_STATE_OFFLINE);
    else if (user.onlineState == "in_session" && user.onlineInSession == sessionId)
        portrait.SetOnlineState(TEV::Avatar::ONLINE_STATE_SAME_SESSION);
    else
        portrait.SetOnlineState(TEV::Avatar::ONLINE_STATE_ELSEWHERE);
}

void OnlinePlayersView::ApplyTurnTimer(const UserEntry& user, TEV::CountDownTimer& timer)
{
    timer.SetVisible(true);
    // Cleared on each call, since the same timer may have shown a computer's turn before.
    timer.undefined = false;
    timer.SetSecondsForReserve(user.reserveSeconds);
    if (!user.onTurn) {
        // About 39 years, set together with a stopped timer.
        timer.SetSecondsForNonReserveCountDown(kIdleSeconds);
        timer.running = false;
        return;
    }
    // A timeout of 45 with a reserve of 300 counts down from 45; once the timeout is 0, the count
    // starts from the reserve of 300.
    if (user.timeoutSeconds >= 1)
        timer.SetSecondsForNonReserveCountDown(user.timeoutSeconds);
    else
        timer.SetSecondsForReserveCountDown(user.reserveSeconds);
    timer.SetVisible(true);
    // A computer on turn shows no time.
    timer.undefined = user.computer;
    timer.running = true;
    timer.UpdateTimeLabelByCurrentSeconds();
}

void OnlinePlayersView::FlashReplacedByAI(TEV::Component& root, Player* player)
{
    TEV::Game* game = TEV::GetTEVGame();
    Ptr<TEV::StringManager> const table = game ? game->GetStringManager("gameStrings") : nullptr;
    if (!table || !player)
        return;
    TEV::RegistrationPause const noIds;
    Ptr<Countdown> notice = new Countdown(table->Msg(Kiln::String("user_replaced_by_ai"), player));
    notice->timePerText = 3.0f;
    // Cuts the size to whole units, 1365.3 to 1365.
    notice->SetSize(std::trunc(root.GetWidth()), std::trunc(root.GetHeight()));
    root.Add(Ptr<TEV::Component>(notice.Get()), 0.0f, 0.0f);
    notice->Play();
}

void OnlinePlayersView::ReleaseAllAI()
{
    Game* game = GetZUDeze();
    if (game && game->missionHandler) {
        game->missionHandler->description.nonAIUsers.clear();
        game->missionHandler->description.isPuppetMaster = false;
    }
    GameSession* session = GetZUDezeSession();
    for (int i = 0; session && i < session->GetPlayersCount(); ++i) {
        // Seats without a computer opponent are skipped below and keep their local flag, so a
        // person playing on this device stays seated here.
        Ptr<Player> const player = session->GetKQPlayer(i);
        if (!player || !player->HasAI())
            continue;
        player->RemoveAI();
        player->local = false;
        player->replacedByAI = false;
    }
}

}  // namespace KQ
