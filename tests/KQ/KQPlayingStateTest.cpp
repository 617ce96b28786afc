// The playing state of building: which handler an applied event reaches, and what it does
// for a move of this device's player, of a remote player and in a replay, on a ship on screen
// and on one that is not; events of a wrong class, nested turns and unknown players; the
// last finish-order token ending building once, the speed-up once only computers build, and
// the time's-up notice closing the token pile only while this device's player still builds;
// the predefined chat messages the friends panel gets at each of the phase's moments.
#include "KQBuildEvents.h"
#include "KQChatMessagesListener.h"
#include "KQFriendList.h"
#include "KQGame.h"
#include "KQMissionHandler.h"
#include "KQOrdinalToken.h"
#include "KQOrdinalTokenSlot.h"
#include "KQOrdinalTokensPile.h"
#include "KQPlayer.h"
#include "KQPredefinedMsgsComponent.h"
#include "KQRunningMission.h"
#include "KQSessionFixture.h"
#include "KQShip.h"
#include "KQShipPart.h"
#include "KQShipPartType.h"
#include "KQTestBuildScene.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using KQ::ShipPart;
using Playing = KQ::ShipBuildSceneBase::PlayingState<KQ::ShipBuildSceneBase>;

// Records which turns reached it and applies their nested events.
class TurnState : public Playing {
public:
    using Playing::Playing;
    void HandleEndTurnEvent(Ptr<KQ::EventEndTurn> event) override
    {
        ++turns;
        ProcessTurnEvents(event.Get());
    }
    int turns = 0;
};

class PlayingStateTest : public GameSessionFixture<KQ::Game> {
protected:
    // The session the state plays in; null keeps the fixture's own.
    virtual Ptr<KQ::GameSession> MakeSession() { return nullptr; }
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        if (Ptr<KQ::GameSession> made = MakeSession()) {
            session = made;
            game->changeGameSession(session, true);
        }
        KQ::ShipPartTypeManager::CreateInstance();
        KQ::ShipPartTypeManager::Get()->SetConstants();
        game->missionHandler = new KQ::MissionHandler;
        game->missionHandler->description.version = 350;
        SetRoundShipClass(*game->missionHandler, 1);
        scene = new TestBuildScene;
        scene->SetRoot(new TEV::Area);
        game->SetMainScene(scene.Get());
        session->SetRegisteringComponents(true);
        ASSERT_TRUE(SeatPlayers(*session, 3));
        for (int i = 0; i < 3; ++i) {
            players[i] = dynamic_cast<KQ::Player*>(session->GetPlayer(i).Get());
            players[i]->CreateShip(ThreeByThreePlan(), 0, 0, 600, 600, false);
            // One aside slot beside each ship.
            players[i]->ship->asideSlotsGroups = new KQ::AsideSlotsGroups;
            Ptr<KQ::AsideSlotsGroup> group = new KQ::AsideSlotsGroup(nullptr);
            Ptr<KQ::AsideSlot> aside = new KQ::AsideSlot(nullptr);
            aside->SetSize(100, 100);
            group->AddSlot(aside);
            players[i]->ship->asideSlotsGroups->groups.push_back(group);
            players[i]->CreateHand(0, 0, 100, 100);
            players[i]->CreateShipMiniature(1000, 10 + 200 * i, 150, 150, false);
            Ptr<ShipPart> start = new ShipPart(KQ::ShipPartTypeManager::Get()->Get("basic1"), 3, 3, 3, 3);
            players[i]->ship->GetSlot(4)->PutPart(start);
            start->fixed = true;
        }
        players[1]->local = false;
        session->SetThisPlayer(players[0].Get());
        state = new TurnState(scene.Get());
        session->SetState(Ptr<TEV::State>(state.Get()), false);
    }
    void TearDown() override
    {
        state = nullptr;
        scene = nullptr;
        for (Ptr<KQ::Player>& p : players)
            p = nullptr;
        GameSessionFixture::TearDown();
        KQ::ShipPartTypeManager::DestroyInstance();
    }
    // A tile in the player's hand, picked from (123, 45).
    Ptr<ShipPart> Held(KQ::Player& player, bool faceUp)
    {
        Ptr<ShipPart> t = new ShipPart(KQ::ShipPartTypeManager::Get()->Get("cabin"), 3, 3, 3, 3);
        t->SetSize(200, 200);
        t->faceUp = faceUp;
        t->SetOwner(&player);
        player.PutToHand(t.Get());
        t->state = ShipPart::InHand;
        t->pickPosition = CIwFVec2(123.0f, 45.0f);
        return t;
    }
    template <class E>
    Ptr<E> Move(ShipPart& t, KQ::Player& player)
    {
        Ptr<E> e = new E;
        e->SetComponentID(t.GetComponentID());
        e->playerId = player.GetID();
        return e;
    }

    Ptr<TestBuildScene> scene;
    Ptr<KQ::Player> players[3];
    Ptr<TurnState> state;
};

