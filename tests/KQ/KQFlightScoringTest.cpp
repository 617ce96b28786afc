// The end of a flight headless on the recording back end: the fewest-tile checks before the
// first card, the chain from the end of the flight through the evaluation and the scores table
// to the choices after it with two to four players (the cargo column's width, the row of a
// player who gave up, the total stopped at 0, ties and winners), and the quick duel's vote.
#include "KQCampaignScript.h"
#include "KQChatMessagesListener.h"
#include "KQFlightEvents.h"
#include "KQFlightAvatar.h"
#include "KQFlightLane.h"
#include "KQFlightScene.h"
#include "KQFlightSceneMessageStates.h"
#include "KQFlightSceneScoring.h"
#include "KQFlightSceneStates.h"
#include "KQFriendList.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQHelpScene.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQPredefinedMsgsComponent.h"
#include "KQShip.h"
#include "KQShipPartType.h"

#include "KQComputerFlight.h"
#include "KQSessionFixture.h"

#include "TEV/TEVAnimNumLabel.h"
#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVLog.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include "Kiln/KilnBaseEventManager.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include "KQTurnNotices.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using KQ::FlightScene;

// Stands in for the real game so that leaving a mission is only recorded. The override does not
// call the base method, so the scene, the session and the states can still be read after a test
// has closed the flight.
class EndingGame : public KQ::Game {
public:
    void FinishMission() override { finished = true; }
    bool finished = false;
};

// Base of the tests here. It adds game data, a session log and a computer-run flight to the
// session fixture, together with helpers that read back what the session logged and which votes it
// recorded.
class FlightScoringTest : public GameSessionFixture<EndingGame> {
protected:
    // The base set-up comes first because the later lines use its game and session.
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        s3eFileReadConfig();
        game->LoadGameData();
        // A log is made only when the session has none. Tests that replace the session in a loop
        // must give the new one a log themselves, since this runs once per test.
        if (!session->log)
            session->log = new TEV::Log;
    }
    void TearDown() override
    {
        // The flight is ended while the game still exists, before the base fixture tears down.
        EndComputerFlight(*game);
        GameSessionFixture::TearDown();
    }

    // Prepares a flight, names the seats, enters the flight phase and runs one frame so that the
    // scene becomes current. It returns null when the current scene is not a flight scene, so
    // callers assert on the result before using it. The names are set before the phase starts, so
    // whatever the scene reads from them is already there.
    FlightScene* startFlight(int players)
    {
        EXPECT_TRUE(PrepareComputerFlight(*game, *session, players));
        // The index below wraps at four, so a fifth player would be called Ann again. The tests
        // here use two to four players, which keeps the names distinct.
        static char const* const kNames[] = {"Ann", "Bob", "Cid", "Dee"};
        for (int i = 0; i < players; ++i)
            session->GetKQPlayer(i)->SetName(Kiln::String(kNames[i % 4]));
        game->StartFlightPhase();
        RunFlightFrame(*game);
        return dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    }

    // Copies the log's entries, oldest first, into standard strings that can be searched and
    // compared. A session without a log gives an empty list, so callers check for that before they
    // call back() on it.
    std::vector<std::string> logTexts() const
    {
        std::vector<std::string> texts;
        for (int i = 0; session->log && i < session->log->GetEntriesCount(); ++i)
            texts.push_back(session->log->GetEntryText(i).c_str());
        return texts;
    }

    // The votes in the log, then those sent and not yet applied (a mission that ended stops
    // recording).
    std::vector<bool> votesSent() const
    {
        std::vector<bool> votes;
        // Events of other kinds fail the cast and are skipped, so only the quick duel votes are
        // collected, in the order they are met.
        auto const add = [&](Ptr<Kiln::BaseEvent> const& event) {
            if (auto const* vote = dynamic_cast<KQ::EventContinueQuickDuel*>(event.Get()))
                votes.push_back(vote->continueDuel);
        };
        for (Ptr<Kiln::BaseEvent> const& event : session->GetEventSaver().events)
            add(event);
        // A session without an event manager simply adds nothing here. Reading the queue after the
        // saver keeps applied votes ahead of waiting ones.
        if (Kiln::BaseEventManager* queue = session->GetEventManager())
            for (Ptr<Kiln::BaseEvent> const& event : queue->events)
                add(event);
        return votes;
    }
};

// ---- The fewest-tile checks -----------------------------------------------------------------------

TEST_F(FlightScoringTest, TheFewestTileRuleChargesEveryTiedShipAndNobodyOnTheTrackEndsAtOnce)
{
    FlightScene* scene = startFlight(3);
    ASSERT_NE(scene, nullptr);
    KQ::ShipPartType* ingot = KQ::ShipPartTypeManager::GetNamedIfAny(KQ::ShipPartTypeManager::Ingot);
    ASSERT_NE(ingot, nullptr);
    // The bare ships carry no ingot: every one of them holds the lowest weight, 0.
    Ptr<FlightScene::CheckMpmLeastPartsState> check = new FlightScene::CheckMpmLeastPartsState(scene, ingot);
    // The amount is negative because it is a charge. The same -2 is looked for in the message, the
    // log, each player's pending adjustment and the avatar's text.
    check->SetAmount(-2);
    session->SetSubState(Ptr<TEV::State>(check.Get()), true);
    // The state is updated directly instead of by whole frames. The loop stops as soon as another
    // state covers the check, and the limit of 40 updates turns a check that hangs into a failed
    // assertion and not an endless test.
    for (int i = 0; i < 40 && session->GetCurrentState() == check.Get(); ++i)
        check->Update(300);
    // A tie does not pick one ship: with three equal weights of 0, all three players are listed.
    EXPECT_EQ(check->GetListed().size(), 3u);
    auto* message = dynamic_cast<FlightScene::ConfirmMessageState*>(session->GetCurrentState());
    ASSERT_NE(message, nullptr) << "every player confirms the charge";
    EXPECT_NE(std::string(message->GetText().c_str()).find("-2$"), std::string::npos) << message->GetText().c_str();
    std::vector<std::string> const log = logTexts();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("Lightest ingots, -2$"), std::string::npos) << log.back();
    // Takes the message off in place of the players' confirmations, which makes the check the
    // current state again. The loop below then gives it time to finish.
    session->SwitchBackState(true);
    for (int i = 0; i < 10 && session->GetCurrentState() == check.Get(); ++i)
        check->Update(1100);
    EXPECT_NE(session->GetCurrentState(), check.Get()) << "the check leaves by itself";
    for (int i = 0; i < 3; ++i) {
        Ptr<KQ::Player> player = session->GetKQPlayer(i);
        // The charge is not shared out among tied players: each of the three owes the full 2.
        EXPECT_EQ(player->pendingAdjustment, -2) << i;
        EXPECT_EQ(scene->lane->GetAvatarByPlayer(player.Get())->GetMainText(), Kiln::String("-2$")) << i;
    }

    // With every ship off the track there is nobody to count: no message, no charge.
    for (int i = 0; i < 3; ++i)
        scene->RemovePlayer(session->GetKQPlayer(i).Get(), "no_crew_left", false);
    // This second check uses -5 so that its effect could not be mistaken for the first one's. Had
    // it charged anyone, the pending adjustment tested at the end would no longer be -2.
    Ptr<FlightScene::CheckMpmLeastPartsState> empty = new FlightScene::CheckMpmLeastPartsState(scene, ingot);
    empty->SetAmount(-5);
    session->SetSubState(Ptr<TEV::State>(empty.Get()), true);
    // The first update may go to serving the players a new state lists, the next steps.
    for (int i = 0; i < 2 && session->GetCurrentState() == empty.Get(); ++i)
        empty->Update(300);
    EXPECT_NE(session->GetCurrentState(), empty.Get());
    // Leaving the check is not enough, because pushing a message would also make another state
    // current. This makes sure that no message took its place.
    EXPECT_EQ(dynamic_cast<FlightScene::ConfirmMessageState*>(session->GetCurrentState()), nullptr);
    EXPECT_EQ(session->GetKQPlayer(0)->pendingAdjustment, -2);
}

