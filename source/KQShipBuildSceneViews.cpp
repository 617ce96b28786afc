// The build scene's ships and views: the players' ships made from their chosen plans, the
// local ship laid out against the face-down pile, the hourglass, the adventure-card piles,
// another ship shown large, the instruction panel, and where taps and drags go.
#include "KQShipBuildSceneBase.h"

#include "KQAdventureCardPile.h"
#include "KQAsideSlots.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQHeap.h"
#include "KQHelpScene.h"
#include "KQHourglassPhases.h"
#include "KQMissionHandler.h"
#include "KQOrdinalToken.h"
#include "KQOrdinalTokenSlot.h"
#include "KQOrdinalTokensPile.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPlan.h"
#include "KQShipMiniature.h"
#include "KQShipPart.h"
#include "KQShipBuildRules.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/KilnVirtualScreen.h"

#include "IwDebug.h"

#include <algorithm>
#include <cmath>

namespace KQ {

namespace {

// The ease passed to CommitAnimation for the fades, the tints and the instruction panel's growth
// in this scene.
constexpr Kiln::AnimEaseType kViewsLinear = Kiln::AnimEaseType(0);
// Least height of the band of miniatures at the top. MiniatureBandHeight takes this one, or the
// wide one where the root is wider than high, unless the device's own least height is greater.
constexpr float kMiniatureBand = 300.0f;
constexpr float kMiniatureBandWide = 460.0f;

float biggerHeight(float height, float inches)
{
    return ShipBuildSceneBase::BiggerHeight(height, inches);
}

// The safe area below the layout on a phone with a notch.
float safeAreaBottom()
{
    return Kiln::Utils::IsIPhoneXLayout() ? 120.0f : 0.0f;
}

// Null until both the game and its mission handler exist, so callers test it. The pointer leads
// into the handler's own description; fetch it anew instead of keeping it.
const MissionDescription* viewsMission()
{
    Game const* game = GetZUDeze();
    return game && game->missionHandler ? &game->missionHandler->GetMissionDescription() : nullptr;
}

// The pile is laid out and scattered again only in real-time building outside the tutorial.
bool pileFollowsShips(const Heap* heap)
{
    // A null heap gives false, which lets callers use the heap after a true answer without testing
    // it again.
    MissionDescription const* mission = viewsMission();
    return heap && mission && mission->gameType == MissionDescriptionTypes::RealTime;
}

}  // namespace

// ---- Ships from the chosen plans -----------------------------------------------------------

void ShipBuildSceneBase::OnShipsChosen()
{
    // The order matters. The mission's script runs before the local ship is read, the plan is
    // taken from that ship, and CorrectPartsSize needs the plan to know the tile size. The
    // scripted aside parts need thisShip too, so they come after it is set.
    GameSession* session = GetZUDezeSession();
    Game* game = GetZUDeze();
    helpScriptCountdown = helpScriptDelay;
    if (game && game->missionHandler)
        game->missionHandler->HandleAfterBuildInitScript();
    Player* const local = session ? session->GetKQThisPlayer().Get() : nullptr;
    thisShip = local ? local->ship : nullptr;
    thisShipPlan = thisShip ? thisShip->plan : nullptr;
    CorrectPartsSize();
    CreateShipMiniatures();
    // Scripted tiles reach the aside slots without a game event.
    for (Ptr<ShipPart> const& part : scriptedAsideParts) {
        if (!part || !local || !thisShip)
            continue;
        // Events are off only while this part moves to the hand and on to the slot. They go on
        // again even when no aside slot is empty; the part then stays in the player's hand.
        part->sendEvents = false;
        part->PutToPlayerHand(local, true);
        if (Ptr<AsideSlot> const slot = thisShip->GetEmptyAsideSlot())
            part->DropPartOnAsideSlot(slot, Ptr<Player>(local));
        part->sendEvents = true;
    }
    // Registration goes off here and this method does not turn it on again, unlike
    // ShowInstructionLabel, which puts back the value it found.
    if (session)
        session->SetRegisteringComponents(false);
    SetInitState();
}

namespace {

// The index-th plan of the round's class the player may take; null, with a trace line, for
// an index outside the list.
Ptr<ShipPlan> chosenPlan(Player& player, int planIndex)
{
    Game const* game = GetZUDeze();
    GameSession* session = GetZUDezeSession();
    if (!game || !game->missionHandler || !session)
        return nullptr;
    // The index counts within the plans this player may take for the mission's current class, so
    // the same index can mean another plan for another player or class. With three plans, 0 to 2
    // pass and 3 ends in the trace and no ship.
    std::vector<Kiln::String> const plans = player.GetAvailableShipPlans(game->missionHandler->GetCurrentShipType());
    if (planIndex < 0 || size_t(planIndex) >= plans.size()) {
        S3E_TRACE("GAME", "Player %d has no ship plan %d (of %d): no ship", int(player.GetID().value), planIndex,
                  int(plans.size()));
        return nullptr;
    }
    Ptr<ShipPlan> plan = session->GetShipPlan(plans[size_t(planIndex)]);
    if (!plan) {
        S3E_TRACE("GAME", "Ship plan \"%s\" does not load: no ship", plans[size_t(planIndex)].c_str());
        return nullptr;
    }
    // A random plan is generated before it is handed back, because the callers go straight on to
    // measure it and make the ship from it.
    if (plan->random)
        plan->Generate();
    return plan;
}

}  // namespace

// Height of the strip a ship gets: the board at full screen width, capped by a share of the
// screen. Take a root 1000 by 2000, a plan 7 by 5 with offsets of 1 and 1, and a top of 73: a cell
// is 1000 / 8 = 125, full is 125 * 6 + 64 = 814. In real time a is 887 and b is 1000, so 887 is
// used; turn-based, a is 960 and b is 987, so 960.
float ShipBuildSceneBase::ShipAreaHeight(const ShipPlan& plan, bool local) const
{
    TEV::Component const* root = GetRoot();
    if (!root)
        return 0.0f;
    float const top = biggerHeight(local ? 73.0f : 80.0f, 0.2f);
    float const columns = float(plan.width) + plan.buildBoardOffset[0];
    float const rows = float(plan.height) + plan.buildBoardOffset[1];
    // One cell's side is the root's width shared among the columns, and the board is that side
    // times the rows. A plan with no columns avoids the division and leaves only the fixed 64.
    float const full = (columns > 0.0f ? root->GetWidth() / columns : 0.0f) * rows + 64.0f;
    bool const turnBased = IsTurnBasedMission();
    float const a = turnBased ? top + full + top : top + full;
    // A wide screen's pile spreads sideways: the ship takes more of the height.
    bool const wide = root->GetWidth() > root->GetHeight();
    // The cap on tall boards. Without it a narrow plan with many rows would get large cells and
    // push its strip up over the pile.
    float const b = turnBased ? root->GetHeight() * 0.5f + 60.0f - top : root->GetHeight() * (wide ? 0.6f : 0.5f);
    return std::min(a, b);
}

// The box sits on the bottom edge, lifted by the safe area, and the scale shrinks its width and
// height while x stays 0. With a root 2000 high, an area of 800, a scale of 0.5 and a safe area of
// 120, the height is 400 and y is 2000 - 400 - 120 = 1480. Without a plan the height is 0.
void ShipBuildSceneBase::LocalShipBox(ShipPlan* plan, float scale, float& x, float& y, float& width,
                                      float& height) const
{
    TEV::Component const* root = GetRoot();
    x = 0.0f;
    width = root ? root->GetWidth() * scale : 0.0f;
    height = root && plan ? ShipAreaHeight(*plan, true) * scale : 0.0f;
    y = root ? root->GetHeight() - height - safeAreaBottom() : 0.0f;
}

namespace {

// The player's starting cabin in the basic cell, welded and owned.
void placeBasicPart(Player& player, Ship& ship, const std::map<int32_t, Ptr<ShipPart>>& basicParts)
{
    // The cabins are keyed by player colour. A colour with no cabin, or a ship with no basic cell,
    // leaves the ship as it was, without an error.
    auto const found = basicParts.find(int32_t(player.GetPlayerColor()));
    Ptr<ShipSlot> const cell = ship.GetBasicSlot();
    if (found == basicParts.end() || !found->second || !cell)
        return;
    Ptr<ShipPart> const part = found->second;
    // The part must lie in the cell before the ship can fix it there, so the put comes first.
    cell->PutPart(part);
    ship.FixPartToSlot(part);
    part->SetOwner(&player);
    // The lowest of the layers used here; the text panels stand on 3 and 6 and so stay over the
    // cabin.
    part->SetDrawLayer(0);
    part->SetAnimLayer(0);
}

}  // namespace

// Makes the local player's ship in its box and then fits the pile into what is left above it. The
// ship comes first because the pile's height depends on the box and on how far the board reaches
// out of it.
void ShipBuildSceneBase::ShipChosenPortraitLayout(Player* player, ShipPlan* plan)
{
    TEV::Component* root = GetRoot();
    if (!player || !plan || !root)
        return;
    // The scene's box for it: along the bottom, or where its layout for the window's shape
    // puts it.
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    CalculateSizeAndPosForShip(plan, 1.0f, x, y, w, h);
    float const offset = safeAreaBottom();
    player->CreateShip(Ptr<ShipPlan>(plan), x, y, w, h, false);
    if (player->ship)
        root->Add(Ptr<TEV::Component>(player->ship.Get()));
    if (pileFollowsShips(heap.Get())) {
        // The pile ends where the ship begins, or above the aside slots where they stand
        // higher than the ship's box.
        float bx = 0.0f, by = 0.0f, bw = 0.0f, bh = 0.0f;
        // The bounds are relative to the ship, so a negative top means that something, such as the
        // aside slots, stands above the box.
        if (player->ship)
            player->ship->GetBoardBounds(bx, by, bw, bh);
        // Only the part above the box counts: a top of -40 takes 40 from the pile, a top of 15
        // takes nothing.
        float const above = std::max(0.0f, -by);
        // The pile keeps its width and loses height. With a root 2000 high, a pile top of 300, no
        // safe area, a ship of 800 and 40 above it, 860 remain.
        heap->SetSize(heap->GetWidth(), root->GetHeight() - (PileTop() + offset) - h - above);
        // The parts are scattered after the resize, since places chosen for the old size could lie
        // under the ship.
        heap->ReplaceParts();
    }
}

// A player who already has a ship keeps it, so a repeated call changes nothing. An index without a
// plan leaves the player with no ship, and chosenPlan has then written the trace where the index
// or the loading was at fault.
void ShipBuildSceneBase::CreateThisShip(int planIndex)
{
    GameSession* session = GetZUDezeSession();
    Ptr<Player> const local = session ? session->GetKQThisPlayer() : nullptr;
    if (!local || local->ship)
        return;
    Ptr<ShipPlan> const plan = chosenPlan(*local, planIndex);
    if (!plan)
        return;
    ShipChosenPortraitLayout(local.Get(), plan.Get());
    // CreateShip reports nothing here; whether the player now holds a ship is the sign that the
    // layout worked.
    if (!local->ship)
        return;
    placeBasicPart(*local, *local->ship, basicParts);
    // The building AI gets the ship last, when the starting cabin is already in place for it to
    // build on.
    if (local->HasAI() && local->buildingAI)
        local->buildingAI->SetShip(local->ship);
}

// The counterpart of CreateThisShip for the other players. The ship is made at full size along the
// bottom but hidden; LayOutMiniatureRow later makes it visible inside its miniature.
void ShipBuildSceneBase::CreateOtherShip(Player* player, int planIndex)
{
    TEV::Component* root = GetRoot();
    if (!player || player->ship || !root)
        return;
    Ptr<ShipPlan> const plan = chosenPlan(*player, planIndex);
    if (!plan)
        return;
    float const h = ShipAreaHeight(*plan, false);
    // The pile is scattered again at its present size. Only the local ship changes how high the
    // pile is.
    if (pileFollowsShips(heap.Get()))
        heap->ReplaceParts();
    player->CreateShip(plan, 0.0f, root->GetHeight() - h, root->GetWidth(), h, false);
    if (!player->ship)
        return;
    root->Add(Ptr<TEV::Component>(player->ship.Get()));
    // The player's miniature shows it.
    player->ship->SetVisible(false);
    // Done for the hidden ship as well, so the cabin is there when the miniature first shows the
    // ship.
    placeBasicPart(*player, *player->ship, basicParts);
    if (player->HasAI() && player->buildingAI)
        player->buildingAI->SetShip(player->ship);
}

// Takes a ship that was made elsewhere instead of making one from a plan. Any player gets the
// ship, its owner and its timer; only this device's player also has it put on the scene, a little
// below the middle, with its avatar and cabin.
void ShipBuildSceneBase::SetShip(Player* player, Ptr<Ship> ship)
{
    if (!player || !ship)
        return;
    player->ship = ship;
    ship->SetOwner(player);
    ship->PrepareTimer();
    if (!player->IsThisPlayer())
        return;
    if (TEV::Component* root = GetRoot())
        root->Add(Ptr<TEV::Component>(ship.Get()), 0.0f, root->GetHeight() * 0.52f);
    if (ship->avatar)
        ship->avatar->SetVisible(true);
    placeBasicPart(*player, *ship, basicParts);
}

// Fits the tiles to the local ship's cells. Needs thisShipPlan; without a plan, or with a size of
// 0, the pile keeps the size it has.
void ShipBuildSceneBase::CorrectPartsSize()
{
    int32_t const size = thisShipPlan ? thisShipPlan->TileSizeOnScreen() : 0;
    if (!heap || size <= 0)
        return;
    heap->SetTileSize(size);
    float const side = float(size);
    // The heap's tile size is one setting and the size of the parts already in it another, so both
    // are set. Tiles are square.
    for (Ptr<ShipPart> const& part : heap->GetParts())
        part->SetSize(side, side);
}

// ---- Hourglass, piles and tokens -----------------------------------------------------------

int ShipBuildSceneBase::GetHourglassTypeFromShipPlanType(ShipPlan::Type type)
{
    return int(HourglassPhases::TypeForShipClass(int32_t(type)));
}

// Can be called again: the old glass leaves the scene before the new one takes its place in the
// member, otherwise both would be drawn. Without a mission the class stays unknown and the mapping
// is asked with that.
void ShipBuildSceneBase::CreateHourglass()
{
    Game const* game = GetZUDeze();
    ShipPlan::Type const shipClass =
        game && game->missionHandler ? game->missionHandler->GetCurrentShipType() : ShipPlan::TypeUnknown;
    if (hourglassPhases)
        hourglassPhases->RemoveFromParent();
    hourglassPhases = new HourglassPhases(HourglassPhases::EType(GetHourglassTypeFromShipPlanType(shipClass)));
    hourglassPhases->SetPosition(16.0f, 16.0f);
    hourglassPhases->SetSize(128.0f, 128.0f);
    if (TEV::Component* root = GetRoot())
        root->Add(Ptr<TEV::Component>(hourglassPhases.Get()));
}

namespace {

// At most the session's first three adventure-card piles.
std::vector<Ptr<AdventureCardPile>> firstPiles()
{
    // Gives back a list of its own, so the callers do not walk the session's list itself. With two
    // piles it holds two, with five the first three, and without a session none.
    GameSession* session = GetZUDezeSession();
    if (!session)
        return {};
    std::vector<Ptr<AdventureCardPile>> const& piles = session->adventureCardManager.piles;
    return {piles.begin(), piles.begin() + std::min<ptrdiff_t>(3, ptrdiff_t(piles.size()))};
}

}  // namespace

void ShipBuildSceneBase::CreateAdventureCardPiles()
{
    TEV::Component* root = GetRoot();
    if (!root)
        return;
    // Each pile joins the scene before it is set up in its small form.
    for (Ptr<AdventureCardPile> const& pile : firstPiles()) {
        root->Add(Ptr<TEV::Component>(pile.Get()));
        pile->SetupModeSmall(false, nullptr, true);
    }
}

void ShipBuildSceneBase::HideAdventureCardPiles()
{
    for (Ptr<AdventureCardPile> const& pile : firstPiles())
        pile->SetVisible(false);
}

void ShipBuildSceneBase::ShowAdventureCardPiles()
{
    for (Ptr<AdventureCardPile> const& pile : firstPiles())
        pile->SetVisible(true);
}

// Makes one pile for the session's number of players, replacing an earlier one. It is filled and
// placed before it joins the scene, so it never shows at a wrong spot.
void ShipBuildSceneBase::CreateOrdinalTokens()
{
    GameSession* session = GetZUDezeSession();
    TEV::Component* root = GetRoot();
    if (!session || !root)
        return;
    if (ordinalTokensPile)
        ordinalTokensPile->RemoveFromParent();
    ordinalTokensPile = new OrdinalTokensPile(session->GetPlayersCount());
    ordinalTokensPile->createPile();
    PlaceOrdinalTokens();
    root->Add(Ptr<TEV::Component>(ordinalTokensPile.Get()));
}

void ShipBuildSceneBase::PlaceOrdinalTokens()
{
    if (!ordinalTokensPile)
        return;
    // The start for both kinds of building. With 150 from BiggerHeight and no safe area it is 180.
    // Turn-based missions move it to 190; in real time, under a band of 300, the larger of 180 and
    // 310 wins.
    float y = biggerHeight(150.0f, 0.21f) + 30.0f + safeAreaBottom();
    // Clear of the screen's edge, where a device's rim would hide the tokens' side.
    float x = 24.0f;
    if (IsTurnBasedMission()) {
        x = 40.0f;
        y += 10.0f;
    } else {
        // Below the band, whose left holds the time under the hourglass.
        y = std::max(y, MiniatureBandHeight() + 10.0f + safeAreaBottom());
    }
    ordinalTokensPile->SetPosition(x, y);
}

// Grows a height in layout units where the device would show it smaller than the given size in
// inches. Without a game or a virtual screen the plain height comes back, so layout code can call
// it early.
float ShipBuildSceneBase::BiggerHeight(float height, float inches)
{
    Kiln::BaseGame const* game = Kiln::GetGame();
    Kiln::VirtualScreen const* screen = game ? game->GetVirtualScreen() : nullptr;
    return screen ? screen->GetBiggerHeight(height, inches) : height;
}

float ShipBuildSceneBase::SafeOffsetTop()
{
    // The notch of a phone with a notch.
    return Kiln::Utils::IsIPhoneXLayout() ? 44.0f : 0.0f;
}

// Where the pile begins, measured from the top. In the tutorial the panel's height and 20 more are
// added: ShowInstructionLabel puts the panel 10 below the band, which leaves 10 between the panel
// and the pile.
float ShipBuildSceneBase::PileTop() const
{
    // The tutorial's instructions stand between the band and the pile: the tiles a lesson
    // talks of never lie under them.
    Game const* game = GetZUDeze();
    bool const tutorial = game && game->missionHandler && game->missionHandler->GetMissionDescription().isTutorial;
    return MiniatureBandHeight() + (tutorial ? kInstructionPanelHeight + 20.0f : 0.0f);
}

float ShipBuildSceneBase::MiniatureBandHeight() const
{
    // Tall enough that another player's ship shows its shape, with the time under the glass;
    // a wide screen's pile has room to give.
    TEV::Component const* root = GetRoot();
    bool const wide = root && root->GetWidth() > root->GetHeight();
    // The device's least height counts only where it exceeds the band: 128 gives way to 300, or to
    // 460 on a wide screen. The pile, the tokens, the miniatures and the instruction panel are all
    // placed from this value, so a change moves them together.
    return std::max(biggerHeight(128.0f, 0.19f), wide ? kMiniatureBandWide : kMiniatureBand);
}

// The right edge of the visible pile that reaches farthest. Hidden piles take no room, and with
// none visible the answer is 0, the screen's left edge.
float ShipBuildSceneBase::AdventurePilesRight() const
{
    float right = 0.0f;
    for (Ptr<AdventureCardPile> const& pile : firstPiles())
        if (pile && pile->IsVisible())
            right = std::max(right, pile->GetX() + pile->GetWidth());
    return right;
}

float ShipBuildSceneBase::CornerButtonsLeft() const
{
    TEV::Component const* root = GetRoot();
    float const width = root ? root->GetWidth() : 0.0f;
    // The help button stands left of the pause button, both grown to their least size on
    // the device.
    Kiln::BaseGame const* game = Kiln::GetGame();
    Kiln::VirtualScreen const* screen = game ? game->GetVirtualScreen() : nullptr;
    float const button = screen ? screen->GetBiggerWidth(90.0f, 0.18f) : 90.0f;
    // Room for two buttons with 12 beside each: on a root 1000 wide with buttons of 90 this is
    // 1000 - 2 * 102 = 796.
    float left = width - 2.0f * (button + 12.0f);
    if (TEV::Area* help = helpScene ? helpScene->GetHelpButton() : nullptr)
        if (help->GetParent())
            left = std::min(left, help->GetX());
    return left;
}

// Needs the ships, so it runs after they are made: a player without one gets no miniature. The
// miniatures start with no size, and LayOutMiniatureRow gives them their places.
void ShipBuildSceneBase::MakeShipMiniatures()
{
    TEV::Component* root = GetRoot();
    if (!root)
        return;
    for (Player* const player : SessionPlayers()) {
        if (player->IsThisPlayer() || !player->ship)
            continue;
        player->CreateShipMiniature(0.0f, 0.0f, 0.0f, 0.0f, false);
        if (!player->shipMiniature)
            continue;
        player->shipMiniature->SetSynchronising(false);
        player->shipMiniature->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
        root->Add(Ptr<TEV::Component>(player->shipMiniature.Get()));
    }
}

// Shares the width between left and right among the other players. Each one gets a miniature with
// an empty lane to its right, then the gap.
void ShipBuildSceneBase::LayOutMiniatureRow(float left, float right, float top, float gap)
{
    TEV::Component const* root = GetRoot();
    if (!root)
        return;
    // Collected before anything is placed, because the width of one depends on how many there are.
    std::vector<Player*> others;
    for (Player* const player : SessionPlayers())
        if (!player->IsThisPlayer() && player->ship && player->shipMiniature)
            others.push_back(player);
    // Also keeps the division below from running with a count of 0.
    if (others.empty())
        return;
    float const n = float(others.size());
    float const lane = AdventureCardPile::kHeldLaneWidth;
    // With left 200, right 1000, a gap of 20 and three players, each share is (800 - 40) / 3,
    // about 253, and the lane comes off that. On a row too narrow for its lanes the width stops at
    // 0 instead of turning negative.
    float const width = std::max(0.0f, (right - left - gap * (n - 1.0f)) / n - lane);
    // The row ends half a gap above the band's lower edge: a band of 300, a top of 20 and a gap of
    // 20 give 270.
    float const height = std::max(0.0f, MiniatureBandHeight() - top - gap * 0.5f);
    float x = left;
    for (Player* const player : others) {
        ShipMiniature& miniature = *player->shipMiniature;
        miniature.SetPosition(x, top);
        miniature.SetSize(width, height);
        // CreateOtherShip left the ship hidden. The miniature has its place and size by now, so
        // the ship can be fitted into it.
        player->ship->SetVisible(true);
        player->ship->SetupModeMiniature(&miniature, false);
        x += width + lane + gap;
    }
}

// Adds to the list without clearing it, so a caller can put its own components in first. The
// pointers are plain and own nothing; use them at once and do not store them, as a rebuilt
// miniature or panel would leave them pointing at nothing.
void ShipBuildSceneBase::GetNoticeKeepOut(std::vector<TEV::Component*>& out)
{
    for (Player* const player : SessionPlayers())
        if (!player->IsThisPlayer() && player->shipMiniature)
            out.push_back(player->shipMiniature.Get());
    // The player's own ship, cell by cell (its box spans the screen's width), its aside
    // slots and its finish-order slot.
    if (thisShip && thisShip->plan) {
        for (uint32_t row = 0; row < thisShip->plan->height; ++row)
            for (uint32_t column = 0; column < thisShip->plan->width; ++column)
                if (Ptr<ShipSlot> const cell = thisShip->GetSlot(int(column), int(row)))
                    out.push_back(cell.Get());
        if (thisShip->asideSlotsGroups)
            for (Ptr<AsideSlotsGroup> const& group : thisShip->asideSlotsGroups->groups)
                if (group)
                    out.push_back(group.Get());
        if (thisShip->finishOrderSlot)
            out.push_back(thisShip->finishOrderSlot.Get());
    }
    // Once building is over, the button that goes on to the flight.
    GameSession* session = GetZUDezeSession();
    // The button exists only in the finishing state, so the cast gives null during building and
    // nothing is added.
    if (auto* finish = session ? dynamic_cast<FinishState<ShipBuildSceneBase>*>(session->GetCurrentState()) : nullptr;
        finish && finish->continueButton)
        out.push_back(finish->continueButton.Get());
}

// ---- Another ship shown large ------------------------------------------------------------

namespace {

// What is set between the begin and the commit is what gets animated. Only the alpha changes: a
// panel faded to 0 is not switched to invisible here, which matters to code that asks IsVisible.
void fadeTo(TEV::Component& c, uint8_t alpha)
{
    c.BeginAnimation();
    c.SetModelAlpha(alpha);
    c.CommitAnimation(TEV::Component::ANIM_DURATION, kViewsLinear);
}

}  // namespace

// Brings one player's ship up from its miniature to the free space in the middle. Ships shown
// before go back first, so at most one is large; a null miniature stops after that step.
void ShipBuildSceneBase::ShowEnemyShip(Kiln::RefCountedPtr<ShipMiniature> miniature)
{
    HideAllEnemyShips();
    if (!miniature)
        return;
    // Decided before anything fades, because it settles both whether the panel stays and where the
    // space for the ship begins.
    bool const keepsLine = KeepsInstructionOverEnemyShip() && instructionPanel && instructionPanel->IsVisible();
    if (instructionPanel && !keepsLine)
        fadeTo(*instructionPanel, 0);
    Player* owner = nullptr;
    for (Player* const player : SessionPlayers()) {
        if (player->shipMiniature == miniature)
            owner = player;
    }
    // Kept so that ProcessGesture knows a ship is open and HideEnemyShip knows whose miniature to
    // restore.
    shownEnemy = owner;
    if (!owner || !owner->ship)
        return;
    // Between the band of miniatures and this device's ship, scaled down where the board and
    // its aside slots would reach over either.
    float x = 0.0f, y = 128.0f, scale = 1.0f;
    if (TEV::Component const* root = GetRoot()) {
        float bx = 0.0f, by = 0.0f, bw = 0.0f, bh = 0.0f;
        owner->ship->GetBoardBounds(bx, by, bw, bh);
        // Below the line when it stays.
        float const top =
            keepsLine ? instructionPanel->GetY() + instructionPanel->GetHeight() * 0.5f + 10.0f : MiniatureBandHeight();
        float bottom = root->GetHeight();
        if (thisShip) {
            float lx = 0.0f, ly = 0.0f, lw = 0.0f, lh = 0.0f;
            thisShip->GetBoardBounds(lx, ly, lw, lh);
            // The lower limit is the top of the local board, including whatever stands above its
            // box, in screen units. With the ship at 1200, bounds starting at -100 and a scale of
            // 1, it is 1100.
            bottom = thisShip->GetY() + std::min(0.0f, ly) * thisShip->GetScaleY();
        }
        if (bh > 0.0f && bottom - top > 0.0f) {
            // Only shrinks, never enlarges. With top 300, bottom 1100, a board 1000 high starting
            // at -50 and a root 1000 wide, the scale is 0.8, y is 300 + 40 = 340 so that the
            // board's own top lands on 300, and x is 100, which centres the narrower ship.
            scale = std::min(1.0f, (bottom - top) / bh);
            y = top - by * scale;
            x = root->GetWidth() * (1.0f - scale) * 0.5f;
        }
    }
    owner->ship->SetupModeLarge(x, y, scale, miniature.Get(), true, true);
    OnShowEnemyShip();
    // The pile is in the same space. HideAllEnemyShips brings it back.
    if (heap)
        heap->Hide();
    // About a quarter of full strength, which marks whose ship is open. HideEnemyShip brings it
    // back to 255.
    fadeTo(*miniature, 64);
    miniature->AcceptTap(true);
    // With the root taking taps as well, a tap on empty space reaches ProcessGesture and closes
    // the ship.
    if (TEV::Component* root = GetRoot())
        root->AcceptTap(true);
}

// Undoes ShowEnemyShip: the panel and the miniature return to full alpha and the extra tap areas
// go off. The owner is forgotten before the general clean-up, which runs even when no ship was
// open.
void ShipBuildSceneBase::HideEnemyShip()
{
    if (instructionPanel)
        fadeTo(*instructionPanel, 255);
    if (shownEnemy) {
        if (ShipMiniature* miniature = shownEnemy->shipMiniature.Get()) {
            fadeTo(*miniature, 255);
            miniature->AcceptTap(false);
        }
        if (TEV::Component* root = GetRoot())
            root->AcceptTap(false);
        shownEnemy = nullptr;
    }
    HideAllEnemyShips();
}

void ShipBuildSceneBase::HideAllEnemyShips()
{
    // All the other ships go back to their miniatures, not only the open one, so this does not
    // depend on shownEnemy. ShowEnemyShip relies on that when it moves from one ship to the next.
    for (Player* const player : SessionPlayers()) {
        if (!player->IsThisPlayer() && player->ship && player->shipMiniature)
            player->ship->SetupModeMiniature(player->shipMiniature.Get(), true);
    }
    UnhideEnemyShipMiniatures();
    OnHideEnemyShips();
    if (heap)
        heap->Unhide();
}

namespace {

void tintOver(TEV::Component& c, CIwColour colour, float seconds)
{
    c.BeginAnimation();
    c.SetModelColour(colour);
    c.CommitAnimation(seconds, kViewsLinear);
}

}  // namespace

// Puts the other players' miniatures in the background, except the one given: out of sight with
// hide, otherwise darkened together with their ships. A null exception leaves none out.
void ShipBuildSceneBase::EnemyShipMiniaturesHide(ShipMiniature* except, bool hide)
{
    for (Player* const player : SessionPlayers()) {
        ShipMiniature* miniature = player->shipMiniature.Get();
        if (player->IsThisPlayer() || !miniature || miniature == except)
            continue;
        if (hide) {
            miniature->SetVisible(false);
        } else {
            CIwColour const dark{50, 50, 50, 255};
            if (player->ship)
                tintOver(*player->ship, dark, 0.5f);
            tintOver(*miniature, dark, 0.5f);
        }
        // Set for both ways. UnhideEnemyShipMiniatures touches only marked miniatures, so one that
        // is invisible for some other reason is not shown by mistake.
        miniature->dimmed = true;
    }
}

void ShipBuildSceneBase::UnhideEnemyShipMiniatures()
{
    for (Player* const player : SessionPlayers()) {
        ShipMiniature* miniature = player->shipMiniature.Get();
        if (!miniature || !miniature->dimmed)
            continue;
        // The mark does not say which way was used; visibility tells. A miniature still visible
        // was darkened and fades back to white, one that is invisible was hidden and is simply
        // shown.
        if (miniature->IsVisible()) {
            CIwColour const white{255, 255, 255, 255};
            if (player->ship)
                tintOver(*player->ship, white, 0.5f);
            tintOver(*miniature, white, 0.5f);
        } else {
            miniature->SetVisible(true);
        }
        miniature->dimmed = false;
    }
}

// ---- Instruction panel ---------------------------------------------------------------------

namespace {
// The instruction's margins inside its panel (tutorial/dialog.png's rim and some air).
constexpr float kInstructionInsetX = 60.0f;
// Taken off at both sides: a panel of 1289 by 260 leaves the text 1169 by 170.
constexpr float kInstructionInsetY = 45.0f;
}  // namespace

// Builds the panel with its text centred inside and hands the text back through the reference, so
// that the caller can change the words later. The panel is not on the scene yet; the caller adds
// it and chooses its place.
Ptr<TEV::Area> ShipBuildSceneBase::makeTextPanel(float width, float height, Ptr<TEV::BMLabel>& text)
{
    Ptr<TEV::Area> panel = new TEV::Area("tutorial/dialog.png", TEV::Area::BG_IMAGE);
    panel->SetSize(width, height);
    // Positions mean the panel's centre from here on. The callers add half the height to place its
    // top edge, and the growth in ShowInstructionLabel spreads from the middle.
    panel->SetPivot(0.5f, 0.5f);
    panel->SetDrawLayer(3);
    panel->SetAnimLayer(3);
    text = new TEV::BMLabel("#roboto", "", false);
    // On the panel's white face, clear of its rim: three lines shrink to fit inside.
    text->SetSize(width - 2 * kInstructionInsetX, height - 2 * kInstructionInsetY);
    text->SetDrawLayer(3);
    text->SetAnimLayer(3);
    // A deep blue: the light blue of the other captions fades on the panel's white face.
    text->SetColor(10, 88, 140, 255);
    text->SetFontSize2Scale(60);
    text->SetPivot(0.5f, 0.5f);
    text->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    text->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    // A long line wraps in the panel before it shrinks.
    text->SetMultiline(Kiln::TextStyle::MULTILINE_SPLIT_WORDS);
    text->SetTextAutoresizing(true);
    text->SetLinesOffset(10);
    panel->Add(Ptr<TEV::Component>(text.Get()), width * 0.5f, height * 0.5f);
    return panel;
}

// The cell whose centre is nearest to the point. It gives a cell however far away the point is, so
// callers must check the distance or that the point is on the ship. Null only without a ship or
// without cells.
ShipSlot* ShipBuildSceneBase::CellAimedAt(CIwFVec2 drop) const
{
    Ship const* ship = thisShip.Get();
    if (!ship)
        return nullptr;
    ShipSlot* under = nullptr;
    float nearest = 0.0f;
    for (Ptr<ShipSlot> const& cell : ship->slots) {
        if (!cell)
            continue;
        CIwFVec2 const centre = cell->GetWorldPosOfCenter2();
        // Squared distances order the cells just as real ones do, so no root is needed. For a drop
        // at (10, 0) and centres at (0, 0) and (25, 0), 100 beats 225 and the first cell wins.
        float const d2 = (drop.x - centre.x) * (drop.x - centre.x) + (drop.y - centre.y) * (drop.y - centre.y);
        // The first cell is taken whatever its distance, so the starting 0 in nearest is never
        // compared. On a tie the earlier cell stays.
        if (!under || d2 < nearest) {
            under = cell.Get();
            nearest = d2;
        }
    }
    return under;
}

// For a tile that did land, but in another cell than the one it was let go over. It speaks only
// when the aimed cell is empty and on the plan; otherwise the landing needs no explaining.
void ShipBuildSceneBase::SayWhyNotWhereAimed(ShipPart& part, CIwFVec2 drop, ShipSlot const* landing)
{
    Ship const* ship = thisShip.Get();
    ShipSlot* aimed = CellAimedAt(drop);
    if (!ship || !ship->plan || !aimed || !landing || aimed == landing || aimed->HeldPart() ||
        !ship->plan->isValidIndex(uint32_t(aimed->index)))
        return;
    // Let go well inside the cell, not near its edge (a taken cell or one off the plan beside
    // the landing is only a near miss of it).
    CIwFVec2 const centre = aimed->GetWorldPosOfCenter2();
    CIwFVec2 const corner = aimed->GetWorldPosCenter2(CIwFVec2(0.0f, 0.0f));
    // Half the cell's side on the screen, from its centre to its corner, so it follows the ship's
    // scale. For a cell 100 wide it is 50, and the drop must lie less than 0.6 * 50 = 30 from the
    // centre on both axes.
    float const half = std::max(std::fabs(centre.x - corner.x), std::fabs(centre.y - corner.y));
    if (std::fabs(drop.x - centre.x) < 0.6f * half && std::fabs(drop.y - centre.y) < 0.6f * half)
        SayWhyRefused(part, drop);
}

// Shows for a short time why the tile cannot lie where it was let go. Silent for a face-down tile,
// for a drop off the ship, and when the rules name no reason for that cell.
void ShipBuildSceneBase::SayWhyRefused(ShipPart& part, CIwFVec2 drop)
{
    TEV::Component* root = GetRoot();
    Ship* ship = thisShip.Get();
    if (!root || !ship || !part.faceUp || !ship->IsOn(drop.x, drop.y))
        return;
    // The cell under the tile's middle, as a player aims.
    ShipSlot* const under = CellAimedAt(drop);
    char const* key = under ? ShipBuildRuleHelper::RefusalKey(*ship, unsigned(under->index), &part) : nullptr;
    if (!key)
        return;
    Game* game = GetZUDeze();
    // Without the string table the key itself is shown, so the player still sees that something
    // was refused.
    Ptr<TEV::StringManager> const table = game ? game->GetStringManager("buildStrings") : nullptr;
    Kiln::String const text = table ? table->Msg(Kiln::String(key)) : Kiln::String(key);
    // Built because a person let go of a tile: it takes no ids a replay would have to match.
    TEV::RegistrationPause const noIds;
    // Built on the first refusal and used again after that; later ones change only the text, the
    // place and the fade.
    if (!refusalPanel) {
        refusalPanel = makeTextPanel(1289.0f, 260.0f, refusalText);
        root->Add(Ptr<TEV::Component>(refusalPanel.Get()));
        // Over the scene's own texts: it answers what the player just did.
        refusalPanel->SetLayersToAll(6);
    }
    refusalText->SetText(text.c_str());
    // Above the ship the tile was let go over.
    refusalPanel->SetPosition(root->GetWidth() * 0.5f, std::max(refusalPanel->GetHeight() * 0.5f,
                                                                ship->GetY() - refusalPanel->GetHeight() * 0.5f));
    // A second refusal can come while the first is still fading. Unless that animation is dropped,
    // it would go on taking the new text away.
    refusalPanel->clearAnimations();
    refusalPanel->SetVisible(true);
    // Full alpha is set before the animation begins, so it applies at once. After that come the
    // wait of kRefusalSeconds and a fade to 0 over half a second.
    refusalPanel->SetModelAlpha(255);
    refusalPanel->BeginAnimation();
    refusalPanel->AddAnimationDelay(kRefusalSeconds);
    refusalPanel->SetModelAlpha(0);
    refusalPanel->AddAnimColorKeyframe(0.5f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    S3E_TRACE("GAME", "Tile %d refused at cell %d: %s", int(part.GetComponentID()), int(under->index), key);
}

// Covers three cases: a panel already on view gets only new words and the pulse, a hidden one is
// shown and grows in, and the first call builds it. The root is needed only for building.
void ShipBuildSceneBase::ShowInstructionLabel(const Kiln::String& text)
{
    TEV::Component* root = GetRoot();
    if (instructionPanel) {
        // Read before the panel is made visible, as it decides whether the growth below is played.
        // Otherwise each new line of a lesson would make the panel jump.
        bool const shown = instructionPanel->IsVisible();
        instructionPanel->SetVisible(true);
        HighlightInstructionLabel();
        if (instructionText)
            instructionText->SetText(text.c_str());
        if (shown)
            return;
    } else {
        if (!root)
            return;
        GameSession* session = GetZUDezeSession();
        // The earlier setting is kept and put back after building, so the panel and its text take
        // no registration and later components are treated as before.
        bool const registering = session && session->IsRegisteringComponents();
        if (session)
            session->SetRegisteringComponents(false);
        instructionPanel = makeTextPanel(1289.0f, kInstructionPanelHeight, instructionText);
        // Below the band of miniatures, which it would hide.
        root->Add(Ptr<TEV::Component>(instructionPanel.Get()), root->GetWidth() * 0.5f + 50.0f,
                  MiniatureBandHeight() + instructionPanel->GetHeight() * 0.5f + 10.0f);
        instructionText->SetText(text.c_str());
        if (session)
            session->SetRegisteringComponents(registering);
    }
    // The small scale is set outside the animation and is the starting point; the full scale set
    // after the begin is the goal.
    instructionPanel->SetScaleXY(0.1f, 0.1f);
    instructionPanel->BeginAnimation();
    instructionPanel->SetScaleXY(1.0f, 1.0f);
    instructionPanel->CommitAnimation(TEV::Component::ANIM_DURATION, kViewsLinear);
}

// Keeps the panel and its text, so the next ShowInstructionLabel only has to show it again with
// its growth.
void ShipBuildSceneBase::HideInstructionLabel()
{
    if (instructionPanel)
        instructionPanel->SetVisible(false);
}

// Draws the eye to a line that changed while the panel was already there. Before the first
// instruction there is no text and nothing happens.
void ShipBuildSceneBase::HighlightInstructionLabel()
{
    if (!instructionText)
        return;
    instructionText->GetVisualStateParams().SetPulsing(1.0f, Kiln::AnimEaseType(2), 1.01f, 1.0f);
    instructionText->SetVisualState(TEV::Component::VS_PULSING, false);
}

void ShipBuildSceneBase::RegisterShipHotkeys()
{
    TEV::UIManager* ui = Kiln::Singleton<TEV::UIManager>::GetIfAny();
    int number = 0;
    for (Player* const player : SessionPlayers()) {
        // Counts every player, this device's too, so a key follows the player's place in the
        // session. With the local player second of four, the keys are ship1, ship3 and ship4.
        ++number;
        if (ui && !player->IsThisPlayer() && player->shipMiniature) {
            Kiln::String key("ship");
            key.AppendFormat("%d", number);
            // The key is tied to the miniature that exists now, so this has to run after the
            // miniatures are made, and again if they are made anew.
            ui->RegisterTapHotkey(key, player->shipMiniature.Get(), this);
        }
    }
}

// ---- Gestures ------------------------------------------------------------------------------

bool ShipBuildSceneBase::IsAdventurePileShown() const
{
    GameSession const* session = GetZUDezeSession();
    Ptr<Player> const local = session ? session->GetKQThisPlayer() : nullptr;
    return local && local->takenPile;
}

// While the local player holds an adventure pile, no touch reaches what lies under it, and a tap
// puts the pile back. The dropping happens here, in the search for an accepter, because with a
// null result no gesture would be processed afterwards.
Kiln::GestureAccepter* ShipBuildSceneBase::GetGestureAccepter(float x, float y, const char* gestureClass)
{
    if (IsAdventurePileShown()) {
        // Accepters compare the gesture classes' own names by address.
        if (gestureClass == Kiln::TapGestureEvent::CLASS_NAME) {
            // The session and the player need no test: IsAdventurePileShown was true only because
            // both exist and a pile is taken.
            Ptr<Player> const local = GetZUDezeSession()->GetKQThisPlayer();
            local->DropAdventurePile(local->takenPile);
        }
        return nullptr;
    }
    return TEV::Scene::GetGestureAccepter(x, y, gestureClass);
}

bool ShipBuildSceneBase::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    if (!event)
        return false;
    // The casts rest on the class check beside them; an event of another kind leaves both pointers
    // null.
    auto const* tap =
        event->Is(Kiln::TapGestureEvent::CLASS_NAME) ? static_cast<const Kiln::TapGestureEvent*>(event) : nullptr;
    auto const* dragStart = event->Is(Kiln::DragStartGestureEvent::CLASS_NAME)
                                ? static_cast<const Kiln::DragStartGestureEvent*>(event)
                                : nullptr;
    // Either gesture closes the open ship. A tap is used up by that, while a drag start goes on
    // below, so the player can pick up a tile in the same move.
    if (IsEnemyShipShown() && (tap || dragStart)) {
        HideEnemyShip();
        if (tap)
            return true;
    }
    // Null when the accepter is no component. The casts below then give null too, and the event
    // ends up with the base scene.
    auto* component = dynamic_cast<TEV::Component*>(accepter);
    if (tap) {
        if (auto* phases = dynamic_cast<HourglassPhases*>(component))
            return phases->onTap(tap->x, tap->y);
        if (auto* cell = dynamic_cast<ShipSlot*>(component)) {
            // The cell gets its tap, yet the gesture is reported as not handled, unlike the other
            // branches, which pass on the component's own answer or true.
            cell->onTap(tap->x, tap->y);
            return false;
        }
        if (auto* miniature = dynamic_cast<ShipMiniature*>(component))
            return miniature->onTap(tap->x, tap->y);
        if (auto* aside = dynamic_cast<AsideSlot*>(component))
            return aside->onTap(tap->x, tap->y);
        // Testing the component first matters: with no pile and no component, two nulls would
        // compare equal and the pile would be used.
        if (component && component == ordinalTokensPile.Get()) {
            ordinalTokensPile->OnTap();
            return true;
        }
    }
    // Outside the tap block because tokens take drags as well: start, move and end go to the token
    // with their touch id.
    if (auto* token = dynamic_cast<OrdinalToken*>(component)) {
        if (tap) {
            // A tap on a single token opens a closed pile. On an open one it does nothing, but it
            // is still used up, so it does not go on to the base scene.
            if (ordinalTokensPile && !ordinalTokensPile->IsOpen())
                ordinalTokensPile->OnTap();
            return true;
        }
        if (dragStart)
            return token->onDragStart(dragStart->touchId, dragStart->x, dragStart->y);
        if (event->Is(Kiln::DragMoveGestureEvent::CLASS_NAME)) {
            auto const* move = static_cast<const Kiln::DragMoveGestureEvent*>(event);
            return token->onDrag(move->touchId, move->x, move->y, move->dx, move->dy);
        }
        if (event->Is(Kiln::DragEndGestureEvent::CLASS_NAME)) {
            auto const* end = static_cast<const Kiln::DragEndGestureEvent*>(event);
            return token->onDragEnd(end->touchId, end->x, end->y);
        }
    }
    return TEV::Scene::ProcessGesture(accepter, event);
}

}  // namespace KQ
