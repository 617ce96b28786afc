/*
 * Gives the ship picture its class name and destructor.
 */
#include "KQCampaignPathArrow.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(CampaignPathArrow, "CampaignPathArrow");

CampaignPathArrow::~CampaignPathArrow() = default;

}  // namespace KQ
