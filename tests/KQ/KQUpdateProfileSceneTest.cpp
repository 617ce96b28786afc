// The profile overlay over the main menu: what each style shows and takes, the ways out
// (the backdrop, Back, the close buttons), the avatar browsing with short and empty lists,
// the create panel's refusals and its number counter, the edit panel refilled on every
// opening, the platform game service's name, and the waiting planet while a login-server
// request runs.
#include "../TEV/TEVTestGame.h"
#include "KQSessionFixture.h"

#include "KQAccountForm.h"
#include "KQAvatar.h"
#include "KQAvatarColorChooser.h"
#include "KQGame.h"
#include "KQMainMenuScene.h"
#include "KQProfiles.h"
#include "KQUpdateProfileScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVGameCenter.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVTextScrollArea.h"
#include "TEV/TEVUICheckBox.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/message/TEVNetMessages.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnCamera.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnOptions.h"
#include "Kiln/Network/KilnLoginRequest.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "s3eCredentialStore.h"
#include "s3eIOSGameCenter.h"
#include "s3eOSExec.h"
#include "s3eTextInput.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace profilescene_test {

using PS = KQ::UpdateProfileScene;

// Keeps the texts of the popups instead of queueing them.
class ProfileGame : public TEV::test::UnitScreenGame<KQ::Game> {
public:
    ProfileGame() : UnitScreenGame(1536, 2048) {}
    // Only direct children that are BMLabels are read, so a text nested deeper in the panel is
    // missed and a panel with two labels adds two entries. The number of popups is therefore
    // really the number of labels, while times grows by one per call.
    void ShowPopup(Ptr<TEV::Component> panel, int time, const Kiln::String&, Kiln::Config*) override
    {
        for (const auto& child : panel->GetChildren())
            if (auto* label = dynamic_cast<TEV::BMLabel*>(child.Get()))
                popups.push_back(label->GetText());
        times.push_back(time);
        // The flag is sticky: once a popup came up while the session registered components, it
        // stays true for the rest of the test, so a single check at the end covers every popup
        // before it. A null session counts as not registering.
        TEV::EventSession const* running = TEV::GetEventSession();
        registeringDuringPopup = registeringDuringPopup || (running && running->IsRegisteringComponents());
    }
    std::vector<std::string> popups;
    bool registeringDuringPopup = false;
    std::vector<int> times;
};

// Keeps the names of the events recorded.
class ProfileAnalyticsSink : public TEV::IAnalytics {
public:
    // Session starts and ends are ignored, so the recorded list holds tagged events alone and can
    // be compared as a whole.
    void StartSession(bool) override {}
    void EndSession(bool) override {}
    // The parameters are dropped, and both overloads write to the same list, so the order between
    // events with and without parameters is kept.
    void TagEvent(const char* name, const Params&) override { events.emplace_back(name); }
    void TagEvent(const char* name) override { events.emplace_back(name); }
    std::vector<std::string> events;
};

// A menu that only counts its header refreshes.
class ProfileCountingMenu : public KQ::MainMenuScene {
public:
    // Building nothing here lets the overlay be tested with a menu that has no widgets. The base
    // UpdateData is not called either, so a refresh can be counted without anything to refresh.
    void loadResources() override {}
    void UpdateData() override { ++updates; }
    int updates = 0;
};

// Common ground for the overlay's tests: a fresh profile list, a number counter that starts anew,
// a counting menu and a sink for the events. The derived fixtures rely on this SetUp running first
// and this TearDown running last.
class UpdateProfileSceneTest : public GameSessionFixture<ProfileGame> {
protected:
    void SetUp() override
    {
        // The base goes first because game, used from here on, is not created in this class.
        GameSessionFixture<ProfileGame>::SetUp();
        s3eFileReadConfig();
        profiles = new KQ::Profiles;
        game->SetProfiles(profiles);
        // With the file gone the first tap on Create uses number 1. The creation test compares
        // exact counter values, so a file left by an earlier test would shift all of them.
        Kiln::File::fileDelete(KQ::Profile::kCounterFile);
        menu = new ProfileCountingMenu;
        game->GetAnalytics().SetSink(&sink);
    }
    void TearDown() override
    {
        // The overlay was built on a raw pointer to the menu, so the test's reference and the
        // game's scene list let go of it before the menu is released. The profile list is taken
        // from the game while the game still exists.
        scene = nullptr;
        game->ClearScenes();
        game->SetProfiles(nullptr);
        menu = nullptr;
        GameSessionFixture<ProfileGame>::TearDown();
    }
    // The style goes in through the constructor, and tests look at the panel as soon as this
    // returns, so construction and AddScene alone must bring the style up without a frame in
    // between.
    void open(int style)
    {
        scene = new PS(menu.Get(), style);
        game->AddScene(scene.Get());
    }
    // Adds a female, blue, left-handed profile, values that differ from what the create panel
    // starts with, so a panel filled from the profile can be told from one with its own defaults.
    // Tests also rely on the profile just added being the active one: the edit panel and log-out
    // tests never choose it themselves.
    Ptr<KQ::Profile> addProfile(const char* name, bool withAccount = false)
    {
        Ptr<KQ::Profile> made = new KQ::Profile(Kiln::String(name));
        made->avatar = "avatars/common/female/02.png";
        made->gender = Kiln::GENDER_FEMALE;
        made->SetFavouriteColor(Kiln::COLOR_BLUE);
        made->isRightHanded = false;
        if (withAccount) {
            made->onlineAccount = new Kiln::OnlineAccount;
            made->onlineAccount->login = "pilot_online";
        }
        // A failed add is reported but the profile is still returned, so a test goes on with a
        // profile that is not in the list.
        EXPECT_EQ(profiles->AddProfile(made.Get(), true), TEV::Profiles::OK);
        return made;
    }
    // The gesture is handed straight to the overlay with its target named, without a hit test.
    // Hidden or faded components can therefore be tapped too, and tests use that on purpose. The
    // result says whether the overlay consumed the gesture.
    bool tap(TEV::Component* on)
    {
        Kiln::TapGestureEvent event;
        return scene->ProcessGesture(on, &event);
    }
    std::string counter() { return slurp(KQ::Profile::kCounterFile); }
    // Expected texts are looked up by key through the game, so the checks do not depend on the
    // wording or the language.
    std::string text(const char* key) { return game->CommonText(key).c_str(); }
    // Types into the create panel's field as the platform would hand the text over.
    void type(const char* typed) { scene->createNameBox->SetTextInternal(typed, 0, 0, 0, 0, true, false, false); }
    // Advances the timeline's run count and then updates the overlay alone by the given
    // milliseconds. The game's own loop does not run, so time passes for the overlay only through
    // these calls.
    void frame(float ms = 16.0f)
    {
        Kiln::AnimTimeline::updateRunCount();
        scene->update(ms);
    }

    Ptr<KQ::Profiles> profiles;
    Ptr<ProfileCountingMenu> menu;
    // A second reference beside the game's scene list. It keeps the overlay readable after it
    // closed, and it must be dropped as well before a test can see what the overlay's end does.
    Ptr<PS> scene;
    ProfileAnalyticsSink sink;
};

// A component that was not built yet gives false, like one that refuses the gesture, so callers
// need no null check of their own.
bool accepts(TEV::Component* c, const char* gesture)
{
    return c && c->IsAcceptingEvent(gesture, 0.0f, 0.0f);
}

// One overlay walks through all the rows, so their order matters. The second CREATE_PROFILE row is
// there to have the create panel showing when the styles without a panel follow, since those leave
// the last panel as it was.
TEST_F(UpdateProfileSceneTest, EachStyleShowsItsPanelTheBackdropAndWhatTakesTaps)
{
    addProfile("Ann", false);
    open(PS::HIDDEN);
    ASSERT_NE(scene->backdrop, nullptr);
    EXPECT_FALSE(scene->backdrop->IsVisible());
    EXPECT_EQ(scene->createWindow, nullptr) << "panels are built on first need";

    // NONE means only that none of these three panels shows. The list and login styles have panels
    // of their own, which this column does not track.
    enum Window { NONE, CREATE, EDIT, PLANET };
    struct Case {
        int style;
        // The style read back afterwards. It differs from the requested one only in the
        // ONLINE_ACCOUNT_STATUS row, where the missing account turns the request into
        // ONLINE_LOGIN.
        int stored;
        Window shown;
        bool backdrop;
        bool closeButton;
    } const cases[] = {
        {PS::CREATE_PROFILE, PS::CREATE_PROFILE, CREATE, true, true},
        {PS::CREATE_FIRST_PROFILE, PS::CREATE_FIRST_PROFILE, CREATE, true, false},
        {PS::UPDATE_PROFILE, PS::UPDATE_PROFILE, EDIT, true, true},
        {PS::PLANET, PS::PLANET, PLANET, true, false},
        {PS::HIDDEN, PS::HIDDEN, NONE, false, false},
        {PS::PROFILE_LIST, PS::PROFILE_LIST, NONE, true, false},
        {PS::ONLINE_LOGIN, PS::ONLINE_LOGIN, NONE, true, false},
        // Without an account there is no status: the login opens instead.
        {PS::ONLINE_ACCOUNT_STATUS, PS::ONLINE_LOGIN, NONE, true, false},
        {PS::CREATE_PROFILE, PS::CREATE_PROFILE, CREATE, true, true},
        // No panel: what showed stays.
        {PS::NO_PANEL, PS::NO_PANEL, CREATE, true, true},
        {11, 11, CREATE, true, true},
        {-3, -3, CREATE, true, true},
    };
    // Panels are built on first need, so each check reads "built and visible". A panel that was
    // never built counts as hidden, whichever rows ran before.
    for (const Case& c : cases) {
        scene->SetVisualizationStyle(c.style);
        EXPECT_EQ(scene->GetStyle(), c.stored) << c.style;
        EXPECT_EQ(scene->createWindow && scene->createWindow->IsVisible(), c.shown == CREATE) << c.style;
        EXPECT_EQ(scene->editWindow && scene->editWindow->IsVisible(), c.shown == EDIT) << c.style;
        EXPECT_EQ(scene->planetBackdrop && scene->planetBackdrop->IsVisible(), c.shown == PLANET) << c.style;
        EXPECT_EQ(scene->listWindow && scene->listWindow->IsVisible(), c.stored == PS::PROFILE_LIST) << c.style;
        EXPECT_EQ(scene->backdrop->IsVisible(), c.backdrop) << c.style;
        // Visible and accepting must go together: a hidden backdrop that still took taps or swipes
        // would keep them from the menu below.
        EXPECT_EQ(accepts(scene->backdrop.Get(), Kiln::TapGestureEvent::CLASS_NAME), c.backdrop) << c.style;
        EXPECT_EQ(accepts(scene->backdrop.Get(), Kiln::SwipeGestureEvent::CLASS_NAME), c.backdrop) << c.style;
        TEV::UIManager* ui = TEV::UIManager::Get();
        if (ui) {
            // The overlay claims the tab scene in every style but HIDDEN, also for values without
            // a panel such as 11 and -3, and gives it back as null once hidden.
            EXPECT_EQ(ui->tabSceneOverride, c.stored == PS::HIDDEN ? nullptr : scene.Get()) << c.style;
        }
        if (c.shown == CREATE) {
            // The first profile has to be made, so that style offers no close button. The rows
            // without a panel expect the button because the CREATE_PROFILE row before them showed
            // it.
            EXPECT_EQ(scene->profileCloseButton->IsVisible(), c.closeButton) << c.style;
            EXPECT_TRUE(scene->createButton->IsVisible());
            EXPECT_FALSE(scene->createSecondButton->IsVisible());
            for (const char* gesture : {Kiln::TapGestureEvent::CLASS_NAME, Kiln::DragGestureEvent::CLASS_NAME,
                                        Kiln::SwipeGestureEvent::CLASS_NAME})
                EXPECT_TRUE(accepts(scene->createWindow.Get(), gesture)) << c.style << gesture;
            // The captions and icons take taps as well as the widgets beside them, so a tap on
            // either changes the choice. The list is cast to the common base because the parts
            // have different types.
            for (TEV::Component* part : {static_cast<TEV::Component*>(scene->createGenderIcon.Get()),
                                         static_cast<TEV::Component*>(scene->createGenderLabel.Get()),
                                         static_cast<TEV::Component*>(scene->createAvatar.Get()),
                                         static_cast<TEV::Component*>(scene->createNameBox.Get()),
                                         static_cast<TEV::Component*>(scene->createColorLabel.Get()),
                                         static_cast<TEV::Component*>(scene->createColorPicker.Get()),
                                         static_cast<TEV::Component*>(scene->createHandIcon.Get()),
                                         static_cast<TEV::Component*>(scene->createHandLabel.Get())})
                EXPECT_TRUE(accepts(part, Kiln::TapGestureEvent::CLASS_NAME)) << c.style;
            EXPECT_TRUE(PS::IsDisabled(scene->createButton.Get())) << "an empty name cannot be created";
        }
        if (c.shown == EDIT) {
            EXPECT_TRUE(scene->editCloseButton->IsVisible());
            for (TEV::Component* part : {static_cast<TEV::Component*>(scene->updateButton.Get()),
                                         static_cast<TEV::Component*>(scene->editCloseButton.Get()),
                                         static_cast<TEV::Component*>(scene->editAvatar.Get()),
                                         static_cast<TEV::Component*>(scene->editColorPicker.Get())})
                EXPECT_TRUE(accepts(part, Kiln::TapGestureEvent::CLASS_NAME));
        }
    }
    // Another style's panel hides the create panel.
    scene->SetVisualizationStyle(PS::CREATE_PROFILE);
    scene->SetVisualizationStyle(PS::PROFILE_LIST);
    EXPECT_FALSE(scene->createWindow->IsVisible());
    EXPECT_TRUE(scene->backdrop->IsVisible());
    // With an account the status style stays.
    scene->SetProfile(addProfile("Bea", true));
    // The profile handed over just before has an account, so this time the request is not turned
    // into the login, and the list that was open gives way.
    scene->SetVisualizationStyle(PS::ONLINE_ACCOUNT_STATUS);
    EXPECT_EQ(scene->GetStyle(), PS::ONLINE_ACCOUNT_STATUS);
    EXPECT_FALSE(scene->listWindow->IsVisible());
}

