// The server's session-and-users report ("sess_and_users_data") as the build and flight
// scenes read it: the input as JSON, read for session 18, each entry then applied to a turn
// timer. A report about another session or without a users list yields no entry; a timer
// runs only for a user on turn, and shows no time only for a computer on turn.
#include "FuzzTarget.h"

#include "KQOnlinePlayersView.h"

#include "TEV/TEVCountDownTimer.h"

#include "Kiln/KilnConfig.h"

#include <climits>
#include <cstdlib>

SKELDON_FUZZ_TARGET(session_users_report)
{
    const int length = static_cast<int>(size > INT_MAX ? INT_MAX : size);
    const Ptr<Kiln::Config> tree = Kiln::Config::LoadFromJsonString(reinterpret_cast<const char*>(data), length);
    const std::vector<KQ::OnlinePlayersView::UserEntry> users = KQ::OnlinePlayersView::ReadSessionUsers(tree.Get(), 18);
    const bool forThisSession =
        tree && tree->IsMap() && tree->GetValueAsInt("sessionID", 0) == 18 && tree->HasSeq("users");
    if (!forThisSession && !users.empty())
        std::abort();
    for (const KQ::OnlinePlayersView::UserEntry& user : users) {
        Ptr<TEV::CountDownTimer> timer = new TEV::CountDownTimer(false);
        KQ::OnlinePlayersView::ApplyTurnTimer(user, *timer);
        if (timer->running != user.onTurn || timer->undefined != (user.onTurn && user.computer) ||
            timer->reserveSeconds != user.reserveSeconds || !timer->IsVisible())
            std::abort();
    }
    return 0;
}
