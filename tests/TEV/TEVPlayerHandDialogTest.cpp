// The player hand's arrangements (fit, overlap, alignment, arch, emphasis, turned cards) and
// its card bookkeeping; the drop-confirm dialog's hidden and shown states.
#include "TEVPointerFixture.h"

#include "TEV/TEVCardDeck.h"
#include "TEV/TEVDropConfirmDialog.h"
#include "TEV/TEVPlayerHand.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TEV::Card;
using TEV::PlayerHand;

// Lays out hands of equal cards and compares centres, scales and angles with worked numbers, then
// takes one hand through adding, taking and discarding cards. The hand tests run without a scene
// or a frame, since the hand arranges its cards within the calls that change it. The dialog test
// stands on the pointer fixture, whose scene and frame() drive the pop-open animation.
Ptr<Card> MakeCard(float w = 100, float h = 150)
{
    Ptr<Card> card(new Card);
    card->SetSize(w, h);
    return card;
}

// A hand of the size and kinds with n cards of 100 x 150.
Ptr<PlayerHand> MakeHand(float w, float h, int n, PlayerHand::HandDisplayType display = PlayerHand::HAND_LINE,
                         PlayerHand::HandAlignType align = PlayerHand::HAND_ALIGN_CENTER)
{
    Ptr<PlayerHand> hand(new PlayerHand(display, align));
    hand->SetSize(w, h);
    // The Ptr that MakeCard returns ends with the statement, so the card lives on through the
    // reference the hand takes.
    for (int i = 0; i < n; ++i)
        hand->AddCard(MakeCard().Get(), 0);
    return hand;
}

// Collects the x of the cards' centres in hand order: a 100-wide card flush with the left edge is
// at 50.
std::vector<float> Xs(const PlayerHand& hand)
{
    std::vector<float> xs;
    for (const auto& card : hand.GetCards())
        xs.push_back(card->GetX());
    return xs;
}

void ExpectNear(const std::vector<float>& got, const std::vector<float>& expected)
{
    // A differing count ends this helper before the loop can index past the shorter list; the
    // calling test still goes on.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], expected[i], 1e-3f) << "card " << i;
}

