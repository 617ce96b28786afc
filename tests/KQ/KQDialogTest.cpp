// The dialogue controller: the cast from the characters file (a later entry wins, a key the
// file lacks gets an empty definition, a broken file gives no one), who speaks and who
// holds the script (a line before anyone is on stage, an empty line, two taps on a long
// line, a question, a speaker taken off stage and heard again), the crowd, and the help
// picture that a tap takes away.
#include "KQCampaignScriptHandler.h"
#include "KQDialog.h"
#include "KQDialogCharWindow.h"
#include "KQGame.h"
#include "KQMissionHandler.h"

#include "KQSessionFixture.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVMultiArea.h"

#include "Kiln/KilnAnimTimeline.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Made to cover the loader's rules: trader appears twice with different pictures and colours, and
// the last entry has no name to be stored under.
constexpr const char* kCast = R"(- name: guru
  image: campaign/characters/guru.png
  color: [130, 200, 255, 255]
- name: trader
  image: campaign/characters/trader.png
  color: [1, 2, 3, 4]
- name: trader
  image: campaign/characters/trader2.png
  color: [215, 150, 255, 255]
- image: nameless.png
)";

class DialogTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        GameSessionFixture<KQ::Game>::SetUp();
        FakeClock::advancePerReadUs = 0;
        // Planted before the dialogue is made, since its constructor reads the file.
        plant("campaign/characters.yaml", kCast);
        dialog = new KQ::Dialog;
    }
    void TearDown() override
    {
        // The dialogue is released before the base class takes the game down.
        dialog = nullptr;
        GameSessionFixture<KQ::Game>::TearDown();
    }
    // Frames of the dialogue's own animations and of the typewriter's clock.
    void play(int frames, int ms = 50)
    {
        for (int i = 0; i < frames; ++i) {
            FakeClock::advanceMs(uint64_t(ms));
            Kiln::AnimTimeline::updateRunCount();
            dialog->UpdateComponent(float(ms));
            // The typewriters are stepped by hand, one interval for each frame whatever its
            // length. Tests about fading therefore use long frames, and tests about typing use
            // many frames of 10 ms.
            for (const char* key : {"guru", "trader", "crowd"})
                if (KQ::DialogCharWindow* window = dialog->GetCharWindow(key); window && window->IsTextAnimating())
                    window->GetTypewriter().OnInterval();
        }
    }
    // What the label holds at this moment, which differs from the line while it is typing. The
    // window must exist.
    std::string textOf(const char* key) { return dialog->GetCharWindow(key)->GetTextLabel()->GetText(); }

    Ptr<KQ::Dialog> dialog;
};

TEST_F(DialogTest, TheCastComesFromTheFileALaterEntryWinsAndAStrangerIsEmpty)
{
    auto const& cast = dialog->GetCharDefs();
    ASSERT_EQ(cast.size(), 2u) << "the nameless entry is left out";
    KQ::DialogCharDef const& trader = cast.at("trader");
    // The second trader entry replaced the first as a whole, colour included: 215 and not 1.
    EXPECT_EQ(trader.image, "campaign/characters/trader2.png");
    EXPECT_EQ(trader.color.r, 215);
    EXPECT_EQ(trader.color.a, 255);
    // A key the file lacks still gets a window, from an empty definition.
    dialog->ShowChar("stranger", "left");
    ASSERT_NE(dialog->GetCharWindow("stranger"), nullptr);
    KQ::DialogCharDef const& stranger = dialog->GetCharDefs().at("stranger");
    EXPECT_TRUE(stranger.image.isEmpty());
    EXPECT_EQ(stranger.color.r, 0);
    EXPECT_EQ(stranger.color.a, 0);

    // A file that is no list gives no one, and nothing fails.
    plant("campaign/characters.yaml", "guru: {image: x.png}\n");
    // Loading starts from an empty cast, so guru, trader and the stranger added above are all
    // gone, not just left unchanged.
    dialog->LoadCharList();
    EXPECT_TRUE(dialog->GetCharDefs().empty());
}

TEST_F(DialogTest, ALineBeforeAnyoneIsOnStageHoldsNothing)
{
    // With no one on stage there is no current speaker to say the line. It must not make the
    // dialogue busy, or the script would wait with nothing on screen to tap.
    dialog->Say("Is anybody there?");
    EXPECT_FALSE(dialog->IsBusy());
    EXPECT_TRUE(dialog->IsScriptAbleToProcces());
    EXPECT_TRUE(dialog->GetCurrentSpeaker().isEmpty());
}

