// The small board widgets: first-generation buttons (states under touches, taps reaching
// the scene through the framework scene, captions and the builders), counting number
// labels, the label input, colour swatches and dice.
#include "TEVBoardTestSupport.h"
#include "TEVRecordingDrawTest.h"
#include "TEVTestGame.h"

#include "TEV/TEVAnimNumLabel.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVColorPicker.h"
#include "TEV/TEVDice.h"
#include "TEV/TEVLabelInput.h"
#include "TEV/TEVScene.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using TEV::Button;
using RC = Kiln::RefCountedPtr<TEV::Component>;

// Keeps the ids in the order they are reported, so a test can compare the whole list and also
// notice a tap that came twice or not at all.
class TapScene : public TEV::Scene {
public:
    void OnButtonTapped(int id) override { tapped.push_back(id); }
    std::vector<int> tapped;
};

// A button with id 7 in a loaded scene of a running game. The point (150, 130) used below hits it,
// and (500, 500) misses it.
struct ButtonFixture {
    ButtonFixture()
    {
        // The scene joins the game and becomes the button's target before its resources load. The
        // button enters the tree last, already placed and sized.
        game->AddScene(scene);
        button->SetTargetScene(scene.Get());
        scene->loadResources();
        button->SetPosition(100, 100);
        button->SetSize(200, 80);
        scene->GetRoot()->Add(RC(button));
        // One frame of zero length runs the tree before a test touches it, without moving any time
        // on.
        TEV::test::RunFrame(scene->GetRoot(), 0);
    }
    // Members are built in this order and destroyed in reverse, so the game exists before the
    // scene and the button, and outlives both.
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    Ptr<TapScene> scene = new TapScene;
    Ptr<Button> button = new Button(7);
};

TEST(Button, TheSceneHandsTapsAndTouchesToAnEnabledButton)
{
    ButtonFixture f;
    // The scene looks the accepter up once, and the same pointer serves every ProcessGesture call
    // below. Later gestures therefore reach the button even where it is no longer hit or is
    // disabled, and the answer is the button's own.
    Kiln::GestureAccepter* accepter = f.scene->GetGestureAccepter(150, 130, Kiln::TapGestureEvent::CLASS_NAME);
    ASSERT_EQ(accepter, static_cast<Kiln::GestureAccepter*>(f.button.Get()));
    Kiln::TapGestureEvent tap;
    tap.Set(150, 130);
    EXPECT_TRUE(f.scene->ProcessGesture(accepter, &tap));
    EXPECT_EQ(f.scene->tapped, (std::vector<int>{7}));

    Kiln::TouchStartGestureEvent start;
    start.Set(0, 150, 130);
    EXPECT_TRUE(f.scene->ProcessGesture(accepter, &start));
    EXPECT_EQ(f.button->GetState(), Button::STATE_PRESSED);
    // Sliding off and back on.
    Kiln::TouchMoveGestureEvent move;
    move.Set(0, 500, 500);
    // A move outside returns false and releases the look, but the touch is not forgotten: coming
    // back presses the button again without a new touch start.
    EXPECT_FALSE(f.scene->ProcessGesture(accepter, &move));
    EXPECT_EQ(f.button->GetState(), Button::STATE_NORMAL);
    move.Set(0, 150, 130);
    EXPECT_TRUE(f.scene->ProcessGesture(accepter, &move));
    EXPECT_EQ(f.button->GetState(), Button::STATE_PRESSED);
    Kiln::TouchEndGestureEvent end;
    end.Set(0, 150, 130);
    EXPECT_TRUE(f.scene->ProcessGesture(accepter, &end));
    EXPECT_EQ(f.button->GetState(), Button::STATE_NORMAL);

    // An activated button keeps its look under start and end, not under moves, and still
    // reports taps; a disabled one takes nothing.
    f.button->SetActivated(true);
    // The handlers are called directly from here, past the scene.
    EXPECT_TRUE(f.button->onTouchStart(0, 150, 130));
    EXPECT_EQ(f.button->GetState(), Button::STATE_ACTIVATED);
    EXPECT_TRUE(f.button->onTouchMove(0, 150, 130));
    EXPECT_EQ(f.button->GetState(), Button::STATE_PRESSED);
    // The move above replaced the activated state with the pressed one, so it has to be set again
    // before the tap is tried.
    f.button->SetActivated(true);
    // The tap counts at (0, 0) as well, although the button was placed at (100, 100): finding the
    // button under the finger is the scene's work, not that of onTap.
    EXPECT_TRUE(f.button->onTap(0, 0));
    f.button->SetDisabled(true);
    EXPECT_FALSE(f.scene->ProcessGesture(accepter, &tap));
    EXPECT_FALSE(f.button->onTouchStart(0, 150, 130));
    EXPECT_EQ(f.button->GetState(), Button::STATE_DISABLED);
    // The first 7 came through the scene, the second from the direct onTap. The tap on the
    // disabled button added nothing.
    EXPECT_EQ(f.scene->tapped, (std::vector<int>{7, 7}));

    f.button->SetState(Button::EButtonState(4));
    EXPECT_EQ(f.button->GetState(), Button::STATE_DISABLED) << "4 is no state";
    // Setting the normal state is enough to enable the button again, with no call of
    // SetDisabled(false).
    f.button->SetState(Button::STATE_NORMAL);
    EXPECT_TRUE(f.button->IsEnabled());
}

