// Our DNS client against the fake name server on loopback: both address families at once,
// the answer cache and its bound, the limit on lookups in flight, time-outs, and answers
// read with their number of addresses capped.
#include "WireTestNet.h"

#include "await.h"
#include "dns_client.h"

#include <boost/asio/detached.hpp>
#include <boost/asio/this_coro.hpp>

#include <gtest/gtest.h>

#include <ares.h>

#include <cstdio>
#include <string>

#include <unistd.h>

namespace {

using namespace wiretest;
using wirehttp::DnsError;
using wirehttp::DnsLookup;
using wirehttp::DnsOptions;

class WireDnsClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        wirehttp::EnsureInitialized();
        options.servers = {ProcessDns().Address()};
        options.queryTimeout = 200ms;
    }

    // Runs the lookups at once on a resolver of the test's own, made and dropped on the
    // network thread; also returns how many names went to the name server.
    std::pair<std::vector<DnsLookup>, size_t> lookUp(std::vector<std::string> names)
    {
        DnsOptions const made = options;
        auto const result = RunOnNetwork<std::pair<std::vector<DnsLookup>, size_t>>(
            [made, names]() -> boost::asio::awaitable<std::pair<std::vector<DnsLookup>, size_t>> {
                auto const resolver =
                    std::make_shared<wirehttp::DnsResolver>(wirehttp::GetNetworkThread().Executor(), made);
                auto const executor = co_await boost::asio::this_coro::executor;
                auto const results = std::make_shared<std::vector<std::optional<DnsLookup>>>(names.size());
                auto const done = std::make_shared<wirehttp::Arrival<bool>>(executor);
                auto const left = std::make_shared<size_t>(names.size());
                for (size_t i = 0; i < names.size(); ++i)
                    boost::asio::co_spawn(
                        executor,
                        [resolver, results, done, left, i, name = names[i]]() -> boost::asio::awaitable<void> {
                            (*results)[i] = co_await resolver->Lookup(name);
                            if (--*left == 0)
                                done->Deliver(true);
                        },
                        boost::asio::detached);
                if (!names.empty())
                    co_await done->Wait();
                std::vector<DnsLookup> out;
                for (auto& one : *results)
                    out.push_back(*one);
                co_return std::make_pair(out, resolver->LookupsSent());
            });
        EXPECT_TRUE(result) << "the lookups did not end";
        return result.value_or(std::make_pair(std::vector<DnsLookup>{}, size_t(0)));
    }

    // The same resolver for a sequence of lookups, one after another.
    std::pair<std::vector<DnsLookup>, size_t> inTurn(std::vector<std::string> names)
    {
        DnsOptions const made = options;
        auto const result = RunOnNetwork<std::pair<std::vector<DnsLookup>, size_t>>(
            [made, names]() -> boost::asio::awaitable<std::pair<std::vector<DnsLookup>, size_t>> {
                wirehttp::DnsResolver resolver(wirehttp::GetNetworkThread().Executor(), made);
                std::vector<DnsLookup> out;
                for (const std::string& name : names)
                    out.push_back(co_await resolver.Lookup(name));
                co_return std::make_pair(out, resolver.LookupsSent());
            });
        EXPECT_TRUE(result) << "the lookups did not end";
        return result.value_or(std::make_pair(std::vector<DnsLookup>{}, size_t(0)));
    }

    static std::string text(const DnsLookup& lookup)
    {
        std::string out;
        for (const auto& address : lookup.addresses)
            out += (out.empty() ? "" : " ") + address.to_string();
        return lookup.error ? "error: " + lookup.error->Display() : out;
    }

    DnsOptions options;
};

