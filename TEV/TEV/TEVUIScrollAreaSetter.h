// The layout keys of the scroll area: the area keys, then "vertical_scroll",
// "horizontal_scroll", "valign_center", "halign_center", "scrollbar" (thumb image, track
// image, width: a vertical bar that hides while nothing scrolls) and
// "scrollbar_vertical_margin" in the set pass, and "canvas_size" and "scissor_padding" in
// the resize pass. Every key reads back what it set.
#ifndef TEV_UI_SCROLL_AREA_SETTER_H
#define TEV_UI_SCROLL_AREA_SETTER_H

#include "TEV/TEVAreaSetter.h"

#include "Kiln/KilnString.h"

namespace TEV {

class UIScrollArea;

class UIScrollAreaSetter : public AreaSetter {
public:
    KILN_CLASS_NAME(AreaSetter)

    UIScrollAreaSetter();
    ~UIScrollAreaSetter() override;

protected:
    void BuildSetDefinitions(Kiln::ConfigParamsDefinitions& list) override;
    void BuildResizeDefinitions(Kiln::ConfigParamsDefinitions& list) override;
    UIScrollArea* GetScrollArea() const;

private:
    // The images of the bar the "scrollbar" key made: the area keeps only its parts.
    Kiln::String thumbImage;
    Kiln::String trackImage;
    float barWidth = 0.0f;
};

}  // namespace TEV

#endif
