// The create-session dialog as it is seen and handled: the settings, flight and seat adapters'
// rows and faces, the dialog's fixed layout and list host, the reservation dialog's look and
// the find-user field's choice of suggestions.
#include "KQSessionFixture.h"

#include "KQAvatar.h"
#include "KQCommonSettingsAdapter.h"
#include "KQCreateKQSessionDialog.h"
#include "KQFlightSettingsAdapter.h"
#include "KQGame.h"
#include "KQReservationDialog.h"
#include "KQSettingsArea.h"
#include "KQSlotTypeAdapter.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVRelation.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUIDropdown.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUserFindAutocomplete.h"
#include "TEV/TEVUserRelationsBase.h"
#include "TEV/message/account/TEVAutocompleteLoginResponseMessage.h"

#include "Kiln/Network/KilnOnlineAccount.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace create_dialog_look_test {

using Dialog = KQ::CreateKQSessionDialog;
using Lobby = TEV::MultiplayerLobbyV2;

// The key fills the first two texts and reservedText alike, so an entry is found under the same
// word whichever of them a lookup compares. Without an image argument the entry has no picture.
TEV::UIBIgPreviewData Entry(const char* key, const char* description = "desc", const char* image = "")
{
    TEV::UIBIgPreviewData e{Kiln::String(key), Kiln::String(key), Kiln::String(description), Kiln::String(image),
                            Kiln::String()};
    e.reservedText = key;
    return e;
}

// A game with the player "ann", account 7, signed in, no relations yet and a lobby that nothing is
// loaded into. Tests add relations, pictures or running sessions themselves and then open a dialog
// over the shared lobby.
class CreateDialogLookTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        // The platform is brought up here and the game and session are made by hand, so the base
        // class's SetUp is not called; its TearDown still ends them.
        bringUp(Options{false, true});
        game = new KQ::Game;
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        profiles = new TEV::Profiles;
        profile = new TEV::Profile(Kiln::String("ann"));
        profile->onlineAccount = new Kiln::OnlineAccount(7);
        profile->onlineAccount->login = "ann";
        profiles->SetActiveProfileInMemory(profile.Get());
        game->SetProfiles(profiles);
        relations = new TEV::UserRelations;
        game->AddDataProvider(relations.Get());
        lobby = new TEV::LobbyData(false, true, nullptr);
        // Switched off before the account is handed over, so that the change of account already
        // finds it off.
        lobby->autoLoadLists = false;
        lobby->ChangeOnlineAccount(profile->onlineAccount);
        Ptr<TEV::StringManager> lobbyTexts = new TEV::StringManager;
        // The first pair spells out its type and the bare braces after it take the same one;
        // without it the loop could not deduce what the list holds. The slot texts are compared
        // word for word by the seat test.
        for (const auto& [key, text] : {std::pair<const char*, const char*>{"slot_type_required", "Required"},
                                        {"slot_type_reserved", "Reserved"},
                                        {"slot_type_optional", "Optional"},
                                        {"slot_type_closed", "Closed"},
                                        {"reservation_ask", "Who is this seat for?"},
                                        {"message_one_realtime_game", "One real-time game at a time."}})
            lobbyTexts->SetText(key, text);
        game->SetStringManager("lobbyStrings", lobbyTexts);
        Ptr<TEV::StringManager> selectTexts = new TEV::StringManager;
        // The title that the locked game type's message window is expected to show.
        selectTexts->SetText("info_label", "Info");
        game->SetStringManager("gameselectStrings", selectTexts);
    }
    // The fixture's own references go first, while the game and the platform are still up; the
    // base class takes those down last.
    void TearDown() override
    {
        lobby = nullptr;
        relations = nullptr;
        profile = nullptr;
        profiles = nullptr;
        GameSessionFixture<KQ::Game>::TearDown();
    }
    // Opens the create dialog at the one size the layout checks count on: 1500 by 1850, with list
    // entries of 1200 by 230. The entry size is set before InitUI and the dialog's own size after
    // it, once there are parts to lay out.
    Ptr<Dialog> Open()
    {
        Ptr<Dialog> dialog = new Dialog(lobby.Get(), nullptr, false);
        dialog->SetChoiceItemSize(1200, 230);
        dialog->InitUI();
        dialog->SetSize(1500, 1850);
        return dialog;
    }
    // Each relation lies in the list of its own type under the user's id, so relating the same
    // user twice with one type replaces the entry.
    void Relate(int userId, TEV::Relation::Type type)
    {
        relations->GetRelationList(type)[userId] = new TEV::Relation(userId, type);
    }

    Ptr<TEV::Profiles> profiles;
    Ptr<TEV::Profile> profile;
    Ptr<TEV::UserRelations> relations;
    Ptr<TEV::LobbyData> lobby;
};

