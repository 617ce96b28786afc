/*
 * Binds each layout key to a pair of closures: one applies a config value to the text area, the
 * other produces the value to write when the layout is saved. The closures look the widget up
 * through GetTextArea at the moment they run, so the definitions can be built before a component
 * is set. An empty pointer from a reading closure means there is nothing to write for that key.
 * Most values are read back from the live widget; the ones it does not give back in the form the
 * layout used are remembered in the setter's own fields. Several resize keys build on what earlier
 * ones did, so the order of the Add calls is part of the behaviour.
 */
#include "TEV/TEVUITextAreaSetter.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUITextArea.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnTextSimple.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(UITextAreaSetter, "UITextAreaSetter");

namespace {

// The position in these tables is the stored value: alignFromName returns index + 1 and the result
// is cast straight to the Kiln alignment enums. "left" is 1 and "right" is 3; 0 is kept for no
// named alignment. Reordering or inserting a name changes the alignment that existing layouts get.
const char* const kHAlignNames[] = {"left", "center", "right"};
const char* const kVAlignNames[] = {"baseline", "top", "middle", "bottom"};

// 1 + the index of the name, 0 when it is none of them.
template <size_t N>
int32_t alignFromName(const char* const (&names)[N], const Kiln::String& name)
{
    for (size_t i = 0; i < N; ++i)
        if (name == names[i])
            return int32_t(i + 1);
    return 0;
}

// The inverse of alignFromName: 2 with the horizontal names gives "center". The range check guards
// the index, and 0 or a value past the table yields an empty pointer, so an alignment without a
// name is not written.
template <size_t N>
Ptr<Kiln::Config> alignConfig(const char* const (&names)[N], int32_t align)
{
    if (align < 1 || align > int32_t(N))
        return Ptr<Kiln::Config>();
    return Ptr<Kiln::Config>(new Kiln::ConfigScalar(names[align - 1]));
}

// The choices offered for a key come from the same table that parses it, so the two cannot drift
// apart.
template <size_t N>
std::vector<Kiln::String> namesOf(const char* const (&names)[N])
{
    return std::vector<Kiln::String>(names, names + N);
}

}  // namespace

UITextAreaSetter::UITextAreaSetter() = default;

UITextAreaSetter::~UITextAreaSetter() = default;

// The class check must come before the cast, since the setter can hold no component or one that is
// no text area. Callers have to handle the null.
UITextArea* UITextAreaSetter::GetTextArea() const
{
    return component && component->Is(UITextArea::CLASS_NAME) ? static_cast<UITextArea*>(component.Get()) : nullptr;
}

void UITextAreaSetter::BuildSetDefinitions(Kiln::ConfigParamsDefinitions& list)
{
    using Kiln::Config;
    AreaSetter::BuildSetDefinitions(list);
    // SetTextColor is virtual: on a push button this key also sets the colour of the normal look,
    // not just the label's current ink.
    list.Add(AnyDefinition(
        "text_color", "[r, g, b] / [r, g, b, a] (0 - 255)",
        [this](Config* v) {
            if (UITextArea* area = GetTextArea())
                area->SetTextColor(GetColorFromConfig(v));
            return true;
        },
        [this]() {
            UITextArea* area = GetTextArea();
            return area ? CreateColorConfig(area->GetTextColor()) : Ptr<Config>();
        }));
    list.Add(Definition(
        "enabled", Config::TYPE_BOOL, "The widget takes input.",
        [this](Config* v) {
            if (UITextArea* area = GetTextArea()) {
                if (v->AsBool())
                    area->Enable();
                else
                    area->Disable();
            }
            return true;
        },
        [this]() {
            UITextArea* area = GetTextArea();
            return area ? BoolConfig(area->IsEnabled()) : Ptr<Config>();
        }));
}

