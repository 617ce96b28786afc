// The credits: the file's persons (names, pictures, rows without one), the scroll's length and
// its floor for a short list, a scene loaded twice, the hidden debug code with a wrong tap, the
// way back to the menu, and the list drawn half-way up the screen (a picture is kept).
#include "../TEV/TEVGlPictureFixture.h"

#include "KQAvatar.h"
#include "KQCreditPerson.h"
#include "KQCreditsScene.h"
#include "KQGame.h"
#include "KQMainMenuScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVPopupScene.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Inherits the fixture's constructors and opens up the scene request, so a test can check where a
// tap leads without running the frame that would switch scenes.
class CreditsGame : public TEV::test::UnitScreenGame<KQ::Game> {
public:
    using UnitScreenGame::UnitScreenGame;
    // The scene asked for, which the next frame shows.
    Kiln::BaseScene* RequestedScene() const { return requestedMainScene.Get(); }
};

// The height also enters the expected values: the list starts at y = 2048, and the mid-scroll test
// measures the list's end against it.
constexpr int kWidth = 1536;
constexpr int kHeight = 2048;

// The scene with a credits text of the test's instead of the bundle's file; null: the file.
class TestCredits : public KQ::CreditsScene {
public:
    explicit TestCredits(const char* yaml) : KQ::CreditsScene(false), yaml(yaml) {}
    void LoadFromConfig() override
    {
        // An empty text is not null, so "" goes through LoadFromText as an empty credits text and
        // does not fall back to the file.
        if (yaml)
            LoadFromText(Kiln::String(yaml));
        else
            KQ::CreditsScene::LoadFromConfig();
    }
    // Only the pointer is held, so the caller's text has to stay alive while the scene may load
    // from it. That is why the tests put the generated text in a named string before calling open.
    const char* yaml;
};

// Builds one category, "Crew", with count rows of surname, first name and look. A count of 1 with
// an empty look gives the single row ["Surname0", "Name", ""]; a count of 0 leaves the persons key
// without a value.
std::string personsOf(int count, const char* look)
{
    std::string text = "- name: \"Crew\"\n  persons:\n";
    for (int i = 0; i < count; ++i)
        text += "    - [\"Surname" + std::to_string(i) + "\", \"Name\", \"" + look + "\"]\n";
    return text;
}

// The text of the first label under the component.
const char* labelText(TEV::Component* c)
{
    if (!c)
        return nullptr;
    // The first label met ends the search, depth first and siblings in order, whatever its text
    // is.
    if (auto* label = dynamic_cast<TEV::BMLabel*>(c))
        return label->GetText();
    for (const Ptr<TEV::Component>& child : c->GetChildren())
        if (const char* text = labelText(child.Get()))
            return text;
    return nullptr;
}

// Looks at direct children of the scroller only and passes over what is not a person row. The rows
// keep the scroller's order, across categories, and belong to the scene, so the pointers must not
// be used after it is reloaded or replaced.
std::vector<KQ::CreditPerson*> rowsOf(const KQ::CreditsScene& scene)
{
    std::vector<KQ::CreditPerson*> rows;
    for (const Ptr<TEV::Component>& child : scene.GetScroller()->GetChildren())
        if (auto* row = dynamic_cast<KQ::CreditPerson*>(child.Get()))
            rows.push_back(row);
    return rows;
}

