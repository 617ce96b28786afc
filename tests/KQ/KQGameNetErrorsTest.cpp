// The game's reports of connection problems: one popup per status, an equal status within
// 900 ms reported once, and the texts each state shows (server texts as they came).
#include "KQGameFilesFixture.h"

#include "TEV/TEVComponent.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetClientStatus.h"

#include "FakeClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using S = Kiln::NetClientStatus;

// Records the popups instead of showing them.
class PopupGame : public KQ::Game {
public:
    // Keeps the display time alone. The texts are checked through NetworkStatusText, so the panel
    // isn't read here.
    void ShowPopup(Ptr<TEV::Component>, int time, const Kiln::String&, Kiln::Config*) override
    {
        shownTimes.push_back(time);
    }
    // Puts the test's client in the place where the game looks for its own, so OnNetClientFailed
    // reads the reason and text that Fail left there.
    void UseClient(Kiln::NetClient* client) { netClient = client; }
    std::vector<int> shownTimes;
};

// The client as it stands after a failure.
class FailedClient : public Kiln::NetClient {
public:
    using Kiln::NetClient::NetClient;
    // Sets the three members directly, with no connection attempted, so the game's handler can be
    // called as though a real attempt had just failed.
    void Fail(FailedReason reason, const char* text)
    {
        state = STATE_FAILED;
        failedReason = reason;
        failedText = Kiln::String(text);
    }
};

// The defaults give a status without a server text and with a retry time of 0. Tests that need a
// retry time pass an absolute one in epoch milliseconds, not a delay.
S Status(S::State state, const char* text = "", uint64_t retryMs = 0)
{
    S status;
    status.state = state;
    status.text = Kiln::String(text);
    status.nextRetryMs = retryMs;
    return status;
}

class GameNetErrorsTest : public KQGameFilesTest {
protected:
    // The base has already made a plain game. It is released before the recording one is made, and
    // options and languages are given again because they belonged to the old game.
    void SetUp() override
    {
        KQGameFilesTest::SetUp();
        game = nullptr;
        popups = new PopupGame;
        game = popups;
        game->SetOptions(new Kiln::Options("options"));
        offer({"EN"});
    }
    std::string Text(const S& status) { return popups->NetworkStatusText(status).c_str(); }
    // Fetches the expected wording from the game's own texts, so a reworded string doesn't break
    // these tests. With arg, the text is formatted with that argument.
    std::string Key(const char* key, const char* arg = nullptr)
    {
        Ptr<TEV::StringManager> strings = game->GetCommonTexts();
        return (arg ? strings->Msg(Kiln::String(key), Kiln::String(arg)) : strings->Msg(Kiln::String(key))).c_str();
    }
    // A plain pointer to the object that game owns, typed so that the recorder's additions can be
    // reached. It is valid only as long as game holds that object.
    PopupGame* popups = nullptr;
};

TEST_F(GameNetErrorsTest, AnEqualFailureWithin900MsIsReportedOnce)
{
    const int64_t now = Kiln::Utils::GetTimeSinceEpochMS();
    struct Case {
        int64_t apart;
        size_t popups;
    };
    // The boundary is exclusive: 899 ms apart is still the same failure and gives one popup, while
    // 900 ms apart is a new one and gives two.
    for (const Case c : {Case{0, 1}, Case{899, 1}, Case{900, 2}}) {
        popups->shownTimes.clear();
        // The two calls follow each other at once. What lies apart is their retry times, now +
        // 5000 and now + 5000 + apart, so the 900 ms are measured between those and not between
        // the calls.
        popups->HandleGenericError(Status(S::CONNECTING_SERVER_OFFLINE, "", uint64_t(now + 5000)));
        popups->HandleGenericError(Status(S::CONNECTING_SERVER_OFFLINE, "", uint64_t(now + 5000 + c.apart)));
        EXPECT_EQ(popups->shownTimes.size(), c.popups) << c.apart << " ms apart";
        // Another status in between makes the next one new again.
        popups->HandleGenericError(Status(S::INACTIVE));
    }
    // A status that shows nothing still counts as the last one reported.
    popups->shownTimes.clear();
    popups->HandleGenericError(Status(S::FAILED_CLIENT_ERROR, "lost"));
    // CONNECTED shows no popup but replaces the remembered status, so the same "lost" failure
    // shows again and two times of 3000 are recorded.
    popups->HandleGenericError(Status(S::CONNECTED));
    popups->HandleGenericError(Status(S::FAILED_CLIENT_ERROR, "lost"));
    EXPECT_EQ(popups->shownTimes, (std::vector<int>{3000, 3000}));

    // The client's failure goes the same way: twice the same, one popup.
    auto* client = new FailedClient(popups);
    popups->UseClient(client);
    client->Fail(Kiln::NetClient::FAILED_CONNECTION_REFUSED, "Disconnected (Shutdown)");
    // Clears the recorder only. The game still remembers the "lost" failure, which differs from
    // the refusal set here, so the first call below is expected to show its popup.
    popups->shownTimes.clear();
    popups->OnNetClientFailed();
    popups->OnNetClientFailed();
    EXPECT_EQ(popups->shownTimes, (std::vector<int>{3000}));
}

