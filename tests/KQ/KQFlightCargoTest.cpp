// Offers, token losses and loading cargo on a ship with both kinds of hold, cabins and
// batteries: a result event rebuilds another device's copy of the ship slot by slot, by the
// holds' own rules; a layout arranged by hand is the one its event rebuilds; the choice of
// tokens to lose follows the demand; a loss that names tokens the ship lacks keeps what
// earlier steps queued; drags end where the rules say, and a cancelled one changes nothing.
#include "KQAchievements.h"
#include "KQCargoBank.h"
#include "KQFlightEvents.h"
#include "KQFlightAvatar.h"
#include "KQFlightLane.h"
#include "KQFlightScene.h"
#include "KQFlightSceneMessageStates.h"
#include "KQAvatar.h"
#include "KQFlightSceneCargoStates.h"
#include "KQFlightSceneOfferStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQNextPlayerScene.h"
#include "KQBuildEvents.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPart.h"
#include "KQShipTokenManager.h"
#include "KQTokenSlot.h"
#include "KQTokens.h"

#include "KQComputerFlight.h"
#include "KQComputerFlightFixture.h"
#include "KQFlightTestGame.h"

#include "TEV/TEVAchievement.h"
#include "TEV/TEVAchievements.h"
#include "TEV/TEVEventSaver.h"
#include "TEV/TEVArea.h"
#include "TEV/TEVHotKey.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/KilnConfig.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using KQ::FlightScene;
using KQ::Token;
using KQ::TokenCargo;
using KQ::TokenCrew;
using KQ::TokenType;

namespace {

// The order here is the order of CargoTile below, of tiles[p] and of the fields in the holds()
// text. A tile added or moved here has to be moved in the enum too, and every expected layout
// string in the tests changes with it.
char const* const kCargoTiles[] = {"cargo2", "cargoSpec1", "cabin", "cabinVIP", "battery2", "solar"};
// Values index tiles[p], so they have to count up from 0 without gaps. holds() walks from Hold to
// Solar, which makes Solar the end of the range: a tile placed after it would not be printed.
enum CargoTile { Hold, SpecialHold, Cabin, VipCabin, Batteries, Solar };

// A layout in short: per tile of the fixture, its tokens' letters in slot order (r y g b
// cargo, h human, v VIP, a alien, B battery, S solar energy).
std::string letter(TokenType const& type)
{
    // The kind is looked at first because each kind keeps its subtype in a field of its own:
    // cargoType, crewType or batteryType.
    switch (type.kind) {
    case Token::Cargo:
        // The colour's value is the index into the text: 1 gives b, 4 gives r, and 0 gives the
        // question mark. The value has to lie within 0 to 4. The digits in the cargo event texts
        // of the first test follow the same numbering.
        return std::string(1, "?bgyr"[type.cargoType]);
    case Token::Crew:
        // Crew that is neither human nor VIP prints as a, so aliens of different colours look
        // alike in a layout text.
        return type.crewType == TokenCrew::Human ? "h" : type.crewType == TokenCrew::HumanVip ? "v" : "a";
    case Token::Battery:
        return type.batteryType == KQ::TokenBattery::NormalBattery ? "B" : "S";
    default:
        return "?";
    }
}

}  // namespace

// Each test starts from two ships with the same six extra tiles. Tests push a state on the
// session, feed it events or taps, and compare short texts of the ship and of the state's net
// changes. Ship 0 is worked by hand through taps, drags and confirmations; ship 1 is changed by
// events made in the test or by its computer player.
class FlightCargoTest : public ComputerFlightFixtureOf<FlightTestGame> {
public:
    // A failed ASSERT here is fatal, and gtest then skips the test's body, so the tests can use
    // tiles and scene without checking them again.
    void SetUp() override
    {
        ComputerFlightFixtureOf::SetUp();
        ASSERT_TRUE(PrepareComputerFlight(*game, *session, 2));
        for (int p = 0; p < 2; ++p) {
            tiles[p] = PutTilesInFreeCells(*session->GetKQPlayer(p)->ship,
                                           std::vector<const char*>(std::begin(kCargoTiles), std::end(kCargoTiles)));
            // Tests index this vector by CargoTile, so a tile that found no free cell would shift
            // or overrun the others; the count has to match before anything is read from it.
            ASSERT_EQ(tiles[p].size(), std::size(kCargoTiles));
        }
        // Player 0 is this device's person; player 1 stands for his ship on another device.
        session->GetKQPlayer(0)->RemoveAI();
        // Set before the flight phase starts. Player 1 keeps his computer player at this point;
        // tests that need a person or another device in that seat remove it themselves.
        session->SetThisPlayer(session->GetKQPlayer(0).Get());
        game->StartFlightPhase();
        RunFlightFrame(*game);
        // The cast comes after one frame of the flight phase, and the check stops a test that
        // would otherwise run against some other scene.
        scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
        ASSERT_NE(scene, nullptr);
        for (int p = 0; p < 2; ++p) {
            KQ::ShipTokenManager& tokens = *ship(p).GetTokenManager();
            // Emptied before it is filled, so the tile holds exactly two units of solar energy
            // whatever it was built with.
            tokens.RemoveTokens(tiles[p][Solar], Token::Battery, -1, true);
            tokens.AddBatteries(tiles[p][Solar], 2, KQ::TokenBattery::SolarEnergy);
        }
        // Read by tile: both holds empty, two humans in the cabin, one VIP in his cabin, two
        // batteries, two solar energy. The expected texts in the tests are this one with their own
        // changes made to it.
        ASSERT_EQ(holds(0), "||hh|v|BB|SS") << "the fixture's ship as it starts";
    }

    KQ::Ship& ship(int p) { return *session->GetKQPlayer(p)->ship; }
    // The cell number is the key by which flight events name a tile, in cargo, tokens and newList
    // alike. It is taken per player, since each ship has its own tile objects.
    int index(int p, CargoTile t) { return int(tiles[p][t]->GetSlotIndex()); }
    // The fixture's tiles' tokens, "|" between tiles.
    std::string holds(int p)
    {
        // ShipLayout maps cell numbers to the token types on that tile. Tokens queued for removal
        // are still in it: a battery marked as spent goes on printing as B until it is really
        // taken off. Tests that care about marks ask IsTokenToRemove as well.
        FlightScene::LoadingCargoState::Layout const layout = FlightScene::LoadingCargoState::ShipLayout(ship(p));
        std::string out;
        for (int t = Hold; t <= Solar; ++t) {
            if (t > Hold)
                out += "|";
            // A tile without an entry in the layout prints nothing between its bars, the same as
            // one with an empty list.
            auto const found = layout.find(index(p, CargoTile(t)));
            if (found != layout.end())
                for (TokenType const& type : found->second)
                    out += letter(type);
        }
        return out;
    }
    // The player's net changes, as "r+1 b-2" in the changes' order.
    static std::string changes(FlightScene::LoadingCargoState& state, KQ::Player* player)
    {
        std::string out;
        // These are net counts for the whole ship, including tiles outside the six, so a change
        // can show here that holds() does not print.
        for (auto const& [type, count] : state.GetPlayerTokens(player)) {
            // A token loaded and then thrown back nets to zero and has to vanish from the text;
            // the yellow cube in the test of the hand-made layout is such a case.
            if (count == 0)
                continue;
            if (!out.empty())
                out += " ";
            // to_string writes the minus itself but no plus, so the plus is added by hand: red
            // with 1 becomes r+1, a battery with -1 becomes B-1.
            out += letter(type) + (count > 0 ? "+" : "") + std::to_string(count);
        }
        return out;
    }
    // The offer is letters with counts: r1y1b2 is one red, one yellow and two blue. The caller
    // keeps the returned Ptr, which lets a test go on asking the state for its results after the
    // session has left it.
    Ptr<FlightScene::LoadingCargoState> pushLoading(int p, const char* offer)
    {
        Ptr<FlightScene::LoadingCargoState> state =
            new FlightScene::LoadingCargoState(scene, session->GetKQPlayer(p).Get(), offer);
        session->SetSubState(state.Get(), true);
        return state;
    }
    // Runs the session's event queue for one frame's time and copies what the saver then holds.
    // Processing can also end the current state, since a person's own result comes back through
    // this queue; so tests call it before they check that the state is gone.
    std::vector<Ptr<Kiln::BaseEvent>> sent()
    {
        session->ProcessEvents(kFlightFrameMs);
        return {session->GetEventSaver().events.begin(), session->GetEventSaver().events.end()};
    }

