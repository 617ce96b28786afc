// Crew and aliens on drawn ships: where an alien may live, which aliens fit at once, the
// crew counts with queued tokens left out, losses without life support and the epidemic.
#include "KQShipSketch.h"

#include "KQShipPartKinds.h"
#include "KQTokenSlot.h"

namespace {

using KQ::Ship;
using KQ::Token;
using KQ::TokenBattery;
using KQ::TokenCrew;

class ShipCrewTest : public ShipSketchFixture {
protected:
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
    EXPECT_TRUE(s->CanCarryAlien(TokenCrew::CyanAlien));
    EXPECT_FALSE(s->CanCarryAlien(TokenCrew::BrownAlien));

    // Only the cabin's own connector counts: its smooth right side faces the support.
    cabin->connectors[2] = 0;
    EXPECT_FALSE(s->CanHaveAlien(cabin, TokenCrew::PurpleAlien));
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
    s->AddToBeRemoved(s->GetSlot(1, 0));
    EXPECT_FALSE(s->CanHaveAlien(cabin, TokenCrew::PurpleAlien));
    s->RemoveAliensWithoutLifeSupport();
    EXPECT_EQ(s->tokensToRemove, (std::vector<Ptr<Token>>{purple}));
    EXPECT_FALSE(s->IsTokenToRemove(cyan));
}

TEST_F(ShipCrewTest, TheAlienKindsThatFitAtOnce)
{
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
    extra->part = at(*s, 0, 1).Get();
    s->GetTokenManager()->AddSlot(extra);
    s->GetTokenManager()->AddBatteries(at(*s, 0, 1), 1, TokenBattery::Energy);

    EXPECT_EQ(s->GetCrewCount(), 4u);
    EXPECT_EQ(s->GetVIPCrewCount(), 1u);
    EXPECT_EQ(s->GetAliensCount(), 2);
    EXPECT_TRUE(s->HasHumanCrew());
    EXPECT_EQ(s->GetBlueAlienType(), TokenCrew::Techie);
    EXPECT_TRUE(s->HasAlien(TokenCrew::CyanAlien, TokenCrew::NoBlueAlien, true));
    EXPECT_TRUE(s->HasAlien(TokenCrew::CyanAlien, TokenCrew::Techie, true));
    EXPECT_FALSE(s->HasAlien(TokenCrew::CyanAlien, TokenCrew::Manager, true));
    Ptr<Token> const energy = s->GetTechieToken();
    ASSERT_TRUE(energy);
    EXPECT_EQ(energy->GetParentPart(), at(*s, 0, 1));
    s->AddTokenToRemove(energy, false);
    EXPECT_FALSE(s->GetTechieToken());

    // The flight AI counts no alien on a tile it expects to lose.
    at(*s, 2, 0)->loosingProbability = 0.6f;
    EXPECT_FALSE(s->HasAlien(TokenCrew::PurpleAlien, TokenCrew::NoBlueAlien, true));
    at(*s, 2, 0)->loosingProbability = 0.59f;
    EXPECT_TRUE(s->HasAlien(TokenCrew::PurpleAlien, TokenCrew::NoBlueAlien, true));

    // A purple alien loaded into the catapult is queued: no crew any more, still aboard.
    s->PowerPart(at(*s, 2, 1).Get(), purple.Get(), false);
    EXPECT_EQ(s->GetCrewCount(), 3u);
    EXPECT_TRUE(s->HasAlien(TokenCrew::PurpleAlien, TokenCrew::NoBlueAlien, true));
    EXPECT_EQ(s->GetAliensCount(), 2);
    EXPECT_EQ(s->GetPurpleAlienToken(), purple);
    s->UnpowerPart(at(*s, 2, 1).Get());
    EXPECT_FALSE(s->HasAlien(TokenCrew::PurpleAlien, TokenCrew::NoBlueAlien, true));

    s->AddTokenToRemove(human, false);
    s->AddTokenToRemove(vip, false);
    s->AddTokenToRemove(techie, false);
    EXPECT_FALSE(s->HasHumanCrew());
    EXPECT_EQ(s->GetVIPCrewCount(), 0u);
    EXPECT_EQ(s->GetBlueAlienType(), TokenCrew::NoBlueAlien);
    EXPECT_EQ(s->GetCrewCount(), 0u);
    EXPECT_EQ(s->GetAliensCount(), 2);
}

TEST_F(ShipCrewTest, TheEpidemicTakesOneFromEachOccupiedJoinedTile)
{
    // Two joined cabins, and a third apart.
    Ptr<Ship> s = sketch({"CC.C"});
    for (int c : {0, 1, 3})
        s->GetTokenManager()->AddCrew(at(*s, c, 0), TokenCrew::Human, TokenCrew::NoBlueAlien, 2);
    EXPECT_EQ(s->EpidemicCarnage(true), 2);
    EXPECT_TRUE(s->tokensToRemove.empty());
    EXPECT_EQ(s->EpidemicCarnage(false), 2);
    EXPECT_EQ(s->GetCrewCount(), 4u);
    EXPECT_EQ(s->GetTokenManager()->GetUnusedTokensByPart(at(*s, 3, 0), Token::Crew).size(), 2u);

    // A neighbour whose crew are all queued is no longer occupied.
    s = sketch({"CC"});
    s->GetTokenManager()->AddCrew(at(*s, 0, 0), TokenCrew::Human, TokenCrew::NoBlueAlien, 2);
    s->GetTokenManager()->AddCrew(at(*s, 1, 0), TokenCrew::Human, TokenCrew::NoBlueAlien, 1);
    s->AddTokenToRemove(s->GetTokenManager()->GetCrewList(at(*s, 1, 0).Get(), false).front(), false);
    EXPECT_EQ(s->EpidemicCarnage(false), 0);
}

}  // namespace
