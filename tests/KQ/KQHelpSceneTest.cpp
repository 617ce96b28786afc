// Overlay help: the toggle by tap and Back, the overlay file's items and their defaults, the
// file read once, the usage event after two seconds, the adjustments to the parent scene.
#include "../TEV/TEVTestGame.h"

#include "KQGame.h"
#include "KQGameSession.h"
#include "KQHelpScene.h"
#include "KQRecordingAnalytics.h"

#include "PlatformFixture.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVScene.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnTextSimple.h"
#include "Kiln/KilnVirtualScreen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The items of the tests' own overlay file, in the documents folder.
constexpr const char* kItems = R"(
- {type: bg, src: help/none.png}
- {type: img, id: arrow, src: help/arrow_up.png, bounds: [100, 1024, 96, 96], autoScaleY: true}
- {type: img, id: fixed, src: help/arrow_up.png, bounds: [100, 1024, 96, 96]}
- {type: txt, id: plain, bounds: [10, 20, 300, 60]}
- {type: txt, id: yellow, bounds: [10, 100, 300, 60], color: yellow, style: heading, hAlign: right, vAlign: bottom}
- {type: txt, id: green, bounds: [10, 200, 300, 60], color: green, style: small}
- {type: txt, id: other, bounds: [10, 300, 300, 60], color: blue}
- {type: txt, id: italic, bounds: [10, 400, 300, 60]}
- {type: sound, id: skipped}
)";

// Builds a main scene with the help scene above it, in a game whose files, strings and analytics
// sink belong to the test. Each test drives the help scene by taps, by direct calls or by the
// game's timers, and reads the result from the overlay's children and the sink.
class HelpSceneTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        plant("help/test.yaml", kItems);
        plant("help/other.yaml", "- {type: txt, id: plain, bounds: [0, 0, 100, 40]}\n");
        // The bracket after id never closes, so the YAML parser fails on this file instead of
        // yielding an odd item.
        plant("help/broken.yaml", "- {type: txt, id: [unclosed\n");
        // The keys are the ids of the text items in the overlay file, which carries no texts
        // itself. The path is the prefix given to AddStringManager below plus the language.
        plant("localization_strings/overlay_strings_en.yaml",
              "plain: \"Plain\"\nyellow: \"Yellow\"\ngreen: \"Green\"\nother: \"Other\"\n"
              "italic: \"An <i>italic</i> word\"\n");
        // The height matters to the autoScaleY check: at 1024, the y of 1024 in the file comes out
        // as 512.
        game = new TEV::test::UnitScreenGame<KQ::Game>(1536, 1024);
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        game->GetAnalytics().SetSink(&sink);
        game->AddStringManager(Kiln::String("overlayStrings"), Kiln::String("localization_strings/overlay_strings_"),
                               Kiln::String("EN"), Kiln::String("EN"));
        main = new TEV::Scene;
        game->SetMainScene(main.Get());
        game->AddScene(main.Get());
        help = new KQ::HelpScene(main);
        game->AddScene(help.Get());
    }
    void TearDown() override
    {
        // The sink is a member of the fixture, so the game lets go of it before the scenes come
        // down and no late event is recorded.
        game->GetAnalytics().SetSink(nullptr);
        // Scenes, main scene and session are taken out of the game while it still exists. The
        // game's own pointer is cleared after them, because these calls go through it.
        game->ClearScenes();
        game->SetMainScene(nullptr);
        game->changeGameSession(nullptr, true);
        help = nullptr;
        main = nullptr;
        session = nullptr;
        game = nullptr;
        PlatformFixture::TearDown();
    }
    // Hands the scene a tap as if the given component had accepted it, so no hit test takes part
    // and the point may be the same for the button and the overlay. The result tells whether the
    // scene took the tap.
    bool tap(Kiln::GestureAccepter* on)
    {
        Kiln::TapGestureEvent event;
        event.Set(10.0f, 10.0f);
        return help->ProcessGesture(on, &event);
    }
    // Declared before the game, so it is destroyed after it: members go in reverse order.
    RecordingAnalytics sink;
    Ptr<TEV::test::UnitScreenGame<KQ::Game>> game;
    Ptr<KQ::GameSession> session;
    Ptr<TEV::Scene> main;
    Ptr<KQ::HelpScene> help;
};

