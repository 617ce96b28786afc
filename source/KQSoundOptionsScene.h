// The sound and options overlay: a dimming layer over the screen and a window with the
// sound-effect and music volume sliders, a button to the bug report form and OK. Its owner
// (the main menu, a game's pause menu) makes it once, adds it to the scene stack and then
// only shows and hides it. A desktop form of the window adds the flight's animation
// speed-up, the building layout side and the full-screen box; nothing in the game selects
// it yet. In a desktop's window the usual form has the full-screen box too: OK applies a
// changed box on trial, with the game's question whether to keep it.
#ifndef KQ_SOUND_OPTIONS_SCENE_H
#define KQ_SOUND_OPTIONS_SCENE_H

#include "KQSlider.h"

#include "TEV/TEVScene.h"

namespace TEV {
class StringManager;
class Area;
class BMLabel;
class UICheckBox;
class UITextButton;
class BugReportWindow;
}  // namespace TEV

namespace KQ {

class SoundOptionsScene : public TEV::Scene {
public:
    SoundOptionsScene();
    ~SoundOptionsScene() override;
    KILN_CLASS_NAME(TEV::Scene)

    // Builds the overlay, hidden; nothing without a root.
    void loadResources() override;
    // Shows or hides it in 0.2 s; shown, the sliders take the stored volumes.
    void SetSoundOptionsSceneActive(bool active);
    bool IsActive() const { return active; }
    void ShowBugReportWindow();
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    // Closes the shown overlay; a hidden one lets the scenes below have the key.
    bool OnBackButtonTapped() override;

    // A volume at or below this is silence.
    static constexpr float kSilence = 0.012f;
    static constexpr float kShowSeconds = 0.2f;
    // Selects the desktop form; read when the resources load.
    bool desktopLayout = false;
    // The usual form offers the full-screen box too: set when the game runs in a window the
    // platform can put full screen. Read when the resources load.
    bool windowModeBox = false;

    Ptr<TEV::Area> dimLayer;
    Ptr<TEV::Area> window;
    Ptr<TEV::Area> okButton;
    Ptr<TEV::BMLabel> okLabel;
    Ptr<TEV::BMLabel> title;
    Ptr<TEV::BMLabel> soundLabel;
    Ptr<TEV::Area> soundTrack;
    Ptr<Slider> soundSlider;
    Ptr<TEV::BMLabel> musicLabel;
    Ptr<TEV::Area> musicTrack;
    Ptr<Slider> musicSlider;
    Ptr<TEV::Area> leftLayout;
    Ptr<TEV::Area> rightLayout;
    Ptr<TEV::UICheckBox> fullscreen;
    Ptr<TEV::BMLabel> speedUpLabel;
    Ptr<TEV::Area> speedUpTrack;
    Ptr<Slider> speedUpSlider;
    Ptr<TEV::UITextButton> bugReportButton;
    Ptr<TEV::BugReportWindow> bugReport;

private:
    Kiln::String text(const char* key) const;
    Ptr<TEV::BMLabel> addLabel(const char* key, float x, float y, float w, float h);
    Ptr<TEV::Area> addTrack(float y, Ptr<Slider>& slider);
    void buildDesktopRows();
    void addFullscreenBox(float y);
    // Asks for the mode a changed full-screen box names, on trial.
    void applyWindowMode();
    // The slider's progress from where the touch is on the track.
    void follow(Slider& slider, const Kiln::GestureEvent* event);
    void onSoundTouch(const Kiln::GestureEvent* event);
    void onMusicTouch(const Kiln::GestureEvent* event);
    void onSpeedUpTouch(const Kiln::GestureEvent* event);
    void chooseLayoutSide(bool left);
    void close(bool fromDimLayer);

    bool active = false;
    Ptr<TEV::StringManager> strings;
};

}  // namespace KQ

#endif
