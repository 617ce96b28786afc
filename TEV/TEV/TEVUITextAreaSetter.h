// The layout keys of the text area: the area keys, then "text_color" and "enabled" in the
// set pass, and in the resize pass "ltext" (a string-table key, which wins over "text"),
// "text", "font_lines_offset", "padding", "multiline", "font_size", "font", "text_fit",
// "text_valign", "text_halign", "set_height_from_text" and "set_width_from_text", in that
// order: the font size is set before the fit that shrinks from it, and the sizes from the
// text are measured last, on the fitted text.
#ifndef TEV_UI_TEXT_AREA_SETTER_H
#define TEV_UI_TEXT_AREA_SETTER_H

#include "TEV/TEVAreaSetter.h"

#include "Kiln/KilnString.h"

#include <cstdint>

namespace TEV {

class UITextArea;

class UITextAreaSetter : public AreaSetter {
public:
    KILN_CLASS_NAME(AreaSetter)

    UITextAreaSetter();
    ~UITextAreaSetter() override;

protected:
    void BuildSetDefinitions(Kiln::ConfigParamsDefinitions& list) override;
    void BuildResizeDefinitions(Kiln::ConfigParamsDefinitions& list) override;
    UITextArea* GetTextArea() const;

    // What the layout asked for, written back when it is saved.
    Kiln::String ltextKey;
    bool multilineSet = false;
    Kiln::String fontName;
    float heightFromTextExtra = 0.0f;
    float widthFromTextExtra = 0.0f;
    int32_t linesOffset = -1;
};

}  // namespace TEV

#endif
