// The predefined chat window of an online game: which style categories a rank unlocks and
// how they fill their grid, how the message column scales, what the three phase builders
// offer, what a tap sends, and how an incoming predefined message is shown.
#include "../TEV/TEVChatFeed.h"
#include "KQComputerFlight.h"
#include "KQSessionFixture.h"

#include "KQFriendList.h"
#include "KQGame.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQPredefinedMsgsComponent.h"
#include "KQProfile.h"
#include "KQProfiles.h"

#include "TEV/TEVChatCommunicationData.h"
#include "TEV/TEVChatCommunicationMessages.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnOptions.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnOnlineAccount.h"
#include "s3eTimer.h"

#include "TimeZoneScope.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace predefined_msgs_test {

using KQ::PredefinedMsgsComponent;

// Stands in for the game in these tests: it fixes the canvas before any window is laid out and
// records outgoing chat lines, so a test can check what a tap sent without a server.
class ChatGame : public KQ::Game {
public:
    ChatGame() { virtualScreen = TabletCanvas(); }
    // Keeps the chat lines instead of queueing them for a server.
    bool SendMessageObject(Kiln::NetMessageObject& object, unsigned short*, bool) override
    {
        // The line is copied, so it stays readable after the sender releases its message. Objects
        // of other types are dropped without a record.
        if (auto* line = dynamic_cast<TEV::SendChatMessageMsg*>(&object))
            chatLines.push_back(*line);
        // Success is reported for dropped objects too, so the sending code runs on as if the
        // message had gone out.
        return true;
    }
    std::vector<TEV::SendChatMessageMsg> chatLines;
};

// Seconds of the 15th of a month of 2026 at noon UTC: the same month in every zone near UTC.
int64_t MidMonth(int monthFromOne)
{
    // Days before each month in a year of 365 days, which 2026 is; a leap year would need other
    // values from March on.
    static const int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    int64_t const jan1 = 1767225600;  // 2026-01-01 00:00 UTC
    // For June the sum is 151 + 14 = 165 days, so the result is 1767225600 + 165 * 86400 + 43200 =
    // 1781524800, noon on 15 June. The cast makes the product 64 bits wide.
    return jan1 + (int64_t(kDaysBefore[monthFromOne - 1]) + 14) * 86400 + 12 * 3600;
}

// Gives each test a profile, a string manager and a fixed clock on top of the session fixture.
// Players and rank are left to the tests, which add them through AddPlayers and SetRank as needed.
class PredefinedMsgsTest : public GameSessionFixture<ChatGame> {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        game->SetOptions(new Kiln::Options("options"));
        profiles = new KQ::Profiles;
        game->SetProfiles(Ptr<TEV::Profiles>(profiles.Get()));
        me = new KQ::Profile(Kiln::String("Ann"));
        profiles->AddProfile(me.Get(), true);
        // A fixed month keeps the results independent of the day the tests run, since the category
        // choice depends on the calendar. A test that needs another month calls SetMonth again.
        SetMonth(6);
        strings = new TEV::StringManager;
        game->SetStringManager("chatStrings", strings);
    }
    void TearDown() override
    {
        s3eTimerSetTickSource_internal(nullptr);
        GameSessionFixture::TearDown();
    }
    // The timer takes milliseconds while MidMonth returns seconds, hence the factor of 1000.
    static void SetMonth(int monthFromOne) { s3eTimerSetUTC_internal(MidMonth(monthFromOne) * 1000); }
    // Puts a new account on the profile with each call, so nothing from an earlier rank carries
    // over. Its user id 7 is the one AddPlayers gives to the first player, which ties the profile
    // to this device's player.
    void SetRank(int rank)
    {
        me->onlineAccount = new Kiln::OnlineAccount(7);
        me->onlineAccount->rank = rank;
    }
    // Players with user ids 7 (this device), 8, 9, ...; names "P7", "P8", ...
    void AddPlayers(int count)
    {
        // Player ids count from 0 and user ids from 7: AddPlayers(3) makes players 0, 1 and 2 with
        // users 7, 8 and 9. The messages name people by user id, not by player id.
        for (int i = 0; i < count; ++i) {
            Ptr<KQ::Player> player = new KQ::Player;
            player->SetID(Kiln::PlayerID(i));
            player->userID = uint32_t(7 + i);
            player->SetName(Kiln::String(("P" + std::to_string(7 + i)).c_str()));
            player->colour = Kiln::COLOR_BLUE;
            session->AddPlayer(player.Get());
        }
        // Player 0 becomes this device's player, so the count must be at least 1.
        session->SetThisPlayer(session->GetKQPlayer(0).Get());
    }
    // Reads the user ids a message names. The result is empty both when there is no custom data
    // and when the "users" key is absent, so a test that cares about the key itself has to ask
    // HasKey.
    static std::vector<int> Users(const TEV::NetChatMessage& message)
    {
        std::vector<int> users;
        // The cast is unchecked and relies on the custom data being a mapping, as it is in the
        // messages from the builders.
        auto const* data = static_cast<const Kiln::ConfigMapping*>(message.customData.Get());
        Ptr<Kiln::Config> const list = data ? data->GetValue("users") : nullptr;
        if (!list)
            return users;
        for (const Ptr<Kiln::Config>& node : static_cast<const Kiln::ConfigSequence*>(list.Get())->GetNodes())
            users.push_back(node->AsInt());
        return users;
    }
    // Before it is sent, a message carries its string key as text, so comparing these keys checks
    // the choice of messages without any translations loaded.
    static std::vector<std::string> Keys(const std::vector<TEV::NetChatMessage>& messages)
    {
        std::vector<std::string> keys;
        for (const TEV::NetChatMessage& message : messages)
            keys.push_back(message.text.c_str());
        return keys;
    }

    // The month is the local calendar's.
    TimeZoneScope zone{"UTC"};
    Ptr<KQ::Profiles> profiles;
    Ptr<KQ::Profile> me;
    Ptr<TEV::StringManager> strings;
};