enum Situation { LiveLocal, LiveRemote, Replay };

TEST_F(PlayingStateTest, EachMoveByWhoseItIsWhetherItReplaysAndWhetherTheShipShows)
{
    enum Kind { Flip, HeapDrop, ShipDrop, AsideDrop, Chosen, Ready, Help };
    struct Row {
        Kind kind;
        Situation situation;
        bool visible;
        const char* effect;
    };
    // The effect: where the tile ends up ("hand", "ship", "aside", "heap 123 45"), whether
    // it shows its face ("up"/"down"), and "+copy" for a copy flying to the miniature.
    const Row rows[] = {
        {Flip, LiveLocal, true, "down"},
        {Flip, LiveRemote, true, "up"},
        {Flip, Replay, true, "up"},
        {HeapDrop, LiveLocal, true, "heap 123 45"},
        {HeapDrop, LiveRemote, false, "heap 123 45"},
        {HeapDrop, Replay, true, "heap 123 45"},
        {ShipDrop, LiveLocal, true, "ship"},
        {ShipDrop, LiveLocal, false, "hand"},
        {ShipDrop, LiveRemote, true, "ship"},
        {ShipDrop, LiveRemote, false, "ship +copy"},
        {ShipDrop, Replay, true, "ship"},
        {ShipDrop, Replay, false, "ship +copy"},
        {AsideDrop, LiveLocal, true, "aside"},
        {AsideDrop, LiveLocal, false, "hand"},
        {AsideDrop, LiveRemote, false, "aside +copy"},
        {AsideDrop, Replay, false, "aside +copy"},
        {Chosen, LiveRemote, true, "hand"},
        {Ready, Replay, true, "hand"},
        {Help, LiveLocal, true, "hand"},
        {Help, Replay, true, "hand help"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message()
                     << int(r.kind) << " situation " << int(r.situation) << " visible " << r.visible);
        KQ::Player& p = *players[r.situation == LiveRemote ? 1 : 0];
        p.ship->SetVisible(r.visible);
        scene->helpScriptStarted = false;
        Ptr<ShipPart> t = Held(p, r.kind != Flip);
        session->SetIsLoading(r.situation == Replay);
        Ptr<TEV::BaseGameEvent> e;
        switch (r.kind) {
        case Flip:
            e = Move<KQ::EventFlipPart>(*t, p);
            break;
        case HeapDrop: {
            Ptr<KQ::EventDropPartOnHeap> drop = Move<KQ::EventDropPartOnHeap>(*t, p);
            drop->x = drop->y = 900.0f;
            e = drop;
            break;
        }
        case ShipDrop: {
            Ptr<KQ::EventDropPartOnShip> drop = Move<KQ::EventDropPartOnShip>(*t, p);
            drop->SetSlot(p.ship->GetSlot(1).Get());
            e = drop;
            break;
        }
        case AsideDrop:
            // From this version on the first empty aside slot is taken, whatever the event names.
            e = Move<KQ::EventDropPartAside>(*t, p);
            break;
        case Chosen: {
            Ptr<KQ::EventShipChosen> chosen = new KQ::EventShipChosen;
            chosen->playerId = p.GetID();
            chosen->planIndex = 0;
            e = chosen;
            break;
        }
        case Ready: {
            Ptr<KQ::EventPlayerReadyToGo> ready = new KQ::EventPlayerReadyToGo;
            ready->playerId = p.GetID();
            e = ready;
            break;
        }
        case Help: {
            Ptr<KQ::EventHelpScript> help = new KQ::EventHelpScript;
            help->scriptName = "help_first_tile";
            e = help;
            break;
        }
        }
        state->ProcessGameEvent(e);
        session->SetIsLoading(false);

        std::string got;
        if (p.HasInHand(t.Get()))
            got = "hand";
        else if (p.ship->GetSlot(t))
            got = "ship";
        else if (t->state == ShipPart::OnAsideSlot)
            got = "aside";
        else if (t->state == ShipPart::OnHeap)
            got = "heap " + std::to_string(int(t->GetX())) + " " + std::to_string(int(t->GetY()));
        if (r.kind == Flip)
            got = t->faceUp || t->revealed ? "up" : "down";
        for (Ptr<TEV::Component> const& copy : p.hand->GetChildren()) {
            if (copy.Get() == t.Get())
                continue;
            EXPECT_EQ(copy->GetComponentID(), -1) << "no event names the copy";
            EXPECT_FLOAT_EQ(copy->GetScaleX(), 0.3f);
            EXPECT_FLOAT_EQ(copy->GetX(), p.shipMiniature->GetX() + p.shipMiniature->GetWidth());
            got += " +copy";
        }
        if (scene->helpScriptStarted)
            got += " help";
        EXPECT_EQ(got, r.effect);
        // The next row starts from an empty hand and empty cells.
        p.ClearHand();
        if (Ptr<KQ::ShipSlot> cell = p.ship->GetSlot(1); cell && cell->GetPart())
            cell->RemoveCard();
        if (Ptr<KQ::AsideSlot> aside = p.ship->GetAsideSlot(t))
            aside->RemoveCard();
    }
}

