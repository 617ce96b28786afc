// The stream that carries HTTP/1.1 and websocket bytes over plain TCP or TLS alike: one read or
// write hands the stream underneath only the first buffers of a long sequence (as a socket
// takes only so many at once), and what it reports done must be exactly those bytes.
#include "byte_stream.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

using boost::asio::ip::tcp;
using Plain = wirehttp::ByteStreamOf<tcp::socket>;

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

}  // namespace
