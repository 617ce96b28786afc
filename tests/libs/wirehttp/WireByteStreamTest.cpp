// The stream that carries HTTP/1.1 and websocket bytes over plain TCP or TLS alike: one read or
// write hands the stream underneath only the first buffers of a long sequence (as a socket
// takes only so many at once), and what it reports done must be exactly those bytes. A TLS
// write made at once (on a caller's thread) hands over whole records even where the socket
// takes only part of the last: the rest of it must reach the peer in order, ahead of every
// later write and of the close_notify, while reads go on, and a later write that waits for it
// can be given up.
#include "WireTestNet.h"
#include "byte_stream.h"

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using boost::asio::ip::tcp;
using Plain = wirehttp::ByteStreamOf<tcp::socket>;
using Tls = wirehttp::ByteStreamOf<wirehttp::TlsStream>;
using Peer = boost::asio::ssl::stream<tcp::socket>;

// Runs the context until the operation has completed, at most a few seconds.
size_t complete(boost::asio::io_context& context, boost::system::error_code& ec, size_t& n)
{
    context.restart();
    context.run_for(std::chrono::seconds(5));
    EXPECT_FALSE(ec) << ec.message();
    return n;
}

TEST(WireByteStream, OneCallTakesTheFirstBuffersOfALongSequenceAndReportsExactlyTheirBytes)
{
    boost::asio::io_context context;
    tcp::acceptor acceptor(context, {boost::asio::ip::address_v4::loopback(), 0});
    Plain client(context);
    client.next.connect(acceptor.local_endpoint());
    Plain server(acceptor.accept());
    EXPECT_EQ(&client.Socket(), &client.next);
    EXPECT_EQ(client.Tls(), nullptr);

    // Pieces of several sizes, empty ones among them, past the most one call takes.
    size_t const most = wirehttp::ByteStream::ConstBuffers::kMost;
    size_t const pieces = 3 * most + 5;
    std::vector<std::vector<uint8_t>> out(pieces), in(pieces);
    std::vector<boost::asio::const_buffer> gather;
    std::vector<boost::asio::mutable_buffer> scatter;
    std::vector<uint8_t> sent;
    for (size_t i = 0; i < pieces; ++i) {
        out[i].resize(i % 7 == 3 ? 0 : 1 + i % 13);
        for (auto& byte : out[i]) {
            byte = uint8_t(sent.size() * 31 + 7);
            sent.push_back(byte);
        }
        in[i].resize(out[i].size());
        gather.push_back(boost::asio::buffer(out[i]));
        scatter.push_back(boost::asio::buffer(in[i]));
    }
    size_t const firstBytes = boost::asio::buffer_size(std::vector(gather.begin(), gather.begin() + long(most)));

    boost::system::error_code ec{boost::asio::error::would_block};
    size_t n = 0;
    auto const done = [&](boost::system::error_code e, size_t count) {
        ec = e;
        n = count;
    };
    client.async_write_some(gather, done);
    size_t const wrote = complete(context, ec, n);
    EXPECT_GT(wrote, 0u);
    EXPECT_LE(wrote, firstBytes);
    // The rest through the whole-transfer helper, which carries on from the partial write.
    ec = boost::asio::error::would_block;
    boost::asio::async_write(client, boost::asio::buffer(sent.data() + wrote, sent.size() - wrote), done);
    size_t const rest = complete(context, ec, n);
    EXPECT_EQ(wrote + rest, sent.size());

    ec = boost::asio::error::would_block;
    server.async_read_some(scatter, done);
    size_t const got = complete(context, ec, n);
    EXPECT_GT(got, 0u);
    EXPECT_LE(got, firstBytes);
    std::vector<uint8_t> received;
    for (auto const& piece : in)
        received.insert(received.end(), piece.begin(), piece.end());
    received.resize(got);
    EXPECT_EQ(received, std::vector<uint8_t>(sent.begin(), sent.begin() + long(got)));
}

