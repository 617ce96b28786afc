// The profile overlay over the main menu in a 576 x 768 window of the game's canvas: the
// first start's create panel (profile_create.png) and the edit panel of the default profile
// (profile_edit.png); the list of four profiles with one selected and its delete mark
// (profile_list.png) and the delete confirmation over it (profile_delete.png); the online
// account's log-in panel (account_login.png), its creation panel with two fields refused
// (account_create.png) and the status of an account not linked yet (account_status.png).
// Every text inside its box.
#include "KQAccountForm.h"
#include "KQCanvasGameGlFixture.h"

#include "KQAvatar.h"
#include "KQAvatarColorChooser.h"
#include "KQMainMenuScene.h"
#include "KQProfiles.h"
#include "KQUpdateProfileScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVTextScrollArea.h"
#include "TEV/TEVUICheckBox.h"
#include "TEV/TEVUIInputBox.h"

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnCamera.h"
#include "Kiln/KilnFile.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Opens the profile overlay through a real main menu, switches it from panel to panel by its
// visualization style, and checks the widgets once the scene has settled. The profiles a test
// needs are added first, then the menu is made and one update is run, and only then is the overlay
// fetched from the menu. Three tests save pictures of the menu and overlay together. The last one
// takes none and reads the look of the input boxes from their textures instead.
class UpdateProfileSceneGlTest : public CanvasGameGlFixture {
protected:
    void SetUp() override
    {
        bringUpCanvasGame(576, 768);
        // A skip or fatal failure inside the bring-up call ends only that call, so without this
        // test SetUp would go on with a game that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Deleted before the profiles are made, so that nothing an earlier run stored in it
        // carries over into this test.
        Kiln::File::fileDelete(KQ::Profile::kCounterFile);
        profiles = new KQ::Profiles;
        game->SetProfiles(profiles);
    }
    void TearDown() override
    {
        // The test's own reference goes first, then the game's scenes, then its profiles, and the
        // base fixture last. GoogleTest runs TearDown even after a skipped or failed SetUp, which
        // is why game is tested for null.
        menu = nullptr;
        if (game) {
            game->ClearScenes();
            game->SetProfiles(nullptr);
        }
        profiles = nullptr;
        CanvasGameGlFixture::TearDown();
    }

    // The game is given this same object, so profiles that a test adds here are the ones the menu
    // finds.
    Ptr<KQ::Profiles> profiles;
    // Left null by SetUp: each test makes its menu itself, after its profiles are in place.
    Ptr<KQ::MainMenuScene> menu;
};

TEST_F(UpdateProfileSceneGlTest, TheFirstStartsCreatePanelAndTheEditPanel)
{
    // No profile yet: the menu makes the default one and opens the overlay to name it.
    menu = new KQ::MainMenuScene;
    game->changeScene(Ptr<Kiln::BaseScene>(menu.Get()));
    game->update(16.0f);
    KQ::UpdateProfileScene* overlay = menu->GetProfileScene();
    ASSERT_NE(overlay, nullptr);
    ASSERT_EQ(overlay->GetStyle(), KQ::UpdateProfileScene::CREATE_FIRST_PROFILE);
    settle();
    ASSERT_TRUE(overlay->createWindow->IsVisible());
    EXPECT_FALSE(overlay->profileCloseButton->IsVisible()) << "the first profile must be made";
    EXPECT_TRUE(KQ::UpdateProfileScene::IsDisabled(overlay->createButton.Get()));
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {static_cast<Kiln::BaseScene*>(menu.Get()), overlay}, "profile_create.png", shot,
                            CIwColour{16, 20, 32, 255}));
    // The colour swatch is a disc inside its ring: nothing of the colour shows at the corners
    // of the box around it, just outside the ring (a square showed there behind the disc).
    {
        KQ::AvatarColorChooser* picker = overlay->createColorPicker.Get();
        ASSERT_NE(picker, nullptr);
        // World coordinates are taken as 1536 wide. In a picture 576 wide the factor is 576 / 1536
        // = 0.375, so x = 800 is read at pixel 300. One factor serves both axes because the
        // picture keeps the canvas's proportions.
        float const toShot = float(shot.width) / 1536.0f;
        auto shotAt = [&](float x, float y) {
            // The point is given in the picker's own space and goes through its world position
            // before it is scaled; the casts then drop the fraction.
            CIwFVec2 const at = picker->GetWorldPosCenter2(CIwFVec2(x, y));
            return shot.pixel(uint32_t(at.x * toShot), uint32_t(at.y * toShot));
        };
        // The corner points below lie 0.5 - 0.12 = 0.38 from the centre on each axis. On a square
        // picker that is 0.38 * 1.414 = 0.537 of its width, just beyond the 0.5 radius of the
        // circle that fits the box.
        float const w = picker->GetWidth(), h = picker->GetHeight();
        // The centre supplies the reference colour, so the test depends on no particular swatch
        // colour.
        uint32_t const middle = shotAt(w / 2.0f, h / 2.0f);
        // Adds up the differences of the three upper bytes and leaves the lowest one out. A
        // difference of 19 in each gives 57, which counts as near; 20 in each gives 60, which does
        // not.
        auto near = [](uint32_t a, uint32_t b) {
            int d = 0;
            for (int shift : {24, 16, 8})
                d += std::abs(int(a >> shift & 255) - int(b >> shift & 255));
            return d < 60;
        };
        // 12 % in from each corner along the diagonal: outside the ring's circle, inside the
        // swatch's old square.
        for (auto [fx, fy] : {std::pair{0.12f, 0.12f}, {0.88f, 0.12f}, {0.12f, 0.88f}, {0.88f, 0.88f}})
            EXPECT_FALSE(near(shotAt(w * fx, h * fy), middle)) << "the swatch's colour at " << fx << "," << fy;
    }

    overlay->SetVisualizationStyle(KQ::UpdateProfileScene::UPDATE_PROFILE);
    settle();
    EXPECT_FALSE(overlay->createWindow->IsVisible());
    ASSERT_TRUE(overlay->editWindow->IsVisible());
    // The test never set this name or the avatar below: they are what the default profile was made
    // with.
    EXPECT_STREQ(overlay->editNameLabel->GetText(), "Corvane");
    EXPECT_STREQ(overlay->editAvatar->GetAvatarFile().c_str(), "avatars/common/male/01.png");
    ASSERT_TRUE(shootScenes(*game, {static_cast<Kiln::BaseScene*>(menu.Get()), overlay}, "profile_edit.png", shot,
                            CIwColour{16, 20, 32, 255}));
}

