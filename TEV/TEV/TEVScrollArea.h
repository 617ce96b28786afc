// The first-generation scroll area: an ordered list of scroll items, each wrapping one
// component, shown along one axis around an anchor item placed at a given position. Items
// cut by the view's edge are squeezed along the axis and faded instead of clipped. A drag
// moves the item under the finger with it; after release the list glides on with the
// finger's speed, slowing exponentially, and an end pulled past its limit springs back.
#ifndef TEV_SCROLL_AREA_H
#define TEV_SCROLL_AREA_H

#include "TEV/TEVArea.h"
#include "TEV/TEVFingerSpeedCalculator.h"

#include "IwGeomFVec2.h"

#include "Kiln/KilnConfig.h"

#include <vector>

namespace Kiln {
class ScrollGestureEvent;
}  // namespace Kiln

namespace TEV {

class Scene;

// One entry of a scroll area: its content, over a background area that draws the selection.
class ScrollItem : public Area {
public:
    ScrollItem();
    ScrollItem(float width, float height);
    ~ScrollItem() override;
    KILN_CLASS_NAME(Area)

    // Shrinks content larger than the item to fit, then adds it at (x, y).
    void PutComponent(Ptr<Component> value, float x, float y);
    void ScaleItemComponent();
    // Null until content is put in.
    Component* GetContent() const { return content.Get(); }
    // Drops the content from the item and forgets it.
    void DetachContent();
    Area* GetBackground() const { return background.Get(); }
    // The area's indentation level when the item was added.
    int GetIndentLevel() const { return indent; }
    void SetIndentLevel(int level) { indent = level; }
    // What the list's owner keeps with the entry; made on first use.
    Kiln::ConfigMapping& GetData()
    {
        if (!data)
            data = new Kiln::ConfigMapping;
        return *data;
    }
    const Kiln::ConfigMapping* FindData() const { return data.Get(); }

private:
    Ptr<Component> content;
    Ptr<Area> background;
    int indent = 0;
    Ptr<Kiln::ConfigMapping> data;
};

class ScrollArea : public Area {
public:
    using ScrollItem = TEV::ScrollItem;

    enum Direction : int32_t {
        DIRECTION_VERTICAL = 0,
        DIRECTION_HORIZONTAL = 1,
    };

    // Motion constants: spring half-life, snap distance, glide half-life, stop speed, wheel step.
    static constexpr float kSpringHalfLifeMs = 10.0f;
    static constexpr float kSnapDistance = 1.0f;
    static constexpr float kGlideHalfLifeMs = 400.0f;
    static constexpr float kStopSpeed = 0.001f;
    static constexpr float kWheelStep = 25.0f;

    // 400 x 400, no background (white).
    ScrollArea();
    // An image background, sized like the texture.
    explicit ScrollArea(Kiln::Texture* texture);
    explicit ScrollArea(const char* image);
    ~ScrollArea() override;
    KILN_CLASS_NAME(Area)

    // The item is sized to the content along the axis and to the view across it; content
    // too wide for it (indent included) is scaled down. No layout is done.
    virtual ScrollItem* AddScrollItem(Ptr<Component> content);
    // False for an index outside 0 .. count.
    virtual bool AddScrollItemToIndex(Ptr<Component> content, int index);
    virtual void Indent() { ++indentLevel; }
    // Never below 0.
    virtual void UnIndent();
    virtual void SetIndentLevel(int level) { indentLevel = level < 0 ? 0 : level; }
    virtual int GetIndentLevel() const { return indentLevel; }

    bool Update(float ms) override;

    void RemoveScrollItem(ScrollItem* item);
    void RemoveScrollItemWithComponent(Component* content);
    // Null for an index outside the items.
    Ptr<ScrollItem> RemoveScrollItem(int index);
    Ptr<ScrollItem> RemoveLastScrollItem();
    void RemoveScrollItemsFromIndex(int index);
    void ClearScrollItems();

