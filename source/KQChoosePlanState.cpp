// The first state of every building phase: each player's ship plan is settled before any
// tile moves. The local player picks on a screen of previews and confirms with an event;
// computer players let their building AI pick; single-plan players are settled by event
// (older missions) or on every device at once. Every settled choice makes that player's
// ship; the last one moves the scene on.
#include "KQShipBuildSceneBase.h"

#include "KQBuildEvents.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPlan.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStringManager.h"

#include "IwDebug.h"

namespace KQ {

namespace {

// The panels, labels, buttons and preview holder of this screen share this layer, for drawing and
// for animation alike; chooseLayers sets both together.
constexpr int kChooseLayer = 7;
constexpr Kiln::AnimEaseType kChooseLinear = Kiln::AnimEaseType(0);

void chooseLayers(TEV::Component& component)
{
    component.SetDrawLayer(kChooseLayer);
    component.SetAnimLayer(kChooseLayer);
}

// Does nothing for a null view or one without a parent, so the same view may be passed again after
// it was taken off. Confirm and the destructor both rely on that.
void dropFromParent(TEV::Component* component)
{
    if (component && component->GetParent())
        component->GetParent()->RemoveChild(Ptr<TEV::Component>(component));
}

// Without a game or its "buildStrings" table the key itself is returned, so a label made from it
// shows the key instead of being empty.
Kiln::String buildText(const char* key)
{
    TEV::Game* game = TEV::GetTEVGame();
    Ptr<TEV::StringManager> const table = game ? game->GetStringManager("buildStrings") : nullptr;
    return table ? table->Msg(Kiln::String(key)) : Kiln::String(key);
}

// Counts as not online when the game or its mission handler is absent.
bool onlineMission()
{
    Game const* game = GetZUDeze();
    return game && game->missionHandler && game->missionHandler->GetMissionDescription().isOnline;
}

}  // namespace

ShipBuildSceneBase::ChoosePlanState::ChoosePlanState(ShipBuildSceneBase* scene)
    : TEV::State(GetZUDezeSession()), Kiln::InnerClass<ShipBuildSceneBase>(scene)
{
}

// The views hang on the scene's root, not on this state, so they would stay on screen after it
// unless taken off here. Those that Confirm set to null, or that were never made, are skipped.
ShipBuildSceneBase::ChoosePlanState::~ChoosePlanState()
{
    for (TEV::Component* view :
         {static_cast<TEV::Component*>(waitingLabel.Get()), previewsHolder.Get(),
          static_cast<TEV::Component*>(confirmButton.Get()), static_cast<TEV::Component*>(leftArrow.Get()),
          static_cast<TEV::Component*>(rightArrow.Get()), static_cast<TEV::Component*>(titleWindow.Get())})
        dropFromParent(view);
}

// A plan index sent in an event is a position in this list, and ShipChosen checks it against the
// list's size. The result depends on the mission's current ship type. Without a player, a game or
// a mission handler it is empty, and then no index is valid.
std::vector<Kiln::String> ShipBuildSceneBase::ChoosePlanState::PlanList(const Player* player) const
{
    Game const* game = GetZUDeze();
    if (!player || !game || !game->missionHandler)
        return {};
    return player->GetAvailableShipPlans(game->missionHandler->GetCurrentShipType());
}

void ShipBuildSceneBase::ChoosePlanState::Init()
{
    TEV::State::Init();
    // Online the server times a choice of several plans, for every seat at once.
    GameSession* kq = GetZUDezeSession();
    Ptr<Player> const local = kq ? kq->GetKQThisPlayer() : nullptr;
    // The size test looks at this device's player: with no plan or one plan there is nothing to
    // choose, so no timed turn is started.
    if (!kq || !kq->multiplayer || !local || PlanList(local.Get()).size() < 2)
        return;
    std::vector<uint32_t> everyone;
    for (Player* player : ShipBuildSceneBase::SessionPlayers())
        everyone.push_back(player->userID);
    kq->SendStartTurnConfigEvent(1, everyone, TEV::EventSession::TIME_CHOOSE_SHIP_PLAN, nullptr, false);
}

// May be called repeatedly: the screen is built only while nothing is confirmed and no holder
// exists, and only for a local player with at least two plans. Component registration is off while
// it is built and on again before players are settled.
void ShipBuildSceneBase::ChoosePlanState::SetStateUI(bool on)
{
    (void)on;
    GameSession* game = GetZUDezeSession();
    Ptr<Player> local = game ? game->GetKQThisPlayer() : nullptr;
    if (session)
        session->SetRegisteringComponents(false);
    if (!confirmed && !previewsHolder && local && PlanList(local.Get()).size() > 1)
        CreateUIToChooseShipPortrait();
    if (session)
        session->SetRegisteringComponents(true);
    // Single-plan players are settled here rather than in Init. If that settles the last open
    // player, the scene is moved on from within this call.
    if (session && chosenCount < session->GetPlayersCount())
        CheckPlayersDuringInit();
}

// Builds the arrows, the confirm button, the title and one ship preview per usable plan, and puts
// the first preview on screen. It returns before making anything when the root, the session or the
// local player is absent.
void ShipBuildSceneBase::ChoosePlanState::CreateUIToChooseShipPortrait()
{
    ShipBuildSceneBase* scene = GetOuter();
    TEV::Component* root = scene ? scene->GetRoot() : nullptr;
    GameSession* game = GetZUDezeSession();
    Ptr<Player> local = game ? game->GetKQThisPlayer() : nullptr;
    if (!root || !local || !game)
        return;
    float const w = root->GetWidth();
    float const h = root->GetHeight();
    TEV::ButtonUtils::CreateButtonHelper(root, leftArrow, 1, "common/arrow_left.png", 40.0f, 1500.0f, false, scene);
    if (leftArrow) {
        leftArrow->SetScaleXY(1.15f, 1.15f);
        leftArrow->SetSize(107.0f, 169.0f);
        leftArrow->hitMargin = TEV::Component::Margin{40.0f, 300.0f, 200.0f, 300.0f};
        chooseLayers(*leftArrow);
    }
    TEV::ButtonUtils::CreateButtonHelper(root, rightArrow, 2, "common/arrow_right.png", 1370.0f, 1500.0f, false, scene);
    if (rightArrow) {
        rightArrow->SetScaleXY(1.15f, 1.15f);
        rightArrow->SetSize(107.0f, 150.0f);
        rightArrow->hitMargin = TEV::Component::Margin{200.0f, 300.0f, 40.0f, 300.0f};
        chooseLayers(*rightArrow);
    }
    TEV::ButtonUtils::CreateButtonHelper(root, confirmButton, 3, "common/button.png", Kiln::String("#roboto"),
                                         buildText("pick_ship_design_btn"), 50, CIwColour{255, 255, 255, 255}, w * 0.5f,
                                         1590.0f, true, scene);
    if (confirmButton) {
        confirmButton->SetPivot(0.5f, 0.5f);
        confirmButton->SetSize(700.0f, 169.0f);
        chooseLayers(*confirmButton);
    }
    titleWindow = new TEV::Area;
    titleWindow->SetTexture("common/MessageWindow.png");
    titleWindow->SetBgType(TEV::Area::BG_IMAGE);
    titleWindow->SetPivot(0.5f, 0.5f);
    titleWindow->SetSize(800.0f, 430.0f);
    chooseLayers(*titleWindow);
    root->Add(Ptr<TEV::Component>(titleWindow.Get()), w * 0.5f, 600.0f);
    titleLabel = new TEV::BMLabel("fonts/amorpheus.fnt", 400.0f, 215.0f, 800.0f, 430.0f,
                                  buildText("choose_ship_design").c_str(), true);
    // With a centred pivot, the position 400, 215 is the middle of the 800 by 430 window, so the
    // label covers the window exactly.
    titleLabel->SetPivot(0.5f, 0.5f);
    titleLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    titleLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    titleLabel->SetTextAutoresizing(true);
    titleLabel->SetFontSize2Scale(90);
    titleLabel->SetColor(226, 167, 47, 255);
    titleLabel->SetVisualState(TEV::Component::VS_PULSING, false);
    chooseLayers(*titleLabel);
    titleWindow->Add(Ptr<TEV::Component>(titleLabel.Get()));

    std::vector<Kiln::String> const plans = PlanList(local.Get());
    previewsHolder = new TEV::Component;
    // One screen width is reserved per plan, so three plans give a holder of 3 * w, though the
    // previews themselves all rest at x = 0 and slide through it.
    previewsHolder->SetSize(w * float(plans.size()), h * 0.5f);
    chooseLayers(*previewsHolder);
    root->Add(previewsHolder, 0.0f, h * 0.52f);
    previews.clear();
    for (Kiln::String const& name : plans) {
        // A plan the session does not offer, or cannot supply, gets no preview.
        if (!game->IsShipPlanAvailable(name))
            continue;
        Ptr<ShipPlan> plan = game->GetShipPlan(name);
        if (!plan)
            continue;
        Ptr<Ship> preview = new Ship;
        preview->SetSize(w, h * 0.5f);
        Ptr<Avatar> avatar = local->CreateAvatar();
        // The preview is given an avatar before its plan; the avatar is then hidden, so that the
        // ship is shown without it.
        preview->SetAvatar(avatar);
        if (avatar)
            avatar->SetVisible(false);
        preview->SetPlan(plan);
        if (Ptr<ShipSlot> basic = preview->GetSlot(int(plan->basic)))
            basic->SetModelColour(CIwColour{0, 142, 175, 255});
        previews.push_back(preview);
    }
    selectedIndex = 0;
    // The other previews have no parent yet; they are kept alive by the previews list until Slide
    // adds them.
    if (!previews.empty())
        previewsHolder->Add(Ptr<TEV::Component>(previews.front().Get()), 0.0f, 0.0f);
}

// Moves the selection by one step, -1 or 1, and animates the two ships involved. With fewer than
// two previews it does nothing, which also keeps the remainder below from dividing by zero.
void ShipBuildSceneBase::ChoosePlanState::Slide(int direction)
{
    ShipBuildSceneBase* scene = GetOuter();
    TEV::Component* root = scene ? scene->GetRoot() : nullptr;
    int const n = int(previews.size());
    if (!root || !previewsHolder || n < 2)
        return;
    float const w = root->GetWidth();
    Ptr<Ship> const previous = previews[size_t(selectedIndex)];
    // Adding n before the remainder keeps the value from going negative. With three previews, left
    // from 0 gives (0 - 1 + 3) % 3 = 2, and right from 2 gives (2 + 1 + 3) % 3 = 0.
    selectedIndex = (selectedIndex + direction + n) % n;
    Ptr<Ship> const next = previews[size_t(selectedIndex)];
    // Left brings the new preview in from the left and pushes the old one right.
    float const from = direction < 0 ? -w : w;
    // The new ship is placed a full width off screen before its animation begins, so that it has a
    // way to travel. For a width of 1000 and a step left, it goes from -1000 to 0 while the old
    // one goes from 0 to 1000.
    previewsHolder->Add(Ptr<TEV::Component>(next.Get()), from, 0.0f);
    next->BeginAnimation();
    next->SetPosition(0.0f, 0.0f);
    next->CommitAnimation(TEV::Component::ANIM_DURATION, kChooseLinear);
    previous->BeginAnimation();
    previous->SetPosition(-from, 0.0f);
    previous->CommitAnimation(TEV::Component::ANIM_DURATION, kChooseLinear);
    previous->SetAnimationAutoRemoveCallback();
}

void ShipBuildSceneBase::ChoosePlanState::SwitchLeft()
{
    Slide(-1);
}

void ShipBuildSceneBase::ChoosePlanState::SwitchRight()
{
    Slide(1);
}

// Closes the choice screen, puts up the waiting label and sends the selected index. The ship is
// not made here: that happens in ShipChosen, when the event is processed.
void ShipBuildSceneBase::ChoosePlanState::Confirm()
{
    // The button and a replayed choice may both close the screen.
    if (confirmed)
        return;
    // Besides stopping a second call, the flag keeps SetStateUI from building the screen again
    // once the holder below is null.
    confirmed = true;
    for (TEV::Component* view :
         {previewsHolder.Get(), static_cast<TEV::Component*>(leftArrow.Get()),
          static_cast<TEV::Component*>(rightArrow.Get()), static_cast<TEV::Component*>(confirmButton.Get())})
        dropFromParent(view);
    // With the holder gone, a late arrow press ends at the first check in Slide.
    previewsHolder = nullptr;
    leftArrow = rightArrow = confirmButton = nullptr;
    dropFromParent(titleWindow.Get());
    ShipBuildSceneBase* scene = GetOuter();
    TEV::Component* root = scene ? scene->GetRoot() : nullptr;
    if (root) {
        TEV::RegistrationPause const noIds;
        waitingLabel = new TEV::BMLabel("#roboto", 0.0f, 0.0f, 700.0f, 500.0f, "Waiting for other players.", false);
        waitingLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
        waitingLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
        waitingLabel->SetPivot(0.5f, 0.5f);
        chooseLayers(*waitingLabel);
        root->Add(Ptr<TEV::Component>(waitingLabel.Get()), root->GetWidth() * 0.5f, 700.0f);
    }
    GameSession* game = GetZUDezeSession();
    Ptr<Player> local = game ? game->GetKQThisPlayer() : nullptr;
    // While a session is loading, this call comes from ShipChosen handling a recorded choice;
    // sending again would add a second event for the same decision.
    if (local && !(session && session->IsLoading()))
        SendChoice(local.Get(), selectedIndex);
}

// The event names the player whose plan is chosen, while the sender is this device's player if
// there is one. That lets one device choose for a computer player or an absent person. Nothing is
// settled until ProcessGameEvent receives the event.
void ShipBuildSceneBase::ChoosePlanState::SendChoice(Player* player, int32_t planIndex)
{
    Game* game = GetZUDeze();
    GameSession* kq = GetZUDezeSession();
    Ptr<Player> local = kq ? kq->GetKQThisPlayer() : nullptr;
    if (!game || !player)
        return;
    Ptr<EventShipChosen> event = new EventShipChosen;
    event->playerId = player->GetID();
    event->planIndex = planIndex;
    game->SendEvent(Ptr<Kiln::BaseEvent>(event.Get()), local ? local->GetID() : player->GetID());
}

// Gives a still unsettled player the chance to choose. People with several plans on their own
// device get nothing here, since their choice comes from Confirm.
int ShipBuildSceneBase::ChoosePlanState::ProcessPlayer(Ptr<TEV::Player> tevPlayer)
{
    auto* player = dynamic_cast<Player*>(tevPlayer.Get());
    ShipBuildSceneBase* scene = GetOuter();
    if (!player || !scene || settled.count(int32_t(player->GetID().value)))
        return 0;
    size_t const plans = PlanList(player).size();
    bool const isLocal = player->IsThisPlayer();
    // On one device nobody else can choose for a person who is not this device's player:
    // the first plan is taken for them rather than waiting for ever.
    bool const noChooser = !isLocal && !player->HasAI() && !onlineMission() && plans > 1;
    // Older missions settle single-plan players by an event, so this branch must keep sending it;
    // CheckPlayersDuringInit leaves those missions alone. A computer player's building AI picks if
    // there is one, otherwise plan 0 is sent.
    if (scene->GetMissionVersion() < GetVersionLocalSinglePlan()) {
        if (isLocal) {
            if (plans == 1)
                SendChoice(player, selectedIndex);
        } else if (player->HasAI()) {
            if (player->buildingAI)
                return player->buildingAI->ChoosePlanIndex();
            SendChoice(player, 0);
        } else if (plans == 1 || noChooser) {
            SendChoice(player, 0);
        }
        return 0;
    }
    // In newer missions a person with a single plan needs no event, because CheckPlayersDuringInit
    // settles that case directly.
    if (!player->HasAI()) {
        if (noChooser)
            SendChoice(player, 0);
        return 0;
    }
    if (plans == 1)
        return 1;
    // Without a building AI the comma expression first sends plan 0 and then yields 0 as the
    // result.
    return player->buildingAI ? player->buildingAI->ChoosePlanIndex() : (SendChoice(player, 0), 0);
}

// Settles the single-plan players without any event: each device reaches the same answer by
// itself, as index 0 is the only valid one. Players already settled are passed over, so running it
// again counts nobody twice.
void ShipBuildSceneBase::ChoosePlanState::CheckPlayersDuringInit()
{
    ShipBuildSceneBase* scene = GetOuter();
    if (!scene || scene->GetMissionVersion() < GetVersionLocalSinglePlan())
        return;
    for (Player* player : ShipBuildSceneBase::SessionPlayers())
        if (!settled.count(int32_t(player->GetID().value)) && PlanList(player).size() == 1)
            ShipChosen(player, 0);
}

void ShipBuildSceneBase::ChoosePlanState::ProcessGameEvent(Ptr<TEV::BaseGameEvent> event)
{
    if (!event || event->GetEventType() != EVENT_SHIP_CHOSEN)
        return;
    auto* chosen = dynamic_cast<EventShipChosen*>(event.Get());
    if (!chosen) {
        S3E_TRACE("GAME", "Plan choice: event %d is no ship choice; ignored", int(event->GetEventType()));
        return;
    }
    auto* player = session ? dynamic_cast<Player*>(session->GetPlayerByID(chosen->playerId).Get()) : nullptr;
    if (!player) {
        S3E_TRACE("GAME", "Plan choice of player %d ignored: no such player", int(chosen->playerId.value));
        return;
    }
    ShipChosen(player, chosen->planIndex);
}

// The one place where a choice takes effect, whether it came by event or from
// CheckPlayersDuringInit. A refused choice changes nothing, so a valid one for the same player can
// still follow.
void ShipBuildSceneBase::ChoosePlanState::ShipChosen(Player* player, int planIndex)
{
    ShipBuildSceneBase* scene = GetOuter();
    if (!player || !scene)
        return;
    int32_t const id = int32_t(player->GetID().value);
    if (settled.count(id)) {
        S3E_TRACE("GAME", "Plan choice of player %d ignored: the plan is settled already", int(id));
        return;
    }
    size_t const plans = PlanList(player).size();
    // The sign is tested first, because -1 cast to size_t would become a huge number. With three
    // plans, 0 to 2 pass, and -1 and 3 are refused.
    if (planIndex < 0 || size_t(planIndex) >= plans) {
        S3E_TRACE("GAME", "Plan choice of player %d ignored: plan %d of %d", int(id), planIndex, int(plans));
        return;
    }
    // Recorded before the ship is made, so a repeated choice for this player is ignored and cannot
    // raise the count again.
    settled.insert(id);
    if (player->IsThisPlayer()) {
        // During loading no one presses the button, so the recorded choice has to close the
        // screen. A single plan never opened one.
        if (session && session->IsLoading() && plans > 1)
            Confirm();
        scene->CreateThisShip(planIndex);
        PlayerProceeded(player);
    } else {
        scene->CreateOtherShip(player, planIndex);
    }
    // Counted after the ship exists, so when the last player is counted, the ships of all settled
    // players have been requested from the scene.
    AddReadyPlayer();
}

void ShipBuildSceneBase::ChoosePlanState::AddReadyPlayer()
{
    ++chosenCount;
    ShipBuildSceneBase* scene = GetOuter();
    // With four players the first three calls only count and the fourth moves the scene on. The
    // flag is set before OnShipsChosen, so the scene is told once even if that call leads back
    // here.
    if (!allChosen && session && scene && chosenCount == session->GetPlayersCount()) {
        allChosen = true;
        scene->OnShipsChosen();
    }
}

}  // namespace KQ