// ---- Settings rows and faces ----

TEST_F(CreateDialogLookTest, RowsPlaceTheTitleByTheDescriptionAndHideAMissingImage)
{
    // Expected geometry of one row. The title's height depends on the description alone: 0.085 *
    // 230 = 19.55 with words below it, 0.235 * 230 = 54.05 without. A missing image only hides the
    // picture and moves nothing.
    struct Case {
        const char* description;
        const char* image;
        bool tooltip;
        float titleY;
        float rowW;
        float rowH;
    };
    // No size is set on the adapter, so 1200 by 230 is its default row. The tooltip row grows to
    // 1.125 * 1200 = 1350 by 1.45 * 230 = 333.5.
    const Case cases[] = {{"some words", "multiplayerMenu/deck_vr.png", false, 0.085f * 230, 1200, 230},
                          {"", "multiplayerMenu/deck_vr.png", false, 0.235f * 230, 1200, 230},
                          {"some words", "", false, 0.085f * 230, 1200, 230},
                          {"some words", "", true, 0.085f * 230, 1.125f * 1200, 1.45f * 230}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.description) + "|" + c.image + (c.tooltip ? "|tooltip" : ""));
        Ptr<KQ::CommonSettingsAdapter> adapter = new KQ::CommonSettingsAdapter({Entry("k", c.description, c.image)});
        // The style has to be set before the row is made, since the row's size follows from it.
        adapter->tooltipStyle = c.tooltip;
        Ptr<TEV::Component> row = adapter->GetComponent(0, nullptr, nullptr, false);
        ASSERT_TRUE(row);
        EXPECT_FLOAT_EQ(row->GetWidth(), c.rowW);
        EXPECT_FLOAT_EQ(row->GetHeight(), c.rowH);
        TEV::Component* bg = row->GetChildrenByName(Kiln::String("bg"));
        ASSERT_TRUE(bg);
        // Title and image are looked up inside bg and not in the row, which is why the title keeps
        // its 19.55 in the larger tooltip row.
        TEV::Component* title = bg->GetChildrenByName(Kiln::String("title"));
        TEV::Component* image = bg->GetChildrenByName(Kiln::String("image"));
        ASSERT_TRUE(title && image);
        EXPECT_FLOAT_EQ(title->GetY(), c.titleY);
        EXPECT_EQ(image->IsVisible(), c.image[0] != 0);
        if (c.tooltip) {
            // 0.0625 * 1200 = 75, half of the 150 by which the tooltip row is wider than a plain
            // one.
            EXPECT_FLOAT_EQ(bg->GetX(), 0.0625f * 1200);
        }
        // A row given back is refilled, not rebuilt.
        EXPECT_EQ(adapter->GetComponent(0, row.Get(), nullptr, true).Get(), row.Get());
    }
}

