// What list widgets show: an adapter tells how many items there are, builds or refills the
// view of one item, reports how items moved since the last refresh (so a list can keep the
// views of items that only moved), may refuse a selection, and tells its observers when the
// data changed or became invalid. Observers are not owned: an observer leaves the adapter
// (RemoveDataSetObserver) before it goes or switches adapters.
#ifndef TEV_UI_LIST_ADAPTER_H
#define TEV_UI_LIST_ADAPTER_H

#include "Kiln/KilnRefCount.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

namespace TEV {

class Component;

class UIDataSetObserver {
public:
    virtual void NotifyDataSetChanged() = 0;
    virtual void NotifyDataSetInvalid() = 0;

protected:
    ~UIDataSetObserver() = default;
};

class UIListAdapter : public Kiln::RefCount {
public:
    UIListAdapter();
    ~UIListAdapter() override;

    virtual int GetCount() = 0;
    // The view of the item, refilling `reuse` when it can, sized for the container.
    virtual Ptr<Component> GetComponent(int index, Component* reuse, Component* container, bool selected) = 0;
    // Builds a view and measures it.
    virtual void GetComponentSize(int index, float& width, float& height, Component* container, bool selected);
    // Where the item now at `index` stood at the last refresh; -1 when it is new.
    virtual int GetOldPosition(int index);
    // Where the item that stood at `oldIndex` is now; -1 when it is gone.
    virtual int GetNewPosition(int oldIndex);
    // The current order becomes the reference of the next change.
    virtual void RefreshPositions() {}
    virtual bool Select(int) { return true; }
    virtual bool isEmpty() { return GetCount() == 0; }
    // Every observer in order, then RefreshPositions: observers read this change's moves.
    virtual void NotifyDataSetChanged();
    // Invalid first, then every observer.
    virtual void NotifyDataSetInvalid();

    // An observer registered twice hears every notification twice.
    void RegisterDataSetObserver(UIDataSetObserver* observer);
    // Removes every entry of the observer.
    void RemoveDataSetObserver(UIDataSetObserver* observer);
    size_t GetObserverCount() const { return observers.size(); }
    bool IsValid() const { return valid; }

    // Afterwards element k is the one that stood at permutation[k]; swaps only.
    template <typename T>
    static void ApplyPermutationInPlace(std::vector<T>& items, const std::vector<uint64_t>& permutation)
    {
        std::vector<bool> done(items.size(), false);
        for (size_t i = 0; i < items.size() && i < permutation.size(); ++i) {
            if (done[i])
                continue;
            done[i] = true;
            size_t prev = i;
            size_t next = size_t(permutation[i]);
            while (next != i && next < items.size() && !done[next]) {
                std::swap(items[prev], items[next]);
                done[next] = true;
                prev = next;
                next = size_t(permutation[next]);
            }
        }
    }
    // The permutation that sorts the items stably by the comparator.
    template <typename T, typename Compare>
    static std::vector<uint64_t> SortPermutation(const std::vector<T>& items, Compare compare, bool = false)
    {
        std::vector<uint64_t> permutation(items.size());
        std::iota(permutation.begin(), permutation.end(), uint64_t(0));
        std::stable_sort(permutation.begin(), permutation.end(),
                         [&](uint64_t a, uint64_t b) { return compare(items[size_t(a)], items[size_t(b)]); });
        return permutation;
    }

protected:
    bool valid = false;

private:
    std::vector<UIDataSetObserver*> observers;
};

}  // namespace TEV

#endif
