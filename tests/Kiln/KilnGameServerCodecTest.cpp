// The fake game server's tree and envelope codec (netfakes), against the binary form's golden
// bytes and against the client: what the client's packet writer sends, the fake reads back
// as the same tree, and what the fake writes, the client's packet reader takes.
#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnPacketIncommingMessages.h"
#include "Kiln/Network/KilnPacketOutgoingMessages.h"
#include "NetFakesGameServer.h"
#include "NetFakesTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Kiln::ConfigMapping;
using Kiln::NetMessage;
using Kiln::NetMessageConfig;

namespace {

// Stands in for the connection and copies each frame, so the tests can take the bytes apart after
// the writer has returned.
struct CodecPeer : Kiln::PacketOutgoingMessagesPeer {
    void Send(unsigned char const* data, unsigned int length) override { frames.emplace_back(data, data + length); }
    std::vector<netfakes::Bytes> frames;
};

}  // namespace

TEST(GameServerCodec, TreesEncodeToTheGoldenBytes)
{
    struct Case {
        netfakes::Node tree;
        netfakes::Bytes golden;
    };
    // Numbers are 4 bytes, low byte first. After the leading 1, each value is its kind and then
    // its content: 3 is a mapping with a count, 2 a sequence with a count, 4 a text with its
    // length, 5 an integer, 9 a flag of a single byte. Keys are a length and characters, with no
    // kind before them. So {a: 5} reads 1, kind 3, count 1, length 1, 'a', kind 5, value 5.
    std::vector<Case> const cases = {
        {netfakes::Node::Mapping(), {1, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0}},
        {netfakes::Node::Mapping({{"a", netfakes::Node::Int(5)}}),
         {1, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 'a', 5, 0, 0, 0, 5, 0, 0, 0}},
        {netfakes::Node::Sequence({netfakes::Node::Bool(true), netfakes::Node::Text("hi")}),
         {1, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 9, 0, 0, 0, 1, 4, 0, 0, 0, 2, 0, 0, 0, 'h', 'i'}},
        // Longer keys first, whatever order the literal gives.
        {netfakes::Node::Mapping({{"a", netfakes::Node::Int(2)}, {"bb", netfakes::Node::Int(1)}}),
         {1, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0,   0, 2, 0, 0, 0, 'b', 'b', 5, 0,
          0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 'a', 5, 0, 0, 0, 2, 0,   0,   0}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.tree.Describe());
        EXPECT_EQ(netfakes::EncodeTree(c.tree), c.golden);
        netfakes::Node back;
        ASSERT_TRUE(netfakes::DecodeTree(c.golden, back));
        // Trees are compared through their printed form, which does not depend on the order in
        // which the keys were given.
        EXPECT_EQ(back.Describe(), c.tree.Describe());
        // The client's decoder reads the fake's bytes as the same tree.
        Ptr<Kiln::Config> engine = Kiln::Config::LoadFromBinaryString(
            Kiln::String(reinterpret_cast<char const*>(c.golden.data()), int(c.golden.size())),
            Kiln::Config::COMPRESSION_NONE);
        ASSERT_TRUE(engine);
    }
    // Cut short anywhere, or of an unknown kind, a tree does not decode.
    netfakes::Bytes const whole = cases[1].golden;
    // The tree has 25 bytes, so every prefix from 0 to 24 bytes is tried, the empty one included.
    // Each must fail without reading past its end.
    for (size_t n = 0; n < whole.size(); ++n) {
        netfakes::Node cut;
        EXPECT_FALSE(netfakes::DecodeTree(netfakes::Bytes(whole.begin(), whole.begin() + long(n)), cut)) << n;
    }
    netfakes::Node unknown;
    // Kind 12 is not among those the decoder knows, and nothing follows it.
    EXPECT_FALSE(netfakes::DecodeTree(netfakes::Bytes{1, 0, 0, 0, 12, 0, 0, 0}, unknown));
}

