/*
 * Carries a named query with its config mapping, and registers the class with the message factory
 * during static initialisation. The session id is not stored on its own but read from the config
 * at each call.
 */
#include "TEV/message/TEVMessageQuery.h"

#include "TEV/message/TEVMessageConventions.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(MessageQuery, "KILN_MessageQuery");

bool MessageQuery::_registeredInMessageFactory = false;
bool MessageQuery::_setAsQueryMessageInMessageFactory = false;

namespace {

const bool kMessageQueryRegistered = [] {
    MessageQuery::_registeredInMessageFactory = Msg::Register<MessageQuery>();
    // Comes after the registration, since the query type is given by the name registered there.
    MessageQuery::_setAsQueryMessageInMessageFactory =
        Kiln::MessageFactory::GetInstance()->SetQueryMessageType(Kiln::String::Wrap(MessageQuery::CLASS_NAME));
    return true;
}();

}  // namespace

MessageQuery::MessageQuery() : NetMessageObject(NO_SESSION_ID, true)
{
    Msg::AddressToGameService(*this);
}

Kiln::SessionId MessageQuery::GetSessionId() const
{
    return Msg::ReadInt(config.Get(), "sessionID", NO_SESSION_ID);
}

// Both fields are replaced on every call: a null body empties query and drops config.
void MessageQuery::Init(Kiln::Config* body)
{
    Kiln::ConfigMapping* mapping = Msg::Mapping(body);
    query = Msg::ReadString(mapping, "query");
    config = Msg::ReadMapping(mapping, "config");
}

Ptr<Kiln::ConfigMapping> MessageQuery::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> body(new Kiln::ConfigMapping);
    if (!query.isEmpty())
        Msg::Write(*body, "query", query);
    if (config)
        body->Add("config", config.Get());
    return body;
}

}  // namespace TEV
