// Decks, slots and rows: the shuffled order for a fixed seed (also when the generator gives
// exactly 1.0), the arrangement styles, the pile's edges, slots and rows laid out, and a
// card moved from a deck into a row's slot drawn there in the very next frame.
#include "TEVBoardTestSupport.h"
#include "TEVRecordingDrawTest.h"
#include "TEVTestGame.h"

#include "TEV/TEVCard.h"
#include "TEV/TEVCardDeck.h"
#include "TEV/TEVCardRow.h"
#include "TEV/TEVCardSlot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

using TEV::Card;
using TEV::CardDeck;
using TEV::CardRow;
using TEV::CardSlot;
using TEV::Component;
using RC = Kiln::RefCountedPtr<Component>;

// A deck of n 40 x 60 cards named "0" (bottom) to "n-1".
Ptr<CardDeck> numberedDeck(int n)
{
    // Cards are added with false, which leaves them unarranged. Tests that look at places or
    // angles call ArrangeCards themselves.
    Ptr<CardDeck> deck = new CardDeck;
    for (int i = 0; i < n; ++i) {
        Ptr<Card> card = new Card;
        card->SetSize(40, 60);
        card->SetName(Kiln::String::Format("%d", i));
        deck->AddCardToDeck(card.Get(), false);
    }
    return deck;
}

std::vector<int> order(const CardDeck& deck)
{
    // Listed from the bottom card to the top one, each card read back as the number in its name.
    std::vector<int> out;
    for (const Kiln::RefCountedPtr<Card>& card : deck.GetCards())
        out.push_back(atoi(card->GetName().c_str()));
    return out;
}

std::vector<int> childOrder(const CardDeck& deck)
{
    // The same reading taken from the component tree, whose order decides what is drawn over what.
    // It has to match the pile after every change.
    std::vector<int> out;
    for (const Kiln::RefCountedPtr<Component>& child : deck.GetChildren())
        out.push_back(atoi(child->GetName().c_str()));
    return out;
}

TEST(CardDeck, AFixedSeedShufflesToTheSameOrderAndTheChildrenFollowThePile)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    std::vector<std::vector<int>> orders;
    for (int run = 0; run < 2; ++run) {
        // The generator is replaced in each run, just before the deck is made and shuffled, so
        // both shuffles start from the same state.
        game->GetRandom() = Kiln::Random(20261217u);
        Ptr<CardDeck> deck = numberedDeck(10);
        deck->ShuffleDeck();
        orders.push_back(order(*deck));
        EXPECT_EQ(childOrder(*deck), orders.back()) << "the top card draws last";
    }
    EXPECT_EQ(orders[0], orders[1]) << "replays deal the same order";
    // Sorting a copy and comparing it with 0 to 9 shows that no card was lost or doubled. The
    // check against the unsorted identity rules out a shuffle that does nothing.
    std::vector<int> sorted = orders[0];
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> identity(10);
    std::iota(identity.begin(), identity.end(), 0);
    EXPECT_EQ(sorted, identity) << "a permutation";
    EXPECT_NE(orders[0], identity);
    // This generator's order for the seed: it must never change, or saved games deal
    // differently on replay.
    EXPECT_EQ(orders[0], (std::vector<int>{6, 1, 3, 2, 7, 4, 0, 8, 5, 9}));
}

TEST(CardDeck, ADrawOfExactlyOneSwapsWithThePositionItselfAndStaysInTheDeck)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    // The draws for positions 1, 2 and 3 of a four-card deck: the last gives 1.0.
    for (int drawNumber = 1; drawNumber <= 3; ++drawNumber) {
        // Primes the game's generator so that the chosen one of the three draws gives 1.0, the
        // case in which a scaled index runs one past the end.
        game->GetRandom().state = TEV::test::stateGivingOne(drawNumber);
        // The probe is a copy, so reading the draws ahead leaves the game's own generator where it
        // was and the shuffle gets the same three values.
        Kiln::Random probe = game->GetRandom();
        std::vector<float> draws;
        for (int i = 0; i < 3; ++i)
            draws.push_back(probe.GetRand());
        // Makes sure the priming worked. Without an exact 1.0 the rest would pass without touching
        // the edge.
        ASSERT_EQ(draws[size_t(drawNumber - 1)], 1.0f);

        Ptr<CardDeck> deck = numberedDeck(4);
        deck->ShuffleDeck();
        const std::vector<int> got = order(*deck);
        // The expected order, swapping by the same draws, 1.0 as the last index.
        std::vector<int> expected{0, 1, 2, 3};
        for (size_t p = 1; p < 4; ++p)
            std::swap(expected[p], expected[std::min(size_t(draws[p - 1] * float(p + 1)), p)]);
        EXPECT_EQ(got, expected) << "1.0 at draw " << drawNumber;
        EXPECT_EQ(deck->GetDeckSize(), 4);
    }
}