    // A plain pointer without ownership: the game holds the scene, and this is valid as long as
    // that scene stays alive.
    FlightScene* scene = nullptr;
    std::vector<Ptr<KQ::ShipPart>> tiles[2];
};

// Each case pushes a fresh loading state for player 1 and hands it one result. The offer is the
// same in all of them and does not limit the result: green and blue are loaded in one case though
// only red and yellow were offered.
TEST_F(FlightCargoTest, AResultRebuildsTheShipSlotBySlotByTheHoldsRules)
{
    struct Case {
        const char* name;
        // Cargo event texts by fixture tile; or, with loading set, the loading event's types.
        std::map<CargoTile, std::string> cargo;
        // A map that is not empty selects the loading event. The two kinds differ in reach: the
        // cargo text leaves crew and batteries alone, while the loading event describes the whole
        // ship.
        std::map<CargoTile, std::vector<TokenType>> loading;
        std::string holdsAfter;
        std::string changesAfter;
    };
    TokenType const human = TokenType::OfCrew(TokenCrew::Human);
    TokenType const red = TokenType::OfCargo(TokenCargo::Red);
    TokenType const battery = TokenType::OfBattery(KQ::TokenBattery::NormalBattery);
    // The counts show the places: text 123 for the ordinary hold puts in blue and green and drops
    // yellow, so it has two; 44 for the special hold leaves one red, so it has one. In the last
    // case the cabin keeps its two humans, so h-2 comes from crew on tiles outside the six, which
    // the event does not name.
    std::vector<Case> const cases = {
        {"red on a tile with ordinary places only is skipped",
         {{Hold, "4"}, {SpecialHold, ""}},
         {},
         "||hh|v|BB|SS",
         ""},
        {"red in the special hold", {{SpecialHold, "4"}}, {}, "|r|hh|v|BB|SS", "r+1"},
        {"digit 7 is no colour", {{Hold, "73"}}, {}, "y||hh|v|BB|SS", "y+1"},
        {"too many cubes: as many as fit", {{Hold, "123"}, {SpecialHold, "44"}}, {}, "bg|r|hh|v|BB|SS", "b+1 g+1 r+1"},
        {"a cell without a tile", {}, {}, "||hh|v|BB|SS", ""},
        {"crew into the cabins, batteries kept, red where it fits; tiles not named lose theirs",
         {},
         {{Cabin, {human, human}},
          {VipCabin, {TokenType::OfCrew(TokenCrew::HumanVip), human}},
          {Batteries, {battery, battery}},
          {SpecialHold, {red}},
          {Hold, {red}},
          {Solar, {}}},
         "|r|hh|v|BB|",
         "h-2 S-2 r+1"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<FlightScene::LoadingCargoState> state = pushLoading(1, "r2y1");
        KQ::Player* remote = session->GetKQPlayer(1).Get();
        // An empty loading map means a cargo event. The case with both maps empty is the one for a
        // cell without a tile.
        if (c.loading.empty()) {
            Ptr<KQ::EventFlightCargo> event = new KQ::EventFlightCargo;
            event->actingPlayer.value = 1;
            for (auto const& [tile, text] : c.cargo)
                event->cargo[index(1, tile)] = text.c_str();
            // No tile of the ship stands at this cell number. The blue cube named for it has to be
            // dropped, and the state has to end all the same.
            if (c.cargo.empty())
                event->cargo[999] = "1";
            state->ProcessGameEvent(event.Get());
        } else {
            Ptr<KQ::EventFlightLoadingTokens> event = new KQ::EventFlightLoadingTokens;
            event->actingPlayer.value = 1;
            for (auto const& [tile, types] : c.loading)
                event->tokens[index(1, tile)] = types;
            state->ProcessGameEvent(event.Get());
        }
        EXPECT_EQ(holds(1), c.holdsAfter);
        EXPECT_EQ(changes(*state, remote), c.changesAfter);
        EXPECT_TRUE(state->IsFinished(remote));
        EXPECT_NE(session->GetCurrentState(), state.Get()) << "its one player's result ends it";
        // Back to the start for the next case.
        KQ::ShipTokenManager& tokens = *ship(1).GetTokenManager();
        // A null part means the whole ship, so cubes are cleared from both holds at once.
        tokens.RemoveTokens(nullptr, Token::Cargo, -1, true);
        tokens.RemoveTokens(tiles[1][VipCabin], Token::Crew, -1, true);
        tokens.RemoveTokens(tiles[1][Solar], Token::Battery, -1, true);
        // Two are asked for, yet the next case expects a single v: the cabin takes one VIP. The
        // reset refills this cabin and the solar tile and nothing else, so a case that strips crew
        // from tiles not named has to stay last.
        tokens.AddCrew(tiles[1][VipCabin], TokenCrew::HumanVip, TokenCrew::NoBlueAlien, 2);
        tokens.AddBatteries(tiles[1][Solar], 2, KQ::TokenBattery::SolarEnergy);
    }
}

TEST_F(FlightCargoTest, ALoadingEventLeavesTokensQueuedForRemovalAndOtherPlayersEventsAlone)
{
    Ptr<FlightScene::LoadingCargoState> state = pushLoading(1, "y1");
    // A battery spent on a cannon earlier in the card.
    Ptr<Token> spent = ship(1).GetTokenManager()->GetTokensByPart(tiles[1][Batteries], Token::Battery).front();
    // Marked, not removed: the token keeps its slot and still counts in the layout, which is why
    // the check below still sees BB.
    ship(1).AddTokenToRemove(spent, false);

    Ptr<KQ::EventFlightLoadingTokens> other = new KQ::EventFlightLoadingTokens;
    other->actingPlayer.value = 0;
    state->ProcessGameEvent(other.Get());
    EXPECT_EQ(holds(1), "||hh|v|BB|SS") << "player 0 does not load here";
    EXPECT_EQ(session->GetCurrentState(), state.Get());

    Ptr<KQ::EventFlightLoadingTokens> event = new KQ::EventFlightLoadingTokens;
    event->actingPlayer.value = 1;
    // The event starts from the ship's present layout because tiles it does not name would be
    // emptied. Just the two entries below then differ from what is aboard.
    event->tokens = FlightScene::LoadingCargoState::ShipLayout(ship(1));
    event->tokens[index(1, Hold)] = {TokenType::OfCargo(TokenCargo::Yellow)};
    // One entry for a tile with two batteries. If the free battery were matched to it, the spent
    // one would be taken off now and its queued removal would be left without a token. The marked
    // one has to be matched first, and the free one goes.
    event->tokens[index(1, Batteries)] = {TokenType::OfBattery(KQ::TokenBattery::NormalBattery)};
    state->ProcessGameEvent(event.Get());
    EXPECT_EQ(holds(1), "y||hh|v|B|SS") << "the spent battery stands for the one entry";
    // The text B cannot tell which of the two batteries stayed, so the token itself is compared,
    // and then its mark.
    EXPECT_EQ(ship(1).GetTokenManager()->GetTokensByPart(tiles[1][Batteries], Token::Battery).front(), spent);
    EXPECT_TRUE(ship(1).IsTokenToRemove(spent));
    EXPECT_EQ(changes(*state, session->GetKQPlayer(1).Get()), "B-1 y+1");

    // A second result of the same player finds the state gone and changes nothing.
    state->ProcessGameEvent(event.Get());
    EXPECT_EQ(holds(1), "y||hh|v|B|SS");
}

TEST_F(FlightCargoTest, ALayoutArrangedByHandIsTheOneItsEventRebuilds)
{
    Ptr<FlightScene::LoadingCargoState> local = pushLoading(0, "r1y1b2");
    ASSERT_NE(scene->cargoBank, nullptr);
    // One red, one yellow and two blue make four. After the taps three are aboard, as the special
    // hold takes one and the ordinary hold two, and one blue is left in the bank.
    ASSERT_EQ(scene->cargoBank->GetTokenCount(), 4) << "the bank holds the offer";
    // Every cube tapped aboard: red to the special hold, the others to the ordinary one,
    // the fourth finds no place; then a cube is thrown back.
    for (int i = 0; i < 4; ++i)
        local->PlaceTokenFromTokenBank(dynamic_cast<Token*>(scene->cargoBank->GetToken(0)));
    EXPECT_EQ(holds(0), "yb|r|hh|v|BB|SS");
    EXPECT_EQ(scene->cargoBank->GetTokenCount(), 1);
    Ptr<Token> yellow = ship(0).GetTokenManager()->GetTokensByPart(tiles[0][Hold], Token::Cargo).front();
    // The yellow was loaded in this same state, so throwing it back brings its net change to zero
    // and it drops out of the changes text.
    EXPECT_TRUE(local->RemoveTokenFromShip(yellow.Get()));
    EXPECT_FALSE(local->RemoveTokenFromShip(
        ship(0).GetTokenManager()->GetTokensByPart(tiles[0][Batteries], Token::Battery).front().Get()))
        << "batteries were not offered";
    EXPECT_EQ(holds(0), "b|r|hh|v|BB|SS");
    EXPECT_EQ(changes(*local, session->GetKQPlayer(0).Get()), "b+1 r+1");

    // Confirmed twice on purpose: the second call must not send a second result, which the count
    // of events below would show.
    local->DialogConfirmed();
    local->DialogConfirmed();
    std::vector<Ptr<KQ::EventFlightLoadingTokens>> results;
    for (Ptr<Kiln::BaseEvent> const& event : sent())
        if (auto* loading = dynamic_cast<KQ::EventFlightLoadingTokens*>(event.Get()))
            results.emplace_back(loading);
    ASSERT_EQ(results.size(), 1u) << "one result, sent once";
    EXPECT_NE(session->GetCurrentState(), local.Get()) << "its own result ends the state";
    // The person's result also reaches the state that sent it. There it ends the state without
    // rebuilding, since the tokens already lie where he put them.
    EXPECT_EQ(holds(0), "b|r|hh|v|BB|SS") << "this device's own layout is not rebuilt";

    // The same event on the other device's copy of the ship.
    Ptr<FlightScene::LoadingCargoState> remote = pushLoading(1, "r1y1b2");
    // A copy is made so that the acting player can be changed without touching the event in the
    // log.
    Ptr<KQ::EventFlightLoadingTokens> copy = new KQ::EventFlightLoadingTokens(*results[0]);
    copy->actingPlayer.value = 1;
    // Player 1's ship has the same plan and tiles: the cells are the same.
    remote->ProcessGameEvent(copy.Get());
    EXPECT_EQ(holds(1), holds(0));
    // Compares the whole ships, tile by tile, and so covers the tiles that holds() leaves out.
    EXPECT_EQ(FlightScene::LoadingCargoState::ShipLayout(ship(1)), FlightScene::LoadingCargoState::ShipLayout(ship(0)));
    EXPECT_EQ(changes(*remote, session->GetKQPlayer(1).Get()), "b+1 r+1");
}

// Online the landers load at the same time. One of them plays on another device that stops
// answering; when the session gives his seat to a computer opponent here, it loads for him
// and the loading ends instead of waiting for ever.
TEST_F(FlightCargoTest, OnlineALanderWhoseSeatGoesToTheComputerMidwayStillLoads)
{
    // The seat needs all three settings below: no computer player, not local, and a user ID by
    // which the session can find him when it hands the seat over.
    Ptr<KQ::Player> const away = session->GetKQPlayer(1);
    away->RemoveAI();
    away->local = false;
    away->userID = 101;
    // Players and offers are matched by position: red for this device's person, yellow for the
    // other.
    Ptr<FlightScene::LoadingCargoState> state = new FlightScene::LoadingCargoState(
        scene, {session->GetKQPlayer(0).Get(), away.Get()}, {Kiln::String("r1"), Kiln::String("y1")});
    session->SetSubState(state.Get(), true);
    state->DialogConfirmed();
    state->DialogConfirmed();
    // Frames are run before the check so that the person's own result has time to be processed.
    // The state must end for him and still stay current for the other lander.
    for (int i = 0; i < 120; ++i)
        RunFlightFrame(*game);
    ASSERT_EQ(session->GetCurrentState(), state.Get()) << "the other lander's result is awaited";
    EXPECT_TRUE(state->IsFinished(session->GetKQPlayer(0).Get()));
    EXPECT_FALSE(state->IsFinished(away.Get()));

    // The seat is found by user ID, not by player index. The loading state is already running at
    // this moment, so it has to notice the new computer player midway.
    session->ReplacePlayerWithAI(int(away->userID), 0);
    ASSERT_TRUE(away->HasAI());
    // The bound turns a state that never ends into a failed check instead of a test that hangs.
    for (int i = 0; i < 600 && session->GetCurrentState() == state.Get(); ++i)
        RunFlightFrame(*game);
    EXPECT_NE(session->GetCurrentState(), state.Get()) << "the computer opponent loaded for him";
    EXPECT_TRUE(state->IsFinished(away.Get()));
    int results = 0;
    // The log also holds the person's result, so events are filtered by acting player. Either kind
    // of result event counts, whichever one the computer player sends.
    for (Ptr<Kiln::BaseEvent> const& event : sent())
        if (auto const* flight = dynamic_cast<KQ::BaseFlightEvent*>(event.Get());
            flight && flight->actingPlayer.value == away->GetID().value &&
            (dynamic_cast<KQ::EventFlightLoadingTokens*>(event.Get()) ||
             dynamic_cast<KQ::EventFlightCargo*>(event.Get())))
            ++results;
    EXPECT_EQ(results, 1) << "one result in his name";
}

TEST_F(FlightCargoTest, InPassAndPlayTheNextPersonIsShownTheNextPlayerScreen)
{
    game->missionHandler->description.isPassAndPlay = true;
    // The screen is for a change between people at one device, so player 1 has to be a local
    // person; with his computer player he would not need to take the device.
    KQ::Player* next = session->GetKQPlayer(1).Get();
    next->RemoveAI();
    next->local = true;
    if (!scene->nextPlayerScene)
        scene->nextPlayerScene = new KQ::NextPlayerScene;
    Ptr<FlightScene::LosingTokensState> state = new FlightScene::LosingTokensState(scene, next, Token::Crew, 1, true);
    session->SetSubState(state.Get(), true);
    // Pushing the state has already made him this device's player, before he taps the screen away.
    EXPECT_EQ(session->GetThisPlayer().Get(), next) << "the device is the next person's";
    ASSERT_TRUE(scene->nextPlayerScene->IsShown());
    EXPECT_TRUE(scene->paused) << "the flight waits under the screen";
    // Handles what is queued so far, before the tap; the confirmation itself is looked for
    // afterwards.
    sent();
    scene->nextPlayerScene->OnTapped();
    EXPECT_FALSE(scene->nextPlayerScene->IsShown());
    EXPECT_FALSE(scene->paused);
    int confirmed = 0;
    for (Ptr<Kiln::BaseEvent> const& event : sent())
        confirmed += dynamic_cast<KQ::EventPaPConfirmMyTurn*>(event.Get()) != nullptr;
    EXPECT_EQ(confirmed, 1);
    // Nobody answers the loss in this test, so the state is taken off by hand and the shared
    // mission setting is put back.
    session->SwitchBackState(true);
    game->missionHandler->description.isPassAndPlay = false;
}

TEST_F(FlightCargoTest, AnAvatarsButtonShowsItsShipAndTheGiveUpButtonAnswers)
{
    Ptr<FlightScene::LosingTokensState> state =
        new FlightScene::LosingTokensState(scene, session->GetKQPlayer(1).Get(), Token::Crew, 1, true);
    session->SetSubState(state.Get(), true);
    KQ::FlightAvatar* avatar = scene->lane->GetAvatarByPlayer(session->GetKQPlayer(1).Get());
    ASSERT_NE(avatar, nullptr);
    ASSERT_NE(avatar->GetPicture(), nullptr);
    // Starts from the track, so that the ship shown after the press can come from the press alone.
    scene->SetView(false, nullptr, false);
    TEV::UIButtonEvent pressed;
    Ptr<TEV::Component> const picture(avatar->GetPicture());
    EXPECT_TRUE(state->ProcessEvent(picture, &pressed));
    EXPECT_TRUE(scene->closeView);
    EXPECT_EQ(scene->shownShip.Get(), &ship(1)) << "that player's ship";
    // The second press has to land on a selected avatar, as that is what turns the same button
    // from showing the ship into going back to the track.
    if (!avatar->IsSelected())
        avatar->SetSelected(true, false);
    EXPECT_TRUE(state->ProcessEvent(picture, &pressed));
    EXPECT_EQ(scene->shownShip.Get(), nullptr) << "its own avatar again: the track";

    if (!scene->giveUpButton)
        scene->giveUpButton = new TEV::Area;
    Kiln::TapGestureEvent tap;
    EXPECT_TRUE(state->ProcessEvent(Ptr<TEV::Component>(scene->giveUpButton.Get()), &tap));
    EXPECT_NE(dynamic_cast<FlightScene::DialogMessageState*>(session->GetCurrentState()), nullptr)
        << "no giving up here: a dialog says so";
    // Two states are stacked here, the dialog on top of the loss, so it takes two steps back.
    session->SwitchBackState(true);
    session->SwitchBackState(true);
}

TEST_F(FlightCargoTest, CubesLeftBehindCountOnceWhetherOfferedOrThrownOut)
{
    Ptr<KQ::Achievements> achievements = new KQ::Achievements;
    // Loading the structure has to give at least one entry; without it the counter looked up below
    // would not exist.
    ASSERT_GT(achievements->LoadStructureFromYaml(Kiln::String(TEV::Achievements::kStructureFile)), 0);
    // Registered with the game before the state is pushed and taken out again at the end, so the
    // game is not left with a provider that belongs to this test.
    game->AddDataProvider(achievements.Get());
    // Put aboard before the loading starts, so this cube belongs to the ship and not to the offer.
    // It may still be thrown out although only blue was offered: the kind, cargo, decides that and
    // not the colour.
    ship(0).GetTokenManager()->AddCargo(tiles[0][Hold], TokenCargo::Yellow, 1);
    Ptr<FlightScene::LoadingCargoState> local = pushLoading(0, "b2");
    Ptr<Token> yellow = ship(0).GetTokenManager()->GetTokensByPart(tiles[0][Hold], Token::Cargo).front();
    // One blue taken, the yellow thrown out: the other blue and the yellow stay behind.
    local->PlaceTokenFromTokenBank(dynamic_cast<Token*>(scene->cargoBank->GetToken(0)));
    ASSERT_TRUE(local->RemoveTokenFromShip(yellow.Get()));
    EXPECT_EQ(scene->cargoBank->GetTokenCount(), 2) << "the thrown cube lies in the bank";
    local->DialogConfirmed();
    local->DialogConfirmed();
    sent();
    Ptr<TEV::Achievement> const left = achievements->GetAchievement("n_cargo_left");
    ASSERT_NE(left, nullptr);
    // Two blues offered, one taken, one yellow thrown out: 1 + 1 = 2. Counting the yellow once as
    // thrown out and again as lying in the bank would give 3.
    EXPECT_EQ(left->progress, 2);
    game->EraseDataProvider(achievements.Get());
}

TEST_F(FlightCargoTest, DragsEndWhereTheRulesSayAndACancelledOneChangesNothing)
{
    // The screen point of the tile's centre: the track draws through a camera of its own.
    auto centre = [](KQ::ShipPart& tile) {
        CIwFVec2 const world = tile.GetWorldPosOfCenter2();
        Kiln::Camera* camera = tile.GetCamera();
        // Without a camera the world point is used as the screen point.
        if (!camera)
            return world;
        // The camera has to be up to date before it converts the point; a camera changed since its
        // last calculation would give the old place and the drop would miss the tile.
        camera->RecalcIfDirty();
        return camera->WorldToScreenCoords(CIwFVec3(world.x, world.y, 0.0f), true);
    };
    struct Case {
        const char* name;
        const char* offer;
        // Tap these bank tokens aboard first (count), then drag.
        int placed;
        // A function and not a token, because the tokens come into being when the case pushes its
        // state, and the one in the hold only after the taps.
        std::function<Token*(FlightCargoTest&)> dragged;
        // The drop's flag says whether it ended over the bank. Two cases use the same far point
        // and differ in this flag alone: with it the cube is thrown away, without it the cube goes
        // back to its slot.
        std::function<void(FlightCargoTest&, FlightScene::LoadingCargoState&)> drop;
        std::string holdsAfter;
        int bankAfter;
        std::string changesAfter;
    };
    auto bank = [](FlightCargoTest& t) { return dynamic_cast<Token*>(t.scene->cargoBank->GetToken(0)); };
    auto inHold = [](FlightCargoTest& t) {
        return t.ship(0).GetTokenManager()->GetTokensByPart(t.tiles[0][Hold], Token::Cargo).front().Get();
    };
    // In the swap case two blues are tapped aboard and fill the hold, leaving yellow in the bank.
    // Dropping yellow on the tile gives yb: it takes the first place and the blue from there goes
    // to the bank, so the bank still holds one and the net change is b+1 y+1. No cube is lost or
    // doubled.
    std::vector<Case> const cases = {
        {"bank to an ordinary hold", "g1", 0, bank,
         [&](FlightCargoTest& t, auto& s) { s.DropDragged(centre(*t.tiles[0][Hold]), false); }, "g||hh|v|BB|SS", 0,
         "g+1"},
        {"red onto ordinary holds stays in the bank", "r1", 0, bank,
         [&](FlightCargoTest& t, auto& s) { s.DropDragged(centre(*t.tiles[0][Hold]), false); }, "||hh|v|BB|SS", 1, ""},
        {"a swap on a full hold: the partner goes to the bank", "b2y1", 2, bank,
         [&](FlightCargoTest& t, auto& s) { s.DropDragged(centre(*t.tiles[0][Hold]), false); }, "yb||hh|v|BB|SS", 1,
         "b+1 y+1"},
        {"a ship cube dropped on the bank is thrown away", "g1", 1, inHold,
         [&](FlightCargoTest&, auto& s) { s.DropDragged(CIwFVec2(-5000.0f, -5000.0f), true); }, "||hh|v|BB|SS", 1, ""},
        {"a ship cube dropped nowhere goes back to its slot", "g1", 1, inHold,
         [&](FlightCargoTest&, auto& s) { s.DropDragged(CIwFVec2(-5000.0f, -5000.0f), false); }, "g||hh|v|BB|SS", 0,
         "g+1"},
        {"a cancelled drag", "g1", 1, inHold, [&](FlightCargoTest&, auto& s) { s.CancelDrag(); }, "g||hh|v|BB|SS", 0,
         "g+1"},
        {"a pause during a drag", "g1", 1, inHold, [&](FlightCargoTest&, auto& s) { s.OnPause(); }, "g||hh|v|BB|SS", 0,
         "g+1"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<FlightScene::LoadingCargoState> state = pushLoading(0, c.offer);
        for (int i = 0; i < c.placed; ++i)
            state->PlaceTokenFromTokenBank(bank(*this));
        Token* token = c.dragged(*this);
        ASSERT_NE(token, nullptr);
        ASSERT_TRUE(state->StartDrag(token));
        // The refused second start must leave the first drag as it was, for the drop that follows
        // works on it.
        EXPECT_FALSE(state->StartDrag(token)) << "one drag at a time";
        c.drop(*this, *state);
        EXPECT_EQ(state->GetDraggedToken(), nullptr);
        EXPECT_EQ(holds(0), c.holdsAfter);
        EXPECT_EQ(scene->cargoBank->GetTokenCount(), c.bankAfter);
        EXPECT_EQ(changes(*state, session->GetKQPlayer(0).Get()), c.changesAfter);
        // By now the earlier drag is over, so this refusal comes from the token's kind and not
        // from a drag in progress.
        EXPECT_FALSE(state->StartDrag(
            ship(0).GetTokenManager()->GetTokensByPart(tiles[0][Batteries], Token::Battery).front().Get()))
            << "tokens of kinds not offered do not move";
        // The state is left without confirming, so no result is sent. Cubes already aboard stay
        // there, which is why they are removed for the next case.
        session->SwitchBackState(true);
        ship(0).GetTokenManager()->RemoveTokens(nullptr, Token::Cargo, -1, true);
    }
}

TEST_F(FlightCargoTest, TheChoiceOfTokensToLoseFollowsTheDemand)
{
    // Takes the n-th token of any kind on the tile; at() throws if there is no such token, so a
    // wrong case fails loudly.
    auto tokenOn = [this](CargoTile tile, int n) {
        return ship(0).GetTokenManager()->GetTokensByPart(tiles[0][tile], Token::AnyToken).at(size_t(n)).Get();
    };
    struct Case {
        const char* name;
        // The state is built inside the loop and not in the table, so each case gets a fresh one
        // with nothing chosen.
        std::function<Ptr<FlightScene::LosingTokensState>()> make;
        std::vector<std::pair<CargoTile, int>> taps;
        size_t chosen;
        size_t remaining;
        int humans;
    };
    // For a demand of a number of tokens of one kind. The inner function copies kind and n, since
    // it is called long after this call has ended.
    auto count = [this](Token::TokenType kind, int n) {
        return [this, kind, n]() {
            return Ptr<FlightScene::LosingTokensState>(
                new FlightScene::LosingTokensState(scene, session->GetKQPlayer(0).Get(), kind, n, true));
        };
    };
    // For a demand that names each token's type, where every choice has to cover one entry of the
    // list.
    auto list = [this](std::vector<TokenType> types) {
        return [this, types]() {
            return Ptr<FlightScene::LosingTokensState>(
                new FlightScene::LosingTokensState(scene, session->GetKQPlayer(0).Get(), types, true));
        };
    };
    // In each case chosen plus remaining equals the demand. Three taps on the same battery show
    // that the tile is what is chosen from: the first tap gives 1, the second 2, the third clears
    // back to 0, leaving 2 to find. In the mixed cases no blue cube is aboard, so after the red
    // one entry stays open and the green cannot fill it.
    std::vector<Case> const cases = {
        {"batteries: solar energy beside them does not count",
         count(Token::Battery, 2),
         {{Solar, 0}, {Solar, 1}, {Batteries, 0}},
         1,
         1,
         0},
        {"batteries: a full tile gives one by one, a third tap clears it",
         count(Token::Battery, 2),
         {{Batteries, 0}, {Batteries, 0}, {Batteries, 0}},
         0,
         2,
         0},
        {"crew: a VIP counts as a human", count(Token::Crew, 1), {{VipCabin, 0}}, 1, 0, 1},
        {"crew: no more than asked", count(Token::Crew, 1), {{Cabin, 0}, {VipCabin, 0}}, 1, 0, 1},
        {"mixed cargo: a red covers red, the green covers nothing",
         list({TokenType::OfCargo(TokenCargo::Red), TokenType::OfCargo(TokenCargo::Blue)}),
         {{SpecialHold, 0}, {Hold, 0}},
         1,
         1,
         0},
        {"mixed cargo: tapping the chosen red again clears the hold's choice",
         list({TokenType::OfCargo(TokenCargo::Red), TokenType::OfCargo(TokenCargo::Blue)}),
         {{SpecialHold, 0}, {SpecialHold, 0}},
         0,
         2,
         0},
    };
    KQ::ShipTokenManager& tokens = *ship(0).GetTokenManager();
    // Loaded once for all the cases. The choice only marks tokens, so the cubes are still there
    // for the next case.
    tokens.AddCargo(tiles[0][SpecialHold], TokenCargo::Red, 1);
    tokens.AddCargo(tiles[0][Hold], TokenCargo::Green, 1);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<FlightScene::LosingTokensState> state = c.make();
        session->SetSubState(state.Get(), true);
        for (auto const& [tile, n] : c.taps)
            state->TapToken(tokenOn(tile, n));
        EXPECT_EQ(state->GetSelectedTokens().size(), c.chosen);
        EXPECT_EQ(state->GetRemainingTypes().size(), c.remaining);
        EXPECT_EQ(state->GetHumansChosen(), c.humans);
        size_t queued = 0;
        // Counts marks on the whole ship, so a mark left on a token that is no longer chosen would
        // be found too.
        for (Ptr<Token> const& token : tokens.GetTokens())
            queued += ship(0).IsTokenToRemove(token);
        EXPECT_EQ(queued, c.chosen) << "exactly the chosen tokens are tinted";
        // Clears the marks before the state goes. They are kept on the ship and not in the state,
        // so the next case would otherwise count them as its own.
        state->UnselectAll();
        session->SwitchBackState(true);
    }
}

TEST_F(FlightCargoTest, AnUnmatchedLossKeepsTheEarlierMarksAndTheChosenLossIsApplied)
{
    Ptr<FlightScene::LosingTokensState> state =
        new FlightScene::LosingTokensState(scene, session->GetKQPlayer(1).Get(), Token::Battery, 1, true);
    session->SetSubState(state.Get(), true);
    KQ::ShipTokenManager& tokens = *ship(1).GetTokenManager();
    Ptr<Token> spent = tokens.GetTokensByPart(tiles[1][Batteries], Token::Battery).front();
    ship(1).AddTokenToRemove(spent, false);

    // Builds a loss as pairs of cell and token type. A pair names no particular token, so the
    // state has to pick a fitting one that is not already marked.
    auto lost = [](int player, std::vector<KQ::SlotTokenType> pairs) {
        Ptr<KQ::EventFlightLostTokens> event = new KQ::EventFlightLostTokens;
        event->actingPlayer.value = Kiln::PlayerID(player).value;
        event->newList = std::move(pairs);
        return event;
    };
    TokenType const battery = TokenType::OfBattery(KQ::TokenBattery::NormalBattery);
    // The second battery of the tile is the only free one; a second pair finds none.
    state->ProcessGameEvent(lost(1, {{index(1, Batteries), battery}, {index(1, Batteries), battery}}).Get());
    EXPECT_EQ(session->GetCurrentState(), state.Get()) << "not applied";
    EXPECT_TRUE(ship(1).IsTokenToRemove(spent)) << "the battery spent earlier stays spent";
    // The first pair marks the free battery, the second finds nothing, and the whole loss is
    // refused. Of the two marks one is taken back, leaving the battery spent earlier: a count of 2
    // would mean a half-applied loss.
    int queued = 0;
    for (Ptr<Token> const& token : tokens.GetTokens())
        queued += ship(1).IsTokenToRemove(token);
    EXPECT_EQ(queued, 1) << "the event's own mark is undone";

    state->ProcessGameEvent(lost(0, {{index(0, Batteries), battery}}).Get());
    EXPECT_EQ(session->GetCurrentState(), state.Get()) << "another player's loss is only recorded";

    // The refused loss has left the state waiting and the second battery free, so a single pair
    // now fits.
    state->ProcessGameEvent(lost(1, {{index(1, Batteries), battery}}).Get());
    EXPECT_NE(session->GetCurrentState(), state.Get());
    ASSERT_EQ(state->GetTokensToRemove().size(), 1u);
    // The state's own list names the newly lost battery and not the one spent earlier, though the
    // ship has both marked.
    EXPECT_NE(state->GetTokensToRemove()[0], spent);
    EXPECT_TRUE(ship(1).IsTokenToRemove(state->GetTokensToRemove()[0]));
    EXPECT_TRUE(ship(1).IsTokenToRemove(spent));
}

TEST_F(FlightCargoTest, EnterRevealsTheNextCardAsATapOnTheDeckWould)
{
    TEV::UIManager* ui = TEV::UIManager::Get();
    ASSERT_NE(ui, nullptr);
    // A table with a single entry that binds Enter to confirm, so the test does not depend on a
    // hotkey file.
    Ptr<Kiln::Config> table = Kiln::Config::LoadFromYamlString(Kiln::String("- {name: confirm, shortcut: enter}\n"));
    ASSERT_TRUE(ui->LoadHotkeys(table.Get()));
    // Either state will do: both wait for the next card to be revealed.
    auto waiting = [this] {
        TEV::State* state = session->GetCurrentState();
        return dynamic_cast<FlightScene::WaitingForNextCardState*>(state) ||
               dynamic_cast<FlightScene::RevealCardOrGiveUpState*>(state);
    };
    for (int i = 0; i < 600 && !waiting(); ++i)
        RunFlightFrame(*game);
    ASSERT_TRUE(waiting());
    // Looked up once the flight is waiting, because what the key taps is checked against the deck
    // as it is now.
    TEV::HotKey const* confirm = ui->FindHotkey("confirm");
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->action.target, scene->flightDeck.Get()) << "the deck is what Enter taps";
    // Taken before the key is pressed, so that the check at the end can ask for exactly one card
    // fewer.
    size_t const left = scene->flightDeck->GetCards().size();
    // The 1 marks the key as pressed down.
    s3eKeyboardEvent enter{s3eKeyEnter, 1};
    EXPECT_EQ(ui->ProcessKeyEvent(&enter), int(TEV::UIManager::KEY_HANDLED_BY_HOTKEY));
    for (int i = 0; i < 10 && scene->flightDeck->GetCards().size() == left; ++i)
        RunFlightFrame(*game);
    EXPECT_EQ(scene->flightDeck->GetCards().size(), left - 1) << "a card was revealed";
}

