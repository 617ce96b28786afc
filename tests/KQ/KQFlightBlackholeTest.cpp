// The black-hole card: each ship's speed against the card's value for its track position;
// a ship fast enough flies on, one that can escape powers engines (computer players through
// their flight AI), one that cannot is swallowed whole; a replay of the log gives the same
// ships. The escape itself: half a point per thrown tile, the fraction dropped; the highlight
// rule; only the state's own player's event counts, and its cells off the grid are skipped.
#include "KQAdventureCardKinds.h"
#include "KQAdventureCardsDeck.h"
#include "KQFlightEvents.h"
#include "KQAvatar.h"
#include "KQFlightAvatar.h"
#include "KQFlightLane.h"
#include "KQFlightScene.h"
#include "KQFlightSceneBlackholeStates.h"
#include "KQFlightSceneMessageStates.h"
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
#include "KQComputerFlightFixture.h"
#include "KQFlightTestGame.h"

#include "TEV/TEVEventSaver.h"
#include "TEV/TEVLog.h"
#include "TEV/TEVStringManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

using KQ::FlightScene;

namespace {

// Cells of the class I plan (5 x 5): the engine the flight fixture puts first lies in cell 2,
// the cabin in 12; the tiles below join them into one ship.
using BlackholeLayout = std::vector<std::pair<int, const char*>>;
BlackholeLayout const kBlackholeEscapeLayout = {
    {6, "battery2"}, {7, "engineDouble"}, {8, "cargo2"}, {11, "cargo2"}, {13, "gun"}};

void blackholeBuild(KQ::Ship& ship, const BlackholeLayout& layout)
{
    for (auto const& [index, type] : layout) {
        Ptr<KQ::ShipSlot> slot = ship.GetSlot(index);
        ASSERT_NE(slot, nullptr) << index;
        slot->PutPart(KQ::ShipPartHelper::CreateShipPart(KQ::ShipPartTypeManager::Get()->Get(Kiln::String(type)), 3, 3,
                                                         3, 3, nullptr));
    }
    ship.CreateTokenSlots();
}

// What a ship is after the card: its tiles by cell, and its batteries left.
struct BlackholeShipAfter {
    std::vector<int> cells;
    size_t batteries = 0;
    bool operator==(const BlackholeShipAfter& o) const { return cells == o.cells && batteries == o.batteries; }
};

BlackholeShipAfter blackholeAfter(KQ::Ship& ship)
{
    BlackholeShipAfter a;
    for (Ptr<KQ::ShipPart> const& part : KQ::PartsOf(ship))
        a.cells.push_back(int(part->GetSlotIndex()));
    a.batteries = ship.GetTokenManager()->GetBatteryList(nullptr, true).size();
    return a;
}

struct BlackholeCardResult {
    std::vector<BlackholeShipAfter> ships;
    std::vector<std::string> log;
    TEV::EventSaver::EventList events;
    bool ended = false;
};

}  // namespace

