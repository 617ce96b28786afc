// Turn-based building under the window system's mouse, in small portrait and landscape windows,
// passed from hand to hand or against computers: a tile on a belt (laid there, or turned from
// the pile by a click) is pulled off it towards the ship by a press and a move, with or
// without holding still first, through the platform, the gesture engine and the scene.
#include "KQTurnTable.h"
#include "KQWindowGameFixture.h"

#include "KQAvatar.h"
#include "KQBuildPointsBelt.h"
#include "KQHeap.h"
#include "KQMessageWindowScene.h"
#include "KQOrdinalToken.h"
#include "KQOrdinalTokensPile.h"
#include "KQNextPlayerScene.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipBuildRules.h"
#include "KQShipMiniature.h"
#include "KQShipPartsBelt.h"
#include "KQShipPlan.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVLog.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnCamera.h"
#include "Kiln/KilnRandom.h"

#include "s3eSurface.h"
#include "s3eWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

class TurnBuildMouseTest : public WindowGameFixture {
protected:
    void SetUp() override
    {
        bringUpWindowGame(windowWidth, windowHeight);
        if (HasFatalFailure())
            return;
        game->ChangeLanguage("EN");
    }
    void TearDown() override
    {
        table.scene = nullptr;
        table.session = nullptr;
        WindowGameFixture::TearDown();
    }
    // The building session runs with the game's frame, as in the program.
    void afterUpdate() override
    {
        if (table.session) {
            table.session->ProcessEvents(20);
            table.session->update(20);
        }
    }
    // The table laid: persons passing the device, or one against computers.
    void load()
    {
        TurnTable::Setup how;
        how.computers = computers;
        how.persons = passAndPlay ? persons : 0;
        how.passAndPlay = passAndPlay;
        how.allComputers = false;
        table.Load(*game, how);
        scene = table.scene.Get();
        // The game's frame keeps the scene as its main one, as a started mission's.
        game->changeScene(Ptr<Kiln::BaseScene>(scene));
    }
    // The persons' first turn begun.
    void firstTurn()
    {
        load();
        nextTurn();
    }
    // Frames until a person's turn is begun, the device handed over when it is asked for.
    void nextTurn()
    {
        for (int i = 0; i < 6000 && !playing(); ++i) {
            frame();
            if (scene->nextPlayerScene && scene->nextPlayerScene->IsShown())
                scene->nextPlayerScene->OnTapped();
            // Against computers this device's person picks the plan offered.
            KQ::Player* me = table.session->GetKQThisPlayer().Get();
            if (auto* choose = dynamic_cast<KQ::ShipBuildSceneBase::ChoosePlanState*>(table.session->GetCurrentState()))
                if (me && !me->ship)
                    choose->Confirm();
        }
    }
    void dragOffTheBelts();
    bool playing() const
    {
        return dynamic_cast<KQ::ShipBuildSceneTurn::TurnPlayingState*>(table.session->GetCurrentState()) &&
               !(scene->nextPlayerScene && scene->nextPlayerScene->IsShown()) && scene->GetCurrentPlayer() &&
               scene->GetCurrentPlayer() == table.session->GetThisPlayer().Get();
    }
    // A face-up tile of the pile laid on the belt at its middle, the belt brought round to show
    // it as a tile coming back to a belt is shown: the computers' turns may have filled the
    // belt past its length, and a tile laid at an end would go under the pile there, where a
    // press takes the tile on top.
    Ptr<KQ::ShipPart> tileOnTheBelt(KQ::ShipPartsBelt& belt)
    {
        for (Ptr<KQ::ShipPart> const& part : scene->heap->GetParts()) {
            part->faceUp = true;
            part->updateSide();
            part->SetFacing(TEV::Card::FaceUp);
            CIwFVec2 const middle = belt.GetWorldPosOfCenter2();
            belt.AddShipPart(part.Get(), belt.IsVertical() ? middle.y : middle.x, true, false, false);
            for (int i = 0; i < 30; ++i)
                frame();
            return part;
        }
        return nullptr;
    }
    // No other tile of the belt lies within half a tile of it: a press on it takes it.
    bool standsClear(KQ::ShipPartsBelt& belt, KQ::ShipPart& tile)
    {
        CIwFVec2 const at = tile.GetWorldPosOfCenter2();
        float const half = 0.5f * tile.GetWidth() * tile.GetWorldScaleX();
        for (Ptr<KQ::ShipPart> const& other : belt.GetParts()) {
            CIwFVec2 const there = other->GetWorldPosOfCenter2();
            if (other.Get() != &tile && std::hypot(there.x - at.x, there.y - at.y) < half)
                return false;
        }
        return true;
    }
    // A face-down tile of the pile turned by a click on it, as a player turns one: it goes to
    // the new belt.
    Ptr<KQ::ShipPart> tileTurnedByAClick()
    {
        for (Ptr<KQ::ShipPart> const& part : scene->heap->GetParts()) {
            if (part->faceUp)
                continue;
            std::pair<int, int> const at = WindowPixelOf(*part);
            mouse(SDL_MOUSEBUTTONDOWN, at);
            mouse(SDL_MOUSEBUTTONUP, at);
            for (int i = 0; i < 60; ++i)
                frame();
            // The pile's tiles lie over each other: the click turns the one on top.
            return scene->newBelt->GetParts().empty() ? nullptr : scene->newBelt->GetParts().front();
        }
        return nullptr;
    }