// Each row opens the style twice, once for the backdrop and once for Back, so the two ways out are
// checked independently of each other.
TEST_F(UpdateProfileSceneTest, TheBackdropAndBackCloseEveryStyleButTheFirstStart)
{
    addProfile("Ann", false);
    open(PS::HIDDEN);
    struct Case {
        int style;
        int afterBackdrop;
        // Whether Back was consumed. It is false only when the overlay is already hidden, which
        // leaves the key to whoever asks next. At the first start Back is consumed and yet closes
        // nothing.
        bool backTaken;
        int afterBack;
    } const cases[] = {
        {PS::CREATE_FIRST_PROFILE, PS::CREATE_FIRST_PROFILE, true, PS::CREATE_FIRST_PROFILE},
        {PS::CREATE_PROFILE, PS::HIDDEN, true, PS::HIDDEN},
        {PS::UPDATE_PROFILE, PS::HIDDEN, true, PS::HIDDEN},
        {PS::PLANET, PS::HIDDEN, true, PS::HIDDEN},
        {PS::PROFILE_LIST, PS::HIDDEN, true, PS::HIDDEN},
        {PS::NO_PANEL, PS::HIDDEN, true, PS::HIDDEN},
        {PS::HIDDEN, PS::HIDDEN, false, PS::HIDDEN},
    };
    for (const Case& c : cases) {
        scene->SetVisualizationStyle(c.style);
        // A selection is planted so that the clearing done on closing can be seen. At the first
        // start nothing closes and it must survive. In the HIDDEN row the tap is delivered
        // although the hidden backdrop accepts none, and the selection is still cleared.
        scene->selectedProfileName = "Ann";
        EXPECT_TRUE(tap(scene->backdrop.Get())) << c.style << ": the menu below never has it";
        EXPECT_EQ(scene->GetStyle(), c.afterBackdrop) << c.style;
        EXPECT_EQ(scene->selectedProfileName.isEmpty(), c.afterBackdrop == PS::HIDDEN) << c.style;

        scene->SetVisualizationStyle(c.style);
        EXPECT_EQ(scene->OnBackButtonTapped(), c.backTaken) << c.style;
        EXPECT_EQ(scene->GetStyle(), c.afterBack) << c.style;
    }
    // Back and the backdrop record nothing of their own; a close button does.
    sink.events.clear();
    // The events were cleared before the opening, so the list has to show the opening's "PCS" and
    // nothing from Back after it.
    scene->SetVisualizationStyle(PS::CREATE_PROFILE);
    EXPECT_TRUE(scene->OnBackButtonTapped());
    EXPECT_EQ(sink.events, (std::vector<std::string>{"PCS"})) << "only the opening";
    // The close buttons: the create panel's to closed, the edit panel's to its return style.
    sink.events.clear();
    scene->SetVisualizationStyle(PS::CREATE_PROFILE);
    EXPECT_TRUE(tap(scene->profileCloseButton.Get()));
    EXPECT_EQ(sink.events, (std::vector<std::string>{"PCS", "PCC"})) << "opened, then cancelled";
    EXPECT_EQ(scene->GetStyle(), PS::HIDDEN);
    EXPECT_FALSE(scene->createWindow->IsVisible());
    scene->SetVisualizationStyle(PS::UPDATE_PROFILE);
    // Cleared after the opening here, unlike for the create panel above, so that only the close
    // tap itself could leave an entry.
    sink.events.clear();
    EXPECT_TRUE(tap(scene->editCloseButton.Get()));
    EXPECT_TRUE(sink.events.empty()) << "the edit panel has no event of its own";
    EXPECT_EQ(scene->GetStyle(), PS::HIDDEN);
    EXPECT_FALSE(scene->editWindow->IsVisible());
    EXPECT_FALSE(scene->backdrop->IsVisible());
}

// Both indices step on every move, each wrapping at the length of its own list, whichever gender
// shows. The lists have three and two entries, so the indices drift apart and a shared modulus
// would be noticed.
TEST_F(UpdateProfileSceneTest, BrowsingMovesBothIndicesTogetherAndWrapsBothWays)
{
    open(PS::CREATE_PROFILE);
    scene->maleAvatars = {"m/a.png", "m/b.png", "m/c.png"};
    scene->femaleAvatars = {"f/a.png", "f/b.png"};
    scene->maleIndex = 0;
    scene->femaleIndex = 0;
    scene->createGender = 0;
    // From (0, 0) three steps right give (1, 1), (2, 0) and (0, 1): the female index wraps after
    // two steps, the male one after three. The first step left from (0, 1) gives (2, 0), because
    // the male index wraps below zero to its last entry.
    struct Step {
        bool right;
        int male, female;
        const char* shown;
    } const steps[] = {
        {true, 1, 1, "m/b.png"},  {true, 2, 0, "m/c.png"},  {true, 0, 1, "m/a.png"},  {false, 2, 0, "m/c.png"},
        {false, 1, 1, "m/b.png"}, {false, 0, 0, "m/a.png"}, {false, 2, 1, "m/c.png"},
    };
    for (const Step& s : steps) {
        if (s.right)
            scene->OnButtonTapped(PS::CREATE_RIGHT_ID);
        else
            scene->OnButtonTapped(PS::CREATE_LEFT_ID);
        EXPECT_EQ(scene->maleIndex, s.male);
        EXPECT_EQ(scene->femaleIndex, s.female);
        EXPECT_STREQ(scene->createAvatar->GetAvatarFile().c_str(), s.shown);
    }
    // Tapping the gender shows the other list's next picture.
    EXPECT_TRUE(tap(scene->createGenderLabel.Get()));
    // The steps ended at male 2 and female 1. Changing the gender also steps right, to (0, 0),
    // which is why the female list shows its first picture and not its second.
    EXPECT_EQ(scene->createGender, 1);
    EXPECT_STREQ(scene->createAvatar->GetAvatarFile().c_str(), "f/a.png");
    EXPECT_STREQ(scene->createGenderLabel->GetText(), text("prof_female").c_str());
    // A tap on the picture steps right like the arrow: (0, 0) becomes (1, 1), so the second female
    // picture shows.
    EXPECT_TRUE(tap(scene->createAvatar.Get()));
    EXPECT_STREQ(scene->createAvatar->GetAvatarFile().c_str(), "f/b.png");
    // Another gender value moves the indices but shows nothing else.
    scene->createGender = 7;
    // From (1, 1) the indices go on to (2, 0), yet the picture stays, because gender 7 selects
    // neither list.
    scene->OnRight();
    EXPECT_STREQ(scene->createAvatar->GetAvatarFile().c_str(), "f/b.png");
    EXPECT_EQ(scene->maleIndex, 2);
    // Ids of no arrow do nothing.
    scene->OnButtonTapped(9);
    EXPECT_EQ(scene->maleIndex, 2);

    // Empty lists are never read: the avatar stays as it is.
    scene->createGender = 0;
    // The gender was set back to a valid value just before. With 7 left in place neither list
    // would be consulted for the picture, and the empty ones would prove nothing.
    scene->maleAvatars.clear();
    scene->femaleAvatars.clear();
    scene->OnRight();
    scene->OnLeft();
    EXPECT_STREQ(scene->createAvatar->GetAvatarFile().c_str(), "f/b.png");
}

TEST_F(UpdateProfileSceneTest, TheAvatarListsHoldTheFoldersPngPicturesInListingOrder)
{
    // The files are planted before the overlay is opened, because the lists are already filled
    // when it has been constructed in the HIDDEN style.
    plant("avatars/common/male/zz.png", "x");
    plant("avatars/common/male/two.dots.png", "x");
    plant("avatars/common/male/readme.txt", "x");
    plant("avatars/common/female/a0.png", "x");
    open(PS::HIDDEN);
    const std::vector<Kiln::String>& male = scene->maleAvatars;
    // At least one picture besides the planted zz.png has to be in the folder, otherwise the order
    // check below would have no pair to compare.
    ASSERT_GE(male.size(), 2u);
    EXPECT_STREQ(male.back().c_str(), "avatars/common/male/zz.png");
    // The text file is left out for its ending. "two.dots.png" is left out although it ends in
    // .png, because its name holds a second dot.
    for (const Kiln::String& path : male) {
        EXPECT_EQ(std::string(path.c_str()).find("two.dots"), std::string::npos);
        EXPECT_EQ(std::string(path.c_str()).find("readme"), std::string::npos);
    }
    ASSERT_FALSE(scene->femaleAvatars.empty());
    EXPECT_STREQ(scene->femaleAvatars.back().c_str(), "avatars/common/female/a0.png");
    // Strictly rising byte order: this proves the sorting and also that no path is listed twice.
    for (size_t i = 1; i < male.size(); ++i)
        EXPECT_LT(std::string(male[i - 1].c_str()), std::string(male[i].c_str()));
    // The starting picture is not fixed, so only the range is checked. An index equal to the size
    // would read past the end as soon as the panel opens.
    EXPECT_GE(scene->maleIndex, 0);
    EXPECT_LT(scene->maleIndex, int(male.size()));
}

