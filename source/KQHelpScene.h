// Overlay help: a button in the top right corner of a build scene, the flight or the online
// lobby; a tap dims the screen and lays arrows and texts from an overlay file over the
// parent's own controls, moved to where they are now; the next tap or Back takes it down.
#ifndef KQ_HELP_SCENE_H
#define KQ_HELP_SCENE_H

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVScene.h"

#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnTimer.h"

#include <map>

namespace KQ {

class ShipBuildSceneTurn;

extern const Kiln::ResourceGroup RG_HELPSCENE;

class HelpScene : public TEV::Scene {
public:
    KILN_CLASS_NAME(TEV::Scene)

    // Told when the overlay goes up and down; the listener sets and clears itself. Held by
    // a plain pointer: a game state listens, and the state is counted through its own base.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void OnHelpShow() {}
        virtual void OnHelpHide() = 0;
    };

    explicit HelpScene(Ptr<TEV::Scene> parent);
    ~HelpScene() override;

    void loadResources() override;
    void releaseResources() override;
    // A tap toggles the overlay; only the button and, while up, the overlay accept taps.
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    // Taken only while the overlay is up.
    bool OnBackButtonTapped() override;
    void OnScreenSizeChanged(const Kiln::VirtualScreen& screen) override;

    void ShowHelp();
    void HideHelp();
    // Reads the file into the overlay unless it is the one loaded; the usage timer starts
    // either way.
    void LoadOverlayHelp(const char* path);
    // Narrower than 3.5 inches.
    static bool UseSmallVersion();
    // The label's bottom edge on the belt's bottom edge.
    void positionLabelToPartsBelt(Ptr<TEV::Component> belt, const char* labelId);
    void StartTimer(const Kiln::String& name);
    void SendAnalyticsEvent();
    void SetHelpButtonVisible(bool visible);

    bool IsShown() const { return _shown; }
    TEV::Area* GetHelpButton() const { return _helpButton.Get(); }
    TEV::Area* GetOverlay() const { return _overlay.Get(); }
    TEV::Area* GetImage(const char* id) const;
    TEV::BMLabel* GetLabel(const char* id) const;
    TEV::Area* GetTextPlate(const char* id) const;
    const Kiln::String& GetLoadedFile() const { return _loadedFile; }

    // The scene the help is drawn over; it owns the help and removes it as it closes, so a
    // held reference here would keep both alive for ever.
    TEV::Scene* _parent = nullptr;
    bool _shown = false;
    Ptr<TEV::Area> _helpButton;
    Ptr<TEV::Area> _overlay;
    std::map<Kiln::String, Ptr<TEV::Area>> _images;
    std::map<Kiln::String, Ptr<TEV::BMLabel>> _labels;
    // A dark plate behind each text, so that it reads over a busy scene while the overlay
    // itself stays see-through.
    std::map<Kiln::String, Ptr<TEV::Area>> _plates;
    Kiln::String _loadedFile;
    int32_t _finalPlayerIndex = -1;
    Listener* _listener = nullptr;
    Kiln::Timer _analyticsTimer;
    Kiln::String _analyticsName;

private:
    // The parent's current layout applied to the loaded items.
    void adjustTurnBased();
    void adjustTurnBasedUpright(ShipBuildSceneTurn& scene);
    void adjustFlight();
    void adjustRealTime();
    void adjustLobby();
    void setVisible(const char* id, bool visible);
    void setY(const char* id, float y);
    // Each plate fits its text as the text is laid out now; a hidden or empty text hides it.
    void fitTextPlates();
    TEV::Component* item(const char* id) const;
};

}  // namespace KQ

#endif
