// The game's side of the configuration queries: what it sends (the mission list from the
// server or the bundle, the running sessions, a turn-based session's time limits) and what
// each received payload makes it do (missing mission files asked, new missions marked,
// server notices shown escaped, received files stored before the online lobby asks for
// the mission list again).
#include "KQGameFilesFixture.h"

#include "KQGameSession.h"
#include "KQMultiplayerLobbyV2.h"
#include "KQMultiplayerMissionInfo.h"
#include "KQProfile.h"
#include "KQProfiles.h"
#include "KQSessionEntryFacts.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVComponent.h"
#include "TEV/TEVStringManager.h"
#include "TEV/message/connect/TEVClientConnectedMsg.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnNetMessages.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using Kiln::String;

// What the game shows as popups: the text and the time of each.
class QueriesGame : public KQ::Game {
public:
    // Searches the panel at every depth and records the text of the first label found. A panel
    // without labels is recorded with an empty text, so the number of popups stays right.
    void ShowPopup(Ptr<TEV::Component> panel, int time, const String&, Kiln::Config*) override
    {
        std::vector<TEV::Component*> labels;
        panel->GetChildrenByType(TEV::BMLabel::CLASS_NAME, labels, true);
        popups.push_back(
            {labels.empty() ? std::string() : std::string(static_cast<TEV::BMLabel*>(labels[0])->GetText()), time});
    }
    struct Popup {
        std::string text;
        int time;
    };
    std::vector<Popup> popups;
};

// Parses inline YAML the way the game's configurations are parsed. The length is passed along with
// the characters.
Ptr<Kiln::Config> Yaml(const std::string& text)
{
    return Kiln::Config::LoadFromYamlString(text.data(), int(text.size()));
}

// Builds a query as though it had arrived from the server, ready for ProcessNetMessage or for the
// client's listeners.
Ptr<Kiln::NetMessageConfig> Query(const char* query, const std::string& data)
{
    Ptr<Kiln::NetMessageConfig> message(new Kiln::NetMessageConfig(query, Kiln::NetMessage::NO_SESSION_ID, true));
    // As the server sends it: listeners are found by the message id.
    message->SetMessageID(String(Kiln::NetMessageConfig::CLASS_NAME));
    // An empty string leaves the message without any data, which is a different case from an empty
    // mapping. The tests use it for a notice that carries nothing and for a message whose data is
    // set afterwards.
    if (!data.empty())
        message->SetData(Yaml(data).Get());
    return message;
}

class KQGameQueriesTest : public KQGameFilesTest {
protected:
    // Replaces the base's game with the recording one and gives it a known identity. Version 350,
    // game 1 and user 7 are the values the sent queries are later checked for, and the name Ann is
    // also the folder of her profile files.
    void SetUp() override
    {
        KQGameFilesTest::SetUp();
        game = nullptr;
        queries = new QueriesGame;
        game = queries.Get();
        game->SetOptions(new Kiln::Options("options"));
        game->SetConfig(Yaml("version: 350\ngameID: 1\n"));
        list = new KQ::Profiles;
        game->SetProfiles(Ptr<TEV::Profiles>(list.Get()));
        ann = new KQ::Profile(String("Ann"));
        ann->onlineAccount = new Kiln::OnlineAccount(7);
        list->AddProfile(ann.Get(), true);
    }
    // queries is a second reference to the same game. It has to go first, or the game would
    // outlive the base's release of it and still exist while the platform is taken down.
    void TearDown() override
    {
        queries = nullptr;
        KQGameFilesTest::TearDown();
    }
    // The queries the client holds for the server, oldest first.
    std::vector<const Kiln::NetMessageConfig*> Sent() const
    {
        // Collects borrowed pointers to messages that the client keeps. Empty entries and messages
        // of other classes are skipped, so the indexes here don't match the client's list.
        std::vector<const Kiln::NetMessageConfig*> sent;
        for (const auto& message : game->GetNetClient()->GetSentMessages())
            if (message && message->Is(Kiln::NetMessageConfig::CLASS_NAME))
                sent.push_back(static_cast<const Kiln::NetMessageConfig*>(message.Get()));
        return sent;
    }
    std::vector<std::string> SentQueries() const
    {
        std::vector<std::string> names;
        for (const Kiln::NetMessageConfig* message : Sent())
            names.push_back(message->GetQuery().c_str());
        return names;
    }
    // Joins the file names of all ask_files queries sent since the game was made, without marking
    // where one query ends. A test that needs a single step's names has to remember the earlier
    // count.
    std::vector<std::string> AskedFiles() const
    {
        std::vector<std::string> names;
        for (const Kiln::NetMessageConfig* message : Sent())
            if (message->GetQuery() == "ask_files" && message->GetData())
                for (const Ptr<Kiln::Config>& name : (*message->GetData())["fileNames"].AsSeq())
                    names.push_back(name->AsString().c_str());
        return names;
    }