// A TLS connection on loopback in one context: our stream as the client, whose socket may
// keep room for only a few kilobytes, and a plain TLS stream as the peer, which receives into
// little room too and reads only when asked to. Empty (skipped) without test certificates.
struct TlsPair {
    explicit TlsPair(int room = 4096)
    {
        std::string const certs = wiretest::TestCertificates();
        if (certs.empty())
            return;
        serverTls.use_certificate_chain_file(certs + "/leaf.pem");
        serverTls.use_private_key_file(certs + "/leaf.key", boost::asio::ssl::context::pem);
        clientTls.load_verify_file(certs + "/ca.pem");
        clientTls.set_verify_mode(boost::asio::ssl::verify_peer);
        tcp::acceptor acceptor(context, {boost::asio::ip::address_v4::loopback(), 0});
        // Taken over by the accepted socket.
        acceptor.set_option(boost::asio::socket_base::receive_buffer_size(room));
        tcp::socket socket(context);
        socket.open(tcp::v4());
        socket.set_option(boost::asio::socket_base::send_buffer_size(room));
        socket.connect(acceptor.local_endpoint());
        server = std::make_unique<Peer>(acceptor.accept(), serverTls);
        client = std::make_unique<Tls>(std::move(socket), clientTls);
        boost::system::error_code clientEc{boost::asio::error::would_block}, serverEc{boost::asio::error::would_block};
        client->next.async_handshake(boost::asio::ssl::stream_base::client,
                                     [&](boost::system::error_code ec) { clientEc = ec; });
        server->async_handshake(boost::asio::ssl::stream_base::server,
                                [&](boost::system::error_code ec) { serverEc = ec; });
        context.run_for(std::chrono::seconds(10));
        EXPECT_FALSE(clientEc) << clientEc.message();
        EXPECT_FALSE(serverEc) << serverEc.message();
        if (clientEc || serverEc)
            client.reset();
    }
    bool Ok() const { return client != nullptr; }
    bool Behind() { return client->next.next_layer().Behind(); }
    // Runs the context until the condition holds, at most the limit.
    template <class Condition>
    void RunUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        context.restart();
        auto const until = std::chrono::steady_clock::now() + limit;
        while (!condition() && std::chrono::steady_clock::now() < until)
            context.run_one_for(std::chrono::milliseconds(50));
    }
    // Reads on the peer until it fails, into received; the failure ends in ended.
    void ReadAll()
    {
        server->async_read_some(boost::asio::buffer(chunk), [this](boost::system::error_code ec, size_t n) {
            received.insert(received.end(), chunk.begin(), chunk.begin() + long(n));
            if (ec)
                ended = ec;
            else
                ReadAll();
        });
    }

    boost::asio::io_context context;
    boost::asio::ssl::context clientTls{boost::asio::ssl::context::tls_client};
    boost::asio::ssl::context serverTls{boost::asio::ssl::context::tls_server};
    std::unique_ptr<Peer> server;
    std::unique_ptr<Tls> client;
    std::vector<uint8_t> chunk = std::vector<uint8_t>(16384);
    std::vector<uint8_t> received;
    std::optional<boost::system::error_code> ended;
};

// Bytes no two offsets of which repeat within a short distance: a piece out of place shows.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t((i * 131 + i / 251 + seed) & 0xff);
    return bytes;
}

TEST(WireByteStreamTls, AWriteLargerThanTheSocketTakesGoesOutWholeAndAheadOfLaterWritesWhileAReadWaits)
{
    TlsPair pair;
    if (!pair.Ok())
        GTEST_SKIP() << "no test certificates (the openssl command)";
    std::vector<uint8_t> const first = Pattern(1 << 20, 1);
    std::vector<uint8_t> const second = Pattern(3000, 2);
    boost::system::error_code ec;
    // Records up to the one the socket, with room for a few kilobytes only, took part of.
    size_t const now = pair.client->WriteNow(boost::asio::buffer(first), ec);
    EXPECT_FALSE(ec) << ec.message();
    EXPECT_GT(now, 0u);
    EXPECT_LT(now, first.size());
    ASSERT_TRUE(pair.Behind());
    // Nothing more at once while that is on its way: the caller writes the rest asynchronously.
    EXPECT_EQ(pair.client->WriteNow(boost::asio::buffer(second), ec), 0u);
    EXPECT_FALSE(ec) << ec.message();
    std::vector<uint8_t> rest(first.begin() + long(now), first.end());
    rest.insert(rest.end(), second.begin(), second.end());
    std::optional<boost::system::error_code> wrote;
    boost::asio::async_write(*pair.client, boost::asio::buffer(rest),
                             [&](boost::system::error_code e, size_t) { wrote = e; });
    // The answer comes while our bytes still go out, read by a read that stood all along.
    std::vector<uint8_t> answer(5);
    std::optional<boost::system::error_code> read;
    boost::asio::async_read(*pair.client, boost::asio::buffer(answer),
                            [&](boost::system::error_code e, size_t) { read = e; });
    std::string const reply = "hello";
    pair.server->async_write_some(boost::asio::buffer(reply), [](boost::system::error_code, size_t) {});
    pair.ReadAll();
    pair.RunUntil([&] { return wrote && read && pair.received.size() >= first.size() + second.size(); });
    ASSERT_TRUE(read.has_value());
    EXPECT_FALSE(*read) << read->message();
    EXPECT_EQ(std::string(answer.begin(), answer.end()), reply);
    ASSERT_TRUE(wrote.has_value());
    EXPECT_FALSE(*wrote) << wrote->message();
    std::vector<uint8_t> expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    ASSERT_EQ(pair.received.size(), expected.size());
    EXPECT_TRUE(pair.received == expected) << "the bytes reached the peer out of order";
    EXPECT_FALSE(pair.Behind());
    // With nothing on its way the next write goes at once again.
    EXPECT_EQ(pair.client->WriteNow(boost::asio::buffer(second), ec), second.size());
    EXPECT_FALSE(pair.Behind());
}