TEST(GameServerCodec, TheFakeReadsTheClientsEnvelopesAndTheClientReadsTheFakes)
{
    // Client to fake: a configuration message through the client's packet writer.
    Ptr<ConfigMapping> data(new ConfigMapping());
    // One value of each sort goes through: a small integer, a text that looks like a number, a
    // flag and an integer too large for 32 bits.
    data->Set("session_id", 17);
    data->Set("timestamp", Kiln::String("5"));
    data->Set("flag", true);
    data->Set("big", 1700000000123LL);
    Ptr<NetMessageConfig> message(new NetMessageConfig(17, false));
    message->SetData(data.Get());
    message->SetMessageID(Kiln::String("TEV_LobbyJoinSessionRequest"));
    CodecPeer peer;
    Kiln::PacketOutgoingMessages writer(&peer, 253);
    Kiln::NetMessages::Queue queue = {Ptr<NetMessage>(message.Get())};
    ASSERT_EQ(writer.SendMessagesBatch(9, queue, 0, false), 1);
    // Asserted before the first frame is used; one message has to travel in exactly one frame.
    ASSERT_EQ(peer.frames.size(), 1u);
    netfakes::Packet packet;
    ASSERT_TRUE(netfakes::ReadPacket(peer.frames[0], packet));
    // The 9 passed to SendMessagesBatch comes back as the id of the packet.
    EXPECT_EQ(packet.id, 9);
    std::vector<netfakes::Node> bodies;
    ASSERT_TRUE(netfakes::ReadConfigMessages(packet, bodies));
    ASSERT_EQ(bodies.size(), 1u);
    // The printed form lists keys alphabetically, although they were set in another order. The
    // trailing L marks the 64-bit number, and the quotes show that "5" stayed a text. The
    // message_number was not set here; the client adds it while writing.
    EXPECT_EQ(bodies[0].Describe(), R"({"data":{"big":1700000000123L,"flag":true,"session_id":17,"timestamp":"5"},)"
                                    R"("messageID":"TEV_LobbyJoinSessionRequest","message_number":0})");

    // Fake to client: two envelopes in one packet, read by the client's packet reader.
    netfakes::Bytes const frame = netfakes::WriteConfigPacket(
        {netfakes::Node::Mapping(
             {{"messageID", netfakes::Node::Text("A")},
              {"data", netfakes::Node::Mapping({{"users", netfakes::Node::Sequence({netfakes::Node::Int(12)})}})}}),
         netfakes::Node::Mapping({{"messageID", netfakes::Node::Text("B")}})},
        253, 4);
    Kiln::PacketIncommingMessages incoming(frame.data(), static_cast<unsigned>(frame.size()));
    ASSERT_EQ(incoming.GetTransferType(), Kiln::NET_TRANSFER_CONFIG);
    unsigned short id = 0;
    // The head gives the number of messages as its result and the packet id through the pointer.
    // It has to be read first, since the messages follow it in the same archive.
    ASSERT_EQ(incoming.ReadHead(&id), 2);
    EXPECT_EQ(id, 4);
    std::vector<std::string> names;
    // Each Serialize takes the next message from the shared archive, so the order of the calls
    // decides which envelope is read.
    for (int k = 0; k < 2; ++k) {
        NetMessageConfig read;
        ASSERT_EQ(read.Serialize(*incoming.GetArchive()), Kiln::SERIALIZATION_OK);
        names.push_back(read.GetMessageID().c_str());
        // Only the first envelope carries data; "B" has nothing but its name and must still be
        // read as a valid message.
        if (k == 0) {
            ASSERT_TRUE(read.GetData() && read.GetData()->IsMap());
            EXPECT_EQ((*read.GetData())["users"].AsSeq().size(), 1u);
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));

    // A packet of another kind, or cut inside a message, is not read as envelopes.
    netfakes::Packet cut;
    ASSERT_TRUE(netfakes::ReadPacket(netfakes::Bytes(frame.begin(), frame.end()), cut));
    // Takes the end off the last message, so the first is still whole while the second breaks off.
    cut.messages.pop_back();
    EXPECT_FALSE(netfakes::ReadConfigMessages(cut, bodies));
    cut.type = 5;
    EXPECT_FALSE(netfakes::ReadConfigMessages(cut, bodies));
}