TEST_F(FlightCargoTest, AComputerPlayersRefusedLossIsAskedAgain)
{
    Ptr<FlightScene::LosingTokensState> state =
        new FlightScene::LosingTokensState(scene, session->GetKQPlayer(1).Get(), Token::Battery, 1, true);
    session->SetSubState(state.Get(), true);
    // As if both had been asked already.
    state->PlayerProceeded(session->GetKQPlayer(0).Get());
    state->PlayerProceeded(session->GetKQPlayer(1).Get());
    Ptr<KQ::EventFlightLostTokens> energy = new KQ::EventFlightLostTokens;
    energy->actingPlayer.value = 1;
    // Solar energy really is aboard, so the token can be found; the loss is refused because it
    // does not meet the demand for a battery.
    energy->newList = {{index(1, Solar), TokenType::OfBattery(KQ::TokenBattery::SolarEnergy)}};
    // The refused event leaves the state in place, so the same state serves both passes. No frame
    // runs between them, which keeps the computer player from answering early.
    for (bool loading : {true, false}) {
        SCOPED_TRACE(loading ? "replay" : "live");
        session->SetIsLoading(loading);
        state->ProcessGameEvent(energy.Get());
        session->SetIsLoading(false);
        EXPECT_FALSE(session->IsPaused()) << "the next answer follows";
        EXPECT_EQ(session->GetCurrentState(), state.Get()) << "energy is no battery to give up";
        // Both players had proceeded, so this one is the computer player put back in the queue. In
        // the second pass he is waiting already, and the count of 1 shows that he is not listed
        // twice.
        EXPECT_EQ(state->GetPlayersToProceedCount(), 1u) << "the computer player is asked again";
    }
    // Frames let the computer player answer by himself; his own answer has to be a real battery.
    for (int frame = 0; frame < 10 && session->GetCurrentState() == state.Get(); ++frame)
        RunFlightFrame(*game);
    EXPECT_NE(session->GetCurrentState(), state.Get());
    ASSERT_EQ(state->GetTokensToRemove().size(), 1u);
    EXPECT_EQ(state->GetTokensToRemove()[0]->GetParentPart(), tiles[1][Batteries].Get());
}

