// Adventure cards as data: the factory by kind and by record, what each kind reads from its
// record, equality, the junkyard's exchange values and the cargo smugglers take.
#include "KQAdventureCardSupport.h"

#include "KQAdventureCard.h"
#include "KQAdventureCardJunkyard.h"
#include "KQAdventureCardKinds.h"
#include "KQPlayer.h"
#include "KQShip.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using KQ::AdventureCard;

// Checks adventure cards as data, largely through card(), which turns one YAML record into a
// loaded card, and as(), which gives it back as its own class. The factory picks the class from
// the type word and LoadFromCfg then reads the keys, so these helpers test the pair as one; a few
// checks call the factory alone to see what is set before a record is read.
class AdventureCardTest : public AdventureCardsTest {
protected:
    // The card a single record makes, loaded.
    static Ptr<AdventureCard> card(const std::string& record)
    {
        Ptr<Kiln::Config> const tree = yaml(record);
        if (!tree)
            return nullptr;
        // The factory only chooses the class and can leave the kind at None, so LoadFromCfg has to
        // follow with the same record. Without a usable type word there is no card to load.
        Ptr<AdventureCard> made = KQ::AdventureCardHelper::CreateAdventureCard(*tree);
        if (made)
            made->LoadFromCfg(*tree);
        return made;
    }
    template <class Kind>
    static Ptr<Kind> as(const std::string& record)
    {
        // made holds the card until the returned Ptr has its own reference. A card of another
        // class comes back as null.
        Ptr<AdventureCard> const made = card(record);
        return Ptr<Kind>(dynamic_cast<Kind*>(made.Get()));
    }
};

// Puts the treasure-planet switch in the test's hands; the flag is public so that it can change
// between rows.
class TreasureGame : public KQ::Game {
public:
    bool IsTreasurePlanetActive() const override { return treasure; }
    bool treasure = true;
};