TEST_F(CreateDialogLookTest, FacesShowTheShortNameTheIconOnlyWithAnImageAndThePadlockWhileDisabled)
{
    // Two entries that differ in their image, so that one face can be filled first with a picture
    // and then without.
    Ptr<KQ::CommonSettingsAdapter> adapter =
        new KQ::CommonSettingsAdapter({Entry("a", "d", "multiplayerMenu/deck_vr.png"), Entry("b", "d", "")});
    Ptr<TEV::UIDropdown> list = new TEV::UIDropdown(TEV::UIDropdown::DROPLIST_VALIGN_CENTER);
    list->SetSize(600, 126);
    Ptr<TEV::Component> face = adapter->GetPreviewComponent(0, nullptr, list.Get(), false);
    // A borrowed pointer into face. It stays good for the checks after the second call because
    // that call must hand back the same component.
    auto* area = dynamic_cast<KQ::SettingsArea*>(face.Get());
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->icon->IsVisible());
    EXPECT_FALSE(area->lockMark->IsVisible());
    // The face takes its width from the list it is made for, 600 here.
    EXPECT_FLOAT_EQ(area->GetWidth(), 600);
    list->Disable();
    // Refilling the old face has to undo what the first entry left: the icon goes, the padlock
    // comes with the disabled list, and the text changes to the new entry's name.
    EXPECT_EQ(adapter->GetPreviewComponent(1, face.Get(), list.Get(), false).Get(), face.Get());
    EXPECT_FALSE(area->icon->IsVisible());
    EXPECT_TRUE(area->lockMark->IsVisible());
    EXPECT_STREQ(area->text->GetText().c_str(), "b");

    EXPECT_EQ(adapter->GetPositionByCustomData(Kiln::String("b")), 1);
    EXPECT_EQ(adapter->GetPositionByShortName(Kiln::String("a")), 0);
    // A text that no entry carries gives -1, not the first position.
    EXPECT_EQ(adapter->GetPositionByCustomData(Kiln::String("zz")), -1);
}

// ---- Flights ----

TEST_F(CreateDialogLookTest, AFlightIsSwitchedOffOnlyWhileAnotherIsPlayed)
{
    Ptr<Dialog> dialog = Open();
    // Gives the adapter of flight f's list, or null when the list has another kind of adapter;
    // flights count from 1.
    auto adapterOf = [&](int f) {
        return dynamic_cast<KQ::FlightSettingsAdapter*>(dialog->GetFlightList(f)->GetAdapter());
    };
    ASSERT_TRUE(adapterOf(1) && adapterOf(2) && adapterOf(3));
    // The choice of no flight is the last entry of the list, so its position follows from the
    // entry count.
    const int none = Dialog::GetEntryCount(dialog->GetFlightList(3)) - 1;
    // Flights 1 and 2 are switched off as told, then flight 3 is tried. It is refused only in the
    // first case, where it is the last flight left; one other played flight is enough for the
    // choice to be taken.
    struct Case {
        bool firstOff;
        bool secondOff;
        bool taken;
    };
    for (const Case& c : {Case{true, true, false}, Case{true, false, true}, Case{false, false, true}}) {
        SCOPED_TRACE(std::to_string(c.firstOff) + std::to_string(c.secondOff));
        // One dialog serves all cases, so every flight is played again first, whatever the case
        // before switched off.
        for (int f = 1; f <= 3; ++f)
            dialog->AddFlight(f);
        if (c.firstOff)
            dialog->RemoveFlight(1);
        if (c.secondOff)
            dialog->RemoveFlight(2);
        // Select answers for the list and RemoveFlight acts on the dialog. Both have to follow the
        // same rule: where Select refuses, flight 3 is still played after the removal.
        EXPECT_EQ(adapterOf(3)->Select(none), c.taken);
        dialog->RemoveFlight(3);
        EXPECT_EQ(dialog->IsFlightPlayed(3), !c.taken);
    }
    // Before the lists know each other every choice is taken.
    Ptr<KQ::FlightSettingsAdapter> lone =
        new KQ::FlightSettingsAdapter({Entry("I"), Entry(KQ::FlightSettingsAdapter::kNoFlight)}, 1);
    // Entry 1 is the one without a flight. This adapter was never joined to the lists of other
    // flights, so it has nothing to refuse the choice by.
    EXPECT_TRUE(lone->Select(1));
}

