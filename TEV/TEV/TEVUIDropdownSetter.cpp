/*
 * Connects layout keys to a drop-down. The alignment key acts on the drop-down directly, while the
 * three node keys go through GetLayoutAdapter, which finds or makes the adapter that later loads
 * views from those nodes. The setters accept their value even when the component is not a
 * drop-down.
 */
#include "TEV/TEVUIDropdownSetter.h"

#include "TEV/TEVUIDropdown.h"

#include "Kiln/KilnConfig.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(UIDropdownSetter, "UIDropdownSetter");

UIDropdownSetter::UIDropdownSetter() = default;

UIDropdownSetter::~UIDropdownSetter() = default;

UIDropdown* UIDropdownSetter::GetDropdown() const
{
    // The class test guards the cast, so callers get null for a missing component or one of
    // another class.
    return component && component->Is(UIDropdown::CLASS_NAME) ? static_cast<UIDropdown*>(component.Get()) : nullptr;
}

UIDropdownCLAdapter* UIDropdownSetter::GetLayoutAdapter() const
{
    UIDropdown* dropdown = GetDropdown();
    if (!dropdown)
        return nullptr;
    // An adapter of another kind does not count and is replaced below.
    if (auto* current = dynamic_cast<UIDropdownCLAdapter*>(dropdown->GetAdapter()))
        return current;
    Ptr<UIDropdownCLAdapter> adapter = new UIDropdownCLAdapter;
    adapter->CreateComponentLoader(GetLoader());
    adapter->SetDropdown(dropdown);
    dropdown->SetAdapter(adapter.Get());
    // The raw pointer is usable after the local Ptr is gone because the drop-down holds the
    // adapter.
    return adapter.Get();
}

void UIDropdownSetter::BuildSetDefinitions(Kiln::ConfigParamsDefinitions& list)
{
    using Kiln::Config;
    AreaSetter::BuildSetDefinitions(list);
    list.Add(Definition(
        "valign_center", Config::TYPE_BOOL, "The open list's items stand in the middle of the container.",
        [this](Config* v) {
            if (UIDropdown* dropdown = GetDropdown())
                dropdown->SetVAlign(v->AsBool() ? UIDropdown::DROPLIST_VALIGN_CENTER : UIDropdown::DROPLIST_VALIGN_TOP);
            return true;
        },
        [this]() {
            UIDropdown* dropdown = GetDropdown();
            // Top alignment gives a null node, so only the centred case is reported.
            return dropdown && dropdown->GetVAlign() == UIDropdown::DROPLIST_VALIGN_CENTER ? BoolConfig(true)
                                                                                           : Ptr<Config>();
        }));
    list.Add(AnyDefinition(
        "list_container_area", "The layout of the component the open list covers.",
        [this](Config* v) {
            if (UIDropdownCLAdapter* adapter = GetLayoutAdapter())
                adapter->SetListContainerConfig(v);
            return true;
        },
        []() { return Ptr<Config>(); }));
    list.Add(AnyDefinition(
        "items", "One layout per item of the open list.",
        [this](Config* v) {
            if (UIDropdownCLAdapter* adapter = GetLayoutAdapter()) {
                adapter->SetConfig(v);
                // The adapter was first installed without nodes and turns valid once items and
                // previews are both there, so the drop-down is given it again after each of the
                // two changes.
                GetDropdown()->SetAdapter(adapter);
            }
            return true;
        },
        []() { return Ptr<Config>(); }));
    list.Add(AnyDefinition(
        "items_previews", "One layout per item's face on the closed drop-down.",
        [this](Config* v) {
            if (UIDropdownCLAdapter* adapter = GetLayoutAdapter()) {
                adapter->SetPreviewConfig(v);
                GetDropdown()->SetAdapter(adapter);
            }
            return true;
        },
        []() { return Ptr<Config>(); }));
}

}  // namespace TEV
