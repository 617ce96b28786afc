// The planets card and its choice buttons: the buttons refuse an option out of range, a
// closed one and one another player holds; three computer players on a card of two planets
// land in track order, lose their days rearmost first and load their planet's goods; a
// damaged choice in a saved game is a pass, and the log replays to the same holdings; the
// planets and their buttons lie wholly on the canvas, apart, in windows of several shapes.
#include "KQAdventureCardKinds.h"
#include "KQAdventureCardsDeck.h"
#include "KQDialogBubble.h"
#include "KQFlightEvents.h"
#include "KQFlightLane.h"
#include "KQFlightScene.h"
#include "KQFlightAvatar.h"
#include "KQFlightSceneCargoStates.h"
#include "KQFlightSceneMessageStates.h"
#include "KQFlightSceneScoring.h"
#include "KQFlightSceneChoiceButtonsManager.h"
#include "KQFlightScenePlanetStates.h"
#include "KQFlightSceneStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQTokens.h"

#include "KQComputerFlight.h"
#include "KQComputerFlightFixture.h"
#include "KQFlightTestGame.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVArrow.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVEventSaver.h"
#include "TEV/TEVStatusBar.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

using KQ::FlightScene;
using Buttons = KQ::FlightScene::ChoiceButtonsManager;

namespace {

constexpr int kPlayers = 3;

// What a flight left: the track front first (player ids, "-" for a free day) and each
// player's goods by colour letter, in session order.
struct PlanetsResult {
    std::string trackBefore;
    std::string trackAfter;
    std::vector<std::string> goods;
    TEV::EventSaver::EventList events;
    // The players of each loading state, in the order the states came.
    std::vector<int> loaders;
    Ptr<FlightScene::LoadingCargoState> lastLoading;
};

std::string trackOf(FlightScene& scene)
{
    std::string out;
    for (KQ::Player* player : scene.lane->GetLaneAsVector())
        out += player ? std::to_string(player->GetID().value) : std::string("-");
    return out;
}

std::string goodsOf(KQ::Ship& ship)
{
    std::string out;
    for (auto const& [index, types] : FlightScene::LoadingCargoState::ShipLayout(ship))
        for (KQ::TokenType const& type : types)
            if (type.kind == KQ::Token::Cargo)
                out += "?bgyr"[type.cargoType];
    return out;
}

KQ::EventFlightChoicePicked* asChoice(Kiln::BaseEvent* event)
{
    return dynamic_cast<KQ::EventFlightChoicePicked*>(event);
}

}  // namespace

class FlightPlanetsTest : public ComputerFlightFixtureOf<FlightTestGame> {
protected:
    // Three computer players, holds for every colour, fly one planets card (red; yellow and
    // green; two days) and the flight ends; with a log, the flight is its replay.
    PlanetsResult fly(const TEV::EventSaver::EventList* log, bool online = false, int32_t days = 2,
                      std::vector<Kiln::String> planets = {"r1", "y1g1"})
    {
        PlanetsResult result;
        Ptr<KQ::GameSession> s = new KQ::GameSession;
        game->changeGameSession(s, true);
        session = s;
        EXPECT_TRUE(PrepareComputerFlight(*game, *s, kPlayers));
        for (int p = 0; p < kPlayers; ++p)
            PutTilesInFreeCells(*s->GetKQPlayer(p)->ship, {"cargoSpec1", "cargo2"});
        if (log) {
            for (Ptr<Kiln::BaseEvent> const& event : *log)
                s->GetEventSaver().AddEvent(event.Get());
            s->GetEventSaver().LoadAllEvents();
        }
        game->missionHandler->description.isOnline = online;
        game->StartFlightPhase();
        s->SetPaused(true);
        RunFlightFrame(*game);
        auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
        EXPECT_NE(scene, nullptr);
        if (!scene)
            return result;
        Ptr<KQ::AdventureCardsDeck> deck = s->adventureCardManager.GetFlightDeck();
        deck->ClearDeck();
        Ptr<KQ::AdventureCardPlanets> card = new KQ::AdventureCardPlanets;
        card->planets = planets;
        card->days = days;
        deck->AddCardToDeck(card.Get(), true);
        scene->cardsLeft = scene->flightDeck->GetDeckSize();
        s->SetPaused(false);
        result.trackBefore = trackOf(*scene);
        for (int i = 0; i < 60 * 120 && !dynamic_cast<FlightScene::EndFlightState*>(s->GetCurrentState()) &&
                        !dynamic_cast<FlightScene::AfterScoringState*>(s->GetCurrentState());
             ++i) {
            RunFlightFrame(*game);
            if (auto* loading = dynamic_cast<FlightScene::LoadingCargoState*>(s->GetCurrentState());
                loading && loading != result.lastLoading.Get()) {
                result.lastLoading = loading;
                result.loaders.push_back(int(loading->GetPlayers().size()));
            }
        }
        EXPECT_EQ(scene->playedDeck->GetDeckSize(), 1);
        // A replay may go on through the scoring, which the live flight waits to begin.
        EXPECT_TRUE(dynamic_cast<FlightScene::EndFlightState*>(s->GetCurrentState()) ||
                    dynamic_cast<FlightScene::AfterScoringState*>(s->GetCurrentState()));
        result.trackAfter = trackOf(*scene);
        for (int p = 0; p < kPlayers; ++p)
            result.goods.push_back(goodsOf(*s->GetKQPlayer(p)->ship));
        result.events = s->GetEventSaver().events;
        return result;
    }

