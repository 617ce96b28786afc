/*
 * Runs turn-based building: lays out three tile belts, the pile, the points, the clock and the
 * miniatures, and keeps whose turn it is. loadResources builds the parts and starts with the
 * choice of a plan; SetInitState then enters the pass-and-play or online state, whose Init fills
 * the turn order, loads the rules and starts the turn timer. During a turn the points belt and the
 * rules report back through delegates, which set the look of the end-turn button and whether it
 * takes taps. Layout is split between layOutAcross, for lengths and x, and ResizeAndReposition,
 * for heights and y, while a landscape window goes through layOutUpright for both. A new window
 * size reruns these in a fixed order, because later steps read what earlier ones placed.
 */
#include "KQShipBuildSceneTurn.h"

#include "KQAdventureCardPile.h"
#include "KQAvatar.h"
#include "KQBuildEvents.h"
#include "KQBuildPointsBelt.h"
#include "KQBuildPointsRules.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQHeapTurn.h"
#include "KQHelpScene.h"
#include "KQInfoWindow.h"
#include "KQMissionHandler.h"
#include "KQNextPlayerScene.h"
#include "KQOrdinalToken.h"
#include "KQOrdinalTokensPile.h"
#include "KQPauseScene.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipMiniature.h"
#include "KQShipPart.h"
#include "KQShipPartEventsHandlerTurn.h"
#include "KQShipPartsBelt.h"
#include "KQShipPlan.h"
#include "KQTurnBasedClock.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVLog.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnGameStateLogger.h"
#include "Kiln/KilnTexture.h"

#include <algorithm>
#include <cmath>

