// The layout keys of the input box: the text area's keys, then in the set pass "hint",
// "input_type" ("text", "number", "password", "word"; anything else is "text"), "hint_color",
// "cursor_color" and "max_length".
#ifndef TEV_UI_INPUT_BOX_SETTER_H
#define TEV_UI_INPUT_BOX_SETTER_H

#include "TEV/TEVUITextAreaSetter.h"

namespace TEV {

class UIInputBox;

class UIInputBoxSetter : public UITextAreaSetter {
public:
    KILN_CLASS_NAME(UITextAreaSetter)

    UIInputBoxSetter();
    ~UIInputBoxSetter() override;

protected:
    void BuildSetDefinitions(Kiln::ConfigParamsDefinitions& list) override;
    UIInputBox* GetInputBox() const;
};

}  // namespace TEV

#endif