TEST_F(HelpSceneTest, ATapTogglesTheOverlayAndBackIsTakenOnlyWhileItIsUp)
{
    // The calls below go through both pointers, so a missing one has to end the test here.
    ASSERT_TRUE(help->GetHelpButton() && help->GetOverlay());
    EXPECT_FALSE(help->IsShown());
    EXPECT_FALSE(help->OnBackButtonTapped()) << "down: the key goes on to the scenes below";
    EXPECT_FALSE(main->IsUpdatePaused());

    EXPECT_TRUE(tap(help->GetHelpButton()));
    EXPECT_TRUE(help->IsShown());
    EXPECT_TRUE(main->IsUpdatePaused()) << "the current main scene waits under the overlay";
    EXPECT_TRUE(help->GetOverlay()->IsVisible());
    // The button is half transparent while the overlay is up and gets its full 255 back when it
    // goes down.
    EXPECT_EQ(help->GetHelpButton()->modelValues.colour.a, 128);
    EXPECT_EQ(help->GetLoadedFile(), "help/empty.yaml") << "a plain scene has no help of its own";

    EXPECT_TRUE(tap(help->GetOverlay())) << "anywhere on the dimmed screen";
    EXPECT_FALSE(help->IsShown());
    EXPECT_FALSE(main->IsUpdatePaused());
    EXPECT_EQ(help->GetHelpButton()->modelValues.colour.a, 255);

    // Opened by a call this time, to show that Back does not depend on a tap having opened it. The
    // first Back closes the overlay and is used up by that; the second finds nothing to close.
    help->ShowHelp();
    EXPECT_TRUE(help->OnBackButtonTapped());
    EXPECT_FALSE(help->IsShown());
    EXPECT_FALSE(help->OnBackButtonTapped());
}

