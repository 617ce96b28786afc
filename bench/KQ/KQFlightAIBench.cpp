// The flight computer player's rating of one position (FlightAI::RatePlayer) for a full class
// III ship among four, over a pool of 24 coming cards from the bundle's basic deck, beside the
// same rating with the coming cards left out (only the ship's own pricing). Every decision
// rates each of its options once, so a rating must stay a small share of a frame; the alien
// placement, with the most options, is timed whole.
#include "KQBenchShips.h"

#include "KQAdventureCard.h"
#include "KQAdventureCardsDeck.h"
#include "KQFlightAI.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPlan.h"

#include "Kiln/KilnConfig.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace {

using skeldon::bench::Sequence;

constexpr size_t kPool = 24;

const std::vector<const char*> kFlightTiles = {"cabin",    "engine", "engineDouble", "gun",        "gunDouble",
                                               "battery2", "shield", "cargo2",       "cargoSpec1", "nothing",
                                               "battery3", "cabin",  "ingot",        "radioactive"};

// A class III ship with every cell filled from a mix of the tile kinds, with crew, batteries
// and cargo aboard.
Ptr<KQ::Ship> fullShip(uint32_t seed, const std::vector<const char*>& kinds = kFlightTiles)
{
    Ptr<KQ::Ship> ship = skeldon::bench::classIIIShip();
    if (!ship)
        return nullptr;
    Sequence sequence(seed);
    for (uint32_t index : ship->plan->indices) {
        Ptr<KQ::ShipPart> tile = KQ::ShipPartHelper::CreateShipPart(
            KQ::ShipPartTypeManager::Get()->Get(kinds[sequence.next(uint32_t(kinds.size()))]), 3, 3, 3, 3, nullptr);
        if (!tile)
            return nullptr;
        tile->SetSize(200, 200);
        tile->setPartRotation(int(sequence.next(4)));
        ship->GetSlot(int(index))->PutPart(tile);
    }
    ship->CreateTokenSlots();
    KQ::ShipTokenManager& tokens = *ship->GetTokenManager();
    tokens.RemoveTokens(nullptr, KQ::Token::AnyToken, -1, true);
    for (Ptr<KQ::ShipPart> const& part : KQ::PartsOf(*ship)) {
        if (KQ::IsOfNamedType(part.Get(), KQ::ShipPartTypeManager::Cabin))
            tokens.AddCrew(part, KQ::TokenCrew::Human, KQ::TokenCrew::NoBlueAlien, 2);
        tokens.AddBatteries(part, 2, KQ::TokenBattery::NormalBattery);
        if (part->type && part->type->IsCargoType())
            tokens.AddCargo(part, KQ::TokenCargo::Yellow, 1);
    }
    ship->SavePartsCount();
    return ship;
}

// The decisions' events go nowhere: a bench applies none.
class SilentSession : public KQ::GameSession {
public:
    void SendEvent(Ptr<Kiln::BaseEvent>, Kiln::PlayerID) override {}
};

struct RatedFlight {
    explicit RatedFlight(const std::vector<const char*>& ratedTiles = kFlightTiles)
    {
        if (!world.ok)
            return;
        missing = "no class III plan in the bundle";
        game = new KQ::Game;
        game->missionHandler = new KQ::MissionHandler;
        KQ::MissionRound round;
        round.shipPlanType = KQ::ShipPlan::TypeIII;
        game->missionHandler->description.rounds.assign(1, round);
        game->missionHandler->currentRound = 0;
        session = new SilentSession;
        game->changeGameSession(session, true);
        std::vector<KQ::Player*> lane;
        for (int i = 0; i < 4; ++i) {
            Ptr<KQ::Player> player = new KQ::Player;
            player->SetID(Kiln::PlayerID(i));
            if (!session->AddPlayer(player.Get()))
                return;
            player->ship = fullShip(uint32_t(31 + i), i == 1 ? ratedTiles : kFlightTiles);
            if (!player->ship)
                return;
            lane.push_back(player.Get());
            lane.push_back(nullptr);
        }
        missing = "fewer than 24 cards in the bundle's basic deck";
        std::ifstream in(SKELDON_BUNDLE_DIR "/advCards/basic_deck.yaml", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        Ptr<Kiln::Config> const records = Kiln::Config::LoadFromYamlString(Kiln::String(text.str().c_str()));
        if (!records || !records->IsSeq())
            return;
        cards = new KQ::AdventureCardsDeck;
        cards->LoadFromCfg(*records, "basic_deck.yaml");
        auto const& deck = cards->GetCards();
        if (deck.size() < kPool)
            return;
        ai = new KQ::FlightAI(session->GetKQPlayer(1).Get());
        // Cards spread over the whole deck, so that every kind has its share.
        for (size_t i = 0; i < kPool; ++i)
            if (auto* card = dynamic_cast<KQ::AdventureCard*>(deck[i * deck.size() / kPool].Get()))
                ai->possibleCards.push_back(card);
        ai->knownCards.clear();
        ai->cardsLeft = 8;
        ai->UpdatePlayerPositions(lane);
        ok = ai->possibleCards.size() == kPool;
    }
    ~RatedFlight()
    {
        ai = nullptr;
        cards = nullptr;
        if (game)
            game->changeGameSession(nullptr, true);
        session = nullptr;
        game = nullptr;
    }

    skeldon::bench::ShipWorld world;
    Ptr<KQ::Game> game;
    Ptr<KQ::GameSession> session;
    Ptr<KQ::AdventureCardsDeck> cards;
    Ptr<KQ::FlightAI> ai;
    const char* missing = skeldon::bench::kNoCatalogue;
    bool ok = false;
};

void BM_RatePlayer_ClassIII(benchmark::State& state)
{
    RatedFlight flight;
    if (!skeldon::bench::usable(state, flight.ok, flight.missing))
        return;
    flight.ai->skipComingCards = state.range(0) == 0;
    KQ::Player* rated = flight.session->GetKQPlayer(1).Get();
    for (auto _ : state)
        benchmark::DoNotOptimize(flight.ai->RatePlayer(rated, KQ::FlightAI::ShipRating()));
}
BENCHMARK(BM_RatePlayer_ClassIII)->Arg(24)->Arg(0)->Unit(benchmark::kMicrosecond);

// The heaviest decision: the aliens at the start, purple, brown, the pair and every cyan
// kind, the diplomat once per coming card, each option one rating of the position above.
void BM_PlaceAliens_ClassIII(benchmark::State& state)
{
    std::vector<const char*> tiles = kFlightTiles;
    tiles.insert(tiles.end(), {"alienGun", "alienEngine", "alienSpec", "cabin"});
    RatedFlight flight(tiles);
    if (!skeldon::bench::usable(state, flight.ok, flight.missing))
        return;
    std::set<int32_t> const kinds = {0, 1, 2, 3, 4};
    for (auto _ : state)
        flight.ai->PlaceAliens(kinds);
}
BENCHMARK(BM_PlaceAliens_ClassIII)->Unit(benchmark::kMicrosecond);

}  // namespace
