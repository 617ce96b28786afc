// A campaign mission left in flight by a player who quits the program, and continued after
// the program is started again: the first run is the autoplay driver's (its computer pilot in
// the player's seat), which leaves nothing but the files the mission's autosave and the
// campaign's wrote as they went; then the whole program starts over those files (a new game
// object, its analytics, its achievements read from the profile, the campaign's world, script
// and journal, the settings), the campaign's entry of the main menu is tapped, and the mission
// replays and is flown on to its end by the same pilot. Once the replay has caught up what the
// pilot does is the player's own: the win earns its achievement and reaches the analytics.
#include "Autoplay.h"
#include "KQProgramRun.h"
#include "KQWindowMouse.h"
#include "SkipUnlessCi.h"

#include "KQAIInfo.h"
#include "KQAnalytics.h"
#include "KQCampaignScene.h"
#include "KQCampaignScriptHandler.h"
#include "KQFlightScene.h"
#include "KQFlightSceneCardStates.h"
#include "KQFlightSceneCombatZoneState.h"
#include "KQFlightSceneEnemiesState.h"
#include "KQFlightSceneOfferStates.h"
#include "KQFlightScenePlanetStates.h"
#include "KQFlightScenePoweringStates.h"
#include "KQFlightSceneProjectileStates.h"
#include "KQFlightSceneStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMainMenuScene.h"
#include "KQScriptMissionDecisions.h"

#include "Kiln/KilnTypeName.h"
#include "TEV/TEVAchievement.h"
#include "TEV/TEVAchievements.h"
#include "TEV/TEVAnalytics.h"

#include "s3eDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kRelaunchSeed = 228;
constexpr const char* kRelaunchPilot = "hard_basic";
// What a flight's end earns whoever flew it to the end.
constexpr const char* kFlightAchievement = "first_flight";

// The analytics' tags, passed on to the program's own tool.
class RelaunchTags : public TEV::IAnalytics {
public:
    void StartSession(bool resumed) override
    {
        if (next)
            next->StartSession(resumed);
    }
    void EndSession(bool paused) override
    {
        if (next)
            next->EndSession(paused);
    }
    void TagEvent(const char* name, const Params& params) override
    {
        std::string line = name;
        for (auto const& [key, value] : params)
            line += std::string(" ") + key.c_str() + "=" + value.c_str();
        tags.push_back(line);
        if (next)
            next->TagEvent(name, params);
    }
    void TagEvent(const char* name) override
    {
        tags.emplace_back(name);
        if (next)
            next->TagEvent(name);
    }
    TEV::IAnalytics* next = nullptr;
    std::vector<std::string> tags;
};

bool relaunchAchieved(const char* key)
{
    TEV::Achievements* achievements = TEV::GetAchievements();
    Ptr<TEV::Achievement> const found = achievements ? achievements->GetAchievement(Kiln::String(key)) : nullptr;
    return found && found->IsCompleted();
}

// The program's second start, as the player meets it: the main menu, the campaign's entry
// tapped where it is drawn, the mission's replay, the rest of the flight flown by the pilot
// (no one sits at the screen: the campaign's conversations are answered with their first
// answer), and back on the campaign's map.
struct Relaunch {
    enum class Stage { Menu, Continuing, Done };
    Stage stage = Stage::Menu;
    bool started = false;
    int menuFrames = 0;
    int tapFrame = -1000;
    bool headerTapped = false;
    std::pair<int, int> tapAt;
    bool replaySeen = false;
    bool caughtUp = false;
    // At the first frame after the replay caught up: where it stood, whether the decision
    // journal still had answers to give, and how many tags the analytics had heard.
    bool caughtUpInFlight = false;
    bool journalLeftAfterCatchUp = true;
    size_t tagsBeforeCatchUp = 0;
    bool achievedAtStart = true;
    bool achievedAtEnd = false;
    // The profile's campaign missions won, as its analytics record counts them.
    int32_t missionsWonAtStart = -1;
    int32_t missionsWonAtEnd = -1;
    bool won = false;
    bool backOnMap = false;
    std::string note;
    RelaunchTags analytics;