TEST_F(FlightCargoTest, AReplayThatCannotFindTheLostTokensStops)
{
    // A person's loss on another device: no next answer of a computer player can follow.
    session->GetKQPlayer(1)->RemoveAI();
    Ptr<FlightScene::LosingTokensState> state =
        new FlightScene::LosingTokensState(scene, session->GetKQPlayer(1).Get(), Token::Crew, 1, true);
    session->SetSubState(state.Get(), true);
    Ptr<KQ::EventFlightLostTokens> event = new KQ::EventFlightLostTokens;
    event->actingPlayer.value = 1;
    // The hold carries no crew, so the named token cannot be found on the ship.
    event->newList = {{index(1, Hold), TokenType::OfCrew(TokenCrew::Human)}};
    session->SetIsLoading(true);
    state->ProcessGameEvent(event.Get());
    // With a computer player in the seat a refused loss does not pause, as he is asked again. Here
    // nobody will send another answer, and going on would replay later events on a ship that no
    // longer agrees with them.
    EXPECT_TRUE(session->IsPaused()) << "the replay goes no further";
    EXPECT_EQ(session->GetCurrentState(), state.Get());
    session->SetPaused(false);
    session->SetIsLoading(false);
}

TEST_F(FlightCargoTest, AnOfferEndsOnceOnItsOwnPlayersAnswer)
{
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "accept" : "reject");
        Ptr<FlightScene::AcceptState> state = new FlightScene::AcceptState(scene, session->GetKQPlayer(1).Get(), true);
        session->SetSubState(state.Get(), true);
        // Both answers share a base class, so one pointer type serves for accepting and rejecting.
        auto answer = [](int player, bool yes) {
            Ptr<KQ::BaseFlightEvent> event;
            if (yes)
                event = new KQ::EventFlightAccept;
            else
                event = new KQ::EventFlightReject;
            event->actingPlayer.value = Kiln::PlayerID(player).value;
            return event;
        };
        // The other player sends the opposite answer. If it were taken, the state would end here,
        // or the accepted value checked below would be wrong.
        state->ProcessGameEvent(answer(0, !accept).Get());
        EXPECT_EQ(session->GetCurrentState(), state.Get()) << "another player's answer";
        state->ProcessGameEvent(answer(1, accept).Get());
        EXPECT_TRUE(state->IsFinished());
        EXPECT_EQ(state->IsAccepted(), accept);
        EXPECT_NE(session->GetCurrentState(), state.Get());
        // Sent to a state the session has already left; the test's own Ptr keeps it alive for
        // this.
        state->ProcessGameEvent(answer(1, !accept).Get());
        EXPECT_EQ(state->IsAccepted(), accept) << "the first answer holds";
    }
    // This device's person: the answer goes out once.
    Ptr<FlightScene::AcceptState> mine = new FlightScene::AcceptState(scene, session->GetKQPlayer(0).Get(), false);
    session->SetSubState(mine.Get(), true);
    mine->Answer(true);
    // The opposite answer, so that a second one getting through would show twice: in the count of
    // events and in the accepted value.
    mine->Answer(false);
    EXPECT_TRUE(mine->IsAnswered());
    int answers = 0;
    for (Ptr<Kiln::BaseEvent> const& event : sent())
        answers += dynamic_cast<KQ::EventFlightAccept*>(event.Get()) != nullptr ||
                   dynamic_cast<KQ::EventFlightReject*>(event.Get()) != nullptr;
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(mine->IsAccepted());
}

