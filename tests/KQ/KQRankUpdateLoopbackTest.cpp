// The rank update scene against the fake game server on loopback: after an online game the
// end-of-game message reaches the server with its ship classes and statistics, the server
// answers with a rank update over three ranks, and the account ends with its new rank and
// score.
#include "KQOnlineLoopbackFixture.h"

#include "KQRankUpdateScene.h"

#include <atomic>
#include <mutex>

namespace {

using netfakes::Node;

class RankUpdateLoopbackTest : public OnlineLoopbackFixture<> {
protected:
    void SetUpTest() override
    {
        server->AnswerWith([this](const netfakes::Envelope& envelope) { return respond(envelope); });
    }
    void ClearGame() override
    {
        scene = nullptr;
        OnlineLoopbackFixture::ClearGame();
    }

    // The end-of-game message is answered with the rank update for the account's user.
    std::vector<Node> respond(const netfakes::Envelope& envelope)
    {
        if (envelope.MessageId() != "KQ_KQFinalizeGameSessionMessage")
            return {};
        std::lock_guard<std::mutex> hold(lock);
        const Node* data = envelope.Data();
        sawShipConfig = data && data->Find("shipConfig");
        sawStats = data && data->Find("stats");
        ++finalized;
        Node ranks = Node::Mapping({{"rank_3", Node::Int(100)},
                                    {"rank_4", Node::Int(200)},
                                    {"rank_5", Node::Int(350)},
                                    {"rank_6", Node::Int(500)}});
        Node update = Node::Mapping(
            {{"playerInfoOld",
              Node::Mapping({{"rank", Node::Int(3)}, {"rankScore", Node::Int(120)}, {"userID", Node::Int(userId)}})},
             {"playerInfoNew", Node::Mapping({{"newRank", Node::Int(5)}, {"newRankScore", Node::Int(420)}})},
             {"ranks", ranks},
             {"criterions",
              Node::Sequence({Node::Mapping(
                  {{"name", Node::Text("win_lose")}, {"text", Node::Text("Victory")}, {"score", Node::Int(300)}})})}});
        return {
            netfakes::GameServer::LobbyEnvelope("KILN_ServerUpdateUserRankResponseMessage",
                                                Node::Mapping({{"main", Node::Mapping({{"updateConfig", update}})}}))};
    }

    Ptr<KQ::RankUpdateScene> scene;
    std::mutex lock;
    std::atomic<int32_t> userId{-1};
    int finalized = 0;
    bool sawShipConfig = false;
    bool sawStats = false;
};

TEST_F(RankUpdateLoopbackTest, TheServersAnswerToTheEndOfGameMessageRaisesTheAccountByTwoRanks)
{
    ASSERT_NO_FATAL_FAILURE(Connect(LoginJson("ann_online", "\"userID\":42,")));
    userId = ann->onlineAccount->GetUserID();

    scene = new KQ::RankUpdateScene;
    game->changeScene(Ptr<Kiln::BaseScene>(scene.Get()));
    ASSERT_TRUE(Pump([&] { return scene->IsDataLoaded(); })) << "the rank update came";
    {
        std::lock_guard<std::mutex> hold(lock);
        EXPECT_EQ(finalized, 1);
        EXPECT_TRUE(sawShipConfig);
        EXPECT_TRUE(sawStats);
    }
    // The scene's own pace: a few seconds per criterion and per rank.
    int frames = 0;
    EXPECT_TRUE(Pump([&] {
        return dynamic_cast<KQ::RankUpdateScene::RankUpdateFinishedState*>(session->GetCurrentState()) ||
               ++frames > 3000;
    }));
    EXPECT_NE(dynamic_cast<KQ::RankUpdateScene::RankUpdateFinishedState*>(session->GetCurrentState()), nullptr);
    EXPECT_EQ(ann->onlineAccount->rank, 5);
    EXPECT_EQ(ann->onlineAccount->rankScore, 420);
}

}  // namespace