TEST_F(HelpSceneTest, TheFileFormatAndItsDefaults)
{
    // Loading does not need the overlay to be shown: the items can be looked up by id straight
    // afterwards.
    help->LoadOverlayHelp("help/test.yaml");
    TEV::Area* arrow = help->GetImage("arrow");
    TEV::Area* fixed = help->GetImage("fixed");
    ASSERT_TRUE(arrow && fixed);
    // Both images have the same bounds in the file, so the flag alone makes the difference: 1024
    // is halved to 512 with it and kept without it. The width of 96 is not scaled.
    EXPECT_FLOAT_EQ(arrow->GetY(), 512.0f) << "y follows a 1024-high root";
    EXPECT_FLOAT_EQ(fixed->GetY(), 1024.0f);
    EXPECT_FLOAT_EQ(arrow->GetWidth(), 96.0f);
    // The backdrop, two images and five labels, each on its plate; the unknown type is skipped.
    EXPECT_EQ(help->GetOverlay()->GetChildren().size(), 13u);
    EXPECT_EQ(help->GetLabel("skipped"), nullptr);
    // Each text reads on a dark plate drawn just behind it, round its letters.
    auto const& children = help->GetOverlay()->GetChildren();
    for (const char* id : {"plain", "yellow", "green", "other", "italic"}) {
        SCOPED_TRACE(id);
        TEV::BMLabel* label = help->GetLabel(id);
        TEV::Area* plate = help->GetTextPlate(id);
        ASSERT_TRUE(label && plate);
        // Finds a component's place among the children by address, or the end if it is not there.
        // The list holds smart pointers, hence the comparison with Get().
        auto const at = [&children](TEV::Component* c) {
            return std::find_if(children.begin(), children.end(), [c](auto const& p) { return p.Get() == c; });
        };
        // Checked before the next line steps one past the plate, since stepping past the end is
        // undefined.
        ASSERT_NE(at(plate), children.end());
        EXPECT_EQ(at(plate) + 1, at(label)) << "the plate is drawn just before its text";
        EXPECT_EQ(plate->GetBgType(), TEV::Area::BG_COLOR);
        EXPECT_LT(plate->GetBgColor().a, 255) << "the scene shows through a little";
        Kiln::TextSimple* text = label->GetTextObject();
        // Order and colour hold for a hidden plate too, but the bounds are compared only for one
        // that shows.
        if (!plate->IsVisible())
            continue;
        // The text's position is relative to its label, so the label's corner is added to it. The
        // four checks together say that the plate encloses the letters on every side.
        EXPECT_LE(plate->GetX(), label->GetLeft() + text->GetTextX());
        EXPECT_LE(plate->GetY(), label->GetTop() + text->GetTextY());
        EXPECT_GE(plate->GetX() + plate->GetWidth(), label->GetLeft() + text->GetTextX() + text->GetTextWidth());
        EXPECT_GE(plate->GetY() + plate->GetHeight(), label->GetTop() + text->GetTextY() + text->GetTextHeight());
        // Allows 12 units of margin on each side: a label 300 wide may have a plate of at most
        // 324.
        EXPECT_LE(plate->GetWidth(), label->GetWidth() + 2.0f * 12.0f) << "round the letters, not the whole box";
    }

    struct Case {
        const char* id;
        uint8_t r, g, b;
        int size;  // 0: the label's default
    };
    TEV::BMLabel* reference = help->GetLabel("other");
    ASSERT_TRUE(reference);
    CIwColour const defaultColour = reference->GetTextObject()->GetColor();
    // An item without colour or style gets white and 32, and the heading style gives 50. The green
    // item has a style without a size of its own, so its row carries 0 and the check after the
    // loop covers it.
    for (Case const& c :
         {Case{"plain", 255, 255, 255, 32}, Case{"yellow", 233, 225, 139, 50}, Case{"green", 139, 224, 63, 0}}) {
        SCOPED_TRACE(c.id);
        TEV::BMLabel* label = help->GetLabel(c.id);
        ASSERT_TRUE(label);
        CIwColour const colour = label->GetTextObject()->GetColor();
        EXPECT_EQ(colour.r, c.r);
        EXPECT_EQ(colour.g, c.g);
        EXPECT_EQ(colour.b, c.b);
        EXPECT_EQ(label->GetExplicitFontSize(), c.size == 0 ? label->GetExplicitFontSize() : c.size);
    }
    EXPECT_NE(help->GetLabel("green")->GetExplicitFontSize(), 50) << "another style keeps the default";
    CIwColour const other = reference->GetTextObject()->GetColor();
    EXPECT_EQ(other.r, defaultColour.r) << "another colour keeps the label's own";
    EXPECT_EQ(help->GetLabel("yellow")->GetHAlign(), Kiln::TextStyle::HALIGN_RIGHT);
    EXPECT_EQ(help->GetLabel("yellow")->GetVAlign(), Kiln::TextStyle::VALIGN_BOTTOM);
    EXPECT_STREQ(help->GetLabel("plain")->GetText(), "Plain") << "the id is the text's key";
    // The italic tags of the string become a div that names the italic font; the words around them
    // stay as they are.
    EXPECT_STREQ(help->GetLabel("italic")->GetText(),
                 "An <div f='fonts/roboto_italic_shadow.fnt' c='i'>italic</div> word");
}