TEST_F(FlightCargoTest, LootingFliesTheCrewOutMovesTheShipAndLoadsThePrize)
{
    KQ::Player* looter = session->GetKQPlayer(1).Get();
    ASSERT_TRUE(looter->HasAI());
    // The looter's place in the lane vector. A greater index after the looting is what the test
    // takes as lost days.
    auto day = [this, looter] {
        std::vector<KQ::Player*> const lane = scene->GetLaneAsVector();
        return int(std::find(lane.begin(), lane.end(), looter) - lane.begin());
    };
    int const before = day();
    // Remembered before the state is made, so the comparison at the end covers the whole run, with
    // the computer player's loading in it.
    uint32_t const rules = game->GetRandom().state;
    Ptr<FlightScene::LootingCargoState> state = new FlightScene::LootingCargoState(scene, looter, "r1y1", 9, -2);
    session->SetSubState(state.Get(), true);
    // Counted before the first frame, while the crew is still aboard.
    int const crewAboard = int(ship(1).GetTokenManager()->GetCrewList(nullptr, true).size());
    bool sawLoading = false;
    for (int i = 0; i < 2000 && state->GetStep() < 5; ++i) {
        RunFlightFrame(*game);
        if (state->GetStep() == 1) {
            EXPECT_EQ(state->GetCrewCount(), crewAboard) << "no more astronauts than crew aboard";
        }
        // The loading state is there for part of the run only, so having seen it once is kept in a
        // flag.
        sawLoading = sawLoading || state->GetLoadingState() != nullptr;
    }
    EXPECT_EQ(state->GetStep(), 5);
    EXPECT_TRUE(sawLoading);
    EXPECT_NE(session->GetCurrentState(), state.Get());
    EXPECT_TRUE(state->GetAnims().empty());
    EXPECT_GT(day(), before) << "the ship lost days";
    EXPECT_EQ(holds(1), "y|r|hh|v|BB|SS") << "the computer loads red into the special hold";
    // Once the astronauts are back, no crew token may stay hidden on the ship.
    for (Ptr<Token> const& crew : ship(1).GetTokenManager()->GetCrewList(nullptr, false))
        EXPECT_TRUE(crew->IsVisible());
    EXPECT_EQ(game->GetRandom().state, rules) << "the show draws from the looks generator only";
}

