// A state of a game session's state stack: the build and flight phases derive from it.
#ifndef TEV_STATE_H
#define TEV_STATE_H

#include "Kiln/KilnRefCount.h"

namespace TEV {

class State : public Kiln::RefCount {
public:
    ~State() override = default;

    // Divides the frame time of time-scaled effects (the pulsing visual state) while this
    // state is current.
    virtual float GetTimeFactor() const { return timeFactor; }
    void SetTimeFactor(float factor) { timeFactor = factor; }

protected:
    float timeFactor = 1.0f;
};

}  // namespace TEV

#endif
