// Cargo on drawn ships: what the cargo aboard is worth, how an offered load is stowed and
// what it adds, the cargo text and token-type forms, and junkyard prices.
#include "KQShipSketch.h"

#include "Kiln/KilnConfig.h"

namespace {

using KQ::Ship;
using KQ::Token;
using KQ::TokenBattery;
using KQ::TokenCargo;
using KQ::TokenCrew;
using Value = KQ::AdventureCardJunkyard::ExchangeValue;

// Adds builders for cargo and prices to the fixture, whose sketch() draws a ship from rows of tile
// letters and whose at() finds a tile by column first, then row.
class ShipCargoTest : public ShipSketchFixture {
protected:
    // Loads a tile picked by the test, so a case can start from a known load instead of one the
    // ship has sorted out of an offer.
    static void cargo(Ship& s, int c, int r, TokenCargo::CargoType colour, int n)
    {
        s.GetTokenManager()->AddCargo(at(s, c, r), colour, n);
    }
    // Sets the kind and the amount alone. A crew price is read from its crew text, so a test for
    // one must fill that in afterwards.
    static Value price(Value::ExchangeType kind, int amount)
    {
        Value v;
        v.type = kind;
        v.value = amount;
        return v;
    }
    // The any count comes on top of the named colours: cargoPrice(1, 0, 0, 0, 1) asks for two
    // tokens, at least one of them red.
    static Value cargoPrice(int red, int yellow, int green, int blue, int any)
    {
        Value v;
        v.type = Value::Cargo;
        v.redCount = red;
        v.yellowCount = yellow;
        v.greenCount = green;
        v.blueCount = blue;
        v.anyCount = any;
        return v;
    }
};

TEST_F(ShipCargoTest, CargoAboardIsWorthItsColoursAndMoreWithAMerchant)
{
    // A hold for red, one for the rest, and a cabin beside cyan life support.
    Ptr<Ship> const s = sketch({"RHCY"});
    // Red is worth 4, yellow 3, green 2 and blue 1, so this load comes to 4 + 3 = 7.
    cargo(*s, 0, 0, TokenCargo::Red, 1);
    cargo(*s, 1, 0, TokenCargo::Yellow, 1);
    EXPECT_EQ(s->GetLoadedCargoPrice(), 7);
    s->GetTokenManager()->AddCrew(at(*s, 2, 0), TokenCrew::CyanAlien, TokenCrew::Merchant, 1);
    // The higher price depends on the Merchant being aboard, so the test stops here if he is not.
    // The two tokens then bring 2 more, 9 instead of 7.
    ASSERT_TRUE(s->HasAlien(TokenCrew::CyanAlien, TokenCrew::Merchant, true));
    EXPECT_EQ(s->GetLoadedCargoPrice(), 9);
    // A Merchant the flight AI expects to lose does not sell.
    at(*s, 2, 0)->loosingProbability = 0.6f;
    EXPECT_EQ(s->GetLoadedCargoPrice(), 7);
    // Queued cargo counts as gone.
    s->AddTokenToRemove(s->GetTokenManager()->GetCargoList(at(*s, 0, 0).Get(), true).front(), false);
    // The queued red takes its 4 with it and leaves the yellow's 3. The Merchant adds nothing,
    // because his cabin still has the 0.6 set above.
    EXPECT_EQ(s->GetLoadedCargoPrice(), 3);
}

TEST_F(ShipCargoTest, AnOfferIsStowedMostValuableFirstAndItsGainCounted)
{
    // The offer and the kept load both run from blue, the cheapest, to red. That is also the
    // argument order of both loading calls, so swapping two entries changes the case. The kept
    // load includes what was aboard before; the gain is only the difference in worth.
    struct Case {
        const char* name;
        std::vector<std::string> ship;
        int blueAboard;
        int offer[4];  // blue, green, yellow, red
        std::vector<float> kept;
        int gain;
    };
    Case const cases[] = {
        {"red needs a special hold", {"H"}, 2, {0, 0, 0, 1}, {2, 0, 0, 0}, 0},
        {"yellow displaces a blue", {"H"}, 2, {0, 0, 1, 0}, {1, 0, 1, 0}, 2},
        {"special and ordinary room", {"M"}, 0, {1, 1, 1, 1}, {0, 1, 1, 1}, 9},
        {"red, and the rest in what is left", {"RH"}, 0, {2, 1, 0, 2}, {1, 1, 0, 1}, 7},
        {"nothing offered", {"H"}, 1, {0, 0, 0, 0}, {1, 0, 0, 0}, 0},
        {"no hold", {"C"}, 0, {1, 1, 1, 1}, {0, 0, 0, 0}, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<Ship> const s = sketch(c.ship);
        if (c.blueAboard)
            cargo(*s, 0, 0, TokenCargo::Blue, c.blueAboard);
        // With "RH" and an offer of 2 blue, 1 green and 2 red, one red fills the special place and
        // the other is refused. Green and one blue take the two ordinary places, giving {1, 1, 0,
        // 1}.
        EXPECT_EQ(s->TestLoadingCargo(float(c.offer[0]), float(c.offer[1]), float(c.offer[2]), float(c.offer[3])),
                  c.kept);
        // Worth after minus worth before: two blue (2) turned into a blue and a yellow (1 + 3) is
        // a gain of 2.
        EXPECT_EQ(s->GetGainByLoadingCargo(c.offer[0], c.offer[1], c.offer[2], c.offer[3]), c.gain);
    }
}

TEST_F(ShipCargoTest, ExpectedLossesMakeTheCapacitiesFractions)
{
    Ptr<Ship> const s = sketch({"H"});
    // The hold's chance of loss comes off both capacities: 2 - 0.5 leaves 1.5 ordinary places, and
    // 0 - 0.5 leaves -0.5 special ones.
    at(*s, 0, 0)->loosingProbability = 0.5f;
    // 1.5 of ordinary room, and a plain hold's missing special room counts below 0.
    EXPECT_EQ(s->TestLoadingCargo(0, 0, 3, 0), (std::vector<float>{0.0f, 0.0f, 1.5f, -0.5f}));
    // 3 x 1.5 truncated to 4, then 4 x -0.5.
    EXPECT_EQ(s->GetGainByLoadingCargo(0, 0, 3, 0), 2);
}

TEST_F(ShipCargoTest, TheTextAndTokenTypeFormsCountTheColours)
{
    Ptr<Ship> const s = sketch({"HH", "M+"});
    // Empty text and a null pointer both count as no offer, not as an error.
    EXPECT_EQ(s->GetGainByLoadingCargo(""), 0);
    EXPECT_EQ(s->GetGainByLoadingCargo(static_cast<char const*>(nullptr)), 0);
    // The text is read in pairs of a colour letter and a count. A repeated colour adds up, so b2b1
    // is three blue; an unknown letter is skipped along with its count, so x5b1 is worth one blue.
    EXPECT_EQ(s->GetGainByLoadingCargo("b2b1"), 3);
    EXPECT_EQ(s->GetGainByLoadingCargo("x5b1"), 1);
    EXPECT_EQ(s->GetGainByLoadingCargo("r1"), 4);
    EXPECT_EQ(s->GetGainByLoadingCargo("g1y1"), 5);
    // Half a pair at the end is not read.
    EXPECT_EQ(s->GetGainByLoadingCargo("b1r"), 1);

    EXPECT_EQ(s->GetGainByLoadingCargo(std::vector<KQ::TokenType>{}), 0);
    std::vector<KQ::TokenType> const load = {
        KQ::TokenType::OfCargo(TokenCargo::Red), KQ::TokenType::OfCargo(TokenCargo::Green),
        KQ::TokenType::OfCargo(TokenCargo::AnyCargo), KQ::TokenType::OfBattery(TokenBattery::NormalBattery)};
    // Red 4 and green 2 make 6. The any-colour entry and the battery add nothing.
    EXPECT_EQ(s->GetGainByLoadingCargo(load), 6);
}

TEST_F(ShipCargoTest, JunkyardPricesArePaidFromBatteriesCrewAndCargo)
{
    Ptr<Ship> const s = sketch({"RRbC", "HH.."});
    s->GetTokenManager()->AddBatteries(at(*s, 2, 0), 2, TokenBattery::NormalBattery);
    s->GetTokenManager()->AddCrew(at(*s, 3, 0), TokenCrew::Human, TokenCrew::NoBlueAlien, 2);
    // The sign of the amount is ignored: -2 asks for two batteries, exactly what is aboard.
    EXPECT_TRUE(s->IsAbleToPay(price(Value::Batteries, -2)));
    EXPECT_FALSE(s->IsAbleToPay(price(Value::Batteries, 3)));
    Value crew = price(Value::Crew, 0);
    crew.crew = "2";
    EXPECT_TRUE(s->IsAbleToPay(crew));
    crew.crew = "3";
    EXPECT_FALSE(s->IsAbleToPay(crew));
    // These kinds ask nothing of the ship's tokens, so even 99 can be paid.
    for (Value::ExchangeType k : {Value::Credits, Value::Meteors, Value::Missiles, Value::FlightDays})
        EXPECT_TRUE(s->IsAbleToPay(price(k, 99)));
    // A row: each value on its own against the ship as it is.
    EXPECT_TRUE(s->IsAbleToPay(std::vector<Value>{price(Value::Batteries, 2), price(Value::Batteries, 2)}));
    // One value that cannot be paid fails the whole row, while an empty row can be paid.
    EXPECT_FALSE(s->IsAbleToPay(std::vector<Value>{price(Value::Credits, 1), price(Value::Batteries, 3)}));
    EXPECT_TRUE(s->IsAbleToPay(std::vector<Value>{}));

    struct Case {
        const char* name;
        std::vector<TokenCargo::CargoType> aboard;
        bool paid;
    };
    // One red and one of any colour.
    Case const cases[] = {
        {"two red", {TokenCargo::Red, TokenCargo::Red}, true},
        {"red and green", {TokenCargo::Green, TokenCargo::Red}, true},
        {"two green", {TokenCargo::Green, TokenCargo::Green}, false},
        {"nothing", {}, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<Ship> const t = sketch({"RRH"});
        int red = 0;
        for (TokenCargo::CargoType colour : c.aboard)
            cargo(*t, colour == TokenCargo::Red ? red++ : 2, 0, colour, 1);
        // A red that pays the red part cannot also pay the any part: two reds are enough, while
        // two greens fail for want of a red.
        EXPECT_EQ(t->IsAbleToPay(cargoPrice(1, 0, 0, 0, 1)), c.paid);
    }
}

TEST_F(ShipCargoTest, AnExchangeValueReadsItsKindAndWhatGoesWithIt)
{
    // For cargo the text is counted letter by letter, with x for any colour: rrygbxx gives 2, 1,
    // 1, 1 and 2. Crew text is kept whole and leaves the amount at 0. An unknown kind becomes
    // Credits but keeps its amount, and a missing amount reads as 0.
    struct Case {
        const char* yaml;
        Value::ExchangeType kind;
        int amount;
        const char* crew;
        int cargo[5];  // red, yellow, green, blue, any
    };
    Case const cases[] = {
        {"[batteries, -2]", Value::Batteries, -2, "", {0, 0, 0, 0, 0}},
        {"[crew, \"2;purple\"]", Value::Crew, 0, "2;purple", {0, 0, 0, 0, 0}},
        {"[cargo, rrygbxx]", Value::Cargo, 0, "", {2, 1, 1, 1, 2}},
        {"[flightdays, 3]", Value::FlightDays, 3, "", {0, 0, 0, 0, 0}},
        {"[spaceships, 3]", Value::Credits, 3, "", {0, 0, 0, 0, 0}},
        {"[credits]", Value::Credits, 0, "", {0, 0, 0, 0, 0}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.yaml);
        Ptr<Kiln::Config> const record = Kiln::Config::LoadFromYamlString(Kiln::String(c.yaml));
        ASSERT_TRUE(record);
        Value const v(*record);
        EXPECT_EQ(v.type, c.kind);
        EXPECT_EQ(v.value, c.amount);
        EXPECT_EQ(v.crew, c.crew);
        EXPECT_EQ((std::vector<int>{v.redCount, v.yellowCount, v.greenCount, v.blueCount, v.anyCount}),
                  (std::vector<int>(std::begin(c.cargo), std::end(c.cargo))));
    }
}

}  // namespace