TEST_F(FlightScoringTest, OnlyTheRoundsNonZeroFewestTileRulesArePushedInTheirOrder)
{
    FlightScene* scene = startFlight(2);
    ASSERT_NE(scene, nullptr);
    // Taken by reference, so the assignments below change the mission's own rules, which the check
    // reads later. The flight is already running by then, so the rules must be looked up when a
    // check is pushed.
    KQ::SingleFlightEvaluationDescription& rules =
        game->missionHandler->description.scoringRules.GetByPlanType(KQ::ShipPlan::TypeI);
    // Two rules are set to zero and two are not, so the test sees both the skipping and the order.
    // Setting all four also keeps the result independent of the values in the loaded game data.
    rules.leastRadioactvieTilesPenalty = 0;
    rules.leastFragileTilesPenalty = 0;
    rules.leastExplosiveTilesPenalty = -3;
    rules.lowestWeightOfIngotsPenalty = -1;
    std::vector<std::string> keys;
    int32_t next = 0;
    // The test does not touch the cursor itself: PushNext moves on through the rules and returns
    // false when none is left, which ends the loop.
    while (FlightScene::CheckMpmLeastPartsState::PushNext(scene, next)) {
        auto* check = dynamic_cast<FlightScene::CheckMpmLeastPartsState*>(session->GetCurrentState());
        ASSERT_NE(check, nullptr);
        keys.push_back(FlightScene::CheckMpmLeastPartsState::MessageKey(check->GetKind()));
        // The check just read is taken off before the next is pushed. Otherwise the checks would
        // pile up on one another in the session.
        session->SwitchBackState(false);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"least_explosive", "lowest_ingot_weight"}));
}

// ---- The chain from the end of the flight to the choices after the scores ----------------------

// From the end of the flight (already scored) through the tap on the end-flight button to the
// choices after the scores; the scores table seen on the way.
struct ChainEnd {
    // Held by Ptr because the table's labels and rows are read long after the session has moved on
    // from this state to the choices.
    Ptr<FlightScene::FinalScoringState> table;
    Ptr<FlightScene::AfterScoringState> after;
    int frames = 0;
};

// Taps the end-flight button on the current state, then runs frames until the choices appear or
// 3600 frames have passed. On a timeout the choices stay null, and the table is null too if it was
// never seen, so callers assert before they use either.
ChainEnd runToTheChoices(KQ::Game& game, KQ::GameSession& session, FlightScene& scene)
{
    ChainEnd end;
    Kiln::TapGestureEvent tap;
    if (TEV::State* state = session.GetCurrentState())
        state->ProcessEvent(Ptr<TEV::Component>(scene.endFlightButton.Get()), &tap);
    for (int i = 0; i < 60 * 60 && !end.after; ++i) {
        // The table is looked for before the frame and the choices after it. A frame may replace
        // the current state, so this order notes the table while it is still current and ends the
        // loop in the same pass that brings up the choices.
        if (auto* current = dynamic_cast<FlightScene::FinalScoringState*>(session.GetCurrentState()))
            end.table = current;
        RunFlightFrame(game);
        ++end.frames;
        end.after = dynamic_cast<FlightScene::AfterScoringState*>(session.GetCurrentState());
    }
    return end;
}

// One set-up of the chain test with the values expected from it. The name becomes part of the
// test's name, so it has to be unique and made of letters and digits.
struct ChainCase {
    const char* name;
    int players;
    // The seat whose ship gave up before the end, or -1.
    int gaveUp;
    // Each seat's mission bonus and penalty in the flight's record (none when empty).
    std::vector<int32_t> bonuses;
    // Penalties are written as negative numbers and are added to the total, not subtracted from
    // it. A list shorter than the number of seats leaves the remaining seats at 0.
    std::vector<int32_t> penalties;
    // The bonuses lift every total to the same value above 0.
    bool tieAtTheTop;
    // The expected width depends on how many mission columns the table needs: 384 with neither,
    // 284 with only bonuses or only penalties, 184 with both. Each extra column takes 100 from the
    // cargo. One player's non-zero value is enough to open the column for the whole table.
    float cargoWidth;
};

class FlightScoringChainTest : public FlightScoringTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(FlightScoringChainTest, TheTableShowsEveryRowAndOrdersTheTotalsStably)
{
    ChainCase const& c = GetParam();
    FlightScene* scene = startFlight(c.players);
    ASSERT_NE(scene, nullptr);
    // The player has to leave before the flight ends, so that the scores are recorded with that
    // ship already off the track.
    if (c.gaveUp >= 0)
        scene->RemovePlayer(session->GetKQPlayer(c.gaveUp).Get(), "players_give_up_flight", false);
    scene->EndFlight();
    ASSERT_NE(dynamic_cast<FlightScene::EndFlightState*>(session->GetCurrentState()), nullptr);
    // Ending the flight writes one record per player. The code below edits the last record of each
    // player, so it depends on this having happened.
    ASSERT_TRUE(scene->scoreRecorded);

    // The records as the mission's rules would leave them.
    int32_t highest = -1000000;
    for (int i = 0; i < c.players; ++i) {
        // A reference to the stored record: the table reads these same records later, so the edits
        // must not go to a copy.
        KQ::PlayerScore& score = session->GetKQPlayer(i)->scores.back();
        // The size test lets a case give an empty list, which means no bonus for anybody.
        score.bonuses = size_t(i) < c.bonuses.size() ? c.bonuses[size_t(i)] : 0;
        score.penalties = size_t(i) < c.penalties.size() ? c.penalties[size_t(i)] : 0;
        // Cargo delivered: from one cube to more than one line of them holds. A ship that
        // gave up with goods aboard sells them at half price.
        int32_t const cubes[4][4] = {{1, 1, 2, 1}, {0, 0, 4, 5}, {0, 0, 0, 14}, {0, 2, 0, 0}};
        // The rows are seats and the columns red, yellow, green and blue. Seat 0 gets five cubes
        // of mixed colours, seat 1 nine of two colours, seat 2 fourteen of one colour and seat 3
        // only two.
        score.red = cubes[i][0];
        score.yellow = cubes[i][1];
        score.green = cubes[i][2];
        score.blue = cubes[i][3];
        // Replaces the seat's cargo from the table above with three blue cubes, a row short enough
        // to leave room for the half-price tag that is checked further down.
        if (i == c.gaveUp) {
            score.red = score.yellow = score.green = 0;
            score.blue = 3;
        }
        highest = std::max(highest, score.GetTotal());
    }
    if (c.tieAtTheTop)
        for (int i = 0; i < c.players; ++i) {
            KQ::PlayerScore& score = session->GetKQPlayer(i)->scores.back();
            // Lifts each total to the highest plus 5. With totals of 20 and 12, the first player
            // gets 5 and the second 20 + 5 - 12 = 13, so both end at 25. The extra 5 keeps the
            // shared total above 0 even if the highest was 0, as nobody wins at 0.
            score.bonuses += highest + 5 - score.GetTotal();
        }

    ChainEnd const end = runToTheChoices(*game, *session, *scene);
    Ptr<FlightScene::AfterScoringState> const after = end.after;
    Ptr<FlightScene::FinalScoringState> const table = end.table;
    ASSERT_NE(after, nullptr) << "paced by the states' delays, the chain reaches the choices";
    ASSERT_NE(table, nullptr);
    // 180 frames is a lower bound only. A chain that skipped the counting and jumped straight to
    // the choices would pass the checks on the results but fail this one.
    EXPECT_GT(end.frames, 60 * 3) << "the columns count up one after another";
    Kiln::TapGestureEvent tap;
    EXPECT_EQ(table->GetCargoColumnWidth(), c.cargoWidth);
    EXPECT_EQ(table->GetShownPlayers().size(), size_t(c.players));
    EXPECT_EQ(after->GetStage(), 1);

