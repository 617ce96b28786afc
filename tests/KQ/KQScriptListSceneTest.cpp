// The developer's list of the campaign's missions and scripts: both lists filled from the
// interpreter in their orders, one selection in each list kept apart, the load buttons that
// start only their own list's selection, the scripts loaded once per run, and the entry that
// only the debug mode's main menu shows.
#include "KQSessionFixture.h"

#include "KQCampaignScript.h"
#include "KQCampaignScriptItem.h"
#include "KQGame.h"
#include "KQMainMenuScene.h"
#include "KQProfile.h"
#include "KQProfiles.h"
#include "KQScriptListScene.h"
#include "KQUpdateProfileScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVTextScrollArea.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnVirtualScreen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// With the design canvas and the camera that start-up makes: taps find the list's entries.
class ScriptListGame : public KQ::Game {
public:
    // The virtual screen is initialised and updated before the camera is made; tapEntry() later
    // relies on the camera to turn an entry's place into a screen point.
    ScriptListGame()
    {
        virtualScreen = new Kiln::VirtualScreen;
        InitVirtualScreen(*virtualScreen);
        virtualScreen->update();
        camera = new Kiln::Camera2D;
    }
};

// In a window of its own, so that screen points map onto the canvas.
class ScriptListTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUpWindow(768, 1024, true);
        game = new ScriptListGame;
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        s3eFileReadConfig();
        // Each test starts without scripts, so what the lists show has been loaded since.
        game->RemoveScripts();
    }
    void TearDown() override
    {
        // The fixture's own hold on the scene goes first, then the game's scenes, then the
        // session, and the game last, because the calls between still go through it. The platform
        // is torn down after all of them.
        scene = nullptr;
        game->ClearScenes();
        game->SetMainScene(nullptr);
        game->changeGameSession(nullptr, true);
        session = nullptr;
        game = nullptr;
        PlatformFixture::TearDown();
    }
    void open()
    {
        // Replaces the scene held by the fixture, so a test may call open() twice; list pointers
        // taken from the earlier scene shouldn't be used afterwards. One update of 16 ms follows
        // the change of scene.
        scene = new KQ::ScriptListScene;
        game->changeScene(Ptr<Kiln::BaseScene>(scene.Get()));
        game->update(16.0f);
    }
    // A tap on the list's entry, at its centre on the screen.
    bool tapEntry(TEV::TextScrollArea& list, int index)
    {
        // A missing entry is recorded as a failure and returns false, so the null item is never
        // dereferenced.
        TEV::ScrollItem* item = list.GetScrollItem(index);
        EXPECT_NE(item, nullptr);
        if (!item)
            return false;
        // The centre is in world coordinates, while a tap carries screen coordinates. The item's
        // camera converts it, recalculated first if something has moved; with no camera the point
        // is used as it is.
        CIwFVec2 at = item->GetWorldPosOfCenter2();
        if (Kiln::Camera* camera = item->GetCamera()) {
            camera->RecalcIfDirty();
            at = camera->WorldToScreenCoords(CIwFVec3(at.x, at.y, 0.0f), true);
        }
        Kiln::TapGestureEvent event;
        event.Set(at.x, at.y);
        // The gesture is aimed at the whole list, and the point decides which entry is hit.
        return scene->ProcessGesture(&list, &event);
    }
    bool tap(TEV::Component* target)
    {
        // The event has no position set, which is enough for a button or label that is itself the
        // target.
        Kiln::TapGestureEvent event;
        return scene->ProcessGesture(target, &event);
    }
    Kiln::String running() const
    {
        // An empty string stands for "nothing is running".
        const auto& item = game->campaignScript->GetCurrentItem();
        return item ? item->GetName() : Kiln::String();
    }

    Ptr<ScriptListGame> game;
    Ptr<KQ::GameSession> session;
    Ptr<KQ::ScriptListScene> scene;
};

TEST_F(ScriptListTest, MissionsComeInTheirNamesOrderAndScriptsInLoadOrder)
{
    open();
    KQ::CampaignScript const& script = *game->campaignScript;
    ASSERT_FALSE(script.GetMissions().empty()) << "the campaign's scripts are loaded";
    ASSERT_FALSE(script.GetScripts().empty());
    TEV::TextScrollArea* missions = scene->GetMissionsList();
    ASSERT_EQ(missions->GetScrollItemsCount(), int(script.GetMissions().size()));
    // Neighbours are compared, so the loop stops one short of the end. Longer names come first and
    // equal lengths go by strcmp: "M10" is before "M2", and "M1" before "M2". The comparison is
    // strict, so a name listed twice fails.
    for (int i = 0; i + 1 < missions->GetScrollItemsCount(); ++i) {
        Kiln::String const a = missions->GetEntryText(i);
        Kiln::String const b = missions->GetEntryText(i + 1);
        bool const ordered =
            a.length() > b.length() || (a.length() == b.length() && std::strcmp(a.c_str(), b.c_str()) < 0);
        EXPECT_TRUE(ordered) << a.c_str() << " before " << b.c_str();
    }
    TEV::TextScrollArea* scripts = scene->GetScriptsList();
    ASSERT_EQ(scripts->GetScrollItemsCount(), int(script.GetScripts().size()));
    for (int i = 0; i < scripts->GetScrollItemsCount(); ++i)
        EXPECT_STREQ(scripts->GetEntryText(i).c_str(), script.GetScripts()[size_t(i)]->GetName().c_str());
    EXPECT_STREQ(scene->GetMissionsTitle()->GetText(), "Missions");
    EXPECT_STREQ(scene->GetScriptsTitle()->GetText(), "Scripts");
    EXPECT_EQ(scene->GetScriptsList()->GetParent()->GetX(), 786.0f) << "the phone layout";
}

