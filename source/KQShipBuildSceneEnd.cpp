// The end of building: the time's-up notice, the bar naming who has not finished, the
// finished overlay with the state that waits for "continue", the ship-building achievements
// and the hand-over of the round to the flight.
#include "KQShipBuildSceneBase.h"

#include "KQCountdown.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQOrdinalTokensPile.h"
#include "KQPlayer.h"
#include "KQPredefinedMsgsComponent.h"
#include "KQShip.h"
#include "KQShipBuildSceneReal.h"
#include "KQShipBuildSceneTurn.h"
#include "KQSounds.h"
#include "KQTimeLeftNotification.h"

#include "TEV/TEVAchievement.h"
#include "TEV/TEVAchievements.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVCountDownTimer.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUIManager.h"

#include "IwDebug.h"

#include <algorithm>

namespace KQ {

namespace {

// The address is borrowed from the handler and is used at once by the callers, not stored. It is
// null without a game or a mission handler, so each caller tests it before reading a field.
const MissionDescription* endMission()
{
    Game const* game = GetZUDeze();
    return game && game->missionHandler ? &game->missionHandler->GetMissionDescription() : nullptr;
}

bool endTimerShown()
{
    Game const* game = GetZUDeze();
    return game && game->missionHandler && game->missionHandler->IsTimerShown();
}

// A missing achievements object or a name that finds no achievement makes this a silent no-op, so
// callers need no checks of their own.
void achieve(const char* name)
{
    TEV::Achievements* achievements = TEV::GetAchievements();
    if (Ptr<TEV::Achievement> achievement = achievements ? achievements->GetAchievement(Kiln::String(name)) : nullptr)
        achievement->AchieveObjective();
}

// Gives null when there is no game. Callers then show the message key itself, for example
// "times_up", in place of the translated text.
Ptr<TEV::StringManager> strings(const char* table)
{
    TEV::Game* game = TEV::GetTEVGame();
    return game ? game->GetStringManager(table) : nullptr;
}

}  // namespace

void ShipBuildSceneBase::CreateTimeLeftNotification()
{
    TEV::Component* root = GetRoot();
    if (!root)
        return;
    // The old notification has to leave the component tree before the pointer is overwritten, or
    // it would stay under the root with nothing here left to remove it.
    if (timeLeftNotification)
        timeLeftNotification->RemoveFromParent();
    timeLeftNotification = new TimeLeftNotification;
    // The casts through int cut the root's size to whole units, so a width of 1023.7 becomes 1023.
    timeLeftNotification->SetSize(float(int(root->GetWidth())), float(int(root->GetHeight())));
    root->Add(Ptr<TEV::Component>(timeLeftNotification.Get()));
    timeLeftNotification->SetDrawLayer(6);
    timeLeftNotification->SetAnimLayer(6);
}

// Does nothing until CreateTimeLeftNotification has made the notification, which it can only do
// once there is a root.
void ShipBuildSceneBase::PlayTimeLeftNotification(int phasesLeft)
{
    if (timeLeftNotification)
        timeLeftNotification->play(phasesLeft);
}

void ShipBuildSceneBase::TimesUpNotification()
{
    GameSession* session = GetZUDezeSession();
    Ptr<Player> local = session ? session->GetKQThisPlayer() : nullptr;
    // The pile stays as it is only for a local player who has finished building. With no session
    // or no local player the condition also holds, and the pile is closed.
    if (!(local && local->state == Player::FinishedBuilding) && ordinalTokensPile)
        ordinalTokensPile->SetState(OrdinalTokensPile::Closed);
    Sounds::PlayIfAny("BuildTimeElapsed");
    TEV::Component* root = GetRoot();
    if (!root)
        return;
    Ptr<TEV::StringManager> const table = strings("buildStrings");
    TEV::RegistrationPause const noIds;
    Ptr<Countdown> notice = new Countdown(table ? table->Msg(Kiln::String("times_up")) : Kiln::String("times_up"));
    notice->SetSize(root->GetWidth(), root->GetHeight());
    root->Add(Ptr<TEV::Component>(notice.Get()), 0.0f, 0.0f);
    notice->Play();
    if (TEV::FriendList* friends = PredefinedMsgsComponent::GameChatPanel(); friends && session)
        friends->SetPredefinedChatMessages(PredefinedMsgsComponent::GetFlightMessages(*session));
}

// Gives the middle of the free room between the top limit and the ship. With a band of 200 and a
// ship at 700 the room is 500 and the result is 450. The overlay in BuildingFinished and the
// button in SetStateUI both take their height from here, which keeps them aligned.
float ShipBuildSceneBase::ContinueCentreY() const
{
    // Over the room above the local ship (the pile's, done with now), so that neither the
    // ship nor its aside slots lie under the button.
    TEV::Component const* root = GetRoot();
    float const height = root ? root->GetHeight() : 0.0f;
    // A turn-based mission starts from the very top, the others from below the miniature band. A
    // visible instruction panel can only push this limit down: at Y 250, with height 100 and a
    // vertical pivot of 0.5, its lower edge is 300.
    float top = IsTurnBasedMission() ? 0.0f : MiniatureBandHeight();
    // The instruction panel below the band (the tutorial's last line) stays readable.
    if (instructionPanel && instructionPanel->IsVisible() && instructionPanel->modelValues.colour.a > 0)
        top = std::max(
            top, instructionPanel->GetY() + instructionPanel->GetHeight() * (1.0f - instructionPanel->GetPivot().y));
    // A missing or hidden ship leaves the room open down to the root's lower edge.
    float const shipTop = thisShip && thisShip->IsVisible() ? thisShip->GetY() : height;
    // 300 is the height of the finished overlay. Where the room is smaller, the overlay could not
    // fit in it, so the middle of the root is used instead. Without a root, height is 0 and this
    // branch returns 0.
    if (shipTop - top < 300.0f)
        return height * 0.5f;
    return (top + shipTop) * 0.5f;
}

void ShipBuildSceneBase::BuildingFinished()
{
    // The last token, the pause menu and a switch to the flight may all ask for it.
    if (buildingFinishedDone)
        return;
    // Set before any other work, so that a call coming back in through SetBuildingStatus or
    // OnBuildingFinished ends at the test above and does not build a second overlay and state.
    buildingFinishedDone = true;
    GameSession* session = GetZUDezeSession();
    if (TEV::FriendList* friends = PredefinedMsgsComponent::GameChatPanel(); friends && session)
        friends->SetPredefinedChatMessages(PredefinedMsgsComponent::GetFlightMessages(*session));
    SetBuildingStatus(StatusFinished);
    OnBuildingFinished();
    TEV::Component* root = GetRoot();
    if (root) {
        TEV::RegistrationPause const noIds;
        finishedOverlay = new TEV::Area;
        // The overlay is 300 high, so starting 150 above the centre puts the continue button in
        // its middle: a centre of 450 gives a strip from 300 to 600. Change both numbers together.
        finishedOverlay->SetPosition(0.0f, ContinueCentreY() - 150.0f);
        finishedOverlay->SetSize(root->GetWidth(), 300.0f);
        finishedOverlay->SetBgType(TEV::Area::BG_COLOR);
        finishedOverlay->SetBgColor(0, 0, 0, 150);
        finishedOverlay->SetDrawLayer(3);
        finishedOverlay->SetAnimLayer(3);
        root->Add(Ptr<TEV::Component>(finishedOverlay.Get()));
    }
    HideUntakenTokenTimer();
    // From here the finish state drives the end of the phase: it shows the button, or calls
    // GoToNextPhase itself when nobody has to tap.
    if (session)
        session->SetState(new FinishState<ShipBuildSceneBase>(this), true);
    // After the continue button is up: an achievement's notice is placed clear of it.
    MissionDescription const* mission = endMission();
    Ptr<Player> local = session ? session->GetKQThisPlayer() : nullptr;
    // A tutorial earns nothing here, and without a local ship there is nothing to judge.
    if (mission && !mission->isTutorial && local && local->ship) {
        // The type of the scene picks the achievement: a ShipBuildSceneReal counts for the "rt"
        // name, any other scene for the "tb" one. Ships of fewer than three parts do not count.
        if (local->ship->getPartsCount() >= 3)
            achieve(dynamic_cast<ShipBuildSceneReal*>(this) ? "first_ship_rt" : "first_ship_tb");
        CheckShipBuildAchievements();
    }
}

// The two tests are independent. A completely protected ship of 20 parts outside pass-and-play
// earns both achievements, one of 19 parts only "n_ships". An absent mission description rules out
// the first but not the second.
void ShipBuildSceneBase::CheckShipBuildAchievements()
{
    GameSession* session = GetZUDezeSession();
    Ptr<Player> local = session ? session->GetKQThisPlayer() : nullptr;
    Ship* ship = local ? local->ship.Get() : nullptr;
    if (!ship)
        return;
    MissionDescription const* mission = endMission();
    if (mission && !mission->isPassAndPlay && ship->getPartsCount() >= 20 && ship->IsCompletelyProtected())
        achieve("feat_protected_big");
    if (ship->getPartsCount() >= 3)
        achieve("n_ships");
}

void ShipBuildSceneBase::GoToNextPhase()
{
    // The continue button, the finish state of a replay and a switch event may all come.
    if (nextPhaseBegun)
        return;
    nextPhaseBegun = true;
    // Only local players are moved on to the flight and have their timers stopped, but the
    // building components are cleared from the ship of each player who has one.
    for (Player* player : SessionPlayers()) {
        if (player->local) {
            player->flightSwitch = true;
            // ShowUntakenTokenTimer leaves out players in this state, so a local player who has
            // moved on is no longer named as waiting.
            player->SetState(Player::Flying);
            if (TEV::CountDownTimer* timer = player->GetOnlineTimer())
                timer->running = false;
        }
        if (player->ship)
            player->ship->ClearBuildingComponents();
    }
    Game* game = GetZUDeze();
    if (!game)
        return;
    // The handler is told last, when the players have been switched and their ships cleared of
    // building components.
    if (Ptr<MissionHandler> handler = game->missionHandler)
        handler->FinishBuild();
}

// May be called again as players finish: the bar is made once, and later calls only renew its
// label from the players still building.
void ShipBuildSceneBase::ShowUntakenTokenTimer()
{
    TEV::Component* root = GetRoot();
    if (!root)
        return;
    TEV::RegistrationPause const noIds;
    std::vector<TEV::Player*> waiting;
    bool localWaits = false;
    for (Player* player : SessionPlayers()) {
        if (player->state == Player::FinishedBuilding || player->state == Player::Flying)
            continue;
        // Done on each call and before the bar is made or labelled, as the label is given these
        // same players.
        player->CreateOnlineTimer();
        waiting.push_back(player);
        localWaits = localWaits || player->IsThisPlayer();
    }
    // An existing bar is left untouched here; taking it away is the work of HideUntakenTokenTimer.
    if (waiting.empty())
        return;
    if (!untakenTokenBar) {
        untakenTokenBar = new TEV::StatusBar(endTimerShown());
        untakenTokenBar->SetDrawLayer(7);
        untakenTokenBar->SetAnimLayer(7);
        untakenTokenBar->Init(Kiln::String("common/statusbar_background.png"), root->GetWidth() * 0.7f, 100.0f);
        untakenTokenBar->SetPivot(0.5f, 0.5f);
        root->Add(Ptr<TEV::Component>(untakenTokenBar.Get()), root->GetWidth() * 0.5f, root->GetHeight() / 3.0f);
        // It fades in after a while, so that a quick last token never shows it.
        untakenTokenBar->SetModelAlpha(0);
        // The order matters: each alpha is set before the keyframe that is to carry it, first 0
        // for the 2.5 wait, then 255 for the fade-in.
        untakenTokenBar->BeginAnimation();
        untakenTokenBar->AddAnimColorKeyframe(2.5f, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));
        untakenTokenBar->SetModelAlpha(255);
        untakenTokenBar->AddAnimColorKeyframe(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0),
                                              Kiln::AnimEaseType(0));
    }
    Ptr<TEV::StringManager> const table = strings("buildStrings");
    GameSession* session = GetZUDezeSession();
    Ptr<Player> local = session ? session->GetKQThisPlayer() : nullptr;
    // The local player's own delay goes before that of others. If three players are waiting and
    // the local one is among them, the bar addresses only the local player.
    if (localWaits && local) {
        untakenTokenBar->SetLabel(
            table ? table->Msg(Kiln::String("token_not_taken_me"), local.Get()) : Kiln::String("token_not_taken_me"),
            local.Get());
        return;
    }
    // Msg wants its players as a list of Ptr<Kiln::KilnPlayerI>, while SetLabel takes the plain
    // pointers, so the same players are passed in two forms.
    Kiln::StringManager::PlayerList names;
    for (TEV::Player* player : waiting)
        names.push_back(Ptr<Kiln::KilnPlayerI>(player));
    untakenTokenBar->SetLabel(table ? table->Msg(Kiln::String("token_not_taken_others"), int(waiting.size()), names)
                                    : Kiln::String("token_not_taken_others"),
                              waiting);
}

