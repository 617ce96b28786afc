// Projectiles against ships: the dice pick the line and the first tile there decides; a
// person's defence and piece choices go through the sub-states; a broken ship keeps one
// piece, also when the choice event is damaged; online previews leave everything as it was,
// and two devices fed the same events, and a replay of the log, end with the same ships.
#include "KQFlightEvents.h"
#include "KQFlightLane.h"
#include "KQFlightScene.h"
#include "KQFlightSceneBreakingStates.h"
#include "KQFlightSceneInfoPanel.h"
#include "KQFlightSceneMessageStates.h"
#include "KQFlightScenePoweringStates.h"
#include "KQFlightSceneProjectileStates.h"
#include "KQFlightSceneStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPart.h"
#include "KQShipPartHelper.h"
#include "KQShipPartType.h"
#include "KQShipTokenManager.h"
#include "KQTokens.h"

#include "KQComputerFlight.h"
#include "KQFlightTestGame.h"
#include "KQSessionFixture.h"

#include "TEV/TEVAchievement.h"
#include "TEV/TEVAchievements.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVEventSaver.h"
#include "TEV/TEVLog.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnBaseEventManager.h"
#include "Kiln/KilnRandom.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

using KQ::FlightScene;

// A tile of a case: its type and its four connectors (left, top, right, bottom).
struct CaseTile {
    // Looked up by this name in ShipPartTypeManager when Fly builds the part, so it has to be the
    // exact name of a tile type.
    const char* type;
    // Passed to CreateShipPart in this order. The cases use two values: 0 for a smooth side and 3
    // for a side with a connector, so {3, 0, 3, 3} is a tile smooth at the top and open on its
    // other sides.
    uint8_t left, top, right, bottom;
};

namespace {

// The class I ship, grid 5 x 5 from board column and row 5: the cell in front of the
// starting cabin's left neighbour (board column 6, row 6) is the first one a projectile from
// above meets in column 6; the cells right of it and below it join it to the cabin.
constexpr int kFront = 6;
// Indices run row by row, five to a row: 7 is row 1, column 2, straight above the starting cabin
// at index 12 (row 2, column 2).
constexpr int kRight = 7;
// Row 2, column 1: 2 * 5 + 1 = 11, directly left of the starting cabin.
constexpr int kBelow = 11;
// The grid starts at board column 5 and kFront is in grid column 1, so 5 + 1 = 6. A line is the
// sum of two dice, so it is compared with board columns, not with grid indices.
constexpr int kFrontColumn = 6;
// Grid column 4, the rightmost (5 + 4 = 9). The layouts flown with this line put no tile at
// indices 4, 9, 14, 19 or 24, so a projectile there meets nothing.
constexpr int kEmptyColumn = 9;

// The first seed whose dice give lines the test accepts, two dice a line.
uint32_t SeedFor(size_t count, const std::function<bool(const std::vector<int>&)>& accept)
{
    // The search starts at 1, so 0 is free to mean that no seed was found. A fresh generator is
    // made for each seed, which makes the result the same on each run.
    for (uint32_t seed = 1; seed < 100000; ++seed) {
        Kiln::Random random(seed);
        std::vector<int> lines;
        // Draws the dice the way the projectile state is expected to: two calls of GetRand a line,
        // each turned into a face by the scene's own DieFace. Line i therefore uses draws 2i and
        // 2i + 1, and a state that drew anything in between would get other lines than the ones
        // accepted here.
        for (size_t i = 0; i < count; ++i) {
            int const a = FlightScene::DieFace(random.GetRand());
            lines.push_back(a + FlightScene::DieFace(random.GetRand()));
        }
        // The predicate sees the whole list at once, so it can ask for a combination, such as two
        // lines in the same column.
        if (accept(lines))
            return seed;
    }
    // Not a usable seed but the mark of a failed search; the preset dice test asserts against it
    // before it seeds the game.
    return 0;
}

// One projectile, one line. Two dice reach 2 to 12, so any other line runs through the whole
// search and gives 0.
uint32_t SeedForLine(int line)
{
    return SeedFor(1, [line](const std::vector<int>& lines) { return lines[0] == line; });
}

}  // namespace

// Base for the tests on projectiles. A test calls Fly to build the ships and enter the flight,
// seeds the game's random generator where the lines matter, pushes a state with SetSubState and
// lets RunUntilPopped play the person's part frame by frame. Seeding comes after Fly, so that
// nothing drawn while the flight is set up shifts the dice.
class ProjectileImpactTest : public GameSessionFixture<FlightTestGame> {
protected:
    void SetUp() override
    {
        // The base fixture comes first: the lines below already use the game it provides.
        GameSessionFixture::SetUp();
        s3eFileReadConfig();
        game->LoadGameData();
        ASSERT_TRUE(game->CanStartMission());
    }

    // Two fliers; player 0 is this device's person with the tiles put at the grid indices.
    // Without a tile of its own the cell right of the front one holds cargo, which joins the
    // starting engine above it to the cabin.
    void Fly(std::map<int, CaseTile> tiles, int players = 2, bool personHere = true)
    {
        // emplace does nothing when the key is there already, so a case with its own tile at
        // kRight, such as the shield, keeps it. The map is taken by value, so the caller's case is
        // not changed by this.
        tiles.emplace(kRight, CaseTile{"cargo2", 3, 3, 3, 3});
        // Has to come before the tiles: the loop below puts parts into the slots of the ships that
        // the players have by then.
        ASSERT_TRUE(PrepareComputerFlight(*game, *session, players));
        for (int p = 0; p < players; ++p)
            for (auto const& [index, tile] : tiles) {
                // Each player gets the same layout, so both ships meet the same projectile in the
                // same way and differ only in what their owners decide.
                Ptr<KQ::ShipSlot> const slot = ship(p).GetSlot(index);
                ASSERT_TRUE(slot) << index;
                // A case may not name a cell that the starting ship fills, such as the cabin at
                // index 12; putting a part there would replace the tile the layout hangs on.
                ASSERT_FALSE(slot->GetPart()) << index;
                slot->PutPart(
                    KQ::ShipPartHelper::CreateShipPart(KQ::ShipPartTypeManager::Get()->Get(Kiln::String(tile.type)),
                                                       tile.left, tile.top, tile.right, tile.bottom, nullptr));
            }
        // Player 0 is a person: on this device, or on another one while this device runs the
        // computer opponent.
        session->GetKQPlayer(0)->RemoveAI();
        // RunUntilPopped reads this flag: with personHere false it answers nothing for player 0,
        // and his decisions must come in as events.
        session->GetKQPlayer(0)->local = personHere;
        // The device's own player is the person when he sits here, otherwise the computer opponent
        // in seat 1.
        session->SetThisPlayer(session->GetKQPlayer(personHere ? 0 : 1).Get());
        game->StartFlightPhase();
        // One frame has to run before the current scene is read; the cast then gives null for any
        // other kind of scene, which the check below reports.
        RunFlightFrame(*game);
        scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
        ASSERT_NE(scene, nullptr);
    }

