// The dialogue's answer menu and scene, and the script's dialogue commands: the buttons'
// heights in the band, the continue and back keys, the skip, an answer journaled before
// its branch and replayed without the menu, a skip replayed to the same stop, and one
// dialogue scene for two ShowDlgScene.
#include "KQCampaignFile.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptCommandFactory.h"
#include "KQCampaignScriptHandler.h"
#include "KQDialog.h"
#include "KQDialogButton.h"
#include "KQDialogCharWindow.h"
#include "KQDialogMenu.h"
#include "KQDialogScene.h"
#include "KQGame.h"
#include "KQScriptMissionDecisions.h"
#include "KQSingleChallengeScene.h"

#include "KQSessionFixture.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnRandom.h"

#include "s3eKeyboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A cast of one, so that ShowChar guru finds a definition. Any other key would get an empty one.
constexpr const char* kGuruCast = R"(- name: guru
  image: campaign/characters/guru.png
  color: [130, 200, 255, 255]
)";

// A game with a script handler and one bare scene as its main scene. That scene plays the part of
// the map: the tests read its stopped flag to see whether the dialogue holds the game still.
class DialogSceneTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        GameSessionFixture<KQ::Game>::SetUp();
        // Reading the clock does not move it, so time passes only through the advanceMs in
        // frames() and the counts of frames below stay exact.
        FakeClock::advancePerReadUs = 0;
        // The cast has to be on disk before the first dialogue is made, because a dialogue reads
        // its characters when it is constructed.
        plant("campaign/characters.yaml", kGuruCast);
        handler = new KQ::CampaignScriptHandler;
        game->campaignScriptHandler = handler;
        map = new TEV::Scene;
        game->AddScene(map.Get());
        game->SetMainScene(map.Get());
    }
    void TearDown() override
    {
        // The dialogue goes first, while the game, the script and the map it acts on are all still
        // there.
        handler->HideDialog(false);
        // The script was built on a plain pointer to the handler, so it is dropped before the last
        // reference to the handler is.
        game->campaignScript = nullptr;
        game->campaignScriptHandler = nullptr;
        handler = nullptr;
        game->ClearScenes();
        map = nullptr;
        GameSessionFixture<KQ::Game>::TearDown();
    }
    // A fresh interpreter with the body as SCRIPT s, started. The commands are numbered as
    // the game's start-up numbers them, from the same first id each time, so that a
    // reload's ids are the saved game's.
    void start(const std::string& body)
    {
        KQ::CampaignScriptCommandFactory::_ids = firstId;
        game->campaignScript = std::make_unique<KQ::CampaignScript>(handler.Get());
        KQ::CampaignFile file;
        // The tests write only the commands; the wrapping gives them the section and the item name
        // that RunItem asks for below.
        file.OpenForReadFromMemory("SCRIPTS SCRIPT s " + body + " END_OF_SCRIPT END_OF_SCRIPTS", "test.txt");
        // A failed ASSERT leaves only this helper, not the test that called it, so the item is
        // then never run and the body is printed to show which script was at fault.
        ASSERT_TRUE(game->campaignScript->LoadFromFile(file)) << body;
        game->campaignScript->RunItem("s");
    }
    // Frames as the game runs them: the script while the gate lets it, then the dialogue's
    // animations. Stops when the script is idle.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            // The script steps until the gate closes, for a line or a fade, or until it has
            // nothing more to do. The limit of 100 steps keeps a script that never waits from
            // hanging the test.
            for (int steps = 0; steps < 100 && game->campaignScript && handler->IsScriptAbleToProcces() &&
                                game->campaignScript->ProcessScript();
                 ++steps) {
            }
            // One frame is 50 ms, so the frames(12) used below gives a window 600 ms to finish
            // fading in.
            FakeClock::advanceMs(50);
            Kiln::AnimTimeline::updateRunCount();
            // The scene is asked for anew in each frame, since the steps just taken may have
            // shown, replaced or hidden it.
            if (KQ::DialogScene* scene = handler->GetDialogScene())
                scene->update(50.0f);
        }
    }
    // Taps until the menu waits for its answer, its buttons in place.
    KQ::DialogMenu* untilMenu()
    {
        // At most 100 frames are tried. A script that never reaches its menu gives null, which the
        // caller asserts on.
        for (int i = 0; i < 100; ++i) {
            KQ::Dialog* dialog = handler->GetDialogIfAny();
            if (dialog && dialog->IsMenuShown() && dialog->GetMenu() && !dialog->GetMenu()->IsBusy())
                return dialog->GetMenu();
            // A line holds the script until it is tapped, so the tap comes before the frame that
            // lets the script move on to the menu.
            if (dialog)
                dialog->onTap(0.0f, 0.0f);
            frames(1);
        }
        return nullptr;
    }
    std::string variables() const
    {
        std::string out;
        // Only variables that were set are listed, in the container's order and not in the order
        // of the SET commands: a script that sets r and then after still reads "after=1 r=1".
        for (auto const& [name, variable] : game->campaignScript->GetVariables())
            if (variable.set)
                out += std::string(out.empty() ? "" : " ") + name.c_str() + "=" + std::to_string(variable.value);
        return out;
    }
    int dialogScenesOnStack() const
    {
        int count = 0;
        // The cast to DialogScene leaves the map and other scenes out of the count, so 0 means
        // that no dialogue is left on the stack.
        for (unsigned i = 0; i < game->GetSceneCount(); ++i)
            if (dynamic_cast<KQ::DialogScene*>(game->GetScene(i)))
                ++count;
        return count;
    }
    // The journal as a saved mission's decision file brings it back.
    void reloadJournal(const std::deque<KQ::ScriptMissionDecision>& journal)
    {
        // The journal goes through its byte form and back, so a decision that does not survive
        // encoding fails the replay tests too.
        std::string const bytes = KQ::ScriptMissionDecisions::Encode(journal);
        Ptr<KQ::ScriptMissionDecisions> const loaded = new KQ::ScriptMissionDecisions;
        ASSERT_TRUE(loaded->LoadFromBytes(bytes.data(), bytes.size(), "reload"));
        // The mission is ended and started again before the decisions are added, so that they are
        // handed to a mission that has only just begun.
        handler->SetMissionStarted(false);
        handler->SetMissionStarted(true);
        handler->AddScriptDesicions(loaded.Get());
    }

    Ptr<KQ::CampaignScriptHandler> handler;
    Ptr<TEV::Scene> map;
    // Read once when the fixture is made, which is once per test. Each start() in a test rewinds
    // the counter to it, so the same script body gets the same command ids and a journaled
    // decision finds its command again.
    int firstId = KQ::CampaignScriptCommandFactory::_ids;
};

