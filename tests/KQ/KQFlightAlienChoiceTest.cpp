// A person of this device places aliens: taps cycle each cabin through what it can hold and
// no other cabin holds, the cyan kind comes from the list (an earlier player's kind cannot
// be had), a warning stops an accept with fewer aliens than possible, and only a confirmed
// choice goes out and takes its cyan kind. Building the list keeps the ids of later
// components; the replay puts the person's aliens on the ship from the log. A seat that a
// driver plays places as its person would, so its replay waits where it waited live.
#include "KQAdventureCardsDeck.h"
#include "KQDialogBubble.h"
#include "KQFlightAvatar.h"
#include "KQFlightEvents.h"
#include "KQFlightLane.h"
#include "KQFlightScene.h"
#include "KQFlightSceneAlienStates.h"
#include "KQFlightSceneMessageStates.h"
#include "KQFlightSceneScoring.h"
#include "KQFlightSceneStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipTokenManager.h"
#include "KQTokens.h"

#include "KQComputerFlightFixture.h"

#include "TEV/TEVEventSaver.h"
#include "TEV/TEVLog.h"
#include "TEV/TEVUIDropdown.h"
#include "TEV/TEVUIScrollList.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnBaseEventManager.h"
#include "Kiln/KilnEngineEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using KQ::FlightScene;
using KQ::TokenCrew;
using Switching = FlightScene::SwitchingAliensState;

class FlightAlienChoiceTest : public ComputerFlightFixture {
protected:
    // Seat 0 is this device's person: cabin A (cell 7) between purple (6) and brown (8)
    // support, cabin B (11) between purple (6) and cyan (16) support. The computer in seat 1
    // has a cabin beside cyan support and two more cabins, so that an alien costs it no
    // crew it needs; it places first and, its kinds rating alike, takes the last of the
    // best, the lawyer. With a log, the flight is its replay.
    Switching* start(const TEV::EventSaver::EventList* log = nullptr, bool keepCabins = false)
    {
        Ptr<KQ::GameSession> s = new KQ::GameSession;
        game->changeGameSession(s, true);
        session = s;
        EXPECT_TRUE(PrepareComputerFlight(*game, *session, 2));
        game->missionHandler->GetMissionDescription().doNotFillCabins = keepCabins;
        KQ::Player& person = *session->GetKQPlayer(0);
        person.RemoveAI();
        session->SetThisPlayer(&person);
        person.SetName(Kiln::String("Vega"));
        PutTilesInFreeCells(*person.ship,
                            {"alienGun", "cabin", "alienEngine", "cabin", "battery2", "battery2", "alienSpec"});
        PutTilesInFreeCells(*session->GetKQPlayer(1)->ship, {"cabin", "alienSpec", "cabin", "cabin"});
        if (log) {
            for (Ptr<Kiln::BaseEvent> const& event : *log)
                session->GetEventSaver().AddEvent(event.Get());
            session->GetEventSaver().LoadAllEvents();
        }
        game->StartFlightPhase();
        // The computer leads and places first.
        auto personsChoice = [&]() -> Switching* {
            auto* state = dynamic_cast<Switching*>(session->GetCurrentState());
            return state && state->GetPlayer() == &person ? state : nullptr;
        };
        for (int i = 0; i < 240 && !personsChoice(); ++i)
            RunFlightFrame(*game);
        return personsChoice();
    }

    KQ::Ship& ship() { return *session->GetKQPlayer(0)->ship; }
    KQ::ShipPart* cell(int index) { return ship().GetPart(index).Get(); }
    // The kind of the cabin's first crew token; -1 without crew.
    int crewOf(int index)
    {
        auto const crew = ship().GetTokenManager()->GetCrewList(cell(index), true);
        auto const* first = crew.empty() ? nullptr : dynamic_cast<TokenCrew const*>(crew.front().Get());
        return first ? int(first->crewType) : -1;
    }
    void tap(Switching& state, KQ::ShipPart* target)
    {
        Kiln::TapGestureEvent gesture;
        EXPECT_TRUE(state.ProcessEvent(Ptr<TEV::Component>(target), &gesture));
    }
    void tapAccept(Switching& state)
    {
        auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
        KQ::FlightAvatar* avatar = scene->lane->GetAvatarByPlayer(session->GetKQPlayer(0).Get());
        Kiln::TapGestureEvent gesture;
        EXPECT_TRUE(state.ProcessEvent(Ptr<TEV::Component>(avatar->GetMainBubble()), &gesture));
    }
    int aliensPlacedEvents()
    {
        int n = 0;
        for (Ptr<Kiln::BaseEvent> const& event : session->GetEventSaver().events)
            n += dynamic_cast<KQ::EventFlightAliensPlaced*>(event.Get()) != nullptr;
        return n;
    }

