// Pointer and touch: window-system mouse, wheel and finger events through the frame pump
// into button and touch states, touch numbers and the five callbacks.
#include "PlatformFixture.h"
#include "TraceCapture.h"

#include "IwDebug.h"
#include "s3eDebug.h"
#include "s3eDevice.h"
#include "s3eError.h"
#include "s3ePointer.h"
#include "s3eSurface.h"
#include "s3eWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// One list shared by the five callbacks, so the order of records across different event kinds can
// be checked. As a function-local static it is built on first use and lasts from test to test.
std::vector<std::string>& records()
{
    static std::vector<std::string> r;
    return r;
}

// Takes five integers whatever the format uses; snprintf ignores the surplus, so "wheel %d" needs
// just the first. Text beyond 127 characters would be cut.
std::string format(const char* fmt, int a = 0, int b = 0, int c = 0, int d = 0, int e = 0)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, a, b, c, d, e);
    return buf;
}

// The system hands the event over as a void pointer, and its real type follows from the callback
// it was registered for. Registering this function for another event would misread the data.
int32 onButton(void* data, void*)
{
    const auto* e = static_cast<s3ePointerEvent*>(data);
    records().push_back(format("button %d %d (%d,%d) p%d", e->m_Button, e->m_Pressed, e->m_x, e->m_y, e->m_Pressure));
    return 0;
}
int32 onMotion(void* data, void*)
{
    const auto* e = static_cast<s3ePointerMotionEvent*>(data);
    records().push_back(format("motion (%d,%d) p%d", e->m_x, e->m_y, e->m_Pressure));
    return 0;
}
int32 onTouch(void* data, void*)
{
    const auto* e = static_cast<s3ePointerTouchEvent*>(data);
    records().push_back(format("touch %d %d (%d,%d) p%d", e->m_TouchID, e->m_Pressed, e->m_x, e->m_y, e->m_Pressure));
    return 0;
}
// The prefix "tmove" keeps finger moves apart from the pointer's own "motion" records, since one
// finger move can cause both.
int32 onTouchMotion(void* data, void*)
{
    const auto* e = static_cast<s3ePointerTouchMotionEvent*>(data);
    records().push_back(format("tmove %d (%d,%d) p%d", e->m_TouchID, e->m_x, e->m_y, e->m_Pressure));
    return 0;
}
int32 onWheel(void* data, void*)
{
    records().push_back(format("wheel %d", static_cast<s3ePointerWheelChangedEvent*>(data)->m_WheelChange));
    return 0;
}

class PointerTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        // Finger positions scale by the surface, so these tests need a window.
        bringUpWindow(320, 240);
        // A failed ASSERT inside a helper leaves just that helper, so the failure has to be
        // checked here before the rest of the setup runs.
        if (HasFatalFailure())
            return;
        records().clear();
        ASSERT_EQ(s3ePointerRegister(S3E_POINTER_BUTTON_EVENT, onButton, nullptr), S3E_RESULT_SUCCESS);
        ASSERT_EQ(s3ePointerRegister(S3E_POINTER_MOTION_EVENT, onMotion, nullptr), S3E_RESULT_SUCCESS);
        ASSERT_EQ(s3ePointerRegister(S3E_POINTER_TOUCH_EVENT, onTouch, nullptr), S3E_RESULT_SUCCESS);
        ASSERT_EQ(s3ePointerRegister(S3E_POINTER_TOUCH_MOTION_EVENT, onTouchMotion, nullptr), S3E_RESULT_SUCCESS);
        ASSERT_EQ(s3ePointerRegister(S3E_POINTER_WHEEL_CHANGED_EVENT, onWheel, nullptr), S3E_RESULT_SUCCESS);
        // Read back instead of assuming 320 by 240, because the surface may come out at another
        // size and the expected positions are worked out from it.
        width = s3eSurfaceGetWidth();
        height = s3eSurfaceGetHeight();
        ratio = s3eSurfaceToWindowRatio();
        ASSERT_GT(width, 0);
        ASSERT_GT(height, 0);
    }

    // Runs a full pass of the frame pump: events in, callbacks out.
    static void pump()
    {
        // The clock is a fake one and has to be moved by hand before the yield.
        FakeClock::advanceMs(20);
        s3eDeviceYield(0);
    }
    // Callbacks fire during pump(), but the states and positions that a program polls change in
    // this step. Tests therefore push events, pump, and then call frame() before reading a state.
    static void frame() { s3ePointerUpdate(); }

    void mouseButton(Uint8 button, bool down, int x, int y)
    {
        // Zeroed first, so that fields not set below hold no stray values. SDL copies the event
        // into its queue, so the local may go out of scope afterwards.
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    void mouseMove(int x, int y)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }
    void wheel(int y)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        // In SDL a positive y is a turn away from the user, which the wheel test expects as the
        // wheel-up button.
        e.wheel.y = y;
        SDL_PushEvent(&e);
    }
    // Fingers are placed by normalised position; px/py give the expected surface pixel.
    void finger(Uint32 type, SDL_FingerID id, float x, float y, float pressure = 0.0f)
    {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.pressure = pressure;
        SDL_PushEvent(&e);
    }
    // Rounds to the nearest pixel: on a surface 320 wide, 0.25 gives 80 and 0.1 gives 32.
    int px(float x) const { return (int)std::lround(x * width); }
    int py(float y) const { return (int)std::lround(y * height); }
    // Mouse events come in window units, not as fractions, so they scale by the surface-to-window
    // ratio. With a ratio of 1.5, 15 becomes 22.5 and rounds to 23.
    int mx(int x) const { return (int)std::lround(x * ratio); }

    // Hands over the records and empties the list, so each check covers what happened since the
    // previous one. Called without using the result, it discards setup noise.
    std::vector<std::string> take()
    {
        std::vector<std::string> r = records();
        records().clear();
        return r;
    }

    int32 width = 0, height = 0;
    float ratio = 1.0f;
};

TEST_F(PointerTest, MouseButtonsAdvanceOncePerFrame)
{
    struct Case {
        Uint8 sdlButton;
        s3ePointerButton button;
    };
    // The first extra mouse button shares the select button with the left one. Its row works
    // because the left button's round has already ended in the up state.
    const Case cases[] = {{SDL_BUTTON_LEFT, S3E_POINTER_BUTTON_SELECT},
                          {SDL_BUTTON_RIGHT, S3E_POINTER_BUTTON_RIGHTMOUSE},
                          {SDL_BUTTON_MIDDLE, S3E_POINTER_BUTTON_MIDDLEMOUSE},
                          {SDL_BUTTON_X1, S3E_POINTER_BUTTON_SELECT}};
    int x = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE((int)c.sdlButton);
        // A new x for each round, 15, 20, 25 and 30, so that each press also brings a motion
        // record.
        x += 5;
        mouseButton(c.sdlButton, true, x, 20);
        pump();
        EXPECT_EQ(s3ePointerGetState(c.button), S3E_POINTER_STATE_UP) << "input shows only after the frame step";
        frame();
        EXPECT_EQ(s3ePointerGetState(c.button), S3E_POINTER_STATE_PRESSED);
        EXPECT_EQ(s3ePointerGetX(), mx(x));
        EXPECT_EQ(s3ePointerGetY(), mx(20));
        // With no new input, the next step turns pressed into down; the release below goes from
        // released to up in the same way.
        frame();
        EXPECT_EQ(s3ePointerGetState(c.button), S3E_POINTER_STATE_DOWN);
        mouseButton(c.sdlButton, false, x, 20);
        pump();
        frame();
        EXPECT_EQ(s3ePointerGetState(c.button), S3E_POINTER_STATE_RELEASED);
        frame();
        EXPECT_EQ(s3ePointerGetState(c.button), S3E_POINTER_STATE_UP);
        // The release happens at the same spot, so there is no second motion record. Mouse motion
        // carries pressure -1, while button records carry 0.
        const std::vector<std::string> expected = {
            format("motion (%d,%d) p-1", mx(x), mx(20)),
            format("button %d 1 (%d,%d) p0", c.button, mx(x), mx(20)),
            format("button %d 0 (%d,%d) p0", c.button, mx(x), mx(20)),
        };
        EXPECT_EQ(take(), expected);
    }
}