TEST_F(PlayingStateTest, AnEventOfTheWrongClassANestedTurnAndUnknownNamesChangeNothing)
{
    Ptr<ShipPart> t = Held(*players[1], false);
    {
        // The heap drop's type on a plain timed move: no heap drop handler may read it.
        Ptr<KQ::TimedPlayerMove> wrong = new KQ::TimedPlayerMove(KQ::EVENT_DROP_PART_ON_HEAP);
        wrong->SetComponentID(t->GetComponentID());
        wrong->playerId = players[1]->GetID();
        TraceCapture trace;
        state->ProcessGameEvent(Ptr<TEV::BaseGameEvent>(wrong.Get()));
        EXPECT_TRUE(trace.contains("its class does not match its type"));
        EXPECT_TRUE(players[1]->HasInHand(t.Get()));
    }
    {
        Ptr<KQ::EventDropPartOnHeap> drop = Move<KQ::EventDropPartOnHeap>(*t, *players[1]);
        drop->playerId = Kiln::PlayerID(9);
        TraceCapture trace;
        state->ProcessGameEvent(Ptr<TEV::BaseGameEvent>(drop.Get()));
        EXPECT_TRUE(trace.contains("of player 9 refused: it names no such player"));
        EXPECT_TRUE(players[1]->HasInHand(t.Get()));
    }
    {
        // A turn whose flip is applied, and a turn nested in it that is not.
        Ptr<KQ::EventEndTurn> turn = new KQ::EventEndTurn;
        turn->playerId = players[1]->GetID();
        Ptr<KQ::EventEndTurn> nested = new KQ::EventEndTurn;
        nested->playerId = players[1]->GetID();
        turn->events.push_back(Ptr<Kiln::BaseEvent>(Move<KQ::EventFlipPart>(*t, *players[1]).Get()));
        turn->events.push_back(Ptr<Kiln::BaseEvent>(nested.Get()));
        TraceCapture trace;
        state->ProcessGameEvent(Ptr<TEV::BaseGameEvent>(turn.Get()));
        EXPECT_EQ(state->turns, 1);
        EXPECT_TRUE(trace.contains("a turn nested in a turn"));
        EXPECT_TRUE(t->revealed);
    }
    {
        // A move in another player's name inside a turn is refused, the turn's own moves
        // are applied.
        Ptr<ShipPart> other = Held(*players[2], false);
        Ptr<KQ::EventEndTurn> turn = new KQ::EventEndTurn;
        turn->playerId = players[1]->GetID();
        turn->events.push_back(Ptr<Kiln::BaseEvent>(Move<KQ::EventFlipPart>(*other, *players[2]).Get()));
        TraceCapture trace;
        state->ProcessGameEvent(Ptr<TEV::BaseGameEvent>(turn.Get()));
        EXPECT_TRUE(trace.contains("by player 2 inside the end of turn of player 1 refused"));
        EXPECT_FALSE(other->revealed);
    }
    // A finish of a player who is not in the session does not count.
    state->HandleOrdinalTokenTaken(Kiln::PlayerID(9));
    EXPECT_TRUE(scene->finishedPlayers.empty());
}

