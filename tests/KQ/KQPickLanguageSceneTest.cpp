// The language picker over the main menu: the configuration's languages listed in the order
// of their codes without the hidden ones, the current one selected on every opening, what
// the confirm button does for each selection, the close button, a tap beside the window and
// the back key, and the list's drag only when it is taller than its view.
#include "KQRecordingAnalytics.h"
#include "KQSessionFixture.h"

#include "KQFriendList.h"
#include "KQGame.h"
#include "KQMainMenuScene.h"
#include "KQPickLanguageScene.h"
#include "KQProfile.h"
#include "KQProfiles.h"
#include "KQUpdateProfileScene.h"

#include "TEV/TEVFriendScene.h"
#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVScrollArea.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnOptions.h"
#include "Kiln/KilnVirtualScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives the language picker through a running game: a test writes a small language configuration,
// opens a main menu, taps its flag and then hands gestures to the picker scene. The outcome is
// read from the game's current language, its main scene, its friend list and the recorded
// analytics. A test configures its languages before opening the picker. A second fixture puts the
// picker alone into a window with a canvas and a camera, so that points measured on the screen can
// be used as finger positions.
class PickLanguageTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because each step below uses the game. EN is the
        // language that the tests later expect to be kept or replaced.
        GameSessionFixture<KQ::Game>::SetUp();
        s3eFileReadConfig();
        game->SetOptions(new Kiln::Options("picklanguage"));
        game->GetOptions()->SetLanguage(Kiln::String("EN"), false);
        profiles = new KQ::Profiles;
        game->SetProfiles(profiles);
        Ptr<KQ::Profile> profile = new KQ::Profile(Kiln::String("Ann"));
        profiles->AddProfile(profile.Get(), true);
        profile->SetHasSeenMenuSide(true);
        game->GetAnalytics().SetSink(&analytics);
    }
    void TearDown() override
    {
        // The sink is a plain pointer to a member of this fixture, so it is taken away while both
        // sides still exist.
        game->GetAnalytics().SetSink(nullptr);
        // Dropping the fixture's own reference first lets clearing the scenes really release the
        // menu.
        menu = nullptr;
        game->ClearScenes();
        game->SetProfiles(nullptr);
        GameSessionFixture<KQ::Game>::TearDown();
    }
    // The engine configuration with these languages; "hidden" ones are hidden.
    void languages(const std::vector<std::string>& codes, const std::vector<std::string>& hidden = {})
    {
        // One line is written for each language: languages({"EN"}, {"FR"}) gives NameEN with
        // hidden false, then NameFR with hidden true. The entries keep the caller's order, so any
        // sorting seen in the picker is its own work.
        std::string yaml = "languages:\n";
        for (const std::string& c : codes)
            yaml += "  - {code: " + c + ", name: Name" + c + ", hidden: false}\n";
        for (const std::string& c : hidden)
            yaml += "  - {code: " + c + ", name: Name" + c + ", hidden: true}\n";
        game->SetConfig(Kiln::Config::LoadFromYamlString(yaml.data(), int(yaml.size())));
    }
    // The main menu with its picker open.
    KQ::PickLanguageScene* openPicker()
    {
        menu = new KQ::MainMenuScene;
        game->changeScene(Ptr<Kiln::BaseScene>(menu.Get()));
        // One frame runs after the change of scene before the menu is asked for its overlay and
        // its flag.
        game->update(16.0f);
        if (KQ::UpdateProfileScene* overlay = menu->GetProfileScene())
            overlay->SetVisualizationStyle(KQ::UpdateProfileScene::STYLE_HIDDEN);
        Kiln::TapGestureEvent tap;
        // The gesture goes straight to the flag without a search by position. The result is an
        // uncounted pointer, possibly null, so callers assert it first and do not use it once the
        // menu is released.
        menu->ProcessGesture(menu->GetLanguageFlag(), &tap);
        return menu->GetLanguageScene();
    }
    // Finds the item by the code that its content carries as a name, so callers need not know the
    // sorted position. The selection is cleared first: a code that is not listed leaves nothing
    // selected instead of the earlier choice.
    void select(KQ::PickLanguageScene& picker, const char* code)
    {
        TEV::ScrollArea* list = picker.GetList();
        list->SelectScrollItem(nullptr);
        for (int i = 0; i < list->GetScrollItemsCount(); ++i)
            if (list->GetScrollItemContent(i)->HasName(Kiln::String(code)))
                list->SelectScrollItem(list->GetScrollItem(i));
    }
    static bool tap(KQ::PickLanguageScene& picker, TEV::Component* target)
    {
        // The event carries no position; the target alone decides what is hit. The result tells
        // whether the picker took the tap.
        Kiln::TapGestureEvent event;
        return picker.ProcessGesture(target, &event);
    }

    RecordingAnalytics analytics;
    Ptr<KQ::Profiles> profiles;
    Ptr<KQ::MainMenuScene> menu;
};