TEST_F(FlightCargoTest, ComputerOpponentsAnswerWithTheEventsAPersonWouldSend)
{
    KQ::Player* computer = session->GetKQPlayer(1).Get();
    // Gives the computer player a bounded number of frames to answer and reports whether the
    // session has left the state.
    auto runUntilPopped = [this](TEV::State* state) {
        for (int i = 0; i < 30 && session->GetCurrentState() == state; ++i)
            RunFlightFrame(*game);
        return session->GetCurrentState() != state;
    };
    Ptr<FlightScene::AcceptState> offer = new FlightScene::AcceptState(scene, computer, true);
    session->SetSubState(offer.Get(), true);
    ASSERT_TRUE(runUntilPopped(offer.Get()));
    EXPECT_TRUE(offer->IsAccepted());

    Ptr<FlightScene::LosingTokensState> loss =
        new FlightScene::LosingTokensState(scene, computer, Token::Battery, 1, true);
    session->SetSubState(loss.Get(), true);
    ASSERT_TRUE(runUntilPopped(loss.Get()));
    ASSERT_EQ(loss->GetTokensToRemove().size(), 1u);
    EXPECT_EQ(loss->GetTokensToRemove()[0]->GetParentPart(), tiles[1][Batteries]) << "a battery, not solar energy";

    // Differs from the loss before it in kind and in the last argument: false lets the player
    // refuse. Here that gives an empty list, where the forced loss gave one token.
    Ptr<FlightScene::LosingTokensState> price =
        new FlightScene::LosingTokensState(scene, computer, Token::Crew, 1, false);
    session->SetSubState(price.Get(), true);
    ASSERT_TRUE(runUntilPopped(price.Get()));
    EXPECT_TRUE(price->GetTokensToRemove().empty()) << "a price it may refuse is refused";

    // The saver is read directly, as the frames run above have already processed the answers. The
    // three are the accepted offer, the lost battery and the refused price, so a refusal is logged
    // as well.
    int answers = 0;
    for (Ptr<Kiln::BaseEvent> const& event : session->GetEventSaver().events)
        answers += dynamic_cast<KQ::EventFlightAccept*>(event.Get()) != nullptr ||
                   dynamic_cast<KQ::EventFlightReject*>(event.Get()) != nullptr ||
                   dynamic_cast<KQ::EventFlightLostTokens*>(event.Get()) != nullptr;
    EXPECT_EQ(answers, 3) << "each answer is a logged event";
}

