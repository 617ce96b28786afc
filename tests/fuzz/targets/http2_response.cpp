// A server's HTTP/2 frames as a request's session reads them: after our preface and a GET
// on the first stream, whatever the server sends goes through the session, and the stream's
// head and body stay within their limits whatever it sends.
#include "FuzzTarget.h"

#include "http2_client.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

SKELDON_FUZZ_TARGET(http2_response)
{
    // Small limits, so that heads and bodies beyond them are reached as well.
    constexpr size_t kBodyLimit = 4096;
    constexpr size_t kHeaderLimit = 1024;
    wirehttp::H2Session session({65535, 65535, kHeaderLimit, kBodyLimit});
    if (!session.Ok())
        std::abort();
    wirehttp::OutgoingRequest request;
    request.method(boost::beast::http::verb::get);
    request.target("/");
    request.set(boost::beast::http::field::host, "example.test");
    auto const stream = std::make_shared<wirehttp::H2Stream>();
    stream->bodyLimit = kBodyLimit;
    if (session.Submit(request, stream) != 1)
        std::abort();
    std::vector<uint8_t> out;
    std::string why;
    if (!session.Collect(out, SIZE_MAX, &why))
        std::abort();
    // Fed in two reads, so that a frame split across reads is reached too.
    size_t const half = size / 2;
    if (session.Receive(data, half, &why))
        session.Receive(data + half, size - half, &why);
    session.Collect(out, SIZE_MAX, &why);
    if (stream->body.size() > kBodyLimit)
        std::abort();
    for (auto const& [name, value] : stream->headers)
        for (char c : name)
            if (c >= 'A' && c <= 'Z')
                std::abort();
    return 0;
}