    // A reference into the current session. Fetch it anew after FreshSession, since the players
    // and ships are then different ones.
    KQ::Ship& ship(int p) { return *session->GetKQPlayer(p)->ship; }
    // Turns player ids into the list of weak pointers that the states take, in the order given.
    std::vector<Kiln::WeakPtr<KQ::Player>> targets(std::vector<int> ids)
    {
        std::vector<Kiln::WeakPtr<KQ::Player>> out;
        for (int id : ids)
            out.push_back(session->GetKQPlayer(id).Get());
        return out;
    }

    // The person answers: taps the token tile (none: rejects) and accepts; keeps the piece
    // offered. Frames until the state has popped, a bounded number of them.
    void RunUntilPopped(FlightScene::ProjectileImpactState* state, int tapIndex = -1, int frames = 20000,
                        const std::function<void()>& eachFrame = {})
    {
        // Step 14 is the one the state rests on when its series is over. The frame limit keeps a
        // state that hangs from blocking the test run; the check after the loop turns that into a
        // failure.
        for (int i = 0; i < frames && state->GetStep() != 14; ++i) {
            // Called before the person answers and before the frame is run, so the callback sees
            // the ships exactly as the last frame left them.
            if (eachFrame)
                eachFrame();
            // Read again in each frame, because the projectile state pushes sub-states for the
            // defence and for the choice of a piece, and those are on top while they wait for an
            // answer.
            TEV::State* top = session->GetCurrentState();
            // No answers are given for a person on another device or while a log is being loaded:
            // there the decisions come from events, and a second answer would compete with them.
            bool const person = session->GetKQPlayer(0)->local && !session->IsLoading();
            if (auto* powering = dynamic_cast<FlightScene::ProjectileDefensePoweringState*>(top);
                person && powering && powering->GetPlayer() == session->GetKQPlayer(0).Get() && !powering->IsDone()) {
                // The tap puts the token of that tile into the defence, for instance kBelow for
                // the battery or kRight for the cargo thrown by the catapult. It has to come
                // before the confirmation, which takes the selection as it stands.
                if (tapIndex >= 0)
                    powering->TapTokenTile(ship(0).GetPart(tapIndex).Get());
                // Without a tap a defence is still confirmed if the state has something powered of
                // its own accord; with nothing powered it is rejected and the hit is taken.
                if (powering->GetPoweredCount() > 0 || tapIndex >= 0)
                    powering->DialogConfirmed();
                else
                    powering->Reject();
            }
            // The dialog is confirmed without a selection, which keeps the piece it suggests.
            if (auto* pick = dynamic_cast<FlightScene::PickShipPieceState*>(top);
                person && pick && pick->GetPlayer() == session->GetKQPlayer(0).Get() && !pick->IsDone())
                pick->DialogConfirmed();
            RunFlightFrame(*game);
        }
        // Two separate checks: the state got to its last step, and the session no longer has it on
        // top. A state that finished without being popped would hold up the flight.
        ASSERT_EQ(state->GetStep(), 14) << "the series ends";
        ASSERT_NE(session->GetCurrentState(), state);
    }

    // Takes the number of entries noted before the series, so lines written while the flight was
    // set up are left out of the comparison.
    std::vector<std::string> newLogLines(int from) const
    {
        std::vector<std::string> out;
        for (int i = from; i < session->log->GetEntriesCount(); ++i)
            out.push_back(session->log->GetEntryText(i).c_str());
        return out;
    }

    // Not owned here: Fly fetches it from the game. FreshSession clears the game's scenes, so
    // after it the pointer may not be used until the next Fly has set it again.
    FlightScene* scene = nullptr;
};

// One row of the table below: the ship, the projectile, the line it comes down and the person's
// answer go in; the number of tiles lost and the log line come out.
struct PresetDiceCase {
    const char* name;
    std::map<int, CaseTile> tiles;
    // One character for each projectile of the series. In these cases the lower-case letter is the
    // small meteor or light shot, the upper-case one the big meteor or heavy shot.
    const char* series;
    // True for meteors, false for shots. The same letter can end differently: a single cannon or a
    // catapult is tried on meteors here, while the shield cases cover both kinds.
    bool meteors;
    // The sum of the two dice that the seed must give, hence between 2 and 12.
    int line;
    // The tile the person taps to defend (-1: he takes the hit).
    int tap;
    // Tiles missing from player 0's ship afterwards. It also decides how the expected log message
    // is built, since a message about losses takes the number as an argument.
    int lost;
    // The line the flight log gets (null: none).
    const char* logKey;
};

// Adds the table row to the fixture. The body of the test is shared by all rows, so a new outcome
// needs a new row and no new code.
class ProjectilePresetDiceTest : public ProjectileImpactTest, public testing::WithParamInterface<PresetDiceCase> {};