TEST_F(FlightCargoTest, ADraggedCyanAlienShowsItsDescriptionUntilTheDragEnds)
{
    // This form of the state takes a list of token types instead of a text, which lets it offer
    // crew; the bank holds them like cubes.
    Ptr<FlightScene::LoadingCargoState> state = new FlightScene::LoadingCargoState(
        scene, session->GetKQPlayer(0).Get(),
        std::vector<TokenType>{TokenType::OfCrew(TokenCrew::CyanAlien, TokenCrew::Diplomat)});
    session->SetSubState(state.Get(), true);
    auto* alien = dynamic_cast<Token*>(scene->cargoBank->GetToken(0));
    ASSERT_NE(alien, nullptr);
    ASSERT_TRUE(state->StartDrag(alien));
    EXPECT_NE(state->GetAlienInfo(), nullptr);
    state->DropDragged(CIwFVec2(-5000.0f, -5000.0f), false);
    EXPECT_EQ(state->GetAlienInfo(), nullptr);
    EXPECT_EQ(scene->cargoBank->GetTokenCount(), 1) << "dropped nowhere, it stays in the bank";
}

TEST_F(FlightCargoTest, APersonsChosenLossComesBackAsTheTokensHeChose)
{
    Ptr<FlightScene::LosingTokensState> state =
        new FlightScene::LosingTokensState(scene, session->GetKQPlayer(0).Get(), Token::Battery, 1, true);
    session->SetSubState(state.Get(), true);
    // The second battery is picked because an event names just cell and type, which fit both
    // batteries of the tile. Taking the first that fits would give the wrong one.
    Token* second = ship(0).GetTokenManager()->GetTokensByPart(tiles[0][Batteries], Token::Battery).at(1).Get();
    state->Accept();
    EXPECT_FALSE(state->IsAnswered()) << "nothing chosen yet: accept is not offered";
    state->TapToken(second);
    // Accepted twice to show that one loss goes out; the earlier try with nothing chosen must not
    // have sent one either.
    state->Accept();
    state->Accept();
    EXPECT_TRUE(state->IsAnswered());
    int losses = 0;
    for (Ptr<Kiln::BaseEvent> const& event : sent())
        losses += dynamic_cast<KQ::EventFlightLostTokens*>(event.Get()) != nullptr;
    EXPECT_EQ(losses, 1);
    EXPECT_NE(session->GetCurrentState(), state.Get());
    ASSERT_EQ(state->GetTokensToRemove().size(), 1u);
    EXPECT_EQ(state->GetTokensToRemove()[0].Get(), second) << "the tapped one, not the first of the tile";
    EXPECT_TRUE(ship(0).IsTokenToRemove(state->GetTokensToRemove()[0]));
}

