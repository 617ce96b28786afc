// Downloads and reports as scenes: the download scene's progress, completion and failure
// (with the stand-in downloader's rules), the developer's download-and-unpack scene against
// a loopback server (only a whole archive replaces the documents folder, which keeps the
// profiles and the options), the crash report scene's buttons and the state log.
#include "TEVTestGame.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVCrashReportScene.h"
#include "TEV/TEVDownloadAddtionalFilesScene.h"
#include "TEV/TEVDownloadAndUnpackScene.h"
#include "TEV/TEVDownloader.h"
#include "TEV/TEVProgressBar.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnGameStateLogger.h"
#include "Kiln/KilnSavedFilesUploader.h"
#include "Kiln/Network/KilnHttpManager.h"

#include "NetFakesLoginServer.h"
#include "PlatformFixture.h"
#include "TestCertificates.h"
#include "TestFiles.h"
#include "ZipArchiveBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace downloads_test {

using Kiln::String;

class DownloadsTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, true}); }
    void TearDown() override
    {
        if (game)
            game->ClearScenes();
        game = nullptr;
        Kiln::HttpManager::DestroyInstance();
        PlatformFixture::TearDown();
    }
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
};

// A downloader the test drives by hand.
class ScriptedDownloader : public TEV::Downloader {
public:
    void StartDownloading() override { ++starts; }
    int starts = 0;
};

TEST_F(DownloadsTest, TheDownloadSceneShowsProgressCompletionAndFailure)
{
    Ptr<ScriptedDownloader> downloader = new ScriptedDownloader;
    int finished = 0;
    struct Counter {
        int* count;
        void Done() { ++*count; }
    } counter{&finished};
    Ptr<TEV::DownloadAddtionalFilesScene> scene = new TEV::DownloadAddtionalFilesScene(
        Ptr<TEV::Downloader>(downloader.Get()), fastdelegate::FastDelegate0<>(&counter, &Counter::Done));
    game->AddScene(scene.Get());
    EXPECT_EQ(downloader->starts, 1);
    EXPECT_STREQ(scene->GetCounter()->GetText(), "0 / 100");
    downloader->update(37.9f);
    EXPECT_STREQ(scene->GetCounter()->GetText(), "37 / 100");
    downloader->update(250.0f);
    EXPECT_STREQ(scene->GetCounter()->GetText(), "100 / 100") << "limited to 100";
    downloader->failed(String("no room"));
    EXPECT_STREQ(scene->GetTitle()->GetText(), "Error: no room");
    downloader->completed();
    EXPECT_EQ(finished, 1);
    game->RemoveScene(scene.Get());
    EXPECT_FALSE(downloader->update) << "the scene's callbacks leave with it";
}

TEST_F(DownloadsTest, TheStandInFailsOnlyBelowTwoAndStopsPastAHundred)
{
    TEV::DownloaderTester tester;
    std::vector<float> seen;
    std::vector<float> failures;
    struct Sink {
        std::vector<float>* seen;
        std::vector<float>* failures;
        TEV::DownloaderTester* tester;
        void Update(float p) { seen->push_back(p); }
        void Failed(const String&) { failures->push_back(tester->GetProgress()); }
    } sink{&seen, &failures, &tester};
    tester.update = fastdelegate::FastDelegate1<float>(&sink, &Sink::Update);
    tester.failed = fastdelegate::FastDelegate1<const String&>(&sink, &Sink::Failed);
    tester.StartDownloading();
    EXPECT_TRUE(tester.GetTimer().running);
    EXPECT_TRUE(tester.GetTimer().repeat);
    EXPECT_FLOAT_EQ(tester.GetTimer().interval, 200.0f);
    for (int i = 0; i < 10000 && tester.GetTimer().running; ++i)
        tester.OnTick();
    ASSERT_FALSE(tester.GetTimer().running);
    EXPECT_GE(tester.GetProgress(), 100.0f);
    EXPECT_FLOAT_EQ(seen.back(), tester.GetProgress()) << "one last update as it stops";
    for (float at : failures)
        EXPECT_LT(at, 2.0f);
}