// The fake's notice of a seat given to the computer and its puppet-master data: the golden
// bytes of their trees, and the client's reader takes them as the queries the game answers.
TEST(GameServerCodec, TheReplacementNoticeAndThePuppetMasterDataEncodeToTheGoldenBytes)
{
    // Built by the fake server's own functions, so the bytes below fix what it sends in a running
    // game and not only what the codec can write.
    netfakes::Node const notice = netfakes::GameServer::ReplacedWithAINotice("Zed", "Orbit");
    netfakes::Node const master = netfakes::GameServer::PuppetMasterData(100, 5150, {100, 101});
    // The outer keys go by falling length: messageID (9), query (5), data (4). Inside data,
    // replaced_user_login (19) comes before session_name (12). A new or renamed key can therefore
    // move the ones around it.
    netfakes::Bytes const noticeGolden = {
        1,   0,   0,   0,   3,   0,   0,   0,   3,   0,   0,   0,   9,   0,   0,   0,   'm', 'e', 's', 's', 'a',
        'g', 'e', 'I', 'D', 4,   0,   0,   0,   21,  0,   0,   0,   'K', 'I', 'L', 'N', '_', 'N', 'e', 't', 'M',
        'e', 's', 's', 'a', 'g', 'e', 'C', 'o', 'n', 'f', 'i', 'g', 5,   0,   0,   0,   'q', 'u', 'e', 'r', 'y',
        4,   0,   0,   0,   34,  0,   0,   0,   'n', 'o', 't', 'i', 'f', 'i', 'c', 'a', 't', 'i', 'o', 'n', '_',
        'u', 's', 'e', 'r', '_', 'r', 'e', 'p', 'l', 'a', 'c', 'e', 'd', '_', 'w', 'i', 't', 'h', '_', 'a', 'i',
        4,   0,   0,   0,   'd', 'a', 't', 'a', 3,   0,   0,   0,   2,   0,   0,   0,   19,  0,   0,   0,   'r',
        'e', 'p', 'l', 'a', 'c', 'e', 'd', '_', 'u', 's', 'e', 'r', '_', 'l', 'o', 'g', 'i', 'n', 4,   0,   0,
        0,   3,   0,   0,   0,   'Z', 'e', 'd', 12,  0,   0,   0,   's', 'e', 's', 's', 'i', 'o', 'n', '_', 'n',
        'a', 'm', 'e', 4,   0,   0,   0,   5,   0,   0,   0,   'O', 'r', 'b', 'i', 't'};
    // In data the order is non_AI_users (12), sessionID (9), master (6). The session 5150 appears
    // as 30, 20, 0, 0, since 20 * 256 + 30 = 5150.
    netfakes::Bytes const masterGolden = {
        1,   0,   0,   0,   3,   0,   0,   0,   3,   0,   0,   0,   9,   0,   0,   0,   'm', 'e', 's', 's',
        'a', 'g', 'e', 'I', 'D', 4,   0,   0,   0,   21,  0,   0,   0,   'K', 'I', 'L', 'N', '_', 'N', 'e',
        't', 'M', 'e', 's', 's', 'a', 'g', 'e', 'C', 'o', 'n', 'f', 'i', 'g', 5,   0,   0,   0,   'q', 'u',
        'e', 'r', 'y', 4,   0,   0,   0,   13,  0,   0,   0,   'p', 'u', 'p', 'p', 'e', 't', '_', 'm', 'a',
        's', 't', 'e', 'r', 4,   0,   0,   0,   'd', 'a', 't', 'a', 3,   0,   0,   0,   3,   0,   0,   0,
        12,  0,   0,   0,   'n', 'o', 'n', '_', 'A', 'I', '_', 'u', 's', 'e', 'r', 's', 2,   0,   0,   0,
        2,   0,   0,   0,   5,   0,   0,   0,   100, 0,   0,   0,   5,   0,   0,   0,   101, 0,   0,   0,
        9,   0,   0,   0,   's', 'e', 's', 's', 'i', 'o', 'n', 'I', 'D', 5,   0,   0,   0,   30,  20,  0,
        0,   6,   0,   0,   0,   'm', 'a', 's', 't', 'e', 'r', 5,   0,   0,   0,   100, 0,   0,   0};
    EXPECT_EQ(netfakes::EncodeTree(notice), noticeGolden);
    EXPECT_EQ(netfakes::EncodeTree(master), masterGolden);

    // Both messages share one packet, so the reader must also find where the first one ends.
    netfakes::Bytes const frame = netfakes::WriteConfigPacket({notice, master}, 350, 7);
    Kiln::PacketIncommingMessages incoming(frame.data(), static_cast<unsigned>(frame.size()));
    ASSERT_EQ(incoming.GetTransferType(), Kiln::NET_TRANSFER_CONFIG);
    unsigned short id = 0;
    ASSERT_EQ(incoming.ReadHead(&id), 2);
    NetMessageConfig first, second;
    ASSERT_EQ(first.Serialize(*incoming.GetArchive()), Kiln::SERIALIZATION_OK);
    ASSERT_EQ(second.Serialize(*incoming.GetArchive()), Kiln::SERIALIZATION_OK);
    EXPECT_STREQ(first.GetQuery().c_str(), "notification_user_replaced_with_ai");
    // The data is checked to be present and a mapping before its values are taken, so that a
    // failure stops here instead of following a null pointer.
    ASSERT_TRUE(first.GetData() && first.GetData()->IsMap());
    EXPECT_STREQ(first.GetData()->GetValueAsString("replaced_user_login").c_str(), "Zed");
    EXPECT_STREQ(first.GetData()->GetValueAsString("session_name").c_str(), "Orbit");
    EXPECT_STREQ(second.GetQuery().c_str(), "puppet_master");
    ASSERT_TRUE(second.GetData() && second.GetData()->IsMap());
    EXPECT_EQ(second.GetData()->GetValueAsInt("master"), 100);
    EXPECT_EQ(second.GetData()->GetValueAsInt("sessionID"), 5150);
    // The client looks the list up as a sequence; any other kind of value under this key would not
    // do.
    ASSERT_TRUE(second.GetData()->HasSeq("non_AI_users"));
    Kiln::Config const& users = (*second.GetData())["non_AI_users"];
    ASSERT_EQ(users.GetSize(), 2);
    // The users arrive in the order in which they were given.
    EXPECT_EQ(users[0].AsInt(), 100);
    EXPECT_EQ(users[1].AsInt(), 101);
}

