// The kinds of one seat of the create-session dialog: the closed list shows the seat as an
// avatar in the kind's look with the kind written under it (the creator's own picture on the
// first seat), and the opened list shows each kind as a settings row.
#ifndef KQ_SLOT_TYPE_ADAPTER_H
#define KQ_SLOT_TYPE_ADAPTER_H

#include "TEV/TEVLobbyDialogs.h"
#include "TEV/TEVMultiplayerLobbyV2.h"

#include <vector>

namespace TEV {
class UITextArea;
}

namespace KQ {

class KQSlotTypeAdapter : public TEV::SlotTypeAdapter {
public:
    KQSlotTypeAdapter(const std::vector<TEV::UIBIgPreviewData>& entries, int slotIndex);
    ~KQSlotTypeAdapter() override;

    Ptr<TEV::Component> GetComponent(int index, TEV::Component* reuse, TEV::Component* container,
                                     bool selected) override;
    Ptr<TEV::Component> GetPreviewComponent(int index, TEV::Component* reuse, TEV::UIComponent* container,
                                            bool selected) override;

    static Kiln::String GetSlotTypeDescription(TEV::MultiplayerLobbyV2::SlotStatus status);
    // The kind's text over the seat's name label, of its size and place.
    void SetResLabel(Ptr<TEV::UITextArea> nameLabel);
    TEV::UITextArea* GetKindLabel() const { return kindLabel.Get(); }

    Ptr<TEV::UITextArea> kindLabel;
    bool wideLayout = false;
    float itemWidth = 1200.0f;
    float itemHeight = 230.0f;
};

}  // namespace KQ

#endif