// The lists are emptied after the overlay read the folders and before the create panel is opened,
// so the panel is built and used with nothing to choose from.
TEST_F(UpdateProfileSceneTest, WithoutPicturesTheCreatedProfileHasNoAvatar)
{
    open(PS::HIDDEN);
    scene->maleAvatars.clear();
    scene->femaleAvatars.clear();
    scene->SetVisualizationStyle(PS::CREATE_PROFILE);
    // The widget may hold a file of its own even without lists, so its value is compared with
    // itself after a step. The profile made further down must still store an empty path.
    const Kiln::String shown = scene->createAvatar->GetAvatarFile();
    scene->OnLeft();
    EXPECT_EQ(scene->createAvatar->GetAvatarFile(), shown);
    EXPECT_TRUE(tap(scene->createGenderIcon.Get()));
    type("Nobody");
    EXPECT_TRUE(tap(scene->createButton.Get()));
    Ptr<KQ::Profile> made = profiles->GetProfile(Kiln::String("Nobody"));
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->avatar.isEmpty());
    // One tap on the gender icon led to gender 1, so the switch works from the starting gender 0
    // even though there is no picture to change along with it.
    EXPECT_EQ(int(made->gender), 1);
}

// A number is used up by each tap on Create, before the name is judged. Four tries with two
// refusals therefore leave the counter at 4, and the second profile gets number 4 and not 2.
TEST_F(UpdateProfileSceneTest, CreatingChecksTheNameAndUsesANumberEvenWhenRefused)
{
    open(PS::CREATE_FIRST_PROFILE);
    // Puts the session in the state of a running game that registers its components. The refusals
    // must switch this off for the popup and on again afterwards, which both are checked below.
    session->SetRegisteringComponents(true);
    // The name is trimmed before it is checked and stored: two blanks count as empty, and "  Bo  "
    // is stored as "Bo". The comparison ignores case, so "anna " after trimming clashes with the
    // "Anna" made two rows earlier. The rows depend on that order.
    struct Case {
        const char* typed;
        const char* popup;  // null: created
        const char* stored;
        const char* counter;
    } const cases[] = {
        {"Anna", nullptr, "Anna", "1"},
        {"  ", "err_profile_empty", nullptr, "2"},
        {"anna ", "err_profile_exists", nullptr, "3"},
        {"  Bo  ", nullptr, "Bo", "4"},
    };
    for (const Case& c : cases) {
        // Only a success closes the panel, so it is opened again only then. After a refusal the
        // next name goes into the same open panel. The first row runs in the first-start style.
        if (scene->GetStyle() == PS::HIDDEN)
            scene->SetVisualizationStyle(PS::CREATE_PROFILE);
        game->popups.clear();
        // Both counts are taken before the tap, so each row checks its own change and does not
        // depend on how many rows ran earlier.
        const int updates = menu->updates;
        const int before = profiles->GetProfilesCount();
        type(c.typed);
        EXPECT_FALSE(PS::IsDisabled(scene->createButton.Get())) << "a character, even a blank, enables it";
        EXPECT_TRUE(tap(scene->createButton.Get()));
        EXPECT_EQ(counter(), c.counter) << c.typed;
        if (c.popup) {
            ASSERT_EQ(game->popups.size(), 1u) << c.typed;
            EXPECT_EQ(game->popups[0], text(c.popup));
            EXPECT_EQ(game->times.back(), 3000);
            EXPECT_FALSE(game->registeringDuringPopup) << "a notice is no piece of the game";
            EXPECT_TRUE(session->IsRegisteringComponents()) << "and the game's pieces register again";
            EXPECT_EQ(profiles->GetProfilesCount(), before) << c.typed;
            EXPECT_NE(scene->GetStyle(), PS::HIDDEN) << "the panel stays open";
            // The field keeps the text exactly as typed, blanks included: trimming is done on the
            // way to the check and not in the field.
            EXPECT_STREQ(scene->createNameBox->GetText().c_str(), c.typed) << "with what was typed";
            continue;
        }
        EXPECT_TRUE(game->popups.empty()) << c.typed;
        ASSERT_EQ(profiles->GetProfilesCount(), before + 1);
        Ptr<KQ::Profile> made = profiles->GetProfile(Kiln::String(c.stored));
        ASSERT_TRUE(made) << c.typed;
        EXPECT_EQ(game->GetActiveProfile().Get(), made.Get());
        // The profile's number is the one this tap wrote to the counter file: 1 for "Anna" and 4
        // for "Bo".
        EXPECT_EQ(made->GetProfileID(), std::stoi(c.counter));
        EXPECT_FALSE(made->avatar.isEmpty());
        // The chosen colour is still readable after closing, since the next opening and not the
        // closing picks a new one.
        EXPECT_EQ(made->GetFavouriteColor(), Kiln::Color(scene->createColor));
        EXPECT_EQ(scene->GetStyle(), PS::HIDDEN);
        EXPECT_TRUE(scene->createNameBox->GetText().isEmpty()) << "closing empties the field";
        EXPECT_EQ(menu->updates, updates + 1) << "the menu's header shows the new profile";
        EXPECT_NE(std::find(sink.events.begin(), sink.events.end(), "PCCR"), sink.events.end());
    }
}

TEST_F(UpdateProfileSceneTest, TheCreatePanelsChoicesAndTheFieldsLimit)
{
    open(PS::CREATE_PROFILE);
    // A colour of the first three to start with, then round all four.
    const int first = scene->createColor;
    // The starting colour varies, so the test notes it and derives the rest from it. The fourth
    // colour is never the start and is reached only by tapping.
    EXPECT_GE(first, 1);
    EXPECT_LE(first, 3);
    EXPECT_EQ(scene->createColorPicker->GetColor(), Kiln::Color(first));
    for (int i = 1; i <= 4; ++i) {
        // Odd rounds tap the picker and even ones its caption, so both are shown to step the same
        // choice.
        EXPECT_TRUE(tap(i % 2 ? static_cast<TEV::Component*>(scene->createColorPicker.Get())
                              : static_cast<TEV::Component*>(scene->createColorLabel.Get())));
        // The colours run from 1 to 4, so the sum is taken from zero and shifted back. Starting
        // with 3, the first tap gives (2 + 1) % 4 + 1 = 4 and the second (2 + 2) % 4 + 1 = 1.
        const int expected = (first - 1 + i) % 4 + 1;
        EXPECT_EQ(scene->createColor, expected);
        EXPECT_EQ(scene->createColorPicker->GetColor(), Kiln::Color(expected));
        EXPECT_EQ(scene->createAvatar->GetAvatarColor(), Kiln::Color(expected));
    }
    EXPECT_EQ(scene->createColor, first);

    // Left-handed, closed and opened again: right-handed once more.
    EXPECT_TRUE(tap(scene->createHandIcon.Get()));
    // The hand differs from the default when the panel is closed, so the reset on the next opening
    // has something to undo.
    EXPECT_FALSE(scene->createRightHanded);
    EXPECT_STREQ(scene->createHandLabel->GetText(), text("left_handed").c_str());
    EXPECT_TRUE(tap(scene->profileCloseButton.Get()));
    scene->SetVisualizationStyle(PS::CREATE_PROFILE);
    EXPECT_TRUE(scene->createRightHanded);
    EXPECT_STREQ(scene->createHandLabel->GetText(), text("right_handed").c_str());

    // The button follows the field: emptied, it fades again.
    EXPECT_EQ(scene->createNameBox->GetMaxLength(), 30);
    type("x");
    EXPECT_FALSE(PS::IsDisabled(scene->createButton.Get()));
    type("");
    EXPECT_TRUE(PS::IsDisabled(scene->createButton.Get()));
    // Disabling shows as a fade factor of 0.4, so the player can see that the button will do
    // nothing.
    EXPECT_FLOAT_EQ(scene->createButton->GetVisualStateParams().GetFadeKoef(), 0.4f);
    type("Cy");
    // The reopened panel started right-handed, so a single tap makes the new profile left-handed.
    // A choice left over from before would have turned it back to right-handed here.
    EXPECT_TRUE(tap(scene->createHandLabel.Get()));
    EXPECT_TRUE(tap(scene->createButton.Get()));
    Ptr<KQ::Profile> made = profiles->GetProfile(Kiln::String("Cy"));
    ASSERT_TRUE(made);
    EXPECT_FALSE(made->isRightHanded);
    // Read through the game as well, because creating a profile also makes it the active one.
    EXPECT_FALSE(game->GetActiveProfile()->isRightHanded);
}

// The panel works on its own copies of the colour, gender and hand. Only the update button writes
// them to the profile, so closing drops them and the next opening reads the profile again.
TEST_F(UpdateProfileSceneTest, TheEditPanelIsFilledFromTheActiveProfileOnEveryOpening)
{
    Ptr<KQ::Profile> ann = addProfile("Ann");
    open(PS::UPDATE_PROFILE);
    EXPECT_STREQ(scene->editNameLabel->GetText(), "Ann");
    EXPECT_STREQ(scene->editAvatar->GetAvatarFile().c_str(), "avatars/common/female/02.png");
    EXPECT_EQ(scene->editColor, int(Kiln::COLOR_BLUE));
    EXPECT_EQ(scene->editColorPicker->GetColor(), Kiln::COLOR_BLUE);
    EXPECT_EQ(scene->editGender, 1);
    EXPECT_STREQ(scene->editGenderLabel->GetText(), text("prof_female").c_str());
    EXPECT_FALSE(scene->editRightHanded);
    EXPECT_STREQ(scene->editHandLabel->GetText(), text("left_handed").c_str());

    // Changed and closed without storing: the next opening shows the stored profile again.
    EXPECT_TRUE(tap(scene->editColorLabel.Get()));
    EXPECT_TRUE(tap(scene->editGenderIcon.Get()));
    EXPECT_TRUE(tap(scene->editHandIcon.Get()));
    // One tap takes blue, which is 2, to 3. Each tapped value differs from the stored one, so a
    // reopening that failed to refill the panel would show in all three.
    EXPECT_EQ(scene->editColor, 3);
    EXPECT_EQ(scene->editGender, 0);
    EXPECT_TRUE(scene->editRightHanded);
    EXPECT_TRUE(tap(scene->editCloseButton.Get()));
    scene->SetVisualizationStyle(PS::UPDATE_PROFILE);
    EXPECT_EQ(scene->editColor, int(Kiln::COLOR_BLUE));
    EXPECT_EQ(scene->editGender, 1);
    EXPECT_FALSE(scene->editRightHanded);

    // Stored: the profile takes the panel's values, the menu shows them.
    scene->maleAvatars = {"avatars/common/male/01.png", "avatars/common/male/02.png"};
    // The index starts at 0 and the gender tap below steps it to 1 while changing to the male
    // list. That is why the second of the two pictures shows and is later stored.
    scene->maleIndex = 0;
    EXPECT_TRUE(tap(scene->editGenderLabel.Get()));
    EXPECT_STREQ(scene->editAvatar->GetAvatarFile().c_str(), "avatars/common/male/02.png");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(tap(scene->editColorPicker.Get()));
    // Three taps from blue: 2, 3, 4 and then round to 1.
    EXPECT_EQ(scene->editColor, 1) << "blue, green, yellow, red";
    const int updates = menu->updates;
    EXPECT_TRUE(tap(scene->updateButton.Get()));
    EXPECT_EQ(scene->GetStyle(), PS::HIDDEN);
    EXPECT_EQ(menu->updates, updates + 1);
    // Read from the profile object held since the start, so the update changes the stored profile
    // in place and does not replace it.
    EXPECT_STREQ(ann->avatar.c_str(), "avatars/common/male/02.png");
    EXPECT_EQ(int(ann->gender), 0);
    EXPECT_EQ(ann->GetFavouriteColor(), Kiln::COLOR_RED);
    EXPECT_EQ(game->popups.size(), 0u);
}

