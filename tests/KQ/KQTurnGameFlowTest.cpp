// Whole turn-based building phases: computer players only, on one device and online (the
// turns' start and end going to the server), and two persons passing one device, the
// next-player screen between their turns; each runs to the last finish-order token and a
// replay of its log gives the same turn order, ships and finish order.
#include "KQAdventureCardPile.h"
#include "KQBuildEvents.h"
#include "KQBuildPointsBelt.h"
#include "KQBuildPointsRules.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQHeap.h"
#include "KQMissionHandler.h"
#include "KQNextPlayerScene.h"
#include "KQOrdinalToken.h"
#include "KQOrdinalTokensPile.h"
#include "KQPlayer.h"
#include "KQRunningMission.h"
#include "KQSessionFixture.h"
#include "KQTurnTable.h"
#include "KQShip.h"
#include "KQShipBuildSceneTurn.h"
#include "KQShipPart.h"
#include "KQShipPartEventsHandler.h"
#include "KQShipPlan.h"

#include "FakeClock.h"

#include "TEV/TEVEventSaver.h"
#include "TEV/TEVLog.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnRandom.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps what an online session would send the server about turns.
class TurnRecordingSession : public KQ::GameSession {
public:
    void SendStartTurnConfigEvent(int turn, const std::vector<uint32_t>& users, TimePeriodType period, Kiln::Config*,
                                  bool) override
    {
        sent.push_back("start " + std::to_string(turn) + " " + std::to_string(int(period)) + " " + names(users));
    }
    void SendEndTurnConfigEvent(int turn, const std::vector<uint32_t>& users, Kiln::Config*) override
    {
        sent.push_back("end " + std::to_string(turn) + " " + names(users));
    }
    static std::string names(const std::vector<uint32_t>& users)
    {
        std::string out;
        for (uint32_t u : users)
            out += (out.empty() ? "" : ",") + std::to_string(u);
        return out;
    }
    std::vector<std::string> sent;
};

class TurnGameFlowTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        s3eFileReadConfig();
        game->LoadGameData();
        game->ChangeLanguage("EN");
    }
    void TearDown() override
    {
        table.scene = nullptr;
        table.session = nullptr;
        scene = nullptr;
        recording = nullptr;
        game->ClearScenes();
        GameSessionFixture::TearDown();
    }
    // A one-round turn-based class II mission of this device's seat and `computers`
    // computer ones (`persons` more people in pass and play), on a session that records what
    // it would send the server.
    void Load(bool passAndPlay, int computers, int persons, bool allComputers = false)
    {
        recording = new TurnRecordingSession;
        TurnTable::Setup how;
        how.computers = computers;
        how.persons = persons;
        how.passAndPlay = passAndPlay;
        how.allComputers = allComputers;
        table.Load(*game, how, nullptr, 0, recording);
        session = table.session;
        scene = table.scene;
    }
    void Frames(int n) { table.Frames(n); }
    bool Finished() const { return table.Finished(); }
    void Replay(const std::vector<Ptr<Kiln::BaseEvent>>& log, uint32_t seed)
    {
        table.Replay(*game, log, seed);
        session = table.session;
        scene = table.scene;
    }
    std::vector<int> Order() const { return table.Order(); }
    std::vector<std::string> Outcome() const { return table.Outcome(); }
    int Logged(int type) const { return table.Logged(type); }
    std::vector<Ptr<Kiln::BaseEvent>> Log() const { return table.Log(); }
    // Finish tokens laid, those nested in ends of turns too.
    int TokensLaid() const
    {
        int n = 0;
        for (Ptr<Kiln::BaseEvent> const& event : table.Log()) {
            n += int(event->GetEventType()) == KQ::EVENT_DROP_ORDINAL_TOKEN_ON_SLOT;
            if (auto const* end = dynamic_cast<KQ::EventEndTurn const*>(event.Get()))
                for (Ptr<Kiln::BaseEvent> const& nested : end->events)
                    n += int(nested->GetEventType()) == KQ::EVENT_DROP_ORDINAL_TOKEN_ON_SLOT;
        }
        return n;
    }
    // The lines of the session's log, as the players read them.
    std::vector<std::string> LogLines() const
    {
        std::vector<std::string> out;
        if (session->log)
            for (int i = 0; i < session->log->GetEntriesCount(); ++i)
                out.emplace_back(session->log->GetEntryText(i).c_str());
        return out;
    }
    // Which piles each seat has looked at, by their place in the row.
    std::vector<std::string> SeenPiles() const
    {
        std::vector<std::string> out;
        KQ::BuildPointsRules* rules = scene->GetBuildPointsRules();
        for (KQ::Player* p : KQ::ShipBuildSceneBase::SessionPlayers()) {
            std::string seen;
            for (size_t i = 0; i < session->adventureCardManager.piles.size(); ++i)
                seen += rules->IsAdventurePileSeenAlready(p, session->adventureCardManager.piles[i].Get()) ? '1' : '0';
            out.push_back(seen);
        }
        return out;
    }

    TurnTable table;
    Ptr<KQ::ShipBuildSceneTurn> scene;
    Ptr<TurnRecordingSession> recording;
};

