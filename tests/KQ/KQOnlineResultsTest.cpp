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

Ptr<Kiln::Config> Yaml(const char* text)
{
    return Kiln::Config::LoadFromYamlString(String(text));
}

TEST(KQOnlineResults, TheEndOfGameMessageReadsItsOwnWireFormBack)
{
    EXPECT_TRUE(KQ::KQFinalizeGameSessionMessage::_registeredInMessageFactory);
    KQ::KQFinalizeGameSessionMessage message;
    EXPECT_TRUE(message.Is(TEV::FinalizeGameSessionMessage::CLASS_NAME));
    EXPECT_STREQ(message.GetMessageServiceType().c_str(), "ZUDeze");
    message.SetSessionId(31);
    message.shipConfig = 5;
    Ptr<KQ::KQPlayerStat> first = new KQ::KQPlayerStat;
    first->userID = 7;
    first->order = 1;
    first->score = 12.5f;
    first->rank = 4;
    message.SetPlayerStats({first});
    Ptr<Kiln::ConfigMapping> written = message.CreateDataConfig(350);

    Ptr<Kiln::NetMessageObject> read = Kiln::MessageFactory::GetInstance()->CreateAndInitMessage(
        String(KQ::KQFinalizeGameSessionMessage::CLASS_NAME), written.Get());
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
    odd.Init(Yaml("{stats: [3]}").Get());
    ASSERT_EQ(odd.GetPlayerStats().size(), 1u);
    EXPECT_EQ(static_cast<KQ::KQPlayerStat*>(odd.GetPlayerStats()[0].Get())->rank, 1);
}

TEST(KQOnlineResults, ARankReportsCriteriaAreInThePlayersLanguageAndEscaped)
{
    Ptr<Kiln::Config> update = Yaml(
        "{playerInfoOld: {rank: 2, rankScore: 150}, playerInfoNew: {newRank: 3, newRankScore: 260},"
        " ranks: {rank_2: 100, rank_3: 250, rank_4: 400, rank_9: 9},"
        " criterions: [{name: win, image: w.png, text: {EN: '<b>Won</b>', DE: Gewonnen}, multiplier: 2, score: 40},"
        "              {name: fast, text: {FR: Vite}}, {name: plain, text: 'a & b'}, 7]}");
    KQ::RankUpdateData data = KQ::RankUpdateData::FromConfig(update.Get(), String("DE"));
    EXPECT_EQ(data.oldRank, 2);
    EXPECT_EQ(data.newRankScore, 260);
    EXPECT_EQ(data.rankScores, (std::map<int32_t, int32_t>{{2, 100}, {3, 250}, {4, 400}}));
    ASSERT_EQ(data.criteria.size(), 3u);
    EXPECT_STREQ(data.criteria[0].text.c_str(), "Gewonnen");
    EXPECT_EQ(data.criteria[0].score, 40);
    EXPECT_STREQ(data.criteria[1].text.c_str(), "") << "neither the language nor English";
    EXPECT_STREQ(data.criteria[2].text.c_str(), "a &amp; b");
    EXPECT_STREQ(KQ::RankUpdateData::FromConfig(update.Get(), String("EN")).criteria[0].text.c_str(),
                 "&lt;b&gt;Won&lt;/b&gt;");

    // A report asking for ranks without end reads a bounded number.
    Ptr<Kiln::Config> wide =
        Yaml("{playerInfoOld: {rank: -2000000000}, playerInfoNew: {newRank: 2000000000}, ranks: {}}");
    EXPECT_TRUE(KQ::RankUpdateData::FromConfig(wide.Get(), String("EN")).rankScores.empty());
}