TEST_F(DownloadsTest, DeleteAllKeepsTheProfilesTheOptionsAndTheCrashMarker)
{
    plantFile(home / "a.txt", "a");
    plantFile(home / "options.yaml", "o");
    plantFile(home / "crashcheck", "c");
    plantFile(home / "profiles" / "ann" / "save.events", "s");
    plantFile(home / "deep" / "er" / "x.bin", "x");
    plantFile(home / "deep" / "options.yaml", "kept");
    plantFile(home / "gone" / "y.bin", "y");
    TEV::DownloadAndUnpackScene::DeleteAll(String("ram://"));
    for (const char* kept : {"options.yaml", "crashcheck", "profiles/ann/save.events", "deep/options.yaml"})
        EXPECT_TRUE(std::filesystem::exists(home / kept)) << kept;
    for (const char* gone : {"a.txt", "deep/er", "gone"})
        EXPECT_FALSE(std::filesystem::exists(home / gone)) << gone;
}

class UnpackLoopbackTest : public DownloadsTest {
protected:
    void SetUp() override
    {
        DownloadsTest::SetUp();
        certs = LoopbackTestCertificates();
        if (certs.empty())
            GTEST_SKIP() << "the openssl command could not make the test certificates";
        server = std::make_unique<netfakes::LoginServer>(certs + "/leaf.pem", certs + "/leaf.key");
        ASSERT_TRUE(server->Ok());
        const std::string url = server->Url();
        address = url.substr(0, url.rfind('/')) + "/files.zip";
    }
    void TearDown() override
    {
        DownloadsTest::TearDown();
        server.reset();
    }
    bool settle(TEV::DownloadAndUnpackScene& scene)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (scene.IsDownloading() && std::chrono::steady_clock::now() < end) {
            Kiln::HttpManager::update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return !scene.IsDownloading();
    }

    std::string certs, address;
    std::unique_ptr<netfakes::LoginServer> server;
};

