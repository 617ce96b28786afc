/*
 * Lets the framework build or reuse a chat line, then overwrites its colours and background on
 * every call.
 */
#include "KQKQChatAdapter.h"

#include "TEV/TEVUITextArea.h"

namespace KQ {

KQChatAdapter::KQChatAdapter(int type)
{
    chatType = type;
}

KQChatAdapter::~KQChatAdapter() = default;

Ptr<TEV::Component> KQChatAdapter::GetComponent(int index, TEV::Component* reuse, TEV::Component* container,
                                                bool selected)
{
    Ptr<TEV::Component> line = TEV::ChatAdapter::GetComponent(index, reuse, container, selected);
    // The class check guards the static cast below: a null line or one of another class goes back
    // unstyled.
    if (line && line->Is(TEV::UITextArea::CLASS_NAME)) {
        auto* text = static_cast<TEV::UITextArea*>(line.Get());
        text->SetBgColor(255, 255, 255, 255);
        text->SetBgType(TEV::Area::BG_NONE);
        text->SetTextColor(255, 255, 255, 255);
    }
    return line;
}

}  // namespace KQ