void UITextAreaSetter::BuildResizeDefinitions(Kiln::ConfigParamsDefinitions& list)
{
    using Kiln::Config;
    AreaSetter::BuildResizeDefinitions(list);
    // The key is remembered because the widget receives the looked-up message and cannot give the
    // key back. Without a string manager the key itself is shown. Storing it also makes the "text"
    // key below stand back, which works because this definition comes first.
    list.Add(Definition(
        "ltext", Config::TYPE_STRING, "A key of the string table.",
        [this](Config* v) {
            UITextArea* area = GetTextArea();
            if (!area)
                return true;
            ltextKey = v->AsString();
            const Kiln::String shown = stringManager ? stringManager->Msg(ltextKey) : ltextKey;
            area->SetText(shown.c_str());
            return true;
        },
        [this]() { return ltextKey.isEmpty() ? Ptr<Config>() : Ptr<Config>(new Kiln::ConfigScalar(ltextKey)); }));
    // Returns false when it applied nothing, either for want of a text area or because a
    // string-table key is set. The reading closure gives the shown text even when it came from
    // "ltext"; on loading, the stored key takes precedence again.
    list.Add(Definition(
        "text", Config::TYPE_STRING, "The text as it is shown.",
        [this](Config* v) {
            UITextArea* area = GetTextArea();
            // The localised text wins.
            if (!area || !ltextKey.isEmpty())
                return false;
            area->SetText(v->AsString().c_str());
            return true;
        },
        [this]() {
            UITextArea* area = GetTextArea();
            return area ? Ptr<Config>(new Kiln::ConfigScalar(area->GetText())) : Ptr<Config>();
        }));
    // The initial -1 stands for no request, which is why the reading closure tests for a negative
    // value: an offset of 0 is a real request and is written.
    list.Add(Definition(
        "font_lines_offset", Config::TYPE_INT, "Extra pixels between lines.",
        [this](Config* v) {
            UITextArea* area = GetTextArea();
            if (!area)
                return true;
            linesOffset = v->AsInt();
            area->GetLabel()->SetLinesOffset(linesOffset);
            return true;
        },
        [this]() { return linesOffset < 0 ? Ptr<Config>() : Ptr<Config>(new Kiln::ConfigScalar(int(linesOffset))); }));
    // Saving resolves each side against the current size, top and bottom by the height, left and
    // right by the width. A top of 10% on an area 200 high is therefore written as 20, and the
    // percentage is not kept.
    list.Add(AnyDefinition(
        "padding", "all / [top, right, bottom, left]. Absolute or relative value with %. (100.5  / 11.2%)",
        [this](Config* v) {
            UITextArea* area = GetTextArea();
            if (!area)
                return true;
            const LayoutPadding p = GetPadding(v);
            area->SetPaddingTop(p.top);
            area->SetPaddingRight(p.right);
            area->SetPaddingBottom(p.bottom);
            area->SetPaddingLeft(p.left);
            return true;
        },
        [this]() {
            UITextArea* area = GetTextArea();
            if (!area)
                return Ptr<Config>();
            const LayoutPadding& p = area->GetPadding();
            const float w = area->GetWidth();
            const float h = area->GetHeight();
            return FloatsConfig({p.top.GetValue(h), p.right.GetValue(w), p.bottom.GetValue(h), p.left.GetValue(w)});
        }));
    // Only a true value is recorded, so the key is written as true or left out.
    list.Add(Definition(
        "multiline", Config::TYPE_BOOL, "The text breaks into lines at whole words.",
        [this](Config* v) {
            UITextArea* area = GetTextArea();
            // False leaves a multi-line text as it is.
            if (area && v->AsBool()) {
                multilineSet = true;
                area->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
            }
            return true;
        },
        [this]() { return multilineSet ? BoolConfig(true) : Ptr<Config>(); }));
    // Goes straight to the label without calling UpdateLabel; "text_fit", applied later in this
    // pass, runs the layout from the new size.
    list.Add(Definition(
        "font_size", Config::TYPE_INT, "The requested font size; a fit starts from it.",
        [this](Config* v) {
            if (UITextArea* area = GetTextArea())
                area->GetLabel()->SetFontSize2Scale(v->AsInt());
            return true;
        },
        [this]() {
            UITextArea* area = GetTextArea();
            if (!area)
                return Ptr<Config>();
            return Ptr<Config>(
                new Kiln::ConfigScalar(int(area->GetLabel()->GetTextObject()->GetStyle().fontSize2Scale)));
        }));
    // Given to the label directly and not through the area's SetFont, so the name to save is held
    // in this setter.
    list.Add(Definition(
        "font", Config::TYPE_STRING, "The font's resource name.",
        [this](Config* v) {
            UITextArea* area = GetTextArea();
            if (!area)
                return true;
            fontName = v->AsString();
            area->GetLabel()->SetFont(fontName.c_str());
            return true;
        },
        [this]() { return fontName.isEmpty() ? Ptr<Config>() : Ptr<Config>(new Kiln::ConfigScalar(fontName)); }));
    Kiln::ConfigParamDefinition fit = Definition(
        "text_fit", Config::TYPE_STRING, "How text and box are reconciled when the text does not fit.",
        [this](Config* v) {
            if (UITextArea* area = GetTextArea()) {
                // SetTextfit merely stores the mode. The UpdateLabel call after it, with the
                // padding unchanged, is what makes the fit take effect on the current text.
                area->SetTextfit(UITextArea::GetTextfitFromName(v->AsString()));
                area->UpdateLabel(area->GetPadding());
            }
            return true;
        },
        [this]() {
            UITextArea* area = GetTextArea();
            return area ? Ptr<Config>(new Kiln::ConfigScalar(UITextArea::GetTextfitName(area->GetTextfit())))
                        : Ptr<Config>();
        });
    // The scrolling fit is not offered here because GetTextfitFromName does not accept it. The
    // definition is a local variable so that its values can be filled in before it is added.
    fit.values = {"none", "shrink_text", "adjust_width", "shrink_if_overflow"};
    list.Add(fit);
    // An unknown name becomes 0, not an error; "middle" becomes 3.
    Kiln::ConfigParamDefinition valign = Definition(
        "text_valign", Config::TYPE_STRING, "The text's vertical alignment.",
        [this](Config* v) {
            if (UITextArea* area = GetTextArea())
                area->GetLabel()->SetVAlign(Kiln::TextStyle::VerticalAlign(alignFromName(kVAlignNames, v->AsString())));
            return true;
        },
        [this]() {
            UITextArea* area = GetTextArea();
            return area ? alignConfig(kVAlignNames, area->GetLabel()->GetVAlign()) : Ptr<Config>();
        });
    valign.values = namesOf(kVAlignNames);
    list.Add(valign);
    Kiln::ConfigParamDefinition halign = Definition(
        "text_halign", Config::TYPE_STRING, "The text's horizontal alignment.",
        [this](Config* v) {
            if (UITextArea* area = GetTextArea())
                area->GetLabel()->SetHAlign(
                    Kiln::TextStyle::HorizontalAlign(alignFromName(kHAlignNames, v->AsString())));
            return true;
        },
        [this]() {
            UITextArea* area = GetTextArea();
            return area ? alignConfig(kHAlignNames, area->GetLabel()->GetHAlign()) : Ptr<Config>();
        });
    halign.values = namesOf(kHAlignNames);
    list.Add(halign);
    // The width stays and the height follows the label: a text 40 high with a value of 12 gives a
    // height of 52. It has to come after text, font, padding and fit, since a later change to
    // those would leave the measured height stale.
    list.Add(Definition(
        "set_height_from_text", Config::TYPE_FLOAT, "The height becomes the text's height plus this.",
        [this](Config* v) {
            UITextArea* area = GetTextArea();
            if (!area)
                return true;
            heightFromTextExtra = v->AsFloat();
            BMLabel* label = area->GetLabel();
            label->CheckMinimalRealHeight();
            area->SetSize(area->GetWidth(), label->GetTextObject()->GetTextHeight() + heightFromTextExtra);
            return true;
        },
        [this]() { return heightFromTextExtra > 0.0f ? FloatConfig(heightFromTextExtra) : Ptr<Config>(); }));
    // The same for the width, keeping the height, so a layout that gives both keys retains the
    // height computed just before. A text 90 wide with a value of 10 gives 100.
    list.Add(Definition(
        "set_width_from_text", Config::TYPE_FLOAT, "The width becomes the text's width plus this.",
        [this](Config* v) {
            UITextArea* area = GetTextArea();
            if (!area)
                return true;
            widthFromTextExtra = v->AsFloat();
            BMLabel* label = area->GetLabel();
            label->CheckMinimalRealHeight();
            area->SetSize(label->GetTextObject()->GetTextWidth() + widthFromTextExtra, area->GetHeight());
            return true;
        },
        [this]() { return widthFromTextExtra > 0.0f ? FloatConfig(widthFromTextExtra) : Ptr<Config>(); }));
}

}  // namespace TEV