class FlightBlackholeTest : public ComputerFlightFixtureOf<FlightTestGame> {
protected:
    // Two computer players (player 1 leads) fly one black-hole card of the given speeds;
    // layouts[p] is added to player p's ship.
    BlackholeCardResult fly(std::vector<int> conditions, std::vector<BlackholeLayout> layouts,
                            const TEV::EventSaver::EventList* log,
                            const std::function<void(KQ::GameSession&)>& everyFrame = {})
    {
        BlackholeCardResult result;
        Ptr<KQ::GameSession> s = new KQ::GameSession;
        game->changeGameSession(s, true);
        session = s;
        EXPECT_TRUE(PrepareComputerFlight(*game, *s, int(layouts.size())));
        for (size_t p = 0; p < layouts.size(); ++p)
            blackholeBuild(*s->GetKQPlayer(int(p))->ship, layouts[p]);
        if (log) {
            for (Ptr<Kiln::BaseEvent> const& event : *log)
                s->GetEventSaver().AddEvent(event.Get());
            s->GetEventSaver().LoadAllEvents();
        }
        game->StartFlightPhase();
        s->SetPaused(true);
        RunFlightFrame(*game);
        scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
        EXPECT_NE(scene, nullptr);
        if (!scene)
            return result;
        Ptr<KQ::AdventureCardsDeck> deck = s->adventureCardManager.GetFlightDeck();
        deck->ClearDeck();
        Ptr<KQ::AdventureCardBlackhole> card = new KQ::AdventureCardBlackhole;
        card->conditions = std::move(conditions);
        deck->AddCardToDeck(card.Get(), true);
        scene->cardsLeft = scene->flightDeck->GetDeckSize();
        s->SetPaused(false);
        int const logBefore = s->log->GetEntriesCount();
        bool blackhole = false;
        for (int i = 0; i < 60 * 120 && !dynamic_cast<FlightScene::EndFlightState*>(s->GetCurrentState()); ++i) {
            RunFlightFrame(*game);
            if (everyFrame)
                everyFrame(*s);
            blackhole = blackhole || dynamic_cast<FlightScene::BlackholeState*>(s->GetCurrentState());
            if (blackhole && result.ships.empty() &&
                (dynamic_cast<FlightScene::NextCardState*>(s->GetCurrentState()) ||
                 dynamic_cast<FlightScene::EndFlightState*>(s->GetCurrentState())))
                for (size_t p = 0; p < layouts.size(); ++p)
                    result.ships.push_back(blackholeAfter(*s->GetKQPlayer(int(p))->ship));
        }
        EXPECT_TRUE(blackhole);
        result.ended = dynamic_cast<FlightScene::EndFlightState*>(s->GetCurrentState()) != nullptr;
        for (int i = logBefore; i < s->log->GetEntriesCount(); ++i)
            result.log.push_back(s->log->GetEntryText(i).c_str());
        result.events = s->GetEventSaver().events;
        return result;
    }

    std::string line(const char* key, int player, int n1 = -1, int n2 = -1)
    {
        KQ::Player* p = session->GetKQPlayer(player).Get();
        Kiln::String const text = n2 >= 0   ? scene->strings->Msg(Kiln::String(key), p, n1, n2)
                                  : n1 >= 0 ? scene->strings->Msg(Kiln::String(key), p, n1)
                                            : scene->strings->Msg(Kiln::String(key), p);
        return text.c_str();
    }

    bool logged(const BlackholeCardResult& r, const std::string& text)
    {
        for (std::string const& entry : r.log)
            if (entry == text)
                return true;
        return false;
    }

    FlightScene* scene = nullptr;
};

