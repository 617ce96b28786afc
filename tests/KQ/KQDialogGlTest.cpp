// A conversation drawn in a 1080 x 1920 window of the game's canvas: the guru on the left
// and the trader on the right, the trader speaking, the line typed out whole. Kept as
// dialog_two_characters.png; the drawn scene's check fails the test where the line is cut.
// And the speech bubble with the game's pictures and fonts: a text narrower than an end, a
// chat line, the widest bubble, the tails, a predefined chat message split at its first
// ">", and taps after hiding. Kept as dialog_bubbles.png. And a question with three
// answers over the campaign map: dialog_answer_menu.png. And the longest line a challenge
// giver or the tutorial flight's instructor says: dialog_giver_longest_line.png.
#include "KQCanvasGameGlFixture.h"

#include "KQCampaignFile.h"
#include "KQCampaignScene.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"
#include "KQDialog.h"
#include "KQDialogBubble.h"
#include "KQDialogButton.h"
#include "KQDialogCharWindow.h"
#include "KQDialogMenu.h"
#include "KQDialogScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVMultiArea.h"
#include "TEV/TEVScene.h"

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnTextAligner.h"
#include "Kiln/KilnTextNode.h"
#include "Kiln/KilnTextSimple.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

namespace {

// A stage for a conversation over a fixture's game: its scene and dialog, and the frames
// played on its clock.
template <class Fixture>
class DialogStage : public Fixture {
protected:
    void TearDown() override
    {
        dialog = nullptr;
        scene = nullptr;
        Fixture::TearDown();
    }
    void play(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            FakeClock::advanceMs(50);
            Kiln::AnimTimeline::updateRunCount();
            scene->update(50);
        }
    }

    Ptr<TEV::Scene> scene;
    Ptr<KQ::Dialog> dialog;
};

class DialogGlTest : public DialogStage<CanvasGameGlFixture> {
protected:
    void SetUp() override { bringUpCanvasGame(1080, 1920); }
};

TEST_F(DialogGlTest, TwoCharactersOnStageOneSpeaking)
{
    scene = new TEV::Scene;
    game->AddScene(scene.Get());
    scene->loadResources();
    dialog = new KQ::Dialog;
    scene->GetRoot()->Add(Ptr<TEV::Component>(dialog.Get()));
    ASSERT_FALSE(dialog->GetCharDefs().empty()) << "the bundle's cast";
    dialog->ShowChar("guru", "left");
    dialog->ShowChar("trader", "right");
    play(12);
    dialog->SayChar("trader",
                    "Spare couplings, two crates of spice and a <div c='ffffe680'>reactor core</div> nobody asks "
                    "about. Carry them to the relay and half the profit is yours.");
    dialog->onTap(0, 0);
    play(12);
    KQ::DialogCharWindow* trader = dialog->GetCharWindow("trader");
    KQ::DialogCharWindow* guru = dialog->GetCharWindow("guru");
    ASSERT_NE(trader, nullptr);
    ASSERT_NE(guru, nullptr);
    EXPECT_FALSE(trader->IsAnimating());
    EXPECT_TRUE(trader->GetBubble()->IsVisible());
    EXPECT_FALSE(guru->GetBubble()->IsVisible()) << "only the speaker's bubble";
    ASSERT_NE(trader->GetPanel()->GetArea("frame"), nullptr) << "the panel's layers";

    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, "dialog_two_characters.png", shot, CIwColour{16, 20, 32, 255}));
    dialog->onTap(0, 0);
    EXPECT_TRUE(dialog->IsScriptAbleToProcces());
}

// The longest of the tutorial flight's and the challenge givers' lines, said by a giver in
// his portrait window: typed out whole and uncut. Kept as dialog_giver_longest_line.png.
TEST_F(DialogGlTest, TheLongestInstructorOrGiverLineFitsItsBubble)
{
    Ptr<Kiln::Config> const strings = Kiln::Config::LoadFromYaml("localization_strings/game_strings_EN.yaml");
    ASSERT_TRUE(strings && strings->IsMap());
    std::string longest;
    for (auto const& [key, value] : strings->AsMap()) {
        std::string const k = key.c_str();
        bool const giver =
            k.rfind("vr_", 0) == 0 && (k.find("_intro_") != std::string::npos || k.find("_won_") != std::string::npos ||
                                       k.find("_lost") != std::string::npos);
        std::string const text = value && value->IsScalar() ? value->AsString().c_str() : "";
        if ((giver || k.rfind("cmp_tutorial_", 0) == 0) && text.size() > longest.size())
            longest = text;
    }
    ASSERT_GT(longest.size(), 60u);
    scene = new TEV::Scene;
    game->AddScene(scene.Get());
    scene->loadResources();
    dialog = new KQ::Dialog;
    scene->GetRoot()->Add(Ptr<TEV::Component>(dialog.Get()));
    dialog->ShowChar("vr_velvet_escort", "left");
    play(12);
    dialog->SayChar("vr_velvet_escort", Kiln::String(longest.c_str()));
    dialog->onTap(0, 0);
    play(12);
    KQ::DialogCharWindow* giver = dialog->GetCharWindow("vr_velvet_escort");
    ASSERT_NE(giver, nullptr) << "the giver is in the bundle's cast";
    EXPECT_TRUE(giver->GetBubble()->IsVisible());
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, "dialog_giver_longest_line.png", shot, CIwColour{16, 20, 32, 255}));
}