    void OnFrame(uint32_t frame)
    {
        KQ::Game* game = KQ::GetZUDeze();
        if (!game || stage == Stage::Done)
            return;
        if (!started) {
            started = true;
            // The pilot reads the scenes, not the draws: recording them and drawing every
            // frame in the software renderer only cost time. Each frame is a sixtieth of a
            // second of the game's clock, on the menu and the map too.
            kgfx::test::setRecording(false);
            kgfx::test::setDrawOnlyCapturedFrames(true);
            game->requestedFrameRate = 60;
            game->newDefaultFrameRateRequested = true;
        }
        // Bounded on the game's frames: the start and the rest of the mission take at most some
        // 6,000.
        if (frame > 20000) {
            note = "stopped at frame " + std::to_string(frame) + " in " + where(*game);
            finish(*game);
            return;
        }
        if (stage == Stage::Menu) {
            menu(*game, int(frame));
            return;
        }
        // The finger is lifted a few frames after it came down, at the same point; a tap that
        // started nothing is tried again.
        if (int(frame) == tapFrame + 3)
            PushMouseEvent(SDL_MOUSEBUTTONUP, tapAt);
        if (!replaySeen && !game->missionHandler && int(frame) > tapFrame + 120) {
            stage = Stage::Menu;
            menuFrames = 0;
            return;
        }
        autoplay::AnswerAsThePlayer(*game);
        KQ::GameSession const* session = KQ::GetZUDezeSession();
        replaySeen = replaySeen || (session && session->IsLoading());
        if (replaySeen && !caughtUp && session && !session->IsLoading()) {
            caughtUp = true;
            caughtUpInFlight = dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get()) != nullptr;
            Ptr<KQ::ScriptMissionDecisions> const journal =
                game->campaignScriptHandler ? game->campaignScriptHandler->GetScriptDecisions() : nullptr;
            journalLeftAfterCatchUp = journal && journal->replaying;
            tagsBeforeCatchUp = analytics.tags.size();
        }
        if (caughtUp && !game->missionHandler && dynamic_cast<KQ::CampaignScene*>(game->getCurrentScene().Get())) {
            backOnMap = true;
            achievedAtEnd = relaunchAchieved(kFlightAchievement);
            missionsWonAtEnd = game->GetAnalytics().GetCampMissionsFinished();
            won = game->missionWon;
            finish(*game);
        }
    }

    void menu(KQ::Game& game, int frame)
    {
        auto* scene = dynamic_cast<KQ::MainMenuScene*>(game.GetMainScene().Get());
        if (frame == tapFrame + 3)
            PushMouseEvent(SDL_MOUSEBUTTONUP, tapAt);
        if (frame < tapFrame + 60)
            return;
        if (!scene || game.getCurrentScene().Get() != scene) {
            menuFrames = 0;
            return;
        }
        // Its entries unfold first.
        if (++menuFrames < 120)
            return;
        TEV::BMLabel* entry = scene->GetEntry(KQ::MainMenuScene::CampaignId);
        bool const shown = entry && entry->IsVisible() && !entry->IsAnyParentUnvisible();
        TEV::BMLabel* header = scene->GetSingleplayerHeader();
        if (!shown && !headerTapped && header) {
            headerTapped = true;
            press(*header, frame);
            return;
        }
        if (!shown) {
            note = "the campaign's entry is not shown";
            return;
        }
        // The pilot takes the player's seat when the mission's players are made again.
        if (KQ::AIInfo const* pilot = game.GetAIInfo(Kiln::String(kRelaunchPilot), true)) {
            game.unattended = true;
            game.unattendedPilot = pilot->path;
        }
        achievedAtStart = relaunchAchieved(kFlightAchievement);
        missionsWonAtStart = game.GetAnalytics().GetCampMissionsFinished();
        analytics.next = game.TEV::Game::GetAnalytics();
        game.GetAnalytics().SetSink(&analytics);
        press(*entry, frame);
        stage = Stage::Continuing;
    }

    void press(TEV::Component& c, int frame)
    {
        tapAt = WindowPixelOf(c);
        PushMouseEvent(SDL_MOUSEBUTTONDOWN, tapAt);
        tapFrame = frame;
    }

    std::string where(KQ::Game& game) const
    {
        Kiln::BaseScene* scene = game.getCurrentScene().Get();
        KQ::GameSession const* session = KQ::GetZUDezeSession();
        TEV::State const* state = session ? session->GetCurrentState() : nullptr;
        return (scene ? Kiln::ReadableTypeName(typeid(*scene)) : std::string("no scene")) + ", " +
               (state ? Kiln::ReadableTypeName(typeid(*state)) : std::string("no state")) + "; " + note;
    }

    void finish(KQ::Game& game)
    {
        game.GetAnalytics().SetSink(analytics.next);
        stage = Stage::Done;
        s3eDeviceRequestQuit();
    }
};

