// The multi-selection form of the scroll list: every item has a checked flag of its own and
// a tap on an item toggles it. The adapter draws each item checked or not from the selected
// flag the list passes it. Every data change unchecks everything. Geometry, recycling of
// views, taps, events and keys are the scroll list's.
#ifndef TEV_UI_CHECK_LIST_H
#define TEV_UI_CHECK_LIST_H

#include "TEV/TEVUIScrollList.h"

#include <cstdint>
#include <vector>

namespace TEV {

class UICheckList : public UIScrollList {
public:
    // Always vertical and not mirrored.
    explicit UICheckList(ListType type);
    UICheckList(Kiln::Texture* texture, ListType type);
    UICheckList(const char* image, ListType type);
    UICheckList(uint8_t r, uint8_t g, uint8_t b, uint8_t a, ListType type);
    ~UICheckList() override;
    KILN_CLASS_NAME(UIScrollList)

    // The item's checked flag.
    bool IsSelected(int position) const override;
    // The item just tapped: its flag flips.
    void ProcessSelection(int position) override;
    // Every item unchecked, then the list's own handling.
    void NotifyDataSetChanged() override;
    // No flags until the next change.
    void NotifyDataSetInvalid() override;

    const std::vector<bool>& GetCheckedFlags() const { return checked; }

private:
    std::vector<bool> checked;
};

}  // namespace TEV

#endif