TEST_P(ProjectilePresetDiceTest, TheLineAndTheFirstTileThereDecide)
{
    PresetDiceCase const& c = GetParam();
    Fly(c.tiles);
    // Counted after Fly, so the case's own tiles are part of the number.
    int const before = ship(0).getPartsCount();
    int const logFrom = session->log->GetEntriesCount();
    // Two dice are searched for, not set: the real dice code runs, and the check on GetLines below
    // proves that it drew what the search predicted.
    uint32_t const seed = SeedForLine(c.line);
    ASSERT_NE(seed, 0u);
    // The last thing before the state is made. Any draw between this line and the throw would
    // change the line, and the case would test another column.
    game->GetRandom() = Kiln::Random(seed);
    Ptr<FlightScene::ProjectileImpactState> state =
        new FlightScene::ProjectileImpactState(scene, c.series, c.meteors, targets({0}), false);
    session->SetSubState(state.Get(), true);
    RunUntilPopped(state.Get(), c.tap);
    // An ASSERT, because with another line the outcomes below would say nothing about the case.
    ASSERT_EQ(state->GetLines(), std::vector<int32_t>{c.line}) << "the dice of the seed";
    EXPECT_EQ(before - ship(0).getPartsCount(), c.lost);
    std::vector<std::string> expected;
    if (c.logKey) {
        // With losses the count goes in as a further argument: the connector case expects
        // Msg("parts_lost", who, 1), while a meteor shot down has lost = 0 and expects
        // Msg("shoot_meteor", who). Building the text through the game's own strings keeps the
        // test free of the wording.
        Kiln::Player* who = session->GetKQPlayer(0).Get();
        expected.push_back(std::string(c.lost ? scene->strings->Msg(Kiln::String(c.logKey), who, c.lost).c_str()
                                              : scene->strings->Msg(Kiln::String(c.logKey), who).c_str()));
    }
    // The whole list is compared, so a case with no log key also fails if the series writes any
    // line at all.
    EXPECT_EQ(newLogLines(logFrom), expected);
    EXPECT_FALSE(scene->projectileImpactMark) << "the series is over";
}

namespace {

// With a connector facing the projectile even a small meteor breaks the tile.
CaseTile const kOpenTop{"cargo2", 3, 3, 3, 3};
// Differs from kOpenTop in the top side alone. That one value turns the outcome for a small meteor
// from one tile lost to none.
CaseTile const kSmoothTop{"cargo2", 3, 0, 3, 3};
// Stands at kBelow in the table and is the tile tapped to power the double cannon or the shield.
CaseTile const kBattery{"battery2", 3, 3, 3, 3};
CaseTile const kShield{"shield", 3, 3, 3, 3};

}  // namespace

// The rows come in pairs that differ in one thing, so a failure points at one rule. The double
// cannon with the battery tapped (tap 11) loses 0 tiles and logs "shoot_meteor"; the same ship
// with tap -1 loses 1 and logs "parts_lost". The function at the end makes the row's name part of
// the test's name, so names must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ProjectilePresetDiceTest,
    testing::Values(
        PresetDiceCase{
            "NoTileInTheLine", {{kFront, kOpenTop}, {kBelow, kBattery}}, "u", true, kEmptyColumn, -1, 0, nullptr},
        PresetDiceCase{"SmallMeteorOnASmoothSide",
                       {{kFront, kSmoothTop}, {kBelow, kBattery}},
                       "u",
                       true,
                       kFrontColumn,
                       -1,
                       0,
                       nullptr},
        PresetDiceCase{"SmallMeteorOnAConnector",
                       {{kFront, kOpenTop}, {kBelow, kBattery}},
                       "u",
                       true,
                       kFrontColumn,
                       -1,
                       1,
                       "parts_lost"},
        PresetDiceCase{"BigMeteorOnSmoothPlating",
                       {{kFront, {"plating-U", 3, 0, 3, 3}}, {kBelow, kBattery}},
                       "U",
                       true,
                       kFrontColumn,
                       -1,
                       0,
                       nullptr},
        PresetDiceCase{"BigMeteorBeforeASingleCannon",
                       {{kFront, {"gun", 3, 0, 3, 3}}, {kBelow, kBattery}},
                       "U",
                       true,
                       kFrontColumn,
                       -1,
                       0,
                       nullptr},
        PresetDiceCase{"BigMeteorBeforeAPoweredDoubleCannon",
                       {{kFront, {"gunDouble", 3, 0, 3, 3}}, {kBelow, kBattery}},
                       "U",
                       true,
                       kFrontColumn,
                       kBelow,
                       0,
                       "shoot_meteor"},
        PresetDiceCase{"BigMeteorBeforeAnUnpoweredDoubleCannon",
                       {{kFront, {"gunDouble", 3, 0, 3, 3}}, {kBelow, kBattery}},
                       "U",
                       true,
                       kFrontColumn,
                       -1,
                       1,
                       "parts_lost"},
        // The cargo hold beside the catapult starts the flight with a cube to throw.
        PresetDiceCase{"BigMeteorBeforeALoadedCatapult",
                       {{kFront, {"catapult", 3, 0, 3, 3}}, {kBelow, kBattery}},
                       "U",
                       true,
                       kFrontColumn,
                       kRight,
                       0,
                       "shoot_meteor_catapult"},
        PresetDiceCase{"SmallMeteorAgainstAPoweredShield",
                       {{kFront, kOpenTop}, {kRight, kShield}, {kBelow, kBattery}},
                       "u",
                       true,
                       kFrontColumn,
                       kBelow,
                       0,
                       "reflect_by_shield"},
        PresetDiceCase{"SmallMeteorAgainstAnUnpoweredShield",
                       {{kFront, kOpenTop}, {kRight, kShield}, {kBelow, kBattery}},
                       "u",
                       true,
                       kFrontColumn,
                       -1,
                       1,
                       "parts_lost"},
        PresetDiceCase{"LightShotAgainstAPoweredShield",
                       {{kFront, kOpenTop}, {kRight, kShield}, {kBelow, kBattery}},
                       "u",
                       false,
                       kFrontColumn,
                       kBelow,
                       0,
                       "projectile_reflect_by_shield"},
        PresetDiceCase{"HeavyShotWhateverTheShield",
                       {{kFront, kOpenTop}, {kRight, kShield}, {kBelow, kBattery}},
                       "U",
                       false,
                       kFrontColumn,
                       kBelow,
                       1,
                       "parts_lost"},
        PresetDiceCase{"HeavyShotOffSmoothPlating",
                       {{kFront, {"plating-U", 3, 0, 3, 3}}, {kBelow, kBattery}},
                       "U",
                       false,
                       kFrontColumn,
                       -1,
                       0,
                       nullptr}),
    [](const testing::TestParamInfo<PresetDiceCase>& info) { return std::string(info.param.name); });

