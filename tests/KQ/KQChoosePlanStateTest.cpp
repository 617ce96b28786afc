// The plan choice that starts every building phase: who is settled how, by version and by
// the number of plans each player has; that it ends exactly once and never waits for ever;
// a second choice, an index outside the list and an unknown player change nothing; the
// preview screen wraps around and a replayed choice closes it without sending again.
#include "KQBuildEvents.h"
#include "KQGame.h"
#include "KQGameEvents.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQRunningMission.h"
#include "KQSessionFixture.h"
#include "KQShip.h"
#include "KQTestBuildScene.h"
#include "TraceCapture.h"

#include "TEV/TEVEventSaver.h"

#include "Kiln/KilnBaseEventManager.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnNetClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Counts how often the choice moved the scene on.
class ChoiceScene : public TestBuildScene {
public:
    void SetInitState() override { ++started; }
    int started = 0;
};

using Choose = KQ::ShipBuildSceneBase::ChoosePlanState;

constexpr int32_t kSession = 77;

// The times of the start-of-turn notices the client holds for the server, with the users
// each names.
std::vector<std::string> TimedTurns(const Kiln::NetClient& client)
{
    std::vector<Ptr<Kiln::NetMessage>> queued(client.GetSentMessages().begin(), client.GetSentMessages().end());
    queued.insert(queued.end(), client.GetOutgoingMessages().begin(), client.GetOutgoingMessages().end());
    std::vector<std::string> out;
    for (const Ptr<Kiln::NetMessage>& message : queued) {
        auto const* config = dynamic_cast<const Kiln::NetMessageConfig*>(message.Get());
        Kiln::Config* data = config ? config->GetData() : nullptr;
        if (!data || std::string(config->GetMessageID().c_str()) != "KILN_StartTurnMessage")
            continue;
        std::string users;
        if (data->HasSeq("users"))
            for (const Ptr<Kiln::Config>& user : data->GetValueAsSeq("users"))
                users += (users.empty() ? "" : ",") + std::to_string(user->AsInt());
        out.push_back(users + " in " + std::to_string(data->GetValueAsInt("time")));
    }
    return out;
}

class ChoosePlanStateTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        game->LoadGameData();
        game->missionHandler = new KQ::MissionHandler;
        SetRoundShipClass(*game->missionHandler, 2);
        scene = new ChoiceScene;
        scene->SetRoot(new TEV::Area);
        scene->GetRoot()->SetSize(1536, 2048);
        game->SetMainScene(scene.Get());
    }
    void TearDown() override
    {
        state = nullptr;
        scene = nullptr;
        GameSessionFixture::TearDown();
    }
    // This device's person, a computer opponent and another person on this device, each with
    // one plan or two.
    void Seat(int version, int plans, bool online = false)
    {
        game->missionHandler->description.version = version;
        game->missionHandler->description.isOnline = online;
        state = nullptr;
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        session->SetEventManager(new Kiln::SinglePlayerEventManager);
        ASSERT_TRUE(SeatPlayers(*session, 3));
        if (online) {
            // The client is in the session: its notices queue for the server.
            session->multiplayer = true;
            session->SetSessionId(kSession);
            game->GetNetClient()->SetSessionId(kSession);
            for (int i = 0; i < 3; ++i)
                player(i)->userID = uint32_t(600 + i);
        }
        for (int i = 0; i < 3; ++i) {
            auto* p = dynamic_cast<KQ::Player*>(session->GetPlayer(i).Get());
            p->SetColor(Kiln::Color(i + 1));
            p->availableShipPlans = {"II"};
            if (plans > 1)
                p->availableShipPlans.insert("II-growing");
        }
        computer()->SetAI("easy");
        computer()->CreateBuildingAI();
        session->SetThisPlayer(local());
        state = new Choose(scene.Get());
        session->SetState(Ptr<TEV::State>(state.Get()), true);
    }
    KQ::Player* local() const { return player(0); }
    KQ::Player* computer() const { return player(1); }
    KQ::Player* other() const { return player(2); }
    KQ::Player* player(int i) const { return dynamic_cast<KQ::Player*>(session->GetPlayer(i).Get()); }
    // The name of the player's ship's plan, and of the index-th plan of the player's list.
    static std::string Plan(const KQ::Player* p) { return p->ship ? p->ship->plan->name.c_str() : "none"; }
    static std::string Listed(const KQ::Player* p, int index)
    {
        return p->GetAvailableShipPlans(KQ::ShipPlan::TypeII)[size_t(index)].c_str();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            session->ProcessEvents(16);
            session->update(16);
        }
    }
    // The choice events recorded, of one player or of all.
    int ChoiceEvents(int player = -1) const
    {
        int n = 0;
        for (Ptr<Kiln::BaseEvent> const& e : session->GetEventSaver().events)
            if (auto const* chosen = dynamic_cast<KQ::EventShipChosen const*>(e.Get()))
                n += player < 0 || int(chosen->playerId.value) == player;
        return n;
    }

    Ptr<ChoiceScene> scene;
    Ptr<Choose> state;
};