TEST_F(PointerTest, EdgesWithinOneFrameCombine)
{
    // Pressed and released: 6; pressed, released and pressed again: 7.
    mouseButton(SDL_BUTTON_LEFT, true, 5, 5);
    // All five events are taken in by one pump, so both buttons have several edges waiting when
    // the frame step runs.
    mouseButton(SDL_BUTTON_LEFT, false, 5, 5);
    mouseButton(SDL_BUTTON_RIGHT, true, 5, 5);
    mouseButton(SDL_BUTTON_RIGHT, false, 5, 5);
    mouseButton(SDL_BUTTON_RIGHT, true, 5, 5);
    pump();
    frame();
    EXPECT_EQ((int)s3ePointerGetState(S3E_POINTER_BUTTON_SELECT), 6);
    EXPECT_EQ((int)s3ePointerGetState(S3E_POINTER_BUTTON_RIGHTMOUSE), 7);
    // The edges last for one step. After it the final level remains: 6 ended released and reads
    // up, 7 ended pressed and reads down.
    frame();
    EXPECT_EQ(s3ePointerGetState(S3E_POINTER_BUTTON_SELECT), S3E_POINTER_STATE_UP);
    EXPECT_EQ(s3ePointerGetState(S3E_POINTER_BUTTON_RIGHTMOUSE), S3E_POINTER_STATE_DOWN);
}

TEST_F(PointerTest, SecondDownIsSilentButALoneReleaseIsReported)
{
    mouseButton(SDL_BUTTON_LEFT, true, 5, 5);
    mouseButton(SDL_BUTTON_LEFT, true, 5, 5);
    // The right button was not down before, yet its release is still reported and shows as
    // released after the frame step.
    mouseButton(SDL_BUTTON_RIGHT, false, 5, 5);
    pump();
    frame();
    // Three events at one spot give a single motion record, and the second left press adds
    // nothing.
    EXPECT_EQ(take(), (std::vector<std::string>{format("motion (%d,%d) p-1", mx(5), mx(5)),
                                                format("button 0 1 (%d,%d) p0", mx(5), mx(5)),
                                                format("button 1 0 (%d,%d) p0", mx(5), mx(5))}));
    EXPECT_EQ(s3ePointerGetState(S3E_POINTER_BUTTON_RIGHTMOUSE), S3E_POINTER_STATE_RELEASED);
}

TEST_F(PointerTest, MotionIsReportedOnlyWhenThePointerMovesAndNeverNegative)
{
    mouseMove(30, 40);
    mouseMove(30, 40);
    // A negative position is held at 0, so this counts as a move from x 30 to x 0 with y
    // unchanged.
    mouseMove(-7, 40);
    pump();
    EXPECT_EQ(take(), (std::vector<std::string>{format("motion (%d,%d) p-1", mx(30), mx(40)),
                                                format("motion (0,%d) p-1", mx(40))}));
    frame();
    EXPECT_EQ(s3ePointerGetX(), 0);
    EXPECT_EQ(s3ePointerGetY(), mx(40));
    // A pointer moved by the mouse reads pressure -1, the same value as in its motion records.
    EXPECT_EQ(s3ePointerGetPressure(), -1);
}

TEST_F(PointerTest, AWheelNotchIsAPressAndReleaseOfAWheelButton)
{
    mouseMove(8, 9);
    pump();
    // Drops the motion record, leaving the pointer at a known place for the wheel records below.
    take();
    wheel(1);
    // Two steps in a single event still give one press and release; the sign picks the button and
    // the amount is not passed on.
    wheel(-2);
    pump();
    const int x = mx(8), y = mx(9);
    EXPECT_EQ(take(),
              (std::vector<std::string>{format("button 3 1 (%d,%d) p0", x, y), format("button 3 0 (%d,%d) p0", x, y),
                                        format("button 4 1 (%d,%d) p0", x, y), format("button 4 0 (%d,%d) p0", x, y)}))
        << "no wheel-change record: the pump reports the wheel as buttons";
    frame();
    EXPECT_EQ((int)s3ePointerGetState(S3E_POINTER_BUTTON_MOUSEWHEELUP), 6);
    EXPECT_EQ((int)s3ePointerGetState(S3E_POINTER_BUTTON_MOUSEWHEELDOWN), 6);
    frame();
    EXPECT_EQ(s3ePointerGetState(S3E_POINTER_BUTTON_MOUSEWHEELUP), S3E_POINTER_STATE_UP);

    // Two notches in one frame press the wheel button twice; each press is reported.
    wheel(1);
    wheel(1);
    pump();
    // Two notches, each a press and a release, make four records, although they belong to the same
    // button.
    EXPECT_EQ(take().size(), 4u);

    // A change set directly takes the other route: it arrives at the wheel callback with its
    // signed amount and makes no button records.
    s3ePointerSetWheelChange(-3);
    pump();
    EXPECT_EQ(take(), std::vector<std::string>{"wheel -3"});
}