// The starting cabin between two crewed cabins: a hit on it leaves the engine with its cargo,
// and each cabin alone, two of them rated alike, so the player is asked.
class ShipBreakingTest : public ProjectileImpactTest {
protected:
    static constexpr int kLeftCabin = 11;
    static constexpr int kRightCabin = 13;
    // The tile that is hit. Cells 11, 13 and 7 each touch it and not each other, so without it the
    // ship falls apart in three.
    static constexpr int kStartCabin = 12;

    void SetUp() override
    {
        ProjectileImpactTest::SetUp();
        // kRight is not named, so Fly adds its default cargo there. It carries the starting
        // engine, and the two form the third piece.
        Fly({{kLeftCabin, {"cabin", 3, 3, 3, 3}}, {kRightCabin, {"cabin", 3, 3, 3, 3}}});
    }
    // A new state for each use. It works out the pieces when it is made, so the tests can read
    // GetResults or set a piece before the state is pushed.
    Ptr<FlightScene::ShipBreakingState> breaking(bool applyDamage = true)
    {
        return new FlightScene::ShipBreakingState(scene, session->GetKQPlayer(0).Get(), ship(0).GetSlot(kStartCabin),
                                                  applyDamage, false, true);
    }
    // Asks whether the ship still counts the tile. After RevertDamage the answer can turn from
    // false back to true, so ask before the revert.
    bool kept(int index) { return ship(0).GetSlot(index)->GetPart() != nullptr; }
    // Answers no dialog. The caller must have set a piece, confirmed the dialog or sent the choice
    // event first, otherwise the loop just runs out after 2000 frames and the checks after it
    // fail.
    void runUntilBroken(FlightScene::ShipBreakingState* state)
    {
        for (int i = 0; i < 2000 && state->GetStep() != FlightScene::ShipBreakingState::Done; ++i)
            RunFlightFrame(*game);
    }
};

TEST_F(ShipBreakingTest, AKeptPieceThatNamesNoPieceKeepsTheSuggestedOne)
{
    // The piece number that the event carries, and whether the left cabin should then be the one
    // that stays.
    struct Case {
        const char* name;
        int32_t piece;
        bool leftKept;
    };
    // The pieces are numbered 0 to 2: the engine with its cargo, the left cabin, the right cabin.
    // Number 1 is a real choice; -1, 99 and -1000 name no piece and must fall back to 2, not index
    // outside the list.
    for (Case const& c : {Case{"the other cabin", 1, true}, Case{"unset", -1, false},
                          Case{"past the pieces", 99, false}, Case{"far below", -1000, false}}) {
        SCOPED_TRACE(c.name);
        Ptr<FlightScene::ShipBreakingState> state = breaking();
        auto const& results = state->GetResults();
        ASSERT_EQ(results.pieces.size(), 3u) << "the engine with its cargo, and each cabin";
        // The player is asked only because no piece wins outright. Were this true, the dialog
        // expected below would not appear.
        ASSERT_FALSE(results.autoChoice);
        // The suggestion for the tie, and the piece that the three bad numbers must end with.
        ASSERT_EQ(results.keptPiece, 2) << "equal ratings: the later piece";
        session->SetSubState(state.Get(), true);
        RunFlightFrame(*game);
        auto* pick = dynamic_cast<FlightScene::PickShipPieceState*>(session->GetCurrentState());
        ASSERT_NE(pick, nullptr) << "the player is asked";
        // The event is written by hand and sent past the dialog, since the dialog itself could not
        // produce a piece such as 99.
        Ptr<KQ::EventFlightLostParts> choice = new KQ::EventFlightLostParts;
        choice->actingPlayer.value = 0;
        choice->piece = c.piece;
        game->SendEvent(Kiln::RefCountedPtr<Kiln::BaseEvent>(choice.Get()), session->GetKQPlayer(0)->GetID());
        runUntilBroken(state.Get());
        EXPECT_EQ(state->GetStep(), FlightScene::ShipBreakingState::Done);
        EXPECT_FALSE(kept(kStartCabin));
        EXPECT_EQ(kept(kLeftCabin), c.leftKept);
        EXPECT_EQ(kept(kRightCabin), !c.leftKept);
        EXPECT_FALSE(kept(kRight)) << "the engine's piece never stays";
        // Cell 12 was hit; keeping either cabin loses cells 2 and 7 and the other cabin: 1 + 2 + 1
        // = 4.
        EXPECT_EQ(state->GetBrokenCount(), 4) << "the hit tile and the two lost pieces' three tiles";
        // The cases share the ship built in SetUp, so the damage has to be undone before the next
        // one.
        ship(0).RevertDamage();
    }
}

TEST_F(ShipBreakingTest, AKnownChoiceOutOfRangeAlsoKeepsTheSuggestedPiece)
{
    // The two numbers just outside the range 0 to 2, one on each side.
    for (int32_t piece : {-1, 3}) {
        SCOPED_TRACE(piece);
        Ptr<FlightScene::ShipBreakingState> state = breaking();
        // Setting a piece before the push marks the choice as known, so the state goes through
        // without a dialog. The number is checked right here: the result is 2 before a single
        // frame has run.
        state->SetSelectedPiece(piece);
        EXPECT_EQ(state->GetResults().keptPiece, 2);
        session->SetSubState(state.Get(), true);
        runUntilBroken(state.Get());
        EXPECT_FALSE(dynamic_cast<FlightScene::PickShipPieceState*>(session->GetCurrentState())) << "nobody is asked";
        EXPECT_TRUE(kept(kRightCabin));
        EXPECT_FALSE(kept(kLeftCabin));
        ship(0).RevertDamage();
    }
}

