// Deck preparation by round: without rules the deck deals from all its cards; type range
// rules pick the flight's cards once (phase 1 in deck order before version 200, in a shuffled
// order from it); group rules meet specific ones; position rules place cards; phase 2 stops
// when nothing left may join; super cards stay outside the sub-decks.
#include "KQAdventureCardSupport.h"

#include "KQAdventureCard.h"
#include "KQScriptDeckBuilder.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using KQ::AdventureCard;
using Kind = KQ::ScriptDeckBuilder::EAdvCardType;

class AdventureCardsDeckTest : public AdventureCardsTest {
protected:
    // Per card round: the kinds of the sub-deck's cards, counted.
    static std::map<AdventureCard::Type, int> kinds(KQ::AdventureCardsDeck const& deck)
    {
        std::map<AdventureCard::Type, int> out;
        for (auto const& card : deck.GetCards())
            ++out[dynamic_cast<AdventureCard const&>(*card).type];
        return out;
    }
    static int size(KQ::AdventureCardsDeck& deck, int round)
    {
        auto const found = deck.preparedDecks.find(round);
        return found == deck.preparedDecks.end() ? 0 : found->second->GetDeckSize();
    }
    // A deck for round 3: plenty of every level, a few enemies among them.
    static std::string mixed()
    {
        return cards("openspace", 1, 6) + cards("pirates", 1, 2) + cards("openspace", 2, 6) + cards("slavers", 2, 2) +
               cards("openspace", 3, 9) + cards("smugglers", 3, 2) + cards("pirates", 3, 2) +
               cards("planets", 3, 2, true);
    }
    static int enemies(KQ::AdventureCardsDeck& deck)
    {
        int n = 0;
        for (auto const& [round, sub] : deck.preparedDecks)
            for (auto const& [kind, count] : kinds(*sub))
                if (kind == AdventureCard::Smugglers || kind == AdventureCard::Slavers ||
                    kind == AdventureCard::Pirates)
                    n += count;
        return n;
    }
};

TEST_F(AdventureCardsDeckTest, ScriptKindsMatchTheirCardKinds)
{
    EXPECT_EQ(KQ::ScriptDeckBuilder::StrToEAdvCardType("enemies"), Kind::Enemies);
    EXPECT_EQ(KQ::ScriptDeckBuilder::StrToEAdvCardType("Enemies"), Kind::Generic);
    EXPECT_EQ(KQ::ScriptDeckBuilder::StrToEAdvCardType("blackhole"), Kind::Blackhole);
    EXPECT_TRUE(KQ::ScriptDeckBuilder::IsEqual(Kind::Blackhole, AdventureCard::Blackhole));
    EXPECT_FALSE(KQ::ScriptDeckBuilder::IsEqual(Kind::Blackhole, AdventureCard::Custom));
    EXPECT_TRUE(KQ::ScriptDeckBuilder::IsEqual(Kind::Custom, AdventureCard::Custom));
    EXPECT_TRUE(KQ::ScriptDeckBuilder::IsEqual(Kind::Yellow, AdventureCard::Epidemic));
    EXPECT_FALSE(KQ::ScriptDeckBuilder::IsEqual(Kind::Yellow, AdventureCard::OpenSpace));
    EXPECT_TRUE(KQ::ScriptDeckBuilder::IsEqual(Kind::Enemies, AdventureCard::Pirates));
    EXPECT_TRUE(KQ::ScriptDeckBuilder::IsEqual(Kind::Generic, AdventureCard::None));
    EXPECT_FALSE(KQ::ScriptDeckBuilder::IsEqual(Kind(19), AdventureCard::None));
}