void RelaunchFrame(uint32_t frame, void* user)
{
    static_cast<Relaunch*>(user)->OnFrame(frame);
}

// A third start, to the main menu: what the profile's files give back.
struct MenuLook {
    bool started = false;
    int menuFrames = 0;
    bool looked = false;
    bool achieved = false;
    int32_t missionsWon = -1;
};

void MenuLookFrame(uint32_t frame, void* user)
{
    auto& look = *static_cast<MenuLook*>(user);
    KQ::Game* game = KQ::GetZUDeze();
    if (!game || look.looked)
        return;
    if (!look.started) {
        look.started = true;
        kgfx::test::setRecording(false);
        kgfx::test::setDrawOnlyCapturedFrames(true);
    }
    bool const atMenu = dynamic_cast<KQ::MainMenuScene*>(game->getCurrentScene().Get()) != nullptr;
    look.menuFrames = atMenu ? look.menuFrames + 1 : 0;
    if (look.menuFrames < 30 && frame < 5000)
        return;
    look.looked = atMenu;
    look.achieved = relaunchAchieved(kFlightAchievement);
    look.missionsWon = game->GetAnalytics().GetCampMissionsFinished();
    s3eDeviceRequestQuit();
}

// The flight stands in one of these states.
template <typename... States>
bool leftAt(KQ::Game&)
{
    KQ::GameSession const* session = KQ::GetZUDezeSession();
    TEV::State const* now = session ? session->GetCurrentState() : nullptr;
    return ((dynamic_cast<States const*>(now) != nullptr) || ...);
}

struct RelaunchCase {
    const char* name;
    int frames;
    std::function<bool(KQ::Game&)> when;
    uint32_t seed = kRelaunchSeed;
    // The first mission whose flight comes to that moment, among this many, is left.
    int missions = 1;
};

