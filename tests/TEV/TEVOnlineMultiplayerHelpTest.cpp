// The framework's one-time online hints: what the profile's hints file makes of a first
// start and of damaged files, the one waiting hint and its game timer, the hints chosen for
// a session on the lobby's detail panel and after joining one, and what is written when.
#include "PlatformFixture.h"
#include "TEVTestGame.h"

#include "TEV/TEVOnlineMultiplayerHelp.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using TEV::OnlineMultiplayerHelp;

// A game that records the hint windows it is asked for.
class HintGame : public TEV::test::TestGame {
public:
    bool ShowHintWindow(const Kiln::String& text, const fastdelegate::FastDelegate0<void>& dontShow) override
    {
        if (busy)
            return false;
        shown.emplace_back(text.c_str());
        lastDontShow = dontShow;
        return true;
    }
    // Another window is open: hints are refused.
    bool busy = false;
    std::vector<std::string> shown;
    fastdelegate::FastDelegate0<void> lastDontShow;
};

// No rank: a profile without an online account.
constexpr int kNoAccount = 0;

class OnlineHelpTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        game = new HintGame;
        game->SetProfiles(new TEV::Profiles);
        table = new TEV::StringManager;
        for (const char* id : {"new_game", "new_mission", "first_enter"})
            table->SetText(Kiln::String(id), Kiln::String(id) + Kiln::String(" text"));
        // Each session hint shows what filled its slots: the login, the reader's gender and
        // the owner's.
        for (const char* id : {"rt_created", "tb_created", "open_session_tap_in_other_rt", "open_session_tap_rt_full",
                               "open_session_tap_rt_mpm", "open_session_tap_rt", "open_session_tap_tb_full",
                               "open_session_tap_tb_mpm", "open_session_tap_tb", "open_session_tap_unavailable",
                               "join_rt", "join_tb_online", "join_tb_away", "join_tb_offline"})
            table->SetText(Kiln::String(id), Kiln::String(id) + Kiln::String(" [s]/[g(m|f|u)]/[g1(M|F|U)]"));
    }
    void TearDown() override
    {
        help = nullptr;
        game->changeGameSession(nullptr, true);
        game = nullptr;
        PlatformFixture::TearDown();
    }

    // The active profile "anna", with an account of the rank (or none).
    void profile(int rank, Kiln::Gender gender = Kiln::GENDER_FEMALE)
    {
        Ptr<TEV::Profile> anna = new TEV::Profile(Kiln::String("anna"));
        anna->gender = gender;
        if (rank != kNoAccount) {
            anna->onlineAccount = Kiln::OnlineAccount::CreateEmpty();
            anna->onlineAccount->rank = rank;
        }
        game->GetProfiles()->SetActiveProfileInMemory(anna.Get());
    }
    void make() { help = std::make_unique<OnlineMultiplayerHelp>(table.Get()); }
    // The file as a tree; null when there is none.
    Ptr<Kiln::Config> file(const char* path = "profiles/anna/onlinehelp.yaml")
    {
        return std::filesystem::exists(home / path)
                   ? Kiln::Config::LoadFromYamlString(Kiln::String(slurp(path).c_str()))
                   : nullptr;
    }
    void advance(float ms) { game->GetTimerManager().Update(ms); }

    Ptr<HintGame> game;
    Ptr<TEV::StringManager> table;
    std::unique_ptr<OnlineMultiplayerHelp> help;
};

