// The request builders of the C interface: which methods, URLs, headers, parameters and
// bodies they take and what they log; the form encoder; the null handles of every call.
#include "http.h"
#include "http1_io.h"
#include "runtime.h"
#include "wirehttp.h"

#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/http/serializer.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The fixture tests make one C call, compare its return value, then drain the log queue to see
// what that call logged. Reading the log also empties it, so a check must follow its call before
// another call logs, and a forgotten line would be charged to the next check. Most tests walk a
// table of cases and name the current row with a trace. The form encoder, the status texts, the
// response parser and the request writer are called directly as C++ functions, without a builder
// handle.
std::vector<std::string> logLines()
{
    std::vector<std::string> out;
    char buffer[600];
    // The returned length both ends the loop, at zero, and sizes the string, so the text does not
    // depend on a terminator in the buffer.
    while (size_t const n = tevhttp_pop_log(buffer, sizeof buffer, nullptr))
        out.emplace_back(buffer, n);
    return out;
}

class WireHttpBuilder : public ::testing::Test {
protected:
    void SetUp() override
    {
        wirehttp::EnsureInitialized();
        // Draining after the initialization discards lines from startup and from earlier tests, so
        // each test begins with an empty queue.
        logLines();
        // GoogleTest allows one stderr capture at a time, so the one begun here has to be ended in
        // TearDown before the next test starts its own.
        testing::internal::CaptureStderr();
    }
    void TearDown() override { testing::internal::GetCapturedStderr(); }

    // The one line logged since the last call, "" when none, "<n lines>" when several.
    static std::string oneLine()
    {
        std::vector<std::string> const lines = logLines();
        // The count stands in for the text so that a surplus line fails both kinds of check: "<2
        // lines>" is neither empty nor does it contain an expected message.
        if (lines.size() > 1)
            return "<" + std::to_string(lines.size()) + " lines>";
        return lines.empty() ? "" : lines[0];
    }
};

TEST_F(WireHttpBuilder, MethodsAreTheNineWordsInCapitals)
{
    struct Case {
        const char* method;
        bool accepted;
    } const cases[] = {
        {"GET", true},     {"POST", true},   {"PUT", true},     {"DELETE", true}, {"HEAD", true},
        {"OPTIONS", true}, {"TRACE", true},  {"CONNECT", true}, {"PATCH", true},  {"get", false},
        {"Get", false},    {"FETCH", false}, {"", false},
    };
    // A word outside the nine, or one of them in another case, gives a null builder without
    // logging, so the log must stay empty for accepted and refused rows alike.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        HttpRequestBuilder* const builder = tevhttp_new_request_builder("http://127.0.0.1/", c.method);
        EXPECT_EQ(builder != nullptr, c.accepted);
        EXPECT_EQ(oneLine(), "");
        // Refused rows pass null here. A line logged for that would surface in the next row's
        // check, so deleting a null builder has to be silent, unlike deleting a null request.
        tevhttp_request_builder_delete(builder);
    }
}

