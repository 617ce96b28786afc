// The connection, hosting and processing records and the info-message numbering: the bit
// layout of the connection id, validity, their mapping forms and the copy rules.
#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnClientProcessingInfo.h"
#include "Kiln/Network/KilnInfoMsgID.h"
#include "KilnStringTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using Kiln::ClientConnectionInfo;
using Kiln::ClientHostingInfo;
using Kiln::ClientProcessingInfo;
using Kiln::ConnectionId;
using Kiln::GameId;
using Kiln::InfoMsgID;
using Kiln::String;
using Kiln::UserId;

TEST(ClientConnectionInfo, TheIdKeepsUserAndFourteenBitGameApartAndValidityNeedsTheConnectionPart)
{
    ClientConnectionInfo info(UserId(-7), GameId(12));
    // Version and routing key are filled in first, so the zero connection part is all that is left
    // to make the record invalid.
    info.SetClientVersion(253);
    info.SetResponseRoutingKey(String("replies"));
    EXPECT_FALSE(info.IsValid()) << "no connection part";
    EXPECT_FALSE(info.IsLogged());
    // 16384 is 2^14, one past the field's range: the bits that don't fit are dropped, the game
    // reads 0, and the user id beside it stays -7. A stored 0 means no game, so even HasGameID(0)
    // is false.
    info.SetGameId(GameId(16384));
    EXPECT_EQ(info.GetGameId().value, 0);
    EXPECT_EQ(info.GetUserId().value, -7);
    EXPECT_FALSE(info.HasGameID(GameId(0)));
    info.SetGameId(GameId(16383));
    EXPECT_TRUE(info.HasGameID(GameId(16383)));
    // The login test follows the user id and not validity: -7 did not count as logged in, 42 does,
    // while the connection part is still zero.
    info.SetUserId(UserId(42));
    EXPECT_TRUE(info.IsLogged());
    EXPECT_EQ(info.GetGameId().value, 16383);

    // The connection part starts at bit 52: 1 << 52 is its lowest bit, and (1 << 52) - 1 sets
    // every bit below it yet stays invalid. The last two rows have a good id and fail on version 0
    // and on the empty key.
    struct Case {
        uint64_t id;
        int32_t version;
        char const* key;
        bool valid;
    } cases[] = {
        {uint64_t(1) << 52, 1, "k", true},          {uint64_t(0xFFF) << 52 | 5, 253, "k", true},
        {(uint64_t(1) << 52) - 1, 253, "k", false}, {uint64_t(1) << 63, 0, "k", false},
        {uint64_t(1) << 63, 1, "", false},
    };
    for (Case const& c : cases) {
        ClientConnectionInfo record(ConnectionId(c.id), c.version, String(c.key));
        EXPECT_EQ(record.IsValid(), c.valid) << std::hex << c.id;
        // The mapping form carries all 64 bits.
        ClientConnectionInfo back;
        // Invalid records make the round trip too, since the mapping form does not check validity.
        // 1 << 63 would show a loss through a signed or narrower number.
        back.FromConfig(record.ToConfig().Get());
        EXPECT_EQ(back.GetClientConnectionId().value, c.id);
        EXPECT_EQ(back.GetClientVersion(), c.version);
        EXPECT_EQ(std::string(back.GetResponseRoutingKey().c_str()), c.key);
    }
    ClientConnectionInfo untouched(ConnectionId(9), 3, String("k"));
    // Null changes nothing, and a mapping replaces just the fields it names: the version goes from
    // 3 to 8, the id stays 9.
    untouched.FromConfig(nullptr);
    Ptr<Kiln::Config> partial = Yaml("version: 8\n");
    untouched.FromConfig(partial.Get());
    EXPECT_EQ(untouched.GetClientConnectionId().value, 9u);
    EXPECT_EQ(untouched.GetClientVersion(), 8);
    EXPECT_TRUE(untouched.HasAtLeastVersion(8));
    EXPECT_FALSE(untouched.HasAtLeastVersion(9));
}