class CreditsSceneTest : public GlPictureFixture {
protected:
    void SetUp() override
    {
        bringUpPicture(kWidth, kHeight, Fonts::Roboto);
        // A skip or fatal failure inside bringUpPicture returns only from that call, so it has to
        // be asked for here. The game then stays null.
        if (IsSkipped() || HasFatalFailure())
            return;
        game = new CreditsGame(kWidth, kHeight);
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown after a skipped or failed SetUp too, when there is no game
        // yet.
        if (game)
            game->ClearScenes();
        game = nullptr;
        GlPictureFixture::TearDown();
    }
    // Replaces whatever scene the game had with a new one. The result is a plain pointer kept
    // alive by the member kept, so the one returned by an earlier call must not be used after the
    // next call.
    TestCredits* open(const char* yaml)
    {
        Ptr<TestCredits> scene = new TestCredits(yaml);
        game->ClearScenes();
        game->AddScene(scene.Get());
        kept = scene;
        return scene.Get();
    }
    // Hands the component straight to the scene as the tap's target, with no screen position, so
    // the layout has no part in whether a tap arrives.
    void tap(KQ::CreditsScene& scene, TEV::Component* on)
    {
        Kiln::TapGestureEvent event;
        scene.ProcessGesture(on, &event);
    }
    // Each digit is a tap on a corner: 1 is top left, 2 bottom left, and every other character
    // counts as 3, bottom right.
    void tapCode(KQ::CreditsScene& scene, const char* digits)
    {
        for (const char* d = digits; *d; ++d)
            tap(scene, *d == '1'   ? scene.GetTopLeftArea()
                       : *d == '2' ? scene.GetBottomLeftArea()
                                   : scene.GetBottomRightArea());
    }
    Ptr<CreditsGame> game;
    Ptr<TestCredits> kept;
};

// The first two times fit 1.5 seconds a person less 10: 100 persons give 140 and 20 give 20. By
// the same sum 6 persons would give -1 and none -10, so those two cases get the floor.
TEST_F(CreditsSceneTest, TheScrollLastsByThePersonsWithAFloorForAShortList)
{
    struct Case {
        int persons;
        float seconds;
    } const cases[] = {{100, 140.0f},
                       {20, 20.0f},
                       {6, KQ::CreditsScene::kShortestScrollSeconds},
                       {0, KQ::CreditsScene::kShortestScrollSeconds}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.persons);
        const std::string text = personsOf(c.persons, "M");
        KQ::CreditsScene* scene = open(text.c_str());
        EXPECT_EQ(scene->GetPersonCount(), c.persons);
        EXPECT_FLOAT_EQ(scene->GetScrollSeconds(), c.seconds);
        // From just below the screen until the list has left its top.
        const float height = scene->GetScroller()->GetHeight();
        // Every row here has a picture and takes 220; the other 350 is there even without persons.
        // Six persons make 350 + 1320 = 1670.
        EXPECT_FLOAT_EQ(height, 350.0f + 220.0f * float(c.persons));
        // GetY is the value the animation ends on, not where the list is drawn now. With six
        // persons it is -70 - 1670 = -1740, while the animated position at time 0 is still 2048.
        EXPECT_FLOAT_EQ(scene->GetScroller()->GetY(), -70.0f - height);
        EXPECT_FLOAT_EQ(scene->GetScroller()->GetAnimatedPosInTime(0, false).y, float(kHeight));
        Kiln::AnimInstance* longest = scene->GetScroller()->GetLongestAnim();
        ASSERT_NE(longest, nullptr);
        // The thank-you text comes once the list is through.
        EXPECT_EQ(scene->GetThanksLabel()->modelValues.colour.a, 255);
        // The label's own alpha is 255 from the start; the animation holds it at 0 until the
        // scroll ends. With 20 persons it is still 0 at 19.99 seconds and full at 20.5.
        EXPECT_EQ(scene->GetThanksLabel()->GetAnimatedColorInTime(c.seconds - 0.01f, false).a, 0);
        EXPECT_EQ(scene->GetThanksLabel()->GetAnimatedColorInTime(c.seconds + 0.5f, false).a, 255);
    }
}

