// The card manager: dealing the piles of a round (super cards, campaign overrides, the
// whole deck in one pile), the flight deck made of them (order, shuffle, rule positions),
// revealing and playing cards, the end of a flight, the snapshot and a damaged deck file.
#include "KQAdventureCardSupport.h"
#include "KQRecordBytes.h"

#include "KQAdventureCard.h"
#include "KQAdventureCardManager.h"
#include "KQAdventureCardPile.h"

#include "../support/TraceCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using KQ::AdventureCard;

// Checks the card manager from outside: a test writes a deck and the wanted counts into the
// manager's fields, has it deal piles, stack them into the flight deck and play from it, and reads
// the result back. The helpers turn piles and decks into short strings, so that one comparison
// covers content and order. Version, ship class and seed come from the base fixture and have to be
// set before the call that depends on them.
class AdventureCardManagerTest : public AdventureCardsTest {
protected:
    void SetUp() override
    {
        // The game and the session have to stand first. The manager is a plain member, built
        // before this call, and Clear runs on it only once there is a game.
        AdventureCardsTest::SetUp();
        manager.Clear();
    }
    void TearDown() override
    {
        // The used manager is replaced while game and session are still up, so that the cards it
        // held are let go before the session. Left to the destructor, that would come only after
        // TearDown.
        manager = KQ::AdventureCardManager();
        AdventureCardsTest::TearDown();
    }
    // A deck of n ordinary and s super cards of each level; ordinary cards are open space,
    // super cards planets, so that piles show which is which.
    void fill(int ordinary, int super)
    {
        // Within a level the ordinary cards come before the super ones: fill(12, 6) gives 18 cards
        // of level 1, then of 2, then of 3, 54 in all.
        std::string text;
        for (int level = 1; level <= 3; ++level)
            text += cards("openspace", level, ordinary) + cards("planets", level, super, true);
        manager.deck = deckOf(text);
    }
    // Per pile: "1S" a super card of level 1, "2" an ordinary one of level 2; in pile order.
    std::vector<std::string> piles() const
    {
        std::vector<std::string> out;
        for (Ptr<KQ::AdventureCardPile> const& pile : manager.piles) {
            std::string line;
            for (Ptr<AdventureCard> const& card : pile->GetCards())
                line += (line.empty() ? "" : " ") + std::to_string(card->round) + (card->isSuper ? "S" : "");
            out.push_back(line);
        }
        return out;
    }
    std::vector<int> rounds(KQ::AdventureCardsDeck const& deck) const
    {
        std::vector<int> out;
        for (auto const& card : deck.GetCards())
            out.push_back(dynamic_cast<AdventureCard const&>(*card).round);
        return out;
    }
    // Names from index 0, the bottom of the deck, to the top card. The cast to a reference throws
    // std::bad_cast for a card of another class, so such a card fails the test.
    std::vector<std::string> names(KQ::AdventureCardsDeck const& deck) const
    {
        std::vector<std::string> out;
        for (auto const& card : deck.GetCards())
            out.push_back(dynamic_cast<AdventureCard const&>(*card).name.c_str());
        return out;
    }

    KQ::AdventureCardManager manager;
};