TEST_F(FlightBlackholeTest, EachShipIsJudgedByTheSpeedOfItsTrackPosition)
{
    // A ship of the fixture alone (an engine apart from its cabin): engine power 1, nothing to
    // raise it, nothing joined to throw away. Player 1 leads and needs the first value.
    struct Case {
        const char* what;
        std::vector<int> conditions;
        const char* leader;
        const char* second;
    } const cases[] = {
        {"both fast enough", {1, 1, 1, 1}, "blackhole_escaped", "blackhole_escaped"},
        {"the second too slow by far", {1, 5, 1, 1}, "blackhole_escaped", "blackhole_lost"},
        {"the leader too slow by far", {5, 1, 1, 1}, "blackhole_lost", "blackhole_escaped"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        BlackholeCardResult const r = fly(c.conditions, {{}, {}}, nullptr);
        EXPECT_TRUE(r.ended);
        EXPECT_TRUE(logged(r, line(c.leader, 1)));
        EXPECT_TRUE(logged(r, line(c.second, 0)));
        ASSERT_EQ(r.ships.size(), 2u);
        EXPECT_EQ(r.ships[1].cells.empty(), std::string(c.leader) == "blackhole_lost");
        EXPECT_EQ(r.ships[0].cells.empty(), std::string(c.second) == "blackhole_lost");
    }
}

TEST_F(FlightBlackholeTest, AComputerPlayerPowersItsEnginesAndTheReplayGivesTheSameShips)
{
    BlackholeLayout const poweredShip = {{6, "battery2"}, {7, "engineDouble"}};
    BlackholeCardResult const live = fly({3, 3, 3, 3}, {poweredShip, {}}, nullptr);
    EXPECT_TRUE(live.ended);
    // Player 0 (engines 1 to 3) spends one battery; player 1 (1 at most) falls in whole.
    EXPECT_TRUE(logged(live, line("blackhole_powered_escaped", 0, 1)));
    EXPECT_TRUE(logged(live, line("blackhole_lost", 1)));
    ASSERT_EQ(live.ships.size(), 2u);
    EXPECT_EQ(live.ships[0].cells, (std::vector<int>{2, 6, 7, 12}));
    EXPECT_EQ(live.ships[0].batteries, 1u) << "the spent battery is gone";
    EXPECT_TRUE(live.ships[1].cells.empty());
    size_t choices = 0;
    for (Ptr<Kiln::BaseEvent> const& event : live.events)
        if (auto* choice = dynamic_cast<KQ::EventBlackhole*>(event.Get())) {
            ++choices;
            EXPECT_EQ(choice->actingPlayer.value, 0);
            EXPECT_EQ(choice->enginePowering.poweredTiles.size(), 1u);
            EXPECT_TRUE(choice->partsToLose.empty());
        }
    EXPECT_EQ(choices, 1u) << "only the player with a choice is asked";

    BlackholeCardResult const replay = fly({3, 3, 3, 3}, {poweredShip, {}}, &live.events);
    EXPECT_TRUE(replay.ended);
    EXPECT_EQ(replay.ships, live.ships);
    EXPECT_EQ(replay.log, live.log);
    EXPECT_EQ(replay.events.size(), live.events.size()) << "the replay decides nothing again";
}

TEST_F(FlightBlackholeTest, APersonPowersThrowsTilesInAndConfirmsAndTheTilesAreGone)
{
    // Player 0 is this device's person, second on the track: he needs 4 of at most 3, so he
    // powers the double engine and throws two tiles away; confirming before that does nothing.
    bool confirmed = false;
    auto choose = [&](KQ::GameSession& s) {
        auto* escape = dynamic_cast<FlightScene::BlackholePoweringState*>(s.GetCurrentState());
        if (!escape || confirmed)
            return;
        KQ::Ship& own = *s.GetKQPlayer(0)->ship;
        escape->Accept();
        EXPECT_FALSE(escape->IsAnswered()) << "too slow to confirm";
        EXPECT_TRUE(escape->TapSlot(own.GetSlot(6).Get()));
        EXPECT_TRUE(escape->TapSlot(own.GetSlot(8).Get()));
        EXPECT_TRUE(escape->TapSlot(own.GetSlot(13).Get()));
        ASSERT_TRUE(escape->IsFastEnough());
        escape->Accept();
        EXPECT_TRUE(escape->IsAnswered());
        confirmed = true;
    };
    // The card is revealed by the computer players; then player 0 is handed to the person.
    auto person = [&](KQ::GameSession& s) {
        if (s.GetKQPlayer(0)->HasAI() && dynamic_cast<FlightScene::BlackholeState*>(s.GetCurrentState())) {
            s.GetKQPlayer(0)->RemoveAI();
            s.GetKQPlayer(0)->local = true;
            s.SetThisPlayer(s.GetKQPlayer(0).Get());
        }
        choose(s);
    };
    BlackholeCardResult const r = fly({1, 4, 4, 4}, {kBlackholeEscapeLayout, {}}, nullptr, person);
    EXPECT_TRUE(confirmed);
    EXPECT_TRUE(r.ended);
    EXPECT_TRUE(logged(r, line("blackhole_lost_powered_escaped", 0, 1, 2)));
    ASSERT_EQ(r.ships.size(), 2u);
    EXPECT_EQ(r.ships[0].cells, (std::vector<int>{2, 6, 7, 11, 12})) << "the thrown tiles are gone";
    EXPECT_EQ(r.ships[0].batteries, 1u);
    KQ::Ship& own = *session->GetKQPlayer(0)->ship;
    EXPECT_TRUE(own.toBeRemoved.empty());
    EXPECT_TRUE(own.tokensToRemove.empty());
    size_t choices = 0;
    for (Ptr<Kiln::BaseEvent> const& event : r.events)
        if (auto* choice = dynamic_cast<KQ::EventBlackhole*>(event.Get())) {
            ++choices;
            EXPECT_EQ(choice->partsToLose, (std::set<int32_t>{8, 13}));
            EXPECT_EQ(choice->enginePowering.poweredTiles.size(), 1u);
        }
    EXPECT_EQ(choices, 1u);
}

TEST_F(FlightBlackholeTest, ACardWithoutSpeedsAsksForNothingAndEveryShipEscapes)
{
    EXPECT_EQ(FlightScene::BlackholeState::RequiredPower(nullptr, 1), 0);
    KQ::AdventureCardBlackhole empty;
    EXPECT_EQ(FlightScene::BlackholeState::RequiredPower(&empty, 1), 0);
    KQ::AdventureCardBlackhole card;
    card.conditions = {4, 5, 6, 7};
    EXPECT_EQ(FlightScene::BlackholeState::RequiredPower(&card, 1), 4);
    EXPECT_EQ(FlightScene::BlackholeState::RequiredPower(&card, 4), 7);
    EXPECT_EQ(FlightScene::BlackholeState::RequiredPower(&card, 5), 0);
    EXPECT_EQ(FlightScene::BlackholeState::RequiredPower(&card, -1), 0) << "a player off the track";

    BlackholeCardResult const r = fly({}, {{}, {}}, nullptr);
    EXPECT_TRUE(r.ended);
    EXPECT_TRUE(logged(r, line("blackhole_escaped", 0)));
    EXPECT_TRUE(logged(r, line("blackhole_escaped", 1)));
}

// ---- The escape of one player ----------------------------------------------------------

class FlightBlackholePoweringTest : public ComputerFlightFixtureOf<FlightTestGame> {
protected:
    void SetUp() override
    {
        ComputerFlightFixtureOf::SetUp();
        ASSERT_TRUE(PrepareComputerFlight(*game, *session, 2));
        blackholeBuild(ship(0), kBlackholeEscapeLayout);
        game->StartFlightPhase();
        RunFlightFrame(*game);
        scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
        ASSERT_NE(scene, nullptr);
        // Player 0 is this device's person.
        session->GetKQPlayer(0)->RemoveAI();
        session->GetKQPlayer(0)->local = true;
        session->SetThisPlayer(session->GetKQPlayer(0).Get());
    }

    KQ::Ship& ship(int p) { return *session->GetKQPlayer(p)->ship; }
    KQ::ShipSlot* slot(int index) { return ship(0).GetSlot(index).Get(); }
    KQ::ShipPart* tile(int index) { return ship(0).GetPart(index).Get(); }
    Ptr<FlightScene::BlackholePoweringState> push(int required)
    {
        Ptr<FlightScene::BlackholePoweringState> state =
            new FlightScene::BlackholePoweringState(scene, session->GetKQPlayer(0).Get(), required, true);
        session->SetSubState(state.Get(), true);
        return state;
    }

    FlightScene* scene = nullptr;
};

TEST_F(FlightBlackholePoweringTest, EveryThrownTileAddsHalfAPointAndTheFractionIsDropped)
{
    // Engines: the plain one in cell 2 (1) and the double one in cell 7 (2 when powered).
    struct Case {
        const char* what;
        bool power;
        std::vector<int> thrown;
        int speed;
    } const cases[] = {
        {"nothing", false, {}, 1},
        {"one tile: half a point, dropped", false, {8}, 1},
        {"two tiles: one point", false, {8, 13}, 2},
        {"three tiles: one and a half, dropped", false, {8, 13, 11}, 2},
        {"the double engine powered", true, {}, 3},
        {"powered, and one tile", true, {8}, 3},
        {"powered, and two tiles", true, {8, 13}, 4},
        {"the plain engine thrown away takes its power with it", false, {2}, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<FlightScene::BlackholePoweringState> state = push(4);
        if (c.power) {
            EXPECT_TRUE(state->TapSlot(slot(6)));
        }
        for (int index : c.thrown)
            EXPECT_TRUE(state->TapSlot(slot(index)));
        EXPECT_EQ(state->GetSelectedCount(), int(c.thrown.size()));
        EXPECT_EQ(state->GetSpeed(), c.speed);
        EXPECT_EQ(state->IsFastEnough(), c.speed >= 4);
        EXPECT_EQ(state->GetEvent()->partsToLose, std::set<int32_t>(c.thrown.begin(), c.thrown.end()));
        // Everything goes back as it was for the next case.
        for (int index : c.thrown)
            state->TapSlot(slot(index));
        if (c.power)
            state->TapSlot(slot(7));
        EXPECT_EQ(state->GetSpeed(), 1);
        EXPECT_TRUE(ship(0).toBeRemoved.empty());
        EXPECT_TRUE(ship(0).tokensToRemove.empty());
        session->SwitchBackState(true);
    }
}

TEST_F(FlightBlackholePoweringTest, TheHighlightFollowsWhatMayBeTappedNow)
{
    Ptr<FlightScene::BlackholePoweringState> state = push(4);
    // A battery tile powers the first double engine in grid order instead of being thrown.
    EXPECT_TRUE(state->HighlightCondition(tile(6)));
    EXPECT_TRUE(state->TapSlot(slot(6)));
    EXPECT_TRUE(ship(0).IsPartPowered(tile(7)));
    EXPECT_FALSE(state->IsSelected(tile(6)));
    auto const& powered = state->GetEvent()->enginePowering.poweredTiles;
    ASSERT_EQ(powered.count(7), 1u);
    EXPECT_EQ(powered.at(7).sourceSlot, 6);
    // A powered engine gives its battery back.
    EXPECT_TRUE(state->HighlightCondition(tile(7)));
    EXPECT_TRUE(state->TapSlot(slot(7)));
    EXPECT_FALSE(ship(0).IsPartPowered(tile(7)));
    EXPECT_TRUE(powered.empty());
    // The double engine holds the plain one to the ship: it may not be thrown away.
    EXPECT_FALSE(state->HighlightCondition(tile(7)));
    EXPECT_FALSE(state->TapSlot(slot(7)));
    EXPECT_FALSE(state->IsSelected(tile(7)));
    // With every engine powered the battery tile itself may go; put back, it brings its
    // battery back from the engine.
    state->TapSlot(slot(6));
    ASSERT_TRUE(ship(0).IsPartPowered(tile(7)));
    EXPECT_TRUE(state->TapSlot(slot(6)));
    EXPECT_TRUE(state->IsSelected(tile(6)));
    EXPECT_TRUE(ship(0).IsPartPowered(tile(7))) << "the spent battery goes with its tile";
    EXPECT_TRUE(state->TapSlot(slot(6)));
    EXPECT_FALSE(state->IsSelected(tile(6)));
    EXPECT_FALSE(ship(0).IsPartPowered(tile(7)));
    EXPECT_TRUE(ship(0).tokensToRemove.empty());
    // A chosen tile whose every joined neighbour goes too cannot come back.
    state->TapSlot(slot(8));
    state->TapSlot(slot(13));
    EXPECT_TRUE(state->TapSlot(slot(12)));
    EXPECT_FALSE(state->HighlightCondition(tile(13)));
    EXPECT_FALSE(state->TapSlot(slot(13)));
    EXPECT_TRUE(state->IsSelected(tile(13)));
    state->TapSlot(slot(12));
    EXPECT_TRUE(state->HighlightCondition(tile(13)));
    // Fast enough: nothing more is thrown away, chosen tiles may still come back.
    state->TapSlot(slot(6));
    ASSERT_TRUE(state->IsFastEnough());
    EXPECT_FALSE(state->HighlightCondition(tile(11)));
    EXPECT_FALSE(state->TapSlot(slot(11)));
    EXPECT_TRUE(state->HighlightCondition(tile(8)));
    session->SwitchBackState(true);
}

TEST_F(FlightBlackholePoweringTest, OnlyThePlayersOwnEventCountsAndCellsOffTheGridAreSkipped)
{
    // The ship is player 0's on another device.
    session->SetThisPlayer(session->GetKQPlayer(1).Get());
    Ptr<FlightScene::BlackholePoweringState> state = push(4);
    ASSERT_EQ(session->GetCurrentState(), state.Get());

    Ptr<KQ::EventBlackhole> foreign = new KQ::EventBlackhole;
    foreign->actingPlayer.value = 1;
    foreign->partsToLose = {8};
    foreign->enginePowering.PowerPart(7, 6, KQ::Token::Battery);
    state->ProcessGameEvent(foreign.Get());
    EXPECT_EQ(session->GetCurrentState(), state.Get()) << "another player's choice does not end this one";
    EXPECT_TRUE(state->GetSelectedTiles().empty());
    EXPECT_FALSE(ship(0).IsPartPowered(tile(7)));

    Ptr<KQ::EventBlackhole> own = new KQ::EventBlackhole;
    own->actingPlayer.value = 0;
    own->partsToLose = {-1, 8, 13, 25, 4000};
    own->enginePowering.PowerPart(7, 6, KQ::Token::Battery);
    own->enginePowering.PowerPart(-3, 6, KQ::Token::Battery);
    own->enginePowering.PowerPart(900, 6, KQ::Token::Battery);
    state->ProcessGameEvent(own.Get());
    EXPECT_NE(session->GetCurrentState(), state.Get());
    ASSERT_EQ(state->GetSelectedTiles().size(), 2u);
    EXPECT_EQ(state->GetSelectedTiles()[0].Get(), tile(8));
    EXPECT_EQ(state->GetSelectedTiles()[1].Get(), tile(13));
    EXPECT_TRUE(ship(0).IsPartPowered(tile(7)));
    EXPECT_EQ(ship(0).tokensToRemove.size(), 1u) << "one battery for the one engine on the grid";
    EXPECT_EQ(state->GetSpeed(), 4);
}

// Away from his ship the person's avatar pulses to call him back to it; on his ship what he
// can power stays bright and the rest is dimmed, its tokens further.
TEST_F(FlightBlackholePoweringTest, TheAvatarCallsThePersonToHisShipWhereWhatHeCanUseStaysBright)
{
    KQ::Player* person = session->GetKQPlayer(0).Get();
    TEV::Component* picture = scene->lane->GetAvatarByPlayer(person)->GetPicture();
    ASSERT_NE(picture, nullptr);
    // Two days needed: the double engine powered is enough, and then only it stays bright.
    Ptr<FlightScene::BlackholePoweringState> state = push(2);
    scene->SetView(false, nullptr, true);
    EXPECT_TRUE(picture->HasVisualState(TEV::Component::VS_PULSING)) << "the overview";

    scene->SetView(true, &ship(0), true);
    EXPECT_FALSE(picture->HasVisualState(TEV::Component::VS_PULSING)) << "his own ship shown";
    ASSERT_TRUE(state->TapSlot(slot(6)));
    ASSERT_TRUE(state->IsFastEnough());
    int bright = 0;
    int dimmed = 0;
    for (Ptr<KQ::ShipSlot> const& cell : ship(0).slots) {
        KQ::ShipPart* part = cell ? cell->HeldPart() : nullptr;
        if (!part)
            continue;
        bool const dim = part->HasVisualState(TEV::Component::VS_DIMMED);
        (dim ? dimmed : bright) += 1;
        if (dim) {
            EXPECT_FLOAT_EQ(part->GetVisualStateParams().GetFadeKoef(), 0.65f);
        }
        for (Ptr<KQ::Token> const& token :
             ship(0).GetTokenManager()->GetTokensByPart(Ptr<KQ::ShipPart>(part), KQ::Token::AnyToken)) {
            EXPECT_EQ(token->HasVisualState(TEV::Component::VS_DIMMED), dim) << "a token follows its tile";
            if (dim) {
                EXPECT_FLOAT_EQ(token->GetVisualStateParams().GetFadeKoef(), 0.5f);
            }
        }
    }
    EXPECT_GT(bright, 0);
    EXPECT_GT(dimmed, 0);
    session->SwitchBackState(true);
}

TEST_F(FlightBlackholePoweringTest, AnUnusedTechieBatteryIsWarnedOfBeforeTheChoiceGoesOut)
{
    Ptr<KQ::ShipPart> const cabin = tile(12);
    Ptr<KQ::ShipTokenManager> const tokens = ship(0).GetTokenManager();
    tokens->RemoveTokens(cabin, KQ::Token::Crew, -1, true);
    // Put in by hand: the alien's life support is beside the point here.
    for (Ptr<KQ::TokenSlot> const& place : tokens->GetSlotsByPart(cabin, KQ::ShipTokenManager::AnySlot))
        if (!place->token) {
            place->AddToken(new KQ::TokenCrew(KQ::TokenCrew::CyanAlien, KQ::TokenCrew::Techie));
            break;
        }
    ship(0).ChargeTechie();
    ASSERT_NE(ship(0).GetTechieToken(), nullptr);
    Ptr<FlightScene::BlackholePoweringState> state = push(3);
    state->HighlightMyShipParts();
    ASSERT_TRUE(state->TapSlot(slot(6)));
    ASSERT_TRUE(state->IsFastEnough());
    state->Accept();
    EXPECT_FALSE(state->IsAnswered());
    EXPECT_NE(dynamic_cast<FlightScene::DialogMessageState*>(session->GetCurrentState()), nullptr);
    // Closing the warning returns to the choice; its "yes" sends the choice as it stands.
    session->SwitchBackState(true);
    EXPECT_EQ(session->GetCurrentState(), state.Get());
    state->DialogConfirmed();
    EXPECT_TRUE(state->IsAnswered());
    ASSERT_EQ(state->GetEvent()->enginePowering.poweredTiles.size(), 1u);
    session->SwitchBackState(true);
}