void ShipBuildSceneBase::HideUntakenTokenTimer()
{
    if (!untakenTokenBar)
        return;
    if (TEV::Component* parent = untakenTokenBar->GetParent())
        parent->RemoveChild(Ptr<TEV::Component>(untakenTokenBar.Get()));
    // Clearing the pointer lets the next ShowUntakenTokenTimer build a new bar, with its delayed
    // fade-in. It also makes a second call here return at once.
    untakenTokenBar = nullptr;
}

// ---- The state that waits for "continue" -----------------------------------------------------

template <class T>
ShipBuildSceneBase::FinishState<T>::FinishState(T* scene) : TEV::State(GetZUDezeSession()), Kiln::InnerClass<T>(scene)
{
    // Read once, at construction. A session that stops loading later does not change this state's
    // mind, and it still moves on without a tap.
    replayed = session && session->IsLoading();
}

// The button sits in the scene's tree and not in the state, so it has to be taken out here or it
// would outlast the wait it belongs to.
template <class T>
ShipBuildSceneBase::FinishState<T>::~FinishState()
{
    if (continueButton && continueButton->GetParent())
        continueButton->GetParent()->RemoveChild(Ptr<TEV::Component>(continueButton.Get()));
}

// The flag is not read. The test on continueButton keeps repeated calls from adding a second
// button, and the button stays until the destructor removes it.
template <class T>
void ShipBuildSceneBase::FinishState<T>::SetStateUI(bool on)
{
    (void)on;
    T* scene = this->GetOuter();
    TEV::Component* root = scene ? scene->GetRoot() : nullptr;
    if (!root || continueButton)
        return;
    Ptr<TEV::StringManager> const table = strings("gameStrings");
    TEV::RegistrationPause const noIds;
    // The 0 is the button id that OnButtonTapped sends on to GoToNextPhase, with the scene as the
    // receiver of the tap.
    TEV::ButtonUtils::CreateButtonHelper(root, continueButton, 0, Kiln::String("fonts/amorpheus.fnt"),
                                         table ? table->Msg(Kiln::String("continue")) : Kiln::String("continue"), 130,
                                         CIwColour{255, 220, 0, 255}, root->GetWidth() * 0.5f, scene->ContinueCentreY(),
                                         true, scene);
    if (!continueButton)
        return;
    continueButton->SetDrawLayer(6);
    continueButton->SetAnimLayer(6);
    continueButton->SetPivot(0.5f, 0.5f);
    continueButton->AdjustImageSize(1.0f);
    if (TEV::UIManager* ui = Kiln::Singleton<TEV::UIManager>::GetIfAny())
        ui->RegisterTapHotkey(Kiln::String("confirm"), continueButton.Get(), scene);
    continueButton->SetVisualState(4, false);
}

template <class T>
void ShipBuildSceneBase::FinishState<T>::OneStep(float dt)
{
    (void)dt;
    // Once the stage has left 0 the hand-over has been asked for, and further steps only put off
    // the next one.
    if (finishStage != 0) {
        ResetDelay(100.0f);
        return;
    }
    T* scene = this->GetOuter();
    if ((replayed || TapWaitGoesOn(session)) && scene) {
        // A replay, or a game no person plays, has no button to wait for.
        finishStage = 1;
        // The stage is already 1 at this point, so a step that arrives during or after the call
        // cannot ask for the next phase again.
        scene->GoToNextPhase();
        return;
    }
    // Nothing is left to do but wait for the tap, hence the long delay. The conditions above are
    // tested afresh on each later step.
    ResetDelay(10000.0f);
}

// The member templates are defined in this source file, so their code for this scene type has to
// be instantiated here for other files to link against. Another scene type would need a line of
// its own.
template class ShipBuildSceneBase::FinishState<ShipBuildSceneBase>;

}  // namespace KQ
