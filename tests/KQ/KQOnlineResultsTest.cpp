// The game's online results and profile data: the end-of-game message with its statistics
// lines, the rank report's data as the flight scene keeps it, and the profile's looks sent
// to the server after an edit.
#include "KQGameFilesFixture.h"

#include "KQFlightScene.h"
#include "KQGameSession.h"
#include "KQKQFinalizeGameSessionMessage.h"
#include "KQKQPlayerStat.h"
#include "KQProfile.h"
#include "KQProfiles.h"
#include "KQRankUpdateData.h"

#include "TEV/TEVLobbyData.h"
#include "TEV/TEVLobbyMessages.h"
#include "TEV/message/account/TEVServerUpdateUserRankResponseMessage.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnMessageFactory.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kiln::String;

// The returned Ptr owns the tree. Callers that write Yaml(...).Get() in an argument rely on the
// temporary living to the end of that statement, so the tree is there for the whole call but must
// not be used through that raw pointer afterwards.
Ptr<Kiln::Config> Yaml(const char* text)
{
    return Kiln::Config::LoadFromYamlString(String(text));
}

// A round trip without a socket: the message writes its data as a mapping, the factory builds a
// second message from the class name and that mapping, and the fields are compared.
TEST(KQOnlineResults, TheEndOfGameMessageReadsItsOwnWireFormBack)
{
    // The factory can make the message by name further down only if its class has registered
    // itself, so this is checked first.
    EXPECT_TRUE(KQ::KQFinalizeGameSessionMessage::_registeredInMessageFactory);
    KQ::KQFinalizeGameSessionMessage message;
    // The derived message also answers to its base class's name.
    EXPECT_TRUE(message.Is(TEV::FinalizeGameSessionMessage::CLASS_NAME));
    EXPECT_STREQ(message.GetMessageServiceType().c_str(), "ZUDeze");
    message.SetSessionId(31);
    message.shipConfig = 5;
    // originalRank is left alone on purpose; the check for 0 at the end covers a field nobody set.
    Ptr<KQ::KQPlayerStat> first = new KQ::KQPlayerStat;
    first->userID = 7;
    first->order = 1;
    first->score = 12.5f;
    first->rank = 4;
    message.SetPlayerStats({first});
    Ptr<Kiln::ConfigMapping> written = message.CreateDataConfig(350);

    Ptr<Kiln::NetMessageObject> read = Kiln::MessageFactory::GetInstance()->CreateAndInitMessage(
        String(KQ::KQFinalizeGameSessionMessage::CLASS_NAME), written.Get());
    // This has to stop the test on null, since the next line dereferences the result and
    // static_cast checks nothing at run time.
    ASSERT_TRUE(read);
    auto& copy = static_cast<KQ::KQFinalizeGameSessionMessage&>(*read);
    EXPECT_EQ(copy.GetSessionId(), 31);
    EXPECT_EQ(copy.shipConfig, 5);
    ASSERT_EQ(copy.GetPlayerStats().size(), 1u);
    auto* stat = static_cast<KQ::KQPlayerStat*>(copy.GetPlayerStats()[0].Get());
    EXPECT_EQ(stat->userID, 7);
    EXPECT_EQ(stat->order, 1);
    EXPECT_FLOAT_EQ(stat->score, 12.5f);
    EXPECT_EQ(stat->rank, 4);
    EXPECT_EQ(stat->originalRank, 0);

    // An element that is no mapping gives a line of defaults.
    KQ::KQFinalizeGameSessionMessage odd;
    // The bad element still takes its place in the list, so one element in gives one line out; its
    // rank starts at 1, not 0.
    odd.Init(Yaml("{stats: [3]}").Get());
    ASSERT_EQ(odd.GetPlayerStats().size(), 1u);
    EXPECT_EQ(static_cast<KQ::KQPlayerStat*>(odd.GetPlayerStats()[0].Get())->rank, 1);
}

using Ranked = KQ::FlightScene::RankedData;
using Criterion = KQ::FlightScene::ScoreCriterion;