// A first start decides from the rank; an existing file holds, a damaged one keeps the
// defaults and stays as it was.
TEST_F(OnlineHelpTest, LoadingTheFileOrDecidingAtTheFirstStart)
{
    struct Case {
        const char* what;
        bool hasProfile;
        int rank;
        // Planted before loading, or null for no file.
        const char* planted;
        bool canShow;
        // What the drive holds afterwards: nothing, the planted bytes, or "canshow" false
        // alone.
        enum { NO_FILE, AS_PLANTED, OFF_WRITTEN } after;
    };
    const char* const damaged = "- canshow\n- true\n";
    const char* const noCanShow = "hints: {new_game: [true]}\n";
    const char* const off = "canshow: false\nhints: {new_game: [true]}\n";
    const Case cases[] = {
        {"a newcomer's first start", true, 1, nullptr, true, Case::NO_FILE},
        {"a player of rank 5", true, 5, nullptr, false, Case::OFF_WRITTEN},
        {"a profile without an account", true, kNoAccount, nullptr, false, Case::OFF_WRITTEN},
        {"no profile", false, kNoAccount, nullptr, false, Case::OFF_WRITTEN},
        {"a file that is no mapping", true, 5, damaged, true, Case::AS_PLANTED},
        {"a file without canshow", true, 5, noCanShow, true, Case::AS_PLANTED},
        {"a file that switched hints off, for a newcomer", true, 1, off, false, Case::AS_PLANTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->GetProfiles()->SetActiveProfileInMemory(nullptr);
        if (c.hasProfile)
            profile(c.rank);
        const char* const path = c.hasProfile ? "profiles/anna/onlinehelp.yaml" : "onlinehelp.yaml";
        std::filesystem::remove(home / path);
        if (c.planted)
            plant(path, c.planted);
        make();
        EXPECT_EQ(OnlineMultiplayerHelp::GetSaveFilePath(), path);
        EXPECT_EQ(help->CanShowHints(), c.canShow);
        EXPECT_TRUE(help->hints.empty()) << "a file that is off, or damaged, holds no hints";
        if (c.after == Case::NO_FILE)
            EXPECT_FALSE(std::filesystem::exists(home / path));
        else if (c.after == Case::AS_PLANTED)
            EXPECT_EQ(slurp(path), c.planted);
        else {
            Ptr<Kiln::Config> const tree = file(path);
            ASSERT_TRUE(tree);
            EXPECT_FALSE(tree->GetValueAsBool("canshow", true));
            EXPECT_FALSE(tree->HasKey("hints"));
        }
        // Switched off, no hint ever shows.
        help->ShowHint(Kiln::String("new_game"));
        EXPECT_EQ(game->shown.size(), c.canShow ? 1u : 0u);
        game->shown.clear();
        help = nullptr;
    }
}

TEST_F(OnlineHelpTest, AHintEntryCountsAsShownOnlyAsASequenceOfOneTrue)
{
    profile(5);
    plant("profiles/anna/onlinehelp.yaml",
          "canshow: true\nhints:\n  new_game: [true]\n  new_mission: [false]\n"
          "  first_enter: true\n  end_turn: [true, true]\n  tb_end_turn: {a: 1}\n");
    make();
    EXPECT_TRUE(help->CanShowHints());
    ASSERT_EQ(help->hints.size(), 5u);
    for (const char* id : {"new_mission", "first_enter", "end_turn", "tb_end_turn"})
        EXPECT_FALSE(help->hints[Kiln::String(id)].shown) << id;
    EXPECT_TRUE(help->hints[Kiln::String("new_game")].shown);
    // A shown hint is not queued again.
    help->ShowHint(Kiln::String("new_game"), 100.0f);
    EXPECT_TRUE(help->GetPendingHint().isEmpty());
}

// The newcomer's file appears with the first hint shown; a hint queued but never shown is
// written as not shown.
TEST_F(OnlineHelpTest, TheFirstShownHintWritesTheFileWithEveryKnownHint)
{
    profile(1);
    make();
    ASSERT_FALSE(file());
    help->ShowHint(Kiln::String("new_mission"), 500.0f);
    help->ShowHint(Kiln::String("first_enter"));
    EXPECT_EQ(game->shown, (std::vector<std::string>{"first_enter text"}));
    Ptr<Kiln::Config> const tree = file();
    ASSERT_TRUE(tree);
    EXPECT_TRUE(tree->GetValueAsBool("canshow"));
    ASSERT_TRUE(tree->HasMap("hints"));
    const Kiln::Config& hints = (*tree)["hints"];
    EXPECT_EQ(hints.GetSize(), 2);
    ASSERT_TRUE(hints.HasSeq("first_enter"));
    EXPECT_EQ(hints["first_enter"].GetSize(), 1);
    EXPECT_TRUE(hints["first_enter"][0].AsBool());
    ASSERT_TRUE(hints.HasSeq("new_mission"));
    EXPECT_FALSE(hints["new_mission"][0].AsBool());
    // The next object of this profile reads what was written.
    help = nullptr;
    make();
    EXPECT_TRUE(help->hints[Kiln::String("first_enter")].shown);
    EXPECT_FALSE(help->hints[Kiln::String("new_mission")].shown);
}

// A hint the game could not show (another window was open) was not seen: it is neither marked
// nor written, and shows at the next chance.
TEST_F(OnlineHelpTest, AHintRefusedByTheGameStaysUnseen)
{
    profile(1);
    make();
    game->busy = true;
    help->ShowHint(Kiln::String("first_enter"));
    EXPECT_TRUE(game->shown.empty());
    EXPECT_FALSE(help->hints[Kiln::String("first_enter")].shown);
    EXPECT_FALSE(file()) << "nothing was seen, so nothing is written";
    game->busy = false;
    help->ShowHint(Kiln::String("first_enter"));
    EXPECT_EQ(game->shown, (std::vector<std::string>{"first_enter text"}));
    EXPECT_TRUE(help->hints[Kiln::String("first_enter")].shown);
}

TEST_F(OnlineHelpTest, ALaterRequestReplacesTheWaitingHint)
{
    profile(1);
    make();
    help->ShowHint(Kiln::String("new_game"), 500.0f);
    advance(300.0f);
    help->ShowHint(Kiln::String("new_mission"), 800.0f);
    EXPECT_EQ(help->GetPendingHint(), "new_mission");
    advance(799.0f);
    EXPECT_TRUE(game->shown.empty()) << "800 ms after the second request, not 500 after the first";
    advance(1.0f);
    EXPECT_EQ(game->shown, (std::vector<std::string>{"new_mission text"}));
    EXPECT_TRUE(help->GetPendingHint().isEmpty());
    advance(5000.0f);
    EXPECT_EQ(game->shown.size(), 1u) << "the timer fires once";
    // The replaced hint stays not shown and can be queued again.
    EXPECT_FALSE(help->hints[Kiln::String("new_game")].shown);
    help->ShowHint(Kiln::String("new_game"), 500.0f);
    advance(500.0f);
    EXPECT_EQ(game->shown, (std::vector<std::string>{"new_mission text", "new_game text"}));
}

// "Don't show again" before a queued hint fires: nothing shows, and the file says so for good.
TEST_F(OnlineHelpTest, DontShowSwitchesHintsOffForTheProfileAndDropsTheWaitingHint)
{
    profile(1);
    make();
    help->ShowHint(Kiln::String("first_enter"));
    ASSERT_EQ(game->shown.size(), 1u);
    help->ShowHint(Kiln::String("new_game"), 500.0f);
    // The window's button runs the callback it was given.
    ASSERT_TRUE(game->lastDontShow);
    game->lastDontShow();
    EXPECT_FALSE(help->CanShowHints());
    advance(600.0f);
    EXPECT_EQ(game->shown.size(), 1u);
    Ptr<Kiln::Config> const tree = file();
    ASSERT_TRUE(tree);
    EXPECT_FALSE(tree->GetValueAsBool("canshow", true));
    EXPECT_FALSE(tree->HasKey("hints"));
    help = nullptr;
    make();
    EXPECT_FALSE(help->CanShowHints());
}

// The framework's text of a hint without one of its own is the table's in the variant for
// the active profile's gender.
TEST_F(OnlineHelpTest, TheTablesTextFollowsTheProfilesGender)
{
    profile(1, Kiln::GENDER_MALE);
    make();
    help->ShowHint(Kiln::String("tb_created"));
    profile(1, Kiln::GENDER_FEMALE);
    help->ShowHint(Kiln::String("rt_created"));
    EXPECT_EQ(game->shown, (std::vector<std::string>{"tb_created ?\?\?/m/?\?\?", "rt_created ?\?\?/f/?\?\?"}));
}

TEST_F(OnlineHelpTest, TheHintForASessionOnTheDetailPanel)
{
    profile(1);
    struct Case {
        const char* what;
        TEV::OpenSessionHintFacts facts;
        // The queued id and its stored text; null for nothing queued.
        const char* id;
        const char* text;
    };
    TEV::OpenSessionHintFacts const base{
        .ownerLogin = Kiln::String("rex"), .playerGender = Kiln::GENDER_FEMALE, .ownerGender = Kiln::GENDER_UNKNOWN};
    const auto with = [&](auto change) {
        TEV::OpenSessionHintFacts f = base;
        change(f);
        return f;
    };
    const Case cases[] = {
        {"unavailable (even when it is the player's own)", with([](auto& f) { f.available = false, f.owner = true; }),
         "open_session_tap_unavailable", ""},
        {"the player's live session", with([](auto& f) { f.owner = true, f.live = true; }), "rt_created",
         "rt_created ?\?\?/f/?\?\?"},
        {"the player's turn-based session", with([](auto& f) { f.owner = true; }), "tb_created",
         "tb_created ?\?\?/f/?\?\?"},
        {"live, while in another live game, full too",
         with([](auto& f) { f.live = true, f.inOtherLiveGame = true, f.cannotJoin = true; }),
         "open_session_tap_in_other_rt", "open_session_tap_in_other_rt rex/f/U"},
        {"live and full, a mission too", with([](auto& f) { f.live = true, f.cannotJoin = true, f.mission = true; }),
         "open_session_tap_rt_full", "open_session_tap_rt_full rex/f/U"},
        {"a live mission", with([](auto& f) { f.live = true, f.mission = true; }), "open_session_tap_rt_mpm",
         "open_session_tap_rt_mpm rex/f/U"},
        {"live", with([](auto& f) { f.live = true; }), "open_session_tap_rt", "open_session_tap_rt rex/f/U"},
        {"turn-based and full, while in a live game (which does not matter)",
         with([](auto& f) { f.cannotJoin = true, f.mission = true, f.inOtherLiveGame = true; }),
         "open_session_tap_tb_full", "open_session_tap_tb_full rex/f/U"},
        {"a turn-based mission", with([](auto& f) { f.mission = true; }), "open_session_tap_tb_mpm",
         "open_session_tap_tb_mpm rex/f/U"},
        {"turn-based", base, "open_session_tap_tb", "open_session_tap_tb rex/f/U"},
        {"joined already", with([](auto& f) { f.joined = true, f.live = true; }), nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make();
        help->ShowOpenSessionHint(c.facts);
        if (!c.id) {
            EXPECT_TRUE(help->GetPendingHint().isEmpty());
            EXPECT_TRUE(help->hints.empty());
            continue;
        }
        EXPECT_EQ(help->GetPendingHint(), c.id);
        EXPECT_EQ(help->hints[Kiln::String(c.id)].text, c.text);
        advance(499.0f);
        EXPECT_TRUE(game->shown.empty());
        advance(1.0f);
        ASSERT_EQ(game->shown.size(), 1u);
        // Without a text of its own it shows the table's, for the profile's gender.
        EXPECT_EQ(game->shown[0], *c.text ? c.text : "open_session_tap_unavailable ?\?\?/f/?\?\?");
        game->shown.clear();
        std::filesystem::remove(home / "profiles/anna/onlinehelp.yaml");
    }
}

TEST_F(OnlineHelpTest, TheHintAfterJoiningASession)
{
    profile(1);
    struct Case {
        bool live;
        Kiln::KilnOnlineState::OnlineState ownerState;
        const char* id;
    };
    using namespace Kiln::KilnOnlineState;
    const Case cases[] = {
        {true, OFFLINE, "join_rt"},          {false, IN_LOBBY, "join_tb_online"}, {false, OFFLINE, "join_tb_offline"},
        {false, IN_SESSION, "join_tb_away"}, {false, IN_GAME, "join_tb_away"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        make();
        help->ShowJoinSessionHint({.live = c.live,
                                   .ownerState = c.ownerState,
                                   .ownerLogin = Kiln::String("rex"),
                                   .playerGender = Kiln::GENDER_MALE,
                                   .ownerGender = Kiln::GENDER_FEMALE});
        EXPECT_EQ(help->GetPendingHint(), c.id);
        advance(799.0f);
        EXPECT_TRUE(game->shown.empty());
        advance(1.0f);
        EXPECT_EQ(game->shown, (std::vector<std::string>{std::string(c.id) + " rex/m/F"}));
        game->shown.clear();
        std::filesystem::remove(home / "profiles/anna/onlinehelp.yaml");
    }
}

// A replay re-runs the game's course: no hint is queued, and one queued before shows only
// once the session plays live again.
TEST_F(OnlineHelpTest, NothingIsQueuedOrShownWhileTheSessionReplays)
{
    profile(1);
    make();
    TEV::EventSession* session = game->StartEventSession();
    help->ShowHint(Kiln::String("new_game"), 500.0f);
    session->SetIsLoading(true);
    help->ShowHint(Kiln::String("new_mission"), 100.0f);
    EXPECT_EQ(help->GetPendingHint(), "new_game");
    EXPECT_EQ(help->hints.count(Kiln::String("new_mission")), 0u);
    advance(500.0f);
    help->ShowHint(Kiln::String("first_enter"));
    EXPECT_TRUE(game->shown.empty());
    EXPECT_FALSE(help->hints[Kiln::String("new_game")].shown) << "it may show another time";
    EXPECT_FALSE(file());
    session->SetIsLoading(false);
    help->ShowHint(Kiln::String("new_game"), 500.0f);
    advance(500.0f);
    EXPECT_EQ(game->shown, (std::vector<std::string>{"new_game text"}));
}

}  // namespace