    // Every row's total counts to what its columns add up to, stopped at 0.
    for (int i = 0; i < c.players; ++i) {
        Ptr<KQ::Player> player = session->GetKQPlayer(i);
        TEV::AnimNumLabel* total = table->GetTotalLabel(player.Get());
        ASSERT_NE(total, nullptr) << i;
        // The label is compared by the number it counts towards and not by the one it shows, so
        // the check does not depend on how far the animation has come.
        EXPECT_EQ(total->GetTarget(), std::max(0, player->GetLastScore().GetTotal())) << i;
        // Collects the names of the row's items, so the checks below can ask whether a given
        // picture is part of the row.
        std::vector<std::string> pictures;
        for (Ptr<TEV::Component> const& item : table->GetRowItems(player.Get()))
            pictures.push_back(item->GetName().c_str());
        auto const has = [&](const char* name) {
            return std::find(pictures.begin(), pictures.end(), std::string(name)) != pictures.end();
        };
        // The cross belongs to the row of the player who gave up and to no other. With a seat of
        // -1 no row may have it.
        EXPECT_EQ(has("flightScene/dialog_cancel.png"), i == c.gaveUp) << i;
        EXPECT_EQ(has("final/finest.png"), player->GetLastScore().bestShip) << i;
        // The bonus picture is expected in each row as soon as one player has a bonus, because the
        // column belongs to the whole table. The tied case counts as well, since its bonuses were
        // added above.
        EXPECT_EQ(has("final/mission_m.png"), !c.bonuses.empty() || c.tieAtTheTop) << i;
        EXPECT_TRUE(has("final/order.png") && has("final/cash.png") && has("flightScene/dialog_lost_part.png")) << i;
        // Gives the item's box as left, top, right and bottom after its transforms. Both corners
        // are taken through the minimum and maximum because a transform may swap them.
        auto const boxOf = [](TEV::Component& item) {
            CIwFVec2 const a = item.GetAnimWorldPosCenter2(CIwFVec2(0.0f, 0.0f));
            CIwFVec2 const b = item.GetAnimWorldPosCenter2(CIwFVec2(item.GetWidth(), item.GetHeight()));
            return std::array<float, 4>{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        };
        // Each cargo cube shows whole, its value badge with it: none lies over another, and
        // each is large enough to read (the table's cubes are 72 at most).
        std::vector<std::array<float, 4>> cubes;
        // Sizes on the screen depend on how the table is scaled, so cube widths are measured
        // against a picture of known size. If the 96-unit icon is drawn 48 wide, a unit is 0.5 and
        // a cube must be at least 12 wide.
        float unit = 0.0f;  // the row's 96-unit order icon, as drawn
        for (Ptr<TEV::Component> const& item : table->GetRowItems(player.Get())) {
            // A search that may only match at position 0 is a prefix test, so the cargo pictures
            // of the different colours all count.
            if (std::string(item->GetName().c_str()).rfind("flightScene/cargo", 0) == 0)
                cubes.push_back(boxOf(*item));
            if (item->GetName() == "final/order.png")
                unit = (boxOf(*item)[2] - boxOf(*item)[0]) / 96.0f;
        }
        KQ::PlayerScore const& score = *table->GetFlightScore(player.Get());
        // A cube left out for lack of room would escape the overlap test below, so the number
        // drawn must first match the number in the record.
        EXPECT_EQ(cubes.size(), size_t(score.red + score.yellow + score.green + score.blue)) << i;
        for (size_t a = 0; a < cubes.size(); ++a) {
            EXPECT_GE(cubes[a][2] - cubes[a][0], 24.0f * unit) << i << ": cube " << a << " is too small to read";
            // Each pair is compared once. Two boxes are apart if one ends before the other begins
            // on at least one axis, and boxes that merely touch count as apart.
            for (size_t b = a + 1; b < cubes.size(); ++b)
                EXPECT_TRUE(cubes[a][2] <= cubes[b][0] || cubes[b][2] <= cubes[a][0] || cubes[a][3] <= cubes[b][1] ||
                            cubes[b][3] <= cubes[a][1])
                    << i << ": cube " << b << " lies over cube " << a;
        }
        if (i == c.gaveUp) {
            KQ::PlayerScore const* score = table->GetFlightScore(player.Get());
            // A ship that gave up has no finishing place, so the order part of its score must be
            // 0.
            EXPECT_EQ(score->GetOrder(score->flightRules), 0);
            // The half-price tag reads whole: clear of the cubes above it and of every
            // other picture of the row.
            EXPECT_TRUE(has("final/cargo_half_price.png"));
            // The tag is looked up by name and then compared with the other visible pictures of
            // the same row, leaving out itself and the labels.
            for (Ptr<TEV::Component> const& tag : table->GetRowItems(player.Get())) {
                if (tag->GetName() != "final/cargo_half_price.png")
                    continue;
                std::array<float, 4> const t = boxOf(*tag);
                for (Ptr<TEV::Component> const& other : table->GetRowItems(player.Get())) {
                    // Pictures only: a number's box is larger than its letters.
                    if (other == tag || !other->IsVisible() || other->Is(TEV::BMLabel::CLASS_NAME))
                        continue;
                    std::array<float, 4> const o = boxOf(*other);
                    EXPECT_TRUE(t[2] <= o[0] || o[2] <= t[0] || t[3] <= o[1] || o[3] <= t[1])
                        << "the half-price tag covers " << other->GetName().c_str();
                }
            }
        }
    }

    // Largest first, ties in the track's order, the players who left behind the others;
    // winners only above 0.
    std::vector<Ptr<KQ::Player>> track = scene->lane->GetPlayersInOrder();
    // Appending the removed players after those on the track gives one list whose positions serve
    // as the tie-breaking rank.
    for (Ptr<KQ::Player> const& removed : scene->lane->GetRemovedPlayers())
        track.push_back(removed);
    // The position in that combined list: a smaller number means further ahead on the track, and a
    // player who left ranks behind those who did not.
    auto const rank = [&](Ptr<KQ::Player> const& p) {
        return std::find(track.begin(), track.end(), p) - track.begin();
    };
    std::vector<Ptr<KQ::Player>> const order = scene->lane->GetScoringOrder();
    ASSERT_EQ(order.size(), size_t(c.players));
    // The first in the scoring order must hold the best total, because the loop requires that no
    // later total is larger. Taking the front is valid since the size was asserted just above.
    int32_t const best = table->GetTotalLabel(order.front().Get())->GetTarget();
    for (size_t i = 0; i < order.size(); ++i) {
        int32_t const mine = table->GetTotalLabel(order[i].Get())->GetTarget();
        // Places count from 1. The place is kept both on the player and in the recorded score, and
        // the two must agree.
        EXPECT_EQ(order[i]->scoreOrder, int32_t(i) + 1);
        EXPECT_EQ(order[i]->GetLastScore().scoreOrder, int32_t(i) + 1);
        // Several players can win together, as only the total decides. If each total is 0 the best
        // is 0 and nobody is a winner, not even the first in the order.
        EXPECT_EQ(order[i]->winner, best > 0 && mine == best) << i;
        if (i + 1 < order.size()) {
            int32_t const next = table->GetTotalLabel(order[i + 1].Get())->GetTarget();
            EXPECT_GE(mine, next);
            if (mine == next) {
                // Only neighbours are compared, which is enough: if each equal neighbour keeps the
                // track's order, a longer run of ties does too.
                EXPECT_LT(rank(order[i]), rank(order[i + 1])) << "a tie keeps the track's order";
            }
        }
    }
    if (c.tieAtTheTop) {
        EXPECT_TRUE(std::all_of(order.begin(), order.end(), [](Ptr<KQ::Player> const& p) { return p->winner; }));
    }

    // The mission's last flight: the status bar names every winner in the scoring order, or
    // says that nobody won.
    ASSERT_NE(scene->statusBar, nullptr);
    ASSERT_NE(scene->statusBar->GetLabel(), nullptr);
    std::string expected = "No winner: nobody ended above 0$.";
    std::vector<std::string> winners;
    for (Ptr<KQ::Player> const& player : order)
        if (player->winner)
            winners.push_back(player->name.c_str());
    if (!winners.empty()) {
        expected = winners.size() == 1 ? "Winner of the game: " : "Winners of the game: ";
        // Joins the names as a sentence would: a comma between them and the word "and" before the
        // last. Two winners give "Ann and Bob", three give "Ann, Bob and Cid".
        for (size_t i = 0; i < winners.size(); ++i)
            expected += (i == 0 ? "" : i + 1 == winners.size() ? " and " : ", ") + winners[i];
    }
    // The names come in their colours' markup.
    std::string shown;
    bool inTag = false;
    // Drops what stands between angle brackets. For "<c>Ann" the flag is set at '<', stays set for
    // 'c' and clears at '>'. The bracket itself is skipped by the second condition, so "Ann"
    // remains.
    for (char ch : std::string(scene->statusBar->GetLabel()->GetText())) {
        inTag = ch == '<' || (inTag && ch != '>');
        if (!inTag && ch != '>')
            shown += ch;
    }
    EXPECT_EQ(shown, expected);

    std::vector<std::string> const log = logTexts();
    // One such line per player is expected, including the player who gave up, so a missing or a
    // doubled entry fails.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](std::string const& line) { return line.find("ends in place") != std::string::npos; }),
              c.players);
    EXPECT_NE(std::find(log.begin(), log.end(), "The flight is over."), log.end());

