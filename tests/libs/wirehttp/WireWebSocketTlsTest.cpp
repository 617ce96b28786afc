// Websocket connections over TLS to a loopback server with certificates made for the tests:
// the one the test authority signed for the address or name asked for opens, offering only
// HTTP/1.1 in ALPN; one for another name, a self-signed one and an expired one fail with a
// marker and never open.
#include "WireTestNet.h"
#include "WireWsServer.h"

#include "runtime.h"
#include "wirehttp.h"

#include <gtest/gtest.h>

namespace {

using namespace wiretest;

// Returns the type of the first event that is not 0, or 0 when the limit passes without one. The
// deadline is checked after the poll, so even a spent limit polls once. Each round overwrites
// text, which ends up empty when the event carries no message.
int pollFor(WsClient* client, std::string& text, Millis limit = 5000ms)
{
    auto const end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        WsEvent* const event = websocket_poll(client);
        int const type = event->event_type;
        text = event->msg ? std::string(reinterpret_cast<const char*>(event->msg), event->msg_len) : "";
        // Type and message are copied out above because the event must not be read once it is
        // freed.
        websocket_free_event(event);
        if (type != 0 || std::chrono::steady_clock::now() > end)
            return type;
        std::this_thread::sleep_for(2ms);
    }
}

class WireWebSocketTls : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = TestCertificates();
        // A skip in SetUp also keeps the test body from running, so a machine that cannot make
        // certificates reports a skip instead of failures.
        if (dir.empty())
            GTEST_SKIP() << "the openssl command could not make the test certificates";
        // SetUp runs for each test, but the static makes the authority trusted once per process;
        // later tests check the stored result.
        static bool const trusted = wirehttp::TrustAuthorityForTests(dir + "/ca.pem");
        ASSERT_TRUE(trusted);
        SetHost("localhost", {{boost::asio::ip::make_address("127.0.0.1")}});
    }
    std::string dir;
};

TEST_F(WireWebSocketTls, ACertificateOfTheTestAuthorityOpensByAddressAndByName)
{
    WsServer server(dir + "/leaf.pem", dir + "/leaf.key");
    // Both hosts reach the same listener and certificate, so the one leaf has to cover the address
    // as well as the name.
    for (const char* host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        // The connect has to return before the handshake is over, because this same thread plays
        // the server in the next lines.
        WsClient* const client = websocket_connect(server.Url("/tls?token=secret", host).c_str());
        ASSERT_TRUE(server.Accept());
        ASSERT_TRUE(server.TlsAccepted());
        // Each offered name is recorded with a closing semicolon, so this equality also rules out
        // a second protocol.
        EXPECT_EQ(server.OfferedProtocols(), "http/1.1;");
        ASSERT_FALSE(server.ReadRequest().empty());
        server.AnswerUpgrade();
        std::string text;
        ASSERT_EQ(pollFor(client, text), 1) << text;
        server.SendFrame(0x1, {'t', 'l', 's'});
        ASSERT_EQ(pollFor(client, text), 4);
        EXPECT_EQ(text, "tls");
        websocket_send_text(client, "back");
        websocket_flush(client);
        auto const frame = server.ReadFrame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(std::string(frame->payload.begin(), frame->payload.end()), "back");
        websocket_close(client);
        // The server sends no close frame back, yet the client must still report its closing
        // event, type 2.
        EXPECT_EQ(pollFor(client, text), 2);
        websocket_free(client);
    }
}

TEST_F(WireWebSocketTls, EveryEndSendsACloseNotifyAndASilentPeerHoldsNeitherTheCloseNorTheSocket)
{
    enum class End { AppCloses, AppReleases, ServerCloses };
    struct Case {
        const char* name;
        End end;
    } const cases[] = {
        {"the app closes", End::AppCloses},
        {"the app releases the handle", End::AppReleases},
        {"the server closes", End::ServerCloses},
    };
    WsServer server(dir + "/leaf.pem", dir + "/leaf.key");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WsClient* const client = websocket_connect(server.Url("/").c_str());
        ASSERT_TRUE(server.Accept());
        ASSERT_FALSE(server.ReadRequest().empty());
        server.AnswerUpgrade();
        std::string text;
        ASSERT_EQ(pollFor(client, text), 1) << text;
        // The clock starts before the end is triggered, so the 1500 ms bound below covers the
        // whole way to the closed socket and is tighter than the 2000 ms each wait allows.
        auto const start = std::chrono::steady_clock::now();
        if (c.end == End::AppCloses)
            websocket_close(client);
        if (c.end == End::AppReleases)
            websocket_free(client);
        if (c.end == End::ServerCloses)
            server.SendFrame(0x8, {0x03, 0xE8});
        // A released handle is not expected to send a close frame. If it did, PeerClosed would
        // find that data instead of the end of the stream and fail.
        if (c.end != End::AppReleases) {
            auto const close = server.ReadFrame();
            ASSERT_TRUE(close);
            EXPECT_EQ(close->opcode, 0x8);
        }
        // What the server sends once the client has closed is never relayed.
        server.SendFrame(0x1, {'l', 'a', 't', 'e'});
        // This must come before SocketClosed: it looks through the TLS session and notes the
        // close_notify, while SocketClosed reads raw bytes past the session and discards them.
        EXPECT_TRUE(server.PeerClosed(2000ms));
        EXPECT_TRUE(server.CloseNotified());
        // The server never answers the close_notify: the client waits for it only briefly.
        EXPECT_TRUE(server.SocketClosed(2000ms));
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
        // A released handle may not be polled again. The other two cases must yield exactly one
        // closing event and then silence.
        if (c.end != End::AppReleases) {
            EXPECT_EQ(pollFor(client, text, 1000ms), 2) << text;
            EXPECT_EQ(pollFor(client, text, 200ms), 0) << text;
            websocket_free(client);
        }
    }
}

TEST_F(WireWebSocketTls, CertificatesThatDoNotProveThePeerFailWithAMarker)
{
    // Each entry pairs the file name of a faulty certificate with the words the failure message
    // must contain.
    for (const auto& [name, says] : kCertificateFaults) {
        SCOPED_TRACE(name);
        WsServer server(dir + "/" + name + ".pem", dir + "/" + name + ".key");
        WsClient* const client = websocket_connect(server.Url("/?token=secret").c_str());
        ASSERT_TRUE(server.Accept());
        // The TCP connection is accepted all the same; it is the handshake that fails, when the
        // client refuses the certificate.
        EXPECT_FALSE(server.TlsAccepted());
        std::string text;
        ASSERT_EQ(pollFor(client, text), 3);
        // The expected address is built without the query although the client was given one, so
        // the message must name the endpoint and leave out the token.
        EXPECT_NE(text.find(" [[[UnknownError]]] '" + server.Url("/") + "': TLS handshake failed: "), std::string::npos)
            << text;
        EXPECT_NE(text.find(says), std::string::npos) << text;
        EXPECT_EQ(text.find("secret"), std::string::npos);
        EXPECT_EQ(pollFor(client, text, 200ms), 0) << "an event followed the failure";
        websocket_free(client);
    }
}

}  // namespace
