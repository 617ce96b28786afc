// A wire message object: a message that reads itself from a configuration tree (Init) and
// writes itself to one (CreateDataConfig); Serialize carries that tree through any
// serialization formatter.
#ifndef KILN_NET_MESSAGE_OBJECT_H
#define KILN_NET_MESSAGE_OBJECT_H

#include "Kiln/Network/KilnNetMessage.h"

#include <memory>
#include <vector>

namespace Kiln {

class Config;
class ConfigMapping;
class Serializer;

class NetMessageObject : public NetMessage {
public:
    explicit NetMessageObject(SessionId sessionId = NO_SESSION_ID, bool send = true);
    // The copy holds a list of its own with the same attached objects.
    NetMessageObject(NetMessageObject const& other);
    // Moving exchanges everything with the source but the reference counts.
    NetMessageObject(NetMessageObject&& other) noexcept;
    NetMessageObject& operator=(NetMessageObject const& other);
    NetMessageObject& operator=(NetMessageObject&& other) noexcept;
    ~NetMessageObject() override;

    // The message fields, the flag and the attached lists.
    void Swap(NetMessageObject& other) noexcept;

    // GetTEVClassName is the wire name of the object's class.
    KILN_CLASS_NAME(NetMessage)

    // Reads the object's fields from its tree; the base reads the "attached" objects.
    virtual void Init(Config* config);
    // The object's fields as a new mapping, for the given data version; the base writes
    // the attached objects under "attached".
    virtual Ptr<ConfigMapping> CreateDataConfig(int version);
    // The body as it travels: the mapping of CreateDataConfig, unless the class's body is
    // another kind of tree (a list, say), which it returns here instead.
    virtual Ptr<Config> CreateDataTree(int version);

    // Appends a reference (null too) to the objects that travel with this one.
    void AttachNetMessageObject(NetMessageObject* object);
    // Null when nothing was ever attached.
    std::vector<Ptr<NetMessageObject>> const* GetAttachedNetMessageObjects() const { return attached.get(); }

    // Null for null; a non-mapping itself; else its "main" mapping, created on demand.
    static Config* GetMainConfig(Config* config, bool create);

    // Writing: the tree of CreateDataConfig(version) as one value; reading: a tree, then
    // Init with it. The formatter's result.
    SerializationResult Serialize(Serializer& serializer);

    // Consulted by the message-object vector serializer when the serializer filters.
    bool IsFlagged() const { return flagged; }
    void SetFlagged(bool value) { flagged = value; }

private:
    bool flagged = false;
    std::unique_ptr<std::vector<Ptr<NetMessageObject>>> attached;
};

}  // namespace Kiln

#endif