    // The rows start at their avatars, one above the other in the scoring order.
    float y = -1.0f;
    for (Ptr<KQ::Player> const& player : order) {
        KQ::FlightAvatar* avatar = scene->lane->GetAvatarByPlayer(player.Get());
        ASSERT_NE(avatar, nullptr);
        // The comparison is strict, so two rows at the same height fail. Starting from -1 lets the
        // first row stand at 0.
        EXPECT_GT(avatar->GetY(), y);
        y = avatar->GetY();
    }

    // The ships again, and back to the scores: the action waits over the score page.
    EXPECT_TRUE(after->ProcessEvent(Ptr<TEV::Component>(after->GetViewShipsButton()), &tap));
    // Page 0 shows the ships and page 1 the scores. The action button is tied to the page, so it
    // must vanish and come back with it.
    EXPECT_EQ(scene->GetScorePage(), 0);
    EXPECT_FALSE(after->GetActionButton()->IsVisible());
    EXPECT_TRUE(after->ProcessEvent(Ptr<TEV::Component>(after->GetViewScoreButton()), &tap));
    EXPECT_EQ(scene->GetScorePage(), 1);
    EXPECT_TRUE(after->GetActionButton()->IsVisible());

    // Closing leaves the mission, which has no further round.
    EXPECT_EQ(FlightScene::AfterScoringState::ButtonKey(after->GetActionButton()), Kiln::String("close"));
    EXPECT_TRUE(after->ProcessEvent(Ptr<TEV::Component>(after->GetActionButton()), &tap));
    EXPECT_TRUE(game->finished);
}

// The cases pair each width of the cargo column with a situation that causes it: no mission
// values, bonuses only, penalties only, and both. Each case is listed under its own name, so a
// failure says which situation broke.
INSTANTIATE_TEST_SUITE_P(
    Chain, FlightScoringChainTest,
    ::testing::Values(ChainCase{"TwoPlayersNoMissionColumns", 2, -1, {}, {}, false, 384.0f},
                      ChainCase{"ThreePlayersABonus", 3, -1, {0, 3, 0}, {}, false, 284.0f},
                      ChainCase{"ThreePlayersOnlyAPenalty", 3, -1, {}, {0, -2, 0}, false, 284.0f},
                      ChainCase{"FourPlayersBothColumnsOneGaveUp", 4, 2, {2, 0, 0, 0}, {0, 0, -1, 0}, false, 184.0f},
                      ChainCase{"FourPlayersEveryTotalStoppedAtZero", 4, -1, {}, {-40, -40, -40, -40}, false, 284.0f},
                      ChainCase{"ThreePlayersTiedAtTheTop", 3, -1, {}, {}, true, 284.0f}),
    [](const ::testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

// The scores table's rows hang from the avatars: however the flight ended (players on the
// track, players who gave up, the winner's picture), each row is drawn a row's height below
// the one before, in the scoring order, and carries its own player's name.
// What a component covers on the screen as it is drawn now: its corners through the animated
// transforms (the score rows have no camera of their own).
struct Drawn {
    // Screen coordinates grow downwards, so top is the smaller value. Rows can then be compared by
    // asking whether one's top lies at or below the bottom of the one before.
    float top = 0;
    float bottom = 0;
    float width = 0;
};

// Measures through two opposite corners. The order of the two points does not matter: the heights
// are sorted and the width is taken without its sign.
Drawn drawnOf(TEV::Component& c)
{
    CIwFVec2 const a = c.GetAnimWorldPosCenter2(CIwFVec2(0.0f, 0.0f));
    CIwFVec2 const b = c.GetAnimWorldPosCenter2(CIwFVec2(c.GetWidth(), c.GetHeight()));
    return Drawn{std::min(a.y, b.y), std::max(a.y, b.y), std::fabs(b.x - a.x)};
}

// Tells a player's name from a label that holds only a number and a sign, such as "-2$".
// Characters pass as unsigned because isalpha is undefined for negative values. An empty text has
// no letter.
bool hasLetter(std::string const& text)
{
    return std::any_of(text.begin(), text.end(), [](unsigned char ch) { return std::isalpha(ch) != 0; });
}

TEST_F(FlightScoringTest, TheScoreRowsStandApartEachStartingWithTheSameAvatarAndItsPlayersName)
{
    // Describes one flight by its number of players, the seats that give up and the seat without a
    // name. The cases run in a loop inside one test, each on its own session.
    struct RowsCase {
        int players;
        std::vector<int> gaveUp;
        // The seat without a name of its own (a device's player without a profile), or -1.
        int nameless;
    };
    for (RowsCase const& c :
         {RowsCase{4, {}, -1}, RowsCase{4, {0, 2, 3}, 0}, RowsCase{3, {1}, 1}, RowsCase{2, {0, 1}, -1}}) {
        SCOPED_TRACE(testing::Message() << c.players << " players, " << c.gaveUp.size() << " gave up, nameless seat "
                                        << c.nameless);
        FlightScene* scene = startFlight(c.players);
        ASSERT_NE(scene, nullptr);
        // The name is cleared only after the flight has started, because startFlight gives each
        // seat a name.
        if (c.nameless >= 0)
            session->GetKQPlayer(c.nameless)->SetName(Kiln::String());
        for (int seat : c.gaveUp)
            scene->RemovePlayer(session->GetKQPlayer(seat).Get(), "players_give_up_flight", false);
        scene->EndFlight();
        ChainEnd const end = runToTheChoices(*game, *session, *scene);
        ASSERT_NE(end.after, nullptr);
        // Long enough for every move of the table to end.
        for (int i = 0; i < 60 * 5; ++i)
            RunFlightFrame(*game);
        std::vector<Ptr<KQ::Player>> const order = scene->lane->GetScoringOrder();
        ASSERT_EQ(order.size(), size_t(c.players));
        // The strip's avatar size is the size each row's picture must have. An avatar still shrunk
        // or enlarged by the track would differ by more than the one unit allowed.
        float const side = scene->lane->GetAvatarSize();
        // Far above the screen, so the first row passes the comparison with a row that does not
        // exist.
        float previousBottom = -1e9f;
        for (size_t i = 0; i < order.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "row " << i);
            KQ::FlightAvatar* avatar = scene->lane->GetAvatarByPlayer(order[i].Get());
            ASSERT_NE(avatar, nullptr);
            ASSERT_NE(avatar->GetPicture(), nullptr);
            // The track's marks stay on the track: no cross, no shrinking, no enlarging.
            EXPECT_FALSE(avatar->IsDisabled());
            EXPECT_FALSE(avatar->IsSelected());
            // The overlay may be missing altogether. If it exists, it must be fully transparent.
            if (TEV::Area* cross = avatar->GetCancelOverlay()) {
                EXPECT_EQ(cross->animatedValues.colour.a, 0);
            }
            // The row's extent starts as the picture's box and grows with each visible child, so a
            // name hanging below the picture counts as part of the row.
            Drawn row = drawnOf(*avatar->GetPicture());
            EXPECT_NEAR(row.width, side, 1.0f);
            std::vector<std::string> texts;
            for (Ptr<TEV::Component> const& child : avatar->GetChildren()) {
                auto* label = dynamic_cast<TEV::BMLabel*>(child.Get());
                auto* picture = dynamic_cast<TEV::Area*>(child.Get());
                // Keeps visible labels and areas that have a picture name. Areas without one are
                // left out, as their boxes would stretch the row without showing a picture.
                if (!child->IsVisible() || !(label || (picture && !picture->GetName().isEmpty())))
                    continue;
                Drawn const item = drawnOf(*child);
                row.top = std::min(row.top, item.top);
                row.bottom = std::max(row.bottom, item.bottom);
                // Number labels have already widened the row, but they are not collected as names.
                if (label && hasLetter(label->GetText()))
                    texts.push_back(label->GetText());
            }
            // Equal values pass, so rows may touch but not overlap.
            EXPECT_GE(row.top, previousBottom) << "the row reaches into the one above";
            previousBottom = row.bottom;
            // An assertion that stops the test, because the lines below read the first element.
            // Two texts here would mean that a second name is drawn in the same row.
            ASSERT_EQ(texts.size(), 1u) << "one name under the strip";
            if (order[i]->name.isEmpty()) {
                // A name of its own seat, not one of the others'.
                for (Ptr<KQ::Player> const& other : order)
                    EXPECT_NE(texts.front(), std::string(other->name.c_str()));
            } else {
                EXPECT_EQ(texts.front(), std::string(order[i]->name.c_str()));
            }
        }
        // Each case needs a fresh session: the old flight is ended first, then a new session is
        // handed to the game and given a log, which the set-up did only for the first one. Without
        // this, the next flight would start on players and scores left over from the previous
        // case.
        EndComputerFlight(*game);
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        session->log = new TEV::Log;
    }
}

TEST_F(FlightScoringTest, ATutorialFlightWaitsAtItsResultsUntilTheHelpIsClosed)
{
    FlightScene* scene = startFlight(2);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->helpScene);
    KQ::HelpScene& help = *scene->helpScene;
    // Set before the flight ends, so that the evaluation and the scores table already run as a
    // tutorial.
    game->missionHandler->description.isTutorial = true;
    scene->EndFlight();
    Kiln::TapGestureEvent tap;
    session->GetCurrentState()->ProcessEvent(Ptr<TEV::Component>(scene->endFlightButton.Get()), &tap);
    FlightScene::FinalScoringState* table = nullptr;
    // Runs until the table says that it is waiting, and not merely until the table appears, since
    // the wait begins at a later step.
    for (int i = 0; i < 60 * 60 && !(table && table->IsWaitingForHelp()); ++i) {
        if (auto* current = dynamic_cast<FlightScene::FinalScoringState*>(session->GetCurrentState()))
            table = current;
        RunFlightFrame(*game);
    }
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->IsWaitingForHelp());
    // The table must have registered itself with the help scene, which is how it hears of the
    // closing. The cast picks the listener part of the table, so that pointers of the same type
    // are compared.
    EXPECT_EQ(help._listener, static_cast<KQ::HelpScene::Listener*>(table));

    // A minute later it still waits; a tap anywhere only flashes the status bar, which
    // points at the help.
    for (int i = 0; i < 60 * 60; ++i)
        RunFlightFrame(*game);
    EXPECT_EQ(session->GetCurrentState(), table);
    // The step has not moved during the 3600 frames, so the wait does not run out after a time.
    EXPECT_EQ(table->GetStep(), 11);
    // The tap counts as handled even though it does not move the table on. The result alone would
    // not show that, so the status text is checked as well.
    EXPECT_TRUE(table->ProcessEvent(Ptr<TEV::Component>(scene->GetRoot()), &tap));
    EXPECT_STREQ(scene->statusBar->GetLabel()->GetText(),
                 scene->strings->Msg(Kiln::String("tutorial_stat_view_help")).c_str());

    // Up and down again: the tutorial's ending and the choices follow.
    help.ShowHelp();
    EXPECT_TRUE(table->IsWaitingForHelp()) << "going up is not enough";
    // Hiding the help tells the table at once: no frame is run between this call and the checks
    // that follow.
    help.HideHelp();
    EXPECT_FALSE(table->IsWaitingForHelp());
    // The registration ends with the wait, so a later closing of the help cannot reach a table
    // that has finished.
    EXPECT_EQ(help._listener, nullptr);
    EXPECT_STREQ(scene->statusBar->GetLabel()->GetText(), "");
    FlightScene::AfterScoringState* after = nullptr;
    for (int i = 0; i < 60 * 60 && !after; ++i) {
        RunFlightFrame(*game);
        after = dynamic_cast<FlightScene::AfterScoringState*>(session->GetCurrentState());
    }
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(table->GetStep(), 14);
}