TEST_F(CreditsSceneTest, EachPersonShowsItsNameAndItsPicture)
{
    // The third element picks the picture: F and P draw from a list, a path is taken as it is, and
    // an empty or absent one means no picture. The plain string is no person, which leaves five in
    // the first category and one in the second.
    KQ::CreditsScene* scene = open(
        "- name: \"Design\"\n"
        "  persons:\n"
        "    - [\"Doe\", \"Jane\", \"F\"]\n"
        "    - [\"\", \"Solo\", \"\"]\n"
        "    - [\"Bolt\", \"Rusty\", \"P\"]\n"
        "    - [\"Ego\", \"Alter\", \"avatars/ai/alter_ego.png\"]\n"
        "    - [\"Short\"]\n"
        "    - \"not a list\"\n"
        "- persons:\n"
        "    - [\"Lee\", \"Sam\", \"M\"]\n");
    ASSERT_EQ(scene->GetCategories().size(), 2u);
    EXPECT_EQ(scene->GetCategories()[1].name, "") << "a category without a name";
    EXPECT_EQ(scene->GetPersonCount(), 6) << "what is not a list is left out";
    const auto& persons = scene->GetCategories()[0].persons;
    ASSERT_EQ(persons.size(), 5u);
    struct Row {
        const char* name;
        const char* picture;  // or the list it comes from
    } const rows[] = {{"Jane Doe", "female"},
                      {"Solo", ""},
                      {"Rusty Bolt", "ai"},
                      {"Alter Ego", "avatars/ai/alter_ego.png"},
                      {" Short", ""}};
    (void)rows[4];
    // Rows run on through the categories, so the first five match the first category's persons
    // index by index.
    const std::vector<KQ::CreditPerson*> shown = rowsOf(*scene);
    ASSERT_EQ(shown.size(), 6u);
    auto in = [](const std::vector<std::string>& list, const Kiln::String& file) {
        return std::find(list.begin(), list.end(), std::string(file.c_str())) != list.end();
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(persons[i].first, rows[i].name);
        EXPECT_STREQ(shown[i]->GetNameLabel()->GetText(), rows[i].name);
        // Either names the list the picture must be in, as the choice within it is not fixed, or
        // is the exact path expected, empty for none.
        const std::string picture = rows[i].picture;
        if (picture == "female")
            EXPECT_TRUE(in(scene->GetFemaleAvatars(), persons[i].second));
        else if (picture == "ai")
            EXPECT_TRUE(in(scene->GetAIAvatars(), persons[i].second)) << persons[i].second.c_str();
        else
            EXPECT_EQ(persons[i].second, rows[i].picture);
        EXPECT_EQ(shown[i]->GetAvatar()->IsVisible(), !persons[i].second.isEmpty());
        EXPECT_GE(shown[i]->GetColorIndex(), 1);
        EXPECT_LE(shown[i]->GetColorIndex(), 4);
    }
    EXPECT_EQ(persons[4].first, " Short") << "no element 1: element 0 after its space";
    // A row with a picture takes 220, one without 110.
    EXPECT_FLOAT_EQ(shown[1]->GetY() - shown[0]->GetY(), 220.0f);
    // The step down depends on the upper row: Jane has a picture and takes 220, Solo has none and
    // takes 110.
    EXPECT_FLOAT_EQ(shown[2]->GetY() - shown[1]->GetY(), 110.0f);
    EXPECT_EQ(scene->GetAIAvatars().size(), 12u);
    EXPECT_EQ(scene->GetMaleAvatars().size(), 41u);
    EXPECT_EQ(scene->GetFemaleAvatars().size(), 43u);
    EXPECT_EQ(scene->GetMaleAvatars().back(), "avatars/common/male/41.png");

    // Loaded again, the same scene shows the same credits, not twice as many.
    scene->releaseResources();
    // A load that added to the old contents would show here as 4 categories, 12 persons and 82
    // male pictures.
    scene->loadResources();
    EXPECT_EQ(scene->GetCategories().size(), 2u);
    EXPECT_EQ(scene->GetPersonCount(), 6);
    EXPECT_EQ(scene->GetMaleAvatars().size(), 41u);
}

