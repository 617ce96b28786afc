// The sliding panel at the bottom of the flight scene that tells everything about the ship of
// the close view: its player's name and credits, the lost components, the ship class, and a
// block of text with the credits, penalties and rewards, the cargo value, crew, batteries,
// engine and cannon strength, exposed connectors and the cyan alien's ability; with giving up
// allowed, also the give-up button (kept in the scene) and what giving up would pay.
#ifndef KQ_FLIGHT_SCENE_INFO_PANEL_H
#define KQ_FLIGHT_SCENE_INFO_PANEL_H

#include "KQFlightScene.h"

#include "TEV/TEVComponent.h"

namespace TEV {
class Area;
class BMLabel;
}  // namespace TEV

namespace KQ {

class Player;

class FlightScene::InfoPanel : public TEV::Component {
public:
    enum DisplayMode : int32_t { Hidden = 0, Collapsed = 1, Expanded = 2 };

    explicit InfoPanel(FlightScene* scene);
    ~InfoPanel() override;

    // Rebuilds every text for the player; nothing without one.
    void Refresh();
    // Slides to where the mode shows the panel (over one second when animated).
    void SetDisplayMode(DisplayMode mode, bool animate);
    DisplayMode GetDisplayMode() const { return displayMode; }
    void SetAllLayers(int layer);
    void SetPlayer(Player* shown);
    Player* GetPlayer() const { return player.Get(); }
    // A swipe by (dx, dy), y growing downwards: mostly vertical and up by more than 80
    // expands the panel, anything else collapses it.
    static DisplayMode ModeAfterSwipe(float dx, float dy);
    // The panel's lost components: tiles set aside plus those gone since the flight began.
    static int32_t LostComponents(Player const& shown);

    float GetExpandedHeight() const { return expandedHeight; }
    float GetCollapsedHeight() const { return collapsedHeight; }

    Ptr<TEV::BMLabel> nameLabel;
    Ptr<TEV::BMLabel> creditsLabel;
    Ptr<TEV::BMLabel> lostPartsLabel;
    Ptr<TEV::BMLabel> shipClassLabel;
    Ptr<TEV::BMLabel> infoTextLabel;
    Ptr<TEV::BMLabel> giveUpSummaryLabel;
    Ptr<TEV::Area> topImage;
    Ptr<TEV::Area> centreImage;
    // After the flight's final scoring the credits shown are those of the scored flight.
    bool showLastFlightCash = false;

private:
    FlightScene* scene;
    Ptr<Player> player;
    float expandedHeight = 0;
    float collapsedHeight = 0;
    DisplayMode displayMode = Hidden;
};

}  // namespace KQ

#endif
