// The game's create-session dialog: its lists and defaults, the settings mapping it writes for
// each kind of choice, the per-profile file it keeps and restores, and the game's reading of
// the same mapping when an online game starts.
#include "KQSessionFixture.h"

#include "KQCreateKQSessionDialog.h"
#include "KQGame.h"
#include "KQInfoWindow.h"
#include "KQMissionDescription.h"
#include "KQMissionPickerItem.h"
#include "KQMissionsAdapter.h"
#include "KQMultiplayerLobbyV2.h"

#include "TEV/TEVLobbyData.h"
#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVOnlineSessionDescription.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVCountDownTimer.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUIDropdown.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnTime.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "s3eTimer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace create_session_test {

using Dialog = KQ::CreateKQSessionDialog;
using Lobby = TEV::MultiplayerLobbyV2;

// The settings as text, one "key: value" per scalar; sequences as "[a, b]".
std::map<std::string, std::string> Flatten(const Kiln::ConfigMapping& settings)
{
    // Null nodes and nested mappings get no entry here, so to a caller that asks count(key) such a
    // setting looks absent. Keys keep their spelling, and the map sorts them, so the order in
    // which the settings were written is lost.
    std::map<std::string, std::string> out;
    for (const auto& [key, node] : settings.GetNodes()) {
        if (!node)
            continue;
        // Tested before the scalar branch because a sequence is not a map either and would
        // otherwise be read as one string. Two plans "I" and "III" become "[I, III]", and an empty
        // sequence becomes "[]".
        if (node->IsSeq()) {
            std::string items;
            for (int i = 0; i < node->GetSize(); ++i)
                items += (i ? ", " : "") + std::string((*node)[i].AsString().c_str());
            out[key.c_str()] = "[" + items + "]";
        } else if (!node->IsMap()) {
            // Flags read "y" and "n".
            const std::string text = node->AsString().c_str();
            // Just the whole texts "y" and "n" are turned into words. Numbers stay as text, which
            // is why the expected tables below write a speed as "4".
            out[key.c_str()] = text == "y" ? "true" : text == "n" ? "false" : text;
        }
    }
    return out;
}

// Gives every test a game with a session, an active profile and a lobby. The profile and the
// lobby's account share the login "ann". The dialog keeps its choices in a file in that profile's
// directory, so two dialogs opened in one test influence each other through the disk, not just
// through the objects held here.
class CreateSessionDialogTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        game = new KQ::Game;
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        profiles = new TEV::Profiles;
        profile = new TEV::Profile(Kiln::String("ann"));
        // The profile is made active before the game receives the profiles. The dialog's save
        // files are looked for in this profile's directory, see SavePath.
        profiles->SetActiveProfileInMemory(profile.Get());
        game->SetProfiles(profiles);
        lobby = new TEV::LobbyData(false, true, nullptr);
        // Switched off before the account changes below, so that the change already happens with
        // it off.
        lobby->autoLoadLists = false;
        Ptr<Kiln::OnlineAccount> ann = new Kiln::OnlineAccount(7);
        ann->login = "ann";
        // Id 7 and login "ann" are repeated in PlayLive. The two must stay the same, or the
        // lobby's user would not be found among the live session's users.
        lobby->ChangeOnlineAccount(ann);
    }
    void TearDown() override
    {
        // Released by hand because the fixture's members are destroyed only after TearDown has
        // returned. Left to the destructor, they would outlive whatever the base fixture takes
        // down in its own TearDown.
        lobby = nullptr;
        profile = nullptr;
        profiles = nullptr;
        GameSessionFixture<KQ::Game>::TearDown();
    }

    // Runs the whole opening, at the end of which the saved choices are already in the lists.
    // Whatever should influence the opening, such as a saved file, a running live game or the
    // clock, must therefore be in place before the call.
    Ptr<Dialog> Open(bool missionMode = false, const std::vector<KQ::MultiplayerMissionInfo>& missions = {})
    {
        Ptr<Dialog> dialog = new Dialog(lobby.Get(), nullptr, missionMode);
        // The missions are handed over before InitUI, so the lists are built with the missions
        // known. Outside mission mode the call is made too, with an empty vector.
        dialog->CreateMissionPickers(missions);
        dialog->InitUI();
        dialog->SetSize(1500, 1850);
        return dialog;
    }
    std::string SavePath(bool missionMode = false) const
    {
        // No separator is added between the two parts: the directory and the file constant must
        // supply it between them. Each mode has a file name of its own, so the modes do not
        // overwrite each other's choices.
        return std::string(profile->GetProfileDirectory().c_str()) +
               (missionMode ? Dialog::kMissionSaveFile : Dialog::kSaveFile);
    }
    // A dialog without the choices an earlier one kept.
    Ptr<Dialog> OpenFresh()
    {
        // Loops that submit once per row need this, because a submission writes the file and the
        // next dialog would start from the previous row's choices. It covers the file of the
        // normal mode alone; tests in mission mode delete theirs themselves.
        Kiln::File::fileDelete(SavePath().c_str());
        return Open();
    }
    static std::map<std::string, std::string> Submit(Dialog& dialog)
    {
        // Besides filling the new session, this writes the save file, so a later Open in the same
        // test starts from these choices.
        dialog.SaveSettings();
        return Flatten(*dialog.GetNewSession()->GetSettings());
    }
    // The user plays in a running live session.
    void PlayLive()
    {
        // Builds a live session that has the lobby's own account among its users and files it
        // under its id, 40. Tests call this before they open the dialog, since the live game
        // already shapes the lists during the opening.
        Ptr<TEV::MultiplayerSession> live = new TEV::MultiplayerSession(40, "live");
        live->isLive = true;
        live->SetState(1);
        Ptr<Kiln::OnlineAccount> ann = new Kiln::OnlineAccount(7);
        ann->login = "ann";
        live->users.push_back(new TEV::LobbyOnlineAccount(ann.Get()));
        lobby->runningSessions[40] = live;
    }

    Ptr<TEV::Profiles> profiles;
    // Kept as a member because SavePath asks it for the directory.
    Ptr<TEV::Profile> profile;
    Ptr<TEV::LobbyData> lobby;
};

std::vector<std::string> Keys(const TEV::UIDropdown* list)
{
    // Collects the entries' keys, not the texts the player sees. The order counts in the
    // comparisons, since the tests choose entries by index and a moved entry would change what
    // those indexes mean.
    std::vector<std::string> out;
    for (int i = 0; i < Dialog::GetEntryCount(list); ++i)
        out.emplace_back(Dialog::GetEntry(list, i)->reservedText.c_str());
    return out;
}

TEST_F(CreateSessionDialogTest, ListsOfferTheirEntriesWithTheirDefaults)
{
    // The first half checks the dialog as it opens, in real time; the second half, after
    // SetRealtime(false), checks what turn-based play changes.
    Ptr<Dialog> dialog = Open();
    using V = std::vector<std::string>;
    EXPECT_EQ(Dialog::GetEntryCount(dialog->GetSynchroList()), 2);
    EXPECT_EQ(Dialog::GetChoice(dialog->GetSynchroList()), 0);
    EXPECT_EQ(Dialog::GetEntryCount(dialog->GetSpeedList()), 6);
    // The written speed falls as the index grows. In the turn-based list it is 5 minus the index,
    // so entry 0 gives 5 and entry 5 gives 0; in the real-time list it is 6 minus the index, so
    // the default entry 2 gives 4.
    EXPECT_EQ(Dialog::GetChoice(dialog->GetSpeedList()), 4);
    EXPECT_EQ(Dialog::GetEntryCount(dialog->GetSpeedRTList()), 4);
    EXPECT_EQ(Dialog::GetChoice(dialog->GetSpeedRTList()), 2);
    // Real time shows its own speeds only.
    EXPECT_TRUE(dialog->GetSpeedRTList()->IsVisible());
    EXPECT_FALSE(dialog->GetSpeedList()->IsVisible());
    // The extra parentheses around V{...} are needed: the preprocessor does not treat braces as
    // grouping, so the commas inside would split the macro's arguments.
    EXPECT_EQ(Keys(dialog->GetTilesList()), (V{"vr__allParts.yaml", "default.yaml"}));
    EXPECT_EQ(Dialog::GetChosenKey(dialog->GetTilesList()), "default.yaml");
    EXPECT_EQ(Keys(dialog->GetDeckList()), (V{"originalDeck", "digitalDeck", "roughDeck", "vrDeck", "vrRoughDeck"}));
    EXPECT_EQ(Dialog::GetChosenKey(dialog->GetDeckList()), "vrDeck");
    EXPECT_EQ(Keys(dialog->GetGameControlList()), (V{"noGivingUp", "fullControl", "autopilot"}));
    EXPECT_EQ(Dialog::GetChoice(dialog->GetGameControlList()), 0);
    EXPECT_EQ(Keys(dialog->GetFlightList(2)),
              (V{"II", "II-random", "II-growing", "II-amoeba_with_random_holes", "none"}));
    // Entry 2 is the growing variant, so an untouched dialog submits growing plans for all three
    // flights.
    for (int f = 1; f <= 3; ++f)
        EXPECT_EQ(Dialog::GetChoice(dialog->GetFlightList(f)), 2) << "flight " << f;
    EXPECT_EQ(Dialog::GetEntry(dialog->GetFlightList(2), 3)->image, "multiplayerMenu/ship_icon_amoeba2.png");
    EXPECT_EQ(Dialog::GetEntry(dialog->GetFlightList(3), 4)->image, "multiplayerMenu/noship.png");
    // A live game has no start of its own.
    EXPECT_EQ(Keys(dialog->GetAutostartList()), (V{"manualstart"}));
    // Switching the mode refills the start list and swaps the two speed lists, so the checks of
    // the real-time state have to stand before this line.
    dialog->SetRealtime(false);
    EXPECT_EQ(Keys(dialog->GetAutostartList()), (V{"autostart", "manualstart"}));
    EXPECT_TRUE(dialog->GetSpeedList()->IsVisible());
    EXPECT_FALSE(dialog->GetSpeedRTList()->IsVisible());
    // The seats offer different kinds. Seat 1 has the player alone, seat 2 required and reserved,
    // seats 3 and 4 required, optional, reserved and closed in that order. Entry 1 therefore means
    // reserved at seat 2 but optional at seats 3 and 4.
    const int seatCounts[] = {1, 2, 4, 4};
    const int seatDefaults[] = {0, 0, 1, 1};
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(Dialog::GetEntryCount(dialog->GetSlotList(slot)), seatCounts[slot]) << "slot " << slot;
        EXPECT_EQ(Dialog::GetChoice(dialog->GetSlotList(slot)), seatDefaults[slot]) << "slot " << slot;
    }
    EXPECT_EQ(Dialog::GetEntry(dialog->GetSlotList(0), 0)->previewText, "Yourself");
    // The last entry, the closed seat, uses the same picture as a flight that is not played.
    EXPECT_EQ(Dialog::GetEntry(dialog->GetSlotList(2), 3)->image, "multiplayerMenu/noship.png");
    EXPECT_EQ(Dialog::GetEntry(dialog->GetSlotList(2), 2)->image, "multiplayerMenu/reserved.png");
}