TEST_F(PointerTest, FingersTakeTheLowestFreeTouchNumber)
{
    // C differs from B only above the low 32 bits.
    const SDL_FingerID A = 1001, B = 77, C = (1ll << 40) + 77;
    // The system's finger ids can be any 64-bit number, while touch numbers are small and given
    // out in order of arrival: 1001 gets 0 and 77 gets 1.
    finger(SDL_FINGERDOWN, A, 0.25f, 0.5f);
    finger(SDL_FINGERDOWN, B, 0.5f, 0.25f, 1.0f);
    pump();
    frame();
    // Touch 0 doubles as the left button, so its record is followed by a button record at the same
    // pixel. Touch 1 has no such partner.
    EXPECT_EQ(take(), (std::vector<std::string>{
                          format("touch 0 1 (%d,%d) p0", px(0.25f), py(0.5f)),
                          format("button 0 1 (%d,%d) p0", px(0.25f), py(0.5f)),
                          format("touch 1 1 (%d,%d) p1", px(0.5f), py(0.25f)),
                      }));
    EXPECT_EQ(s3ePointerGetTouchState(0), S3E_POINTER_STATE_PRESSED) << "touch 0 is the left button";
    EXPECT_EQ(s3ePointerGetState(S3E_POINTER_BUTTON_SELECT), S3E_POINTER_STATE_PRESSED);
    EXPECT_EQ(s3ePointerGetTouchState(1), S3E_POINTER_STATE_PRESSED);
    EXPECT_EQ(s3ePointerGetTouchX(1), px(0.5f));
    EXPECT_EQ(s3ePointerGetTouchY(1), py(0.25f));
    EXPECT_EQ(s3ePointerGetTouchPressure(1), 1);
    EXPECT_EQ(s3ePointerGetTouchX(0), px(0.25f));
    EXPECT_EQ(s3ePointerGetX(), px(0.25f));

    // Lifting A frees number 0 at once; C takes it while B keeps 1.
    finger(SDL_FINGERUP, A, 0.25f, 0.5f);
    // If the id were cut to 32 bits, C would look like B, which is still down, and would not get
    // number 0.
    finger(SDL_FINGERDOWN, C, 0.75f, 0.75f);
    pump();
    frame();
    EXPECT_EQ(take(), (std::vector<std::string>{
                          format("touch 0 0 (%d,%d) p0", px(0.25f), py(0.5f)),
                          format("button 0 0 (%d,%d) p0", px(0.25f), py(0.5f)),
                          format("touch 0 1 (%d,%d) p0", px(0.75f), py(0.75f)),
                          format("button 0 1 (%d,%d) p0", px(0.75f), py(0.75f)),
                      }));
    // Touch 0 was released and pressed again between two frame steps, hence 7, although two
    // different fingers were involved.
    EXPECT_EQ((int)s3ePointerGetTouchState(0), 7);
    EXPECT_EQ(s3ePointerGetTouchState(1), S3E_POINTER_STATE_DOWN);
    EXPECT_EQ(s3ePointerMapOSTouchID((uint64)C, S3E_FALSE), 0);
    EXPECT_EQ(s3ePointerMapOSTouchID((uint64)B, S3E_FALSE), 1);
    // With S3E_FALSE the call looks a finger up without giving it a number, so A, which has been
    // lifted, yields -1.
    EXPECT_EQ(s3ePointerMapOSTouchID((uint64)A, S3E_FALSE), -1);
    // Numbers run from 0 to 9. Beyond them the state reads unknown, but the position is a plain 0.
    EXPECT_EQ(s3ePointerGetTouchState(10), S3E_POINTER_STATE_UNKNOWN);
    EXPECT_EQ(s3ePointerGetTouchX(10), 0);
}

