// The first-generation scroll area: a column of scroll items, each wrapping one component and
// indented by the level current when it was added, laid out top to bottom. What the text
// log's view and the first-generation lists need of it; dragging is not built yet.
#ifndef TEV_SCROLL_AREA_H
#define TEV_SCROLL_AREA_H

#include "TEV/TEVArea.h"

#include <vector>

namespace TEV {

class ScrollArea : public Area {
public:
    // One entry of the column: the content is its only child.
    class ScrollItem : public Component {
    public:
        ScrollItem(Ptr<Component> content, int indentLevel);
        ~ScrollItem() override;
        Component* GetContent() const { return content.Get(); }
        int GetIndentLevel() const { return indent; }

    private:
        Ptr<Component> content;
        int indent = 0;
    };

    // Units of one indentation step.
    static constexpr float kIndentWidth = 30.0f;

    ScrollArea();
    ~ScrollArea() override;
    KILN_CLASS_NAME(Area)

    void SetSize(float width, float height) override;

    void AddScrollItem(Ptr<Component> content);
    void ClearScrollItems();
    void RemoveScrollItemsFromIndex(int index);
    void RemoveScrollItem(int index);
    // The items top to bottom, each shifted right by its indentation.
    virtual void ArrangeComponents();

    virtual void Indent() { ++indentLevel; }
    // Never below 0.
    virtual void UnIndent();
    virtual void SetIndentLevel(int level) { indentLevel = level < 0 ? 0 : level; }
    virtual int GetIndentLevel() const { return indentLevel; }

    void SelectScrollItemByIndex(int index);
    // Null for an index outside the items.
    Component* GetScrollItemContent(int index) const;
    // The first item whose content is on the point, which becomes selected; null when none.
    ScrollItem* SelectScrollItemByWorldPosition(float x, float y);
    int GetSelectedScrollItemIndex() const { return selected; }
    int GetScrollItemsCount() const { return int(items.size()); }
    ScrollItem* GetScrollItem(int index) const;

private:
    std::vector<Ptr<ScrollItem>> items;
    int indentLevel = 0;
    int selected = -1;
};

}  // namespace TEV

#endif