TEST_F(AdventureCardTest, EveryKindWordMakesItsClassWhateverItsCase)
{
    struct Case {
        const char* word;
        AdventureCard::Type kind;
        bool made;
    };
    // Two rows differ from the rest: "custom" is a known word, yet the factory makes no card of
    // it, while the unknown "wormhole" has kind None and still makes a card.
    Case const cases[] = {
        {"openspace", AdventureCard::OpenSpace, true}, {"OpenSpace", AdventureCard::OpenSpace, true},
        {"STARDUST", AdventureCard::Stardust, true},   {"abandonedStation", AdventureCard::AbandonedStation, true},
        {"planets", AdventureCard::Planets, true},     {"smugglers", AdventureCard::Smugglers, true},
        {"pirates", AdventureCard::Pirates, true},     {"combatzone", AdventureCard::CombatZone, true},
        {"blackhole", AdventureCard::Blackhole, true}, {"spacebilliards", AdventureCard::SpaceBilliards, true},
        {"junkyard", AdventureCard::Junkyard, true},   {"custom", AdventureCard::Custom, false},
        {"wormhole", AdventureCard::None, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(AdventureCard::GetTypeByString(c.word), c.kind);
        Ptr<AdventureCard> const made = card(std::string("{type: ") + c.word + ", round: 2}");
        ASSERT_EQ(bool(made), c.made);
        if (!made)
            continue;
        EXPECT_EQ(made->type, c.kind);
        EXPECT_EQ(made->round, 2);
        EXPECT_TRUE(made->defaultFront);
        EXPECT_TRUE(made->Is(KQ::AdventureCard::CLASS_NAME) && made->Is(TEV::Card::CLASS_NAME) &&
                    made->Is(TEV::Component::CLASS_NAME));
        EXPECT_STREQ(made->GetTEVClassName(), "AdventureCard");
        EXPECT_FLOAT_EQ(made->GetWidth(), 240.0f);
        EXPECT_FLOAT_EQ(made->GetHeight(), 369.0f);
    }
    // No type word, a type that is not a scalar, kinds outside the table: no card.
    EXPECT_FALSE(card("{round: 1}"));
    EXPECT_FALSE(card("{type: [planets], round: 1}"));
    EXPECT_FALSE(KQ::AdventureCardHelper::CreateAdventureCard(AdventureCard::Custom));
    EXPECT_FALSE(KQ::AdventureCardHelper::CreateAdventureCard(AdventureCard::Type(17)));
    // The factory presets the kinds with classes of their own, but not the plain kinds.
    EXPECT_EQ(KQ::AdventureCardHelper::CreateAdventureCard(AdventureCard::Meteoric)->type, AdventureCard::Meteoric);
    EXPECT_EQ(KQ::AdventureCardHelper::CreateAdventureCard(AdventureCard::Sabotage)->type, AdventureCard::None);
    // The junkyard has a class of its own, but its kind too is set only when a record is loaded,
    // as its row in the table above shows.
    EXPECT_EQ(KQ::AdventureCardHelper::CreateAdventureCard(AdventureCard::Junkyard)->type, AdventureCard::None);
}

TEST_F(AdventureCardTest, CommonKeysAndARecordThatIsNoMapping)
{
    Ptr<AdventureCard> const named = card("{type: openspace, name: Calm, round: 3, super: true, image: x.png}");
    EXPECT_EQ(named->name, "Calm");
    EXPECT_TRUE(named->isSuper);
    EXPECT_FALSE(named->defaultFront);
    EXPECT_EQ(named->round, 3);
    EXPECT_EQ(named->config.Get() != nullptr, true);
    // A sequence is no card record: the card keeps its preset kind and round -1.
    Ptr<AdventureCard> const station = KQ::AdventureCardHelper::CreateAdventureCard(AdventureCard::AbandonedStation);
    // The station is made by kind because a sequence has no type word, and the factory would
    // return no card for it. Loading the sequence must leave the card untouched: round keeps its
    // starting value and no config is stored.
    Ptr<Kiln::Config> const list = yaml("[1, 2]");
    station->LoadFromCfg(*list);
    EXPECT_EQ(station->type, AdventureCard::AbandonedStation);
    EXPECT_EQ(station->round, -1);
    EXPECT_FALSE(station->config);
}

TEST_F(AdventureCardTest, KindsReadTheirKeys)
{
    auto const station =
        as<KQ::AdventureCardAbandonedStation>("{type: abandonedstation, round: 1, condition: 5, cargo: r1y1, days: 1}");
    EXPECT_EQ(station->condition, 5);
    EXPECT_EQ(station->cargo, "r1y1");
    EXPECT_EQ(station->days, 1);
    auto const ship = as<KQ::AdventureCardAbandonedShip>("{type: abandonedship, round: 1, crew: 3, credits: 4}");
    EXPECT_EQ(ship->crew, 3);
    EXPECT_EQ(ship->credits, 4);
    EXPECT_EQ(ship->days, 0);
    auto const meteors = as<KQ::AdventureCardMeteoric>("{type: meteoric, round: 1, meteors: LuL}");
    EXPECT_EQ(meteors->meteors, "LuL");
    auto const billiards = as<KQ::AdventureCardSpaceBilliard>("{type: spacebilliards, round: 1, meteorRows: [lr, L]}");
    EXPECT_EQ(billiards->meteorRows, (std::vector<Kiln::String>{"lr", "L"}));
    // A black hole's condition stands for all four sides; without one the list is empty.
    EXPECT_EQ(as<KQ::AdventureCardBlackhole>("{type: blackhole, round: 1, condition: 5}")->conditions,
              (std::vector<int>{5, 5, 5, 5}));
    EXPECT_TRUE(as<KQ::AdventureCardBlackhole>("{type: blackhole, round: 1}")->conditions.empty());

    // The outer key of a line gives the criterion, the inner one the penalty. A competition stores
    // just the kind of penalty; the amounts are fields of the card, shared by its lines.
    auto const zone = as<KQ::AdventureCardCombatZone>(
        "{type: combatzone, round: 2, competitions: [{crew: {days: 2}}, {engines: {crew: 1}}, "
        "{cannons: {fire: lR}}, {shields: {cargo: 3}}, {crew: {days: 4}}]}");
    using Zone = KQ::AdventureCardCombatZone;
    ASSERT_EQ(zone->competitions.size(), 5u);
    EXPECT_EQ(zone->competitions[0].criterion, Zone::LeastCrew);
    EXPECT_EQ(zone->competitions[0].penalty, Zone::PenaltyDays);
    EXPECT_EQ(zone->competitions[2].criterion, Zone::LeastCannons);
    EXPECT_EQ(zone->competitions[2].penalty, Zone::PenaltyFire);
    // shields gives no criterion, but the line is kept and its penalty of 3 cargo is read all the
    // same.
    EXPECT_EQ(zone->competitions[3].criterion, Zone::NoCriterion);
    EXPECT_EQ(zone->competitions[3].penalty, Zone::PenaltyCargo);
    // A later line of the same penalty kind sets the card's one amount.
    EXPECT_EQ(zone->penaltyDays, 4);
    EXPECT_EQ(zone->penaltyCrew, 1);
    EXPECT_EQ(zone->penaltyFire, "lR");
    EXPECT_EQ(zone->penaltyCargo, 3);
}

TEST_F(AdventureCardTest, EnemiesTakeTheFirstRewardKeyAndGiveItsTokens)
{
    using Enemies = KQ::AdventureCardEnemies;
    auto const both = as<KQ::AdventureCardPirates>("{type: pirates, round: 1, credits: 4, cargo: r1, fire: lR}");
    // Credits win over the cargo in the same record, and the cargo is not even stored. The token
    // list is empty because credits are a number, not tokens.
    EXPECT_EQ(both->rewardType, Enemies::Credits);
    EXPECT_EQ(both->rewardCredits, 4);
    EXPECT_TRUE(both->rewardCargo.isEmpty());
    EXPECT_TRUE(both->GetRewardTokens().empty());
    // r1y2 is one red and two yellow cubes, so three tokens in the order of the code. payout is
    // separate from the reward and adds nothing to it.
    auto const cargo = as<KQ::AdventureCardSmugglers>("{type: smugglers, round: 1, cargo: r1y2, payout: 2}");
    EXPECT_EQ(cargo->rewardType, Enemies::Cargo);
    EXPECT_EQ(cargo->GetRewardTokens(), (std::vector<KQ::TokenType>{KQ::TokenType::OfCargo(KQ::TokenCargo::Red),
                                                                    KQ::TokenType::OfCargo(KQ::TokenCargo::Yellow),
                                                                    KQ::TokenType::OfCargo(KQ::TokenCargo::Yellow)}));
    auto const crew = as<KQ::AdventureCardSlavers>("{type: slavers, round: 1, crew: \"2;purple\", payout: 3}");
    EXPECT_EQ(crew->rewardType, Enemies::Crew);
    // "2;purple" is two humans and one purple alien: 2 + 1 = 3 tokens.
    EXPECT_EQ(crew->GetRewardTokens().size(), 3u);
    EXPECT_EQ(crew->payout, 3);
    // Without a reward key each kind keeps its default.
    EXPECT_EQ(as<KQ::AdventureCardSmugglers>("{type: smugglers, round: 1}")->rewardType, Enemies::Cargo);
    EXPECT_EQ(as<KQ::AdventureCardSlavers>("{type: slavers, round: 1}")->rewardType, Enemies::Credits);
}

TEST_F(AdventureCardTest, ATreasurePlanetJoinsOnlyWhileTheSwitchIsOn)
{
    // The cards are not handed this game: creating it after the fixture's own is enough for them
    // to ask it, so it is kept for the whole loop.
    Ptr<TreasureGame> const treasureGame = new TreasureGame;
    struct Case {
        const char* planets;
        bool on;
        size_t count;
        bool treasure;
    };
    // The extra planet needs the switch and exactly the planets r1, g1 and b3. The later rows each
    // break one condition: switch off, g1 left out, b2 instead of b3, a fourth planet in the list.
    Case const cases[] = {
        {"[{cargo: r1}, {cargo: g1}, {cargo: b3}]", true, 4, true},
        {"[{cargo: r1}, {cargo: g1}, {cargo: b3}]", false, 3, false},
        {"[{cargo: r1}, {cargo: b3}]", true, 2, false},
        {"[{cargo: r1}, {cargo: g1}, {cargo: b2}]", true, 3, false},
        {"[{cargo: r1}, {cargo: g1}, {cargo: b3}, {cargo: y1}]", true, 4, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.planets);
        // Set before the card is made, because the card comes back with its list of planets
        // already complete.
        treasureGame->treasure = c.on;
        auto const planets =
            as<KQ::AdventureCardPlanets>(std::string("{type: planets, round: 1, planets: ") + c.planets + "}");
        EXPECT_EQ(planets->planets.size(), c.count);
        EXPECT_EQ(planets->treasure, c.treasure);
        if (c.treasure) {
            EXPECT_EQ(planets->planets.back(), "b1");
        }
    }
}

TEST_F(AdventureCardTest, EqualCardsShareKindRoundAndContent)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    // Kind, round and content decide, while name and image do not. Fire is compared letter by
    // letter, so lR and Rl differ. Junkyards are equal even when one has rows and the other none.
    // The case of the type word is lost once it has become a kind.
    Case const cases[] = {
        {"{type: pirates, round: 1, fire: lR, credits: 4, name: A}",
         "{type: pirates, round: 1, fire: lR, credits: 4, image: b.png}", true},
        {"{type: pirates, round: 1, fire: lR}", "{type: pirates, round: 1, fire: Rl}", false},
        {"{type: pirates, round: 1}", "{type: pirates, round: 2}", false},
        {"{type: junkyard, round: 1, rows: [{price: [[credits, 1]]}]}", "{type: junkyard, round: 1}", true},
        {"{type: planets, round: 1, planets: [{cargo: r1}]}",
         "{type: planets, round: 1, planets: [{cargo: r1}, {cargo: b1}]}", false},
        {"{type: smugglers, round: 1, payout: 2}", "{type: slavers, round: 1, payout: 2}", false},
        {"{type: openspace, round: 1}", "{type: OPENSPACE, round: 1}", true},
        {"{type: blackhole, round: 1, condition: 3}", "{type: blackhole, round: 1, condition: 4}", false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        Ptr<AdventureCard> const a = card(c.a), b = card(c.b);
        EXPECT_EQ(a->Equals(b), c.equal);
        // Asked from both sides, since Equals is a call on one card; for smugglers and slavers the
        // two sides are of different classes.
        EXPECT_EQ(b->Equals(a), c.equal);
    }
    EXPECT_FALSE(card("{type: openspace, round: 1}")->Equals(nullptr));
}

TEST_F(AdventureCardTest, JunkyardValuesKeepProjectilesAndSumUp)
{
    using Value = KQ::AdventureCardJunkyard::ExchangeValue;
    auto const yard = as<KQ::AdventureCardJunkyard>(
        "{type: junkyard, round: 1, rows: [{price: [[batteries, -2], [meteors, Ll], [missiles, r]], "
        "reward: [[cargo, rrx], [credits, 3], [flightdays, 1]]}, {price: [[crew, \"2;purple\"]]}]}");
    ASSERT_EQ(yard->rows.size(), 2u);
    EXPECT_EQ(yard->GetPrice(0)[1].type, Value::Meteors);
    EXPECT_EQ(yard->GetPrice(0)[1].projectiles, "Ll");
    EXPECT_EQ(yard->GetPrice(0)[2].projectiles, "r");
    // The second row has no reward key, which gives an empty list and no error.
    EXPECT_TRUE(yard->GetReward(1).empty());
    KQ::AdventureCardJunkyard::ExchangeValues const price = yard->GetPriceValues(0);
    // The two tokens come from batteries -2: the sign is dropped. Meteors and missiles add no
    // tokens and stay as strings beside the list.
    EXPECT_EQ(price.tokens.size(), 2u);
    EXPECT_EQ(price.meteors, "Ll");
    EXPECT_EQ(price.missiles, "r");
    // In this list a letter is one cube and takes no count, so rrx is red, red and any cargo.
    KQ::AdventureCardJunkyard::ExchangeValues const reward = yard->GetRewardValues(0);
    EXPECT_EQ(reward.tokens, (std::vector<KQ::TokenType>{KQ::TokenType::OfCargo(KQ::TokenCargo::Red),
                                                         KQ::TokenType::OfCargo(KQ::TokenCargo::Red),
                                                         KQ::TokenType::OfCargo(KQ::TokenCargo::AnyCargo)}));
    EXPECT_EQ(reward.credits, 3);
    EXPECT_EQ(reward.days, 1);
    // A price's humans are any crew; a reward's are humans.
    EXPECT_EQ(yard->GetPriceValues(1).tokens.front().crewType, KQ::TokenCrew::AnyCrew);
    // The same price list, read with false as a reward, gives humans where the price gave any
    // crew.
    EXPECT_EQ(KQ::AdventureCardJunkyard::GetValues(yard->GetPrice(1), false).tokens.front().crewType,
              KQ::TokenCrew::Human);
    EXPECT_EQ(yard->GetPrices().size(), 2u);
    // The yard has rows 0 and 1. An index past them throws, unlike a row that merely has no
    // reward.
    EXPECT_THROW(yard->GetPrice(2), std::out_of_range);
}

TEST_F(AdventureCardTest, CargoCodesCountOnlyDigitsOneToNine)
{
    struct Case {
        const char* code;
        std::vector<Kiln::String> list;
    };
    // A code is read in pairs of letter and count, and a pair that does not fit is skipped whole,
    // so that the reading stays in step: in rzy1 the pair rz goes and y1 still gives a yellow
    // cube. b0 gives nothing, the b at the end of g1b has no count, and x is no colour here,
    // although a junkyard list takes it as any cargo.
    Case const cases[] = {
        {"r1y2", {"Red", "Yellow", "Yellow"}},
        {"b0g1", {"Green"}},
        // A letter for a count would be 74 cubes of 'z'.
        {"rzy1", {"Yellow"}},
        {"g1b", {"Green"}},
        {"x3b1", {"Blue"}},
        {"", {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(AdventureCard::CargoStringToList(c.code), c.list);
    }
}

TEST_F(AdventureCardTest, CrewRewardTextsNameTheirIcons)
{
    // The first entry is the number itself and the icons follow. The 2 gives one human icon, not
    // two, and the alien words give one each, so 1 + 1 + 2 = 4.
    std::vector<Kiln::String> const parsed = AdventureCard::ParseRewardCrew("2;Purple;techie");
    ASSERT_EQ(parsed.size(), 4u);
    EXPECT_EQ(parsed[0], "2");
    EXPECT_EQ(parsed[1], KQ::TokenCrew::GetDialogIconPathByCrewType(KQ::TokenCrew::Human, KQ::TokenCrew::NoBlueAlien));
    EXPECT_EQ(parsed[2],
              KQ::TokenCrew::GetDialogIconPathByCrewType(KQ::TokenCrew::PurpleAlien, KQ::TokenCrew::NoBlueAlien));
    EXPECT_EQ(parsed[3], KQ::TokenCrew::GetDialogIconPathByCrewType(KQ::TokenCrew::CyanAlien, KQ::TokenCrew::Techie));
    // Two words without a number still give three entries, one more than there are words.
    EXPECT_EQ(AdventureCard::ParseRewardCrew("lawyer;merchant").size(), 3u);
}

TEST_F(AdventureCardTest, KindNamesComeFromTheGameStrings)
{
    // No table is loaded in this test: the name is empty, as it is for kinds without a key.
    EXPECT_TRUE(card("{type: wormhole, round: 1}")->GetMsgName().isEmpty());
    // Made with new, because the factory makes no custom card. Its name is the subtype itself and
    // needs no string table.
    Ptr<KQ::AdventureCardCustom> const custom = new KQ::AdventureCardCustom;
    custom->subtype = "relic";
    EXPECT_EQ(custom->GetMsgName(), "relic");
}

}  // namespace
