#include "Kiln/Network/KilnMessageFactory.h"

#include "Kiln/Network/KilnNetMessageObject.h"

namespace Kiln {

Ptr<MessageFactory> MessageFactory::GetInstance() {
    // Static registrations may run before anything else; the handle keeps the factory
    // until the process ends.
    static Ptr<MessageFactory> instance(new MessageFactory());
    return instance;
}

void MessageFactory::RegisterCreator(String const& name, Creator creator) {
    if (creator) creators[name] = creator;
}

Ptr<NetMessageObject> MessageFactory::CreateMessage(String const& name) const {
    auto found = creators.find(name);
    if (found == creators.end()) return nullptr;
    return Ptr<NetMessageObject>(found->second());
}

}  // namespace Kiln