TEST(CardDeck, ThePilesEdgesAnswerNullAndTouchNothing)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    // Components made now take ids.
    game->StartEventSession();
    Ptr<CardDeck> empty = new CardDeck;
    EXPECT_EQ(empty->TakeTopCard(), nullptr);
    EXPECT_EQ(empty->GetTopCard(), nullptr);

    Ptr<CardDeck> one = numberedDeck(1);
    // Held by a counted pointer, so the card outlives its removal and its parent can still be
    // checked.
    const Kiln::RefCountedPtr<Card> only = one->GetTopCard();
    EXPECT_EQ(one->TakeTopCard().Get(), only.Get());
    EXPECT_TRUE(one->IsEmpty());
    EXPECT_EQ(only->GetParent(), nullptr);

    Ptr<CardDeck> deck = numberedDeck(5);
    Ptr<CardDeck> other = numberedDeck(2);
    const Kiln::RefCountedPtr<Card> foreign = other->GetTopCard();
    // Removing a card that lies in another deck returns null and must leave it there: the other
    // deck keeps both cards and stays the parent.
    EXPECT_EQ(deck->RemoveCardFromDeck(foreign.Get(), true), nullptr);
    EXPECT_EQ(deck->RemoveCardFromDeck(nullptr, true), nullptr);
    EXPECT_EQ(other->GetDeckSize(), 2);
    EXPECT_EQ(foreign->GetParent(), other.Get());

    // Counting from the top starts at 1, counting by index starts at 0 from the bottom. With five
    // cards the valid ranges are 1 to 5 and 0 to 4, and the nth card from the top has index 5 - n.
    EXPECT_EQ(deck->GetNthCardFromTop(0), nullptr);
    EXPECT_EQ(deck->GetNthCardFromTop(6), nullptr);
    EXPECT_EQ(deck->GetNthCardFromTop(5).Get(), deck->GetCardOnIndex(0).Get()) << "the bottom card";
    EXPECT_EQ(deck->GetNthCardFromTop(1).Get(), deck->GetTopCard().Get());
    EXPECT_EQ(deck->GetCardOnIndex(-1), nullptr);
    EXPECT_EQ(deck->GetCardOnIndex(5), nullptr);
    EXPECT_EQ(deck->GetCardIndex(foreign.Get()), -1);

    const Kiln::RefCountedPtr<Card> fourth = deck->GetCardOnIndex(3);
    // A real id is needed first, or the lookup by id would prove nothing. The card in the other
    // deck has an id too, yet this deck does not find it.
    ASSERT_GE(fourth->GetComponentID(), 0);
    EXPECT_EQ(deck->GetCardByID(fourth->GetComponentID()).Get(), fourth.Get());
    EXPECT_EQ(deck->GetCardByID(foreign->GetComponentID()), nullptr);

    // A card from the middle: the others keep their order.
    deck->RemoveCardFromDeck(deck->GetCardOnIndex(2).Get(), false);
    EXPECT_EQ(order(*deck), (std::vector<int>{0, 1, 3, 4}));
    // The foreign card was the top of a two-card deck, so its name is 1 as well, hence the two
    // ones. It enters at index 0 and moves the others up by one.
    deck->AddCardToDeckBottom(foreign.Get(), false);
    EXPECT_EQ(order(*deck), (std::vector<int>{1, 0, 1, 3, 4}));
    EXPECT_EQ(childOrder(*deck), order(*deck)) << "drawing order follows the pile";
}

TEST(CardDeck, MergingTakesTheOtherDecksCardsFromItsTopAndADeckCannotMergeWithItself)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    Ptr<CardDeck> deck = numberedDeck(2);
    Ptr<CardDeck> other = numberedDeck(3);
    // The other deck gives up its top card each time and it lands on top here, so its order turns
    // round: 0, 1, 2 arrives as 2, 1, 0 above the original 0, 1.
    deck->MergeWithDeck(other);
    EXPECT_EQ(order(*deck), (std::vector<int>{0, 1, 2, 1, 0}));
    EXPECT_TRUE(other->IsEmpty());
    EXPECT_TRUE(other->GetChildren().empty());
    deck->MergeWithDeck(deck);
    EXPECT_EQ(deck->GetDeckSize(), 5) << "no endless loop, nothing lost";

    // Clearing has to empty both the pile and the component tree, or removed cards would still be
    // drawn.
    deck->ClearDeck();
    EXPECT_TRUE(deck->IsEmpty());
    EXPECT_TRUE(deck->GetChildren().empty());
}