TEST_F(CreateDialogLookTest, AFlightsFaceIsItsBadgeFadedWithoutAFlight)
{
    Ptr<KQ::FlightSettingsAdapter> adapter = new KQ::FlightSettingsAdapter(
        {Entry("II", "", "multiplayerMenu/ship_icon_classic2.png"), Entry(KQ::FlightSettingsAdapter::kNoFlight)}, 2);
    // The list is given no size, so the face's width of 126 and the places of badge and lock are
    // the adapter's own, unlike the settings face that follows its list.
    Ptr<TEV::UIDropdown> list = new TEV::UIDropdown(TEV::UIDropdown::DROPLIST_VALIGN_CENTER);
    Ptr<TEV::Component> face = adapter->GetPreviewComponent(0, nullptr, list.Get(), false);
    TEV::Component* plan = face->GetChildrenByName(Kiln::String("planImg"));
    TEV::Component* lock = face->GetChildrenByName(Kiln::String("lock"));
    ASSERT_TRUE(plan && lock);
    EXPECT_FLOAT_EQ(face->GetWidth(), 126);
    EXPECT_FLOAT_EQ(plan->GetX(), 26);
    EXPECT_FLOAT_EQ(lock->GetX(), 106);
    EXPECT_TRUE(plan->IsVisible());
    EXPECT_FALSE(lock->IsVisible());
    EXPECT_EQ(face->modelValues.colour.a, 255);
    list->Disable();
    // One refill changes two things at once: the entry becomes the one without a flight and the
    // list is now disabled. The badge therefore goes and the lock appears, while the alpha falls
    // from 255 to 63, about a quarter.
    adapter->GetPreviewComponent(1, face.Get(), list.Get(), false);
    EXPECT_FALSE(plan->IsVisible());
    EXPECT_TRUE(lock->IsVisible());
    EXPECT_EQ(face->modelValues.colour.a, 63);
}

// ---- Seats ----

TEST_F(CreateDialogLookTest, SeatEntriesMeanKindsAndTheFaceWritesTheKindButForAKeptSeat)
{
    using S = Lobby::SlotStatus;
    const S R = Lobby::SLOT_REQUIRED, V = Lobby::SLOT_RESERVED, O = Lobby::SLOT_OPTIONAL, C = Lobby::SLOT_CLOSED;
    // Rows are seats, columns are list entries. Seat 0 is required whatever is chosen, seat 1 is
    // required or reserved, and seats 2 and 3 share one meaning: required, optional, reserved,
    // then closed for both remaining entries.
    const S expected[4][5] = {{R, R, R, R, R}, {R, V, V, V, V}, {R, O, V, C, C}, {R, O, V, C, C}};
    // Indexed by the slot status itself further down, so the order of these texts must match the
    // values of the enum: required, reserved, optional, closed.
    const char* texts[] = {"Required", "Reserved", "Optional", "Closed"};
    Ptr<Dialog> dialog = Open();
    for (int slot = 0; slot < 4; ++slot) {
        auto* adapter = dynamic_cast<KQ::KQSlotTypeAdapter*>(dialog->GetSlotList(slot)->GetAdapter());
        ASSERT_NE(adapter, nullptr);
        // Seat 0 has no kind label, so the label checks below are skipped for it.
        EXPECT_EQ(adapter->GetKindLabel() != nullptr, slot > 0);
        for (int entry = 0; entry < 5; ++entry) {
            SCOPED_TRACE("slot " + std::to_string(slot) + " entry " + std::to_string(entry));
            const S kind = expected[slot][entry];
            EXPECT_EQ(TEV::CreateSessionDialog::TranslateSlotSelection(slot, entry), kind);
            // Passing no old face makes a new one, and the same call also writes the kind label.
            // The label must therefore be read after this line.
            Ptr<TEV::Component> face = adapter->GetPreviewComponent(entry, nullptr, dialog->GetSlotList(slot), false);
            ASSERT_NE(dynamic_cast<KQ::Avatar*>(face.Get()), nullptr);
            EXPECT_FALSE(static_cast<KQ::Avatar*>(face.Get())->IsEnabled());
            if (TEV::UITextArea* label = adapter->GetKindLabel()) {
                // On a reserved seat the label is hidden but still carries its text, so the text
                // is compared for every kind.
                EXPECT_EQ(label->IsVisible(), kind != Lobby::SLOT_RESERVED);
                EXPECT_STREQ(label->GetText().c_str(), texts[kind]);
            }
        }
    }
    // A computer's seat has no text of its own and is described as optional.
    EXPECT_STREQ(KQ::KQSlotTypeAdapter::GetSlotTypeDescription(Lobby::SLOT_AI).c_str(), "Optional");
}