// The panel of the broken ship, shown close, counts the tiles it lost as soon as they go.
TEST_F(ShipBreakingTest, TheInformationPanelCountsTheTilesLostWhenTheShipBreaks)
{
    // The information panel is looked up only after the view has been set to the ship of player 0.
    scene->SetView(true, &ship(0), false);
    ASSERT_TRUE(scene->infoPanel);
    ASSERT_EQ(scene->infoPanel->GetPlayer(), session->GetKQPlayer(0).Get());
    // Fetches the label on each call, because it may be missing until there is something to show.
    // No label and no text both read as an empty string.
    auto const lost = [&] {
        TEV::BMLabel* label = scene->infoPanel->lostPartsLabel.Get();
        return std::string(label && label->GetText() ? label->GetText() : "");
    };
    ASSERT_EQ(lost(), "");
    Ptr<FlightScene::ShipBreakingState> state = breaking();
    // The suggested piece, set in advance so that no dialog holds up the breaking.
    state->SetSelectedPiece(2);
    session->SetSubState(state.Get(), true);
    runUntilBroken(state.Get());
    ASSERT_EQ(state->GetStep(), FlightScene::ShipBreakingState::Done);
    // rfind with position 0 tests the start of the text alone: minus four for the four lost tiles,
    // then an image, whose name is left open.
    EXPECT_EQ(lost().rfind("-4<img", 0), 0u) << lost();
    ship(0).RevertDamage();
}

TEST_F(ShipBreakingTest, WithoutDamageTheChoiceIsAskedAndNothingBreaks)
{
    // With applyDamage false the state only finds out which piece the player would keep.
    Ptr<FlightScene::ShipBreakingState> state = breaking(false);
    session->SetSubState(state.Get(), true);
    RunFlightFrame(*game);
    auto* pick = dynamic_cast<FlightScene::PickShipPieceState*>(session->GetCurrentState());
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->GetKeptPiece(), 2);
    // A tap on the other cabin keeps its piece; the tiles lost are the hit one and the rest.
    pick->SelectPiece(ship(0).GetSlot(kLeftCabin), false);
    EXPECT_EQ(pick->GetKeptPiece(), 1);
    // The hit tile, plus three from the pieces given up: the engine, its cargo and the right
    // cabin.
    EXPECT_EQ(pick->GetLostCount(), 1 + 3);
    // A tap on a tile outside the pieces returns false and must leave the earlier selection alone,
    // as the next line checks.
    EXPECT_FALSE(pick->SelectPiece(ship(0).GetSlot(kStartCabin), false)) << "the destroyed tile is in no piece";
    EXPECT_EQ(pick->GetKeptPiece(), 1);
    pick->DialogConfirmed();
    runUntilBroken(state.Get());
    // The dialog's choice has to reach the results, even though nothing is taken off the ship.
    EXPECT_EQ(state->GetResults().keptPiece, 1);
    for (int index : {kStartCabin, kLeftCabin, kRightCabin, kRight})
        EXPECT_TRUE(kept(index)) << index;
}

// A preview breaks the ship and then reverts it: a fragile tile beside the hit breaks with it
// and must be whole again afterwards, or a preview alone would cost its owner the cargo.
TEST_F(ProjectileImpactTest, ARevertedHitMendsTheFragileTileItBroke)
{
    constexpr int kBeside = 16;  // below the left cabin, diagonal to the starting cabin
    // The fragile tile hangs on the left cabin through their connectors, so the two form one piece
    // once cell 12 is gone.
    Fly({{11, {"cabin", 3, 3, 3, 3}}, {13, {"cabin", 3, 3, 3, 3}}, {kBeside, {"booze", 3, 3, 3, 3}}});
    // Goes through HeldPart, not GetPart, to read what lies in the cell, and gives "-" for an
    // empty cell or a part without a type.
    auto const typeAt = [&](int index) {
        KQ::ShipPart* const part = ship(0).GetSlot(index)->HeldPart();
        return part && part->type ? std::string(part->type->name.c_str()) : std::string("-");
    };
    ASSERT_EQ(typeAt(kBeside), "booze");
    // The order matters: the reverted pass leaves the ship whole for the second one, while the
    // pass that takes the damage for good could not be followed by another.
    for (bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "taken off the ship" : "reverted");
        Ptr<FlightScene::ShipBreakingState> state = new FlightScene::ShipBreakingState(
            scene, session->GetKQPlayer(0).Get(), ship(0).GetSlot(12), true, false, true);
        // Keep the piece with the fragile tile, so that it stays on the ship in both cases.
        auto const& pieces = state->GetResults().pieces;
        // Looks for the piece by its cell instead of fixing a number, so the test does not depend
        // on the order of the pieces. It stays -1 if no piece holds the tile.
        int32_t withFragile = -1;
        for (size_t p = 0; p < pieces.size(); ++p)
            for (Ptr<KQ::ShipSlot> const& cell : pieces[p].cells)
                if (cell && cell->index == kBeside)
                    withFragile = int32_t(p);
        ASSERT_GE(withFragile, 0);
        state->SetSelectedPiece(withFragile);
        session->SetSubState(state.Get(), true);
        // Written out here because runUntilBroken belongs to ShipBreakingTest, and this test uses
        // the base fixture.
        for (int i = 0; i < 2000 && state->GetStep() != FlightScene::ShipBreakingState::Done; ++i)
            RunFlightFrame(*game);
        ASSERT_EQ(state->GetStep(), FlightScene::ShipBreakingState::Done);
        // The tile breaks in both passes even though its piece is kept; the passes part only in
        // what the revert does afterwards.
        EXPECT_EQ(typeAt(kBeside), "booze-broken");
        // Clearing first makes the loss final, so the RevertDamage that follows has nothing left
        // to mend. In the other order both passes would end with a whole tile.
        if (commit)
            ship(0).ClearGhostParts();
        ship(0).RevertDamage();
        EXPECT_EQ(typeAt(kBeside), commit ? "booze-broken" : "booze")
            << "only a hit not yet taken off the ship is undone";
        if (commit)
            break;
        EXPECT_TRUE(ship(0).GetSlot(12)->GetPart()) << "the hit tile counts again";
    }
}

