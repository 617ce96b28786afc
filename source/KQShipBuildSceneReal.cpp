#include "KQShipBuildSceneReal.h"

#include "KQAdventureCardPile.h"
#include "KQBuildEvents.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQHeapReal.h"
#include "KQHourglass.h"
#include "KQHourglassPhases.h"
#include "KQMissionHandler.h"
#include "KQOrdinalToken.h"
#include "KQOrdinalTokensPile.h"
#include "KQPauseScene.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipMiniature.h"
#include "KQShipPart.h"
#include "KQShipPartEventsHandlerReal.h"
#include "KQTimeLeftNotification.h"

#include "TEV/TEVLog.h"

#include "IwDebug.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(ShipBuildSceneReal, "ShipBuildSceneReal");

ShipBuildSceneReal::ShipBuildSceneReal()
{
    heap = new HeapReal(0.0f, 0.0f, 0.0f, 0.0f);
    // Until the scene loads there is no root to stand in; the time reads from it already.
    CreateHourglass();
    SetPartEventsHandler(std::make_unique<ShipPartEventsHandlerReal>());
}

ShipBuildSceneReal::~ShipBuildSceneReal() = default;

bool ShipBuildSceneReal::GetHourglassTime(float& milliseconds) const
{
    if (!hourglassPhases)
        return false;
    milliseconds = hourglassPhases->hourglass->GetTimeLeft();
    return true;
}

void ShipBuildSceneReal::loadResources()
{
    ShipBuildSceneBase::loadResources();
    TEV::Component* root = GetRoot();
    if (!root)
        return;
    // The round's ship class is known now: the hourglass follows it.
    CreateHourglass();
    CreateCountdown();
    CreateTimeLeftNotification();
    CreatePauseScene(PauseScene::KIND_REALTIME_BUILDING);
    if (Game* game = GetZUDeze())
        game->StartScenePlaylist(Kiln::String("realtimebuild"));
    if (GameSession* session = GetZUDezeSession()) {
        session->SetState(new ChoosePlanState(this), true);
        wasLoading = session->IsLoading();
    }
}

bool ShipBuildSceneReal::update(float ms)
{
    if (GameSession* session = GetZUDezeSession()) {
        if (wasLoading && !session->IsLoading()) {
            wasLoading = false;
            DropPartFromHand();
        }
        wasLoading = session->IsLoading();
    }
    return ShipBuildSceneBase::update(ms);
}

void ShipBuildSceneReal::DropPartFromHand()
{
    GameSession* session = GetZUDezeSession();
    Ptr<Player> const self = session ? session->GetKQThisPlayer() : nullptr;
    Ptr<ShipPart> const held = self ? Ptr<ShipPart>(self->GetPartInHand()) : nullptr;
    if (!held || !heap)
        return;
    held->DropPartOnHeap(heap->GetModelPos2(Ptr<TEV::Component>(held.Get())), self);
}

void ShipBuildSceneReal::OnTokenTaken(Player* player, OrdinalToken* token)
{
    AddTokenTakenLogEntry(player, token);
}

void ShipBuildSceneReal::OnBuildingFinished()
{
    AddBuildEndLogEntries();
}

void ShipBuildSceneReal::StartLastTenSecCountdown()
{
    lastTenSecCountdownStarted = true;
    if (timeLeftNotification)
        timeLeftNotification->StartLastTenSecCountdown();
}

void ShipBuildSceneReal::SetInitState()
{
    GameSession* session = GetZUDezeSession();
    if (!session)
        return;
    Game const* game = GetZUDeze();
    bool const tutorial = game && game->missionHandler && game->missionHandler->GetMissionDescription().isTutorial;
    if (tutorial) {
        buildMode = BuildTutorial;
        SetBuildingStatus(StatusRunning);
        session->SetState(new PlayingState(this), true);
        return;
    }
    SetBuildingStatus(StatusWaiting);
    session->SetState(new BuildInitState(this), true);
}

ShipBuildSceneReal::BuildInitState::BuildInitState(ShipBuildSceneReal* scene)
    : TEV::State(GetZUDezeSession()), Kiln::InnerClass<ShipBuildSceneReal>(scene)
{
}

