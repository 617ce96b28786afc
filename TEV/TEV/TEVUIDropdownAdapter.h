// Adapters of the drop-down list: besides the item views, the face the closed drop-down
// shows for the selected item. Three ready-made ones: over plain strings, over records with
// a title and a description, and one whose views come from layout nodes read by the
// layout loader (the drop-down's "items" and "items_previews" keys).
#ifndef TEV_UI_DROPDOWN_ADAPTER_H
#define TEV_UI_DROPDOWN_ADAPTER_H

#include "TEV/TEVUIListAdapter.h"

#include "Kiln/KilnString.h"

#include <memory>
#include <vector>

namespace Kiln {
class Config;
}

namespace TEV {

class ComponentsLoader;
class UIComponent;
class UIDropdown;

class UIDropdownAdapter : public UIListAdapter {
public:
    // The closed drop-down's face for the item, sized for the container.
    virtual Ptr<Component> GetPreviewComponent(int index, Component* reuse, UIComponent* container, bool selected) = 0;
};

class UIStringDropdownAdapter : public UIDropdownAdapter {
public:
    // A null font takes the UI manager's default font; valid when there is a font.
    UIStringDropdownAdapter(const std::vector<Kiln::String>& strings, const char* font);
    explicit UIStringDropdownAdapter(const char* font);
    ~UIStringDropdownAdapter() override;

    int GetCount() override { return int(items.size()); }
    Ptr<Component> GetComponent(int index, Component* reuse, Component* container, bool selected) override;
    // A selected item as wide as the drop-down.
    Ptr<Component> GetPreviewComponent(int index, Component* reuse, UIComponent* container, bool selected) override;
    std::vector<Kiln::String>& GetItems() { return items; }

protected:
    std::vector<Kiln::String> items;
    const char* font = nullptr;
};

struct UIBIgPreviewData {
    UIBIgPreviewData() = default;
    UIBIgPreviewData(const Kiln::String& preview, const Kiln::String& itemTitle, const Kiln::String& itemDescription,
                     const Kiln::String& itemImage, const Kiln::String& extra)
        : previewText(preview), extraText(extra), title(itemTitle), description(itemDescription), image(itemImage)
    {
    }
    UIBIgPreviewData(const UIBIgPreviewData&) = default;
    UIBIgPreviewData& operator=(const UIBIgPreviewData&) = default;

    Kiln::String previewText;
    Kiln::String extraText;
    Kiln::String title;
    Kiln::String description;
    Kiln::String image;
    Kiln::String reservedText;
};

class UIBigPreviewDropdown : public UIDropdownAdapter {
public:
    // Valid with a font and at least one record.
    UIBigPreviewDropdown(const std::vector<UIBIgPreviewData>& records, const char* font);
    ~UIBigPreviewDropdown() override;

    int GetCount() override { return int(items.size()); }
    bool isEmpty() override { return items.empty(); }
    // A 200-high row: the title over the description, centred.
    Ptr<Component> GetComponent(int index, Component* reuse, Component* container, bool selected) override;
    // The preview text on a label of the container's size.
    Ptr<Component> GetPreviewComponent(int index, Component* reuse, UIComponent* container, bool selected) override;
    const UIBIgPreviewData& GetItem(int index) const { return items[size_t(index)]; }

protected:
    std::vector<UIBIgPreviewData> items;
    const char* font = nullptr;
};

class UIDropdownCLAdapter : public UIDropdownAdapter {
public:
    UIDropdownCLAdapter();
    ~UIDropdownCLAdapter() override;

    int GetCount() override;
    Ptr<Component> GetComponent(int index, Component* reuse, Component* container, bool selected) override;
    Ptr<Component> GetPreviewComponent(int index, Component* reuse, UIComponent* container, bool selected) override;

    // Valid once both are set.
    void SetConfig(Kiln::Config* itemNodes);
    void SetPreviewConfig(Kiln::Config* previewNodes);
    void SetListContainerConfig(Kiln::Config* node);
    // Keeps a copy of the loader that read the drop-down's layout.
    void CreateComponentLoader(ComponentsLoader* loader);
    void SetDropdown(UIDropdown* value) { dropdown = value; }
    // Loads the list container once, when the drop-down has none.
    void CreateListContainer();
    Kiln::Config* GetConfig() const { return items.Get(); }
    Kiln::Config* GetPreviewConfig() const { return previews.Get(); }
    Kiln::Config* GetListContainerConfig() const { return listContainerLayout.Get(); }

private:
    Ptr<Component> loadEntry(Kiln::Config* nodes, int index, Component* reuse);

    Ptr<Kiln::Config> items;
    Ptr<Kiln::Config> previews;
    Ptr<Kiln::Config> listContainerLayout;
    std::unique_ptr<ComponentsLoader> loader;
    UIDropdown* dropdown = nullptr;
};

}  // namespace TEV

#endif
