// How an online session looks in the game's lists, on the game's own canvas with the
// bundle's pictures: the settings row and button, the four summary strips, the lobby's open
// and running entries and their adapters, and the pause menu's rows; a list of four open and
// three running entries kept as session_entries.png.
#include "KQCanvasGameGlFixture.h"

#include "KQMissionDescription.h"
#include "KQOpenKQSessionAdapter.h"
#include "KQOpenMultiplayerSessionArea.h"
#include "KQProfile.h"
#include "KQProfiles.h"
#include "KQRunningKQSessionAdapter.h"
#include "KQRunningKQSessionArea.h"
#include "KQRunningMultiplayerSession.h"
#include "KQSessionFlightsVisualInfo.h"
#include "KQSessionFlightsVisualInfoOld.h"
#include "KQSessionVisualInfo.h"
#include "KQSessionVisualInfoOld.h"
#include "KQSettingsArea.h"
#include "KQSettingsButton.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVUIComponent.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUsersData.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnTextSimple.h"
#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace session_entries_test {

using Kiln::String;
using TEV::MultiplayerSession;

// The account id of the one profile, Ann. The session texts below write it out as userID 7, so
// both must change together; what the entries say about her turn and her joined sessions depends
// on that match.
constexpr int kAnn = 7;

// Every picture the entries and strips may show.
const char* const kPictures[] = {
    "multiplayerMenu/realtime.png",
    "multiplayerMenu/turnbased.png",
    "multiplayerMenu/quickduel.png",
    "multiplayerMenu/speed_0.png",
    "multiplayerMenu/speed_1.png",
    "multiplayerMenu/speed_2.png",
    "multiplayerMenu/speed_3.png",
    "multiplayerMenu/speed_4.png",
    "multiplayerMenu/speed_5.png",
    "multiplayerMenu/speed_6.png",
    "multiplayerMenu/deck_original.png",
    "multiplayerMenu/deck_digital.png",
    "multiplayerMenu/deck_rough.png",
    "multiplayerMenu/deck_custom.png",
    "multiplayerMenu/deck_vr.png",
    "multiplayerMenu/deck_vrRough.png",
    "multiplayerMenu/option_no_giving_up.png",
    "multiplayerMenu/option_full_control.png",
    "multiplayerMenu/option_autopilot.png",
    "multiplayerMenu/flightphase_I.png",
    "multiplayerMenu/flightphase_II.png",
    "multiplayerMenu/flightphase_III.png",
    "multiplayerMenu/flightphase_I_void_rel.png",
    "multiplayerMenu/flightphase_II_void_rel.png",
    "multiplayerMenu/flightphase_III_void_rel.png",
    "multiplayerMenu/ship_icon_classic1.png",
    "multiplayerMenu/ship_icon_classic2.png",
    "multiplayerMenu/ship_icon_classic3.png",
    "multiplayerMenu/ship_icon_random2.png",
    "multiplayerMenu/session.png",
    "multiplayerMenu/session_green.png",
    "multiplayerMenu/session_red.png",
    "multiplayerMenu/session_ingame.png",
    "multiplayerMenu/session_ingame_finished.png",
    "multiplayerMenu/slot_active_small.png",
    "multiplayerMenu/slot_required_small.png",
    "multiplayerMenu/slot_optional_small.png",
    "multiplayerMenu/slot_reserved_small.png",
    "multiplayerMenu/user_in_game_online.png",
    "multiplayerMenu/user_in_game_offline.png",
    "multiplayerMenu/user_in_game_elsewhere_online.png",
    "multiplayerMenu/locksmith.png",
    "multiplayerMenu/exclamation_mark.png",
};

// The picture the area shows, by its name: "" for none, "?" for one not listed above.
std::string picture(const TEV::Area* area)
{
    // Works by identity: each listed name is looked up again and the texture pointers are
    // compared, which relies on a name giving the same shared texture each time. The early return
    // keeps "no texture" apart from a lookup that finds nothing, which would otherwise match.
    const Kiln::Texture* texture = area ? area->GetTexture() : nullptr;
    if (!texture)
        return std::string();
    for (const char* name : kPictures)
        if (TEV::Area::FindTexture(name) == texture)
            return name;
    // A new picture must be added to the list above, or the tests see it as "?".
    return "?";
}

CIwColour colourOf(const TEV::BMLabel* label)
{
    return label && label->GetTextObject() ? label->GetTextObject()->GetColor() : CIwColour{0, 0, 0, 0};
}

std::string shown(const TEV::Area* area)
{
    // "hidden" and "" differ: the first is an invisible or null area, the second a visible one
    // without a texture.
    return area && area->IsVisible() ? picture(area) : std::string("hidden");
}

// A session as the server describes it, of that list kind.
Ptr<MultiplayerSession> Described(const std::string& yaml, MultiplayerSession::SessionType type)
{
    Ptr<Kiln::Config> data = Kiln::Config::LoadFromYamlString(yaml.data(), int(yaml.size()));
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one. The text is printed on failure, as it is joined from several
    // pieces.
    EXPECT_TRUE(data && data->IsMap()) << yaml;
    return new MultiplayerSession(data ? data->AsMapping() : nullptr, type);
}

Ptr<MultiplayerSession> Open(const std::string& settings, const std::string& users = "", const std::string& extra = "")
{
    // The parts are pasted in as they are: settings inside braces, users inside brackets, and
    // extra after them, so extra has to start with its own comma, as in ", is_live: true". The
    // owner is user 20, not Ann, so she is in the session only if users lists 7.
    return Described("{sessionID: 40, ownerID: 20, state: 0, name: Night run, maxPlayers: 4, settings: {" + settings +
                         "}, users: [" + users + "]" + extra + "}",
                     MultiplayerSession::Open);
}

// Brings up the game with Ann as its one profile. A test that only loads an entry and reads its
// parts needs no scene; one that draws or needs a parent calls canvas(), which makes the scene on
// first use.
class SessionEntriesGlTest : public CanvasGameGlFixture {
protected:
    void SetUp() override
    {
        bringUpCanvasGame(768, 1024);
        if (!game)
            return;
        profiles = new KQ::Profiles;
        game->SetProfiles(profiles);
        // Removed before the profile is created, so a counter left by an earlier run cannot change
        // this one.
        Kiln::File::fileDelete(KQ::Profile::kCounterFile);
        Ptr<KQ::Profile> ann = new KQ::Profile(String("Ann"));
        ann->onlineAccount = new Kiln::OnlineAccount(kAnn);
        ann->onlineAccount->login = "ann";
        ASSERT_EQ(profiles->AddProfile(ann.Get(), true), TEV::Profiles::OK);
    }
    void beforeSession() override { game->AddDataProvider(new TEV::UsersData); }
    void TearDown() override
    {
        if (game) {
            // Scenes go first, while the profiles are still set, then the profiles, then this
            // fixture's own references. The base's teardown runs last, when nothing here holds on
            // to the scene any more.
            game->ClearScenes();
            game->SetProfiles(nullptr);
        }
        scene = nullptr;
        profiles = nullptr;
        CanvasGameGlFixture::TearDown();
    }
    // A scene whose root holds what the test draws.
    TEV::Component& canvas()
    {
        // Made once per test, so calls after the first return the same root. The reference is good
        // until TearDown drops the scene.
        if (!scene) {
            scene = new TEV::Scene;
            game->AddScene(scene.Get());
        }
        return *scene->GetRoot();
    }

    Ptr<KQ::Profiles> profiles;
    Ptr<TEV::Scene> scene;
};