TEST_F(DialogTest, TwoTapsOnALongLineFirstFinishItThenLetTheScriptGo)
{
    dialog->ShowChar("guru", "left");
    // Coming on stage makes a character the current speaker at once, before the fade is over, so
    // Say needs no name.
    EXPECT_EQ(dialog->GetCurrentSpeaker(), "guru");
    KQ::DialogCharWindow* guru = dialog->GetCharWindow("guru");
    EXPECT_TRUE(guru->IsShowAnimating());
    EXPECT_FALSE(dialog->IsScriptAbleToProcces()) << "the window still fades in";
    // Twelve frames of 50 ms, 600 ms in all, are longer than the fade.
    play(12);
    EXPECT_FALSE(guru->IsShowAnimating());
    EXPECT_TRUE(dialog->IsScriptAbleToProcces());

    std::string const line =
        "Every lane out of the harbour has a toll, pilot, and most of them are paid in hull plates.";
    dialog->Say(line.c_str());
    EXPECT_TRUE(dialog->IsBusy());
    EXPECT_TRUE(guru->IsTextAnimating());
    // Two typewriter steps, far too few for a line of this length.
    play(2, 10);
    EXPECT_NE(textOf("guru"), line) << "still typing";
    dialog->onTap(10, 10);
    EXPECT_EQ(textOf("guru"), line) << "the first tap finishes the line";
    EXPECT_FALSE(guru->IsTextAnimating());
    EXPECT_TRUE(dialog->IsBusy()) << "and keeps the script waiting";
    EXPECT_FALSE(dialog->IsScriptAbleToProcces());
    // The continue key takes the same path as a tap, so the two can be mixed.
    dialog->OnKeyContinue();
    EXPECT_FALSE(dialog->IsBusy()) << "the second lets it go";
    EXPECT_TRUE(dialog->IsScriptAbleToProcces());
}

TEST_F(DialogTest, AnEmptyLineEmptiesOnlyTheSpeakersBubble)
{
    dialog->ShowChar("guru", "left");
    dialog->ShowChar("trader", "right");
    play(12);
    dialog->SayChar("trader", "Ore, spice, spare couplings.");
    dialog->SayChar("guru", "Not today.");
    // Forty steps type "Not today." to its end, so the one tap that follows releases the script
    // and is not spent on finishing the line.
    play(40, 10);
    dialog->onTap(0, 0);
    ASSERT_FALSE(dialog->IsBusy());
    EXPECT_FALSE(dialog->GetCharWindow("trader")->GetBubble()->IsVisible()) << "a new line hides the others";
    EXPECT_TRUE(dialog->GetCharWindow("guru")->GetBubble()->IsVisible());

    dialog->SayChar("guru", "");
    EXPECT_EQ(textOf("guru"), "");
    EXPECT_FALSE(dialog->IsBusy());
    EXPECT_TRUE(dialog->IsScriptAbleToProcces());
    // The trader's bubble was hidden by the guru's line, but its text is still there: hiding and
    // emptying are separate steps.
    EXPECT_EQ(textOf("trader"), "Ore, spice, spare couplings.") << "the other bubble is left alone";
}

TEST_F(DialogTest, AScriptDelayTakesEveryBubbleDown)
{
    game->campaignScriptHandler = new KQ::CampaignScriptHandler;
    Ptr<KQ::Dialog> const shown = game->campaignScriptHandler->GetDialog();
    // The fixture's dialogue is swapped for the handler's, because play() and the checks work on
    // this member and Delay acts on the handler's own.
    dialog = shown;
    dialog->ShowChar("guru", "left");
    play(12);
    dialog->Say("Wait for it.");
    play(40, 10);
    dialog->onTap(0, 0);
    ASSERT_TRUE(dialog->GetCharWindow("guru")->GetBubble()->IsVisible());
    game->campaignScriptHandler->Delay(500);
    EXPECT_FALSE(dialog->GetCharWindow("guru")->GetBubble()->IsVisible());
    EXPECT_TRUE(dialog->GetCharWindow("guru")->IsVisible()) << "the speaker stays on stage";
    game->campaignScriptHandler = nullptr;
}

