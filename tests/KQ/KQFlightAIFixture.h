// The flight computer player's tests: a session of three seats whose sent events are kept,
// ships drawn as text, numbered cards, and a snapshot of everything a decision may touch.
#ifndef KQ_TEST_FLIGHT_AI_FIXTURE_H
#define KQ_TEST_FLIGHT_AI_FIXTURE_H

#include "KQRunningMission.h"
#include "KQShipSketch.h"

#include "KQAdventureCard.h"
#include "KQAdventureCardKinds.h"
#include "KQFlightAI.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipTokenManager.h"
#include "KQTokenSlot.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

// Keeps what the computer player sends instead of applying it.
class RecordingFlightSession : public KQ::GameSession {
public:
    void SendEvent(Ptr<Kiln::BaseEvent> event, Kiln::PlayerID) override { sent.push_back(event); }
    std::vector<Ptr<Kiln::BaseEvent>> sent;
};

class FlightAITest : public ShipSketchFixture {
protected:
    void SetUp() override
    {
        ShipSketchFixture::SetUp();
        game = new KQ::Game;
        game->missionHandler = new KQ::MissionHandler;
        SetRoundShipClass(*game->missionHandler, KQ::ShipPlan::TypeII);
        session = new RecordingFlightSession;
        game->changeGameSession(session, true);
        ASSERT_TRUE(SeatPlayers(*session, 3));
    }
    void TearDown() override
    {
        game->SetMainScene(nullptr);
        game->changeGameSession(nullptr, true);
        session = nullptr;
        game = nullptr;
        ShipSketchFixture::TearDown();
    }
    KQ::SingleFlightEvaluationDescription& rules()
    {
        return game->missionHandler->description.scoringRules.GetByPlanType(KQ::ShipPlan::TypeII);
    }
    Ptr<KQ::Player> seat(int i) const { return session->GetKQPlayer(i); }
    // Two humans in every cabin.
    static void crewCabins(KQ::Ship& s)
    {
        for (Ptr<KQ::ShipPart> const& part : KQ::PartsOf(s))
            if (KQ::IsOfNamedType(part.Get(), Manager::Cabin))
                s.GetTokenManager()->AddCrew(part, KQ::TokenCrew::Human, KQ::TokenCrew::NoBlueAlien, 2);
    }
    Ptr<KQ::Ship> board(int i, std::vector<std::string> const& rows)
    {
        Ptr<KQ::Ship> s = sketch(rows);
        crewCabins(*s);
        // As the flight's start counts them: no tile lost yet.
        s->SavePartsCount();
        seat(i)->ship = s;
        return s;
    }
    // A numbered card of the kind: the number makes copies of one card match.
    template <class T = KQ::AdventureCard>
    Ptr<T> card(KQ::AdventureCard::Type kind, int number, int round = 1)
    {
        Ptr<KQ::AdventureCard> c = kind == KQ::AdventureCard::Custom
                                       ? new KQ::AdventureCardCustom
                                       : KQ::AdventureCardHelper::CreateAdventureCard(kind);
        c->type = kind;
        c->round = round;
        c->SetComponentID(number);
        return Ptr<T>(dynamic_cast<T*>(c.Get()));
    }

    // Seat 0's weak ship beside seat 1's stronger one, and three enemies that all beat it:
    // pirates, slavers and smugglers, cards 1 to 3.
    struct WeakShipEnemies {
        Ptr<KQ::AdventureCard> pirates, slavers, smugglers;
    };
    WeakShipEnemies weakShipAndItsEnemies()
    {
        board(0, {"CgH", "bEz"});
        board(1, {"CGG", "bEb"});
        Ptr<KQ::AdventureCardPirates> pirates = card<KQ::AdventureCardPirates>(KQ::AdventureCard::Pirates, 1);
        pirates->condition = 5;
        pirates->fire = Kiln::String("LlU");
        Ptr<KQ::AdventureCardSlavers> slavers = card<KQ::AdventureCardSlavers>(KQ::AdventureCard::Slavers, 2);
        slavers->condition = 5;
        slavers->payout = 3;
        Ptr<KQ::AdventureCardSmugglers> smugglers = card<KQ::AdventureCardSmugglers>(KQ::AdventureCard::Smugglers, 3);
        smugglers->condition = 5;
        smugglers->payout = 2;
        return {pirates, slavers, smugglers};
    }

    // The events sent since the last call, then none.
    std::vector<Ptr<Kiln::BaseEvent>> takeSent()
    {
        std::vector<Ptr<Kiln::BaseEvent>> sent;
        sent.swap(session->sent);
        return sent;
    }
    // The AI of the first seat over the track given front first, with no card to come.
    Ptr<KQ::FlightAI> aiOn(std::vector<KQ::Player*> const& track, Ptr<KQ::AdventureCard> current = nullptr)
    {
        Ptr<KQ::FlightAI> ai = new KQ::FlightAI(seat(0).Get());
        ai->cardsLeft = 0;
        ai->knownCards.clear();
        ai->possibleCards.clear();
        ai->currentCard = current;
        ai->UpdatePlayerPositions(track);
        takeSent();
        return ai;
    }

    Ptr<KQ::Game> game;
    Ptr<RecordingFlightSession> session;
};

// The whole state a rating may touch, to compare before and after.
struct Snapshot {
    std::vector<std::tuple<KQ::ShipPart*, float, int32_t>> cells;
    std::vector<std::pair<KQ::TokenSlot*, KQ::Token*>> tokens;
    std::vector<bool> ghosts;
    std::vector<KQ::ShipSlot*> cellQueue;
    std::vector<KQ::Token*> tokenQueue;
    std::vector<std::pair<KQ::ShipPart*, KQ::Token*>> powered;
    std::vector<int32_t> credits;
    std::vector<KQ::Player*> lane;
    std::vector<KQ::Player*> savedLane;
    bool resigned = false;

    bool operator==(Snapshot const&) const = default;

    static Snapshot Of(KQ::Ship& s, KQ::GameSession& session, KQ::FlightAI& ai)
    {
        Snapshot shot;
        for (uint32_t i = 0; i < s.plan->width * s.plan->height; ++i) {
            Ptr<KQ::ShipPart> const part = s.GetPart(int(i));
            shot.cells.emplace_back(part.Get(), part ? part->loosingProbability : 0.0f, part ? part->rotation : 0);
            Ptr<KQ::ShipSlot> const cell = s.GetSlot(int(i));
            shot.ghosts.push_back(cell && cell->ghost);
        }
        for (Ptr<KQ::TokenSlot> const& slot : s.GetTokenManager()->slots)
            shot.tokens.emplace_back(slot.Get(), slot->token.Get());
        for (auto const& cell : s.toBeRemoved)
            shot.cellQueue.push_back(cell.Get());
        for (auto const& token : s.tokensToRemove)
            shot.tokenQueue.push_back(token.Get());
        for (auto const& [part, token] : s.poweredParts)
            shot.powered.emplace_back(part.Get(), token.Get());
        for (int i = 0; i < session.GetPlayersCount(); ++i)
            shot.credits.push_back(session.GetKQPlayer(i)->flightCredits);
        shot.lane = ai.lane->order;
        shot.savedLane = ai.lane->savedOrder;
        shot.resigned = s.resigned;
        return shot;
    }
};

#endif