    // The same object as game, typed so that the recorded popups can be read.
    Ptr<QueriesGame> queries;
    Ptr<KQ::Profiles> list;
    Ptr<KQ::Profile> ann;
};

TEST_F(KQGameQueriesTest, AMissionListAsksForMissingFilesAndAnnouncesMissionsNotSeenBefore)
{
    struct Case {
        const char* what;
        const char* seen;  // the profile's "mm" before the list; null: no file
        std::string payload;
        std::vector<std::string> asked;
        std::vector<std::string> fresh;  // announced as new (one notice), none: no notice
        // The names expected in the seen file afterwards, in file order and joined by commas.
        std::string seenAfter;
    } const cases[] = {
        {"a profile without a list sees every mission as new",
         nullptr,
         "{missions: [{name: salvage_run}]}",
         {},
         {"salvage_run"},
         "salvage_run"},
        {"the same list again announces nothing",
         "salvage_run",
         "{missions: [{name: salvage_run}]}",
         {},
         {},
         "salvage_run"},
        {"one name more: its definition and texts are asked, and it alone is new",
         "salvage_run",
         "{missions: [{name: salvage_run}, {name: ion_storm, secondsToExpire: 60}]}",
         {"multiplayermissions/ion_storm.yaml", "localization_strings/ion_storm_EN.yaml"},
         {"ion_storm"},
         "salvage_run,ion_storm"},
        {"missions that left the list leave the seen file",
         "salvage_run,comet_chase",
         "{missions: [{name: salvage_run}]}",
         {},
         {},
         "salvage_run"},
        {"names that are no plain file names are skipped",
         "salvage_run",
         "{missions: [{name: ../options}, {name: a/b}, {name: 'a\\\\b'}, {name: ''}, {available: '1.1.2026 0:0:0'}, "
         "plain, {name: salvage_run}]}",
         {},
         {},
         "salvage_run"},
        {"no missions key: no names", "salvage_run", "{other: 1}", {}, {}, ""},
    };
    // The path on disk of the file that the game itself reaches as profiles/Ann/mm.
    const std::filesystem::path seenFile = home / "profiles/Ann/mm";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from its own seen file or from none, since handling the previous case's
        // list wrote one.
        std::filesystem::remove(seenFile);
        if (c.seen) {
            std::filesystem::create_directories(seenFile.parent_path());
            // The stream lives in this block, so the file is closed and complete before the game
            // reads it.
            std::ofstream out(seenFile);
            std::string line = c.seen;
            out << "[" << line << "]\n";
        }
        // Missions that one case announced must not still count as new when the next case's list
        // arrives.
        game->SetMultiplayerMissionsSeen();
        queries->popups.clear();
        // The client's sent messages pile up over the cases. Names past this count are those asked
        // for by the current list.
        const size_t before = AskedFiles().size();
        Ptr<Kiln::NetMessageConfig> message = Query("multiplayermissions_lists", c.payload);
        // Never handled: the online lobby hears the list too.
        EXPECT_FALSE(game->ProcessNetMessage(*message));
        const std::vector<std::string> asked = AskedFiles();
        EXPECT_EQ(std::vector<std::string>(asked.begin() + long(before), asked.end()), c.asked);
        std::vector<std::string> fresh;
        for (const String& name : game->GetNewMultiplayerMissions())
            fresh.push_back(name.c_str());
        EXPECT_EQ(fresh, c.fresh);
        // The game and the active profile each answer this question, and both must agree with the
        // names announced.
        EXPECT_EQ(game->IsNewMultiplayerMissionAvailable(), !c.fresh.empty());
        EXPECT_EQ(ann->IsNewMultiplayerMissionAvailable(), !c.fresh.empty());
        // Several new missions still make one notice. The assertion stops the test here because
        // the next lines read the first popup.
        ASSERT_EQ(queries->popups.size(), c.fresh.empty() ? 0u : 1u);
        if (!c.fresh.empty()) {
            EXPECT_EQ(queries->popups[0].text, "A new multiplayer mission is available!");
            EXPECT_EQ(queries->popups[0].time, 5000);
        }
        // The file is rewritten from the list and not merged with it: with salvage_run and
        // comet_chase seen, a list of salvage_run alone leaves just salvage_run. A payload without
        // missions still leaves a sequence, an empty one.
        Ptr<Kiln::Config> seen = Kiln::Config::LoadFromYaml("profiles/Ann/mm");
        ASSERT_TRUE(seen && seen->IsSeq());
        std::string seenAfter;
        for (const Ptr<Kiln::Config>& name : seen->AsSeq())
            seenAfter += (seenAfter.empty() ? "" : ",") + std::string(name->AsString().c_str());
        EXPECT_EQ(seenAfter, c.seenAfter);
    }
}