TEST_F(CreateDialogLookTest, TheCreatorsSeatShowsThePlayersPictureNotTheRequiredMark)
{
    // The order of choice for the picture: the account's, then the profile's, then the default
    // one. The second case sets both to show that the account's wins.
    struct Case {
        const char* what;
        const char* profilePicture;
        const char* accountPicture;
        const char* shown;
    } const cases[] = {
        {"the profile's picture", "avatars/common/female/02.png", "", "avatars/common/female/02.png"},
        {"the account's own picture first", "avatars/common/female/02.png", "avatars/common/male/03.png",
         "avatars/common/male/03.png"},
        {"no picture at all: the default one", "", "", "avatars/common/male/01.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both pictures are written before the dialog opens, and every case opens a new one, so no
        // picture of an earlier case can remain.
        profile->avatar = Kiln::String(c.profilePicture);
        profile->onlineAccount->avatar = Kiln::String(c.accountPicture);
        Ptr<Dialog> dialog = Open();
        auto* adapter = dynamic_cast<KQ::KQSlotTypeAdapter*>(dialog->GetSlotList(0)->GetAdapter());
        ASSERT_NE(adapter, nullptr);
        Ptr<TEV::Component> face = adapter->GetPreviewComponent(0, nullptr, dialog->GetSlotList(0), false);
        auto* avatar = dynamic_cast<KQ::Avatar*>(face.Get());
        ASSERT_NE(avatar, nullptr);
        EXPECT_STREQ(avatar->GetAvatarFile().c_str(), c.shown);
    }
}

TEST_F(CreateDialogLookTest, AKeptSeatShowsTheLoginAsTypedNeverAsMarkup)
{
    Ptr<Dialog> dialog = Open();
    // A pick from the list is played by hand in its order: the open event, the new entry, then the
    // select event. Entry 2 of seat 2 means reserved, so the select event brings up the
    // reservation dialog.
    TEV::UIOpenEvent open;
    dialog->ProcessGesture(dialog->GetSlotList(2)->GetAccepterFace(), &open);
    Dialog::Choose(dialog->GetSlotList(2), 2);
    TEV::UIOnSelectEvent select;
    dialog->ProcessGesture(dialog->GetSlotList(2)->GetAccepterFace(), &select);
    TEV::ReservationDialog* reservation = dialog->GetReservationDialog();
    ASSERT_NE(dynamic_cast<KQ::KQReservationDialog*>(reservation), nullptr);
    TEV::UserFindAutocomplete* box = reservation->GetUserBox();
    // The text goes in before the answer arrives, because the answer's logins are matched against
    // what is typed. Here the only login equals it exactly and is chosen without a select event.
    box->SetText("<b>bo</b>");
    TEV::AutocompleteLoginResponseMessage answer;
    answer.SetLogins({{9, Kiln::String("<b>bo</b>")}});
    box->ProcessAutocompleteResponse(answer);
    ASSERT_TRUE(reservation->GetSubmitButton()->IsEnabled()) << "the exact login was chosen";
    TEV::UIButtonEvent push;
    reservation->ProcessGesture(reservation->GetSubmitButton()->GetAccepterFace(), &push);
    // The reservation is stored under the login as typed, while the label on the seat shows it
    // with its angle brackets escaped. Keeping the two forms apart lets the seat be given back
    // later.
    EXPECT_EQ(dialog->GetReservations().count(Kiln::String("<b>bo</b>")), 1u);
    EXPECT_STREQ(dialog->GetSlotLabel(2)->GetText().c_str(), "&lt;b&gt;bo&lt;/b&gt;");
    // Another kind gives the seat back, found by the login, not by the shown text.
    Dialog::Choose(dialog->GetSlotList(2), 1);
    // Entry 1 of seat 2 means optional, so the select event has to drop the reservation and clear
    // the label.
    dialog->ProcessGesture(dialog->GetSlotList(2)->GetAccepterFace(), &select);
    EXPECT_TRUE(dialog->GetReservations().empty());
    EXPECT_STREQ(dialog->GetSlotLabel(2)->GetText().c_str(), "");
}

// ---- Layout and list host ----

TEST_F(CreateDialogLookTest, TheDialogLaysItselfOutOnItsFixedGrid)
{
    Ptr<Dialog> dialog = Open();
    // The cell size for four seats: 1500 - 80 - 30 = 1390, a quarter of it is 347.5, less the gap
    // of 30 leaves 317.5.
    const float c = ((1500.0f - 80) - 30) / 4 - 30;
    EXPECT_FLOAT_EQ(Dialog::GetSlotCellSize(1500, 4), c);
    EXPECT_FLOAT_EQ(dialog->GetPanelA()->GetX(), 75);
    EXPECT_FLOAT_EQ(dialog->GetPanelA()->GetY(), 370);
    // The parents are checked together with the places because a list's position counts from the
    // panel it lies in, not from the dialog.
    EXPECT_EQ(dialog->GetSynchroList()->GetParent(), dialog->GetPanelA());
    EXPECT_EQ(dialog->GetSpeedList()->GetParent(), dialog->GetPanelA());
    EXPECT_EQ(dialog->GetAutostartList()->GetParent(), dialog->GetPanelB());
    EXPECT_FLOAT_EQ(dialog->GetDeckList()->GetY(), 210);
    EXPECT_FLOAT_EQ(dialog->GetFlightList(3)->GetX(), 420);
    EXPECT_FLOAT_EQ(dialog->GetSlotPanel()->GetY(), 1000);
    // This panel is placed from the bottom edge: 1850 - 220 - 240 = 1390. A taller dialog would
    // move it down.
    EXPECT_FLOAT_EQ(dialog->GetPanelB()->GetY(), 1850 - 220 - 240);
    EXPECT_FLOAT_EQ(dialog->GetAutostartList()->GetX(), 50);
    float x = 80;
    // Seats start at 80 and step by cell plus gap, 347.5: 80, 427.5, 775 and 1122.5. The last one
    // ends at 1440, inside the 1500. Each label starts 10 to the left of its seat, at a height of
    // 307.5.
    for (int i = 0; i < 4; ++i, x += c + 30) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dialog->GetSlotList(i)->GetParent(), dialog->GetSlotPanel());
        EXPECT_FLOAT_EQ(dialog->GetSlotList(i)->GetX(), x);
        EXPECT_FLOAT_EQ(dialog->GetSlotList(i)->GetWidth(), c);
        EXPECT_FLOAT_EQ(dialog->GetSlotLabel(i)->GetX(), x - 10);
        EXPECT_FLOAT_EQ(dialog->GetSlotLabel(i)->GetY(), c - 10);
    }
    EXPECT_STREQ(dialog->GetListContainer()->GetName().c_str(), "_dropdownBg");
    // The suggested name is built from the login "ann" set up by the fixture.
    EXPECT_STREQ(dialog->GetNameBox()->GetText().c_str(), "ann's game");
}

