// One option of a picker: a framed card with a picture, a title and a description, whose
// frame changes while the option is the chosen one. The parts are the named sub-areas
// "image", "title" and "description", so owners and subclasses reach them by name.
#ifndef KQ_PICKER_ITEM_H
#define KQ_PICKER_ITEM_H

#include "TEV/TEVMultiArea.h"

#include "Kiln/KilnString.h"
#include "Kiln/KilnTextBase.h"

namespace TEV {
class BMLabel;
}

namespace KQ {

class PickerItem : public TEV::MultiArea {
public:
    static constexpr float kWidth = 1000.0f;
    static constexpr float kHeight = 230.0f;
    static constexpr int kLayer = 7;
    static constexpr const char* kNormalTexture = "multiplayerMenu/border.png";
    static constexpr const char* kSelectedTexture = "multiplayerMenu/border_selected.png";

    // An empty card; Init builds it.
    PickerItem();
    PickerItem(const Kiln::String& image, const Kiln::String& title, const Kiln::String& description,
               Kiln::TextStyle::HorizontalAlign align);
    ~PickerItem() override;
    KILN_CLASS_NAME(TEV::MultiArea)

    void Init(const Kiln::String& image, const Kiln::String& title, const Kiln::String& description,
              Kiln::TextStyle::HorizontalAlign align);
    void SetImage(const Kiln::String& value);
    void SetTitle(const Kiln::String& value);
    void SetDescription(const Kiln::String& value);
    const Kiln::String& GetImage() const { return image; }
    const char* GetTitle() const { return title.c_str(); }
    const Kiln::String& GetDescription() const { return description; }
    void SetAcceptingGestures(bool on);
    void SetSelected(bool on);
    bool IsSelected() const { return selected; }
    TEV::BMLabel* GetTitleLabel() const;
    TEV::BMLabel* GetDescriptionLabel() const;

    Kiln::String normalTexture;
    Kiln::String selectedTexture;
    // Free for the owner; a mission card gets 0.
    int index = -1;
    // Set by the owning screen on options it offers only under a condition of its own.
    bool restricted = false;

protected:
    Kiln::String image;
    Kiln::String title;
    Kiln::String description;
    bool selected = false;
};

}  // namespace KQ

#endif