// Frames in which computer players of a class II round build their ships and finish.
constexpr int kComputersFrames = 60000;

TEST_F(TurnGameFlowTest, ComputerPlayersOnlyPlayToTheLastTokenAndOnlineEachTurnStartsAndEndsOnce)
{
    for (bool const online : {false, true}) {
        SCOPED_TRACE(online ? "online" : "on one device");
        Load(false, 2, 0, true);
        std::vector<KQ::Player*> const seats = KQ::ShipBuildSceneBase::SessionPlayers();
        for (KQ::Player* p : seats)
            p->userID = 100 + uint32_t(p->GetID().value);
        if (online) {
            // An online game without a server: the turns start again as the online states
            // run them (no shuffle, the online rules), and the session records what it
            // would send. Nobody has moved yet.
            scene->online = true;
            scene->GetBuildPointsRules()->playersLeftInRound = -1;
            session->SetState(new KQ::ShipBuildSceneTurn::OnlineInitState(scene.Get()), true);
        }
        Frames(3);
        uint32_t const seed = game->GetRandom().seed;
        for (int i = 0; i < kComputersFrames && !Finished(); ++i)
            Frames(1);
        ASSERT_TRUE(Finished());
        for (KQ::Player const* p : seats)
            EXPECT_EQ(p->state, KQ::Player::FinishedBuilding);
        int const turnsEnded = Logged(KQ::EVENT_END_TURN);
        // The protected rounds of class II (seven, six online) of three turns at least.
        int const protectedRounds = online ? 6 : 7;
        EXPECT_GT(turnsEnded, protectedRounds * 3);
        EXPECT_EQ(TokensLaid(), 3);
        std::vector<std::string> const sent = recording->sent;
        if (!online) {
            EXPECT_TRUE(sent.empty()) << "nothing goes to a server offline";
            EXPECT_EQ(scene->GetTurnRulesFile(), Kiln::String("levels/turn_build130.yaml"));
        } else {
            EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2})) << "online the order is the session's";
            EXPECT_EQ(scene->GetTurnRulesFile(), Kiln::String("levels/turn_build_online130.yaml"));
            // One start and, for every turn that ended but the last (which ends building),
            // one end naming the seat that started it; then the next start.
            ASSERT_EQ(sent.size(), size_t(2 * (turnsEnded - 1) + 1));
            for (int t = 0; t + 1 < turnsEnded; ++t) {
                std::string const start = sent[size_t(2 * t)];
                ASSERT_EQ(start.rfind("start 1 2 ", 0), 0u) << t;
                EXPECT_EQ(sent[size_t(2 * t + 1)], "end 1 " + start.substr(10)) << t;
            }
            EXPECT_EQ(sent.back().rfind("start 1 2 ", 0), 0u);
        }
        if (online)
            continue;
        // The game replays from its log to the same order, ships and finish order.
        std::vector<int> const order = Order();
        std::vector<std::string> const outcome = Outcome();
        Replay(Log(), seed);
        EXPECT_EQ(session->GetNotSentEventsNum(), 0);
        EXPECT_TRUE(Finished());
        EXPECT_EQ(Order(), order);
        EXPECT_EQ(Outcome(), outcome);
    }
}