    static constexpr int kCabinA = 7;
    static constexpr int kCabinB = 11;

    // Two seats fly a flight with no card, live (no log) or replaying the live log: seat 0 is
    // Vega (user 100), seat 1 Rigel (user 101). `seat` sets the seats up (live or not), `frame` runs before
    // each frame and says once the leaver's notice came. Gives the flight log's lines and the
    // events logged.
    std::vector<std::string> FlyWithNoCard(const TEV::EventSaver::EventList* log, TEV::EventSaver::EventList& events,
                                           const std::function<void(KQ::Player&, KQ::Player&, bool)>& seat,
                                           const std::function<bool()>& frame)
    {
        Ptr<KQ::GameSession> s = new KQ::GameSession;
        game->changeGameSession(s, true);
        session = s;
        EXPECT_TRUE(PrepareComputerFlight(*game, *session, 2));
        session->SetSessionId(Kiln::SessionId(7000));
        KQ::Player& vega = *session->GetKQPlayer(0);
        KQ::Player& rigel = *session->GetKQPlayer(1);
        vega.userID = 100;
        vega.SetName(Kiln::String("Vega"));
        rigel.userID = 101;
        rigel.SetName(Kiln::String("Rigel"));
        seat(vega, rigel, !log);
        // Nobody at the screen: the scores go on by themselves.
        game->unattended = true;
        if (log) {
            for (Ptr<Kiln::BaseEvent> const& event : *log)
                session->GetEventSaver().AddEvent(event.Get());
            session->GetEventSaver().LoadAllEvents();
        }
        game->StartFlightPhase();
        session->SetPaused(true);
        RunFlightFrame(*game);
        auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
        EXPECT_NE(scene, nullptr);
        if (!scene)
            return std::vector<std::string>();
        session->adventureCardManager.GetFlightDeck()->ClearDeck();
        scene->cardsLeft = 0;
        session->SetPaused(false);
        bool told = false;
        auto scored = [&] {
            return dynamic_cast<FlightScene::AfterScoringState*>(session->GetCurrentState()) &&
                   session->GetEventManager()->GetEventCount() == 0 && !session->IsLoading();
        };
        for (int i = 0; i < 60 * 60 && !scored(); ++i) {
            told = frame() || told;
            RunFlightFrame(*game);
        }
        EXPECT_TRUE(scored());
        EXPECT_TRUE(log || told) << "the notice came in the placement";
        std::vector<std::string> lines;
        for (int i = 0; session->log && i < session->log->GetEntriesCount(); ++i)
            lines.push_back(session->log->GetEntryText(i).c_str());
        events = session->GetEventSaver().events;
        EndComputerFlight(*game);
        return lines;
    }
    // The notice that the seat of `who` went to a computer, queued as the server's would be.
    void Notice(KQ::Player& who)
    {
        Ptr<Kiln::EventPlayerReplacedByAI> notice = new Kiln::EventPlayerReplacedByAI;
        notice->gameSessionId = 7000;
        notice->SetSendingPlayerID(who.GetID());
        notice->userID = who.userID;
        session->GetEventManager()->ProcessEvent(notice.Get());
    }
    // The live flight logs the leaver's line, and its replay logs every line alike.
    void ExpectTheReplayLogsAlike(const std::function<void(KQ::Player&, KQ::Player&, bool)>& seat,
                                  const std::function<bool()>& frame, const char* leaver)
    {
        TEV::EventSaver::EventList played;
        std::vector<std::string> const live = FlyWithNoCard(nullptr, played, seat, frame);
        std::string const left = std::string(leaver) + "</div> has left";
        ASSERT_NE(std::find_if(live.begin(), live.end(),
                               [&](std::string const& line) { return line.find(left) != std::string::npos; }),
                  live.end());
        TEV::EventSaver::EventList again;
        EXPECT_EQ(FlyWithNoCard(&played, again, seat, [] { return false; }), live);
    }
};