TEST(Button, ATapWithoutAnySceneIsNotHandledAndATargetSceneThatWentIsForgotten)
{
    // The button is made before any game exists, so the same call can be tried without a game,
    // then with a game but no scene, then with a target scene.
    Ptr<Button> button = new Button(3);
    EXPECT_FALSE(button->onTap(0, 0)) << "no game";
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    EXPECT_FALSE(button->onTap(0, 0)) << "no current scene";
    {
        // The block holds the only lasting reference to this scene. The button refers to its
        // target without owning it, so when the block ends the scene goes and the target reads as
        // null.
        Ptr<TapScene> gone = new TapScene;
        button->SetTargetScene(gone.Get());
        EXPECT_TRUE(button->onTap(0, 0));
        EXPECT_EQ(gone->tapped, (std::vector<int>{3}));
    }
    EXPECT_EQ(button->GetTargetScene(), nullptr);
    EXPECT_FALSE(button->onTap(0, 0));
}

TEST(Button, CaptionOffsetsAndSizing)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    Ptr<Button> button = new Button(1);
    button->SetSize(100, 40);
    // Each offset is compared with half the size in its own direction: 50 reaches half of 100 and
    // becomes 0, while 5 is below half of 40 and stays.
    button->SetCaptionOffset(50, 5);
    EXPECT_FLOAT_EQ(button->GetCaptionOffsetX(), 0) << "half the width or more";
    EXPECT_FLOAT_EQ(button->GetCaptionOffsetY(), 5);
    button->SetCaptionText("Go");
    TEV::BMLabel* caption = button->GetCaption();
    ASSERT_NE(caption, nullptr);
    // The offset is taken off on both sides: 100 - 2 * 0 = 100 wide and 40 - 2 * 5 = 30 high. The
    // caption is placed by its centre, so its x is 100 / 2 = 50.
    EXPECT_FLOAT_EQ(caption->GetWidth(), 100);
    EXPECT_FLOAT_EQ(caption->GetHeight(), 30);
    EXPECT_FLOAT_EQ(caption->GetX(), 50);
    button->AutoAdjustSize();
    EXPECT_FLOAT_EQ(button->GetWidth(), 100) << "a button with a size keeps it";
    EXPECT_FLOAT_EQ(caption->GetHeight(), 40) << "and fits its caption into it";

    button->SetCaptionColor(10, 20, 30);
    EXPECT_EQ(button->GetStateLook(Button::STATE_NORMAL).captionColour.g, 20);
    // With autoresizing on before the size changes, the caption follows the button: 60 wide,
    // centred at 30.
    button->SetCaptionAutoresize(true);
    button->SetSize(60, 20);
    EXPECT_FLOAT_EQ(caption->GetWidth(), 60);
    EXPECT_FLOAT_EQ(caption->GetX(), 30);
}

