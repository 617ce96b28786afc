// The cards that need no choice, the two derelicts, the meteoric swarm and the sabotage, each
// played as the only card of a flight of three class I ships. The derelicts' answers come as the events
// another device would send, so that each player may refuse or take in turn.
#include "KQAdventureCard.h"
#include "KQAdventureCardKinds.h"
#include "KQAdventureCardsDeck.h"
#include "KQFlightAvatar.h"
#include "KQFlightEvents.h"
#include "KQFlightLane.h"
#include "KQFlightScene.h"
#include "KQFlightSceneEventCardStates.h"
#include "KQFlightSceneCargoStates.h"
#include "KQFlightSceneOfferStates.h"
#include "KQFlightSceneProjectileStates.h"
#include "KQFlightSceneSabotageState.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPart.h"
#include "KQShipPartType.h"
#include "KQShipPlan.h"
#include "KQShipTokenManager.h"
#include "KQTokens.h"

#include "KQComputerFlight.h"
#include "KQComputerFlightFixture.h"
#include "KQFlightTestGame.h"

#include "TEV/TEVAchievement.h"
#include "TEV/TEVAchievements.h"
#include "TEV/TEVLog.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnRandom.h"

#include "TEV/TEVBillboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using KQ::FlightScene;
using KQ::Token;
using KQ::TokenCrew;
using KQ::TokenType;

namespace {

// The derelict tests derive a card's condition or price from this figure, so an offset of 0 asks
// for exactly what the ships have. The sale test also expects it to be 0 once the whole crew is
// queued for removal, so it is not a plain count of the tokens aboard.
int crewOf(KQ::Player& player)
{
    return int(player.ship->GetCrewPower());
}

// A tile of the type beside the starting cabin (left, right, above or below, the first free).
bool putBesideStart(KQ::Ship& ship, const char* type)
{
    KQ::ShipPlan const& plan = *ship.plan;
    // The plan's cells are numbered row by row. With a width of 5, a basic index of 12 gives
    // column 2 and row 2.
    int const column = int(plan.basic % plan.width);
    int const row = int(plan.basic / plan.width);
    for (auto [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
        int const x = column + dx;
        int const y = row + dy;
        // The column needs its own check because a step past the right edge can still give a valid
        // index. With width 5, x 5 and y 2 give 15, which is column 0 of the next row. Negative
        // values must be refused before the cast to unsigned.
        if (x < 0 || y < 0 || x >= int(plan.width) || !plan.isValidIndex(uint32_t(y * int(plan.width) + x)))
            continue;
        Ptr<KQ::ShipSlot> slot = ship.GetSlot(x, y);
        if (!slot || slot->GetPart())
            continue;
        slot->PutPart(KQ::ShipPartHelper::CreateShipPart(KQ::ShipPartTypeManager::Get()->Get(Kiln::String(type)), 3, 3,
                                                         3, 3, nullptr));
        return true;
    }
    // Reached when all four neighbours are outside the plan, without a slot or already filled; the
    // ship is then unchanged. Callers must check the result, as the tests that follow would
    // otherwise run on a ship without the tile.
    return false;
}

}  // namespace

// Fixture for playing a single card. A test calls start(), which fills scene, order and logStart,
// and only then uses the helpers, since they read those three. It then steps the game with
// runUntil(), answering offers through answer() or giveCrew() if the computer players were
// removed, and finally compares credits, places and log lines.
class FlightEventCardsTest : public ComputerFlightFixtureOf<FlightTestGame> {
public:
    static constexpr int kPlayers = 3;
    // Log lines are compared as whole strings, so the names must differ for two players' lines to
    // be told apart.
    static constexpr const char* kNames[kPlayers] = {"Vega", "Rigel", "Deneb"};

    // Extra tiles per player before the flight, then the one card dealt; the flight runs until
    // the card's state is current.
    template <class CardState>
    CardState* start(Ptr<KQ::AdventureCard> card, const std::vector<std::vector<const char*>>& tiles = {},
                     KQ::AdventureCard::Type kind = KQ::AdventureCard::None,
                     const std::function<void(KQ::Ship&)>& build = nullptr)
    {
        // EXPECT is used throughout this method because ASSERT can only be used in functions
        // returning void. Failures that leave no state come back as null, so every caller asserts
        // on the result.
        EXPECT_TRUE(PrepareComputerFlight(*game, *session, kPlayers));
        for (int p = 0; p < kPlayers; ++p)
            session->GetKQPlayer(p)->SetName(Kiln::String(kNames[p]));
        // Without a card a plain one is made, and its kind alone decides which state it leads to;
        // the sabotage tests use this. With kind left at None, the card keeps the type it came
        // with.
        if (!card)
            card = new KQ::AdventureCard;
        if (kind != KQ::AdventureCard::None)
            card->type = kind;
        // Tiles go by seat in the session, not by place on the track: the first list belongs to
        // GetKQPlayer(0), who need not be player(0). Seats beyond the end of the list get no extra
        // tiles.
        for (size_t p = 0; p < tiles.size() && p < size_t(kPlayers); ++p)
            PutTilesInFreeCells(*session->GetKQPlayer(int(p))->ship, tiles[p]);
        // An empty function tests as false, so the loop is skipped when no build step is given. It
        // runs after the extra tiles are placed and therefore sees only the cells they left free.
        for (int p = 0; build && p < kPlayers; ++p)
            build(*session->GetKQPlayer(p)->ship);
        game->StartFlightPhase();
        // The session stays paused from here until the deck holds the test's own cards. The one
        // frame in between brings up the flight scene, which is needed before its card count can
        // be corrected.
        session->SetPaused(true);
        RunFlightFrame(*game);
        scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
        EXPECT_NE(scene, nullptr);
        if (!scene)
            return nullptr;
        Ptr<KQ::AdventureCardsDeck> deck = session->adventureCardManager.GetFlightDeck();
        deck->ClearDeck();
        // An open space after it, so that the wait after the card reveals a card again.
        Ptr<KQ::AdventureCard> next = new KQ::AdventureCard;
        next->type = KQ::AdventureCard::OpenSpace;
        deck->AddCardToDeck(next.Get(), true);
        // The card under test is added last although it is to be revealed first: the latest card
        // added this way comes up before the earlier ones. Swapping the two calls would reveal the
        // open space first.
        deck->AddCardToDeck(card.Get(), true);
        // The scene keeps its own count of the cards left, so it has to be set again after the
        // deck was replaced, here to two.
        scene->cardsLeft = deck->GetDeckSize();
        session->SetPaused(false);
        // At most 3600 frames, so that a card which does not reach its state fails the test
        // instead of hanging it.
        for (int i = 0; i < 60 * 60 && !dynamic_cast<CardState*>(session->GetCurrentState()); ++i)
            RunFlightFrame(*game);
        // Taken when the card's state is already current, so entries written earlier in the flight
        // are not mistaken for the card's.
        logStart = session->log ? session->log->GetEntriesCount() : 0;
        // A snapshot of the track order as the card begins. It is not refreshed, so player(p)
        // means the same player even after the card has moved ships past each other.
        order = scene->lane->GetPlayersInOrder();
        // The loop above may have ended by running out of frames; the cast then gives null, which
        // is reported here and returned.
        auto* state = dynamic_cast<CardState*>(session->GetCurrentState());
        EXPECT_NE(state, nullptr);
        return state;
    }