// Ten criteria go in and seven come out: the multiplier of 1.0, the one without a factor and the
// bare 7 disappear. The others are sorted into result, scores, multipliers, and the scores keep
// the order they were sent in.
TEST(KQOnlineResults, ARankedResultOrdersItsCriteriaAndMultipliesTheGainedTotal)
{
    // A multiplier first, the result last, a special multiplier in the middle, a factor of
    // exactly 1 and one without a factor (both dropped), a line that is no mapping.
    Ptr<Kiln::Config> answer = Yaml(
        "{playerInfoOld: {rank: 2, rankScore: 150, userID: 9}, playerInfoNew: {newRank: 3, newRankScore: 260},"
        " ranks: {rank_2: 100, rank_3: 250, rank_4: 400, rank_9: 9},"
        " criterions: [{name: multiplier, multiplier: 1.5, image: m.png},"
        "              {name: defeat_player, score: 20, rank: 5, userID: 44},"
        "              {name: special, multiplier: 2, text: {EN: '<b>Fast</b>', DE: Schnell}},"
        "              {name: multiplier, multiplier: 1.0}, {name: multiplier},"
        "              {name: special, score: 7, text: 'a & b'}, 7,"
        "              {name: streak, score: 5}, {name: plain},"
        "              {name: win, score: 30, image: w.png}]}");
    Ptr<Ranked> data = new Ranked(answer.Get(), String("DE"), nullptr);
    EXPECT_EQ(data->oldRank, 2);
    EXPECT_EQ(data->oldRankScore, 150);
    EXPECT_EQ(data->newRank, 3);
    EXPECT_EQ(data->userID, 9);
    // From old rank 2 and new rank 3 the thresholds 2 to 4 are kept, so the one just above the new
    // rank is included, while rank_9 is left out. This check must come before the Threshold(7)
    // lookup below, which changes the map.
    EXPECT_EQ(data->thresholds, (std::map<int32_t, int32_t>{{2, 100}, {3, 250}, {4, 400}}));
    // The name alone does not settle the type: "special" appears twice, as a score when it carries
    // points and as a multiplier when it carries a factor. A line with neither, such as "plain",
    // counts as a player line worth 0.
    struct Line {
        const char* name;
        int32_t type;
        int32_t score;
    } const expected[] = {
        {"win", Criterion::TYPE_WIN, 30},
        {"defeat_player", Criterion::TYPE_PLAYER, 20},
        {"special", Criterion::TYPE_SPECIAL_SCORE, 7},
        {"streak", Criterion::TYPE_PLAYER, 5},
        {"plain", Criterion::TYPE_PLAYER, 0},
        {"multiplier", Criterion::TYPE_MULTIPLIER, 0},
        {"special", Criterion::TYPE_SPECIAL_MULTIPLIER, 0},
    };
    // The loop and the fixed indices up to 6 below need all seven lines, so a wrong count ends the
    // test here.
    ASSERT_EQ(data->criteria.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(data->criteria[i]->name.c_str(), expected[i].name);
        EXPECT_EQ(data->criteria[i]->type, expected[i].type);
        EXPECT_EQ(data->criteria[i]->score, expected[i].score);
    }
    EXPECT_EQ(data->criteria[1]->rank, 5);
    EXPECT_EQ(data->criteria[1]->player.Get(), nullptr) << "no session player has that id";
    // A text may be one plain string or a mapping by language; in both forms the ampersand and
    // angle brackets come out escaped.
    EXPECT_STREQ(data->criteria[2]->text.c_str(), "a &amp; b");
    EXPECT_STREQ(data->criteria[6]->text.c_str(), "Schnell");
    EXPECT_STREQ(Ranked(answer.Get(), String("FR"), nullptr).criteria[6]->text.c_str(), "&lt;b&gt;Fast&lt;/b&gt;")
        << "English without the player's language";
    // The special score is shown but not gained: (30 + 20 + 5) x 1.5 = 82.5, rounded away from
    // zero, then x 2.
    EXPECT_EQ(data->gainedTotal, 166);

    // A lookup of a rank without a threshold adds it with 0.
    EXPECT_EQ(data->Threshold(7), 0);
    EXPECT_EQ(data->thresholds.count(7), 1u);

    // A report asking for ranks without end reads a bounded number; nonsense reads as nothing.
    Ptr<Kiln::Config> wide =
        Yaml("{playerInfoOld: {rank: -2000000000}, playerInfoNew: {newRank: 2000000000}, ranks: {}}");
    // The ranks lie 4,000,000,000 apart, more than an int32_t holds, so their difference must not
    // be taken in that type. Ranks missing from the report add no entry here, unlike a call of
    // Threshold.
    EXPECT_TRUE(Ranked(wide.Get(), String("EN"), nullptr).thresholds.empty());
    Ptr<Ranked> none = new Ranked(Yaml("[1, 2]").Get(), String("EN"), nullptr);
    EXPECT_TRUE(none->criteria.empty());
    EXPECT_EQ(none->gainedTotal, 0);
}

// Gives the game a profile list holding Ann with an online account. Her user id 7 is also the one
// the lobby's session list names in the last test, so the two must change together.
class KQProfileDataOnlineTest : public KQGameFilesTest {
protected:
    void SetUp() override
    {
        KQGameFilesTest::SetUp();
        list = new KQ::Profiles;
        // The game gets the same list object through its base type; the fixture keeps the derived
        // pointer.
        game->SetProfiles(Ptr<TEV::Profiles>(list.Get()));
        ann = new KQ::Profile(String("Ann"));
        ann->onlineAccount = new Kiln::OnlineAccount(7);
        list->AddProfile(ann.Get(), true);
    }
    // The data updates the client holds for the server.
    std::vector<const Kiln::NetMessageConfig*> Updates() const
    {
        // The list is gathered anew from all messages sent so far, so counts grow over a test and
        // back() is the latest update. The pointers do not own the messages.
        std::vector<const Kiln::NetMessageConfig*> sent;
        for (const auto& message : game->GetNetClient()->GetSentMessages()) {
            auto* config = static_cast<const Kiln::NetMessageConfig*>(message.Get());
            if (config->GetMessageID() == "KILN_UserDataUpdateMsg")
                sent.push_back(config);
        }
        return sent;
    }