TEST_F(CreditsSceneTest, AFileThatIsNoListOfCategoriesGivesEmptyCredits)
{
    // A mapping in place of a list, an empty text, and a list that YAML cannot parse.
    for (const char* text : {"name: \"Design\"\n", "", "- [unclosed\n"}) {
        SCOPED_TRACE(text);
        KQ::CreditsScene* scene = open(text);
        EXPECT_TRUE(scene->GetCategories().empty());
        EXPECT_EQ(scene->GetPersonCount(), 0);
        // No category means no height at all, unlike a category without persons, which still takes
        // 350.
        EXPECT_FLOAT_EQ(scene->GetScroller()->GetHeight(), 0.0f);
    }
}

TEST_F(CreditsSceneTest, TheCornerCodeSwitchesDebugModeAndAWrongTapSpoilsIt)
{
    const std::string code = KQ::CreditsScene::GetDebugCode().c_str();
    EXPECT_EQ(code, KQ::CreditsScene::kDefaultDebugCode);
    const std::string persons = personsOf(3, "M");
    KQ::CreditsScene* scene = open(persons.c_str());
    game->debugMode = false;
    struct Step {
        bool debugAfter;
        const char* popup;
    } const steps[] = {{true, "DEBUG MODE nastaven na: TRUE"}, {false, "DEBUG MODE nastaven na: FALSE"}};
    for (const Step& s : steps) {
        // Five digits first, then the last one alone, to show that the switch happens exactly on
        // the sixth tap.
        tapCode(*scene, code.substr(0, 5).c_str());
        EXPECT_NE(game->debugMode, s.debugAfter) << "not before the last digit";
        tapCode(*scene, code.substr(5).c_str());
        EXPECT_EQ(game->debugMode, s.debugAfter);
        // The entry is emptied after a match, which is what lets the second step enter the code
        // again in the same scene.
        EXPECT_TRUE(scene->GetEnteredCode().isEmpty());
        TEV::PopupScene* popups = game->GetPopupScene();
        ASSERT_NE(popups, nullptr);
        TEV::Component* popup = popups->GetCurrentPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_STREQ(labelText(popup), s.popup);
        // Reports the popup as hidden, so that the next step reads its own popup.
        popups->OnComponentHidden();
    }

    // A wrong first digit: the code never matches in this scene, only in a new one.
    KQ::CreditsScene* spoilt = open(persons.c_str());
    // Picks a digit that differs from the code's first, whatever the code is. The full code then
    // follows twice, so a match on just the last six taps would be caught.
    tapCode(*spoilt, code[0] == '1' ? "2" : "1");
    tapCode(*spoilt, code.c_str());
    EXPECT_FALSE(game->debugMode);
    tapCode(*spoilt, code.c_str());
    EXPECT_FALSE(game->debugMode);
    KQ::CreditsScene* fresh = open(persons.c_str());
    tapCode(*fresh, code.c_str());
    EXPECT_TRUE(game->debugMode);
    game->debugMode = false;
}