    int windowWidth = 540;
    int windowHeight = 720;
    // Persons passing the device (this many besides the first seat's), or one person against
    // computers.
    bool passAndPlay = true;
    int persons = 1;
    int computers = 0;
    TurnTable table;
    KQ::ShipBuildSceneTurn* scene = nullptr;
};

// The same in a landscape window, where the belts stand upright beside the ship.
class TurnBuildMouseLandscapeTest : public TurnBuildMouseTest {
protected:
    TurnBuildMouseLandscapeTest()
    {
        windowWidth = 720;
        windowHeight = 540;
    }
};

// One person against three computers, as a single-player turn-based game, in the window sizes
// a player has.
class TurnBuildMouseSingleTest : public TurnBuildMouseTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    TurnBuildMouseSingleTest()
    {
        windowWidth = GetParam().first;
        windowHeight = GetParam().second;
        passAndPlay = false;
        computers = 3;
    }
};

// A press on a belt tile and a move away from the belt take the tile along, whether the
// hand held still first or moved at once, quickly or slowly, towards the ship or aslant; the
// tile follows the pointer.
TEST_F(TurnBuildMouseTest, ABeltTileIsDraggedOffByAPressAndAMoveWithoutHolding)
{
    dragOffTheBelts();
}

TEST_F(TurnBuildMouseLandscapeTest, ABeltTileIsDraggedOffByAPressAndAMoveWithoutHolding)
{
    dragOffTheBelts();
}

TEST_P(TurnBuildMouseSingleTest, ABeltTileIsDraggedOffByAPressAndAMoveWithoutHolding)
{
    dragOffTheBelts();
}

