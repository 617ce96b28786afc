// A station on the campaign map: its picture (or the unknown look until the player has been
// told of it), an outline that turns white, grows and slowly spins while the player stands
// there, an alert that flashes while one of its buttons wants attention and a shuttle icon
// while a shuttle flies there. It follows the node through the node's four callbacks.
#ifndef KQ_CAMPAIGN_NODE_H
#define KQ_CAMPAIGN_NODE_H

#include "KQCampaignNodeStructure.h"

#include "TEV/TEVComponent.h"

#include "Kiln/KilnString.h"

#include <cstdint>
#include <functional>

namespace TEV {
class Area;
class BMLabel;
}

namespace KQ {

class CampaignNode : public TEV::Component {
public:
    explicit CampaignNode(const Ptr<CampaignNodeStructure>& node);
    // Empties the node's four callbacks while they are still this view's.
    ~CampaignNode() override;
    KILN_CLASS_NAME(TEV::Component)
    bool Update(float dt) override;

    void SetIsPlayerHere();
    void SetIsKnown();
    void SetIsInteresting();
    void CheckFocus();
    // An unknown node keeps the cost and shows no icon until it is known.
    void ShowShuttle(int cost);
    void ShowShuttleIcon(int);
    void RemoveShuttle();
    // The map hides the names while a window lies over it (they would show through its text).
    void SetNameShown(bool shown);

    static constexpr float kSize = 260.0f;
    // Radians per millisecond of the outline's turn while the player is here.
    static constexpr float kTurnRate = 0.0003f;
    // The name's letters and box, in the map's units, and how far under the station's top the
    // box begins.
    static constexpr int kNameFontSize = 50;
    static constexpr float kNameWidth = kSize * 1.5f;
    static constexpr float kNameHeight = 130.0f;
    static constexpr float kNameBelow = kSize * 1.04f;

    int32_t shownShuttleCost = 0;
    Kiln::String nodeName;
    Ptr<CampaignNodeStructure> structure;
    Ptr<TEV::Area> alertIcon;
    Ptr<TEV::Area> outline;
    Ptr<TEV::Area> picture;
    Ptr<TEV::Area> shuttleIcon;
    // The station's name under it, once the player has been told of it.
    Ptr<TEV::BMLabel> nameLabel;
    // How badly a box in window units (left, top, right, bottom) lies on the flights drawn: the
    // map fills it, and the name goes to the side of the station where it lies least.
    std::function<int(float, float, float, float)> nameCrossings;
    Kiln::String picturePath;
    Kiln::String unknownTexture;
    Kiln::String outlineTexture;
    Kiln::String hereOutlineTexture;

private:
    void showUnknown();
    // The name stands under the station, over it, or beside it: where no ship or line crosses
    // it and it stays inside the window.
    void keepNameInView();
    // The rating prompt of a first arrival at one of the milestone stations.
    void askForRating();
    // A refresh of the look asks once per first arrival, not at every refresh.
    bool ratingAsked = false;
    bool nameShown = true;
    int nameAlign = -1;
    void updateName();
};

}  // namespace KQ

#endif