TEST_F(PlayingStateTest, OnlyComputersLeftRunTenTimesFasterAndTheLastTokenEndsBuildingOnce)
{
    // Player 2 is a computer opponent; the person here and the remote one finish first.
    players[2]->SetAI("easy");
    ASSERT_TRUE(players[2]->HasAI());
    scene->ordinalTokensPile = new KQ::OrdinalTokensPile(3);
    scene->ordinalTokensPile->createPile();
    scene->GetRoot()->Add(scene->ordinalTokensPile);
    auto finish = [&](KQ::Player& p) {
        Ptr<KQ::OrdinalToken> token = scene->ordinalTokensPile->GetLowestToken();
        ASSERT_TRUE(token);
        p.PutToHand(token.Get());
        token->SetOwner(&p);
        token->state = KQ::OrdinalToken::InHand;
        Ptr<KQ::EventDropOrdinalTokenOnSlot> e = new KQ::EventDropOrdinalTokenOnSlot;
        e->SetComponentID(token->GetComponentID());
        e->playerId = p.GetID();
        session->SetIsLoading(true);
        state->ProcessGameEvent(Ptr<TEV::BaseGameEvent>(e.Get()));
        session->SetIsLoading(false);
    };
    // Time's up while this device's player builds: the pile closes and its lowest token pulses.
    scene->TimesUpNotification();
    EXPECT_EQ(scene->ordinalTokensPile->GetState(), KQ::OrdinalTokensPile::Closed);
    scene->ordinalTokensPile->SetState(KQ::OrdinalTokensPile::Open);
    finish(*players[0]);
    EXPECT_FLOAT_EQ(state->GetTimeFactor(), 1.0f) << "a person still builds";
    scene->TimesUpNotification();
    EXPECT_EQ(scene->ordinalTokensPile->GetState(), KQ::OrdinalTokensPile::Open) << "this player has finished";
    finish(*players[1]);
    EXPECT_FLOAT_EQ(state->GetTimeFactor(), 10.0f);
    EXPECT_EQ(scene->GetBuildingStatus(), KQ::ShipBuildSceneBase::StatusMade);
    finish(*players[2]);
    EXPECT_FLOAT_EQ(state->GetTimeFactor(), 1.0f);
    EXPECT_EQ(scene->GetBuildingStatus(), KQ::ShipBuildSceneBase::StatusFinished);
    EXPECT_EQ(scene->finishedPlayers.size(), 3u);
    TEV::State* finished = session->GetCurrentState();
    EXPECT_NE(finished, state.Get()) << "the finish state waits for the continue button";
    // Asked again (the pause menu's finish, say), nothing is made twice.
    scene->BuildingFinished();
    EXPECT_EQ(session->GetCurrentState(), finished);
    // Building ended on a replayed move (a save that ends on the last token): the game that
    // was saved went on, so this one goes on to the flight too, with no button to wait for.
    session->update(16);
    EXPECT_TRUE(scene->IsNextPhaseBegun());
    EXPECT_EQ(players[0]->state, KQ::Player::Flying);
}

TEST_F(PlayingStateTest, TheFriendsPanelsChatGetsTheBuildMessagesThenTheFlightsAtTheEndOfBuilding)
{
    session->SetSessionId(4711);
    // Without a friends panel nothing is built, and the chat listener is made all the same.
    scene->CreateChatInputScene();
    ASSERT_TRUE(scene->chatListener);
    EXPECT_EQ(uint32_t(scene->chatListener->GetSessionId()), 4711u);

    Ptr<KQ::FriendList> friends = new KQ::FriendList(false);
    game->SetFriendList(Ptr<TEV::FriendList>(friends.Get()));
    auto* window = dynamic_cast<KQ::PredefinedMsgsComponent*>(friends->GetPredefinedChatWindow());
    ASSERT_NE(window, nullptr) << "the game's panel makes its window as it is made";
    const auto keys = [&] {
        std::vector<std::string> out;
        for (const TEV::NetChatMessage& message : window->GetMessages())
            out.push_back(message.text.c_str());
        return out;
    };
    using Keys = std::vector<std::string>;
    const Keys flight = {"gen_greetings_mp", "gen_good_luck", "gen_like", "flight_epic", "flight_doomed"};

    scene->CreateChatInputScene();
    EXPECT_EQ(keys(), (Keys{"gen_greetings_mp", "gen_good_luck", "gen_like"})) << "real-time building";

    window->SetMessages({});
    scene->TimesUpNotification();
    EXPECT_EQ(keys(), flight);
    window->SetMessages({});
    scene->BuildingFinished();
    EXPECT_EQ(keys(), flight);
    game->SetFriendList(nullptr);
}

}  // namespace

