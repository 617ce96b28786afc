// The layout keys of the check box: the text area's keys, then in the set pass "icons"
// ([unchecked image, checked image]), "checked" (no event is sent) and "icon_label_offset"
// (applied by the next relayout).
#ifndef TEV_UI_CHECK_BOX_SETTER_H
#define TEV_UI_CHECK_BOX_SETTER_H

#include "TEV/TEVUITextAreaSetter.h"

#include "Kiln/KilnString.h"

namespace TEV {

class UICheckBox;

class UICheckBoxSetter : public UITextAreaSetter {
public:
    KILN_CLASS_NAME(UITextAreaSetter)

    UICheckBoxSetter();
    ~UICheckBoxSetter() override;

protected:
    void BuildSetDefinitions(Kiln::ConfigParamsDefinitions& list) override;
    UICheckBox* GetCheckBox() const;

private:
    // The box keeps only the icon areas: the names are what is written back.
    Kiln::String uncheckedIconName;
    Kiln::String checkedIconName;
};

}  // namespace TEV

#endif