TEST_F(DialogTest, TheDialogueTakesNoComponentIdsOfTheGame)
{
    // A replayed game numbers its components alike only when the dialogue takes none.
    game->missionHandler = new KQ::MissionHandler;
    // Numbering is switched on first and proved by a plain component; without that check, the -1
    // expected of the dialogue's parts would say nothing.
    session->SetRegisteringComponents(true);
    {
        Ptr<TEV::Component> const control = new TEV::Component;
        ASSERT_NE(control->GetComponentID(), -1) << "a piece of the game is numbered";
    }
    game->campaignScriptHandler = new KQ::CampaignScriptHandler;
    Ptr<KQ::Dialog> const shown = game->campaignScriptHandler->GetDialog();
    shown->ShowChar("guru", "left");
    // The trader was never shown: changing the picture is enough to make a window, and that window
    // must stay unnumbered as well.
    shown->ChangeCharImage("trader", "campaign/characters/trader.png");
    shown->ShowHelpImage(50, 50, 20, "campaign/characters/guru.png");
    EXPECT_EQ(shown->GetComponentID(), -1);
    for (const char* key : {"guru", "trader"}) {
        KQ::DialogCharWindow* window = shown->GetCharWindow(key);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetComponentID(), -1) << key;
        EXPECT_EQ(window->GetTextLabel()->GetComponentID(), -1) << key;
    }
    EXPECT_EQ(shown->GetHelpImage()->GetComponentID(), -1);
    EXPECT_TRUE(session->IsRegisteringComponents()) << "the game's own components still are numbered";
    game->campaignScriptHandler = nullptr;
    game->missionHandler = nullptr;
}

TEST_F(DialogTest, AQuestionHoldsTheScriptOnlyWhileItTypes)
{
    dialog->ShowChar("trader", "right");
    play(12);
    dialog->QuestionChar("trader", "Will you carry it?");
    KQ::DialogCharWindow* trader = dialog->GetCharWindow("trader");
    EXPECT_TRUE(trader->IsQuestion());
    // A question does not make the dialogue busy, since no tap is awaited. The script is held only
    // by the typing, so the menu can follow as soon as the text is complete.
    EXPECT_FALSE(dialog->IsBusy());
    EXPECT_FALSE(dialog->IsScriptAbleToProcces()) << "typing";
    play(40, 10);
    EXPECT_TRUE(dialog->IsScriptAbleToProcces()) << "typed: the answers may come";
    EXPECT_TRUE(trader->IsQuestion()) << "until an answer is chosen";
}

TEST_F(DialogTest, ASpeakerTakenOffStageIsHeardAgainAndFadesBackIn)
{
    dialog->ShowChar("guru", "center");
    play(12);
    dialog->HideChar("guru");
    KQ::DialogCharWindow* guru = dialog->GetCharWindow("guru");
    EXPECT_TRUE(guru->IsHideAnimating());
    // The window counts as hidden from the moment the fade begins, while its animation still runs.
    EXPECT_FALSE(guru->IsVisible());
    play(12);
    // Leaving the stage does not change the speaker, so the Say below goes to the hidden guru and
    // brings the window back.
    EXPECT_EQ(dialog->GetCurrentSpeaker(), "guru");
    dialog->Say("One more thing.");
    EXPECT_TRUE(guru->IsVisible());
    EXPECT_TRUE(guru->IsShowAnimating());
    EXPECT_TRUE(dialog->IsBusy());
}

