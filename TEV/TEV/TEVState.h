// A state of a game session's state stack: the build and flight phases derive from it.
#ifndef TEV_STATE_H
#define TEV_STATE_H

#include "Kiln/KilnRefCount.h"

namespace Kiln {
class GestureEvent;
}

namespace TEV {

class Component;

class State : public Kiln::RefCount {
public:
    ~State() override = default;

    // Divides the frame time of time-scaled effects (the pulsing visual state) while this
    // state is current.
    virtual float GetTimeFactor() const { return timeFactor; }
    void SetTimeFactor(float factor) { timeFactor = factor; }

    // A gesture the state handles before the scene does.
    virtual bool ProcessSpecialEvent(Ptr<Component>, const Kiln::GestureEvent*) { return false; }
    // A gesture on a component while this state is current.
    virtual bool ProcessEvent(Ptr<Component>, const Kiln::GestureEvent*) { return false; }

protected:
    float timeFactor = 1.0f;
};

}  // namespace TEV

#endif