TEST_F(ChoosePlanStateTest, EveryoneIsSettledOnceByVersionAndPlanCountAndTheChoiceEndsOnce)
{
    struct Case {
        int version;
        int plans;
        // Choice events recorded once all are settled, and whether the screen shows.
        int events;
        bool screen;
    };
    const Case cases[] = {
        // Below 228 every single-plan player is settled by an event.
        {227, 1, 3, false},
        // From 228 on single-plan players are settled here at once, without events.
        {228, 1, 0, false},
        // Several plans: the screen for this device's player, the computer's own pick, and
        // the first plan for the other person here, who has nobody to choose for them.
        {227, 2, 3, true},
        {228, 2, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "version " << c.version << ", plans " << c.plans);
        scene->started = 0;
        Seat(c.version, c.plans);
        EXPECT_EQ(bool(state->previewsHolder), c.screen);
        Frames(5);
        if (c.screen) {
            EXPECT_FALSE(local()->ship) << "waits for the confirmation";
            state->SwitchRight();
            state->Confirm();
            EXPECT_TRUE(state->waitingLabel);
            EXPECT_FALSE(state->previewsHolder);
            Frames(5);
        }
        for (KQ::Player* p : {local(), computer(), other()})
            EXPECT_TRUE(p->ship) << p->GetID().value;
        EXPECT_EQ(state->chosenCount, 3);
        EXPECT_EQ(scene->started, 1);
        EXPECT_EQ(ChoiceEvents(), c.events);
        if (c.screen) {
            EXPECT_EQ(Plan(local()), Listed(local(), 1)) << "the second preview";
        }
        // Whatever comes later changes nothing.
        Frames(5);
        state->SetStateUI(true);
        EXPECT_EQ(scene->started, 1);
        EXPECT_EQ(state->chosenCount, 3);
        state = nullptr;
        for (KQ::Player* p : {local(), computer(), other()}) {
            p->DeleteShip();
        }
    }
}

TEST_F(ChoosePlanStateTest, OnlineAChoiceIsTimedAtTheServerAndTheComputersPickLeavesTheSharedGeneratorAlone)
{
    struct Case {
        bool online;
        int plans;
        bool timed;
    };
    for (const Case c : {Case{true, 2, true}, Case{true, 1, false}, Case{false, 2, false}}) {
        SCOPED_TRACE(::testing::Message() << (c.online ? "online" : "on one device") << ", plans " << c.plans);
        size_t const before = TimedTurns(*game->GetNetClient()).size();
        uint32_t const shared = game->GetRandom().state;
        Seat(350, c.plans, c.online);
        Frames(5);
        std::vector<std::string> const turns = TimedTurns(*game->GetNetClient());
        ASSERT_EQ(turns.size(), before + (c.timed ? 1 : 0));
        if (c.timed) {
            // Every seat's choice, in the time the session gives a choice of plan.
            EXPECT_EQ(turns.back(), "600,601,602 in " + std::to_string(session->GetTimeForAction(
                                                            TEV::EventSession::TIME_CHOOSE_SHIP_PLAN)));
        }
        if (c.plans > 1) {
            ASSERT_TRUE(computer()->ship) << "the computer picked";
        }
        // Online only this device makes and moves its opponent: the generator every device
        // shares stays where the others have it.
        if (c.online) {
            EXPECT_EQ(game->GetRandom().state, shared);
        }
        state = nullptr;
        for (KQ::Player* p : {local(), computer(), other()}) {
            p->DeleteShip();
        }
    }
}

TEST_F(ChoosePlanStateTest, ASecondChoiceAnIndexOutsideTheListAndAnUnknownPlayerAreIgnored)
{
    Seat(350, 2);
    auto apply = [&](int id, int index) {
        Ptr<KQ::EventShipChosen> e = new KQ::EventShipChosen;
        e->playerId = Kiln::PlayerID(id);
        e->planIndex = index;
        state->ProcessGameEvent(Ptr<TEV::BaseGameEvent>(e.Get()));
    };
    {
        TraceCapture trace;
        apply(7, 0);
        EXPECT_TRUE(trace.contains("Plan choice of player 7 ignored: no such player"));
        apply(2, 2);
        EXPECT_TRUE(trace.contains("Plan choice of player 2 ignored: plan 2 of 2"));
        apply(2, -1);
        EXPECT_FALSE(other()->ship);
        EXPECT_EQ(state->chosenCount, 0);
    }
    apply(2, 1);
    EXPECT_EQ(Plan(other()), Listed(other(), 1));
    TraceCapture trace;
    apply(2, 0);
    EXPECT_TRUE(trace.contains("Plan choice of player 2 ignored: the plan is settled already"));
    EXPECT_EQ(Plan(other()), Listed(other(), 1));
    EXPECT_EQ(state->chosenCount, 1);
}

TEST_F(ChoosePlanStateTest, ThePreviewsWrapAroundAndAReplayedChoiceClosesTheScreenWithoutSending)
{
    Seat(350, 2);
    ASSERT_EQ(state->previews.size(), 2u);
    state->SwitchLeft();
    EXPECT_EQ(state->selectedIndex, 1) << "left of the first is the last";
    state->SwitchRight();
    state->SwitchRight();
    EXPECT_EQ(state->selectedIndex, 1) << "right of the last is the first, then the next";
    session->GetEventSaver().events.clear();
    session->SetIsLoading(true);
    Ptr<KQ::EventShipChosen> e = new KQ::EventShipChosen;
    e->playerId = local()->GetID();
    e->planIndex = 0;
    state->ProcessGameEvent(Ptr<TEV::BaseGameEvent>(e.Get()));
    session->SetIsLoading(false);
    EXPECT_FALSE(state->previewsHolder) << "closed";
    EXPECT_TRUE(state->waitingLabel);
    EXPECT_EQ(Plan(local()), Listed(local(), 0));
    Frames(2);
    EXPECT_EQ(ChoiceEvents(int(local()->GetID().value)), 0) << "the replayed choice is not sent again";
}

}  // namespace