TEST(CardDeck, ArrangementStylesPlaceTurnAndFitTheCards)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    constexpr float kPi = 3.14159265f;

    // Neat, tapped down: every card upside down at the centre.
    Ptr<CardDeck> neat = numberedDeck(3);
    neat->SetDeckType(CardDeck::DECK_NEAT);
    neat->SetTapDirection(CardDeck::TAP_DOWN);
    neat->SetCardFacing(Card::FaceUp);
    neat->ArrangeCards();
    for (const Kiln::RefCountedPtr<Card>& card : neat->GetCards()) {
        EXPECT_FLOAT_EQ(card->GetAngle(), -kPi);
        // The deck keeps its default size here, and its centre is at (100, 100). Arranging also
        // moves each card's pivot to the middle, which makes this position the card's centre.
        EXPECT_FLOAT_EQ(card->GetX(), 100);
        EXPECT_FLOAT_EQ(card->GetY(), 100);
        EXPECT_TRUE(card->IsFaceUp());
        EXPECT_EQ(card->GetPivot().x, 0.5f);
    }

    // Offset: each card one step further up and left; fanned: from the second card on,
    // turning 0.009 more per card from the first.
    Ptr<CardDeck> offset = numberedDeck(3);
    // No style is set, so this is the default one. The bottom card already takes one step of 0.2
    // left and 0.4 up, and the card at index 2 takes three, ending at y = 98.8.
    offset->ArrangeCards();
    EXPECT_FLOAT_EQ(offset->GetCardOnIndex(0)->GetX(), 100 - 0.2f);
    EXPECT_FLOAT_EQ(offset->GetCardOnIndex(2)->GetY(), 100 - 3 * 0.4f);
    Ptr<CardDeck> fanned = numberedDeck(3);
    fanned->SetDeckType(CardDeck::DECK_FANNED);
    fanned->ArrangeCards();
    // Here the shift counts from zero but the turn from one: index 0 stays at 100 and turns 0.009,
    // index 2 moves two steps to 99.6 and turns 3 * 0.009 = 0.027.
    EXPECT_FLOAT_EQ(fanned->GetCardOnIndex(0)->GetX(), 100);
    EXPECT_FLOAT_EQ(fanned->GetCardOnIndex(0)->GetAngle(), 0.009f);
    EXPECT_FLOAT_EQ(fanned->GetCardOnIndex(2)->GetX(), 100 - 2 * 0.2f);
    EXPECT_NEAR(fanned->GetCardOnIndex(2)->GetAngle(), 0.027f, 1e-6f);

    // Messy: the table repeats every six cards.
    Ptr<CardDeck> messy = numberedDeck(13);
    messy->SetDeckType(CardDeck::DECK_MESSY);
    messy->SetTapDirection(CardDeck::TAP_DOWN);
    messy->ArrangeCards();
    // Indexes 0, 6 and 12 share the first entry, with no turn and no shift. In the neat pile
    // above, the same tap direction turned the cards by -pi.
    for (int i : {0, 6, 12}) {
        EXPECT_FLOAT_EQ(messy->GetCardOnIndex(i)->GetAngle(), 0.0f) << i << ": tapping leaves messy piles alone";
        EXPECT_FLOAT_EQ(messy->GetCardOnIndex(i)->GetX(), 100);
    }
    // Index 7 takes entry 7 - 6 = 1 and index 11 takes entry 5, so these also show that the table
    // wraps.
    EXPECT_FLOAT_EQ(messy->GetCardOnIndex(7)->GetAngle(), 0.3f);
    EXPECT_FLOAT_EQ(messy->GetCardOnIndex(11)->GetX(), 100 - 13);
    EXPECT_FLOAT_EQ(messy->GetCardOnIndex(4)->GetY(), 100 + 16);

    // Fit: larger than 80 % of the deck shrinks to it; smaller keeps its scale.
    Ptr<CardDeck> fit = new CardDeck;
    Ptr<Card> big = new Card;
    big->SetSize(400, 200);
    Ptr<Card> small = new Card;
    small->SetSize(40, 60);
    fit->AddCardToDeck(big.Get(), false);
    // Passing true arranges the whole pile, including the big card added before.
    fit->AddCardToDeck(small.Get(), true);
    // 80 % of the 200-unit deck is 160. The big card needs 160 / 400 = 0.4 across and 160 / 200 =
    // 0.8 down; the smaller factor serves both directions and keeps its proportions.
    EXPECT_FLOAT_EQ(big->GetScaleX(), 0.4f);
    EXPECT_FLOAT_EQ(big->GetScaleY(), 0.4f);
    EXPECT_FLOAT_EQ(small->GetScaleX(), 1.0f);
}