namespace {

// Keeps what the session would tell the server about turns.
class TurnNoticeSession : public KQ::GameSession {
public:
    void SendStartTurnConfigEvent(int state, const std::vector<uint32_t>& users, TimePeriodType period, Kiln::Config*,
                                  bool) override
    {
        sent.push_back("start " + std::to_string(state) + " " + std::to_string(int(period)) + names(users));
    }
    void SendEndTurnConfigEvent(int state, const std::vector<uint32_t>& users, Kiln::Config*) override
    {
        sent.push_back("end " + std::to_string(state) + names(users));
    }
    static std::string names(const std::vector<uint32_t>& users)
    {
        std::string out;
        for (uint32_t u : users)
            out += " " + std::to_string(u);
        return out;
    }
    std::vector<std::string> sent;
};

class TurnNoticeTest : public PlayingStateTest {
protected:
    Ptr<KQ::GameSession> MakeSession() override
    {
        notices = new TurnNoticeSession;
        return Ptr<KQ::GameSession>(notices.Get());
    }
    void SetUp() override
    {
        PlayingStateTest::SetUp();
        for (int i = 0; i < 3; ++i)
            players[i]->userID = uint32_t(100 + i);
    }
    void TearDown() override
    {
        notices = nullptr;
        PlayingStateTest::TearDown();
    }
    Ptr<TurnNoticeSession> notices;
};

// The building time is over: online, everybody without a token has his turn ended and the
// taking of the tokens timed, in one notice each; offline nothing goes out. A token laid by
// a player whose time ran out ends his turn at the server first; one laid in time does not.
TEST_F(TurnNoticeTest, OnlineTheEndOfBuildingTimeAndALateTokenReachTheServer)
{
    players[1]->SetState(KQ::Player::FinishedBuilding);
    players[2]->SetState(KQ::Player::BuildingStopped);
    auto timeUp = [&] {
        Ptr<KQ::EventTimeLeftNotification> e = new KQ::EventTimeLeftNotification;
        e->phasesLeft = 0;
        e->playerId = players[0]->GetID();
        state->ProcessGameEvent(Ptr<TEV::BaseGameEvent>(e.Get()));
    };
    timeUp();
    EXPECT_TRUE(notices->sent.empty()) << "offline";
    game->missionHandler->description.isOnline = true;
    timeUp();
    EXPECT_EQ(notices->sent, (std::vector<std::string>{"end 1 100 102", "start 1 1 100 102"}));

    notices->sent.clear();
    scene->ordinalTokensPile = new KQ::OrdinalTokensPile(3);
    scene->ordinalTokensPile->createPile();
    scene->GetRoot()->Add(scene->ordinalTokensPile);
    auto lay = [&](KQ::Player& p) {
        Ptr<KQ::OrdinalToken> token = scene->ordinalTokensPile->GetLowestToken();
        ASSERT_TRUE(token);
        p.PutToHand(token.Get());
        token->SetOwner(&p);
        token->state = KQ::OrdinalToken::InHand;
        Ptr<KQ::EventDropOrdinalTokenOnSlot> e = new KQ::EventDropOrdinalTokenOnSlot;
        e->SetComponentID(token->GetComponentID());
        e->playerId = p.GetID();
        state->ProcessGameEvent(Ptr<TEV::BaseGameEvent>(e.Get()));
    };
    lay(*players[0]);
    EXPECT_TRUE(notices->sent.empty()) << "in time";
    lay(*players[2]);
    EXPECT_EQ(notices->sent, (std::vector<std::string>{"end 1 102"}));
    EXPECT_EQ(players[2]->state, KQ::Player::FinishedBuilding);
}

}  // namespace
