// The items of a data adapter as a list or a grid inside a scroll view. Every item has a
// light record (id, type, size, position); only items that meet the visible region own a
// component. Components stay with items within the keep margin of the view, go into a small
// pool by item type when their items scroll far away, and are handed to other items of the
// same type; across data changes an item whose id is still present keeps its component.
//
// Abstract: a subclass makes the item components (CreateItemComponent) and sizes the items
// (DetermineDisplayedSizes), and may react to the hooks.
#ifndef TEV_UI_LIST_VIEW_H
#define TEV_UI_LIST_VIEW_H

#include "TEV/UI/TEVDataAdapter.h"
#include "TEV/UI/TEVScrollView.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace TEV {

class ListView : public ScrollView {
public:
    enum EdgeEffect : int {
        EDGE_NONE = 0,
        // Partly visible items are squashed along the main axis.
        EDGE_SQUASH = 1,
        // Partly visible items pile up at the edge, smaller and darker.
        EDGE_STACK = 2,
    };
    enum Orientation : int {
        ORIENTATION_VERTICAL = 0,
        ORIENTATION_HORIZONTAL = 1,
    };
    enum Flags : uint8_t {
        // The last item is laid out first.
        FLAG_REVERSE = 1,
        // Content that needs no scrolling sits at the end.
        FLAG_ALIGN_END = 2,
        FLAG_MIRROR_X = 4,
    };

    struct Config {
        int edgeEffect = EDGE_NONE;
        int orientation = ORIENTATION_VERTICAL;
        uint8_t flags = 0;
        // Items per row (per column of a horizontal list); 0 chooses from the minimal size.
        int columns = 1;
        float minimalItemSize = 0.0f;
        float leadingPadding = 0.0f;
        float trailingPadding = 0.0f;
        // Before the first item of every row, on both sides of the cross axis.
        float margin = 0.0f;
        float rowSpacing = 0.0f;
        float itemSpacing = 0.0f;
        // Items this close to the visible region keep their components.
        float keepMargin = 0.0f;
    };

    struct DisplayedView {
        uint64_t id = 0;
        // 0: components of the item are never pooled.
        uint32_t type = 0;
        CIwFVec2 size{0.0f, 0.0f};
        bool shownBefore = false;
        CIwFVec2 position{0.0f, 0.0f};
        Ptr<Component> component;
        // Where the item's row ends on the main axis: it grows in layout order, so the
        // records near a region are found by bisection.
        float rowEnd = 0.0f;

        Kiln::RectT<float> GetVisibleRect(const Kiln::RectT<float>& rect) const;
        bool IsComponentVisible() const { return component && component->GetParent(); }
    };

    // The pool of detached components by item type.
    class RecycleBox {
    public:
        static constexpr int kCapacity = 32;
        ~RecycleBox();
        // Detaches the component; keeps it when its type is not 0 and there is room.
        void PutAndRemoveFromParent(Ptr<Component> component, uint32_t type);
        Ptr<Component> Retrieve(uint32_t type);
        int GetCount() const { return count; }
        void Clear();

    private:
        struct Entry {
            Ptr<Component> component;
            uint32_t type = 0;
        };
        Entry entries[kCapacity];
        uint8_t count = 0;
    };

    explicit ListView(const Config& config);
    ~ListView() override;
    KILN_CLASS_NAME(ScrollView)

    bool Update(float ms) override;
    using ScrollView::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    bool IsFocusable() const override { return true; }
    void ProcessHotkey(const HotKey& key) override;
    void OnStructureChanged() override;
    void OnScrollChanged() override;

    // ---- What subclasses decide ----
    virtual uint32_t GetItemType(int) const { return 0; }
    // A recycled component (a pooled one of the same type, or the item's own when it is
    // refreshed) may be filled and returned.
    virtual Ptr<Component> CreateItemComponent(int index, float width, float height, Component* recycled) const = 0;
    virtual void UpdateVisualsAfterChanges(int, Component*, bool) {}
    // -1 when the tap hit no item.
    virtual void OnItemTapped(int) {}
    virtual void OnDataChanged() {}
    // Sets the size of every record; the cross size is one column's width (one row's height
    // in a horizontal list).
    virtual void DetermineDisplayedSizes(float itemCrossSize) = 0;
    virtual void BeginLayoutAnimationFor(int, Component*, bool) {}
    virtual void CommitLayoutAnimationFor(int, Component*, bool) {}