// ---------------------------------------------------------------------------------------------
// Settings row and button

TEST_F(SessionEntriesGlTest, TheSettingsRowLaysOutItsIconAndTextOrTheIconAlone)
{
    Ptr<KQ::SettingsArea> row = new KQ::SettingsArea(String("multiplayerMenu/deck_rough.png"),
                                                     String("Rough deck: the adventure cards at their hardest, "
                                                            "with more meteors and fewer planets to land on"));
    canvas().Add(Ptr<TEV::Component>(row.Get()), 40.0f, 40.0f);
    row->SetSize(700.0f, 200.0f);
    EXPECT_EQ(picture(row->icon.Get()), "multiplayerMenu/deck_rough.png");
    EXPECT_FALSE(row->lockMark->IsVisible());
    // As a child of the icon, the lock mark has its x of 99 counted from the icon's left edge, and
    // it moves along when the icon is centred.
    EXPECT_EQ(row->lockMark->GetParent(), static_cast<TEV::Component*>(row->icon.Get()));
    EXPECT_FLOAT_EQ(row->icon->GetX(), 0.0f);
    // The icon is 129 square: in a row of 200 it sits (200 - 129) / 2 = 35.5 down. The text begins
    // 30 behind it at 159 and ends 10 short of the row, so it is 700 - 159 - 10 = 531 wide.
    EXPECT_FLOAT_EQ(row->icon->GetY(), (200.0f - 129.0f) / 2.0f);
    EXPECT_FLOAT_EQ(row->text->GetX(), 30.0f + 129.0f);
    EXPECT_FLOAT_EQ(row->text->GetWidth(), 700.0f - 159.0f - 10.0f);
    EXPECT_FLOAT_EQ(row->text->GetHeight(), 200.0f);
    EXPECT_FLOAT_EQ(row->lockMark->GetX(), 129.0f - 30.0f);
    EXPECT_FLOAT_EQ(row->backing->GetWidth(), 700.0f);
    // The long text wraps inside the row's height.
    TEV::BMLabel* label = row->text->GetLabel();
    ASSERT_TRUE(label && label->GetTextObject());
    label->CheckMinimalRealHeight();
    EXPECT_GT(label->GetTextObject()->GetTextHeight(), 35.0f);
    EXPECT_LE(label->GetTextObject()->GetTextHeight(), 200.0f);
    EXPECT_LE(label->GetTextObject()->GetTextWidth(), row->text->GetWidth());

    // Icon only: centred both ways whatever the gap, the text hidden.
    for (float gap : {10.0f, 90.0f}) {
        // Both fields are set before SetSize, which lays the row out with them. With the icon
        // alone, 500 by 300 puts it at 185.5 and 85.5 for both gaps, so textGap plays no part.
        row->textGap = gap;
        row->iconOnly = true;
        row->SetSize(500.0f, 300.0f);
        EXPECT_FLOAT_EQ(row->icon->GetX(), (500.0f - 129.0f) / 2.0f) << gap;
        EXPECT_FLOAT_EQ(row->icon->GetY(), (300.0f - 129.0f) / 2.0f) << gap;
        EXPECT_FALSE(row->text->IsVisible());
        EXPECT_FLOAT_EQ(row->GetWidth(), 500.0f);
    }
    row->iconOnly = false;
    row->textGap = 10.0f;
    row->SetSize(600.0f, 150.0f);
    EXPECT_TRUE(row->text->IsVisible());
    EXPECT_FLOAT_EQ(row->text->GetX(), 139.0f);

    // Made without arguments, the row is not empty: it shows a default picture and text until they
    // are replaced.
    Ptr<KQ::SettingsArea> plain = new KQ::SettingsArea;
    EXPECT_EQ(picture(plain->icon.Get()), "multiplayerMenu/locksmith.png");
    EXPECT_STREQ(plain->text->GetText().c_str(), "label");
}

// Counts the presses it hears. The using line keeps the base's other ProcessGesture overloads
// visible, which the override would otherwise hide.
struct Presses : TEV::UIComponent {
    using TEV::UIComponent::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter*, const Kiln::GestureEvent*) override
    {
        ++count;
        // Answers that it took the event; the row still reports its tap as not consumed, so the
        // listener's answer is not passed on.
        return true;
    }
    int count = 0;
};

TEST_F(SessionEntriesGlTest, OnlyATapOnTheRowItselfPressesItAndTheTapGoesOn)
{
    Ptr<KQ::SettingsArea> row = new KQ::SettingsArea(String("multiplayerMenu/deck_vr.png"), String("VR deck"));
    row->SetSize(600.0f, 150.0f);
    Ptr<Presses> listener = new Presses;
    Presses& presses = *listener;
    row->RegisterListener(TEV::UIButtonEvent::CLASS_NAME, listener.Get());
    Kiln::TapGestureEvent tap;
    Kiln::DragStartGestureEvent drag;
    EXPECT_FALSE(row->ProcessGesture(row->GetAccepterFace(), &tap)) << "not consumed";
    EXPECT_EQ(presses.count, 1);
    // Three gestures that must not count as a press: a tap whose source is the icon, one whose
    // source is the text, and a drag on the row itself. The count is checked once after all of
    // them and is still 1.
    EXPECT_FALSE(row->ProcessGesture(row->icon.Get(), &tap)) << "the icon's tap";
    EXPECT_FALSE(row->ProcessGesture(row->text->GetAccepterFace(), &tap)) << "the text's tap";
    EXPECT_FALSE(row->ProcessGesture(row->GetAccepterFace(), &drag));
    EXPECT_EQ(presses.count, 1);
    EXPECT_TRUE(row->acceptedEvents.count(Kiln::TapGestureEvent::CLASS_NAME));
    row->RemoveListener(TEV::UIButtonEvent::CLASS_NAME, listener.Get());
}

TEST_F(SessionEntriesGlTest, TheSettingsButtonKeepsItsSquarePictureAtTheLeft)
{
    Ptr<KQ::SettingsButton> button = new KQ::SettingsButton(String("Settings"), String("multiplayerMenu/deck_vr.png"));
    button->SetSize(600.0f, 150.0f);
    EXPECT_EQ(button->GetBgType(), TEV::Area::BG_3PATCH);
    EXPECT_FLOAT_EQ(button->GetPatchU0(), 0.38f);
    EXPECT_FLOAT_EQ(button->GetPatchU1(), 0.62f);
    EXPECT_FLOAT_EQ(button->icon->GetWidth(), 96.0f);
    EXPECT_FLOAT_EQ(button->icon->GetHeight(), 96.0f);
    // (150 - 96) / 2 = 27 centres the picture in height, and the same 27 is its distance from the
    // left edge.
    EXPECT_FLOAT_EQ(button->icon->GetX(), 27.0f);
    EXPECT_FLOAT_EQ(button->icon->GetY(), 27.0f);
    EXPECT_FLOAT_EQ(button->GetPadding().left.GetValue(600.0f), 100.0f);
    EXPECT_EQ(button->GetTextColor().r, 232);
}

// ---------------------------------------------------------------------------------------------
// Summary strips

