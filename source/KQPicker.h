// A popup chooser over a screen: a panel listing picker items in a scrolling column, which
// zooms in when shown and out when hidden. Its owner adds the items, selects one and handles
// the taps on them; a column taller than the screen allows scrolls on drags.
#ifndef KQ_PICKER_H
#define KQ_PICKER_H

#include "KQPickerItem.h"

#include "TEV/TEVArea.h"

#include <vector>

namespace Kiln {
class GestureAccepter;
class GestureEvent;
}  // namespace Kiln

namespace TEV {
class ScrollArea;
}

namespace KQ {

class Picker : public TEV::Area {
public:
    static constexpr float kWidth = 1100.0f;
    static constexpr float kHeight = 300.0f;
    static constexpr float kMargin = 50.0f;
    // The screen height the column leaves free at least.
    static constexpr float kScreenReserve = 750.0f;
    static constexpr float kAnimationSeconds = 0.2f;
    static constexpr float kHiddenScale = 0.01f;

    Picker();
    ~Picker() override;
    KILN_CLASS_NAME(TEV::Area)

    // Every item back in its normal look, out of the column and taking no taps.
    void ClearItems();
    void AddItem(Ptr<PickerItem> item);
    // The column again from the items, cut to the screen's room, scrolling when cut.
    void UpdatePicker();
    // Lights that item and no other.
    void SelectItem(Ptr<PickerItem> item);
    void Show();
    void Hide();
    // Hidden with no animation: the state a screen opens in, which must not show the empty
    // picker shrinking away.
    void HideAtOnce();
    // With show, lists those items (each taking taps), lights the selected one (none when
    // null) and opens; without, hides.
    void ShowItems(bool show, const std::vector<Ptr<PickerItem>>& offered, PickerItem* selected);
    void EnableScrolling();
    void DisableScrolling();
    bool IsShown() const { return shown; }
    bool IsScrolling() const;
    // Drags on the column; answers whether it took the gesture.
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event);

    const std::vector<Ptr<PickerItem>>& GetItems() const { return items; }
    TEV::ScrollArea* GetScrollArea() const { return scrollArea.Get(); }
    // The scale the shown picker zooms to on that screen.
    float GetShownScale(float screenWidth, float screenHeight) const;
    // The column's height for those items' heights on that screen at that vertical scale,
    // and whether the column is cut (and so scrolls).
    static float GetColumnHeight(const std::vector<float>& itemHeights, float screenHeight, float scaleY, bool& cut);

private:
    std::vector<Ptr<PickerItem>> items;
    Ptr<TEV::ScrollArea> scrollArea;
    bool shown = false;
};

}  // namespace KQ

#endif
