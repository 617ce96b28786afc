// The base of every screen and overlay on the game object's scene stack.
#ifndef KILN_BASE_SCENE_H
#define KILN_BASE_SCENE_H

#include "IwColour.h"
#include "Kiln/KilnClassName.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnSoftLink.h"
#include "Kiln/Network/KilnNetMessages.h"

struct s3eKeyboardEvent;

namespace Kiln {

class BaseGame;
class GestureAccepter;
class GestureEvent;
class Renderer;
class VirtualScreen;

class BaseScene : public NetMessagesListener, public RefCount, public RemoveSoftLinks {
public:
    // Messages of the names a scene registers for with the game; the base takes none.
    bool ProcessNetMessage(const NetMessage&) override { return false; }
    KILN_CLASS_NAME_ROOT()

    struct DrawParams {
        Renderer* renderer;
        // Position in the stack, 0 = bottom.
        unsigned position;
    };

    BaseScene();
    ~BaseScene() override;

    // Advances the removal countdown; derived scenes call it to keep that running.
    virtual bool update(float ms);
    virtual void draw(DrawParams params);
    virtual void loadResources();
    virtual void releaseResources();
    virtual void Play();
    virtual void Stop();
    virtual void Resume();
    virtual void Pause();
    virtual void PauseInput();
    virtual void ResumeInput();
    virtual bool IsInputPaused() const { return paused || inputPaused; }
    virtual bool IsDrawPaused() const { return false; }
    virtual bool IsUpdatePaused() const { return paused || stopped; }
    virtual void OnAppPause() {}
    virtual void OnAppResume() {}
    virtual bool IsFullscreenOpaque() const { return false; }
    virtual bool ForceAlwaysDraw() const { return false; }
    // A scene whose backdrop is one colour over the whole screen gives it here: when it is the
    // lowest scene drawn, the frame starts cleared to it, which costs a rasteriser much less
    // than a quad over every pixel. False: no such backdrop.
    virtual bool BackdropColour(CIwColour& /*colour*/) const { return false; }
    // Whether nothing on the scene moves or waits for its next frame now, so that the frames
    // may come slower while nobody touches the game; no by default.
    virtual bool IsAtRest() const { return false; }
    // Asked of the main scene after a frame's update: whether nothing on the screen, on this
    // scene or on any other, changed since the last frame drawn, so that the frame need not be
    // drawn (BaseGame::HoldFrame). A scene says so only where it knows; no by default.
    virtual bool HoldsPicture() const { return false; }
    virtual void ResetUIState() {}
    virtual GestureAccepter* GetGestureAccepter(float x, float y, const char* gestureClass);
    virtual bool ProcessGesture(GestureAccepter* accepter, const GestureEvent* event);
    virtual void ProcessUncaughtGesture(float x, float y, const char* gestureClass);
    // 0 not handled, 1 handled, 2 handled and repeat while held.
    virtual int ProcessKeyboardEvent(s3eKeyboardEvent* event);
    virtual bool OnBackButtonTapped() { return false; }
    virtual void OnButtonTapped(int) {}
    virtual void OnConnectionEstablished() {}
    virtual void OnConnectionLost() {}
    virtual void OnScreenSizeChanged(const VirtualScreen&) {}
    virtual void OnPause() {}
    virtual void OnResume() {}

    // Schedules the removal: the scene stays for that many seconds of scaled time.
    void SafeRemove(float seconds);
    bool IsValid() const { return removeCountdown != 0.0f; }

    BaseGame* game = nullptr;
    bool stopped = false;
    bool paused = false;
    bool inputPaused = false;
    bool permanent = false;
    // Milliseconds left until removal; negative means none, 0 expired.
    float removeCountdown = -1.0f;
    // For permanent scenes: 0 none, 1 kept on top of the stack, 2 kept at the bottom.
    int permanentLayer = 0;
};

}  // namespace Kiln

#endif
