// Single touches: the raw life of a contact (touch start, move, end), taps, double taps,
// holds and drags, and at every touch-down a chance for the on-screen keyboard to close.
// Distances are millimetres on the physical screen; times are sums of the frame times.
#ifndef KILN_BASIC_GESTURE_H
#define KILN_BASIC_GESTURE_H

#include "Kiln/Gestures/KilnGesture.h"
#include "Kiln/Gestures/KilnGestureAccepter.h"
#include "Kiln/Gestures/KilnGestureEvents.h"

namespace Kiln {

class BasicGesture : public Gesture {
public:
    static constexpr int kSlots = 3;
    // A new touch-down this close to a contact that waits for its second tap is that tap.
    static constexpr float kSecondTapRadiusMm = 8.0f;
    // Moving farther ends any tap, double tap or hold and lets a waiting drag start.
    static constexpr float kMoveThresholdMm = 5.0f;
    static constexpr float kDoubleTapWaitMs = 300.0f;
    static constexpr float kTapLimitMs = 500.0f;
    static constexpr float kHoldTimeMs = 1000.0f;

    struct TouchData {
        // Touch id -1, positions and time 0, flags off, links released.
        void Reset();

        int32_t touchId = -1;
        float startX = 0.0f;
        float startY = 0.0f;
        // Since touch-down; while waiting for a second tap, since the first tap's release.
        float time = 0.0f;
        SoftLinkPtr<GestureAccepter> touchAccepter;
        SoftLinkPtr<GestureAccepter> tapAccepter;
        bool waitingForSecondTap = false;
        bool secondTap = false;
        SoftLinkPtr<GestureAccepter> doubleTapAccepter;
        SoftLinkPtr<GestureAccepter> holdAccepter;
        SoftLinkPtr<GestureAccepter> dragAccepter;
        bool dragging = false;
        float lastX = 0.0f;
        float lastY = 0.0f;
    };

    explicit BasicGesture(GestureEngine* engine) : Gesture(engine) {}
    ~BasicGesture() override;

    void processChange(const TouchPointMap& touches, const TouchPoint& change,
                       const GestureDispatcherList& dispatchers) override;
    // Requested during one of this recogniser's deliveries, it runs once that delivery ends.
    void reset() override;
    void resetAccepter(GestureAccepter* accepter) override;
    void resetScene(BaseScene* scene) override;
    void update(float ms) override;

    // While suspended, resets wait; lifting the suspension performs a pending one.
    void SuspendReset(bool suspend);
    // With singleTouchOnly, nothing is delivered while two or more fingers are down.
    bool ProcessGestureEvent(GestureAccepter* accepter, const GestureEvent* event, bool singleTouchOnly);
    // Frees a slot; the last used slot moves into its place.
    void RemoveTouchData(int index);

    const TouchData& GetSlot(int index) const { return slots[index]; }
    int GetSlotCount() const { return slotCount; }
    int GetFingersDown() const { return fingersDown; }

private:
    void processChangeInternal(const TouchPoint& change, const GestureDispatcherList& dispatchers);
    // The steps of a change: a finger down, or a move or lift of a tracked finger.
    void processDown(int32_t id, float x, float y, const GestureDispatcherList& dispatchers);
    void cancelSingleFingerGestures();
    // The slot a new finger takes (a waiting double tap's, else a free one); -1 when full.
    int slotForDown(int32_t id, float x, float y);
    // True when the touch went to closing the virtual keyboard and nothing else.
    bool onlyClosesKeyboard(float x, float y, const GestureDispatcherList& dispatchers);
    void beginTouch(int index, int32_t id, float x, float y);
    void processMoveOrUp(int32_t id, float x, float y, bool up);
    // The finger moved beyond the tap threshold: no tap, double tap or hold any more.
    void leaveTapReach(TouchData& slot);
    void moveDrag(TouchData& slot, int32_t id, float x, float y);
    void endTouch(TouchData& slot, int32_t id, float x, float y);
    void updateInternal(float ms);
    void resetNow();
    static bool anyLinkAlive(const TouchData& slot);
    // The drag that waited for the finger to leave the tap's reach, from the down position.
    void startWaitingDrag(TouchData& slot);

    TouchData slots[kSlots];
    int slotCount = 0;
    int fingersDown = 0;
    bool inDelivery = false;
    bool resetPending = false;

    TouchStartGestureEvent touchStartEvent;
    TouchMoveGestureEvent touchMoveEvent;
    TouchEndGestureEvent touchEndEvent;
    TapGestureEvent tapEvent;
    DoubleTapGestureEvent doubleTapEvent;
    HoldGestureEvent holdEvent;
    DragStartGestureEvent dragStartEvent;
    DragMoveGestureEvent dragMoveEvent;
    DragEndGestureEvent dragEndEvent;
    PreventKeyboardCloseEvent preventKeyboardCloseEvent;
};

}  // namespace Kiln

#endif
