// Deleting a profile whose push token the game server holds, against the fake login and
// game servers on loopback: the server is asked to drop the token for the profile's user,
// and only its confirmation deletes the profile (the next profile then logs in); a refusal
// (or an answer without a verdict), an answer for another token followed by silence, or a
// connection closed meanwhile keep the profile and say so.
#include "KQOnlineLoopbackFixture.h"

#include "KQMainMenuScene.h"
#include "KQUpdateProfileScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVTextScrollArea.h"
#include "TEV/message/TEVNetMessages.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

namespace {

using netfakes::GameServer;
using netfakes::Node;
using PS = KQ::UpdateProfileScene;

// Keeps the texts and times of the popups instead of queueing them.
class PopupKeepingGame : public KQ::Game {
public:
    void ShowPopup(Ptr<TEV::Component> panel, int time, const Kiln::String&, Kiln::Config*) override
    {
        for (const auto& child : panel->GetChildren())
            if (auto* label = dynamic_cast<TEV::BMLabel*>(child.Get()))
                popups.emplace_back(label->GetText());
        times.push_back(time);
    }
    std::vector<std::string> popups;
    std::vector<int> times;
};

// Counts the removal answers that reached the game, whatever the overlay made of them.
struct RemovalAnswers : Kiln::NetMessagesListener {
    bool ProcessNetMessage(Kiln::NetMessage const&) override
    {
        ++count;
        return false;
    }
    int count = 0;
};

class ProfileListLoopbackTest : public OnlineLoopbackFixture<PopupKeepingGame> {
protected:
    void SetUpTest() override
    {
        ann->pushTokenUploaded = true;
        profiles->pushToken = "push-abc";
        profiles->SaveProfilesToMemory();

        menu = new KQ::MainMenuScene;
        game->changeScene(Ptr<Kiln::BaseScene>(menu.Get()));
        game->update(16.0f);
        game->RegisterNetMsgListener(TEV::RemoveFirebaseCloudMessagingTokenResponseMessage::CLASS_NAME, &answers,
                                     Kiln::NetMessages::PRIORITY_NORMAL);
    }
    void TearDown() override
    {
        if (game && game->GetNetClient())
            game->GetNetClient()->RemoveNetMsgListener(&answers);
        OnlineLoopbackFixture::TearDown();
    }
    void AddProfiles() override
    {
        bob = addOnline("Bob", 77);
        ann = addOnline("Ann", 42);
    }
    void ClearGame() override
    {
        menu = nullptr;
        OnlineLoopbackFixture::ClearGame();
    }

    Ptr<KQ::Profile> addOnline(const char* name, int userId)
    {
        Ptr<KQ::Profile> made = AddOnlineProfile(name, name, userId);
        // Asked before: no link question comes up after the login.
        made->linkAttempt = true;
        return made;
    }
    std::string loginJson(const char* name, int userId) const
    {
        return LoginJson(name, "\"userid\":" + std::to_string(userId) + ",");
    }
    // Ann logged in, the list open, Ann selected and her deletion confirmed.
    void deleteAnn()
    {
        // Ann's login, then Bob's after her; the spares cover attempts the transport loses.
        std::vector<netfakes::LoginReply> replies(3, netfakes::LoginReply::Login(loginJson("Ann", 42)));
        replies.insert(replies.end(), 3, netfakes::LoginReply::Login(loginJson("Bob", 77)));
        login->Script(replies);
        ASSERT_TRUE(profiles->SetActiveProfile(Kiln::String("Ann")) == TEV::Profiles::OK);
        ASSERT_NO_FATAL_FAILURE(OpenAndWait(ann.Get()));

        const size_t asked = removalRequests();
        menu->ShowProfileScene(PS::PROFILE_LIST);
        overlay = menu->GetProfileScene();
        ASSERT_NE(overlay, nullptr);
        ASSERT_EQ(overlay->listArea->GetScrollItemsCount(), 2);
        overlay->selectedProfileName = Kiln::String("Ann");
        Kiln::DragStartGestureEvent drag;
        ASSERT_TRUE(overlay->ProcessGesture(overlay->deleteMark.Get(), &drag));
        Kiln::TapGestureEvent tap;
        ASSERT_TRUE(overlay->ProcessGesture(overlay->deleteButton.Get(), &tap));
        ASSERT_TRUE(overlay->tokenRemovalWait);

        // Sent with the client's next frames.
        ASSERT_TRUE(Pump([&] { return removalRequests() > asked; }));
        const netfakes::Envelope sent = lastRemovalRequest();
        const Node* data = sent.Data();
        ASSERT_NE(data, nullptr);
        ASSERT_NE(data->Find("token"), nullptr);
        ASSERT_NE(data->Find("userId"), nullptr);
        EXPECT_EQ(data->Find("token")->Describe(), "\"push-abc\"");
        EXPECT_EQ(data->Find("userId")->Describe(), "42");
    }
    size_t removalRequests() const
    {
        size_t count = 0;
        for (const netfakes::Envelope& envelope : server->Received())
            count += envelope.MessageId() == "TEV_RemoveFirebaseCloudMessagingTokenMessage" ? 1 : 0;
        return count;
    }
    netfakes::Envelope lastRemovalRequest() const
    {
        netfakes::Envelope last;
        for (const netfakes::Envelope& envelope : server->Received())
            if (envelope.MessageId() == "TEV_RemoveFirebaseCloudMessagingTokenMessage")
                last = envelope;
        return last;
    }
    // The server's answer to the removal, scripted before the request goes.
    void answerWith(Node data)
    {
        server->Answer("TEV_RemoveFirebaseCloudMessagingTokenMessage",
                       {GameServer::LobbyEnvelope("TEV_RemoveFirebaseCloudMessagingTokenResponseMessage", data)});
    }
    // The popups that said the server refused, shown for 5 s (a login brings its own).
    int refusalNotices() const
    {
        int count = 0;
        for (size_t i = 0; i < game->popups.size(); ++i)
            count += game->popups[i] == game->CommonText("server_err").c_str() && game->times[i] == 5000 ? 1 : 0;
        return count;
    }
    void expectKeptWithNotice()
    {
        EXPECT_FALSE(overlay->tokenRemovalWait);
        EXPECT_TRUE(profiles->GetProfile(Kiln::String("Ann")));
        EXPECT_EQ(overlay->listArea->GetScrollItemsCount(), 2);
        EXPECT_FALSE(overlay->confirmRoot->IsAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, 0.0f, 0.0f))
            << "the confirmation closed";
        EXPECT_EQ(refusalNotices(), 1);
    }