TEST_F(CreateSessionDialogTest, APlayerInALiveGameCreatesTurnBasedSessionsOnly)
{
    // Has to come before Open: the disabled list and the turn-based choice are checked as the
    // opening leaves them.
    PlayLive();
    Ptr<Dialog> dialog = Open();
    EXPECT_FALSE(dialog->GetSynchroList()->IsEnabled());
    EXPECT_FALSE(dialog->IsRealtimeChosen());
    // The list being disabled stops the user, but code can still call this. The call itself must
    // be refused too, and the submitted settings must agree.
    dialog->SetRealtime(true);
    EXPECT_FALSE(dialog->IsRealtimeChosen());
    EXPECT_EQ(Submit(*dialog)["is_realtime"], "false");
}

TEST_F(CreateSessionDialogTest, TheSwitchesBetweenChoicesKeepToWhatTheListsOffer)
{
    Ptr<Dialog> dialog = Open();
    // Seats: a kind the list lacks leaves it.
    dialog->SetSlotStatus(2, Lobby::SLOT_CLOSED);
    EXPECT_EQ(Dialog::GetChoice(dialog->GetSlotList(2)), 3);
    // Seat 2 has no optional entry. Were the kind taken as an index, entry 1 would be chosen,
    // which is the reserved one.
    dialog->SetSlotStatus(1, Lobby::SLOT_OPTIONAL);
    EXPECT_EQ(Dialog::GetChoice(dialog->GetSlotList(1)), 0);
    // Reserved is entry 1 at this seat and entry 2 at seats 3 and 4, so the entry has to be found
    // by its kind.
    dialog->SetSlotStatus(1, Lobby::SLOT_RESERVED);
    EXPECT_EQ(Dialog::GetChoice(dialog->GetSlotList(1)), 1);
    // Tiles by short name; no match leaves it.
    dialog->SetTileSetting(Kiln::String("setting_pile_vr"));
    // The dialog opens on "default.yaml", so this shows that the short name really moved the
    // choice; the unmatched name after it must then leave the new choice, not return to the
    // default.
    EXPECT_EQ(Dialog::GetChosenKey(dialog->GetTilesList()), "vr__allParts.yaml");
    dialog->SetTileSetting(Kiln::String("setting_pile_custom"));
    EXPECT_EQ(Dialog::GetChosenKey(dialog->GetTilesList()), "vr__allParts.yaml");
    // Flights: off is the last entry, on only from "no flight"; other numbers do nothing.
    dialog->RemoveFlight(2);
    EXPECT_FALSE(dialog->IsFlightPlayed(2));
    dialog->AddFlight(2);
    // The flight comes back on entry 0, the fixed plan. The growing variant it had before
    // RemoveFlight is not remembered.
    EXPECT_EQ(Dialog::GetChosenKey(dialog->GetFlightList(2)), "II");
    // Flight III is already played, with a variant other than entry 0, so AddFlight would show any
    // change it made to a played flight.
    Dialog::Choose(dialog->GetFlightList(3), 3);
    dialog->AddFlight(3);
    EXPECT_EQ(Dialog::GetChosenKey(dialog->GetFlightList(3)), "III-amoeba_with_random_holes");
    // Flights are numbered 1 to 3. The numbers just outside are tried because using them as
    // indexes would touch a neighbour or leave the array.
    dialog->RemoveFlight(0);
    dialog->AddFlight(4);
    EXPECT_TRUE(dialog->IsFlightPlayed(1));
    // Outside mission mode the deck is its key.
    Dialog::Choose(dialog->GetDeckList(), 2);
    EXPECT_EQ(dialog->GetSelectedDeck(), "roughDeck");
}

// One submission: choose changes a freshly opened dialog, then the written settings are compared.
// Keys that stand in neither expected nor absent are not checked, so a row names just what it is
// about.
struct SaveRow {
    const char* name;
    std::function<void(Dialog&)> choose;
    std::map<std::string, std::string> expected;
    // Keys that must not be written at all, which differs from being written as "false" or as an
    // empty text.
    std::vector<std::string> absent;
};

TEST_F(CreateSessionDialogTest, SubmittingWritesEveryChoiceAsTheGamesKeys)
{
    auto seats = [](int s2, int s3, int s4) {
        // The inner lambda copies the three numbers because it is called long after seats() has
        // returned; captured by reference they would dangle.
        return [=](Dialog& d) {
            // Slots count from 0, so seat 2 is slot 1. The numbers are entry indexes: 1 is
            // reserved for this seat but optional for the next two.
            Dialog::Choose(d.GetSlotList(1), s2);
            Dialog::Choose(d.GetSlotList(2), s3);
            Dialog::Choose(d.GetSlotList(3), s4);
        };
    };
    auto classic = [](Dialog& d, int deck) {
        // Clears every choice that brings in the expansion except the deck, which the caller
        // gives: default tiles and the fixed plan for each flight. Whatever a row adds on top is
        // then the single reason for VoidRelics being true.
        Dialog::Choose(d.GetTilesList(), 1);
        Dialog::Choose(d.GetDeckList(), deck);
        for (int f = 1; f <= 3; ++f)
            Dialog::Choose(d.GetFlightList(f), 0);
    };
    // In these rows maxPlayers counts the seats that are not closed, and closed seats leave no
    // gap: with seat 3 closed and seat 4 required, seat 4 is written as user_3 and maxPlayers is
    // 3. Reserving seats 3 and 4 does not raise required_players, which stays 2, and it is 2 as
    // well when seat 2 is reserved.
    const SaveRow rows[] = {
        {"defaults",
         [](Dialog&) {},
         {{"is_live", "true"},
          {"is_realtime", "true"},
          {"is_quick_match", "false"},
          {"speed", "4"},
          {"user_1", "required"},
          {"user_2", "required"},
          {"user_3", "optional"},
          {"user_4", "optional"},
          {"required_players", "2"},
          {"maxPlayers", "4"},
          {"deck", "vrDeck"},
          {"flight_option", "noGivingUp"},
          {"pileConfigSTI", "default.yaml"},
          {"pileConfigSTII", "default.yaml"},
          {"pileConfigSTIII", "default.yaml"},
          {"flight_I", "true"},
          {"flight_II", "true"},
          {"flight_III", "true"},
          {"shipPlans", "[I-growing, II-growing, III-growing]"},
          {"VoidRelics", "true"},
          {"autostart", "false"}},
         {"missionDeck", "multiplayermission", "missionname", "pileSetSTI"}},
        {"seat 2 required, 3 and 4 closed",
         seats(0, 3, 3),
         {{"user_1", "required"}, {"user_2", "required"}, {"maxPlayers", "2"}, {"required_players", "2"}},
         {"user_3", "user_4"}},
        {"seat 2 reserved, 3 and 4 optional",
         seats(1, 1, 1),
         {{"user_1", "required"},
          {"user_2", "reserved"},
          {"user_3", "optional"},
          {"user_4", "optional"},
          {"maxPlayers", "4"},
          {"required_players", "2"}},
         {}},
        {"a closed seat 3 makes seat 4 the third",
         seats(0, 3, 0),
         {{"user_3", "required"}, {"maxPlayers", "3"}, {"required_players", "3"}},
         {"user_4"}},
        {"seats 3 and 4 reserved",
         seats(0, 2, 2),
         {{"user_3", "reserved"}, {"user_4", "reserved"}, {"required_players", "2"}},
         {}},
        {"fastest real-time speed", [](Dialog& d) { Dialog::Choose(d.GetSpeedRTList(), 0); }, {{"speed", "6"}}, {}},
        {"turn-based, fastest, starting when full",
         [](Dialog& d) {
             // Comes first because the speed that counts is the one in the visible list of the
             // mode. The start choice is left alone: the turn-based list opens on "autostart".
             d.SetRealtime(false);
             Dialog::Choose(d.GetSpeedList(), 0);
         },
         {{"is_live", "false"}, {"is_realtime", "false"}, {"speed", "5"}, {"autostart", "true"}},
         {}},
        {"turn-based, unlimited, started by hand",
         [](Dialog& d) {
             // Must precede the choice of the start mode: in real time that list has a single
             // entry, and entry 1 exists only after the switch to turn-based.
             d.SetRealtime(false);
             Dialog::Choose(d.GetSpeedList(), 5);
             Dialog::Choose(d.GetAutostartList(), 1);
         },
         {{"speed", "0"}, {"autostart", "false"}},
         {}},
        {"expansion deck alone",
         [&](Dialog& d) { classic(d, 3); },
         {{"VoidRelics", "true"}, {"shipPlans", "[I, II, III]"}},
         {}},
        {"base game throughout",
         [&](Dialog& d) { classic(d, 1); },
         {{"VoidRelics", "false"}, {"deck", "digitalDeck"}},
         {}},
        {"expansion tiles alone",
         [&](Dialog& d) {
             // The expansion's tiles are chosen after classic, which would set them back to the
             // default set.
             classic(d, 0);
             Dialog::Choose(d.GetTilesList(), 0);
         },
         {{"VoidRelics", "true"}, {"pileConfigSTII", "vr__allParts.yaml"}},
         {}},
        {"one growing plan",
         [&](Dialog& d) {
             classic(d, 0);
             // A single growing plan among fixed ones is enough to turn the expansion on, even
             // with base-game tiles and deck.
             Dialog::Choose(d.GetFlightList(2), 2);
         },
         {{"VoidRelics", "true"}, {"shipPlans", "[I, II-growing, III]"}},
         {}},
        {"flight II not played",
         [&](Dialog& d) {
             classic(d, 0);
             // Removed after classic, because classic chooses entry 0 for all three flights and
             // would put flight II back into play. The flag is then written as "false", while the
             // plan disappears from the list.
             d.RemoveFlight(2);
         },
         {{"flight_II", "false"}, {"shipPlans", "[I, III]"}, {"VoidRelics", "false"}},
         {}},
        {"autopilot",
         [](Dialog& d) { Dialog::Choose(d.GetGameControlList(), 2); },
         {{"flight_option", "autopilot"}},
         {}},
    };
    for (const SaveRow& row : rows) {
        SCOPED_TRACE(row.name);
        Ptr<Dialog> dialog = OpenFresh();
        row.choose(*dialog);
        std::map<std::string, std::string> settings = Submit(*dialog);
        // Reading with [] inserts an empty text for a key that is not there, so a missing setting
        // fails the comparison instead of throwing. It also means that a key must not stand in
        // both lists of a row, since it would count as present afterwards.
        for (const auto& [key, value] : row.expected)
            EXPECT_EQ(settings[key], value) << key;
        for (const std::string& key : row.absent)
            EXPECT_EQ(settings.count(key), 0u) << key;
    }
}