TEST_F(PointerTest, RepeatedDownsAndUnknownFingersChangeNoState)
{
    TraceCapture trace;
    // The dropped events leave no callback record, so the trace on this channel is what shows that
    // they arrived.
    s3eDebugTraceChannelOverride("POINTER", S3E_TRUE);
    finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
    pump();
    frame();
    take();
    // A repeated down queues its touch record but no state change and no button record.
    finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
    // Release and motion of a finger that holds no number are dropped.
    finger(SDL_FINGERUP, 6, 0.1f, 0.1f);
    finger(SDL_FINGERMOTION, 6, 0.2f, 0.2f);
    pump();
    frame();
    EXPECT_EQ(take(), std::vector<std::string>{format("touch 0 1 (%d,%d) p0", px(0.5f), py(0.5f))});
    EXPECT_EQ(s3ePointerGetTouchState(0), S3E_POINTER_STATE_DOWN);
    // The trace carries the system's finger id, 6, since no touch number exists for it.
    EXPECT_TRUE(trace.contains("s3ePointerSetTouchState(6,0,"));
    EXPECT_TRUE(trace.contains("- no touchID"));
    // The override is not tied to this test, so it is taken back before leaving.
    s3eDebugTraceChannelOverrideReset("POINTER");
}

TEST_F(PointerTest, FingerMotionReportsOnlyRealMovesButTouchZeroAlsoMovesThePointer)
{
    finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    finger(SDL_FINGERDOWN, 2, 0.25f, 0.25f);
    pump();
    take();
    finger(SDL_FINGERMOTION, 1, 0.5f, 0.5f);    // same pixel: pointer motion only
    finger(SDL_FINGERMOTION, 2, 0.25f, 0.25f);  // same pixel, touch 1: nothing
    finger(SDL_FINGERMOTION, 2, 0.75f, 0.25f);
    finger(SDL_FINGERMOTION, 1, 0.1f, 0.2f);
    pump();
    // For touch 0 the touch move comes before the pointer motion. The pressure is 0, the finger's
    // own value, not the -1 of a mouse move.
    EXPECT_EQ(take(), (std::vector<std::string>{
                          format("motion (%d,%d) p0", px(0.5f), py(0.5f)),
                          format("tmove 1 (%d,%d) p0", px(0.75f), py(0.25f)),
                          format("tmove 0 (%d,%d) p0", px(0.1f), py(0.2f)),
                          format("motion (%d,%d) p0", px(0.1f), py(0.2f)),
                      }));
    frame();
    EXPECT_EQ(s3ePointerGetTouchX(1), px(0.75f));
    // Touch 1 moved as well, but the pointer follows touch 0.
    EXPECT_EQ(s3ePointerGetX(), px(0.1f));
    EXPECT_EQ(s3ePointerGetY(), py(0.2f));
}

TEST_F(PointerTest, TouchZeroTappedBetweenFramesReadsSixThenUp)
{
    finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f);
    finger(SDL_FINGERUP, 9, 0.5f, 0.5f);
    pump();
    frame();
    // Button and touch 0 read the same 6, so a tap that begins and ends between two frames is not
    // lost.
    EXPECT_EQ((int)s3ePointerGetState(S3E_POINTER_BUTTON_SELECT), 6);
    EXPECT_EQ((int)s3ePointerGetTouchState(0), 6);
    frame();
    EXPECT_EQ(s3ePointerGetState(S3E_POINTER_BUTTON_SELECT), S3E_POINTER_STATE_UP);
    EXPECT_EQ(s3ePointerGetTouchState(0), S3E_POINTER_STATE_UP);

    // And a mouse press shows as touch 0.
    mouseButton(SDL_BUTTON_LEFT, true, 3, 3);
    pump();
    frame();
    EXPECT_EQ(s3ePointerGetTouchState(0), S3E_POINTER_STATE_PRESSED);
}

