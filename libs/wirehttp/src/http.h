// The HTTP half of the transport behind the tevhttp_ functions: request builders, the state
// a request shares between its caller and the network thread, and the request procedure
// that runs on the network thread through the connector.
#ifndef WIREHTTP_HTTP_H
#define WIREHTTP_HTTP_H

#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/vector_body.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wirehttp {

using FormParams = std::vector<std::pair<std::string, std::string>>;

// application/x-www-form-urlencoded: A-Z a-z 0-9 * - . _ kept, space as "+", every other
// byte as "%XX".
std::string FormEncode(const FormParams& params);

// "404 Not Found"; "<unknown status code>" after the number where the code has no name.
std::string StatusText(unsigned status);

// Whether the text may stand as an HTTP header name or value; why not, when it may not.
bool ValidHeaderName(std::string_view name, std::string* why);
bool ValidHeaderValue(std::string_view value, std::string* why);

// A response as a request reads it, head first, then the body.
using ResponseParser = boost::beast::http::response_parser<boost::beast::http::vector_body<uint8_t>>;
using ResponseHeaders = std::vector<std::pair<std::string, std::string>>;

// Before the head: its size limit, no body limit yet, and no body for a HEAD request.
void PrepareResponseParser(ResponseParser& parser, bool headRequest, size_t headerLimit);
// An interim answer (100 Continue, 103 Early Hints, any 1xx but a switch of protocols) comes
// before the final one and is passed over; a server that sends more than this many of them
// for one request is not answering it.
bool IsInterimStatus(unsigned status);
constexpr int kMaxInterimHeads = 16;
// Makes the parser new for the head that follows an interim one.
void RenewResponseParser(ResponseParser& parser, bool headRequest, size_t headerLimit);
constexpr const char* kInterimFloodText = "more interim (1xx) answers than the limit before the final one";
// A switch of protocols (101) ends the answer's HTTP: to a request that asked for none it is
// no answer at all.
constexpr const char* kUnaskedSwitchText = "the server switched protocols (101), which the request did not ask for";
// The head's headers in the order of its map, names in lower case, repeats kept.
ResponseHeaders CopyResponseHeaders(const ResponseParser& parser);
// After the head: why the body may not be read (its announced length passes the limit), or
// nothing, and then the limit holds for what is read.
std::optional<std::string> LimitBody(ResponseParser& parser, size_t limit);

// A whole response in bytes, read as a request reads one from its connection.
struct ParsedResponse {
    bool headRead = false;
    unsigned status = 0;
    ResponseHeaders headers;
    bool bodyRead = false;
    std::vector<uint8_t> body;
    std::string error;
};
ParsedResponse ParseResponse(std::string_view bytes, size_t bodyLimit, size_t headerLimit);

}  // namespace wirehttp

#endif
