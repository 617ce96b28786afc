/*
 * Binds layout keys to calls on a scroll area. Each key is a pair of functions: one applies a
 * config value, the other turns the current state back into a config. The two Build methods let
 * the base class fill the list first and then append their own keys. The functions look the area
 * up through GetScrollArea on each call instead of holding a pointer to it. The bar's images and
 * width are stored in this object, because the read-back of "scrollbar" takes them from here and
 * not from the area.
 */
#include "TEV/TEVUIScrollAreaSetter.h"

#include "TEV/TEVComponentLayout.h"
#include "TEV/TEVUIScrollArea.h"

#include "Kiln/KilnConfig.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(UIScrollAreaSetter, "UIScrollAreaSetter");

UIScrollAreaSetter::UIScrollAreaSetter() = default;

UIScrollAreaSetter::~UIScrollAreaSetter() = default;

// Null when no component is attached or when it is of another class, so callers must test the
// result. The cast is reached after the Is test has passed.
UIScrollArea* UIScrollAreaSetter::GetScrollArea() const
{
    return component && component->Is(UIScrollArea::CLASS_NAME) ? static_cast<UIScrollArea*>(component.Get()) : nullptr;
}

void UIScrollAreaSetter::BuildSetDefinitions(Kiln::ConfigParamsDefinitions& list)
{
    using Kiln::Config;
    AreaSetter::BuildSetDefinitions(list);
    using Setter = void (UIScrollArea::*)(bool);
    using Getter = bool (UIScrollArea::*)() const;
    // The member pointers are copied into both functions, so these may outlast the helper. They
    // also hold this, so the definitions must not be called once the setter is gone.
    const auto flag = [this](const char* key, const char* help, Setter set, Getter get) {
        return Definition(
            key, Config::TYPE_BOOL, help,
            [this, set](Config* v) {
                // Without a scroll area the value is dropped and the result is still true;
                // "scrollbar" and the margin key answer false in that case.
                if (UIScrollArea* area = GetScrollArea())
                    (area->*set)(v->AsBool());
                return true;
            },
            [this, get]() {
                UIScrollArea* area = GetScrollArea();
                return area ? BoolConfig((area->*get)()) : Ptr<Config>();
            });
    };
    list.Add(flag("vertical_scroll", "The canvas moves vertically (until its size is set).",
                  &UIScrollArea::SetVerticalScroll, &UIScrollArea::IsVerticalScroll));
    list.Add(flag("horizontal_scroll", "The canvas moves horizontally (until its size is set).",
                  &UIScrollArea::SetHorizontalScroll, &UIScrollArea::IsHorizontalScroll));
    list.Add(flag("valign_center", "A canvas no taller than the view is centred vertically.",
                  &UIScrollArea::SetValignCenter, &UIScrollArea::IsValignCenter));
    list.Add(flag("halign_center", "A canvas no wider than the view is centred horizontally.",
                  &UIScrollArea::SetHalignCenter, &UIScrollArea::IsHalignCenter));

    Kiln::ConfigParamDefinition scrollbar = Definition(
        "scrollbar", Config::TYPE_INVALID, "[thumb image, track image, width]: a vertical bar",
        [this](Config* v) {
            UIScrollArea* area = GetScrollArea();
            // Refused before anything is stored, so the members keep describing the last bar this
            // key put up. Values past the third are ignored.
            if (!area || !v->IsSeq() || v->GetSize() < 3)
                return false;
            thumbImage = (*v)[0].AsString();
            trackImage = (*v)[1].AsString();
            barWidth = (*v)[2].AsFloat();
            area->SetVerticalScrollbar(thumbImage, trackImage, barWidth, true, false);
            return true;
        },
        [this]() {
            // With no thumb image stored there is nothing to write back. A bar put up by calling
            // the area directly does not show here.
            if (thumbImage.isEmpty())
                return Ptr<Config>();
            Ptr<Kiln::ConfigSequence> sequence = new Kiln::ConfigSequence;
            sequence->Add(new Kiln::ConfigScalar(thumbImage));
            sequence->Add(new Kiln::ConfigScalar(trackImage));
            sequence->Add(new Kiln::ConfigScalar(barWidth));
            return Ptr<Config>(sequence.Get());
        });
    scrollbar.anyType = false;
    scrollbar.types = {Config::TYPE_STRING, Config::TYPE_STRING, Config::TYPE_FLOAT};
    list.Add(scrollbar);

    Kiln::ConfigParamDefinition margin = Definition(
        "scrollbar_vertical_margin", Config::TYPE_INVALID, "[top, bottom]: the track's distance from the ends",
        [this](Config* v) {
            UIScrollArea* area = GetScrollArea();
            if (!area || !v->IsSeq() || v->GetSize() < 2)
                return false;
            area->SetVerticalScrollbarMargin((*v)[0].AsFloat(), (*v)[1].AsFloat());
            return true;
        },
        [this]() {
            UIScrollArea* area = GetScrollArea();
            // Margins of 0 and 0 read back as no value; if either differs from 0 both are written,
            // so top 0 and bottom 8 give [0, 8].
            if (!area ||
                (area->GetVerticalScrollbarMarginTop() == 0.0f && area->GetVerticalScrollbarMarginBottom() == 0.0f))
                return Ptr<Config>();
            return FloatsConfig({area->GetVerticalScrollbarMarginTop(), area->GetVerticalScrollbarMarginBottom()});
        });
    margin.anyType = false;
    margin.types = {Config::TYPE_FLOAT, Config::TYPE_FLOAT};
    list.Add(margin);
}

void UIScrollAreaSetter::BuildResizeDefinitions(Kiln::ConfigParamsDefinitions& list)
{
    using Kiln::Config;
    AreaSetter::BuildResizeDefinitions(list);
    list.Add(AnyDefinition(
        "canvas_size", "[w, h], {w, h}, \"parent\" or \"this\": the scrolled content's size",
        [this](Config* v) {
            // This also recomputes both scroll flags, which replaces what "vertical_scroll" and
            // "horizontal_scroll" had set.
            if (UIScrollArea* area = GetScrollArea())
                area->SetCanvasSize(GetSize(area, v));
            return true;
        },
        [this]() {
            UIScrollArea* area = GetScrollArea();
            return area ? CreateSizeConfig(area->GetCanvasSize()) : Ptr<Config>();
        }));
    list.Add(AnyDefinition(
        "scissor_padding", "all / [left, top, right, bottom] / {x, y, z, w}. Absolute or relative value with %.",
        [this](Config* v) {
            UIScrollArea* area = GetScrollArea();
            if (!area)
                return true;
            // The reader hands the four values in the order given.
            const LayoutPadding p = GetPadding(v);
            const float w = area->GetWidth();
            const float h = area->GetHeight();
            // The field names do not match their contents here: top holds the first value (left),
            // right the second (top), bottom the third (right) and left the fourth (bottom). Hence
            // the first and third are relative to the width, the others to the height: 10%
            // everywhere on a 200 by 100 area gives 20, 10, 20, 10.
            area->SetScissorPadding(
                CIwFVec4(p.top.GetValue(w), p.right.GetValue(h), p.bottom.GetValue(w), p.left.GetValue(h)));
            return true;
        },
        [this]() {
            UIScrollArea* area = GetScrollArea();
            return area ? CreateConfigFromPadding(area->GetScissorPadding()) : Ptr<Config>();
        }));
}

}  // namespace TEV