class ButtonDrawTest : public TEV::test::RecordingDrawTest {};

TEST_F(ButtonDrawTest, AStateWithoutATextureDrawsTheNormalOneInItsOwnTint)
{
    // Picture 1 is used because its region starts in the middle of the page. Picture 0 starts at
    // coordinate 0, which a quad with no proper region could also show.
    const TEV::test::TexturePage page(2);
    Ptr<Button> button = new Button(1);
    button->SetSize(50, 20);
    button->SetupGraphicsState(Button::STATE_NORMAL, page[1], CIwColour{255, 255, 255, 255});
    button->SetupGraphicsState(Button::STATE_PRESSED, nullptr, CIwColour{100, 150, 200, 255});
    root->Add(RC(button));
    button->SetState(Button::STATE_PRESSED);
    const std::vector<TEV::test::RecordedQuad> quads = draw();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(page.pictureAt(quads[0].u0), 1);
    // (100 * 255) >> 8 = 99 at alpha (255 * 255) >> 8 = 254, drawn premultiplied.
    EXPECT_EQ(quads[0].r, 98);
    EXPECT_EQ(quads[0].b, 198);
    EXPECT_EQ(quads[0].a, 254);
}

TEST(ButtonUtils, BuildersAddAConfiguredButtonOrNothingWithoutAParent)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    Ptr<Button> out;
    // With no parent the builder returns without filling the out pointer, so a caller must be
    // ready for null.
    TEV::ButtonUtils::CreateButtonHelper(nullptr, out, 1, "missing.png", 0, 0, true, nullptr);
    EXPECT_EQ(out, nullptr);
    Ptr<TEV::Component> parent = TEV::test::Box(0, 0, 500, 500);
    TEV::ButtonUtils::CreateButtonHelper(parent.Get(), out, 5, "missing.png", 20, 30, true, nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->GetParent(), parent.Get());
    EXPECT_EQ(out->GetButtonId(), 5);
    EXPECT_FLOAT_EQ(out->GetX(), 20);
    EXPECT_EQ(out->GetPivot().x, 0.5f);
    // Built from a single picture, the button tells its states apart by tint: 150 when pressed,
    // 128 when activated.
    EXPECT_EQ(out->GetStateLook(Button::STATE_PRESSED).tint.r, 150);
    EXPECT_EQ(out->GetStateLook(Button::STATE_ACTIVATED).tint.g, 128);

    Ptr<Button> three;
    // With three pictures the disabled look keeps its full tint and darkens the caption instead.
    // The last flag decides the pivot: true above centred it, false leaves it at 0.
    TEV::ButtonUtils::CreateButtonHelper(parent.Get(), three, 6, "a.png", "b.png", "c.png", 0, 0, false);
    EXPECT_EQ(three->GetStateLook(Button::STATE_DISABLED).tint.r, 255);
    EXPECT_EQ(three->GetStateLook(Button::STATE_DISABLED).captionColour.g, 60);
    EXPECT_EQ(three->GetPivot().x, 0.0f);
}

