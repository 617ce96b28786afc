// A top-level item of a campaign script file: a SCRIPT or a MISSION block with its name and
// its commands in file order.
#ifndef KQ_CAMPAIGN_SCRIPT_ITEM_H
#define KQ_CAMPAIGN_SCRIPT_ITEM_H

#include "KQCampaignScriptCommand.h"

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <vector>

namespace KQ {

class CampaignScriptItem : public Kiln::RefCount {
public:
    enum Kind : int32_t { KIND_SCRIPT = 4, KIND_MISSION = 3 };

    CampaignScriptItem(Kind kind, const Kiln::String& name) : kind(kind), name(name) {}

    Kind kind;
    Kiln::String name;
    std::vector<CampaignScriptCommand> commands;
};

}  // namespace KQ

#endif