TEST_F(UpdateProfileSceneGlTest, TheListWithASelectedProfileAndTheDeleteConfirmation)
{
    for (const char* name : {"Bob", "Alexandra", "Al", "Eve"}) {
        Ptr<KQ::Profile> made = new KQ::Profile(Kiln::String(name));
        made->avatar = "avatars/common/male/01.png";
        ASSERT_EQ(profiles->AddProfile(made.Get(), true), TEV::Profiles::OK);
    }
    // One of them (not the active one, which nothing logs in) on the development login
    // server: its entry says so.
    profiles->GetProfile(Kiln::String("Al"))->onlineAccount = new Kiln::OnlineAccount(5);
    // GetProfile hands out the stored profile itself, so the account set above is still there.
    // Both changes come before the menu is made, so the list is built with them.
    profiles->GetProfile(Kiln::String("Al"))->onlineAccount->loginServerIndex = 1;
    menu = new KQ::MainMenuScene;
    game->changeScene(Ptr<Kiln::BaseScene>(menu.Get()));
    game->update(16.0f);
    menu->ShowProfileScene(KQ::UpdateProfileScene::PROFILE_LIST);
    KQ::UpdateProfileScene* overlay = menu->GetProfileScene();
    ASSERT_NE(overlay, nullptr);
    settle();
    ASSERT_TRUE(overlay->listWindow->IsVisible());
    // One entry for each profile added above, with no default profile among them.
    ASSERT_EQ(overlay->listArea->GetScrollItemsCount(), 4);

    // A tap on Bob's entry, where the screen shows it.
    TEV::ScrollItem* item = overlay->listArea->GetScrollItem(1);
    // Bob was added first yet stands at index 1, so the list does not simply follow the order of
    // adding. The name is checked before the tap so that a changed order fails here and not later.
    ASSERT_TRUE(item && item->GetContent()->HasName(Kiln::String("Bob")));
    CIwFVec2 at = item->GetWorldPosOfCenter2();
    // An entry drawn through a camera appears elsewhere than its world position says, so the
    // centre is converted to screen coordinates. The camera is brought up to date first, since a
    // stale one would give an old place. Without a camera the world position is used as it is.
    if (Kiln::Camera* camera = item->GetCamera()) {
        camera->RecalcIfDirty();
        at = camera->WorldToScreenCoords(CIwFVec3(at.x, at.y, 0.0f), true);
    }
    Kiln::TapGestureEvent tap;
    tap.x = at.x;
    tap.y = at.y;
    // The target is the whole list area, not the entry, so the selection has to come from the
    // tap's coordinates.
    ASSERT_TRUE(overlay->ProcessGesture(overlay->listArea.Get(), &tap));
    ASSERT_STREQ(overlay->selectedProfileName.c_str(), "Bob");
    ASSERT_TRUE(overlay->deleteMark->IsVisible());
    settle();
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {static_cast<Kiln::BaseScene*>(menu.Get()), overlay}, "profile_list.png", shot,
                            CIwColour{16, 20, 32, 255}));

    Kiln::DragStartGestureEvent drag;
    // The mark takes the start of a drag here, not a tap. The event keeps its default values; the
    // target tells the overlay what was touched.
    ASSERT_TRUE(overlay->ProcessGesture(overlay->deleteMark.Get(), &drag));
    settle();
    ASSERT_TRUE(overlay->confirmRoot->IsVisible());
    // The test stops at the question: nothing is confirmed, so it only proves that the selected
    // name reached the panel.
    EXPECT_STREQ(overlay->confirmName->GetText(), "Bob");
    ASSERT_TRUE(shootScenes(*game, {static_cast<Kiln::BaseScene*>(menu.Get()), overlay}, "profile_delete.png", shot,
                            CIwColour{16, 20, 32, 255}));
}

