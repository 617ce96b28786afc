// The whole program, headless: start-up (which removes what an interrupted save left), the
// game's frame loop and shutdown, on the bundle and on copies of it that lack one optional
// file each.
#include "TraceCapture.h"

#include <kgfx/kgfx_test.h>

#include "s3eConfig.h"
#include "s3eDevice.h"
#include "s3eTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A fresh documents folder of that name in the temporary folder, the process's own: runs of
// two builds on one machine must not share it.
std::filesystem::path freshHome(const char* folder)
{
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / (folder + ("-" + std::to_string(static_cast<long>(getpid()))));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    return home;
}

// Runs the whole program headless over that documents folder (and that bundle folder, else
// the build's), with the auto-stop at `quitAfterMs` (as if the configuration had asked
// for it); SDL_main's status.
int runHeadless(const std::filesystem::path& home, int quitAfterMs,
                const std::filesystem::path& rom = std::filesystem::path())
{
    setenv("SKELDON_HOME", home.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (s3eConfigInit() != S3E_RESULT_SUCCESS)
        return -1;
    // The auto-stop is a time on the platform's clock, which reads on from the process's first
    // run (before that run it is not started).
    static bool ranBefore = false;
    const uint64_t now = ranBefore ? uint64_t(s3eTimerGetMs()) : 0;
    ranBefore = true;
    s3eConfigSetString("s3e", "SysQuitAfterTime", std::to_string(now + uint64_t(quitAfterMs)).c_str(), S3E_TRUE);
    std::string name = "skeldon";
    std::string romOption = "--rom=" + rom.string();
    std::vector<char*> argv{name.data()};
    if (!rom.empty())
        argv.push_back(romOption.data());
    argv.push_back(nullptr);
    // The program works inside its bundle folder; the test's folder comes back afterwards.
    const std::filesystem::path folder = std::filesystem::current_path();
    const int status = SDL_main(int(argv.size()) - 1, argv.data());
    std::filesystem::current_path(folder);
    // The platform keeps the command line for later start-ups: the runs after this one find
    // the bundle where it always is.
    s3eInitCommandLine(1, argv.data());
    return status;
}

TEST(ProgramTest, StartsRunsItsLoopAndQuitsCleanly)
{
    const std::filesystem::path home = freshHome("skeldon-kq-startup");
    // What a save killed between its write and its rename leaves; start-up removes it.
    std::filesystem::create_directories(home / "saves");
    std::ofstream(home / "saves/autosavecustom.events.tmp") << "cut";

    TraceCapture trace;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(runHeadless(home, 300), 0);
    const auto ran = std::chrono::steady_clock::now() - start;

    EXPECT_TRUE(trace.contains("Auto stop reached"));
    // The bundle's packed engine configuration was read, whole.
    EXPECT_TRUE(
        trace.contains("Engine configuration: version 352, gameID 1, savePath \"saves/\", "
                       "campaignSavePath \"campaignSaves/\", crash reports on, 1 language(s)"));
    EXPECT_TRUE(trace.contains("Game events: 35 types registered"));
    EXPECT_TRUE(trace.contains("done s3eDeviceTerminate"));
    EXPECT_FALSE(std::filesystem::exists(home / "saves/autosavecustom.events.tmp"));
    EXPECT_FALSE(s3eDeviceIsInitialised(S3E_DEVICE_INIT_DEVICE));
    // The loop waited for the auto-stop instead of ending at once.
    EXPECT_GE(ran, std::chrono::milliseconds(250));
    // The intro plays (after 300 ms it is still on), and its marker is written as it begins.
    EXPECT_FALSE(trace.contains("Intro: \"videos/skeleton_p_EN.json\""));
    EXPECT_TRUE(std::filesystem::exists(home / "firstrun"));
    std::filesystem::remove_all(home);
}

constexpr uint32_t kShaderRunFrames = 100;

void quitAfterHundredFrames(uint32_t frameNumber, void*)
{
    if (frameNumber == kShaderRunFrames)
        s3eDeviceRequestQuit();
}

// Without a GL context the recording back end draws; every uber shader it is asked for
// is in the bundle, so no frame tries (and fails) to open one again.
TEST(ProgramTest, TheRecordingBackEndFindsItsShadersFrameAfterFrame)
{
    TraceCapture trace;
    kgfx::test::setFrameHook(quitAfterHundredFrames, nullptr);
    // The auto-stop only guards against a run that never presents a frame.
    const std::filesystem::path home = freshHome("skeldon-kq-shaders");
    EXPECT_EQ(runHeadless(home, 60000), 0);
    kgfx::test::setFrameHook(nullptr, nullptr);
    std::filesystem::remove_all(home);

    ASSERT_FALSE(kgfx::test::frames().empty());
    EXPECT_EQ(kgfx::test::frames().back().number, kShaderRunFrames);
    size_t failed = 0;
    for (const std::string& line : TraceCapture::lines())
        if (line.find("shaders/") != std::string::npos &&
            (line.find("ERROR") != std::string::npos || line.find("s3eFileOpen failed") != std::string::npos))
            ++failed;
    EXPECT_EQ(failed, 0u);
    // The last frame drew with programs made from the bundle's files.
    size_t drawn = 0;
    for (const kgfx::test::RecordedView& view : kgfx::test::frames().back().views)
        for (const kgfx::test::RecordedDraw& draw : view.draws) {
            EXPECT_EQ(draw.vertexShader.rfind("vs_uber_", 0), 0u) << draw.vertexShader;
            ++drawn;
        }
    EXPECT_GT(drawn, 0u);
}

// Ends a run once all of a case's lines have been said and the loop has run on for a few
// frames more (a line said again frame after frame shows in them): most cases need a small
// part of the auto-stop's time, which has to leave room for a start-up on a loaded machine.
struct EndOnceSaid {
    const std::vector<const char*>* lines = nullptr;
    // The intro's marker, which the run is to write too (when it can).
    fs::path marker;
    uint32_t framesAfter = 0;
    bool ended = false;
};

constexpr uint32_t kFramesAfterTheLines = 20;

void endOnceSaid(uint32_t, void* user)
{
    EndOnceSaid& end = *static_cast<EndOnceSaid*>(user);
    if (end.ended)
        return;
    if (end.framesAfter == 0) {
        if (!end.marker.empty() && !fs::exists(end.marker))
            return;
        const std::vector<std::string> said = TraceCapture::lines();
        for (const char* line : *end.lines) {
            bool found = false;
            for (const std::string& text : said)
                found = found || text.find(line) != std::string::npos;
            if (!found)
                return;
        }
    }
    if (++end.framesAfter == kFramesAfterTheLines) {
        end.ended = true;
        s3eDeviceRequestQuit();
    }
}

// Each case takes one file away (from a copy of the bundle, or plants a damaged one in the
// documents folder): start-up says so in one line and goes on to the end of the run, or, with
// no bundle at all, ends at once with status 1. What the player had stays on disk.
TEST(ProgramTest, StartUpGoesOnWithoutEachOptionalFile)
{
    struct Case {
        const char* what;
        const char* removedFromBundle;   // or null
        const char* damagedInDocuments;  // or null
        std::vector<const char*> lines;
        // The intro has nothing to play and hands over to the main menu at once.
        bool introEnds;
        int status = 0;
        // Left in the documents folder afterwards, beside the damaged file when it stays.
        std::vector<const char*> remains = {};
        const char* damage = "not a binary configuration";
        // The documents folder cannot be made (a file stands where its parent should be).
        bool documentsBlocked = false;
    };
    const Case cases[] = {
        {"a first start: no profiles, no online games",
         nullptr,
         nullptr,
         {"Profiles: \"profiles/profiles_config\" is missing: no profile yet",
          "Online games: \"userOnlineGamesInfoData.yaml\" is missing"},
         false},
        {"no subtitles", "videos/introEN.sub", nullptr, {"Intro: no subtitles \"videos/introEN.sub\""}, false},
        {"a damaged profile list",
         nullptr,
         "profiles/profiles_config.v2",
         {"Profiles: \"profiles/profiles_config\" could not be read: kept as "
          "\"profiles/profiles_config.v2.bak\", 0 profile(s) found again in their folders"},
         false,
         0,
         {"profiles/profiles_config.v2.bak"}},
        {"a damaged profile list of the older, plain form",
         nullptr,
         "profiles/profiles_config",
         {"Profiles: \"profiles/profiles_config\" could not be read: kept as \"profiles/profiles_config.bak\""},
         false,
         0,
         {"profiles/profiles_config.bak"}},
        {"damaged online games information",
         nullptr,
         "userOnlineGamesInfoData.yaml",
         {"Online games: \"userOnlineGamesInfoData.yaml\" is damaged: deleted"},
         false},
        {"a damaged app.icf of the player's",
         nullptr,
         "app.icf",
         {"app.icf is damaged (1 line(s) could not be read): not used, the bundle's settings stand"},
         false,
         0,
         {},
         "WinWidth = 1\n[s3e]\nWinTitle = mine\n"},
        {"no chat pictures",
         "chatMsgImages.yaml",
         nullptr,
         {"Chat message images: \"chatMsgImages.yaml\" is missing"},
         false},
        {"no intro video",
         "videos/skeleton_p_EN.json",
         nullptr,
         {"Intro: \"videos/skeleton_p_EN.json\" is missing or has no animation \"animation\": skipped"},
         true},
        {"no tile catalogue",
         "parts/types.yaml",
         nullptr,
         {"Tile types: \"parts/types.yaml\" could not be read; no game can be played"},
         false},
        {"no bundle at all", "", nullptr, {"ERROR: no bundle folder at \""}, false, 1},
        {"a documents folder that cannot be written (and no intro, so the main menu comes)",
         "videos/skeleton_p_EN.json",
         nullptr,
         {"cannot be written: progress will not be kept",
          "Documents: the player is told that progress will not be kept",
          "\"profiles/profiles_config.v2\" could not be written; the old file stays"},
         false,
         0,
         {},
         "",
         true},
    };
    const fs::path base = freshHome("skeldon-kq-startup-fixtures");
    fs::remove_all(base);
    const fs::path rom = base / "bundle";
    const fs::path aside = base / "aside";
    fs::create_directories(aside);
    fs::copy(SKELDON_BUNDLE_DIR, rom, fs::copy_options::recursive);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path home = base / "home";
        fs::remove_all(home);
        fs::create_directories(home);
        if (c.documentsBlocked) {
            std::ofstream(base / "blocked") << "a file";
            home = base / "blocked" / "home";
        }
        // An empty name takes the whole bundle away.
        const fs::path removed = c.removedFromBundle ? rom / c.removedFromBundle : fs::path();
        if (c.removedFromBundle)
            fs::rename(removed, aside / "file");
        if (c.damagedInDocuments) {
            fs::create_directories((home / c.damagedInDocuments).parent_path());
            std::ofstream(home / c.damagedInDocuments) << c.damage;
        }

        TraceCapture trace;
        EndOnceSaid end;
        end.lines = &c.lines;
        if (!c.documentsBlocked)
            end.marker = home / "firstrun";
        kgfx::test::setFrameHook(endOnceSaid, &end);
        // Long enough for a start-up on a loaded machine, well short of the five-second intro.
        EXPECT_EQ(runHeadless(home, 1500, rom), c.status);
        kgfx::test::setFrameHook(nullptr, nullptr);
        if (c.removedFromBundle)
            fs::rename(aside / "file", removed);
        for (const char* line : c.lines)
            EXPECT_TRUE(trace.contains(line)) << line;
        if (c.documentsBlocked) {
            EXPECT_TRUE(trace.contains("Documents: the folder \"" + home.string() + "\" cannot be written"));
            size_t told = 0;
            for (const std::string& line : TraceCapture::lines())
                told += line.find("Documents: the player is told") != std::string::npos ? 1 : 0;
            EXPECT_EQ(told, 1u) << "once";
            continue;
        }
        // The run went on until the test or the auto-stop ended it.
        EXPECT_EQ(end.ended || trace.contains("Auto stop reached"), c.status == 0);
        EXPECT_EQ(trace.contains("done s3eDeviceTerminate"), c.status == 0);
        // Damaged online games information is deleted; anything else damaged stays until a
        // save replaces it.
        if (c.damagedInDocuments) {
            EXPECT_EQ(fs::exists(home / c.damagedInDocuments),
                      std::string(c.damagedInDocuments) != "userOnlineGamesInfoData.yaml");
        }
        for (const char* file : c.remains)
            EXPECT_TRUE(fs::exists(home / file)) << file;
        // The marker is written as the intro begins, whether it plays or has nothing to play
        // (and hands over to the main menu at once); only a start that never gets to it, or
        // cannot write, leaves none.
        EXPECT_EQ(fs::exists(home / "firstrun"), c.status == 0 && !c.documentsBlocked);
    }
    fs::remove_all(base);
}