TEST_F(CreateDialogLookTest, TheListHostFitsTheEntriesUpToTheScreenHeight)
{
    struct Case {
        int entries;
        float screen;
        float height;
    };
    // Height is entries * 230 + 50: two give 510, six give 1430. On a screen of 1200.7 the six are
    // cut to 1200, a whole number, and an empty list keeps the margin of 50. The width is 1200 +
    // 50 throughout.
    for (const Case& c : {Case{2, 2048, 510}, Case{6, 2048, 1430}, Case{6, 1200.7f, 1200}, Case{0, 900, 50}}) {
        float w = 0;
        float h = 0;
        Dialog::GetListHostSize(c.entries, 1200, 230, c.screen, w, h);
        EXPECT_FLOAT_EQ(w, 1250);
        EXPECT_FLOAT_EQ(h, c.height) << c.entries << " entries on " << c.screen;
    }
    // Opening the deck list sizes the host and centres it in the dialog.
    Ptr<Dialog> dialog = Open();
    // The host has to have its size before the list unfolds, so the event sent ahead of opening is
    // the one that sets it.
    TEV::UIPreOpenEvent preOpen;
    EXPECT_TRUE(dialog->ProcessGesture(dialog->GetDeckList()->GetAccepterFace(), &preOpen));
    TEV::Area* host = dialog->GetListContainer();
    EXPECT_FLOAT_EQ(host->GetWidth(), 1250);
    // More than the bare margin, so at least one deck was counted; the number of decks is left
    // open.
    EXPECT_GT(host->GetHeight(), 50);
    // The middle of the 1500 wide dialog; with a host of 1250 its left edge lies at 125.
    EXPECT_FLOAT_EQ(host->GetX() + host->GetWidth() / 2, 750);
}