TEST_F(PredefinedMsgsTest, RanksAndMonthsUnlockCategoriesThatFillTheGridWithoutGaps)
{
    struct Case {
        int rank;  // 0: no account
        int month;
        std::vector<int> unlocked;
        // One row of 155 for every three unlocked categories, rounded up: {0, 1, 2} fits one row,
        // 155, while {0, 1, 2, 5} needs a second, 310.
        float panelHeight;
    };
    // The rows sit on both sides of the limits: rank 2 has category 0 alone, rank 3 adds 1, rank 8
    // adds 2, and rank 18 has 3 and 4 as well. Category 5 comes with December, but not at rank 2.
    // Without an account everything is unlocked that rank 18 unlocks.
    const Case cases[] = {
        {0, 11, {0, 1, 2, 3, 4}, 310.0f},
        {0, 12, {0, 1, 2, 3, 4, 5}, 310.0f},
        {2, 12, {0}, 155.0f},
        {3, 11, {0, 1}, 155.0f},
        {3, 12, {0, 1, 5}, 155.0f},
        {7, 11, {0, 1}, 155.0f},
        {8, 11, {0, 1, 2}, 155.0f},
        {8, 12, {0, 1, 2, 5}, 310.0f},
        {18, 11, {0, 1, 2, 3, 4}, 310.0f},
        {18, 12, {0, 1, 2, 3, 4, 5}, 310.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("rank " + std::to_string(c.rank) + ", month " + std::to_string(c.month));
        // The cases share one profile, so a case without an account must remove the one left by
        // the case before it.
        if (c.rank > 0)
            SetRank(c.rank);
        else
            me->onlineAccount = nullptr;
        // Rank and month have to be in place before the window is built, because its buttons are
        // inspected straight after construction.
        SetMonth(c.month);
        Ptr<PredefinedMsgsComponent> window = new PredefinedMsgsComponent;
        window->SetSize(600.0f, 1000.0f);
        std::vector<int> unlocked;
        // Counts visible buttons only, so a locked category leaves no hole. At rank 8 in December
        // category 5 is the fourth visible one: slot 3, hence x = 0 and y = 155.
        int slot = 0;
        for (int k = 0; k < PredefinedMsgsComponent::kCategoryCount; ++k) {
            TEV::UITextButton* button = window->GetCategoryButtons()[size_t(k)].Get();
            // Ties the static rule to the button's state for each category; the comparison with
            // the table after the loop then checks the rule itself.
            ASSERT_EQ(PredefinedMsgsComponent::IsCategoryUnlocked(k), button->IsVisible());
            if (!button->IsVisible())
                continue;
            unlocked.push_back(k);
            EXPECT_FLOAT_EQ(button->GetX(), float(slot % 3) * 155.0f) << "category " << k;
            EXPECT_FLOAT_EQ(button->GetY(), float(slot / 3) * 155.0f) << "category " << k;
            ++slot;
        }
        EXPECT_EQ(unlocked, c.unlocked);
        // With a single category there is nothing to choose, so the panel is expected to be
        // hidden.
        EXPECT_EQ(window->AreCategoriesShown(), c.unlocked.size() > 1);
        EXPECT_FLOAT_EQ(window->GetCategoriesPanel()->GetHeight(), c.panelHeight);
    }
}

TEST_F(PredefinedMsgsTest, TheColumnScalesDownOnlyWhenItWouldPassItsShareOfTheScreen)
{
    // Ten buttons of 120 need 1200, which is below the limit of 1319.936 at this height, so they
    // keep full size.
    EXPECT_FLOAT_EQ(PredefinedMsgsComponent::ColumnScale(10, 2048.0f), 1.0f);
    // Twelve buttons need 1440. The limit is 0.6445 * 2048 = 1319.936, and the scale is the ratio
    // of the two, about 0.917.
    EXPECT_FLOAT_EQ(PredefinedMsgsComponent::ColumnScale(12, 2048.0f), 1319.936f / 1440.0f);
    // The fraction of the height is dropped before the share is taken; with 2048.9 kept, the limit
    // would be about 1320.516.
    EXPECT_FLOAT_EQ(PredefinedMsgsComponent::ColumnScale(12, 2048.9f), 1319.936f / 1440.0f) << "height cut";

    // The window on the 2048 high canvas: twelve buttons step down by 120 times the scale.
    AddPlayers(2);
    SetRank(1);
    Ptr<PredefinedMsgsComponent> window = new PredefinedMsgsComponent;
    // Only the number of messages matters for the layout, so one message is repeated.
    std::vector<TEV::NetChatMessage> twelve(12,
                                            PredefinedMsgsComponent::CreatePredefinedChatMsg(*session, "gen_like", {}));
    window->SetMessages(twelve);
    ASSERT_EQ(window->GetMessageButtons().size(), 12u);
    float const s = 1319.936f / 1440.0f;
    EXPECT_FLOAT_EQ(window->GetMessageButtons()[1]->GetY() - window->GetMessageButtons()[0]->GetY(), 120.0f * s);
    // The buttons shrink by the same factor as their step of about 110; otherwise they would
    // overlap.
    EXPECT_FLOAT_EQ(window->GetMessageButtons()[0]->GetScaleX(), s);
    // The column starts at 341 and its twelve scaled steps fill the limit exactly, so it ends at
    // 1660.936. The tolerance absorbs float rounding.
    EXPECT_NEAR(window->GetColumnBottom(), 341.0f + 1319.936f, 0.01f);
    EXPECT_NEAR(window->GetHeight(), window->GetColumnBottom(), 0.01f);
}

TEST_F(PredefinedMsgsTest, TheBuildersOfferThePhasesMessages)
{
    SetRank(5);
    AddPlayers(3);
    auto build = PredefinedMsgsComponent::GetBuildMessages(*session, false);
    EXPECT_EQ(Keys(build), (std::vector<std::string>{"gen_greetings_mp", "gen_good_luck", "gen_like"}));
    EXPECT_TRUE(Users(build[0]).empty());
    auto const* data = static_cast<const Kiln::ConfigMapping*>(build[0].customData.Get());
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->GetValueAsBool("predefined"));
    // Users returned an empty list above, which would also fit an empty "users" entry; this check
    // excludes that.
    EXPECT_FALSE(data->HasKey("users")) << "only when someone is named";
    EXPECT_EQ(data->GetValueAsInt("players_count"), 3);
    EXPECT_EQ(build[0].authorID, 7);
    EXPECT_EQ(build[0].messageID, -1);
    // The flag adds the two remarks about components after the three common messages and leaves
    // their order alone.
    EXPECT_EQ(Keys(PredefinedMsgsComponent::GetBuildMessages(*session, true)),
              (std::vector<std::string>{"gen_greetings_mp", "gen_good_luck", "gen_like", "build_bad_components",
                                        "build_good_components"}));
    EXPECT_EQ(
        Keys(PredefinedMsgsComponent::GetFlightMessages(*session)),
        (std::vector<std::string>{"gen_greetings_mp", "gen_good_luck", "gen_like", "flight_epic", "flight_doomed"}));

    // AddPlayers can only add, so a game of two needs a session of its own.
    Ptr<KQ::GameSession> duel = new KQ::GameSession;
    game->changeGameSession(duel, true);
    // The fixture's helpers work on this member, so it must follow the session the game now uses;
    // otherwise the players would join the old one.
    session = duel;
    AddPlayers(2);
    auto flight = PredefinedMsgsComponent::GetFlightMessages(*session);
    EXPECT_EQ(flight[0].text, "gen_greetings_2p");
    EXPECT_EQ(Users(flight[0]), std::vector<int>{8}) << "the opponent";
}