TEST_F(TurnGameFlowTest, TwoPersonsPassTheDeviceTurnByTurnAndTheGameReplaysTheSame)
{
    Load(true, 0, 1);
    Frames(3);
    std::vector<KQ::Player*> const seats = KQ::ShipBuildSceneBase::SessionPlayers();
    ASSERT_EQ(seats.size(), 2u);
    for (KQ::Player const* p : seats)
        ASSERT_FALSE(p->HasAI());
    uint32_t const seed = game->GetRandom().seed;
    KQ::BuildPointsRules const& rules = *scene->GetBuildPointsRules();
    int turns = 0, refused = 0;
    KQ::Player* previous = nullptr;
    for (int i = 0; i < 20000 && !Finished(); ++i) {
        Frames(1);
        KQ::Player* onTurn = scene->GetCurrentPlayer();
        ASSERT_TRUE(onTurn);
        if (scene->nextPlayerScene->IsShown()) {
            // The screen names the next person and covers the ship of the one before.
            EXPECT_EQ(session->GetThisPlayer().Get(), onTurn);
            if (previous && previous != onTurn) {
                EXPECT_FALSE(previous->ship->IsVisible());
            }
            EXPECT_TRUE(scene->nextPlayerScene->window->IsVisible());
            scene->nextPlayerScene->OnTapped();
            EXPECT_FALSE(scene->nextPlayerScene->IsShown());
            continue;
        }
        if (!dynamic_cast<KQ::ShipBuildSceneTurn::PaPTurnPlayingState*>(session->GetCurrentState()))
            continue;
        ++turns;
        previous = onTurn;
        if (turns == 3) {
            // An end of turn in the other person's name passes nothing.
            KQ::Player* other = seats[0] == onTurn ? seats[1] : seats[0];
            Ptr<KQ::EventEndTurn> forged = scene->CreateEndTurnEvent(other);
            game->SendEvent(Ptr<Kiln::BaseEvent>(forged.Get()), other->GetID());
            Frames(2);
            EXPECT_EQ(scene->GetCurrentPlayer(), onTurn);
            EXPECT_TRUE(dynamic_cast<KQ::ShipBuildSceneTurn::PaPTurnPlayingState*>(session->GetCurrentState()));
            ++refused;
        }
        if (rules.protectedTurnsLeft <= 0) {
            Ptr<KQ::OrdinalToken> token = scene->ordinalTokensPile->GetLowestToken();
            ASSERT_TRUE(token);
            ASSERT_TRUE(token->PickToken(Ptr<KQ::Player>(onTurn)));
            ASSERT_TRUE(token->DropOrdinalTokenOnSlotUnconfirmed(Ptr<KQ::Player>(onTurn)));
            Frames(2);
            if (Finished())
                break;
        }
        // More points left than may be saved: the turn may not end until some are spent.
        KQ::BuildPointsBelt& points = *scene->GetBuildPointsBelt();
        for (int spent = 0; spent < 20 && !rules.IsNextRoundAvailale() && points.GetAvailablePoints() > 0; ++spent)
            points.SetPointsUnavailable(1, true);
        scene->EndTurn();
        scene->EndTurn();
        Frames(1);
    }
    ASSERT_TRUE(Finished());
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(Logged(KQ::EVENT_END_TURN), 7 * 2 + 1 + 1) << "each end once, the forged one logged and refused";
    EXPECT_EQ(Logged(KQ::EVENT_PAP_CONFIRM_MY_TURN), 7 * 2 + 2) << "one confirmation a turn";
    std::vector<int> const order = Order();
    std::vector<std::string> const outcome = Outcome();
    // A saved game: the screen's pause holds nothing while the log replays.
    Replay(Log(), seed);
    EXPECT_EQ(session->GetNotSentEventsNum(), 0);
    EXPECT_TRUE(Finished());
    EXPECT_FALSE(scene->nextPlayerScene->IsShown());
    EXPECT_EQ(Order(), order);
    EXPECT_EQ(Outcome(), outcome);
}

