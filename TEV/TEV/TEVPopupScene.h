// The permanent overlay that shows short notices one at a time: each popup unfolds, stays
// its time, folds away, and then the next waiting one comes. Listeners of the scene's
// provider hear when a popup was tapped and when it went.
#ifndef TEV_POPUP_SCENE_H
#define TEV_POPUP_SCENE_H

#include "TEV/TEVScene.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnDataProvider.h"
#include "Kiln/KilnString.h"
#include "Kiln/KilnTimer.h"

#include <deque>

namespace TEV {

// One waiting popup.
struct PopupBox {
    Ptr<Component> component;
    // Milliseconds on screen; below 1 counts as 1000.
    int time = 0;
    // Played when the popup is shown; empty for none.
    Kiln::String sound;
    // The caller's data, handed back with the tapped and hidden events. "sessionID": the
    // online session the popup is about (not shown while that session is played);
    // "volume": the sound's volume.
    Ptr<Kiln::Config> config;
};

class PopupDataProvider : public Kiln::DataProvider {
public:
    KILN_CLASS_NAME(Kiln::DataProvider)
    void OnListenerRegistered(Kiln::WeakPtr<Kiln::DataListener>) override {}
};

class PopupTapedEvent : public Kiln::DataEvent {
public:
    explicit PopupTapedEvent(Kiln::Config* config) : config(config) {}
    KILN_CLASS_NAME(Kiln::DataEvent)
    Ptr<Kiln::Config> config;
};

class PopupHiddenEvent : public Kiln::DataEvent {
public:
    explicit PopupHiddenEvent(Kiln::Config* config) : config(config) {}
    KILN_CLASS_NAME(Kiln::DataEvent)
    Ptr<Kiln::Config> config;
};

class PopupScene : public Scene {
public:
    PopupScene();
    ~PopupScene() override;
    KILN_CLASS_NAME(Scene)

    // Queues the popup and shows it at once when nothing is on screen and nothing blocks.
    virtual void AddComponent(Ptr<Component> component, int time, const Kiln::String& sound, Kiln::Config* config);
    // Shows the queue's front box (or drops it, when it is about the session being played).
    void ShowComponent(PopupBox& box);
    // The current popup goes (with its hidden event) and the next waiting one is shown.
    void OnComponentHidden();
    // The display timer runs for time + 1000 ms; the front box leaves the queue.
    void NextPopupHandle(float time);
    // false holds popups back (counted); true releases one hold and, once none is left,
    // ends the current popup and shows the next.
    void AllowShowPopup(bool allow);
    CIwFVec2 GetPopupSize() const;
    CIwFVec2 GetPopupWorldPosOfCenter2() const;
    // A gesture on the current popup tells the listeners first; every gesture then takes
    // the scene's routing.
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    // Keeps root, queue and current popup: the scene lives as long as the game.
    void releaseResources() override {}
    // The notice shown keeps its share of the screen's width and again leaves the entries of
    // the scenes under it, laid out anew, uncovered; it stays until it was to fold.
    void OnScreenSizeChanged(const Kiln::VirtualScreen& screen) override;

    PopupDataProvider* GetProvider() const { return provider.Get(); }
    Component* GetCurrentPopup() const { return currentPopup.Get(); }
    Kiln::Config* GetCurrentConfig() const { return currentConfig.Get(); }
    size_t GetQueuedCount() const { return queue.size(); }
    const Kiln::Timer& GetDisplayTimer() const { return displayTimer; }
    int GetBlockCount() const { return blockCounter; }

    // Moves the popup, placed where its maker wanted it, the least way that leaves the
    // entries of the scenes under it uncovered (see Scene::GetNoticeKeepOut), within the
    // screen; where no place does, the least way that leaves those of the topmost scene that
    // shows any uncovered; where none does either, it stays. The popup's size is its shown
    // one: its size times its scale `scale` and the factor that keeps it at its least size
    // on the device.
    void KeepClearOfEntries(Component& popup, float scale);

private:
    Ptr<Component> currentPopup;
    Ptr<Kiln::Config> currentConfig;
    std::deque<PopupBox> queue;
    Kiln::Timer displayTimer;
    int blockCounter = 0;
    Ptr<PopupDataProvider> provider;
};

}  // namespace TEV

#endif