class KQProfileDataOnlineTest : public KQGameFilesTest {
protected:
    void SetUp() override
    {
        KQGameFilesTest::SetUp();
        list = new KQ::Profiles;
        game->SetProfiles(Ptr<TEV::Profiles>(list.Get()));
        ann = new KQ::Profile(String("Ann"));
        ann->onlineAccount = new Kiln::OnlineAccount(7);
        list->AddProfile(ann.Get(), true);
    }
    // The data updates the client holds for the server.
    std::vector<const Kiln::NetMessageConfig*> Updates() const
    {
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
    Kiln::OnlineAccount& account = *ann->onlineAccount;
    account.gender = ann->gender;
    account.color = ann->GetFavouriteColor();
    account.avatar = ann->avatar;
    game->UpdateProfileDataOnline();
    EXPECT_TRUE(Updates().empty()) << "nothing differs";

    ann->gender = Kiln::GENDER_FEMALE;
    ann->avatar = String("avatars/common/female/02.png");
    game->UpdateProfileDataOnline();
    ASSERT_EQ(Updates().size(), 1u);
    Kiln::Config* data = Updates().back()->GetData();
    ASSERT_TRUE(data);
    EXPECT_STREQ(data->GetValueAsString("sex").c_str(), "Female");
    EXPECT_STREQ(data->GetValueAsString("avatar").c_str(), "avatars/common/female/02.png");
    EXPECT_FALSE(data->HasKey("color"));
    EXPECT_EQ(account.GetGender(), Kiln::GENDER_FEMALE);
    EXPECT_EQ(account.avatar, ann->avatar);

    // The account has them now: nothing more to send.
    game->UpdateProfileDataOnline();
    EXPECT_EQ(Updates().size(), 1u);
    ann->SetFavouriteColor(Kiln::COLOR_BLUE);
    game->UpdateProfileDataOnline();
    ASSERT_EQ(Updates().size(), 2u);
    EXPECT_EQ(Updates().back()->GetData()->GetValueAsInt("color", 0), int(Kiln::COLOR_BLUE));
    EXPECT_FALSE(Updates().back()->GetData()->HasKey("sex"));
}

TEST_F(KQProfileDataOnlineTest, TheFlightScenesRankReportFinishesTheRunningSessionInTheLobby)
{
    Ptr<TEV::LobbyData> lobby = new TEV::LobbyData(false, true, nullptr);
    game->AddDataProvider(lobby.Get());
    lobby->ChangeOnlineAccount(ann->onlineAccount);
    TEV::LobbyGetListResponse list;
    list.Init(Kiln::Config::LoadFromJsonString(String(R"({"timestamp": "1700", "session_list": {
        "open_sessions": [], "running_sessions": [
        {"sessionID": 11, "state": 1, "updated_at": 60, "users": [{"userID": 7}, {"userID": 21}]}]}})"))
                  .Get());
    lobby->ProcessNetMessage(list);
    ASSERT_EQ(lobby->GetRunningSessions().count(11), 1u);
    Ptr<KQ::GameSession> session = new KQ::GameSession;
    session->SetSessionId(11);
    game->changeGameSession(session, true);

    Ptr<KQ::FlightScene> scene = new KQ::FlightScene;
    TEV::ServerUpdateUserRankResponseMessage report;
    report.Init(Yaml("{main: {updateConfig: {playerInfoOld: {rank: 2}, playerInfoNew: {newRank: 3},"
                     " criterions: [{name: win, text: '<i>x</i>'}]}}}")
                    .Get());
    EXPECT_FALSE(scene->ProcessNetMessage(Kiln::NetMessageConfig(Kiln::NetMessage::NO_SESSION_ID, false)))
        << "not a report";
    EXPECT_TRUE(scene->ProcessNetMessage(report));
    ASSERT_TRUE(scene->HasRankUpdate());
    EXPECT_EQ(scene->GetRankUpdateData().newRank, 3);
    EXPECT_STREQ(scene->GetRankUpdateData().criteria[0].text.c_str(), "&lt;i&gt;x&lt;/i&gt;");
    ASSERT_FALSE(lobby->GetFinishedSessionsOrdered().empty());
    EXPECT_EQ(lobby->GetFinishedSessionsOrdered()[0]->GetSessionId(), 11);
    game->changeGameSession(nullptr, true);
}

}  // namespace