TEST_F(ProjectileImpactTest, PlayersWhoseIdHasNoPlaceInTheTablesAreLeftOut)
{
    Fly({});
    // The stranger is given an id beyond the two fliers and a ship of his own, so that the id
    // alone is the reason for leaving him out.
    Ptr<KQ::Player> stranger = new KQ::Player;
    stranger->SetID(Kiln::PlayerID(5));
    stranger->CreateShip(session->GetShipPlan(Kiln::String("I")), 0, 0, 600, 600, false);
    ASSERT_TRUE(stranger->ship);
    // -1 is the mark for no place in the tables; used as an index it would reach outside them.
    EXPECT_EQ(FlightScene::ProjectileImpactState::TableIndex(stranger.Get()), -1);
    std::vector<Kiln::WeakPtr<KQ::Player>> list = targets({0});
    list.push_back(stranger.Get());
    Ptr<FlightScene::ProjectileImpactState> state =
        new FlightScene::ProjectileImpactState(scene, "uU", true, list, false);
    // Two players go in and one comes out: the stranger is dropped when the state is made, before
    // any frame could look him up.
    ASSERT_EQ(state->GetPlayers().size(), 1u);
    EXPECT_EQ(state->GetPlayers().front().Get(), session->GetKQPlayer(0).Get());
    session->SetSubState(state.Get(), true);
    RunUntilPopped(state.Get());
    // One line for each projectile of "uU". No seed is set, so the number of lines is checked and
    // not their values.
    EXPECT_EQ(state->GetLines().size(), 2u);
}

TEST_F(ProjectileImpactTest, AnEmptyTargetListTargetsTheTrackLeaderFirstAndMixedSeriesTurnToShots)
{
    Fly({});
    // This constructor takes two series, first the meteors and then the shots. The empty list
    // leaves the choice of targets to the state.
    Ptr<FlightScene::ProjectileImpactState> state = new FlightScene::ProjectileImpactState(scene, "u", "dl", {}, false);
    std::vector<Kiln::WeakPtr<KQ::Player>> order;
    for (Ptr<KQ::Player> const& p : scene->lane->GetPlayersInOrder())
        order.push_back(p.Get());
    // Checked before the comparison, so that two empty lists could not pass as equal.
    ASSERT_EQ(state->GetPlayers().size(), 2u);
    EXPECT_EQ(state->GetPlayers(), order);
    EXPECT_TRUE(state->IsMeteor());
    session->SetSubState(state.Get(), true);
    RunUntilPopped(state.Get());
    EXPECT_FALSE(state->IsMeteor()) << "the shots follow the meteor";
    // One line for the meteor "u" and two for the shots "dl".
    EXPECT_EQ(state->GetLines().size(), 3u);
}

// Online: player 0 a person, player 1 a computer opponent, both targeted.
class ProjectileSyncTest : public ProjectileImpactTest {
protected:
    // Six projectiles, so one pass over the series throws six lines.
    static constexpr const char* kSeries = "uUlurU";

    // Names its own tile at kRight, the shield, which takes the place of the default cargo and
    // joins the engine to the cabin.
    std::map<int, CaseTile> layout() const
    {
        return {{kFront, {"cargo2", 3, 3, 3, 3}},
                {kRight, {"shield", 3, 3, 3, 3}},
                {kBelow, kBattery},
                {13, {"cabin", 3, 3, 3, 3}},
                {8, {"battery2", 3, 3, 3, 3}}};
    }
    // The seed is set last, after the flight has begun, so each of the three runs starts the
    // series from the same dice. Without that the ships could not be compared.
    void FlyOnline(bool personHere)
    {
        Fly(layout(), 2, personHere);
        session->multiplayer = true;
        game->GetRandom() = Kiln::Random(seed);
    }
    // The scenes go first, before the session they show is replaced. FlyOnline has to follow, as
    // the new session has no flight yet.
    void FreshSession()
    {
        game->ClearScenes();
        game->SetMainScene(nullptr);
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
    }
    // Each ship cell by cell (its tile type, "-" for none), then its tokens and the queued ones.
    std::vector<std::string> Ships()
    {
        // Text makes two ships easy to compare and a failure easy to read. The token count and the
        // queue are included because a preview could restore the tiles and still leave a token
        // spent or waiting to be removed.
        std::vector<std::string> out;
        for (int p = 0; p < 2; ++p) {
            std::string line;
            for (int i = 0; i < 25; ++i) {
                Ptr<KQ::ShipSlot> const slot = ship(p).GetSlot(i);
                Ptr<KQ::ShipPart> const part = slot ? slot->GetPart() : nullptr;
                line += std::string(part ? part->getType(true)->name.c_str() : "-") + " ";
            }
            line += std::to_string(ship(p).GetTokenManager()->GetTokens().size()) + " tokens, " +
                    std::to_string(ship(p).tokensToRemove.size()) + " queued";
            out.push_back(line);
        }
        return out;
    }
    Ptr<FlightScene::ProjectileImpactState> Push()
    {
        Ptr<FlightScene::ProjectileImpactState> state =
            new FlightScene::ProjectileImpactState(scene, kSeries, true, targets({0, 1}), false);
        session->SetSubState(state.Get(), true);
        return state;
    }

    // The first meteor meets the cargo or the shield (a defence to choose), the second breaks
    // one of them.
    uint32_t seed = SeedFor(2, [](const std::vector<int>& lines) {
        // Binds the first two of the six lines; the other four fall as the seed gives them. The
        // search runs when the fixture is constructed, so the seed is ready before FlyOnline uses
        // it.
        return (lines[0] == 6 || lines[0] == 7) && (lines[1] == 6 || lines[1] == 7);
    });
};