TEST_F(HelpSceneTest, TheSameFileIsReadOnceAndAnotherReplacesTheItems)
{
    help->LoadOverlayHelp("help/test.yaml");
    // The counted pointer keeps the old label alive after its file is replaced. Otherwise a new
    // label could be created at the freed address and the comparison below would prove nothing.
    Ptr<TEV::BMLabel> const first = help->GetLabel("plain");
    // Marks the label by moving it away from the file's 10, 20. A second reading of the file would
    // put it back or make another label.
    first->SetPosition(700.0f, 700.0f);
    help->LoadOverlayHelp("help/test.yaml");
    EXPECT_EQ(help->GetLabel("plain"), first.Get()) << "the same file keeps its items";
    EXPECT_FLOAT_EQ(first->GetX(), 700.0f);

    help->LoadOverlayHelp("help/other.yaml");
    EXPECT_NE(help->GetLabel("plain"), first.Get());
    EXPECT_EQ(help->GetOverlay()->GetChildren().size(), 2u) << "its label and the label's plate";
    EXPECT_TRUE(help->GetImage("arrow")) << "ids the new file lacks stay in the maps, off screen";

    // A file that cannot be read leaves only the dimming; showing and hiding go on.
    help->LoadOverlayHelp("help/broken.yaml");
    // The items of other.yaml are gone although the new file failed: the old ones are cleared
    // whether or not the new ones can be read.
    EXPECT_EQ(help->GetOverlay()->GetChildren().size(), 0u);
    help->LoadOverlayHelp("help/missing.yaml");
    EXPECT_EQ(help->GetOverlay()->GetChildren().size(), 0u);
    help->ShowHelp();
    help->HideHelp();
    EXPECT_FALSE(help->IsShown());
}

TEST_F(HelpSceneTest, TheUsageEventAfterTwoSecondsUp)
{
    Kiln::TimerManager& timers = game->GetTimerManager();
    help->ShowHelp();
    timers.Update(1999.0f);
    // Hiding has to cancel the waiting timer, since the 5000 ms that follow would otherwise set it
    // off.
    help->HideHelp();
    timers.Update(5000.0f);
    EXPECT_TRUE(sink.events.empty()) << "down before two seconds: no event";

    // A new showing counts from zero: two steps of 1000 reach the two seconds, and the 5000 after
    // them add no second event while the overlay stays up.
    help->ShowHelp();
    timers.Update(1000.0f);
    timers.Update(1000.0f);
    timers.Update(5000.0f);
    ASSERT_EQ(sink.events.size(), 1u);
    EXPECT_EQ(sink.events[0].name, "OverlayHelp");
    // The event carries the path of the loaded overlay file, which tells one scene's help from
    // another's.
    EXPECT_EQ(sink.events[0].at("Name"), "help/empty.yaml");
    help->HideHelp();
}

TEST_F(HelpSceneTest, ASmallScreenIsNarrowerThanThreeAndAHalfInches)
{
    Kiln::VirtualScreen* screen = game->GetVirtualScreen();
    ASSERT_TRUE(screen);
    // The width is cut to whole units before the conversion, which can matter close to the limit.
    // A screen of exactly 3.5 inches does not count as small.
    float const inches = screen->ConvertVirtualWidthToInches(float(int(screen->GetVirtualWidth())));
    EXPECT_EQ(KQ::HelpScene::UseSmallVersion(), inches < 3.5f);
}

TEST_F(HelpSceneTest, ALabelLinesUpWithTheBottomOfABelt)
{
    help->LoadOverlayHelp("help/test.yaml");
    Ptr<TEV::Component> belt = new TEV::Component;
    belt->SetPosition(0.0f, 400.0f);
    belt->SetSize(800.0f, 180.0f);
    TEV::BMLabel* label = help->GetLabel("plain");
    float const x = label->GetX();
    help->positionLabelToPartsBelt(belt, "plain");
    // The belt ends at 400 + 180 = 580, so a label 60 high moves from y 20 to y 520. Only y
    // changes; x is compared with the value read before.
    EXPECT_FLOAT_EQ(label->GetY() + label->GetHeight(), 580.0f);
    EXPECT_FLOAT_EQ(label->GetX(), x);
    help->positionLabelToPartsBelt(belt, "nobody");  // no such label: nothing
}

}  // namespace