TEST_F(SessionEntriesGlTest, TheStripSettersOnlySwapPictures)
{
    Ptr<KQ::SessionVisualInfoOld> old = new KQ::SessionVisualInfoOld;
    Ptr<KQ::SessionVisualInfo> strip = new KQ::SessionVisualInfo;
    // The old strip is laid out at once; the new one once it is given a size.
    EXPECT_FLOAT_EQ(old->GetWidth(), 260.0f);
    EXPECT_FLOAT_EQ(old->deckIcon->GetX(), 140.0f);
    EXPECT_FLOAT_EQ(old->deckIcon->GetWidth(), 60.0f);
    EXPECT_FLOAT_EQ(strip->deckIcon->GetX(), 0.0f);
    strip->SetSize(260.0f, 110.0f);
    // Side by side from 20 in, the last one ending at the strip's end.
    EXPECT_FLOAT_EQ(strip->gameTypeIcon->GetX(), 20.0f);
    EXPECT_FLOAT_EQ(strip->speedIcon->GetX(), 80.0f);
    EXPECT_FLOAT_EQ(strip->deckIcon->GetX(), 140.0f);
    EXPECT_FLOAT_EQ(strip->flightControlIcon->GetX(), 200.0f);
    old->SetSize(400.0f, 200.0f);
    EXPECT_FLOAT_EQ(old->deckIcon->GetX(), 140.0f) << "never laid out again";

    // The old strip derives from the new one, so both can be driven through the base. The setters
    // in this loop behave alike in both; the deck kinds, where they differ, are tested on the
    // objects themselves further down.
    for (KQ::SessionVisualInfo* s : {static_cast<KQ::SessionVisualInfo*>(old.Get()), strip.Get()}) {
        EXPECT_EQ(picture(s->gameTypeIcon.Get()), "multiplayerMenu/realtime.png");
        EXPECT_EQ(picture(s->speedIcon.Get()), "multiplayerMenu/speed_0.png");
        s->SetGameType(false, true);
        EXPECT_EQ(picture(s->gameTypeIcon.Get()), "multiplayerMenu/turnbased.png") << "quick duel is real-time only";
        s->SetGameType(true, true);
        EXPECT_EQ(picture(s->gameTypeIcon.Get()), "multiplayerMenu/quickduel.png");
        s->SetGameSpeed(3);
        EXPECT_EQ(picture(s->speedIcon.Get()), "multiplayerMenu/speed_3.png");
        // The rough deck is set first so that an ignored name can be told from one that falls back
        // to a default picture.
        s->SetDeck(String("roughDeck"));
        for (const char* unknown : {"", "noSuchDeck"}) {
            s->SetDeck(String(unknown));
            EXPECT_EQ(picture(s->deckIcon.Get()), "multiplayerMenu/deck_rough.png") << unknown;
        }
        s->SetFlightOption(KQ::MissionDescriptionTypes::autopilot);
        // 7 is no option the strip has a picture for, so it is ignored and the autopilot picture
        // set just before stays.
        s->SetFlightOption(KQ::MissionDescriptionTypes::FlightOption(7));
        EXPECT_EQ(picture(s->flightControlIcon.Get()), "multiplayerMenu/option_autopilot.png");
    }
    // A negative speed names its picture with the sign: there is none, and the icon says so.
    strip->SetGameSpeed(-2);
    EXPECT_EQ(picture(strip->speedIcon.Get()), "");
    EXPECT_EQ(KQ::SessionVisualPictures::SpeedPicture(-2), String("multiplayerMenu/speed_-2.png"));
    strip->SetFlightOption(String("noGivingUp"));
    // Option names follow the same rule as the enum: an unknown one keeps the last picture.
    strip->SetFlightOption(String("noSuchOption"));
    EXPECT_EQ(picture(strip->flightControlIcon.Get()), "multiplayerMenu/option_no_giving_up.png");

    // Deck kinds: the old strip knows 1 to 6, the new one 1 to 3.
    struct Kind {
        int kind;
        const char* old;
        const char* strip;
    } const kinds[] = {
        {0, "multiplayerMenu/deck_rough.png", "multiplayerMenu/deck_rough.png"},
        {1, "multiplayerMenu/deck_original.png", "multiplayerMenu/deck_original.png"},
        {4, "multiplayerMenu/deck_custom.png", "multiplayerMenu/deck_original.png"},
        {6, "multiplayerMenu/deck_vrRough.png", "multiplayerMenu/deck_original.png"},
        {7, "multiplayerMenu/deck_vrRough.png", "multiplayerMenu/deck_original.png"},
    };
    // The rows build on each other, since an unknown kind keeps the picture shown before it. Both
    // strips start from the rough deck of the loop above: kind 0 keeps it, 1 sets the original
    // deck, then 4 and 6 change the old strip only, and 7 changes neither, leaving deck_vrRough
    // and deck_original. The order of the table must be kept.
    for (const Kind& k : kinds) {
        old->SetDeck(int32_t(k.kind));
        strip->SetDeck(int32_t(k.kind));
        EXPECT_EQ(picture(old->deckIcon.Get()), k.old) << k.kind;
        EXPECT_EQ(picture(strip->deckIcon.Get()), k.strip) << k.kind;
    }
}

TEST_F(SessionEntriesGlTest, TheFlightsStripShowsPlansFromTheSettersAndHidesThemForFlightsNotPlayed)
{
    Ptr<KQ::SessionFlightsVisualInfoOld> old = new KQ::SessionFlightsVisualInfoOld;
    Ptr<KQ::SessionFlightsVisualInfo> strip = new KQ::SessionFlightsVisualInfo;
    EXPECT_FLOAT_EQ(old->GetWidth(), 184.0f);
    // Three icons of 60 with gaps of 2 fill the strip: 0, 62 and 124, and 124 + 60 = 184.
    EXPECT_FLOAT_EQ(old->flightIcons[1]->GetX(), 62.0f);
    EXPECT_FLOAT_EQ(old->shipPlanIcons[0]->GetX(), 10.0f) << "centred under its flight";
    EXPECT_FLOAT_EQ(old->shipPlanIcons[0]->GetY(), 63.0f);
    EXPECT_FLOAT_EQ(old->shipPlanIcons[0]->GetScaledWidth(), 40.0f);
    strip->SetSize(184.0f, 110.0f);
    EXPECT_FLOAT_EQ(strip->flightIcons[2]->GetX(), 124.0f);
    EXPECT_FLOAT_EQ(strip->flightIcons[2]->GetWidth(), 60.0f);
    // A plan icon's place counts from its flight icon, its parent: (60 - 40) / 2 = 10 for the
    // third as for the first, so the third sits at 134 within the strip.
    EXPECT_FLOAT_EQ(strip->shipPlanIcons[2]->GetX(), 10.0f);
    EXPECT_FLOAT_EQ(strip->shipPlanIcons[2]->GetScaledWidth(), 40.0f);

    for (KQ::SessionFlightsVisualInfo* s : {static_cast<KQ::SessionFlightsVisualInfo*>(old.Get()), strip.Get()}) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(s->shipPlanIcons[i]->GetParent(), static_cast<TEV::Component*>(s->flightIcons[i].Get()));
            EXPECT_FALSE(s->shipPlanIcons[i]->IsVisible());
        }
        // A plan has its classic picture even while it is hidden; the setters below choose the
        // picture and show the icon.
        EXPECT_EQ(picture(s->shipPlanIcons[1].Get()), "multiplayerMenu/ship_icon_classic2.png");
        s->SetFlight1ShipPlan(String("I"));
        s->SetFlight2ShipPlan(String("II-random"));
        EXPECT_EQ(shown(s->shipPlanIcons[1].Get()), "multiplayerMenu/ship_icon_random2.png");
        // Called after the plans are set, because setting a plan shows it while this call can only
        // hide one. It dims the second flight to 63 and hides its plan, keeps the first, and
        // leaves the third hidden, as no setter has shown it although its flight is played.
        s->SetFlights(true, false, true);
        EXPECT_EQ(s->flightIcons[0]->modelValues.colour.a, 255);
        EXPECT_EQ(s->flightIcons[1]->modelValues.colour.a, 63);
        EXPECT_EQ(s->flightIcons[2]->modelValues.colour.a, 255);
        EXPECT_TRUE(s->shipPlanIcons[0]->IsVisible()) << "kept";
        EXPECT_FALSE(s->shipPlanIcons[1]->IsVisible());
        EXPECT_FALSE(s->shipPlanIcons[2]->IsVisible()) << "never shown by SetFlights";
        s->SetVoidRelics();
        EXPECT_EQ(picture(s->flightIcons[2].Get()), "multiplayerMenu/flightphase_III_void_rel.png");
    }
}