void ShipBuildSceneReal::BuildInitState::Init()
{
    TEV::State::Init();
    // A replay brings the recorded ready events itself.
    if (session && !session->IsLoading())
        sendReady();
}

void ShipBuildSceneReal::BuildInitState::OnLoadingFinished()
{
    if (!started && session && session->GetCurrentState() == this)
        sendReady();
}

void ShipBuildSceneReal::BuildInitState::sendReady()
{
    Game* game = GetZUDeze();
    ShipBuildSceneReal const* scene = GetOuter();
    if (!game || !scene)
        return;
    for (Player* player : ShipBuildSceneBase::SessionPlayers())
        if (player->local && !scene->readyPlayers.count(int32_t(player->GetID().value))) {
            Ptr<EventPlayerReadyToGo> ready = new EventPlayerReadyToGo;
            ready->playerId = player->GetID();
            game->SendEvent(Ptr<Kiln::BaseEvent>(ready.Get()), player->GetID());
        }
}

void ShipBuildSceneReal::BuildInitState::ProcessGameEvent(Ptr<TEV::BaseGameEvent> event)
{
    auto* ready = dynamic_cast<EventPlayerReadyToGo*>(event.Get());
    ShipBuildSceneReal* scene = GetOuter();
    if (!ready || !scene || started || !session)
        return;
    if (!session->GetPlayerByID(ready->playerId)) {
        S3E_TRACE("GAME", "Ready event of player %d ignored: no such player", int(ready->playerId.value));
        return;
    }
    scene->readyPlayers.insert(int32_t(ready->playerId.value));
    if (int(scene->readyPlayers.size()) < session->GetPlayersCount())
        return;
    started = true;
    Ptr<TEV::State> keep(this);
    scene->AddLogEntry(Kiln::String("game_start"));
    if (GameSession* game = GetZUDezeSession(); game && game->log)
        game->log->Indent();
    scene->startBuilding();
    session->SetState(new PlayingState(scene), true);
}

void ShipBuildSceneReal::PlayingState::SetStateUI(bool on)
{
    ShipBuildSceneBase::PlayingState<ShipBuildSceneReal>::SetStateUI(on);
    ShipBuildSceneReal* scene = GetScene();
    if (!on || !scene)
        return;
    if (scene->heap)
        scene->heap->SetBuildingAcceptEvents();
    if (scene->hourglassPhases)
        scene->hourglassPhases->SetAcceptEvents();
    if (scene->thisShip)
        scene->thisShip->SetBuildAcceptEvents();
    Player const* here = session ? dynamic_cast<Player*>(session->GetThisPlayer().Get()) : nullptr;
    for (Player* player : ShipBuildSceneBase::SessionPlayers())
        if (player != here && player->shipMiniature)
            player->shipMiniature->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
    scene->RegisterShipHotkeys();
    if (GameSession* game = GetZUDezeSession())
        for (Ptr<AdventureCardPile> const& pile : game->adventureCardManager.piles)
            if (pile)
                pile->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
    if (scene->ordinalTokensPile)
        scene->ordinalTokensPile->SetAcceptEvents();
}

void ShipBuildSceneReal::LoadBackgroundResources()
{
    TEV::Component* root = GetRoot();
    if (!root)
        return;
    // Below the top band and under everything else, before the round's tiles are scattered
    // on it; the local ship's layout fits its height later.
    float const top = MiniatureBandHeight();
    heap->SetPosition(0.0f, top);
    heap->SetSize(root->GetWidth(), root->GetHeight() - top);
    root->Add(Ptr<TEV::Component>(heap.Get()));
    root->MoveChildToIndex(heap.Get(), 0);
}

void ShipBuildSceneReal::CreateShipMiniatures()
{
    MakeShipMiniatures();
    CreateMiniaturePortraitLayout();
}

void ShipBuildSceneReal::CreateMiniaturePortraitLayout()
{
    // Right of the hourglass, above the pile.
    LayOutMiniatureRow(160.0f, 8.0f, 16.0f);
}

void ShipBuildSceneReal::CalculateSizeAndPosForShip(ShipPlan* plan, float scale, float& x, float& y, float& width,
                                                    float& height)
{
    LocalShipBox(plan, scale, x, y, width, height);
}

}  // namespace KQ
