// One entry of a picker: a picture, a title and a description under it, on a panel that
// lights up while the entry is the chosen one.
#ifndef KQ_PICKER_ITEM_H
#define KQ_PICKER_ITEM_H

#include "TEV/TEVArea.h"

#include "Kiln/KilnString.h"
#include "Kiln/KilnTextBase.h"

namespace TEV {
class BMLabel;
}

namespace KQ {

class PickerItem : public TEV::Area {
public:
    static constexpr float kWidth = 1000.0f;
    static constexpr float kHeight = 190.0f;

    PickerItem(const Kiln::String& image, const Kiln::String& title, const Kiln::String& description,
               Kiln::TextStyle::HorizontalAlign align);
    ~PickerItem() override;
    KILN_CLASS_NAME(TEV::Area)

    const Kiln::String& GetImage() const { return image; }
    const char* GetTitle();
    void SetAcceptingGestures(bool on);
    void SetSelected(bool on);
    bool IsSelected() const { return selected; }

    // Set by the screens on entries offered only in expansion games.
    bool expansionOnly = false;

private:
    Kiln::String image;
    bool selected = false;
    Ptr<TEV::Area> picture;
    Ptr<TEV::BMLabel> title;
    Ptr<TEV::BMLabel> description;
};

}  // namespace KQ

#endif
