// The ready-made adapter over a list of strings: each item is a text area of the container's
// width, rows alternating dark and darker, the selected one grey. It records where each item
// stood at the last refresh, so that a list keeps the views of items that only moved.
#ifndef TEV_UI_STRING_ADAPTER_H
#define TEV_UI_STRING_ADAPTER_H

#include "TEV/TEVUIListAdapter.h"

#include "Kiln/KilnString.h"

#include <cstdint>
#include <vector>

namespace TEV {

class UIStringAdapter : public UIListAdapter {
public:
    // A null font takes the UI manager's default font; valid when there is a font.
    UIStringAdapter(const std::vector<Kiln::String>& strings, const char* font);
    explicit UIStringAdapter(const char* font);
    ~UIStringAdapter() override;

    int GetCount() override { return int(strings.size()); }
    bool isEmpty() override { return strings.empty(); }
    Ptr<Component> GetComponent(int index, Component* reuse, Component* container, bool selected) override;
    int GetOldPosition(int index) override;
    int GetNewPosition(int oldIndex) override;
    void RefreshPositions() override;

    // For direct editing; the caller notifies. Positions are not touched.
    std::vector<Kiln::String>& GetData() { return strings; }
    void AddString(const Kiln::String& value, bool sort);
    void AddStrings(const std::vector<Kiln::String>& values, bool sort);
    void ClearStrings();
    // Shorter strings first, equal lengths in descending byte order; stable.
    void Sort();

    void SetItemHeight(float height) { itemHeight = height; }
    float GetItemHeight() const { return itemHeight; }
    const char* GetFont() const { return font; }

private:
    std::vector<int32_t> positions;
    std::vector<Kiln::String> strings;
    const char* font = nullptr;
    float itemHeight = 100.0f;
};

}  // namespace TEV

#endif
