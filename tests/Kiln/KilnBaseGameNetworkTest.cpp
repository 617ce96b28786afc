// The game object's network hooks, sessions and window mode.
#include "PlatformFixture.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnGameSession.h"
#include "Kiln/KilnOptions.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"

#include "s3eWindow.h"
#include "KilnStringTestSupport.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using Kiln::Config;
using Kiln::NetMessageConfig;
using Kiln::String;

namespace {

// Logs which hooks ran, in call order, so a test can compare the whole list and notice an extra
// call as well as a missing one.
class NetworkTestGame : public Kiln::BaseGame {
public:
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    int GetGameID() const override { return 1; }
    void OnNetClientFailed() override {}
    void ProcessUserOnlineGamesInfo(NetMessageConfig*) override { handled.push_back("games"); }
    void ProcessServerLobbyInfo(NetMessageConfig*, bool batch) override
    {
        // Two queries share this hook; the flag is turned into different words so the log can tell
        // them apart.
        handled.push_back(batch ? "batch" : "lobby");
    }
    void FileReceived(const String& name) override { received.push_back(name.c_str()); }
    std::vector<std::string> handled;
    std::vector<std::string> received;
};

class Session : public Kiln::GameSession {
public:
    // Both pointers are borrowed. The log must outlive the session, which is why the test declares
    // it before the game, and the names passed are string literals.
    Session(Kiln::SessionId id, std::vector<std::string>* log, const char* name) : log(log), name(name)
    {
        sessionId = id;
    }
    void Init() override { log->push_back(std::string("init ") + name); }
    void Release() override { log->push_back(std::string("release ") + name); }
    std::vector<std::string>* log;
    const char* name;
};

class GameNetworkTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, true}); }

    std::string text(const std::filesystem::path& p)
    {
        // A missing file gives an empty string rather than an error, so a comparison with expected
        // text simply fails.
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // What the client would send: the last message of its sent list.
    static const NetMessageConfig* lastSent(NetworkTestGame& game)
    {
        // The returned pointer is borrowed from the client's list, which owns the message. The
        // cast is unchecked and relies on the last message sent being a configuration message.
        const auto& sent = game.GetNetClient()->GetSentMessages();
        return sent.empty() ? nullptr : static_cast<const NetMessageConfig*>(sent.back().Get());
    }
};

TEST_F(GameNetworkTest, ConfigurationQueriesReachTheirHandlersWithTheirResults)
{
    Ptr<NetworkTestGame> game = new NetworkTestGame;
    // `consumed` is the expected answer of the registry; `handler` is the expected log entry, or
    // null when neither logging hook should run.
    struct Case {
        const char* query;
        bool consumed;
        const char* handler;
    } cases[] = {
        {"test", true, nullptr},
        {"server_lobby_info", true, "lobby"},
        {"server_lobby_info_batch", true, "batch"},
        {"user_online_games_info", false, "games"},
        {"server_defined_error", true, nullptr},
        {"no_such_query", false, nullptr},
    };
    for (const Case& c : cases) {
        game->handled.clear();
        Ptr<NetMessageConfig> message(new NetMessageConfig(c.query, Kiln::NetMessage::NO_SESSION_ID, true));
        // Delivered the way the client does: through its registry, by message id.
        message->SetMessageID(String(NetMessageConfig::CLASS_NAME));
        // Being consumed and reaching a hook are independent: "user_online_games_info" runs its
        // hook and still gives false, while "test" gives true without one.
        EXPECT_EQ(game->GetNetClient()->GetNetMessages().InvokeListeners(*message), c.consumed) << c.query;
        EXPECT_EQ(game->handled, c.handler ? std::vector<std::string>{c.handler} : std::vector<std::string>{})
            << c.query;
    }
}

TEST_F(GameNetworkTest, FilesAreAskedOnceAndTheListSurvivesInTheOptions)
{
    Ptr<NetworkTestGame> game = new NetworkTestGame;
    game->LoadOptions("options");
    game->SendAskFiles({String("cards/a.yaml"), String("cards/b.yaml")});
    const NetMessageConfig* sent = lastSent(*game);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(std::string(sent->GetQuery().c_str()), "ask_files");
    ASSERT_NE(sent->GetData(), nullptr);
    EXPECT_EQ((*sent->GetData())["fileNames"].GetSize(), 2);
    // Asking also stores the waiting list, in a file named after the options with ".v2" added.
    ASSERT_TRUE(std::filesystem::exists(home / "options.v2"));

    // All asked already: nothing is sent and the options are not written again.
    std::filesystem::remove(home / "options.v2");
    game->SendAskFile(String("cards/a.yaml"));
    // Still the one message from the first request.
    EXPECT_EQ(game->GetNetClient()->GetSentMessages().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(home / "options.v2"));

    // One new name among pending ones: only it is asked.
    game->SendAskFiles({String("cards/a.yaml"), String("cards/c.yaml"), String("cards/b.yaml")});
    ASSERT_EQ(game->GetNetClient()->GetSentMessages().size(), 2u);
    const Kiln::Config& asked = (*lastSent(*game)->GetData())["fileNames"];
    ASSERT_EQ(asked.GetSize(), 1);
    EXPECT_STREQ(asked.AsSeq()[0]->AsString().c_str(), "cards/c.yaml");
    // The file was deleted above, so its presence shows that the new name caused another save.
    EXPECT_TRUE(std::filesystem::exists(home / "options.v2"));

    // After a restart the waiting names are asked again.
    game->GetOptions()->Save();
    // A second game object on the same options file plays the part of the restarted program. Its
    // own sent list starts empty, so the message found below can only come from
    // AskWaitingFilesToDownload, and its 3 names are a, b and c.
    Ptr<NetworkTestGame> later = new NetworkTestGame;
    later->LoadOptions("options");
    later->AskWaitingFilesToDownload();
    ASSERT_NE(lastSent(*later), nullptr);
    EXPECT_EQ((*lastSent(*later)->GetData())["fileNames"].GetSize(), 3);
}