TEST(AnimNumLabel, CountsThroughEveryFramesIntegerAfterItsDelay)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    Ptr<TEV::AnimNumLabel> label =
        new TEV::AnimNumLabel(nullptr, 0, 0, 100, 30, 100, true, 0, TEV::AnimNumLabel::STYLE_PLAIN);
    EXPECT_STREQ(label->GetText(), "0") << "no plus for 0";
    EXPECT_STREQ(label->NumToStr(5).c_str(), "+5");
    EXPECT_STREQ(label->NumToStr(-3).c_str(), "-3");

    label->SetValWithAnimationTime(10, 1.0f);
    // One second over a distance of 10 units: 1000 / 10 = 100 ms for each.
    EXPECT_FLOAT_EQ(label->GetMsPerUnit(), 100);
    label->delay = 500;
    int waited = 0;
    // The delay runs out in whole frames: 31 * 16 = 496 is short of 500, 32 * 16 = 512 is past it.
    // The 12 ms left over are not credited to the count, as the frame numbers below show.
    while (label->delay > 0) {
        label->Update(16);
        ++waited;
    }
    EXPECT_EQ(waited, 32) << "counting starts in the 33rd frame";
    // Indexed by the number shown, with -1 for not seen yet, so the label has to stay between 0
    // and 10. The leading plus does no harm, since atoi accepts a sign.
    std::vector<int> firstFrameShowing(11, -1);
    for (int frame = 1; frame <= 70; ++frame) {
        label->Update(16);
        const int shown = atoi(label->GetText());
        if (firstFrameShowing[size_t(shown)] < 0)
            firstFrameShowing[size_t(shown)] = frame;
    }
    // 6 * 16 = 96 ms is short of the first 100 and 7 * 16 = 112 is past it. Likewise 10 needs 1000
    // ms: frame 62 gives 992, frame 63 gives 1008. The remaining frames up to 70 show that the
    // count stops at its target.
    EXPECT_EQ(firstFrameShowing[1], 7);
    EXPECT_EQ(firstFrameShowing[10], 63);
    EXPECT_STREQ(label->GetText(), "+10");
}

TEST(AnimNumLabel, NoTimeOrNoDistanceShowsTheValueAtOnceAndThePopSettles)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    Ptr<TEV::AnimNumLabel> label =
        new TEV::AnimNumLabel(nullptr, 0, 0, 100, 30, 100, false, 3, TEV::AnimNumLabel::STYLE_POP);
    // The label starts at 3, so the distance is zero as well as the time.
    label->SetValWithAnimationTime(3, 0.0f);
    EXPECT_FLOAT_EQ(label->GetMsPerUnit(), 0) << "no division by zero";
    label->SetValWithAnimationTime(8, 0.0f);
    // Even an update of zero length carries the label from 3 to 8 and starts the pop at its full
    // scale.
    label->Update(0);
    EXPECT_STREQ(label->GetText(), "8");
    EXPECT_FLOAT_EQ(label->GetScaleX(), 1.3f);
    label->Update(16);
    EXPECT_FLOAT_EQ(label->GetScaleX(), 1.0f) << "the pop settles";
    EXPECT_EQ(label->GetCurrent(), 8.0f);

    // From 8 down to 4 in 0.4 s is 100 ms per unit. The 40 frames last 640 ms, which leaves 240 ms
    // after the last step for the pop to settle.
    label->SetValWithAnimationTime(4, 0.4f);
    for (int i = 0; i < 40; ++i) {
        label->Update(16);
        EXPECT_GE(label->GetScaleX(), 1.0f);
        EXPECT_LE(label->GetScaleX(), 1.3f);
    }
    EXPECT_STREQ(label->GetText(), "4");
    EXPECT_FLOAT_EQ(label->GetScaleX(), 1.0f);
    // The text changes in the call itself, with no update in between.
    label->SetValNoAnim(-2);
    EXPECT_STREQ(label->GetText(), "-2");
}