TEST_F(DialogTest, AWindowFadesOnlyWhenItChangesAndAnEmptyLineWakesNothing)
{
    KQ::DialogCharDef stranger;
    // Made directly, without a dialogue around it, so that its starting state can be seen before
    // ShowChar would show it.
    Ptr<KQ::DialogCharWindow> window = new KQ::DialogCharWindow(stranger, "righttop", false);
    EXPECT_FALSE(window->IsVisible()) << "made hidden";
    EXPECT_EQ(window->GetTypewriter().interval, 10u);
    EXPECT_FLOAT_EQ(window->GetPanel()->GetScaleX(), -1.0f) << "mirrored on the right";
    EXPECT_FLOAT_EQ(window->GetPanel()->GetY(), -window->GetPanel()->GetHeight()) << "and raised to the top";
    window->Hide();
    EXPECT_FALSE(window->IsAnimating()) << "hiding a hidden window";
    window->SetText("");
    EXPECT_FALSE(window->IsVisible());
    EXPECT_FALSE(window->IsAnimating()) << "an empty line neither shows it nor types";
    window->Show();
    EXPECT_TRUE(window->IsShowAnimating());
    // The window joins the dialogue so that play(), which updates the dialogue, also moves the
    // fade on.
    dialog->Add(Ptr<TEV::Component>(window.Get()));
    play(12);
    ASSERT_FALSE(window->IsAnimating());
    window->Show();
    EXPECT_FALSE(window->IsAnimating()) << "showing a shown window";
    // Moving to the centre undoes both effects of "righttop": the mirroring and the raise by the
    // panel's own height.
    window->RepositionPortrait("center");
    EXPECT_FLOAT_EQ(window->GetPanel()->GetScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(window->GetPanel()->GetY(), -100.0f);
}

TEST_F(DialogTest, ALineAddedOrEmptiedWhileTypingKeepsNoHiddenPart)
{
    dialog->ShowChar("guru", "left");
    play(12);
    KQ::DialogCharWindow* guru = dialog->GetCharWindow("guru");
    guru->SetText("First the hull,");
    // Three steps leave the line half typed, so the text added next meets a label that still hides
    // its end.
    play(3, 10);
    ASSERT_TRUE(guru->IsTextAnimating());
    // Added while typing: the whole line types on, with no transparent tags of its own.
    guru->AddText(" then the engines.");
    play(60, 10);
    EXPECT_FALSE(guru->IsTextAnimating());
    EXPECT_EQ(textOf("guru"), "First the hull, then the engines.");
    // Emptied while typing: the typewriter does not write the old line back.
    guru->SetText("A line that is cut short");
    play(2, 10);
    guru->SetText("");
    EXPECT_FALSE(guru->IsTextAnimating());
    play(10, 10);
    EXPECT_EQ(textOf("guru"), "");
    // Finishing after the line was emptied must not bring back the text that was cut short.
    guru->FinishTextAnim();
    EXPECT_EQ(textOf("guru"), "") << "nothing left to finish";
}

// The crowd is known by its key. Hiding it clears the flag at once, without waiting for the fade,
// and showing it again in another place sets it.
TEST_F(DialogTest, TheCrowdFlagFollowsTheCrowdOnAndOffStage)
{
    EXPECT_FALSE(dialog->IsCrowd());
    dialog->ShowChar("crowd", "center");
    EXPECT_TRUE(dialog->IsCrowd());
    dialog->HideChar("crowd");
    EXPECT_FALSE(dialog->IsCrowd());
    dialog->ShowChar("crowd", "left");
    EXPECT_TRUE(dialog->IsCrowd());
}

TEST_F(DialogTest, AHelpPictureWaitsForATapAndAMissingOneIsASquare)
{
    // No picture loads here: the width is kept and the height follows it.
    dialog->ShowHelpImage(50, 40, 60, "tutorial/missing.png");
    // Held here, so that it can be looked at after the tap lets it go.
    Ptr<TEV::Area> const picture(dialog->GetHelpImage());
    ASSERT_NE(picture, nullptr);
    // Positions and sizes are in hundredths of the screen width, cut to whole pixels. A width of
    // 1024 gives a unit of 10, so the picture would be 600 wide at x 500.
    float const unit = std::trunc(KQ::DialogCharWindow::ScreenWidth() / 100.0f);
    EXPECT_FLOAT_EQ(picture->GetWidth(), unit * 60);
    EXPECT_FLOAT_EQ(picture->GetHeight(), unit * 60);
    EXPECT_FLOAT_EQ(picture->GetX(), unit * 50);
    EXPECT_TRUE(dialog->IsBusy());
    dialog->onTap(0, 0);
    EXPECT_EQ(dialog->GetHelpImage(), nullptr);
    // The tap took the picture out of the dialogue; only the reference held here keeps it alive.
    EXPECT_EQ(picture->GetParent(), nullptr);
    EXPECT_TRUE(dialog->IsScriptAbleToProcces());
}

TEST_F(DialogTest, ClearEmptiesTheStageButKeepsTheCast)
{
    dialog->ShowChar("guru", "left");
    dialog->Say("Hold on.");
    // Called without options, it still marks the menu as shown, which gives Clear one more thing
    // to undo.
    dialog->SetMenu();
    dialog->Clear();
    EXPECT_EQ(dialog->GetCharWindow("guru"), nullptr);
    EXPECT_TRUE(dialog->GetChildren().empty());
    EXPECT_FALSE(dialog->IsBusy());
    EXPECT_FALSE(dialog->IsMenuShown());
    EXPECT_TRUE(dialog->GetCurrentSpeaker().isEmpty());
    // Clear drops windows, children, speaker and menu, but the two definitions read from the file
    // stay, so characters can be shown again without loading it.
    EXPECT_EQ(dialog->GetCharDefs().size(), 2u);
    EXPECT_TRUE(dialog->IsScriptAbleToProcces());
}

}  // namespace
