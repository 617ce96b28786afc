/*
 * Turns message objects into configuration trees and back. Writing runs from Serialize through
 * CreateDataTree to CreateDataConfig, which calls CreateDataTree on each attached object in turn.
 * Reading hands the tree to Init, which has the message factory make an object for each class name
 * it knows and calls Init on that one. Subclasses take part by overriding these virtual methods,
 * so attached objects can nest in both directions.
 */
#include "Kiln/Network/KilnNetMessageObject.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnMessageFactory.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include <utility>

namespace Kiln {

KILN_DEFINE_CLASS_NAME(NetMessageObject, "KILN_NetMessageObject");

NetMessageObject::NetMessageObject(SessionId sessionId, bool send) : NetMessage(MESSAGE_TYPE_CONFIG, sessionId, send) {}

NetMessageObject::NetMessageObject(NetMessageObject const& other)
    : NetMessage(other),
      flagged(other.flagged),
      attached(other.attached ? std::make_unique<std::vector<Ptr<NetMessageObject>>>(*other.attached) : nullptr)
{
}

// Starts from default fields, so the swap leaves the source with no session, the send flag set and
// no attached list.
NetMessageObject::NetMessageObject(NetMessageObject&& other) noexcept
    : NetMessage(MESSAGE_TYPE_CONFIG, NO_SESSION_ID, true)
{
    Swap(other);
}

NetMessageObject& NetMessageObject::operator=(NetMessageObject const& other)
{
    // The copy is complete before this object changes, so assigning an object to itself keeps its
    // content.
    NetMessageObject copy(other);
    Swap(copy);
    return *this;
}

NetMessageObject& NetMessageObject::operator=(NetMessageObject&& other) noexcept
{
    Swap(other);
    return *this;
}

NetMessageObject::~NetMessageObject() = default;

void NetMessageObject::Swap(NetMessageObject& other) noexcept
{
    NetMessage::Swap(other);
    std::swap(flagged, other.flagged);
    attached.swap(other.attached);
}

void NetMessageObject::AttachNetMessageObject(NetMessageObject* object)
{
    if (!attached)
        attached = std::make_unique<std::vector<Ptr<NetMessageObject>>>();
    attached->push_back(Ptr<NetMessageObject>(object));
}

void NetMessageObject::Init(Config* config)
{
    if (!config || !config->IsMap() || !config->HasSeq("attached"))
        return;
    Ptr<MessageFactory> factory = MessageFactory::GetInstance();
    for (Ptr<Config> const& element : (*config)["attached"].AsSeq()) {
        if (!element)
            continue;
        const String id = element->IsMap() ? element->GetValueAsString("ID") : String();
        Ptr<NetMessageObject> object = factory->CreateMessage(id);
        if (!object)
            continue;  // a class this build does not know
        // Without an "object" key the new object gets a null tree, so an override of Init has to
        // accept null.
        object->Init(element->IsMap() && element->HasKey("object") ? &(*element)["object"] : nullptr);
        // Appends to what is already attached; Init does not clear the list first.
        AttachNetMessageObject(object.Get());
    }
}

Ptr<ConfigMapping> NetMessageObject::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> mapping(new ConfigMapping());
    if (attached && !attached->empty()) {
        Ptr<ConfigSequence> list(new ConfigSequence());
        for (Ptr<NetMessageObject> const& object : *attached) {
            Ptr<ConfigMapping> entry(new ConfigMapping());
            // A null entry travels as an empty mapping, so the written list is as long as the
            // attached one.
            if (object) {
                entry->Set("ID", String(object->GetTEVClassName()));
                entry->Add("object", object->CreateDataTree(version).Get());
            }
            list->Add(entry.Get());
        }
        mapping->Add("attached", list.Get());
    }
    return mapping;
}

Ptr<Config> NetMessageObject::CreateDataTree(int version)
{
    return Ptr<Config>(CreateDataConfig(version).Get());
}

Config* NetMessageObject::GetMainConfig(Config* config, bool create)
{
    if (!config || !config->IsMap())
        return config;
    if (config->HasMap("main"))
        return &(*config)["main"];
    if (!create)
        return config;
    // The returned pointer holds no reference: after the return the mapping lives only through the
    // tree it was added to.
    Ptr<ConfigMapping> main(new ConfigMapping());
    config->AsMapping()->Add("main", main.Get());
    return main.Get();
}

SerializationResult NetMessageObject::Serialize(Serializer& serializer)
{
    if (serializer.writing) {
        Ptr<Config> tree(CreateDataTree(serializer.version));
        return serializer.formatter->Transfer(tree, true);
    }
    Ptr<Config> tree;
    SerializationResult result = serializer.formatter->Transfer(tree, false);
    // Init does not run after a failed read, so the attached objects stay as they were.
    if (result == SERIALIZATION_OK)
        Init(tree);
    return result;
}

}  // namespace Kiln
