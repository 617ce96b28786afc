// The campaign map itself: one picture twice as wide as the screen that carries every
// station and flight, moved by dragging, the mouse wheel or the arrow keys. Every move is
// clamped so that the picture always covers the screen.
#ifndef KQ_CAMPAIGN_BACKGROUND_H
#define KQ_CAMPAIGN_BACKGROUND_H

#include "TEV/TEVComponent.h"

#include "IwGeomFVec2.h"

namespace TEV {
class Area;
}

namespace KQ {

class CampaignBackground : public TEV::Component {
public:
    CampaignBackground();
    ~CampaignBackground() override;

    void MoveMapAbs(float x, float y);
    // Relative moves are multiplied by the display scale the map's minimal width asks for.
    void MoveMap(float dx, float dy);
    // A drag's movement since its previous move; moves only while dragging is enabled, and
    // is handled in every case.
    bool onMultiPointDrag(int touches, float x, float y, float dx, float dy);

    // The game's virtual screen truncated to whole units; the design canvas without one.
    static CIwFVec2 ScreenSize();

    static constexpr float kMinimalWidthInches = 5.5f;
    // The picture's proportions when it cannot be loaded.
    static constexpr float kNominalWidth = 2048.0f;
    static constexpr float kNominalHeight = 2600.0f;

    Ptr<TEV::Area> mapArea;
    bool dragEnabled = true;
};

}  // namespace KQ

#endif