TEST_F(GameNetworkTest, ReceivedFilesAreWrittenOnceAndOnlyInsideTheDocumentsFolder)
{
    Ptr<NetworkTestGame> game = new NetworkTestGame;
    game->LoadOptions("options");
    // The unsafe names are asked too, so that their refusal is the path check's.
    game->SendAskFiles({String("cards/new.txt"), String("kept.txt"), String("no-data.txt"), String("../outside.txt"),
                        String("/tmp/skeldon-absolute.txt"), String("raw:///tmp/skeldon-raw.txt"),
                        String("a/../../up.txt")});
    {
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before the message is processed.
        std::ofstream(home / "kept.txt") << "old";
    }

    Ptr<Config> files = Yaml(
        "- {fileName: cards/new.txt, fileData: fresh}\n"
        "- {fileName: kept.txt, fileData: replaced}\n"
        "- {fileName: no-data.txt}\n"
        "- {fileName: ../outside.txt, fileData: x}\n"
        "- {fileName: /tmp/skeldon-absolute.txt, fileData: x}\n"
        "- {fileName: 'raw:///tmp/skeldon-raw.txt', fileData: x}\n"
        "- {fileName: a/../../up.txt, fileData: x}\n"
        "- {fileName: planted.txt, fileData: never asked}\n");
    Ptr<NetMessageConfig> message(new NetMessageConfig("receive_files", Kiln::NetMessage::NO_SESSION_ID, true));
    message->SetData(files.Get());
    // False is expected even though one file is written, so the result is no sign of a failed
    // write.
    EXPECT_FALSE(game->ProcessConfigMessage(message.Get()));

    EXPECT_EQ(text(home / "cards/new.txt"), "fresh");
    EXPECT_EQ(text(home / "kept.txt"), "old") << "an existing file is never overwritten";
    // The hook runs for the file that was written, not for the one that already existed or the
    // ones refused.
    EXPECT_EQ(game->received, std::vector<std::string>{"cards/new.txt"});
    // "no-data.txt" had no bytes: it stays asked for.
    EXPECT_EQ(game->GetFilesToDownload(), std::set<String>{String("no-data.txt")});
    // The game's set and the stored one must agree, or a restart would ask for names already dealt
    // with. Names that were written, already present or refused for their path have all left the
    // list.
    EXPECT_EQ(game->GetOptions()->GetFilesToDownload(), std::set<String>{String("no-data.txt")});
    EXPECT_FALSE(std::filesystem::exists(home / "planted.txt")) << "a file never asked for is not written";
    EXPECT_FALSE(std::filesystem::exists(home.parent_path() / "outside.txt"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/skeldon-absolute.txt"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/skeldon-raw.txt"));
    // In "a/../../up.txt" the first ".." cancels "a" and the second climbs out of the documents
    // folder, so the file would land beside it. A check of the leading characters alone would not
    // catch this.
    EXPECT_FALSE(std::filesystem::exists(home.parent_path() / "up.txt"));
}

TEST_F(GameNetworkTest, SessionsChangeAtOnceOrAtTheNextMainSceneChange)
{
    std::vector<std::string> log;
    Ptr<NetworkTestGame> game = new NetworkTestGame;
    // With true the switch happens inside the call, so the session is current on the next line.
    game->changeGameSession(new Session(7, &log, "a"), true);
    EXPECT_TRUE(game->IsCurrentSession(7));
    EXPECT_FALSE(game->IsCurrentSession(8));

    game->changeGameSession(new Session(8, &log, "b"), false);
    game->update(16);  // no scene change: the old session stays
    EXPECT_TRUE(game->IsCurrentSession(7));
    // The waiting session has not been initialised: Init belongs to the moment a session becomes
    // current, not to the request.
    EXPECT_EQ(log, (std::vector<std::string>{"init a"}));

    // A null session ends the current one and leaves none. The last log entry being "release a"
    // also shows that the waiting "b" was not started in its place.
    game->changeGameSession(nullptr, true);
    EXPECT_EQ(log.back(), "release a");
    EXPECT_EQ(game->getGameSession().Get(), nullptr);
}

