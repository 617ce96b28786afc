// Raw contacts passed through unchanged to the accepter found at their touch-down, and
// mouse-over: a pointer or finger entering, moving over and leaving accepters.
#ifndef KILN_RAW_AND_MOUSEOVER_GESTURES_H
#define KILN_RAW_AND_MOUSEOVER_GESTURES_H

#include "Kiln/Gestures/KilnGesture.h"
#include "Kiln/Gestures/KilnGestureAccepter.h"
#include "Kiln/Gestures/KilnGestureEvents.h"

#include <map>

namespace Kiln {

class RawGesture : public Gesture {
public:
    explicit RawGesture(GestureEngine* engine) : Gesture(engine, FrameUpdate::No) {}

    void processChange(const TouchPointMap& touches, const TouchPoint& change,
                       const GestureDispatcherList& dispatchers) override;
    void reset() override;
    void resetAccepter(GestureAccepter* accepter) override;
    void resetScene(BaseScene* scene) override;

    size_t GetFollowedCount() const { return accepters.size(); }

private:
    void dropEmptyEntries();

    // One entry per contact whose accepter took its start.
    std::map<int, SoftLinkPtr<GestureAccepter>> accepters;
    RawStartGestureEvent startEvent;
    RawMoveGestureEvent moveEvent;
    RawEndGestureEvent endEvent;
};

class MouseoverGesture : public Gesture {
public:
    explicit MouseoverGesture(GestureEngine* engine) : Gesture(engine, FrameUpdate::No) {}

    void processChange(const TouchPointMap& touches, const TouchPoint& change,
                       const GestureDispatcherList& dispatchers) override;
    void reset() override;
    void resetAccepter(GestureAccepter* accepter) override;
    void resetScene(BaseScene* scene) override;

private:
    // One accepter serves all contacts together.
    SoftLinkPtr<GestureAccepter> current;
    MouseoverStartGestureEvent startEvent;
    MouseoverMoveGestureEvent moveEvent;
    MouseoverEndGestureEvent endEvent;
};

}  // namespace Kiln

#endif