TEST_F(DialogSceneTest, ButtonsShrinkToShareTheBandAndAnEmptyMenuIsItsBorder)
{
    struct Case {
        // The height the menu may take, the height a button would like, the number of buttons, and
        // the button height expected from them.
        int band, preferred, count, height;
    };
    const Case cases[] = {
        {400, 100, 5, 75},   // (400 - 25) / 5: the five fill the band, 5 * (75 + 5) = 400
        {400, 100, 3, 100},  // 3 * 105 fits
        {400, 100, 4, 95},   // 4 * 105 = 420 does not: (400 - 20) / 4
        {400, 100, 0, 100},  // no buttons to share it
        {614, 150, 1, 150},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KQ::DialogMenu::ButtonHeight(c.band, c.preferred, c.count), c.height)
            << c.band << " " << c.preferred << " " << c.count;
    }

    // A real menu on this screen: the buttons stacked with their gaps, the band at the bottom.
    float const screenHeight = KQ::DialogCharWindow::ScreenHeight();
    // The band and the preferred height are worked out here by the same sums the menu must use; a
    // change to the menu's layout has to be made here as well.
    int const band = int(KQ::DialogCharWindow::BiggerHeight(screenHeight * 0.32f, 1.0f));
    int const preferred = int(KQ::DialogCharWindow::BiggerHeight(150.0f, 0.3f));
    std::vector<KQ::SMenuItem> items(5);
    for (size_t i = 0; i < items.size(); ++i)
        items[i].caption = Kiln::String::Format("answer %d", int(i));
    Ptr<KQ::DialogMenu> const menu = new KQ::DialogMenu(items);
    int const height = KQ::DialogMenu::ButtonHeight(band, preferred, 5);
    ASSERT_EQ(menu->GetButtonCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(menu->GetButton(i)->GetHeight(), float(height));
        // Each button is followed by a gap of 5, the last one too, which is why the menu's height
        // below is 5 * (height + 5) and not one gap less.
        EXPECT_FLOAT_EQ(menu->GetButton(i)->GetY(), float(i * (height + 5)));
        EXPECT_EQ(std::string(menu->GetButtonText(i).c_str()), "answer " + std::to_string(i));
    }
    EXPECT_FLOAT_EQ(menu->GetHeight(), float(5 * (height + 5)));
    // When the buttons shrink, the whole-number division rounds down, so the stack can fall up to
    // 4 short of the band but cannot pass it.
    EXPECT_LE(menu->GetHeight(), float(band)) << "inside the band";
    EXPECT_FLOAT_EQ(menu->GetY(), screenHeight - float(band));

    // An empty list on a menu that had five buttons: the old ones must go, and the border stays,
    // 60 high around no content.
    menu->CreateMenu({});
    EXPECT_EQ(menu->GetButtonCount(), 0);
    EXPECT_FLOAT_EQ(menu->GetHeight(), 0.0f);
    ASSERT_NE(menu->GetBorder(), nullptr);
    EXPECT_FLOAT_EQ(menu->GetBorder()->GetHeight(), 60.0f);
    EXPECT_FLOAT_EQ(menu->GetBorder()->GetWidth(), menu->GetWidth() + 77.0f);
}

