// A gesture engine with its eight recognisers fed straight through its input entry point,
// a dispatcher of rectangular accepters that logs every delivery as text, and a virtual
// platform clock. DPI 254 with the identity matrix makes one pixel 0.1 mm, so 5 mm is 50
// pixels and 8 mm is 80.
#ifndef SKELDON_TESTS_KILN_GESTURE_TEST_FIXTURE_H
#define SKELDON_TESTS_KILN_GESTURE_TEST_FIXTURE_H

#include "FakeClock.h"

#include "Kiln/Gestures/KilnGestureEngine.h"
#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnSingleton.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gesture_test {

using Kiln::GestureEvent;

template <class T>
const T* as(const GestureEvent* e)
{
    // This compares the addresses of the names, not their text, and matches only the event's exact
    // class: asking for a base class gives null, where Is() could be used instead.
    return e->GetTEVClassName() == T::CLASS_NAME ? static_cast<const T*>(e) : nullptr;
}

// Each of these helpers writes to the buffer only if the event is of class T, and tells whether it
// was, so that calls can be chained until one matches.
template <class T>
bool describePoint(const GestureEvent* e, char* b, size_t n)
{
    const T* p = as<T>(e);
    if (p)
        std::snprintf(b, n, "%s %d %g,%g", T::CLASS_NAME, p->touchId, p->x, p->y);
    return p != nullptr;
}

template <class T>
bool describeTap(const GestureEvent* e, char* b, size_t n)
{
    const T* p = as<T>(e);
    if (p)
        std::snprintf(b, n, "%s %g,%g", T::CLASS_NAME, p->x, p->y);
    return p != nullptr;
}

// The number after the class name is the count of touches here, not a touch id.
template <class T>
bool describeMultiPoint(const GestureEvent* e, char* b, size_t n)
{
    const T* p = as<T>(e);
    if (p)
        std::snprintf(b, n, "%s %d %g,%g", T::CLASS_NAME, p->numTouches, p->x, p->y);
    return p != nullptr;
}

template <class T>
bool describePinch(const GestureEvent* e, char* b, size_t n)
{
    const T* p = as<T>(e);
    if (p)
        std::snprintf(b, n, "%s %g,%g %g", T::CLASS_NAME, p->centerX, p->centerY, p->distanceChange);
    return p != nullptr;
}

// One line per event: class name and fields, e.g. "TapGestureEvent 10,20".
inline std::string describe(const GestureEvent* e)
{
    using namespace Kiln;
    char b[160];
    const size_t n = sizeof b;
    // The bare name goes in first, so a class with no format of its own still gives a readable
    // line, such as "PreventKeyboardCloseEvent".
    std::snprintf(b, n, "%s", e->GetTEVClassName());
    // The chain stops at the first match. %g drops trailing zeros, so a coordinate of 100.0 is
    // logged as "100", which is how the expected logs are written.
    if (describePoint<TouchStartGestureEvent>(e, b, n) || describePoint<TouchMoveGestureEvent>(e, b, n) ||
        describePoint<TouchEndGestureEvent>(e, b, n) || describePoint<DragStartGestureEvent>(e, b, n) ||
        describePoint<DragEndGestureEvent>(e, b, n) || describePoint<RawStartGestureEvent>(e, b, n) ||
        describePoint<RawMoveGestureEvent>(e, b, n) || describePoint<RawEndGestureEvent>(e, b, n) ||
        describePoint<MouseoverStartGestureEvent>(e, b, n) || describePoint<MouseoverMoveGestureEvent>(e, b, n) ||
        describePoint<MouseoverEndGestureEvent>(e, b, n) || describeTap<TapGestureEvent>(e, b, n) ||
        describeTap<DoubleTapGestureEvent>(e, b, n) || describeTap<HoldGestureEvent>(e, b, n) ||
        describeTap<ScrollUpGestureEvent>(e, b, n) || describeTap<ScrollDownGestureEvent>(e, b, n) ||
        describeMultiPoint<MultiPointDragStartGestureEvent>(e, b, n) ||
        describeMultiPoint<MultiPointDragEndGestureEvent>(e, b, n) || describePinch<PinchMoveGestureEvent>(e, b, n) ||
        describePinch<PinchEndGestureEvent>(e, b, n))
        return b;
    // These classes have fields that fit none of the helpers. If none matches either, the buffer
    // still holds the name alone.
    if (const auto* p = as<DragMoveGestureEvent>(e))
        std::snprintf(b, n, "%s %d %g,%g %g,%g", p->CLASS_NAME, p->touchId, p->x, p->y, p->dx, p->dy);
    else if (const auto* p = as<MultiPointDragMoveGestureEvent>(e))
        std::snprintf(b, n, "%s %d %g,%g %g,%g", p->CLASS_NAME, p->numTouches, p->x, p->y, p->dx, p->dy);
    else if (const auto* p = as<PinchStartGestureEvent>(e))
        std::snprintf(b, n, "%s %g,%g", p->CLASS_NAME, p->centerX, p->centerY);
    else if (const auto* p = as<DragTapRotateGestureEvent>(e))
        std::snprintf(b, n, "%s %d %g,%g %g,%g", p->CLASS_NAME, (int)p->rotation, p->x1, p->y1, p->x2, p->y2);
    else if (const auto* p = as<SwipeGestureEvent>(e))
        std::snprintf(b, n, "%s %g,%g %g,%g", p->CLASS_NAME, p->startX, p->startY, p->endX, p->endY);
    return b;
}

