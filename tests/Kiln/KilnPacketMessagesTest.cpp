// Game-server packets: the head's bytes, batching by kind and count, compression only when
// smaller, messages that cannot be written, and received frames damaged or cut short. The
// fake server's codec (netfakes) reads and writes the other side.
#include "Kiln/KilnBaseEvent.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnPacketIncommingMessages.h"
#include "Kiln/Network/KilnPacketOutgoingMessages.h"
#include "Kiln/Serialization/KilnBitStream.h"
#include "Kiln/Serialization/KilnBitStreamFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"
#include "NetFakesPacket.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

using Kiln::NetMessage;
using Kiln::NetMessageConfig;
using Kiln::NetMessageGameEvent;
using Kiln::NetMessages;
using Kiln::PacketIncommingMessages;
using Kiln::PacketOutgoingMessages;
using netfakes::Bytes;

namespace {

// 253 is 0xFD, so the version stands in a packet head as FD 00 00 00, low byte first. The golden
// head below spells those bytes out by hand and has to change together with this value.
constexpr int32_t kVersion = 253;

// Send copies the bytes, so a recorded frame stays valid after the writer has finished with its
// buffer. One entry is one call of Send, which lets the tests count packets by the size of frames.
struct RecordingPeer : Kiln::PacketOutgoingMessagesPeer {
    void Send(unsigned char const* data, unsigned int length) override { frames.emplace_back(data, data + length); }
    std::vector<Bytes> frames;
};

class PacketBayEvent : public Kiln::BaseEvent {
public:
    explicit PacketBayEvent(Kiln::EventType type) : BaseEvent(Kiln::TEVApp_1, type) {}
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override
    {
        // A failing base result is returned before bay is touched. That is how an event of type
        // -1, used further down, becomes a message that cannot be written.
        if (Kiln::SerializationResult r = BaseEvent::Serialize(s))
            return r;
        return s.Transfer(bay);
    }
    int32_t bay = 7;
};

Ptr<NetMessage> ConfigMsg(char const* query)
{
    return Ptr<NetMessage>(new NetMessageConfig(query, NetMessage::NO_SESSION_ID, true));
}

Ptr<NetMessage> EventMsg(Kiln::EventType type)
{
    Ptr<PacketBayEvent> event(new PacketBayEvent(type));
    // A fixed time stamp keeps the event's bytes independent of the clock.
    event->SetTimeStamp(1700000000000LL);
    return Ptr<NetMessage>(new NetMessageGameEvent(event.Get()));
}

// Gives the expected body for the packet tests: one message without a head, written by the same
// static SerializeMessage the writer offers, with the transfer type derived from the message's own
// type. The checks on packet bodies therefore test placement and order, not the message format
// itself.
Bytes WriteAlone(NetMessage* message)
{
    Kiln::BitStream stream;
    Kiln::BitStreamFormatter formatter(&stream);
    Kiln::Serializer s(&formatter);
    s.writing = true;
    s.version = kVersion;
    // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in functions
    // that return void.
    EXPECT_EQ(PacketOutgoingMessages::SerializeMessage(
                  message, s, PacketOutgoingMessages::MsgTypeToTransferType(message->GetMessageType())),
              Kiln::SERIALIZATION_OK);
    return Bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

// Reads one configuration message from wherever the archive stands and leaves it behind that
// message, so successive calls return successive messages. The query is copied into a std::string
// because the message ends with this function.
std::string QueryOf(Kiln::Serializer& archive)
{
    NetMessageConfig message;
    EXPECT_EQ(message.Serialize(archive), Kiln::SERIALIZATION_OK);
    return message.GetQuery().c_str();
}

}  // namespace

TEST(PacketOutgoingMessages, OneConfigurationMessageHasTheGoldenHeadAndStaysUncompressed)
{
    RecordingPeer peer;
    PacketOutgoingMessages writer(&peer, kVersion);
    NetMessages::Queue queue = {ConfigMsg("status")};
    // The arguments are the id of the first message, the queue, the index to start at and whether
    // send flags are honoured. The result is the number of queue entries dealt with, by which a
    // caller advances both index and id.
    ASSERT_EQ(writer.SendMessagesBatch(5, queue, 0, false), 1);
    ASSERT_EQ(peer.frames.size(), 1u);
    const Bytes& frame = peer.frames[0];
    // Type 7, version 253 in four bytes, id 5 in two bytes, then count 1. The count's top bit is
    // clear, so no bitmap follows.
    const Bytes head = {0x07, 0xFD, 0x00, 0x00, 0x00, 0x05, 0x00, 0x01};
    ASSERT_GE(frame.size(), head.size());
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 8), head);
    EXPECT_EQ(Bytes(frame.begin() + 8, frame.end()), WriteAlone(queue[0].Get()));

    // Compressed, the body would not be smaller, so it went as written.
    uLongf size = compressBound(static_cast<uLong>(frame.size()));
    Bytes packed(size);
    // The type byte stays outside the compressed part, hence data() + 1 and size() - 1. On input
    // size is the room in packed, on output the compressed length. Level 9 is zlib's strongest, so
    // the premise is not just a matter of a weak setting.
    ASSERT_EQ(compress2(packed.data(), &size, frame.data() + 1, static_cast<uLong>(frame.size() - 1), 9), Z_OK);
    EXPECT_GE(size, frame.size() - 1);

    // Incompressible game-event bytes keep type 5 as well.
    RecordingPeer raw;
    PacketOutgoingMessages rawWriter(&raw, kVersion);
    const unsigned char noise[] = {0x9c, 0x11, 0xe3, 0x5a, 0x07, 0xb8, 0x42, 0xd1};
    // The type is passed apart from the data and becomes the first byte, so 8 bytes go out as 9. A
    // zlib stream adds a 2-byte header and a 4-byte checksum, which these bytes cannot win back.
    EXPECT_EQ(rawWriter.SendDataInner(noise, sizeof noise, Kiln::NET_TRANSFER_GAME_EVENTS), 1);
    ASSERT_EQ(raw.frames.size(), 1u);
    EXPECT_EQ(raw.frames[0], (Bytes{0x05, 0x9c, 0x11, 0xe3, 0x5a, 0x07, 0xb8, 0x42, 0xd1}));
}