TEST_F(FlightAlienChoiceTest, TapsCycleACabinThroughWhatItCanHoldAndNoOtherCabinHolds)
{
    Switching* state = start();
    ASSERT_NE(state, nullptr) << "the person's ship can take aliens";
    EXPECT_EQ(state->GetPlayer(), session->GetKQPlayer(0).Get());
    ASSERT_EQ(crewOf(kCabinA), int(TokenCrew::Human));
    EXPECT_TRUE(state->HighlightCondition(cell(kCabinA)));
    EXPECT_FALSE(state->HighlightCondition(cell(12))) << "the starting cabin takes no alien";

    struct Tap {
        int cabin;
        int a, b;
    };
    // Cabin A: purple, brown, humans. With purple in B, A goes straight to brown; purple
    // tapped into A takes it out of B, whose humans come back.
    Tap const taps[] = {
        {kCabinA, TokenCrew::PurpleAlien, TokenCrew::Human},
        {kCabinA, TokenCrew::BrownAlien, TokenCrew::Human},
        {kCabinA, TokenCrew::Human, TokenCrew::Human},
        {kCabinB, TokenCrew::Human, TokenCrew::PurpleAlien},
        {kCabinA, TokenCrew::BrownAlien, TokenCrew::PurpleAlien},
    };
    for (Tap const& t : taps) {
        tap(*state, cell(t.cabin));
        EXPECT_EQ(crewOf(kCabinA), t.a) << "after a tap on " << t.cabin;
        EXPECT_EQ(crewOf(kCabinB), t.b) << "after a tap on " << t.cabin;
    }
    EXPECT_EQ(ship().GetTokenManager()->GetCrewList(cell(kCabinA), true).size(), 1u) << "an alien alone";
    // The choice lists exactly the cabins that hold an alien.
    auto const& placements = state->GetEvent()->GetNewPlacements();
    ASSERT_EQ(placements.size(), 2u);
    EXPECT_EQ(placements.at(kCabinA).first, int32_t(TokenCrew::BrownAlien));
    EXPECT_EQ(placements.at(kCabinB).first, int32_t(TokenCrew::PurpleAlien));
    // Two aliens, as many as possible: the accept sends at once, without a warning.
    tapAccept(*state);
    EXPECT_TRUE(state->IsConfirmed());
    for (int i = 0; i < 5 && session->GetCurrentState() == state; ++i)
        RunFlightFrame(*game);
    EXPECT_NE(session->GetCurrentState(), state) << "the event came back and the placement goes on";
    EXPECT_EQ(aliensPlacedEvents(), 2);
    std::string const last = session->log->GetLastEntryText().c_str();
    EXPECT_NE(last.find("takes a purple and a brown alien aboard"), std::string::npos) << last;
}