    // The p-th player in track order, the leader first.
    KQ::Player& player(int p) { return *order[size_t(p)]; }
    // Frames until the condition holds; false when it never did.
    bool runUntil(const std::function<bool()>& done, int frames = 60 * 60)
    {
        // The condition is tested before each frame, so if it already holds no frame is run at
        // all.
        for (int i = 0; i < frames && !done(); ++i)
            RunFlightFrame(*game);
        // Asked once more so that a condition first met by the last frame still counts. A
        // condition that holds is thus evaluated at least twice in a row, so conditions that send
        // answers or record values must tolerate being called again.
        return done();
    }
    // The card's log lines, from its reveal on.
    std::vector<std::string> cardLog() const
    {
        std::vector<std::string> out;
        for (int i = logStart; session->log && i < session->log->GetEntriesCount(); ++i)
            out.push_back(session->log->GetEntryText(i).c_str());
        return out;
    }
    // Expected lines are built by the scene's own string manager from the same key, so the tests
    // do not depend on the wording of the texts.
    std::string msg(const char* key, int p) { return scene->strings->Msg(key, &player(p)).c_str(); }
    // The track place of the player of the state's event.
    int placeOf(KQ::Player* who)
    {
        for (int p = 0; p < kPlayers; ++p)
            if (order[size_t(p)].Get() == who)
                return p;
        // The player is not one of those recorded by start().
        return -1;
    }
    std::string msg(const char* key, int p, int n) { return scene->strings->Msg(key, &player(p), n).c_str(); }
    int count(const std::string& line) const
    {
        // Kept in a local because cardLog() returns a new vector at each call; begin() and end()
        // taken from two calls would belong to different vectors.
        std::vector<std::string> const log = cardLog();
        return int(std::count(log.begin(), log.end(), line));
    }
    int day(int p)
    {
        // Reads the lane as it is now, unlike order. A higher index is further back, and a player
        // who is not found gives the length of the vector.
        std::vector<KQ::Player*> const lane = scene->GetLaneAsVector();
        return int(std::find(lane.begin(), lane.end(), order[size_t(p)].Get()) - lane.begin());
    }
    // The answer of a player whose decisions come from another device.
    void answer(int p, bool yes)
    {
        Ptr<KQ::BaseFlightEvent> event;
        // Written as a branch because the two events are different classes: a conditional
        // expression over the two new pointers would have no common type.
        if (yes)
            event = new KQ::EventFlightAccept;
        else
            event = new KQ::EventFlightReject;
        event->actingPlayer.value = player(p).GetID().value;
        // The event goes straight to whatever state is current, so the offer it answers has to be
        // open at the moment of the call.
        session->GetCurrentState()->ProcessGameEvent(event.Get());
    }
    // The player gives up his first n crew tokens that are not queued already.
    void giveCrew(int p, int n)
    {
        Ptr<KQ::EventFlightLostTokens> event = new KQ::EventFlightLostTokens;
        event->actingPlayer.value = player(p).GetID().value;
        // The second argument leaves out tokens already queued for removal; the epidemic test
        // passes false to count those as well.
        for (Ptr<Token> const& token : player(p).ship->GetTokenManager()->GetCrewList(nullptr, true)) {
            // Checked before a token is added, so exactly n are sent if the ship has that many.
            // With fewer aboard the list is simply shorter, and with n 0 it is empty.
            if (int(event->newList.size()) == n)
                break;
            auto const* crew = dynamic_cast<TokenCrew const*>(token.Get());
            // The event names a token by its slot and type rather than by pointer, so two humans
            // in one cabin give two equal entries.
            event->newList.push_back(
                {int(token->GetParentPart()->GetSlotIndex()), TokenType::OfCrew(crew->crewType, crew->blueAlienType)});
        }
        session->GetCurrentState()->ProcessGameEvent(event.Get());
    }
    template <class SubState>
    SubState* waitFor()
    {
        runUntil([this] { return dynamic_cast<SubState*>(session->GetCurrentState()) != nullptr; });
        return dynamic_cast<SubState*>(session->GetCurrentState());
    }
    // Every player's decisions come from other devices from now on.
    void removeAIs()
    {
        for (int p = 0; p < kPlayers; ++p) {
            // With the computer player gone and the player not local, an offer stays open until
            // the test sends an answer. From then on the test must respond to every offer it
            // expects to get past.
            player(p).RemoveAI();
            player(p).local = false;
        }
        session->SetThisPlayer(nullptr);
    }