// The instructor's last words follow the scores: the person who comes first hears that he
// won, the one behind hears that he lost.
TEST_F(FlightScoringTest, TheTutorialsEndingNamesThePersonsPlaceInTheScores)
{
    // The two credit amounts decide who comes first: with 40 against 0 the person leads, with the
    // numbers swapped he is behind. The ending expected is the name of a script item.
    struct Case {
        const char* what;
        int32_t mine;
        int32_t theirs;
        const char* ending;
    };
    for (Case const& c :
         {Case{"first", 40, 0, "tutorialFinishPlayerWon"}, Case{"behind", 0, 40, "tutorialFinishPlayerLost"}}) {
        SCOPED_TRACE(c.what);
        FlightScene* scene = startFlight(2);
        ASSERT_NE(scene, nullptr);
        Ptr<KQ::Player> const me = session->GetKQPlayer(0);
        // Seat 0 becomes a person and this device's player. Both are needed, as the ending speaks
        // to the person who sits here.
        me->RemoveAI();
        session->SetThisPlayer(me.Get());
        // The credits are set before the flight ends because that is when the scores are recorded.
        // Changing them later would not reach the table.
        me->flightCredits = c.mine;
        session->GetKQPlayer(1)->flightCredits = c.theirs;
        game->missionHandler->description.isTutorial = true;
        scene->EndFlight();
        Kiln::TapGestureEvent tap;
        session->GetCurrentState()->ProcessEvent(Ptr<TEV::Component>(scene->endFlightButton.Get()), &tap);
        std::vector<std::string> ran;
        // Allows 7200 frames, twice as many as the other tests, because the instructor's dialogue
        // runs as well as the scores.
        for (int i = 0; i < 60 * 120 && !dynamic_cast<FlightScene::AfterScoringState*>(session->GetCurrentState());
             ++i) {
            TEV::State* state = session->GetCurrentState();
            // A script state stays current for many frames, so an item is noted only when it
            // differs from the last one noted. This gives the sequence of items and not one entry
            // per frame.
            if (auto* script = dynamic_cast<FlightScene::CampaignScriptState*>(state);
                script && (ran.empty() || ran.back() != script->GetItem().c_str()))
                ran.push_back(script->GetItem().c_str());
            // Calls the table's listener method directly in place of opening and closing the help,
            // as the wait would otherwise hold the loop until its limit.
            if (auto* table = dynamic_cast<FlightScene::FinalScoringState*>(state); table && table->IsWaitingForHelp())
                table->OnHelpHide();
            RunFlightFrame(*game);
        }
        std::vector<std::string> endings;
        // Other tutorial items may run on the way, so only those with the ending's prefix are
        // compared. The list must hold exactly one, which rules out both endings running in turn.
        for (std::string const& item : ran)
            if (item.rfind("tutorialFinish", 0) == 0)
                endings.push_back(item);
        EXPECT_EQ(endings, std::vector<std::string>{c.ending});
        EndComputerFlight(*game);
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        session->log = new TEV::Log;
    }
}

TEST_F(FlightScoringTest, AReplayedTutorialFlightDoesNotWaitForTheHelp)
{
    FlightScene* scene = startFlight(2);
    ASSERT_NE(scene, nullptr);
    game->missionHandler->description.isTutorial = true;
    scene->EndFlight();
    Kiln::TapGestureEvent tap;
    session->GetCurrentState()->ProcessEvent(Ptr<TEV::Component>(scene->endFlightButton.Get()), &tap);
    FlightScene::FinalScoringState* table = nullptr;
    // The table is noted before the frame runs, so the pointer is set while that state is still
    // the current one.
    for (int i = 0; i < 60 * 60 && !table; ++i) {
        table = dynamic_cast<FlightScene::FinalScoringState*>(session->GetCurrentState());
        RunFlightFrame(*game);
    }
    ASSERT_NE(table, nullptr);
    // The table must still be short of the step that waits. Otherwise it would have run that step
    // live, before loading was switched on.
    ASSERT_LT(table->GetStep(), 11);
    // Nobody closes the help in a replay: no wait there.
    FlightScene::AfterScoringState* after = nullptr;
    for (int i = 0; i < 60 * 60 && !after; ++i) {
        // Loading is switched on only around the step in question and off again for the frame, so
        // the rest of the chain keeps its normal pace and only the waiting step sees a replay.
        session->SetIsLoading(true);
        if (table->GetStep() == 11)
            table->OneStep(0.0f);
        session->SetIsLoading(false);
        EXPECT_FALSE(table->IsWaitingForHelp());
        RunFlightFrame(*game);
        after = dynamic_cast<FlightScene::AfterScoringState*>(session->GetCurrentState());
    }
    EXPECT_NE(after, nullptr) << "the results step does not wait for ever";
    // No listener may be left behind on the help scene, since the replay skipped the wait for
    // which one would be registered.
    EXPECT_EQ(scene->helpScene->_listener, nullptr);
}

