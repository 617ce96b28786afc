// Cards: the flip that a facing change inside an animation batch becomes (the side changes
// edge-on, the mirror side never shows, a reversed flip turns back from where it stands),
// changes outside a batch and during a silent replay, the owner-visible facing, composite
// cards, and which texture a card draws on the recording back end.
#include "TEVBoardTestSupport.h"
#include "TEVRecordingDrawTest.h"
#include "TEVTestGame.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVCard.h"
#include "TEV/TEVCompositeCard.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVPlayer.h"

#include "Kiln/KilnAnim.h"
#include "Kiln/KilnAnimTimeline.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using TEV::Card;
using TEV::Component;
using TEV::test::RunFrame;
using RC = Kiln::RefCountedPtr<Component>;

// Steps cards frame by frame with RunFrame and compares the facing that was set with the side that
// shows and the turn about the Y axis. The plain tests hold their own TestGame, change the facing
// through FlipAnimated, Flip or a BeginAnimation and CommitAnimation batch, and look at the
// running flip on the card's timeline. The CardDrawTest cases draw a root on the recording back
// end and tell the side by which picture of a two-picture page was used. The constant is pi/2 in
// radians, the angle at which a card stands edge-on.
constexpr float kHalfTurn = 1.5707964f;

// A player whose answer to IsThisPlayer is fixed by the constructor, so one test can give cards a
// local and a remote owner.
class SeatPlayer : public TEV::Player {
public:
    explicit SeatPlayer(bool local) : local(local) {}
    bool IsThisPlayer() const override { return local; }
    bool local;
};

Ptr<Card> squareCard()
{
    Ptr<Card> card = new Card;
    card->SetSize(40, 60);
    return card;
}

// Returns -1 when the card has no timeline, no flip on it, or a flip without a current frame. The
// reversal test asserts a value above 0.1, so a missing flip fails there and is not taken for a
// flip that has just begun.
float flipValue(const Card& card)
{
    Kiln::AnimTimeline* tl = card.GetTimeline();
    Kiln::AnimInstance* flip = tl ? tl->GetAnimation(Card::ANIM_FACING_HASH) : nullptr;
    return flip && flip->getCurrentData() ? static_cast<Kiln::AnimFrameFloat*>(flip->getCurrentData())->data : -1.0f;
}

TEST(Card, AnAnimatedFlipTurnsEdgeOnAndChangesSideThereWithoutShowingItsMirror)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    Ptr<Card> card = squareCard();
    ASSERT_TRUE(card->IsFaceDown()) << "cards are made face down";
    EXPECT_EQ(card->FlipAnimated(), Card::FaceUp);
    EXPECT_TRUE(card->IsFaceUp());
    EXPECT_EQ(card->GetDisplayedFacing(), Card::FaceDown) << "the back shows until the card stands edge-on";

    int sideChanges = 0;
    Card::Facing shown = Card::FaceDown;
    float widest = 0.0f;
    // The flip needs about 20 frames of 20 ms. The cap of 30 ends the loop for a flip that never
    // finishes, and the IsTimelinePlaying check after it then fails.
    for (int frame = 0; frame < 30 && card->IsTimelinePlaying(); ++frame) {
        RunFrame(card.Get(), 20);
        const float angle = card->animatedValues[Component::PARAM_ANGLE_Y];
        EXPECT_GE(angle, 0.0f);
        EXPECT_LE(angle, kHalfTurn + 1e-5f) << "never past edge-on: the mirror side never shows";
        widest = std::max(widest, angle);
        if (card->GetDisplayedFacing() != shown) {
            ++sideChanges;
            shown = card->GetDisplayedFacing();
            // The change is noticed on a frame boundary, not at the exact crossing, so the angle
            // may already have moved off 1.5708. The bound of 1.2 leaves about 0.37 rad for that.
            EXPECT_GT(angle, 1.2f) << "the side changes near edge-on";
        }
    }
    EXPECT_FALSE(card->IsTimelinePlaying()) << "0.4 s of 20 ms frames";
    EXPECT_EQ(sideChanges, 1);
    EXPECT_GT(widest, 1.4f);
    EXPECT_EQ(card->GetDisplayedFacing(), Card::FaceUp);
    EXPECT_FLOAT_EQ(card->animatedValues[Component::PARAM_ANGLE_Y], 0.0f) << "flat again";
    EXPECT_FLOAT_EQ(card->modelValues[Component::PARAM_ANGLE_Y], 0.0f) << "the flip is a look only";
}