TEST_F(UpdateProfileSceneTest, ThePlatformServicesNameFillsTheFieldOrOneListenerWaitsForIt)
{
    // The platform's sign-in state is kept outside the game. It is reset here and again at the
    // end, so this test neither inherits a state nor leaves one to the next.
    s3eIOSGameCenterReset_internal();
    game->AddPlatformServices(0);
    auto* service = game->GetGameSocialServices().Get<TEV::GameCenter>();
    ASSERT_NE(service, nullptr);
    // The sign-in is simulated by writing the service's fields directly, with the alias present
    // from the start. The field must still stay empty until the service counts as authenticated.
    service->authenticated = false;
    service->alias = "Stellar Sam";
    // The service may have listeners of its own, so the overlay's one is counted relative to this
    // number.
    const int listeners = service->authenticatedEvent.Count();
    open(PS::CREATE_PROFILE);
    EXPECT_EQ(service->authenticatedEvent.Count(), listeners + 1);
    EXPECT_TRUE(PS::IsDisabled(scene->createButton.Get()));
    scene->SetVisualizationStyle(PS::HIDDEN);
    scene->SetVisualizationStyle(PS::CREATE_PROFILE);
    EXPECT_EQ(service->authenticatedEvent.Count(), listeners + 1) << "once per overlay, not per opening";
    // Signed in meanwhile: the empty field takes the name and the button can be used.
    service->authenticated = true;
    // The event is fired by hand, as a finished sign-in would do. The flag is set first because
    // the listener fills in the name only for a signed-in service.
    service->authenticatedEvent();
    EXPECT_STREQ(scene->createNameBox->GetText().c_str(), "Stellar Sam");
    EXPECT_FALSE(PS::IsDisabled(scene->createButton.Get()));
    // Signed in already: the name is there as the panel opens.
    scene->SetVisualizationStyle(PS::HIDDEN);
    scene->SetVisualizationStyle(PS::CREATE_PROFILE);
    // Closing emptied the field, so the name seen here was filled in anew by the opening and is
    // not left over from the event.
    EXPECT_STREQ(scene->createNameBox->GetText().c_str(), "Stellar Sam");
    EXPECT_FALSE(PS::IsDisabled(scene->createButton.Get()));
    // The overlay's end takes its listener away.
    game->ClearScenes();
    // The test holds the overlay too. Clearing the game's scenes alone leaves this reference, so
    // it has to go before the listeners are counted.
    scene = nullptr;
    EXPECT_EQ(service->authenticatedEvent.Count(), listeners);
    service->authenticated = false;
    s3eIOSGameCenterReset_internal();
}

// LogoutOnline works on the active profile, which is the one added last. The linked profile is
// therefore tried before the loose one is added.
TEST_F(UpdateProfileSceneTest, LoggingOutForgetsTheAccountOfAProfileNotLinkedToIt)
{
    Ptr<KQ::Profile> linked = addProfile("Linked", true);
    linked->linked = true;
    game->LogoutOnline();
    EXPECT_TRUE(linked->onlineAccount) << "a linked profile keeps its account";
    Ptr<KQ::Profile> loose = addProfile("Loose", true);
    game->LogoutOnline();
    EXPECT_FALSE(loose->onlineAccount);
    // Saved: the list read again has no account for it.
    Ptr<KQ::Profiles> again = new KQ::Profiles;
    // A second list reads the stored data, so the check shows what was saved and not merely what
    // the objects in memory hold.
    again->LoadProfilesFromMemory();
    ASSERT_TRUE(again->GetProfile(Kiln::String("Loose")));
    EXPECT_FALSE(again->GetProfile(Kiln::String("Loose"))->onlineAccount);
    EXPECT_TRUE(again->GetProfile(Kiln::String("Linked"))->onlineAccount);
}

// Credentials leave the protected store with their account: on logout, with the profile,
// and under the old name when the login changed; one shared by another profile stays.
TEST_F(UpdateProfileSceneTest, CredentialsLeaveTheStoreWithTheirAccount)
{
    // Gives an empty string when nothing is stored, so a missing entry can be compared like a
    // value. It looks under server index 0 only, and the profiles made below use that index for
    // this reason.
    const auto stored = [](const char* login) {
        char buffer[512] = {};
        return std::string(s3eCredentialStoreGet(0, login, "token", buffer, int32(sizeof buffer)) ? buffer : "");
    };
    // The account's fields are changed after the profile was added, so the list is saved again,
    // which puts the token into the store. Checking it at once makes sure that an empty answer
    // later means a removal and not a token that never arrived.
    const auto withToken = [&](const char* name, const char* login, const char* token) {
        Ptr<KQ::Profile> made = addProfile(name, true);
        made->onlineAccount->login = login;
        made->onlineAccount->loginServerIndex = 0;
        made->onlineAccount->clientToken = token;
        EXPECT_TRUE(profiles->SaveProfilesToMemory());
        EXPECT_EQ(stored(login), token);
        return made;
    };
    withToken("Gone", "gone_pilot", "tok-gone");
    ASSERT_EQ(profiles->RemoveProfile(Kiln::String("Gone")), TEV::Profiles::OK);
    EXPECT_EQ(stored("gone_pilot"), "") << "removed with its profile";

    // Two profiles with the same login on the same server share one stored token. Removing the
    // first must not take it away while the second still refers to it.
    withToken("Twin", "twin_pilot", "tok-twin");
    withToken("Twin too", "twin_pilot", "tok-twin");
    ASSERT_EQ(profiles->RemoveProfile(Kiln::String("Twin")), TEV::Profiles::OK);
    EXPECT_EQ(stored("twin_pilot"), "tok-twin") << "the other profile still signs in with it";

    Ptr<KQ::Profile> loose = withToken("Loose", "old_name", "tok-loose");
    // Only the object changes here. The save that follows writes the token under the new login and
    // has to clear the old entry, which no profile names any more.
    loose->onlineAccount->login = "new_name";
    EXPECT_TRUE(profiles->SaveProfilesToMemory());
    EXPECT_EQ(stored("old_name"), "") << "nothing left under the old login";
    EXPECT_EQ(stored("new_name"), "tok-loose");
    // "Loose" was added last and is the active profile, so this log-out takes its token and leaves
    // the shared one alone.
    game->LogoutOnline();
    EXPECT_FALSE(loose->onlineAccount);
    EXPECT_EQ(stored("new_name"), "") << "logged out";
    EXPECT_EQ(stored("twin_pilot"), "tok-twin");
}

// The overlay watches its request in every update: while one runs the planet shows whatever the
// style is, and the update that finds it done hides the planet and drops the request.
TEST_F(UpdateProfileSceneTest, ARunningRequestShowsThePlanetAndQueuesOneOrbit)
{
    addProfile("Ann");
    open(PS::HIDDEN);
    frame();
    // The planet is built on first need as well, so without a request it must not even exist after
    // a frame.
    EXPECT_EQ(scene->planetBackdrop, nullptr) << "nothing to wait for";
    // The request is made by hand, so nothing is sent. The handle below takes it over, while this
    // raw pointer is used to play the server's part. It must not be used after the frame that ends
    // the request, when the handle is let go.
    auto* request = new Kiln::LoginServer::LoginRequestImpl(0, {}, Kiln::String("ann"));
    request->progress = Kiln::LoginServer::PROGRESS_IN_FLIGHT;
    scene->loginRequest = Kiln::LoginServer::LoginRequest(request);
    frame();
    ASSERT_NE(scene->planetBackdrop, nullptr);
    EXPECT_TRUE(scene->planetBackdrop->IsVisible()) << "also while the overlay is closed";
    EXPECT_TRUE(scene->planet->IsVisible());
    // Half the planet's width plus a margin of 30. The expected 330 means a planet 600 wide, and
    // the check of the travelled distance below is measured in this radius.
    const float r = scene->planet->GetWidth() * 0.5f + 30.0f;
    EXPECT_FLOAT_EQ(r, 330.0f);
    Kiln::AnimInstance const* orbit = scene->astronaut->GetLongestAnim();
    ASSERT_NE(orbit, nullptr);
    // With the frame above these make 100 frames of 16 ms, the 1.6 s of the next check. The same
    // animation object must still be there, because an orbit queued anew in every frame would keep
    // the astronaut near the start.
    for (int i = 0; i < 99; ++i)
        frame(16.0f);
    EXPECT_EQ(scene->astronaut->GetLongestAnim(), orbit) << "queued once";
    // 1.6 s of a 61/12 s lap: a third of the way round, far from the start at (r, 2.8 r).
    const float x = scene->astronaut->animatedValues[TEV::Component::PARAM_X];
    const float y = scene->astronaut->animatedValues[TEV::Component::PARAM_Y];
    EXPECT_GT(std::hypot(x - r, y - 2.8f * r), r);

    // The result is filled in before the progress says done, since the overlay may read it in the
    // very frame that sees the end.
    request->result.status = Kiln::LoginServer::ResponseStatus(6);
    request->progress = Kiln::LoginServer::PROGRESS_DONE;
    frame();
    EXPECT_EQ(scene->loginRequest.GetProgress(), Kiln::LoginServer::PROGRESS_NONE);
    EXPECT_FALSE(scene->planetBackdrop->IsVisible()) << "hidden in the frame it ended";
    EXPECT_EQ(scene->GetStyle(), PS::HIDDEN);
}

// ---- The online account's panels ----

// Pages the overlay would open in the browser, kept instead.
std::vector<std::string> g_openedPages;

// The opener is set as a plain function, which cannot reach the fixture, so the pages go into a
// global list. A null address is kept as an empty text, because building a string from null is not
// allowed.
int keepPage(const char* url)
{
    g_openedPages.emplace_back(url ? url : "");
    return 0;
}

