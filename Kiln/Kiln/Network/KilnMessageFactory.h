// The message factory: creators of wire message objects by wire name. Message classes
// register their creators in static initialisers, before the application starts.
#ifndef KILN_MESSAGE_FACTORY_H
#define KILN_MESSAGE_FACTORY_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <map>

namespace Kiln {

class Config;
class NetMessageConfig;
class NetMessageObject;

// The creator of one message class: a new default-constructed object with count 0.
template <class T>
NetMessageObject* CreateMessage()
{
    return new T();
}

class MessageFactory : public RefCount {
public:
    using Creator = NetMessageObject* (*)();

    // The process-wide factory, made on first use.
    static Ptr<MessageFactory> GetInstance();

    // False when the name is taken already: the first registration stays.
    bool RegisterMessage(String const& name, Creator creator);
    bool IsRegistered(String const& name) const;
    // A new object of the class registered under the name, or null for an unknown name.
    Ptr<NetMessageObject> CreateMessage(String const& name) const;
    // CreateMessage, then Init with the tree.
    Ptr<NetMessageObject> CreateAndInitMessage(String const& name, Config* config) const;
    // The class that stands for a configuration query as an object.
    bool SetQueryMessageType(String const& name);
    // The typed object a configuration message carries: its "messageID" class initialised
    // from "data", else a query object holding "query" and the whole body under "config";
    // null when neither can be made.
    Ptr<NetMessageObject> ConvertConfigToObject(NetMessageConfig const& message) const;

private:
    std::map<String, Creator> creators;
    String queryMessageType;
};

}  // namespace Kiln

#endif