TEST_F(ScriptListTest, EachLoadButtonStartsOnlyItsOwnListsSelection)
{
    open();
    // Nothing selected: nothing starts.
    EXPECT_TRUE(tap(scene->GetScriptsLoadButton()));
    // The tap counts as handled, true, even when it starts nothing.
    EXPECT_TRUE(tap(scene->GetMissionsLoadButton()));
    EXPECT_FALSE(game->campaignScript->IsRunning());

    // Different indices in the two lists, 1 and 0, so that a selection shared between them would
    // show.
    ASSERT_TRUE(tapEntry(*scene->GetMissionsList(), 1));
    Kiln::String const mission = scene->GetMissionsList()->GetEntryText(1);
    EXPECT_STREQ(scene->GetSelectedMission().c_str(), mission.c_str());
    ASSERT_TRUE(tapEntry(*scene->GetScriptsList(), 0));
    Kiln::String const script = scene->GetScriptsList()->GetEntryText(0);
    EXPECT_STREQ(scene->GetSelectedScript().c_str(), script.c_str());
    EXPECT_STREQ(scene->GetSelectedMission().c_str(), mission.c_str()) << "the other list keeps its choice";
    EXPECT_EQ(scene->GetMissionsList()->GetSelectedScrollItemIndex(), 1);

    EXPECT_TRUE(tap(scene->GetMissionsLoadButton()));
    EXPECT_STREQ(running().c_str(), mission.c_str());
    // The second load replaces the running mission, although the mission is still selected in its
    // own list.
    EXPECT_TRUE(tap(scene->GetScriptsLoadButton()));
    EXPECT_STREQ(running().c_str(), script.c_str());
}

TEST_F(ScriptListTest, TheScriptsLoadOnlyOnceInARun)
{
    open();
    // Taken after the first open() and required to be above 0, since two empty interpreters would
    // also agree.
    size_t const items = game->campaignScript->GetItemCount();
    ASSERT_GT(items, 0u);
    open();
    EXPECT_EQ(game->campaignScript->GetItemCount(), items) << "the second scene loads no scripts again";
    EXPECT_EQ(scene->GetMissionsList()->GetScrollItemsCount(), int(game->campaignScript->GetMissions().size()));
}

TEST_F(ScriptListTest, OnlyTheDebugModesMenuOffersTheList)
{
    // The main menu is opened with a current profile that has already seen the menu's side.
    Ptr<KQ::Profiles> profiles = new KQ::Profiles;
    game->SetProfiles(profiles);
    Ptr<KQ::Profile> profile = new KQ::Profile(Kiln::String("Ann"));
    profiles->AddProfile(profile.Get(), true);
    profile->SetHasSeenMenuSide(true);
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        game->debugMode = debug;
        Ptr<KQ::MainMenuScene> menu = new KQ::MainMenuScene;
        game->changeScene(Ptr<Kiln::BaseScene>(menu.Get()));
        game->update(16.0f);
        EXPECT_EQ(menu->GetScriptListLabel() != nullptr, debug);
        if (debug) {
            // If the menu has brought up its profile overlay, it is hidden before the label is
            // tapped.
            if (KQ::UpdateProfileScene* overlay = menu->GetProfileScene())
                overlay->SetVisualizationStyle(KQ::UpdateProfileScene::STYLE_HIDDEN);
            Kiln::TapGestureEvent event;
            menu->ProcessGesture(menu->GetScriptListLabel(), &event);
            // The tap only asks for the new scene; the main scene is read after an update.
            game->update(16.0f);
            // Held by a Ptr, so the list scene stays alive while its own back handler has it
            // replaced.
            Ptr<Kiln::BaseScene> const main = game->GetMainScene();
            ASSERT_NE(dynamic_cast<KQ::ScriptListScene*>(main.Get()), nullptr);
            EXPECT_TRUE(main->OnBackButtonTapped());
            game->update(16.0f);
            EXPECT_TRUE(game->GetMainScene()->Is(KQ::MainMenuScene::CLASS_NAME)) << "the back key returns";
        }
        // Each pass drops its scenes, so the menu of the second pass is built afresh with
        // debugMode on.
        game->ClearScenes();
        game->SetMainScene(nullptr);
    }
    game->debugMode = false;
    game->SetProfiles(nullptr);
}

}  // namespace