TEST_F(DialogSceneTest, ContinueKeysFinishALineEscapeIsTheBackKeysAndTheBackKeySkipsWithTheOption)
{
    for (int32 key : {s3eKeyEnter, s3eKeySpace, s3eKeyNumPadEnter, s3eKeyEsc}) {
        SCOPED_TRACE(key);
        handler->ShowDialog();
        KQ::DialogScene* scene = handler->GetDialogScene();
        ASSERT_NE(scene, nullptr);
        KQ::Dialog* dialog = scene->GetDialog();
        dialog->ShowChar("guru", "left");
        // The window has to finish fading in first, so that what keeps the dialogue busy after
        // SayChar is the line alone.
        frames(12);
        dialog->SayChar("guru", "A line long enough to be typing when the key comes.");
        ASSERT_TRUE(dialog->IsBusy());
        s3eKeyboardEvent event{key, 1};
        // Escape is the one key of the four that the scene hands back with 0, leaving it to
        // OnBackButtonTapped. The other three act like a tap: the first press completes the line,
        // the second releases the script.
        bool const continues = key != s3eKeyEsc;
        EXPECT_EQ(scene->ProcessKeyboardEvent(&event), continues ? 1 : 0);
        EXPECT_EQ(dialog->GetCharWindow("guru")->IsTextAnimating(), !continues) << "the line typed out whole";
        scene->ProcessKeyboardEvent(&event);
        EXPECT_EQ(dialog->IsBusy(), !continues) << "the second press lets the script go";
        // Each key gets a dialogue of its own, so no state of the last one reaches the next.
        handler->HideDialog(true);
    }

    // Without the skip option the back key continues; with it, the conversation goes.
    handler->ShowDialog();
    KQ::Dialog* dialog = handler->GetDialog().Get();
    dialog->ShowChar("guru", "left");
    frames(12);
    dialog->SayChar("guru", "Hi");
    // This tap types the line out, so the single back key that follows is the one that releases
    // the script.
    dialog->onTap(0.0f, 0.0f);
    EXPECT_TRUE(handler->GetDialogScene()->OnBackButtonTapped());
    EXPECT_FALSE(dialog->IsBusy());
    EXPECT_TRUE(handler->IsDialogShown());
    handler->HideDialog(true);

    // Set before the script shows its dialogue, because the scene gets its skip button when it is
    // made.
    handler->SetSkipDialogOption(true);
    start("ShowDlgScene ShowChar guru left SayChar guru \"Listen\" SET after");
    frames(3);
    // Held by a reference of its own: the skip takes the scene off the stack, and the test still
    // questions it afterwards.
    Ptr<KQ::DialogScene> const scene = handler->GetDialogScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->GetSkipButton(), nullptr);
    EXPECT_TRUE(scene->OnBackButtonTapped());
    EXPECT_TRUE(scene->IsSkipped());
    EXPECT_FALSE(handler->IsDialogShown());
    EXPECT_EQ(dialogScenesOnStack(), 0);
    EXPECT_FALSE(game->campaignScript->IsRunning()) << "the run stopped with the dialogue";
    EXPECT_FALSE(map->stopped) << "the map plays again";
    EXPECT_FALSE(session->IsPaused());
    frames(3);
    // SET after stands behind the skipped line. Three more frames do not reach it, so the skip
    // ended the run and did not merely close the window.
    EXPECT_EQ(variables(), "");
    EXPECT_FALSE(scene->ProcessGesture(nullptr, nullptr)) << "a skipped scene takes nothing";
}

