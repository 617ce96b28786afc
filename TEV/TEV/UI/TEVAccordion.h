// A column of main items with, directly under one chosen main item, that item's sub items;
// all other sub items are hidden. Changing the expanded item plays three stages: the old sub
// items fade out, the main items glide to their new places, the new sub items fade in. Items
// are any components; the owner decides when to expand or collapse (typically from its tap
// handling, asking IsExpanded), and the items accept taps so that the owner hears them.
#ifndef TEV_UI_ACCORDION_H
#define TEV_UI_ACCORDION_H

#include "TEV/TEVComponent.h"

#include "Kiln/KilnString.h"

#include "IwGeomFVec2.h"

#include <map>

namespace TEV {

class BMLabel;

class Accordion : public Component {
public:
    enum HorizontalAlign : int {
        HALIGN_LEFT = 0,
        HALIGN_CENTER = 1,
        HALIGN_RIGHT = 2,
    };
    enum VerticalAlign : int {
        VALIGN_TOP = 0,
        VALIGN_CENTER = 1,
        VALIGN_BOTTOM = 2,
    };

    Accordion();
    ~Accordion() override;
    KILN_CLASS_NAME(Component)

    // Arranges the items without animation when something was added or realigned.
    void DrawContent(DrawParams params) override;
    virtual void Expand(Component* item);
    // Null closes whatever is open; another item than the open one changes nothing.
    virtual void Collapse(Component* item);
    // Arranges again with animation even when the item is already expanded.
    void DoExpand(Component* item);

    Component* AddSubItem(Component* item, Component* mainItem);
    Component* AddMainItem(Component* item) { return AddSubItem(item, nullptr); }
    // A centred single-line label; a height of 0 or less takes the text's height.
    BMLabel* AddSubBMLabel(const char* text, Component* mainItem, int fontSize, float height, bool markup,
                           float minimalRealHeight);
    BMLabel* AddMainBMLabel(const char* text, int fontSize, float height, bool markup);

    void SetFont(const Kiln::String& name) { font = name; }
    const Kiln::String& GetFont() const { return font; }
    void SetHorizontalAlign(HorizontalAlign align);
    void SetVerticalAlign(VerticalAlign align);
    HorizontalAlign GetHorizontalAlign() const { return horizontalAlign; }
    VerticalAlign GetVerticalAlign() const { return verticalAlign; }
    void SetAssembleRequired(bool on) { assembleRequired = on; }
    bool IsAssembleRequired() const { return assembleRequired; }
    // Null asks whether nothing is expanded.
    bool IsExpanded(const Component* item) const { return item == expanded; }
    Component* GetExpanded() const { return expanded; }
    // The widest main item or open sub item, and the sum of their heights.
    CIwFVec2 GetCurrentSize() const;
    // The sum of the main items' heights and of the longest list of sub items: the height
    // the box needs for every item to be tapped whichever is open.
    float GetFullHeight() const;

    // Seconds.
    float moveDuration = 0.4f;
    float fadeDuration = 0.4f;

private:
    void assemble(bool animate);
    void showItem(Component* item, bool main, float y, CIwFVec2 size, bool animate);
    void hideSubItem(Component* item, bool animate);

    float collapseDelay = 0.0f;
    float expandDelay = 0.0f;
    // Null key: the main items; else the sub items of that main item, in insertion order.
    std::multimap<Component*, Component*> items;
    Component* expanded = nullptr;
    HorizontalAlign horizontalAlign = HALIGN_LEFT;
    VerticalAlign verticalAlign = VALIGN_TOP;
    Kiln::String font;
    bool assembleRequired = false;
};

}  // namespace TEV

#endif