// ---------------------------------------------------------------------------------------------
// Open entries

TEST_F(SessionEntriesGlTest, AnOpenEntryShowsOnlyTheSettingsThatAreNotTheDefaults)
{
    // A part is "hidden" where the session keeps the default for it. The default speed depends on
    // the kind of game: 1 for turn-based, 3 for real-time, so speed 3 is hidden in the quick duel
    // but shown in the turn-based case with void relics. The digital deck and noGivingUp are
    // hidden as well.
    struct Case {
        const char* what;
        std::string settings;
        const char* gameType;
        const char* speed;
        // An unknown deck name is not the default name, so the icon does show, with the digital
        // deck's picture.
        const char* deck;
        const char* control;
        // 255 for a flight that is played, 63 for one that is not. A quick match plays none: the
        // quick duel has flight_I set and still shows 63.
        int alpha[3];
        const char* flight1;
        // True for the real-time games, quick or not.
        bool pulsing;
    } const cases[] = {
        {"turn-based defaults",
         "is_realtime: false, speed: 1, deck: digitalDeck, flight_option: noGivingUp, "
         "flight_I: true, flight_II: true, flight_III: true",
         "multiplayerMenu/turnbased.png",
         "hidden",
         "hidden",
         "hidden",
         {255, 255, 255},
         "multiplayerMenu/flightphase_I.png",
         false},
        {"real-time quick match",
         "is_realtime: true, is_quick_match: true, speed: 3, flight_I: true",
         "multiplayerMenu/quickduel.png",
         "hidden",
         "hidden",
         "multiplayerMenu/option_full_control.png",
         {63, 63, 63},
         "multiplayerMenu/flightphase_I.png",
         true},
        {"turn-based quick match",
         "is_quick_match: true, speed: 4",
         "multiplayerMenu/turnbased.png",
         "multiplayerMenu/speed_4.png",
         "hidden",
         "multiplayerMenu/option_full_control.png",
         {63, 63, 63},
         "multiplayerMenu/flightphase_I.png",
         false},
        {"real-time at speed 1 with the rough deck",
         "is_realtime: true, speed: 1, deck: roughDeck, "
         "flight_option: autopilot, flight_II: true",
         "multiplayerMenu/realtime.png",
         "multiplayerMenu/speed_1.png",
         "multiplayerMenu/deck_rough.png",
         "multiplayerMenu/option_autopilot.png",
         {63, 255, 63},
         "multiplayerMenu/flightphase_I.png",
         true},
        {"void relics, an unknown deck",
         "speed: 3, deck: noSuchDeck, VoidRelics: true, flight_III: true",
         "multiplayerMenu/turnbased.png",
         "multiplayerMenu/speed_3.png",
         "multiplayerMenu/deck_digital.png",
         "multiplayerMenu/option_full_control.png",
         {63, 63, 255},
         "multiplayerMenu/flightphase_I_void_rel.png",
         false},
        {"no settings",
         "",
         "multiplayerMenu/turnbased.png",
         "multiplayerMenu/speed_6.png",
         "hidden",
         "multiplayerMenu/option_full_control.png",
         {63, 63, 63},
         "multiplayerMenu/flightphase_I.png",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new entry for each case, so no picture or pulse can carry over from the one before;
        // loading into a used entry has its own test below.
        Ptr<KQ::OpenMultiplayerSessionArea> entry = new KQ::OpenMultiplayerSessionArea;
        entry->LoadFromMultiplayerSession(Open(c.settings), false);
        EXPECT_EQ(shown(entry->gameTypeIcon.Get()), c.gameType);
        EXPECT_EQ(shown(entry->speedIcon.Get()), c.speed);
        EXPECT_EQ(shown(entry->deckIcon.Get()), c.deck);
        EXPECT_EQ(shown(entry->flightControlIcon.Get()), c.control);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(entry->flightIcons[i]->modelValues.colour.a, c.alpha[i]) << i;
        EXPECT_EQ(shown(entry->flightIcons[0].Get()), c.flight1);
        EXPECT_EQ(entry->gameTypeIcon->HasVisualState(TEV::Component::VS_PULSING), c.pulsing);
        // Read right after loading, before any frame has run, so these are the values the pulse
        // begins with.
        if (c.pulsing) {
            EXPECT_FLOAT_EQ(entry->gameTypeIcon->GetScaleX(), 1.4f);
            EXPECT_FLOAT_EQ(entry->gameTypeIcon->GetX(), 33.0f);
            EXPECT_FLOAT_EQ(entry->gameTypeIcon->GetY(), 48.0f);
        }
        EXPECT_EQ(picture(entry.Get()), "multiplayerMenu/session.png");
        EXPECT_STREQ(entry->nameLabel->GetText(), "Night run");
    }
}

TEST_F(SessionEntriesGlTest, SeatsFollowTheSettingsAndMarksTheUsersInReservationOrder)
{
    const char* const R = "multiplayerMenu/slot_required_small.png";
    const char* const V = "multiplayerMenu/slot_reserved_small.png";
    const char* const O = "multiplayerMenu/slot_optional_small.png";
    const std::string H = "hidden";
    // Seat 1 is the owner's and shows as required although no key names it. A closed seat and one
    // whose key is absent are both hidden. An ai seat counts neither as reserved nor as required
    // nor as closed, so seat 3 of the last case shows the optional picture.
    struct Case {
        const char* what;
        std::string seats;
        std::vector<std::string> shows;
    } const cases[] = {
        {"reserved, required, optional", "user_2: reserved, user_3: required, user_4: optional", {R, V, R, O}},
        {"two open seats", "user_2: required, user_3: optional, user_4: optional", {R, R, O, O}},
        {"seat 4 closed", "user_2: required, user_3: optional, user_4: closed", {R, R, O, H}},
        {"seats 3 and 4 closed", "user_2: required, user_3: closed, user_4: closed", {R, R, H, H}},
        {"a two-seat session writes no later keys", "user_2: required", {R, R, H, H}},
        {"a three-seat session", "user_2: reserved, user_3: reserved", {R, V, V, H}},
        {"three reserved", "user_2: reserved, user_3: reserved, user_4: reserved", {R, V, V, V}},
        {"reserved then required", "user_2: reserved, user_3: required, user_4: required", {R, V, R, R}},
        {"an AI seat counts nothing", "user_2: required, user_3: ai, user_4: optional", {R, R, O, O}},
    };
    // One entry takes all the cases in turn, so a seat hidden by one has to come back for a later
    // one: seat 3 is hidden in the two-seat session and shown in the three-seat one after it.
    Ptr<KQ::OpenMultiplayerSessionArea> entry = new KQ::OpenMultiplayerSessionArea;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        entry->LoadFromMultiplayerSession(Open(c.seats), false);
        std::vector<std::string> seats;
        for (const Ptr<TEV::Area>& slot : entry->slotIcons)
            seats.push_back(shown(slot.Get()));
        EXPECT_EQ(seats, c.shows);
    }
    // The base's seats and marks are the entry's.
    for (int i = 0; i < 4; ++i) {
        // The entry and its base hold the same objects under two names, so a change through one
        // shows through the other.
        EXPECT_EQ(entry->slotBoxes[size_t(i)].Get(), entry->slotIcons[i].Get());
        EXPECT_EQ(entry->slotDots[size_t(i)].Get(), entry->userMarks[i].Get());
        EXPECT_EQ(entry->userMarks[i]->GetParent(), static_cast<TEV::Component*>(entry->slotIcons[i].Get()));
    }

    // Marks: the owner first, the reserved users from seat 2, the others after the reserved
    // seats; a fifth user has no mark.
    const char* const on = "multiplayerMenu/user_in_game_online.png";
    const char* const off = "multiplayerMenu/user_in_game_offline.png";
    const char* const away = "multiplayerMenu/user_in_game_elsewhere_online.png";
    // onlineStatus 0 gives the online picture, 3 the offline one, 1 and 2 the one for elsewhere.
    // In the third case owner 20 takes seat 1, user 22 seat 2 by reservation although listed last,
    // and 21 the next seat, so the statuses 3, 2, 1 show as off, away, away. In the fourth the
    // reserved user 30 is absent: seat 2 stays unmarked and 21 still goes to seat 3.
    struct Marks {
        const char* what;
        std::string seats;
        std::string users;
        std::string reservations;
        std::vector<std::string> shows;
    } const marks[] = {
        {"nobody", "user_2: required", "", "", {H, H, H, H}},
        {"the owner alone", "user_2: required", "{userID: 20, login: bea, onlineStatus: 0}", "", {on, H, H, H}},
        {"a reserved user and another",
         "user_2: reserved, user_3: optional, user_4: optional",
         "{userID: 20, login: bea, onlineStatus: 3}, {userID: 21, login: cy, onlineStatus: 1},"
         "{userID: 22, login: dee, onlineStatus: 2}",
         ", reservations: {'22': {login: dee}}",
         {off, away, away, H}},
        {"a reserved seat not taken yet",
         "user_2: reserved, user_3: optional, user_4: optional",
         "{userID: 20, login: bea, onlineStatus: 0}, {userID: 21, login: cy, onlineStatus: 0}",
         ", reservations: {'30': {login: eve}}",
         {on, H, on, H}},
        {"five users",
         "user_2: required, user_3: optional, user_4: optional",
         "{userID: 20, login: bea, onlineStatus: 0}, {userID: 21, login: cy, onlineStatus: 3},"
         "{userID: 22, login: dee, onlineStatus: 2}, {userID: 23, login: eli, onlineStatus: 0},"
         "{userID: 24, login: fay, onlineStatus: 1}",
         "",
         {on, off, away, on}},
    };
    for (const Marks& m : marks) {
        SCOPED_TRACE(m.what);
        entry->LoadFromMultiplayerSession(Open(m.seats, m.users, m.reservations), false);
        std::vector<std::string> seen;
        for (const Ptr<TEV::Area>& mark : entry->userMarks)
            seen.push_back(shown(mark.Get()));
        EXPECT_EQ(seen, m.shows);
    }
}