TEST_F(PointerTest, AnEleventhTouchReleasesEverythingAndBecomesTouchZero)
{
    TraceCapture trace;
    s3eDebugTraceChannelOverride("POINTER", S3E_TRUE);
    // Ten fingers use up the numbers 0 to 9.
    for (int i = 0; i < 10; ++i)
        finger(SDL_FINGERDOWN, 100 + i, 0.05f * (float)(i + 1), 0.5f);
    // A mouse button is held as well, to show that running out of numbers releases buttons and not
    // just touches.
    mouseButton(SDL_BUTTON_RIGHT, true, 40, 40);
    pump();
    frame();
    take();
    finger(SDL_FINGERDOWN, 500, 0.9f, 0.9f);
    pump();
    // The pointer is already at 0, 0 when the second button is released, so that move is not
    // reported again.
    std::vector<std::string> expected = {
        // Held buttons first, each after a move of the pointer to 0, 0.
        "motion (0,0) p-1",
        "button 0 0 (0,0) p0",
        "button 1 0 (0,0) p0",
    };
    // Touch 0 brings its button partner along, so button 0 is reported as released a second time,
    // now with pressure -1. The whole list has 16 records: 3 for the buttons, 11 for the touches
    // and 2 for the new finger.
    for (int i = 0; i < 10; ++i) {
        expected.push_back(format("touch %d 0 (0,0) p-1", i));
        if (i == 0)
            expected.push_back("button 0 0 (0,0) p-1");
    }
    expected.push_back(format("touch 0 1 (%d,%d) p0", px(0.9f), py(0.9f)));
    expected.push_back(format("button 0 1 (%d,%d) p0", px(0.9f), py(0.9f)));
    EXPECT_EQ(take(), expected);
    EXPECT_TRUE(trace.contains("Out of OS touch -> S3E touch id mappings!"));
    // The nine checked fingers have lost their numbers even though they were not lifted, so their
    // later releases and moves would be dropped as coming from unknown fingers.
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(s3ePointerMapOSTouchID((uint64)(100 + i), S3E_FALSE), -1);
    EXPECT_EQ(s3ePointerMapOSTouchID(500, S3E_FALSE), 0);
    frame();
    // Touch 0 was released and taken by the new finger within one frame, so it reads 7; touch 1
    // was just released.
    EXPECT_EQ((int)s3ePointerGetTouchState(0), 7);
    EXPECT_EQ(s3ePointerGetTouchState(1), S3E_POINTER_STATE_RELEASED);
    EXPECT_EQ(s3ePointerGetState(S3E_POINTER_BUTTON_RIGHTMOUSE), S3E_POINTER_STATE_RELEASED);
    s3eDebugTraceChannelOverrideReset("POINTER");
}

// Collects assertions; each answers Continue.
std::vector<std::string>& pointerAssertions()
{
    static std::vector<std::string> a;
    return a;
}
// Joins the parts with bars so that one comparison can cover channel and expression. The text may
// be null, and building a string from a null pointer is undefined, hence the check.
int recordPointerAssert(const char* channel, const char* expr, const char*, int, const char* text)
{
    pointerAssertions().push_back(std::string(channel) + "|" + expr + "|" + (text ? text : ""));
    return 0;
}