namespace KQ {

KILN_DEFINE_CLASS_NAME(ShipBuildSceneTurn, "ShipBuildSceneTurn");

namespace {

// OnButtonTapped compares a tapped id with this one, so no other button that reports to the scene
// may share it.
constexpr int kEndTurnButtonId = -1;
constexpr float kBeltHeight = 200.0f;
constexpr float kPointsBeltHeight = 109.0f;
constexpr float kButtonWidth = 316.0f;
constexpr float kPileSide = 200.0f;
// The pile's width when it has a label for special tiles. The new belt then starts at 410 and is
// the window's width less 420, otherwise it starts at 250 and is the width less 260. Either way it
// ends 10 units before the right edge, so a change to one number of a pair needs the same change
// to the other.
constexpr float kWidePile = 420.0f;
// The turn clock's top left corner (below a notch) and the status bar's, right of the clock.
constexpr float kClockLeft = 40.0f;
constexpr float kClockTop = 12.0f;
constexpr float kStatusBarGap = 15.0f;
constexpr float kStatusBarTop = 15.0f;
// The other players' miniatures, each followed by the lane of an adventure pile its player
// holds, so that the pile never lies over a ship; never smaller than this.
constexpr float kMiniatureSide = 128.0f;
constexpr float kMiniatureGap = 16.0f;
// A landscape window: the belts stand upright in a column left of the ship, so that a tile
// pulled towards the ship leaves its belt across it, as in portrait; the points and the
// end-turn button run along the bottom under both. The column takes at most this share of
// the width.
constexpr float kUprightShare = 0.4f;
constexpr float kUprightMargin = 20.0f;
// Three belts take two such gaps and two margins, which uprightColumn subtracts before it shares
// out the width.
constexpr float kUprightGap = 30.0f;
// Room for the aside cells over the ship's board.
constexpr float kAsideRoom = 60.0f;
// One online turn of turn-based building.
constexpr TEV::EventSession::TimePeriodType kTurnPeriod = TEV::EventSession::TimePeriodType(2);
constexpr Kiln::AnimEaseType kTurnLinear = Kiln::AnimEaseType(0);

// Null without a game or a mission handler, so callers test it. The result points into the
// handler's own description and is fetched anew for each use here, not kept.
const MissionDescription* turnMission()
{
    Game const* game = GetZUDeze();
    return game && game->missionHandler ? &game->missionHandler->GetMissionDescription() : nullptr;
}

// Takes over the comparator. A null one, as the players' and the new belt pass, gives the belt no
// sorting rule.
Ptr<ShipPartsBelt> makeBelt(const char* name, std::unique_ptr<BeltPartComparator> order, const char* image,
                            ShipPartsBelt::EAlign align)
{
    Ptr<ShipPartsBelt> belt = new ShipPartsBelt(Kiln::String(name), std::move(order), image, align);
    belt->itemClassName = ShipPart::CLASS_NAME;
    return belt;
}

}  // namespace

// The rules are built from the points belt and the clock, so the class must declare both before
// the rules: members are initialised in the order of their declaration, not in the order of this
// list.
ShipBuildSceneTurn::ShipBuildSceneTurn()
    : clock(new TurnBasedClock),
      pointsBelt(new BuildPointsBelt),
      rules(std::make_unique<BuildPointsRules>(*pointsBelt, clock.Get()))
{
    // The base holds the pile as a plain heap, so methods that need the label functions cast it
    // back to HeapTurn and skip that step if the cast fails.
    heap = new HeapTurn;
    SetPartEventsHandler(std::make_unique<ShipPartEventsHandlerTurn>());
    ordinalBelt = makeBelt(ShipPartsBelt::kOrdinal, std::make_unique<BeltPartTypeComparator>(),
                           "buildScene/all_belt.png", ShipPartsBelt::AlignCentre);
    playersBelt = makeBelt(ShipPartsBelt::kPlayers, nullptr, "buildScene/pl_belt.png", ShipPartsBelt::AlignCentre);
    newBelt = makeBelt(ShipPartsBelt::kNew, nullptr, "buildScene/new_belt.png", ShipPartsBelt::AlignStart);
    rules->finalCountdownListener = fastdelegate::MakeDelegate(this, &ShipBuildSceneTurn::OnFinalCountDownStart);
    // These delegates keep a raw pointer to the scene. releaseResources clears the belt's three,
    // and nothing in loadResources binds them again.
    pointsBelt->normalPointsConsumed = fastdelegate::MakeDelegate(this, &ShipBuildSceneTurn::OnNormalPointsConsumed);
    pointsBelt->normalPointsAdded = fastdelegate::MakeDelegate(this, &ShipBuildSceneTurn::OnNormalPointsAdded);
    pointsBelt->pointsLeftChanged = fastdelegate::MakeDelegate(this, &ShipBuildSceneTurn::OnPointsLeftChanged);
}

ShipBuildSceneTurn::~ShipBuildSceneTurn()
{
    // The rules hold a reference to the belt.
    rules.reset();
}

// The top of the belts for the first placing, before there are miniatures to measure. It lies at
// least 270 below the safe offset: if BiggerHeight gives 100, the sum of 240 loses to 270.
// ResizeAndReposition later moves the belts to their real heights.
float ShipBuildSceneTurn::BeltsTop() const
{
    return SafeOffsetTop() + std::max(BiggerHeight(0.0f, 0.2f) + 140.0f, 270.0f);
}

// Strictly wider than high. A square window, or a scene without a root, counts as portrait.
bool ShipBuildSceneTurn::IsLandscape() const
{
    TEV::Component const* root = GetRoot();
    return root && root->GetWidth() > root->GetHeight();
}

// Works out the column from the window and the computed miniature size, not from placed
// components, so it can be asked before the belts or the miniatures are laid out.
ShipBuildSceneTurn::Upright ShipBuildSceneTurn::uprightColumn() const
{
    TEV::Component const* root = GetRoot();
    float const W = root ? root->GetWidth() : 0.0f, H = root ? root->GetHeight() : 0.0f;
    Upright u;
    u.top = miniatureTop() + miniatureSize().y + 20.0f;
    // One margin lies under the points belt and one above it: layOutUpright puts that belt at the
    // window's height less 109 and 20, which is 20 below this bottom.
    u.bottom = H - kPointsBeltHeight - 2.0f * kUprightMargin;
    // In a window 2000 wide the share allows (800 - 40 - 60) / 3, about 233 units a belt. The
    // right edge then falls at 20 + 700 + 60 = 780, and with the margin the column fills exactly
    // the 800 it was granted.
    u.thickness = std::min(BiggerHeight(kBeltHeight, 0.45f),
                           (kUprightShare * W - 2.0f * kUprightMargin - 2.0f * kUprightGap) / 3.0f);
    u.right = kUprightMargin + 3.0f * u.thickness + 2.0f * kUprightGap;
    return u;
}

// Places belts, pile, points and button in both directions at once, so a landscape window needs no
// further pass for heights. From left to right stand the ordinal belt, the players' belt and the
// new belt.
void ShipBuildSceneTurn::layOutUpright()
{
    TEV::Component const* root = GetRoot();
    if (!root)
        return;
    Upright const u = uprightColumn();
    float const W = root->GetWidth(), H = root->GetHeight();
    // The left edge of column i, counted from 0. With belts 200 thick the columns start at 20, 250
    // and 480.
    auto x = [&](int i) { return kUprightMargin + float(i) * (u.thickness + kUprightGap); };
    ordinalBelt->Lay(true, u.bottom - u.top, u.thickness);
    ordinalBelt->SetPosition(x(0), u.top);
    playersBelt->Lay(true, u.bottom - u.top, u.thickness);
    playersBelt->SetPosition(x(1), u.top);
    // The pile heads the new belt's column, as it stands at the new belt's start in portrait.
    heap->SetPosition(x(2) + std::max(0.0f, (u.thickness - heap->GetWidth()) / 2.0f), u.top);
    if (auto* pile = dynamic_cast<HeapTurn*>(heap.Get()))
        pile->SetLabelPositionAndScale();
    // Below the pile's count, which hangs under it.
    float const newTop = u.top + heap->GetHeight() + 70.0f;
    // The length is held to at least the belt's thickness, so a low window still shows a square of
    // belt. With the bottom at 500, newTop at 450 and a thickness of 100, the belt is 100 long and
    // reaches 550, past the column's bottom.
    newBelt->Lay(true, std::max(u.thickness, u.bottom - newTop), u.thickness);
    newBelt->SetPosition(x(2), newTop);
    float const below = H - kPointsBeltHeight - kUprightMargin;
    // The points run from 20 to the width less 350 and the button starts at the width less 330,
    // which leaves 20 between them. The button is 316 wide and so ends 14 before the edge.
    pointsBelt->SetBeltWidth(W - 370.0f);
    pointsBelt->SetPosition(20.0f, below);
    if (endTurnButton)
        endTurnButton->SetPosition(W - 330.0f, below);
}

// Puts everything where a portrait window would have it, whatever the window's shape. The init
// state's call of ResizeAndReposition corrects this once the ships are known.
void ShipBuildSceneTurn::LoadBackgroundResources()
{
    TEV::Component* root = GetRoot();
    if (!root)
        return;
    float const width = root->GetWidth();
    float const top = BeltsTop();
    background = new TEV::Area("backgrounds/turn_background.jpg", TEV::Area::BG_IMAGE);
    background->SetSize(root->GetWidth(), root->GetHeight());
    root->Add(Ptr<TEV::Component>(background.Get()), 0.0f, 0.0f);
    clock->SetDrawLayer(3);
    clock->SetAnimLayer(3);
    root->Add(Ptr<TEV::Component>(clock.Get()), kClockLeft, SafeOffsetTop() + kClockTop);
    clock->InitTurnsLeftLabel(20.0f);
    pointsBelt->SetSize(width - 370.0f, kPointsBeltHeight);
    root->Add(Ptr<TEV::Component>(pointsBelt.Get()), 20.0f, top + 620.0f);
    // The three belts lie under one another, 200 apart. The new belt starts at 250 because the
    // pile shares its row: it begins at 30, is 200 wide and ends at 230.
    struct Place {
        ShipPartsBelt* belt;
        float x, y, width;
    } const places[] = {{ordinalBelt.Get(), 0.0f, top, width - 10.0f},
                        {playersBelt.Get(), 0.0f, top + kBeltHeight, width - 10.0f},
                        {newBelt.Get(), 250.0f, top + 2.0f * kBeltHeight, width - 260.0f}};
    for (Place const& place : places) {
        place.belt->SetSize(place.width, kBeltHeight);
        place.belt->ChangeWidth(place.width);
        place.belt->SetVerticalLayout(false);
        root->Add(Ptr<TEV::Component>(place.belt), place.x, place.y);
    }
    heap->SetSize(kPileSide, kPileSide);
    heap->SetPosition(30.0f, top + 2.0f * kBeltHeight);
}

// Whether the game is online is settled first and kept in a field, since the turn order, the glow,
// the time limit and the choice of rules file all depend on it later.
void ShipBuildSceneTurn::loadResources()
{
    ResetCounters();
    organicCounter = 0;
    MissionDescription const* mission = turnMission();
    online = mission && mission->isOnline;
    // The hand-over scene is needed where players share a device. One that already exists is used
    // again when the scene loads anew.
    if (!online && !nextPlayerScene)
        nextPlayerScene = new NextPlayerScene;
    ShipBuildSceneBase::loadResources();
    TEV::Component* root = GetRoot();
    if (!root)
        return;
    root->Add(Ptr<TEV::Component>(heap.Get()));
    auto* pile = dynamic_cast<HeapTurn*>(heap.Get());
    if (pile && pile->specialCountLabel) {
        pile->SetSize(kWidePile, pile->GetHeight());
        newBelt->SetX(410.0f);
        newBelt->ChangeWidth(root->GetWidth() - kWidePile);
    }
    if (Kiln::GameStateLogger* log = Kiln::GameStateLogger::GetIfAny()) {
        log->LogWithoutTimeStamp("ActualScene", Kiln::String(CLASS_NAME));
        log->LogCurrTime();
    }
    CreatePauseScene(PauseScene::KIND_TURN_BASED_BUILDING);
    // Comes before the status bar, whose width reaches up to the help button when there is one.
    CreateHelpScene();
    createEndTurnButton();
    createStatusBar();
    if (Game* game = GetZUDeze())
        game->StartScenePlaylist(Kiln::String("turnbasedbuild"));
    // Building does not begin here: the plan is chosen first, and SetInitState later replaces this
    // state with the one that starts the turns.
    if (GameSession* session = GetZUDezeSession())
        session->SetState(new ChoosePlanState(this), true);
}

// Expects a root, which loadResources has checked before it calls this.
void ShipBuildSceneTurn::createEndTurnButton()
{
    TEV::Component* root = GetRoot();
    Game* game = GetZUDeze();
    endTurnButton = new TEV::Button(kEndTurnButtonId);
    Kiln::Texture* normal = TEV::Area::FindTexture("buildScene/end_turn.png");
    Kiln::Texture* off = TEV::Area::FindTexture("buildScene/end_turn_non.png");
    CIwColour const white{255, 255, 255, 255};
    endTurnButton->SetupGraphicsState(TEV::Button::STATE_NORMAL, normal, white);
    endTurnButton->SetupGraphicsState(TEV::Button::STATE_PRESSED, off, white);
    endTurnButton->SetupGraphicsState(TEV::Button::STATE_DISABLED, off, white);
    endTurnButton->SetSize(kButtonWidth, kPointsBeltHeight);
    // Without the string table the key itself becomes the caption, so the button still carries a
    // text.
    Ptr<TEV::StringManager> const table = game ? game->GetStringManager("buildStrings") : nullptr;
    endTurnButton->SetCaption(table ? table->Msg("end_turn_btn") : Kiln::String("end_turn_btn"),
                              Kiln::String("#roboto"), 45);
    endTurnButton->SetCaptionOffset(40.0f, 20.0f);
    endTurnButton->SetCaptionAutoresize(true);
    endTurnButton->SetCaptionColor(0, 174, 239);
    endTurnButton->SetTargetScene(this);
    root->Add(Ptr<TEV::Component>(endTurnButton.Get()), root->GetWidth() - 330.0f, BeltsTop() + 620.0f);
    // Starts greyed and deaf to taps until the points belt or a finish token reports something.
    SetEndTurnButton(false, false);
}

// Gives the button one of three forms: lit, grey but tappable, or disabled. An enabled button
// counts as tappable whatever the second argument says. Both flags are stored even when the button
// does not exist yet, because OnButtonTapped goes by the flag and not by the button's own state.
void ShipBuildSceneTurn::SetEndTurnButton(bool enabled, bool tappable)
{
    endTurnEnabled = enabled;
    endTurnTappable = enabled || tappable;
    if (!endTurnButton)
        return;
    if (enabled) {
        endTurnButton->SetState(TEV::Button::STATE_NORMAL);
        // The grey but tappable form leaves the grey picture on the normal state, so the lit
        // picture has to be put back here.
        endTurnButton->SetupGraphicsState(TEV::Button::STATE_NORMAL, TEV::Area::FindTexture("buildScene/end_turn.png"),
                                          CIwColour{255, 255, 255, 255});
    } else if (tappable) {
        // The disabled look on a button that still takes taps.
        endTurnButton->SetupGraphicsState(TEV::Button::STATE_NORMAL,
                                          TEV::Area::FindTexture("buildScene/end_turn_non.png"),
                                          CIwColour{255, 255, 255, 255});
        endTurnButton->SetState(TEV::Button::STATE_NORMAL);
    } else {
        endTurnButton->SetDisabled(true);
    }
}

// The clock must be placed and sized before this, because the bar takes its x, its height and part
// of its width from it. Without a mission handler the bar shows no timer.
void ShipBuildSceneTurn::createStatusBar()
{
    TEV::Component* root = GetRoot();
    Game const* game = GetZUDeze();
    bool const timer = game && game->missionHandler && game->missionHandler->IsTimerShown();
    statusBar = new TEV::StatusBar(timer);
    statusBar->SetDrawLayer(7);
    statusBar->SetAnimLayer(7);
    statusBar->Init(Kiln::String("common/statusbar_background.png"), statusBarWidth(), clock->GetHeight());
    CIwFVec2 const corner = statusBarCorner();
    root->Add(Ptr<TEV::Component>(statusBar.Get()), corner.x, corner.y);
}

// Follows the clock's present place and width. A clock at 40 that is 120 wide puts the bar at 40 +
// 120 + 15 = 175.
CIwFVec2 ShipBuildSceneTurn::statusBarCorner() const
{
    return CIwFVec2(clock->GetX() + clock->GetWidth() + kStatusBarGap, SafeOffsetTop() + kStatusBarTop);
}

// In a window 1000 wide with a clock 100 high the pause button limits the bar to 885. A help
// button at 780 pulls that in to 765, so a bar that starts at 175 is 590 wide. If the buttons
// leave no room the width is 0, not negative.
float ShipBuildSceneTurn::statusBarWidth() const
{
    TEV::Component const* root = GetRoot();
    float const left = statusBarCorner().x;
    // The pause button stands in the top right corner, as large as the clock, and the help's
    // ? button left of it: a long text on the bar must not run under either.
    float right = (root ? root->GetWidth() : 0.0f) - clock->GetHeight() - 15.0f;
    if (TEV::Area const* help = helpScene ? helpScene->GetHelpButton() : nullptr)
        right = std::min(right, help->GetX() - 15.0f);
    return std::max(0.0f, right - left);
}

// In portrait this sets x and lengths and leaves heights and y to ResizeAndReposition, which
// OnScreenSizeChanged calls afterwards. In landscape layOutUpright does both.
void ShipBuildSceneTurn::layOutAcross()
{
    TEV::Component* root = GetRoot();
    if (!root)
        return;
    float const width = root->GetWidth();
    if (background)
        background->SetSize(root->GetWidth(), root->GetHeight());
    if (IsLandscape()) {
        layOutUpright();
    } else {
        pointsBelt->SetBeltWidth(width - 370.0f);
        if (endTurnButton)
            endTurnButton->SetX(width - 330.0f);
        // The belt's thickness, whichever way it lies now: a belt 200 wide and 900 high that stood
        // upright becomes one 200 high. Reading the height alone would turn its old length into
        // its thickness.
        auto across = [](ShipPartsBelt const& belt) { return belt.IsVertical() ? belt.GetWidth() : belt.GetHeight(); };
        ordinalBelt->Lay(false, width - 10.0f, across(*ordinalBelt));
        ordinalBelt->SetX(0.0f);
        playersBelt->Lay(false, width - 10.0f, across(*playersBelt));
        playersBelt->SetX(0.0f);
        auto const* pile = dynamic_cast<HeapTurn*>(heap.Get());
        bool const widePile = pile && pile->specialCountLabel;
        newBelt->Lay(false, widePile ? width - kWidePile : width - 260.0f, across(*newBelt));
        newBelt->SetX(widePile ? 410.0f : 250.0f);
        heap->SetX(30.0f);
    }
    if (statusBar)
        statusBar->SetBarSize(statusBarWidth(), clock->GetHeight());
}

// Rescales the existing ship instead of building it again, so its tiles and their coordinates
// inside the ship stay as they are. The test of the cell size guards the division further down.
void ShipBuildSceneTurn::FitThisShip()
{
    if (!thisShip || !thisShip->plan || thisShip->cellSize <= 0.0f)
        return;
    // Its cells keep their number of units: the ship scales so that its grid lies as the grid
    // of a ship made in the new box would.
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    CalculateSizeAndPosForShip(thisShip->plan.Get(), 1.0f, x, y, w, h);
    float cell = 0.0f, left = 0.0f, top = 0.0f;
    thisShip->GridIn(w, h, cell, left, top);
    if (cell <= 0.0f)
        return;
    // The grid's offset lies inside the ship and shrinks with it, so the scaled offset is
    // subtracted. With cells of 80 that should measure 60 the scale is 0.75, and a gridLeft of 40
    // moves the ship 30 to the left of where its grid must start.
    float const scale = cell / thisShip->cellSize;
    thisShip->SetScaleXY(scale, scale);
    thisShip->SetPosition(x + left - thisShip->gridLeft * scale, y + top - thisShip->gridTop * scale);
}

// Zero while no plan is chosen. It asks for the portrait box even in landscape, as its height is
// used for sharing out a portrait window.
float ShipBuildSceneTurn::shipBoxHeight() const
{
    // The box the ship was made in, or scaled into after a new window size.
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    if (thisShipPlan)
        LocalShipBox(thisShipPlan.Get(), 1.0f, x, y, w, h);
    return h;
}

// Miniatures already at the wanted size are left alone, so a call that changes nothing rebuilds
// nothing. The others are created again in their old place; placeMiniatures moves them afterwards.
void ShipBuildSceneTurn::sizeMiniatures()
{
    CIwFVec2 const size = miniatureSize();
    for (Player* const player : SessionPlayers()) {
        ShipMiniature* miniature = player->shipMiniature.Get();
        if (!miniature || !player->ship || (miniature->GetWidth() == size.x && miniature->GetHeight() == size.y))
            continue;
        // Made again at the new size; the glow of the player on turn stays.
        uint8_t const glow = miniature->GetGlow() ? miniature->GetGlow()->modelValues.colour.a : 0;
        miniature->Create(player->ship, miniature->GetX(), miniature->GetY(), size.x, size.y, true);
        if (miniature->GetGlow())
            miniature->GetGlow()->SetModelAlpha(glow);
        if (player->miniatureAvatar)
            player->miniatureAvatar->SetPosition(size.x - 28.0f, -20.0f);
        // This device's ship is shown large, so it must not be switched to miniature mode along
        // with the rest.
        if (!player->IsThisPlayer())
            player->ship->SetupModeMiniature(miniature, false);
    }
}

// The large ship is hidden even if the seat has no miniature to show in its place.
void ShipBuildSceneTurn::shipToMiniature(Player& seat)
{
    if (!seat.ship)
        return;
    seat.ship->SetVisible(false);
    if (seat.shipMiniature) {
        seat.ship->SetupModeMiniature(seat.shipMiniature.Get(), false);
        seat.shipMiniature->SetVisible(true);
    }
}

// Pass and play orders the row by turns, starting from the player now building. Otherwise the
// session's order holds, and a seat's place is counted as in CreateMiniaturePortraitLayout.
void ShipBuildSceneTurn::placeMiniatures()
{
    MissionDescription const* mission = turnMission();
    if (mission && mission->isPassAndPlay && GetCurrentPlayer()) {
        RepositionMiniatures(GetCurrentPlayer());
        return;
    }
    float const top = miniatureTop();
    int k = 0;
    for (Player* const player : SessionPlayers()) {
        if (!player->ship)
            continue;
        ++k;
        if (ShipMiniature* miniature = player->shipMiniature.Get())
            miniature->SetPosition(miniatureX(k, miniature->GetWidth()), top);
    }
}

// The order matters: the clock comes before the status bar beside it, and the miniatures come
// before ResizeAndReposition, which starts the belts below the first of them.
void ShipBuildSceneTurn::OnScreenSizeChanged(const Kiln::VirtualScreen& screen)
{
    ShipBuildSceneBase::OnScreenSizeChanged(screen);
    // The pile's tiles and the finish tokens take the size and place a start at this size
    // gives them: tiles are sized once on the pile, tokens once when made.
    CorrectPartsSize();
    // The conditional yields a vector of its own, so the loop runs over a copy of the list and
    // moving a tile cannot disturb it.
    for (Ptr<ShipPart> const& part : heap ? heap->GetParts() : std::vector<Ptr<ShipPart>>{}) {
        auto const [x, y] = heap->GetPartPosition(part.Get(), false);
        part->SetPosition(x, y);
    }
    if (ordinalTokensPile) {
        ordinalTokensPile->FitScreen();
        PlaceOrdinalTokens();
    }
    // So is the turn clock, which the status bar stands beside and is as high as.
    clock->FitScreen();
    clock->SetPosition(kClockLeft, SafeOffsetTop() + kClockTop);
    if (statusBar) {
        CIwFVec2 const corner = statusBarCorner();
        statusBar->SetPosition(corner.x, corner.y);
    }
    // The status bar ends left of the help button: that is placed for the new size first.
    if (helpScene)
        helpScene->OnScreenSizeChanged(screen);
    layOutAcross();
    // In portrait the miniatures' size follows the room the ship leaves them; in landscape
    // the ship's box lies under their row.
    FitThisShip();
    sizeMiniatures();
    placeMiniatures();
    FitThisShip();
    // The belts' heights between the miniatures and the ship, once these are there.
    if (thisShip)
        ResizeAndReposition();
}

void ShipBuildSceneTurn::releaseResources()
{
    ShipBuildSceneBase::releaseResources();
    // Cleared so that the belt, should it outlive this release, no longer calls into the scene.
    pointsBelt->normalPointsConsumed.clear();
    pointsBelt->normalPointsAdded.clear();
    pointsBelt->pointsLeftChanged.clear();
}

// Counts the turn's time down. Nothing is taken off while the session loads, so replayed events
// cost the player no time, and a timer at 0 is off.
bool ShipBuildSceneTurn::update(float ms)
{
    bool const result = ShipBuildSceneBase::update(ms);
    GameSession* session = GetZUDezeSession();
    if (turnTimeLeftMs <= 0.0f || !session || session->IsLoading())
        return result;
    turnTimeLeftMs -= ms;
    if (turnTimeLeftMs > 0.0f)
        return result;
    // Zeroed before the turn is ended, so that a new time set during that call is not wiped out.
    // With 10 ms left and a frame of 16 ms the rest is -6; it becomes 0 and the turn ends once, as
    // the next frame stops at the first test.
    turnTimeLeftMs = 0.0f;
    // Only the device of the player on turn ends it; the others get the event.
    EndTurnOutOfTime();
    return result;
}

// Zero or a negative time switches the limit off instead of ending the turn at once.
void ShipBuildSceneTurn::StartTurnTimer(float milliseconds)
{
    turnTimeLeftMs = std::max(0.0f, milliseconds);
}

// Zero means no limit, which is the answer offline. Online the session's figure is turned into
// milliseconds, so 90 becomes 90000.
float ShipBuildSceneTurn::GetTurnTimeLimit() const
{
    GameSession* session = GetZUDezeSession();
    if (!online || !session)
        return 0.0f;
    return float(session->GetTimeForAction(kTurnPeriod)) * 1000.0f;
}

// ---- Miniatures -----------------------------------------------------------------------------

void ShipBuildSceneTurn::CreateShipMiniatures()
{
    if (GetRoot())
        CreateMiniaturePortraitLayout();
}

float ShipBuildSceneTurn::miniatureTop() const
{
    return BiggerHeight(110.0f, 0.18f) + 20.0f + SafeOffsetTop();
}

// One size for the whole row, so that all ships fit side by side. It is computed afresh on each
// call from the window and the seats that have ships; until this device's ship exists, half the
// window's height is reserved for it.
CIwFVec2 ShipBuildSceneTurn::miniatureSize() const
{
    // The row right of the adventure piles shared among the ships shown (every seat's but the
    // one whose ship lies large below), as tall as the real-time scene's where the three
    // belts keep their height between them and that ship.
    TEV::Component const* root = GetRoot();
    int ships = 0;
    for (Player* const player : SessionPlayers())
        if (player->ship)
            ++ships;
    // At least 1, so that a lone ship does not lead to a division by zero.
    float const n = float(std::max(ships - 1, 1));
    float const H = root ? root->GetHeight() : 0.0f;
    float const most = std::max(kMiniatureSide, MiniatureBandHeight() - 16.0f);
    // In landscape the ship stands beside the belts, not under them: the row takes its band.
    float const ship = thisShip ? shipBoxHeight() : H / 2.0f;
    // This is the room test of ResizeAndReposition solved for the miniatures' height, with belts
    // of 200. In a window 1920 high, with a ship of 700 and the row at 150, it leaves 1920 - 700 -
    // 50 - 729 - 20 - 150 = 271. Spacings changed in one place must be changed in the other.
    float const room =
        IsLandscape() ? most
                      : H - ship - 50.0f - (3.0f * kBeltHeight + 20.0f + kPointsBeltHeight) - 20.0f - miniatureTop();
    // std::clamp needs its lower bound not above the upper one. The maximum taken for the upper
    // bound ensures that here, and twice a height of at least 128 ensures it for the width.
    float const height = std::clamp(room, kMiniatureSide, most);
    float const left = std::max(160.0f, AdventurePilesRight() + 24.0f);
    float const right = root ? root->GetWidth() - 10.0f : left;
    // Three ships between 200 and 1190 get (990 - 48) / 3 = 314 each, less the lane for a held
    // pile.
    float const shared = (right - left - kMiniatureGap * n) / n - AdventureCardPile::kHeldLaneWidth;
    return CIwFVec2(std::clamp(shared, kMiniatureSide, 2.0f * height), height);
}

// Places count from 1 at the right edge. In a window 1200 wide a miniature of 200 in place 1 has
// its lane end at 1174, followed by the gap of 16 and a margin of 10; the ship stands left of that
// lane.
float ShipBuildSceneTurn::miniatureX(int k, float width) const
{
    TEV::Component const* root = GetRoot();
    float const step = width + AdventureCardPile::kHeldLaneWidth + kMiniatureGap;
    return (root ? root->GetWidth() : 0.0f) - step * float(k) - 10.0f;
}

void ShipBuildSceneTurn::CreateMiniaturePortraitLayout()
{
    TEV::Component* root = GetRoot();
    if (!root)
        return;
    float const top = miniatureTop();
    CIwFVec2 const size = miniatureSize();
    int k = 0;
    for (Player* const player : SessionPlayers()) {
        if (!player->ship)
            continue;
        // Counted for each seat with a ship, this device's own included, and before it is known
        // whether a miniature was made. placeMiniatures counts the same way, so a change here
        // belongs there too.
        ++k;
        player->CreateShipMiniature(miniatureX(k, size.x), top, size.x, size.y, true);
        if (!player->shipMiniature)
            continue;
        root->Add(Ptr<TEV::Component>(player->shipMiniature.Get()));
        // This device's own ship stays large along the bottom; its miniature waits unseen.
        if (player->IsThisPlayer())
            player->shipMiniature->SetVisible(false);
        else
            player->ship->SetupModeMiniature(player->shipMiniature.Get(), false);
    }
}

// Arranges the others in the order in which they will play, from left to right. With the turn
// order 1, 2, 3, 4 and player 2 given, the list turns to 2, 3, 4, 1 and is walked backwards from
// the right edge: 1 stands rightmost, then 4, then 3. If 2 is this device's player, its miniature
// is hidden and takes no place. A player who is not in the order leaves the list unturned.
void ShipBuildSceneTurn::RepositionMiniatures(Player* player)
{
    TEV::Component const* root = GetRoot();
    GameSession const* session = GetZUDezeSession();
    if (!root || !player || !session)
        return;
    float const top = miniatureTop();
    std::vector<Kiln::PlayerID> rotated = turnOrder;
    auto const at = std::find(rotated.begin(), rotated.end(), player->GetID());
    if (at != rotated.end())
        std::rotate(rotated.begin(), at, rotated.end());
    int k = 0;
    for (auto it = rotated.rbegin(); it != rotated.rend(); ++it) {
        auto* seat = dynamic_cast<Player*>(session->GetPlayerByID(*it).Get());
        if (!seat || !seat->shipMiniature)
            continue;
        bool const own = seat->IsThisPlayer();
        seat->shipMiniature->SetVisible(!own);
        if (own)
            continue;
        ++k;
        seat->shipMiniature->SetPosition(miniatureX(k, seat->shipMiniature->GetWidth()), top);
    }
}

void ShipBuildSceneTurn::CalculateSizeAndPosForShip(ShipPlan* plan, float scale, float& x, float& y, float& width,
                                                    float& height)
{
    TEV::Component const* root = GetRoot();
    if (!root || !IsLandscape()) {
        LocalShipBox(plan, scale, x, y, width, height);
        return;
    }
    // Right of the belts' column, under the miniatures' row, over the points.
    Upright const u = uprightColumn();
    x = u.right + 40.0f;
    y = u.top + kAsideRoom;
    // The scale applies to the box's size and not to its corner. Where the belts and miniatures
    // leave no room the size is 0 instead of negative.
    width = std::max(0.0f, root->GetWidth() - x - kUprightMargin) * scale;
    height = std::max(0.0f, u.bottom - y) * scale;
}

// ---- Belts ----------------------------------------------------------------------------------

ShipPartsBelt* ShipBuildSceneTurn::GetPartsBelt(const Kiln::String& name) const
{
    for (ShipPartsBelt* belt : {ordinalBelt.Get(), newBelt.Get(), playersBelt.Get()})
        if (belt && belt->GetName() == name)
            return belt;
    return nullptr;
}

// The states' numbers do not follow the belts' places on screen: OnBelt2 is the new belt, which
// lies third, and OnBelt3 the players' belt, which lies second. A tile in another state gives
// null.
ShipPartsBelt* ShipBuildSceneTurn::GetPartsBelt(int32_t tileState) const
{
    switch (tileState) {
    case ShipPart::OnBelt1:
        return ordinalBelt.Get();
    case ShipPart::OnBelt2:
        return newBelt.Get();
    case ShipPart::OnBelt3:
        return playersBelt.Get();
    default:
        return nullptr;
    }
}

void ShipBuildSceneTurn::ShowTurnBasedTutorial()
{
    // Set before the window is tried, so the tutorial counts as shown even if no window could be
    // had.
    turnBasedTutorialShown = true;
    if (!InfoWindow::Ensure(infoWindowScene))
        return;
    infoWindowScene->AddTurnTutScreens();
    InfoWindow::ShowIn(infoWindowScene, Kiln::String("tutorial/infoTurnTut1.png"), false);
}

// Shares out the height between the miniatures and the ship in portrait. It tries belt heights
// from large to small, takes the first that fits and spreads what is left as gaps.
void ShipBuildSceneTurn::ResizeAndReposition()
{
    TEV::Component const* root = GetRoot();
    if (!root)
        return;
    if (IsLandscape()) {
        layOutUpright();
        return;
    }
    // Without a miniature the belts begin at the safe offset; otherwise 20 below the first one
    // found.
    float c = SafeOffsetTop();
    for (Player* const player : SessionPlayers())
        if (ShipMiniature* miniature = player->shipMiniature.Get()) {
            c = miniature->GetWorldPosCenter2(CIwFVec2(0.0f, 0.0f)).y + miniature->GetHeight() + 20.0f;
            break;
        }
    float const shipHeight = thisShip ? shipBoxHeight() : 0.0f;
    float const room = root->GetHeight() - shipHeight - c - 50.0f;
    // f is the share being tried and g the next one. The loop tries 0.45, 0.44, 0.42 and so on
    // down to 0.26; by then g is 0.24, so a failure there ends the search with the plain height of
    // 200, whether or not that fits.
    float f = 0.45f, g = 0.44f, m = kBeltHeight;
    for (;;) {
        m = BiggerHeight(kBeltHeight, f);
        if (room >= 3.0f * m + 20.0f + kPointsBeltHeight)
            break;
        if (g < 0.25f) {
            m = kBeltHeight;
            break;
        }
        f = g;
        g -= 0.02f;
    }
    // With a room of 770 and belts of 210 the content needs 630 + 20 + 109 = 759, so each gap gets
    // 11 / 4 = 2.75. Three gaps follow the belts and the fourth remains under the points. When the
    // content does not fit there are no gaps.
    float const spare = std::max(0.0f, room - (3.0f * m + 20.0f + kPointsBeltHeight)) / 4.0f;
    ordinalBelt->ChangeBeltHeight(m);
    playersBelt->ChangeBeltHeight(m);
    newBelt->ChangeBeltHeight(m);
    ordinalBelt->SetY(c);
    playersBelt->SetY(c + m + spare);
    newBelt->SetY(c + 2.0f * (m + spare));
    // Centres the pile on the new belt's height: beside a belt of 220 a pile of 200 starts 10
    // lower.
    heap->SetY(c + 2.0f * (m + spare) + (m - heap->GetHeight()) / 2.0f);
    if (auto* pile = dynamic_cast<HeapTurn*>(heap.Get()))
        pile->SetLabelPositionAndScale();
    float const below = c + 3.0f * (m + spare) + 20.0f;
    pointsBelt->SetY(below);
    if (endTurnButton)
        endTurnButton->SetY(below);
}

// ---- Turns ----------------------------------------------------------------------------------

Kiln::PlayerID ShipBuildSceneTurn::GetCurrentPlayerID() const
{
    // An id of -1 stands for nobody on turn, as before the order is filled. GetCurrentPlayer turns
    // it into null without asking the session.
    if (turnOrder.empty() || currentIndex < 0 || size_t(currentIndex) >= turnOrder.size())
        return Kiln::PlayerID(-1);
    return turnOrder[size_t(currentIndex)];
}

Player* ShipBuildSceneTurn::GetCurrentPlayer() const
{
    Kiln::PlayerID const id = GetCurrentPlayerID();
    GameSession const* session = GetZUDezeSession();
    if (id.value == -1 || !session)
        return nullptr;
    return dynamic_cast<Player*>(session->GetPlayerByID(id).Get());
}

void ShipBuildSceneTurn::SetCurrentPlayer(Player* player)
{
    if (!player)
        return;
    auto at = std::find(turnOrder.begin(), turnOrder.end(), player->GetID());
    // A player missing from the order is added at its end. The iterator must be taken from insert,
    // because growing the vector makes the old one invalid.
    if (at == turnOrder.end())
        at = turnOrder.insert(turnOrder.end(), player->GetID());
    currentIndex = int(at - turnOrder.begin());
}

// Moves the turn on by one seat and wraps around: of three seats, index 2 is followed by 0. Online
// it also moves the glow to the new player's miniature. The timer and the points are left to the
// caller.
void ShipBuildSceneTurn::SetNextPlayer()
{
    if (turnOrder.empty())
        return;
    ++currentIndex;
    if (size_t(currentIndex) >= turnOrder.size())
        currentIndex = 0;
    if (!online)
        return;
    GameSession const* session = GetZUDezeSession();
    for (size_t i = 0; session && i < turnOrder.size(); ++i) {
        auto* seat = dynamic_cast<Player*>(session->GetPlayerByID(turnOrder[i]).Get());
        if (!seat || !seat->shipMiniature)
            continue;
        if (int(i) == currentIndex)
            seat->shipMiniature->ShowGlow();
        else
            seat->shipMiniature->HideGlow();
    }
}

// organicCounter is not among these; loadResources resets it itself.
void ShipBuildSceneTurn::ResetCounters()
{
    turnPoints = 0;
    revealedCount = 0;
}

// The first seat in the finished order begins. The init state asks for shuffling offline and keeps
// the session's order online.
void ShipBuildSceneTurn::FillTurnOrder(bool shuffle)
{
    turnOrder.clear();
    for (Player const* player : SessionPlayers())
        turnOrder.push_back(player->GetID());
    Game* game = GetZUDeze();
    if (shuffle && game)
        Heap::Shuffle(turnOrder, game->GetRandom());
    currentIndex = 0;
}

// The comparison is strict, so version 130 itself still takes the files without 130 in their
// names, and 131 is the first to take the others.
Kiln::String ShipBuildSceneTurn::GetTurnRulesFile() const
{
    bool const newer = GetMissionVersion() > 130;
    if (online)
        return newer ? "levels/turn_build_online130.yaml" : "levels/turn_build_online.yaml";
    return newer ? "levels/turn_build130.yaml" : "levels/turn_build.yaml";
}

ShipBuildSceneTurn::InitStateBase::InitStateBase(ShipBuildSceneTurn* scene)
    : TEV::State(GetZUDezeSession()), Kiln::InnerClass<ShipBuildSceneTurn>(scene)
{
}

// Order and rules must be ready before OnTurnOrderReady, where the derived state takes over. The
// timer starts last, and an offline limit of 0 leaves it off.
void ShipBuildSceneTurn::InitStateBase::Init()
{
    TEV::State::Init();
    ShipBuildSceneTurn* scene = GetOuter();
    if (!scene)
        return;
    scene->ResizeAndReposition();
    scene->FillTurnOrder(!scene->online);
    Game const* game = GetZUDeze();
    int32_t const shipClass = game && game->missionHandler ? int32_t(game->missionHandler->GetCurrentShipType()) : 0;
    scene->rules->SetFromFile(scene->GetTurnRulesFile(), shipClass);
    if (scene->heap)
        scene->heap->CalcTypesCounts();
    scene->AddLogEntry(Kiln::String("game_start"));
    // What is logged next stands one level under the start entry. OnTokenTaken and
    // OnFinalCountDownStart step back out with UnIndent.
    if (GameSession* game_session = GetZUDezeSession(); game_session && game_session->log)
        game_session->log->Indent();
    OnTurnOrderReady();
    scene->StartTurnTimer(scene->GetTurnTimeLimit());
}

// Without mission data the online state is chosen. The running status is set before the session is
// looked up, so it holds even if there is none.
void ShipBuildSceneTurn::SetInitState()
{
    SetBuildingStatus(StatusRunning);
    GameSession* session = GetZUDezeSession();
    if (!session)
        return;
    MissionDescription const* mission = turnMission();
    if (mission && mission->isPassAndPlay)
        session->SetState(new PaPInitState(this), false);
    else
        session->SetState(new OnlineInitState(this), false);
}

// ---- Informing the players ------------------------------------------------------------------

void ShipBuildSceneTurn::OnFinalCountDownStart(int turns)
{
    if (GameSession* session = GetZUDezeSession(); session && session->log)
        session->log->UnIndent();
    AddLogEntry(Kiln::String("enter"));
    AddLogEntry(Kiln::String("final_countdown_started"), turns);
}

void ShipBuildSceneTurn::OnTokenTaken(Player* player, OrdinalToken* token)
{
    if (!player || !token)
        return;
    AddTokenTakenLogEntry(player, token);
    if (GameSession* session = GetZUDezeSession(); session && session->log)
        session->log->UnIndent();
    // Announces the coming countdown once, with the first token that finds protected turns left.
    // With 2 left the entry carries 2, and the flag keeps later tokens from repeating it.
    if (rules->protectedTurnsLeft >= 1 && !countdownSoonLogged) {
        countdownSoonLogged = true;
        AddLogEntry(Kiln::String("enter"));
        AddLogEntry(Kiln::String("final_countdown_soon"), int(rules->protectedTurnsLeft));
    }
}

void ShipBuildSceneTurn::OnBuildingFinished()
{
    AddBuildEndLogEntries();
    // Nobody is on turn any more: the status line no longer names a player on turn.
    if (statusBar) {
        Game* game = GetZUDeze();
        Ptr<TEV::StringManager> const table = game ? game->GetStringManager("buildStrings") : nullptr;
        statusBar->SetLabel(table ? table->Msg(Kiln::String("build_end")) : Kiln::String("build_end"), nullptr);
    }
}

void ShipBuildSceneTurn::PlayFinalCountdownAnimaion()
{
    TEV::Component* root = GetRoot();
    Game* game = GetZUDeze();
    if (!root)
        return;
    Ptr<TEV::StringManager> const table = game ? game->GetStringManager("buildStrings") : nullptr;
    Kiln::String const text = table ? table->Msg("final_countdown") : Kiln::String("final_countdown");
    // This has to be a named object: it lasts until the function returns and so covers both making
    // the banner and adding it.
    TEV::RegistrationPause const noIds;
    finalCountdownBanner =
        new TEV::BMLabel("fonts/amorpheus.fnt", 0.0f, 0.0f, root->GetWidth(), 500.0f, text.c_str(), false);
    finalCountdownBanner->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    finalCountdownBanner->SetVAlign(Kiln::TextStyle::VALIGN_BOTTOM);
    finalCountdownBanner->SetColor(254, 202, 4, 255);
    finalCountdownBanner->SetPivot(0.5f, 0.5f);
    finalCountdownBanner->SetFontSize2Scale(100);
    finalCountdownBanner->SetDrawLayer(3);
    finalCountdownBanner->SetAnimLayer(3);
    root->Add(Ptr<TEV::Component>(finalCountdownBanner.Get()), root->GetWidth() / 2.0f, 500.0f);
    // Read after the font size is set, as that works through the scale. The banner shrinks to a
    // fifth of what it has by now: 1.5 becomes 0.3.
    float const sx = finalCountdownBanner->GetScaleX(), sy = finalCountdownBanner->GetScaleY();
    finalCountdownBanner->BeginAnimation();
    finalCountdownBanner->SetScaleXY(0.2f * sx, 0.2f * sy);
    finalCountdownBanner->SetModelAlpha(0);
    finalCountdownBanner->CommitAnimation(2.0f, kTurnLinear);
}

// A taken token is enough to end the turn, so the button lights up without asking how many points
// are spent.
void ShipBuildSceneTurn::OrdinalTokenTaken()
{
    SetEndTurnButton(true, true);
}

// Fresh points mean the player still has something to do, so the button goes grey, yet a tap on it
// still calls EndTurn.
void ShipBuildSceneTurn::OnNormalPointsAdded()
{
    SetEndTurnButton(false, true);
}

void ShipBuildSceneTurn::OnPointsLeftChanged()
{
    // Only the device of the player on turn charges its belt.
    if (Player* onTurn = GetCurrentPlayer())
        ShowTurnPoints(onTurn, pointsBelt->GetAvailablePoints());
}

// Lights the button once the rules allow the next round. Until then it keeps the form it had.
void ShipBuildSceneTurn::OnNormalPointsConsumed()
{
    if (rules && rules->IsNextRoundAvailale())
        SetEndTurnButton(true, true);
}

// Dims to 50 of 255 in each colour, about a fifth, or brings the full colour back. Alpha is 255
// both ways, so the component darkens and does not fade.
void ShipBuildSceneTurn::darken(TEV::Component* component, bool dark)
{
    if (!component)
        return;
    uint8_t const v = dark ? 50 : 255;
    component->BeginAnimation();
    component->SetModelColour(CIwColour{v, v, v, 255});
    component->CommitAnimation(TEV::Component::ANIM_DURATION, kTurnLinear);
}

void ShipBuildSceneTurn::darkenForEnemyShip(bool dark)
{
    darken(pointsBelt.Get(), dark);
    darken(endTurnButton.Get(), dark);
    // The belts are used without a test because the constructor makes them. The tiles on a belt
    // are told separately.
    for (ShipPartsBelt* belt : {ordinalBelt.Get(), newBelt.Get(), playersBelt.Get()}) {
        darken(belt, dark);
        belt->SetPartsVisualState(dark);
    }
}

void ShipBuildSceneTurn::OnShowEnemyShip()
{
    darkenForEnemyShip(true);
}

void ShipBuildSceneTurn::OnHideEnemyShips()
{
    darkenForEnemyShip(false);
}

void ShipBuildSceneTurn::OnButtonTapped(int id)
{
    ShipBuildSceneBase::OnButtonTapped(id);
    // The flag decides and not the button's look, since a grey button may also take taps.
    if (id == kEndTurnButtonId && endTurnTappable)
        EndTurn();
}

// Offers a gesture to one taker after another and stops at the first that accepts it: a shown
// enemy ship, the belts, the clock and at last the base. Finish tokens go straight to the base,
// ahead of the belts.
bool ShipBuildSceneTurn::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    if (!event)
        return false;
    bool const tap = event->Is(Kiln::TapGestureEvent::CLASS_NAME);
    // A tap anywhere closes the enemy ship and is used up by that, so it does not also reach a
    // tile or the clock beneath. Other gestures pass on as usual.
    if (tap && IsEnemyShipShown()) {
        HideEnemyShip();
        return true;
    }
    auto* component = dynamic_cast<TEV::Component*>(accepter);
    // Finish-order tokens are the base's.
    if (dynamic_cast<OrdinalToken*>(component))
        return ShipBuildSceneBase::ProcessGesture(accepter, event);
    for (ShipPartsBelt* belt : {ordinalBelt.Get(), newBelt.Get(), playersBelt.Get()})
        if (belt && belt->ProcessGesture(accepter, event))
            return true;
    if (component && component == clock.Get() && tap) {
        // The cast relies on the tap test in the condition above; for another kind of gesture it
        // would read the wrong type.
        auto const* t = static_cast<const Kiln::TapGestureEvent*>(event);
        return clock->OnTap(t->x, t->y);
    }
    return ShipBuildSceneBase::ProcessGesture(accepter, event);
}

// ---- Tiles ----------------------------------------------------------------------------------

}  // namespace KQ