// The refused settings are one of five digits, one with a 4, a list, and a config without the key;
// each falls back to the default code.
TEST_F(CreditsSceneTest, TheCodeIsASettingAndOnlySixDigitsOfOneToThreeCount)
{
    struct Case {
        const char* config;
        const char* code;
    } const cases[] = {
        {"debugCode: \"333222\"\n", "333222"},
        {"debugCode: \"12312\"\n", KQ::CreditsScene::kDefaultDebugCode},
        {"debugCode: \"123124\"\n", KQ::CreditsScene::kDefaultDebugCode},
        {"debugCode: [1, 2]\n", KQ::CreditsScene::kDefaultDebugCode},
        {"version: 1\n", KQ::CreditsScene::kDefaultDebugCode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        game->SetConfig(Kiln::Config::LoadFromYamlString(Kiln::String(c.config)));
        EXPECT_STREQ(KQ::CreditsScene::GetDebugCode().c_str(), c.code);
    }
    const std::string persons = personsOf(1, "");
    // The loop's last config has no code, so the setting is put in again before the scene is
    // opened.
    game->SetConfig(Kiln::Config::LoadFromYamlString(Kiln::String("debugCode: \"333222\"\n")));
    game->debugMode = false;
    KQ::CreditsScene* scene = open(persons.c_str());
    tapCode(*scene, "333222");
    EXPECT_TRUE(game->debugMode);
    game->debugMode = false;
}

TEST_F(CreditsSceneTest, TheBackButtonAndTheBackKeyReturnToTheMenusRightView)
{
    const std::string persons = personsOf(3, "");
    for (bool key : {false, true}) {
        SCOPED_TRACE(key ? "back key" : "back button");
        KQ::CreditsScene* scene = open(persons.c_str());
        // Cleared on each pass, or the back key's pass could succeed on the name left by the
        // button's.
        game->currentSceneClassName = nullptr;
        if (key)
            EXPECT_TRUE(scene->OnBackButtonTapped());
        else
            tap(*scene, scene->GetBackButton());
        EXPECT_EQ(game->currentSceneClassName, KQ::MainMenuScene::CLASS_NAME);
        auto* menu = dynamic_cast<KQ::MainMenuScene*>(game->RequestedScene());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->GetScreen(), KQ::MainMenuScene::SCREEN_RIGHT);
    }
}

// The label under the component that shows the text.
TEV::Component* labelWith(TEV::Component* c, const char* text)
{
    if (!c)
        return nullptr;
    // The whole text has to match. Unlike in labelText, a label with another text does not end the
    // search; its children are looked through as well.
    if (auto* label = dynamic_cast<TEV::BMLabel*>(c); label && std::string(label->GetText()) == text)
        return c;
    for (const Ptr<TEV::Component>& child : c->GetChildren())
        if (TEV::Component* found = labelWith(child.Get(), text))
            return found;
    return nullptr;
}

TEST_F(CreditsSceneTest, TheMenusCreditsEntryOpensTheCredits)
{
    Ptr<KQ::MainMenuScene> menu = new KQ::MainMenuScene(KQ::MainMenuScene::SCREEN_RIGHT);
    game->AddScene(menu.Get());
    TEV::Component* entry = labelWith(menu->GetRoot(), "Credits");
    ASSERT_NE(entry, nullptr);
    Kiln::TapGestureEvent event;
    // The tap's target is the label itself, so the menu has to find the entry from the text inside
    // it.
    menu->ProcessGesture(entry, &event);
    auto* credits = dynamic_cast<KQ::CreditsScene*>(game->RequestedScene());
    ASSERT_NE(credits, nullptr);
    game->ClearScenes();
}

TEST_F(CreditsSceneTest, MidScrollTheNamesAndTitlesShowOverTheSpace)
{
    game->LoadFonts();
    // Null makes the scene read the bundle's own credits.
    KQ::CreditsScene* scene = open(nullptr);
    ASSERT_GT(scene->GetPersonCount(), 10) << "the bundle's credits";
    // Frames of the game: each runs the animations once.
    for (int step = 0; step < 80; ++step) {
        Kiln::AnimTimeline::updateRunCount();
        scene->update(100.0f);
    }
    // The animated value is where the list is drawn now; GetY would give its end position. Top
    // above 0 and bottom below 2048 together mean the list spans the whole screen.
    const float shownY = scene->GetScroller()->animatedValues[TEV::Component::PARAM_Y];
    EXPECT_LT(shownY, 0.0f) << "moved up past the top";
    EXPECT_GT(shownY + scene->GetScroller()->GetHeight(), float(kHeight)) << "and not through yet";
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene}, "credits_scroll.png", shot));
    // A pixel near the top edge gives the background colour that the ink is counted against.
    const uint32_t corner = shot.pixel(kWidth / 2, 2);
    EXPECT_GT(inkIn(shot, 200, 300, kWidth - 200, kHeight - 300, corner), 20000) << "rows on screen";
}

}  // namespace