TEST_F(PickLanguageTest, CodesAreListedLongestFirstThenByBytesWithoutTheHiddenOnes)
{
    languages({"EN", "DE", "ptBR", "CS"}, {"FR"});
    KQ::PickLanguageScene* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    // ptBR leads because it has four characters against two; CS, DE and EN then follow by their
    // bytes. Ordering by bytes alone would put ptBR last, since a small p sorts after the
    // capitals.
    EXPECT_EQ(picker->GetCodes(), (std::vector<Kiln::String>{Kiln::String("ptBR"), Kiln::String("CS"),
                                                             Kiln::String("DE"), Kiln::String("EN")}));
    TEV::ScrollArea* list = picker->GetList();
    ASSERT_EQ(list->GetScrollItemsCount(), 4);
    // Each item: the code's flag and the language's name.
    TEV::Component* first = list->GetScrollItemContent(0);
    EXPECT_TRUE(first->HasName(Kiln::String("ptBR")));
    bool named = false;
    // Each label found overwrites the result, so the name must stand on the last label among the
    // children.
    for (const auto& child : first->GetChildren())
        if (auto* label = dynamic_cast<TEV::BMLabel*>(child.Get()))
            named = std::string(label->GetText()) == "NameptBR";
    EXPECT_TRUE(named);
    EXPECT_STREQ(picker->GetTitle()->GetText(), game->CommonText("lang_options").c_str());
    EXPECT_STREQ(picker->GetConfirmLabel()->GetText(), game->CommonText("ok").c_str());
    // The two checks above would also hold if a failed lookup gave back the key itself; this one
    // rules that out for the title.
    EXPECT_STRNE(picker->GetTitle()->GetText(), "lang_options") << "the table has the text";
}

TEST_F(PickLanguageTest, EveryOpeningSelectsTheCurrentLanguage)
{
    languages({"EN", "DE", "ptBR", "CS"});
    KQ::PickLanguageScene* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->IsActive());
    EXPECT_TRUE(picker->GetDarkLayer()->IsVisible());
    EXPECT_STREQ(picker->GetSelectedCode().c_str(), "EN");
    select(*picker, "CS");
    EXPECT_TRUE(tap(*picker, picker->GetCloseButton()));
    EXPECT_FALSE(picker->IsActive());
    // The same scene object is opened a second time, so a leftover CS selection would show here.
    picker->SetSceneActive(true);
    EXPECT_STREQ(picker->GetSelectedCode().c_str(), "EN") << "the choice not confirmed is forgotten";
}