TEST_F(UnpackLoopbackTest, OnlyAWholeArchiveReplacesTheDocumentsFolder)
{
    EXPECT_FALSE(game->ShowDownloadAndUnpackScene(String(address.c_str()))) << "only in debug mode";
    plantFile(home / "old.txt", "old");
    plantFile(home / "options.yaml", "mine");
    Ptr<TEV::DownloadAndUnpackScene> scene = new TEV::DownloadAndUnpackScene(String(address.c_str()));
    game->AddScene(scene.Get());
    EXPECT_EQ(scene->GetInput()->GetText(), String(address.c_str()));

    const std::string whole = ArchiveBuilder().add("new/data.txt", "new", true).build();
    struct Step {
        const char* what;
        netfakes::LoginReply reply;
        bool replaced;
    };
    const Step steps[] = {
        {"a 404", netfakes::LoginReply::Status(404, "missing"), false},
        {"a cut archive", netfakes::LoginReply::Status(200, whole.substr(0, whole.size() - 10)), false},
        {"an entry climbing out", netfakes::LoginReply::Status(200, ArchiveBuilder().add("../x.txt", "x").build()),
         false},
        {"a whole archive", netfakes::LoginReply::Status(200, whole), true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        server->Script({step.reply});
        scene->Download();
        ASSERT_TRUE(scene->IsDownloading());
        EXPECT_STREQ(scene->GetDownloadButton()->GetText().c_str(), "DOWNLOADING...");
        scene->Download();
        ASSERT_TRUE(settle(*scene));
        EXPECT_STREQ(scene->GetDownloadButton()->GetText().c_str(), "Download") << "ready for another try";
        EXPECT_EQ(std::filesystem::exists(home / "old.txt"), !step.replaced);
        EXPECT_EQ(readWholeFile(home / "new" / "data.txt"), step.replaced ? "new" : "");
        EXPECT_EQ(readWholeFile(home / "options.yaml"), "mine");
        EXPECT_FALSE(std::filesystem::exists(home / TEV::DownloadAndUnpackScene::UNPACK_FOLDER));
    }
    EXPECT_FALSE(std::filesystem::exists(home.parent_path() / "x.txt"));
    ASSERT_TRUE(server->WaitForRequests(4));
    EXPECT_EQ(server->Requests().size(), 4u) << "a second tap while downloading asks nothing";

    scene->GetInput()->SetText("http://127.0.0.1:9/files.zip");
    scene->Download();
    EXPECT_FALSE(scene->IsDownloading()) << "only https addresses are fetched";
}

TEST_F(DownloadsTest, TheCrashReportDeletesTheGivenFilesSendsTheMessageAndClosesOverAStoppedScene)
{
    std::vector<String> files;
    for (int i = 0; i < 9; ++i) {
        const std::string name = "autosave" + std::to_string(i) + ".events";
        if (i % 3 != 0)
            plantFile(home / name, "save");
        files.push_back(String(name.c_str()));
    }
    Ptr<TEV::Scene> below = new TEV::Scene;
    game->SetMainScene(below.Get());
    game->AddScene(below.Get());
    Kiln::SavedFilesUploader uploader;
    Ptr<TEV::CrashReportScene> scene = new TEV::CrashReportScene(&uploader, files);
    game->AddScene(scene.Get());
    EXPECT_TRUE(below->stopped);
    EXPECT_EQ(game->GetSceneId(scene.Get()), 1);
    scene->OnButtonTapped(7);
    EXPECT_EQ(game->GetSceneId(scene.Get()), 1) << "larger ids are ignored";
    scene->OnButtonTapped(TEV::CrashReportScene::BUTTON_DELETE);
    for (int i = 0; i < 9; ++i)
        EXPECT_FALSE(std::filesystem::exists(home / ("autosave" + std::to_string(i) + ".events"))) << i;
    EXPECT_FALSE(below->stopped);
    game->update(16.0f);
    EXPECT_LT(game->GetSceneId(scene.Get()), 0);

    // Send: the typed message goes to the uploader, which keeps it without an address.
    scene = new TEV::CrashReportScene(&uploader, {});
    game->AddScene(scene.Get());
    scene->GetInput()->SetText("it crashed");
    scene->OnButtonTapped(TEV::CrashReportScene::BUTTON_SEND);
    EXPECT_STREQ(uploader.message.c_str(), "it crashed");
    EXPECT_NE(readWholeFile(home / Kiln::SavedFilesUploader::KEPT_REPORT_FILE).find("it crashed"), std::string::npos);
    EXPECT_TRUE(scene->OnBackButtonTapped());
    game->SetMainScene(nullptr);
}

TEST_F(DownloadsTest, TheStateLogKeepsOneValuePerKeyAndTheWholeRecordInItsFile)
{
    Kiln::GameStateLogger log(String("state.yaml"));
    log.LogWithoutTimeStamp("Time", String("first"));
    log.LogCurrTime();
    log.LogWithoutTimeStamp("Linked", true);
    log.LogDevice();
    const Kiln::ConfigMapping* entries = log.GetEntries();
    ASSERT_NE(entries, nullptr);
    EXPECT_NE((*entries)["Time"].AsString(), String("first")) << "the second value replaces the first";
    EXPECT_TRUE((*entries)["Time"].AsString().EndsWith("\n", true)) << "asctime's own line feed";
    for (const char* key :
         {"DeviceOS", "DeviceClass", "DeviceID", "DeviceArchitecture", "DeviceUDID", "DeviceS3EVersion"})
        EXPECT_TRUE(entries->HasKey(key)) << key;
    Ptr<Kiln::Config> file = Kiln::Config::LoadFromYaml("state.yaml");
    ASSERT_TRUE(file && file->IsMap());
    EXPECT_EQ(file->AsMap().size(), entries->GetNodes().size());
    EXPECT_TRUE(file->GetValueAsBool("Linked"));
}

}  // namespace downloads_test
