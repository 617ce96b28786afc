// A session created from an online mission, against the fake game server on loopback: the
// server lists a coming, a running and an expired mission with their files; the mission
// dialog applies the running one; submitting sends a create request that carries the
// mission, its deck script, its piles and its scoring; the session listed back is shown
// under the mission's display name.
#include "KQOnlineLoopbackFixture.h"

#include "KQCreateKQSessionDialog.h"
#include "KQMultiplayerLobbyV2.h"

#include "TEV/TEVLobbyData.h"
#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVUIEvent.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUsersData.h"

#include "NetFakesMissionList.h"

#include <fstream>
#include <mutex>
#include <sstream>

namespace mission_session_loopback {

using netfakes::Node;

// Drives the lobby from login to a listed session while a fake server answers. SetUpTest loads the
// server's answers before the test connects; the mission list gets each request first and
// CreateAnswer takes what it leaves. CreateAnswer records the create request and echoes its name
// and settings in the new session, so what the lobby shows at the end is what the dialog sent. The
// test waits with Pump at each point where an answer is due, and reads the recorded requests under
// their lock.
constexpr int kAnn = 7;
constexpr int kSessionId = 31;

// A file that cannot be opened gives an empty string, not an error. Binary mode keeps the bytes as
// they are on disk.
std::string ReadAuthored(const std::string& name)
{
    std::ifstream in(std::string(SKELDON_KQ_TEST_DATA) + "/online_missions/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lobby service's side: the create request, answered with the session it lists.
struct CreateAnswer {
    // Guards creates, which the server's callback fills while the test reads it. Count() takes the
    // lock itself, so it must not be called with the lock held: std::mutex is not recursive.
    std::mutex lock;
    std::vector<Node> creates;

    // An empty result means the message is not a create request with data. A request without a
    // name or settings is still answered, with "session" and an empty mapping, so its faults show
    // in the checks on the recorded request and not as a wait that never ends.
    std::vector<Node> Respond(const netfakes::Envelope& envelope)
    {
        if (envelope.MessageId() != "TEV_LobbyCreateSessionRequest" || !envelope.Data())
            return {};
        std::lock_guard<std::mutex> hold(lock);
        creates.push_back(*envelope.Data());
        const Node* settings = envelope.Data()->Find("settings");
        const Node* name = envelope.Data()->Find("name");
        Node users = Node::Sequence({Node::Mapping({{"userID", Node::Int(kAnn)}, {"login", Node::Text("ann")}})});
        Node config = Node::Mapping({{"sessionID", Node::Int(kSessionId)},
                                     {"ownerID", Node::Int(kAnn)},
                                     {"maxPlayers", Node::Int(4)},
                                     {"name", name ? *name : Node::Text("session")},
                                     {"settings", settings ? *settings : Node::Mapping()},
                                     {"users", users}});
        return {netfakes::GameServer::LobbyEnvelope(
            "TEV_LobbyNewSessionUpdate",
            Node::Mapping(
                {{"sessionID", Node::Int(kSessionId)}, {"sess_type", Node::Int(0)}, {"sess_config", config}}))};
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> hold(lock);
        return creates.size();
    }
};

class MissionSessionLoopbackTest : public OnlineLoopbackFixture<> {
protected:
    void SetUpTest() override
    {
        // Each mission needs three files before the lobby can offer it: rules, English texts and
        // an image. The image is the 8-byte PNG signature followed by the mission's name, which
        // gives each one different content.
        for (const char* mission : {"comet_chase", "dust_belt", "ion_storm"}) {
            missions.AddFile(std::string("multiplayermissions/") + mission + ".yaml",
                             ReadAuthored(std::string(mission) + ".yaml"));
            missions.AddFile(std::string("localization_strings/") + mission + "_EN.yaml",
                             ReadAuthored(std::string(mission) + "_EN.yaml"));
            missions.AddFile(std::string("multiplayermissionsImg/") + mission + ".png",
                             std::string("\x89PNG\r\n\x1a\n", 8) + mission);
        }
        // One hour until it unlocks makes the first mission a coming one, a day left makes the
        // second running, and 0 seconds left makes the third expired. The order of these calls
        // gives the indices 0, 1 and 2 used in the test.
        missions.List("comet_chase", Node::Mapping({{"secondsToUnlock", Node::Int(3600)}}));
        missions.List("dust_belt", Node::Mapping({{"secondsToExpire", Node::Int(86400)}}));
        missions.List("ion_storm", Node::Mapping({{"secondsToExpire", Node::Int(0)}}));
        // The session list starts empty, so a session found later can only come from the create
        // request.
        server->Answer("TEV_LobbyGetListRequest",
                       {netfakes::GameServer::LobbyEnvelope(
                           "TEV_LobbyGetListResponse",
                           Node::Mapping({{"timestamp", Node::Text("1")}, {"session_list", Node::Mapping()}}))});
        // The mission list is asked first; its empty answer passes the envelope on to
        // CreateAnswer.
        server->AnswerWith([this](const netfakes::Envelope& envelope) {
            std::vector<Node> answer = missions.Respond(envelope);
            return answer.empty() ? creates.Respond(envelope) : answer;
        });
        game->missionListFromServer = true;
        game->AddDataProvider(new TEV::UsersData);
        lobbyData = new TEV::LobbyData(false, true, nullptr);
        game->AddDataProvider(lobbyData.Get());
    }
    void AddProfiles() override { ann = AddOnlineProfile("Ann", "ann", kAnn); }
    // The test's own references go before the base class clears the game, so they do not keep the
    // scene or the lobby data alive beyond it.
    void ClearGame() override
    {
        scene = nullptr;
        lobbyData = nullptr;
        OnlineLoopbackFixture::ClearGame();
    }

    netfakes::MissionList missions;
    CreateAnswer creates;
    Ptr<TEV::LobbyData> lobbyData;
    Ptr<KQ::MultiplayerLobbyV2> scene;
};

TEST_F(MissionSessionLoopbackTest, TheRunningMissionIsAppliedSentAndListedUnderItsName)
{
    // The user id in this login text must equal kAnn, which the server's answer names as the
    // session's owner.
    ASSERT_NO_FATAL_FAILURE(Connect(LoginJson("ann", "\"userid\":7,")));
    // If the login has not yet reached the lobby data, the providers are told by hand, so the
    // lobby has an account before its scene is built.
    if (!lobbyData->GetOnlineAccont())
        game->OnLoginNotifyProviders(game->GetActiveProfile()->onlineAccount.Get());
    scene = new KQ::MultiplayerLobbyV2;
    game->changeScene(Ptr<Kiln::BaseScene>(scene.Get()));
    // The list, the files it lacks, then the list again with everything present.
    ASSERT_TRUE(Pump([&] {
        // Three entries alone are not enough: the list arrives before its files, and an entry's
        // config stays null until then.
        const std::vector<KQ::MultiplayerMissionInfo>& listed = scene->GetMissions();
        return listed.size() == 3 && listed[0].config && listed[1].config && listed[2].config;
    })) << "lists asked "
        << missions.ListCount() << ", files asked " << missions.AskFilesCount();

    scene->ShowCreateMissionDialog();
    auto* dialog = dynamic_cast<KQ::CreateKQSessionDialog*>(scene->GetCreateDialog());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->IsMissionMode());
    // Index 1 is dust_belt, the second mission listed.
    EXPECT_EQ(dialog->GetSelectedMissionIndex(), 1) << "the coming and the expired one are not offered";
    EXPECT_EQ(KQ::CreateKQSessionDialog::GetChosenKey(dialog->GetFlightList(3)), "III-growing");
    EXPECT_FALSE(dialog->IsFlightPlayed(1));

    TEV::UIButtonEvent push;
    dialog->ProcessGesture(dialog->GetSubmitButton()->GetAccepterFace(), &push);
    // The server records the request before its answer travels back, so the wait also covers the
    // session's arrival in the lobby data.
    ASSERT_TRUE(Pump([&] { return creates.Count() == 1 && lobbyData->GetSession(kSessionId); }));
    Node request;
    {
        std::lock_guard<std::mutex> hold(creates.lock);
        // Copied under the lock, so the checks below can keep pointers into the copy without
        // holding it.
        request = creates.creates[0];
    }
    EXPECT_EQ(netfakes::CreateSessionRequestFault(request), "") << request.Describe();
    const Node* settings = request.Find("settings");
    ASSERT_TRUE(settings);
    ASSERT_TRUE(settings->Find("multiplayermission"));
    EXPECT_EQ(settings->Find("multiplayermission")->text, "dust_belt");
    ASSERT_TRUE(settings->Find("missionname"));
    // The settings carry the key of the name, while the request's own name field carries the
    // translated text, "Dust Belt".
    EXPECT_EQ(settings->Find("missionname")->text, "multiplayer_mission_dust_belt");
    ASSERT_TRUE(settings->Find("missionDeck"));
    EXPECT_EQ(settings->Find("missionDeck")->text, "advCards/basic_deck.yaml");
    ASSERT_TRUE(settings->Find("pileConfigSTIII"));
    EXPECT_EQ(settings->Find("pileConfigSTIII")->text, "vr__allParts.yaml");
    ASSERT_TRUE(settings->Find("evaluation"));
    EXPECT_TRUE(settings->Find("evaluation")->Find("STIII"));
    ASSERT_TRUE(settings->Find("flight_III"));
    EXPECT_TRUE(settings->Find("flight_III")->flag);
    EXPECT_FALSE(settings->Find("flight_I")->flag);
    ASSERT_TRUE(request.Find("name"));
    EXPECT_EQ(request.Find("name")->text, "Dust Belt");

    // Listed back, the session shows the mission's name.
    Ptr<TEV::MultiplayerSession> listed = lobbyData->GetSession(kSessionId);
    ASSERT_TRUE(listed);
    EXPECT_STREQ(game->CreateMultiplayerMissionName(listed->GetSettings().Get(), listed->GetName()).c_str(),
                 "Dust Belt");
}

}  // namespace mission_session_loopback