TEST_F(PointerTest, PropertiesReadersAndErrors)
{
    EXPECT_EQ(s3ePointerGetInt(S3E_POINTER_AVAILABLE), 1);
    EXPECT_EQ(s3ePointerGetInt(S3E_POINTER_TYPE), 0);
    EXPECT_EQ(s3ePointerGetInt(S3E_POINTER_PROPERTY_7), -1);
    EXPECT_EQ(s3ePointerGetInt(S3E_POINTER_PROPERTY_8), -1);
    // Asked of SDL, because the answer depends on the machine the test runs on.
    const int touchDevices = SDL_GetNumTouchDevices();
    EXPECT_EQ(s3ePointerGetInt(S3E_POINTER_MULTI_TOUCH_AVAILABLE), touchDevices > 0 ? 1 : 0);
    // Reading clears the error, so this discards a leftover before the next check.
    s3ePointerGetError();
    EXPECT_EQ(s3ePointerGetInt((s3ePointerProperty)6), -1);
    EXPECT_EQ(s3ePointerGetError(), S3E_ERROR_PARAM);
    EXPECT_EQ(s3ePointerGetError(), S3E_ERROR_NONE) << "reading clears it";

    EXPECT_EQ(s3ePointerSetInt(S3E_POINTER_HIDE_CURSOR, 1), S3E_RESULT_SUCCESS);
    EXPECT_EQ(s3ePointerGetInt(S3E_POINTER_HIDE_CURSOR), 1);
    EXPECT_EQ(s3ePointerSetInt(S3E_POINTER_HIDE_CURSOR, 0), S3E_RESULT_SUCCESS);
    EXPECT_EQ(s3ePointerGetInt(S3E_POINTER_HIDE_CURSOR), 0);
    EXPECT_EQ(s3ePointerSetInt(S3E_POINTER_TYPE, 1), S3E_RESULT_ERROR);
    EXPECT_EQ(s3ePointerGetError(), S3E_ERROR_PARAM);
    EXPECT_STREQ(s3ePointerGetErrorString(), "");
    EXPECT_EQ(s3ePointerGetState((s3ePointerButton)6), S3E_POINTER_STATE_UNKNOWN);

    // Before the first frame step the latest position is returned, with a warning.
    {
        // This part has to stay ahead of any frame() call in the test, since the warning appears
        // just while no frame step has been made.
        TraceCapture trace;
        s3eDebugTraceChannelOverride("S3E", S3E_TRUE);
        mouseMove(12, 13);
        pump();
        EXPECT_EQ(s3ePointerGetX(), mx(12));
        EXPECT_TRUE(
            trace.contains("s3ePointerUpdate() must be invoked before s3ePointerGetX/s3ePointerGetY() is called!"));
        s3eDebugTraceChannelOverrideReset("S3E");
    }

    // A button beyond the sixth is refused with an assertion.
    pointerAssertions().clear();
    // The former callback is put back before the ASSERT below, which could leave the test early
    // with the recorder still registered.
    IwAssertCallback previous = IwAssertRegisterCallback(recordPointerAssert);
    s3ePointerSetButtonState(6, S3E_TRUE, -1, -1);
    IwAssertRegisterCallback(previous);
    ASSERT_EQ(pointerAssertions().size(), 1u);
    // Searching backwards from position 0 can match at the very start alone, so this is a test for
    // a prefix.
    EXPECT_EQ(pointerAssertions()[0].rfind("S3E|button < S3E_POINTER_BUTTON_MAX|", 0), 0u) << pointerAssertions()[0];
    EXPECT_NE(pointerAssertions()[0].find("Message: invalid button: 6"), std::string::npos) << pointerAssertions()[0];

    // While the module is not started the readers give 0, the positions with error 5.
    take();
    // Clearing the bit makes the module look as if it had not been started, while window and
    // callbacks stay in place.
    g_s3eDeviceGlobals.initialisedMask &= ~S3E_DEVICE_INIT_POINTER;
    EXPECT_EQ(s3ePointerUpdate(), S3E_RESULT_ERROR);
    EXPECT_EQ(s3ePointerGetInt(S3E_POINTER_AVAILABLE), 0);
    // A valid button reads up here, not unknown, so a caller sees a pointer at rest.
    EXPECT_EQ(s3ePointerGetState(S3E_POINTER_BUTTON_SELECT), S3E_POINTER_STATE_UP);
    EXPECT_EQ(s3ePointerGetX(), 0);
    EXPECT_EQ(s3ePointerGetError(), S3E_ERROR_UNINITIALISED);
    // The error was cleared by the read above, so this call must set it anew.
    EXPECT_EQ(s3ePointerGetTouchPressure(3), 0);
    EXPECT_EQ(s3ePointerGetError(), S3E_ERROR_UNINITIALISED);
    mouseButton(SDL_BUTTON_LEFT, true, 1, 1);
    pump();
    // The callbacks are still registered, yet the press brings neither a motion nor a button
    // record.
    EXPECT_TRUE(take().empty());
    // Restored so that the teardown finds the module marked as started again.
    g_s3eDeviceGlobals.initialisedMask |= S3E_DEVICE_INIT_POINTER;
}

}  // namespace
