// The game's one-time online hints: its own object over the game's hint table, the plain
// texts in the game's message window, the object the main menu lets go, the session's log
// left alone, and the hint table's texts for every hint the program offers.
#include "KQSessionFixture.h"

#include "KQGame.h"
#include "KQMessageWindowScene.h"
#include "KQOnlineMultiplayerHelp.h"

#include "TEV/TEVProfile.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

namespace hints = TEV::OnlineHints;

class GameHintsTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        GameSessionFixture<KQ::Game>::SetUp();
        s3eFileReadConfig();
        game->SetProfiles(new TEV::Profiles);
    }
    void TearDown() override
    {
        game->ReleaseOnlineMultiplayerHelp();
        game->messageWindow = nullptr;
        game->ClearScenes();
        game->SetProfiles(nullptr);
        GameSessionFixture<KQ::Game>::TearDown();
    }
    void profile(const char* name, int rank)
    {
        Ptr<TEV::Profile> made = new TEV::Profile(Kiln::String(name));
        made->onlineAccount = Kiln::OnlineAccount::CreateEmpty();
        made->onlineAccount->rank = rank;
        game->GetProfiles()->SetActiveProfileInMemory(made.Get());
    }
    Ptr<TEV::StringManager> table() { return game->GetStringManager(Kiln::String("onlinehelpStrings")); }
};

// The game's own copy asks the same of the rank: without a profile the player is no newcomer.
TEST_F(GameHintsTest, WithoutAProfileTheGamesHintsAreOffAndTheBareFileSaysSo)
{
    KQ::OnlineMultiplayerHelp help;
    EXPECT_FALSE(help.CanShowHints());
    Ptr<Kiln::Config> const tree = Kiln::Config::LoadFromYamlString(Kiln::String(slurp("onlinehelp.yaml").c_str()));
    ASSERT_TRUE(tree);
    EXPECT_FALSE(tree->GetValueAsBool("canshow", true));
    EXPECT_FALSE(tree->HasKey("hints"));
}

// The game's hint: the table's plain text in the message window titled "Hint", whose one
// text link switches hints off for the profile.
TEST_F(GameHintsTest, TheHintShowsInTheMessageWindowWithItsOneLink)
{
    profile("anna", 1);
    KQ::OnlineMultiplayerHelp& help = *game->GetOnlineMultiplayerHelp();
    ASSERT_TRUE(help.CanShowHints());
    help.ShowHint(Kiln::String(hints::kFirstEnter), 500.0f);
    int const events = session->GetEventsNum();
    game->GetTimerManager().Update(500.0f);
    Ptr<KQ::MessageWindowScene> const window = game->messageWindow;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title, "Hint");
    EXPECT_EQ(window->text, table()->Msg(Kiln::String(hints::kFirstEnter)));
    ASSERT_EQ(window->buttons.size(), 1u);
    EXPECT_EQ(window->buttons[0].kind, KQ::MessageButtonInfo::TEXT);
    EXPECT_EQ(window->buttons[0].label, "Don't show again");
    EXPECT_EQ(session->GetEventsNum(), events) << "a hint is no event of the game";
    window->OnButtonTapped(0);
    EXPECT_FALSE(help.CanShowHints());
    Ptr<Kiln::Config> const tree =
        Kiln::Config::LoadFromYamlString(Kiln::String(slurp("profiles/anna/onlinehelp.yaml").c_str()));
    ASSERT_TRUE(tree);
    EXPECT_FALSE(tree->GetValueAsBool("canshow", true));
}

// The main menu lets the object go: the next use reads the then active profile's file.
TEST_F(GameHintsTest, TheNextUseAfterTheMenuReadsTheActiveProfilesFile)
{
    profile("veteran", 7);
    EXPECT_FALSE(game->GetOnlineMultiplayerHelp()->CanShowHints());
    profile("newcomer", 1);
    EXPECT_FALSE(game->GetOnlineMultiplayerHelp()->CanShowHints()) << "one object until it is let go";
    game->ReleaseOnlineMultiplayerHelp();
    EXPECT_TRUE(game->GetOnlineMultiplayerHelp()->CanShowHints());
    profile("veteran", 7);
    game->ReleaseOnlineMultiplayerHelp();
    EXPECT_FALSE(game->GetOnlineMultiplayerHelp()->CanShowHints()) << "from the file written before";
}

