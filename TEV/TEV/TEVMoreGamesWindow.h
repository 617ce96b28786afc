// The window of other titles and extras. It is built fresh each time with its settings, then
// sized and given the cached list: sections in order, each with an optional divider and
// title, and rows of items (a picture, a caption, a link) spread with equal gaps. Without a
// list it shows its frame and close button; items whose picture is not here yet are left out.
#ifndef TEV_MORE_GAMES_WINDOW_H
#define TEV_MORE_GAMES_WINDOW_H

#include "TEV/TEVMoreGamesSetting.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUIWindow.h"

namespace Kiln {
class Config;
}

namespace TEV {

class UIScrollArea;
class UITextArea;

class MoreGamesWindow : public UIWindow {
public:
    // Each row starts this high and grows to its tallest item.
    static constexpr float kRowHeight = 300.0f;
    static constexpr float kRowGap = 50.0f;
    static constexpr float kTitleHeight = 120.0f;
    static constexpr float kItemMinWidth = 400.0f;
    static constexpr float kItemMinHeight = 200.0f;

    // One row of items.
    class Row : public Component {
    public:
        explicit Row(const MoreGamesSetting* setting) : setting(setting) {}
        // The item's component (null for a custom item nobody makes), added at the row's end.
        Ptr<Component> AddItem(Kiln::Config* item, float minWidth, float minHeight);
        // Whether the item's own width still fits beside the items added.
        bool IsPossibleToAdd(Kiln::Config* item) const;
        // Spreads the items with equal gaps, each as high as the row.
        void Reposition();
        float GetUsedWidth() const { return usedWidth; }

    private:
        float usedWidth = 0.0f;
        const MoreGamesSetting* setting;
    };

    // One item: a button without a caption of its own, holding the picture and the caption.
    class Item : public UITextButton {
    public:
        KILN_CLASS_NAME(UITextButton)

        explicit Item(const MoreGamesSetting* setting);
        void Create(Kiln::Config* item, float width, float captionHeight);
        // The caption stays at the bottom, the picture centred above it.
        void SetSize(float width, float height) override;
        const Kiln::String& GetUrl() const { return url; }
        UITextArea* GetCaption() const { return caption.Get(); }
        Area* GetImage() const { return image.Get(); }

    private:
        Ptr<UITextArea> caption;
        Ptr<Area> image;
        Kiln::String url;
        const MoreGamesSetting* setting;
    };

    explicit MoreGamesWindow(const MoreGamesSetting& setting);
    ~MoreGamesWindow() override;
    KILN_CLASS_NAME(UIWindow)

    // The scroll area inside the margins and the close button at its corner, then the
    // window's own resize.
    void SetSize(float width, float height) override;
    using UIWindow::ProcessGesture;
    // An item's tap opens its link.
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    void OpenWindow(bool animate) override;
    void CloseWindow(bool animate) override;

    // The list's sections (null: none).
    void Set(Kiln::Config* sections);
    Ptr<Area> CreateDivider(Kiln::Config* divider);
    // Null for the untitled section.
    Ptr<UITextArea> CreateSectionLabel(int sectionId);
    // Whether the item's picture is here.
    bool CheckImageFile(Kiln::Config* item) const;
    Kiln::String GetText(int sectionId) const;

    const MoreGamesSetting& GetSetting() const { return setting; }
    UIScrollArea* GetScroll() const { return scroll.Get(); }

private:
    void closeRow(Row* row, float& y);

    Ptr<UIScrollArea> scroll;
    MoreGamesSetting setting;
};

}  // namespace TEV

#endif