    Ptr<KQ::Profiles> list;
    Ptr<KQ::Profile> ann;
};

TEST_F(KQProfileDataOnlineTest, OnlyTheLooksThatDifferFromTheAccountAreSent)
{
    // A reference, so the checks below see what the game itself writes into the account.
    Kiln::OnlineAccount& account = *ann->onlineAccount;
    // All three looks are made equal first; otherwise the first call could already send something.
    account.gender = ann->gender;
    account.color = ann->GetFavouriteColor();
    account.avatar = ann->avatar;
    game->UpdateProfileDataOnline();
    EXPECT_TRUE(Updates().empty()) << "nothing differs";

    ann->gender = Kiln::GENDER_FEMALE;
    ann->avatar = String("avatars/common/female/02.png");
    game->UpdateProfileDataOnline();
    // The count is asserted before back() is used, which on an empty vector would be undefined.
    ASSERT_EQ(Updates().size(), 1u);
    Kiln::Config* data = Updates().back()->GetData();
    ASSERT_TRUE(data);
    EXPECT_STREQ(data->GetValueAsString("sex").c_str(), "Female");
    EXPECT_STREQ(data->GetValueAsString("avatar").c_str(), "avatars/common/female/02.png");
    EXPECT_FALSE(data->HasKey("color"));
    // The account takes over the new looks in the call itself, with no server answer played in
    // this test. That is what keeps the next call from sending them again.
    EXPECT_EQ(account.GetGender(), Kiln::GENDER_FEMALE);
    EXPECT_EQ(account.avatar, ann->avatar);

    // The account has them now: nothing more to send.
    game->UpdateProfileDataOnline();
    EXPECT_EQ(Updates().size(), 1u);
    ann->SetFavouriteColor(Kiln::COLOR_BLUE);
    game->UpdateProfileDataOnline();
    ASSERT_EQ(Updates().size(), 2u);
    EXPECT_EQ(Updates().back()->GetData()->GetValueAsInt("color", 0), int(Kiln::COLOR_BLUE));
    // Each update carries just the new difference: the gender went out with the first one and is
    // not repeated with the colour.
    EXPECT_FALSE(Updates().back()->GetData()->HasKey("sex"));
}

TEST_F(KQProfileDataOnlineTest, TheFlightScenesRankReportFinishesTheRunningSessionInTheLobby)
{
    Ptr<TEV::LobbyData> lobby = new TEV::LobbyData(false, true, nullptr);
    // The scene is never handed the lobby; it has to reach it through the game, so the lobby is
    // registered there.
    game->AddDataProvider(lobby.Get());
    lobby->ChangeOnlineAccount(ann->onlineAccount);
    TEV::LobbyGetListResponse list;
    list.Init(Kiln::Config::LoadFromJsonString(String(R"({"timestamp": "1700", "session_list": {
        "open_sessions": [], "running_sessions": [
        {"sessionID": 11, "state": 1, "updated_at": 60, "users": [{"userID": 7}, {"userID": 21}]}]}})"))
                  .Get());
    lobby->ProcessNetMessage(list);
    // Session 11 must be running beforehand, or finding it among the finished ones later would
    // prove nothing.
    ASSERT_EQ(lobby->GetRunningSessions().count(11), 1u);
    Ptr<KQ::GameSession> session = new KQ::GameSession;
    // The report below names no session, so the id of the game's current session is what ties it
    // to number 11.
    session->SetSessionId(11);
    game->changeGameSession(session, true);

    Ptr<KQ::FlightScene> scene = new KQ::FlightScene;
    TEV::ServerUpdateUserRankResponseMessage report;
    // The rank data sits two levels down, under main and updateConfig, in the same form the
    // previous ranked test passes in directly; ranks and userID are left out.
    report.Init(Yaml("{main: {updateConfig: {playerInfoOld: {rank: 2}, playerInfoNew: {newRank: 3},"
                     " criterions: [{name: special, score: 4, text: '<i>x</i>'}]}}}")
                    .Get());
    // A message of another kind is declined with false, and the real report is then accepted with
    // true.
    EXPECT_FALSE(scene->ProcessNetMessage(Kiln::NetMessageConfig(Kiln::NetMessage::NO_SESSION_ID, false)))
        << "not a report";
    EXPECT_TRUE(scene->ProcessNetMessage(report));
    ASSERT_TRUE(scene->GetRankedData());
    EXPECT_EQ(scene->GetRankedData()->newRank, 3);
    EXPECT_STREQ(scene->GetRankedData()->criteria[0]->text.c_str(), "&lt;i&gt;x&lt;/i&gt;");
    // An empty list must end the test here, before its first element is read.
    ASSERT_FALSE(lobby->GetFinishedSessionsOrdered().empty());
    EXPECT_EQ(lobby->GetFinishedSessionsOrdered()[0]->GetSessionId(), 11);
    // The game lets go of the session before the test's own pointers to it and the lobby run out.
    game->changeGameSession(nullptr, true);
}

}  // namespace