TEST_F(FlightScoringTest, TheScoresTableOfACampaignFlightRunsTheDialogueOfItsOwnCondition)
{
    // Pairs a campaign condition with the dialogue it should start. An empty dialogue means that
    // no script state may run.
    struct Case {
        const char* condition;
        const char* dialogue;
    };
    for (const Case c : {Case{"OnlyWinner", "OnlyWinnerDlg"}, Case{"FinalRace", "FinalRaceDlg"}, Case{"bet", ""}}) {
        SCOPED_TRACE(c.condition);
        FlightScene* scene = startFlight(2);
        ASSERT_NE(scene, nullptr);
        session->SetThisPlayer(session->GetKQPlayer(0).Get());
        // The script is in place before the flight ends, so the table finds the condition when it
        // reaches the step that looks for it.
        game->campaignScript = std::make_unique<KQ::CampaignScript>();
        game->campaignScript->SetSpecCondition(Kiln::String(c.condition));
        scene->EndFlight();
        Kiln::TapGestureEvent tap;
        session->GetCurrentState()->ProcessEvent(Ptr<TEV::Component>(scene->endFlightButton.Get()), &tap);
        std::vector<std::string> ran;
        for (int i = 0; i < 60 * 60 && !dynamic_cast<FlightScene::AfterScoringState*>(session->GetCurrentState());
             ++i) {
            auto* script = dynamic_cast<FlightScene::CampaignScriptState*>(session->GetCurrentState());
            if (script && (ran.empty() || ran.back() != script->GetItem().c_str()))
                ran.push_back(script->GetItem().c_str());
            RunFlightFrame(*game);
        }
        // The whole list is compared, so a dialogue of another condition fails the test as much as
        // a missing one.
        EXPECT_EQ(ran, *c.dialogue ? std::vector<std::string>{c.dialogue} : std::vector<std::string>{});
        // The script is dropped before the next case, so that the next flight does not start under
        // this condition.
        game->campaignScript = nullptr;
        EndComputerFlight(*game);
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        session->log = new TEV::Log;
    }
}

TEST_F(FlightScoringTest, AnOnlineFlightsChatOffersTheFlightsMessagesThenTheFinalOnes)
{
    Ptr<KQ::FriendList> friends = new KQ::FriendList(false);
    game->SetFriendList(Ptr<TEV::FriendList>(friends.Get()));
    auto* window = dynamic_cast<KQ::PredefinedMsgsComponent*>(friends->GetPredefinedChatWindow());
    ASSERT_NE(window, nullptr);
    // Reads the window anew on each call, so the same lambda shows the list during the flight and
    // again after the scores.
    const auto keys = [&] {
        std::vector<std::string> out;
        for (const TEV::NetChatMessage& message : window->GetMessages())
            out.push_back(message.text.c_str());
        return out;
    };
    // The steps of startFlight are written out here because the online flag and the session's
    // number have to be set between the preparation and the start of the flight phase.
    ASSERT_TRUE(PrepareComputerFlight(*game, *session, 2));
    game->missionHandler->description.isOnline = true;
    session->SetSessionId(4711);
    game->StartFlightPhase();
    RunFlightFrame(*game);
    auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    // The order is part of the check, as the vectors are compared element by element.
    EXPECT_EQ(keys(), (std::vector<std::string>{"gen_greetings_2p", "gen_good_luck", "gen_like", "flight_epic",
                                                "flight_doomed"}));
    ASSERT_TRUE(scene->chatListener);
    // The listener must carry the number given to the session above, which ties the chat to this
    // flight.
    EXPECT_EQ(uint32_t(scene->chatListener->GetSessionId()), 4711u);

    scene->EndFlight();
    ChainEnd const end = runToTheChoices(*game, *session, *scene);
    ASSERT_NE(end.table, nullptr);
    // The table must have got at least this far before the window's list is read again, as the
    // final messages replace the flight's during its steps.
    ASSERT_GE(end.table->GetStep(), 13);
    // The last flight of a mission of one round: the winner's or the others' words, then the
    // good game.
    std::vector<std::string> const final = keys();
    ASSERT_FALSE(final.empty());
    EXPECT_EQ(final.back(), "final_goodgame");
    // The game lets go of the friend list made by this test before the fixture takes the game
    // down.
    game->SetFriendList(nullptr);
}

TEST_F(FlightScoringTest, AFlightBeforeTheMissionsLastNamesNoWinnerYet)
{
    FlightScene* scene = startFlight(2);
    ASSERT_NE(scene, nullptr);
    // A further round with neither phase is enough here: the test only needs the mission to have a
    // next round, not to play it.
    KQ::MissionRound next;
    next.buildPhase = false;
    next.flightPhase = false;
    game->missionHandler->description.rounds.push_back(next);
    scene->EndFlight();
    ChainEnd const end = runToTheChoices(*game, *session, *scene);
    ASSERT_NE(end.after, nullptr);
    EXPECT_EQ(FlightScene::AfterScoringState::ButtonKey(end.after->GetActionButton()), Kiln::String("next_round"));
    ASSERT_NE(scene->statusBar, nullptr);
    // The winner's line belongs to the end of the mission, so the status bar stays empty while a
    // round is still to come.
    EXPECT_STREQ(scene->statusBar->GetLabel()->GetText(), "");
}

TEST_F(FlightScoringTest, ACampaignFlightTheLocalPlayerGaveUpShowsOnlyItsRow)
{
    FlightScene* scene = startFlight(3);
    ASSERT_NE(scene, nullptr);
    game->missionHandler->description.isCampaignMission = true;
    // The person sits in seat 1 and not in seat 0, so a table that simply showed the first seat
    // would fail.
    Ptr<KQ::Player> me = session->GetKQPlayer(1);
    me->RemoveAI();
    session->SetThisPlayer(me.Get());
    scene->RemovePlayer(me.Get(), "players_give_up_flight", false);
    scene->EndFlight();
    ChainEnd const end = runToTheChoices(*game, *session, *scene);
    ASSERT_NE(end.after, nullptr);
    ASSERT_EQ(end.table->GetShownPlayers().size(), 1u);
    EXPECT_EQ(end.table->GetShownPlayers().front().Get(), me.Get());
    EXPECT_EQ(scene->lane->GetScoringOrder(), (std::vector<Ptr<KQ::Player>>{me}));
    // A value of -1 means that no place was given. The player is alone in the scoring order, yet
    // must not be reported as first.
    EXPECT_EQ(me->scoreOrder, -1) << "no finishing order is handed out";
    EXPECT_STREQ(scene->statusBar->GetLabel()->GetText(), "") << "and no winner named";
    // Players who are not shown have no label at all, so code that asks for one has to expect
    // null.
    EXPECT_EQ(end.table->GetTotalLabel(session->GetKQPlayer(0).Get()), nullptr);
    EXPECT_EQ(FlightScene::AfterScoringState::ButtonKey(end.after->GetActionButton()), Kiln::String("back_to_map"));
    Kiln::TapGestureEvent tap;
    EXPECT_TRUE(end.after->ProcessEvent(Ptr<TEV::Component>(end.after->GetActionButton()), &tap));
    EXPECT_TRUE(game->finished) << "without a landing for a ship that gave up, the mission goes on";
}

// A flight whose lost tiles take the total below zero. Where scores never fall below zero
// the row's total says "0$", as the recorded score does; in a campaign, where they may, it
// says the sum with its sign.
class FlightScoringBelowZeroTest : public FlightScoringTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FlightScoringBelowZeroTest, TheTotalShowsTheRecordedScore)
{
    bool const campaign = GetParam();
    FlightScene* scene = startFlight(2);
    ASSERT_NE(scene, nullptr);
    game->missionHandler->description.isCampaignMission = campaign;
    Ptr<KQ::Player> me = session->GetKQPlayer(0);
    me->RemoveAI();
    session->SetThisPlayer(me.Get());
    scene->EndFlight();
    ASSERT_TRUE(scene->scoreRecorded);
    KQ::PlayerScore& score = me->scores.back();
    // Nothing earned: the lost tiles and the finishing order count.
    KQ::PlayerScore bare;
    // Only the rules are carried over into an otherwise fresh record, so nothing earned in the
    // flight can hide the loss while the loss is still priced by this flight's rules.
    bare.flightRules = score.flightRules;
    bare.classRules = score.classRules;
    score = bare;
    // More lost than the finishing order gives.
    score.lostTiles = 12;
    score.insurance = 100;
    // Checks the set-up itself: if the loss did not come out negative, the rest of the test would
    // say nothing about totals below zero.
    ASSERT_LT(score.GetLostTiles(score.flightRules), 0);
    ChainEnd const end = runToTheChoices(*game, *session, *scene);
    ASSERT_NE(end.after, nullptr);
    TEV::AnimNumLabel* total = end.table->GetTotalLabel(me.Get());
    ASSERT_NE(total, nullptr);
    // The expected value is taken from the record and not written as a number, so the test follows
    // the rules in the game data. The branches below only fix its sign.
    int32_t const recorded = me->GetLastScore().GetTotal();
    if (campaign)
        EXPECT_LT(recorded, 0);
    else
        EXPECT_EQ(recorded, 0);
    // The text is compared and not the target, because the question is what the player reads. By
    // now the count has ended, as the choices come after the table.
    EXPECT_EQ(std::string(total->GetText()), std::to_string(recorded) + "$");
}