// Adds the settings with the two account pages and catches the pages the overlay opens, so that no
// browser starts during a test.
class AccountPanelsTest : public UpdateProfileSceneTest {
protected:
    void SetUp() override
    {
        UpdateProfileSceneTest::SetUp();
        // The list is global and would otherwise still hold the pages of the test before.
        g_openedPages.clear();
        s3eOSExecSetOpener_internal(keepPage);
        game->SetConfig(Kiln::Config::LoadFromYamlString(
            Kiln::String::Wrap("accountProfilePage: https://accounts.example.test/profile/\n"
                               "accountForgottenPasswordPage: https://accounts.example.test/forgotten/\n")));
    }
    void TearDown() override
    {
        // The opener is taken out before the shared teardown, so pages opened later by other tests
        // do not land in this list.
        s3eOSExecSetOpener_internal(nullptr);
        UpdateProfileSceneTest::TearDown();
    }
    // The email comes second here, while the rows of the test below list it last, so the arguments
    // are worth checking when a row is added.
    void fill(const char* login, const char* email, const char* password, const char* repeat, bool terms)
    {
        FillAccountForm(*scene, login, email, password, repeat, terms);
    }
    // Gives the popups added after a count noted earlier. The list must not be cleared in between,
    // or the start would lie past its end.
    std::vector<std::string> popupsSince(size_t before) const
    {
        return std::vector<std::string>(game->popups.begin() + long(before), game->popups.end());
    }
};