TEST_F(CreateSessionDialogTest, TheSessionCarriesTheSpeedsTimesAndSeats)
{
    struct Row {
        bool realtime;
        int choice;
        int firstTurn;
        int reserve;
    };
    // The times are in seconds and choice is an index into the list of the row's mode. The last
    // turn-based entry is the unlimited one; it is carried as a very large number for both times,
    // not as 0. Real-time entry 1 has no row.
    const Row rows[] = {{true, 0, 30, 120},       {true, 2, 60, 480},       {true, 3, 120, 960},
                        {false, 0, 45, 120},      {false, 1, 120, 300},     {false, 2, 900, 1200},
                        {false, 3, 10800, 28800}, {false, 4, 86400, 86400}, {false, 5, 1000000000, 1000000000}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.realtime ? "real time " : "turn-based ") << row.choice);
        Ptr<Dialog> dialog = OpenFresh();
        dialog->SetRealtime(row.realtime);
        // The mode is set first and the speed is then chosen in that mode's list; the two lists
        // keep separate choices.
        Dialog::Choose(row.realtime ? dialog->GetSpeedRTList() : dialog->GetSpeedList(), row.choice);
        dialog->SaveSettings();
        const TEV::MultiplayerSession* created = dialog->GetNewSession();
        EXPECT_EQ(created->firstTurnTime, row.firstTurn);
        EXPECT_EQ(created->timeReserve, row.reserve);
        EXPECT_EQ(created->isLive, row.realtime);
        // Follows from the lists: real time offers a manual start alone, and the turn-based list
        // stands on "autostart" unless changed.
        EXPECT_EQ(created->autoStart, !row.realtime);
        // Seats 3 and 4 are optional by default, and an optional seat counts as open.
        EXPECT_EQ(created->maxPlayers, 4);
    }
}

TEST_F(CreateSessionDialogTest, TheLastChoicesComeBackPerMode)
{
    {
        // The braces release this dialog before the next one opens, so what the second shows can
        // come from nothing but the file.
        Ptr<Dialog> dialog = Open();
        dialog->SetRealtime(false);
        // Each choice made from here on differs from its default, for example speed entry 1
        // instead of 4 and deck entry 2 instead of 3. A value that was not restored can thus not
        // pass for a restored one.
        Dialog::Choose(dialog->GetSpeedList(), 1);
        Dialog::Choose(dialog->GetAutostartList(), 1);
        Dialog::Choose(dialog->GetTilesList(), 0);
        Dialog::Choose(dialog->GetDeckList(), 2);
        Dialog::Choose(dialog->GetGameControlList(), 2);
        Dialog::Choose(dialog->GetFlightList(1), 1);
        dialog->RemoveFlight(2);
        Dialog::Choose(dialog->GetFlightList(3), 0);
        dialog->SaveSettings();
    }
    ASSERT_TRUE(Kiln::File::fileExists(SavePath().c_str()));
    // A completed save leaves no ".tmp" file beside the real one.
    EXPECT_FALSE(Kiln::File::fileExists((SavePath() + ".tmp").c_str()));
    EXPECT_FALSE(Kiln::File::fileExists(SavePath(true).c_str()));
    Ptr<Dialog> again = Open();
    EXPECT_FALSE(again->IsRealtimeChosen());
    EXPECT_EQ(Dialog::GetChoice(again->GetSpeedList()), 1);
    // The file is written before the start mode is: a turn-based game starts when full again.
    EXPECT_EQ(Dialog::GetChosenKey(again->GetAutostartList()), "autostart");
    EXPECT_EQ(Dialog::GetChosenKey(again->GetTilesList()), "vr__allParts.yaml");
    EXPECT_EQ(Dialog::GetChosenKey(again->GetDeckList()), "roughDeck");
    EXPECT_EQ(Dialog::GetChosenKey(again->GetGameControlList()), "autopilot");
    EXPECT_EQ(Dialog::GetChosenKey(again->GetFlightList(1)), "I-random");
    EXPECT_FALSE(again->IsFlightPlayed(2));
    EXPECT_EQ(Dialog::GetChosenKey(again->GetFlightList(3)), "III");

    // The mission mode keeps its own file: without one it starts on its defaults.
    Ptr<Dialog> mission = Open(true);
    // The normal mode's file says turn-based at this point, so a dialog that read the wrong file
    // would fail here.
    EXPECT_TRUE(mission->IsRealtimeChosen());
    mission->SetRealtime(false);
    Dialog::Choose(mission->GetSpeedList(), 0);
    mission->SaveSettings();
    ASSERT_TRUE(Kiln::File::fileExists(SavePath(true).c_str()));
    Ptr<Dialog> missionAgain = Open(true);
    EXPECT_FALSE(missionAgain->IsRealtimeChosen());
    EXPECT_EQ(Dialog::GetChoice(missionAgain->GetSpeedList()), 0);
    // The other mode's file is untouched.
    EXPECT_EQ(Dialog::GetChosenKey(Open()->GetDeckList()), "roughDeck");
}