TEST_F(GameNetErrorsTest, AnOpenedConnectionReportsTheSameFailureAgain)
{
    // One status object serves every call, so state, text and retry time are equal throughout, and
    // only what the game remembers can decide whether a popup appears.
    const S refused = Status(S::FAILED_CONNECTION_REFUSED, "Full");
    popups->HandleGenericError(refused);
    popups->HandleGenericError(refused);
    EXPECT_EQ(popups->shownTimes.size(), 1u);
    // Another event of the client forgets nothing.
    popups->ProcessDataEvent(Ptr<Kiln::DataEvent>(new Kiln::ConnectionClosedEvent(nullptr)), nullptr);
    popups->HandleGenericError(refused);
    EXPECT_EQ(popups->shownTimes.size(), 1u);
    // A new connection's failure is news, even when it reads the same.
    popups->ProcessDataEvent(Ptr<Kiln::DataEvent>(new Kiln::ConnectionOpenedEvent(nullptr)), nullptr);
    popups->HandleGenericError(refused);
    EXPECT_EQ(popups->shownTimes.size(), 2u);
    // The opened connection lets the failure through once. After that the repeat is held back as
    // before, and the count stays at 2.
    popups->HandleGenericError(refused);
    EXPECT_EQ(popups->shownTimes.size(), 2u);
}

TEST_F(GameNetErrorsTest, EachStateShowsItsTextForItsTime)
{
    const int64_t now = Kiln::Utils::GetTimeSinceEpochMS();
    // The first line shared by the states that are still retrying. A detail in brackets follows on
    // a second line when there is one.
    const std::string waiting = Key("reconnect_connecting");
    struct Case {
        S status;
        std::string text;
        int time;  // 0: no popup
    };
    // A retry 2500 ms ahead reads as 3 s, so a started second counts in full, and a retry time
    // already past adds no second line. A refusal without a text falls back to "Connection
    // refused", while wrong credentials ignore the server's text. Angle brackets and ampersands
    // from the server are expected as entities.
    const Case cases[] = {
        {Status(S::INACTIVE), "", 0},
        {Status(S::CONNECTING, "Login server"), "", 0},
        {Status(S::CONNECTED), "", 0},
        {Status(S::State(40)), "", 0},
        {Status(S::CONNECTING_TARDY, "Game server"), "Connection is taking unusually long", 5000},
        {Status(S::CONNECTED_TARDY), "Server response is taking unusually long to arrive", 5000},
        {Status(S::CONNECTING_SERVER_OFFLINE, "", uint64_t(now + 2500)), waiting + "\n(Server offline 3 s)", 1000},
        {Status(S::CONNECTING_HAS_ERRORS, "Bad gateway"), waiting + "\n(Bad gateway)", 1000},
        {Status(S::CONNECTING_SERVER_OVERLOADED), waiting, 1000},
        {Status(S::CONNECTING_CLIENT_OFFLINE, "", uint64_t(now - 10)), waiting, 1000},
        {Status(S::FAILED_DISCONNECTED_BY_ANOTHER_CLIENT), Key("disconnect_by_oher_client"), 5000},
        {Status(S::FAILED_UPDATE_REQUIRED), Key("err_connection_old_version"), 3000},
        {Status(S::FAILED_CONNECTION_REFUSED), Key("err_connection_server_off_msg", "Connection refused"), 3000},
        {Status(S::FAILED_CONNECTION_REFUSED, "Full"), Key("err_connection_server_off_msg", "Full"), 3000},
        {Status(S::FAILED_WRONG_CREDENTIALS, "Wrong password"), Key("err_connection_wrong_password"), 3000},
        {Status(S::FAILED_MERGE_FAILURE), Key("err_connection_wrong_password"), 3000},
        {Status(S::FAILED_PRIVACY_POLICY_NOT_ACCEPTED),
         Key("err_connection_server_off_msg", "Privacy policy not accepted"), 3000},
        {Status(S::FAILED_BANNED), Key("err_connection_server_off_msg", "Banned"), 3000},
        {Status(S::FAILED_CLIENT_ERROR), Key("conn_failed"), 3000},
        {Status(S::FAILED_SERVER_ERROR, "Likely transient server error"),
         Key("server_err") + "\n(Likely transient server error)", 3000},
        // A server's text enters the popup's markup as it came.
        {Status(S::FAILED_SERVER_ERROR, "<b>down</b> & out"),
         Key("server_err") + "\n(&lt;b&gt;down&lt;/b&gt; &amp; out)", 3000},
    };
    // Neighbouring rows must differ in state or text, because all go through one game and an equal
    // status right after another would show nothing. The two refusals differ by "Full". Asking for
    // the text first doesn't count as reporting: the popup still comes.
    for (const Case& c : cases) {
        popups->shownTimes.clear();
        EXPECT_EQ(Text(c.status), c.text) << S::ToString(c.status.state);
        popups->HandleGenericError(c.status);
        EXPECT_EQ(popups->shownTimes, c.time ? std::vector<int>{c.time} : std::vector<int>{})
            << S::ToString(c.status.state);
    }
    // The keys are the game's own texts.
    for (const char* key : {"reconnect_connecting", "conn_failed", "server_err", "err_connection_server_off_msg"})
        EXPECT_NE(Key(key, "x"), key) << key;
}

}  // namespace