TEST_F(WireHttpBuilder, UrlsAreParsedOnceAndBadOnesLogged)
{
    struct Case {
        const char* url;
        bool accepted;
        // A fragment of the expected line, or "" when nothing may be logged. The byte \xff can
        // never occur in valid UTF-8, which makes it a sure way to reach the encoding error.
        const char* line;
    } const cases[] = {
        {"https://example.test/path?x=1", true, ""},
        {"/path", true, ""},
        {"http://[::1]:8080/", true, ""},
        {"http://host/a b", false, "Attempted to connect to invalid URL: "},
        {"http://host/\xff", false, "Invalid UTF-8 provided for URL: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        HttpRequestBuilder* const builder = tevhttp_new_request_builder(c.url, "GET");
        EXPECT_EQ(builder != nullptr, c.accepted);
        std::string const line = oneLine();
        // Messages are matched by fragment because a detail may follow the prefix, while a quiet
        // case must leave exactly nothing.
        if (*c.line)
            EXPECT_NE(line.find(c.line), std::string::npos) << line;
        else
            EXPECT_EQ(line, "");
        tevhttp_request_builder_delete(builder);
    }
    // A method that is not UTF-8 is refused with a log line, whereas a readable but unknown word
    // such as "FETCH" is refused silently.
    EXPECT_EQ(tevhttp_new_request_builder("http://host/", "G\xff"), nullptr);
    EXPECT_NE(oneLine().find("Invalid UTF-8 provided for method: "), std::string::npos);
}

TEST_F(WireHttpBuilder, HeadersAreCheckedAndReservedNamesRefused)
{
    struct Case {
        const char* name;
        const char* value;
        int32_t code;
        // A bad name is quoted as it was given, but a bad value is reported under the lower-case
        // name, so "X-Line" shows up as "x-line". Broken UTF-8 is an error in a name, while in a
        // value it is replaced, logged and still accepted.
        const char* line;
    } const cases[] = {
        {"X-Token", "abc", BUILDER_OK, ""},
        {"content-type", "text/plain", BUILDER_INVALID_HEADER, "Content-Type header is reserved"},
        {"CoNtEnT-TyPe", "text/plain", BUILDER_INVALID_HEADER, "Content-Type header is reserved"},
        {"Content-Length", "5", BUILDER_INVALID_HEADER, "Content-Length header is reserved"},
        {"", "x", BUILDER_INVALID_HEADER, "Invalid header name '': "},
        {"bad name", "x", BUILDER_INVALID_HEADER, "Invalid header name 'bad name': "},
        {"n\xff", "x", BUILDER_INVALID_UTF8, "Invalid UTF-8 provided for header_name: "},
        {"X-Line", "a\nb", BUILDER_INVALID_HEADER, "Invalid header x-line value 'a\nb': "},
        {"X-Lossy", "a\xff", BUILDER_OK,
         "Invalid UTF-8 provided for header_value, using replacement characters instead"},
        // A secret in a refused value never reaches the log.
        {"Authorization", "Bearer s3cret\r\n", BUILDER_INVALID_HEADER,
         "Invalid header authorization value '<redacted>'"},
    };
    // One builder serves every row, so a refused header must leave it usable: "X-Lossy" is
    // accepted after several refusals.
    HttpRequestBuilder* const builder = tevhttp_new_request_builder("http://127.0.0.1/", "GET");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tevhttp_request_builder_set_header(builder, c.name, c.value), c.code);
        std::string const line = oneLine();
        if (*c.line)
            EXPECT_NE(line.find(c.line), std::string::npos) << line;
        else
            EXPECT_EQ(line, "");
        // Matching the redacted fragment would not notice the secret elsewhere in the same line,
        // so its absence is checked separately.
        EXPECT_EQ(line.find("s3cret"), std::string::npos);
    }
    tevhttp_request_builder_delete(builder);
}

TEST_F(WireHttpBuilder, TheBodyChangesKindOnlyFromNone)
{
    HttpRequestBuilder* const raw = tevhttp_new_request_builder("http://127.0.0.1/", "POST");
    uint8_t const bytes[] = {'{', '}'};
    EXPECT_EQ(tevhttp_request_builder_set_body(raw, "application/json", bytes, 2), BUILDER_OK);
    // Even an identical second body is refused, because the first call already moved the builder
    // away from having none.
    EXPECT_EQ(tevhttp_request_builder_set_body(raw, "application/json", bytes, 2), BUILDER_INVALID_BODY_CHANGE);
    EXPECT_EQ(tevhttp_request_builder_set_param(raw, "a", "1"), BUILDER_INVALID_BODY_CHANGE);
    // This single check covers the three calls above: changing the kind of body is reported by the
    // return code alone.
    EXPECT_EQ(oneLine(), "");

    HttpRequestBuilder* const form = tevhttp_new_request_builder("http://127.0.0.1/", "POST");
    EXPECT_EQ(tevhttp_request_builder_set_param(form, "a", "1"), BUILDER_OK);
    // Repeating a name is allowed. The encoder test below shows such pairs kept in order, as in
    // "a=1&a=2".
    EXPECT_EQ(tevhttp_request_builder_set_param(form, "a", "2"), BUILDER_OK);
    EXPECT_EQ(tevhttp_request_builder_set_body(form, "text/plain", bytes, 2), BUILDER_INVALID_BODY_CHANGE);
    EXPECT_EQ(tevhttp_request_builder_set_param(form, "n\xff", "1"), BUILDER_INVALID_UTF8);
    EXPECT_NE(oneLine().find("Invalid UTF-8 provided for param_name: "), std::string::npos);
    EXPECT_EQ(tevhttp_request_builder_set_param(form, "b", "\xff"), BUILDER_OK);
    EXPECT_NE(oneLine().find("Invalid UTF-8 provided for param_value, using replacement characters instead"),
              std::string::npos);

    HttpRequestBuilder* const empty = tevhttp_new_request_builder("http://127.0.0.1/", "POST");
    // The refused content type must not count as setting a body, otherwise the next call on this
    // builder would return BUILDER_INVALID_BODY_CHANGE.
    EXPECT_EQ(tevhttp_request_builder_set_body(empty, "text/plain\n", bytes, 2), BUILDER_INVALID_HEADER);
    EXPECT_NE(oneLine().find("Invalid header Content-Type value 'text/plain\n': "), std::string::npos);
    // A null pointer is a valid body when the length is zero.
    EXPECT_EQ(tevhttp_request_builder_set_body(empty, "text/plain", nullptr, 0), BUILDER_OK);
    for (HttpRequestBuilder* builder : {raw, form, empty})
        tevhttp_request_builder_delete(builder);
}

