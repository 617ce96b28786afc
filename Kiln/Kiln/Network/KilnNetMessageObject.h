// A wire message object: a message that reads itself from a configuration tree (Init) and
// writes itself to one (CreateDataConfig); Serialize carries that tree through any
// serialization formatter.
#ifndef KILN_NET_MESSAGE_OBJECT_H
#define KILN_NET_MESSAGE_OBJECT_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/Serialization/KilnSerializationResult.h"

namespace Kiln {

class Config;
class ConfigMapping;
class Serializer;

class NetMessageObject : public RefCount {
public:
    static constexpr char const* CLASS_NAME = "KILN_NetMessageObject";

    NetMessageObject() = default;
    ~NetMessageObject() override;

    // The wire name of the object's class.
    virtual char const* GetTEVClassName() const { return CLASS_NAME; }
    // Reads the object's fields from its tree; the base reads nothing.
    virtual void Init(Config* config);
    // The object's fields as a new mapping, for the given data version.
    virtual Ptr<ConfigMapping> CreateDataConfig(int version);

    // Writing: the tree of CreateDataConfig(version) as one value; reading: a tree, then
    // Init with it. The formatter's result.
    SerializationResult Serialize(Serializer& serializer);

    // Consulted by the message-object vector serializer when the serializer filters.
    bool IsFlagged() const { return flagged; }
    void SetFlagged(bool value) { flagged = value; }

private:
    bool flagged = false;
};

}  // namespace Kiln

#endif