TEST_F(SessionEntriesGlTest, TheBackgroundTellsJoinedAndClosedSessionsAndAMissingMissionShowsOnlyThat)
{
    game->CheckMultiplayerMissionsAvailability({});
    Ptr<KQ::OpenMultiplayerSessionArea> entry = new KQ::OpenMultiplayerSessionArea;
    const std::string ann = "{userID: 20, login: bea}, {userID: 7, login: ann}";
    // Joined means that Ann's id 7 is among the users; she does not own this session.
    entry->LoadFromMultiplayerSession(Open("user_2: required", ann), true);
    EXPECT_EQ(picture(entry.Get()), "multiplayerMenu/session_green.png");
    entry->LoadFromMultiplayerSession(Open("user_2: required", "{userID: 20, login: bea}", ", is_live: true"), true);
    EXPECT_EQ(picture(entry.Get()), "multiplayerMenu/session_red.png");
    // The same session with the other flag: a live session turns red only when the second argument
    // is true.
    entry->LoadFromMultiplayerSession(Open("user_2: required", "{userID: 20, login: bea}", ", is_live: true"), false);
    EXPECT_EQ(picture(entry.Get()), "multiplayerMenu/session.png");

    // A name with markup shows as typed.
    entry->LoadFromMultiplayerSession(
        Described("{sessionID: 41, ownerID: 20, name: '<b>Fast</b> & loose', settings: {}}", MultiplayerSession::Open),
        false);
    // The label keeps the name escaped, so its angle brackets and ampersand are not taken for
    // markup when drawn.
    EXPECT_STREQ(entry->nameLabel->GetText(), "&lt;b&gt;Fast&lt;/b&gt; &amp; loose");

    // The counterpart to the missing missions below: here the name has its own colour and the
    // icons stay visible.
    entry->LoadFromMultiplayerSession(Open("multiplayermission: salvage_run, MissionIDSerialNumber: 0"), false);
    EXPECT_EQ(colourOf(entry->nameLabel).g, 202);
    EXPECT_TRUE(entry->gameTypeIcon->IsVisible());

    // A name that climbs out of a folder with two dots is answered like one that does not exist.
    for (const char* name : {"no_such_mission", "../escape"}) {
        SCOPED_TRACE(name);
        // Speed 4 is no default, so its icon would show if the missing mission did not hide it.
        entry->LoadFromMultiplayerSession(Open(std::string("multiplayermission: '") + name + "', speed: 4"), false);
        EXPECT_STREQ(entry->nameLabel->GetText(), "Mission is not downloaded yet...");
        EXPECT_EQ(colourOf(entry->nameLabel).r, 255);
        EXPECT_EQ(colourOf(entry->nameLabel).g, 112);
        EXPECT_EQ(picture(entry.Get()), "multiplayerMenu/session_red.png");
        for (TEV::Area* part :
             {entry->gameTypeIcon.Get(), entry->speedIcon.Get(), entry->deckIcon.Get(), entry->flightControlIcon.Get(),
              entry->flightIcons[0].Get(), entry->slotIcons[0].Get(), entry->userMarks[0].Get()})
            EXPECT_FALSE(part->IsVisible());
    }
}

