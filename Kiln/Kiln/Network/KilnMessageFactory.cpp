/*
 * Maps wire names to creator functions and makes message objects from them. Creation by name,
 * creation with Init and the conversion of a configuration message build on one another, so an
 * unknown name comes out of each of them as null. Names must be registered before messages that
 * use them arrive.
 */
#include "Kiln/Network/KilnMessageFactory.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnNetMessageObject.h"

namespace Kiln {

Ptr<MessageFactory> MessageFactory::GetInstance()
{
    // Static registrations may run before anything else; the handle keeps the factory
    // until the process ends.
    static Ptr<MessageFactory> instance(new MessageFactory());
    return instance;
}

bool MessageFactory::RegisterMessage(String const& name, Creator creator)
{
    if (!creator)
        return false;
    // emplace leaves an existing entry untouched and reports false, which is how a second
    // registration is refused.
    return creators.emplace(name, creator).second;
}

bool MessageFactory::IsRegistered(String const& name) const
{
    return creators.count(name) != 0;
}

Ptr<NetMessageObject> MessageFactory::CreateMessage(String const& name) const
{
    auto found = creators.find(name);
    if (found == creators.end())
        return nullptr;
    return Ptr<NetMessageObject>(found->second());
}

Ptr<NetMessageObject> MessageFactory::CreateAndInitMessage(String const& name, Config* config) const
{
    Ptr<NetMessageObject> object = CreateMessage(name);
    if (object)
        object->Init(config);
    return object;
}

bool MessageFactory::SetQueryMessageType(String const& name)
{
    queryMessageType = name;
    return true;
}

Ptr<NetMessageObject> MessageFactory::ConvertConfigToObject(NetMessageConfig const& message) const
{
    // A registered message id wins even when the body also holds a "query"; the query object is
    // the fallback.
    const String id = message.GetMessageID();
    if (IsRegistered(id))
        return CreateAndInitMessage(id, message.GetData());
    ConfigMapping* body = message.GetAttachedNetMessageObjects();
    if (!body || !body->HasKey("query"))
        return nullptr;
    Ptr<ConfigMapping> query(new ConfigMapping());
    query->Set("query", message.GetQuery());
    query->Add("config", body);
    // This too yields null unless the name given to SetQueryMessageType is registered.
    return CreateAndInitMessage(queryMessageType, query.Get());
}

}  // namespace Kiln
