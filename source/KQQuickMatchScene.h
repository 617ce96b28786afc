// The quick-match search over the main menu: a searching machine swings in over the dimmed
// screen, and after a short wait the game server is asked for a two-player real-time game
// against a player of about the same rank. The server's progress shows on the machine; the
// close button (or the back key while the request is still waiting) cancels the search, the
// lobby button cancels it and opens the online lobby. The main menu makes the scene once,
// adds it to the scene stack and reuses it for every search.
#ifndef KQ_QUICK_MATCH_SCENE_H
#define KQ_QUICK_MATCH_SCENE_H

#include "TEV/TEVScene.h"

#include "Kiln/KilnString.h"

namespace Kiln {
class Config;
class NetMessageConfig;
}  // namespace Kiln

namespace TEV {
class Area;
class BMLabel;
class StringManager;
}  // namespace TEV

namespace KQ {

class QuickMatchScene : public TEV::Scene {
public:
    QuickMatchScene();
    ~QuickMatchScene() override;
    KILN_CLASS_NAME(TEV::Scene)

    // Builds the machine above the screen and the invisible dim layer.
    void loadResources() override;
    // True starts a search (nothing without an online account), false cancels it.
    void SearchForQuickMatch(bool start);
    // Milliseconds: the wait before the start request runs down.
    bool update(float ms) override;
    // False (nothing sent) without an online account.
    bool SendQuickMatchRequestStart();
    bool SendQuickMatchRequestStop();
    // The server's "quick_match_update": the searched rank range, or an error text in red.
    void ProcessQuickMatchUpdate(const Kiln::NetMessageConfig* message);
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    // Taken (and the search cancelled) only while the start request still waits.
    bool OnBackButtonTapped() override;

    // A rank of the server's update: 1 when absent or no integer.
    static int ReadRank(const Kiln::Config& data, const char* key);

    static constexpr float kStartDelayMs = 3000.0f;
    static constexpr float kMoveSeconds = 0.7f;
    static constexpr float kHiddenY = -2000.0f;
    static constexpr float kHiddenAngle = 1.3f;

    bool IsStartSent() const { return startSent; }
    bool IsStartPending() const { return startPending; }
    float GetCountdown() const { return countdown; }
    TEV::Area* GetDimLayer() const { return dimLayer.Get(); }
    TEV::Area* GetMachine() const { return machine.Get(); }
    TEV::Area* GetBlinkLights() const { return blinkLights.Get(); }
    TEV::Area* GetLobbyButton() const { return lobbyButton.Get(); }
    TEV::Area* GetCloseButton() const { return closeButton.Get(); }
    TEV::BMLabel* GetSearchText() const { return searchText.Get(); }

private:
    Kiln::String text(const char* key) const;
    void setSearchText(const Kiln::String& value, bool error);
    void setButtonsAccepting(bool on);

    Ptr<TEV::Area> dimLayer;
    Ptr<TEV::Area> machine;
    Ptr<TEV::Area> blinkLights;
    Ptr<TEV::Area> lobbyButton;
    Ptr<TEV::BMLabel> lobbyLabel;
    Ptr<TEV::Area> closeButton;
    Ptr<TEV::BMLabel> searchText;
    float countdown = kStartDelayMs;
    bool startSent = false;
    bool startPending = false;
    Ptr<TEV::StringManager> strings;
};

}  // namespace KQ

#endif