TEST_F(KQGameQueriesTest, EachMissionAsksForItsOwnMissingFilesAndUnsafeRequiredFilesAreSkipped)
{
    auto write = [&](const std::string& path, const std::string& text) {
        std::filesystem::create_directories((home / path).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the game looks for it.
        std::ofstream(home / path) << text;
    };
    // Its texts are here, its picture and deck are not; one entry would climb out.
    write("multiplayermissions/ion_storm.yaml",
          "name: ion_storm\nrequiredFiles: [multiplayermissionsImg/ion_storm.png, '', ../options, /etc/x, "
          "'a\\\\b', advCards/ion_deck.yaml]\n");
    write("localization_strings/ion_storm_EN.yaml", "ion_storm_title: Ion Storm\nion_storm_perex: Sparks fly.\n");
    // Its title is known already: its texts file is not looked for.
    write("multiplayermissions/comet_chase.yaml", "name: salvage_run\nrequiredFiles: [comet.png]\n");
    // Four missions in four conditions: ion_storm lacks some required files, comet_chase lacks
    // one, salvage_run is complete and dust_belt has no definition at all. One incomplete mission
    // is enough to make the answer false.
    EXPECT_FALSE(game->CheckAndAskMultiplayerMissionsAvailability(
        {String("ion_storm"), String("comet_chase"), String("salvage_run"), String("dust_belt")}));
    EXPECT_FALSE(game->AreMultiplayerMissionsAvailable());
    // Kept as one list per message, unlike AskedFiles, because the grouping by mission is what is
    // being checked.
    std::vector<std::vector<std::string>> asks;
    for (const Kiln::NetMessageConfig* message : Sent()) {
        asks.emplace_back();
        for (const Ptr<Kiln::Config>& name : (*message->GetData())["fileNames"].AsSeq())
            asks.back().push_back(name->AsString().c_str());
    }
    // One message for each incomplete mission, in the order given, and none for salvage_run. The
    // empty, climbing, absolute and backslash entries of ion_storm are dropped while its two good
    // ones are asked for. For dust_belt the definition and texts are asked for, as its required
    // files are unknown until the definition is here.
    EXPECT_EQ(asks, (std::vector<std::vector<std::string>>{
                        {"multiplayermissionsImg/ion_storm.png", "advCards/ion_deck.yaml"},
                        {"comet.png"},
                        {"multiplayermissions/dust_belt.yaml", "localization_strings/dust_belt_EN.yaml"}}));
    EXPECT_FALSE(game->CheckMultiplayerMissionsAvailability({String("salvage_run"), String("dust_belt")}));
    // True although ion_storm's picture and deck are still missing: this check doesn't cover the
    // required files, which CheckAndAskMultiplayerMissionsAvailability does look for.
    EXPECT_TRUE(game->CheckMultiplayerMissionsAvailability({String("salvage_run"), String("ion_storm")}));
    EXPECT_TRUE(game->CheckAndAskMultiplayerMissionsAvailability({String("salvage_run")}));
    // An empty list has nothing missing, so it counts as available.
    EXPECT_TRUE(game->CheckAndAskMultiplayerMissionsAvailability({}));
}

TEST_F(KQGameQueriesTest, SafeMissionNamesAndRequiredFiles)
{
    // A name is held to a stricter rule than a file. It may contain neither a slash nor a dot, so
    // a.yaml passes as a file but not as a name. A file may lie in a subfolder, but a step of one
    // or two dots, a leading slash, a backslash or a colon rules it out.
    struct Case {
        const char* text;
        bool name;
        bool file;
    } const cases[] = {
        {"salvage_run", true, true},
        {"ion-storm2", true, true},
        {"multiplayermissionsImg/a.png", false, true},
        {"", false, false},
        {"..", false, false},
        {"a/../b", false, false},
        {"/etc/passwd", false, false},
        {"a\\b", false, false},
        {"c:x", false, false},
        {"a.yaml", false, true},
        {"./a", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KQ::Game::IsSafeMultiplayerMissionName(String(c.text)), c.name);
        EXPECT_EQ(KQ::Game::IsSafeMultiplayerMissionFile(String(c.text)), c.file);
    }
    // The length is passed explicitly so that the String keeps the characters after the zero:
    // sizeof is 9, less the terminator makes 8. Measured as a C string it would be the harmless
    // "ab", and the climbing part would go untested.
    const char withNul[] = "ab\0/../x";
    EXPECT_FALSE(KQ::Game::IsSafeMultiplayerMissionName(String(withNul, int(sizeof withNul - 1))));
    EXPECT_FALSE(KQ::Game::IsSafeMultiplayerMissionFile(String(withNul, int(sizeof withNul - 1))));
}

// Every place the game makes a path of a server's text, each given a name that climbs out of
// its folder to a file that exists: none finds it, asks for it or reads it.
TEST_F(KQGameQueriesTest, NoServerNameMakesAPathOutOfItsFolder)
{
    std::filesystem::create_directories(home / "outside");
    std::ofstream(home / "outside/x.yaml") << "name: x\n";
    // The folder has to exist, because the file system resolves the step up from it only when it
    // is there.
    std::filesystem::create_directories(home / "multiplayermissions");
    // Written without an extension, since the mission path gets ".yaml" appended.
    const String climbing("../outside/x");
    // Shows that the path really leads to a file. Without this, the refusals below could pass
    // merely because nothing was there to find.
    ASSERT_TRUE(Kiln::File::fileExists("multiplayermissions/../outside/x.yaml")) << "the file it would reach";

    // The lobby's mission button and the availability the entries ask.
    EXPECT_FALSE(game->CheckMultiplayerMissionsAvailability({climbing}));
    EXPECT_FALSE(game->AreMultiplayerMissionsAvailable());
    EXPECT_FALSE(game->CheckAndAskMultiplayerMissionsAvailability({climbing}));
    EXPECT_TRUE(AskedFiles().empty()) << "nothing asked for either";
    // The mission file's path itself.
    EXPECT_TRUE(KQ::Game::GetMultiplayerMissionPath(climbing).isEmpty());
    // A mission's definition and a session entry's mission.
    KQ::MultiplayerMissionInfo info;
    // The name is set directly, as it would be from a list entry, so LoadConfig itself has to
    // refuse it. The config stays null.
    info.name = climbing;
    info.LoadConfig();
    EXPECT_FALSE(info.config);
    Ptr<Kiln::ConfigMapping> settings = new Kiln::ConfigMapping;
    settings->Set("multiplayermission", climbing);
    // A refused name is reported just like a mission whose file isn't here, so the entry needs no
    // separate state for it.
    EXPECT_EQ(KQ::SessionEntryFacts::CheckMission(settings.Get()), KQ::SessionEntryFacts::Mission::Missing);
    // A mission's required files and a session's tile and deck settings.
    for (const char* text : {"../outside/x.yaml", "multiplayermissions/../../x", "/etc/passwd", "a\\b"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(KQ::Game::IsSafeMultiplayerMissionFile(String(text)));
        EXPECT_FALSE(KQ::Game::IsSafeTileSetting(String(text)));
        EXPECT_FALSE(KQ::Game::IsSafeDeckSetting(String(text)));
    }
}

TEST_F(KQGameQueriesTest, TheMissionListComesFromTheServerOrFromTheBundlesFile)
{
    // This switch selects the source: true sends a query and waits for the answer, false reads the
    // bundle's list and handles it at once.
    game->missionListFromServer = true;
    game->SendAskMultiplayerMissionsList();
    ASSERT_EQ(SentQueries(), std::vector<std::string>{"ask_multiplayermissions_list"});
    const Kiln::NetMessageConfig* asked = Sent().back();
    EXPECT_EQ(asked->GetSessionId(), 0);
    EXPECT_TRUE(asked->IsSendFlagSet());
    ASSERT_NE(asked->GetData(), nullptr);
    // The query carries an empty configuration, not a null one.
    EXPECT_EQ(asked->GetData()->GetSize(), 0);

    // From the bundle: handled as the server's answer, and every mission in it has its file.
    game->missionListFromServer = false;
    game->SendAskMultiplayerMissionsList();
    // Still the one query from the first half: reading the bundle's list sends nothing.
    EXPECT_EQ(SentQueries().size(), 1u);
    EXPECT_TRUE(AskedFiles().empty());
    // Ann has no seen file yet, so every mission of the bundle's list counts as new, and this
    // returns the whole list.
    const std::vector<String> known = game->GetNewMultiplayerMissions();
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(known.empty());
    EXPECT_TRUE(game->AreMultiplayerMissionsAvailable());
    for (const String& name : known)
        EXPECT_TRUE(Kiln::File::fileExists(("multiplayermissions/" + std::string(name.c_str()) + ".yaml").c_str()))
            << name.c_str();
}

TEST_F(KQGameQueriesTest, RunningSessionsAreAskedWithTheIdentityOnlyForAnOnlineProfile)
{
    game->SendAskRunningGameSessions();
    ASSERT_EQ(SentQueries(), std::vector<std::string>{"ask_running_sessions"});
    Kiln::Config* data = Sent().back()->GetData();
    ASSERT_NE(data, nullptr);
    // The account number given in SetUp, which shows that the identity comes from the active
    // profile.
    EXPECT_EQ(data->GetValueAsInt("userID"), 7);
    EXPECT_EQ(data->GetValueAsInt("gameID"), game->GetGameID());
    EXPECT_EQ(data->GetValueAsInt("version"), 350);
    EXPECT_STREQ(data->GetValueAsString("appID").c_str(), game->GetApplicationIdentifier().c_str());
    EXPECT_EQ(Sent().back()->GetSessionId(), Kiln::NetMessage::NO_SESSION_ID);

    // Without an online account there is no identity to send, so the call sends nothing and the
    // count stays at 1.
    ann->onlineAccount = nullptr;
    game->SendAskRunningGameSessions();
    EXPECT_EQ(SentQueries().size(), 1u);
}

TEST_F(KQGameQueriesTest, AQuickMatchSearchesTheRanksNextToTheUsersOwn)
{
    ann->onlineAccount->login = "ann";
    struct Case {
        int rank;
        int low;
        int high;
    } const cases[] = {{0, 1, 1}, {1, 1, 2}, {2, 1, 3}, {5, 4, 6}};
    // The range is one rank to either side, with both ends held at 1 or above. Rank 5 gives 4 to
    // 6, rank 1 gives 1 to 2, and rank 0 gives 1 to 1, because its lower end would be -1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        ann->onlineAccount->rank = c.rank;
        game->SendQuickMatchStart();
        // Earlier rounds' queries are still in the list, so the last one is the one just sent.
        const Kiln::NetMessageConfig* sent = Sent().back();
        EXPECT_STREQ(sent->GetQuery().c_str(), "quick_match_start");
        EXPECT_EQ(sent->GetSessionId(), 0);
        EXPECT_TRUE(sent->IsSendFlagSet());
        Kiln::Config* data = sent->GetData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetValueAsInt("rank_low"), c.low);
        EXPECT_EQ(data->GetValueAsInt("rank_high"), c.high);
        EXPECT_EQ(data->GetValueAsInt("user_rank"), c.rank);
        EXPECT_EQ(data->GetValueAsInt("userID"), 7);
        EXPECT_STREQ(data->GetValueAsString("login").c_str(), "ann");
        // The default of -1 tells a missing key from a real value.
        EXPECT_EQ(data->GetValueAsInt("gameID", -1), 1);
        // The configuration holds a signed int, so a seed with its top bit set reads back
        // negative. The cast restores the unsigned value before comparing.
        EXPECT_EQ(uint32_t(data->GetValueAsInt("seed")), game->GetRandom().seed);
        ASSERT_TRUE(data->HasMap("settings"));
        EXPECT_EQ((*data)["settings"].GetValueAsInt("maxPlayers"), 2);
        EXPECT_STREQ((*data)["settings"].GetValueAsString("flight_option").c_str(), "noGivingUp");
    }
    game->SendQuickMatchStop();
    EXPECT_STREQ(Sent().back()->GetQuery().c_str(), "quick_match_stop");
    EXPECT_EQ(Sent().back()->GetData()->GetSize(), 2);

    ann->onlineAccount = nullptr;
    // Counts all queries so far, because neither starting nor stopping a search may send anything
    // without an account.
    const size_t before = Sent().size();
    game->SendQuickMatchStart();
    game->SendQuickMatchStop();
    EXPECT_EQ(Sent().size(), before);
}