// Two persons share the device and use the turn's paths: each looks at a pile (asked, and
// "Look"), looks at it again for free later, reveals a tile from the pile with a tap and
// places what fits. The replay of the saved game gives the same order, ships, piles seen
// and log.
TEST_F(TurnGameFlowTest, APassAndPlayGameWithLooksRevealsAndPlacementsReplaysTheSame)
{
    Load(true, 0, 1);
    Frames(3);
    std::vector<KQ::Player*> const seats = KQ::ShipBuildSceneBase::SessionPlayers();
    ASSERT_EQ(seats.size(), 2u);
    uint32_t const seed = game->GetRandom().seed;
    KQ::BuildPointsRules const& rules = *scene->GetBuildPointsRules();
    std::vector<Ptr<KQ::AdventureCardPile>> const piles = session->adventureCardManager.piles;
    ASSERT_GE(piles.size(), 2u);
    int turns = 0, looks = 0, placed = 0;
    auto tap = [&](TEV::Component* target) {
        Kiln::TapGestureEvent gesture;
        return session->GetCurrentState()->ProcessEvent(Ptr<TEV::Component>(target), &gesture);
    };
    for (int i = 0; i < 20000 && !Finished(); ++i) {
        Frames(1);
        KQ::Player* onTurn = scene->GetCurrentPlayer();
        ASSERT_TRUE(onTurn);
        if (scene->nextPlayerScene->IsShown()) {
            scene->nextPlayerScene->OnTapped();
            continue;
        }
        if (!dynamic_cast<KQ::ShipBuildSceneTurn::PaPTurnPlayingState*>(session->GetCurrentState()))
            continue;
        ++turns;
        size_t const seat = onTurn == seats[0] ? 0 : 1;
        KQ::AdventureCardPile* own = piles[seat].Get();
        if (turns <= 2 || turns == 5 || turns == 6) {
            // The first time the question and "Look"; later it opens at once.
            bool const first = turns <= 2;
            ASSERT_TRUE(tap(own));
            EXPECT_EQ(game->GetMessageWindow().shown, first);
            if (first) {
                ASSERT_TRUE(game->AnswerMessageWindow(0));
            }
            Frames(2);
            EXPECT_EQ(own->GetOwner(), onTurn);
            onTurn->DropAdventurePile(own);
            Frames(1);
            ++looks;
        }
        // A tap reveals a tile from the pile onto the new belt; a tile that fits goes on.
        std::vector<Ptr<KQ::ShipPart>> const onPile = scene->heap->GetParts();
        if (!onPile.empty() && rules.IsPossibleToTakePart(false)) {
            Ptr<KQ::ShipPart> const tile = onPile.front();
            ASSERT_TRUE(scene->GetPartEventsHandler()->onTap(tile.Get(), 0.0f, 0.0f, Kiln::MouseButton(0)));
            Frames(1);
            KQ::Ship& ship = *onTurn->ship;
            if (tile->faceUp && rules.IsPossibleToDropOnShip(tile->state, false, false) &&
                scene->GetPartEventsHandler()->PickPart(tile.Get(), 0.0f, 0.0f)) {
                bool dropped = false;
                for (Ptr<KQ::ShipSlot> const& slot : ship.slots)
                    for (int32_t r = 0; r < 4 && !dropped && slot && ship.IsValidSlot(slot); ++r)
                        dropped = tile->DropPartOnShipSlot(r, slot, Ptr<KQ::Player>(onTurn));
                if (dropped) {
                    scene->EndDrag(nullptr);
                    ++placed;
                } else {
                    scene->GetPartEventsHandler()->onDragEnd(tile.Get(), 0, 5000.0f, 5000.0f);
                }
                Frames(1);
            }
        }
        if (rules.protectedTurnsLeft <= 0) {
            Ptr<KQ::OrdinalToken> token = scene->ordinalTokensPile->GetLowestToken();
            ASSERT_TRUE(token);
            ASSERT_TRUE(token->PickToken(Ptr<KQ::Player>(onTurn)));
            // Laid as a person lays it: the token ends the turn, with the turn's placements.
            ASSERT_TRUE(token->DropOrdinalTokenOnSlot(Ptr<KQ::Player>(onTurn)));
            Frames(2);
            continue;
        }
        // More points left than may be saved: more reveals, each a logged flip.
        for (int more = 0; more < 20 && !rules.IsNextRoundAvailale(); ++more) {
            std::vector<Ptr<KQ::ShipPart>> const left = scene->heap->GetParts();
            if (left.empty() || !rules.IsPossibleToTakePart(false))
                break;
            scene->GetPartEventsHandler()->onTap(left.front().Get(), 0.0f, 0.0f, Kiln::MouseButton(0));
            Frames(1);
        }
        scene->EndTurn();
        if (game->GetMessageWindow().shown)
            game->AnswerMessageWindow(0);
        Frames(1);
    }
    ASSERT_TRUE(Finished());
    EXPECT_EQ(looks, 4);
    EXPECT_GT(placed, 0) << "some tiles fitted";
    EXPECT_EQ(Logged(KQ::EVENT_TAKE_ADVENTURE_CARD_PILE), 2) << "only the paid looks travel as events";
    ASSERT_EQ(SeenPiles().size(), 2u);
    EXPECT_EQ(SeenPiles()[0].substr(0, 2), "10");
    EXPECT_EQ(SeenPiles()[1].substr(0, 2), "01");
    std::vector<int> const order = Order();
    std::vector<std::string> const outcome = Outcome();
    std::vector<std::string> const seen = SeenPiles();
    std::vector<std::string> const lines = LogLines();
    int cardLooks = 0;
    for (std::string const& line : lines)
        cardLooks += line.find("looked at adventure pile") != std::string::npos;
    EXPECT_EQ(cardLooks, 2) << "each paid look is in the log once";

    Replay(Log(), seed);
    EXPECT_EQ(session->GetNotSentEventsNum(), 0);
    EXPECT_TRUE(Finished());
    EXPECT_EQ(Order(), order);
    EXPECT_EQ(Outcome(), outcome);
    EXPECT_EQ(SeenPiles(), seen);
    EXPECT_EQ(LogLines(), lines);
}

}  // namespace