TEST_F(GameNetworkTest, LoginCustomDataNamesTheBuildTheSystemAndTheDevice)
{
    Ptr<NetworkTestGame> game = new NetworkTestGame;
    Ptr<Kiln::ConfigMapping> data = game->GetLoginCustomData();
    ASSERT_TRUE(data->HasKey("BuildVersion"));
    EXPECT_FALSE(data->GetValueAsString("OS").c_str()[0] == 0);
    // Only the lengths are compared, so this catches an empty or shortened id but not a different
    // one of equal length.
    EXPECT_EQ(data->GetValueAsString("HWID").length(), Kiln::Utils::GetDeviceUniqueID().length());
}

// The platform with video but no window yet, as a deferred start has it.
class WindowModeTest : public GameNetworkTest {
protected:
    void SetUp() override
    {
        GameNetworkTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // Has to be set before a test calls InitWindowWhenDeferred, which is expected to open the
        // window and return true under this setting.
        s3eConfigSetString("s3e", "DeferredDisplaySubsystemLoading", "1", S3E_TRUE);
    }
    static void pump()
    {
        // Requested window changes are read back only after this step: the fake clock moves 20 ms
        // and the platform gets one yield. The game's own update is not run.
        FakeClock::advanceMs(20);
        s3eDeviceYield(0);
    }
};

TEST_F(WindowModeTest, TheDeferredWindowOpensInTheRememberedMode)
{
    Ptr<NetworkTestGame> game = new NetworkTestGame;
    game->LoadOptions("options");
    game->GetOptions()->SetBool("fullscreen", false);
    game->GetOptions()->SetInt("w_wide", 320);
    game->GetOptions()->SetInt("w_height", 240);
    // A decoy: with fullscreen off the "w_" pair applies, and a mix-up of the two sets would show
    // as a width of 2048 instead of 320.
    game->GetOptions()->SetInt("f_wide", 2048);
    ASSERT_TRUE(game->InitWindowWhenDeferred());
    EXPECT_EQ(s3eWindowGetWidth(), 320);
    EXPECT_EQ(s3eWindowGetHeight(), 240);
    EXPECT_FALSE(s3eWindowIsFullscreen());
}

TEST_F(WindowModeTest, AnUnconfirmedTrialPutsTheStoredModeBack)
{
    Ptr<NetworkTestGame> game = new NetworkTestGame;
    game->LoadOptions("options");
    game->GetOptions()->SetBool("fullscreen", false);
    game->GetOptions()->SetInt("w_wide", 320);
    game->GetOptions()->SetInt("w_height", 240);
    ASSERT_TRUE(game->InitWindowWhenDeferred());

    // The positive last argument starts a trial of 5 seconds, during which the stored options
    // still hold 320 by 240.
    game->RequestWindowMode(false, 400, 300, 5.0f);
    pump();
    EXPECT_EQ(s3eWindowGetWidth(), 400);
    // Still the full 5 seconds, because pump() does not run the game's update.
    EXPECT_FLOAT_EQ(game->windowModeCountdown, 5.0f);

    // False means the player did not confirm, so the window goes back to the size in the options,
    // not to a default.
    game->FinishWindowModeCountdown(false);
    pump();
    EXPECT_EQ(s3eWindowGetWidth(), 320);
    EXPECT_EQ(s3eWindowGetHeight(), 240);
    EXPECT_TRUE(game->windowModeChangeRequested) << "set until the next save";
    EXPECT_EQ(game->windowModeCountdown, 0.0f);

    // A switch without a trial is saved as it is.
    game->RequestWindowMode(false, 500, 350, -1.0f);
    // A negative time starts no countdown, so there is nothing to confirm and the mode waits for
    // an explicit save.
    EXPECT_EQ(game->windowModeCountdown, 0.0f);
    pump();
    game->SaveWindowModeOptions();
    EXPECT_FALSE(game->windowModeChangeRequested);
    // A new Options object reads the file again, so the checks see what was saved and not what the
    // game holds in memory.
    Ptr<Kiln::Options> stored = new Kiln::Options("options");
    EXPECT_EQ(stored->GetInt("w_wide", 0), 500);
    EXPECT_EQ(stored->GetInt("w_height", 0), 350);
    // The fallback is the opposite of the expected value, so a missing key fails the test; the
    // zeros above serve the same purpose.
    EXPECT_FALSE(stored->GetBool("fullscreen", true));
}

TEST_F(WindowModeTest, AConfirmedTrialIsSaved)
{
    Ptr<NetworkTestGame> game = new NetworkTestGame;
    game->LoadOptions("options");
    game->GetOptions()->SetBool("fullscreen", false);
    ASSERT_TRUE(game->InitWindowWhenDeferred());
    game->RequestWindowMode(false, 360, 280, 12.0f);
    pump();
    // Confirming also saves: SaveWindowModeOptions is not called here, yet the file must already
    // hold 360 by 280.
    game->FinishWindowModeCountdown(true);
    Ptr<Kiln::Options> stored = new Kiln::Options("options");
    EXPECT_EQ(stored->GetInt("w_wide", 0), 360);
    EXPECT_EQ(stored->GetInt("w_height", 0), 280);
}

}  // namespace