// A card record the flights cannot use is told with the file and the record; the rest loads.
TEST_F(AdventureCardsDeckTest, ACardTheFlightsCannotUseIsToldByFileAndRecord)
{
    struct Case {
        const char* record;
        const char* told;  // null: nothing
    } const cases[] = {
        {"- {type: pirates, round: 2}", nullptr},
        {"- {type: warpgate, round: 2}", "record 1: the kind \"warpgate\" is unknown"},
        {"- {round: 2}", "record 1: no card kind it can make"},
        {"- {type: pirates, round: 7}", "record 1: level 7 is outside 1 to 3"},
        {"- {type: pirates, round: 0}", "record 1: level 0 is outside 1 to 3"},
        {"- {type: pirates}", "record 1: level 0 is outside 1 to 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        TraceCapture trace;
        Ptr<KQ::AdventureCardsDeck> deck = deckOf(cards("openspace", 1, 1) + c.record + "\n" + cards("planets", 3, 1));
        EXPECT_GE(deck->GetCards().size(), 2u);
        bool said = false;
        for (const std::string& line : TraceCapture::lines())
            said = said || line.find("Adventure deck \"test\", record") != std::string::npos;
        EXPECT_EQ(said, c.told != nullptr);
        if (c.told) {
            EXPECT_TRUE(trace.contains(std::string("Adventure deck \"test\", ") + c.told));
        }
    }
}

TEST_F(AdventureCardsDeckTest, WithoutRulesTheDeckDealsFromAllItsCards)
{
    Ptr<KQ::AdventureCardsDeck> const deck = deckOf(cards("openspace", 1, 3) + cards("planets", 1, 1, true));
    // Every card, from a deck file too, has the card size its faces are laid out on.
    for (auto const& card : deck->GetCards()) {
        EXPECT_FLOAT_EQ(card->GetWidth(), 240.0f);
        EXPECT_FLOAT_EQ(card->GetHeight(), 369.0f);
    }
    deck->SetCardRoundsCnts(2);
    EXPECT_FALSE(deck->isPrepared);
    for (int i = 0; i < 20; ++i) {
        Ptr<AdventureCard> const card = deck->GetRandomCard(1);
        ASSERT_TRUE(card);
        EXPECT_FALSE(card->isSuper);
    }
    EXPECT_TRUE(deck->GetRandomSpecialCard(1)->isSuper);
    EXPECT_FALSE(deck->GetRandomCard(2));
    // A round with no card draws nothing.
    uint32_t const state = game->GetRandom().state;
    EXPECT_FALSE(deck->GetRandomSpecialCard(3));
    EXPECT_EQ(game->GetRandom().state, state);
}

TEST_F(AdventureCardsDeckTest, AnEnemiesRuleHoldsTheFlightToItsCountAtBothVersions)
{
    for (int version : {199, 200}) {
        SCOPED_TRACE(version);
        mission(version, 3);
        Ptr<KQ::AdventureCardsDeck> const deck = deckOf(mixed());
        deck->AddTypeRangeRule(3, Kind::Enemies, {2, 2});
        // A second rule of the kind and round is ignored.
        deck->AddTypeRangeRule(3, Kind::Enemies, {5, 5});
        deck->SetCardRoundsCnts(3);
        EXPECT_TRUE(deck->isPrepared);
        EXPECT_EQ(size(*deck, 1), 4);
        EXPECT_EQ(size(*deck, 2), 4);
        EXPECT_EQ(size(*deck, 3), 8);
        EXPECT_EQ(enemies(*deck), 2);
        EXPECT_EQ(deck->typeRangeRules[3][Kind::Enemies].min, 0);
        EXPECT_EQ(deck->typeRangeRules[3][Kind::Enemies].max, 0);
        // Super cards never join a sub-deck and are still dealt.
        EXPECT_EQ(kinds(*deck->preparedDecks[3]).count(AdventureCard::Planets), 0u);
        Ptr<AdventureCard> const super = deck->GetRandomSpecialCard(3);
        ASSERT_TRUE(super);
        EXPECT_TRUE(deck->RemoveCardFromDeck(super.Get(), true));
        // Dealt cards leave their sub-deck.
        Ptr<AdventureCard> const dealt = deck->GetRandomCard(2);
        ASSERT_TRUE(dealt);
        EXPECT_TRUE(deck->RemoveCardFromDeck(dealt.Get(), true));
        EXPECT_EQ(size(*deck, 2), 3);
        deck->ClearPreparedDecks();
        EXPECT_FALSE(deck->GetRandomCard(1));
    }
}

TEST_F(AdventureCardsDeckTest, PhaseOneFollowsTheDeckOrderBefore200AndAShuffledOrderFrom200)
{
    // Four pirates of round 1 named by their order; the rule takes one.
    std::string text;
    for (int i = 0; i < 4; ++i)
        text += "- {type: pirates, round: 1, name: p" + std::to_string(i) + "}\n";
    text += cards("openspace", 1, 10);
    auto chosen = [&](int version, uint32_t s) {
        mission(version, 1);
        seed(s);
        Ptr<KQ::AdventureCardsDeck> const deck = deckOf(text);
        deck->AddTypeRangeRule(1, Kind::Pirates, {1, 1});
        deck->SetCardRoundsCnts(1);
        std::string out;
        for (auto const& card : deck->preparedDecks[1]->GetCards())
            if (auto const& c = dynamic_cast<AdventureCard const&>(*card); c.type == AdventureCard::Pirates)
                out += c.name.c_str();
        return out;
    };
    EXPECT_EQ(chosen(199, 1), "p0");
    EXPECT_EQ(chosen(199, 2), "p0");
    std::set<std::string> picks;
    for (uint32_t s = 1; s < 30; ++s)
        picks.insert(chosen(200, s));
    EXPECT_GT(picks.size(), 1u);
    // The same seed picks the same.
    EXPECT_EQ(chosen(200, 5), chosen(200, 5));
}

TEST_F(AdventureCardsDeckTest, ASpecificRuleComesBeforeItsGroup)
{
    mission(200, 2);
    Ptr<KQ::AdventureCardsDeck> const deck =
        deckOf(cards("pirates", 1, 4) + cards("smugglers", 1, 4) + cards("slavers", 2, 4) + cards("pirates", 2, 4) +
               cards("openspace", 2, 8) + cards("openspace", 1, 4));
    deck->AddTypeRangeRule(2, Kind::Pirates, {0, 0});
    deck->AddTypeRangeRule(2, Kind::Enemies, {1, 3});
    deck->SetCardRoundsCnts(2);
    std::map<AdventureCard::Type, int> all;
    for (auto const& [round, sub] : deck->preparedDecks)
        for (auto const& [kind, n] : kinds(*sub))
            all[kind] += n;
    EXPECT_EQ(all[AdventureCard::Pirates], 0);
    EXPECT_GE(all[AdventureCard::Smugglers] + all[AdventureCard::Slavers], 1);
    EXPECT_LE(all[AdventureCard::Smugglers] + all[AdventureCard::Slavers], 3);
    EXPECT_EQ(size(*deck, 1), 4);
    EXPECT_EQ(size(*deck, 2), 8);
}

TEST_F(AdventureCardsDeckTest, FillingStopsWhenNoCardLeftMayJoin)
{
    // Round 1 wants eight cards; only two may join, the rest are refused pirates.
    mission(200, 1);
    Ptr<KQ::AdventureCardsDeck> const deck = deckOf(cards("openspace", 1, 2) + cards("pirates", 1, 20));
    deck->AddTypeRangeRule(1, Kind::Pirates, {0, 0});
    uint32_t const before = game->GetRandom().state;
    deck->SetCardRoundsCnts(1);
    EXPECT_EQ(size(*deck, 1), 2);
    // Two accepted draws and no endless refusals: a handful of numbers at most.
    Kiln::Random replay(before);
    replay.state = before;
    int draws = 0;
    while (replay.state != game->GetRandom().state && draws < 1000) {
        replay.GetRand();
        ++draws;
    }
    EXPECT_LT(draws, 1000);
}

TEST_F(AdventureCardsDeckTest, PositionRulesImplyTheirCountsAndTheNarrowestGoesFirst)
{
    mission(200, 2);
    for (uint32_t s : {3u, 4u, 5u}) {
        SCOPED_TRACE(s);
        seed(s);
        Ptr<KQ::AdventureCardsDeck> const deck =
            deckOf(cards("openspace", 1, 6) + cards("openspace", 2, 10) + cards("pirates", 2, 3));
        deck->AddPositionRule(2, Kind::Pirates, {1, 4});
        deck->AddPositionRule(2, Kind::Pirates, {1, 1});
        deck->SetCardRoundsCnts(2);
        EXPECT_TRUE(deck->isPrepared);
        std::vector<int> positions;
        for (auto const& card : deck->preparedDecks[2]->GetCards())
            if (auto const& c = dynamic_cast<AdventureCard const&>(*card); c.type == AdventureCard::Pirates)
                positions.push_back(c.flightPosition);
        ASSERT_EQ(positions.size(), 2u);
        std::sort(positions.begin(), positions.end());
        EXPECT_EQ(positions[0], 0);
        EXPECT_GE(positions[1], 1);
        EXPECT_LE(positions[1], 3);
        // The rules lowered the implied {2, 2}.
        EXPECT_EQ(deck->typeRangeRules[2][Kind::Pirates].max, 0);
    }
    // A range with no free place places nothing and draws nothing.
    Ptr<KQ::AdventureCardsDeck> const deck = deckOf(cards("pirates", 1, 2) + cards("openspace", 1, 8));
    deck->AddPositionRule(1, Kind::Pirates, {3, 2});
    deck->SetCardRoundsCnts(1);
    for (auto const& card : deck->preparedDecks[1]->GetCards())
        EXPECT_EQ(dynamic_cast<AdventureCard const&>(*card).flightPosition, -1);
}

}  // namespace
