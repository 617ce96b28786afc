// The layout keys of the drop-down: the area keys, then in the set pass "valign_center",
// and the layout nodes "list_container_area", "items" and "items_previews", which go to the
// drop-down's layout-driven adapter (made on the first of them, with a copy of the loader
// reading the layout). The three nodes are not written back.
#ifndef TEV_UI_DROPDOWN_SETTER_H
#define TEV_UI_DROPDOWN_SETTER_H

#include "TEV/TEVAreaSetter.h"

namespace TEV {

class UIDropdown;
class UIDropdownCLAdapter;

class UIDropdownSetter : public AreaSetter {
public:
    KILN_CLASS_NAME(AreaSetter)

    UIDropdownSetter();
    ~UIDropdownSetter() override;

protected:
    void BuildSetDefinitions(Kiln::ConfigParamsDefinitions& list) override;
    UIDropdown* GetDropdown() const;
    // The drop-down's layout adapter, made when it has none of that kind.
    UIDropdownCLAdapter* GetLayoutAdapter() const;
};

}  // namespace TEV

#endif