TEST_F(KQGameQueriesTest, ServerNoticesShowAsPopupsWithTheirTextsEscaped)
{
    // The replacement notice needs both the login and the session name, and the other two need
    // their own key. A payload lacking these, or no payload at all, shows nothing.
    struct Case {
        const char* query;
        std::string payload;
        bool shown;
        std::vector<std::string> parts;  // in the popup's text
        int time;
    } const cases[] = {
        {"notification_user_replaced_with_ai",
         "{replaced_user_login: '<b>Zed</b>', session_name: 'Run & gun'}",
         true,
         {"&lt;b&gt;Zed&lt;/b&gt;", "Run &amp; gun"},
         2500},
        {"notification_user_replaced_with_ai", "{replaced_user_login: Zed}", false, {}, 0},
        {"notification_user_replaced_with_ai", "{session_name: Orbit}", false, {}, 0},
        {"server_defined_message", "{message: 'Maintenance at <i>noon</i>'}", true, {"&lt;i&gt;noon"}, 3000},
        {"server_defined_message", "{text: ignored}", false, {}, 0},
        {"server_defined_error", "{error: 'Rank reset'}", true, {"Rank reset"}, 3000},
        {"server_defined_error", "", false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.query) + " " + c.payload);
        queries->popups.clear();
        Ptr<Kiln::NetMessageConfig> message = Query(c.query, c.payload);
        // True in the silent cases too: the game claims these queries whether or not they hold
        // something to show.
        EXPECT_TRUE(game->ProcessNetMessage(*message));
        ASSERT_EQ(queries->popups.size(), c.shown ? 1u : 0u);
        if (!c.shown)
            continue;
        EXPECT_EQ(queries->popups[0].time, c.time);
        // Looks for the server's words as escaped parts, which leaves the wording around them free
        // to change.
        for (const std::string& part : c.parts)
            EXPECT_NE(queries->popups[0].text.find(part), std::string::npos) << "[" << queries->popups[0].text << "]";
    }
}