TEST_F(CreateDialogLookTest, TheLockedGameTypeExplainsItselfOnlyInALiveGame)
{
    Ptr<Dialog> dialog = Open();
    TEV::UIDisabledTapEvent tap;
    // The tap counts as handled even when there is nothing to explain, so the return value alone
    // does not tell whether a message was shown.
    EXPECT_TRUE(dialog->ProcessGesture(dialog->GetSynchroList()->GetAccepterFace(), &tap));
    EXPECT_FALSE(game->GetMessageWindow().shown);
    // A live session with the player's own account among its users. Its id 40 is also its key in
    // the lobby's running sessions below.
    Ptr<TEV::MultiplayerSession> live = new TEV::MultiplayerSession(40, "live");
    live->isLive = true;
    live->SetState(1);
    live->users.push_back(new TEV::LobbyOnlineAccount(profile->onlineAccount.Get()));
    lobby->runningSessions[40] = live;
    EXPECT_TRUE(dialog->ProcessGesture(dialog->GetSynchroList()->GetAccepterFace(), &tap));
    EXPECT_TRUE(game->GetMessageWindow().shown);
    EXPECT_STREQ(game->GetMessageWindow().title.c_str(), "Info");
    game->CloseMessageWindow();
}

// ---- Reservation dialog ----

