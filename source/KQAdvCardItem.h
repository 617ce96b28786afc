// One entry of the deck settings combo box: the setting's icon beside a panel with its name
// and description.
#ifndef KQ_ADV_CARD_ITEM_H
#define KQ_ADV_CARD_ITEM_H

#include "KQAdvCardsSetting.h"

#include "TEV/TEVComponent.h"

namespace TEV {
class Area;
class BMLabel;
}  // namespace TEV

namespace KQ {

class AdvCardItem : public TEV::Component {
public:
    static constexpr float kWidth = 750.0f;
    static constexpr float kHeight = 300.0f;
    static constexpr float kIconSide = 70.0f;

    AdvCardItem(const AdvCardsSetting& setting, const Kiln::String& icon, const Kiln::String& name,
                const Kiln::String& description);
    ~AdvCardItem() override;

    AdvCardsSetting GetSettings() const { return setting; }

    Ptr<TEV::Area> iconArea;
    Ptr<TEV::BMLabel> nameLabel;
    Ptr<TEV::BMLabel> descLabel;
    AdvCardsSetting setting;
};

}  // namespace KQ

#endif