// The bubble tells the crew the ship may fly with: each alien it could take replaces two
// humans. A mission that keeps the cabins as they are lets nobody place.
TEST_F(FlightAlienChoiceTest, TheBubbleShowsTheCrewRangeAndKeptCabinsLetNobodyPlace)
{
    Switching* state = start();
    ASSERT_NE(state, nullptr);
    auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    KQ::FlightAvatar* avatar = scene->lane->GetAvatarByPlayer(session->GetKQPlayer(0).Get());
    ASSERT_NE(avatar, nullptr);
    // While placing, the bubble shows the crew aboard.
    std::string const placing = avatar->GetMainText().c_str();
    EXPECT_EQ(placing.rfind("6", 0), 0u) << placing;
    // Before anyone places: six aboard, two cabins that could each take an alien.
    Ptr<FlightScene::PlacingAliensState> placement = new FlightScene::PlacingAliensState(scene);
    placement->ShowCrew(*session->GetKQPlayer(0));
    std::string const bubble = avatar->GetMainText().c_str();
    EXPECT_EQ(bubble.rfind("4-6", 0), 0u) << bubble;
    EXPECT_NE(bubble.find("dialog_question.png"), std::string::npos) << bubble;

    EndComputerFlight(*game);
    EXPECT_EQ(start(nullptr, true), nullptr);
    EXPECT_TRUE(dynamic_cast<FlightScene::WaitingForNextCardState*>(session->GetCurrentState()) ||
                dynamic_cast<FlightScene::RevealCardOrGiveUpState*>(session->GetCurrentState()));
    EXPECT_EQ(aliensPlacedEvents(), 0);
    EXPECT_FALSE(ship().HasAlien(TokenCrew::AnyCrew, TokenCrew::AnyBlueAlien, false));
    scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    placement = new FlightScene::PlacingAliensState(scene);
    placement->ShowCrew(*session->GetKQPlayer(0));
    std::string const kept = scene->lane->GetAvatarByPlayer(session->GetKQPlayer(0).Get())->GetMainText().c_str();
    // The mission leaves the new cabins empty too: the starting cabin's two alone.
    EXPECT_EQ(kept.rfind("2<", 0), 0u) << "the crew alone: " << kept;
    EXPECT_EQ(kept.find("dialog_question.png"), std::string::npos) << kept;
}