TEST(CardSlot, ACardIsCentredTurnedAndSizedOrScaledAndLeavesWhereItIsSeen)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    Ptr<Component> board = TEV::test::Box(0, 0, 1000, 1000);
    Ptr<CardSlot> slot = new CardSlot;
    slot->SetPosition(300, 200);
    slot->SetSize(100, 150);
    slot->SetCardAngle(0.5f);
    board->Add(RC(slot));

    Ptr<Card> centred = new Card;
    centred->SetSize(40, 60);
    // The pivot decides the placing: only a card with a centred pivot is put at the middle of the
    // slot.
    centred->SetPivot(0.5f, 0.5f);
    slot->PutCard(centred);
    EXPECT_EQ(slot->GetCard(), centred.Get());
    EXPECT_EQ(centred->GetParent(), slot.Get());
    // Half the slot plus half a unit: 100 / 2 + 0.5 = 50.5 and 150 / 2 + 0.5 = 75.5. The card also
    // takes the slot's size in place of its own 40 x 60.
    EXPECT_FLOAT_EQ(centred->GetX(), 50.5f);
    EXPECT_FLOAT_EQ(centred->GetY(), 75.5f);
    EXPECT_FLOAT_EQ(centred->GetAngle(), 0.5f);
    EXPECT_FLOAT_EQ(centred->GetWidth(), 100);
    EXPECT_FLOAT_EQ(centred->GetHeight(), 150);

    Ptr<Card> corner = new Card;
    corner->SetSize(50, 50);
    slot->PutCardScale(corner);
    EXPECT_FLOAT_EQ(corner->GetX(), 0) << "a pivot off the centre goes to the slot's origin";
    EXPECT_FLOAT_EQ(corner->GetWidth(), 50) << "scaled, not resized";
    // The width of 50 stays and the scale makes up the difference: 100 / 50 = 2.
    EXPECT_NEAR(corner->GetScaledWidth(), 100, 0.01f);
    EXPECT_EQ(centred->GetParent(), slot.Get()) << "the card held before is forgotten, not detached";

    slot->SetCardAngle(0);
    corner->SetAngle(0);
    // Taken while the slot is still the parent. After removal the card has no parent, so its own
    // position must take over the slot's offset for it to stay where it was seen.
    const CIwFVec3 seen = corner->GetModelTransform().t;
    const Kiln::RefCountedPtr<Card> removed = slot->RemoveCard();
    EXPECT_EQ(removed.Get(), corner.Get());
    EXPECT_TRUE(slot->IsEmpty());
    EXPECT_EQ(corner->GetParent(), nullptr);
    EXPECT_FLOAT_EQ(corner->GetModelTransform().t.x, seen.x);
    EXPECT_FLOAT_EQ(corner->GetModelTransform().t.y, seen.y);
    EXPECT_EQ(slot->RemoveCard(), nullptr);
}

class CardRowTest : public TEV::test::RecordingDrawTest {};