    // A flight scene with this session's players, for the buttons alone.
    FlightScene* startScene()
    {
        EXPECT_TRUE(PrepareComputerFlight(*game, *session, kPlayers));
        game->StartFlightPhase();
        RunFlightFrame(*game);
        return dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    }
};

TEST_F(FlightPlanetsTest, TheButtonsRefuseOptionsOutOfRangeClosedOrHeldByAnother)
{
    FlightScene* scene = startScene();
    ASSERT_NE(scene, nullptr);
    KQ::Player* a = session->GetKQPlayer(0).Get();
    KQ::Player* b = session->GetKQPlayer(1).Get();
    Ptr<Buttons> buttons =
        new Buttons(scene, std::vector<Kiln::String>{"one", "two", "three"}, {{100, 100}, {100, 300}, {100, 500}});
    ASSERT_EQ(buttons->Count(), 3u);
    buttons->DisableButton(2);
    struct Case {
        const char* what;
        KQ::Player* player;
        int index;
        bool sb;
        bool accepted;
        // The holders of options 0, 1, 2 afterwards ("a", "b", "-").
        std::string holders;
    } const cases[] = {
        {"a free option", a, 0, false, true, "a--"},
        {"the same option again keeps it", a, 0, false, true, "a--"},
        {"another option moves the holding", a, 1, false, true, "-a-"},
        {"an option another player holds is refused", b, 1, false, false, "-a-"},
        {"below the range", b, -1, false, false, "-a-"},
        {"beyond the range", b, 3, false, false, "-a-"},
        {"a closed option", b, 2, false, false, "-a-"},
        {"a free option for the second player", b, 0, false, true, "ba-"},
        {"several options: one changes hands", b, 1, true, true, "bb-"},
        {"several options: beyond the range", b, 9, true, false, "bb-"},
        {"several options: closed", a, 2, true, false, "bb-"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        bool const accepted =
            c.sb ? buttons->SelectChoiceSB(c.player, c.index) : buttons->SelectChoice(c.player, c.index);
        EXPECT_EQ(accepted, c.accepted);
        std::string holders;
        for (int i = 0; i < 3; ++i) {
            KQ::Player* holder = buttons->IsSelected(i);
            holders += holder == a ? "a" : holder == b ? "b" : "-";
        }
        EXPECT_EQ(holders, c.holders);
        EXPECT_EQ(buttons->GetAvatars().size(), buttons->GetSelection().size()) << "one avatar per holding";
    }
    EXPECT_EQ(buttons->GetSelectionByPlayer(b), 0) << "the lowest of several";
    EXPECT_EQ(buttons->GetSelectionByPlayer(a), -1);
    EXPECT_EQ(buttons->GetLastSelected(), 1) << "refused indices are not recorded";
    EXPECT_TRUE(buttons->CreateArrows().empty()) << "every option held or closed";
    EXPECT_EQ(std::string(buttons->GetBubble(2)->GetColor().c_str()), "black");
    buttons->EnableAllButtons();
    EXPECT_EQ(std::string(buttons->GetBubble(2)->GetColor().c_str()), "gray");
    EXPECT_EQ(buttons->CreateArrows().size(), 1u);
    buttons->DeselectChoice(b);
    EXPECT_TRUE(buttons->GetSelection().empty());
    EXPECT_TRUE(buttons->GetAvatars().empty());
    buttons->Clear();
    EXPECT_EQ(buttons->Count(), 0u);
}

TEST_F(FlightPlanetsTest, ADamagedChoiceIsAPassAndAnotherPlayersAnswerIsIgnored)
{
    FlightScene* scene = startScene();
    ASSERT_NE(scene, nullptr);
    for (int p = 0; p < kPlayers; ++p)
        session->GetKQPlayer(p)->RemoveAI();
    KQ::Player* leader = session->GetKQPlayer(0).Get();
    KQ::Player* chooser = session->GetKQPlayer(1).Get();
    struct Case {
        const char* what;
        int32_t choice;
        int holding;
    } const cases[] = {
        {"no planet", -1, -1}, {"beyond the planets", 9, -1}, {"the leader's planet", 0, -1}, {"a free planet", 1, 1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<Buttons> buttons = new Buttons(scene, std::vector<Kiln::String>{"r", "y"}, {{100, 100}, {100, 300}});
        ASSERT_TRUE(buttons->SelectChoice(leader, 0));
        Ptr<FlightScene::PickPlanetState> state = new FlightScene::PickPlanetState(scene, chooser, buttons);
        session->SetSubState(state.Get(), true);
        Ptr<KQ::EventFlightChoicePicked> other = new KQ::EventFlightChoicePicked;
        other->actingPlayer.value = 2;
        other->choice = 1;
        state->ProcessGameEvent(other.Get());
        EXPECT_FALSE(state->IsFinished()) << "an answer from another player";
        Ptr<KQ::EventFlightChoicePicked> event = new KQ::EventFlightChoicePicked;
        event->actingPlayer.value = 1;
        event->choice = c.choice;
        state->ProcessGameEvent(event.Get());
        EXPECT_TRUE(state->IsFinished());
        EXPECT_EQ(buttons->GetSelectionByPlayer(chooser), c.holding);
        EXPECT_EQ(buttons->IsSelected(0), leader) << "the leader keeps his planet";
        EXPECT_NE(session->GetCurrentState(), state.Get());
        buttons->Clear();
    }
}

TEST_F(FlightPlanetsTest, ThreePlayersOnTwoPlanetsAnswerInTrackOrderLoseDaysAndLoad)
{
    PlanetsResult const live = fly(nullptr);
    // Front first: the leader (2), a free day, player 1, a free day, player 0.
    EXPECT_EQ(live.trackBefore, "-----------2-1-0--");
    std::vector<int> answers;
    size_t asked = 0;
    for (Ptr<Kiln::BaseEvent> const& event : live.events) {
        if (auto* choice = asChoice(event.Get()))
            answers.push_back(int(choice->actingPlayer.value) * 10 + choice->choice);
        asked += asChoice(event.Get()) || dynamic_cast<KQ::EventFlightReject*>(event.Get());
    }
    // Two days are worth the goods to player 1 alone: the leader and the last player pass.
    EXPECT_EQ(asked, 3u) << "every player is asked while a planet is free";
    EXPECT_EQ(answers, (std::vector<int>{11}));
    EXPECT_EQ(live.goods, (std::vector<std::string>{"", "yg", ""}));
    // Player 1 moves back two free days, passing over player 0's.
    EXPECT_EQ(live.trackAfter, "-----------2---01--");

    PlanetsResult const replay = fly(&live.events);
    EXPECT_EQ(replay.trackAfter, live.trackAfter);
    EXPECT_EQ(replay.goods, live.goods);
    EXPECT_EQ(replay.events.size(), live.events.size()) << "the replay decides nothing again";

    // Player 1's choice damaged in the saved game (no planet, beyond the planets): he passes
    // and keeps his day.
    for (int32_t damaged : {-1, 9}) {
        SCOPED_TRACE(damaged);
        TEV::EventSaver::EventList log;
        for (Ptr<Kiln::BaseEvent> const& event : live.events) {
            auto* choice = asChoice(event.Get());
            if (choice && choice->actingPlayer.value == 1) {
                Ptr<KQ::EventFlightChoicePicked> copy = new KQ::EventFlightChoicePicked;
                copy->actingPlayer = choice->actingPlayer;
                copy->choice = damaged;
                log.push_back(copy.Get());
            } else {
                log.push_back(event);
            }
        }
        PlanetsResult const passed = fly(&log);
        EXPECT_EQ(passed.goods, (std::vector<std::string>{"", "", ""}));
        EXPECT_EQ(passed.trackAfter, live.trackBefore) << "nobody moves";
    }
}

// A card of two rich planets that cost no days: both are taken. On one device the landers load one
// after the other; online they load at the same time, in one state that waits for every
// lander's result, and the goods come out the same.
TEST_F(FlightPlanetsTest, OnlineTheLandersLoadAtTheSameTimeAndGetTheSameGoods)
{
    std::vector<Kiln::String> const rich = {"y2g2", "y2g2"};
    PlanetsResult const local = fly(nullptr, false, 0, rich);
    EXPECT_EQ(local.loaders, (std::vector<int>{1, 1}));
    PlanetsResult const online = fly(nullptr, true, 0, rich);
    EXPECT_EQ(online.loaders, (std::vector<int>{2}));
    EXPECT_EQ(online.goods, local.goods);
    int landed = 0;
    for (std::string const& goods : online.goods)
        landed += !goods.empty();
    EXPECT_EQ(landed, 2);
    EXPECT_EQ(online.trackAfter, local.trackAfter);
    for (PlanetsResult const* run : {&local, &online}) {
        int results = 0;
        for (Ptr<Kiln::BaseEvent> const& event : run->events)
            results += dynamic_cast<KQ::EventFlightLoadingTokens*>(event.Get()) != nullptr ||
                       dynamic_cast<KQ::EventFlightCargo*>(event.Get()) != nullptr;
        EXPECT_EQ(results, 2) << "one result a lander";
    }
}

TEST_F(FlightPlanetsTest, TheButtonTextOverlapsRepeatedColoursAndTheFlyInStandsAOnePlanetCardAlone)
{
    EXPECT_EQ(std::string(FlightScene::PlanetsState::ButtonText({"Red", "Red", "Yellow"}).c_str()),
              "<img src=\"flightScene/cargoRed.png\" h='f' /><img src=\"flightScene/cargoRed.png\" h='f' pl='-50%' />"
              "<img src=\"flightScene/cargoYellow.png\" h='f' />");
    EXPECT_EQ(std::string(FlightScene::PlanetsState::ButtonText({}).c_str()), "");
    // The spread over the planets divides by n - 1: a card of one planet would give NaN.
    for (int n : {1, 2, 4}) {
        SCOPED_TRACE(n);
        for (int k = 0; k < n; ++k)
            EXPECT_TRUE(std::isfinite(FlightScene::PlanetsState::FlyInX(-0.5f, k, n)));
        EXPECT_TRUE(std::isfinite(FlightScene::PlanetsState::FlyInAngleStep(n, 0.5f)));
    }
    EXPECT_FLOAT_EQ(FlightScene::PlanetsState::FlyInX(0.0f, 0, 1), 300.0f);
    EXPECT_FLOAT_EQ(FlightScene::PlanetsState::FlyInAngleStep(1, 0.5f), 0.0f);
}

// The planets card as a person sees it in windows of several shapes, for cards of two to
// four planets and several fly-in spreads: every planet and every button lies wholly on the
// canvas (a button clear of its sides), no planet covers another, no button covers another,
// and each one stands at its planet's right, clear of the planet's number. The fly-in's
// spread reaches past the canvas's left edge, most on a wide canvas where the planets keep
// to the left.
TEST_F(FlightPlanetsTest, ThePlanetsAndTheirButtonsLieWhollyOnTheCanvasApartInWindowsOfEveryShape)
{
    struct Window {
        int width, height;
    } const windows[] = {{1024, 768}, {600, 800}, {768, 1024}, {1000, 500}, {720, 1600}};
    std::vector<std::vector<Kiln::String>> const cards = {
        {"y1g1", "b3"}, {"r3", "r1y2", "y2g2"}, {"r1", "g1b1", "y1", "b1"}, {"r2y1", "y2g2", "b3", "b1"}};
    uint32_t const spreads[] = {1u, 20261219u, 777u, 123456789u, 2024u};
    struct Box {
        float left, top, right, bottom;
    };
    auto boxOf = [](TEV::Component const& c, float w, float h) {
        return Box{c.GetX() - w / 2.0f, c.GetY() - h / 2.0f, c.GetX() + w / 2.0f, c.GetY() + h / 2.0f};
    };
    for (Window const& window : windows) {
        SCOPED_TRACE(std::to_string(window.width) + "x" + std::to_string(window.height));
        game->GetVirtualScreen()->updateFromSurface(window.width, window.height, Kiln::VirtualScreen::Insets{});
        Ptr<KQ::GameSession> s = new KQ::GameSession;
        game->changeGameSession(s, true);
        session = s;
        FlightScene* scene = startScene();
        ASSERT_NE(scene, nullptr);
        TEV::Component const& root = *scene->GetRoot();
        Box const canvas{0.0f, 0.0f, root.GetWidth(), root.GetHeight()};
        ASSERT_GT(canvas.right, 0.0f);
        auto inside = [&canvas](Box const& b) {
            return b.left >= canvas.left && b.top >= canvas.top && b.right <= canvas.right && b.bottom <= canvas.bottom;
        };
        for (std::vector<Kiln::String> const& offers : cards) {
            for (uint32_t spread : spreads) {
                SCOPED_TRACE(std::to_string(offers.size()) + " planets, spread " + std::to_string(spread));
                Ptr<KQ::AdventureCardPlanets> card = new KQ::AdventureCardPlanets;
                card->planets = offers;
                card->days = 2;
                card->Compose();
                scene->currentCard = card.Get();
                game->GetRandom().state = spread;
                Ptr<FlightScene::PlanetsState> state = new FlightScene::PlanetsState(scene);
                // The fly-in, then the buttons.
                state->OneStep(0.0f);
                state->OneStep(0.0f);
                Buttons* buttons = state->GetButtons();
                ASSERT_NE(buttons, nullptr);
                auto const& planets = state->GetPlanetPictures();
                ASSERT_EQ(planets.size(), offers.size());
                ASSERT_EQ(buttons->Count(), offers.size());
                std::vector<Box> placed;
                for (size_t i = 0; i < planets.size(); ++i) {
                    SCOPED_TRACE("planet " + std::to_string(i));
                    TEV::Area const& planet = *planets[i];
                    Box const round =
                        boxOf(planet, planet.GetWidth() * planet.GetScaleX(), planet.GetHeight() * planet.GetScaleY());
                    EXPECT_TRUE(inside(round)) << "the planet from " << round.left << "," << round.top << " to "
                                               << round.right << "," << round.bottom;
                    TEV::Component const& button = *buttons->GetButtons()[i];
                    Box const b = boxOf(button, button.GetWidth(), button.GetHeight());
                    EXPECT_TRUE(inside(b))
                        << "the button from " << b.left << "," << b.top << " to " << b.right << "," << b.bottom;
                    // And a little way in from the sides, where a screen's rim would hide it.
                    EXPECT_GE(b.left, canvas.left + 16.0f - 0.01f) << "the button at the canvas's left edge";
                    EXPECT_LE(b.right, canvas.right - 16.0f + 0.01f) << "the button at the canvas's right edge";
                    // Beside its planet, level with it, clear of the number painted in the
                    // planet's middle.
                    float const radius = (round.right - round.left) / 2.0f;
                    // Clear of the ships' tiles (to a planet a third of its size at least).
                    for (KQ::FlightLane::Box const& tile : scene->lane->ShownTileBoxes()) {
                        float const dx = planet.GetX() - std::clamp(planet.GetX(), tile.left, tile.right);
                        float const dy = planet.GetY() - std::clamp(planet.GetY(), tile.top, tile.bottom);
                        EXPECT_TRUE(dx * dx + dy * dy >= radius * radius || radius * 2.0f < planet.GetWidth() * 0.4f)
                            << "the planet covers a tile from " << tile.left << "," << tile.top;
                    }
                    EXPECT_TRUE(b.left < round.right && b.right > round.right && button.GetY() > round.top &&
                                button.GetY() < round.bottom)
                        << "the button stands at its planet's right";
                    EXPECT_GE(b.left, planet.GetX() + radius / 2.0f) << "the button covers the planet's number";
                    for (size_t j = 0; j < i; ++j) {
                        TEV::Area const& other = *planets[j];
                        float const apart = std::hypot(other.GetX() - planet.GetX(), other.GetY() - planet.GetY());
                        EXPECT_GE(apart + 0.01f, radius + other.GetWidth() * other.GetScaleX() / 2.0f)
                            << "the planet covers planet " << j;
                    }
                    // Buttons one above the other may touch, to a rounding.
                    constexpr float touch = 0.01f;
                    for (size_t j = 0; j < placed.size(); ++j)
                        EXPECT_TRUE(b.left >= placed[j].right - touch || b.right <= placed[j].left + touch ||
                                    b.top >= placed[j].bottom - touch || b.bottom <= placed[j].top + touch)
                            << "the button covers the one of planet " << j;
                    placed.push_back(b);
                }
                buttons->Clear();
                for (Ptr<TEV::Area> const& planet : planets)
                    planet->RemoveFromParent();
            }
        }
    }
}

// The tutorial's planets card (the tutorial's flight, seven cards left once it is revealed),
// played by this device's person: the instructor's words come in their order, the player
// must look at his ship before he chooses, may take only the planet his holds suit and may
// not pass; after the loading he reads the card in full. The instructor passes.
TEST_F(FlightPlanetsTest, TheTutorialsPlanetsCardTeachesStepByStep)
{
    struct Case {
        const char* name;
        std::vector<const char*> tiles;
        int planet;
        const char* hook;
        const char* prompt;
    };
    std::vector<Case> const cases = {
        {"a red hold", {"cargoSpec1", "cargo2"}, 0, "tutorialPlanetsHasRed", "tutorial_stat_chose_first_planet"},
        {"no red hold", {"cargo2"}, 1, "tutorialPlanetsHasNoRed", "tutorial_stat_chose_sec_planet"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<KQ::GameSession> s = new KQ::GameSession;
        game->changeGameSession(s, true);
        session = s;
        ASSERT_TRUE(PrepareComputerFlight(*game, *s, 2));
        game->missionHandler->description.isTutorial = true;
        Ptr<KQ::Player> const me = s->GetKQPlayer(0);
        PutTilesInFreeCells(*me->ship, c.tiles);
        me->RemoveAI();
        s->SetThisPlayer(me.Get());
        game->StartFlightPhase();
        RunFlightFrame(*game);
        auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
        ASSERT_NE(scene, nullptr);
        Ptr<KQ::AdventureCardsDeck> deck = s->adventureCardManager.GetFlightDeck();
        deck->ClearDeck();
        for (int i = 0; i < 7; ++i) {
            Ptr<KQ::AdventureCard> space = new KQ::AdventureCard;
            space->type = KQ::AdventureCard::OpenSpace;
            deck->AddCardToDeck(space.Get(), true);
        }
        Ptr<KQ::AdventureCardPlanets> card = new KQ::AdventureCardPlanets;
        card->planets = {"r1g1", "b1y1", "b2"};
        card->days = 2;
        deck->AddCardToDeck(card.Get(), true);
        scene->cardsLeft = scene->flightDeck->GetDeckSize();
        s->SetState(new FlightScene::NextCardState(scene), true);

        Kiln::TapGestureEvent tap;
        std::vector<std::string> hooks;
        std::vector<std::string> prompts;
        FlightScene::LoadingCargoState* lastSent = nullptr;
        Ptr<FlightScene::PickPlanetState> instructorsPick;
        bool planetsSeen = false, cardRead = false, passRefused = false, wrongRefused = false;
        for (int frame = 0; frame < 60 * 200; ++frame) {
            RunFlightFrame(*game);
            TEV::State* state = s->GetCurrentState();
            // The person reveals each card with a tap on the deck.
            if (auto* waiting = dynamic_cast<FlightScene::WaitingForNextCardState*>(state))
                waiting->ProcessEvent(Ptr<TEV::Component>(scene->flightDeck.Get()), &tap);
            auto* planets = dynamic_cast<FlightScene::PlanetsState*>(state);
            if (planets)
                planetsSeen = true;
            if (planetsSeen && scene->currentCard.Get() != card.Get())
                break;
            if (auto* script = dynamic_cast<FlightScene::CampaignScriptState*>(state)) {
                std::string const item = script->GetItem().c_str();
                if (hooks.empty() || hooks.back() != item)
                    hooks.push_back(item);
            }
            if (planets && planets->GetStep() == 2 && scene->statusBar && scene->statusBar->GetLabel()) {
                prompts.push_back(scene->statusBar->GetLabel()->GetText());
                // Anything else only flashes the prompt; the own ship answers it.
                planets->ProcessEvent(Ptr<TEV::Component>(s->GetKQPlayer(1)->ship.Get()), &tap);
                EXPECT_EQ(planets->GetStep(), 2);
                planets->ProcessEvent(Ptr<TEV::Component>(me->ship.Get()), &tap);
            }
            auto* pick = dynamic_cast<FlightScene::PickPlanetState*>(state);
            if (pick && pick->GetChooser() == s->GetKQPlayer(1).Get())
                instructorsPick = pick;
            if (pick && pick->GetChooser() == me.Get() && !pick->IsAnswered()) {
                prompts.push_back(scene->statusBar->GetLabel()->GetText());
                KQ::FlightAvatar* avatar = scene->lane->GetAvatarByPlayer(me.Get());
                ASSERT_NE(avatar, nullptr);
                pick->ProcessEvent(Ptr<TEV::Component>(avatar->GetSecondBubble()), &tap);
                passRefused = !pick->IsAnswered();
                Buttons& buttons = *pick->GetButtons();
                pick->ProcessEvent(buttons.GetButtons()[size_t(1 - c.planet)], &tap);
                wrongRefused = buttons.GetSelectionByPlayer(me.Get()) < 0;
                pick->ProcessEvent(buttons.GetButtons()[size_t(c.planet)], &tap);
                EXPECT_EQ(buttons.GetSelectionByPlayer(me.Get()), c.planet);
                pick->ProcessEvent(Ptr<TEV::Component>(avatar->GetMainBubble()), &tap);
                EXPECT_TRUE(pick->IsAnswered());
            }
            auto* loading = dynamic_cast<FlightScene::LoadingCargoState*>(state);
            if (loading && !loading->IsFinished(me.Get()) && lastSent != loading) {
                lastSent = loading;
                loading->CreateAndSendEvent();
            }
            if (auto* info = dynamic_cast<FlightScene::TutorialCardInfoState*>(state); info && scene->currentCard) {
                cardRead = true;
                info->ProcessEvent(scene->currentCard, &tap);
            }
        }
        EXPECT_TRUE(planetsSeen);
        EXPECT_EQ(hooks, (std::vector<std::string>{"tutorialFlightAdvCards", c.hook, "tutorialPlanetLanding",
                                                   "tutorialCardInfo"}));
        ASSERT_FALSE(prompts.empty());
        EXPECT_EQ(prompts.front(), scene->flightString("tutorial_stat_tap_your_ship").c_str());
        EXPECT_EQ(prompts.back(), scene->flightString(c.prompt).c_str());
        EXPECT_TRUE(passRefused) << "the tutorial asks for a planet";
        EXPECT_TRUE(wrongRefused) << "only the planet the holds suit";
        EXPECT_TRUE(cardRead);
        ASSERT_TRUE(instructorsPick);
        EXPECT_TRUE(instructorsPick->IsFinished());
        EXPECT_LT(instructorsPick->GetButtons()->GetSelectionByPlayer(s->GetKQPlayer(1).Get()), 0)
            << "the instructor passes";
        EndComputerFlight(*game);
    }
}