// Each row passes the checks before the one it names, so the popup shows which check stopped it:
// login empty, login wrong, passwords different, password short, email wrong. The limits lie
// between "ab" and "abc" for the login and between "abcd" and "abcde" for the password.
TEST_F(AccountPanelsTest, ADirectTapOnTheCreateButtonMeetsTheChecksInTheirOrder)
{
    addProfile("Ann");
    open(PS::CREATE_ONLINE_ACCOUNT);
    struct Case {
        const char* login;
        const char* password;
        const char* repeat;
        const char* email;
        const char* popup;
    } const cases[] = {
        {"   ", "abcde", "abcde", "a@x", "err_login_empty"},
        {"ab", "abcde", "abcde", "a@x", "err_login_wrong"},
        {"a b", "abcde", "abcde", "a@x", "err_login_wrong"},
        // Both short and different: the difference is told first.
        {"abc", "abcd", "abce", "a@x", "err_passwords_not_same"},
        {"abc", "abcd", "abcd", "a@x", "err_password_short"},
        {"abc", "abcde", "abcde", "@x", "err_email_not_valid"},
        {"abc", "abcde", "abcde", "ax", "err_email_not_valid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popup);
        fill(c.login, c.email, c.password, c.repeat, true);
        const size_t before = game->popups.size();
        // Opening the panel records an event of its own, so the list is emptied right before the
        // tap.
        sink.events.clear();
        EXPECT_TRUE(tap(scene->createAccountButton.Get()));
        // The whole list is compared, so exactly one popup may appear, even when a row would fail
        // several checks.
        EXPECT_EQ(popupsSince(before), std::vector<std::string>{text(c.popup)});
        EXPECT_EQ(scene->loginRequest.GetProgress(), Kiln::LoginServer::PROGRESS_NONE) << "nothing sent";
        EXPECT_TRUE(sink.events.empty()) << "the creation is recorded only when it is sent";
        EXPECT_EQ(scene->GetStyle(), PS::CREATE_ONLINE_ACCOUNT);
    }
    EXPECT_FALSE(game->registeringDuringPopup);
    // The log-in panel's own refusal: no login or no password.
    scene->SetVisualizationStyle(PS::ONLINE_LOGIN);
    // One row has a login of blanks and the other an empty password. Either alone is enough for
    // the refusal, and both get the same text.
    for (auto [login, password] : {std::pair{"  ", "pw"}, std::pair{"ann", ""}}) {
        scene->loginNameBox->SetText(login);
        scene->loginPasswordBox->SetText(password);
        const size_t before = game->popups.size();
        EXPECT_TRUE(tap(scene->loginButton.Get()));
        EXPECT_EQ(popupsSince(before), std::vector<std::string>{text("err_login_or_password_empty")});
        EXPECT_EQ(scene->loginRequest.GetProgress(), Kiln::LoginServer::PROGRESS_NONE);
    }
}

// Both styles use the same widgets, so each opening has to set everything the other one may have
// changed: the height, the position of the forgotten-password text, whether the name can be edited
// and which parts show.
TEST_F(AccountPanelsTest, TheLoginAndReloginStylesShareOnePanel)
{
    Ptr<KQ::Profile> ann = addProfile("Ann", true);
    open(PS::ONLINE_LOGIN);
    ASSERT_NE(scene->loginPanel, nullptr);
    EXPECT_TRUE(scene->loginPanel->IsVisible());
    EXPECT_FLOAT_EQ(scene->loginPanel->GetHeight(), 1400.0f);
    EXPECT_STREQ(scene->loginNameBox->GetText().c_str(), "Ann") << "the active profile's name";
    EXPECT_TRUE(scene->loginNameBox->IsEnabled());
    EXPECT_EQ(scene->loginPasswordBox->GetInputType(), TEV::UIInputBox::INPUT_PASSWORD);
    for (TEV::Component* c : {static_cast<TEV::Component*>(scene->loginButton.Get()),
                              static_cast<TEV::Component*>(scene->newAccountButton.Get()),
                              static_cast<TEV::Component*>(scene->loginCloseButton.Get()),
                              static_cast<TEV::Component*>(scene->forgottenPasswordLabel.Get())})
        EXPECT_TRUE(accepts(c, Kiln::TapGestureEvent::CLASS_NAME));

    // Signing in again is for the account the profile already has, so its login is filled in and
    // locked, and the way to a new account is hidden. The panel shrinks from 1400 to 950 and the
    // text below moves up with it.
    scene->SetVisualizationStyle(PS::ONLINE_RELOGIN);
    EXPECT_FLOAT_EQ(scene->loginPanel->GetHeight(), 950.0f);
    EXPECT_FLOAT_EQ(scene->forgottenPasswordLabel->GetY(), 800.0f);
    EXPECT_STREQ(scene->loginNameBox->GetText().c_str(), "pilot_online") << "the refused account's login";
    EXPECT_FALSE(scene->loginNameBox->IsEnabled());
    EXPECT_FALSE(scene->newAccountButton->IsVisible());
    EXPECT_FALSE(scene->cloudInfoLabel->IsVisible());

    // Without an account the disabled box keeps what it held.
    ann->onlineAccount = nullptr;
    scene->loginNameBox->SetText("typed");
    scene->SetVisualizationStyle(PS::ONLINE_RELOGIN);
    EXPECT_STREQ(scene->loginNameBox->GetText().c_str(), "typed");

    // Going back has to undo every change made for signing in again. A panel set up only when it
    // was built would stay small and locked.
    scene->SetVisualizationStyle(PS::ONLINE_LOGIN);
    EXPECT_TRUE(scene->loginNameBox->IsEnabled());
    EXPECT_TRUE(scene->newAccountButton->IsVisible());
    EXPECT_TRUE(scene->cloudInfoLabel->IsVisible());
    EXPECT_FLOAT_EQ(scene->loginPanel->GetHeight(), 1400.0f);
    EXPECT_FLOAT_EQ(scene->forgottenPasswordLabel->GetY(), 1220.0f);

    // To the creation panel: what was typed comes along, the button usable at once.
    scene->loginPasswordBox->SetText(" pw ");
    sink.events.clear();
    EXPECT_TRUE(tap(scene->newAccountButton.Get()));
    EXPECT_EQ(scene->GetStyle(), PS::CREATE_ONLINE_ACCOUNT);
    EXPECT_FALSE(scene->loginPanel->IsVisible());
    EXPECT_TRUE(scene->createPanel->IsVisible());
    EXPECT_STREQ(scene->createLoginBox->GetText().c_str(), "Ann");
    // The password is handed on exactly as typed, blanks included, since trimming it would change
    // it.
    EXPECT_STREQ(scene->createPasswordBox->GetText().c_str(), " pw ");
    // Copied after the panel is entered: the next change of the form checks it.
    EXPECT_TRUE(PS::IsDisabled(scene->createAccountButton.Get()));
    // The button's state is worked out on entering the panel and on later changes of the form. So
    // the box is emptied, the panel left, the login put back and the panel entered again, now with
    // the login already there.
    scene->createLoginBox->SetText("");
    scene->SetVisualizationStyle(PS::ONLINE_LOGIN);
    scene->createLoginBox->SetText("Ann");
    scene->SetVisualizationStyle(PS::CREATE_ONLINE_ACCOUNT);
    EXPECT_FALSE(PS::IsDisabled(scene->createAccountButton.Get())) << "entered with a login: usable at once";
    // The tap on the new-account button gives "OLN" and then "CAS" for the panel it opens. The
    // detour through the login adds "OLS" and the second entry another "CAS".
    EXPECT_EQ(sink.events, (std::vector<std::string>{"OLN", "CAS", "OLS", "CAS"}));

    // The gender switch flips its icon and caption.
    const int before = scene->isFemale;
    EXPECT_TRUE(tap(scene->genderLabel.Get()));
    // Only the change is checked, with both values reduced to yes or no, because the gender the
    // switch starts with is not fixed.
    EXPECT_NE(scene->isFemale != 0, before != 0);
    EXPECT_STREQ(scene->genderLabel->GetText(), text(scene->isFemale ? "prof_female" : "prof_male").c_str());

    // Closing empties every box of both panels.
    sink.events.clear();
    EXPECT_TRUE(tap(scene->createCloseButton.Get()));
    EXPECT_EQ(sink.events, (std::vector<std::string>{"CAC"}));
    EXPECT_EQ(scene->GetStyle(), PS::HIDDEN);
    for (TEV::UIInputBox* box : {scene->loginNameBox.Get(), scene->loginPasswordBox.Get(), scene->createLoginBox.Get(),
                                 scene->createPasswordBox.Get()})
        EXPECT_TRUE(box->GetText().isEmpty());
    // The terms link opens the privacy page and keeps the panel; the forgotten-password text
    // closes the overlay and opens the service's page.
    scene->SetVisualizationStyle(PS::CREATE_ONLINE_ACCOUNT);
    // The link is driven by a button event sent to its own listeners and not by a tap through the
    // overlay, so the event is invoked on it directly.
    TEV::UIButtonEvent pushed;
    EXPECT_TRUE(scene->termsLink->InvokeListeners(TEV::UIButtonEvent::CLASS_NAME, &pushed));
    EXPECT_EQ(scene->GetStyle(), PS::CREATE_ONLINE_ACCOUNT);
    scene->SetVisualizationStyle(PS::ONLINE_LOGIN);
    sink.events.clear();
    EXPECT_TRUE(tap(scene->forgottenPasswordLabel.Get()));
    EXPECT_EQ(scene->GetStyle(), PS::HIDDEN);
    EXPECT_EQ(sink.events, (std::vector<std::string>{"OLF"}));
    // The order follows the two steps above, the privacy page first and then the address from the
    // settings. Exactly these two pages may have been opened.
    EXPECT_EQ(g_openedPages,
              (std::vector<std::string>{game->GetPrivacyLink().c_str(), "https://accounts.example.test/forgotten/"}));
    g_openedPages.clear();
    // An empty log-in panel leaves the creation panel's boxes alone.
    scene->SetVisualizationStyle(PS::ONLINE_LOGIN);
    // With an empty name box there is nothing to bring along. Copying it anyway would wipe a login
    // already typed in the creation panel.
    scene->loginNameBox->SetText("");
    scene->createLoginBox->SetText("kept");
    EXPECT_TRUE(tap(scene->newAccountButton.Get()));
    EXPECT_STREQ(scene->createLoginBox->GetText().c_str(), "kept");
}

TEST_F(AccountPanelsTest, TheStatusPanelShowsTheAccountAndItsButtonsFollowTheLink)
{
    Ptr<KQ::Profile> ann = addProfile("Ann", true);
    // A login that looks like markup. The title is expected with its brackets escaped, since it
    // would otherwise be drawn bold or change the layout.
    ann->onlineAccount->login = "<b>ann</b>";
    ann->onlineAccount->rank = 7;
    ann->onlineAccount->rankScore = 1234;
    open(PS::HIDDEN);
    scene->SetProfile(Ptr<TEV::Profile>(ann.Get()));
    scene->SetVisualizationStyle(PS::ONLINE_ACCOUNT_STATUS);
    ASSERT_NE(scene->statusPanel, nullptr);
    EXPECT_TRUE(scene->statusPanel->IsVisible());
    EXPECT_STREQ(scene->statusTitleLabel->GetText(),
                 game->GetCommonTexts()
                     ->Msg(Kiln::String("prof_online_status_title"), Kiln::String("&lt;b&gt;ann&lt;/b&gt;"))
                     .c_str())
        << "the login never reads as markup";
    EXPECT_STREQ(scene->rankValueLabel->GetText(), "7");
    EXPECT_STREQ(scene->rankScoreValueLabel->GetText(), "1234");
    // Not linked: the taller panel, the link button and a plain log-out.
    EXPECT_FLOAT_EQ(scene->statusPanel->GetHeight(), 1710.0f);
    // Noted before the profile is linked. The linked panel is 200 lower, 1510 instead of 1710, and
    // its position is expected to move by half of that, 100.
    const float unlinkedY = scene->statusPanel->GetY();
    EXPECT_TRUE(scene->syncButton->IsVisible());
    EXPECT_STREQ(scene->logoutLabel->GetText(), text("prof_logout").c_str());
    for (TEV::Component* c : {scene->manageAccountButton.Get(), scene->cloudButton.Get(), scene->privacyButton.Get(),
                              scene->logoutButton.Get(), scene->syncButton.Get(), scene->statusCloseButton.Get()})
        EXPECT_TRUE(accepts(c, Kiln::TapGestureEvent::CLASS_NAME));

    ann->linked = true;
    // Changing the profile alone does not touch an open panel, so the style is entered again to
    // have the height, the button and the caption set from it.
    scene->SetVisualizationStyle(PS::ONLINE_ACCOUNT_STATUS);
    EXPECT_FLOAT_EQ(scene->statusPanel->GetHeight(), 1510.0f);
    EXPECT_FLOAT_EQ(scene->statusPanel->GetY() - unlinkedY, 100.0f);
    EXPECT_FALSE(scene->syncButton->IsVisible());
    EXPECT_STREQ(scene->logoutLabel->GetText(), text("prof_go_offline").c_str());

    // Going offline keeps the account, hides the overlay and is saved.
    EXPECT_TRUE(tap(scene->logoutButton.Get()));
    // For a linked profile the button only switches the offline mode, unlike the log-out of an
    // unlinked one, which drops the account. The next opening offers the way back online.
    EXPECT_TRUE(ann->offlineMode);
    EXPECT_TRUE(ann->onlineAccount);
    EXPECT_EQ(scene->GetStyle(), PS::HIDDEN);
    scene->SetVisualizationStyle(PS::ONLINE_ACCOUNT_STATUS);
    EXPECT_STREQ(scene->logoutLabel->GetText(), text("prof_go_online").c_str());

    // The pages come from the settings; a privacy page keeps the overlay open.
    sink.events.clear();
    EXPECT_TRUE(tap(scene->privacyButton.Get()));
    EXPECT_EQ(scene->GetStyle(), PS::ONLINE_ACCOUNT_STATUS);
    // Managing the account hides the overlay, while the privacy page just before did not, so this
    // tap comes second.
    EXPECT_TRUE(tap(scene->manageAccountButton.Get()));
    EXPECT_EQ(scene->GetStyle(), PS::HIDDEN);
    EXPECT_EQ(sink.events, (std::vector<std::string>{"TSPP", "OAM"}));
    ASSERT_EQ(g_openedPages.size(), 2u);
    EXPECT_EQ(g_openedPages[0], std::string(game->GetPrivacyLink().c_str()));
    EXPECT_EQ(g_openedPages[1], "https://accounts.example.test/profile/");
    // An address that is not https is not opened.
    game->SetConfig(Kiln::Config::LoadFromYamlString(
        Kiln::String::Wrap("accountProfilePage: http://accounts.example.test/profile/\n")));
    scene->SetVisualizationStyle(PS::ONLINE_ACCOUNT_STATUS);
    // The tap is made as before, but with an http address in the settings the number of opened
    // pages stays at two.
    EXPECT_TRUE(tap(scene->manageAccountButton.Get()));
    EXPECT_EQ(g_openedPages.size(), 2u);

    // The cloud button without a connection explains itself and keeps its mark.
    scene->SetVisualizationStyle(PS::ONLINE_ACCOUNT_STATUS);
    // The explanation comes as a scene of its own, so the number of scenes shows it. Scenes are
    // counted after the overlay is open to leave the overlay itself out.
    const unsigned scenes = game->GetSceneCount();
    const bool marked = scene->cloudNotifMark;
    // The mark follows the menu's own answer, so the test compares the two and does not assume
    // that a notice is due.
    EXPECT_EQ(marked, menu->ShouldShowCloudInfoNotif());
    EXPECT_TRUE(tap(scene->cloudButton.Get()));
    EXPECT_EQ(game->GetSceneCount(), scenes + 1) << "the message window";
    EXPECT_EQ(bool(scene->cloudNotifMark), marked) << "the notice is still due";
}

TEST_F(AccountPanelsTest, WithoutAnAccountTheStatusAndTheLogOutOpenTheLogin)
{
    Ptr<KQ::Profile> ann = addProfile("Ann", true);
    open(PS::HIDDEN);
    scene->SetProfile(Ptr<TEV::Profile>(ann.Get()));
    scene->SetVisualizationStyle(PS::ONLINE_ACCOUNT_STATUS);
    ASSERT_EQ(scene->GetStyle(), PS::ONLINE_ACCOUNT_STATUS);
    // The account went meanwhile (another way out logged it out).
    ann->onlineAccount = nullptr;
    // The panel still shows an account the profile no longer has. The button must look at the
    // profile again and open the login, since there is nothing left to log out of.
    EXPECT_TRUE(tap(scene->logoutButton.Get()));
    EXPECT_EQ(scene->GetStyle(), PS::ONLINE_LOGIN);
    EXPECT_TRUE(scene->loginPanel->IsVisible());
    EXPECT_FALSE(scene->statusPanel->IsVisible());
    scene->SetVisualizationStyle(PS::ONLINE_ACCOUNT_STATUS);
    EXPECT_EQ(scene->GetStyle(), PS::ONLINE_LOGIN);

    // An unlinked profile's log-out drops its account.
    ann->onlineAccount = new Kiln::OnlineAccount;
    ann->onlineAccount->login = "pilot_online";
    scene->SetVisualizationStyle(PS::ONLINE_ACCOUNT_STATUS);
    const int updates = menu->updates;
    // With an unlinked account the same button drops it, refreshes the menu once and closes the
    // overlay, where it opened the login above.
    EXPECT_TRUE(tap(scene->logoutButton.Get()));
    EXPECT_FALSE(ann->onlineAccount);
    EXPECT_EQ(menu->updates, updates + 1);
    EXPECT_EQ(scene->GetStyle(), PS::HIDDEN);
}

// ---- The profile list and deletion ----

class ProfileListTest : public UpdateProfileSceneTest {
protected:
    // The overlay is made on the first call and reused later, so tests with several rows see what
    // a former opening left behind. Setting the style rebuilds the entries from the current
    // profiles.
    void openList()
    {
        if (!scene)
            open(PS::HIDDEN);
        scene->SetVisualizationStyle(PS::PROFILE_LIST);
        settle();
    }
    // The show animations run out, so that hit tests see the panel at its size.
    void settle()
    {
        // Forty frames of 20 ms, 0.8 s in all.
        for (int i = 0; i < 40; ++i)
            frame(20.0f);
    }
    // Reads the names of the entries' components and not their shown texts, so escaping and a
    // server mark do not get in the way.
    std::vector<std::string> entryNames()
    {
        std::vector<std::string> names;
        for (int i = 0; i < scene->listArea->GetScrollItemsCount(); ++i)
            names.emplace_back(scene->listArea->GetScrollItemContent(i)->GetName().c_str());
        return names;
    }
    // Compares with the plain profile name and gives -1 when no entry has it, which the deletion
    // test checks for directly.
    int entryOf(const char* name)
    {
        for (int i = 0; i < scene->listArea->GetScrollItemsCount(); ++i)
            if (scene->listArea->GetScrollItemContent(i)->HasName(Kiln::String(name)))
                return i;
        return -1;
    }
    // A tap in the middle of the entry, as the screen sees it.
    bool tapEntry(const char* name)
    {
        TEV::ScrollItem* item = scene->listArea->GetScrollItem(entryOf(name));
        EXPECT_NE(item, nullptr) << name;
        if (!item)
            return false;
        // The entry's centre is in world coordinates, while a gesture carries screen ones. The
        // camera is brought up to date before converting, because a stale one would put the tap on
        // another entry. Without a camera the position is used as it is.
        CIwFVec2 at = item->GetWorldPosOfCenter2();
        if (Kiln::Camera* camera = item->GetCamera()) {
            camera->RecalcIfDirty();
            at = camera->WorldToScreenCoords(CIwFVec3(at.x, at.y, 0.0f), true);
        }
        Kiln::TapGestureEvent event;
        event.x = at.x;
        event.y = at.y;
        // The gesture goes to the whole list area, which has to find the entry from the position.
        // This is the one helper here that depends on the layout.
        return scene->ProcessGesture(scene->listArea.Get(), &event);
    }
    // The start of a drag is enough to open the confirmation, so no movement or end is sent.
    bool dragOn(TEV::Component* on)
    {
        Kiln::DragStartGestureEvent event;
        return scene->ProcessGesture(on, &event);
    }
    // Looks through everything since the last clearing, so a test that asks about one step has to
    // empty the list before it.
    bool recorded(const char* name) { return std::count(sink.events.begin(), sink.events.end(), name) > 0; }
    // The confirmation is built on first need, so it counts as not shown until then.
    bool confirmationShown() { return scene->confirmRoot && scene->confirmRoot->IsVisible(); }
};

// Four names give the order: nine letters first, then "Bob" before "Eve" with three each, then
// "Al" with two.
TEST_F(ProfileListTest, EntriesFollowTheListsOrderAndNameTheLoginServerOffProduction)
{
    for (const char* name : {"Bob", "Alexandra", "Al", "Eve"})
        addProfile(name);
    openList();
    ASSERT_TRUE(scene->listWindow->IsVisible());
    EXPECT_EQ(entryNames(), (std::vector<std::string>{"Alexandra", "Bob", "Eve", "Al"}))
        << "longer names first, then by their bytes";
    EXPECT_TRUE(recorded("PWS"));

    struct Case {
        const char* name;
        // Values above -2 get an account, so -1 is an account without a valid server index. Like
        // server 0 it adds no mark.
        int server;  // -2: no account
        const char* entry;
    } const cases[] = {
        {"Ann", -2, "Ann"},
        {"Ann", 0, "Ann"},
        {"Ann", 1, "Ann | dev"},
        {"Ann", 5, "Ann | internal"},
        {"Ann", 6, "Ann | custom"},
        {"Ann", -1, "Ann"},
        // The player's own text is never markup.
        {"<b>Zed</b> & co", 2, "&lt;b&gt;Zed&lt;/b&gt; &amp; co | test"},
    };
    for (const Case& c : cases) {
        KQ::Profile listed{Kiln::String(c.name)};
        if (c.server > -2) {
            listed.onlineAccount = new Kiln::OnlineAccount;
            listed.onlineAccount->loginServerIndex = c.server;
        }
        EXPECT_STREQ(PS::ProfileEntryText(listed).c_str(), c.entry) << c.name << " " << c.server;
    }

    // Listed with its account: the entry carries the mark, its name stays the profile's.
    Ptr<KQ::Profile> dev = addProfile("<i>Dev</i>", true);
    // The server index is changed after the profile was added, so the list is opened again to
    // build the entry's text anew.
    dev->onlineAccount->loginServerIndex = 1;
    scene->SetVisualizationStyle(PS::PROFILE_LIST);
    const int at = entryOf("<i>Dev</i>");
    ASSERT_GE(at, 0);
    EXPECT_STREQ(scene->listArea->GetEntryText(at).c_str(), "&lt;i&gt;Dev&lt;/i&gt; | dev");
}

TEST_F(ProfileListTest, TheAddButtonFadesFromTenProfilesAndADeletionFreesIt)
{
    for (int i = 0; i < 9; ++i)
        addProfile(("Pilot" + std::to_string(i)).c_str());
    openList();
    struct Case {
        int profiles;
        bool enabled;
        int alpha;
    };
    // Compares the entries, the button's state and its alpha in one go. The last use comes
    // straight after the deletion without a frame, so the button must be set at once and not only
    // when an animation ends.
    auto check = [&](const Case& c) {
        EXPECT_EQ(scene->listArea->GetScrollItemsCount(), c.profiles);
        EXPECT_EQ(PS::IsDisabled(scene->addProfileButton.Get()), !c.enabled) << c.profiles;
        EXPECT_EQ(int(scene->addProfileButton->modelValues.colour.a), c.alpha) << c.profiles;
    };
    check({9, true, 255});
    addProfile("Pilot9");
    scene->SetVisualizationStyle(PS::PROFILE_LIST);
    settle();
    check({10, false, 127});
    EXPECT_FLOAT_EQ(scene->addProfileButton->GetVisualStateParams().GetFadeKoef(), 0.4f);
    // The tap is consumed and does nothing. It reaches the button because the helper names its
    // target and does not ask whether it is accepted.
    EXPECT_TRUE(tap(scene->addProfileButton.Get()));
    EXPECT_EQ(scene->GetStyle(), PS::PROFILE_LIST) << "a faded button does nothing";

    ASSERT_TRUE(tapEntry("Pilot3"));
    ASSERT_TRUE(dragOn(scene->deleteMark.Get()));
    // These profiles have no account, so no server has to be asked and the deletion is complete
    // when the tap returns.
    ASSERT_TRUE(tap(scene->deleteButton.Get()));
    check({9, true, 255});
    EXPECT_FALSE(profiles->GetProfile(Kiln::String("Pilot3")));
    EXPECT_TRUE(tap(scene->addProfileButton.Get()));
    EXPECT_EQ(scene->GetStyle(), PS::CREATE_PROFILE);
}

// The mark needs a second profile. "Solo" can be selected but not deleted, and after "Second" is
// added the same tap shows the mark.
TEST_F(ProfileListTest, ATapSelectsAnEntryAndShowsTheDeleteMarkOnlyBesideOthers)
{
    addProfile("Solo");
    openList();
    EXPECT_TRUE(accepts(scene->listArea.Get(), Kiln::TapGestureEvent::CLASS_NAME));
    EXPECT_TRUE(accepts(scene->listArea.Get(), Kiln::DragGestureEvent::CLASS_NAME));
    EXPECT_TRUE(accepts(scene->deleteMark.Get(), Kiln::DragGestureEvent::CLASS_NAME));
    // The mark reacts to dragging only, so a plain tap on it cannot start a deletion by mistake.
    EXPECT_FALSE(accepts(scene->deleteMark.Get(), Kiln::TapGestureEvent::CLASS_NAME));
    ASSERT_TRUE(tapEntry("Solo"));
    EXPECT_STREQ(scene->selectedProfileName.c_str(), "Solo");
    EXPECT_FALSE(scene->deleteMark->IsVisible()) << "the last profile cannot be deleted";

    addProfile("Second");
    scene->SetVisualizationStyle(PS::PROFILE_LIST);
    settle();
    ASSERT_TRUE(tapEntry("Second"));
    EXPECT_STREQ(scene->selectedProfileName.c_str(), "Second");
    EXPECT_EQ(scene->listArea->GetSelectedScrollItemIndex(), entryOf("Second"));
    ASSERT_TRUE(scene->deleteMark->IsVisible());
    EXPECT_EQ(int(scene->deleteMark->modelValues.colour.a), 255);
    TEV::ScrollItem* item = scene->listArea->GetScrollItem(entryOf("Second"));
    // The mark sits 50 inside the entry's right edge and at half its height. Both values come from
    // the entry, so the mark follows whichever entry is selected.
    EXPECT_FLOAT_EQ(scene->deleteMark->GetX(), item->GetRight() - 50.0f);
    EXPECT_FLOAT_EQ(scene->deleteMark->GetY(), item->GetTop() + item->GetHeight() * 0.5f);

    // Every way out forgets the selection and the mark.
    EXPECT_TRUE(tap(scene->listCloseButton.Get()));
    EXPECT_EQ(scene->GetStyle(), PS::HIDDEN);
    EXPECT_TRUE(recorded("PWC"));
    EXPECT_TRUE(scene->selectedProfileName.isEmpty());
    EXPECT_FALSE(scene->deleteMark->IsVisible());
    EXPECT_EQ(scene->listArea->GetSelectedScrollItemIndex(), -1);
}

TEST_F(ProfileListTest, SelectMakesTheEntryActiveWithItsHandAndClosesOrDoesNothingWithoutOne)
{
    Ptr<KQ::Profile> ann = addProfile("Ann");
    ann->isRightHanded = false;
    Ptr<KQ::Profile> bob = addProfile("Bob");
    bob->isRightHanded = true;
    ASSERT_TRUE(profiles->SetActiveProfile(Kiln::String("Ann")) == TEV::Profiles::OK);
    // The options start with the other hand than Bob's, so the change made by choosing him can be
    // seen.
    game->SetActiveProfileRightHand(false);
    openList();

    sink.events.clear();
    const int updates = menu->updates;
    // Without a selection the tap is consumed but must leave no trace: no event, no menu refresh
    // and no change of pilot.
    EXPECT_TRUE(tap(scene->selectButton.Get()));
    EXPECT_EQ(scene->GetStyle(), PS::PROFILE_LIST) << "nothing is selected";
    EXPECT_TRUE(sink.events.empty());
    EXPECT_EQ(menu->updates, updates);
    EXPECT_EQ(game->GetActiveProfile().Get(), ann.Get());

    ASSERT_TRUE(tapEntry("Bob"));
    EXPECT_TRUE(tap(scene->selectButton.Get()));
    EXPECT_EQ(game->GetActiveProfile().Get(), bob.Get());
    if (game->GetOptions()) {
        EXPECT_TRUE(game->GetOptions()->IsRightHanded()) << "the options follow the chosen pilot";
    }
    EXPECT_EQ(scene->GetStyle(), PS::HIDDEN);
    EXPECT_EQ(menu->updates, updates + 1);
    EXPECT_TRUE(recorded("PWSW"));
    EXPECT_TRUE(scene->selectedProfileName.isEmpty());
    EXPECT_EQ(scene->listArea->GetSelectedScrollItemIndex(), -1);
    // The overlay keeps a profile of its own, which has to follow the choice as well as the game's
    // active one.
    EXPECT_EQ(scene->GetProfile(), bob.Get());
}

// The successor is the first entry left in the list's order, longer names first. Deleting "Bob"
// therefore leads to "Alexandra", and deleting "Alexandra" leads to "Bob", who comes before "Eve".
TEST_F(ProfileListTest, DeletingFollowsWithTheFirstProfileLeftOrAsksForANewFirstOne)
{
    struct Case {
        std::vector<const char*> names;
        const char* active;
        const char* removed;
        const char* activeAfter;  // null: none left
        int styleAfter;
    } const cases[] = {
        // Not the active one: the active stays, the list stays open.
        {{"Bob", "Alexandra", "Eve"}, "Bob", "Eve", "Bob", PS::PROFILE_LIST},
        // The active one: the first in the list's order follows.
        {{"Bob", "Alexandra", "Eve"}, "Bob", "Bob", "Alexandra", PS::PROFILE_LIST},
        {{"Bob", "Alexandra", "Eve"}, "Alexandra", "Alexandra", "Bob", PS::PROFILE_LIST},
        // The last one: a new first profile must be made.
        {{"Only"}, "Only", "Only", nullptr, PS::CREATE_FIRST_PROFILE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        // The rows share one overlay and one stored list, so each row starts by emptying the list
        // and forgetting the active profile of the row before.
        profiles->ClearProfiles();
        profiles->SetNoActiveProfile();
        for (const char* name : c.names)
            addProfile(name);
        // Adding made the last name active, so the row's own choice is set afterwards.
        profiles->SetActiveProfile(Kiln::String(c.active));
        openList();
        const int updates = menu->updates;
        // The selection is written directly and the removal called without the confirmation, so
        // this test covers only what follows a deletion.
        scene->selectedProfileName = Kiln::String(c.removed);
        sink.events.clear();
        scene->RemoveProfile();
        EXPECT_TRUE(recorded("PWD"));
        EXPECT_FALSE(profiles->GetProfile(Kiln::String(c.removed)));
        EXPECT_EQ(scene->listArea->GetScrollItemsCount(), int(c.names.size()) - 1);
        EXPECT_EQ(entryOf(c.removed), -1);
        Ptr<TEV::Profile> active = game->GetActiveProfile();
        if (c.activeAfter) {
            ASSERT_TRUE(active);
            EXPECT_STREQ(active->name.c_str(), c.activeAfter);
        } else {
            EXPECT_FALSE(active);
        }
        EXPECT_EQ(scene->GetStyle(), c.styleAfter);
        EXPECT_EQ(menu->updates, updates + 1);
        EXPECT_TRUE(scene->selectedProfileName.isEmpty());
        EXPECT_FALSE(scene->deleteMark->IsVisible());
        EXPECT_FALSE(confirmationShown());
        // Saved: the list read again agrees.
        Ptr<KQ::Profiles> again = new KQ::Profiles;
        // The removal must have been saved too, or the profile would come back with the next
        // start.
        again->LoadProfilesFromMemory();
        EXPECT_FALSE(again->GetProfile(Kiln::String(c.removed)));
    }
}

TEST_F(ProfileListTest, TheConfirmationShowsTheNamePlainAndCancelKeepsTheProfile)
{
    addProfile("Ann");
    addProfile("<b>Bo</b>");
    openList();
    ASSERT_TRUE(tapEntry("<b>Bo</b>"));
    EXPECT_FALSE(confirmationShown());
    ASSERT_TRUE(dragOn(scene->deleteMark.Get()));
    settle();
    ASSERT_TRUE(confirmationShown());
    EXPECT_EQ(int(scene->confirmRoot->modelValues.colour.a), 255);
    // The confirmation holds the name as the player typed it, while the list's entries hold it
    // escaped.
    EXPECT_STREQ(scene->confirmName->GetText(), "<b>Bo</b>");
    EXPECT_TRUE(accepts(scene->confirmRoot.Get(), Kiln::TapGestureEvent::CLASS_NAME));
    EXPECT_TRUE(accepts(scene->confirmRoot.Get(), Kiln::SwipeGestureEvent::CLASS_NAME));
    EXPECT_TRUE(accepts(scene->deleteButton.Get(), Kiln::TapGestureEvent::CLASS_NAME));
    // A tap beside the buttons is the confirmation's: the list below does not close.
    EXPECT_TRUE(tap(scene->confirmRoot.Get()));
    EXPECT_EQ(scene->GetStyle(), PS::PROFILE_LIST);

    EXPECT_TRUE(tap(scene->cancelButton.Get()));
    settle();
    EXPECT_FALSE(confirmationShown());
    EXPECT_STREQ(scene->confirmName->GetText(), "");
    // A hidden confirmation that still took gestures would cover the list and block it, so both it
    // and its button must refuse them again.
    EXPECT_FALSE(accepts(scene->confirmRoot.Get(), Kiln::TapGestureEvent::CLASS_NAME));
    EXPECT_FALSE(accepts(scene->deleteButton.Get(), Kiln::TapGestureEvent::CLASS_NAME));
    EXPECT_TRUE(profiles->GetProfile(Kiln::String("<b>Bo</b>")));
    EXPECT_EQ(scene->listArea->GetScrollItemsCount(), 2);
}

// A profile whose push token the server holds for its online user.
class ProfileTokenTest : public ProfileListTest {
protected:
    // Leaves the deletion waiting for the server. It takes a push token, the mark that it was
    // uploaded and an account with a user id. "Ann" is needed as well, since the last profile
    // shows no delete mark. Tests must not run a frame while the wait is to last, because without
    // a connection the next update gives it up.
    void SetUp() override
    {
        ProfileListTest::SetUp();
        profiles->pushToken = "push-abc";
        addProfile("Ann");
        kept = addProfile("Tokened", true);
        kept->pushTokenUploaded = true;
        // Replaces the account made by the helper with one that has user id 42, the id the answer
        // has to name.
        kept->onlineAccount = new Kiln::OnlineAccount(42);
        openList();
        ASSERT_TRUE(tapEntry("Tokened"));
        ASSERT_TRUE(dragOn(scene->deleteMark.Get()));
        ASSERT_TRUE(tap(scene->deleteButton.Get()));
    }
    // Builds the server's answer with a token and user of the test's choice, so that answers meant
    // for someone else can be tried too.
    TEV::RemoveFirebaseCloudMessagingTokenResponseMessage answer(const char* token, int user, bool success)
    {
        TEV::RemoveFirebaseCloudMessagingTokenResponseMessage made;
        made.token = token;
        made.userId = user;
        made.removalSuccess = success;
        return made;
    }
    Ptr<KQ::Profile> kept;
};

TEST_F(ProfileTokenTest, TheDeletionWaitsForTheAnswerToItsOwnTokenAndUser)
{
    ASSERT_TRUE(scene->tokenRemovalWait) << "the request went to the network client";
    EXPECT_TRUE(confirmationShown()) << "open until the answer";
    EXPECT_TRUE(profiles->GetProfile(Kiln::String("Tokened")));
    EXPECT_EQ(scene->removalUserId, 42);
    EXPECT_STREQ(scene->removalToken.c_str(), "push-abc");

    // Meanwhile every gesture is swallowed.
    EXPECT_TRUE(tap(scene->cancelButton.Get()));
    // The cancel button and the backdrop would both close something at any other time. While the
    // answer is awaited they are consumed without effect, so the profile cannot be left half
    // deleted.
    EXPECT_TRUE(tap(scene->backdrop.Get()));
    EXPECT_TRUE(confirmationShown());
    EXPECT_EQ(scene->GetStyle(), PS::PROFILE_LIST);

    // Answers for another token or user change nothing.
    scene->OnFirebaseTokenRemovalResponse(answer("push-other", 42, true));
    // Here the token is right and the user wrong, after the opposite before it: both have to match
    // before the wait ends.
    scene->OnFirebaseTokenRemovalResponse(answer("push-abc", 7, true));
    EXPECT_TRUE(scene->tokenRemovalWait);
    EXPECT_TRUE(profiles->GetProfile(Kiln::String("Tokened")));

    scene->OnFirebaseTokenRemovalResponse(answer("push-abc", 42, true));
    EXPECT_FALSE(scene->tokenRemovalWait);
    EXPECT_FALSE(profiles->GetProfile(Kiln::String("Tokened")));
    EXPECT_FALSE(confirmationShown());
    EXPECT_EQ(scene->listArea->GetScrollItemsCount(), 1);
    EXPECT_TRUE(game->popups.empty());

    // No wait: a late answer is only traced, and gestures reach the list again.
    scene->OnFirebaseTokenRemovalResponse(answer("push-abc", 42, false));
    // The late answer is a refusal, which would show a popup if a wait were still on.
    EXPECT_TRUE(game->popups.empty());
    EXPECT_TRUE(tap(scene->listCloseButton.Get()));
    EXPECT_EQ(scene->GetStyle(), PS::HIDDEN);
}

TEST_F(ProfileTokenTest, ARefusalOrALostConnectionKeepsTheProfileAndSaysSo)
{
    ASSERT_TRUE(scene->tokenRemovalWait);
    scene->OnFirebaseTokenRemovalResponse(answer("push-abc", 42, false));
    EXPECT_FALSE(scene->tokenRemovalWait);
    EXPECT_TRUE(profiles->GetProfile(Kiln::String("Tokened")));
    // The confirmation fades out, so it counts as hidden only after some frames. The wait is
    // already over here, so running them does no harm.
    settle();
    EXPECT_FALSE(confirmationShown());
    ASSERT_EQ(game->popups.size(), 1u);
    EXPECT_EQ(game->popups[0], text("server_err"));
    EXPECT_EQ(game->times[0], PS::kRemovalRefusedPopupMs);

    // Asked again without a connection: the next frame gives the wait up.
    ASSERT_TRUE(tapEntry("Tokened"));
    ASSERT_TRUE(dragOn(scene->deleteMark.Get()));
    ASSERT_TRUE(tap(scene->deleteButton.Get()));
    ASSERT_TRUE(scene->tokenRemovalWait);
    // This is what ends the second wait: the update finds no connection and treats it like a
    // refusal, so the profile stays and a second popup appears.
    ASSERT_FALSE(game->GetNetClient()->IsConnected());
    frame();
    EXPECT_FALSE(scene->tokenRemovalWait);
    EXPECT_TRUE(profiles->GetProfile(Kiln::String("Tokened")));
    EXPECT_EQ(game->popups.size(), 2u);
}

// Token and account are set as for a waiting deletion. Only the mark of an uploaded token is
// missing, and without it there is nothing to take back from the server.
TEST_F(ProfileListTest, AProfileWithoutAnUploadedTokenIsDeletedAtOnce)
{
    profiles->pushToken = "push-abc";
    addProfile("Ann");
    Ptr<KQ::Profile> online = addProfile("Online", true);
    online->onlineAccount = new Kiln::OnlineAccount(42);
    openList();
    ASSERT_TRUE(tapEntry("Online"));
    ASSERT_TRUE(dragOn(scene->deleteMark.Get()));
    ASSERT_TRUE(tap(scene->deleteButton.Get()));
    EXPECT_FALSE(scene->tokenRemovalWait);
    EXPECT_FALSE(profiles->GetProfile(Kiln::String("Online")));
}

}  // namespace profilescene_test

namespace profilescene_typing_test {

using profilescene_test::ProfileCountingMenu;
using profilescene_test::ProfileGame;

// The name field as a player types into it, through the window system's text input.
class ProfileNameTypingTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{true, true});
        // A failure in the setup helper does not leave this function by itself. Returning here
        // keeps game null, which the teardown allows for.
        if (HasFatalFailure())
            return;
        game = new ProfileGame;
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        profiles = new KQ::Profiles;
        game->SetProfiles(profiles);
        menu = new ProfileCountingMenu;
        scene = new KQ::UpdateProfileScene(menu.Get(), KQ::UpdateProfileScene::CREATE_PROFILE);
        game->AddScene(scene.Get());
    }
    void TearDown() override
    {
        // Text input is ended while the field still exists. After that the overlay's references
        // go, then the game's scenes, its profiles and its session, and the game last.
        s3eTextInputEnd(nullptr);
        scene = nullptr;
        if (game) {
            game->ClearScenes();
            game->SetProfiles(nullptr);
            game->changeGameSession(nullptr, true);
        }
        session = nullptr;
        game = nullptr;
        PlatformFixture::TearDown();
    }
    // Sends the text as one SDL event. The event's buffer holds 32 bytes, so 31 letters and the
    // closing zero just fit, and anything longer would be cut before it reached the field.
    static void typed(const std::string& t)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", t.c_str());
        SDL_PushEvent(&e);
        // Pushing only queues the event. The yield lets the platform layer take it, after the fake
        // clock has moved on by 20 ms.
        FakeClock::advanceMs(20);
        s3eDeviceYield(0);
    }

    Ptr<ProfileGame> game;
    Ptr<KQ::GameSession> session;
    Ptr<KQ::Profiles> profiles;
    Ptr<ProfileCountingMenu> menu;
    Ptr<KQ::UpdateProfileScene> scene;
};

TEST_F(ProfileNameTypingTest, ThirtyOneLettersTypedLeaveThirtyAndTheButtonUsable)
{
    TEV::UIInputBox* box = scene->createNameBox.Get();
    // Typed text goes to the field that has the focus, so without this the event would change
    // nothing.
    ASSERT_TRUE(box->SetFocus(true));
    EXPECT_TRUE(KQ::UpdateProfileScene::IsDisabled(scene->createButton.Get()));
    typed(std::string(31, 'k'));
    // One letter more than the limit of 30 arrives in a single piece. The field must cut the text
    // and keep the first 30, not refuse all of it.
    EXPECT_EQ(box->GetText().c_str(), std::string(30, 'k'));
    EXPECT_FALSE(KQ::UpdateProfileScene::IsDisabled(scene->createButton.Get())) << "told of the change";
}

}  // namespace profilescene_typing_test
