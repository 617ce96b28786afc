// The create-session dialog: what "Create Game" writes into the new session for every kind
// of seat, the two numberings of seat choices and kinds, reserving a seat through the
// reservation dialog (refusals, closing without an answer, the back key), the order in which
// the back key puts things away, the create button, and the colours and texts of the
// reservation and confirm dialogs and of the seat lists.
#include "../Kiln/KilnTextTestSupport.h"
#include "TEVCreateSessionDialogFixture.h"
#include "TEVPointerFixture.h"
#include "TEVUITestWidgets.h"

#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVUITextArea.h"

#include "Kiln/KilnConfig.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace create_session_dialog_test {

using TEV::CreateSessionDialog;
using TEV::MultiplayerLobbyV2;
using Reservations = std::map<std::string, int>;

// Account id of the signed-in player. The tests reserve seats under 42 and 43, so a reserved
// player is never the same id as the host.
constexpr int kAnn = 7;

// Puts one dialog at a time into the pointer fixture's scene, over a lobby with a signed-in
// account and a spy in place of the overlay. The helpers turn the dialog's state into standard
// strings, ints and maps, which gtest can compare and print.
class CreateSessionDialogTest : public PointerFixture {
protected:
    void SetUp() override
    {
        PointerFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the rest would go on with a half-built scene.
        if (HasFatalFailure())
            return;
        // The text manager's scope has to exist before the font is added to it, and before a
        // dialog makes its first label.
        managerScope = std::make_unique<texttest::ManagerScope>();
        texttest::manager().Add(new texttest::NamedFont("plain", texttest::MakeFont()));
        // Must be the name the font was added under in the line above, since the default font is
        // looked up by name.
        TEV::UIManager::Get()->defaultFont = "plain";
        lobby = new TEV::LobbyData(false, true, nullptr);
        account = new Kiln::OnlineAccount(kAnn);
        account->login = "ann";
        lobby->ChangeOnlineAccount(account);
        spy = new TEV::test::OverlaySpy;
    }
    void TearDown() override
    {
        // The dialog was built from plain pointers to the lobby and the spy, so it is let go
        // before them. The text manager goes last, after the base class has taken the scene down
        // with whatever text is still in it.
        dialog = nullptr;
        spy = nullptr;
        lobby = nullptr;
        PointerFixture::TearDown();
        managerScope.reset();
    }
    // Builds a dialog, sizes it and hangs it in the scene, and returns a driver for it. The scene
    // keeps its own reference, so a test that calls this in a loop must remove the old dialog from
    // its parent first, or the two would lie on top of each other. An offline call replaces the
    // lobby for good: a later make() in the same test would be offline as well.
    TEV::test::CreateSessionDriver make(bool online = true)
    {
        // The old lobby is told that the account is leaving before it is replaced. The new one is
        // never given an account, which is what makes the dialog offline.
        if (!online)
            lobby->OnlineAccountRemoved(account);
        if (!online)
            lobby = new TEV::LobbyData(false, true, nullptr);
        dialog = new CreateSessionDialog(lobby.Get(), spy.Get(), 4);
        dialog->InitUI();
        dialog->SetSize(1500, 1000);
        scene->GetRoot()->Add(Ptr<TEV::Component>(dialog.Get()));
        return {dialog.Get()};
    }
    // The settings "Create Game" writes, as text.
    std::map<std::string, std::string> created()
    {
        // Reading the settings means really pressing the button, so this works once per dialog:
        // the press submits it and leaves the button disabled.
        TEV::test::CreateSessionDriver{dialog.Get()}.press(dialog.Get(), dialog->GetSubmitButton());
        std::map<std::string, std::string> out;
        // Without a session or settings the result is an empty map, so the caller's comparison
        // fails with a readable difference instead of a crash.
        TEV::MultiplayerSession* session = dialog->GetNewSession();
        if (!session || !session->GetSettings())
            return out;
        // Flags as words, numbers and names as they read.
        for (const auto& [key, node] : session->GetSettings()->GetNodes())
            out[key.c_str()] = node->GetType() == Kiln::Config::TYPE_BOOL ? (node->AsBool() ? "true" : "false")
                                                                          : node->AsString().c_str();
        return out;
    }
    Reservations reservations() const
    {
        Reservations out;
        for (const auto& [login, id] : dialog->GetReservations())
            out[login.c_str()] = id;
        return out;
    }
    std::string label(int slot) const { return dialog->GetSlotLabel(slot)->GetText().c_str(); }
    // An index into that seat's list, not a kind of seat: choice 1 means Reserved on slot 1 but
    // Optional on slot 2.
    int choice(int slot) const { return CreateSessionDialog::GetChoice(dialog->GetSlotList(slot)); }