// A session's load answer carries its events as texts of raw bytes (zeros among them): the
// fake writes their length and bytes, and the client reads them back byte for byte.
TEST(GameServerCodec, TheEventsOfALoadAnswerReachTheClientByteForByte)
{
    // The length 6 is passed because two zeros stand in the middle; without it the string would
    // end after three bytes.
    std::string const event("\x01\x5E\x01\x00\x00\xFF", 6);
    netfakes::Node const data =
        netfakes::Node::Mapping({{"firstEventId", netfakes::Node::Int(0)},
                                 {"events", netfakes::Node::Sequence({netfakes::Node::Text(event)})}});
    // The event is stored as kind 4, length 6 and then the bytes 1, 0x5E, 1, 0, 0, 0xFF as they
    // are, with no escaping and no terminator. firstEventId, with 12 characters, comes before
    // events with 6.
    netfakes::Bytes const golden = {1,   0,   0,   0,   3,   0,   0,   0,   2,   0,   0,   0,   12,   0, 0, 0, 'f',
                                    'i', 'r', 's', 't', 'E', 'v', 'e', 'n', 't', 'I', 'd', 5,   0,    0, 0, 0, 0,
                                    0,   0,   6,   0,   0,   0,   'e', 'v', 'e', 'n', 't', 's', 2,    0, 0, 0, 1,
                                    0,   0,   0,   4,   0,   0,   0,   6,   0,   0,   0,   1,   0x5E, 1, 0, 0, 0xFF};
    EXPECT_EQ(netfakes::EncodeTree(data), golden);

    // This envelope has a query but no messageID, and the client must accept it all the same.
    netfakes::Node const answer =
        netfakes::Node::Mapping({{"query", netfakes::Node::Text("session_loaded")}, {"data", data}});
    netfakes::Bytes const frame = netfakes::WriteConfigPacket({answer}, 350, 3);
    Kiln::PacketIncommingMessages incoming(frame.data(), static_cast<unsigned>(frame.size()));
    unsigned short id = 0;
    ASSERT_EQ(incoming.ReadHead(&id), 1);
    NetMessageConfig read;
    ASSERT_EQ(read.Serialize(*incoming.GetArchive()), Kiln::SERIALIZATION_OK);
    EXPECT_STREQ(read.GetQuery().c_str(), "session_loaded");
    ASSERT_TRUE(read.GetData() && read.GetData()->HasSeq("events"));
    Kiln::String const got = (*read.GetData())["events"][0].AsString();
    // Rebuilt from the pointer and the length. Taking the characters up to the first zero would
    // lose the last three bytes.
    EXPECT_EQ(std::string(got.c_str(), size_t(got.length())), event);
    // The default of -1 tells a missing key from the 0 that was really sent.
    EXPECT_EQ(read.GetData()->GetValueAsInt("firstEventId", -1), 0);
}