// Each option sets a variable of its own and the script sets another behind the menu, so the
// variables tell which branch ran and that the script went on past it.
constexpr const char* kWhichWay =
    "ShowDlgScene ShowChar guru left AskChar guru \"Which way, [NAME]?\" MENU OPT \"Left\" SET l EXIT_MENU END_OF_OPT "
    "OPT \"Right\" SET r EXIT_MENU END_OF_OPT END_OF_MENU SET after HideDlgScene";

TEST_F(DialogSceneTest, AnAnswerIsJournaledBeforeItsBranchAndAReloadTakesItWithoutTheMenu)
{
    // The mission is marked as started before the script runs, so that the answer is journaled.
    handler->SetMissionStarted(true);
    start(kWhichWay);
    KQ::DialogMenu* menu = untilMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(dialogScenesOnStack(), 1);
    EXPECT_TRUE(map->stopped) << "the map stands still under the dialogue";
    EXPECT_TRUE(session->IsPaused()) << "and so do the game's states";
    ASSERT_EQ(menu->GetButtonCount(), 2);
    EXPECT_EQ(std::string(menu->GetButtonText(1).c_str()), "Right");
    EXPECT_EQ(menu->GetButton(1)->GetTargetScene(), handler->GetDialogScene()) << "answers report to the dialogue";

    Ptr<KQ::ScriptMissionDecisions> const journal = handler->GetScriptDecisions();
    ASSERT_NE(journal, nullptr);
    // The index is the option's place in the menu, counted from 0: 1 is "Right". The same number
    // is what the journal stores.
    handler->GetDialogScene()->OnButtonTapped(1);
    ASSERT_EQ(journal->pending.size(), 1u) << "journaled, waiting for the dialogue to close";
    EXPECT_EQ(journal->pending[0].value, 1);
    EXPECT_EQ(variables(), "") << "before the branch ran";
    // No tap is needed from here: the branch, the SET behind the menu and HideDlgScene all run by
    // themselves.
    frames(20);
    EXPECT_EQ(variables(), "after=1 r=1");
    EXPECT_FALSE(game->campaignScript->IsRunning());
    ASSERT_EQ(journal->journal.size(), 1u) << "confirmed by HideDlgScene";
    EXPECT_EQ(journal->journal[0].kind, KQ::ScriptMissionDecision::KIND_DIALOG_OPTION);
    EXPECT_EQ(dialogScenesOnStack(), 0);
    EXPECT_FALSE(map->stopped);
    EXPECT_FALSE(session->IsPaused());

    // The mission reloaded: the same branch, and no menu or dialogue on screen.
    std::deque<KQ::ScriptMissionDecision> const saved = journal->journal;
    reloadJournal(saved);
    start(kWhichWay);
    // Looked at after each single frame, so a menu or scene that came up for just one frame would
    // be caught. The limit of 20 ends the loop if the script hangs.
    for (int i = 0; i < 20 && game->campaignScript->IsRunning(); ++i) {
        frames(1);
        EXPECT_EQ(dialogScenesOnStack(), 0);
        KQ::Dialog* dialog = handler->GetDialogIfAny();
        EXPECT_TRUE(!dialog || !dialog->GetMenu());
    }
    EXPECT_FALSE(game->campaignScript->IsRunning());
    EXPECT_EQ(variables(), "after=1 r=1");
    EXPECT_FALSE(map->stopped);
}