    Ptr<KQ::Profile> bob;
    Ptr<KQ::MainMenuScene> menu;
    PS* overlay = nullptr;
    RemovalAnswers answers;
};

TEST_F(ProfileListLoopbackTest, TheServersConfirmationDeletesTheProfileAndTheNextOneLogsIn)
{
    answerWith(Node::Mapping(
        {{"token", Node::Text("push-abc")}, {"userId", Node::Int(42)}, {"removalSuccess", Node::Bool(true)}}));
    ASSERT_NO_FATAL_FAILURE(deleteAnn());
    ASSERT_TRUE(Pump([&] { return !overlay->tokenRemovalWait; }));
    EXPECT_FALSE(profiles->GetProfile(Kiln::String("Ann")));
    EXPECT_EQ(game->GetActiveProfile().Get(), bob.Get());
    EXPECT_EQ(overlay->listArea->GetScrollItemsCount(), 1);
    EXPECT_EQ(refusalNotices(), 0);
    // Bob's automatic login reaches the game server on a connection of its own.
    ASSERT_TRUE(Pump([&] { return server->Connections() >= 2; }));
    ASSERT_TRUE(login->WaitForRequests(2, std::chrono::milliseconds(5000)));
    EXPECT_EQ(login->Requests().back().Field("login"), "Bob");
}

TEST_F(ProfileListLoopbackTest, ARefusalKeepsTheProfile)
{
    answerWith(Node::Mapping(
        {{"token", Node::Text("push-abc")}, {"userId", Node::Int(42)}, {"removalSuccess", Node::Bool(false)}}));
    ASSERT_NO_FATAL_FAILURE(deleteAnn());
    ASSERT_TRUE(Pump([&] { return !overlay->tokenRemovalWait; }));
    expectKeptWithNotice();
}

TEST_F(ProfileListLoopbackTest, AnAnswerWithoutAVerdictIsARefusal)
{
    answerWith(Node::Mapping({{"token", Node::Text("push-abc")}, {"userId", Node::Int(42)}}));
    ASSERT_NO_FATAL_FAILURE(deleteAnn());
    ASSERT_TRUE(Pump([&] { return !overlay->tokenRemovalWait; }));
    expectKeptWithNotice();
}

TEST_F(ProfileListLoopbackTest, AnAnswerForAnotherTokenIsIgnoredAndTheWaitEndsInTime)
{
    answerWith(Node::Mapping(
        {{"token", Node::Text("push-other")}, {"userId", Node::Int(42)}, {"removalSuccess", Node::Bool(true)}}));
    ASSERT_NO_FATAL_FAILURE(deleteAnn());
    ASSERT_TRUE(Pump([&] { return answers.count > 0; }));
    game->update(16.0f);
    EXPECT_TRUE(overlay->tokenRemovalWait) << "not the token asked about";
    EXPECT_TRUE(profiles->GetProfile(Kiln::String("Ann")));
    EXPECT_EQ(refusalNotices(), 0);
    // The time-out is counted in the overlay's frames.
    overlay->update(float(PS::kDefaultTokenRemovalTimeoutMs));
    expectKeptWithNotice();
}

TEST_F(ProfileListLoopbackTest, AConnectionClosedDuringTheWaitRefusesAtOnce)
{
    // No answer is scripted: the server closes instead.
    ASSERT_NO_FATAL_FAILURE(deleteAnn());
    ASSERT_TRUE(server->CloseClient());
    ASSERT_TRUE(Pump([&] { return !overlay->tokenRemovalWait; }));
    expectKeptWithNotice();
}

}  // namespace
