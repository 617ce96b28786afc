// The message factory: creators of wire message objects by wire name. Message classes
// register their creators in static initialisers, before the application starts.
#ifndef KILN_MESSAGE_FACTORY_H
#define KILN_MESSAGE_FACTORY_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <map>

namespace Kiln {

class NetMessageObject;

// The creator of one message class: a new default-constructed object with count 0.
template <class T>
NetMessageObject* CreateMessage() {
    return new T();
}

class MessageFactory : public RefCount {
public:
    using Creator = NetMessageObject* (*)();

    // The process-wide factory, made on first use.
    static Ptr<MessageFactory> GetInstance();

    // A later registration under the same name replaces the earlier one.
    void RegisterCreator(String const& name, Creator creator);
    // A new object of the class registered under the name, or null for an unknown name.
    Ptr<NetMessageObject> CreateMessage(String const& name) const;

private:
    std::map<String, Creator> creators;
};

}  // namespace Kiln

#endif