// A hint window left open when the menu lets the object go: its link closes the window and
// reaches nothing that is gone.
TEST_F(GameHintsTest, TheLinkOfAWindowLeftOpenOutlivesTheObject)
{
    profile("anna", 1);
    game->GetOnlineMultiplayerHelp()->ShowHint(Kiln::String(hints::kNewGame));
    Ptr<KQ::MessageWindowScene> const window = game->messageWindow;
    ASSERT_NE(window, nullptr);
    game->ReleaseOnlineMultiplayerHelp();
    window->OnButtonTapped(0);
    EXPECT_TRUE(game->messageWindowClosed);
    EXPECT_TRUE(game->GetOnlineMultiplayerHelp()->CanShowHints()) << "the link switched nothing off";
}

// Every hint the program offers has its text; those about another player's session name the
// player and read whole for every gender of the reader and of that player.
TEST_F(GameHintsTest, TheTableHoldsEveryHintAndItsGenderedForms)
{
    Ptr<TEV::StringManager> const strings = table();
    ASSERT_TRUE(strings);
    const char* const plain[] = {hints::kFirstEnter,      hints::kFirstEnterOffline,    hints::kAbleToStartRt,
                                 hints::kAbleToStartTb,   hints::kRunningSessionOnTurn, hints::kRunningSessionNotOnTurn,
                                 hints::kNewGame,         hints::kNewMission,           hints::kMissionListClosed,
                                 hints::kTbStartedOnTurn, hints::kTbStartedNotOnTurn,   hints::kOpenSessionUnavailable};
    const char* const byReader[] = {hints::kRtCreated, hints::kTbCreated, hints::kEndTurn, hints::kEndTurnWithPoints,
                                    hints::kTbEndTurn};
    const char* const withOwner[] = {
        hints::kOpenSessionInOtherRt, hints::kOpenSessionRtFull,    hints::kOpenSessionRtMission, hints::kOpenSessionRt,
        hints::kOpenSessionTbFull,    hints::kOpenSessionTbMission, hints::kOpenSessionTb,        hints::kJoinRt,
        hints::kJoinTbOnline,         hints::kJoinTbAway,           hints::kJoinTbOffline};
    EXPECT_EQ(std::size(plain) + std::size(byReader) + std::size(withOwner), 28u);
    Kiln::Gender const genders[] = {Kiln::GENDER_MALE, Kiln::GENDER_FEMALE, Kiln::GENDER_UNKNOWN};
    const auto whole = [](const Kiln::String& text) {
        return !text.isEmpty() && text.indexOf("???", 3, 0, true) < 0 && text.indexOf("no string", 9, 0, true) < 0;
    };
    for (const char* id : plain)
        EXPECT_TRUE(whole(strings->Msg(Kiln::String(id)))) << id << ": " << strings->Msg(Kiln::String(id)).c_str();
    for (const char* id : byReader)
        for (Kiln::Gender g : genders)
            EXPECT_TRUE(whole(strings->Msg(Kiln::String(id), g))) << id << " " << int(g);
    std::set<std::string> forms;
    for (const char* id : withOwner) {
        for (Kiln::Gender reader : genders)
            for (Kiln::Gender owner : genders) {
                Kiln::String const text = strings->Msg(Kiln::String(id), Kiln::String("Rex_77"), reader, owner);
                EXPECT_TRUE(whole(text)) << id << ": " << text.c_str();
                EXPECT_GE(text.indexOf("Rex_77", 6, 0, true), 0) << id << " names the session's owner";
                forms.insert(text.c_str());
            }
    }
    // The owner's gender shows: each text has a form for each of the three.
    EXPECT_EQ(forms.size(), 3 * std::size(withOwner));
}

}  // namespace
