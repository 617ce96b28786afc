#include "TEV/TEVUIListener.h"

namespace TEV {

bool UIListener::ProcessKeyEvent(s3eKeyboardEvent)
{
    return false;
}

UIListenerBox::UIListenerBox(UIListener* target) : listener(target)
{
    if (target)
        link.AssignPtr(target->ReinterpretUIListenerAsRemoveSoftLinks());
}

namespace {

// An object with no reference yet is being built or torn down: it is called without one,
// since taking and dropping a reference would delete it.
Ptr<Kiln::RefCount> holdListener(UIListener* listener)
{
    Kiln::RefCount* counted = listener->ReinterpretUIListenerAsRefCount();
    if (counted && counted->GetRefCount() > 0)
        return Ptr<Kiln::RefCount>(counted);
    return nullptr;
}

}  // namespace

bool UIListenerBox::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) const
{
    if (!IsLive())
        return false;
    const Ptr<Kiln::RefCount> hold = holdListener(listener);
    return listener->ProcessGesture(source, event);
}

bool UIListenerBox::ProcessKeyEvent(s3eKeyboardEvent event) const
{
    if (!IsLive())
        return false;
    const Ptr<Kiln::RefCount> hold = holdListener(listener);
    return listener->ProcessKeyEvent(event);
}

}  // namespace TEV