TEST_F(AdventureCardManagerTest, PilesOfEachRoundByDefaultSuperCountsAndOverrides)
{
    // super counts the super cards per level, level 1 first: {0, 3, 0} is three of level 2. pile
    // and secret map a level to a card count: {{1, 0}} takes the level-1 card out of the piles,
    // {{2, 3}} in secret changes just the last pile.
    struct Case {
        const char* what;
        int shipClass;
        std::vector<int> super;
        std::map<int, int> pile, secret;
        std::vector<std::string> piles;
    };
    // The last pile never holds a super card. A share larger than the places of its level goes on
    // into the lower levels: with ten super cards, the first pile's share of 4 takes both level-3
    // places, then the level-2 and the level-1 place, giving "1S 2S 3S 3S".
    std::vector<Case> const cases = {
        {"round 1", 1, {0, 0, 0}, {}, {}, {"1 1", "1 1", "1 1", "1 1"}},
        {"round 2", 2, {0, 0, 0}, {}, {}, {"1 2 2", "1 2 2", "1 2 2", "1 2 2"}},
        {"round 3", 3, {0, 0, 0}, {}, {}, {"1 2 3 3", "1 2 3 3", "1 2 3 3", "1 2 3 3"}},
        {"class IIIA is round 3", 4, {0, 0, 0}, {}, {}, {"1 2 3 3", "1 2 3 3", "1 2 3 3", "1 2 3 3"}},
        {"round 2, three super cards", 2, {0, 3, 0}, {}, {}, {"1 2S 2", "1 2S 2", "1 2S 2", "1 2 2"}},
        // Five over three piles with a divisor of three: 2, 1, 1 (one left unassigned above).
        {"round 1, five super cards", 1, {5, 0, 0}, {}, {}, {"1S 1S", "1S 1", "1S 1", "1 1"}},
        // Ten give shares 4, 2, 2; seven give 3, 2, 1.
        {"round 3, ten super cards", 3, {0, 0, 10}, {}, {}, {"1S 2S 3S 3S", "1 2 3S 3S", "1 2 3S 3S", "1 2 3 3"}},
        {"round 3, seven super cards", 3, {0, 0, 7}, {}, {}, {"1 2S 3S 3S", "1 2 3S 3S", "1 2 3S 3", "1 2 3 3"}},
        {"no level-1 cards", 2, {0, 0, 0}, {{1, 0}}, {}, {"2 2", "2 2", "2 2", "2 2"}},
        {"a secret pile of three level-2 cards", 2, {0, 3, 0}, {}, {{2, 3}}, {"1 2S 2", "1 2S 2", "1 2S 2", "1 2 2 2"}},
        {"an unknown class deals nothing", 0, {3, 3, 3}, {}, {}, {"", "", "", ""}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Version 148 keeps the shares in pile order.
        mission(148, c.shipClass);
        manager.Clear();
        // Large enough that no row runs short: ten super cards take six of level 3, exactly the
        // number made here, and round 1 without super cards takes eight of the twelve ordinary
        // level-1 cards.
        fill(12, 6);
        manager.superCardsCnt = c.super;
        manager.pileCardCounts = c.pile;
        manager.secretPileCardCounts = c.secret;
        // The cast lets the table use 0, which is no known class and is expected to give four
        // empty piles, not fewer piles.
        manager.InitPiles(4, KQ::ShipPlan::Type(c.shipClass));
        EXPECT_EQ(piles(), c.piles);
        for (size_t i = 0; i < manager.piles.size(); ++i)
            EXPECT_EQ(manager.piles[i]->pileIndex, int(i));
    }
}

TEST_F(AdventureCardManagerTest, SuperSharesAreShuffledFromVersion149AndTheSameSeedDealsTheSame)
{
    // One whole deal from a cleared manager. The seed is set last before InitPiles, so the draws
    // start from the same state whatever the setup used.
    auto deal = [&](uint32_t s) {
        mission(149, 2);
        manager.Clear();
        fill(12, 6);
        manager.superCardsCnt = {0, 2, 0};
        seed(s);
        manager.InitPiles(4, KQ::ShipPlan::TypeII);
        std::vector<std::string> ids;
        for (Ptr<KQ::AdventureCardPile> const& pile : manager.piles) {
            std::string line;
            for (Ptr<AdventureCard> const& card : pile->GetCards())
                line += std::to_string(manager.deck->GetCardIndex(card.Get())) + "/" + std::to_string(card->round);
            ids.push_back(line + "|" + std::to_string(pile->GetCards().size()));
        }
        return std::make_pair(piles(), ids);
    };
    auto const first = deal(7);
    // Here the seed decides which piles get the super cards, so the test names none of them: it
    // compares two deals and then counts the S marks over the piles.
    EXPECT_EQ(first, deal(7));
    // Two shares over three piles, still never the last pile.
    int supers = 0;
    for (std::string const& pile : first.first)
        supers += int(std::count(pile.begin(), pile.end(), 'S'));
    EXPECT_EQ(supers, 2);
    EXPECT_EQ(first.first.back(), "1 2 2");
}

TEST_F(AdventureCardManagerTest, TheWholeDeckInOnePileAndItsLargeLayoutWraps)
{
    fill(10, 0);
    // With this flag the pile count and class passed below do not matter: four piles are asked
    // for, and one comes out with the 3 * 10 cards of the deck.
    manager.loadPileFromDeck = true;
    manager.InitPiles(4, KQ::ShipPlan::TypeI);
    ASSERT_EQ(manager.piles.size(), 1u);
    EXPECT_TRUE(manager.deck->IsEmpty());
    KQ::AdventureCardPile& pile = *manager.piles.front();
    ASSERT_EQ(pile.GetCards().size(), 30u);
    // The first card of the deck stays first.
    EXPECT_EQ(pile.GetCards().front()->round, 1);

    // Spread over a screen, thirty cards keep a positive size and stay inside it.
    Ptr<TEV::Component> const screen = new TEV::Component;
    screen->SetSize(1536, 2048);
    screen->Add(Kiln::RefCountedPtr<TEV::Component>(&pile));
    pile.SetupModeLarge(false);
    for (Ptr<AdventureCard> const& card : pile.GetCards()) {
        // GetX is the middle of a card, so half the scaled width to either side gives its edges.
        // The scale is checked on its own because a card shrunk to nothing could pass both edge
        // checks.
        float const scale = card->modelValues[TEV::Component::PARAM_SCALE_X];
        EXPECT_GT(scale, 0.0f);
        EXPECT_GE(card->GetX() - scale * card->GetWidth() / 2, 0.0f);
        EXPECT_LE(card->GetX() + scale * card->GetWidth() / 2, 1536.0f);
    }
}

TEST_F(AdventureCardManagerTest, LargeLayoutOfTwoCardsMatchesItsMeasures)
{
    struct Case {
        float height;
        float cardWidth, cardHeight;
    };
    // At height 3000 the scale is 2: 2 * 600 + 64 is 1264, which leaves 50 on either side of 1364,
    // and the centres are 350 and 1014. At height 1536 the scale is 268 / 462, about 0.58: the
    // cards are about 174 wide and the centres lie near 563 and 801.
    for (Case const c : {Case{3000, 600, 924}, Case{1536, 268 * 300.0f / 462.0f, 268}}) {
        SCOPED_TRACE(c.height);
        Ptr<KQ::AdventureCardPile> const pile = new KQ::AdventureCardPile(0);
        for (int i = 0; i < 2; ++i) {
            Ptr<AdventureCard> const card = new AdventureCard;
            card->SetSize(300, 462);
            pile->Add(Kiln::RefCountedPtr<TEV::Component>(card.Get()));
        }
        Ptr<TEV::Component> const screen = new TEV::Component;
        screen->SetSize(1364, c.height);
        screen->Add(Kiln::RefCountedPtr<TEV::Component>(pile.Get()));
        pile->SetupModeLarge(false);
        auto const cards = pile->GetCards();
        EXPECT_NEAR(cards[0]->modelValues[TEV::Component::PARAM_SCALE_X] * 300, c.cardWidth, 0.01);
        EXPECT_NEAR(cards[0]->modelValues[TEV::Component::PARAM_SCALE_Y] * 462, c.cardHeight, 0.01);
        EXPECT_FLOAT_EQ(cards[0]->GetY(), c.height / 4);
        float const left = (1364 - (2 * c.cardWidth + 64)) / 2;
        EXPECT_NEAR(cards[0]->GetX(), left + c.cardWidth / 2, 0.01);
        EXPECT_NEAR(cards[1]->GetX(), left + c.cardWidth * 1.5f + 64, 0.01);
    }
}

TEST_F(AdventureCardManagerTest, TheFlightDeckStacksThePilesAndIsShuffledOnlyAsAsked)
{
    mission(199, 1);
    game->missionHandler->description.advCardsShuffling = false;
    manager.deck = deckOf(
        "- {type: openspace, round: 1, name: a}\n- {type: openspace, round: 1, name: b}\n"
        "- {type: openspace, round: 1, name: c}\n- {type: openspace, round: 1, name: d}\n");
    manager.CreatePileFromIds(
        {manager.deck->GetCardOnIndex(0)->GetComponentID(), manager.deck->GetCardOnIndex(1)->GetComponentID()});
    // The same two indices name other cards now: the first call took a and b out of the deck, so c
    // and d have moved to index 0 and 1.
    manager.CreatePileFromIds(
        {manager.deck->GetCardOnIndex(0)->GetComponentID(), manager.deck->GetCardOnIndex(1)->GetComponentID()});
    manager.piles[1]->AddEye(1);
    manager.ConvertPilesToFlightDeck();
    EXPECT_TRUE(manager.piles.empty());
    // Bottom to top: pile 0 turned over, then pile 1 turned over.
    EXPECT_EQ(names(*manager.flightDeck), (std::vector<std::string>{"b", "a", "d", "c"}));
    // The eye mark left the card with the pile.
    for (auto const& card : manager.flightDeck->GetCards())
        for (auto const& child : card->GetChildren())
            EXPECT_FALSE(dynamic_cast<TEV::MultiArea*>(child.Get()));

    // Version 200 without rules reverses the deck: the bottom card takes place 0, the top.
    mission(200, 1);
    // A flight deck already there is kept and used, as the shuffling test relies on, so the old
    // one has to go for the result to hold the new pile alone.
    manager.flightDeck = nullptr;
    manager.deck = deckOf(cards("openspace", 1, 0));
    // LoadFromCfg adds to the deck, so three calls with one record each build a, b, c. The parsed
    // config is a temporary that lives until the end of the statement, long enough for the call.
    for (const char* n : {"a", "b", "c"})
        manager.deck->LoadFromCfg(*yaml(std::string("- {type: openspace, round: 1, name: ") + n + "}\n"), "t");
    manager.CreatePileFromIds({manager.deck->GetCardOnIndex(0)->GetComponentID(),
                               manager.deck->GetCardOnIndex(1)->GetComponentID(),
                               manager.deck->GetCardOnIndex(2)->GetComponentID()});
    manager.ConvertPilesToFlightDeck();
    // Turning the pile over gives c, b, a; the reversal brings back a, b, c, with c on top.
    EXPECT_EQ(names(*manager.flightDeck), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(AdventureCardManagerTest, ShufflingStopsAtACardOfTheRoundOrAfterCountLessOneTries)
{
    mission(199, 2);
    // No card of round 2: the deck is shuffled three times (four cards) and left so.
    manager.flightDeck = deckOf(cards("openspace", 1, 4));
    uint32_t const start = 99;
    seed(start);
    manager.ConvertPilesToFlightDeck();
    // The replay starts from the same state as the game's generator and makes the expected draws:
    // four cards take three draws per shuffle, three shuffles make nine. Equal states at the end
    // show the number of draws without looking at the order of the cards.
    Kiln::Random replay(start);
    replay.state = start;
    for (int i = 0; i < 3 * 3; ++i)
        replay.GetRand();
    EXPECT_EQ(game->GetRandom().state, replay.state);

    // One card is never shuffled.
    manager.flightDeck = deckOf(cards("openspace", 1, 1));
    // One card allows 1 - 1 = 0 tries, so the generator must not have moved.
    seed(start);
    manager.ConvertPilesToFlightDeck();
    EXPECT_EQ(game->GetRandom().state, start);

    // With a card of the round among them, the top card is of the round when it stops early.
    manager.flightDeck = deckOf(cards("openspace", 1, 5) + cards("openspace", 2, 5));
    seed(start);
    manager.ConvertPilesToFlightDeck();
    EXPECT_EQ(dynamic_cast<AdventureCard&>(*manager.flightDeck->GetTopCard()).round, 2);
}

TEST_F(AdventureCardManagerTest, RulePositionsTakeTheirPlacesAndTheOthersFillTheRest)
{
    manager.flightDeck = deckOf(
        "- {type: openspace, round: 1, name: a}\n- {type: openspace, round: 1, name: b}\n"
        "- {type: openspace, round: 1, name: c}\n- {type: openspace, round: 1, name: d}\n"
        "- {type: openspace, round: 1, name: e}\n");
    auto at = [&](int i) { return &dynamic_cast<AdventureCard&>(*manager.flightDeck->GetCardOnIndex(i)); };
    // Positions count from the top, while the indices count from the bottom: b is to be third from
    // the top and d the top card.
    at(1)->flightPosition = 2;
    at(3)->flightPosition = 0;
    manager.SetPredefinedPositions();
    // a 1, b 2, c 3, d 0, e 4: from the top d, a, b, c, e.
    EXPECT_EQ(names(*manager.flightDeck), (std::vector<std::string>{"e", "c", "b", "a", "d"}));
    // Afterwards the cards without a rule have a position too, and it runs against the index:
    // position = 4 - index.
    std::vector<int> positions;
    for (auto const& card : manager.flightDeck->GetCards())
        positions.push_back(dynamic_cast<AdventureCard&>(*card).flightPosition);
    EXPECT_EQ(positions, (std::vector<int>{4, 3, 2, 1, 0}));
}

TEST_F(AdventureCardManagerTest, RevealPlayAndTheEndOfAFlight)
{
    manager.flightDeck = deckOf("- {type: openspace, round: 1, name: a}\n- {type: meteoric, round: 1, name: b}\n");
    EXPECT_FALSE(manager.PlayCard(false));
    // The last record is the top of the deck, so b is revealed first. Before this call PlayCard
    // had nothing to give, although the deck held two cards.
    Ptr<AdventureCard> const top = manager.PreviewNextCard(false);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->name, "b");
    EXPECT_TRUE(manager.IsCardPreviewed());
    EXPECT_TRUE(top->IsFaceUp());
    EXPECT_EQ(manager.PlayCard(false), top);
    // One reveal allows one play: a is still in the flight deck but would have to be previewed
    // first.
    EXPECT_FALSE(manager.PlayCard(false));
    EXPECT_FALSE(manager.IsCardPreviewed());
    EXPECT_EQ(names(*manager.playedFlightDeck), (std::vector<std::string>{"b"}));

    // Ends the flight: the played b moves on to playedDeck, while the unplayed a goes away with
    // the flight deck and is not counted as played.
    manager.TrashPlayedFlightDeck();
    EXPECT_FALSE(manager.flightDeck);
    EXPECT_TRUE(manager.playedFlightDeck->IsEmpty());
    EXPECT_EQ(names(*manager.playedDeck), (std::vector<std::string>{"b"}));
    // A dropped flight deck reveals nothing, and the next flight makes it again.
    EXPECT_FALSE(manager.PreviewNextCard(true));
    manager.deck = deckOf(cards("openspace", 1, 2));
    manager.InitPiles(1, KQ::ShipPlan::TypeI);
    ASSERT_TRUE(manager.ConvertPilesToFlightDeck());
    EXPECT_EQ(manager.flightDeck->GetDeckSize(), 2);
}

TEST_F(AdventureCardManagerTest, SnapshotsRestorePilesAndPlayedCardsAndDamagedOnesAreRefused)
{
    fill(4, 0);
    std::vector<TEV::ComponentID> ids;
    for (auto const& card : manager.deck->GetCards())
        ids.push_back(card->GetComponentID());
    KQ::AdventureCardsState state;
    // Card 0 is named twice, in the first pile and among the played ones, and 9999 and 8888 belong
    // to no card. The piles win over the played deck, so the sizes become 2, 1 and 1.
    state.pileIds = {{ids[0], ids[1]}, {ids[2], 9999}};
    state.playedDeckIds = {ids[3], ids[0], 8888};
    KQ::AdventureCardsState read;
    ASSERT_EQ(RecordBytes::read(RecordBytes::write(state), read), Kiln::SERIALIZATION_OK);
    EXPECT_EQ(read.pileIds, state.pileIds);
    EXPECT_EQ(read.playedDeckIds, state.playedDeckIds);

    manager.SetFromAdventureCardsState(read);
    ASSERT_EQ(manager.piles.size(), 2u);
    EXPECT_EQ(manager.piles[0]->GetCards().size(), 2u);
    // Unknown ids and cards already dealt add nothing.
    EXPECT_EQ(manager.piles[1]->GetCards().size(), 1u);
    EXPECT_EQ(manager.playedDeck->GetDeckSize(), 1);
    EXPECT_EQ(manager.GetPileOrder(manager.piles[1].Get()), 1);
    EXPECT_EQ(manager.GetPileOrder(nullptr), -1);

    // A count beyond any deck is refused at once; a cut record keeps what it read.
    std::string const bytes = RecordBytes::write(state);
    std::string huge = bytes;
    uint64_t const many = uint64_t(1) << 40;
    // The record starts with the number of piles in eight bytes. With 2^40 there, the read gives
    // an error and an empty list, although read still held two piles from before.
    huge.replace(0, 8, std::string(reinterpret_cast<const char*>(&many), 8));
    EXPECT_EQ(RecordBytes::read(huge, read), Kiln::SerializationResult(2));
    EXPECT_TRUE(read.pileIds.empty());
    // Eight bytes for the number of piles, eight for the number of ids in the first, four for its
    // first id and two of the next: the cut falls inside the second id. Both piles are already in
    // the list, the first id is kept, and the broken one reads as -1.
    EXPECT_NE(RecordBytes::read(bytes.substr(0, 8 + 8 + 4 + 2), read), Kiln::SERIALIZATION_OK);
    ASSERT_EQ(read.pileIds.size(), 2u);
    EXPECT_EQ(read.pileIds[0][0], ids[0]);
    EXPECT_EQ(read.pileIds[0][1], TEV::ComponentID(-1));
}

TEST_F(AdventureCardManagerTest, ADamagedOrMissingDeckFileGivesATraceLineAndAnEmptyDeck)
{
    struct Case {
        const char* what;
        const char* text;
        int cards;
    };
    // The last row mixes one good record with a mapping that has no type and a record that is a
    // sequence; those two are passed over and the good one still counts.
    Case const cases[] = {
        {"not YAML", "- {type: openspace, round: 1\n", 0},
        {"not a list", "type: openspace\n", 0},
        {"a record without a kind", "- {type: openspace, round: 1}\n- {round: 2}\n- [planets]\n", 1},
    };
    int n = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row has a file name of its own, so a trace line with that path can only be about
        // this row.
        std::string const name = "damaged_deck" + std::to_string(n++) + ".yaml";
        plant(name, c.text);
        std::string const path = "ram://" + name;
        TraceCapture trace;
        manager.LoadDeckFromCfg(path.c_str());
        EXPECT_EQ(manager.deck->GetDeckSize(), c.cards);
        bool named = false;
        for (std::string const& line : TraceCapture::lines())
            named = named || line.find(path) != std::string::npos;
        EXPECT_TRUE(named);
    }
    TraceCapture trace;
    // The last row left one card in the deck, so an empty deck here also shows that a failed load
    // does not keep the old cards.
    manager.LoadDeckFromCfg("advCards/no_such_deck.yaml");
    EXPECT_TRUE(manager.deck->IsEmpty());
    EXPECT_FALSE(TraceCapture::lines().empty());
}

}  // namespace