TEST_F(KQGameQueriesTest, ReceivedFilesAreStoredBeforeTheLobbyAsksForTheMissionListAgain)
{
    game->missionListFromServer = true;
    // Asking first matters, since the game stores just the files it has asked for. The third file
    // of the answer isn't among these two and is expected to be ignored.
    game->SendAskFiles(
        {String("multiplayermissions/ion_storm.yaml"), String("localization_strings/ion_storm_EN.yaml")});
    Ptr<KQ::MultiplayerLobbyV2> lobby = new KQ::MultiplayerLobbyV2;
    game->changeScene(Ptr<Kiln::BaseScene>(lobby.Get()));
    // One frame, after which the lobby is the current scene and has sent its first queries.
    game->update(16.0f);

    // As the client delivers it: to every listener of configuration messages, in order.
    Ptr<Kiln::NetMessageConfig> files = Query("receive_files", "");
    files->SetData(Yaml("- {fileName: multiplayermissions/ion_storm.yaml, fileData: 'name: ion_storm'}\n"
                        "- {fileName: localization_strings/ion_storm_EN.yaml, fileData: 'ion_storm_title: Ion'}\n"
                        "- {fileName: multiplayermissions/planted.yaml, fileData: 'x: 1'}\n")
                       .Get());
    // Goes through the client's listeners and not straight to the game, because the order between
    // game and lobby is under test. The files must be on disk by the time the lobby reacts.
    EXPECT_TRUE(game->GetNetClient()->GetNetMessages().InvokeListeners(*files));
    EXPECT_TRUE(Kiln::File::fileExists("multiplayermissions/ion_storm.yaml"));
    EXPECT_FALSE(std::filesystem::exists(home / "multiplayermissions/planted.yaml"));
    // The lobby reports the client in the lobby and asks for the list as it loads, and asks
    // again once files have arrived.
    EXPECT_EQ(SentQueries(), (std::vector<std::string>{"ask_files", "set_client_online_state",
                                                        "ask_multiplayermissions_list", "ask_multiplayermissions_list"}));

    // The lobby rebuilds its list from the answer, in order; an entry without a name is kept
    // without a definition.
    Ptr<Kiln::NetMessageConfig> answer =
        Query("multiplayermissions_lists", "{missions: [{name: salvage_run}, {available: true}, {name: ion_storm}]}");
    EXPECT_TRUE(game->GetNetClient()->GetNetMessages().InvokeListeners(*answer));
    // The nameless entry counts too, so positions match those in the server's list. The size is
    // asserted because the next lines index into it.
    ASSERT_EQ(lobby->GetMissions().size(), 3u);
    EXPECT_TRUE(lobby->GetMissions()[1].name.isEmpty());
    EXPECT_FALSE(lobby->GetMissions()[1].config);
    EXPECT_STREQ(lobby->GetMissions()[2].name.c_str(), "ion_storm");
    // This name is read from the definition that has just arrived, so the stored file is already
    // in use.
    EXPECT_STREQ(lobby->GetMissions()[2].GetNameFromConfig().c_str(), "ion_storm");

    // A mission whose files are missing empties the lobby's list until they arrive.
    Ptr<Kiln::NetMessageConfig> partial =
        Query("multiplayermissions_lists", "{missions: [{name: salvage_run}, {name: dust_belt}]}");
    // dust_belt has no files here. The list isn't cut down to salvage_run, which is complete: it
    // is emptied as a whole.
    EXPECT_TRUE(game->GetNetClient()->GetNetMessages().InvokeListeners(*partial));
    EXPECT_TRUE(lobby->GetMissions().empty());
}

