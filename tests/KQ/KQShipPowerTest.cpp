// Powered tiles and ship power on drawn ships: which token powers which tile, what could be
// powered, engine power and firepower now and their ranges with batteries, solar energy,
// catapult loads, aliens and the flight AI's loss estimates.
#include "KQShipSketch.h"

#include "KQShipPartKinds.h"
#include "KQTokenSlot.h"

#include <functional>

namespace {

using KQ::Ship;
using KQ::Token;
using KQ::TokenBattery;
using KQ::TokenCargo;
using KQ::TokenCrew;

// Checks the power figures of small ships drawn as rows of letters, where each letter is a tile.
// The helpers place batteries and crew on a tile by column and row, or power one tile with a token
// taken from another. The first test runs a table of ships through the current engine power and
// firepower and their ranges. The others follow the effects of queued tiles and tokens, loss
// probabilities, powering and unpowering, and the search for a token that is still free. Powering
// a tile also queues its token for removal, so a spent battery drops out of the usable count and
// the ranges.
class ShipPowerTest : public ShipSketchFixture {
protected:
    static void batteries(Ship& s, int c, int r, int n, TokenBattery::BatteryType kind = TokenBattery::NormalBattery)
    {
        s.GetTokenManager()->AddBatteries(at(s, c, r), n, kind);
    }
    static void crew(Ship& s, int c, int r, TokenCrew::CrewType kind, TokenCrew::BlueAlienType blue)
    {
        s.GetTokenManager()->AddCrew(at(s, c, r), kind, blue, 1);
    }
    // Gives null for a tile without tokens, so the caller has to check before using the result.
    static Ptr<Token> firstToken(Ship& s, int c, int r)
    {
        auto const tokens = s.GetTokenManager()->GetTokensByPart(at(s, c, r), Token::AnyToken);
        return tokens.empty() ? nullptr : tokens.front();
    }
    // Powers the tile at (c, r) with the first token of the tile at (tc, tr).
    static void power(Ship& s, int c, int r, int tc, int tr)
    {
        Ptr<Token> const token = firstToken(s, tc, tr);
        // A failed assertion leaves only this helper, not the calling test. The case then goes on
        // with the tile unpowered, and its power expectations are likely to fail as well.
        ASSERT_TRUE(token);
        s.PowerPart(at(s, c, r).Get(), token.Get(), false);
    }
};

// One drawn ship with its setup and the four results expected of it. The setup runs after the ship
// is built and before anything is measured.
struct PowerCase {
    const char* name;
    std::vector<std::string> rows;
    std::function<void(Ship&)> setup;
    int enginesNow;
    float cannonsNow;
    // Lowest and highest power still open to the player. A tile already powered counts in the
    // value now but not in this range: two singles and a powered double give 4 now, yet a range of
    // 2 to 2.
    std::pair<int, int> engines;
    std::pair<float, float> cannons;
};

TEST_F(ShipPowerTest, EnginePowerAndFirepowerNowAndTheirRanges)
{
    using P = ShipPowerTest;
    auto const none = [](Ship&) {};
    // Engines: two singles, a double, a battery hold; a cabin beside brown support and one
    // beside cyan support.
    std::vector<std::string> const engines = {"EEDb", "CNCY"};
    std::vector<std::string> const cannons = {"ghGb", "CQC."};
    PowerCase const cases[] = {
        {"two engines", engines, none, 2, 0, {2, 2}, {0, 0}},
        {"two engines, two batteries", engines, [](Ship& s) { P::batteries(s, 3, 0, 2); }, 2, 0, {2, 4}, {0, 0}},
        {"double engine powered: its battery is spent",
         engines,
         [](Ship& s) {
             // The only battery is placed and then spent on the double engine: 1 + 1 + 2 = 4 now.
             // With no battery left the upper limit falls back to the two singles.
             P::batteries(s, 3, 0, 1);
             P::power(s, 2, 0, 3, 0);
         },
         4,
         0,
         {2, 2},
         {0, 0}},
        {"powered, brown alien",
         engines,
         [](Ship& s) {
             P::batteries(s, 3, 0, 1);
             P::power(s, 2, 0, 3, 0);
             // The brown alien adds 2 to both figures: 4 + 2 = 6 now, and 2 + 2 = 4 at both ends
             // of the range.
             P::crew(s, 0, 1, TokenCrew::BrownAlien, TokenCrew::NoBlueAlien);
         },
         6,
         0,
         {4, 4},
         {0, 0}},
        {"powered, brown alien and manager",
         engines,
         [](Ship& s) {
             P::batteries(s, 3, 0, 1);
             P::power(s, 2, 0, 3, 0);
             P::crew(s, 0, 1, TokenCrew::BrownAlien, TokenCrew::NoBlueAlien);
             // The manager adds 1 on top of the brown alien: 2 + 2 + 2 + 1 = 7 now. Without the
             // powered double the range is 2 + 2 + 1 = 5.
             P::crew(s, 2, 1, TokenCrew::CyanAlien, TokenCrew::Manager);
         },
         7,
         0,
         {5, 5},
         {0, 0}},
        {"a techie counts one battery more",
         {"EEDDb", "...CY"},
         [](Ship& s) {
             // One real battery and one from the techie feed both double engines, so the upper
             // limit is 2 + 2 * 2 = 6.
             P::batteries(s, 4, 0, 1);
             P::crew(s, 3, 1, TokenCrew::CyanAlien, TokenCrew::Techie);
         },
         2,
         0,
         {2, 6},
         {0, 0}},
        {"three batteries for two double engines",
         {"EEDDB"},
         [](Ship& s) { P::batteries(s, 4, 0, 3); },
         2,
         0,
         {2, 6},
         {0, 0}},
        {"only double engines: no brown bonus now",
         {"DDb", "CN."},
         [](Ship& s) {
             // The bonus needs some engine power to add to. Unpowered doubles give 0, so the alien
             // gives nothing now; one battery makes 2, and the bonus lifts the upper limit to 4.
             P::batteries(s, 2, 0, 1);
             P::crew(s, 0, 1, TokenCrew::BrownAlien, TokenCrew::NoBlueAlien);
         },
         0,
         0,
         {0, 4},
         {0, 0}},
        {"ingot weighs after the bonus",
         {"EI", "CN"},
         [](Ship& s) { P::crew(s, 0, 1, TokenCrew::BrownAlien, TokenCrew::NoBlueAlien); },
         1,
         0,
         {1, 1},
         {0, 0}},
        {"forward and side cannons", cannons, none, 0, 1.5f, {0, 0}, {1.5f, 1.5f}},
        {"a battery for the double cannon",
         cannons,
         [](Ship& s) { P::batteries(s, 3, 0, 1); },
         0,
         1.5f,
         {0, 0},
         {1.5f, 3.5f}},
        {"double cannon powered",
         cannons,
         [](Ship& s) {
             P::batteries(s, 3, 0, 1);
             // Forward 1, side 0.5 and the powered double 2 make 3.5 now, while the range keeps
             // only the first two.
             P::power(s, 2, 0, 3, 0);
         },
         0,
         3.5f,
         {0, 0},
         {1.5f, 1.5f}},
        {"purple alien",
         cannons,
         [](Ship& s) { P::crew(s, 0, 1, TokenCrew::PurpleAlien, TokenCrew::NoBlueAlien); },
         0,
         3.5f,
         {0, 0},
         {3.5f, 3.5f}},
        {"purple alien and manager",
         cannons,
         [](Ship& s) {
             P::crew(s, 0, 1, TokenCrew::PurpleAlien, TokenCrew::NoBlueAlien);
             P::crew(s, 2, 1, TokenCrew::CyanAlien, TokenCrew::Manager);
         },
         0,
         4.5f,
         {0, 0},
         {4.5f, 4.5f}},
        {"only an unpowered double cannon: no purple bonus now",
         {"Gb", "CQ"},
         [](Ship& s) {
             // The purple bonus follows the same rule as the brown one: 0 now, but 2 + 2 = 4 once
             // the battery is used.
             P::batteries(s, 1, 0, 1);
             P::crew(s, 0, 1, TokenCrew::PurpleAlien, TokenCrew::NoBlueAlien);
         },
         0,
         0,
         {0, 0},
         {0, 4}},
        {"unloaded catapult beside crew and red cargo: red first",
         {"CKR"},
         [](Ship& s) {
             // Both loads are within reach, and the upper limit is 2, the value of red cargo. Crew
             // would give 1, and the two do not add up to 3.
             P::crew(s, 0, 0, TokenCrew::Human, TokenCrew::NoBlueAlien);
             s.GetTokenManager()->AddCargo(P::at(s, 2, 0), TokenCargo::Red, 1);
         },
         0,
         0,
         {0, 0},
         {0, 2}},
        {"catapult loaded with red cargo",
         {"CKR"},
         [](Ship& s) {
             s.GetTokenManager()->AddCargo(P::at(s, 2, 0), TokenCargo::Red, 1);
             // A catapult is powered by its load, so the token comes from the cargo tile and not
             // from a battery. Once loaded it leaves the range, which becomes 0 to 0.
             P::power(s, 1, 0, 2, 0);
         },
         0,
         2,
         {0, 0},
         {0, 0}},
        {"catapult loaded with crew",
         {"CKR"},
         [](Ship& s) {
             P::crew(s, 0, 0, TokenCrew::Human, TokenCrew::NoBlueAlien);
             P::power(s, 1, 0, 0, 0);
         },
         0,
         1,
         {0, 0},
         {0, 0}},
        {"solar tokens in the order B, A feed both engines",
         {"DS", "S.", "D."},
         [](Ship& s) {
             // The first token touches only the upper engine. The second touches both, and the
             // lower one is still free for it, so the limit is 2 + 2 = 4.
             P::batteries(s, 1, 0, 1, TokenBattery::SolarEnergy);
             P::batteries(s, 0, 1, 1, TokenBattery::SolarEnergy);
         },
         0,
         0,
         {0, 4},
         {0, 0}},
        {"solar tokens in the order A, B feed one engine",
         {"DSD", "..S"},
         [](Ship& s) {
             // Here the first token touches both engines and the second only the right one. The
             // limit is 2 and not 4: tokens are matched in their order, without a search for the
             // best pairing.
             P::batteries(s, 1, 0, 1, TokenBattery::SolarEnergy);
             P::batteries(s, 2, 1, 1, TokenBattery::SolarEnergy);
         },
         0,
         0,
         {0, 2},
         {0, 0}},
        {"a solar token feeds a double cannon",
         {"GS"},
         [](Ship& s) { P::batteries(s, 1, 0, 1, TokenBattery::SolarEnergy); },
         0,
         0,
         {0, 0},
         {0, 2}},
    };
    for (PowerCase const& c : cases) {
        SCOPED_TRACE(c.name);
        // A new ship for each case, so that tokens, powered tiles and queued tokens do not carry
        // over to the next.
        Ptr<Ship> const s = sketch(c.rows);
        c.setup(*s);
        EXPECT_EQ(s->GetEnginesPower(false), c.enginesNow);
        EXPECT_FLOAT_EQ(s->GetCannonsPower(), c.cannonsNow);
        EXPECT_EQ(s->GetEnginesMinMax(), c.engines);
        // The two floats are compared one by one with a tolerance, since comparing the pairs would
        // demand exact equality.
        auto const [low, high] = s->GetCannonsMinMax();
        EXPECT_FLOAT_EQ(low, c.cannons.first);
        EXPECT_FLOAT_EQ(high, c.cannons.second);
    }
}

TEST_F(ShipPowerTest, ActivatedLooksQueuedCellsAndLossEstimates)
{
    Ptr<Ship> s = sketch({"EEg"});
    // With true only engines switched to active count, with false all working ones, so activating
    // one of two gives 1 against 2.
    EXPECT_EQ(s->GetEnginesPower(true), 0);
    at(*s, 0, 0)->SetActivatedState(true, false, nullptr);
    EXPECT_EQ(s->GetEnginesPower(true), 1);
    EXPECT_EQ(s->GetEnginesPower(false), 2);
    // A queued engine is gone; a queued cannon still fires.
    s->AddToBeRemoved(s->GetSlot(1));
    s->AddToBeRemoved(s->GetSlot(2));
    EXPECT_EQ(s->GetEnginesPower(false), 1);
    EXPECT_FLOAT_EQ(s->GetCannonsPower(), 1.0f);

    // A battery on a tile the AI may lose is not counted; a double engine it may lose adds
    // its expected power.
    s = sketch({"Db"});
    batteries(*s, 1, 0, 1);
    at(*s, 1, 0)->loosingProbability = 0.5f;
    EXPECT_EQ(s->GetMultipleEnginesMinMax(1.0f), (std::pair<float, float>{0.0f, 0.0f}));
    at(*s, 1, 0)->loosingProbability = 0.0f;
    at(*s, 0, 0)->loosingProbability = 0.25f;
    // The double engine's 2 is weighted by its chance to survive, 2 * (1 - 0.25) = 1.5. The
    // argument multiplies this, so 2.0 gives 3.0 below.
    EXPECT_EQ(s->GetMultipleEnginesMinMax(1.0f), (std::pair<float, float>{0.0f, 1.5f}));
    EXPECT_EQ(s->GetMultipleEnginesMinMax(2.0f), (std::pair<float, float>{0.0f, 3.0f}));
    Ship::UsedParts used;
    s->GetMultipleEnginesMinMaxWithPoweredParts(1.0f, used);
    // Only the tile that would be powered is recorded, not the battery tile that feeds it.
    EXPECT_EQ(used, (Ship::UsedParts{at(*s, 0, 0).Get()}));

    s = sketch({"bB"});
    batteries(*s, 0, 0, 2);
    batteries(*s, 1, 0, 1);
    at(*s, 0, 0)->loosingProbability = 0.25f;
    // Each battery is weighted by the chance that its tile survives: 2 * 0.75 + 1 = 2.5. The plain
    // count ignores losses and stays 3.
    EXPECT_FLOAT_EQ(s->GetUsableBatteryCountAI(), 2.5f);
    EXPECT_EQ(s->GetUsableBatteryCount(), 3);
}

TEST_F(ShipPowerTest, PoweringRecordsTheFirstTokenAndQueuesIt)
{
    Ptr<Ship> const s = sketch({"Db"});
    batteries(*s, 1, 0, 2);
    auto const list = s->GetTokenManager()->GetBatteryList(TokenBattery::NormalBattery, nullptr, false);
    ASSERT_EQ(list.size(), 2u);
    KQ::ShipPart* const engine = at(*s, 0, 0).Get();
    s->PowerPart(engine, list[0].Get(), false);
    // A second token for a tile already powered is ignored: the first stays on record and the
    // second is not queued, which leaves one usable battery.
    s->PowerPart(engine, list[1].Get(), false);
    EXPECT_EQ(s->GetPowerTokenFromPoweredPart(engine), list[0].Get());
    EXPECT_TRUE(s->IsTokenToRemove(list[0]));
    EXPECT_FALSE(s->IsTokenToRemove(list[1]));
    EXPECT_EQ(s->GetUsableBatteryCount(), 1);

    // Asking with a token that powers nothing returns null and leaves the engine powered by the
    // other one.
    EXPECT_FALSE(s->UnpowerPartPoweredBy(list[1].Get()));
    EXPECT_TRUE(s->IsPartPowered(engine));
    EXPECT_EQ(s->UnpowerPart(engine), list[0]);
    EXPECT_FALSE(s->IsPartPowered(engine));
    // Unpowering a tile that is not powered returns null.
    EXPECT_FALSE(s->UnpowerPart(engine));
    // Unpowering hands the token back to the caller; it stays queued until it is cleared.
    EXPECT_TRUE(s->IsTokenToRemove(list[0]));

    s->PowerPart(engine, list[1].Get(), false);
    EXPECT_EQ(s->UnpowerPartPoweredBy(list[1].Get()).Get(), engine);
    s->PowerPart(engine, list[1].Get(), false);
    EXPECT_TRUE(engine->IsActive());
    // Clears the record of powered tiles and switches the engine off, but like the single call it
    // leaves the token queued.
    s->UnpowerAllParts(false);
    EXPECT_FALSE(engine->IsActive());
    EXPECT_TRUE(s->poweredParts.empty());
    EXPECT_TRUE(s->IsTokenToRemove(list[1]));
}

TEST_F(ShipPowerTest, WhatCouldBePoweredAndWhichTokensAreAvailable)
{
    // A double cannon with a solar tile joined: possible without batteries, even once the
    // solar token is spent; energy tokens do not count as batteries.
    Ptr<Ship> s = sketch({"GS.G", "..Cb"});
    EXPECT_TRUE(s->IsPossibleToPowerPart(at(*s, 0, 0).Get()));
    batteries(*s, 3, 1, 1, TokenBattery::Energy);
    EXPECT_FALSE(s->IsPossibleToPowerPart(at(*s, 3, 0).Get()));
    batteries(*s, 3, 1, 1);
    EXPECT_TRUE(s->IsPossibleToPowerPart(at(*s, 3, 0).Get()));
    // A cabin cannot be powered, even with a battery on board.
    EXPECT_FALSE(s->IsPossibleToPowerPart(at(*s, 2, 1).Get()));
    EXPECT_FALSE(s->IsPossibleToPowerPart(nullptr));

    // A catapult throws cargo only against a projectile.
    s = sketch({"CKH"});
    crew(*s, 0, 0, TokenCrew::Human, TokenCrew::NoBlueAlien);
    // The human in the next cabin does not count as a load here; only a cube in the joined hold
    // does.
    EXPECT_FALSE(s->IsPossibleToPowerPart(at(*s, 1, 0).Get()));
    s->GetTokenManager()->AddCargo(at(*s, 2, 0), TokenCargo::Blue, 1);
    EXPECT_TRUE(s->IsPossibleToPowerPart(at(*s, 1, 0).Get()));
    // The cube is still in the hold, but being queued for removal it no longer counts as a load.
    s->AddTokenToRemove(firstToken(*s, 2, 0), false);
    EXPECT_FALSE(s->IsPossibleToPowerPart(at(*s, 1, 0).Get()));

    // A hold joined to two catapults gets one cube a run; a full hold none.
    s = sketch({"KHK", ".H."});
    s->GetTokenManager()->AddCargo(at(*s, 1, 1), TokenCargo::Blue, 2);
    s->LoadCatapultNeighbours();
    // The cube here is a new one: the lower hold keeps its two, so the ship goes from two cubes to
    // three.
    EXPECT_EQ(s->GetTokenManager()->GetCargoList(at(*s, 1, 0).Get(), false).size(), 1u);
    EXPECT_EQ(s->GetTokenManager()->GetCargoList(at(*s, 1, 1).Get(), false).size(), 2u);

    // The first crew member not queued, then none; by colour.
    s = sketch({"CR"});
    crew(*s, 0, 0, TokenCrew::Human, TokenCrew::NoBlueAlien);
    crew(*s, 0, 0, TokenCrew::Human, TokenCrew::NoBlueAlien);
    auto const people = s->GetTokenManager()->GetCrewList(nullptr, false);
    ASSERT_EQ(people.size(), 2u);
    s->AddTokenToRemove(people[0], false);
    EXPECT_EQ(s->GetSlot(0)->GetFirstAvailableToken<TokenCrew>(Token::Crew), people[1].Get());
    s->AddTokenToRemove(people[1], false);
    EXPECT_EQ(s->GetSlot(0)->GetFirstAvailableToken(Token::AnyToken), nullptr);
    s->GetTokenManager()->AddCargo(at(*s, 1, 0), TokenCargo::Red, 1);
    // A given cargo colour outweighs the token type, so the red cube is found although crew is
    // asked for. With any cargo, as in the next line, the type decides and there is no crew.
    EXPECT_TRUE(s->GetFirstAvailableTokenInSlot(1, Token::Crew, TokenCargo::Red));
    EXPECT_FALSE(s->GetFirstAvailableTokenInSlot(1, Token::Crew, TokenCargo::AnyCargo));
    EXPECT_FALSE(s->GetFirstAvailableTokenInSlot(1, Token::Cargo, TokenCargo::Blue));
    // The ship has two cells, and an index past the grid gives null.
    EXPECT_FALSE(s->GetFirstAvailableTokenInSlot(99, Token::Cargo, TokenCargo::AnyCargo));
}

}  // namespace