TEST_F(CardRowTest, SlotsAreLaidOutInTheirDirectionAndTheRowSizedFromTheSampleCard)
{
    // Places of the first and the last of three slots, then the size of the whole row.
    struct Case {
        CardRow::Direction direction;
        float x0, y0, x2, y2, w, h;
    };
    // Three 100 x 150 cards; the length along the row is 100 across, 150 down.
    const Case cases[] = {
        {CardRow::LEFT_TO_RIGHT, 10, 10, 230, 10, 340, 170},
        {CardRow::RIGHT_TO_LEFT, 230, 10, 10, 10, 340, 170},
        {CardRow::TOP_TO_BOTTOM, 15, 15, 15, 345, 130, 510},
        {CardRow::BOTTOM_TO_TOP, 15, 345, 15, 15, 130, 510},
    };
    const Ptr<Kiln::Texture> sample = TEV::test::solidTexture(100, 150);
    for (const Case& c : cases) {
        // A new row for each case, with the direction set before the sample card, so nothing
        // carries over from the case before.
        Ptr<CardRow> row = new CardRow(3);
        row->SetDirection(c.direction);
        row->SetSampleCard(sample.Get());
        // Gaps and margins are a tenth of the card's length along the row. Across that is 10, so
        // slots are 110 apart: 10 + 2 * 110 = 230, width 10 + 3 * 110 = 340, height 150 + 2 * 10 =
        // 170. Down it is 15, so slots are 165 apart: 15 + 2 * 165 = 345, height 15 + 3 * 165 =
        // 510, width 100 + 2 * 15 = 130. The reversed directions swap the ends.
        EXPECT_FLOAT_EQ(row->GetSlot(0)->GetX(), c.x0) << c.direction;
        EXPECT_FLOAT_EQ(row->GetSlot(0)->GetY(), c.y0) << c.direction;
        EXPECT_FLOAT_EQ(row->GetSlot(2)->GetX(), c.x2) << c.direction;
        EXPECT_FLOAT_EQ(row->GetSlot(2)->GetY(), c.y2) << c.direction;
        EXPECT_FLOAT_EQ(row->GetWidth(), c.w) << c.direction;
        EXPECT_FLOAT_EQ(row->GetHeight(), c.h) << c.direction;
        EXPECT_EQ(row->GetSlot(1)->GetSlotTexture(), sample.Get());
        // Indexes outside the three slots give null, and so does asking for the card of an empty
        // slot.
        EXPECT_EQ(row->GetSlot(3), nullptr);
        EXPECT_EQ(row->GetSlot(-1), nullptr);
        EXPECT_EQ(row->GetCard(0), nullptr);
        // A row reports the class name of its base, so the name cannot tell the two apart.
        EXPECT_STREQ(row->GetTEVClassName(), "Area");
    }
    Ptr<CardRow> row = new CardRow(2);
    Ptr<Card> card = new Card;
    // The card goes straight into the slot, and the row still finds it and turns it, since it asks
    // its slots for their cards.
    row->GetSlot(1)->PutCard(card);
    row->SetCardFacing(Card::FaceUp);
    EXPECT_EQ(row->GetCard(1), card.Get());
    EXPECT_TRUE(card->IsFaceUp());
}

class DeckToRowDrawTest : public TEV::test::RecordingDrawTest {};

TEST_F(DeckToRowDrawTest, ACardTakenFromADeckMidMoveIsDrawnInItsSlotInTheNextFrame)
{
    // Picture 0 is the row's placeholder (8 x 8 units), picture 1 the card's back.
    const TEV::test::TexturePage page(2);
    Ptr<CardDeck> deck = new CardDeck;
    deck->SetPosition(200, 0);
    deck->SetSize(100, 100);
    root->Add(RC(deck));
    Ptr<CardRow> row = new CardRow(2);
    row->SetSampleCard(page[0]);
    row->SetPosition(0, 120);
    root->Add(RC(row));
    // The slots grow only after the layout was made from the 8 x 8 sample, so they keep the small
    // spacing while having the card's size.
    for (int i = 0; i < 2; ++i)
        row->GetSlot(i)->SetSize(40, 60);

    // The card has no front picture and is never turned up, so its back is what gets drawn.
    Ptr<Card> card = new Card(nullptr, page[1]);
    card->SetSize(40, 60);
    deck->AddCardToDeck(card.Get(), false);
    draw();
    // The card slides into the deck; half-way it is dealt to the row's second slot.
    card->BeginAnimation();
    // Changes made between BeginAnimation and CommitAnimation become the goal of the move.
    // Arranging also centres the card's pivot, which the slot relies on later to centre it.
    deck->ArrangeCards();
    card->CommitAnimation(1.0f, Kiln::ANIM_EASE_NONE);
    TEV::test::RunFrame(root.Get(), 100);
    // After 100 ms of a one-second move the timeline must still be running, or the test would deal
    // a card already at rest.
    ASSERT_TRUE(card->IsTimelinePlaying());

    const Kiln::RefCountedPtr<Card> dealt = deck->TakeTopCard();
    // The slot's placing has to win over the move still under way. A timeline that kept running
    // would pull the card towards its place in the deck in the very next frame.
    row->GetSlot(1)->PutCard(dealt);
    std::vector<TEV::test::RecordedQuad> cards;
    for (const TEV::test::RecordedQuad& q : draw())
        if (page.pictureAt(q.u0) == 1)
            cards.push_back(q);
    ASSERT_EQ(cards.size(), 1u) << "drawn once, in the slot only";
    // Slot 1 lies at (0.8 + 8.8, 0.8) in the row (gaps and margins a tenth of the sample's
    // 8); the card's centre at (20.5, 30.5) in the slot, its corner half its size before.
    EXPECT_NEAR(cards[0].left, 10.1f, 1e-3f);
    EXPECT_NEAR(cards[0].top, 121.3f, 1e-3f);
    EXPECT_NEAR(cards[0].right, 50.1f, 1e-3f);
    EXPECT_NEAR(cards[0].bottom, 181.3f, 1e-3f);
}

}  // namespace