    std::unique_ptr<texttest::ManagerScope> managerScope;
    Ptr<TEV::LobbyData> lobby;
    Ptr<Kiln::OnlineAccount> account;
    Ptr<TEV::test::OverlaySpy> spy;
    Ptr<CreateSessionDialog> dialog;
};

// The whole settings map is compared, so a key too many fails just like a missing or wrong one.
// Each case starts from a new dialog and changes only what differs from the defaults.
TEST_F(CreateSessionDialogTest, CreateGameWritesEveryKindOfSeat)
{
    struct Reserve {
        // Counted from 0, while the case names count seats from 1: "slot 2 reserved" is index 1
        // here.
        int slot;
        const char* login;
        int userId;
    };
    struct Case {
        const char* name;
        int synchro;
        // Choice indices for the seats with index 1, 2 and 3. Seat 0 is the host's and is not
        // chosen.
        int slot2, slot3, slot4;
        std::vector<Reserve> reserved;
        // One entry for each seat that is not closed, in seat order. The length of this list is
        // also the expected maxPlayers of the session.
        std::vector<const char*> users;  // "user_1", "user_2", ...
        const char* requiredPlayers;
        const char* maxPlayers;
        const char* speed;
        const char* live;
    };
    // In the second case seat index 2 is closed (choice 3) and index 3 is required (choice 0). The
    // closed seat gets no entry and the next one moves up, so user_3 describes the last seat and
    // maxPlayers is 3. The two reserved cases differ in required_players: required, reserved,
    // required, optional gives 3, but required, required, reserved, optional gives 2, because a
    // reservation counts on the second seat and not on the third.
    const Case cases[] = {
        {"defaults", 0, 0, 1, 1, {}, {"required", "required", "optional", "optional"}, "2", "4", "2", "true"},
        {"slot 3 closed, slot 4 required", 0, 0, 3, 0, {}, {"required", "required", "required"}, "3", "3", "2", "true"},
        {"slot 2 reserved counts",
         0,
         1,
         0,
         1,
         {{1, "Mira", 42}},
         {"required", "reserved", "required", "optional"},
         "3",
         "4",
         "2",
         "true"},
        {"slot 3 reserved does not",
         0,
         0,
         2,
         1,
         {{2, "Mira", 42}},
         {"required", "required", "reserved", "optional"},
         "2",
         "4",
         "2",
         "true"},
        {"asynchronous", 1, 0, 1, 1, {}, {"required", "required", "optional", "optional"}, "2", "4", "2", "false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto drive = make();
        if (c.synchro != 0)
            drive.choose(dialog->GetSynchroList(), c.synchro);
        const int choices[] = {c.slot2, c.slot3, c.slot4};
        // Seats that already show the wanted choice are left alone, so the defaults are tested as
        // the dialog set them. For a seat to be reserved, this choice already opens the
        // reservation dialog, and the loop below fills it in.
        for (int slot = 1; slot < 4; ++slot)
            if (choices[slot - 1] != choice(slot))
                drive.chooseSlot(slot, choices[slot - 1]);
        for (const Reserve& r : c.reserved) {
            drive.reserve(r.slot, r.login, r.userId);
            // Confirming the reservation must leave the list on its Reserved choice. If it fell
            // back, the expected settings below would describe another set of seats, so the test
            // stops here.
            ASSERT_EQ(choice(r.slot), choices[r.slot - 1]);
        }
        std::map<std::string, std::string> expected{{"required_players", c.requiredPlayers},
                                                    {"maxPlayers", c.maxPlayers},
                                                    {"speed", c.speed},
                                                    {"is_live", c.live}};
        // The keys count from 1: users[0] is expected under user_1.
        for (size_t i = 0; i < c.users.size(); ++i)
            expected["user_" + std::to_string(i + 1)] = c.users[i];
        // This presses "Create Game", so it has to come before the session is read below.
        EXPECT_EQ(created(), expected);
        TEV::MultiplayerSession* session = dialog->GetNewSession();
        // The name box was not touched, so this is the default name made from the account's login.
        EXPECT_EQ(session->GetName(), Kiln::String("ann's game"));
        EXPECT_EQ(session->isLive, c.synchro == 0);
        EXPECT_EQ(session->maxPlayers, int(c.users.size()));
        ASSERT_EQ(session->reservations.size(), c.reserved.size());
        for (const Reserve& r : c.reserved) {
            const TEV::Reservation* kept = session->GetReservation(r.userId);
            ASSERT_TRUE(kept);
            // The session keeps who is reserved but not where: slotId is -1 although the seat was
            // picked by index.
            EXPECT_EQ(kept->slotId, -1);
        }
        // Takes the finished dialog out of the scene before the next case adds its own.
        dialog->RemoveFromParent();
    }
}

// The live list has four speeds and starts on "NormalLive", the asynchronous one has six and
// starts on "Slow Fast". The check goes through the preview text, because an index alone would not
// tell which list it belongs to.
TEST_F(CreateSessionDialogTest, SwitchingToAsynchronousRefillsTheSpeedsOnTheMiddleChoice)
{
    const auto drive = make();
    auto* speeds = static_cast<TEV::UIBigPreviewDropdown*>(dialog->GetSpeedList()->GetAdapter());
    EXPECT_EQ(speeds->GetCount(), 4);
    EXPECT_EQ(speeds->GetItem(CreateSessionDialog::GetChoice(dialog->GetSpeedList())).previewText,
              Kiln::String("NormalLive"));
    // Moves the speed off its default first. If the switch merely kept the old index, the list
    // would then stand on its first entry and the check below would fail.
    drive.choose(dialog->GetSpeedList(), 0);
    drive.choose(dialog->GetSynchroList(), 1);
    // Fetched again, so the checks do not rely on the switch keeping the same adapter object.
    speeds = static_cast<TEV::UIBigPreviewDropdown*>(dialog->GetSpeedList()->GetAdapter());
    EXPECT_EQ(speeds->GetCount(), 6);
    EXPECT_EQ(speeds->GetItem(CreateSessionDialog::GetChoice(dialog->GetSpeedList())).previewText,
              Kiln::String("Slow Fast"));
    // Two choices were made, the speed and the synchro mode, hence two. Nothing has been displayed
    // up to here, so the open event below accounts for the single display.
    EXPECT_EQ(spy->hidden, 2) << "every choice closes the overlay";
    drive.send(dialog->GetSpeedList(), TEV::UIOpenEvent::CLASS_NAME);
    EXPECT_EQ(spy->displayed, 1);
}

// The two translations are not inverses of each other, so each has its own table. They depend on
// the class-wide _aiAllowed, which is set before every row because a row must not inherit it from
// the one before.
TEST(CreateSessionSlotKinds, ChoicesAndKindsTranslateBothWays)
{
    using S = MultiplayerLobbyV2::SlotStatus;
    constexpr S R = MultiplayerLobbyV2::SLOT_REQUIRED, V = MultiplayerLobbyV2::SLOT_RESERVED,
                O = MultiplayerLobbyV2::SLOT_OPTIONAL, C = MultiplayerLobbyV2::SLOT_CLOSED,
                A = MultiplayerLobbyV2::SLOT_AI;
    struct Row {
        bool ai;
        int slot;
        std::vector<S> byChoice;  // choices 0, 1, 2, ...
    };
    // Slot 0 is required whatever is chosen, and slot 1 is reserved for every choice but 0. On
    // slot 2 choice 3 means Closed without AI seats and AI with them, while 4 is Closed in both.
    // Choice 5 lies past the end and falls back to Required.
    const Row rows[] = {
        {false, 0, {R, R, R, R, R}},
        {false, 1, {R, V, V, V, V}},
        {false, 2, {R, O, V, C, C, R}},
        {true, 2, {R, O, V, A, C, R}},
    };
    for (const Row& row : rows) {
        CreateSessionDialog::_aiAllowed = row.ai;
        for (size_t choice = 0; choice < row.byChoice.size(); ++choice)
            EXPECT_EQ(CreateSessionDialog::TranslateSlotSelection(row.slot, int(choice)), row.byChoice[choice])
                << "slot " << row.slot << " choice " << choice << " ai " << row.ai;
    }
    struct Back {
        bool ai;
        int slot;
        S status;
        int choice;
    };
    // A kind that a seat does not offer still gets a valid choice. Optional on slot 1 gives 1,
    // which translates back to Reserved, and AI on slot 2 gives 3 when AI is not allowed, the same
    // choice as Closed.
    const Back back[] = {
        {false, 0, V, 0}, {false, 0, C, 0}, {false, 1, R, 0}, {false, 1, O, 1}, {false, 1, V, 1}, {false, 2, R, 0},
        {false, 2, O, 1}, {false, 2, V, 2}, {false, 2, C, 3}, {false, 2, A, 3}, {true, 2, C, 4},  {true, 2, A, 3},
    };
    for (const Back& b : back) {
        CreateSessionDialog::_aiAllowed = b.ai;
        EXPECT_EQ(CreateSessionDialog::TranslateSlotStatusToSelection(b.slot, b.status), b.choice)
            << "slot " << b.slot << " status " << int(b.status) << " ai " << b.ai;
    }
    // The flag outlives this test, so it is put back for the dialogs that other tests build in the
    // same process.
    CreateSessionDialog::_aiAllowed = false;
    // An AI seat is written as "reserved", and a value outside the enumeration, here 9, as
    // "optional".
    const std::pair<S, const char*> names[] = {{R, "required"}, {V, "reserved"}, {A, "reserved"},
                                               {C, "closed"},   {O, "optional"}, {S(9), "optional"}};
    for (const auto& [status, name] : names)
        EXPECT_EQ(CreateSessionDialog::TranslateSlotStatusToName(status), Kiln::String(name));
    // Parsing does know "ai", so an AI seat does not survive a round trip through its name. The
    // match is case-sensitive: "Required" is an unknown word and, like the empty string, becomes
    // Optional.
    const std::pair<const char*, S> parsed[] = {{"required", R}, {"optional", O}, {"closed", C},  {"reserved", V},
                                                {"ai", A},       {"", O},         {"Required", O}};
    for (const auto& [name, status] : parsed)
        EXPECT_EQ(MultiplayerLobbyV2::GetSlotStatusFromString(Kiln::String(name)), status) << name;
}

TEST_F(CreateSessionDialogTest, ConfirmingAReservation)
{
    struct Earlier {
        int slot;
        const char* login;
    };
    struct Case {
        const char* name;
        std::vector<Earlier> earlier;  // reservations made before, in order
        const char* typed;             // on slot 3 (index 2)
        std::string label;
        // A refused login puts the list back to the choice it had before the reservation dialog
        // opened: 1 on an untouched seat, 2 on a seat that was already reserved.
        int choice;
        Reservations reservations;
    };
    // A refusal differs by seat. The own login on a reserved seat removes Mira's reservation, yet
    // the seat stays on choice 2 with an empty label. A login that holds another seat is refused
    // here and keeps its reservation there.
    const Case cases[] = {
        {"a new login", {}, "Mira", "Mira", 2, {{"Mira", 42}}},
        // The login is kept as typed and shown escaped: the label reads markup.
        {"markup is kept as typed", {}, "<b>Mira</b>", "&lt;b&gt;Mira&lt;/b&gt;", 2, {{"<b>Mira</b>", 42}}},
        {"one's own login", {}, "ann", "", 1, {}},
        {"an empty login names nobody", {}, "", "", 1, {}},
        {"a login reserved on another seat", {{1, "Mira"}}, "Mira", "", 1, {{"Mira", 42}}},
        {"another login on a reserved seat", {{2, "Mira"}}, "Zed", "Zed", 2, {{"Zed", 42}}},
        {"one's own login on a reserved seat", {{2, "Mira"}}, "ann", "", 2, {}},
        {"the seat's own login again", {{2, "Mira"}}, "Mira", "Mira", 2, {{"Mira", 42}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto drive = make();
        // All reservations use id 42, Zed's as well as Mira's, so the expected maps differ by
        // login alone.
        for (const Earlier& e : c.earlier)
            drive.reserve(e.slot, e.login, 42);
        drive.reserve(2, c.typed, 42);
        EXPECT_EQ(label(2), c.label);
        EXPECT_EQ(choice(2), c.choice);
        EXPECT_EQ(reservations(), c.reservations);
        dialog->RemoveFromParent();
    }
}

TEST_F(CreateSessionDialogTest, OfflineThereIsNoReservationAndTheNameIsTheOfflinePlayers)
{
    // The offline player has two texts: the seat shows "Offline", while the default game name is
    // built from "Offline Player".
    const auto drive = make(false);
    EXPECT_EQ(label(0), "Offline");
    EXPECT_EQ(std::string(dialog->GetNameBox()->GetText().c_str()), "Offline Player's game");
    EXPECT_EQ(dialog->GetNameBox()->GetMaxLength(), CreateSessionDialog::kNameMaxLength);
    // The driver goes through the same steps as online, but without an account nothing may be
    // recorded and the seat keeps its empty label.
    drive.reserve(1, "Mira", 42);
    EXPECT_TRUE(reservations().empty());
    EXPECT_EQ(label(1), "");
}

// These steps share one dialog, so each begins with the seats as the step before left them.
TEST_F(CreateSessionDialogTest, ClosingBackingOutAndUnreservingASeat)
{
    auto drive = make();
    EXPECT_EQ(label(0), "ann");
    // Closed with its close button: the seat goes back to Optional.
    drive.chooseSlot(2, 2);
    ASSERT_TRUE(dialog->GetReservationDialog());
    drive.press(dialog->GetReservationDialog(), dialog->GetReservationDialog()->GetCloseButton());
    EXPECT_EQ(choice(2), 1);
    // Removed by the back key: the seat stays Reserved, with no name.
    drive.chooseSlot(2, 2);
    EXPECT_TRUE(dialog->ProcessBackButton());
    EXPECT_FALSE(dialog->GetReservationDialog());
    EXPECT_EQ(choice(2), 2);
    EXPECT_EQ(label(2), "");
    // Optional or Closed on a reserved seat gives its reservation up.
    drive.reserve(2, "Mira", 42);
    drive.reserve(3, "Zed", 43);
    drive.chooseSlot(2, 1);
    // Choice 3 is Closed as long as AI seats are not allowed. With them it would be the AI choice,
    // and Closed would be 4.
    drive.chooseSlot(3, 3);
    EXPECT_EQ(label(2), "");
    EXPECT_EQ(label(3), "");
    EXPECT_TRUE(reservations().empty());
    // Reserving again needs a new confirmation: closing restores the choice of the opening.
    drive.reserve(1, "Mira", 42);
    // The seat is already on choice 1, and picking it again still opens the dialog. The choice to
    // restore is therefore Reserved itself, so Mira keeps the seat.
    drive.chooseSlot(1, 1);
    drive.press(dialog->GetReservationDialog(), dialog->GetReservationDialog()->GetCloseButton());
    EXPECT_EQ(choice(1), 1);
    EXPECT_EQ(label(1), "Mira");
}

TEST_F(CreateSessionDialogTest, TheBackKeyPutsAwayTheReservationDialogThenTheOpenLists)
{
    const auto drive = make();
    drive.chooseSlot(2, 2);
    ASSERT_TRUE(dialog->GetReservationDialog());
    // Opened directly and not through the driver, so that all three lists are open together
    // beneath the reservation dialog.
    for (TEV::UIDropdown* list : {dialog->GetSlotList(3), dialog->GetSynchroList(), dialog->GetSpeedList()}) {
        list->Open();
        ASSERT_TRUE(list->IsOpen());
    }
    // The reservation dialog goes first although the lists were opened after it. One press puts
    // away one thing, and true means that the key was used up.
    EXPECT_TRUE(dialog->ProcessBackButton());
    EXPECT_FALSE(dialog->GetReservationDialog());
    // The reverse of the order in which the lists were opened above.
    const std::vector<TEV::UIDropdown*> order{dialog->GetSpeedList(), dialog->GetSynchroList(), dialog->GetSlotList(3)};
    for (size_t k = 0; k < order.size(); ++k) {
        EXPECT_TRUE(dialog->ProcessBackButton());
        // After press k the lists 0 to k are closed and the later ones still open: the first press
        // closes the speed list and leaves the other two.
        for (size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(order[i]->IsOpen(), i > k) << "back " << k << ", list " << i;
    }
    EXPECT_FALSE(dialog->ProcessBackButton()) << "nothing left: the lobby closes the dialog";
}

TEST_F(CreateSessionDialogTest, CreateGameNeedsANameAndSubmitsOnce)
{
    const auto drive = make();
    std::vector<std::string> log;
    // Writes its own name and the event's class into the log, so the comparison at the end shows
    // both that the event arrived and that it arrived once.
    Ptr<TEV::test::LogListener> listener = new TEV::test::LogListener("lobby", &log);
    dialog->RegisterListener(TEV::UIDialogSubmitEvent::CLASS_NAME, listener.Get());
    TEV::UIInputChangeEvent change;
    TEV::UIInputBox* name = dialog->GetNameBox();
    EXPECT_TRUE(dialog->GetSubmitButton()->IsEnabled());
    name->SetText("");
    // The text is set from code, so the change event that typing would bring is sent by hand. The
    // dialog decides on the button when it gets that event.
    dialog->ProcessGesture(name->GetAccepterFace(), &change);
    EXPECT_FALSE(dialog->GetSubmitButton()->IsEnabled());
    name->SetText("N");
    dialog->ProcessGesture(name->GetAccepterFace(), &change);
    EXPECT_TRUE(dialog->GetSubmitButton()->IsEnabled());
    drive.press(dialog.Get(), dialog->GetSubmitButton());
    // Disabled by the press itself, so a second press cannot submit the same game again.
    EXPECT_FALSE(dialog->GetSubmitButton()->IsEnabled());
    ASSERT_TRUE(dialog->GetNewSession());
    EXPECT_EQ(dialog->GetNewSession()->GetName(), Kiln::String("N"));
    EXPECT_EQ(log, std::vector<std::string>{"lobby:UIDialogSubmitEvent"});
    EXPECT_FALSE(dialog->IsShown());
}

TEST_F(CreateSessionDialogTest, TypingAfterASuggestionDisablesConfirmUntilTheNextOne)
{
    const auto drive = make();
    // On slot 1 choice 1 is Reserved, which opens the reservation dialog.
    drive.chooseSlot(1, 1);
    TEV::ReservationDialog* reservation = dialog->GetReservationDialog();
    ASSERT_TRUE(reservation);
    EXPECT_FALSE(reservation->GetSubmitButton()->IsEnabled());
    // Only picks the suggestion and leaves the dialog open, unlike reserve(), which goes on to
    // confirm.
    drive.pick("Mira", 42);
    EXPECT_TRUE(reservation->GetSubmitButton()->IsEnabled());
    EXPECT_EQ(reservation->GetUserBox()->GetSelectedUserId(), 42);
    TEV::UIInputChangeEvent change;
    // The text has not changed. The event alone makes the earlier pick invalid, since a confirmed
    // name has to belong to a chosen user.
    reservation->ProcessGesture(reservation->GetUserBox()->GetAccepterFace(), &change);
    EXPECT_FALSE(reservation->GetSubmitButton()->IsEnabled());
    EXPECT_EQ(std::string(reservation->GetSubmitButton()->GetText().c_str()), "Confirm");
}

TEST_F(CreateSessionDialogTest, SeatListsAreColouredByTheKindEachChoiceMeans)
{
    make();
    // Asks the list's adapter for the face of one item and reads its background. The cast holds
    // only while the seat lists use a SlotTypeAdapter.
    const auto colour = [&](int slot, int item) {
        auto* adapter = static_cast<TEV::SlotTypeAdapter*>(dialog->GetSlotList(slot)->GetAdapter());
        Ptr<TEV::Component> face = adapter->GetPreviewComponent(item, nullptr, dialog->GetSlotList(slot), false);
        const CIwColour c = static_cast<TEV::Area*>(face.Get())->GetBgColor();
        return std::vector<int>{c.r, c.g, c.b, c.a};
    };
    // Red, green, blue, alpha. The closed colour has alpha 0, so its red is in the data but
    // nothing of it shows.
    const std::vector<int> required{41, 80, 109, 255}, reserved{170, 121, 57, 255}, optional{73, 109, 137, 255},
        closed{128, 21, 21, 0};
    EXPECT_EQ(colour(0, 0), required);
    EXPECT_EQ(colour(1, 0), required);
    // The same item index has a different colour on slot 2 below: the colour follows the
    // translated kind, not the position in the list.
    EXPECT_EQ(colour(1, 1), reserved);
    EXPECT_EQ(colour(2, 0), required);
    EXPECT_EQ(colour(2, 1), optional);
    EXPECT_EQ(colour(2, 2), reserved);
    EXPECT_EQ(colour(3, 3), closed);

    Ptr<TEV::ConfirmDialog> ask = new TEV::ConfirmDialog("Kick Mira?");
    ask->InitUI();
    ask->SetSize(600, 400);
    EXPECT_EQ(std::string(ask->GetSubmitButton()->GetText().c_str()), "Yes");
    EXPECT_EQ(std::string(ask->GetNoButton()->GetText().c_str()), "No");
    EXPECT_EQ(ask->GetSubmitButton()->GetX(), 380);
    EXPECT_EQ(ask->GetNoButton()->GetX(), 20);
    const CIwColour frame = ask->GetContent()->GetBgColor();
    // The frame has the same colour as a required seat.
    EXPECT_EQ((std::vector<int>{frame.r, frame.g, frame.b, frame.a}), (std::vector<int>{41, 80, 109, 255}));
    const CIwColour yes = ask->GetSubmitButton()->GetNormalBgColor();
    EXPECT_EQ((std::vector<int>{yes.r, yes.g, yes.b, yes.a}), (std::vector<int>{18, 54, 82, 255}));
    EXPECT_TRUE(ask->Is(TEV::UIConfirmDialog::CLASS_NAME));
}

}  // namespace create_session_dialog_test