float laidWidth(TEV::BMLabel& label)
{
    return label.GetTextObject()->GetTextWidth();
}

TEST_F(DialogGlTest, TheBubbleFitsItsTextBetweenItsEnds)
{
    scene = new TEV::Scene;
    game->AddScene(scene.Get());
    scene->loadResources();
    TEV::Component* root = scene->GetRoot();
    auto make = [&](bool chat, float y) {
        Ptr<KQ::DialogBubble> bubble = new KQ::DialogBubble("blue", 120.0f, chat);
        root->Add(Ptr<TEV::Component>(bubble.Get()), 40.0f, y);
        return bubble;
    };

    // A text narrower than one end: no centre, the two ends alone.
    Ptr<KQ::DialogBubble> narrow = make(false, 40.0f);
    float const W = narrow->GetEndWidth();
    EXPECT_FLOAT_EQ(W, 60.0f) << "the end keeps its picture's shape (64 x 128) at the height";
    narrow->ShowText("i", false, false);
    EXPECT_FLOAT_EQ(narrow->GetCentre()->GetWidth(), 0.0f);
    EXPECT_FLOAT_EQ(narrow->GetWidth(), 2.0f * W);

    // A chat line is measured whole: the centre covers the text, which starts at W.
    Ptr<KQ::DialogBubble> chat = make(true, 200.0f);
    chat->ShowText("Good luck, pilots!", false, true);
    float const chatText = laidWidth(*chat->GetTextLabel());
    EXPECT_GT(chatText, 0.0f);
    EXPECT_FLOAT_EQ(chat->GetCentre()->GetWidth(), chatText);
    EXPECT_FLOAT_EQ(chat->GetTextLabel()->GetX(), W);

    // The widest bubble: the text shrinks into it; without a limit the bubble grows.
    std::string const longLine = "Seven crates of couplings, four of spice and one that hums";
    Ptr<KQ::DialogBubble> free = make(false, 360.0f);
    free->ShowText(longLine.c_str(), true, false);
    float const grown = free->GetWidth();
    ASSERT_GT(grown, 2.0f * W + 300.0f) << "the line is wider than the limit";
    Ptr<KQ::DialogBubble> limited = make(false, 520.0f);
    limited->maxWidth = 300.0f;
    limited->ShowText(longLine.c_str(), true, false);
    EXPECT_FLOAT_EQ(limited->GetWidth(), 2.0f * W + 300.0f);
    EXPECT_FLOAT_EQ(limited->GetTextLabel()->GetWidth(), 300.0f);
    EXPECT_TRUE(limited->GetTextLabel()->IsTextAutoresizing());
    // Wrapped rather than shrunk to a thread: its letters keep at least half the size the same
    // bubble gives the line without a limit.
    auto fontSize = [](KQ::DialogBubble& b) {
        Kiln::TextSimple* laid = b.GetTextLabel()->GetTextObject();
        return laid ? laid->GetStyle().fontSize2Scale : 0;
    };
    EXPECT_GE(2 * fontSize(*limited), fontSize(*free)) << fontSize(*limited) << " of " << fontSize(*free);

    // The tails: each flag swaps its end for the tail, which stands right after the centre.
    struct Tails {
        bool right, left;
    };
    for (Tails const t : {Tails{false, false}, Tails{true, false}, Tails{false, true}, Tails{true, true}}) {
        SCOPED_TRACE(testing::Message() << "right " << t.right << ", left " << t.left);
        narrow->SetBubbleWidth(100.0f, t.right, t.left);
        EXPECT_EQ(narrow->GetRightTail()->IsVisible(), t.right);
        EXPECT_EQ(narrow->GetRightEnd()->IsVisible(), !t.right);
        EXPECT_EQ(narrow->GetLeftTail()->IsVisible(), t.left);
        EXPECT_EQ(narrow->GetLeftEnd()->IsVisible(), !t.left);
        if (t.right)
            EXPECT_FLOAT_EQ(narrow->GetRightTail()->GetX(), W + 100.0f);
        else
            EXPECT_FLOAT_EQ(narrow->GetRightEnd()->GetX(), W + 100.0f + W) << "mirrored: placed by its far edge";
        EXPECT_FLOAT_EQ(narrow->GetWidth(), 2.0f * W + 100.0f);
    }
    narrow->ShowText("i", false, false);

    // A predefined chat message: the icon tag with its ">", then the text.
    Ptr<KQ::DialogBubble> predefined = make(true, 680.0f);
    predefined->ShowChatMessage("<img src='chat/hello.png' h='f'/>Hello!", true, true, false);
    EXPECT_FALSE(predefined->GetTextLabel()->IsVisible());
    EXPECT_STREQ(predefined->GetIconLabel()->GetText(), "<img src='chat/hello.png' h='f'/>");
    EXPECT_STREQ(predefined->GetPredefTextLabel()->GetText(), "Hello!");
    EXPECT_FLOAT_EQ(predefined->GetCentre()->GetWidth(),
                    predefined->GetIconLabel()->GetWidth() + laidWidth(*predefined->GetPredefTextLabel()));
    Ptr<KQ::DialogBubble> plain = make(true, 840.0f);
    plain->ShowChatMessage("has joined the game.", true, true, false);
    EXPECT_STREQ(plain->GetIconLabel()->GetText(), "") << "no \">\": no icon";
    EXPECT_STREQ(plain->GetPredefTextLabel()->GetText(), "has joined the game.");
    Ptr<KQ::DialogBubble> said = make(true, 1000.0f);
    said->ShowChatMessage("a > b, as I said", false, true, false);
    EXPECT_TRUE(said->GetTextLabel()->IsVisible()) << "not predefined: all of it is text";
    EXPECT_STREQ(said->GetTextLabel()->GetText(), "a > b, as I said");
    // A typed line reaches the bubble escaped once, and the bubble lays out what was typed.
    Ptr<KQ::DialogBubble> typed = make(true, 1150.0f);
    typed->ShowChatMessage(Kiln::String::escapeHTML("1 < 2 & <b>up</b>"), false, true, false);
    ASSERT_TRUE(typed->GetTextLabel()->GetTextObject());
    std::vector<Kiln::Symbol*> symbols;
    if (Kiln::text::Node* root = typed->GetTextLabel()->GetTextObject()->GetRootNode())
        root->GetSymbols(symbols);
    std::string drawn;
    for (const Kiln::Symbol* symbol : symbols)
        drawn += symbol->codepoint < 0x80 ? char(symbol->codepoint) : '?';
    EXPECT_EQ(drawn, "1 < 2 & <b>up</b>");

    // Hidden: no taps, transparent; shown again it is opaque but still takes no taps.
    said->SetTappable(true);
    said->Hide();
    EXPECT_FALSE(said->IsTappable());
    EXPECT_EQ(said->modelValues.colour.a, 0);
    EXPECT_FALSE(said->IsVisible());
    said->ShowText("back again", false, true);
    EXPECT_TRUE(said->IsVisible());
    EXPECT_EQ(said->modelValues.colour.a, 255);
    EXPECT_FALSE(said->IsTappable());

    for (int i = 0; i < 3; ++i) {
        Kiln::AnimTimeline::updateRunCount();
        scene->update(16);
    }
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, "dialog_bubbles.png", shot, CIwColour{16, 20, 32, 255}));
}