TEST(PlayerHandTest, RowsFitOverlapAndAlign)
{
    // In the 160-wide hand a scale of 0.8 makes each card 80 wide, half the hand, and the four
    // centres spread evenly from 40 to 120, 80 / 3 apart. At 300 wide the cards keep their size
    // and stand 200 / 3 apart. Even with room to spare the step is 90, so neighbours overlap by a
    // tenth of their width: centred on 500 that gives 410, 500 and 590.
    const struct {
        const char* what;
        float w, h;
        int n;
        PlayerHand::HandAlignType align;
        float scale;
        std::vector<float> xs;
    } cases[] = {
        {"one card fits the height", 400, 400, 1, PlayerHand::HAND_ALIGN_CENTER, 400.0f / 150.0f, {200}},
        {"one card on the left", 400, 150, 1, PlayerHand::HAND_ALIGN_LEFT, 1, {50}},
        {"one card on the right", 400, 150, 1, PlayerHand::HAND_ALIGN_RIGHT, 1, {350}},
        {"overlapping to fit",
         300,
         150,
         4,
         PlayerHand::HAND_ALIGN_CENTER,
         1,
         {50, 50 + 200.0f / 3, 50 + 400.0f / 3, 250}},
        {"shrunk, then overlapping",
         160,
         150,
         4,
         PlayerHand::HAND_ALIGN_CENTER,
         0.8f,
         {40, 40 + 80.0f / 3, 40 + 160.0f / 3, 120}},
        {"room to spare, centred", 1000, 150, 3, PlayerHand::HAND_ALIGN_CENTER, 1, {410, 500, 590}},
        {"room to spare, left", 1000, 150, 3, PlayerHand::HAND_ALIGN_LEFT, 1, {50, 140, 230}},
        {"room to spare, right", 1000, 150, 3, PlayerHand::HAND_ALIGN_RIGHT, 1, {770, 860, 950}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto hand = MakeHand(c.w, c.h, c.n, PlayerHand::HAND_LINE, c.align);
        ExpectNear(Xs(*hand), c.xs);
        for (const auto& card : hand->GetCards()) {
            EXPECT_NEAR(card->GetScaleX(), c.scale, 1e-5f);
            EXPECT_EQ(card->GetY(), c.h / 2);
            EXPECT_EQ(card->GetAngle(), 0.0f);
        }
    }
}

TEST(PlayerHandTest, ArchesSlantsEmphasisAndTurnedCards)
{
    // The arch keeps a fifth of the height free: the fit is 120 / 150.
    auto fan = MakeHand(1000, 150, 3, PlayerHand::HAND_ARCH_TILTED);
    const auto& cards = fan->GetCards();
    EXPECT_NEAR(cards[1]->GetScaleX(), 0.8f, 1e-5f);
    // A 150-high card at 0.8 is 120 high, so a centre at 60 puts the middle card's top on the
    // hand's top edge; y grows downwards and the outer cards hang lower.
    EXPECT_NEAR(cards[1]->GetY(), 60.0f, 1e-3f);
    EXPECT_NEAR(cards[1]->GetAngle(), 0.0f, 1e-5f);
    EXPECT_GT(cards[0]->GetY(), 60.0f);
    EXPECT_NEAR(cards[0]->GetY(), cards[2]->GetY(), 1e-3f);
    // The outer cards lean by equal and opposite angles; the untilted arch sets them back to 0
    // rather than leaving the old tilt.
    EXPECT_GT(cards[0]->GetAngle(), 0.0f);
    EXPECT_NEAR(cards[0]->GetAngle(), -cards[2]->GetAngle(), 1e-5f);
    fan->SetDisplayType(PlayerHand::HAND_ARCH);
    EXPECT_EQ(cards[0]->GetAngle(), 0.0f);
    fan->SetDisplayType(PlayerHand::HAND_LINE_DOWN);
    EXPECT_LT(cards[0]->GetY(), cards[2]->GetY());
    fan->SetDisplayType(PlayerHand::HAND_LINE_UP);
    EXPECT_GT(cards[0]->GetY(), cards[2]->GetY());

    // The emphasised card is larger and takes more room.
    auto hand = MakeHand(1000, 150, 3);
    hand->EmphasizeCard(hand->GetCardOnIndex(1));
    EXPECT_EQ(hand->GetEmphasized(), 1);
    // The centres move from 90 apart to 105 and 104.5, and the row is no longer symmetric about
    // 500.
    ExpectNear(Xs(*hand), {400, 505, 609.5f});
    EXPECT_NEAR(hand->GetCardOnIndex(1)->GetScaleX(), 1.2f, 1e-5f);
    EXPECT_NEAR(hand->GetCardOnIndex(0)->GetScaleX(), 1.0f, 1e-5f);
    Ptr<Card> stranger = MakeCard();
    // Emphasising a card that is not in the hand clears the emphasis, so the row returns to its
    // plain positions.
    hand->EmphasizeCard(stranger.Get());
    EXPECT_EQ(hand->GetEmphasized(), -1);
    ExpectNear(Xs(*hand), {410, 500, 590});

    // Turned cards fit their width into the height.
    auto tapped = MakeHand(400, 400, 1);
    tapped->SetTapped();
    EXPECT_EQ(tapped->GetTapDirection(), -1);
    // Turned, the card's 100-wide side stands along the height: 400 / 100 = 4, against 400 / 150
    // for an upright card.
    EXPECT_NEAR(tapped->GetCardOnIndex(0)->GetScaleX(), 4.0f, 1e-5f);
}

TEST(PlayerHandTest, CardsComeAndGo)
{
    Ptr<PlayerHand> hand(new PlayerHand);
    EXPECT_EQ(std::string(hand->GetTEVClassName()), "PlayerHand");
    EXPECT_EQ(hand->GetWidth(), 400.0f);
    EXPECT_TRUE(hand->IsEmpty());
    Ptr<Card> first = MakeCard(100, 150);
    hand->AddCard(first.Get(), 0);
    // The first card sets the size for all.
    Ptr<Card> small = MakeCard(50, 50);
    hand->AddCard(small.Get(), 0);
    EXPECT_EQ(hand->GetCardSize().x, 100.0f);
    EXPECT_EQ(hand->GetCardSize().y, 150.0f);
    EXPECT_NEAR(small->GetScaleX(), first->GetScaleX(), 1e-6f);

    // Inserted cards draw in hand order.
    Ptr<Card> front = MakeCard();
    Ptr<Card> middle = MakeCard();
    hand->AddCardOnIndex(front.Get(), 0);
    hand->AddCardOnIndex(middle.Get(), 2);
    // An index past the end, a negative one and a null card each leave the hand as it was, so it
    // holds front, first, middle and small, in that order.
    hand->AddCardOnIndex(MakeCard().Get(), 9);
    hand->AddCardOnIndex(MakeCard().Get(), -1);
    hand->AddCardOnIndex(nullptr, 0);
    ASSERT_EQ(hand->GetHandSize(), 4);
    EXPECT_EQ(hand->GetCardIndex(middle.Get()), 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(hand->GetChildIndex(hand->GetCardOnIndex(i)), i);
    EXPECT_EQ(hand->GetCardOnIndex(4), nullptr);

    hand->SetCardsFacing(Card::FaceDown);
    EXPECT_EQ(middle->GetFacing(), Card::FaceDown);

    EXPECT_EQ(hand->TakeCard(MakeCard().Get()), nullptr);
    // A taken card comes back without a parent and at scale 1, so the hand's scaling does not
    // follow it to its next place.
    EXPECT_EQ(hand->TakeCard(front.Get()), front);
    EXPECT_EQ(front->GetParent(), nullptr);
    EXPECT_EQ(front->GetScaleX(), 1.0f);
    EXPECT_EQ(hand->TakeCardOnIndex(7), nullptr);
    EXPECT_EQ(hand->TakeCardOnIndex(0), first);
    EXPECT_EQ(hand->GetHandSize(), 2);

    // A card the hand lacks still leaves its parent and its scale.
    Ptr<TEV::Component> elsewhere(new TEV::Component);
    Ptr<Card> loose = MakeCard();
    elsewhere->Add(Ptr<TEV::Component>(loose.Get()));
    loose->SetScaleXY(2, 2);
    hand->RemoveCardFromHand(loose.Get());
    EXPECT_EQ(loose->GetParent(), nullptr);
    EXPECT_EQ(loose->GetScaleX(), 1.0f);
    hand->RemoveCardFromHand(nullptr);

    Ptr<TEV::CardDeck> deck(new TEV::CardDeck);
    hand->DiscardCard(middle.Get(), deck.Get());
    EXPECT_FALSE(hand->HasCard(middle.Get()));
    EXPECT_EQ(deck->GetDeckSize(), 1);
    EXPECT_EQ(hand->GetHandSize(), 1);
}

// ---- The drop-confirm dialog ----

class DropConfirmDialogTest : public PointerFixture {};

TEST_F(DropConfirmDialogTest, BuiltHiddenAndShownAtOnceOrPoppingOpen)
{
    Ptr<TEV::DropConfirmDialog> dialog(new TEV::DropConfirmDialog);
    EXPECT_EQ(std::string(dialog->GetTEVClassName()), "Area");
    EXPECT_EQ(dialog->GetWidth(), 1000.0f);
    EXPECT_FALSE(dialog->IsVisible());
    // Hidden means invisible, scaled to 0 and fully transparent together, so showing the dialog
    // has to undo all three.
    EXPECT_EQ(dialog->GetScaleX(), 0.0f);
    EXPECT_EQ(dialog->modelValues.colour.a, 0);
    EXPECT_EQ(dialog->hitMargin.left, 1000.0f);
    EXPECT_TRUE(dialog->IsAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, 0, 0));
    EXPECT_EQ(std::string(dialog->GetMessageLabel()->GetText()), "You really want to delete this session?");
    EXPECT_EQ(std::string(dialog->GetCancelLabel()->GetText()), "cancel");
    EXPECT_EQ(std::string(dialog->GetDropLabel()->GetText()), "drop game");
    EXPECT_EQ(dialog->GetCancelButton()->GetX(), 250.0f);
    EXPECT_EQ(dialog->GetDropButton()->GetX(), 750.0f);
    EXPECT_EQ(dialog->GetDropButton()->GetY(), 400.0f);
    EXPECT_EQ(dialog->GetDropLabel()->GetParent(), dialog->GetDropButton());
    EXPECT_EQ(dialog->GetDropLabel()->GetWidth(), 360.0f);

    // Without animation the state is set within the call, so no frame is needed and the dialog
    // need not be in a scene yet.
    dialog->Show(false);
    EXPECT_TRUE(dialog->IsVisible());
    EXPECT_EQ(dialog->GetScaleX(), 1.0f);
    EXPECT_EQ(dialog->modelValues.colour.a, 255);
    dialog->Hide(false);
    EXPECT_FALSE(dialog->IsVisible());
    EXPECT_EQ(dialog->GetScaleY(), 0.0f);

    // The animation advances with the scene's update, so the dialog must be in the tree before
    // frame() can move it.
    scene->GetRoot()->Add(dialog);
    dialog->Show(true);
    EXPECT_TRUE(dialog->IsVisible());
    frame(150);
    const float halfway = dialog->animatedValues[TEV::Component::PARAM_SCALE_X];
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 1.0f);
    // Again: from where it is now, not from the start.
    dialog->Show(true);
    frame(0);
    // The frame of 0 ms applies the restarted animation without moving time on; 1e-4 allows for
    // rounding.
    EXPECT_GE(dialog->animatedValues[TEV::Component::PARAM_SCALE_X], halfway - 1e-4f);
    frame(400);
    EXPECT_EQ(dialog->animatedValues[TEV::Component::PARAM_SCALE_X], 1.0f);
    dialog->Hide(true);
    frame(500);
    EXPECT_EQ(dialog->animatedValues[TEV::Component::PARAM_SCALE_X], 0.0f);
    EXPECT_FALSE(dialog->IsVisible());
}

}  // namespace