TEST_F(ProjectileSyncTest, PreviewsRestoreEverythingAndTwoDevicesAndAReplayEndAlike)
{
    // Device A: this device's person decides, the computer opponent plays here too.
    FlyOnline(true);
    // Taken before the series; the check of the previews and the start of device B are both
    // measured against it.
    std::vector<std::string> const start = Ships();
    // Events saved before the series are skipped, because each later run makes its own when it
    // sets up the flight.
    size_t const logFrom = session->GetEventSaver().events.size();
    Ptr<FlightScene::ProjectileImpactState> state = Push();
    ASSERT_TRUE(state->IsSyncMode());
    // The state of the generator before the previews, which throw dice too. The check below
    // expects the real throw to start from this value.
    uint32_t const saved = game->GetRandom().state;
    bool previewsChecked = false;
    RunUntilPopped(state.Get(), kBelow, 20000, [&] {
        // The first projectile's dice are thrown: the previews ran before them.
        if (!previewsChecked && state->GetIndex() == 0) {
            // Makes the checks run once, in the first frame at index 0. Later the ships may
            // rightly differ from the start.
            previewsChecked = true;
            EXPECT_EQ(Ships(), start) << "the previews leave the ships as they were";
            // A second generator started from the saved state and moved on by two draws must match
            // the game's: the previews' own draws have left no trace, and one line has been
            // thrown.
            Kiln::Random dice(saved);
            dice.GetRand();
            dice.GetRand();
            EXPECT_EQ(game->GetRandom().state, dice.state) << "two dice from the saved state";
            EXPECT_EQ(game->GetRandom().seed, saved);
            // The series has indices 0 to 5. A value below 5 means player 0's outcomes are not
            // known to the end, since he still has a defence to choose.
            EXPECT_LT(state->GetKnownUpTo(0), int32_t(std::string(kSeries).size()) - 1) << "the person decides";
        }
    });
    // Guards against a callback that never met its condition, which would leave the checks above
    // unrun.
    ASSERT_TRUE(previewsChecked);
    std::vector<std::string> const endA = Ships();
    // If the series changed nothing, the comparisons of the other runs with endA would prove
    // nothing.
    EXPECT_NE(endA, start) << "the series did something";
    std::vector<int32_t> const lines = state->GetLines();
    size_t const count = std::string(kSeries).size();
    // 2 * 6 = 12 lines, because the person's device goes through the series twice: once to collect
    // his decisions and once to show the results.
    ASSERT_EQ(lines.size(), 2 * count) << "the person's decision pass, then the results pass";
    std::vector<int32_t> const results(lines.begin() + long(count), lines.end());
    EXPECT_EQ(std::vector<int32_t>(lines.begin(), lines.begin() + long(count)), results)
        << "both passes throw the same dice";
    // Copies the counted pointers, so the events outlive device A's session, which FreshSession
    // replaces.
    std::vector<Ptr<Kiln::BaseEvent>> const log(session->GetEventSaver().events.begin() + long(logFrom),
                                                session->GetEventSaver().events.end());
    int personEvents = 0;
    for (Ptr<Kiln::BaseEvent> const& event : log)
        if (auto* flight = dynamic_cast<KQ::BaseFlightEvent*>(event.Get()); flight && flight->actingPlayer.value == 0)
            ++personEvents;
    // Without at least one event of the person, device B would be given nothing to follow.
    ASSERT_GT(personEvents, 0);

    // Device B: the person plays elsewhere; his events arrive as the server passes them on,
    // the computer opponent decides here again.
    FreshSession();
    FlyOnline(false);
    ASSERT_EQ(Ships(), start);
    state = Push();
    for (Ptr<Kiln::BaseEvent> const& event : log)
        if (auto* flight = dynamic_cast<KQ::BaseFlightEvent*>(event.Get()); flight && flight->actingPlayer.value == 0) {
            // The events were used in device A's session, so they are cleared before they enter
            // the new one.
            event->ClearPointers();
            session->GetEventManager()->AddEvent(event.Get());
        }
    // No tile is tapped, and none could be: player 0 is not local here, so the helper only runs
    // frames.
    RunUntilPopped(state.Get());
    EXPECT_EQ(Ships(), endA) << "both devices end alike";
    // Six lines instead of twelve, equal to the second half of device A's list.
    EXPECT_EQ(state->GetLines(), results) << "nobody decides on this device: the results pass only";

    // A replay of device A's log.
    FreshSession();
    FlyOnline(true);
    state = Push();
    // Here the events of both players go in, as a saved log holds them, and in their old order.
    for (Ptr<Kiln::BaseEvent> const& event : log) {
        event->ClearPointers();
        session->GetEventSaver().events.push_back(event);
    }
    session->GetEventSaver().LoadAllEvents();
    // Set for as long as logged events are being fed in, and taken back before the series is run
    // to its end.
    session->SetIsLoading(true);
    // One event, then one frame, so the states can react to each event before the next comes. The
    // limit ends the loop if an event is never taken.
    for (int i = 0; i < 5000 && session->GetNotSentEventsNum() > 0; ++i) {
        session->GetEventSaver().SendEvent();
        RunFlightFrame(*game);
    }
    session->SetIsLoading(false);
    RunUntilPopped(state.Get());
    EXPECT_EQ(Ships(), endA) << "the replay ends alike";
    // The full list of twelve: the person sits at this device, so the decision pass is repeated as
    // well.
    EXPECT_EQ(state->GetLines(), lines);
}

TEST_F(ProjectileSyncTest, TheWaitForOthersEndsOnTheirSyncPointOrWhenAComputerTakesTheSeat)
{
    FlyOnline(false);
    // With FlyOnline(false) player 0 is neither local nor a computer opponent, which is the one
    // kind of player worth waiting for.
    Kiln::WeakPtr<KQ::Player> const person = session->GetKQPlayer(0).Get();
    // Makes the sync event as it would come from the person's device, with the number of the
    // projectile he has reached.
    auto sync = [&](int32_t index) {
        Ptr<KQ::EventFlightProjectileSync> event = new KQ::EventFlightProjectileSync;
        event->actingPlayer.value = 0;
        event->syncNumber = index;
        return event;
    };

    // Player 1 is the only one in the list and a computer opponent, so a single frame is enough to
    // end the wait.
    Ptr<FlightScene::ProjectileSyncState> computers =
        new FlightScene::ProjectileSyncState(scene, 0, targets({1}), true);
    session->SetSubState(computers.Get(), true);
    RunFlightFrame(*game);
    EXPECT_NE(session->GetCurrentState(), computers.Get()) << "computer opponents hold nobody up";

    Ptr<FlightScene::ProjectileSyncState> wait = new FlightScene::ProjectileSyncState(scene, 2, {person}, true);
    session->SetSubState(wait.Get(), true);
    // Time alone must not end the wait, so a good many frames pass before the first event.
    for (int i = 0; i < 30; ++i)
        RunFlightFrame(*game);
    // Number 1 is lower than the 2 waited for. It must not be taken for the answer, or this device
    // would run ahead of the other.
    wait->ProcessGameEvent(sync(1).Get());
    RunFlightFrame(*game);
    EXPECT_EQ(session->GetCurrentState(), wait.Get()) << "an earlier projectile's sync point only is stored";
    // The matching number ends the state inside ProcessGameEvent; no frame is run before the
    // check.
    wait->ProcessGameEvent(sync(2).Get());
    EXPECT_NE(session->GetCurrentState(), wait.Get());
    EXPECT_TRUE(wait->GetWaitingPlayers().empty());

    // The person drops out in the middle of the series: once a computer opponent has his
    // seat the wait ends.
    Ptr<FlightScene::ProjectileSyncState> dropped = new FlightScene::ProjectileSyncState(scene, 3, {person}, true);
    session->SetSubState(dropped.Get(), true);
    for (int i = 0; i < 30; ++i)
        RunFlightFrame(*game);
    ASSERT_EQ(session->GetCurrentState(), dropped.Get());
    // The person now has a computer opponent in his seat and will send no sync point any more, so
    // the state has to look at its players again in each frame and not only when it starts.
    person->SetAI(Kiln::String("aiConfigs/defaultHard.yaml"));
    ASSERT_TRUE(person->HasAI());
    RunFlightFrame(*game);
    EXPECT_NE(session->GetCurrentState(), dropped.Get()) << "nothing waits for ever";

    // A sync point is sent once and ends its state on its own echo only.
    Ptr<FlightScene::SendProjectileSyncState> send = new FlightScene::SendProjectileSyncState(scene, 4, person);
    // Number 4 is not used earlier in this test, so the count at the end finds the events of this
    // state alone.
    session->SetSubState(send.Get(), true);
    RunFlightFrame(*game);
    EXPECT_TRUE(send->IsSent());
    // The echo may take a few frames to come round, so up to five are allowed.
    for (int i = 0; i < 5 && session->GetCurrentState() == send.Get(); ++i)
        RunFlightFrame(*game);
    EXPECT_NE(session->GetCurrentState(), send.Get()) << "the echo came back";
    int sent = 0;
    // The state stays on top for some frames while it waits; the count shows that it did not send
    // again in each of them.
    for (Ptr<Kiln::BaseEvent> const& event : session->GetEventSaver().events)
        if (auto* s = dynamic_cast<KQ::EventFlightProjectileSync*>(event.Get()); s && s->syncNumber == 4)
            ++sent;
    EXPECT_EQ(sent, 1);
}