TEST_F(DialogSceneTest, OneSceneForTwoShowsAHideTwiceIsHarmlessAndAReplayShowsNothing)
{
    int hides = 0;
    struct Counter {
        int* count;
        void hidden() { ++*count; }
    } counter{&hides};
    // The delegate points at a local object, so no dialogue may be left up when the test ends and
    // TearDown hides what is shown.
    handler->dialogHiddenCallback = fastdelegate::MakeDelegate(&counter, &Counter::hidden);
    start("ShowDlgScene ShowDlgScene ShowChar guru left HideDlgScene HideDlgScene SET done");
    frames(20);
    EXPECT_EQ(variables(), "done=1");
    // Two shows and two hides in one script make a single call: neither replacing the scene nor
    // hiding it again counts.
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(dialogScenesOnStack(), 0);

    start("ShowDlgScene ShowDlgScene ShowChar guru left SayChar guru \"Hello\"");
    frames(2);
    EXPECT_EQ(dialogScenesOnStack(), 1) << "the second replaced the first";
    EXPECT_NE(handler->GetDialogIfAny()->GetCharWindow("guru"), nullptr);
    handler->HideDialog(true);
    EXPECT_EQ(hides, 2);

    // A saved game replays: its dialogue commands pass without a scene.
    session->SetIsLoading(true);
    start("ShowDlgScene ShowChar guru left Say \"Hello\" SET seen");
    frames(3);
    session->SetIsLoading(false);
    // Nobody tapped, and still the script passed the Say: while loading, a line does not hold it.
    EXPECT_EQ(variables(), "seen=1");
    EXPECT_EQ(dialogScenesOnStack(), 0);
    EXPECT_EQ(handler->GetDialogIfAny(), nullptr);
    EXPECT_FALSE(map->stopped);
}

TEST_F(DialogSceneTest, ASkipMidMissionIsJournaledAndTheReloadStopsWhereTheSkipDid)
{
    constexpr const char* kTalk =
        "SET a ShowDlgScene ShowChar guru left SayChar guru \"Listen\" IF_PROB 50 SET p END_OF_IF SayChar guru "
        "\"More\" SET b HideDlgScene SET c";
    Kiln::Random& random = game->GetRandom();
    handler->SetSkipDialogOption(true);
    handler->SetMissionStarted(true);
    // Both runs start from the same random state, so the states they end in can be compared.
    random.state = 12345;
    start(kTalk);
    // Enough frames to bring the script to "Listen", where it waits. IF_PROB, which draws a random
    // number, comes only after that line.
    frames(3);
    ASSERT_NE(handler->GetDialogScene(), nullptr);
    handler->GetDialogScene()->OnBackButtonTapped();
    frames(3);
    std::string const live = variables();
    uint32_t const liveRandom = random.state;
    // Only the SET before the dialogue ran; p, b and c all lie behind the line that was skipped.
    EXPECT_EQ(live, "a=1");
    Ptr<KQ::ScriptMissionDecisions> const journal = handler->GetScriptDecisions();
    ASSERT_NE(journal, nullptr);
    // Unlike an answer, which waits in pending for HideDlgScene, the skip is in the journal at
    // once.
    ASSERT_EQ(journal->journal.size(), 1u);
    EXPECT_EQ(journal->journal[0].kind, KQ::ScriptMissionDecision::KIND_DIALOG_SKIP);
    // One decision encodes to exactly one record, with no header around it.
    EXPECT_EQ(KQ::ScriptMissionDecisions::Encode(journal->journal).size(), KQ::ScriptMissionDecisions::kRecordSize);

    std::deque<KQ::ScriptMissionDecision> const saved = journal->journal;
    reloadJournal(saved);
    random.state = 12345;
    start(kTalk);
    frames(5);
    EXPECT_FALSE(game->campaignScript->IsRunning());
    EXPECT_EQ(variables(), live);
    EXPECT_EQ(random.state, liveRandom) << "no draw the live game did not make";
    EXPECT_EQ(dialogScenesOnStack(), 0);
}

