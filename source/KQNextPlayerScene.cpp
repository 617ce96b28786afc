#include "KQNextPlayerScene.h"

#include "KQBuildEvents.h"
#include "KQGame.h"
#include "KQGameSession.h"

#include "Kiln/KilnPlayer.h"

namespace KQ {

const Kiln::ResourceGroup RG_NEXTPLAYERSCENE("kq-nextplayerscene");

KILN_DEFINE_CLASS_NAME(NextPlayerScene, "NextPlayerScene");

NextPlayerScene::NextPlayerScene() = default;

NextPlayerScene::~NextPlayerScene() = default;

void NextPlayerScene::HideNextPlayerScene()
{
    if (Game* game = GetZUDeze())
        game->RemoveScene(this);
}

void NextPlayerScene::OnTapped()
{
    HideNextPlayerScene();
    Game* game = GetZUDeze();
    GameSession* session = GetZUDezeSession();
    Ptr<Kiln::Player> local = session ? session->GetThisPlayer() : nullptr;
    if (!game || !local)
        return;
    Ptr<EventPaPConfirmMyTurn> event = new EventPaPConfirmMyTurn;
    event->playerId = Kiln::PlayerID(local->GetID().value);
    game->SendEvent(Ptr<Kiln::BaseEvent>(event.Get()), local->GetID());
}

}  // namespace KQ