    void SetAdapterInternal(DataAdapter* adapter);
    DataAdapter* GetAdapter() const { return adapter.Get(); }
    // Whether the adapter changed; a change updates the view.
    bool CheckForModifications();
    // True keeps the jump to the start after a structural change.
    void DisableRescrollAfterChange(bool keep) { rescrollAfterChange = keep; }
    void EnableScrollToEndAfterChange(bool on);

    bool ScrollToStart(float duration, Kiln::AnimEaseType ease);
    bool ScrollToEnd(float duration, Kiln::AnimEaseType ease);
    bool ScrollToPos(int index, bool centre, float duration, Kiln::AnimEaseType ease);

    // With create, an item without a component gets one; it is attached by a later forced
    // show pass.
    Component* GetItemComponent(int index, bool create);
    float GetContentSize() const;
    CIwFVec2 InputToLocalCoords(float x, float y);
    int GetVisibleElementIndexAtLocalCoords(CIwFVec2 point) const;
    int GetFirstDisplayedPos() const;

    const Config& GetConfig() const { return config; }
    int GetColumnCount() const { return columnCount; }
    Component* GetCanvas() const { return canvas.Get(); }
    std::vector<DisplayedView>& GetDisplayedViews() { return displayedViews; }
    const std::vector<DisplayedView>& GetDisplayedViews() const { return displayedViews; }
    const RecycleBox& GetPool() const { return pool; }
    float GetAnchor() const { return anchor; }

private:
    int adapterVersion() const { return adapter ? adapter->version : 0; }
    void viewportUpdate(bool structural, bool animate);
    void rebuild(bool force);
    void layout();
    void showPass(bool force, bool animate);
    // The component made for a record: the pool first for a non-zero type.
    Ptr<Component> makeComponent(int index, DisplayedView& view, Component* candidate);
    void releaseComponent(DisplayedView& view);
    void applyEdgeEffect(DisplayedView& view, Component* component, CIwFVec2& position);
    // Indices of the records whose rows may meet the region on the main axis.
    void rowRange(const Kiln::RectT<float>& region, int& first, int& last) const;
    int layoutIndex(int k) const;
    // Remembers that the record may own a component, for the next keep pass.
    void noteOwner(int index);
    bool pinTo(int index, bool centre, float duration, Kiln::AnimEaseType ease);

    Config config;
    int columnCount = 1;
    Ptr<Component> canvas;
    std::vector<DisplayedView> displayedViews;
    Kiln::RectT<float> shownRegion;
    bool rescrollAfterChange = true;
    bool scrollToEndAfterChange = false;
    RecycleBox pool;
    float anchor;
    bool inScrollChange = false;
    Ptr<DataAdapter> adapter;
    int versionSeen = 0;
    // The index range that may own components; empty when first > last.
    int ownedFirst = 0;
    int ownedLast = -1;
    // Set by a rebuild: the next keep pass marks every record it does not keep.
    bool markAllPending = false;
};

// The old records of one rebuild, by the id of each record that owns a component.
class RecycleLookup {
public:
    explicit RecycleLookup(std::vector<ListView::DisplayedView>&& old);
    ListView::DisplayedView RecycleOrCreateByID(uint64_t id, uint32_t type);
    // The old records from the first to the last that owned a component.
    std::vector<ListView::DisplayedView>& GetOld() { return old; }
    int GetFirst() const { return first; }
    int GetLast() const { return last; }

private:
    std::vector<ListView::DisplayedView> old;
    std::unordered_map<uint64_t, int> byId;
    int first = 0;
    int last = -1;
};

}  // namespace TEV

#endif
