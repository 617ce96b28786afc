// The tutorial's flight flown to its end by this device's person: the tutorial's own deck in
// its order, every question answered through the states' own gestures and choices, and each
// of the instructor's scripts run once, in the order the flight meets its steps.
#include "KQAdventureCard.h"
#include "KQAdventureCardsDeck.h"
#include "KQCampaignScript.h"
#include "KQDialogBubble.h"
#include "KQFlightAvatar.h"
#include "KQFlightLane.h"
#include "KQFlightScene.h"
#include "KQFlightSceneBreakingStates.h"
#include "KQFlightSceneCargoStates.h"
#include "KQFlightSceneChoiceButtonsManager.h"
#include "KQFlightSceneMessageStates.h"
#include "KQFlightSceneOfferStates.h"
#include "KQFlightScenePlanetStates.h"
#include "KQFlightScenePoweringStates.h"
#include "KQFlightSceneScoring.h"
#include "KQFlightSceneStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionDescription.h"
#include "KQPlayer.h"
#include "KQShip.h"

#include "KQComputerFlight.h"
#include "KQComputerFlightFixture.h"
#include "KQFlightTestGame.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnConfig.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using KQ::FlightScene;

namespace {

// Drives a two-player flight frame by frame. Each pass of the loop runs one frame, takes the
// session's current state and, by its dynamic type, gives it an answer as a tap or a direct call.
// Player 0 becomes this device's person and loses its AI, so its questions are left to the loop,
// while player 1 plays the instructor. The names of the script states are gathered on the way,
// then compared with the expected order and looked up among the loaded scripts.
class TutorialFlightTest : public ComputerFlightFixtureOf<FlightTestGame> {};

TEST_F(TutorialFlightTest, FlownToItsEndEachInstructorScriptRunsOnceInOrder)
{
    ASSERT_TRUE(PrepareComputerFlight(*game, *session, 2, kComputerFlightSeed, [](KQ::MissionDescription& m) {
        // Made under the data version of the game's configuration, as the tutorial's mission is:
        // its flight deck is formed by the cards' flight positions.
        m.version = Kiln::Config::LoadFromYaml("config.yaml")->GetValueAsInt("version", 0);
        m.isTutorial = true;
        m.adventureCardsFile = "advCards/tutorial_deck.yaml";
        m.loadPileFromDeck = true;
        // With shuffling off the card order stays fixed; the check of the first card and the
        // expected list of scripts both rest on that.
        m.advCardsShuffling = false;
    }));
    Ptr<KQ::Player> const me = session->GetKQPlayer(0);
    Ptr<KQ::Player> const instructor = session->GetKQPlayer(1);
    PutTilesInFreeCells(*me->ship, {"cargoSpec1", "cargo2", "battery2", "gunDouble"});
    // The AI is removed and this device's player is set before the flight phase starts, so that
    // the loop, not an AI, answers this player's questions from the first state on.
    me->RemoveAI();
    session->SetThisPlayer(me.Get());
    game->StartFlightPhase();
    RunFlightFrame(*game);
    auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    // The size counts the top card too: 8 less the one on top gives the seven left named in the
    // message below.
    ASSERT_EQ(scene->flightDeck->GetDeckSize(), 8);
    auto const* first = dynamic_cast<KQ::AdventureCard const*>(scene->flightDeck->GetTopCard().Get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->type, KQ::AdventureCard::Planets) << "the planets card comes first, with seven left";

    Kiln::TapGestureEvent tap;
    // Hands the tap straight to the state with the target as the component hit, so no screen
    // position or hit test is involved. With a null target, or a state that is no VisualState, it
    // does nothing, and the loop tries again in the next frame.
    auto tapOn = [&](TEV::State* state, TEV::Component* target) {
        if (auto* visual = dynamic_cast<FlightScene::VisualState*>(state); visual && target)
            visual->ProcessEvent(Ptr<TEV::Component>(target), &tap);
    };
    std::vector<std::string> hooks;
    // A script state can stay current for many frames; this set lets its name into hooks once. The
    // set after it holds the states that got a one-time reply, which the loop then passes over so
    // that they are not answered twice.
    std::set<TEV::State const*> seen;
    std::set<TEV::State const*> answered;
    // Every state met stays alive, so that no later one takes its address.
    std::vector<Ptr<TEV::State>> met;
    bool ended = false;
    // The bound is 60 * 900 = 54000 frames, so a state that no branch moves on ends in the failed
    // check below instead of an endless loop.
    for (int frame = 0; frame < 60 * 900 && !ended; ++frame) {
        RunFlightFrame(*game);
        TEV::State* state = session->GetCurrentState();
        if (!state || answered.count(state))
            continue;
        // Only the last entry is compared. A state that comes back after another one is stored
        // twice, which does no harm, as the list just keeps references.
        if (met.empty() || met.back().Get() != state)
            met.push_back(state);
        if (auto* script = dynamic_cast<FlightScene::CampaignScriptState*>(state)) {
            if (seen.insert(state).second)
                hooks.push_back(script->GetItem().c_str());
            // The loop stops in the frame where the last script is first met; that script is not
            // played to its end.
            ended = script->GetItem() == Kiln::String("tutorialFinal");
        } else if (auto* basics = dynamic_cast<FlightScene::TutorialBasicsState*>(state)) {
            // Steps 1, 2 and 3 each get their own tap, repeated every frame until the step
            // changes. Any other step gets frames only.
            int const step = basics->GetTutorialStep();
            KQ::FlightAvatar* theirs = scene->lane->GetAvatarByPlayer(instructor.Get());
            if (step == 1)
                tapOn(state, me->ship.Get());
            else if (step == 2)
                tapOn(state, theirs);
            else if (step == 3)
                tapOn(state, scene->zoomOutButton.Get());
        } else if (auto* scoring = dynamic_cast<FlightScene::FinalScoringState*>(state);
                   scoring && !hooks.empty() && hooks.back() == "tutorialResults") {
            // The person has read the scores with the help and closes it.
            answered.insert(state);
            // Reached only while tutorialResults is the latest script noted. A scoring state met
            // before that is not marked as answered, so it stays open to this branch.
            scoring->OnHelpHide();
        } else if (auto* after = dynamic_cast<FlightScene::AfterScoringState*>(state);
                   after && after->GetActionButton()) {
            tapOn(state, after->GetActionButton());
        } else if (dynamic_cast<FlightScene::EndFlightState*>(state)) {
            tapOn(state, scene->endFlightButton.Get());
        } else if (dynamic_cast<FlightScene::WaitingForNextCardState*>(state)) {
            tapOn(state, scene->flightDeck.Get());
        } else if (auto* planets = dynamic_cast<FlightScene::PlanetsState*>(state);
                   planets && planets->GetStep() == 2) {
            tapOn(state, me->ship.Get());
        } else if (auto* pick = dynamic_cast<FlightScene::PickPlanetState*>(state);
                   pick && pick->GetChooser() == me.Get() && !pick->IsAnswered()) {
            // Two taps in one frame, the choice first and then the bubble. If there is no bubble
            // the second does nothing, and both are repeated in the next frame until IsAnswered is
            // true.
            tapOn(state, pick->GetButtons()->GetButtons()[0]);
            tapOn(state, scene->lane->GetAvatarByPlayer(me.Get())->GetMainBubble());
        } else if (auto* loading = dynamic_cast<FlightScene::LoadingCargoState*>(state);
                   loading && !loading->IsFinished(me.Get())) {
            answered.insert(state);
            // The loop moves no cargo by gesture first; it goes straight to the event that ends
            // this player's loading.
            loading->CreateAndSendEvent();
        } else if (dynamic_cast<FlightScene::TutorialCardInfoState*>(state)) {
            tapOn(state, scene->currentCard.Get());
        } else if (auto* powering = dynamic_cast<FlightScene::PoweringState*>(state);
                   powering && powering->GetPlayer() == me.Get() && !powering->IsDone()) {
            answered.insert(state);
            powering->Reject();
        } else if (auto* offer = dynamic_cast<FlightScene::AcceptState*>(state);
                   offer && offer->GetPlayer() == me.Get() && !offer->IsAnswered()) {
            answered.insert(state);
            offer->Answer(false);
        } else if (auto* losing = dynamic_cast<FlightScene::LosingTokensState*>(state);
                   losing && losing->GetPlayer() == me.Get()) {
            // The crew for the abandoned ship: the person keeps his (a reject gives it back).
            answered.insert(state);
            losing->Reject();
        } else if (auto* pieces = dynamic_cast<FlightScene::PickShipPieceState*>(state)) {
            answered.insert(state);
            pieces->Accept();
        }
    }
    // Serves the failure message alone: if the frames run out, it names the state that was never
    // left. typeid needs a real object to give the dynamic type, hence the null test.
    auto* const lastState = session->GetCurrentState();
    EXPECT_TRUE(ended) << "the flight reached its last words; last state: "
                       << (lastState ? typeid(*lastState).name() : "none");
    std::vector<std::string> const expected = {
        "tutorialFlightIntro",   "tutorialFlightViews", "tutorialFlightAdvCards",   "tutorialPlanetsHasRed",
        "tutorialPlanetLanding", "tutorialCardInfo",    "tutorialAbandonedStation", "tutorialMeteoricInfo",
        "tutorialMeteor1",       "tutorialMeteor2",     "tutorialMeteor3",          "tutorialShieldsInfo",
        "tutorialMeteor4",       "tutorialMeteorFinal", "tutorialResults",          "tutorialFinishPlayerWon",
        "tutorialFinal",
    };
    // Who wins is the flight's; the rest is fixed.
    std::vector<std::string> flown = hooks;
    // The three possible endings share one place in the expected list, so the other two are
    // renamed in this copy. The comparison still proves that one ending ran, and where.
    for (std::string& hook : flown)
        if (hook == "tutorialFinishZero" || hook == "tutorialFinishPlayerLost")
            hook = "tutorialFinishPlayerWon";
    EXPECT_EQ(flown, expected);
    // Each is the instructor's words in the bundle's scripts, not a name that plays nothing.
    game->RemoveScripts();
    // The lookup below goes through hooks, not the renamed copy, so the ending that really ran is
    // the one searched for.
    game->LoadCustomScripts();
    for (std::string const& hook : hooks)
        EXPECT_TRUE(game->campaignScript->GetItem(Kiln::String(hook.c_str()))) << hook;
}

}  // namespace