TEST(Card, AFlipReversedHalfWayTurnsBackFromWhereItStands)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    Ptr<Card> card = squareCard();
    card->FlipAnimated();
    // Five frames of 20 ms make 100 ms, so the flip is under way but far from its end when it is
    // turned round.
    for (int i = 0; i < 5; ++i)
        RunFrame(card.Get(), 20);
    const float reached = flipValue(*card);
    ASSERT_GT(reached, 0.1f);
    ASSERT_LT(reached, 3.0f);

    card->BeginAnimation();
    card->SetFacing(Card::FaceDown);
    card->CommitAnimation(0.4f, Kiln::ANIM_EASE_NONE);
    // A frame of zero length gives the new flip its first value without letting time pass, so it
    // can be compared with the value reached.
    RunFrame(card.Get(), 0);
    EXPECT_NEAR(flipValue(*card), reached, 1e-4f) << "the new flip starts at the old one's value";
    RunFrame(card.Get(), 20);
    EXPECT_LT(flipValue(*card), reached) << "and runs back towards the back";
    // Another 600 ms, well past the 0.4 s of the reversed flip.
    for (int i = 0; i < 30; ++i)
        RunFrame(card.Get(), 20);
    EXPECT_EQ(card->GetDisplayedFacing(), Card::FaceDown);
    EXPECT_FLOAT_EQ(card->animatedValues[Component::PARAM_ANGLE_Y], 0.0f);
}

TEST(Card, AFacingSetOutsideABatchShowsAtOnceUnturnedAndTheNextFrameTakesItOver)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    Ptr<Card> card = squareCard();
    card->SetFacing(Card::FaceUp);
    EXPECT_EQ(card->GetDisplayedFacing(), Card::FaceUp) << "no animation plays: the facing shows";
    EXPECT_EQ(card->GetAnimFacing(), Card::FaceDown);
    RunFrame(card.Get(), 16);
    EXPECT_EQ(card->GetAnimFacing(), Card::FaceUp) << "the warp brings the flip's side along";
    // The card may have no timeline at all or one without a flip; both count as no flip here.
    EXPECT_EQ(card->GetTimeline() ? card->GetTimeline()->GetAnimation(Card::ANIM_FACING_HASH) : nullptr, nullptr);

    // A later move shows the right side while it plays.
    card->BeginAnimation();
    card->SetPosition(100, 0);
    card->CommitAnimation(0.4f, Kiln::ANIM_EASE_NONE);
    RunFrame(card.Get(), 16);
    // This must hold for the next check to mean anything: with nothing playing the set facing
    // shows anyway, while a playing timeline shows the side the animation holds.
    ASSERT_TRUE(card->IsTimelinePlaying());
    EXPECT_EQ(card->GetDisplayedFacing(), Card::FaceUp);
}

TEST(Card, DuringASilentReplayAnAnimatedFlipChangesTheFacingOnly)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    TEV::EventSession* session = game->StartEventSession();
    Ptr<Card> card = squareCard();
    session->SetIsLoading(true);
    EXPECT_EQ(card->FlipAnimated(), Card::FaceUp);
    EXPECT_FALSE(card->IsTimelinePlaying()) << "nothing animates";
    RunFrame(card.Get(), 16);
    EXPECT_EQ(card->GetDisplayedFacing(), Card::FaceUp);
    EXPECT_EQ(card->GetAnimFacing(), Card::FaceUp);
    EXPECT_FLOAT_EQ(card->animatedValues[Component::PARAM_ANGLE_Y], 0.0f);
    session->SetIsLoading(false);
}

TEST(Card, OwnerVisibleShowsTheFrontOnlyOnTheOwnersDevice)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    Ptr<SeatPlayer> here = new SeatPlayer(true);
    Ptr<SeatPlayer> there = new SeatPlayer(false);

    Ptr<Card> ownerless = squareCard();
    ownerless->SetFacing(Card::OwnerVisible);
    EXPECT_FALSE(ownerless->ShowsFront(Card::OwnerVisible)) << "no owner: the back";
    EXPECT_EQ(ownerless->Flip(), Card::FaceUp) << "owner-visible flips to face up";
    EXPECT_EQ(ownerless->Flip(), Card::FaceDown);

    // The owner is found from the parent upwards.
    Ptr<Component> hand = new Component;
    hand->SetOwner(here.Get());
    Ptr<Card> mine = squareCard();
    hand->Add(RC(mine));
    // ShowsFront judges the facing passed to it, not the card's own, so the card can stay face
    // down here.
    EXPECT_TRUE(mine->ShowsFront(Card::OwnerVisible));

    // Down to owner-visible inside a batch: a flip only where the side changes.
    struct Case {
        SeatPlayer* owner;
        bool flips;
    };
    // The card starts face down. With the local owner, owner-visible shows the front, so the side
    // changes and a flip is made; with the remote owner the back stays and the timeline gets no
    // flip.
    for (const Case& c : {Case{here.Get(), true}, Case{there.Get(), false}}) {
        Ptr<Card> card = squareCard();
        card->SetOwner(c.owner);
        card->BeginAnimation();
        card->SetFacing(Card::OwnerVisible);
        card->CommitAnimation(0.4f, Kiln::ANIM_EASE_NONE);
        Kiln::AnimTimeline* tl = card->GetTimeline();
        EXPECT_EQ(tl && tl->GetAnimation(Card::ANIM_FACING_HASH) != nullptr, c.flips) << "local owner " << c.flips;
    }
}

