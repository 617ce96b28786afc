// A scroll area showing an adapter's items one after another, down or across. Only items
// near the window have views: as the canvas moves, views of items that left the window by
// more than the preload distance are dropped and views of items that came near are asked
// from the adapter. A tap selects an item ("UIOnSelectEvent"); another tap within a second
// confirms it ("UIOnSelectConfirmEvent"). The list observes its adapter: on a data change it
// rebuilds the item geometry and refills, moves or drops the views it shows instead of
// building every row again.
#ifndef TEV_UI_SCROLL_LIST_H
#define TEV_UI_SCROLL_LIST_H

#include "TEV/TEVUIListAdapter.h"
#include "TEV/TEVUIScrollArea.h"

#include <cstdint>
#include <map>
#include <vector>

namespace TEV {

class UIOnSelectEvent : public UIEvent {
public:
    KILN_CLASS_NAME(UIEvent)
    int32_t position = 0;
};

class UIOnSelectConfirmEvent : public UIEvent {
public:
    KILN_CLASS_NAME(UIEvent)
    int32_t position = 0;
};

class UIOnNothingSelectedEvent : public UIEvent {
public:
    KILN_CLASS_NAME(UIEvent)
};

class UIScrollList : public UIScrollArea, public UIDataSetObserver {
public:
    enum ListType : int32_t {
        LIST_PLAIN = 0,
        // Items crossing an edge of the window are squeezed along the axis.
        LIST_SQUEEZE = 1,
    };

    UIScrollList(ListType type, bool vertical, bool mirrored);
    UIScrollList(Kiln::Texture* texture, ListType type, bool vertical, bool mirrored);
    UIScrollList(const char* image, ListType type, bool vertical, bool mirrored);
    UIScrollList(uint8_t r, uint8_t g, uint8_t b, uint8_t a, ListType type, bool vertical, bool mirrored);
    ~UIScrollList() override;
    KILN_CLASS_NAME(UIScrollArea)

    void SetSize(float width, float height) override;
    using UIScrollArea::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    bool IsFocusable() const override { return true; }
    void ProcessHotkey(const HotKey& key) override;

    // ---- The list's own virtual operations ----
    // Fires no event.
    virtual void SetSelected(int position, bool alsoDefault);
    void NotifyDataSetChanged() override;
    void NotifyDataSetInvalid() override;
    virtual bool IsSelected(int position) const { return position == selectedPosition; }
    // Rebuilds the item geometry from the adapter.
    virtual void RefreshPositions();
    // appearing and animate are hints for lists that animate their views.
    virtual void PositionView(int position, Component* view, bool appearing, bool animate);
    virtual void ProcessSelection(int) {}

    void SetAdapter(UIListAdapter* adapter);
    UIListAdapter* GetAdapter() const { return adapter.Get(); }
    // Drops every view and builds the ones near the window.
    void UpdateList();
    // Drops views that went far, makes views for items that came near.
    void CheckVisibleViews();
    // After a data change: keeps, moves, refills or drops the shown views.
    void UpdateViewport();
    void ScrollToPos(int position);
    void ScrollToStart();
    void ScrollToEnd();

    UIOnSelectEvent* GetSelectEvent();
    int GetSelectedPosition() const { return selectedPosition; }
    Component* GetSelectedView() const { return selectedView.Get(); }
    int GetDefaultSelection() const { return defaultSelection; }
    int GetFirstDisplayedPos() const;
    float GetContentSize() const;
    float GetAverageItemLength() const { return averageItemLength; }
    const std::vector<float>& GetItemStarts() const { return itemStarts; }
    const std::vector<float>& GetItemEnds() const { return itemEnds; }
    const std::map<int32_t, Ptr<Component>>& GetShownViews() const { return shownViews; }
    Area* GetMirrorArea() const { return mirrorArea.Get(); }
    bool IsVertical() const { return vertical; }
    bool IsMirrored() const { return mirrored; }

    // False turns the jump to the first item after every change off.
    void DisableRescrollAfterChange(bool rescroll) { rescrollAfterChange = rescroll; }
    void EnableScrollToEndAfterChange(bool on)
    {
        rescrollAfterChange = false;
        scrollToEndAfterChange = on;
    }
    void SetItemGap(float gap) { itemGap = gap; }
    float GetItemGap() const { return itemGap; }
    void SetNotifyEmptyTaps(bool on) { notifyEmptyTaps = on; }
    void SetNotifyRepeatedSelection(bool on) { notifyRepeatedSelection = on; }
    void SetPreloadDistance(float distance) { preloadDistance = distance; }
    float GetPreloadDistance() const { return preloadDistance; }

protected:
    // Renders the old selection's view and the new one (view, at newPosition) again with
    // their selected flags; with the two positions equal, only the new one.
    void ChangeSelectedViewTo(Component* view, int newPosition, int oldPosition);

private:
    void initList();
    int firstItemAt(float offset) const;
    float windowLength() const { return vertical ? GetHeight() : GetWidth(); }
    float canvasPosAlongAxis() const;
    // The far edge of a view along the axis, in canvas coordinates.
    float farEdge(int position, Component* view) const;
    void dropView(const Ptr<Component>& view);
    void makeView(int position);
    void dropAllViews();
    void scrollToItem(int position);
    bool tap(const Kiln::TapGestureEvent* event);
    bool wheelMirrored(Kiln::GestureAccepter* source, bool up);

    ListType listType;
    Ptr<UIListAdapter> adapter;
    std::vector<float> itemStarts;
    std::vector<float> itemEnds;
    float averageItemLength = 0.0f;
    int32_t firstShown = 0;
    int32_t lastShown = 0;
    float itemGap = 0.0f;
    bool notifyEmptyTaps = false;
    int32_t defaultSelection = -1;
    bool notifyRepeatedSelection = true;
    std::map<int32_t, Ptr<Component>> shownViews;
    float preloadDistance = 300.0f;
    UIOnSelectEvent selectEvent;
    UIOnSelectConfirmEvent selectConfirmEvent;
    UIOnNothingSelectedEvent nothingSelectedEvent;
    Ptr<Area> mirrorArea;
    int32_t selectedPosition = -1;
    Ptr<Component> selectedView;
    bool vertical = true;
    bool mirrored = false;
    bool rescrollAfterChange = true;
    bool scrollToEndAfterChange = false;
    int64_t lastSelectionTime = -1;
};

}  // namespace TEV

#endif
