/*
 * Registers the end-of-turn message during static initialisation; reading and writing its body are
 * inherited from TurnMessage, as it adds no fields.
 */
#include "TEV/message/turn/TEVEndTurnMessage.h"

#include "TEV/message/TEVMessageConventions.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(EndTurnMessage, "KILN_EndTurnMessage");

bool EndTurnMessage::_registeredInMessageFactory = false;

namespace {

const bool kEndTurnMessageRegistered = [] {
    EndTurnMessage::_registeredInMessageFactory = Msg::Register<EndTurnMessage>();
    return true;
}();

}  // namespace

}  // namespace TEV
