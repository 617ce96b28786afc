// The ship picture of a flight on the campaign map: the part of a flight the player taps.
// Its parent is always its KQ::CampaignPath.
#ifndef KQ_CAMPAIGN_PATH_ARROW_H
#define KQ_CAMPAIGN_PATH_ARROW_H

#include "TEV/TEVMultiArea.h"

namespace KQ {

class CampaignPathArrow : public TEV::MultiArea {
public:
    explicit CampaignPathArrow(const char* imageSet) : TEV::MultiArea(imageSet) {}
    ~CampaignPathArrow() override;
    KILN_CLASS_NAME(TEV::MultiArea)
};

}  // namespace KQ

#endif