TEST_F(PickLanguageTest, ConfirmChangesTheLanguageOnlyForAnotherSelectedOne)
{
    struct Case {
        const char* name;
        const char* selected;  // null: nothing selected
        bool confirmButton;    // else a tap on the dark layer beside the window
        bool changes;
    };
    // The last row has DE selected just like the second and differs only in where the tap lands,
    // which shows that a tap beside the window cancels instead of confirming.
    for (const Case& c :
         {Case{"the current language", "EN", true, false}, Case{"another language", "DE", true, true},
          Case{"nothing selected", nullptr, true, false}, Case{"a tap beside the window", "DE", false, false}}) {
        SCOPED_TRACE(c.name);
        // The second row leaves the game in DE with an event logged and a friend list made.
        // Language, events and list are therefore set back here, so that the checks below speak of
        // this row alone.
        game->GetOptions()->SetLanguage(Kiln::String("EN"), false);
        languages({"EN", "DE", "ptBR", "CS"});
        analytics.events.clear();
        game->SetFriendList(nullptr);
        KQ::PickLanguageScene* picker = openPicker();
        ASSERT_NE(picker, nullptr);
        if (c.selected)
            select(*picker, c.selected);
        else
            picker->GetList()->SelectScrollItem(nullptr);
        EXPECT_TRUE(tap(*picker, c.confirmButton ? picker->GetConfirmButton() : picker->GetDarkLayer()));
        EXPECT_FALSE(picker->IsActive()) << "closed in every case";
        // The frame lets a change of language and scene settle before the game is examined.
        game->update(16.0f);
        EXPECT_STREQ(game->GetCurrentLanguageAsString().c_str(), c.changes ? "DE" : "EN");
        EXPECT_EQ(analytics.named("ChangeLanguage").size(), c.changes ? 1u : 0u);
        if (c.changes) {
            EXPECT_EQ(analytics.named("ChangeLanguage")[0].at("Language"), "DE");
        }
        Kiln::BaseScene* main = game->GetMainScene().Get();
        ASSERT_NE(main, nullptr);
        // The fixture still holds the first menu here, so a new menu cannot have been given the
        // same address and comparing the pointers is meaningful. This is why menu is released only
        // afterwards.
        EXPECT_EQ(main != menu.Get(), c.changes) << "the menu is built again in the new language";
        EXPECT_TRUE(main->Is(KQ::MainMenuScene::CLASS_NAME));
        EXPECT_EQ(game->GetFriendList() != nullptr, c.changes) << "a new friend list with the language";
        // The next row must build its menu from nothing, so the reference, the scenes and the main
        // scene all go.
        menu = nullptr;
        game->ClearScenes();
        game->SetMainScene(nullptr);
    }
}

TEST_F(PickLanguageTest, ANewLanguageReplacesTheFriendsPanelAndReleasesTheOldOne)
{
    languages({"EN", "DE"});
    Ptr<TEV::FriendList> old = new KQ::FriendList(false);
    // The list is handed over before the menu opens, so that the menu's friends corner takes it
    // up.
    game->SetFriendList(old);
    KQ::PickLanguageScene* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    // Looks the corner up anew on each call, because the corner after the change of language need
    // not be the object found before it.
    auto friendsCorner = [&] {
        return static_cast<TEV::FriendScene*>(game->GetSceneByHash(TEV::FriendScene::CLASS_NAME));
    };
    ASSERT_NE(friendsCorner(), nullptr);
    EXPECT_EQ(friendsCorner()->GetFriendList(), old.Get());
    select(*picker, "DE");
    EXPECT_TRUE(tap(*picker, picker->GetConfirmButton()));
    game->update(16.0f);
    TEV::FriendList* fresh = game->GetFriendList();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old.Get());
    ASSERT_NE(friendsCorner(), nullptr) << "the new menu has its corner again";
    EXPECT_EQ(friendsCorner()->GetFriendList(), fresh) << "with the panel of the new language";
    // The old menu may still reach the old panel through its corner, so it goes first. The one
    // reference then left is this test's own variable.
    menu = nullptr;
    EXPECT_EQ(old->GetRefCount(), 1) << "nothing holds the old panel any more";
}

TEST_F(PickLanguageTest, TheBackKeyIsTakenOnlyWhileThePickerIsOpen)
{
    languages({"EN", "DE"});
    KQ::PickLanguageScene* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    // The return value says whether the key was used up: the first press closes the picker and
    // reports true.
    EXPECT_TRUE(picker->OnBackButtonTapped());
    EXPECT_FALSE(picker->IsActive());
    EXPECT_FALSE(picker->OnBackButtonTapped()) << "closed: the key goes on to the menu";
    EXPECT_STREQ(game->GetCurrentLanguageAsString().c_str(), "EN");
}

TEST_F(PickLanguageTest, OnlyAListTallerThanItsViewCanBeDragged)
{
    // Eight and nine stand on the two sides of the limit: LA to LH still fit the view, and LI
    // makes the list too tall, which adds the drag to its accepted events.
    for (size_t count : {size_t(8), size_t(9)}) {
        SCOPED_TRACE(count);
        std::vector<std::string> codes;
        for (size_t i = 0; i < count; ++i)
            codes.push_back(std::string("L") + char('A' + i));
        languages(codes);
        KQ::PickLanguageScene* picker = openPicker();
        ASSERT_NE(picker, nullptr);
        ASSERT_EQ(picker->GetList()->GetScrollItemsCount(), int(count));
        EXPECT_EQ(picker->GetList()->acceptedEvents.count(Kiln::DragGestureEvent::CLASS_NAME), count >= 9 ? 1u : 0u);
        // With a std::string on one side the texts are compared, not the pointers.
        EXPECT_EQ(picker->GetSelectedCode().c_str(), std::string()) << "the current language is not listed";
        menu = nullptr;
        game->ClearScenes();
        game->SetMainScene(nullptr);
    }
}

