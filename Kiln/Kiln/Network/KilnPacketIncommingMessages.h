// Reads one received game-server packet in place: the transfer type, the head (protocol
// version, acknowledged id, count, presence bitmap) and a serializer standing at the first
// message. A compressed body is inflated once, up to a cap.
#ifndef KILN_PACKET_INCOMMING_MESSAGES_H
#define KILN_PACKET_INCOMMING_MESSAGES_H

#include "Kiln/Serialization/KilnBitStream.h"
#include "Kiln/Serialization/KilnBitStreamFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include <cstdint>
#include <memory>

namespace Kiln {

class PacketIncommingMessages {
public:
    // The most bytes a compressed body may inflate to: the largest frame the websocket takes.
    static constexpr unsigned int kDefaultMaxInflatedBody = 16u << 20;

    struct ReadingStream {
        explicit ReadingStream(unsigned char const* body, unsigned int length);
        BitStream stream;
        BitStreamFormatter formatter;
        Serializer serializer;
    };

    // The frame is not copied and must outlive the reader.
    PacketIncommingMessages(unsigned char const* frame, unsigned int length,
                            unsigned int maxInflatedBody = kDefaultMaxInflatedBody);
    ~PacketIncommingMessages();
    PacketIncommingMessages(PacketIncommingMessages const&) = delete;
    PacketIncommingMessages& operator=(PacketIncommingMessages const&) = delete;

    // Decodes the stored frame again.
    void AfterConstr();
    // 5 or 7 for a frame to process; an even type when its body did not inflate, 9 before
    // decoding or for an empty frame.
    int32_t GetTransferType() const { return transferType; }
    // Reads the head and returns the count (0 to 127). A short body leaves what it could
    // not read as it was.
    int ReadHead(unsigned short* messageId);
    int GetMessagesCount() const { return count; }
    bool IsMsgContained(unsigned index) const;
    // Null before ReadHead.
    Serializer* GetArchive() { return reading ? &reading->serializer : nullptr; }
    ReadingStream* GetStream() { return reading.get(); }
    unsigned char const* GetCurrentReadData() const;
    unsigned char const* GetBody() const { return body; }
    unsigned int GetBodyLength() const { return bodyLength; }

private:
    void ReleaseBody();

    int32_t transferType = 9;
    unsigned char const* frame;
    unsigned int frameLength;
    unsigned int maxInflated;
    unsigned char const* body = nullptr;
    unsigned int bodyLength = 0;
    bool ownsBody = false;
    uint8_t count = 0;
    unsigned char bitmap[16];
    std::unique_ptr<ReadingStream> reading;
};

}  // namespace Kiln

#endif