TEST_F(CreateSessionDialogTest, SavedValuesThatMatchNothingLeaveTheChoices)
{
    struct Row {
        const char* name;
        const char* file;
    };
    // Every row must leave the dialog on its defaults. The last two rows carry "flight_I: true"
    // because a readable mapping without that key turns the first flight off. The first two need
    // no such key, as they yield no mapping to read from.
    const Row rows[] = {
        {"damaged file", "is_realtime: [false\n  deck: {"},
        {"not a mapping", "- a\n- b\n"},
        {"unknown values",
         "is_realtime: true\nspeed: 9\ndeck: bogusDeck\nflight_option: sideways\npileConfigSTI: x.yaml\n"
         "shipPlans: [II-zigzag, custom]\nflight_I: true\n"},
        {"negative speed", "is_realtime: true\nspeed: -1\nflight_I: true\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Nothing has been saved in this test when the loop starts, so the directory for the file
        // may not exist yet.
        Kiln::Utils::CreateDirectories(SavePath().c_str());
        ASSERT_TRUE(Kiln::Config::WriteWholeFile(SavePath().c_str(), row.file, int(std::strlen(row.file))));
        // Open and not OpenFresh, which would delete the file just written.
        Ptr<Dialog> dialog = Open();
        EXPECT_TRUE(dialog->IsRealtimeChosen());
        EXPECT_EQ(Dialog::GetChoice(dialog->GetSpeedRTList()), 2);
        EXPECT_EQ(Dialog::GetChosenKey(dialog->GetDeckList()), "vrDeck");
        EXPECT_EQ(Dialog::GetChosenKey(dialog->GetGameControlList()), "noGivingUp");
        EXPECT_EQ(Dialog::GetChosenKey(dialog->GetTilesList()), "default.yaml");
        EXPECT_EQ(Dialog::GetChosenKey(dialog->GetFlightList(2)), "II-growing");
        EXPECT_TRUE(dialog->IsFlightPlayed(1));
    }
    // Turn-based speeds go up to 5: a saved 6 leaves the list.
    const char* six = "is_realtime: false\nspeed: 6\n";
    // The same number is valid in real time, where 6 is the fastest speed. In the turn-based list
    // it would give index 5 - 6 = -1, so the default entry stays. The mode from the same file is
    // still taken over.
    ASSERT_TRUE(Kiln::Config::WriteWholeFile(SavePath().c_str(), six, int(std::strlen(six))));
    Ptr<Dialog> dialog = Open();
    EXPECT_FALSE(dialog->IsRealtimeChosen());
    EXPECT_EQ(Dialog::GetChoice(dialog->GetSpeedList()), 4);
    // Without "flight_I" the first flight is off; the others stay played.
    EXPECT_FALSE(dialog->IsFlightPlayed(1));
    EXPECT_TRUE(dialog->IsFlightPlayed(2));
}

KQ::MultiplayerMissionInfo Mission(const char* name, const std::string& definition)
{
    // The name given here identifies the mission; the "name" inside the definition is a separate
    // value, as the test of the custom deck shows. No dates and no seconds are set, and such a
    // mission is not on offer: the dialog lists it but does not apply its rules. Running and Dated
    // below add the time.
    KQ::MultiplayerMissionInfo info;
    info.name = name;
    info.config = Kiln::Config::LoadFromYamlString(definition.data(), int(definition.size()));
    return info;
}

TEST_F(CreateSessionDialogTest, TheCustomDeckTravelsAsCustomDeck)
{
    const KQ::MultiplayerMissionInfo mission =
        Mission("ion_storm",
                "name: multiplayer_mission_ion_storm_title\ncustomDeckScript: ionDeck\n"
                "originalDeckScript: ionOriginal\n");
    // The mission is not on offer by its time, yet its two scripts already decide which decks the
    // list holds.
    Ptr<Dialog> dialog = Open(true, {mission});
    ASSERT_EQ(Keys(dialog->GetDeckList()), (std::vector<std::string>{"originalDeck", "custom"}));
    // With a mission the selected deck is the script named in the definition and not the entry's
    // key: "ionOriginal" behind the key "originalDeck".
    EXPECT_EQ(dialog->GetSelectedDeck(), "ionOriginal");
    Dialog::Choose(dialog->GetDeckList(), 1);
    EXPECT_EQ(dialog->GetSelectedDeck(), "ionDeck");
    std::map<std::string, std::string> settings = Submit(*dialog);
    // The custom deck goes by three names: the list's key is "custom", the settings say
    // "customDeck", and the script itself travels in "missionDeck".
    EXPECT_EQ(settings["deck"], "customDeck");
    EXPECT_EQ(settings["missionDeck"], "ionDeck");
    // The two keys differ: "multiplayermission" holds the name from the list of missions,
    // "missionname" the name from the definition.
    EXPECT_EQ(settings["multiplayermission"], "ion_storm");
    EXPECT_EQ(settings["missionname"], "multiplayer_mission_ion_storm_title");

    Ptr<Kiln::ConfigMapping> restored = new Kiln::ConfigMapping;
    restored->Set("deck", "customDeck");
    // The choice is moved away first, so that only the restoring can bring the custom entry back.
    // It has to translate "customDeck" in the mapping to the key "custom" in the list.
    Dialog::Choose(dialog->GetDeckList(), 0);
    dialog->SetFromConfig(restored.Get());
    EXPECT_EQ(Dialog::GetChosenKey(dialog->GetDeckList()), "custom");

    KQ::MissionDescription description;
    // Closes the circle: the text the dialog wrote is given to the game's own reading of deck
    // types.
    description.SetDeckType(Kiln::String(settings["deck"].c_str()));
    EXPECT_EQ(description.deckType, KQ::MissionDescription::CustomDeck);
}

TEST_F(CreateSessionDialogTest, AMissionPrescribesTilesPlansAndTheExpansion)
{
    struct Row {
        const char* name;
        const char* definition;
        std::map<std::string, std::string> expected;
        std::vector<std::string> absent;
        std::vector<std::string> flightII;
    };
    // When all three flights name the same tile file, the files are written and the tile list is
    // ignored. Otherwise each flight is decided alone, a list before a file: in the second row
    // flight II has both and gets pileSetSTII, and flight III has neither and gets no key. The
    // flight list offers all variants to an expansion mission but just the fixed plan and none to
    // a base-game one; a plan the mission prescribes replaces them.
    const Row rows[] = {
        {"equal tile files win over tile lists",
         "name: m1\npileConfigSTI: a.yaml\npileConfigSTII: a.yaml\npileConfigSTIII: a.yaml\n"
         "pileListConfigSTII: list.yaml\n",
         {{"pileConfigSTI", "a.yaml"},
          {"pileConfigSTII", "a.yaml"},
          {"pileConfigSTIII", "a.yaml"},
          {"VoidRelics", "false"},
          {"missionname", "m1"}},
         {"pileSetSTII"},
         {"II", "none"}},
        {"per flight: a list, a file or nothing",
         "name: m2\nvoidRelic: true\npileConfigSTI: a.yaml\npileListConfigSTII: list.yaml\n"
         "pileConfigSTII: b.yaml\n",
         {{"pileConfigSTI", "a.yaml"}, {"pileSetSTII", "list.yaml"}, {"VoidRelics", "true"}},
         {"pileConfigSTII", "pileConfigSTIII", "pileSetSTIII"},
         {"II", "II-random", "II-growing", "II-amoeba_with_random_holes", "none"}},
        {"a prescribed variant of an expansion mission",
         "name: m3\nvoidRelic: true\nshipPlans: [II-growing]\n",
         {{"missionname", "m3"}, {"shipPlans", "[II-growing]"}, {"flight_II", "false"}},
         {},
         {"II-growing", "none"}},
        {"a variant the mission may not offer becomes its own ship",
         "name: m4\nshipPlans: [II-growing]\n",
         {{"shipPlans", "[II-growing]"}},
         {},
         {"custom", "none"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The previous row's submission wrote this file, and its choices would come back in the
        // next dialog.
        Kiln::File::fileDelete(SavePath(true).c_str());
        Ptr<Dialog> dialog = Open(true, {Mission("m", row.definition)});
        std::vector<std::string> flightII = Keys(dialog->GetFlightList(2));
        // A prescribed plan is written whether or not its flight is played: in the third row
        // flight_II is "false" and shipPlans still holds "II-growing".
        std::map<std::string, std::string> settings = Submit(*dialog);
        for (const auto& [key, value] : row.expected)
            EXPECT_EQ(settings[key], value) << key;
        for (const std::string& key : row.absent)
            EXPECT_EQ(settings.count(key), 0u) << key;
        EXPECT_EQ(flightII, row.flightII);
        EXPECT_EQ(settings["multiplayermission"], "m");
    }
}

// ---- The game's reading of the settings ----

TEV::OnlineSessionDescription Describe(Ptr<Kiln::ConfigMapping> settings, int seed = 1234, int version = 150)
{
    // Stands in for what the lobby hands to the game when a session starts. The id, name, seed,
    // version and number of seen events are compared one by one in the next test, so a value
    // changed here must be changed there.
    TEV::OnlineSessionDescription description;
    description.sessionId = 77;
    description.sessionName = "ann's game";
    description.seed = seed;
    description.version = version;
    description.userEventsSeen = 3;
    description.settings = settings.Get();
    // Two users in slots 0 and 1, which the game must turn into two net players.
    const std::string users =
        "- {userID: 7, login: ann, type: 0, slot: 0}\n- {userID: 8, login: bea, type: 0, slot: 1}\n";
    description.users = Kiln::Config::LoadFromYamlString(users.data(), int(users.size()));
    return description;
}

Ptr<Kiln::ConfigMapping> Settings(const std::string& yaml)
{
    // Text that does not parse or is not a mapping gives an empty mapping, not null, so the result
    // can be used without a check. The null test stands first because IsMap is called on the
    // parsed object.
    Ptr<Kiln::Config> parsed = Kiln::Config::LoadFromYamlString(yaml.data(), int(yaml.size()));
    return parsed && parsed->IsMap() ? Ptr<Kiln::ConfigMapping>(parsed->AsMapping())
                                     : Ptr<Kiln::ConfigMapping>(new Kiln::ConfigMapping);
}

std::vector<int> RoundTypes(const KQ::MissionDescription& mission)
{
    std::vector<int> out;
    for (const KQ::MissionRound& round : mission.rounds)
        out.push_back(int(round.shipPlanType));
    return out;
}

TEST_F(CreateSessionDialogTest, WhatTheDialogWritesTheGameStartsFrom)
{
    // Joins the two halves: the dialog writes its settings and the game builds a mission from that
    // very mapping. A key renamed on one side alone fails here, even if each side's own tests are
    // changed along with it.
    struct Row {
        const char* name;
        std::function<void(Dialog&)> choose;
        std::vector<int> rounds;
        // The enums are compared as numbers. The rows use 1 for the original deck, 5 for the
        // expansion's and 6 for its rough one.
        int deckType;
        const char* deckScript;
        // 0 is noGivingUp, 1 fullControl and 2 autopilot, the order of the dialog's list. For
        // gameType below, 0 is real time and 1 turn-based.
        int flightOption;
        int gameType;
        int speed;
        bool expansion;
    };
    const Row rows[] = {
        {"defaults", [](Dialog&) {}, {1, 2, 3}, 5, "vrDeck", 0, 0, 4, true},
        {"turn-based base game without flight I",
         [](Dialog& d) {
             d.SetRealtime(false);
             // Entry 2 of the turn-based list is speed 5 - 2 = 3, the number the row expects.
             Dialog::Choose(d.GetSpeedList(), 2);
             Dialog::Choose(d.GetDeckList(), 0);
             Dialog::Choose(d.GetTilesList(), 1);
             Dialog::Choose(d.GetGameControlList(), 1);
             for (int f = 1; f <= 3; ++f)
                 Dialog::Choose(d.GetFlightList(f), 0);
             d.RemoveFlight(1);
         },
         {2, 3},
         1,
         "originalDeck",
         1,
         1,
         3,
         false},
        {"autopilot, rough expansion deck",
         [](Dialog& d) {
             Dialog::Choose(d.GetDeckList(), 4);
             Dialog::Choose(d.GetGameControlList(), 2);
         },
         {1, 2, 3},
         6,
         "vrRoughDeck",
         2,
         0,
         4,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ptr<Dialog> dialog = OpenFresh();
        row.choose(*dialog);
        dialog->SaveSettings();
        // The mapping is passed on as the dialog made it, without Flatten, so the game reads the
        // real nodes and their types.
        game->CreateOnlineSession(Describe(dialog->GetNewSession()->GetSettings()));
        const KQ::MissionDescription* mission = game->GetPendingOnlineMission();
        // An ASSERT and not an EXPECT, because the lines after it dereference the pointer.
        ASSERT_NE(mission, nullptr);
        EXPECT_EQ(RoundTypes(*mission), row.rounds);
        for (const KQ::MissionRound& round : mission->rounds) {
            // The session's version reaches every round, and each round must also have found tile
            // files, or it would have nothing to build from.
            EXPECT_EQ(round.version, 150);
            EXPECT_FALSE(round.partsInfos.empty());
        }
        EXPECT_EQ(mission->deckType, row.deckType);
        EXPECT_EQ(mission->deckPreparationScript, row.deckScript);
        EXPECT_EQ(int(mission->flightOption), row.flightOption);
        EXPECT_EQ(int(mission->gameType), row.gameType);
        EXPECT_EQ(mission->onlineGameSpeed, row.speed);
        EXPECT_EQ(mission->voidRelicsEnabled, row.expansion);
        EXPECT_TRUE(mission->isOnline);
        EXPECT_FALSE(mission->isQuickMatch);
        EXPECT_FALSE(mission->isMultiplayerMission);
        EXPECT_EQ(mission->onlineSessionId, 77);
        // An online mission takes the session's name.
        EXPECT_EQ(mission->name, "ann's game");
        EXPECT_EQ(mission->userEventsSeen, 3);
        EXPECT_EQ(mission->GetNetPlayersInfo().players.size(), 2u);
        // Seed and state both take the session's seed, so two games created with the same seed
        // start their random numbers alike.
        EXPECT_EQ(game->GetRandom().seed, 1234u);
        EXPECT_EQ(game->GetRandom().state, 1234u);
    }
}

TEST_F(CreateSessionDialogTest, TheGameReadsEachKeyAndFallsBackOnUnsafeValues)
{
    struct Row {
        const char* name;
        const char* settings;
        // The checks are generic lambdas that return nothing, as the ASSERT macros require. A
        // failed ASSERT leaves just its own lambda, and the loop goes on with the next row.
        std::function<void(const KQ::MissionDescription&)> check;
    };
    // The rows give the game mappings the dialog would not write: with keys left out, numbers out
    // of range or paths that lead elsewhere. In every one the game must still end up with a
    // pending mission.
    const Row rows[] = {
        {"no flights", "is_realtime: true\n", [](const auto& m) { EXPECT_TRUE(m.rounds.empty()); }},
        {"flight II alone", "flight_I: false\nflight_II: true\n",
         [](const auto& m) {
             // Rounds are made for the played flights alone, so the first round is flight II and
             // not an empty place for flight I. A flight whose key is missing counts as not
             // played.
             EXPECT_EQ(RoundTypes(m), std::vector<int>{2});
             EXPECT_EQ(m.rounds[0].version, 150);
         }},
        {"a tile list wins over a tile set",
         "flight_I: true\npileSetSTI: parts_special.yaml\npileConfigSTI: default.yaml\n",
         [](const auto& m) {
             // The file from pileSetSTI stands alone; the one from pileConfigSTI is not added to
             // it.
             ASSERT_EQ(m.rounds.size(), 1u);
             ASSERT_EQ(m.rounds[0].partsInfos.size(), 1u);
             EXPECT_EQ(m.rounds[0].partsInfos[0].file, "parts_special.yaml");
         }},
        {"unsafe tile files",
         "flight_I: true\npileConfigSTI: ../../profiles/x.yaml\nflight_II: true\n"
         "pileSetSTII: parts/../../x.yaml\nflight_III: true\npileSetSTIII: /etc/passwd\n",
         [](const auto& m) {
             // Refused are a path that starts with "..", one with ".." in the middle and an
             // absolute one. Each flight keeps its round and merely loses its tile file.
             ASSERT_EQ(m.rounds.size(), 3u);
             for (const KQ::MissionRound& round : m.rounds)
                 EXPECT_TRUE(round.partsInfos.empty());
         }},
        {"no deck", "is_realtime: true\n",
         [](const auto& m) {
             // Without a deck the cards come from the basic file and no script prepares them.
             EXPECT_EQ(m.adventureCardsFile, "advCards/basic_deck.yaml");
             EXPECT_EQ(m.deckType, KQ::MissionDescription::NoDeck);
             EXPECT_TRUE(m.deckPreparationScript.isEmpty());
         }},
        {"a mission deck outside a mission", "deck: roughDeck\nmissionDeck: ionDeck\n",
         [](const auto& m) {
             // The key missionDeck counts only together with multiplayermission; here it is
             // ignored and the plain deck stays.
             EXPECT_EQ(m.deckPreparationScript, "roughDeck");
             EXPECT_EQ(m.deckType, KQ::MissionDescription::RoughDeck);
         }},
        {"a mission's deck",
         "multiplayermission: ion_storm\nmissionname: t\nMissionID: 5\ndeck: customDeck\n"
         "missionDeck: ionDeck\nownerLogin: bea\nMissionIDSerialNumber: 2\n",
         [](const auto& m) {
             // Script and type come from different keys: missionDeck gives the script, deck the
             // type. The mission's display name is taken from missionname, not from
             // multiplayermission.
             EXPECT_TRUE(m.isMultiplayerMission);
             EXPECT_EQ(m.deckPreparationScript, "ionDeck");
             EXPECT_EQ(m.deckType, KQ::MissionDescription::CustomDeck);
             EXPECT_EQ(m.missionId, 5);
             EXPECT_EQ(m.missionIdSerialNumber, 2);
             EXPECT_EQ(m.ownerLogin, "bea");
             EXPECT_EQ(m.multiplayerMissionName, "t");
         }},
        {"a mission's card file",
         "multiplayermission: dust_belt\ndeck: vrDeck\nmissionDeck: advCards/basic_deck.yaml\n",
         [](const auto& m) {
             // A mission deck that names a card file is used as the card file, and the script
             // stays empty although deck says "vrDeck".
             EXPECT_EQ(m.adventureCardsFile, "advCards/basic_deck.yaml");
             EXPECT_TRUE(m.deckPreparationScript.isEmpty());
         }},
        {"an unsafe mission deck", "multiplayermission: x\ndeck: vrDeck\nmissionDeck: ../../evil\n",
         [](const auto& m) {
             // A refused mission deck falls back on the plain deck with its type, as if
             // missionDeck had not been given.
             EXPECT_EQ(m.deckPreparationScript, "vrDeck");
             EXPECT_EQ(m.deckType, KQ::MissionDescription::VrDeck);
         }},
        {"an unsafe deck", "deck: /etc/evil\n",
         [](const auto& m) {
             EXPECT_EQ(m.adventureCardsFile, "advCards/basic_deck.yaml");
             EXPECT_TRUE(m.deckPreparationScript.isEmpty());
         }},
        {"turn-based without option", "is_realtime: false\n",
         [](const auto& m) {
             // A missing flight_option depends on the game type: noGivingUp when turn-based,
             // fullControl in real time.
             EXPECT_EQ(m.gameType, KQ::MissionDescriptionTypes::TurnBased);
             EXPECT_EQ(m.flightOption, KQ::MissionDescriptionTypes::noGivingUp);
         }},
        {"real time without option", "speed: 9\n",
         [](const auto& m) {
             // A missing is_realtime means real time. The speed is brought into the range 0 to 6,
             // so 9 becomes 6 and the -3 of the next row becomes 0. The dialog treats such numbers
             // differently: it ignores them and keeps its default.
             EXPECT_EQ(m.gameType, KQ::MissionDescriptionTypes::RealTime);
             EXPECT_EQ(m.flightOption, KQ::MissionDescriptionTypes::fullControl);
             EXPECT_EQ(m.onlineGameSpeed, 6);
         }},
        {"autopilot, turn-based", "is_realtime: false\nflight_option: autopilot\nspeed: -3\n",
         [](const auto& m) {
             EXPECT_EQ(m.flightOption, KQ::MissionDescriptionTypes::autopilot);
             EXPECT_EQ(m.onlineGameSpeed, 0);
         }},
        {"an unknown option", "is_realtime: false\nflight_option: sideways\n",
         [](const auto& m) { EXPECT_EQ(m.flightOption, KQ::MissionDescriptionTypes::noGivingUp); }},
        {"the rules",
         "is_quick_match: true\ncanInterconnectRadioactiveCargo: true\nVoidRelics: true\n"
         "infowindowconfig: {pages: 2}\n",
         [](const auto& m) {
             // A nested mapping under infowindowconfig is kept as a whole, and its values can be
             // read from it. A quick match alone does not make the game a multiplayer mission.
             EXPECT_TRUE(m.isQuickMatch);
             EXPECT_TRUE(m.canInterconnectRadioactiveCargo);
             EXPECT_TRUE(m.voidRelicsEnabled);
             ASSERT_TRUE(m.infoWindowConfig);
             EXPECT_EQ(m.infoWindowConfig->GetValueAsInt("pages"), 2);
             EXPECT_FALSE(m.isMultiplayerMission);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        game->CreateOnlineSession(Describe(Settings(row.settings)));
        ASSERT_NE(game->GetPendingOnlineMission(), nullptr);
        row.check(*game->GetPendingOnlineMission());
    }
}

// ---- Mission mode ----

// A mission that runs for another hour.
KQ::MultiplayerMissionInfo Running(const char* name, const std::string& definition)
{
    // Adds the seconds that put a mission on offer. No dates are set, so the clock does not
    // matter; the hour appears on the card as "60m 0s".
    KQ::MultiplayerMissionInfo info = Mission(name, definition);
    info.secondsToExpire = 3600;
    return info;
}

// The mission dialog's tests own the clock while they run and give it back after.
class MissionDialogTest : public CreateSessionDialogTest {
protected:
    void SetUp() override
    {
        CreateSessionDialogTest::SetUp();
        // Taken before a test can move the clock. The timer counts milliseconds, while the
        // missions count seconds, hence the factor 1000 wherever a test sets it.
        realNow = int64_t(s3eTimerGetUTC());
        Ptr<TEV::StringManager> texts = new TEV::StringManager;
        // The first pair spells out its type because the loop has to deduce one element type, and
        // the bare braces after it have none to offer. The titles and descriptions are found as
        // the mission's name plus "_title" or "_perex", so just missions named m_run or m_soon
        // show texts. The countdown replaces "[s]".
        for (const auto& [key, text] : {std::pair<const char*, const char*>{"new_mission_in", "Opens in [s]"},
                                        {"mission_expired", "This mission is over."},
                                        {"m_run_title", "Running Mission"},
                                        {"m_run_perex", "It runs."},
                                        {"m_soon_title", "Coming Mission"},
                                        {"m_soon_perex", "It comes."}})
            texts->SetText(key, text);
        game->SetStringManager("multiplayermissionStrings", texts);
        // The mission file is deleted before and after each test, so that no test opens on a
        // mission another one saved.
        Kiln::File::fileDelete(SavePath(true).c_str());
    }
    void TearDown() override
    {
        // Comes before the base TearDown, which releases the profile that SavePath asks for its
        // directory.
        Kiln::File::fileDelete(SavePath(true).c_str());
        s3eTimerSetUTC_internal(realNow);
        CreateSessionDialogTest::TearDown();
    }
    // "dd.mm.yy HH:MM:SS" of the UTC second.
    static std::string Date(int64_t seconds)
    {
        // Uses the same format constant as the missions' own dates, so the text can be read back
        // to the second it was made from.
        Kiln::Time time;
        time.SetByTimestamp(seconds);
        return time.GetFormated(Kiln::String(KQ::MultiplayerMissionInfo::kDateFormat)).c_str();
    }
    static KQ::MultiplayerMissionInfo Dated(const char* name, const std::string& definition, int64_t from, int64_t to)
    {
        KQ::MultiplayerMissionInfo info = Mission(name, definition);
        // The dates go through Load as in a list entry, so hasDates is set by the code under test
        // and not by hand. The quotes keep each date, with its space and colons, a plain string.
        const std::string entry =
            "{name: " + std::string(name) + ", available: '" + Date(from) + "', expired: '" + Date(to) + "'}";
        Ptr<Kiln::Config> parsed = Kiln::Config::LoadFromYamlString(entry.data(), int(entry.size()));
        info.Load(parsed.Get());
        return info;
    }
    Ptr<Dialog> OpenMissions(const std::vector<KQ::MultiplayerMissionInfo>& missions) { return Open(true, missions); }

    int64_t realNow = 0;
};

TEST_F(MissionDialogTest, TheMissionsPlayerCountsLockTheSeatsInTheirOrder)
{
    // Kinds of seats 3 and 4: 0 required, 1 optional (the default), 3 closed.
    struct Row {
        const char* players;
        int third;
        bool thirdLocked;
        int fourth;
        bool fourthLocked;
    };
    // The first number is the fewest players and the second the most. Seats up to the first are
    // required and locked, seats beyond the second are closed and locked, and those between keep
    // their default and stay free. With [3, 4] seat 3 is locked as required and seat 4 stays
    // optional. A mission without the key is treated like [2, 2].
    const Row rows[] = {
        {"playersCount: [2, 2]\n", 3, true, 3, true},
        {"playersCount: [2, 3]\n", 1, false, 3, true},
        {"playersCount: [3, 4]\n", 0, true, 1, false},
        {"playersCount: [4, 4]\n", 0, true, 0, true},
        {"", 3, true, 3, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.players);
        // The mission has to be running, because the rules of a mission that is not on offer are
        // not applied.
        Ptr<Dialog> dialog = OpenMissions({Running("m", std::string("name: m\n") + row.players)});
        EXPECT_EQ(Dialog::GetChoice(dialog->GetSlotList(2)), row.third);
        EXPECT_EQ(dialog->GetSlotList(2)->IsEnabled(), !row.thirdLocked);
        EXPECT_EQ(Dialog::GetChoice(dialog->GetSlotList(3)), row.fourth);
        EXPECT_EQ(dialog->GetSlotList(3)->IsEnabled(), !row.fourthLocked);
        EXPECT_TRUE(dialog->GetSlotList(1)->IsEnabled()) << "the second seat is never the mission's";
    }
}

TEST_F(MissionDialogTest, TheMissionsFlightsArePickedAndLocked)
{
    struct Row {
        const char* name;
        const char* definition;
        std::vector<std::string> keys;
        std::vector<bool> enabled;
    };
    // With "flights: true" each list is set to entry 1 and locked, whatever flightsPicked says.
    // Otherwise the picked flights take entry 0 and the rest are off, and a flight stays
    // changeable only if fligthsAvailabelToChange names it. That key is read in exactly this
    // spelling.
    const Row rows[] = {
        // An expansion mission's entry 1 is the random ship.
        {"fixed flights",
         "voidRelic: true\nflights: true\nflightsPicked: [STI]\n",
         {"I-random", "II-random", "III-random"},
         {false, false, false}},
        // A base-game list's entry 1 is no flight: flight I still flies.
        {"fixed flights in the base game", "flights: true\n", {"I", "none", "none"}, {false, false, false}},
        {"one flight picked and changeable",
         "flightsPicked: [STII]\nfligthsAvailabelToChange: [STII]\n",
         {"none", "II", "none"},
         {false, true, false}},
        {"two picked, none changeable", "flightsPicked: [STII, STIII]\n", {"none", "II", "III"}, {false, false, false}},
        // Nothing picked: the refilled lists keep their defaults, and flight I plays.
        {"neither", "", {"I", "none", "none"}, {false, false, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ptr<Dialog> dialog = OpenMissions({Running("m", std::string("name: m\n") + row.definition)});
        for (int f = 1; f <= 3; ++f) {
            // Flights count from 1 and the row's vectors from 0, hence f - 1.
            EXPECT_EQ(std::string(Dialog::GetChosenKey(dialog->GetFlightList(f)).c_str()), row.keys[size_t(f - 1)])
                << "flight " << f;
            EXPECT_EQ(dialog->GetFlightList(f)->IsEnabled(), row.enabled[size_t(f - 1)]) << "flight " << f;
        }
    }
    // A mission without picked flights still plays a round.
    Ptr<Dialog> dialog = OpenMissions({Running("m", "name: m\n")});
    // Checks the written setting too, not just the list: a session without a single flight would
    // give the game no rounds.
    EXPECT_EQ(Submit(*dialog)["flight_I"], "true");
}

TEST_F(MissionDialogTest, AMissionIsOfferedStrictlyBetweenItsDates)
{
    const int64_t start = 1893456000;  // 1 January 2030, 00:00:00 UTC
    // Opened without missions, since IsMissionAvailable judges the mission it is given and not the
    // dialog's own list.
    Ptr<Dialog> dialog = OpenMissions({});
    const KQ::MultiplayerMissionInfo dated = Dated("m", "name: m\n", start, start + 100);
    ASSERT_TRUE(dated.hasDates);
    // Both ends are excluded: with a window of 100 seconds the mission is on offer from second 1
    // to second 99.
    const std::pair<int64_t, bool> moments[] = {
        {start - 1, false}, {start, false}, {start + 1, true}, {start + 99, true}, {start + 100, false}};
    for (const auto& [second, offered] : moments) {
        // The answer is worked out anew on each call, so one dialog can be asked at several
        // moments.
        s3eTimerSetUTC_internal(second * 1000);
        EXPECT_EQ(dialog->IsMissionAvailable(dated), offered) << second - start;
    }
    // Without dates the seconds left decide; an empty name is never offered.
    KQ::MultiplayerMissionInfo seconds = Mission("m", "name: m\n");
    // Neither dates nor seconds were given, so the mission is not on offer.
    EXPECT_FALSE(dialog->IsMissionAvailable(seconds));
    seconds.secondsToExpire = 1;
    EXPECT_TRUE(dialog->IsMissionAvailable(seconds));
    // One second is still left here, so the empty name alone turns the mission away.
    seconds.name = "";
    EXPECT_FALSE(dialog->IsMissionAvailable(seconds));
}

TEST_F(MissionDialogTest, TheCardsShowComingRunningOrOverAndTheirCountdown)
{
    const int64_t now = 1893456000;
    // The clock is set before the missions are made, and the dated rows are laid around this same
    // second.
    s3eTimerSetUTC_internal(now * 1000);
    struct Row {
        const char* name;
        KQ::MultiplayerMissionInfo mission;
        int state;
        std::vector<std::string> texts;
    };
    KQ::MultiplayerMissionInfo unlocking = Mission("m_soon", "name: m_soon\n");
    unlocking.secondsToUnlock = 90;
    KQ::MultiplayerMissionInfo over = Mission("m_run", "name: m_run\n");
    // Zero seconds to unlock and zero to expire mean over, whereas the mission above, with 90
    // seconds to unlock, is still coming.
    over.secondsToExpire = 0;
    over.secondsToUnlock = 0;
    // Dates win over the seconds: this one still comes although seconds are left to play.
    KQ::MultiplayerMissionInfo notYet = Dated("m_soon", "name: m_soon\n", now + 3600, now + 7200);
    notYet.secondsToExpire = 500;
    // The texts stand in the order of the card's labels: countdown, title, description. A coming
    // or finished card shows one label. The time is given in minutes and seconds without hours, so
    // 3600 reads "60m 0s", while 90 stays "90s " with a space at its end.
    const Row rows[] = {
        {"seconds to play",
         Running("m_run", "name: m_run\n"),
         KQ::MissionPickerItem::Running,
         {"60m 0s", "Running Mission", "It runs."}},
        {"seconds to unlock", unlocking, KQ::MissionPickerItem::Coming, {"Opens in 90s "}},
        {"no seconds left", over, KQ::MissionPickerItem::Over, {"This mission is over."}},
        {"dates around now",
         Dated("m_run", "name: m_run\n", now - 10, now + 120),
         KQ::MissionPickerItem::Running,
         {"2m 0s", "Running Mission", "It runs."}},
        {"dates in the past",
         Dated("m_run", "name: m_run\n", now - 100, now - 10),
         KQ::MissionPickerItem::Over,
         {"This mission is over."}},
        {"dates and seconds", notYet, KQ::MissionPickerItem::Coming, {"Opens in 60m 0s"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KQ::MissionsAdapter adapter({row.mission});
        Ptr<TEV::Component> made = adapter.GetComponent(0, nullptr, nullptr, false);
        auto* card = dynamic_cast<KQ::MissionPickerItem*>(made.Get());
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->GetTimeStateValue(), row.state);
        // Coming and Over cards are both unavailable; their state tells them apart.
        EXPECT_EQ(card->IsAvailableByTime(), row.state == KQ::MissionPickerItem::Running);
        std::vector<std::string> shown;
        for (TEV::BMLabel* label : card->GetLabels())
            shown.emplace_back(label->GetText());
        EXPECT_EQ(shown, row.texts);
        EXPECT_EQ(card->normalTexture, KQ::MissionPickerItem::kCardTexture);
        EXPECT_EQ(card->GetWidth(), 1200.0f);
        EXPECT_EQ(card->GetHeight(), 276.0f);
    }
    // The expansion's missions have their own card.
    KQ::MissionsAdapter adapter({Running("m_run", "name: m_run\nvoidRelic: true\n")});
    Ptr<TEV::Component> made = adapter.GetComponent(0, nullptr, nullptr, false);
    auto* card = static_cast<KQ::MissionPickerItem*>(made.Get());
    EXPECT_TRUE(card->IsVoidRelic());
    EXPECT_EQ(card->normalTexture, KQ::MissionPickerItem::kExpansionCardTexture);
    EXPECT_EQ(card->selectedTexture, KQ::MissionPickerItem::kExpansionCardTexture);
    // The running card counts down from the seconds received; at 0 it is no longer playable.
    card->GetTimer()->Update(1001.0f);
    EXPECT_EQ(card->GetTimer()->seconds, 3599);
    // A mission without dates depends on the card's own timer, so running it down is enough and
    // the clock need not move.
    card->GetTimer()->seconds = 0;
    EXPECT_FALSE(card->IsAvailableByTime());
}

TEST_F(MissionDialogTest, TheAdapterCountsUpToTheFirstEmptyNameAndMarksTheNewOnes)
{
    KQ::MissionsAdapter empty({});
    EXPECT_EQ(empty.GetCount(), 0);
    KQ::MultiplayerMissionInfo blank;
    // The blank entry in the middle cuts the list: m_soon behind it is not counted, while the
    // blank itself is, which makes 2.
    KQ::MissionsAdapter adapter({Running("m_run", "name: m_run\n"), blank, Running("m_soon", "name: m_soon\n")});
    EXPECT_EQ(adapter.GetCount(), 2) << "the empty entry ends the list and is counted";
    EXPECT_EQ(adapter.GetName(0), "Running Mission");
    EXPECT_EQ(adapter.GetPerex(0), "It runs.");
    EXPECT_EQ(adapter.GetName(1), "");
    // Marks go by the mission's name, not its title, and are set before the cards are made.
    adapter.newMissionNames = {Kiln::String("m_run")};
    Ptr<TEV::Component> first = adapter.GetComponent(0, nullptr, nullptr, false);
    Ptr<TEV::Component> second = adapter.GetComponent(1, nullptr, nullptr, false);
    EXPECT_TRUE(static_cast<KQ::MissionPickerItem*>(first.Get())->IsNew());
    EXPECT_TRUE(static_cast<KQ::MissionPickerItem*>(first.Get())->GetNewMark()->IsVisible());
    EXPECT_FALSE(static_cast<KQ::MissionPickerItem*>(second.Get())->IsNew());
    // The closed list's face: the title, with the choose button at its right.
    Ptr<TEV::UIDropdown> list = new TEV::UIDropdown(TEV::UIDropdown::DROPLIST_VALIGN_CENTER);
    list->SetSize(1100, 150);
    Ptr<TEV::Component> face = adapter.GetPreviewComponent(0, nullptr, list.Get(), false);
    auto* text = dynamic_cast<TEV::UITextArea*>(face.Get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "Running Mission");
    EXPECT_EQ(text->GetWidth(), 1100.0f);
    TEV::Component* button = text->GetChildrenByName(Kiln::String("chooseButton"));
    ASSERT_NE(button, nullptr);
    // The button sits 125 from the right edge of the face, which takes its width from the list:
    // 1100 - 125 = 975.
    EXPECT_EQ(button->GetX(), 1100.0f - 125.0f);
    // Handing in an existing face reuses it: the same object comes back with the new entry's text,
    // here the empty title of the blank.
    EXPECT_EQ(adapter.GetPreviewComponent(1, face.Get(), list.Get(), false).Get(), face.Get());
    EXPECT_EQ(text->GetText(), "");
}

TEST_F(MissionDialogTest, TheFirstAvailableMissionIsAppliedWithItsRulesAndGameType)
{
    KQ::MultiplayerMissionInfo over = Mission("m_gone", "name: m_gone\n");
    const KQ::MultiplayerMissionInfo turnBased =
        Running("m_run",
                "name: m_run\ngameType: turnbased\npileLocked: true\npileListConfigSTIII: tiles.yaml\n"
                "InfoBoards:\n  - boardname: tutorial/infoGameGoal.png\n");
    // The first mission has no time left, so the dialog must pass over entry 0 and apply entry 1.
    Ptr<Dialog> dialog = OpenMissions({over, turnBased});
    EXPECT_EQ(dialog->GetSelectedMissionIndex(), 1);
    EXPECT_EQ(Dialog::GetChoice(dialog->GetMissionDropdown()), 1);
    EXPECT_FALSE(dialog->IsRealtimeChosen());
    EXPECT_FALSE(dialog->GetSynchroList()->IsEnabled());
    // The mission's piles alone, locked.
    EXPECT_EQ(Keys(dialog->GetTilesList()), (std::vector<std::string>{"custom"}));
    EXPECT_FALSE(dialog->GetTilesList()->IsEnabled());
    ASSERT_NE(dialog->GetMissionRulesWindow(), nullptr);
    EXPECT_TRUE(dialog->GetMissionRulesWindow()->IsVisible());
    // This list is static and shared by all windows. Applying the mission fills it with the boards
    // from InfoBoards, and it is cleared further down so that nothing is left for other tests.
    EXPECT_EQ(KQ::InfoWindowComponent::_infoWindowsList,
              (std::vector<Kiln::String>{Kiln::String("tutorial/infoGameGoal.png")}));
    EXPECT_EQ(dialog->GetMissionRulesWindow()->_hiddenScale, 0.14f);
    EXPECT_EQ(dialog->GetMissionName(1), "Running Mission");
    // An index past the end, 5 in a list of two, gives an empty text.
    EXPECT_TRUE(dialog->GetMissionPerex(5).isEmpty());
    // A mission of free game type gives the choice back.
    dialog->SetByMission(Running("m_run", "name: m_run\n"));
    EXPECT_TRUE(dialog->GetSynchroList()->IsEnabled());
    KQ::InfoWindowComponent::_infoWindowsList.clear();

    // Nothing on offer: nothing applied.
    Kiln::File::fileDelete(SavePath(true).c_str());
    Ptr<Dialog> none = OpenMissions({over});
    // Index 0 alone does not show that a mission was applied. The enabled fourth seat does show
    // that none was, since this mission has no playersCount and would have closed and locked it.
    EXPECT_EQ(none->GetSelectedMissionIndex(), 0);
    EXPECT_TRUE(none->GetSlotList(3)->IsEnabled());
    EXPECT_FALSE(none->GetMissionRulesWindow()->IsVisible());
}

TEST_F(MissionDialogTest, AStrictlyRealTimeMissionCannotBeCreatedDuringALiveGame)
{
    // Placed before the opening, because the first mission is already applied there.
    PlayLive();
    Ptr<Dialog> dialog = OpenMissions({Running("m_run", "name: m_run\ngameType: realtime\n"),
                                       Running("m_soon", "name: m_soon\ngameType: turnbased\n")});
    // The mission demands real time and the live game forbids it. The dialog then stands on
    // turn-based, but the submit button is disabled, so the mission cannot be created in a mode it
    // does not allow.
    EXPECT_TRUE(dialog->IsBlockedByLiveGame());
    EXPECT_FALSE(dialog->IsRealtimeChosen());
    EXPECT_FALSE(dialog->GetSubmitButton()->IsEnabled());
    // A turn-based mission can be created.
    dialog->SetByMission(1);
    EXPECT_FALSE(dialog->IsBlockedByLiveGame());
    EXPECT_TRUE(dialog->GetSubmitButton()->IsEnabled());
}

TEST_F(MissionDialogTest, TheSavedMissionComesBackOnlyWhileItIsOffered)
{
    // The player counts tell from seat 3 which mission was applied: closed (3) for the first,
    // required (0) for the second, and optional (1), the default, when none was.
    const KQ::MultiplayerMissionInfo first = Running("m_run", "name: m_run\nplayersCount: [2, 2]\n");
    const KQ::MultiplayerMissionInfo second = Running("m_soon", "name: m_soon\nplayersCount: [4, 4]\n");
    KQ::MultiplayerMissionInfo expired = Mission("m_old", "name: m_old\n");
    struct Row {
        const char* name;
        const char* file;
        int selected;
        int thirdSeat;
        bool speedRestored;
    };
    // An expired mission takes the rest of the file with it: the first one on offer is applied and
    // the saved speed is not restored. A file that names no mission does restore its values, but
    // applies no mission at all.
    const Row rows[] = {
        {"the saved mission", "missionname: m_soon\nis_realtime: true\nspeed: 6\n", 1, 0, true},
        {"an expired one", "missionname: m_old\nis_realtime: true\nspeed: 6\n", 0, 3, false},
        {"none named (saved at submission)", "is_realtime: true\nspeed: 6\n", 0, 1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Kiln::Utils::CreateDirectories(SavePath(true).c_str());
        ASSERT_TRUE(Kiln::Config::WriteWholeFile(SavePath(true).c_str(), row.file, int(std::strlen(row.file))));
        Ptr<Dialog> dialog = OpenMissions({first, second, expired});
        EXPECT_EQ(dialog->GetSelectedMissionIndex(), row.selected);
        EXPECT_EQ(Dialog::GetChoice(dialog->GetMissionDropdown()), row.selected);
        EXPECT_EQ(Dialog::GetChoice(dialog->GetSlotList(2)), row.thirdSeat);
        // Speed 6 is entry 0 of the real-time list and the default is entry 2, so entry 0 means
        // the file's speed came back.
        EXPECT_EQ(Dialog::GetChoice(dialog->GetSpeedRTList()) == 0, row.speedRestored);
    }
    // Without a mission applied, the first entry's game type does not stand over the file's.
    const char* turnBased = "is_realtime: false\n";
    ASSERT_TRUE(Kiln::Config::WriteWholeFile(SavePath(true).c_str(), turnBased, int(std::strlen(turnBased))));
    // The mission is on offer and demands real time, but the file names no mission, so its game
    // type neither overrides the saved one nor locks the list.
    Ptr<Dialog> unapplied = OpenMissions({Running("m_run", "name: m_run\ngameType: realtime\n")});
    EXPECT_FALSE(unapplied->IsRealtimeChosen());
    EXPECT_TRUE(unapplied->GetSynchroList()->IsEnabled());
    // A submission saves no mission: reopened, the dialog applies none.
    Kiln::File::fileDelete(SavePath(true).c_str());
    {
        // The braces release the dialog before the file is read and the next dialog opens.
        Ptr<Dialog> dialog = OpenMissions({first, second});
        dialog->SetByMission(1);
        dialog->SaveSettings();
    }
    Ptr<Kiln::Config> saved = Kiln::Config::LoadFromYaml(SavePath(true).c_str());
    ASSERT_TRUE(saved);
    // The settings of the new session do carry this key, the saved file does not. Picking a
    // mission in the list, tested further down, writes it to the file.
    EXPECT_FALSE(saved->HasKey("missionname"));
    Ptr<Dialog> reopened = OpenMissions({first, second});
    EXPECT_EQ(reopened->GetSelectedMissionIndex(), 0);
    EXPECT_TRUE(reopened->GetSlotList(2)->IsEnabled()) << "no mission's lock";
    EXPECT_EQ(Dialog::GetChoice(reopened->GetSlotList(2)), 1);
}

// Listens to the dialog as the lobby does.
struct MissionEvents : TEV::UIComponent {
    bool ProcessGesture(Kiln::GestureAccepter*, const Kiln::GestureEvent* event) override
    {
        // The event's class name is compared before the cast below, since static_cast checks
        // nothing itself.
        if (event->Is(KQ::OnMissionsShownEvent::CLASS_NAME))
            ++shown;
        if (event->Is(KQ::OnMissionSelectEvent::CLASS_NAME))
            picked.push_back(static_cast<const KQ::OnMissionSelectEvent*>(event)->index);
        // Returns true for every event, counted or not.
        return true;
    }
    int shown = 0;
    std::vector<int> picked;
};

TEST_F(MissionDialogTest, OpeningMarksTheMissionsSeenAndPickingSavesAndAppliesTheMission)
{
    // Set before the opening, because the dialog's mark is checked as soon as it is open.
    game->SetNewMultiplayerMission({Kiln::String("m_soon")});
    Ptr<Dialog> dialog = OpenMissions({Running("m_run", "name: m_run\nplayersCount: [2, 2]\n"),
                                       Running("m_soon", "name: m_soon\nplayersCount: [4, 4]\n")});
    Ptr<MissionEvents> lobbySide = new MissionEvents;
    dialog->RegisterListener(KQ::OnMissionsShownEvent::CLASS_NAME, lobbySide.Get());
    dialog->RegisterListener(KQ::OnMissionSelectEvent::CLASS_NAME, lobbySide.Get());
    EXPECT_TRUE(dialog->GetMissionNewMark()->IsVisible());
    // The opening of the list is imitated by sending the dialog the event with the mission list's
    // own accepter, which shows where it came from.
    TEV::UIOpenEvent opened;
    EXPECT_TRUE(dialog->ProcessGesture(dialog->GetMissionDropdown()->GetAccepterFace(), &opened));
    EXPECT_EQ(lobbySide->shown, 1);
    EXPECT_FALSE(dialog->GetMissionNewMark()->IsVisible());
    // Opening the list hides the dialog's mark but leaves the names in the adapter, so the cards
    // can still show which missions are new.
    EXPECT_EQ(dialog->GetMissionsAdapter()->newMissionNames, (std::vector<Kiln::String>{Kiln::String("m_soon")}));

    // Moved off its default, entry 2, before the pick, so that the check below can tell a kept
    // choice from a reset one.
    Dialog::Choose(dialog->GetSpeedRTList(), 0);
    TEV::UIOnSelectEvent select;
    select.position = 1;
    EXPECT_TRUE(dialog->ProcessGesture(dialog->GetMissionDropdown()->GetAccepterFace(), &select));
    EXPECT_EQ(lobbySide->picked, (std::vector<int>{1}));
    EXPECT_EQ(dialog->GetSelectedMissionIndex(), 1);
    // Seat 3 was closed (3) under the first mission with [2, 2] and becomes required (0) under the
    // second with [4, 4].
    EXPECT_EQ(Dialog::GetChoice(dialog->GetSlotList(2)), 0) << "the picked mission's seats";
    EXPECT_EQ(Dialog::GetChoice(dialog->GetSpeedRTList()), 0) << "the other choices stay";
    // Picking writes the file at once, without a submission, and this time with the mission's
    // name, so the next opening can return to it.
    Ptr<Kiln::Config> saved = Kiln::Config::LoadFromYaml(SavePath(true).c_str());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->GetValueAsString("missionname"), "m_soon");
    EXPECT_EQ(saved->GetValueAsString("multiplayermission"), "m_soon");
}

TEST_F(MissionDialogTest, TheBundlesMissionsTogetherLockEverySetting)
{
    Ptr<Kiln::Config> list = Kiln::Config::LoadFromYaml(KQ::Game::kMissionsListFile);
    ASSERT_TRUE(list && list->HasSeq("missions"));
    // Gathered over the whole list: a single mission need not lock everything, but each kind of
    // lock must occur at least once.
    bool gameType = false, seats = false, flights = false, decks = false, piles = false;
    for (const Ptr<Kiln::Config>& entry : (*list)["missions"].AsSeq()) {
        KQ::MultiplayerMissionInfo mission;
        mission.Load(entry.Get());
        // Load reads the entry of the list, LoadConfig the mission's own definition; without the
        // second call config would stay empty and the check below would fail.
        mission.LoadConfig();
        SCOPED_TRACE(mission.name.c_str());
        ASSERT_TRUE(mission.config) << "every listed mission has its definition";
        Kiln::File::fileDelete(SavePath(true).c_str());
        Ptr<Dialog> dialog = OpenMissions({mission});
        gameType |= !dialog->GetSynchroList()->IsEnabled();
        seats |= !dialog->GetSlotList(2)->IsEnabled() || !dialog->GetSlotList(3)->IsEnabled();
        for (int f = 1; f <= 3; ++f)
            flights |= !dialog->GetFlightList(f)->IsEnabled();
        // Five is the full list of decks, so a shorter one means that the mission limits the
        // choice. An empty list is not counted as such.
        decks |= Dialog::GetEntryCount(dialog->GetDeckList()) > 0 && Dialog::GetEntryCount(dialog->GetDeckList()) < 5;
        piles |= !dialog->GetTilesList()->IsEnabled();
        // Whatever a mission locks, it has to leave at least one flight in play.
        EXPECT_TRUE(dialog->IsFlightPlayed(1) || dialog->IsFlightPlayed(2) || dialog->IsFlightPlayed(3));
    }
    KQ::InfoWindowComponent::_infoWindowsList.clear();
    EXPECT_TRUE(gameType);
    EXPECT_TRUE(seats);
    EXPECT_TRUE(flights);
    EXPECT_TRUE(decks);
    EXPECT_TRUE(piles);
}

}  // namespace create_session_test
