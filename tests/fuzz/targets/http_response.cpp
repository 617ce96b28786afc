// A server's HTTP/1.1 response as a request reads it: the head within its size limit, the
// headers copied, the body only within its limit, and what the reader reports kept sound.
#include "FuzzTarget.h"

#include "http.h"

#include <cstdlib>
#include <string_view>

SKELDON_FUZZ_TARGET(http_response)
{
    // Small limits, so that heads and bodies beyond them are reached as well.
    constexpr size_t kBodyLimit = 4096;
    constexpr size_t kHeaderLimit = 1024;
    wirehttp::ParsedResponse const response =
        wirehttp::ParseResponse(std::string_view(reinterpret_cast<const char*>(data), size), kBodyLimit, kHeaderLimit);
    if (response.body.size() > kBodyLimit || response.body.size() > size)
        std::abort();
    if (response.bodyRead && !response.headRead)
        std::abort();
    for (auto const& [name, value] : response.headers)
        for (char c : name)
            if (c >= 'A' && c <= 'Z')
                std::abort();
    return 0;
}