    // Set by start(), and null until then. A test that plays several cases gets the new flight's
    // scene here each time.
    FlightScene* scene = nullptr;
    std::vector<Ptr<KQ::Player>> order;
    int logStart = 0;
};

TEST_F(FlightEventCardsTest, StardustMovesTheRearmostShipBackFirst)
{
    Ptr<KQ::AdventureCard> card = KQ::AdventureCardHelper::CreateAdventureCard(KQ::AdventureCard::Stardust);
    // A lone tile shows more bare connectors than a ship that is only its cabin and engine.
    auto* state =
        start<FlightScene::StarDustState>(card, {{"cabin", "cargo2"}, {}, {"battery2"}}, KQ::AdventureCard::Stardust);
    ASSERT_NE(state, nullptr);
    // The connectors are counted before the ships move, as the expected drift is derived from
    // them. A ship with 4 bare connectors has to end with a card distance of -4 and a log line
    // that names 4.
    std::vector<int> exposed;
    std::vector<int> before;
    for (int p = 0; p < kPlayers; ++p) {
        exposed.push_back(player(p).ship->GetAmountOfExposedConnectors());
        before.push_back(day(p));
    }
    ASSERT_GT(*std::min_element(exposed.begin(), exposed.end()), 0) << "every ship drifts";
    // The card's steps are compared by number. From step 3 on, every ship's drift has been applied
    // and logged.
    ASSERT_TRUE(runUntil([state] { return state->GetStep() >= 3; }));
    std::vector<std::string> const log = cardLog();
    // Where each player's line stands in the log, which shows the order of the moves. Positions 7,
    // 5 and 3 for leader, second and last would pass, as the last ship's line was written first. A
    // line that is not found gives the log's length and has already failed above.
    std::vector<size_t> at;
    for (int p = 0; p < kPlayers; ++p) {
        EXPECT_EQ(player(p).cardDistance, -exposed[size_t(p)]) << p;
        EXPECT_GE(day(p) - before[size_t(p)], 0) << "nobody moves forward";
        auto const found = std::find(log.begin(), log.end(), msg("stardust", p, exposed[size_t(p)]));
        EXPECT_NE(found, log.end()) << p;
        at.push_back(size_t(found - log.begin()));
    }
    // The last is moved first.
    EXPECT_LT(at[2], at[1]);
    EXPECT_LT(at[1], at[0]);
}

// The stardust's bubbles tell each ship's drift for that card only: once the next card is
// revealed, no avatar shows them any more.
TEST_F(FlightEventCardsTest, TheStardustsBubblesGoWhenTheNextCardIsRevealed)
{
    Ptr<KQ::AdventureCard> card = KQ::AdventureCardHelper::CreateAdventureCard(KQ::AdventureCard::Stardust);
    auto* state = start<FlightScene::StarDustState>(card, {}, KQ::AdventureCard::Stardust);
    ASSERT_NE(state, nullptr);
    // Counts the avatars whose text contains the stardust image. The comparison with npos binds
    // tighter than the addition, so each match adds 1.
    auto dustShown = [this] {
        int n = 0;
        for (int p = 0; p < kPlayers; ++p)
            if (KQ::FlightAvatar* avatar = scene->lane->GetAvatarByPlayer(&player(p)))
                n += std::string(avatar->GetMainText().c_str()).find("dialog_stardust") != std::string::npos;
        return n;
    };
    ASSERT_TRUE(runUntil([state] { return state->GetStep() >= 3; }));
    EXPECT_EQ(dustShown(), kPlayers) << "each ship's drift is shown";
    // The scene may hold no card between two reveals, so waiting only for a different pointer
    // could end before the next card is there.
    ASSERT_TRUE(runUntil([this, card] { return scene->currentCard && scene->currentCard.Get() != card.Get(); }));
    // A few more frames give the avatars time to take their new texts after the reveal.
    for (int i = 0; i < 10; ++i)
        RunFlightFrame(*game);
    EXPECT_EQ(dustShown(), 0) << "the open space revealed after it";
}

TEST_F(FlightEventCardsTest, EpidemicKillsJoinedCrewOnlyAtTheCardsEnd)
{
    Ptr<KQ::AdventureCard> card = KQ::AdventureCardHelper::CreateAdventureCard(KQ::AdventureCard::Epidemic);
    // Held by a Ptr so that the step can still be read should the session leave the state during
    // the waits below.
    Ptr<FlightScene::EpidemicState> state = start<FlightScene::EpidemicState>(
        card, {}, KQ::AdventureCard::Epidemic, [](KQ::Ship& ship) { EXPECT_TRUE(putBesideStart(ship, "cabin")); });
    ASSERT_NE(state, nullptr);
    int const expected = player(0).ship->EpidemicCarnage(true);
    ASSERT_GT(expected, 0) << "the added cabin is joined to the starting one";
    // Counted with queued tokens included, so the figure stays the same while the dead are only
    // marked and drops when they are removed. With 4 aboard and 2 expected dead, step 2 shows 4
    // tokens with 2 marked, and step 3 shows 2 tokens.
    int const crewBefore = int(player(0).ship->GetTokenManager()->GetCrewList(nullptr, false).size());
    ASSERT_TRUE(runUntil([state] { return state->GetStep() >= 2; }));
    auto queued = [this] {
        int n = 0;
        for (Ptr<Token> const& token : player(0).ship->GetTokenManager()->GetCrewList(nullptr, false))
            n += player(0).ship->IsTokenToRemove(token);
        return n;
    };
    EXPECT_EQ(queued(), expected) << "the dead wait, queued, until the card ends";
    EXPECT_EQ(int(player(0).ship->GetTokenManager()->GetCrewList(nullptr, false).size()), crewBefore);
    ASSERT_TRUE(runUntil([state] { return state->GetStep() >= 3; }));
    EXPECT_EQ(int(player(0).ship->GetTokenManager()->GetCrewList(nullptr, false).size()), crewBefore - expected);
}

TEST_F(FlightEventCardsTest, CustomCardsPayOrJudgeOnlyThisDevicesPerson)
{
    struct Case {
        const char* subtype;
        int param;
        // Used through player(), so it counts places on the track: 0 is the leader. The two bet
        // rows differ only in this, and the same stake of 7 is won from the first place and lost
        // from the second.
        int mine;  // this device's person's seat
        std::vector<const char*> tiles;
        // What the person's flight credits change by. The other players' credits must not change
        // in any row.
        int change;
    };
    std::vector<Case> const cases = {
        {"booze", 4, 0, {"booze", "booze"}, 4},
        {"booze", 4, 0, {}, -12},
        {"booze", -3, 0, {"booze"}, 5},  // a negative count asks for nothing
        {"bet", 7, 0, {}, 7},
        {"bet", 7, 1, {}, -7},
        {"somethingElse", 9, 0, {"booze"}, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.subtype) + " " + std::to_string(c.param) + " seat " + std::to_string(c.mine));
        Ptr<KQ::AdventureCardCustom> card = new KQ::AdventureCardCustom;
        card->type = KQ::AdventureCard::Custom;
        card->subtype = c.subtype;
        card->param = c.param;
        // All ships get the same tiles, so it does not matter which of them ends up at the place
        // being tested.
        std::vector<std::vector<const char*>> tiles(kPlayers, c.tiles);
        Ptr<KQ::GameSession> fresh = new KQ::GameSession;
        game->changeGameSession(fresh, true);
        // The fixture's pointer has to follow the new session, because start() and the helpers
        // work through it.
        session = fresh;
        auto* state = start<FlightScene::CustomState>(card.Get(), tiles);
        ASSERT_NE(state, nullptr);
        std::vector<int> before;
        for (int p = 0; p < kPlayers; ++p)
            before.push_back(player(p).flightCredits);
        // Done after start(), when the track order is known, and before step 1, by which the card
        // has paid. The other two keep their computer players, which shows that those are passed
        // over.
        player(c.mine).RemoveAI();
        session->SetThisPlayer(&player(c.mine));
        ASSERT_TRUE(runUntil([state] { return state->GetStep() >= 1; }));
        for (int p = 0; p < kPlayers; ++p)
            EXPECT_EQ(player(p).flightCredits - before[size_t(p)], p == c.mine ? c.change : 0) << p;
        // The running states are dropped before the flight is ended, so nothing of this case is
        // left when the next one installs its session.
        session->ClearStates();
        EndComputerFlight(*game);
    }
}