TEST_F(KQGameQueriesTest, LobbyNewsBecomeEscapedLinesOnlyWhileTheLobbyIsCurrent)
{
    // Seven entries, of which four can become lines. The unknown identifier, the entry without an
    // identifier and the plain word are skipped without stopping the others.
    const std::string news =
        "{messages: ["
        "{identifier: lobby_chat, login: '<Zed>', msg: 'hi & <b>bye</b>', userID: 3},"
        "{identifier: session_finished, session_name: Orbit, winner_login: Ann},"
        "{identifier: quick_duel_searching, user_login: Bo, rank_low: 2, rank_high: 4},"
        "{identifier: session_started, session_name: multiplayer_mission_storm_title,"
        " settings: {multiplayermission: true, ownerLogin: '<bo>'}},"
        "{identifier: unknown_kind, user_login: Bo},"
        "{user_login: 'no identifier'}, plain]}";
    // The ampersand in the title shows that escaping happens after the lookup: the line must
    // contain it as an entity.
    game->GetStringManager(String("multiplayermissionStrings"))
        ->SetText(String("multiplayer_mission_storm_title"), String("Solar & Storm"));
    // Elsewhere nothing changes, and the query still counts as handled.
    EXPECT_TRUE(game->ProcessNetMessage(*Query("server_lobby_info", news)));

    Ptr<KQ::MultiplayerLobbyV2> lobby = new KQ::MultiplayerLobbyV2;
    game->changeScene(Ptr<Kiln::BaseScene>(lobby.Get()));
    game->update(16.0f);
    ASSERT_TRUE(game->IsMultiplayerLobbyCurrent());
    // News handled before the lobby was current is gone and isn't kept for later.
    EXPECT_TRUE(lobby->GetInfoLines().empty());
    // The batch form of the query carries the same payload and gives the same lines.
    EXPECT_TRUE(game->ProcessNetMessage(*Query("server_lobby_info_batch", news)));
    std::vector<std::string> lines;
    for (const String& line : lobby->GetInfoLines())
        lines.push_back(line.c_str());
    // An online mission's session shows its title.
    EXPECT_EQ(lines, (std::vector<std::string>{"<div color='ff8000'>&lt;Zed&gt;</div>: hi &amp; &lt;b&gt;bye&lt;/b&gt;",
                                               "Ann won Orbit", "Bo looks for a quick duel between ranks 2 and 4",
                                               "Game Solar &amp; Storm (&lt;bo&gt;) has started"}));

    // The lobby keeps the newest lines only.
    for (size_t i = 0; i < KQ::MultiplayerLobbyV2::kMaxInfoLines; ++i)
        game->ProcessNetMessage(
            *Query("server_lobby_info", "{messages: [{identifier: user_in_lobby, user_login: Cy}]}"));
    // The four earlier lines and kMaxInfoLines new ones are four too many, so the oldest four have
    // dropped off the front, and the newest is at the back.
    EXPECT_EQ(lobby->GetInfoLines().size(), KQ::MultiplayerLobbyV2::kMaxInfoLines);
    EXPECT_STREQ(lobby->GetInfoLines().back().c_str(), "Cy is in the lobby");
}