TEST(CompositeCard, ShowsExactlyOneFaceAreaAndResizesBoth)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    Ptr<TEV::CompositeCard> card = new TEV::CompositeCard;
    EXPECT_TRUE(card->Is(Card::CLASS_NAME));
    // A composite card answers with the plain card's class name, so a check by name does not tell
    // the two apart.
    EXPECT_STREQ(card->GetTEVClassName(), "Card");
    ASSERT_EQ(card->GetChildren().size(), 2u);
    EXPECT_EQ(card->GetChildren()[0].Get(), card->GetFrontArea().Get()) << "the back area draws after the front";
    EXPECT_FALSE(card->GetFrontArea()->IsVisible());
    EXPECT_TRUE(card->GetBackArea()->IsVisible());

    Ptr<Component> icon = TEV::test::Box(5, 6, 10, 10);
    // The icon is made at (5, 6) and AddToFront moves it to (7, 8). The card is resized only
    // afterwards, so a resize that reached the faces' children would show in the icon's width.
    card->AddToFront(icon.Get(), 7, 8);
    card->SetSize(120, 180);
    for (const Ptr<TEV::Area>& face : {card->GetFrontArea(), card->GetBackArea()}) {
        EXPECT_FLOAT_EQ(face->GetWidth(), 120);
        EXPECT_FLOAT_EQ(face->GetHeight(), 180);
    }
    EXPECT_EQ(icon->GetParent(), card->GetFrontArea().Get());
    EXPECT_FLOAT_EQ(icon->GetX(), 7);
    EXPECT_FLOAT_EQ(icon->GetWidth(), 10) << "what is on a face keeps its size";

    card->SetFacing(Card::FaceUp);
    // No frame or draw runs in this test, so the visibility of the two areas has to be brought up
    // to date by hand after a facing change.
    card->UpdateSidesVisibility();
    EXPECT_TRUE(card->GetFrontArea()->IsVisible());
    EXPECT_FALSE(card->GetBackArea()->IsVisible());
    card->SetFacing(Card::OwnerVisible);
    card->UpdateSidesVisibility();
    EXPECT_FALSE(card->GetFrontArea()->IsVisible()) << "owner-visible without an owner shows the back";
    EXPECT_TRUE(card->GetBackArea()->IsVisible());
}

class CardDrawTest : public TEV::test::RecordingDrawTest {
protected:
    void SetUp() override
    {
        RecordingDrawTest::SetUp();
        // The page is made after the base SetUp and dropped before the base TearDown, so its
        // textures exist only while the recording back end is up.
        page = std::make_unique<TEV::test::TexturePage>(2);
    }
    void TearDown() override
    {
        page = nullptr;
        RecordingDrawTest::TearDown();
    }
    // The front is picture 0, the back picture 1.
    int drawnPicture(const std::vector<TEV::test::RecordedQuad>& quads) const
    {
        // Anything but exactly one quad gives -2, which matches neither picture, so a card drawing
        // both sides or none fails the comparison.
        return quads.size() == 1 ? page->pictureAt(quads[0].u0) : -2;
    }
    std::unique_ptr<TEV::test::TexturePage> page;
};

TEST_F(CardDrawTest, ACardDrawsTheTextureOfTheSideItShowsAndNothingWithoutOne)
{
    Ptr<Card> card = new Card((*page)[0], (*page)[1]);
    card->SetPosition(10, 20);
    card->SetSize(40, 60);
    root->Add(RC(card));

    const std::vector<TEV::test::RecordedQuad> quads = draw();
    EXPECT_EQ(drawnPicture(quads), 1) << "face down: the back";
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].left, 10);
    EXPECT_FLOAT_EQ(quads[0].bottom, 80);

    card->Flip();
    EXPECT_EQ(drawnPicture(draw()), 0);

    // SetFrontTexture also accepts a picture name, so the cast selects the texture overload for
    // the null.
    card->SetFrontTexture(static_cast<Kiln::Texture*>(nullptr));
    EXPECT_TRUE(draw().empty()) << "a side without a texture draws nothing";
}

TEST_F(CardDrawTest, ACompositeCardDrawsTheFaceItShowsInTheSameFrame)
{
    Ptr<TEV::CompositeCard> card = new TEV::CompositeCard;
    card->SetSize(40, 60);
    card->SetFrontTexture((*page)[0]);
    card->SetBackTexture((*page)[1]);
    root->Add(RC(card));
    EXPECT_EQ(drawnPicture(draw()), 1);
    // UpdateSidesVisibility is not called here: the draw that follows has to pick up the new
    // facing by itself.
    card->SetFacing(Card::FaceUp);
    EXPECT_EQ(drawnPicture(draw()), 0) << "the front area in the frame the facing changed";
}

}  // namespace
