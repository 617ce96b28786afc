// A name server's answer as our DNS client reads it: the first byte picks the record type
// and the cap on addresses, the rest is the answer message.
#include "FuzzTarget.h"

#include "dns_client.h"

#include <cstdlib>

SKELDON_FUZZ_TARGET(dns_answer)
{
    if (size < 1)
        return 0;
    bool const ipv6 = (data[0] & 0x80) != 0;
    size_t const cap = data[0] & 0x3F;
    wirehttp::DnsAnswer const answer = wirehttp::ReadDnsAnswer(ipv6, data + 1, size - 1, cap);
    // Never more addresses than the cap, and none of the other family.
    if (answer.addresses.size() > (cap == 0 ? 1 : cap))
        std::abort();
    for (const auto& address : answer.addresses)
        if (address.is_v6() != ipv6)
            std::abort();
    if (answer.status == 0 && answer.addresses.empty())
        std::abort();
    return 0;
}