TEST_F(KQGameQueriesTest, ATurnBasedSessionsReserveGrowsWithTheShipClass)
{
    // Indexed by ship type: 0 to 3 give 1 to 4, type 4 stays at 4, and type 5 falls back to 1.
    const int expected[] = {1, 2, 3, 4, 4, 1};
    for (int shipType = 0; shipType <= 5; ++shipType)
        EXPECT_EQ(KQ::GameSession::GetReserveTimeFactor(shipType), expected[shipType]) << shipType;

    Ptr<KQ::GameSession> session = new KQ::GameSession;
    session->isRealTime = false;
    session->SetSessionId(31);
    session->SendTBGameTimeParametersConfigEvent();
    // Sent twice so that the number on the second message shows a running count and not a
    // constant.
    session->SendTBGameTimeParametersConfigEvent();
    ASSERT_EQ(SentQueries(), (std::vector<std::string>{"session_time_parameters", "session_time_parameters"}));
    const Kiln::NetMessageConfig* second = Sent().back();
    // The turn-based form goes out under session 0 and names its session inside the data, as
    // sessionID 31.
    EXPECT_EQ(second->GetSessionId(), 0);
    EXPECT_TRUE(second->IsSendFlagSet());
    EXPECT_EQ(second->GetAttachedNetMessageObjects()->GetValueAsInt("message_number", -1), 2);
    Kiln::Config* data = second->GetData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetValueAsInt("sessionID"), 31);
    // Without a mission the class is none: the reserve goes as it is.
    EXPECT_EQ(data->GetValueAsInt("time_reserve"), session->GetTimeForAction(TEV::EventSession::TIME_RESERVE));
    EXPECT_EQ(data->GetValueAsInt("time_for_poll"), session->GetTimeForAction(TEV::EventSession::TIME_POLL));

    // The framework's form, for a real-time session: its own session, not re-sent, the same count.
    session->isRealTime = true;
    // Both flags are set before the framework's form is sent, making this a real-time multiplayer
    // session.
    session->multiplayer = true;
    session->SendGameTimeParametersConfigEvent();
    const Kiln::NetMessageConfig* realTime = Sent().back();
    EXPECT_STREQ(realTime->GetQuery().c_str(), "session_time_parameters");
    EXPECT_EQ(realTime->GetSessionId(), 31);
    EXPECT_FALSE(realTime->IsSendFlagSet());
    // Third message of this session: both forms draw on one counter, so switching between them
    // neither restarts nor repeats a number.
    EXPECT_EQ(realTime->GetAttachedNetMessageObjects()->GetValueAsInt("message_number", -1), 3);
    EXPECT_EQ(realTime->GetData()->GetValueAsInt("time_reserve"),
              session->GetTimeForAction(TEV::EventSession::TIME_RESERVE));
}