TEST(InfoMsgID, IncreaseCountsWithinAnEventAndRestartsForALaterOne)
{
    InfoMsgID id;
    id.Set(5, 2);
    // The same event raises the order from 2 to 3, the earlier event 4 is ignored, and the later
    // event 6 restarts the order at 0.
    id.Increase(5);
    EXPECT_TRUE(id == (InfoMsgID{5, 3}));
    id.Increase(4);
    EXPECT_TRUE(id == (InfoMsgID{5, 3}));
    const InfoMsgID same{5, 3};
    EXPECT_TRUE(same <= id);
    EXPECT_FALSE(same < id);
    // The event is compared before the order, so {6, 0} ranks above {5, 3} despite its smaller
    // order.
    EXPECT_TRUE((InfoMsgID{5, 2}) < id);
    EXPECT_FALSE((InfoMsgID{6, 0}) <= id);
    id.Increase(6);
    EXPECT_TRUE(id == (InfoMsgID{6, 0}));

    InfoMsgID back;
    back.Init(id.CreateDataConfig(253).Get());
    EXPECT_TRUE(back == id);
    // With no event key the event stays 6 and just the order becomes 4; the null that follows
    // keeps both.
    Ptr<Kiln::Config> orderOnly = Yaml("info_order: 4\n");
    back.Init(orderOnly.Get());
    back.Init(nullptr);
    EXPECT_TRUE(back == (InfoMsgID{6, 4}));
}

TEST(ClientHostingInfo, NamesTravelOnlyInPairsAndCopiesOwnTheirServer)
{
    ClientHostingInfo hosting(String("eu-3"), String("lobby"));
    EXPECT_EQ(hosting.GetState(), Kiln::KilnOnlineState::OFFLINE);
    // A server name without its service name is dropped, so "eu-3" stays, while the state in the
    // same mapping is still applied.
    Ptr<Kiln::Config> halves = Yaml("state: 1\nprocessingServer: us-1\n");
    hosting.FromConfig(halves.Get());
    EXPECT_EQ(hosting.GetState(), Kiln::KilnOnlineState::IN_SESSION);
    EXPECT_EQ(std::string(hosting.GetProcessingServer()->GetServerName().c_str()), "eu-3");

    ClientHostingInfo copy(hosting);
    // Were the server record shared, this call would also turn the original's "lobby" into "game".
    copy.SetProcessingServer(String("us-1"), String("game"));
    EXPECT_EQ(std::string(hosting.GetProcessingServer()->GetServiceName().c_str()), "lobby");
    Ptr<Kiln::ConfigMapping> mapping = copy.ToConfig();
    EXPECT_EQ(std::string(mapping->GetValueAsString("processingService").c_str()), "game");
    // The fallback -1 tells a missing key from a stored state; the copy took over state 1.
    EXPECT_EQ(mapping->GetValueAsInt("state", -1), 1);
    Kiln::ProcessingServer none;
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_FALSE(none.NotEmpty());
}

TEST(ClientProcessingInfo, MissingRecordsAnswerDefaultsAndAreMadeOnlyWhenSetOrRead)
{
    ClientProcessingInfo info(ConnectionId(uint64_t(3) << 52));
    // The getters answer without creating a hosting record, which is why the mapping has no
    // "hosting" key until SetState makes one with an empty server.
    EXPECT_EQ(info.GetClientHostingInfo().Get(), nullptr);
    EXPECT_EQ(info.GetState(), Kiln::KilnOnlineState::OFFLINE);
    EXPECT_FALSE(info.ToConfig()->HasKey("hosting"));
    info.SetState(Kiln::KilnOnlineState::IN_GAME);
    ASSERT_NE(info.GetClientHostingInfo().Get(), nullptr);
    EXPECT_TRUE(info.GetProcessingServer()->IsEmpty());

    ClientProcessingInfo full(ConnectionId(uint64_t(1) << 52 | 77), 300, String("r"), String("s"), String("v"));
    // The target starts with no hosting record, so FromConfig has to make one to hold the service
    // name.
    ClientProcessingInfo back(ConnectionId(0));
    back.FromConfig(full.ToConfig().Get());
    EXPECT_EQ(back.GetUserId().value, 77);
    EXPECT_EQ(back.GetClientVersion(), 300);
    EXPECT_EQ(std::string(back.GetProcessingServer()->GetServiceName().c_str()), "v");

    ClientProcessingInfo copy(full);
    copy.SetUserId(UserId(5));
    EXPECT_EQ(full.GetUserId().value, 77) << "a copy has records of its own";
    ClientProcessingInfo moved(std::move(copy));
    // The moved-from object is read on purpose: it must answer defaults and not reach through an
    // empty pointer.
    EXPECT_EQ(moved.GetUserId().value, 5);
    EXPECT_EQ(copy.GetUserId().value, 0) << "the source is left without records";
    EXPECT_EQ(copy.GetState(), Kiln::KilnOnlineState::OFFLINE);
}