// 127 is the most that fits in the count's low seven bits; the top bit announces a bitmap.
TEST(PacketOutgoingMessages, RunsOfOneKindGoInBatchesOfAtMost127)
{
    RecordingPeer peer;
    PacketOutgoingMessages writer(&peer, kVersion);
    NetMessages::Queue queue;
    for (int i = 0; i < 130; ++i)
        queue.push_back(ConfigMsg("receive_files"));
    const unsigned short first = 0xFF81;  // the second batch starts at 0xFFFF + 1, which wraps to 0
    ASSERT_EQ(writer.SendMessagesBatch(first, queue, 0, false), 127);
    // first + 127 is computed as int and gives 65409 + 127 = 65536; the cast brings it back to the
    // 16-bit id 0. The start index moves by the same 127, which leaves 3 of 130.
    ASSERT_EQ(writer.SendMessagesBatch(static_cast<unsigned short>(first + 127), queue, 127, false), 3);
    ASSERT_EQ(peer.frames.size(), 2u);
    netfakes::Packet a, b;
    ASSERT_TRUE(netfakes::ReadPacket(peer.frames[0], a));
    ASSERT_TRUE(netfakes::ReadPacket(peer.frames[1], b));
    EXPECT_EQ(a.type, 7);
    EXPECT_TRUE(a.compressed) << "127 like messages shrink";
    // A compressed frame carries its type plus one, so 7 is sent as 8. ReadPacket undoes this,
    // which is why a.type is 7 while the raw byte is not.
    EXPECT_EQ(peer.frames[0][0], 8);
    EXPECT_EQ(a.version, kVersion);
    EXPECT_EQ(a.id, first);
    EXPECT_EQ(a.count, 127u);
    EXPECT_FALSE(a.hasBitmap);
    EXPECT_EQ(b.id, 0x0000);
    EXPECT_EQ(b.count, 3u);

    // configuration, configuration, game event: two packets.
    RecordingPeer mixed;
    PacketOutgoingMessages mixedWriter(&mixed, kVersion);
    NetMessages::Queue kinds = {ConfigMsg("a"), ConfigMsg("b"), EventMsg(900501)};
    // The batch ends where the kind changes. Its two messages take ids 0xFFFF and 0x0000, so the
    // event continues at 0x0001.
    ASSERT_EQ(mixedWriter.SendMessagesBatch(0xFFFF, kinds, 0, false), 2);
    ASSERT_EQ(mixedWriter.SendMessagesBatch(0x0001, kinds, 2, false), 1);
    ASSERT_EQ(mixed.frames.size(), 2u);
    netfakes::Packet configs, events;
    ASSERT_TRUE(netfakes::ReadPacket(mixed.frames[0], configs));
    ASSERT_TRUE(netfakes::ReadPacket(mixed.frames[1], events));
    EXPECT_EQ(configs.type, 7);
    EXPECT_EQ(configs.id, 0xFFFF);
    EXPECT_EQ(configs.count, 2u);
    EXPECT_EQ(events.type, 5);
    EXPECT_EQ(events.count, 1u);
    EXPECT_EQ(events.messages, WriteAlone(kinds[2].Get()));
}