// With the design canvas and the camera that start-up makes, in a window of its own: taps
// and drags reach the list's items at their screen points.
class WindowedPickerGame : public KQ::Game {
public:
    WindowedPickerGame()
    {
        virtualScreen = new Kiln::VirtualScreen;
        InitVirtualScreen(*virtualScreen);
        virtualScreen->update();
        camera = new Kiln::Camera2D;
    }
};

// Builds on the bare platform fixture, so there is no session, profile or menu here: the picker is
// added to the game and activated directly.
class PickLanguageWindowTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUpWindow(768, 1024, true);
        game = new WindowedPickerGame;
        s3eFileReadConfig();
    }
    void TearDown() override
    {
        // Things are released from the top down: the picker, the scenes, the game, and then the
        // platform they ran on.
        picker = nullptr;
        game->ClearScenes();
        game = nullptr;
        PlatformFixture::TearDown();
    }
    void open(size_t count)
    {
        std::string yaml = "languages:\n";
        // Index 0 gives code LA with the name LanguageA. The hidden key is left out, and such
        // languages are listed all the same.
        for (size_t i = 0; i < count; ++i)
            yaml += std::string("  - {code: L") + char('A' + i) + ", name: Language" + char('A' + i) + "}\n";
        game->SetConfig(Kiln::Config::LoadFromYamlString(yaml.data(), int(yaml.size())));
        picker = new KQ::PickLanguageScene;
        game->AddScene(picker.Get());
        picker->SetSceneActive(true);
        // The opening's 0.2 s.
        for (int i = 0; i < 20; ++i) {
            // Twenty steps of 16 ms make 320 ms, well past the opening, so the items are at rest
            // when at() measures them.
            Kiln::AnimTimeline::updateRunCount();
            picker->GetRoot()->UpdateComponent(16.0f);
        }
    }
    // The screen point of the item's centre.
    CIwFVec2 at(int index)
    {
        TEV::ScrollItem* item = picker->GetList()->GetScrollItem(index);
        CIwFVec2 const world = item->GetWorldPosOfCenter2();
        Kiln::Camera* camera = item->GetCamera();
        // The conversion below reads the camera's computed values, so pending changes are worked
        // in first.
        camera->RecalcIfDirty();
        return camera->WorldToScreenCoords(CIwFVec3(world.x, world.y, 0.0f), true);
    }

    Ptr<WindowedPickerGame> game;
    Ptr<KQ::PickLanguageScene> picker;
};

TEST_F(PickLanguageWindowTest, ATapSelectsTheItemUnderTheFingerAndADragMovesTheLongList)
{
    // Twelve is above the eight that fit, so this list accepts drags.
    open(12);
    TEV::ScrollArea* list = picker->GetList();
    // Index 1 is LB. The point is measured once, before anything moves, and serves the tap and the
    // start of the drag alike.
    CIwFVec2 const second = at(1);
    Kiln::TapGestureEvent tap;
    tap.Set(second.x, second.y);
    EXPECT_TRUE(picker->ProcessGesture(list, &tap));
    EXPECT_STREQ(picker->GetSelectedCode().c_str(), "LB");

    float const before = list->GetScrollItem(1)->GetY();
    Kiln::DragStartGestureEvent start;
    start.Set(0, second.x, second.y);
    picker->ProcessGesture(list, &start);
    // The moves below only mean something once the start has taken hold, so the test stops here
    // otherwise.
    ASSERT_TRUE(picker->IsDragging()) << "the list took the item under the finger";
    Kiln::DragMoveGestureEvent move;
    // Both the new position and the step since the last one are given, and they must agree: 150 up
    // is a smaller y, so the item's own y has to fall as well.
    move.Set(0, second.x, second.y - 150.0f, 0.0f, -150.0f);
    picker->ProcessGesture(list, &move);
    EXPECT_LT(list->GetScrollItem(1)->GetY(), before) << "the item follows the finger up";
    Kiln::DragEndGestureEvent end;
    end.Set(0, second.x, second.y - 150.0f);
    picker->ProcessGesture(list, &end);
    EXPECT_FALSE(picker->IsDragging());
}

}  // namespace