TEST_F(WireDnsClient, ANameGetsItsIpv4AndIpv6AddressesAndFailuresTheirKind)
{
    FakeDns& dns = ProcessDns();
    FakeDns::Entry both;
    both.a = {boost::asio::ip::make_address_v4("192.0.2.10"), boost::asio::ip::make_address_v4("192.0.2.11")};
    both.aaaa = {boost::asio::ip::make_address_v6("2001:db8::10")};
    dns.Set("both.dns.test", both);
    FakeDns::Entry v6only;
    v6only.aaaa = {boost::asio::ip::make_address_v6("2001:db8::20")};
    dns.Set("six.dns.test", v6only);
    FakeDns::Entry failing;
    failing.rcode = 2;
    dns.Set("servfail.dns.test", failing);
    FakeDns::Entry silent;
    silent.drop = true;
    dns.Set("silent.dns.test", silent);
    dns.ResetCounts();

    struct Case {
        std::string name;
        std::string addresses;
        std::optional<DnsError::Kind> error;
    };
    const Case cases[] = {
        {"both.dns.test", "192.0.2.10 192.0.2.11 2001:db8::10", std::nullopt},
        {"BOTH.dns.test", "192.0.2.10 192.0.2.11 2001:db8::10", std::nullopt},
        {"six.dns.test", "2001:db8::20", std::nullopt},
        {"nosuch.dns.test", "", DnsError::Kind::NoRecords},
        // The client library takes a server that fails every try for one it cannot reach.
        {"servfail.dns.test", "", DnsError::Kind::Io},
        {"silent.dns.test", "", DnsError::Kind::Other},
        // Literals answer themselves.
        {"192.0.2.99", "192.0.2.99", std::nullopt},
        {"[2001:db8::99]", "2001:db8::99", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto const start = std::chrono::steady_clock::now();
        auto const [results, sent] = inTurn({c.name});
        ASSERT_EQ(results.size(), 1u);
        DnsLookup const& lookup = results[0];
        if (c.error) {
            ASSERT_TRUE(lookup.error) << text(lookup);
            EXPECT_EQ(lookup.error->kind, *c.error) << text(lookup);
        } else {
            EXPECT_EQ(text(lookup), c.addresses);
        }
        // The silent server is asked twice, each time bounded.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3000ms);
        EXPECT_EQ(sent, c.name.front() == '1' || c.name.front() == '[' ? 0u : 1u);
    }
    EXPECT_EQ(dns.Queries("silent.dns.test"), 4) << "A and AAAA, two attempts each";
    EXPECT_NE(text(inTurn({"nosuch.dns.test"}).first[0]).find("no records found for nosuch.dns.test"),
              std::string::npos);

    // Without name servers nothing is asked.
    options.servers.clear();
    auto const [none, sent] = inTurn({"both.dns.test"});
    ASSERT_TRUE(none[0].error);
    EXPECT_EQ(none[0].error->kind, DnsError::Kind::NoConnections);
    EXPECT_EQ(sent, 0u);
}

TEST_F(WireDnsClient, TheSystemsNameServersAreAskedAndTheBuiltInOnesOnlyWhereItNamesNone)
{
    // The game reads the machine's own configuration; tests never do.
    EXPECT_EQ(wirehttp::DnsOptionsFromSettings(wirehttp::Settings{}).resolvConf, "/etc/resolv.conf");

    FakeDns& dns = ProcessDns();
    FakeDns::Entry entry;
    entry.a = {boost::asio::ip::make_address_v4("192.0.2.30")};
    dns.Set("system.dns.test", entry);
    std::string const address = dns.Address();
    uint16_t const port = uint16_t(std::stoi(address.substr(address.rfind(':') + 1)));
    // Nothing answers on port 9 of loopback.
    std::string const nobody = "127.0.0.1:9";
    // The process's own: parallel copies of the tests would rewrite each other's.
    std::string const file = ::testing::TempDir() + "/wire_resolv-" + std::to_string(::getpid()) + ".conf";
    struct Case {
        const char* name;
        const char* config;
        std::string fallback;
        const char* found;
    } const cases[] = {
        {"the system names one", "# ours\nsearch example.test\nnameserver 127.0.0.1\n", nobody, "192.0.2.30"},
        {"the system names none", "search example.test\noptions ndots:1\n", address, "192.0.2.30"},
        {"the system names one that fails", "nameserver 127.0.0.1\n", address, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::FILE* const out = std::fopen(file.c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fputs(c.config, out);
        std::fclose(out);
        options.resolvConf = file;
        options.resolvConfPort = std::string(c.found).empty() ? 9 : port;
        options.servers = {c.fallback};
        auto const [results, sent] = inTurn({"system.dns.test"});
        ASSERT_EQ(results.size(), 1u);
        if (*c.found)
            EXPECT_EQ(text(results[0]), c.found);
        else
            EXPECT_TRUE(results[0].error) << text(results[0]);
    }
    std::remove(file.c_str());
}

TEST_F(WireDnsClient, AnswersAreCachedUpToTheCachesBoundAndTheirTimeToLive)
{
    FakeDns& dns = ProcessDns();
    std::vector<std::string> names;
    for (int i = 0; i < 33; ++i) {
        FakeDns::Entry entry;
        entry.a = {boost::asio::ip::make_address_v4("192.0.2." + std::to_string(i + 1))};
        names.push_back("cache" + std::to_string(i) + ".dns.test");
        dns.Set(names.back(), entry);
    }
    FakeDns::Entry fleeting;
    fleeting.a = {boost::asio::ip::make_address_v4("192.0.2.200")};
    fleeting.ttl = 0;
    dns.Set("fleeting.dns.test", fleeting);
    dns.ResetCounts();

    // Again the first, then the 33 that push it out, then the first and the last again.
    std::vector<std::string> sequence = {names[0], names[0]};
    sequence.insert(sequence.end(), names.begin() + 1, names.end());
    sequence.push_back(names[32]);
    sequence.push_back(names[0]);
    sequence.push_back("fleeting.dns.test");
    sequence.push_back("fleeting.dns.test");
    auto const [results, sent] = inTurn(sequence);
    ASSERT_EQ(results.size(), sequence.size());
    for (size_t i = 0; i < results.size(); ++i)
        EXPECT_FALSE(results[i].error) << sequence[i];
    EXPECT_EQ(text(results[1]), "192.0.2.1");
    EXPECT_EQ(dns.Queries(names[32]), 2) << "the last name came from the cache";
    EXPECT_EQ(dns.Queries(names[0]), 4) << "the first name was pushed out and asked again";
    EXPECT_EQ(dns.Queries("fleeting.dns.test"), 4) << "an answer that lives no time is not kept";
    EXPECT_EQ(sent, 33u + 1u + 2u);
}

TEST_F(WireDnsClient, AtMostTwoLookupsAreInFlightAtOnce)
{
    FakeDns& dns = ProcessDns();
    std::vector<std::string> names;
    for (int i = 0; i < 5; ++i) {
        FakeDns::Entry entry;
        entry.a = {boost::asio::ip::make_address_v4("192.0.2." + std::to_string(50 + i))};
        entry.delay = 150ms;
        names.push_back("slow" + std::to_string(i) + ".dns.test");
        dns.Set(names.back(), entry);
    }
    dns.ResetCounts();
    // Slow answers, not lost ones: on a busy machine 150 ms of delay came close to the usual
    // 200 ms query time-out, and a query that timed out was asked again.
    options.queryTimeout = 3s;
    // The same name twice: the second waits and is answered from the first one's answer.
    names.push_back(names[0]);
    auto const [results, sent] = lookUp(names);
    ASSERT_EQ(results.size(), names.size());
    for (size_t i = 0; i < results.size(); ++i)
        EXPECT_EQ(text(results[i]), "192.0.2." + std::to_string(50 + (i % 5))) << names[i];
    // Two lookups at most, each an A and an AAAA query (a loaded machine may start the second
    // only after the first's queries were answered).
    EXPECT_LE(dns.MostInFlight(), 4);
    EXPECT_GE(dns.MostInFlight(), 2);
    EXPECT_EQ(sent, 5u);
}

// An answer to one A query, with the given number of records.
std::vector<unsigned char> answerWith(int records)
{
    std::vector<unsigned char> out = {0x12, 0x34, 0x81, 0x80, 0, 1, 0, static_cast<unsigned char>(records), 0, 0, 0, 0};
    for (const char* label : {"\x04many", "\x04test"})
        out.insert(out.end(), label, label + 5);
    out.insert(out.end(), {0, 0, 1, 0, 1});
    for (int i = 0; i < records; ++i)
        out.insert(out.end(), {0xC0, 0x0C, 0, 1, 0, 1, 0, 0, 0, static_cast<unsigned char>(60 + i), 0, 4, 10, 0, 0,
                               static_cast<unsigned char>(i + 1)});
    return out;
}

TEST(WireDnsAnswer, AnAnswerIsReadWithItsAddressesCappedAndDamageRefused)
{
    std::vector<unsigned char> const many = answerWith(40);
    wirehttp::DnsAnswer const capped = wirehttp::ReadDnsAnswer(false, many.data(), many.size(), 32);
    EXPECT_EQ(capped.status, ARES_SUCCESS);
    EXPECT_EQ(capped.addresses.size(), 32u);
    EXPECT_EQ(capped.addresses.front().to_string(), "10.0.0.1");
    EXPECT_EQ(capped.ttlSeconds, 60u);

    std::vector<unsigned char> const three = answerWith(3);
    EXPECT_EQ(wirehttp::ReadDnsAnswer(false, three.data(), three.size(), 32).addresses.size(), 3u);
    // The same bytes hold no AAAA records.
    EXPECT_EQ(wirehttp::ReadDnsAnswer(true, three.data(), three.size(), 32).status, ARES_ENODATA);
    for (size_t cut : {size_t(0), size_t(5), size_t(12), three.size() - 3}) {
        wirehttp::DnsAnswer const damaged = wirehttp::ReadDnsAnswer(false, three.data(), cut, 32);
        EXPECT_NE(damaged.status, ARES_SUCCESS) << "cut at " << cut;
        EXPECT_TRUE(damaged.addresses.empty());
    }
    EXPECT_EQ(wirehttp::ReadDnsAnswer(false, nullptr, 10, 32).status, ARES_EBADRESP);
}

}  // namespace