TEST(PacketOutgoingMessages, AMessageThatCannotBeWrittenIsLeftOutAloneAndKeepsItsId)
{
    // config, bad game event, config: both configurations go.
    RecordingPeer peer;
    PacketOutgoingMessages writer(&peer, kVersion);
    NetMessages::Queue queue = {ConfigMsg("first"), EventMsg(-1), ConfigMsg("second")};
    unsigned short id = 10;
    for (unsigned at = 0; at < queue.size();) {
        const int sent = writer.SendMessagesBatch(id, queue, at, false);
        // An unwritable message still counts as dealt with. A result of 0 would leave the index
        // where it is and this loop would not end.
        ASSERT_GT(sent, 0);
        at += static_cast<unsigned>(sent);
        id = static_cast<unsigned short>(id + sent);
    }
    ASSERT_EQ(peer.frames.size(), 3u);
    netfakes::Packet p[3];
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(netfakes::ReadPacket(peer.frames[i], p[i]));
    EXPECT_EQ(p[0].messages, WriteAlone(queue[0].Get()));
    EXPECT_EQ(p[2].messages, WriteAlone(queue[2].Get()));
    EXPECT_EQ(p[2].id, 12);
    // The bad event's packet carries its id and marks it absent.
    EXPECT_EQ(p[1].type, 5);
    EXPECT_EQ(p[1].id, 11);
    EXPECT_EQ(p[1].count, 1u);
    EXPECT_TRUE(p[1].hasBitmap);
    EXPECT_FALSE(p[1].present[0]);
    EXPECT_TRUE(p[1].messages.empty());

    // Inside a run the others still go, each at its own id.
    RecordingPeer run;
    PacketOutgoingMessages runWriter(&run, kVersion);
    NetMessages::Queue events = {EventMsg(900501), EventMsg(-1), EventMsg(900502)};
    // All three ids, 40 to 42, are used up in one packet. The event in the middle keeps its place
    // in the count, so the last one is still read as 42 and not as 41.
    ASSERT_EQ(runWriter.SendMessagesBatch(40, events, 0, false), 3);
    ASSERT_EQ(run.frames.size(), 1u);
    netfakes::Packet three;
    ASSERT_TRUE(netfakes::ReadPacket(run.frames[0], three));
    EXPECT_EQ(three.count, 3u);
    EXPECT_TRUE(three.present[0]);
    EXPECT_FALSE(three.present[1]);
    EXPECT_TRUE(three.present[2]);
    // The body is the two good events back to back: the failed one leaves neither a gap nor
    // half-written bytes.
    Bytes both = WriteAlone(events[0].Get());
    const Bytes last = WriteAlone(events[2].Get());
    both.insert(both.end(), last.begin(), last.end());
    EXPECT_EQ(three.messages, both);
}

TEST(PacketOutgoingMessages, WithABitmapOnlyFlaggedMessagesGo)
{
    RecordingPeer peer;
    PacketOutgoingMessages writer(&peer, kVersion);
    NetMessages::Queue queue = {ConfigMsg("a"), ConfigMsg("b"), ConfigMsg("c")};
    queue[1]->SetSendFlag(false);
    // The result is 3 although two messages are written, because the unflagged one still occupies
    // its id and its place in the count.
    ASSERT_EQ(writer.SendMessagesBatch(1, queue, 0, true), 3);
    netfakes::Packet p;
    ASSERT_TRUE(netfakes::ReadPacket(peer.frames.at(0), p));
    EXPECT_TRUE(p.hasBitmap);
    EXPECT_TRUE(p.present[0] && !p.present[1] && p.present[2]);
}

