// A listener through which a state takes gestures on components it does not own (tokens,
// slots): it answers for the components of one class or for one component, and each kind of
// gesture has its handler, which tells whether it consumed the gesture.
#ifndef TEV_I_GESTURES_LISTENER_BASE_H
#define TEV_I_GESTURES_LISTENER_BASE_H

#include "TEV/TEVComponent.h"

#include "Kiln/KilnRefCount.h"

namespace Kiln {
class GestureEvent;
}

namespace TEV {

class IGesturesListenerBase : public Kiln::RefCount {
public:
    IGesturesListenerBase(const char* classFilter, Component* componentFilter)
        : classNameFilter(classFilter), componentFilter(componentFilter)
    {
    }
    ~IGesturesListenerBase() override = default;

    virtual bool OnTap(Component*, const Kiln::GestureEvent*) { return false; }
    virtual bool OnDragStart(Component*, const Kiln::GestureEvent*) { return false; }
    virtual bool OnDragMove(Component* target, const Kiln::GestureEvent* gesture) = 0;
    virtual bool OnDragEnd(Component*, const Kiln::GestureEvent*) { return false; }

    // The target is the listener's component, or answers for its class name.
    bool Matches(const Component* target) const
    {
        if (!target)
            return false;
        return (componentFilter && target == componentFilter.Get()) || (classNameFilter && target->Is(classNameFilter));
    }

    // Compared by identity, as every class name.
    const char* classNameFilter;
    Ptr<Component> componentFilter;
};

}  // namespace TEV

#endif
