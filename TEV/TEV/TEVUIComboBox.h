// An input box with a list of suggestions below or above it: the strings of a string
// adapter, shown by a scroll list while the box is focused, its text is not empty and the
// adapter holds valid data. The box does not filter: its owner watches the change events,
// fills the adapter and notifies it. Choosing a suggestion copies it into the box and ends
// the input.
#ifndef TEV_UI_COMBO_BOX_H
#define TEV_UI_COMBO_BOX_H

#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUIListAdapter.h"

#include <cstdint>

namespace TEV {

class UIScrollList;
class UIStringAdapter;

class UIComboBox : public UIInputBox, public UIDataSetObserver {
public:
    enum ExpandDirection : int32_t {
        EXPAND_DOWN = 0,
        EXPAND_UP = 1,
    };

    UIComboBox(const char* hint, TextfitType fit, const char* fontName);
    UIComboBox(const char* hint, Kiln::Texture* background, TextfitType fit, const char* fontName);
    UIComboBox(const char* hint, const char* backgroundImage, TextfitType fit, const char* fontName);
    UIComboBox(const char* hint, uint8_t r, uint8_t g, uint8_t b, uint8_t a, TextfitType fit, const char* fontName);
    ~UIComboBox() override;
    KILN_CLASS_NAME(UIInputBox)

    void SetSize(float width, float height) override;
    void RebuildTransform(bool animated, unsigned short version) override;
    using UIInputBox::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    void UpdateUIState() override;
    void NotifyDataSetChanged() override;
    void NotifyDataSetInvalid() override;

    void SetAdapter(UIStringAdapter* adapter);
    void SetExpandDirection(ExpandDirection direction);
    // Shown while focused with text and valid suggestions.
    void UpdateList();
    void ShowList();
    void HideList();

    UIStringAdapter* GetAdapter() const { return adapter.Get(); }
    UIScrollList* GetList() const { return list.Get(); }
    ExpandDirection GetExpandDirection() const { return expandDirection; }

protected:
    void Init();

private:
    Ptr<UIStringAdapter> adapter;
    Ptr<UIScrollList> list;
    ExpandDirection expandDirection = EXPAND_DOWN;
};

}  // namespace TEV

#endif
