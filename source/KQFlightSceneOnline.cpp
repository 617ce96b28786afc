// The flight scene's share of an online game's traffic: the server's session-and-users report
// on the track's portraits and turn timers, the rank report's data, the notice of a seat taken
// over by a computer opponent and the release of every computer opponent before another
// saved game loads.
#include "KQFlightScene.h"

#include "KQAvatar.h"
#include "KQFlightAvatar.h"
#include "KQFlightLane.h"
#include "KQGameSession.h"
#include "KQOnlinePlayersView.h"
#include "KQPlayer.h"
#include "KQRankUpdateData.h"

#include "TEV/TEVCountDownTimer.h"
#include "TEV/message/account/TEVServerUpdateUserRankResponseMessage.h"

#include "Kiln/Network/KilnNetMessage.h"

#include "IwDebug.h"

namespace KQ {

bool FlightScene::ProcessConfigMessage(const Kiln::NetMessageConfig& message)
{
    if (message.GetQuery() != "sess_and_users_data")
        return false;
    ProcessServerSessionAndUserData(message);
    return true;
}

void FlightScene::ProcessServerSessionAndUserData(const Kiln::NetMessageConfig& message)
{
    GameSession* session = GetZUDezeSession();
    if (!session)
        return;
    int32_t const sessionId = session->GetSessionId();
    for (OnlinePlayersView::UserEntry const& user : OnlinePlayersView::ReadSessionUsers(message.GetData(), sessionId)) {
        if (!user.hasOnlineState)
            continue;
        for (int i = 0; i < session->GetPlayersCount(); ++i) {
            Ptr<Player> const player = session->GetKQPlayer(i);
            if (!player || player->userID != user.userId)
                continue;
            FlightAvatar const* badge = lane ? lane->GetAvatarByPlayer(player.Get()) : nullptr;
            Avatar* portrait = badge ? badge->GetPicture() : nullptr;
            if (!portrait) {
                S3E_TRACE("GAME", "Online report: player of user %u has no portrait on the track; the rest is left",
                          unsigned(user.userId));
                return;
            }
            OnlinePlayersView::ShowOnlineState(user, sessionId, *portrait);
            if (TEV::CountDownTimer* timer = player->GetOnlineTimer())
                OnlinePlayersView::ApplyTurnTimer(user, *timer);
        }
    }
}

void FlightScene::LoadRankData(const TEV::ServerUpdateUserRankResponseMessage& message)
{
    SetRankedData(new RankedData(message.updateConfig));
}

void FlightScene::ShowReplacedByAIFlashLabel(Player* player)
{
    if (TEV::Component* root = GetRoot())
        OnlinePlayersView::FlashReplacedByAI(*root, player);
}

void FlightScene::ReleaseAllAI()
{
    OnlinePlayersView::ReleaseAllAI();
}

}  // namespace KQ