// Where the bank stands beside a ship's tiles: at home while home is free, else on the first
// free side, kept inside the room; where every place covers a tile, the one covering least.
TEST(FlightCargoBankPlace, TheBankTakesTheFirstFreePlaceBesideTheTilesInsideTheRoom)
{
    using Box = FlightScene::CanvasBox;
    // Edges in the order left, top, right, bottom, with y growing downwards.
    Box const room{0.0f, 0.0f, 1000.0f, 1000.0f};
    CIwFVec2 const size(200.0f, 100.0f);
    struct Case {
        const char* what;
        // Worked through: home at x 50 to 250 overlaps tiles that begin at 200, so the bank goes
        // left, to 0 to 200. Touching the edge still counts as free, and y is (300 + 700) / 2 - 50
        // = 450. With tiles from 100 the left side overlaps too, so it goes below: x is (100 +
        // 600) / 2 - 100 = 250, y is 700 plus a gap of 20. When the ship fills the room, every
        // place is covered equally and home is kept.
        std::vector<Box> tiles;
        // Both are the bank's top left corner. With a size of 200 by 100 the largest place inside
        // the room is 800, 900, so a home of 950, -50 becomes 800, 0.
        CIwFVec2 home, expected;
    } const cases[] = {
        {"no tiles: home", {}, CIwFVec2(50.0f, 400.0f), CIwFVec2(50.0f, 400.0f)},
        {"home free", {{400.0f, 400.0f, 600.0f, 600.0f}}, CIwFVec2(50.0f, 400.0f), CIwFVec2(50.0f, 400.0f)},
        {"home covered: left of the ship",
         {{200.0f, 300.0f, 600.0f, 700.0f}},
         CIwFVec2(50.0f, 400.0f),
         CIwFVec2(0.0f, 450.0f)},
        {"no room on the left: below",
         {{100.0f, 300.0f, 600.0f, 700.0f}},
         CIwFVec2(50.0f, 400.0f),
         CIwFVec2(250.0f, 720.0f)},
        {"home past the room's edge: kept inside",
         {{400.0f, 400.0f, 600.0f, 600.0f}},
         CIwFVec2(950.0f, -50.0f),
         CIwFVec2(800.0f, 0.0f)},
        {"the ship fills the room: the least covered",
         {{0.0f, 0.0f, 1000.0f, 1000.0f}},
         CIwFVec2(50.0f, 400.0f),
         CIwFVec2(50.0f, 400.0f)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        CIwFVec2 const at = FlightScene::PlaceBesideTiles(c.tiles, c.home, size, room);
        EXPECT_FLOAT_EQ(at.x, c.expected.x);
        EXPECT_FLOAT_EQ(at.y, c.expected.y);
    }
}
