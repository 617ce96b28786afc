// The gesture engine: turns every pointer and touch event of the platform into touch points
// and hands each change to a fixed list of recognisers, which deliver gesture events to
// accepters. It also keeps the dispatchers that find accepters, converts surface pixels to
// virtual coordinates and measures distances in millimetres on the physical screen.
#ifndef KILN_GESTURE_ENGINE_H
#define KILN_GESTURE_ENGINE_H

#include "Kiln/Gestures/KilnGesture.h"
#include "Kiln/Gestures/KilnGestureAccepter.h"

#include <glm/fwd.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace Kiln {

class BaseScene;

class GestureEngine {
public:
    GestureEngine();
    ~GestureEngine();
    GestureEngine(const GestureEngine&) = delete;
    GestureEngine& operator=(const GestureEngine&) = delete;

    // Registers the pointer callbacks of the device's mode and creates the recognisers.
    void init();
    // Destroys recognisers and touch points and unregisters the callbacks.
    void release();
    void update(float ms);

    // Forgets every gesture in progress.
    void reset();
    // Forgets the links to accepters of the scene; null forgets everything.
    void reset(BaseScene* scene);
    // Forgets the links to the accepter.
    void ResetGestures(GestureAccepter* accepter);

    void addDispatcher(GestureDispatcher* dispatcher);
    void removeDispatcher(GestureDispatcher* dispatcher);
    const GestureDispatcherList& GetDispatchers() const { return dispatchers; }

    // The first dispatcher that names an accepter wins and becomes its dispatcher link.
    GestureAccepter* FindAndAssignGestureAccepter(float x, float y, const char* className);

    // Surface pixels to virtual coordinates, in place.
    void ScreenToVirtual(float& x, float& y) const;
    // Millimetres between two virtual points.
    float PhysicalDistance(float x1, float y1, float x2, float y2) const;
    void SetScreenToVirtualMatrix(const glm::mat4x3& matrix);
    void SetDpi(int dpi);
    int GetDpi() const { return dpi; }
    void UpdateVirtualToMilliMeters();
    float GetMilliMetersPerPixel() const { return milliMetersPerPixel; }

    // Touch callbacks when the platform has a touch device, else single-pointer callbacks.
    void SetTabletMode();
    void SetMouseMode();
    bool IsTabletModeAvailable() const;
    bool IsPointerAvailable() const;
    bool IsMultiTouchMode() const { return multiTouchMode; }

    // The input entry point the pointer callbacks feed: one contact's change, surface pixels.
    void processTouchPoint(int32_t touchId, int32_t x, int32_t y, TouchPoint::TouchState state);
    // Counts every contact's change (a hover's move too): a screen that slows down while
    // nobody touches it knows when someone does.
    uint32_t GetInputCount() const { return inputCount; }

    static int32_t multiTouchButtonCB(void* systemData, void* userData);
    static int32_t multiTouchMotionCB(void* systemData, void* userData);
    static int32_t singleTouchButtonCB(void* systemData, void* userData);
    static int32_t singleTouchMotionCB(void* systemData, void* userData);

    const TouchPointMap& GetTouchPoints() const { return touchPoints; }
    const TouchPoint* GetHoverPoint() const { return hoverPoint.get(); }
    size_t GetGestureCount() const { return gestures.size(); }
    Gesture* GetGesture(size_t index) const { return index < gestures.size() ? gestures[index].get() : nullptr; }

    // Tests: switch the mode flag without touching the platform's registrations, and add a
    // recogniser of their own at the end of the list (the engine owns it).
    void SetMultiTouchMode_internal(bool on) { multiTouchMode = on; }
    void AddGesture_internal(Gesture* gesture);

private:
    void registerCallbacks(bool multiTouch);
    void unregisterCallbacks(bool multiTouch);
    void notifyGestures(const TouchPoint& change);

    TouchPointMap touchPoints;
    std::unique_ptr<TouchPoint> hoverPoint;
    void addGesture(Gesture* gesture);

    std::vector<std::unique_ptr<Gesture>> gestures;
    // Those of `gestures` with a frame update, in the same order.
    std::vector<Gesture*> frameUpdated;
    GestureDispatcherList dispatchers;
    // Columns of three rows: x' = m[0][0] x + m[1][0] y + m[3][0], likewise for y'.
    float matrix[4][3];
    int dpi = 150;
    float milliMetersPerPixel = 0.0f;
    bool multiTouchMode = false;
    uint32_t inputCount = 0;
};

}  // namespace Kiln

#endif