INSTANTIATE_TEST_SUITE_P(Windows, TurnBuildMouseSingleTest,
                         ::testing::Values(std::pair<int, int>{540, 720}, std::pair<int, int>{1000, 500},
                                           std::pair<int, int>{480, 800}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// A click on the hand-over screen gives the board to the next person, wherever the window
// is clicked and wherever the pointer was before.
TEST_F(TurnBuildMouseTest, AClickOnTheHandOverScreenGivesTheBoardToTheNextPerson)
{
    firstTurn();
    ASSERT_TRUE(playing());
    scene->EndTurnOutOfTime();
    for (int i = 0; i < 600 && !(scene->nextPlayerScene && scene->nextPlayerScene->IsShown()); ++i)
        frame();
    ASSERT_TRUE(scene->nextPlayerScene && scene->nextPlayerScene->IsShown());
    for (int i = 0; i < 60; ++i)
        frame();
    std::pair<int, int> const centre{windowWidth / 2, windowHeight / 2};
    mouse(SDL_MOUSEMOTION, {windowWidth - 5, windowHeight - 5});
    mouse(SDL_MOUSEBUTTONDOWN, centre);
    mouse(SDL_MOUSEBUTTONUP, centre);
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_FALSE(scene->nextPlayerScene->IsShown()) << "the click answered";
    EXPECT_TRUE(playing());
}

// Four persons passing the device, whoever the shuffled order puts first: each, once a click
// has taken the hand-over screen away, finds their own ship alone along the bottom. The
// first seat's ship, laid out large before the order was drawn, waits in its miniature as the
// others' do, so no other avatar or name lies under the one on turn.
TEST_F(TurnBuildMouseTest, EachPersonOnTurnFindsOnlyTheirOwnShipLarge)
{
    persons = 3;
    int othersFirst = 0;
    for (uint32_t seed = 7301; seed < 7307; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        game->GetRandom() = Kiln::Random(seed);
        load();
        std::vector<KQ::Player*> const seats = scene->SessionPlayers();
        ASSERT_EQ(seats.size(), 4u);
        for (int turn = 0; turn < 4; ++turn) {
            SCOPED_TRACE("turn " + std::to_string(turn + 1));
            for (int i = 0; i < 6000 && !(scene->nextPlayerScene && scene->nextPlayerScene->IsShown()); ++i)
                frame();
            ASSERT_TRUE(scene->nextPlayerScene && scene->nextPlayerScene->IsShown());
            for (int i = 0; i < 60; ++i)
                frame();
            std::pair<int, int> const centre{windowWidth / 2, windowHeight / 2};
            mouse(SDL_MOUSEBUTTONDOWN, centre);
            mouse(SDL_MOUSEBUTTONUP, centre);
            for (int i = 0; i < 600 && !playing(); ++i)
                frame();
            ASSERT_TRUE(playing());
            KQ::Player* const onTurn = scene->GetCurrentPlayer();
            if (turn == 0 && onTurn != seats.front())
                ++othersFirst;
            for (size_t k = 0; k < seats.size(); ++k) {
                ASSERT_TRUE(seats[k]->ship);
                bool const drawn = seats[k]->ship->IsVisible() && seats[k]->ship->GetParent() == scene->GetRoot();
                EXPECT_EQ(drawn, seats[k] == onTurn) << "the ship of seat " << k + 1;
            }
            ASSERT_TRUE(onTurn->ship->avatar);
            EXPECT_EQ(onTurn->ship->avatar->GetParent(), onTurn->ship.Get());
            scene->EndTurnOutOfTime();
            for (int i = 0; i < 50 && playing(); ++i)
                frame();
        }
    }
    EXPECT_GT(othersFirst, 0) << "no seed put another seat than the first on turn first";
}

void TurnBuildMouseTest::dragOffTheBelts()
{
    struct Case {
        const char* what;
        int belt;  // 0 the shared belt, 1 the new one, 2 the players', 3 the new one by a click on the pile
        int heldMs;
        int steps;
        float aslant;  // of the way along the belt, beside the way to the ship
        int firstPx = 0;         // moves of two pixels towards the ship first, then on in steps
        int alongPx = 0;         // moves of three pixels along the belt first, as a hand's jitter
        bool laterTurn = false;  // in the person's next turn, the others' turns played between
    };
    Case const cases[] = {
        {"moved at once", 0, 0, 10, 0.0f},
        {"held first", 0, 300, 10, 0.0f},
        {"moved slowly", 0, 0, 60, 0.0f},
        {"aslant", 0, 0, 10, 0.8f},
        {"slowly aslant", 0, 0, 60, 0.8f},
        {"from the new belt", 1, 0, 10, 0.0f},
        {"from the players' belt", 2, 0, 10, 0.0f},
        {"steeply aslant", 0, 0, 10, 1.5f},
        {"a few pixels, then onto the ship", 0, 0, 10, 0.0f, 3},
        {"a few pixels aslant, then onto the ship", 0, 0, 10, 0.8f, 3},
        {"a jitter along the belt, then onto the ship", 0, 0, 10, 0.0f, 0, 3},
        {"turned by a click", 3, 0, 10, 0.0f},
        {"turned by a click, a few pixels first", 3, 0, 10, 0.0f, 3},
        {"in a later turn", 0, 0, 10, 0.0f, 0, 0, true},
        {"in a later turn, turned by a click", 3, 0, 10, 0.0f, 0, 0, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        firstTurn();
        ASSERT_TRUE(playing());
        if (c.laterTurn) {
            // The clock runs out: the turn ends whatever is left to spend.
            scene->EndTurnOutOfTime();
            for (int i = 0; i < 50 && playing(); ++i)
                frame();
            ASSERT_FALSE(playing()) << "the turn ended";
            nextTurn();
            ASSERT_TRUE(playing());
        }
        KQ::ShipPartsBelt* belt = c.belt == 0                  ? scene->ordinalBelt.Get()
                                  : c.belt == 1 || c.belt == 3 ? scene->newBelt.Get()
                                                               : scene->playersBelt.Get();
        Ptr<KQ::ShipPart> const tile = c.belt == 3 ? tileTurnedByAClick() : tileOnTheBelt(*belt);
        ASSERT_TRUE(tile);
        ASSERT_TRUE(standsClear(*belt, *tile)) << "the tile lies in a pile of " << belt->GetParts().size();
        ASSERT_TRUE(scene->thisShip);
        std::pair<int, int> const from = WindowPixelOf(*tile);
        // To the ship's middle, or as far again along the belt beside it.
        std::pair<int, int> to = WindowPixelOf(*scene->thisShip);
        if (belt->IsVertical())
            to.second += int(c.aslant * float(std::abs(to.first - from.first)));
        else
            to.first += int(c.aslant * float(std::abs(to.second - from.second)));
        mouse(SDL_MOUSEBUTTONDOWN, from);
        for (int ms = 0; ms < c.heldMs; ms += 20)
            frame();
        for (int px = 1; px <= c.alongPx; ++px)
            mouse(SDL_MOUSEMOTION,
                  {from.first + (belt->IsVertical() ? 0 : 3 * px), from.second + (belt->IsVertical() ? 3 * px : 0)});
        float const way = std::hypot(float(to.first - from.first), float(to.second - from.second));
        for (int px = 1; px <= c.firstPx; ++px)
            mouse(SDL_MOUSEMOTION, {from.first + int(std::lround(float(px * 2 * (to.first - from.first)) / way)),
                                    from.second + int(std::lround(float(px * 2 * (to.second - from.second)) / way))});
        for (int k = 1; k <= c.steps; ++k)
            mouse(SDL_MOUSEMOTION, {from.first + (to.first - from.first) * k / c.steps,
                                    from.second + (to.second - from.second) * k / c.steps});
        EXPECT_TRUE(scene->IsDragging()) << "the tile left the belt";
        EXPECT_EQ(scene->GetDraggedComponent(), tile.Get());
        std::pair<int, int> const now = WindowPixelOf(*tile);
        auto far = [](std::pair<int, int> a, std::pair<int, int> b) {
            return std::hypot(a.first - b.first, a.second - b.second);
        };
        EXPECT_LT(far(now, to), far(from, to) / 2)
            << "the tile follows the pointer: from " << from.first << "," << from.second << " to " << to.first << ","
            << to.second << ", at " << now.first << "," << now.second;
        mouse(SDL_MOUSEBUTTONUP, to);
        for (int i = 0; i < 30; ++i)
            frame();
    }
}

// Against computers, the person's own turn is told in the session's log as the computers'
// are: a tile turned face up by a click and welded by a drag, and the end of the turn.
TEST_P(TurnBuildMouseSingleTest, ThePersonsOwnTurnIsInTheLog)
{
    firstTurn();
    ASSERT_TRUE(playing());
    KQ::Player* me = table.session->GetKQThisPlayer().Get();
    ASSERT_TRUE(me && me->ship && scene->thisShip.Get() == me->ship.Get());
    Ptr<KQ::ShipPart> const tile = tileTurnedByAClick();
    ASSERT_NE(tile, nullptr) << "a tile turned face up";
    // Dragged onto a cell the ship offers it, the one nearest the ship's first tile.
    KQ::Ship& ship = *me->ship;
    ship.FillValidSlotIndicesForPart(Kiln::RefCountedPtr<KQ::ShipPart>(tile.Get()), false);
    std::vector<uint32_t> offered(ship.validSlotIndices.begin(), ship.validSlotIndices.end());
    std::sort(offered.begin(), offered.end());
    ship.ResetValidSlotIndices(true);
    int const cell = offered.empty() ? -1 : int(offered.front());
    ASSERT_GE(cell, 0) << "a cell for the tile";
    std::pair<int, int> const from = WindowPixelOf(*tile), to = WindowPixelOf(*ship.GetSlot(cell));
    mouse(SDL_MOUSEBUTTONDOWN, from);
    for (int k = 1; k <= 12; ++k)
        mouse(SDL_MOUSEMOTION,
              {from.first + (to.first - from.first) * k / 12, from.second + (to.second - from.second) * k / 12});
    mouse(SDL_MOUSEBUTTONUP, to);
    for (int i = 0; i < 60; ++i)
        frame();
    ASSERT_EQ(tile->state, KQ::ShipPart::OnShip) << "welded (aimed at cell " << cell << ")";
    // The turn's clock runs out (the button would ask for more points spent first).
    scene->EndTurnOutOfTime();
    for (int i = 0; i < 300; ++i)
        frame();
    EXPECT_NE(scene->GetCurrentPlayer(), me) << "the turn passed on";
    ASSERT_NE(table.session->log, nullptr);
    // The person's lines: the name as the log writes it, in the person's colour.
    std::string const colour = me->GetMsgName().c_str();
    std::string said;
    bool turned = false, welded = false, ended = false;
    for (int i = 0; i < table.session->log->GetEntriesCount(); ++i) {
        std::string const line = table.session->log->GetEntryText(i).c_str();
        said += line + "\n";
        bool const mine = line.find(colour) != std::string::npos;
        turned = turned || (mine && line.find("face up") != std::string::npos);
        welded = welded || (mine && line.find("welded") != std::string::npos);
        ended = ended || (mine && line.find("ends the turn") != std::string::npos);
    }
    EXPECT_TRUE(turned) << "the turned tile:\n" << said;
    EXPECT_TRUE(welded) << "the weld:\n" << said;
    EXPECT_TRUE(ended) << "the end of the turn:\n" << said;
}

// Where a held tile counts as let go: its middle, ahead by the offset it is held at.
CIwFVec2 dropPoint(TEV::Component& tile)
{
    CIwFVec2 const middle = tile.GetWorldPosOfCenter2(), offset = tile.GetDraggingCorelationAttachOffset();
    return CIwFVec2(middle.x + offset.x, middle.y + offset.y);
}

// A tile let go with its middle over a cell that refuses it, beside one that takes it: it
// lands on the open cell, and the player is told why not where it was aimed.
TEST_P(TurnBuildMouseSingleTest, ATileLetGoOverARefusingCellIsToldWhy)
{
    firstTurn();
    ASSERT_TRUE(playing());
    KQ::Player* me = table.session->GetKQThisPlayer().Get();
    ASSERT_TRUE(me && me->ship);
    KQ::Ship& ship = *me->ship;
    Ptr<KQ::ShipPart> tile;
    int refusing = -1;
    // A tile turned face up, and a free cell of the plan that refuses it beside one that
    // takes it (another tile when this one has none).
    for (int tries = 0; tries < 6 && refusing < 0; ++tries) {
        tile = tileTurnedByAClick();
        ASSERT_NE(tile, nullptr);
        ship.FillValidSlotIndicesForPart(Kiln::RefCountedPtr<KQ::ShipPart>(tile.Get()), false);
        std::set<uint32_t> const open(ship.validSlotIndices.begin(), ship.validSlotIndices.end());
        ship.ResetValidSlotIndices(true);
        int const width = int(ship.plan->width);
        for (uint32_t index : ship.plan->indices) {
            int const i = int(index);
            if (open.count(index) || ship.GetPart(i) || !KQ::ShipBuildRuleHelper::RefusalKey(ship, index, tile.Get()))
                continue;
            for (int n : {i - 1, i + 1, i - width, i + width})
                if (n >= 0 && open.count(uint32_t(n)) && (n / width == i / width || n % width == i % width))
                    refusing = i;
            if (refusing >= 0)
                break;
        }
    }
    ASSERT_GE(refusing, 0) << "no refusing cell beside an open one";
    const char* const key = KQ::ShipBuildRuleHelper::RefusalKey(ship, unsigned(refusing), tile.Get());
    KQ::ShipSlot& aimed = *ship.GetSlot(refusing);
    std::pair<int, int> const from = WindowPixelOf(*tile);
    std::pair<int, int> to = WindowPixelOf(aimed);
    mouse(SDL_MOUSEBUTTONDOWN, from);
    for (int k = 1; k <= 12; ++k)
        mouse(SDL_MOUSEMOTION,
              {from.first + (to.first - from.first) * k / 12, from.second + (to.second - from.second) * k / 12});
    // The tile is held a little off the pointer: the hand moves until its middle, where the
    // drop counts, is over the cell.
    for (int round = 0; round < 3; ++round) {
        CIwFVec2 const drop = dropPoint(*tile);
        CIwFVec2 const target = aimed.GetWorldPosOfCenter2();
        Kiln::Camera* camera = tile->GetCamera();
        ASSERT_NE(camera, nullptr);
        CIwFVec2 const a = camera->WorldToSurfaceCoords2(drop, true), b = camera->WorldToSurfaceCoords2(target, true);
        float const ratio = float(windowWidth) / float(s3eSurfaceGetWidth());
        to = {to.first + int(std::lround((b.x - a.x) * ratio)), to.second + int(std::lround((b.y - a.y) * ratio))};
        mouse(SDL_MOUSEMOTION, to);
    }
    ASSERT_EQ(scene->CellAimedAt(dropPoint(*tile)), &aimed) << "aimed at cell " << refusing;
    mouse(SDL_MOUSEBUTTONUP, to);
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(tile->state, KQ::ShipPart::OnShip) << "landed on the open cell beside";
    EXPECT_EQ(ship.GetPart(refusing).Get(), nullptr);
    ASSERT_TRUE(scene->refusalPanel && scene->refusalPanel->IsVisible() && scene->refusalText)
        << "the refusal told for cell " << refusing;
    Ptr<TEV::StringManager> const texts = game->GetStringManager("buildStrings");
    ASSERT_TRUE(texts);
    EXPECT_EQ(std::string(scene->refusalText->GetText()), texts->Msg(Kiln::String(key)).c_str()) << key;
}

// The person finishes first by a click on the lowest finish token and the dialogue's "Finish";
// the computers build on and the last of them ends building. Under "Continue" nothing of the
// last computer's turn stays: no thinking robot, and the status line says building is over,
// not whose turn it is.
TEST_P(TurnBuildMouseSingleTest, WhenBuildingEndsNothingOfTheLastTurnStays)
{
    firstTurn();
    ASSERT_TRUE(playing());
    KQ::Player* me = table.session->GetKQThisPlayer().Get();
    ASSERT_TRUE(me && scene->ordinalTokensPile);
    KQ::OrdinalToken* lowest = scene->ordinalTokensPile->GetLowestToken();
    ASSERT_NE(lowest, nullptr);
    // Dragged onto the ship, as the finish token is laid.
    std::pair<int, int> const from = WindowPixelOf(*lowest), to = WindowPixelOf(*scene->thisShip);
    mouse(SDL_MOUSEBUTTONDOWN, from);
    for (int k = 1; k <= 12; ++k)
        mouse(SDL_MOUSEMOTION,
              {from.first + (to.first - from.first) * k / 12, from.second + (to.second - from.second) * k / 12});
    mouse(SDL_MOUSEBUTTONUP, to);
    for (int i = 0; i < 30; ++i)
        frame();
    // While the first rounds are protected the game asks first.
    bool const asked = game->messageWindow && !game->messageWindow->buttonViews.empty();
    if (asked) {
        ASSERT_TRUE(game->messageWindow->buttonViews.front());
        std::pair<int, int> const yes = WindowPixelOf(*game->messageWindow->buttonViews.front());
        mouse(SDL_MOUSEBUTTONDOWN, yes);
        mouse(SDL_MOUSEBUTTONUP, yes);
    }
    for (int i = 0; i < 30; ++i)
        frame();
    ASSERT_EQ(me->state, KQ::Player::FinishedBuilding) << "the person took a finish token (asked: " << asked << ")";
    // The robots that stand for the computers' turns, as they come and go.
    using Finish = KQ::ShipBuildSceneBase::FinishState<KQ::ShipBuildSceneBase>;
    std::vector<Ptr<TEV::Area>> robots;
    for (int i = 0; i < 60000 && !dynamic_cast<Finish*>(table.session->GetCurrentState()); ++i) {
        frame();
        if (auto* turn = dynamic_cast<KQ::ShipBuildSceneTurn::TurnPlayingState*>(table.session->GetCurrentState()))
            if (turn->aiThinkingImage && std::find(robots.begin(), robots.end(), turn->aiThinkingImage) == robots.end())
                robots.push_back(turn->aiThinkingImage);
    }
    auto* finish = dynamic_cast<Finish*>(table.session->GetCurrentState());
    ASSERT_NE(finish, nullptr) << "building ended";
    EXPECT_FALSE(robots.empty()) << "a robot stood for the computers' turns";
    for (int i = 0; i < 100; ++i)
        frame();
    ASSERT_TRUE(finish->continueButton && finish->continueButton->IsVisible());
    for (Ptr<TEV::Area> const& robot : robots) {
        // On the scene and seen: it and each of its parents up to the scene's root visible.
        bool shown = robot->IsVisible();
        TEV::Component* up = robot->GetParent();
        while (shown && up && up != scene->GetRoot()) {
            shown = up->IsVisible();
            up = up->GetParent();
        }
        EXPECT_FALSE(shown && up == scene->GetRoot()) << "a computer's thinking robot still shown under Continue";
    }
    ASSERT_TRUE(scene->statusBar && scene->statusBar->GetLabel());
    Ptr<TEV::StringManager> const texts = game->GetStringManager("buildStrings");
    ASSERT_TRUE(texts);
    EXPECT_EQ(std::string(scene->statusBar->GetLabel()->GetText()), texts->Msg(Kiln::String("build_end")).c_str());
}

// Turn-based building in the window it has, started at its size or resized to it while a
// turn is played: every part of the board is drawn inside the window, none over another,
// and together they reach across it.
struct BoardWindow {
    int width, height;
    int fromWidth, fromHeight;  // 0: started at the size
    bool passAndPlay = false;   // two persons passing the device, else one against computers
};

class TurnBuildWindowTest : public TurnBuildMouseTest, public ::testing::WithParamInterface<BoardWindow> {
protected:
    TurnBuildWindowTest()
    {
        BoardWindow const w = GetParam();
        windowWidth = w.fromWidth ? w.fromWidth : w.width;
        windowHeight = w.fromWidth ? w.fromHeight : w.height;
        passAndPlay = w.passAndPlay;
        computers = w.passAndPlay ? 0 : 3;
    }
    struct Box {
        std::string what;
        float x0, y0, x1, y1;
    };
    // A rectangle of a component's own space in window pixels.
    Box onWindow(const char* what, TEV::Component& c, float x, float y, float w, float h) const
    {
        Kiln::Camera* camera = c.GetCamera();
        float const ratio = float(windowWidth) / float(s3eSurfaceGetWidth());
        auto pixel = [&](float px, float py) {
            CIwFVec2 const world = c.GetWorldPos2(CIwFVec2(px, py));
            CIwFVec2 const s = camera ? camera->WorldToSurfaceCoords2(world, true) : world;
            return CIwFVec2(s.x * ratio, s.y * ratio);
        };
        CIwFVec2 const a = pixel(x, y), b = pixel(x + w, y + h);
        return Box{what, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
    Box whole(const char* what, TEV::Component& c) const
    {
        return onWindow(what, c, 0.0f, 0.0f, c.GetWidth(), c.GetHeight());
    }
};

TEST_P(TurnBuildWindowTest, TheBoardFillsTheWindowWithNothingOverAnother)
{
    BoardWindow const w = GetParam();
    firstTurn();
    ASSERT_TRUE(playing());
    if (w.fromWidth) {
        // The window system's resize, as a drag of the window's edge gives it.
        SDL_SetWindowSize(s3eGetSDLWindow(), w.width, w.height);
        windowWidth = w.width;
        windowHeight = w.height;
        for (int i = 0; i < 30; ++i)
            frame();
    }
    ASSERT_EQ(s3eSurfaceGetWidth(), w.width);
    ASSERT_EQ(s3eSurfaceGetHeight(), w.height);
    std::string const name = std::to_string(w.width) + "x" + std::to_string(w.height) +
                             (w.fromWidth ? " resized" : "") + (w.passAndPlay ? " passed from hand to hand" : "");

    KQ::Ship& ship = *scene->thisShip;
    float bx = 0.0f, by = 0.0f, bw = 0.0f, bh = 0.0f;
    ship.GetBoardBounds(bx, by, bw, bh);
    std::vector<Box> parts = {whole("the shared belt", *scene->ordinalBelt),
                              whole("the players' belt", *scene->playersBelt),
                              whole("the new belt", *scene->newBelt),
                              whole("the pile", *scene->heap),
                              whole("the points belt", *scene->GetBuildPointsBelt()),
                              whole("the end-turn button", *scene->endTurnButton),
                              onWindow("the ship's board", ship, bx, by, bw, bh)};
    for (KQ::Player* const player : scene->SessionPlayers())
        if (player->shipMiniature && player->shipMiniature->IsVisible())
            parts.push_back(whole("a miniature", *player->shipMiniature));
    float right = 0.0f;
    for (Box const& a : parts) {
        EXPECT_TRUE(a.x0 >= -2.0f && a.y0 >= -2.0f && a.x1 <= float(w.width) + 2.0f && a.y1 <= float(w.height) + 2.0f)
            << name << ": " << a.what << " at " << a.x0 << "," << a.y0 << " - " << a.x1 << "," << a.y1
            << " is not inside the window";
        right = std::max(right, a.x1);
        for (Box const& b : parts) {
            if (&a >= &b || (a.what == "the pile" && b.what == "the new belt"))
                continue;
            bool const over = a.x0 < b.x1 - 2.0f && b.x0 < a.x1 - 2.0f && a.y0 < b.y1 - 2.0f && b.y0 < a.y1 - 2.0f;
            EXPECT_FALSE(over) << name << ": " << a.what << " (" << a.x0 << "," << a.y0 << " - " << a.x1 << "," << a.y1
                               << ") and " << b.what << " (" << b.x0 << "," << b.y0 << " - " << b.x1 << "," << b.y1
                               << ") lie over each other";
        }
    }
    EXPECT_GT(right, 0.85f * float(w.width)) << name << ": the board ends at " << right << " of " << w.width;
    // The way from each belt to the ship crosses the belt: a tile pulled straight towards the
    // ship leaves it instead of scrolling it.
    Box const& board = parts[6];
    for (size_t i = 0; i < 3; ++i) {
        KQ::ShipPartsBelt const& belt = i == 0 ? *scene->ordinalBelt : i == 1 ? *scene->playersBelt : *scene->newBelt;
        float const dx = (board.x0 + board.x1 - parts[i].x0 - parts[i].x1) / 2.0f;
        float const dy = (board.y0 + board.y1 - parts[i].y0 - parts[i].y1) / 2.0f;
        EXPECT_GT(std::abs(belt.IsVertical() ? dx : dy), std::abs(belt.IsVertical() ? dy : dx))
            << name << ": from " << parts[i].what << " the ship lies along the belt";
    }
    // A wide window gives the ship the height the belts leave it beside them.
    if (w.width > w.height) {
        EXPECT_GT(board.y1 - board.y0, 0.4f * float(w.height)) << name << ": the ship's board is small";
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, TurnBuildWindowTest,
                         ::testing::Values(BoardWindow{1000, 500, 0, 0}, BoardWindow{1000, 500, 540, 720},
                                           BoardWindow{540, 720, 1000, 500}, BoardWindow{540, 720, 0, 0},
                                           BoardWindow{1000, 500, 0, 0, true}, BoardWindow{1000, 500, 540, 720, true}),
                         [](const ::testing::TestParamInfo<BoardWindow>& info) {
                             std::string name =
                                 std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                             if (info.param.fromWidth)
                                 name += "_from_" + std::to_string(info.param.fromWidth) + "x" +
                                         std::to_string(info.param.fromHeight);
                             return info.param.passAndPlay ? name + "_passed" : name;
                         });

}  // namespace
