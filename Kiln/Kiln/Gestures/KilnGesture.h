// A gesture recogniser: the engine hands it every touch change and, when it asks for them,
// the frame updates, and it delivers gesture events to the accepters that take them.
// Recognisers hold accepters only through soft links, so an accepter destroyed mid-gesture
// just stops receiving.
#ifndef KILN_GESTURE_H
#define KILN_GESTURE_H

#include "Kiln/KilnSoftLink.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Kiln {

class BaseScene;
class GestureAccepter;
class GestureDispatcher;
class GestureEngine;
class GestureEvent;

// One contact, in surface pixels with the origin top left.
class TouchPoint {
public:
    enum TouchState : int32_t {
        TOUCH_DOWN = 0,
        TOUCH_MOVED = 1,
        TOUCH_UP = 2,
        TOUCH_WHEEL_UP = 3,
        TOUCH_WHEEL_DOWN = 4,
    };

    // The platform's touch number, a button-derived id for the mouse, -1 for the hover point.
    int32_t touchId = -1;
    int32_t x = 0;
    int32_t y = 0;
    TouchState state = TOUCH_DOWN;
};

using TouchPointMap = std::map<int, std::unique_ptr<TouchPoint>>;
using GestureDispatcherList = std::vector<GestureDispatcher*>;

class Gesture {
public:
    // Whether the recogniser has work of its own in every frame (a hold that times out): the
    // engine's frame update leaves out those that keep the base's update, which does nothing.
    enum class FrameUpdate : bool { No, Yes };

    explicit Gesture(GestureEngine* engine, FrameUpdate frameUpdate = FrameUpdate::Yes)
        : engine(engine), frameUpdate(frameUpdate)
    {
    }
    virtual ~Gesture();

    // One touch change; the map holds the contacts that are down (a new one already, a
    // lifting one still).
    virtual void processChange(const TouchPointMap& touches, const TouchPoint& change,
                               const GestureDispatcherList& dispatchers) = 0;
    // Forgets every gesture in progress.
    virtual void reset() = 0;
    virtual void resetAccepter(GestureAccepter* accepter) = 0;
    virtual void resetScene(BaseScene* scene) = 0;
    // Once a frame, unless the recogniser was made with FrameUpdate::No; the base does nothing.
    virtual void update(float ms);

    // Through the accepter's dispatcher; false without an accepter or a living dispatcher.
    static bool ProcessGestureEvent(GestureAccepter* accepter, const GestureEvent* event);
    // Clears the link when it points at the accepter; with null, when its target has died.
    static void resetA(SoftLinkPtr<GestureAccepter>& link, GestureAccepter* accepter);
    // Clears the link when its living target was found in the scene.
    static void resetS(SoftLinkPtr<GestureAccepter>& link, BaseScene* scene);

    GestureEngine* engine;
    const FrameUpdate frameUpdate;
};

}  // namespace Kiln

#endif