    ScrollItem* GetScrollItem(int index) const;
    ScrollItem* GetLastScrollItem() const;
    int GetScrollItemIndex(const ScrollItem* item) const;
    int GetScrollItemsCount() const { return int(items.size()); }
    static Component* GetScrollItemContent(const ScrollItem* item) { return item ? item->GetContent() : nullptr; }
    Component* GetScrollItemContent(int index) const { return GetScrollItemContent(GetScrollItem(index)); }
    Component* GetLastScrollItemContent() const { return GetScrollItemContent(GetLastScrollItem()); }
    // Null and -1 when nothing is selected or the selected item left the list.
    Component* GetSelectedScrollItemContent() const;
    int GetSelectedScrollItemIndex() const;
    ScrollItem* GetSelectedScrollItem() const { return selected.Get(); }
    float CountHeightOfAllScrollItems() const;
    float CountWidthOfAllScrollItems() const;
    // Scales the content down so that it fits the view.
    void ScaleScrollItemToFit(Component* content) const;

    // The previous selection loses its highlight; null selects nothing.
    ScrollItem* SelectScrollItem(ScrollItem* item);
    // The first visible item on the screen point; null when none.
    ScrollItem* SelectScrollItemByWorldPosition(CIwFVec2 point);
    ScrollItem* SelectScrollItemByComponentName(const Kiln::String& name);
    void SelectScrollItemByIndex(int index);
    // For the next selection; a highlight shown keeps its colour.
    void SetColorOfSelected(int r, int g, int b, int a);
    void ClearSelectedItem();

    // The anchor at the position, the others stacked around it; without an anchor the list
    // is aligned to the view's end.
    void ArrangeComponents(ScrollItem* anchor, CIwFVec2 position);
    // Aligned to the end: a short list from the top down, a long one showing its last items.
    void ArrangeComponents() { ArrangeComponents(nullptr, CIwFVec2(0, 0)); }
    void ArrangeComponentsToFirst();
    // The spring then carries the last item to its resting place.
    void ArrangeComponentsToLast();

    // Dragging, from screen points. Whether an item was grabbed.
    bool StartDragging(float x, float y);
    bool Dragging(ScrollItem* item, float x, float y);
    bool EndDragging(ScrollItem* item = nullptr, float x = 0, float y = 0);
    CIwFVec2 GetRecountedComponentPositionWhileDragging(float x, float y);
    // One wheel step as a short drag; only vertical lists move.
    bool MouseScrolling(const Kiln::ScrollGestureEvent* event, Scene* scene);
    ScrollItem* GetDraggedItem() const { return dragged.Get(); }
    ScrollItem* GetMomentumItem() const { return momentumItem.Get(); }
    CIwFVec2 GetVelocity() const { return velocity; }

    // 0 vertical, 1 horizontal; anything else leaves the area inert.
    int32_t direction = DIRECTION_VERTICAL;
    float indentWidth = 20.0f;

protected:
    // The main-axis visible length.
    float visibleLength() const;
    float itemLength(const ScrollItem* item) const;
    float unscaledLength(const ScrollItem* item) const;
    CIwFVec2 toLocal(float x, float y);
    void fillItem(ScrollItem* item, Ptr<Component> content);
    void placeItem(ScrollItem* item, float main, float cross);
    template <int Axis>
    void UpdateScrollDisplay(float ms);

private:
    void setUp();

    std::vector<Ptr<ScrollItem>> items;
    int indentLevel = 0;
    Ptr<ScrollItem> selected;
    CIwColour selectionColour{240, 168, 4, 255};
    Ptr<ScrollItem> dragged;
    CIwFVec2 dragOffset{0, 0};
    Ptr<ScrollItem> momentumItem;
    CIwFVec2 velocity{0, 0};
    FingerSpeedCalculator fingerSpeed;
};

}  // namespace TEV

#endif
