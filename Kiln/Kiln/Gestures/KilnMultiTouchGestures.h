// Recognisers that follow more than one finger: multi-point drags of the centroid of all
// contacts (surface pixels), a tap of a second finger while the first holds something, and
// two-finger pinches.
#ifndef KILN_MULTI_TOUCH_GESTURES_H
#define KILN_MULTI_TOUCH_GESTURES_H

#include "Kiln/Gestures/KilnGesture.h"
#include "Kiln/Gestures/KilnGestureAccepter.h"
#include "Kiln/Gestures/KilnGestureEvents.h"

#include <unordered_map>

namespace Kiln {

// One contact as the platform reports it, in surface pixels.
struct TouchData {
    float x = 0.0f;
    float y = 0.0f;
    float previousX = 0.0f;
    float previousY = 0.0f;
};

// Keeps every contact and their centroid, and turns changes into births, moves and deaths.
class StandardDynamicGesture : public Gesture {
public:
    explicit StandardDynamicGesture(GestureEngine* engine) : Gesture(engine, FrameUpdate::No) {}
    ~StandardDynamicGesture() override;

    void processChange(const TouchPointMap& touches, const TouchPoint& change,
                       const GestureDispatcherList& dispatchers) override;

    // At the touch point's position, with the previous position 0, 0.
    virtual TouchData* createTouchData(const TouchPoint& point);
    virtual void processBirth(TouchData data, const GestureDispatcherList& dispatchers) = 0;
    virtual void processMove(TouchData data, const GestureDispatcherList& dispatchers) = 0;
    virtual void processDeath(TouchData data, const GestureDispatcherList& dispatchers) = 0;
    virtual void handleBirth(TouchPoint point, const GestureDispatcherList& dispatchers);
    virtual void handleMove(TouchPoint point, const GestureDispatcherList& dispatchers);
    virtual void handleDeath(TouchPoint point, const GestureDispatcherList& dispatchers);

    size_t GetContactCount() const { return contacts.size(); }
    float GetCentroidX() const { return centroidX; }
    float GetCentroidY() const { return centroidY; }

protected:
    void recomputeCentroid();

    std::unordered_map<int, std::unique_ptr<TouchData>> contacts;
    double sumX = 0.0;
    double sumY = 0.0;
    float previousCentroidX = 0.0f;
    float previousCentroidY = 0.0f;
    float centroidX = 0.0f;
    float centroidY = 0.0f;
};

class MultiPointDragGesture : public StandardDynamicGesture {
public:
    explicit MultiPointDragGesture(GestureEngine* engine) : StandardDynamicGesture(engine) {}

    void processBirth(TouchData data, const GestureDispatcherList& dispatchers) override;
    void processMove(TouchData data, const GestureDispatcherList& dispatchers) override;
    void processDeath(TouchData data, const GestureDispatcherList& dispatchers) override;
    void reset() override;
    void resetAccepter(GestureAccepter* accepter) override;
    void resetScene(BaseScene* scene) override;

    void adjustOffset();
    void updateOffsetCentroid();
    // A move event at (x, y) with the offset; a refusal or a vanished accepter ends the link.
    void notifyReceiver(float x, float y);

    bool IsRunning() const { return running; }

private:
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float offsetCentroidX = 0.0f;
    float offsetCentroidY = 0.0f;
    bool running = false;
    SoftLinkPtr<GestureAccepter> accepter;
    MultiPointDragStartGestureEvent startEvent;
    MultiPointDragMoveGestureEvent moveEvent;
    MultiPointDragEndGestureEvent endEvent;
};

// A first finger holds an accepter; a second finger's touch-down and release make the gesture.
class DragAndSomethingRotateGesture : public Gesture {
public:
    // A tap lasting this long or longer is no tap.
    static constexpr int64_t kTapTimeLimitMs = 1000;
    // A movement below this on an axis counts as none.
    static constexpr int32_t kMovementLimitPixels = 26;

    enum State { IDLE = 0, ONE_FINGER = 1, TWO_FINGERS = 2 };

    explicit DragAndSomethingRotateGesture(GestureEngine* engine) : Gesture(engine, FrameUpdate::No) {}

    void processChange(const TouchPointMap& touches, const TouchPoint& change,
                       const GestureDispatcherList& dispatchers) override;
    void reset() override;
    void resetAccepter(GestureAccepter* accepter) override;
    void resetScene(BaseScene* scene) override;
    // The second finger has lifted.
    virtual void HandleGesture(const TouchPoint& release) = 0;

    int64_t CurrentMillis() const;
    State GetState() const { return state; }

protected:
    SoftLinkPtr<GestureAccepter> accepter;
    DragTapRotateGestureEvent event;
    State state = IDLE;
    TouchPoint firstContact;
    TouchPoint secondContact;
    int64_t secondContactTime = -1;
};

class DragTapRotateGesture : public DragAndSomethingRotateGesture {
public:
    explicit DragTapRotateGesture(GestureEngine* engine) : DragAndSomethingRotateGesture(engine) {}
    void HandleGesture(const TouchPoint& release) override;
};

class PinchGesture : public Gesture {
public:
    enum State { IDLE = 0, ONE_FINGER = 1, PINCHING = 2, WAITING_FOR_LIFT = 3 };

    explicit PinchGesture(GestureEngine* engine) : Gesture(engine, FrameUpdate::No) {}

    void processChange(const TouchPointMap& touches, const TouchPoint& change,
                       const GestureDispatcherList& dispatchers) override;
    // Releases the accepter only; the state and the count stay.
    void reset() override;
    void resetAccepter(GestureAccepter* accepter) override;
    void resetScene(BaseScene* scene) override;

    float GetFingersDistance() const;
    bool SendStartEvent();
    bool SendMoveEvent();
    bool SendEndEvent();

    State GetState() const { return state; }
    int GetFingersDown() const { return fingersDown; }

private:
    bool accepterReachable();

    SoftLinkPtr<GestureAccepter> accepter;
    int32_t firstId = -1;
    int32_t secondId = -1;
    float firstX = 0.0f;
    float firstY = 0.0f;
    float secondX = 0.0f;
    float secondY = 0.0f;
    int fingersDown = 0;
    State state = IDLE;
    float startDistance = 0.0f;
    PinchStartGestureEvent startEvent;
    PinchMoveGestureEvent moveEvent;
    PinchEndGestureEvent endEvent;
};

}  // namespace Kiln

#endif