// The two runs differ only in the campaign flag: false is the custom game, whose total stops at 0,
// and true the campaign, whose total may be negative.
INSTANTIATE_TEST_SUITE_P(Games, FlightScoringBelowZeroTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Campaign") : std::string("CustomGame");
                         });

// ---- The quick duel's vote ---------------------------------------------------------------------------

enum class Vote { LocalContinue, LocalQuit, RemoteContinue, RemoteStop };

// A sequence of votes and the state expected after the last one. The notice, the action key and
// the quit button are looked at only when the mission has not finished, so the finishing cases
// fill them with unused values.
struct VoteCase {
    const char* name;
    std::vector<Vote> votes;
    // Checked right after the first vote and before the queued events run. The screen locks when
    // the local player votes first to go on, since it then has to wait for the other player.
    bool lockedAfterFirst;
    // At the end.
    bool finished;
    // The round counts from 0. It becomes 1 only when both players agree to go on. A mission ended
    // by a stop or a quit stays at 0.
    uint64_t round;
    const char* notice;
    const char* actionKey;
    bool quitShown;
    // Only votes sent by this device appear here. Remote votes are handed straight to the state
    // and leave no trace in the session's events.
    std::vector<bool> sent;
};

class FlightDuelVoteTest : public FlightScoringTest, public ::testing::WithParamInterface<VoteCase> {
protected:
    // A duel of this device's person against a person on another device, with a second round
    // that ends the mission at once when it is reached.
    FlightScene* startDuel()
    {
        FlightScene* scene = startFlight(2);
        if (!scene)
            return nullptr;
        // By reference, so that the flag and the added round change the mission being played.
        KQ::MissionDescription& mission = game->missionHandler->description;
        mission.isQuickMatch = true;
        KQ::MissionRound last;
        last.buildPhase = false;
        last.flightPhase = false;
        mission.rounds.push_back(last);
        me = session->GetKQPlayer(0);
        other = session->GetKQPlayer(1);
        me->RemoveAI();
        other->RemoveAI();
        // Marks the seat as played on another device, which separates this player's votes from
        // those made here.
        other->local = false;
        session->SetThisPlayer(me.Get());
        return scene;
    }
    // Acts as a vote that has arrived from the other device: the event names the other player and
    // goes directly to the state, without passing through the session's queue.
    void remoteVote(FlightScene::AfterScoringState& state, bool goOn)
    {
        Ptr<KQ::EventContinueQuickDuel> vote = new KQ::EventContinueQuickDuel;
        vote->actingPlayer.value = other->GetID().value;
        vote->continueDuel = goOn;
        state.ProcessGameEvent(Ptr<TEV::BaseGameEvent>(vote.Get()));
    }

    // Both are empty until startDuel has run, so a test must call it before it uses them or
    // remoteVote.
    Ptr<KQ::Player> me;
    Ptr<KQ::Player> other;
};

TEST_P(FlightDuelVoteTest, TheVotesDecideTheNextRound)
{
    VoteCase const& c = GetParam();
    FlightScene* scene = startDuel();
    ASSERT_NE(scene, nullptr);
    // The state is made directly, without the evaluation and the scores table, so the vote can be
    // tested without running the whole chain.
    Ptr<FlightScene::AfterScoringState> state = new FlightScene::AfterScoringState(scene, 1);
    session->SetSubState(Ptr<TEV::State>(state.Get()), true);
    // The decision must still be open before the first vote. Otherwise the taps below would mean
    // something else, such as simply closing the mission.
    ASSERT_TRUE(state->IsQuickDuelDecisionPending());
    EXPECT_EQ(FlightScene::AfterScoringState::ButtonKey(state->GetActionButton()), Kiln::String("next_round"));
    ASSERT_NE(state->GetQuitButton(), nullptr);
    Kiln::TapGestureEvent tap;
    for (size_t i = 0; i < c.votes.size(); ++i) {
        switch (c.votes[i]) {
        case Vote::LocalContinue:
            // The buttons are fetched anew for each vote, because an earlier vote may have changed
            // what the screen offers.
            state->ProcessEvent(Ptr<TEV::Component>(state->GetActionButton()), &tap);
            break;
        case Vote::LocalQuit:
            state->ProcessEvent(Ptr<TEV::Component>(state->GetQuitButton()), &tap);
            break;
        case Vote::RemoteContinue:
            remoteVote(*state, true);
            break;
        case Vote::RemoteStop:
            remoteVote(*state, false);
            break;
        }
        if (i == 0) {
            EXPECT_EQ(state->IsLocked(), c.lockedAfterFirst);
        }
        // Applies what the tap has queued. It runs after the lock is checked, so that check sees
        // only the immediate effect of the vote.
        session->ProcessEvents(0);
    }
    EXPECT_EQ(game->finished, c.finished);
    // When both continue, the round moves to 1 and, as that round has no phase, the mission also
    // finishes. This is why these cases expect both a finished mission and round 1.
    EXPECT_EQ(game->missionHandler->currentRound, c.round);
    if (!c.finished) {
        std::string const notice = state->GetNotice() ? state->GetNotice()->GetText() : "";
        EXPECT_NE(notice.find(c.notice), std::string::npos) << notice;
        EXPECT_EQ(FlightScene::AfterScoringState::ButtonKey(state->GetActionButton()), Kiln::String(c.actionKey));
        EXPECT_EQ(state->GetQuitButton() != nullptr, c.quitShown);
        // A screen that is still offering a choice must accept a tap. This matters most when the
        // local player waited, locked, and the other then stopped.
        EXPECT_FALSE(state->IsLocked());
    }
    EXPECT_EQ(votesSent(), c.sent);
}

// Both orders of agreement are covered, then each single answer and the mixed ones. A tap on the
// button after the other player stopped ends the mission without sending a vote, so that case
// expects an empty list, while quitting first sends a single false.
INSTANTIATE_TEST_SUITE_P(
    Votes, FlightDuelVoteTest,
    ::testing::Values(
        VoteCase{"LocalThenRemoteContinue",
                 {Vote::LocalContinue, Vote::RemoteContinue},
                 true,
                 true,
                 1,
                 "",
                 "",
                 false,
                 {true}},
        VoteCase{"RemoteThenLocalContinue",
                 {Vote::RemoteContinue, Vote::LocalContinue},
                 false,
                 true,
                 1,
                 "",
                 "",
                 false,
                 {true}},
        VoteCase{"RemoteContinueShowsTheGreenNotice",
                 {Vote::RemoteContinue},
                 false,
                 false,
                 0,
                 "wants to play",
                 "next_round",
                 true,
                 {}},
        VoteCase{
            "RemoteStopOffersContinue", {Vote::RemoteStop}, false, false, 0, "does not want", "continue", false, {}},
        VoteCase{"LocalContinueThenRemoteStop",
                 {Vote::LocalContinue, Vote::RemoteStop},
                 true,
                 false,
                 0,
                 "does not want",
                 "continue",
                 false,
                 {true}},
        VoteCase{"ContinueAfterAStopEndsTheMission",
                 {Vote::RemoteStop, Vote::LocalContinue},
                 false,
                 true,
                 0,
                 "",
                 "",
                 false,
                 {}},
        VoteCase{"LocalQuitOfflineEndsTheMission", {Vote::LocalQuit}, false, true, 0, "", "", false, {false}}),
    [](const ::testing::TestParamInfo<VoteCase>& info) { return std::string(info.param.name); });