TEST_F(FlightAlienChoiceTest, TheCyanKindIsTakenOnlyWhenTheChoiceIsConfirmed)
{
    Switching* state = start();
    ASSERT_NE(state, nullptr);
    // The computer took its kind before this player chose.
    ASSERT_EQ(state->GetTakenCyanKinds().size(), 1u);
    EXPECT_EQ(state->GetTakenCyanKinds()[0].first, int32_t(TokenCrew::Lawyer));
    TEV::UIDropdown* list = state->GetDropdown();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(state->GetSelectedCyanKind(), TokenCrew::Diplomat) << "the first free kind";
    auto* adapter = dynamic_cast<FlightScene::BlueAliensAdapter*>(list->GetAdapter());
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->GetCount(), 5);
    EXPECT_FALSE(adapter->Select(4)) << "the lawyer is taken";
    EXPECT_TRUE(adapter->Select(1));
    EXPECT_FALSE(adapter->Select(5));
    EXPECT_EQ(adapter->GetOwner(TokenCrew::Lawyer), session->GetKQPlayer(1).Get());
    EXPECT_EQ(adapter->GetAlienType(-1), TokenCrew::NoBlueAlien);

    // Building the list leaves the ids of the components made later on.
    session->SetRegisteringComponents(true);
    Switching::TakenCyanKinds none;
    Ptr<Switching> another = new Switching(state->GetScene(), session->GetKQPlayer(0).Get(), none);
    another->CreateBlueAlienChooseComponents();
    EXPECT_NE(another->GetDropdown(), nullptr);
    EXPECT_TRUE(session->IsRegisteringComponents());
    another = nullptr;
    session->SetRegisteringComponents(false);

    // B: purple, then cyan with the diplomat; a later choice in the list re-places it.
    tap(*state, cell(kCabinB));
    tap(*state, cell(kCabinB));
    ASSERT_EQ(crewOf(kCabinB), int(TokenCrew::CyanAlien));
    EXPECT_EQ(ship().GetBlueAlienType(), TokenCrew::Diplomat);
    list->GetList()->SetSelected(3, true);
    TEV::UIOnSelectEvent chosen;
    state->ProcessEvent(Ptr<TEV::Component>(list), &chosen);
    EXPECT_EQ(ship().GetBlueAlienType(), TokenCrew::Merchant);
    EXPECT_EQ(state->GetEvent()->GetNewPlacements().at(kCabinB).second, int32_t(TokenCrew::Merchant));

    // One alien of two possible: a warning. "No" closes it and nothing is taken.
    tapAccept(*state);
    auto* dialog = dynamic_cast<FlightScene::DialogMessageState*>(session->GetCurrentState());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(state->GetTakenCyanKinds().size(), 1u) << "nothing taken at the tap";
    dialog->Update(600);
    dialog->Update(600);
    Kiln::TapGestureEvent gesture;
    EXPECT_TRUE(dialog->ProcessEvent(Ptr<TEV::Component>(dialog->GetNoButton()), &gesture));
    for (int i = 0; i < 5 && session->GetCurrentState() == dialog; ++i)
        dialog->Update(600);
    ASSERT_EQ(session->GetCurrentState(), state);
    EXPECT_EQ(state->GetTakenCyanKinds().size(), 1u) << "\"no\" takes no kind";
    EXPECT_FALSE(state->IsConfirmed());
    EXPECT_EQ(aliensPlacedEvents(), 1) << "only the computer's";

    // "Yes" sends it, and the kind is taken once.
    tapAccept(*state);
    dialog = dynamic_cast<FlightScene::DialogMessageState*>(session->GetCurrentState());
    ASSERT_NE(dialog, nullptr);
    dialog->Update(600);
    dialog->Update(600);
    EXPECT_TRUE(dialog->ProcessEvent(Ptr<TEV::Component>(dialog->GetYesButton()), &gesture));
    for (int i = 0; i < 5 && session->GetCurrentState() == dialog; ++i)
        dialog->Update(600);
    EXPECT_TRUE(state->IsConfirmed());
    EXPECT_EQ(state->GetTakenCyanKinds().size(), 2u);
    EXPECT_EQ(state->GetTakenCyanKinds()[1].first, int32_t(TokenCrew::Merchant));
    // The state ends with these frames: it is not read again.
    for (int i = 0; i < 10 && session->GetCurrentState() == state; ++i)
        RunFlightFrame(*game);
    EXPECT_EQ(aliensPlacedEvents(), 2);
    EXPECT_EQ(session->log->GetLastEntryText(),
              Kiln::String("<div color='ffffff'>Vega</div> takes a cyan alien aboard."));

    // The replay of the log places the person's merchant without asking again; so does the
    // replay of a log whose placements stand in seat order, as earlier games wrote them.
    TEV::EventSaver::EventList const log = session->GetEventSaver().events;
    ASSERT_GE(log.size(), 2u);
    TEV::EventSaver::EventList seatOrder = log;
    std::swap(seatOrder[0], seatOrder[1]);
    for (TEV::EventSaver::EventList const* replay :
         {&log, static_cast<TEV::EventSaver::EventList const*>(&seatOrder)}) {
        SCOPED_TRACE(replay == &log ? "as played" : "in seat order");
        EndComputerFlight(*game);
        start(replay);
        for (int i = 0; i < 240 && !dynamic_cast<FlightScene::WaitingForNextCardState*>(session->GetCurrentState()) &&
                        !dynamic_cast<FlightScene::RevealCardOrGiveUpState*>(session->GetCurrentState());
             ++i)
            RunFlightFrame(*game);
        EXPECT_EQ(ship().GetBlueAlienType(), TokenCrew::Merchant);
        EXPECT_EQ(crewOf(kCabinB), int(TokenCrew::CyanAlien));
        EXPECT_EQ(session->GetKQPlayer(1)->ship->GetBlueAlienType(), TokenCrew::Lawyer);
        EXPECT_EQ(aliensPlacedEvents(), 2) << "nothing decided again";
    }
}

// A seat that a driver (a test's, a tool's) plays for its person is still the person's: it
// waits for and records only the placements the person's would. Here its ship takes no alien,
// the flight has no card, and the other seat goes to a computer as the driven seat's turn to
// place comes. The replay, where the seat is the person's again, logs the leaver's line at the
// same place as live.
TEST_F(FlightAlienChoiceTest, ADrivenSeatPlacesAsItsPersonWouldSoTheReplayLogsALeaverAtTheSamePlace)
{
    KQ::Player* other = nullptr;
    bool othersTurnCame = false;
    bool told = false;
    auto seat = [&](KQ::Player& vega, KQ::Player& rigel, bool live) {
        other = &rigel;
        othersTurnCame = told = false;
        // Live, the driver plays the seat with its computer; in the replay the person's seat
        // takes the logged moves.
        if (live)
            vega.drivenByComputer = true;
        else
            vega.RemoveAI();
        session->SetThisPlayer(&vega);
        PutTilesInFreeCells(*rigel.ship, {"cabin", "alienSpec", "cabin", "cabin"});
    };
    auto frame = [&] {
        auto* placing = dynamic_cast<Switching*>(session->GetCurrentState());
        bool const othersTurn = placing && placing->GetPlayer() == other;
        othersTurnCame = othersTurnCame || othersTurn;
        // The notice that the other seat went to a computer comes as its placement is
        // out: what this device does next is the driven seat's turn to place.
        if (othersTurnCame && !othersTurn && !told) {
            told = true;
            Notice(*other);
        }
        return told;
    };
    ExpectTheReplayLogsAlike(seat, frame, "Rigel");
}