TEST_F(WireHttpBuilder, FormEncodingKeepsOnlyTheUnreservedFew)
{
    struct Case {
        wirehttp::FormParams params;
        const char* encoded;
    } const cases[] = {
        {{{"a", "1"}, {"b", "x y"}}, "a=1&b=x+y"},
        {{{"a", "1"}, {"a", "2"}}, "a=1&a=2"},
        {{{"k*-._", "AZaz09"}}, "k*-._=AZaz09"},
        {{{"q", "~!'()/?&=+%"}}, "q=%7E%21%27%28%29%2F%3F%26%3D%2B%25"},
        {{{"u", "\xc3\xa9"}}, "u=%C3%A9"},
        {{{"", ""}}, "="},
        {{}, ""},
    };
    // Names and values are escaped byte by byte, so the two UTF-8 bytes of one accented letter
    // become "%C3%A9", and "&" or "=" inside a value cannot split a pair. A space becomes "+", an
    // empty pair still yields "=", and an empty list yields "".
    for (const Case& c : cases)
        EXPECT_EQ(wirehttp::FormEncode(c.params), c.encoded);
    EXPECT_EQ(wirehttp::StatusText(404), "404 Not Found");
    EXPECT_EQ(wirehttp::StatusText(200), "200 OK");
    // An unknown code keeps its number in the text, so the caller can still see what the server
    // sent.
    EXPECT_EQ(wirehttp::StatusText(299), "299 <unknown status code>");
}

TEST_F(WireHttpBuilder, ResponsesAreReadWithinTheirLimits)
{
    struct Case {
        const char* bytes;
        bool headRead;
        bool bodyRead;
        const char* body;
    } const cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", true, true, "hello"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", true, true, "abc"},
        {"HTTP/1.1 404 Not Found\r\n\r\nto the end", true, true, "to the end"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 17\r\n\r\nxyz", true, false, ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", true, false, ""},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n11\r\n0123456789abcdefg\r\n0\r\n\r\n", true, false, ""},
        {"HTTP/1.1 200 OK\r\nX-Long: 0123456789012345678901234567890123456789\r\n\r\n", false, false, ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: 2", false, false, ""},
        {"HTTP/1.1 101 Switching Protocols\r\nUpgrade: h2c\r\n\r\n", true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // The body may have 16 bytes and the head is limited by 48. A declared length of 17 fails,
        // and so does the chunk of hexadecimal size 11, which is also 17 bytes. The X-Long head
        // takes 69 bytes, so not even the head is read.
        wirehttp::ParsedResponse const response = wirehttp::ParseResponse(c.bytes, 16, 48);
        EXPECT_EQ(response.headRead, c.headRead) << response.error;
        EXPECT_EQ(response.bodyRead, c.bodyRead) << response.error;
        // A body cut short is not handed over in part: with 10 bytes announced and "abc" received,
        // the result is empty. Without a length or chunking, the body runs to the end of the
        // input.
        EXPECT_EQ(std::string(response.body.begin(), response.body.end()), c.body);
        // The error text is empty exactly when the body was read, so a failure in either stage
        // leaves a reason.
        EXPECT_EQ(response.error.empty(), c.bodyRead);
    }
}