TEST_F(FlightEventCardsTest, APurpleAlienCardJudgesTheMission)
{
    Ptr<KQ::AdventureCardCustom> card = new KQ::AdventureCardCustom;
    card->type = KQ::AdventureCard::Custom;
    card->subtype = "purpleAlien";
    auto* state = start<FlightScene::CustomState>(card.Get());
    ASSERT_NE(state, nullptr);
    player(0).RemoveAI();
    session->SetThisPlayer(&player(0));
    // Set to won beforehand, so that finding it false afterwards can only be the card's doing.
    game->missionWon = true;
    ASSERT_TRUE(runUntil([state] { return state->GetStep() >= 1; }));
    EXPECT_FALSE(game->missionWon) << "no purple alien aboard";
}

TEST_F(FlightEventCardsTest, TheStationGoesToTheFirstQualifiedPlayerWhoAccepts)
{
    struct Case {
        const char* name;
        int condition;              // relative to the crew of the ships: 0 is exactly their crew
        // The length matters as much as the values: it is also the number of players who must be
        // asked. An empty list means that no offer may be opened.
        std::vector<bool> answers;  // in order, for the players asked
        int taker;                  // -1 nobody
    };
    std::vector<Case> const cases = {
        {"nobody has the crew", 1, {}, -1},
        {"the leader refuses, the second takes it", 0, {false, true}, 1},
        {"exactly the condition: the leader takes it", 0, {true}, 0},
        {"everybody refuses", 0, {false, false, false}, -1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<KQ::GameSession> fresh = new KQ::GameSession;
        game->changeGameSession(fresh, true);
        session = fresh;
        Ptr<KQ::AdventureCardAbandonedStation> card = new KQ::AdventureCardAbandonedStation;
        card->cargo = "r1";
        card->days = -2;
        auto* state = start<FlightScene::AbandonedStationState>(card.Get());
        ASSERT_NE(state, nullptr);
        // Set after start(), because only then is the crew aboard known; the state has not judged
        // anyone yet. With a crew of 4, an offset of 0 asks for 4 and everyone qualifies, while 1
        // asks for 5 and nobody does.
        card->condition = crewOf(player(0)) + c.condition;
        // The condition is derived from the leader's crew alone, so the cases only mean what they
        // say if the ship behind has the same.
        ASSERT_EQ(crewOf(player(1)), crewOf(player(0)));
        removeAIs();
        std::vector<int> before;
        for (int p = 0; p < kPlayers; ++p)
            before.push_back(day(p));
        size_t asked = 0;
        ASSERT_TRUE(runUntil([&] {
            if (auto* offer = dynamic_cast<FlightScene::AcceptState*>(session->GetCurrentState())) {
                // An offer beyond the expected ones is left unanswered and ends the wait; the
                // check for an open AcceptState below then fails, instead of the loop running out
                // of frames.
                if (asked >= c.answers.size())
                    return true;
                answer(placeOf(offer->GetPlayer()), c.answers[asked++]);
            }
            // A taker leads to the loading of cargo, which ends the wait there as the loading
            // itself is not tested. Without a taker the card goes on to step 6.
            return state->GetStep() >= 6 || dynamic_cast<FlightScene::LoadingCargoState*>(session->GetCurrentState());
        }));
        EXPECT_EQ(asked, c.answers.size()) << "players behind the taker are not asked";
        EXPECT_EQ(dynamic_cast<FlightScene::AcceptState*>(session->GetCurrentState()), nullptr);
        if (c.taker < 0) {
            EXPECT_EQ(state->GetTaker(), nullptr);
            for (int p = 0; p < kPlayers; ++p)
                EXPECT_EQ(day(p), before[size_t(p)]);
            for (int p = 0; p < kPlayers; ++p) {
                // Only players short of crew get this line. When everybody qualifies and refuses,
                // the count must be 0.
                EXPECT_EQ(count(msg("cant_loot_station", p)), c.condition > 0 ? 1 : 0) << p;
            }
        } else {
            EXPECT_EQ(state->GetTaker(), &player(c.taker));
            // Refusals are expected only from the places ahead of the taker; for a leader who
            // accepts, the loop does nothing.
            for (int p = 0; p < c.taker; ++p)
                EXPECT_EQ(count(msg("do_not_want_loot_station", p)), 1) << p;
        }
        session->ClearStates();
        EndComputerFlight(*game);
    }
}

TEST_F(FlightEventCardsTest, TheShipIsSoldByTheFirstPlayerWhoPaysItsCrew)
{
    struct Case {
        const char* name;
        int price;               // relative to the crew of the ships
        std::vector<bool> pays;  // in order, for the players asked
        int taker;
    };
    std::vector<Case> const cases = {
        {"nobody has the crew", 1, {}, -1},
        {"the leader refuses, the second pays", 0, {false, true}, 1},
        {"exactly the crew aboard: the leader pays", 0, {true}, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<KQ::GameSession> fresh = new KQ::GameSession;
        game->changeGameSession(fresh, true);
        session = fresh;
        Ptr<KQ::AdventureCardAbandonedShip> card = new KQ::AdventureCardAbandonedShip;
        card->credits = 5;
        card->days = -1;
        auto* state = start<FlightScene::AbandonedShipState>(card.Get());
        ASSERT_NE(state, nullptr);
        int const price = crewOf(player(0)) + c.price;
        // The card holds its price as a negative number. With a crew of 4 and an offset of 1 the
        // price is 5 and the card gets -5, more than any of the equal crews can pay.
        card->crew = -price;
        removeAIs();
        std::vector<int> credits;
        for (int p = 0; p < kPlayers; ++p)
            credits.push_back(player(p).flightCredits);
        size_t asked = 0;
        // Where the derelict flies once sold, and how it looks on its way.
        bool left = false;
        CIwFVec2 leftTo(0, 0);
        CIwFVec2 expectedTo(0, 0);
        int leftAlpha = -1;
        ASSERT_TRUE(runUntil([&] {
            // Looked at only once, in the first frame at step 7 or later in which the derelict is
            // still there. The flag keeps later frames from overwriting the reading.
            if (TEV::Billboard* derelict = scene->eyecandyBillboard.Get(); derelict && !left && state->GetStep() >= 7) {
                left = true;
                leftTo = CIwFVec2(derelict->GetX(), derelict->GetY());
                leftAlpha = derelict->modelValues.colour.a;
                float width = 0.0f;
                float height = 0.0f;
                FlightScene::VirtualScreenSize(width, height);
                // 200 units beyond the right edge, turned into track coordinates in the same frame
                // as the derelict's position is read, so both belong to the same view.
                expectedTo = scene->ScreenToTrack(width + 200.0f, 1000.0f);
            }
            if (auto* loss = dynamic_cast<FlightScene::LosingTokensState*>(session->GetCurrentState())) {
                if (asked >= c.pays.size())
                    return true;
                int const p = placeOf(loss->GetPlayer());
                // Paying means handing over the whole price in one event. Refusing goes through
                // the same reject event as for the station.
                if (c.pays[asked++])
                    giveCrew(p, price);
                else
                    answer(p, false);
            }
            return state->GetStep() >= 10;
        }));
        EXPECT_EQ(asked, c.pays.size()) << "players behind the taker are not asked";
        for (int p = 0; p < kPlayers; ++p)
            EXPECT_EQ(player(p).flightCredits - credits[size_t(p)], p == c.taker ? 5 : 0) << p;
        if (c.taker >= 0) {
            // Its engines lit, it leaves to the right past the screen's edge, seen all the way.
            EXPECT_TRUE(left);
            EXPECT_NEAR(leftTo.x, expectedTo.x, 1.0f);
            EXPECT_NEAR(leftTo.y, expectedTo.y, 1.0f);
            // Fully opaque: the derelict is not faded out as it leaves.
            EXPECT_EQ(leftAlpha, 255);
            EXPECT_EQ(state->GetTaker(), &player(c.taker));
            EXPECT_EQ(count(msg("sell_ship", c.taker)), 1);
            EXPECT_EQ(count(msg("loose_crew", c.taker, price)), 1);
            // The price equals the taker's whole crew in the cases with a taker, so nothing is
            // left that counts.
            EXPECT_EQ(crewOf(player(c.taker)), 0) << "the crew given up is queued";
            for (int p = 0; p < c.taker; ++p)
                EXPECT_EQ(count(msg("do_not_want_sell_ship", p)), 1) << p;
        } else {
            // The only row without a taker is the one nobody can afford, so each player must be
            // told so. A row in which everybody refuses would need different lines here.
            for (int p = 0; p < kPlayers; ++p)
                EXPECT_EQ(count(msg("cant_take_ship", p)), 1) << p;
        }
        session->ClearStates();
        EndComputerFlight(*game);
    }
}

// This device's person sells the derelict: giving up only aliens earns "exp_aliens", a human
// among them does not; "exp_abandon_ship" wants the ship left without crew.
TEST_F(FlightEventCardsTest, ThisDevicesSellerEarnsTheAchievementsOfHisCrew)
{
    struct Case {
        const char* name;
        TokenCrew::CrewType given;
        bool aliens;
    };
    std::vector<Case> const cases = {
        {"a purple alien only", TokenCrew::PurpleAlien, true},
        {"a human", TokenCrew::Human, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<KQ::GameSession> fresh = new KQ::GameSession;
        game->changeGameSession(fresh, true);
        session = fresh;
        // New for each case, so that an achievement completed by one row cannot be found completed
        // in the next.
        Ptr<TEV::Achievements> achievements = new TEV::Achievements;
        game->AddDataProvider(achievements.Get());
        Ptr<TEV::Achievement> aliens = new TEV::Achievement(achievements.Get(), "exp_aliens", 1);
        Ptr<TEV::Achievement> empty = new TEV::Achievement(achievements.Get(), "exp_abandon_ship", 1);
        achievements->AddLoadedAchievement(aliens);
        achievements->AddLoadedAchievement(empty);
        Ptr<KQ::AdventureCardAbandonedShip> card = new KQ::AdventureCardAbandonedShip;
        // The price is a single token, so the kind of that one token decides the row, and the
        // remaining crew keeps the ship from being empty.
        card->crew = -1;
        card->credits = 3;
        card->days = -1;
        // Every ship has a cabin beside purple support; the seller's holds a purple alien
        // before the card, whatever its computer player chose at the start.
        std::vector<std::vector<const char*>> const alienTiles(kPlayers, {"cabin", "alienGun"});
        Ptr<FlightScene::AbandonedShipState> state = start<FlightScene::AbandonedShipState>(card.Get(), alienTiles);
        ASSERT_NE(state, nullptr);
        KQ::Player& seller = player(0);
        // The test for an alien aboard is repeated for each part, so once one cabin has been
        // converted the others are left as they are. The cabin is emptied before the alien is
        // added.
        for (Ptr<KQ::ShipPart> const& part : KQ::PartsOf(*seller.ship))
            if (!seller.ship->HasAlien(TokenCrew::PurpleAlien, TokenCrew::NoBlueAlien, true) &&
                seller.ship->CanHaveAlien(part.Get(), TokenCrew::PurpleAlien)) {
                seller.ship->GetTokenManager()->RemoveTokens(part, Token::AnyToken, -1, true);
                seller.ship->GetTokenManager()->AddCrew(part, TokenCrew::PurpleAlien, TokenCrew::NoBlueAlien, 1);
            }
        ASSERT_TRUE(seller.ship->HasAlien(TokenCrew::PurpleAlien, TokenCrew::NoBlueAlien, true));
        removeAIs();
        // removeAIs() has just made every player remote. The seller is made local again because
        // this test chooses through the state's own SelectToken and Accept rather than by event.
        seller.local = true;
        session->SetThisPlayer(&seller);
        Ptr<Token> chosen;
        ASSERT_TRUE(runUntil([&] {
            auto* loss = dynamic_cast<FlightScene::LosingTokensState*>(session->GetCurrentState());
            // Once a token is chosen this branch is skipped, so the offer is accepted only once
            // although the condition is evaluated every frame.
            if (loss && loss->GetPlayer() == &seller && !chosen) {
                for (Ptr<Token> const& token : seller.ship->GetTokenManager()->GetCrewList(nullptr, true))
                    if (dynamic_cast<TokenCrew const*>(token.Get())->crewType == c.given)
                        chosen = token;
                EXPECT_NE(chosen, nullptr);
                // Without a matching token there is nothing to accept; returning true ends the
                // wait at once instead of after all its frames.
                if (!chosen)
                    return true;
                loss->SelectToken(chosen);
                loss->Accept();
            }
            return state->GetStep() >= 7;
        }));
        EXPECT_EQ(state->GetTaker(), &seller);
        EXPECT_TRUE(seller.ship->IsTokenToRemove(chosen));
        EXPECT_EQ(aliens->IsCompleted(), c.aliens);
        EXPECT_FALSE(empty->IsCompleted()) << "crew stays aboard";
        session->ClearStates();
        EndComputerFlight(*game);
    }
}

// A battery an earlier card left queued on the refuser's ship used to look like a paid price
// when the price was one token: the refusal counts, not the ship's queue.
TEST_F(FlightEventCardsTest, ATokenLeftQueuedDecidesNothing)
{
    Ptr<KQ::AdventureCardAbandonedShip> card = new KQ::AdventureCardAbandonedShip;
    card->crew = -1;
    card->credits = 4;
    card->days = -1;
    auto* state = start<FlightScene::AbandonedShipState>(card.Get(), {{"battery2"}, {"battery2"}, {"battery2"}});
    ASSERT_NE(state, nullptr);
    removeAIs();
    Ptr<Token> battery;
    for (Ptr<Token> const& token : player(0).ship->GetTokenManager()->GetTokens())
        if (token->kind == Token::Battery)
            battery = token;
    ASSERT_NE(battery, nullptr);
    // Queued before any offer is answered, so the leader's queue already holds one token, as many
    // as the price. If the queue's length decided, the leader's refusal would be taken for a
    // payment.
    player(0).ship->AddTokenToRemove(battery, false);
    int const crew = crewOf(player(0));
    int const credits = player(0).flightCredits;
    // Records who was asked and in which order. A refusal mistaken for a payment would show as a
    // list that stops at the leader.
    std::vector<int> refusals;
    ASSERT_TRUE(runUntil([&] {
        if (auto* loss = dynamic_cast<FlightScene::LosingTokensState*>(session->GetCurrentState())) {
            refusals.push_back(placeOf(loss->GetPlayer()));
            answer(refusals.back(), false);
        }
        return state->GetStep() >= 10;
    }));
    EXPECT_EQ(refusals, (std::vector<int>{0, 1, 2})) << "the leader's refusal passes the offer on";
    EXPECT_EQ(state->GetTaker(), nullptr);
    EXPECT_EQ(crewOf(player(0)), crew) << "no crew is taken from a refuser";
    EXPECT_EQ(player(0).flightCredits, credits);
}

TEST_F(FlightEventCardsTest, TheSwarmIsOneSeriesAtEveryPlayer)
{
    Ptr<KQ::AdventureCardMeteoric> card = new KQ::AdventureCardMeteoric;
    card->type = KQ::AdventureCard::Meteoric;
    card->meteors = "ud";
    auto* state = start<FlightScene::MeteoricSwarmState>(card.Get());
    ASSERT_NE(state, nullptr);
    std::vector<FlightScene::ProjectileImpactState*> series;
    ASSERT_TRUE(runUntil([&] {
        auto* impact = dynamic_cast<FlightScene::ProjectileImpactState*>(session->GetCurrentState());
        // Counts distinct state objects, not frames: the same impact state seen in many frames is
        // recorded once. The stored pointers are only compared, so it does not matter whether an
        // earlier state still exists.
        if (impact && std::find(series.begin(), series.end(), impact) == series.end())
            series.push_back(impact);
        return state->GetStep() >= 4;
    }));
    EXPECT_EQ(series.size(), 1u);
}

// ---- Sabotage -------------------------------------------------------------------------------

namespace {

// A class I ship's grid spans board columns and rows 5 to 9.
constexpr int kSabotageGridFirst = 5;
constexpr int kSabotageGridLast = 9;

// What a throw found: H a tile, E an empty cell, O a line beyond the grid.
char sabotageOutcome(const KQ::Ship& ship, int column, int row)
{
    // Two dice give 2 to 12 for each line while the grid spans only 5 to 9, so a throw can miss on
    // either axis. Dice of 2 and 2 give column 4, which is O whatever the row.
    if (column < kSabotageGridFirst || column > kSabotageGridLast || row < kSabotageGridFirst ||
        row > kSabotageGridLast)
        return 'O';
    // Takes board coordinates as thrown, not the zero-based column and row that putBesideStart()
    // passes to GetSlot().
    KQ::ShipSlot* slot = ship.GetSlotByKQCoordinates(column, row);
    // A cell inside the span that has no slot in the plan counts as empty, just like a slot
    // without a tile.
    return slot && slot->GetPart() ? 'H' : 'E';
}

// The first seed whose throws (four faces each, drawn as the card draws them) give the
// outcomes; a hit ends the throws, as it ends the card's.
uint32_t sabotageSeed(const KQ::Ship& ship, const std::string& outcomes)
{
    // Seeds start at 1 so that 0 can report that none was found, which the caller asserts on.
    for (uint32_t seed = 1; seed < 200000; ++seed) {
        Kiln::Random random(seed);
        std::string got;
        // Stops after a hit, so a seed whose first throw hits yields just H and cannot match a
        // longer sequence such as EOH.
        for (size_t t = 0; t < outcomes.size() && (got.empty() || got.back() != 'H'); ++t) {
            std::array<int, 4> f{};
            // All four faces are drawn before they are used, in a fixed order: the first two make
            // the column, the last two the row. Faces 3, 4, 2 and 6 aim at column 7, row 8. Any
            // other order would pick seeds that do not fit the card's throws.
            for (int& face : f)
                face = 1 + Kiln::Random::ToIndex(random.GetRand(), 6);
            got += sabotageOutcome(ship, f[0] + f[1], f[2] + f[3]);
        }
        if (got == outcomes)
            return seed;
    }
    return 0;
}

int tilesOf(const KQ::Ship& ship)
{
    int n = 0;
    // Goes through the plan's own cells, so it also counts the starting cabin. The dice test takes
    // this count before and after the card to find the tiles lost.
    for (uint32_t index : ship.plan->indices)
        if (Ptr<KQ::ShipSlot> slot = ship.GetSlot(int(index)); slot && slot->GetPart())
            ++n;
    return n;
}

}  // namespace

TEST_F(FlightEventCardsTest, SabotageTargetsTheWeakestCrewATieGoesToTheFront)
{
    using Sabotage = FlightScene::SabotageState;
    // Equal crews: the leader, compared first, keeps the target.
    Sabotage* state = start<Sabotage>(nullptr, {}, KQ::AdventureCard::Sabotage);
    ASSERT_NE(state, nullptr);
    // The target is settled once the comparing step is over, so it is read only after the state
    // has left it.
    ASSERT_TRUE(runUntil([&] { return state->GetStep() != Sabotage::Compare; }));
    EXPECT_EQ(state->GetTarget(), &player(0));
}

TEST_F(FlightEventCardsTest, SabotageTargetsAWeakerCrewFurtherBack)
{
    using Sabotage = FlightScene::SabotageState;
    // The lists go by seat: the first two ships get a second cabin and the third does not, which
    // leaves the third with the weakest crew.
    Sabotage* state = start<Sabotage>(nullptr, {{"cabin"}, {"cabin"}, {}}, KQ::AdventureCard::Sabotage);
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(runUntil([&] { return state->GetStep() != Sabotage::Compare; }));
    // Looked up by seat, like the tiles, because its place on the track is not known here.
    KQ::Player* weakest = session->GetKQPlayer(2).Get();
    ASSERT_LT(crewOf(*weakest), crewOf(*session->GetKQPlayer(0)));
    EXPECT_EQ(state->GetTarget(), weakest);
}

struct SabotageDiceCase {
    const char* name;
    // One letter a throw: H a tile, E an empty cell, O beyond the grid.
    const char* outcomes;
    // Each miss uses up one of three tries and a hit uses none: a hit on the first throw leaves 3,
    // two misses and a hit leave 1, and three misses leave 0.
    int triesLeft;
};

// Adds a parameter to the fixture, so each row of the table below runs as a test of its own with a
// game of its own.
class FlightSabotageDiceTest : public FlightEventCardsTest, public testing::WithParamInterface<SabotageDiceCase> {};

TEST_P(FlightSabotageDiceTest, ThrowsUntilATileIsHit)
{
    using Sabotage = FlightScene::SabotageState;
    SabotageDiceCase const& c = GetParam();
    Sabotage* state = start<Sabotage>(nullptr, {}, KQ::AdventureCard::Sabotage);
    ASSERT_NE(state, nullptr);
    // The seed depends on the target's tiles, so the target must be known, yet the dice must not
    // have been drawn. The start of the throwing step is the point where both hold.
    ASSERT_TRUE(runUntil([&] { return state->GetStep() == Sabotage::Throw; }));
    KQ::Player* target = state->GetTarget();
    ASSERT_NE(target, nullptr);
    uint32_t const seed = sabotageSeed(*target->ship, c.outcomes);
    ASSERT_NE(seed, 0u) << "a seed for " << c.outcomes;
    // Replaces the game's generator, so the next numbers drawn are the ones the search tried. This
    // relies on nothing else drawing from it between here and the last throw.
    game->GetRandom() = Kiln::Random(seed);
    int const tilesBefore = tilesOf(*target->ship);

    // Twice the usual number of frames, to leave room for up to three throws.
    ASSERT_TRUE(runUntil([&] { return state->GetStep() >= Sabotage::SumUp; }, 60 * 120));
    EXPECT_EQ(state->GetTriesLeft(), c.triesLeft);
    // What the target's bubble says to the end of the card: a loss only where tiles broke off.
    KQ::FlightAvatar* avatar = scene->lane->GetAvatarByPlayer(target);
    ASSERT_NE(avatar, nullptr);
    std::vector<std::string> said;
    // Notes each new text of the bubble until the state has ended. In the comparison the state's
    // pointer is used only as an address, so it does no harm if the object is already gone.
    ASSERT_TRUE(runUntil(
        [&] {
            std::string const now = avatar->GetText().c_str();
            if (said.empty() || said.back() != now)
                said.push_back(now);
            return session->GetCurrentState() != state;
        },
        60 * 120));
    for (std::string const& line : said)
        EXPECT_EQ(line.find("-0"), std::string::npos) << "a loss of nothing: " << line;
    // The state is gone: only what it left behind is read from here on.
    int const lost = tilesBefore - tilesOf(*target->ship);
    std::string const missLine = scene->strings->Msg("sabotage_miss", target).c_str();
    std::string const hitLine = scene->strings->Msg("sabotage_hit", target).c_str();
    // Decided by the last letter, since a hit ends the throws. The loss is checked as at least one
    // tile, as a hit may cost more than the tile it struck.
    if (std::string(c.outcomes).back() == 'H') {
        EXPECT_GE(lost, 1) << "the hit tile breaks off";
        EXPECT_EQ(count(hitLine), 1);
        EXPECT_EQ(count(missLine), 0);
    } else {
        EXPECT_EQ(lost, 0);
        EXPECT_EQ(count(missLine), 1);
        EXPECT_EQ(count(hitLine), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Throws, FlightSabotageDiceTest,
                         testing::Values(SabotageDiceCase{"HitOnTheFirstThrow", "H", 3},
                                         SabotageDiceCase{"HitOnTheThirdThrow", "EOH", 1},
                                         SabotageDiceCase{"ThreeMisses", "EEO", 0},
                                         SabotageDiceCase{"AllOffTheGrid", "OOO", 0}),
                         [](const testing::TestParamInfo<SabotageDiceCase>& info) { return info.param.name; });

TEST(FlightSabotageText, DiceHTML)
{
    // Called on the class itself, so this text needs no game, session or fixture.
    EXPECT_STREQ(FlightScene::SabotageState::GetDiceHTML(5).c_str(), "<img src=\"flightScene/dice5.png\" />");
}