// A run that crashed leaves its marker; when a campaign mission was loading then, its autosave
// is not offered again. A clean previous end, or no mission loading, keeps the autosave; every
// run that ends in order takes its own marker away.
TEST(ProgramTest, ACampaignMissionThatCrashedWhileLoadingLosesItsAutosave)
{
    struct Case {
        const char* what;
        bool crashed;
        bool loading;
        bool autosaveStays;
    };
    const Case cases[] = {
        {"crashed while a mission loaded", true, true, false},
        {"ended in order while a mission loaded", false, true, true},
        {"crashed, no mission loading", true, false, true},
    };
    const char* const autosave[] = {"saves/autosavecampaign.events", "saves/autosavecampaign.info",
                                    "saves/autosavecampaign.decisions"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path home = freshHome("skeldon-kq-crashcheck");
        fs::create_directories(home / "saves");
        for (const char* file : autosave)
            std::ofstream(home / file) << "kept";
        if (c.crashed)
            std::ofstream(home / "crashcheck") << "left";
        if (c.loading)
            std::ofstream(home / "loadmissioncheck");

        TraceCapture trace;
        EXPECT_EQ(runHeadless(home, 300), 0);
        EXPECT_TRUE(trace.contains("Auto stop reached"));
        EXPECT_EQ(trace.contains("Start-up: the previous run did not end in order"), c.crashed);
        for (const char* file : autosave)
            EXPECT_EQ(fs::exists(home / file), c.autosaveStays) << file;
        EXPECT_FALSE(fs::exists(home / "crashcheck"));
        fs::remove_all(home);
    }
}

// Downloaded mission texts of the start's language join the missions' table; other languages'
// files, and a name that is nothing but the suffix, stay out.
TEST(ProgramTest, DownloadedMissionTextsOfTheLanguageAreLoadedAtStart)
{
    const fs::path home = freshHome("skeldon-kq-missiontexts");
    fs::create_directories(home / "localization_strings");
    std::ofstream(home / "localization_strings/mission_one_EN.yaml") << "mission_one_title: One\n";
    std::ofstream(home / "localization_strings/mission_one_CS.yaml") << "mission_one_title: Jedna\n";
    std::ofstream(home / "localization_strings/_EN.yaml") << "stray: x\n";

    TraceCapture trace;
    EXPECT_EQ(runHeadless(home, 300), 0);
    EXPECT_TRUE(trace.contains("Multiplayer missions: 1 downloaded text file(s) loaded"));
    fs::remove_all(home);
}

}  // namespace
