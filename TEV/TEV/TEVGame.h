// The framework's game object: the one dispatcher of the gesture engine.
#ifndef TEV_GAME_H
#define TEV_GAME_H

#include "Kiln/Gestures/KilnGestureEngine.h"
#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnString.h"
#include "TEV/TEVProfile.h"

#include <functional>
#include <map>
#include <vector>

namespace TEV {

class StringManager;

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

    // Steps the UI manager, runs the per-frame callbacks with the frame time (milliseconds),
    // then the engine's update; while an event session has a current state, the time runs at
    // that state's time factor.
    bool update(float ms) override;

    // Per-frame callbacks, called in the order they were added at the start of every update.
    // One per owner: adding again replaces the callback in its place.
    using UpdateCallback = std::function<void(float ms)>;
    void AddUpdateCallback(const void* owner, UpdateCallback callback);
    void RemoveUpdateCallback(const void* owner);
    bool HasUpdateCallback(const void* owner) const;

    // The string table of that name, or null when the game has none.
    virtual Ptr<StringManager> GetStringManager(const Kiln::String& table);
    void SetStringManager(const Kiln::String& table, Ptr<StringManager> manager);

protected:
    Ptr<Profiles> profiles;
    // Asked for a table the game does not hold yet; the framework has none to load.
    virtual Ptr<StringManager> TryToLoadStringsForStringManager(const Kiln::String& table);

private:
    struct UpdateEntry {
        const void* owner;
        UpdateCallback callback;
    };
    std::vector<UpdateEntry> updateCallbacks;
    // The owners walked by update, kept so that a frame allocates nothing once it has grown.
    std::vector<const void*> updateOwners;
    std::map<Kiln::String, Ptr<StringManager>> stringManagers;
    // Whether this game made the UI manager (and so destroys it).
    bool ownsUIManager = false;
};

// The running game when it is a framework game, or null.
Game* GetTEVGame();

}  // namespace TEV

#endif