TEST(PacketIncommingMessages, ABitmapMarksWhichMessagesArePresent)
{
    NetMessageConfig a("alpha", NetMessage::NO_SESSION_ID, true), c("gamma", NetMessage::NO_SESSION_ID, true);
    Bytes messages = WriteAlone(&a);
    const Bytes second = WriteAlone(&c);
    messages.insert(messages.end(), second.begin(), second.end());
    const bool present[] = {true, false, true};
    for (bool compress : {false, true}) {
        const Bytes frame = netfakes::WritePacket(7, kVersion, 0x1234, 3, messages, present, compress);
        // The fake's bytes as laid out: count 0x83 and bitmap 0x05 after the id.
        const size_t at = frame[0] == 7 ? 7 : 0;
        if (at) {
            // 0x83 is the bitmap flag 0x80 plus 3 messages; 0x05 has bits 0 and 2 set, lowest bit
            // first.
            EXPECT_EQ(frame[at], 0x83);
            EXPECT_EQ(frame[at + 1], 0x05);
        }
        PacketIncommingMessages reader(frame.data(), static_cast<unsigned>(frame.size()));
        EXPECT_EQ(reader.GetTransferType(), 7) << compress;
        unsigned short id = 0;
        // The head has to be read before the messages, since both come from the same archive. It
        // also hands the sender's version to the archive for decoding them.
        ASSERT_EQ(reader.ReadHead(&id), 3);
        EXPECT_EQ(id, 0x1234);
        EXPECT_EQ(reader.GetArchive()->version, kVersion);
        EXPECT_TRUE(reader.IsMsgContained(0));
        EXPECT_FALSE(reader.IsMsgContained(1));
        EXPECT_TRUE(reader.IsMsgContained(2));
        EXPECT_EQ(QueryOf(*reader.GetArchive()), "alpha");
        // Message 1 has no bytes in the body, so gamma follows alpha directly. A caller has to ask
        // IsMsgContained for each index before reading, or later messages would be given the wrong
        // ids.
        EXPECT_EQ(QueryOf(*reader.GetArchive()), "gamma");
    }
}

TEST(PacketIncommingMessages, DamagedFramesAreIgnoredOrReadNoFurtherThanTheirEnd)
{
    // A type-8 frame that is no zlib stream keeps its even type.
    const Bytes notZlib = {0x08, 0xFD, 0x00, 0x00, 0x00, 0x05, 0x00, 0x01};
    PacketIncommingMessages damaged(notZlib.data(), static_cast<unsigned>(notZlib.size()));
    EXPECT_EQ(damaged.GetTransferType(), 8);

    // A zlib stream cut short is not taken either.
    const Bytes whole = netfakes::WritePacket(5, kVersion, 1, 0, Bytes(400, 0x2A), nullptr, true);
    ASSERT_EQ(whole[0], 6);
    // Six bytes off the end remove the 4-byte checksum and the last two bytes of compressed data,
    // so the stream never reaches its end.
    const Bytes cut(whole.begin(), whole.end() - 6);
    PacketIncommingMessages truncatedStream(cut.data(), static_cast<unsigned>(cut.size()));
    EXPECT_EQ(truncatedStream.GetTransferType(), 6);

    // Past the cap: ignored without inflating it all.
    const Bytes bomb = netfakes::WritePacket(7, kVersion, 1, 0, Bytes(1u << 20, 0), nullptr, true);
    // The body unpacks to over 1048576 bytes against a cap of 65536. The same frame is accepted
    // below under the default cap, so it is the size that is refused and not the data.
    PacketIncommingMessages capped(bomb.data(), static_cast<unsigned>(bomb.size()), 64u << 10);
    EXPECT_EQ(capped.GetTransferType(), 8);
    PacketIncommingMessages roomy(bomb.data(), static_cast<unsigned>(bomb.size()));
    EXPECT_EQ(roomy.GetTransferType(), 7);

    // A head cut short: the fields from the first that does not fit stay as they were, and
    // no message is counted.
    struct Case {
        Bytes frame;
        int count;
        unsigned short id;
    } cases[] = {
        {{0x07, 0xFD, 0x00}, 0, 0xBEEF},
        {{0x07, 0xFD, 0x00, 0x00, 0x00, 0x05}, 0, 0xBEEF},
        {{0x07, 0xFD, 0x00, 0x00, 0x00, 0x05, 0x00, 0x8A}, 0, 5},  // the bitmap is missing
        {{0x07}, 0, 0xBEEF},
        {{}, 0, 0xBEEF},
    };
    for (Case const& c : cases) {
        PacketIncommingMessages reader(c.frame.data(), static_cast<unsigned>(c.frame.size()));
        // A value none of the frames contains, so an id that was not read can be told from one
        // that was.
        unsigned short id = 0xBEEF;
        EXPECT_EQ(reader.ReadHead(&id), c.count) << c.frame.size();
        EXPECT_EQ(id, c.id) << c.frame.size();
        // With no bitmap read, a message counts as contained, even where the flag announced one.
        EXPECT_TRUE(reader.IsMsgContained(1));
        NetMessageConfig message;
        // The result is left unchecked; what matters is that the read position then stands exactly
        // at the end of the body.
        message.Serialize(*reader.GetArchive());  // reads nothing past the end
        EXPECT_EQ(reader.GetCurrentReadData(), reader.GetBody() + reader.GetBodyLength());
    }
}
