/*
 * Reads and writes the event id in the body of session messages; a subclass can extend the mapping
 * made here with its own fields.
 */
#include "TEV/message/turn/TEVInfoMessage.h"

#include "TEV/message/TEVMessageConventions.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(InfoMessage, "KILN_InfoMessage");

InfoMessage::InfoMessage(bool send) : NetMessageObject(GetSessionIDFromGameSingleton(), send)
{
    Msg::AddressToGameService(*this);
}

void InfoMessage::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    // Without a mapping under the key the id keeps its value.
    if (body && body->HasMap("info_msg_id"))
        infoMsgId.Init(&(*body)["info_msg_id"]);
}

Ptr<Kiln::ConfigMapping> InfoMessage::CreateDataConfig(int version)
{
    Ptr<Kiln::ConfigMapping> body(new Kiln::ConfigMapping);
    body->Add("info_msg_id", infoMsgId.CreateDataConfig(version).Get());
    return body;
}

}  // namespace TEV