TEST(LabelInput, KeepsItsTextButHandlesNoGesture)
{
    Ptr<TEV::LabelInput> input = new TEV::LabelInput;
    input->SetText("pilot");
    EXPECT_STREQ(input->GetText(), "pilot");
    EXPECT_FALSE(input->onTap(1, 1));
    EXPECT_FALSE(input->onTouchStart(0, 1, 1));
    EXPECT_FALSE(input->onTouchMove(0, 1, 1));
    EXPECT_FALSE(input->onTouchEnd(0, 1, 1));
    // The input still accepts the tap event, so it can be found as the target of a gesture. It is
    // the handlers above that answer false.
    EXPECT_TRUE(input->IsAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, 0, 0));
    EXPECT_TRUE(input->Is(TEV::Area::CLASS_NAME));
    EXPECT_STREQ(input->GetTEVClassName(), "LabelInput");
}

TEST(ColorPicker, ASwatchOfTheColourCentredAndUnknownColoursWhite)
{
    Ptr<TEV::ColorPicker> picker = new TEV::ColorPicker(Kiln::COLOR_RED);
    TEV::Area* swatch = picker->GetSwatch();
    // The swatch is placed by its centre: 90 / 2 = 45. Placed by its corner it would need (90 -
    // 75) / 2 = 7.5.
    EXPECT_FLOAT_EQ(picker->GetWidth(), 90);
    EXPECT_FLOAT_EQ(swatch->GetWidth(), 75);
    EXPECT_FLOAT_EQ(swatch->GetX(), 45);
    // The packed colour holds red in its lowest byte and blue in bits 16 to 23. The casts to
    // uint8_t cut off the rest.
    const uint32_t red = Kiln::Utils::GetColorAsIwColour(Kiln::COLOR_RED);
    EXPECT_EQ(swatch->GetBgColor().r, uint8_t(red));
    EXPECT_EQ(swatch->GetBgColor().b, uint8_t(red >> 16));
    picker->ChangeColor(Kiln::Color(99));
    EXPECT_EQ(swatch->GetBgColor().r, 255);
    EXPECT_EQ(swatch->GetBgColor().g, 255);
    EXPECT_EQ(swatch->GetBgColor().a, 255);
    picker->SetSize(200, 200);
    EXPECT_FLOAT_EQ(swatch->GetWidth(), 75) << "resizing leaves the swatch alone";
    EXPECT_FLOAT_EQ(swatch->GetX(), 45);
}

class DiceDrawTest : public TEV::test::RecordingDrawTest {};

TEST_F(DiceDrawTest, ADieLoadsTheFaceOfItsValueOnceAndNothingBelowOne)
{
    // Declared first so that it is destroyed last, after the page and the test's own pointer to
    // the die.
    TEV::test::TextureNames names;
    const TEV::test::TexturePage page(2);
    Kiln::Texture* four = page[0];
    Kiln::Texture* five = page[1];
    names.add("flightScene/dice4.png", four);
    names.add("flightScene/dice5.png", five);
    Ptr<TEV::Dice> die = new TEV::Dice("flightScene/dice");
    die->SetSize(30, 30);
    root->Add(RC(die));

    // Values below 1 draw no quad and do not even look for a picture, so faceTexture stays null.
    for (int value : {0, -2}) {
        die->value = value;
        EXPECT_TRUE(draw().empty()) << value;
        EXPECT_EQ(die->faceTexture, nullptr) << "nothing loaded";
    }
    die->value = 4;
    EXPECT_STREQ(die->GetFacePath().c_str(), "flightScene/dice4.png");
    // The face is fetched by drawing, not by setting the value.
    draw();
    EXPECT_EQ(die->faceTexture.Get(), four);
    die->value = 5;
    std::vector<TEV::test::RecordedQuad> quads = draw();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(page.pictureAt(quads[0].u0), 0) << "the face is kept until cleared";
    // Clearing the texture is what makes the next draw fetch the face of the present value, so
    // whoever changes a shown die must do both.
    die->faceTexture = nullptr;
    quads = draw();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(page.pictureAt(quads[0].u0), 1);
    // The root belongs to the fixture and outlives this body. Emptying it here releases the die
    // and its texture while the resource manager still exists.
    die = nullptr;
    root->RemoveAllChildren();
}

}  // namespace