// The guru's question over the campaign map with three answers, the first marked as the one
// the story leans on. Kept as dialog_answer_menu.png.
TEST_F(DialogGlTest, AQuestionWithThreeAnswersOverTheMap)
{
    Ptr<KQ::CampaignScriptHandler> const handler = new KQ::CampaignScriptHandler;
    game->campaignScriptHandler = handler;
    Ptr<KQ::CampaignScene> const map = new KQ::CampaignScene;
    game->AddScene(map.Get());
    game->SetMainScene(map.Get());
    game->campaignScript = std::make_unique<KQ::CampaignScript>(handler.Get());
    KQ::CampaignFile file;
    file.OpenForReadFromMemory(
        "SCRIPTS SCRIPT s ShowDlgScene ShowChar guru left AskChar guru \"Pirates hold the relay. How do we get "
        "the cargo through?\" MENU OPT \"Run the blockade at full thrust\" SET a EXIT_MENU END_OF_OPT "
        "OPT \"Wait for the patrol to escort us\" SET b EXIT_MENU END_OF_OPT OPT \"Turn back to the station\" SET c "
        "EXIT_MENU END_OF_OPT END_OF_MENU HideDlgScene END_OF_SCRIPT END_OF_SCRIPTS",
        "picture.txt");
    ASSERT_TRUE(game->campaignScript->LoadFromFile(file));
    game->campaignScript->RunItem("s");
    KQ::DialogMenu* menu = nullptr;
    for (int i = 0; i < 200 && !menu; ++i) {
        for (int steps = 0; steps < 100 && handler->IsScriptAbleToProcces() && game->campaignScript->ProcessScript();
             ++steps) {
        }
        FakeClock::advanceMs(50);
        Kiln::AnimTimeline::updateRunCount();
        handler->GetDialogScene()->update(50);
        KQ::Dialog* dialog = handler->GetDialogIfAny();
        if (dialog->IsMenuShown() && dialog->GetMenu() && !dialog->GetMenu()->IsBusy())
            menu = dialog->GetMenu();
        else if (!dialog->IsMenuShown())
            dialog->onTap(0.0f, 0.0f);
    }
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetButtonCount(), 3);
    menu->GetButton(0)->AddImportant();
    KQ::DialogScene* scene = handler->GetDialogScene();
    for (int i = 0; i < 12; ++i) {
        Kiln::AnimTimeline::updateRunCount();
        scene->update(50);
    }
    // The answers stand in the band below the portrait, and the marker left of the first.
    float const screenHeight = KQ::DialogCharWindow::ScreenHeight();
    for (int i = 0; i < 3; ++i) {
        KQ::DialogButton* button = menu->GetButton(i);
        float const top = button->GetWorldPos2(CIwFVec2(0.0f, 0.0f)).y;
        EXPECT_GE(top, screenHeight * 0.5f) << i;
        EXPECT_LE(top + button->GetHeight(), screenHeight) << i;
    }
    KQ::DialogButton* first = menu->GetButton(0);
    EXPECT_LT(first->GetImportantMarker()->GetWorldPos2(CIwFVec2(0.0f, 0.0f)).x,
              first->GetWorldPos2(CIwFVec2(0.0f, 0.0f)).x);

    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {map.Get(), scene}, "dialog_answer_menu.png", shot, CIwColour{16, 20, 32, 255}));
    scene->OnButtonTapped(1);
    for (int i = 0; i < 20 && game->campaignScript->IsRunning(); ++i) {
        Kiln::AnimTimeline::updateRunCount();
        if (KQ::DialogScene* open = handler->GetDialogScene())
            open->update(50);
        while (handler->IsScriptAbleToProcces() && game->campaignScript->ProcessScript()) {
        }
    }
    EXPECT_EQ(game->campaignScript->GetVariable("b"), 1);
    EXPECT_EQ(handler->GetDialogScene(), nullptr);
    game->campaignScript = nullptr;
    game->campaignScriptHandler = nullptr;
}

