// A flight on the campaign map: a line between its two stations and, near the station the
// player stands on, the ship picture tinted by the kind of flight; the line is tinted by the
// ship class and fades for a normal flight the player cannot take from where he is. The look
// is worked out again every time it is drawn, so it follows the player and the stations.
#ifndef KQ_CAMPAIGN_PATH_H
#define KQ_CAMPAIGN_PATH_H

#include "KQCampaignNode.h"
#include "KQCampaignPathArrow.h"
#include "KQCampaignPathStructure.h"

#include "TEV/TEVComponent.h"

#include "IwColour.h"
#include "IwGeomFVec2.h"

namespace TEV {
class Area;
}

namespace KQ {

class CampaignPath : public TEV::Component {
public:
    CampaignPath(const Ptr<CampaignNode>& source, const Ptr<CampaignNode>& destination,
                 const Ptr<CampaignPathStructure>& path);
    ~CampaignPath() override;
    KILN_CLASS_NAME(TEV::Component)
    void DrawContent(DrawParams params) override;

    void CalcPosAndRot();
    // A tap on the ship: the map opens the flight's window when the player is at either
    // end. Handled in every case.
    bool onTap(float x, float y);
    void CalcArrowPosition(const CIwFVec2& a, const CIwFVec2& b);

    // How far the ship stands from the player's end: by ship class, at most half the line.
    static float ArrowDistance(int license, float length);

    Ptr<CampaignNode> sourceView;
    Ptr<CampaignNode> destinationView;
    Ptr<CampaignPathStructure> structure;
    Ptr<CampaignPathArrow> arrow;
    Ptr<TEV::Area> line;
    CIwColour licenseColor{0, 174, 239, 255};
    // Moved from its place so as not to lie on another flight's ship: further along the line
    // from the player's end, or across it where the line has no room.
    float arrowAlong = 0.0f;
    float arrowSide = 0.0f;
    // How much further along the line the ship may go and stay clear of the far station.
    float RoomAlong() const;

private:
    float length() const;
};

}  // namespace KQ

#endif