TEST_F(SessionEntriesGlTest, AReusedOpenEntryShowsItsNewSession)
{
    Ptr<KQ::OpenKQSessionAdapter> adapter = new KQ::OpenKQSessionAdapter;
    // The first session turns on what the second has to undo: the pulse, the relic pictures, the
    // rough deck, two closed seats and the owner's mark.
    std::vector<Ptr<MultiplayerSession>> sessions = {
        Open("is_realtime: true, speed: 5, deck: roughDeck, VoidRelics: true, flight_I: true, user_2: reserved, "
             "user_3: closed, user_4: closed",
             "{userID: 20, login: bea, onlineStatus: 0}"),
        Described("{sessionID: 50, ownerID: 21, name: Slow boat, settings: {speed: 1, flight_II: true, user_2: "
                  "required, user_3: optional, user_4: optional}}",
                  MultiplayerSession::Open)};
    adapter->SetList(sessions);
    TEV::Component& list = canvas();
    list.SetDrawLayer(2);
    // No old view is given, so the adapter makes one. first holds it; the raw entry pointer below
    // is good only as long as the view lives.
    Ptr<TEV::Component> first = adapter->GetComponent(0, nullptr, &list, false);
    auto* entry = dynamic_cast<KQ::OpenMultiplayerSessionArea*>(first.Get());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetOwnDrawLayer(), 3);
    EXPECT_EQ(entry->GetOwnAnimLayer(), 3);
    EXPECT_FALSE(entry->slotIcons[2]->IsVisible());
    // Handing the view back in makes the adapter load row 1 into it and return the same object.
    Ptr<TEV::Component> again = adapter->GetComponent(1, entry, &list, false);
    EXPECT_EQ(again.Get(), first.Get());
    EXPECT_STREQ(entry->nameLabel->GetText(), "Slow boat");
    EXPECT_EQ(shown(entry->gameTypeIcon.Get()), "multiplayerMenu/turnbased.png");
    EXPECT_FALSE(entry->gameTypeIcon->HasVisualState(TEV::Component::VS_PULSING));
    // The pulse had grown the icon to 1.4; the load has to reset the scale as well as the state.
    EXPECT_FLOAT_EQ(entry->gameTypeIcon->GetScaleX(), 1.0f);
    // Speed 1 is the turn-based default and the second session names no deck, so both icons that
    // the first session showed go away.
    EXPECT_EQ(shown(entry->speedIcon.Get()), "hidden");
    EXPECT_EQ(shown(entry->deckIcon.Get()), "hidden");
    EXPECT_EQ(shown(entry->flightIcons[0].Get()), "multiplayerMenu/flightphase_I.png");
    EXPECT_EQ(entry->flightIcons[1]->modelValues.colour.a, 255);
    EXPECT_EQ(shown(entry->slotIcons[1].Get()), "multiplayerMenu/slot_required_small.png");
    EXPECT_EQ(shown(entry->slotIcons[2].Get()), "multiplayerMenu/slot_optional_small.png");
    EXPECT_EQ(shown(entry->userMarks[0].Get()), "hidden") << "no users";
}

// ---------------------------------------------------------------------------------------------
// Running entries and pause rows

// A running game whose users are Ann (7) and others; on_turn, clocks and AI per user.
Ptr<MultiplayerSession> Running(const std::string& users, int state = 1,
                                MultiplayerSession::SessionType type = MultiplayerSession::Running,
                                const std::string& settings = "is_realtime: false, speed: 2, flight_I: true")
{
    // Owned by Ann, with session id 60, which the checks on the row's sessionId and the
    // hidden-session test expect. Of the states used below, 1 is running, 2 is over and 6 is
    // locked.
    return Described("{sessionID: 60, ownerID: 7, state: " + std::to_string(state) +
                         ", name: Long haul, maxPlayers: 4, settings: {" + settings + "}, users: [" + users + "]}",
                     type);
}