// An accepter over a rectangle of virtual space; answers true unless told otherwise.
class Accepter : public Kiln::GestureAccepter {
public:
    Accepter(std::string name, float x0, float y0, float x1, float y1)
        : name(std::move(name)), x0(x0), y0(y0), x1(x1), y1(y1)
    {
    }
    // The right and bottom edges are outside, so accepters over 0 to 100 and 100 to 200 don't
    // overlap: x = 100 belongs to the second.
    bool contains(float x, float y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }

    std::string name;
    float x0, y0, x1, y1;
    // Consulted for every delivery; true takes the event.
    std::function<bool(const GestureEvent*)> answer;
};

class Dispatcher : public Kiln::GestureDispatcher {
public:
    // Later accepters lie on top of earlier ones.
    Kiln::GestureAccepter* GetGestureAccepter(float x, float y, const char* className) override
    {
        lookups.push_back(className);
        // The test comes before the decrement, so the unsigned index visits size - 1 down to 0 and
        // an empty list is skipped.
        for (size_t i = accepters.size(); i-- > 0;) {
            Accepter* a = accepters[i];
            // An accepter that neither takes nor blocks the class is looked through to the one
            // below. One that only blocks ends the search with null, so nothing beneath it is
            // found.
            if (a->contains(x, y) && (a->IsAcceptingEvent(className, x, y) || a->IsBlockingEvent(className)))
                return a->IsAcceptingEvent(className, x, y) ? a : nullptr;
        }
        return nullptr;
    }
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const GestureEvent* event) override
    {
        // The cast holds because GetGestureAccepter hands out only accepters from this
        // dispatcher's own list.
        Accepter* a = static_cast<Accepter*>(accepter);
        // Logging comes before the answer, so refused events show up in the log too.
        log.push_back(a->name + " " + describe(event));
        return a->answer ? a->answer(event) : true;
    }
    // The result says whether a keyboard was really open. Calls are counted even when there was
    // nothing to close.
    bool CloseVirtualKeyboard() override
    {
        ++keyboardCloseCalls;
        const bool wasOpen = keyboardOpen;
        keyboardOpen = false;
        return wasOpen;
    }

    // These pointers are not owned; the fixture's `owned` has to keep each accepter alive while it
    // is listed here.
    std::vector<Accepter*> accepters;
    std::vector<std::string> log;
    std::vector<const char*> lookups;
    bool keyboardOpen = false;
    int keyboardCloseCalls = 0;
};

class GestureFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is replaced before the engine exists and put back only after the engine is
        // destroyed, so the engine runs on virtual time throughout.
        FakeClock::install();
        engine = Kiln::Singleton<Kiln::GestureEngine>::CreateInstance();
        engine->init();
        // Tests of the mouse have to switch this off again themselves.
        engine->SetMultiTouchMode_internal(true);
        engine->SetDpi(254);
        engine->addDispatcher(&dispatcher);
    }
    void TearDown() override
    {
        // The engine was given a pointer to the dispatcher member, so it goes here, while that
        // member still exists.
        Kiln::Singleton<Kiln::GestureEngine>::DestroyInstance();
        engine = nullptr;
        FakeClock::uninstall();
    }

    // An accepter of the listed classes, on top of those made before.
    Accepter& accepter(const std::string& name, std::initializer_list<const char*> classes, float x0 = 0, float y0 = 0,
                       float x1 = 10000, float y1 = 10000)
    {
        // Each accepter has its own allocation, so the returned reference and the dispatcher's
        // pointer stay valid when the vector grows.
        owned.push_back(std::make_unique<Accepter>(name, x0, y0, x1, y1));
        for (const char* c : classes)
            owned.back()->SetAcceptingEvent(c);
        dispatcher.accepters.push_back(owned.back().get());
        return *owned.back();
    }

    // These three feed the engine directly and move neither the clock nor a frame, so contacts
    // sent in a row share one time.
    void down(int id, int x, int y) { engine->processTouchPoint(id, x, y, Kiln::TouchPoint::TOUCH_DOWN); }
    void move(int id, int x, int y) { engine->processTouchPoint(id, x, y, Kiln::TouchPoint::TOUCH_MOVED); }
    void up(int id, int x, int y) { engine->processTouchPoint(id, x, y, Kiln::TouchPoint::TOUCH_UP); }
    // Frame updates of 10 ms, with the platform clock moving along.
    void wait(int ms)
    {
        // The last frame takes the remainder, so 25 ms runs as 10, 10 and 5, and 0 runs no frame.
        while (ms > 0) {
            const int step = ms < 10 ? ms : 10;
            // The clock moves first, so that the update already sees the time at the end of its
            // step.
            FakeClock::advanceMs((uint64_t)step);
            engine->update((float)step);
            ms -= step;
        }
    }
    std::vector<std::string> takeLog()
    {
        std::vector<std::string> out;
        // Swapping also empties the dispatcher's log, so each check sees only what was delivered
        // since the one before.
        out.swap(dispatcher.log);
        return out;
    }

    // This is the singleton's instance, valid from SetUp to TearDown.
    Kiln::GestureEngine* engine = nullptr;
    Dispatcher dispatcher;
    std::vector<std::unique_ptr<Accepter>> owned;
};

using Log = std::vector<std::string>;

}  // namespace gesture_test

#endif