// A leaver's seat that the computer takes over as the server drops its person is the
// computer's at once, while the notice it logs comes later; in the replay the seat is the
// person's until the notice. Its ship takes no alien and the flight has no card: live and
// replayed alike, it makes no placement and the line stands at the same place.
TEST_F(FlightAlienChoiceTest, ASeatTakenOverBeforeItsNoticeIsProcessedPlacesAsItsPersonWould)
{
    KQ::Player* own = nullptr;
    KQ::Player* leaver = nullptr;
    bool takenOver = false;
    bool told = false;
    auto seat = [&](KQ::Player& vega, KQ::Player& rigel, bool live) {
        leaver = &vega;
        own = &rigel;
        takenOver = told = false;
        vega.RemoveAI();
        vega.local = false;
        if (live)
            rigel.drivenByComputer = true;
        else
            rigel.RemoveAI();
        session->SetThisPlayer(&rigel);
        PutTilesInFreeCells(*rigel.ship, {"cabin", "alienSpec", "cabin", "cabin"});
    };
    auto frame = [&] {
        auto* placing = dynamic_cast<Switching*>(session->GetCurrentState());
        bool const ownTurn = placing && placing->GetPlayer() == own;
        // As the own seat places, the device gives the leaver's seat to the computer; the
        // notice comes once the own seat's placement is in.
        if (!takenOver && ownTurn) {
            takenOver = true;
            session->ReplacePlayerWithAI(int(leaver->userID), 0);
        }
        if (takenOver && !told && !ownTurn) {
            told = true;
            Notice(*leaver);
        }
        return told;
    };
    ExpectTheReplayLogsAlike(seat, frame, "Vega");
}

// The campaign's help scripts: the alien help runs when the person's placing screen comes up,
// once for it, and keeps its name; the flight help runs once as the placement starts, and a
// name set again runs at the next placement.
TEST_F(FlightAlienChoiceTest, TheCampaignsAlienHelpRunsOnceForTheScreenAndTheFlightHelpOncePerName)
{
    Switching* state = start();
    ASSERT_NE(state, nullptr);
    Ptr<Switching> const held(state);
    auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    auto helpRunning = [&]() -> std::string {
        auto* help = dynamic_cast<FlightScene::CampaignScriptState*>(session->GetCurrentState());
        return help ? help->GetItem().c_str() : "";
    };

    scene->alienHelpScript = Kiln::String("alienHelp");
    state->SetStateUI(true);
    EXPECT_EQ(helpRunning(), "alienHelp");
    session->SwitchBackState(true);
    EXPECT_EQ(session->GetCurrentState(), state);
    state->SetStateUI(true);
    EXPECT_EQ(session->GetCurrentState(), state) << "once for the screen";
    EXPECT_EQ(std::string(scene->alienHelpScript.c_str()), "alienHelp");

    for (const char* name : {"flightHelp", "flightHelpAgain"}) {
        SCOPED_TRACE(name);
        scene->flightHelpScript = Kiln::String(name);
        Ptr<FlightScene::PlacingAliensState> const placement = new FlightScene::PlacingAliensState(scene);
        placement->OneStep(0.0f);
        EXPECT_EQ(helpRunning(), name);
        EXPECT_TRUE(scene->flightHelpScript.isEmpty()) << "run once";
        session->SwitchBackState(true);
        placement->OneStep(0.0f);
        EXPECT_NE(helpRunning(), name) << "not again";
        if (!helpRunning().empty())
            session->SwitchBackState(true);
    }
    EndComputerFlight(*game);
}

}  // namespace
