// The window of predefined chat messages that the friends panel opens during an online
// game: the game fills it with the messages of the phase and shows them its own way.
#ifndef TEV_PREDEFINED_MSGS_WINDOW_H
#define TEV_PREDEFINED_MSGS_WINDOW_H

#include "TEV/TEVNetChatMessage.h"
#include "TEV/TEVUIWindow.h"

#include <vector>

namespace TEV {

// Told to the window's listeners after a message was sent.
class UIPredefinedMsgEvent : public UIEvent {
public:
    KILN_CLASS_NAME(UIEvent)
};

class PredefinedMsgsWindow : public UIWindow {
public:
    PredefinedMsgsWindow() = default;
    ~PredefinedMsgsWindow() override;
    KILN_CLASS_NAME(UIWindow)

    // The messages to offer; the framework's window keeps none.
    virtual void SetMessages(const std::vector<NetChatMessage>&) {}
};

}  // namespace TEV

#endif
