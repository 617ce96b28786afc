// The layout keys of the text button: the text area's keys, then in the set pass
// "image_normal" (first, so the other images keep it as the normal look), "image_disabled",
// "image_pressed", "padding_pressed", "textcolor_pressed", "subcomponent_normal" and
// "subcomponent_pressed". Only the images read back.
#ifndef TEV_UI_TEXT_BUTTON_SETTER_H
#define TEV_UI_TEXT_BUTTON_SETTER_H

#include "TEV/TEVUITextAreaSetter.h"

#include "Kiln/KilnString.h"

namespace TEV {

class UITextButton;

class UITextButtonSetter : public UITextAreaSetter {
public:
    KILN_CLASS_NAME(UITextAreaSetter)

    UITextButtonSetter();
    ~UITextButtonSetter() override;

protected:
    void BuildSetDefinitions(Kiln::ConfigParamsDefinitions& list) override;
    UITextButton* GetTextButton() const;

private:
    // The button keeps only the textures: the names are what is written back.
    Kiln::String normalImage;
    Kiln::String disabledImage;
    Kiln::String pressedImage;
};

}  // namespace TEV

#endif
