// The combo box that chooses a game's adventure-card setting: each entry names an adventure
// deck or a deck-building script, read from the "advCards" list of a configuration, with
// its texts from "lobbyStrings".
#ifndef KQ_COMBO_BOX_ADV_CARDS_H
#define KQ_COMBO_BOX_ADV_CARDS_H

#include "KQAdvCardsSetting.h"

#include "TEV/TEVComboBox.h"

#include <vector>

namespace Kiln {
class Config;
}

namespace KQ {

class ComboBoxAdvCards : public TEV::ComboBox {
public:
    // The name is not used.
    ComboBoxAdvCards(const Kiln::Config& config, TEV::Scene* scene, const Kiln::String& name);
    ~ComboBoxAdvCards() override;

    // One entry per element of "advCards", in order; none without the list or the table.
    void CreateItemsFromConfig(const Kiln::Config& config);
    // The entry chosen in the list (the first while none is).
    AdvCardsSetting GetSelectedSetting() const;
    // The closed box's view of the entry (the first for null): its icon and name.
    Ptr<TEV::Component> OnItemSelected(Ptr<TEV::Component> item) override;

    std::vector<Ptr<TEV::Component>> items;
};

}  // namespace KQ

#endif