TEST_F(CreateDialogLookTest, TheReservationDialogKeepsItsSizeAndLayerAndWaitsForAPick)
{
    Ptr<KQ::KQReservationDialog> reservation = new KQ::KQReservationDialog(7);
    reservation->InitUI();
    // Narrower than the content, equal to it and wider: the content stays 1000 by 600, and the
    // buttons inside do not move either.
    for (float asked : {500.0f, 1000.0f, 2400.0f}) {
        reservation->SetSize(asked, 400);
        EXPECT_FLOAT_EQ(reservation->GetContent()->GetWidth(), 1000);
        EXPECT_FLOAT_EQ(reservation->GetContent()->GetHeight(), 600);
        EXPECT_FLOAT_EQ(reservation->GetSubmitButton()->GetX(), 525);
        EXPECT_FLOAT_EQ(reservation->GetCloseButton()->GetX(), 920);
    }
    EXPECT_STREQ(reservation->GetQuestion()->GetText().c_str(), "Who is this seat for?");
    // The parent's layer plus one, the highest layer at most.
    for (const auto& [parentLayer, frameLayer] : {std::pair{-1, 0}, std::pair{3, 4}, std::pair{7, 7}}) {
        Ptr<TEV::Area> parent = new TEV::Area;
        parent->SetDrawLayer(parentLayer);
        // The layer is taken from the parent on being added, so the parent gets its own layer
        // first. From 3 the content goes to 4, from -1 to 0, and 7 stays 7.
        parent->Add(Ptr<TEV::Component>(reservation.Get()));
        EXPECT_EQ(reservation->GetContent()->GetDrawLayer(0), frameLayer) << "parent on " << parentLayer;
        // Taken out again so that the next round can add the same dialog to a new parent.
        reservation->RemoveFromParent();
    }
    EXPECT_FALSE(reservation->GetSubmitButton()->IsEnabled());
    TEV::UserFindAutocomplete* box = reservation->GetUserBox();
    box->SetText("al");
    TEV::AutocompleteLoginResponseMessage answer;
    // The typed "al" equals the login of id 7, the user the dialog was made for, and that one is
    // left out. Only "alma" remains, which is no exact match, so nothing is chosen yet.
    answer.SetLogins({{12, Kiln::String("alma")}, {7, Kiln::String("al")}});
    box->ProcessAutocompleteResponse(answer);
    EXPECT_FALSE(reservation->GetSubmitButton()->IsEnabled()) << "the user's own login is never offered";
    TEV::UIOnSelectEvent picked;
    // An inexact suggestion needs this explicit pick before the seat can be submitted.
    reservation->ProcessGesture(box->GetAccepterFace(), &picked);
    EXPECT_TRUE(reservation->GetSubmitButton()->IsEnabled());
}

// ---- Find-user field ----

TEST_F(CreateDialogLookTest, TheFieldsTypeDecidesWhomItSuggests)
{
    // One user for each kind of relation; id 99 used below gets none and stands for a stranger.
    Relate(20, TEV::Relation::Friend);
    Relate(21, TEV::Relation::Ignored);
    Relate(22, TEV::Relation::RequestForMe);
    Relate(23, TEV::Relation::Requested);
    // Self, friend, ignored, requester, one asked by the player, unknown.
    const int ids[] = {7, 20, 21, 22, 23, 99};
    struct Case {
        // Entry i tells whether ids[i] is suggested, so the two arrays must keep the same length
        // and order.
        TEV::UserFindAutocomplete::Type type;
        bool shown[6];
    };
    // No type suggests the player. Type 1 also leaves out the ignored user, type 2 the friend and
    // the requester as well, and type 0 nobody else. The user already asked and the stranger are
    // shown by all three.
    const Case cases[] = {{TEV::UserFindAutocomplete::Type(1), {false, true, false, true, true, true}},
                          {TEV::UserFindAutocomplete::Type(2), {false, false, false, false, true, true}},
                          {TEV::UserFindAutocomplete::Type(0), {false, true, true, true, true, true}}};
    for (const Case& c : cases) {
        Ptr<TEV::UserFindAutocomplete> field = new TEV::UserFindAutocomplete(c.type, 7, 255, 255, 255);
        for (size_t i = 0; i < std::size(ids); ++i)
            EXPECT_EQ(field->ShowID(ids[i]), c.shown[i]) << "type " << int(c.type) << " id " << ids[i];
    }
}

}  // namespace create_dialog_look_test