TEST_F(DialogSceneTest, AMenuWithNoOptionIsLeftAndAColouredButtonWithoutItsScriptKeepsTheName)
{
    // The variable named never is not set, so OPT_IF offers nothing and the menu comes out empty.
    // It must not wait for a tap that has no button to land on.
    start("ShowDlgScene MENU OPT_IF never \"Hidden\" SET a END_OF_OPT END_OF_MENU SET b HideDlgScene");
    frames(5);
    EXPECT_EQ(variables(), "b=1") << "no option to answer: the script goes on";
    EXPECT_FALSE(game->campaignScript->IsRunning());

    // This script is loaded only so that an item called s exists for the first button to find.
    start("SET a");
    Ptr<KQ::DialogButton> const known =
        new KQ::DialogButton(Kiln::String("Go"), CIwColour{200, 0, 0, 255}, Kiln::String("s"), 3, 400, Kiln::String());
    // A button whose script exists holds the item and leaves the name empty; one whose script is
    // missing has no item and keeps the name.
    EXPECT_NE(known->GetScriptItem(), nullptr);
    EXPECT_TRUE(known->GetScriptName().isEmpty());
    Ptr<KQ::DialogButton> const unknown = new KQ::DialogButton(Kiln::String("Go"), CIwColour{200, 0, 0, 255},
                                                               Kiln::String("nowhere"), 4, 400, Kiln::String());
    EXPECT_EQ(unknown->GetScriptItem(), nullptr);
    EXPECT_EQ(std::string(unknown->GetScriptName().c_str()), "nowhere");
    EXPECT_EQ(unknown->GetKind(), KQ::DialogButton::KIND_COLOURED);
}

TEST_F(DialogSceneTest, TheChallengeMapOffersTheSkipWhileItIsUp)
{
    // The game's texts, where a path without a drive finds them (file names are read in
    // small letters).
    plant("localization_strings/game_strings_en.yaml", "dialog_skip: \"Skip\"\n");
    Ptr<KQ::SingleChallengeScene> const challenges = new KQ::SingleChallengeScene;
    // Adding the challenge map turns the skip option on and removing it turns it off, so each
    // ShowDialog below has to come after the change it tests.
    game->AddScene(challenges.Get());
    EXPECT_TRUE(handler->skipDialogOption);
    handler->ShowDialog();
    ASSERT_NE(handler->GetDialogScene(), nullptr);
    ASSERT_NE(handler->GetDialogScene()->GetSkipButton(), nullptr);
    // Its caption in the player's language, not its key.
    EXPECT_EQ(std::string(handler->GetDialogScene()->GetSkipButton()->GetText().c_str()), "Skip");
    handler->HideDialog(true);
    game->RemoveScene(challenges.Get());
    EXPECT_FALSE(handler->skipDialogOption);
    handler->ShowDialog();
    // A dialogue made after the map has gone has no skip button at all.
    EXPECT_EQ(handler->GetDialogScene()->GetSkipButton(), nullptr);
}

}  // namespace
