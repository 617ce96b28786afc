// Crew and aliens on drawn ships: where an alien may live, which aliens fit at once, the
// crew counts with queued tokens left out, losses without life support and the epidemic.
#include "KQShipSketch.h"

#include "KQShipPartKinds.h"
#include "KQTokenSlot.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"

#include "Kiln/KilnAnimTimeline.h"

namespace {

using KQ::Ship;
using KQ::Token;
using KQ::TokenBattery;
using KQ::TokenCrew;

// Adds a helper that puts crew aboard and hands back the token, so tests can queue it or compare
// it later.
class ShipCrewTest : public ShipSketchFixture {
protected:
    // Takes the last token in the tile's crew list as the one just added. The result is null when
    // the tile holds no crew afterwards, so callers assert it before use.
    static Ptr<Token> crew(Ship& s, int c, int r, TokenCrew::CrewType kind,
                           TokenCrew::BlueAlienType blue = TokenCrew::NoBlueAlien)
    {
        s.GetTokenManager()->AddCrew(at(s, c, r), kind, blue, 1);
        auto const list = s.GetTokenManager()->GetCrewList(at(s, c, r).Get(), false);
        return list.empty() ? nullptr : list.back();
    }
};

TEST_F(ShipCrewTest, WhereAnAlienMayLive)
{
    // A cabin beside gun support, a VIP cabin beside it too, a cabin beside the special gun
    // support.
    Ptr<Ship> const s = sketch({"CP.V", "...P", "CQ.."});
    KQ::ShipPart* const cabin = at(*s, 0, 0).Get();
    KQ::ShipPart* const vip = at(*s, 3, 0).Get();
    KQ::ShipPart* const special = at(*s, 0, 2).Get();
    // Asking for AnyCrew means whether some alien could live there, which is why a plain Human
    // gets false in the same cabin. The VIP cabin is refused despite its support, and a null part
    // gives false.
    struct Row {
        KQ::ShipPart* part;
        TokenCrew::CrewType alien;
        bool can;
    };
    Row const rows[] = {
        {cabin, TokenCrew::PurpleAlien, true},   {cabin, TokenCrew::BrownAlien, false},
        {cabin, TokenCrew::CyanAlien, false},    {cabin, TokenCrew::AnyCrew, true},
        {cabin, TokenCrew::Human, false},        {vip, TokenCrew::PurpleAlien, false},
        {special, TokenCrew::PurpleAlien, true}, {special, TokenCrew::CyanAlien, true},
        {special, TokenCrew::BrownAlien, false}, {nullptr, TokenCrew::AnyCrew, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(std::to_string(row.alien));
        EXPECT_EQ(s->CanHaveAlien(row.part, row.alien), row.can);
    }
    // The question for the whole ship: one suitable cabin is enough. The cabin beside the special
    // support can take cyan, but no cabin can take brown.
    EXPECT_TRUE(s->CanCarryAlien(TokenCrew::CyanAlien));
    EXPECT_FALSE(s->CanCarryAlien(TokenCrew::BrownAlien));

    // Only the cabin's own connector counts: its smooth right side faces the support.
    cabin->connectors[2] = 0;
    EXPECT_FALSE(s->CanHaveAlien(cabin, TokenCrew::PurpleAlien));
    // Each condition is undone before the next one is set, so that every refusal below has a
    // single cause.
    cabin->connectors[2] = 3;
    cabin->radiated = true;
    EXPECT_FALSE(s->CanHaveAlien(cabin, TokenCrew::PurpleAlien));
    cabin->radiated = false;
    // Support switched off by an artifact keeps nobody.
    at(*s, 1, 0)->artifacted = true;
    EXPECT_FALSE(s->CanHaveAlien(cabin, TokenCrew::PurpleAlien));
    at(*s, 1, 0)->artifacted = false;

    // Support that is breaking off keeps nobody at once, and its alien is queued.
    Ptr<Token> const purple = crew(*s, 0, 0, TokenCrew::PurpleAlien);
    ASSERT_TRUE(purple);
    Ptr<Token> const cyan = crew(*s, 0, 2, TokenCrew::CyanAlien, TokenCrew::Diplomat);
    // Queues the support tile itself. The cabin stays, but it loses its support before the tile
    // has actually gone.
    s->AddToBeRemoved(s->GetSlot(1, 0));
    EXPECT_FALSE(s->CanHaveAlien(cabin, TokenCrew::PurpleAlien));
    s->RemoveAliensWithoutLifeSupport();
    // Only the purple alien is queued. The cyan one lives beside the special support, which is not
    // breaking off.
    EXPECT_EQ(s->tokensToRemove, (std::vector<Ptr<Token>>{purple}));
    EXPECT_FALSE(s->IsTokenToRemove(cyan));
}

TEST_F(ShipCrewTest, TheAlienKindsThatFitAtOnce)
{
    // A cabin houses one alien, so the set holds kinds that can be aboard together, not every kind
    // some cabin could take. With PCN above PCY the first cabin takes purple, which leaves cyan
    // for the second, and brown has no cabin left.
    struct Case {
        const char* name;
        std::vector<std::string> ship;
        std::set<TokenCrew::CrewType> fit;
    };
    Case const cases[] = {
        {"one cabin between two supports", {"PCN"}, {TokenCrew::PurpleAlien}},
        {"the cabin with one choice first", {"PC.", "...", "PCN"}, {TokenCrew::PurpleAlien, TokenCrew::BrownAlien}},
        // Both cabins have two choices: grid order decides.
        {"purple and brown cabin first", {"PCN", "...", "PCY"}, {TokenCrew::PurpleAlien, TokenCrew::CyanAlien}},
        {"purple and cyan cabin first", {"PCY", "...", "PCN"}, {TokenCrew::PurpleAlien, TokenCrew::BrownAlien}},
        {"no support", {"C+C"}, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sketch(c.ship)->GetPossibleAliensList(), c.fit);
    }
}

TEST_F(ShipCrewTest, CountsLeaveOutQueuedCrewButAlienTokensDoNot)
{
    Ptr<Ship> const s = sketch({"CPCV", "CYKH"});
    Ptr<Token> const human = crew(*s, 0, 0, TokenCrew::Human);
    Ptr<Token> const purple = crew(*s, 2, 0, TokenCrew::PurpleAlien);
    Ptr<Token> const vip = crew(*s, 3, 0, TokenCrew::HumanVip);
    Ptr<Token> const techie = crew(*s, 0, 1, TokenCrew::CyanAlien, TokenCrew::Techie);
    ASSERT_TRUE(human && purple && vip && techie);
    // The techie's energy lies in an extra battery slot on its cabin.
    Ptr<KQ::TokenSlot> const extra = new KQ::TokenSlot(KQ::ShipPartType::Slot::Battery);
    // The place must name the cabin as its part, because AddBatteries looks for room by tile.
    extra->part = at(*s, 0, 1).Get();
    s->GetTokenManager()->AddSlot(extra);
    s->GetTokenManager()->AddBatteries(at(*s, 0, 1), 1, TokenBattery::Energy);

    // Human, purple alien, VIP and techie make four. The VIP counts as crew as well as in his own
    // count.
    EXPECT_EQ(s->GetCrewCount(), 4u);
    EXPECT_EQ(s->GetVIPCrewCount(), 1u);
    EXPECT_EQ(s->GetAliensCount(), 2);
    EXPECT_TRUE(s->HasHumanCrew());
    EXPECT_EQ(s->GetBlueAlienType(), TokenCrew::Techie);
    // NoBlueAlien as the second argument accepts a cyan alien of any speciality; naming one
    // demands that speciality.
    EXPECT_TRUE(s->HasAlien(TokenCrew::CyanAlien, TokenCrew::NoBlueAlien, true));
    EXPECT_TRUE(s->HasAlien(TokenCrew::CyanAlien, TokenCrew::Techie, true));
    EXPECT_FALSE(s->HasAlien(TokenCrew::CyanAlien, TokenCrew::Manager, true));
    // Despite the name this is the energy token on the techie's cabin, not the techie. Once the
    // energy is queued the call gives null, though the techie is still aboard.
    Ptr<Token> const energy = s->GetTechieToken();
    ASSERT_TRUE(energy);
    EXPECT_EQ(energy->GetParentPart(), at(*s, 0, 1));
    s->AddTokenToRemove(energy, false);
    EXPECT_FALSE(s->GetTechieToken());

    // The flight AI counts no alien on a tile it expects to lose.
    at(*s, 2, 0)->loosingProbability = 0.6f;
    EXPECT_FALSE(s->HasAlien(TokenCrew::PurpleAlien, TokenCrew::NoBlueAlien, true));
    // The limit is inclusive: 0.6 already counts as lost, while 0.59 does not.
    at(*s, 2, 0)->loosingProbability = 0.59f;
    EXPECT_TRUE(s->HasAlien(TokenCrew::PurpleAlien, TokenCrew::NoBlueAlien, true));

    // A purple alien loaded into the catapult is queued: no crew any more, still aboard.
    s->PowerPart(at(*s, 2, 1).Get(), purple.Get(), false);
    EXPECT_EQ(s->GetCrewCount(), 3u);
    EXPECT_TRUE(s->HasAlien(TokenCrew::PurpleAlien, TokenCrew::NoBlueAlien, true));
    EXPECT_EQ(s->GetAliensCount(), 2);
    EXPECT_EQ(s->GetPurpleAlienToken(), purple);
    s->UnpowerPart(at(*s, 2, 1).Get());
    // Unpowering does not bring the alien back: it stays queued, and without the loaded catapult
    // HasAlien no longer finds it.
    EXPECT_FALSE(s->HasAlien(TokenCrew::PurpleAlien, TokenCrew::NoBlueAlien, true));

    s->AddTokenToRemove(human, false);
    s->AddTokenToRemove(vip, false);
    s->AddTokenToRemove(techie, false);
    EXPECT_FALSE(s->HasHumanCrew());
    EXPECT_EQ(s->GetVIPCrewCount(), 0u);
    EXPECT_EQ(s->GetBlueAlienType(), TokenCrew::NoBlueAlien);
    EXPECT_EQ(s->GetCrewCount(), 0u);
    // The purple alien and the techie are both queued and still counted, so this number must not
    // be used for the crew that remains.
    EXPECT_EQ(s->GetAliensCount(), 2);
}

TEST_F(ShipCrewTest, TheEpidemicTakesOneFromEachOccupiedJoinedTile)
{
    // Two joined cabins, and a third apart.
    Ptr<Ship> s = sketch({"CC.C"});
    for (int c : {0, 1, 3})
        s->GetTokenManager()->AddCrew(at(*s, c, 0), TokenCrew::Human, TokenCrew::NoBlueAlien, 2);
    // With true the call only works out the loss and queues nothing, so the same ship can be used
    // for the real run below.
    EXPECT_EQ(s->EpidemicCarnage(true), 2);
    EXPECT_TRUE(s->tokensToRemove.empty());
    EXPECT_EQ(s->EpidemicCarnage(false), 2);
    // Three cabins of two make 6, less one from each joined cabin leaves 4. The cabin standing
    // apart keeps both of its crew.
    EXPECT_EQ(s->GetCrewCount(), 4u);
    EXPECT_EQ(s->GetTokenManager()->GetUnusedTokensByPart(at(*s, 3, 0), Token::Crew).size(), 2u);

    // A neighbour whose crew are all queued is no longer occupied.
    s = sketch({"CC"});
    s->GetTokenManager()->AddCrew(at(*s, 0, 0), TokenCrew::Human, TokenCrew::NoBlueAlien, 2);
    s->GetTokenManager()->AddCrew(at(*s, 1, 0), TokenCrew::Human, TokenCrew::NoBlueAlien, 1);
    s->AddTokenToRemove(s->GetTokenManager()->GetCrewList(at(*s, 1, 0).Get(), false).front(), false);
    // The first cabin still has two crew, but with no occupied neighbour it loses none.
    EXPECT_EQ(s->EpidemicCarnage(false), 0);
}

TEST_F(ShipCrewTest, TheTileWithACrewKindIsTheFirstInGridOrderQueuedOrNot)
{
    Ptr<Ship> const s = sketch({"CPCV", "CYCN"});
    // The later tile is filled first on purpose: a search in order of boarding would find this
    // human, while grid order finds the one at column 0, row 0.
    crew(*s, 2, 1, TokenCrew::Human);
    crew(*s, 0, 0, TokenCrew::Human);
    Ptr<Token> const purple = crew(*s, 2, 0, TokenCrew::PurpleAlien);
    ASSERT_TRUE(purple);
    crew(*s, 0, 1, TokenCrew::CyanAlien, TokenCrew::Lawyer);
    crew(*s, 3, 0, TokenCrew::HumanVip);
    // Queuing the alien must not hide its tile from the search below.
    s->AddTokenToRemove(purple, false);
    struct Row {
        TokenCrew::CrewType kind;
        KQ::ShipPart* expected;
    };
    Row const rows[] = {
        {TokenCrew::Human, at(*s, 0, 0).Get()},     {TokenCrew::PurpleAlien, at(*s, 2, 0).Get()},
        {TokenCrew::CyanAlien, at(*s, 0, 1).Get()}, {TokenCrew::HumanVip, at(*s, 3, 0).Get()},
        {TokenCrew::BrownAlien, nullptr},
    };
    for (Row const& row : rows)
        EXPECT_EQ(s->GetPartWithToken(row.kind), row.expected) << row.kind;
}

TEST_F(ShipCrewTest, ATechieChargesOneEnergyIntoABatteryPlaceMadeOnItsCabin)
{
    Ptr<Ship> const s = sketch({"CYb"});
    Ptr<KQ::ShipPart> const cabin = at(*s, 0, 0);
    crew(*s, 0, 0, TokenCrew::CyanAlien, TokenCrew::Techie);
    s->GetTokenManager()->AddBatteries(at(*s, 2, 0), 2, TokenBattery::NormalBattery);
    using KQ::ShipPartType;
    // Asks the token manager afresh on each call, since charging changes the list.
    auto const batteryPlaces = [&] { return s->GetTokenManager()->GetSlotsByPart(cabin, ShipPartType::Slot::Battery); };
    ASSERT_TRUE(batteryPlaces().empty());

    s->ChargeTechie();
    ASSERT_EQ(batteryPlaces().size(), 1u);
    Ptr<KQ::TokenSlot> const place = batteryPlaces().front();
    KQ::ShipSlot* const cell = s->GetSlot(0).Get();
    // The place hangs on the grid cell, not on the cabin, although its part is the cabin. Position
    // is therefore measured in the cell.
    EXPECT_EQ(place->GetParent(), cell);
    EXPECT_EQ(place->part, cabin.Get());
    EXPECT_FLOAT_EQ(place->GetWidth(), cabin->GetWidth() * 0.5f);
    EXPECT_FLOAT_EQ(place->GetHeight(), cabin->GetHeight() * 0.5f);
    // For a cabin and cell of 100 by 100 the place is 50 by 50, at x = 1.2 * 50 = 60 and y = 50 +
    // 0.2 * 50 = 60.
    EXPECT_FLOAT_EQ(place->GetX(), 1.2f * place->GetWidth());
    EXPECT_FLOAT_EQ(place->GetY(), cell->GetHeight() * 0.5f + 0.2f * place->GetWidth());
    // The new place comes after every place of the ship's tiles.
    EXPECT_EQ(s->GetTokenManager()->slots.back(), place);
    Ptr<Token> const energy = s->GetTechieToken();
    ASSERT_TRUE(energy);
    EXPECT_EQ(place->token, energy);
    EXPECT_EQ(static_cast<KQ::TokenBattery*>(energy.Get())->batteryType, TokenBattery::Energy);
    // Energy is not an ordinary battery.
    EXPECT_EQ(s->GetUsableBatteryCount(), 2);

    // The place is reused and holds one energy at most.
    s->ChargeTechie();
    EXPECT_EQ(batteryPlaces().size(), 1u);
    EXPECT_EQ(s->GetTokenManager()->GetBatteryList(TokenBattery::Energy, nullptr, false).size(), 1u);
    // Emptying the place leaves the place itself on the cabin, so the next charge fills it again
    // instead of making a second one.
    s->GetTokenManager()->RemoveToken(energy);
    s->ChargeTechie();
    EXPECT_EQ(batteryPlaces().size(), 1u);
    EXPECT_TRUE(s->GetTechieToken());
}

TEST_F(ShipCrewTest, NoEnergyWithoutATechieInTheFirstCyanCabinOrAnUnspentBattery)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because the crew helper is static and the lambdas
        // capture nothing.
        void (*arrange)(Ship&);
    };
    Case const cases[] = {
        {"a diplomat", [](Ship& s) { crew(s, 0, 0, TokenCrew::CyanAlien, TokenCrew::Diplomat); }},
        {"the techie in the second cyan cabin",
         [](Ship& s) {
             // Only the first cyan cabin is looked at: the Manager there keeps the techie in
             // column 2 from charging.
             crew(s, 0, 0, TokenCrew::CyanAlien, TokenCrew::Manager);
             crew(s, 2, 0, TokenCrew::CyanAlien, TokenCrew::Techie);
         }},
        {"every battery spent",
         [](Ship& s) {
             crew(s, 0, 0, TokenCrew::CyanAlien, TokenCrew::Techie);
             for (Ptr<Token> const& b : s.GetTokenManager()->GetBatteryList(nullptr, false))
                 s.AddTokenToRemove(b, false);
         }},
        {"a resigned ship",
         [](Ship& s) {
             crew(s, 0, 0, TokenCrew::CyanAlien, TokenCrew::Techie);
             s.resigned = true;
         }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<Ship> const s = sketch({"CYC", "..b"});
        // Loaded before the case is arranged, so that the case with spent batteries has one to
        // queue and the others do not fail merely for lack of a battery.
        s->GetTokenManager()->AddBatteries(at(*s, 2, 1), 1, TokenBattery::NormalBattery);
        c.arrange(*s);
        s->ChargeTechie();
        EXPECT_TRUE(s->GetTokenManager()->GetBatteryList(TokenBattery::Energy, nullptr, false).empty());
        // Both cabins are checked, because a refused charge must not leave an empty battery place
        // behind either.
        for (int column : {0, 2})
            EXPECT_TRUE(
                s->GetTokenManager()->GetSlotsByPart(at(*s, column, 0), KQ::ShipPartType::Slot::Battery).empty());
    }
}

TEST_F(ShipCrewTest, TheCyanAlienPanelFadesInOnceAndOutFromWhereItGot)
{
    Ptr<Ship> const s = sketch({"CY"});
    auto const frame = [&](float ms) {
        Kiln::AnimTimeline::updateRunCount();
        s->UpdateComponent(ms);
    };
    size_t const children = s->GetChildren().size();
    // With no cyan alien aboard, showing makes no panel, and hiding one that does not exist
    // changes nothing.
    s->ShowCyanAlienInfo();
    EXPECT_FALSE(s->cyanAlienInfo);
    s->HideCyanAlienInfo();
    EXPECT_EQ(s->GetChildren().size(), children);

    crew(*s, 0, 0, TokenCrew::CyanAlien, TokenCrew::Merchant);
    s->ShowCyanAlienInfo();
    // Held here because hiding clears the ship's own pointer at once, while the test goes on
    // watching the panel fade.
    Ptr<TEV::Area> const panel = s->cyanAlienInfo;
    ASSERT_TRUE(panel);
    // Showing again while the panel is up keeps the same one, so the ship gains one child and not
    // two.
    s->ShowCyanAlienInfo();
    EXPECT_EQ(s->cyanAlienInfo, panel);
    EXPECT_EQ(s->GetChildren().size(), children + 1);
    EXPECT_EQ(panel->GetParent(), s.Get());
    EXPECT_FLOAT_EQ(panel->GetScaledWidth(), 500.0f);
    // The 1100 by 300 panel is scaled to 500 wide, which makes it about 136.4 high. A y of about
    // 13.6 puts its lower edge at 150.
    EXPECT_NEAR(panel->GetY(), 150.0f - 300.0f * 500.0f / 1100.0f, 1e-3f);
    EXPECT_FLOAT_EQ(panel->GetX(), (s->GetWidth() - 500.0f) * 0.5f);

    frame(0);
    EXPECT_EQ(panel->animatedValues.colour.a, 0) << "it waits before fading in";
    frame(200);
    frame(250);
    uint8_t const reached = panel->animatedValues.colour.a;
    // After 450 ms in all, the wait included, the alpha is about half of 255. Hiding now tests a
    // fade that starts halfway.
    EXPECT_NEAR(reached, 127, 3);

    s->HideCyanAlienInfo();
    // The pointer is dropped as soon as fading out begins, not when it ends.
    EXPECT_FALSE(s->cyanAlienInfo);
    frame(0);
    EXPECT_EQ(panel->animatedValues.colour.a, reached) << "no jump to full before fading out";
    // Ends when the panel detaches itself, with a bound of ten frames, one second, so a fade that
    // never finishes fails the test instead of hanging it.
    for (int i = 0; i < 10 && panel->GetParent(); ++i)
        frame(100);
    EXPECT_EQ(panel->animatedValues.colour.a, 0);
    EXPECT_FALSE(panel->GetParent()) << "the panel leaves the ship once faded";
}

TEST_F(ShipCrewTest, TheAlienPanelHoldsTheCaptionOverTheDescription)
{
    for (bool narrow : {false, true}) {
        Ptr<TEV::Area> const panel = KQ::CyanAlienHelper(TokenCrew::Techie).CreateAlienDescriptionBtn(narrow);
        EXPECT_FLOAT_EQ(panel->GetWidth(), 1100.0f);
        EXPECT_FLOAT_EQ(panel->GetHeight(), 300.0f);
        EXPECT_EQ(panel->GetOwnDrawLayer(), 7);
        ASSERT_EQ(panel->GetChildren().size(), 2u);
        // The casts are unchecked, so they rely on the order of the children: caption first,
        // description second.
        auto* caption = static_cast<TEV::BMLabel*>(panel->GetChildren()[0].Get());
        auto* description = static_cast<TEV::BMLabel*>(panel->GetChildren()[1].Get());
        EXPECT_FLOAT_EQ(caption->GetX(), 70.0f);
        // Below the plate's gloss band.
        EXPECT_FLOAT_EQ(caption->GetY(), 80.0f);
        // The caption starts at 80, so 95 plus its height leaves a gap of 15 between the two,
        // however tall the caption is.
        EXPECT_FLOAT_EQ(description->GetY(), caption->GetHeight() + 95.0f);
        EXPECT_LE(description->GetY() + description->GetHeight(), panel->GetHeight());
        // The narrow row's description ends before the picture at its right (from x 850).
        EXPECT_LE(description->GetX() + description->GetWidth(), narrow ? 830.0f : 1100.0f) << narrow;
    }
}

}  // namespace