TEST_F(ProjectileImpactTest, TheThirdHitOfThisDevicesPlayerCountsAndALostTileBreaksTheMeteorRow)
{
    // Column 6 from the front: the cargo hold, the battery below it and a cargo hold below
    // that, held to the cabin by one more beside it.
    Fly({{kFront, kOpenTop}, {kBelow, kBattery}, {16, kOpenTop}, {17, kOpenTop}});
    Ptr<TEV::Achievements> achievements = new TEV::Achievements;
    game->AddDataProvider(achievements.Get());
    Ptr<TEV::Achievement> hits = new TEV::Achievement(achievements.Get(), "exp_3_hits", 1);
    Ptr<TEV::Achievement> row = new TEV::Achievement(achievements.Get(), "meteors_row", 5);
    achievements->AddLoadedAchievement(hits);
    achievements->AddLoadedAchievement(row);
    // Starts above zero, so that the reset to 0 after a lost tile can be seen.
    row->SetProgress(3);
    // Returns a predicate for SeedFor that wants each line in one column. The column is captured
    // by value, because the predicate outlives this call.
    auto allIn = [](int column) {
        return [column](const std::vector<int>& lines) {
            return std::all_of(lines.begin(), lines.end(), [column](int line) { return line == column; });
        };
    };

    game->GetRandom() = Kiln::Random(SeedFor(2, allIn(kFrontColumn)));
    Ptr<FlightScene::ProjectileImpactState> state =
        new FlightScene::ProjectileImpactState(scene, "UU", true, targets({0}), false);
    session->SetSubState(state.Get(), true);
    RunUntilPopped(state.Get());
    EXPECT_EQ(state->GetHitCount(), 2);
    // The achievement moves at the third hit of a series, not by one for each hit.
    EXPECT_EQ(hits->progress, 0) << "two hits are not three";
    EXPECT_EQ(row->progress, 0) << "tiles were lost";

    // A series whose meteors all miss this device's ship keeps the row going.
    game->GetRandom() = Kiln::Random(SeedFor(2, allIn(kEmptyColumn)));
    state = new FlightScene::ProjectileImpactState(scene, "uu", true, targets({0}), false);
    session->SetSubState(state.Get(), true);
    RunUntilPopped(state.Get());
    EXPECT_EQ(state->GetHitCount(), 0);
    // Two meteors missed and the row went up by one, from 0 to 1: it counts series, not meteors.
    EXPECT_EQ(row->progress, 1);

    // The hits are counted in each series by itself.
    game->GetRandom() = Kiln::Random(SeedFor(1, allIn(kFrontColumn)));
    state = new FlightScene::ProjectileImpactState(scene, "U", true, targets({0}), false);
    session->SetSubState(state.Get(), true);
    RunUntilPopped(state.Get());
    // The third hit on this ship in all, 2 + 0 + 1, but the first of its series; the next line
    // shows that it does not complete the achievement.
    EXPECT_EQ(state->GetHitCount(), 1);
    EXPECT_EQ(hits->progress, 0);
}

TEST_F(ProjectileImpactTest, ThreeHitsInOneSeriesCountForTheHitsAchievement)
{
    // The same ship as in the test before: column 6 holds three tiles, at cells 6, 11 and 16, one
    // for each of the three meteors.
    Fly({{kFront, kOpenTop}, {kBelow, kBattery}, {16, kOpenTop}, {17, kOpenTop}});
    Ptr<TEV::Achievements> achievements = new TEV::Achievements;
    game->AddDataProvider(achievements.Get());
    Ptr<TEV::Achievement> hits = new TEV::Achievement(achievements.Get(), "exp_3_hits", 1);
    achievements->AddLoadedAchievement(hits);
    // Three lines are six dice, so the search has to go further than for one or two lines.
    game->GetRandom() = Kiln::Random(SeedFor(3, [](const std::vector<int>& lines) {
        return lines[0] == kFrontColumn && lines[1] == kFrontColumn && lines[2] == kFrontColumn;
    }));
    Ptr<FlightScene::ProjectileImpactState> state =
        new FlightScene::ProjectileImpactState(scene, "UUU", true, targets({0}), false);
    session->SetSubState(state.Get(), true);
    RunUntilPopped(state.Get());
    EXPECT_EQ(state->GetHitCount(), 3);
    EXPECT_EQ(hits->progress, 1);
}
