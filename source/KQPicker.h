// A popup chooser over a screen: a panel listing picker items one under another, the
// chosen one lit. Shown, it takes the taps around it (its owner closes it on those);
// drags and the wheel scroll a list taller than the panel.
#ifndef KQ_PICKER_H
#define KQ_PICKER_H

#include "KQPickerItem.h"

#include "TEV/TEVArea.h"

#include <vector>

namespace Kiln {
class GestureAccepter;
class GestureEvent;
}  // namespace Kiln

namespace KQ {

class Picker : public TEV::Area {
public:
    // The panel grows with its items up to this height; a longer list scrolls.
    static constexpr float kMaxHeight = 1300.0f;

    Picker();
    ~Picker() override;
    KILN_CLASS_NAME(TEV::Area)

    // Takes every item out, back in its normal look.
    void ClearItems();
    void AddItem(Ptr<PickerItem> item);
    // Lays the items out again, from the top.
    void UpdatePicker();
    // Lights that item and no other.
    void SelectItem(Ptr<PickerItem> item);
    void Show();
    void Hide();
    // With show, lists those items (each taking taps), lights the selected one (none when
    // null) and opens; without, hides.
    void ShowItems(bool show, const std::vector<Ptr<PickerItem>>& offered, PickerItem* selected);
    bool IsShown() const { return shown; }
    // Scrolls on drags and the wheel; answers whether it took the gesture.
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event);

    const std::vector<Ptr<PickerItem>>& GetItems() const { return items; }
    float GetScroll() const { return scroll; }

private:
    void scrollBy(float dy);

    std::vector<Ptr<PickerItem>> items;
    Ptr<TEV::Component> list;
    float scroll = 0.0f;
    float listHeight = 0.0f;
    bool shown = false;
};

}  // namespace KQ

#endif