TEST(WireByteStreamTls, AConnectionEndedOrDroppedWhileAWriteIsOnItsWaySendsItFirstOrNotAtAll)
{
    std::vector<uint8_t> const bytes = Pattern(256 << 10, 3);
    {
        // Ended: every byte written, then the close_notify, which the peer reads as a clean end.
        TlsPair pair;
        if (!pair.Ok())
            GTEST_SKIP() << "no test certificates (the openssl command)";
        boost::system::error_code ec;
        size_t const now = pair.client->WriteNow(boost::asio::buffer(bytes), ec);
        ASSERT_TRUE(pair.Behind());
        wirehttp::EndConnection(std::move(pair.client));
        pair.ReadAll();
        pair.RunUntil([&] { return pair.ended.has_value(); });
        EXPECT_TRUE(pair.received == std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(now)))
            << pair.received.size() << " of " << now << " bytes came";
        ASSERT_TRUE(pair.ended.has_value());
        EXPECT_EQ(*pair.ended, boost::asio::error::eof) << pair.ended->message();
    }
    {
        // Dropped: the socket goes with what it kept; nothing of it is touched after.
        TlsPair pair;
        boost::system::error_code ec;
        size_t const now = pair.client->WriteNow(boost::asio::buffer(bytes), ec);
        ASSERT_TRUE(pair.Behind());
        pair.client.reset();
        pair.ReadAll();
        pair.RunUntil([&] { return pair.ended.has_value(); });
        ASSERT_TRUE(pair.ended.has_value());
        EXPECT_NE(*pair.ended, boost::asio::error::eof);
        EXPECT_LT(pair.received.size(), now);
    }
}

TEST(WireByteStreamTls, AWriteThatWaitsForAnEarlierOneEndsAtOnceWhenGivenUpAndWhatWentBeforeStillArrives)
{
    // Given up through its own cancellation slot (an aborted request), or by a cancel of the
    // socket's operations (a deadline, the end of a reader), which the kernel's buffer would
    // not stop either.
    for (bool const bySocket : {false, true}) {
        SCOPED_TRACE(bySocket ? "the socket's operations cancelled" : "the write's own slot");
        TlsPair pair;
        if (!pair.Ok())
            GTEST_SKIP() << "no test certificates (the openssl command)";
        std::vector<uint8_t> const first = Pattern(1 << 20, 4);
        boost::system::error_code ec;
        size_t const now = pair.client->WriteNow(boost::asio::buffer(first), ec);
        ASSERT_TRUE(pair.Behind());
        // The peer reads nothing yet: the later write would wait for ever.
        boost::asio::cancellation_signal signal;
        std::optional<boost::system::error_code> wrote;
        boost::asio::async_write(*pair.client, boost::asio::buffer(first.data() + now, 100),
                                 boost::asio::bind_cancellation_slot(
                                     signal.slot(), [&](boost::system::error_code e, size_t) { wrote = e; }));
        pair.RunUntil([] { return false; }, std::chrono::milliseconds(200));
        EXPECT_FALSE(wrote.has_value());
        if (bySocket)
            pair.client->Socket().cancel();
        else
            signal.emit(boost::asio::cancellation_type::terminal);
        pair.RunUntil([&] { return wrote.has_value(); }, std::chrono::milliseconds(200));
        ASSERT_TRUE(wrote.has_value());
        EXPECT_EQ(*wrote, boost::asio::error::operation_aborted) << wrote->message();
        pair.ReadAll();
        pair.RunUntil([&] { return pair.received.size() >= now; });
        EXPECT_TRUE(pair.received == std::vector<uint8_t>(first.begin(), first.begin() + long(now)))
            << pair.received.size() << " of " << now << " bytes came";
    }
}

}  // namespace