TEST_F(KQGameQueriesTest, APushNotificationsSessionLoadsOnceTheServerConfirmsItsUser)
{
    // The payload loads a session only if it is a JSON mapping with a session number and the
    // active user's id, which is 7 here. Text that can't be parsed counts the same as no payload.
    struct Case {
        const char* what;
        const char* payload;
        bool loads;
    } const cases[] = {
        {"the active online user's session", R"({"user_id": 7, "sessionID": 42})", true},
        {"another user's session is dropped", R"({"user_id": 8, "sessionID": 42})", false},
        {"no session named", R"({"user_id": 7})", false},
        {"not a mapping", "[7, 42]", false},
        {"not JSON", "user 7, session 42", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a game of its own, so nothing left from an earlier launch can load a
        // session. The profile list is reused, which keeps Ann and her account 7 active.
        queries = nullptr;
        queries = new QueriesGame;
        game = queries.Get();
        game->SetProfiles(Ptr<TEV::Profiles>(list.Get()));
        // The payload is merely remembered at this point. The message further down, confirming the
        // client's connection, is what makes the game act on it.
        queries->OnLaunchThroughNotification(String(c.payload));
        // Nothing before the server confirms the connection.
        EXPECT_FALSE(queries->IsLoadingByPush());
        queries->ProcessNetMessage(TEV::ClientConnectedMsg());
        // A refused payload is used up as well: pending is cleared whether or not a session loads.
        EXPECT_FALSE(queries->GetPushNotificationSession().pending);
        EXPECT_EQ(queries->IsLoadingByPush(), c.loads);
        if (c.loads) {
            EXPECT_EQ(queries->GetPushSessionId(), 42);
        }
        // Consumed once: after the connection goes, the next confirmation loads nothing.
        queries->OnConnectionLost();
        queries->ProcessNetMessage(TEV::ClientConnectedMsg());
        EXPECT_FALSE(queries->IsLoadingByPush());
    }
}

TEST_F(KQGameQueriesTest, AMissionsShipPlansForAFlightAreTheSortedPlansOfItsClass)
{
    KQ::MultiplayerMissionInfo mission;
    // The plans are out of order, II occurs twice, and one name belongs to no class.
    mission.config = Yaml("shipPlans: [II-amoeba_with_random_holes, III, II, nowhere, II, IIIA, I]\n");
    using Plans = std::set<String>;
    EXPECT_EQ(mission.GetShipPlans(1), Plans{String("I")});
    // The class is the whole run of numerals at the start, so III doesn't count for class 2
    // although it begins with II. The set sorts the names and merges the double II.
    EXPECT_EQ(mission.GetShipPlans(2), (Plans{String("II"), String("II-amoeba_with_random_holes")}));
    EXPECT_EQ(mission.GetShipPlans(3), (Plans{String("III"), String("IIIA")})) << "IIIA's plan is of class III";
    EXPECT_TRUE(mission.GetShipPlans(4).empty());
}

TEST_F(KQGameQueriesTest, AnOnlineMissionSessionIsNamedByItsTitleOwnerAndForDevelopersItsSerial)
{
    // The same string manager the game reads mission titles from, so a text set here is found by
    // the name lookup.
    Ptr<TEV::StringManager> texts = game->GetStringManager(String("multiplayermissionStrings"));
    ASSERT_TRUE(texts);
    texts->SetText(String("multiplayer_mission_ion_title"), String("Ion Storm"));
    // Names that begin with multiplayer_mission_ and end in _title are looked up, and one without
    // a text shows as its key. The owner follows in brackets unless empty. The serial number is
    // added for developers when it isn't 0, so serial 3 gives "#3" and serial 0 gives nothing.
    struct Case {
        const char* name;
        int serial;
        const char* owner;
        bool developer;
        const char* shown;
    } const cases[] = {
        {"multiplayer_mission_ion_title", 3, "ann", false, "Ion Storm (ann)"},
        {"multiplayer_mission_ion_title", 3, "ann", true, "Ion Storm (ann) #3"},
        {"multiplayer_mission_ion_title", 0, "", true, "Ion Storm"},
        {"my_title_game", 2, "", false, "my_title_game"},
        {"multiplayer_mission_unknown_title", 0, "bo", false, "multiplayer_mission_unknown_title (bo)"},
        {"multiplayer_mission_ion", 0, "", false, "multiplayer_mission_ion"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->developerInfo = c.developer;
        EXPECT_STREQ(game->GetMultiplayerMissionName(String(c.name), c.serial, String(c.owner)).c_str(), c.shown);
    }
    game->developerInfo = true;
    // The mission flag in the settings is what lets the owner and the serial number through.
    Ptr<Kiln::Config> settings = Yaml("{multiplayermission: true, MissionIDSerialNumber: 4, ownerLogin: bo}");
    EXPECT_STREQ(
        game->CreateMultiplayerMissionName(settings->AsMapping(), String("multiplayer_mission_ion_title")).c_str(),
        "Ion Storm (bo) #4");
    // The same settings without the flag: the title is still looked up, but owner and serial
    // number are left out even with developer information on.
    Ptr<Kiln::Config> plain = Yaml("{MissionIDSerialNumber: 4, ownerLogin: bo}");
    EXPECT_STREQ(
        game->CreateMultiplayerMissionName(plain->AsMapping(), String("multiplayer_mission_ion_title")).c_str(),
        "Ion Storm");
    // Null settings are allowed, and an ordinary name comes back unchanged.
    EXPECT_STREQ(game->CreateMultiplayerMissionName(nullptr, String("race")).c_str(), "race");
    game->developerInfo = false;
}

}  // namespace