// The request's bytes as they go out are the HTTP library's own serializer's, byte for byte,
// whether written by the transport's own writer or, for a transfer coding, by the serializer.
TEST(WireHttpRequestBytes, AreTheSerializersBytes)
{
    namespace http = boost::beast::http;
    struct Case {
        const char* name;
        http::verb method;
        const char* target;
        std::vector<std::pair<std::string, std::string>> fields;
        // A std::string with an explicit length carries the binary case, since a plain C string
        // would end at its leading zero byte.
        std::string body;
    } const cases[] = {
        {"plain GET", http::verb::get, "/", {{"host", "127.0.0.1:80"}}, ""},
        {"GET with a query and several fields",
         http::verb::get,
         "/p?a=1&b=x+y",
         {{"host", "example.org"}, {"x-token", "t"}, {"accept", "*/*"}, {"x-empty", ""}},
         ""},
        {"POST with a form",
         http::verb::post,
         "/f",
         {{"content-type", "application/x-www-form-urlencoded"}},
         "a=1&a=2"},
        {"PATCH with a binary body", http::verb::patch, "/b", {}, std::string("\0\x01\xff\r\n", 5)},
        {"chunked by the caller", http::verb::put, "/c", {{"transfer-encoding", "chunked"}}, "chunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each writer gets its own freshly built request, so nothing the first one does to its
        // message can influence the second.
        auto const make = [&] {
            wirehttp::OutgoingRequest request;
            request.version(11);
            request.method(c.method);
            request.target(c.target);
            for (auto const& [name, value] : c.fields)
                request.set(name, value);
            request.body().assign(c.body.begin(), c.body.end());
            // This must come after the body is assigned, because it derives the length fields from
            // the body's size.
            request.prepare_payload();
            return request;
        };
        wirehttp::OutgoingRequest ours = make();
        boost::system::error_code ec;
        std::string const written = wirehttp::SerializeRequest(ours, ec);
        ASSERT_FALSE(ec) << ec.message();

        wirehttp::OutgoingRequest theirs = make();
        http::serializer<true, wirehttp::OutgoingRequest::body_type> serializer(theirs);
        std::string expected;
        do {
            // The serializer offers its output in pieces. Each piece is copied before it is
            // consumed, and without the consume call the serializer would not advance and the loop
            // would not end.
            serializer.next(ec, [&](boost::system::error_code&, const auto& buffers) {
                expected += boost::beast::buffers_to_string(buffers);
                serializer.consume(boost::beast::buffer_bytes(buffers));
            });
        } while (!ec && !serializer.is_done());
        ASSERT_FALSE(ec) << ec.message();
        EXPECT_EQ(written, expected);
    }
}

TEST_F(WireHttpBuilder, NullHandlesGiveTheFailureValueAndOneLine)
{
    EXPECT_EQ(tevhttp_clone_request_builder(nullptr), nullptr);
    EXPECT_EQ(oneLine().find("HttpRequestBuilder is null") != std::string::npos, true);
    EXPECT_EQ(tevhttp_request_builder_set_header(nullptr, "a", "b"), BUILDER_NULL);
    EXPECT_NE(oneLine().find("HttpRequestBuilder is null"), std::string::npos);
    EXPECT_EQ(tevhttp_request_builder_set_param(nullptr, "a", "b"), BUILDER_NULL);
    EXPECT_NE(oneLine().find("HttpRequestBuilder is null"), std::string::npos);
    EXPECT_EQ(tevhttp_request_builder_set_body(nullptr, "a", nullptr, 0), BUILDER_NULL);
    EXPECT_NE(oneLine().find("HttpRequestBuilder is null"), std::string::npos);
    EXPECT_EQ(tevhttp_request_builder_build(nullptr), nullptr);
    // Draining here also leaves the queue empty for the request calls below, whose lines are
    // counted together.
    EXPECT_NE(oneLine().find("HttpRequestBuilder is null"), std::string::npos);

    // A null request counts as finished with an error, so a loop that polls for a final state,
    // such as waitFinal, stops at once instead of running to its limit.
    EXPECT_EQ(tevhttp_request_state(nullptr), COMPLETE_ERROR);
    EXPECT_EQ(tevhttp_request_http_status(nullptr), -1);
    EXPECT_EQ(tevhttp_request_get_error(nullptr), nullptr);
    EXPECT_EQ(tevhttp_request_get_response_header_name(nullptr, 0), nullptr);
    EXPECT_EQ(tevhttp_request_get_response_header_value(nullptr, 0), nullptr);
    EXPECT_EQ(tevhttp_request_get_response_header_value_by_name(nullptr, "a"), nullptr);
    EXPECT_EQ(tevhttp_request_get_response_body(nullptr), nullptr);
    EXPECT_EQ(tevhttp_request_get_response_body_size(nullptr), 0u);
    // Cancel and delete return nothing, so their log lines are the only evidence that null was
    // noticed.
    tevhttp_request_cancel(nullptr);
    tevhttp_request_delete(nullptr);
    std::vector<std::string> const lines = logLines();
    // Ten calls were made since the last drain, eight with a result and these two without, so ten
    // lines mean one for each.
    ASSERT_EQ(lines.size(), 10u);
    for (const std::string& line : lines)
        EXPECT_NE(line.find("HttpRequest is null"), std::string::npos) << line;
}

}  // namespace
