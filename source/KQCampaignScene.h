// The campaign map: one large picture the player drags around, on which every station of
// the campaign's world state is a node view and every open flight a path view with a
// tappable ship, with the players panel in a corner and at most one information window.
// The world state belongs to the game; the map mirrors it through the world state's
// callbacks. Without a world state it still shows the mode's stand-in page.
#ifndef KQ_CAMPAIGN_SCENE_H
#define KQ_CAMPAIGN_SCENE_H

#include "KQCampaignNodeStructure.h"
#include "KQCampaignPathStructure.h"
#include "KQModeScene.h"

#include "Kiln/KilnString.h"

#include <map>
#include <vector>

namespace TEV {
class Area;
class BMLabel;
}  // namespace TEV

namespace KQ {

class CampaignBackground;
class CampaignInfoWindow;
class CampaignNode;
class CampaignPath;
class CampaignPlayersPanel;
class PauseScene;

class CampaignScene : public ModeScene {
public:
    CampaignScene();
    // Unbinds the world state's callbacks while they still point at this map.
    ~CampaignScene() override;
    KILN_CLASS_NAME(TEV::Scene)

    // With a world state: the map, its panel and views, centred on the player.
    void loadResources() override;
    bool IsUpdatePaused() const override { return false; }
    // Asks a waiting rating question once the map has been shown for kRatingDelayMs.
    bool update(float ms) override;
    static constexpr float kRatingDelayMs = 800.0f;
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    // 10 closes the window; 100 and above carry the window's action out, then close it.
    void OnButtonTapped(int id) override;
    // Arrow keys pan the map by 50 units in 0.2 s.
    int ProcessKeyboardEvent(s3eKeyboardEvent* event) override;
    // The pause menu.
    bool OnBackButtonTapped() override;

    void BindCampaignStructure();
    void UnBindCampaignStructure();
    // Every view made again from the world state; the background and the panel first when
    // the map has none yet.
    void InitFromCampaignStructure();
    // "initcampaign" at once once the map is loaded; before, when the load has built the views.
    void InitFromScript();

    void PlayerMoveToNode(const Kiln::String& from, const Kiln::String& to);
    void NodeStructureAdded(const Ptr<CampaignNodeStructure>& node);
    void NodeStructureRemoved(const Ptr<CampaignNodeStructure>& node);
    // A path whose end has no view gets no view either (a trace line says so).
    void PathStructureAdded(const Ptr<CampaignPathStructure>& path);
    void PathStructureRemoved(const Kiln::String& name);
    void CreditsChanged(int credits);

    // The target at the middle of the screen's width and three quarters down, clamped.
    void CenterToNode(CampaignNode* view, bool animated);
    void CenterToNode(const Kiln::String& name, bool animated);
    void CenterToCurrentNode(bool animated);
    // On the path's ship.
    void CenterToPath(CampaignPath* view, bool animated);
    void CenterToPath(const Kiln::String& name, bool animated);
    // The current node's shuttle flights as icons on the stations they reach, once the
    // campaign has made shuttles available.
    void ShowShuttles();

    void ShowNodeInfoWindow(const Ptr<CampaignNode>& view);
    void ShowPathInfoWindow(const Ptr<CampaignPathStructure>& path);
    void CloseInfoWindows();
    // The window of what the last mission changed is up: the map waits for its button.
    bool IsMissionSummaryShown() const;

    CampaignBackground* GetBackground() const { return background.Get(); }
    CampaignPlayersPanel* GetPlayersPanel() const { return playersPanel.Get(); }
    CampaignInfoWindow* GetInfoWindow() const { return infoWindow.Get(); }
    // The line at the foot of the map that says what to tap; hidden while a window is open.
    TEV::BMLabel* GetPrompt() const { return prompt.Get(); }
    CampaignNode* GetNodeView(const Kiln::String& name) const;
    const std::vector<Ptr<CampaignPath>>& GetPathViews() const { return pathViews; }
    size_t GetNodeViewCount() const { return nodeViews.size(); }
    PauseScene* GetPauseScene() const { return pauseScene; }
    bool IsInitCampaignPending() const { return initCampaignPending; }

    float nodeOffsetX = 0.0f;
    float nodeOffsetY = 1024.0f;

private:
    void buildMap();
    // Flights shown between the same two stations stand their ships side by side.
    void spreadShips();
    // How badly a box in window units lies on the flights shown: a ship met counts far more
    // than a line crossed.
    int flightsCrossing(float left, float top, float right, float bottom) const;
    // The prompt and the stations' names, hidden while a window lies over the map.
    void showMapTexts(bool shown);
    void pan(float dx, float dy, float seconds);
    void centreOn(TEV::Component& target, bool animated);
    void showWindow(const Ptr<CampaignInfoWindow>& window);

    bool initCampaignPending = false;
    bool resourcesLoaded = false;
    float shownMs = 0.0f;
    // The scene stack owns it.
    PauseScene* pauseScene = nullptr;
    Ptr<CampaignPlayersPanel> playersPanel;
    Ptr<TEV::Area> promptPlate;
    Ptr<TEV::BMLabel> prompt;
    Ptr<CampaignInfoWindow> infoWindow;
    Ptr<CampaignBackground> background;
    std::map<Kiln::String, Ptr<CampaignNode>> nodeViews;
    std::vector<Ptr<CampaignPath>> pathViews;
};

}  // namespace KQ

#endif
