// The framework's game object: the one dispatcher of the gesture engine.
#ifndef TEV_GAME_H
#define TEV_GAME_H

#include "Kiln/Gestures/KilnGestureEngine.h"
#include "Kiln/KilnBaseGame.h"
#include "TEV/TEVProfile.h"

namespace TEV {

class Game : public Kiln::BaseGame, public Kiln::GestureDispatcher {
public:
    Game();
    ~Game() override;

    // Makes the label size cache before the engine's start-up; the destructor drops it.
    void init() override;

    // Every scene change returns the frame rate to the default.
    void changeScene(const Kiln::RefCountedPtr<Kiln::BaseScene>& scene) override;

    // Asks the scenes from the top down; the first that names an accepter decides. When
    // none does, every eligible scene hears of the uncaught gesture.
    Kiln::GestureAccepter* GetGestureAccepter(float x, float y, const char* className) override;
    // Hands the event to the scene in which the accepter was found.
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;

    // Applies the queued events of the current event session.
    void ProcessEvents(float ms) override;
    // The UI manager's frame step; then, while an event session has a current state, the
    // frame's time runs at that state's time factor.
    bool update(float ms) override;
    // The current event session left its loading mode.
    virtual void OnSessionLoadingFinished() {}

    // The local player profiles; may be null.
    Ptr<Profiles> GetProfiles() const { return profiles; }
    void SetProfiles(Ptr<Profiles> list) { profiles = list; }
    // The profiles' active profile; null without profiles.
    virtual Ptr<Profile> GetActiveProfile() const;

    // Keys go to the UI manager (Tab, the focused input box) before the engine sees them.
    int ProcessKeyEvent(s3eKeyboardEvent* event) override;
    bool CloseVirtualKeyboard() override;
    void OnKeyboardHeightChanged(float height) override;

protected:
    Ptr<Profiles> profiles;

private:
    // Whether this game made the UI manager (and so destroys it).
    bool ownsUIManager = false;
};

// The running game when it is a framework game, or null.
Game* GetTEVGame();

}  // namespace TEV

#endif