TEST_F(UpdateProfileSceneGlTest, TheOnlineAccountPanels)
{
    Ptr<KQ::Profile> ann = new KQ::Profile(Kiln::String("Ann"));
    ann->avatar = "avatars/common/female/02.png";
    ann->linkAttempt = true;
    ASSERT_EQ(profiles->AddProfile(ann.Get(), true), TEV::Profiles::OK);
    menu = new KQ::MainMenuScene;
    game->changeScene(Ptr<Kiln::BaseScene>(menu.Get()));
    game->update(16.0f);
    menu->ShowProfileScene(KQ::UpdateProfileScene::ONLINE_LOGIN);
    KQ::UpdateProfileScene* overlay = menu->GetProfileScene();
    ASSERT_NE(overlay, nullptr);
    // Filled in for the picture only; the test sends no log-in.
    overlay->loginPasswordBox->SetText("secret7");
    settle();
    ASSERT_TRUE(overlay->loginPanel->IsVisible());
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {static_cast<Kiln::BaseScene*>(menu.Get()), overlay}, "account_login.png", shot,
                            CIwColour{16, 20, 32, 255}));

    // A login too short and an e-mail without its at sign: both fields red, the button faded.
    overlay->SetVisualizationStyle(KQ::UpdateProfileScene::CREATE_ONLINE_ACCOUNT);
    FillAccountForm(*overlay, "ab", "pilot.example.test", "secret7", "secret7", true);
    settle();
    ASSERT_TRUE(overlay->createPanel->IsVisible());
    // The passwords match and the terms are agreed, so the login and the e-mail are the only
    // reasons for the button to be disabled.
    EXPECT_TRUE(KQ::UpdateProfileScene::IsDisabled(overlay->createAccountButton.Get()));
    ASSERT_TRUE(shootScenes(*game, {static_cast<Kiln::BaseScene*>(menu.Get()), overlay}, "account_create.png", shot,
                            CIwColour{16, 20, 32, 255}));

    ann->onlineAccount = new Kiln::OnlineAccount(42);
    ann->onlineAccount->login = "ann_online";
    ann->onlineAccount->rank = 7;
    ann->onlineAccount->rankScore = 1234;
    // Ann had no account while the two earlier panels were shown. The profile is handed over again
    // with the account in place before the status panel is chosen.
    overlay->SetProfile(Ptr<TEV::Profile>(ann.Get()));
    overlay->SetVisualizationStyle(KQ::UpdateProfileScene::ONLINE_ACCOUNT_STATUS);
    settle();
    ASSERT_TRUE(overlay->statusPanel->IsVisible());
    EXPECT_TRUE(overlay->syncButton->IsVisible()) << "not linked yet";
    ASSERT_TRUE(shootScenes(*game, {static_cast<Kiln::BaseScene*>(menu.Get()), overlay}, "account_status.png", shot,
                            CIwColour{16, 20, 32, 255}));
}