// The campaign's people in their conversations in a small portrait and a landscape window:
// each pair on stage, one speaking, their faces whole in their frames. Kept as
// dialog_cast_<speaker>_<window>.png.
class DialogCastGlTest : public DialogStage<CanvasWindowGlTest> {};

TEST_P(DialogCastGlTest, EachCharacterSpeaksWithItsFace)
{
    struct Pair {
        char const *left, *right, *speaker, *line;
    };
    Pair const pairs[] = {
        {"guru", "clubOwner", "guru", "Easy on the throttle, pilot. The lane forgives nothing twice."},
        {"foreman", "engineer", "foreman", "Three haulers short and the ore won't lift itself. Move!"},
        {"engineer", "trader", "trader", "A fine hull! For you, a fine price, and for me a small share."},
        {"guru", "crowd", "crowd", "Make way for the pilot! Drinks on the club tonight!"},
    };
    for (Pair const& pair : pairs) {
        SCOPED_TRACE(pair.speaker);
        scene = new TEV::Scene;
        game->AddScene(scene.Get());
        scene->loadResources();
        dialog = new KQ::Dialog;
        scene->GetRoot()->Add(Ptr<TEV::Component>(dialog.Get()));
        dialog->ShowChar(pair.left, "left");
        dialog->ShowChar(pair.right, "right");
        play(12);
        // The guru's proud look, as the campaign changes his picture after a good run.
        if (std::string(pair.speaker) == "crowd")
            dialog->ChangeCharImage("guru", "campaign/characters/guruProud.png");
        dialog->SayChar(pair.speaker, pair.line);
        dialog->onTap(0, 0);
        play(12);
        ASSERT_NE(dialog->GetCharWindow(pair.speaker), nullptr);
        EXPECT_TRUE(dialog->GetCharWindow(pair.speaker)->GetBubble()->IsVisible());
        kgfx::test::Image shot;
        std::string const name = picture((std::string("dialog_cast_") + pair.speaker).c_str());
        ASSERT_TRUE(shootScenes(*game, {scene.Get()}, name.c_str(), shot, CIwColour{16, 20, 32, 255}));
        game->ClearScenes();
        dialog = nullptr;
        scene = nullptr;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, DialogCastGlTest,
                         testing::Values(std::pair<int, int>{600, 800}, std::pair<int, int>{1000, 500}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