TEST_F(PredefinedMsgsTest, TheFinalMessagesFollowTheWinnersAndTheRoundsLeft)
{
    SetRank(5);
    AddPlayers(3);
    game->missionHandler = new KQ::MissionHandler;
    struct Case {
        std::vector<bool> winners;  // by player: 7 (this device), 8, 9
        bool lastRound;
        std::vector<std::string> keys;
        std::vector<int> users;  // of the first message when it names someone
    };
    // When this device's player is among the winners, the first message names all winners, this
    // player included. Otherwise two winners are congratulated by name, while a single one in the
    // last round gets only the general message. With a round left, the keys start with "tmpeval"
    // instead of "final".
    const Case cases[] = {
        {{true, false, false}, true, {"final_winning", "final_goodgame"}, {7}},
        {{false, true, false}, true, {"final_goodgame"}, {}},
        {{false, true, true}, true, {"final_congrats", "final_goodgame"}, {8, 9}},
        {{true, true, false}, true, {"final_winning", "final_goodgame"}, {7, 8}},
        {{false, true, true}, false, {"tmpeval_congrats", "tmpeval_goodgame"}, {8, 9}},
        {{true, false, false}, false, {"tmpeval_winning", "tmpeval_goodgame"}, {7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.front());
        // Each flag is written in each case because the session, and so the last case's winners,
        // is shared.
        for (int i = 0; i < 3; ++i)
            session->GetKQPlayer(i)->winner = c.winners[size_t(i)];
        KQ::MissionDescription& mission = game->missionHandler->description;
        // With the current round at 0, one round means none is left and two mean one more follows.
        // The assertion below confirms this setup before the messages are judged.
        mission.rounds.assign(c.lastRound ? 1 : 2, KQ::MissionRound());
        game->missionHandler->currentRound = 0;
        ASSERT_EQ(game->missionHandler->IsNextRoundAvailable(), !c.lastRound);
        auto messages = PredefinedMsgsComponent::GetFinalMessages(*session);
        EXPECT_EQ(Keys(messages), c.keys);
        EXPECT_EQ(Users(messages[0]), c.users);
        EXPECT_TRUE(Users(messages.back()).empty());
    }
}

TEST_F(PredefinedMsgsTest, IncomingMessagesShowTheirOwnTextOrNothing)
{
    AddPlayers(2);
    // The name contains markup and an ampersand, so the expected texts show that a player's name
    // is escaped while the icon tag of the translation is kept.
    session->GetKQPlayer(1)->SetName(Kiln::String("<b>Bo&b</b>"));
    strings->SetText("gen_greetings_2p_1", "<img src='chatIcons/Friendly_ilovethegame.png'/>Hi, %users%!");
    // This text exists on purpose: the key must be rejected for its number, 9, which is beyond the
    // highest category in the unlock table, 5, and not for a missing translation.
    strings->SetText("gen_like_9", "never shown");
    auto make = [](const char* text, const char* yaml) {
        TEV::NetChatMessage message;
        message.text = text;
        message.customData = Kiln::Config::LoadFromYamlString(yaml);
        return message;
    };
    struct Case {
        const char* text;
        const char* data;
        const char* shown;
        bool traced;
    };
    // A "users" value that is no list, or a list with an entry that is no number, costs only the
    // names: the text still appears with the gap empty. An unknown key, a category out of range or
    // a key without a category shows nothing and leaves a trace.
    const Case cases[] = {
        {"gen_greetings_2p_1", "{predefined: true, users: [8]}",
         "<img src='chatIcons/Friendly_ilovethegame.png'/>Hi, &lt;b&gt;Bo&amp;b&lt;/b&gt;!", false},
        {"gen_greetings_2p_1", "{predefined: true, users: \"8\"}",
         "<img src='chatIcons/Friendly_ilovethegame.png'/>Hi, !", false},
        {"gen_greetings_2p_1", "{predefined: true, users: [8, \"x\"]}",
         "<img src='chatIcons/Friendly_ilovethegame.png'/>Hi, !", false},
        {"no_such_key_1", "{predefined: true}", "", true},
        {"gen_like_9", "{predefined: true}", "", true},
        {"gen_like", "{predefined: true}", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + c.data);
        // A new capture for each case keeps the trace of an earlier one from counting here.
        TraceCapture traces;
        EXPECT_EQ(std::string(game->GetPredefinedChatMessage(make(c.text, c.data), true).c_str()), c.shown);
        bool traced = false;
        for (const std::string& line : traces.lines())
            traced = traced || line.find("nothing is shown") != std::string::npos;
        EXPECT_EQ(traced, c.traced);
    }
    // The data has no "predefined" entry here, yet the name is still filled in and escaped.
    EXPECT_EQ(std::string(game->GetPredefinedChatMessage(make("gen_greetings_2p_1", "{users: [8]}"), false).c_str()),
              "Hi, &lt;b&gt;Bo&amp;b&lt;/b&gt;!")
        << "without its icon";
}

TEST_F(PredefinedMsgsTest, ATapSendsTheKeyWithTheSelectedCategoryAndClosesTheWindow)
{
    // Rank 18 unlocks category 3, which is tapped below; at a low rank its button would be hidden.
    SetRank(18);
    AddPlayers(2);
    // The session id must equal the one fed with the chat group, since that is how the sent line
    // gets group 55.
    session->SetSessionId(4711);
    strings->SetText("gen_like_0", "<img src='a.png'/>Like");
    strings->SetText("gen_like_3", "<img src='b.png'/>Like it");
    Ptr<TEV::ChatCommunicationData> chat = new TEV::ChatCommunicationData;
    game->AddDataProvider(chat.Get());
    TEV::test::FeedSessionGroup(*chat, 4711, 55);

    KQ::FriendList friends(false);
    friends.GeneratePredefinedChatWindow();
    auto* window = dynamic_cast<PredefinedMsgsComponent*>(friends.GetPredefinedChatWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsCentered());
    friends.SetPredefinedChatMessages(PredefinedMsgsComponent::GetBuildMessages(*session, false));
    ASSERT_EQ(window->GetMessageButtons().size(), 3u);
    window->OpenWindow(false);
    EXPECT_TRUE(window->IsMsgWindowShown());
    EXPECT_TRUE(window->GetCategoriesPanel()->IsVisible());

    TEV::UIButtonEvent push;
    window->ProcessGesture(window->GetCategoryButtons()[3]->GetAccepterFace(), &push);
    EXPECT_EQ(window->GetSelectedCategory(), 3);
    // Choosing a category rebuilds the message buttons, so they are fetched again from the window
    // and not kept from before the tap.
    ASSERT_EQ(window->GetMessageButtons().size(), 3u) << "rebuilt";
    EXPECT_EQ(window->GetCategoryButtons()[3]->modelValues.colour.a, 255);
    EXPECT_EQ(window->GetCategoryButtons()[0]->modelValues.colour.a, 128);

    EXPECT_TRUE(window->ProcessGesture(window->GetMessageButtons()[2]->GetAccepterFace(), &push));
    ASSERT_EQ(game->chatLines.size(), 1u);
    const TEV::SendChatMessageMsg& line = game->chatLines[0];
    // The sent key is the message's key plus the selected category: "gen_like" and 3 give
    // "gen_like_3". The receiver looks up the text from it.
    EXPECT_EQ(line.text, "gen_like_3");
    EXPECT_EQ(line.groupId, 55);
    ASSERT_NE(line.customData, nullptr);
    EXPECT_TRUE(line.customData->GetValueAsBool("predefined"));
    EXPECT_EQ(line.customData->GetValueAsInt("players_count"), 2);
    EXPECT_FALSE(window->IsMsgWindowShown()) << "closed";

    // Without this device's player nothing is sent, and the window still closes.
    window->OpenWindow(false);
    // The message buttons from the first opening are still there, so the tap reaches the sending
    // code and only the player is missing.
    session->SetThisPlayer(nullptr);
    window->ProcessGesture(window->GetMessageButtons()[0]->GetAccepterFace(), &push);
    EXPECT_EQ(game->chatLines.size(), 1u);
    EXPECT_FALSE(window->IsMsgWindowShown());
}

TEST_F(PredefinedMsgsTest, TheWindowTakesNoComponentIds)
{
    AddPlayers(2);
    game->missionHandler = new KQ::MissionHandler;
    // Registration is switched on first, so the -1 ids below show that the window suspends it
    // while building its buttons, both in the constructor and in SetMessages.
    session->SetRegisteringComponents(true);
    Ptr<PredefinedMsgsComponent> window = new PredefinedMsgsComponent;
    window->SetMessages(PredefinedMsgsComponent::GetFlightMessages(*session));
    EXPECT_EQ(window->GetCategoryButtons()[0]->GetComponentID(), -1);
    EXPECT_EQ(window->GetMessageButtons()[0]->GetComponentID(), -1);
    EXPECT_TRUE(session->IsRegisteringComponents()) << "restored";
}

}  // namespace predefined_msgs_test