// The mission left at that moment by the first run and continued by the second.
void expectLiveAfterRelaunch(const RelaunchCase& c)
{
    SCOPED_TRACE(std::string("seed ") + std::to_string(c.seed) + ", left " + c.name);
    // The documents folder both runs share.
    ProgramHome const home;
    ASSERT_FALSE(home.path.empty());
    {
        autoplay::Driver driver(home.path.string());
        ASSERT_TRUE(driver.Ready()) << driver.Error();
        autoplay::CampaignOptions options;
        options.seed = c.seed;
        options.pilot = kRelaunchPilot;
        options.maxMissions = c.missions;
        options.saveAndLoadAfterEachMission = false;
        options.reloadInEveryMission = true;
        options.reloadAfterFlightFrames = c.frames;
        options.reloadWhen = c.when;
        options.leaveInFlight = true;
        autoplay::CampaignResult const left = driver.PlayCampaign(options);
        ASSERT_TRUE(left.leftInFlight) << left.stoppedAt;
    }
    Relaunch relaunch;
    bool ran = false;
    ProgramRunOptions run;
    run.virtualClock = true;
    run.home = home.path;
    // A backstop only: the hook's frame count bounds the run.
    run.quitAfterMs = 4 * 60 * 60 * 1000;
    int const status = RunWholeProgram(RelaunchFrame, &relaunch, ran, run);
    if (!ran)
        SKELDON_SKIP() << "no OpenGL 3.3 core context under this video driver";
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(relaunch.backOnMap) << relaunch.note;
    EXPECT_TRUE(relaunch.replaySeen) << "the mission was continued from its files";
    EXPECT_TRUE(relaunch.caughtUpInFlight) << "the replay caught up before the flight";
    EXPECT_FALSE(relaunch.journalLeftAfterCatchUp) << "a journal answer was left untaken";
    EXPECT_FALSE(relaunch.achievedAtStart) << "the profile's first flight was not flown yet";
    // The replay told the analytics nothing of the mission again; what came after did.
    std::string replayed;
    std::string ended;
    for (size_t i = 0; i < relaunch.analytics.tags.size(); ++i) {
        std::string const& tag = relaunch.analytics.tags[i];
        if (i < relaunch.tagsBeforeCatchUp && tag.rfind("CampMission", 0) == 0)
            replayed += tag + "\n";
        if (tag.rfind("CampMissionEnd ", 0) == 0)
            ended += tag + "\n";
    }
    EXPECT_EQ(replayed, "");
    // The pilot's seed wins every mission; on another seed the flight ends as it ends.
    if (c.seed == kRelaunchSeed) {
        EXPECT_TRUE(relaunch.won) << "the pilot wins every mission";
    }
    EXPECT_NE(ended.find(relaunch.won ? "Success=true" : "Success=false"), std::string::npos)
        << "the analytics heard: " << ended;
    // Flown to its end, not given up, the flight earns the achievement.
    if (c.seed == kRelaunchSeed) {
        EXPECT_TRUE(relaunch.achievedAtEnd) << "the win earned " << kFlightAchievement;
    } else {
        bool const flownToTheEnd = ended.find("Transit=true") != std::string::npos;
        EXPECT_EQ(relaunch.achievedAtEnd, flownToTheEnd) << kFlightAchievement << "; the analytics heard: " << ended;
    }
    EXPECT_EQ(relaunch.missionsWonAtEnd, relaunch.missionsWonAtStart + (relaunch.won ? 1 : 0));

    // Started once more, the program reads back what the continued mission earned.
    MenuLook look;
    RunWholeProgram(MenuLookFrame, &look, ran, run);
    ASSERT_TRUE(look.looked) << "the main menu did not come";
    EXPECT_EQ(look.achieved, relaunch.achievedAtEnd) << kFlightAchievement << " as the profile keeps it";
    EXPECT_EQ(look.missionsWon, relaunch.missionsWonAtEnd);
}

bool beforeTheLastCard(KQ::Game& game)
{
    auto const* scene = dynamic_cast<KQ::FlightScene const*>(game.getCurrentScene().Get());
    return scene && scene->cardsLeft == 1 &&
           leftAt<KQ::FlightScene::WaitingForNextCardState, KQ::FlightScene::RevealCardOrGiveUpState>(game);
}

// Left late, the replay is most of the mission and the live rest short.
TEST(CampaignRelaunch, AMissionLeftBeforeItsLastCardAndContinuedAfterTheProgramStartsAgainEarnsItsWin)
{
    expectLiveAfterRelaunch({"before the last card", 1, beforeTheLastCard});
}

// The other moments a player quits at, on the pilot's seed and on one nobody tuned on.
TEST(CampaignRelaunchLongTest, MissionsLeftAtEachKindOfMomentAndContinuedAfterARestartAreLive)
{
    using F = KQ::FlightScene;
    std::function<bool(KQ::Game&)> const choice = leftAt<F::AcceptState, F::PoweringState, F::LosingTokensState>;
    std::function<bool(KQ::Game&)> const planet = leftAt<F::PlanetsState, F::PickPlanetState>;
    std::function<bool(KQ::Game&)> const fight = leftAt<F::EnemiesState, F::CombatZoneState, F::ProjectileImpactState>;
    for (RelaunchCase const& c : std::vector<RelaunchCase>{{"after 240 frames of flight", 240, nullptr},
                                                           {"at a card's choice", 1, choice},
                                                           {"at a planet", 1, planet},
                                                           {"in a fight", 1, fight, kRelaunchSeed, 6},
                                                           {"after 240 frames of flight", 240, nullptr, 741},
                                                           {"at a card's choice", 1, choice, 741}})
        expectLiveAfterRelaunch(c);
}

}  // namespace