TEST_F(UpdateProfileSceneGlTest, TheAccountFormCheckColoursEveryFieldAndDecidesTheButton)
{
    using PS = KQ::UpdateProfileScene;
    // Two reference areas supply the textures that the boxes are compared with by pointer. This
    // relies on one image file giving one shared texture, and the checks below make sure that the
    // red one loaded and differs from the normal one.
    Ptr<TEV::Area> red = new TEV::Area("Profile/input_area_red.png", TEV::Area::BG_IMAGE);
    Ptr<TEV::Area> normal = new TEV::Area("Profile/input_area.png", TEV::Area::BG_IMAGE);
    ASSERT_NE(red->GetTexture(), nullptr);
    ASSERT_NE(red->GetTexture(), normal->GetTexture()) << "the two looks are told apart";
    // A box with some third texture fails here instead of passing as normal. EXPECT is used
    // because GoogleTest's ASSERT macros cannot stand in a function that returns a value.
    auto isRed = [&](TEV::UIInputBox* box) {
        EXPECT_TRUE(box->GetTexture() == red->GetTexture() || box->GetTexture() == normal->GetTexture());
        return box->GetTexture() == red->GetTexture();
    };
    Ptr<KQ::Profile> ann = new KQ::Profile(Kiln::String("Ann"));
    ASSERT_EQ(profiles->AddProfile(ann.Get(), true), TEV::Profiles::OK);
    menu = new KQ::MainMenuScene;
    game->changeScene(Ptr<Kiln::BaseScene>(menu.Get()));
    game->update(16.0f);
    menu->ShowOnlineAccountWindow(true);
    PS* scene = menu->GetProfileScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->createPanel, nullptr);
    EXPECT_FALSE(scene->ValidateCreateOnlineAccountForm()) << "an empty form";
    auto fill = [&](const char* login, const char* email, const char* password, const char* repeat, bool terms) {
        FillAccountForm(*scene, login, email, password, repeat, terms);
    };
    // The table keeps only the c_str pointer, so this string has to outlive the loop over the
    // cases.
    const std::string longLogin(21, 'a');
    // The red flags and valid are separate because a form can be invalid with no red field: an
    // empty e-mail or terms not agreed only disable the button. A password of four turns both
    // password boxes red even when they match, while five with a wrong repeat marks the repeat
    // alone. Length is counted in bytes: two two-byte characters and a z make 2 + 2 + 1 = 5 and
    // pass, though they are three characters.
    struct Case {
        const char* what;
        const char* login;
        const char* email;
        const char* password;
        const char* repeat;
        bool terms;
        bool redLogin, redEmail, redPassword, redRepeat;
        bool valid;
    } const cases[] = {
        {"all valid", "abc", "a@x", "secret", "secret", true, false, false, false, false, true},
        {"a login trimmed first", "  abc  ", "a@x", "secret", "secret", true, false, false, false, false, true},
        {"a login of two", "ab", "a@x", "secret", "secret", true, true, false, false, false, false},
        {"a login of 21", longLogin.c_str(), "a@x", "secret", "secret", true, true, false, false, false, false},
        {"a space inside the login", "a b", "a@x", "secret", "secret", true, true, false, false, false, false},
        {"no e-mail: not red, still invalid", "abc", "", "secret", "secret", true, false, false, false, false, false},
        {"an e-mail starting with the at", "abc", "@x", "secret", "secret", true, false, true, false, false, false},
        {"an e-mail without an at", "abc", "ax", "secret", "secret", true, false, true, false, false, false},
        {"two equal passwords of four", "abc", "a@x", "abcd", "abcd", true, false, false, true, true, false},
        {"a password of five, no repeat", "abc", "a@x", "abcde", "", true, false, false, false, true, false},
        {"two different passwords of five", "abc", "a@x", "abcde", "abcdf", true, false, false, false, true, false},
        {"the terms not agreed", "abc", "a@x", "secret", "secret", false, false, false, false, false, false},
        {"a UTF-8 password of five bytes", "abc", "a@x", "\xc3\xa9\xc3\xa9z", "\xc3\xa9\xc3\xa9z", true, false, false,
         false, false, true},
    };
    // The form is not rebuilt between cases, so a field turned red by one case must also return to
    // normal in the next. The login refused for its inner space, for example, is followed by a
    // valid one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fill(c.login, c.email, c.password, c.repeat, c.terms);
        EXPECT_EQ(isRed(scene->createLoginBox.Get()), c.redLogin);
        EXPECT_EQ(isRed(scene->emailBox.Get()), c.redEmail);
        EXPECT_EQ(isRed(scene->createPasswordBox.Get()), c.redPassword);
        EXPECT_EQ(isRed(scene->repeatPasswordBox.Get()), c.redRepeat);
        // The colours and the button are read before the explicit check in the next line, so they
        // show what filling the form has left behind. The check must then return the same verdict
        // as the button.
        EXPECT_EQ(PS::IsDisabled(scene->createAccountButton.Get()), !c.valid);
        EXPECT_EQ(scene->ValidateCreateOnlineAccountForm(), c.valid);
    }
}

}  // namespace
