// The overview of the cards seen while building: the seen cards face up first, then the rest
// of the deck face down by round, the grid's columns by the number of cards, a revealed
// card leaving it, and the Back key.
#include "KQAdventureCardSupport.h"

#include "KQAdventureCard.h"
#include "KQPlayer.h"
#include "KQSeenCardsOverviewScene.h"

#include "TEV/TEVArea.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class SeenCardsOverviewTest : public AdventureCardsTest {
protected:
    void SetUp() override
    {
        AdventureCardsTest::SetUp();
        me = new KQ::Player;
        me->SetID(Kiln::PlayerID(0));
        session->AddPlayer(me.Get());
        session->SetThisPlayer(me.Get());
        // Round III first in the file: the overview orders by round, not by deck order.
        deck = deckOf(
            "- {type: stardust, round: 3}\n"
            "- {type: openspace, round: 1}\n"
            "- {type: epidemic, round: 2}\n"
            "- {type: sabotage, round: 1}\n");
    }
    void TearDown() override
    {
        deck = nullptr;
        me = nullptr;
        AdventureCardsTest::TearDown();
    }
    KQ::AdventureCard* inDeck(KQ::AdventureCard::Type kind) const
    {
        for (auto const& card : deck->GetCards())
            if (auto* adventure = dynamic_cast<KQ::AdventureCard*>(card.Get()); adventure && adventure->type == kind)
                return adventure;
        return nullptr;
    }
    static std::vector<int> kinds(const KQ::SeenCardsOverviewScene& overview)
    {
        std::vector<int> out;
        for (Ptr<KQ::AdventureCard> const& card : overview.GetCards())
            out.push_back(int(card->type) * (card->IsFaceUp() ? -1 : 1));
        return out;
    }

    Ptr<KQ::Player> me;
    Ptr<KQ::AdventureCardsDeck> deck;
};

TEST_F(SeenCardsOverviewTest, SeenCardsComeFirstFaceUpThenTheRestFaceDownByRound)
{
    ASSERT_EQ(deck->GetDeckSize(), 4);
    // A seen card still in the deck, and one the deck no longer holds.
    me->AddCardSeen(inDeck(KQ::AdventureCard::Epidemic));
    Ptr<KQ::AdventureCardsDeck> gone = deckOf("- {type: junkyard, round: 1}\n");
    me->AddCardSeen(Ptr<KQ::AdventureCard>(static_cast<KQ::AdventureCard*>(gone->GetTopCard().Get())));
    KQ::SeenCardsOverviewScene overview(deck.Get(), 10, 10);
    // Face up shown negative.
    EXPECT_EQ(kinds(overview), (std::vector<int>{-KQ::AdventureCard::Epidemic, -KQ::AdventureCard::Junkyard,
                                                 KQ::AdventureCard::OpenSpace, KQ::AdventureCard::Sabotage,
                                                 KQ::AdventureCard::Stardust}));
    for (Ptr<KQ::AdventureCard> const& card : overview.GetCards())
        EXPECT_EQ(card->GetParent(), nullptr) << "copies, not the deck's own cards";
}

TEST_F(SeenCardsOverviewTest, ColumnsGrowWithTheNumberOfCards)
{
    struct Row {
        int cards, columns;
    };
    for (Row const row : {Row{1, 3}, Row{6, 3}, Row{7, 4}, Row{12, 4}, Row{13, 5}, Row{30, 5}})
        EXPECT_EQ(KQ::SeenCardsOverviewScene::Columns(row.cards), row.columns) << row.cards;
}

TEST_F(SeenCardsOverviewTest, ARevealedCardLeavesTheOverviewAndTheLastHidesTheEye)
{
    KQ::SeenCardsOverviewScene overview(deck.Get(), 10, 10);
    overview.loadResources();
    ASSERT_NE(overview.GetEyeButton(), nullptr);
    // An equal card: the first copy of its kind goes, the others keep their order.
    Ptr<KQ::AdventureCardsDeck> other = deckOf("- {type: sabotage, round: 1}\n- {type: sabotage, round: 1}\n");
    overview.RemoveCard(static_cast<KQ::AdventureCard*>(other->GetTopCard().Get()));
    EXPECT_EQ(kinds(overview), (std::vector<int>{KQ::AdventureCard::OpenSpace, KQ::AdventureCard::Epidemic,
                                                 KQ::AdventureCard::Stardust}));
    overview.RemoveCard(nullptr);
    EXPECT_EQ(overview.GetCards().size(), 3u) << "nothing to remove";
    EXPECT_TRUE(overview.GetEyeButton()->IsVisible());
    overview.RemoveCard(inDeck(KQ::AdventureCard::OpenSpace));
    overview.RemoveCard(inDeck(KQ::AdventureCard::Epidemic));
    EXPECT_TRUE(overview.GetEyeButton()->IsVisible());
    overview.RemoveCard(inDeck(KQ::AdventureCard::Stardust));
    EXPECT_TRUE(overview.GetCards().empty());
    EXPECT_FALSE(overview.GetEyeButton()->IsVisible()) << "no card left: no eye";
}

TEST_F(SeenCardsOverviewTest, TheBackKeyClosesOnlyAnOpenOverview)
{
    KQ::SeenCardsOverviewScene overview(deck.Get(), 10, 10);
    overview.loadResources();
    EXPECT_FALSE(overview.OnBackButtonTapped());
    overview.Show();
    EXPECT_TRUE(overview.IsShown());
    EXPECT_TRUE(overview.OnBackButtonTapped());
    EXPECT_FALSE(overview.IsShown());
    EXPECT_FALSE(overview.OnBackButtonTapped());
}

}  // namespace