TEST_F(SessionEntriesGlTest, TheRunningStatusSaysWhatTheGameWaitsFor)
{
    // What the entry says goes by Ann's part in the game. On her turn it counts down the turn
    // time, at 0 the reserve, and with neither left it says she is out of time. Otherwise it names
    // the others on turn, or says that it waits for the next turn. A game that is over shows its
    // end instead.
    struct Case {
        const char* what;
        Ptr<MultiplayerSession> session;
        // Left empty, with a black colour, where the timer is shown; the two are not compared
        // then.
        std::string text;
        int colour[3];
        bool timer;
        bool reserve;
        // Set when the game wants something from Ann: her turn, whatever clock is left, or results
        // to look at. A session of the finished kind does not set it.
        bool mark;
        const char* background;
    };
    const std::string annIdle = "{userID: 7, login: ann}";
    // Computer players on turn are left out beside a human: of three on turn only ida is named,
    // with the trailing blanks of the login cut and its brackets escaped. Two humans are joined
    // with a comma.
    const Case cases[] = {
        {"finished kind",
         Running(annIdle, 2, MultiplayerSession::Finished),
         "Game over",
         {128, 128, 128},
         false,
         false,
         false,
         "multiplayerMenu/session_ingame_finished.png"},
        {"a running game in its finished state",
         Running(annIdle, 2),
         "Game over: see the results!",
         {200, 240, 162},
         false,
         false,
         true,
         "multiplayerMenu/session_ingame.png"},
        {"own turn with turn time",
         Running("{userID: 7, login: ann, on_turn: true, timeout_in_seconds: 300, time_reserve: 120}"),
         "",
         {0, 0, 0},
         true,
         false,
         true,
         "multiplayerMenu/session_ingame.png"},
        {"own turn with 0 s and a reserve of 120 s",
         Running("{userID: 7, login: ann, on_turn: true, timeout_in_seconds: 0, time_reserve: 120}"),
         "",
         {0, 0, 0},
         true,
         true,
         true,
         "multiplayerMenu/session_ingame.png"},
        {"own turn out of time",
         Running("{userID: 7, login: ann, on_turn: true, timeout_in_seconds: 0}"),
         "Your turn: out of time!",
         {255, 100, 50},
         false,
         false,
         true,
         "multiplayerMenu/session_ingame.png"},
        {"nobody on turn",
         Running(annIdle),
         "Waiting for the next turn",
         {255, 255, 255},
         false,
         false,
         false,
         "multiplayerMenu/session_ingame.png"},
        {"two AI and one human",
         Running(annIdle + ", {userID: 30, login: 'Bot A', is_ai: true, on_turn: true},"
                           "{userID: 40, login: 'ida<i>  ', on_turn: true}, {userID: 31, login: 'Bot B', is_ai: true, "
                           "on_turn: true}"),
         "On turn: ida&lt;i&gt;",
         {0, 204, 255},
         false,
         false,
         false,
         "multiplayerMenu/session_ingame.png"},
        {"two humans",
         Running(annIdle + ", {userID: 20, login: bea, on_turn: true}, {userID: 21, login: cy, on_turn: true}"),
         "On turn: bea, cy",
         {0, 204, 255},
         false,
         false,
         false,
         "multiplayerMenu/session_ingame.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both views load the same session object, the list entry and the pause menu's row, and
        // have to agree in status, timer, mark and background. The entry is given its size here;
        // the row brings its own.
        Ptr<KQ::RunningKQSessionArea> entry = new KQ::RunningKQSessionArea;
        entry->SetSize(1520.0f, 110.0f);
        Ptr<KQ::RunningMultiplayerSession> row = new KQ::RunningMultiplayerSession;
        entry->LoadFromMultiplayerSession(c.session);
        row->LoadFromMultiplayerSession(c.session);
        // Plain pointers into entry and row, which live until the end of the loop's body. They let
        // one set of checks run on both types.
        struct View {
            TEV::Area* self;
            TEV::BMLabel* status;
            TEV::CountDownTimer* timer;
            TEV::Area* mark;
        } const views[] = {
            {entry.Get(), entry->statusLabel.Get(), entry->countdownTimer.Get(), entry->exclamationMark.Get()},
            {row.Get(), row->statusLabel.Get(), row->countdownTimer.Get(), row->exclamationMark.Get()},
        };
        for (const View& v : views) {
            // The label and the timer take turns: one is visible exactly when the other is not.
            EXPECT_EQ(v.status->IsVisible(), !c.timer);
            if (!c.timer) {
                EXPECT_EQ(std::string(v.status->GetText()), c.text);
                EXPECT_EQ(colourOf(v.status).r, c.colour[0]);
                EXPECT_EQ(colourOf(v.status).g, c.colour[1]);
                EXPECT_EQ(colourOf(v.status).b, c.colour[2]);
            }
            EXPECT_EQ(v.timer->IsVisible(), c.timer);
            EXPECT_EQ(v.timer->running, c.timer);
            if (c.timer) {
                EXPECT_EQ(v.timer->IsInReserve(), c.reserve);
                // One second below the 120 and 300 given, since a second may tick away between
                // loading and reading.
                EXPECT_GE(v.timer->seconds, c.reserve ? 119 : 299);
            }
            EXPECT_EQ(v.mark->IsVisible(), c.mark);
            EXPECT_EQ(picture(v.self), c.background);
        }
        EXPECT_TRUE(row->isPlayable);
        EXPECT_EQ(row->sessionId, 60);
    }
}

TEST_F(SessionEntriesGlTest, RunningEntriesShowTheSettingsTheLockAndNothingForAMissingMission)
{
    Ptr<KQ::RunningKQSessionArea> entry = new KQ::RunningKQSessionArea;
    entry->SetSize(1520.0f, 110.0f);
    EXPECT_EQ(entry->background->GetParent(), nullptr) << "the base's backing is gone";
    EXPECT_FLOAT_EQ(entry->exclamationMark->GetX(), 1480.0f);
    EXPECT_FLOAT_EQ(entry->flightsStrip->GetX(), 700.0f);
    EXPECT_FLOAT_EQ(entry->settingsStrip->GetScaledWidth(), 260.0f * 1.4f) << "grown to be read";
    // The strip is 260 wide and scaled by 1.4 to 364, so the name begins at 374, 10 behind it. The
    // scaled width counts here; the plain one would miss the growth.
    EXPECT_FLOAT_EQ(entry->nameLabel->GetX(), 260.0f * 1.4f + 10.0f);
    // Together these two checks keep name, flights and status in order from left to right without
    // overlap.
    EXPECT_LE(entry->nameLabel->GetX() + entry->nameLabel->GetWidth(), entry->flightsStrip->GetX());
    EXPECT_LE(entry->flightsStrip->GetX() + entry->flightsStrip->GetScaledWidth(), entry->statusLabel->GetX());

    // State 6 is the locked one, told by the green of the tint falling to 102. Unlike the open
    // list, a running entry shows its real-time game without the pulse.
    entry->LoadFromMultiplayerSession(Running("{userID: 7, login: ann}", 6, MultiplayerSession::Running,
                                              "is_realtime: true, is_quick_match: true, speed: 5, deck: vrDeck, "
                                              "flight_option: autopilot, flight_I: true, VoidRelics: true"));
    EXPECT_EQ(picture(entry->settingsStrip->gameTypeIcon.Get()), "multiplayerMenu/quickduel.png");
    EXPECT_FALSE(entry->settingsStrip->gameTypeIcon->HasVisualState(TEV::Component::VS_PULSING));
    EXPECT_EQ(picture(entry->settingsStrip->speedIcon.Get()), "multiplayerMenu/speed_5.png");
    EXPECT_EQ(picture(entry->settingsStrip->deckIcon.Get()), "multiplayerMenu/deck_vr.png");
    EXPECT_EQ(picture(entry->settingsStrip->flightControlIcon.Get()), "multiplayerMenu/option_autopilot.png");
    EXPECT_EQ(entry->flightsStrip->flightIcons[0]->modelValues.colour.a, 63) << "a quick match plays no flight";
    EXPECT_EQ(picture(entry->flightsStrip->flightIcons[1].Get()), "multiplayerMenu/flightphase_II_void_rel.png");
    EXPECT_EQ(entry->modelValues.colour.g, 102) << "locked";

    // Loaded over the session before: the tint and the relic pictures have to go, while the
    // unknown deck changes nothing and leaves the VR deck of the earlier load. That check depends
    // on the order of the two loads.
    entry->LoadFromMultiplayerSession(
        Running("{userID: 7, login: ann}", 1, MultiplayerSession::Running, "deck: noSuchDeck, flight_II: true"));
    EXPECT_EQ(entry->modelValues.colour.g, 255);
    EXPECT_EQ(picture(entry->settingsStrip->deckIcon.Get()), "multiplayerMenu/deck_vr.png") << "unknown: kept";
    EXPECT_EQ(picture(entry->settingsStrip->gameTypeIcon.Get()), "multiplayerMenu/turnbased.png");
    EXPECT_EQ(picture(entry->flightsStrip->flightIcons[1].Get()), "multiplayerMenu/flightphase_II.png");
    EXPECT_EQ(entry->flightsStrip->flightIcons[1]->modelValues.colour.a, 255);

    Ptr<KQ::RunningMultiplayerSession> row = new KQ::RunningMultiplayerSession;
    const Ptr<MultiplayerSession> missing =
        Running("{userID: 7, login: ann}", 1, MultiplayerSession::Running, "multiplayermission: no_such_mission");
    entry->LoadFromMultiplayerSession(missing);
    row->LoadFromMultiplayerSession(missing);
    for (TEV::BMLabel* name : {entry->nameLabel.Get(), row->nameLabel.Get()}) {
        EXPECT_STREQ(name->GetText(), "Mission is not downloaded yet...");
        EXPECT_EQ(colourOf(name).g, 112);
    }
    EXPECT_FALSE(entry->settingsStrip->IsVisible());
    EXPECT_FALSE(entry->flightsStrip->IsVisible());
    // The notice takes the hidden strips' room on one line, not two lines against the top.
    EXPECT_LT(entry->nameLabel->GetX(), entry->settingsStrip->GetX() + 60.0f);
    // Without the strips the notice starts near the left edge but still has to stop before the
    // status.
    EXPECT_LE(entry->nameLabel->GetX() + entry->nameLabel->GetWidth(), entry->statusLabel->GetX());
    ASSERT_NE(entry->nameLabel->GetTextObject(), nullptr);
    EXPECT_EQ(entry->nameLabel->GetTextObject()->GetLinesCount(), 1);
    EXPECT_LE(entry->nameLabel->GetTextObject()->GetTextHeight(), entry->nameLabel->GetHeight());
    EXPECT_FALSE(row->settingsStrip->IsVisible());
    EXPECT_FALSE(row->isPlayable) << "the pause menu cannot open it";

    // The pause row never tints a locked game.
    Ptr<KQ::RunningMultiplayerSession> locked = new KQ::RunningMultiplayerSession;
    // The same state 6 that tints the list entry leaves this row at full colour and playable. Its
    // width of 1520 comes without any SetSize here.
    locked->LoadFromMultiplayerSession(Running("{userID: 7, login: ann}", 6));
    EXPECT_EQ(locked->modelValues.colour.g, 255);
    EXPECT_TRUE(locked->isPlayable);
    EXPECT_TRUE(locked->settingsStrip->IsVisible());
    EXPECT_FLOAT_EQ(locked->GetWidth(), 1520.0f);
}

TEST_F(SessionEntriesGlTest, TheHiddenRunningSessionTakesNoRoomAndAReusedEntryShowsTheNewSession)
{
    Ptr<KQ::RunningKQSessionAdapter> adapter = new KQ::RunningKQSessionAdapter;
    // The first session leaves much to undo: no mission, so hidden strips and the notice, and
    // Ann's own turn with 300 s, so a timer and a mark. Its id 60 comes from Running().
    std::vector<Ptr<MultiplayerSession>> sessions = {
        Running("{userID: 7, login: ann, on_turn: true, timeout_in_seconds: 300}", 1, MultiplayerSession::Running,
                "multiplayermission: no_such_mission"),
        Described("{sessionID: 61, ownerID: 20, state: 1, name: Deep space, settings: {is_realtime: true, speed: 4}, "
                  "users: [{userID: 7, login: ann}, {userID: 20, login: bea, on_turn: true}]}",
                  MultiplayerSession::Running)};
    adapter->SetList(sessions);
    TEV::Component& list = canvas();
    list.SetSize(1520.0f, 600.0f);
    const float row = KQ::RunningKQSessionAdapter::RowHeight();
    float w = 0.0f;
    float h = 0.0f;
    adapter->GetComponentSize(0, w, h, &list, false);
    EXPECT_FLOAT_EQ(w, 1520.0f);
    EXPECT_FLOAT_EQ(h, row);
    // Set after the list was given and obeyed at the next size query, so the list need not be set
    // again.
    adapter->hiddenSessionId = 60;
    adapter->GetComponentSize(0, w, h, &list, false);
    EXPECT_FLOAT_EQ(h, 0.0f);
    // The row is matched by session id, so session 61 after it keeps its full height.
    adapter->GetComponentSize(1, w, h, &list, false);
    EXPECT_FLOAT_EQ(h, row);

    // A hidden row still gets a view with its session loaded, so the mark is visible on it though
    // the entry itself is not.
    Ptr<TEV::Component> view = adapter->GetComponent(0, nullptr, &list, false);
    auto* entry = dynamic_cast<KQ::RunningKQSessionArea*>(view.Get());
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->IsVisible());
    EXPECT_FLOAT_EQ(entry->GetScaleY(), -1.0f);
    EXPECT_FLOAT_EQ(entry->GetWidth(), 1520.0f);
    EXPECT_TRUE(entry->exclamationMark->IsVisible());

    // Reused for a row that is not hidden, the view has to become visible again and drop what the
    // first session left: the notice's colour, the mark and the running timer. Ann is not on turn
    // in session 61, so the status names bea.
    EXPECT_EQ(adapter->GetComponent(1, entry, &list, false).Get(), view.Get());
    EXPECT_TRUE(entry->IsVisible());
    EXPECT_STREQ(entry->nameLabel->GetText(), "Deep space");
    EXPECT_EQ(colourOf(entry->nameLabel).g, 204);
    EXPECT_FALSE(entry->exclamationMark->IsVisible());
    EXPECT_FALSE(entry->countdownTimer->IsVisible());
    EXPECT_STREQ(entry->statusLabel->GetText(), "On turn: bea");
    EXPECT_TRUE(entry->settingsStrip->IsVisible());
    EXPECT_EQ(picture(entry->settingsStrip->speedIcon.Get()), "multiplayerMenu/speed_4.png");
}