TEST_F(FlightDuelVoteTest, AComputerPlayerVotesToStopOnceAndOnlyFromTheDeviceThatRunsIt)
{
    FlightScene* scene = startDuel();
    ASSERT_NE(scene, nullptr);
    Ptr<FlightScene::AfterScoringState> state = new FlightScene::AfterScoringState(scene, 1);
    session->SetSubState(Ptr<TEV::State>(state.Get()), true);
    ASSERT_TRUE(state->IsQuickDuelDecisionPending());
    // The other person left and a computer player took the seat, run by the other device.
    other->SetAI(Kiln::String("aiConfigs/defaultHard.yaml"));
    ASSERT_TRUE(other->HasAI());
    for (int i = 0; i < 30; ++i)
        RunFlightFrame(*game);
    // Asked directly, the state must also decline to act for a player run elsewhere. Otherwise
    // both devices would vote for the same seat.
    EXPECT_EQ(state->ProcessPlayer(Ptr<TEV::Player>(other.Get())), 0);
    session->ProcessEvents(0);
    EXPECT_TRUE(votesSent().empty()) << "another device's computer player votes there";
    // Run here, it is asked within a few frames and votes to stop, once.
    other->local = true;
    for (int i = 0; i < 30; ++i)
        RunFlightFrame(*game);
    // Exactly one vote after 30 frames, although the player may be asked in many of them.
    EXPECT_EQ(votesSent(), (std::vector<bool>{false}));
    state->ProcessPlayer(Ptr<TEV::Player>(other.Get()));
    session->ProcessEvents(0);
    EXPECT_EQ(votesSent(), (std::vector<bool>{false})) << "asked again, it does not vote twice";
    std::string const notice = state->GetNotice() ? state->GetNotice()->GetText() : "";
    EXPECT_NE(notice.find("does not want"), std::string::npos) << notice;
    EXPECT_EQ(FlightScene::AfterScoringState::ButtonKey(state->GetActionButton()), Kiln::String("continue"));
    // A stop removes the rounds still to come, so the mission can only be closed from here.
    EXPECT_FALSE(game->missionHandler->IsNextRoundAvailable()) << "the duel's remaining rounds are dropped";
}

TEST_F(FlightDuelVoteTest, ADuelAgainstAComputerPlayerOffersNoNextRound)
{
    FlightScene* scene = startDuel();
    ASSERT_NE(scene, nullptr);
    // The computer player is in the seat before the state is created. In the test above it took
    // over afterwards, when the decision was already open, which is why only that screen had a
    // vote to settle.
    other->SetAI(Kiln::String("aiConfigs/defaultHard.yaml"));
    Ptr<FlightScene::AfterScoringState> state = new FlightScene::AfterScoringState(scene, 1);
    session->SetSubState(Ptr<TEV::State>(state.Get()), true);
    EXPECT_FALSE(state->IsQuickDuelDecisionPending());
    EXPECT_EQ(state->GetQuitButton(), nullptr);
    EXPECT_EQ(FlightScene::AfterScoringState::ButtonKey(state->GetActionButton()), Kiln::String("close"));
}

TEST_F(FlightDuelVoteTest, ADuelAgainstAComputerPlayerEndsWithTheWinnerLine)
{
    FlightScene* scene = startDuel();
    ASSERT_NE(scene, nullptr);
    other->SetAI(Kiln::String("aiConfigs/defaultHard.yaml"));
    // With the seat run on this device, the chain does not have to wait for another one.
    other->local = true;
    scene->EndFlight();
    ChainEnd const end = runToTheChoices(*game, *session, *scene);
    ASSERT_NE(end.after, nullptr);
    EXPECT_EQ(FlightScene::AfterScoringState::ButtonKey(end.after->GetActionButton()), Kiln::String("close"));
    std::string const line = scene->statusBar->GetLabel()->GetText();
    // The totals of this flight are not fixed by the test, so either wording is accepted. What
    // matters is that the line appears although the mission still has a second round listed.
    EXPECT_TRUE(line.rfind("Winner", 0) == 0 || line.rfind("No winner", 0) == 0) << line;
}

TEST_F(FlightDuelVoteTest, AReplayedVoteRebuildsTheScreenFromTheEventAlone)
{
    FlightScene* scene = startDuel();
    ASSERT_NE(scene, nullptr);
    Ptr<FlightScene::AfterScoringState> state = new FlightScene::AfterScoringState(scene, 1);
    session->SetSubState(Ptr<TEV::State>(state.Get()), true);
    // Feeds this device's own vote to the state as an event, without a tap. The lambda holds the
    // state variable by reference, so once that is reassigned later the votes go to the new state.
    auto const ownVote = [&](bool goOn) {
        Ptr<KQ::EventContinueQuickDuel> vote = new KQ::EventContinueQuickDuel;
        vote->actingPlayer.value = me->GetID().value;
        vote->continueDuel = goOn;
        state->ProcessGameEvent(Ptr<TEV::BaseGameEvent>(vote.Get()));
    };
    // Live, the tap did everything already: the vote coming back changes nothing.
    ownVote(true);
    // During live play an own vote comes back as an event after the tap has been handled. Acting
    // on it again would lock the screen a second time, so it has to be ignored.
    EXPECT_FALSE(state->IsLocked());
    EXPECT_FALSE(state->IsContinueVoteIn());

    // While loading there was no tap, so the same event now has to do the tap's work: note the
    // vote and lock the screen.
    session->SetIsLoading(true);
    ownVote(true);
    EXPECT_TRUE(state->IsLocked()) << "waits for the other player as the tap did";
    EXPECT_TRUE(state->IsContinueVoteIn());
    EXPECT_FALSE(game->finished);

    // A fresh state is needed because the first one already holds a vote to go on and is locked.
    Ptr<FlightScene::AfterScoringState> stopped = new FlightScene::AfterScoringState(scene, 1);
    session->SetSubState(Ptr<TEV::State>(stopped.Get()), true);
    state = stopped;
    ownVote(false);
    EXPECT_EQ(stopped->GetQuitButton(), nullptr);
    EXPECT_EQ(FlightScene::AfterScoringState::ButtonKey(stopped->GetActionButton()), Kiln::String("continue"));
    EXPECT_FALSE(game->missionHandler->IsNextRoundAvailable());
    // A silent replay does not wait for a tap: the flight ends at the first step.
    stopped->Update(0);
    EXPECT_TRUE(game->finished);
    // Loading is switched off again, so that the fixture's teardown runs on a session in its
    // normal mode.
    session->SetIsLoading(false);
}

TEST_F(FlightDuelVoteTest, OnlineTheDecisionStartsEveryTurnAndAVoteEndsItsVotersOrEveryonesTurn)
{
    FlightScene* scene = startDuel();
    ASSERT_NE(scene, nullptr);
    // The session, the net client and the user numbers are set before the state is created,
    // because the start-turn notice is already queued by its constructor, as the check before
    // SetSubState shows.
    session->multiplayer = true;
    session->SetSessionId(77);
    game->GetNetClient()->SetSessionId(77);
    me->userID = 701;
    other->userID = 702;
    Ptr<FlightScene::AfterScoringState> first = new FlightScene::AfterScoringState(scene, 1);
    ASSERT_TRUE(first->IsQuickDuelDecisionPending());
    EXPECT_EQ(QueuedTurnNotices(*game->GetNetClient()),
              (std::vector<TurnNotice>{{"KILN_StartTurnMessage", "701,702"}}));
    session->SetSubState(Ptr<TEV::State>(first.Get()), true);
    remoteVote(*first, true);
    // Only the voter, user 702, is named: the local player has not answered yet, so that turn goes
    // on.
    EXPECT_EQ(QueuedTurnNotices(*game->GetNetClient()).back(), TurnNotice("KILN_EndTurnMessage", "702"))
        << "going on ends the voter's turn";
    // Takes the first state off so that the second decision does not lie on top of one that is
    // still open.
    session->SwitchBackState(true);

    Ptr<FlightScene::AfterScoringState> second = new FlightScene::AfterScoringState(scene, 1);
    session->SetSubState(Ptr<TEV::State>(second.Get()), true);
    remoteVote(*second, false);
    EXPECT_EQ(QueuedTurnNotices(*game->GetNetClient()).back(), TurnNotice("KILN_EndTurnMessage", "701,702"))
        << "stopping ends everyone's";
    // Two decisions with one vote each: a start and an end for the first, a start and an end for
    // the second. A fifth notice would mean that a turn was started or ended twice.
    EXPECT_EQ(QueuedTurnNotices(*game->GetNetClient()).size(), 4u);
}

}  // namespace