// ---------------------------------------------------------------------------------------------
// The picture

TEST_F(SessionEntriesGlTest, FourOpenAndThreeRunningEntries)
{
    game->CheckMultiplayerMissionsAvailability({});
    TEV::Component& root = canvas();
    // One entry on Ann's reserve, with 0 s of turn time and 7260 s, two hours and one minute,
    // left; one waiting for bea beside a bot, with relic pictures; and one of the finished kind.
    const std::vector<Ptr<MultiplayerSession>> running = {
        Described("{sessionID: 70, ownerID: 7, state: 1, name: Ann's long haul, settings: {is_realtime: false, "
                  "speed: 2, deck: roughDeck, flight_option: noGivingUp, flight_I: true, flight_II: true}, users: "
                  "[{userID: 7, login: ann, on_turn: true, timeout_in_seconds: 0, time_reserve: 7260}]}",
                  MultiplayerSession::Running),
        Described("{sessionID: 71, ownerID: 20, state: 1, name: Deep space, settings: {is_realtime: false, speed: 4, "
                  "flight_I: true, flight_II: true, flight_III: true, VoidRelics: true}, users: [{userID: 7, login: "
                  "ann}, {userID: 20, login: bea, on_turn: true}, {userID: 30, login: Bot, is_ai: true, on_turn: "
                  "true}]}",
                  MultiplayerSession::Running),
        Described("{sessionID: 72, ownerID: 20, state: 2, name: Freighters only, settings: {is_realtime: true, speed: "
                  "3, flight_I: true, flight_III: true}, users: [{userID: 7, login: ann}]}",
                  MultiplayerSession::Finished),
    };
    // Running entries are stacked downwards: y moves on by each entry's height and 10, and the
    // open ones start 20 below where it ends.
    float y = 40.0f;
    for (const Ptr<MultiplayerSession>& session : running) {
        Ptr<KQ::RunningKQSessionArea> entry = new KQ::RunningKQSessionArea;
        entry->SetSize(1520.0f, KQ::RunningKQSessionArea::StripHeight());
        entry->LoadFromMultiplayerSession(session);
        root.Add(Ptr<TEV::Component>(entry.Get()), 8.0f, y);
        y += entry->GetHeight() + 10.0f;
    }
    // The four cover a session of defaults only, a pulsing quick duel, one with two reserved seats
    // of which user 24 has not come, and a missing mission, which shows the notice alone.
    const std::vector<Ptr<MultiplayerSession>> open = {
        Open("is_realtime: false, speed: 1, deck: digitalDeck, flight_option: noGivingUp, flight_I: true, flight_II: "
             "true, flight_III: true, user_2: required, user_3: optional, user_4: optional",
             "{userID: 20, login: bea, onlineStatus: 0}"),
        Described("{sessionID: 44, ownerID: 21, name: Quick duel, settings: {is_realtime: true, is_quick_match: true, "
                  "speed: 3, user_2: required}, users: [{userID: 21, login: cy, onlineStatus: 2}]}",
                  MultiplayerSession::Open),
        Described("{sessionID: 45, ownerID: 22, name: Friends of Dee, settings: {is_realtime: false, speed: 3, deck: "
                  "vrDeck, flight_II: true, VoidRelics: true, user_2: reserved, user_3: reserved, user_4: optional}, "
                  "users: [{userID: 22, login: dee, onlineStatus: 0}, {userID: 23, login: eli, onlineStatus: 3}], "
                  "reservations: {'23': {login: eli}, '24': {login: fay}}}",
                  MultiplayerSession::Open),
        Described("{sessionID: 46, ownerID: 25, name: Ion storm, settings: {multiplayermission: no_such_mission}, "
                  "users: [{userID: 25, login: gus}]}",
                  MultiplayerSession::Open),
    };
    for (size_t i = 0; i < open.size(); ++i) {
        Ptr<KQ::OpenMultiplayerSessionArea> entry = new KQ::OpenMultiplayerSessionArea;
        entry->LoadFromMultiplayerSession(open[i], false);
        // Two columns: i % 2 picks the column and i / 2, an integer division, the line. The last
        // entry, i = 3, lands at x = 40 + 480 = 520 and 250 below y.
        root.Add(Ptr<TEV::Component>(entry.Get()), 40.0f + 480.0f * float(i % 2), y + 20.0f + 230.0f * float(i / 2));
    }
    settle();
    kgfx::test::Image shot;
    // The one check here is that the picture is taken; how the entries look has to be judged from
    // session_entries.png.
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, "session_entries.png", shot, CIwColour{16, 20, 32, 255}));
}

}  // namespace session_entries_test
