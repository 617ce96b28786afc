/*
 * Maps layout keys onto a check box through pairs of lambdas, one that applies a value and one
 * that gives the current value back for writing. Each pair looks the box up with GetCheckBox when
 * it needs it. Only the icon names are kept here; the checked flag and the offset are read from
 * the box.
 */
#include "TEV/TEVUICheckBoxSetter.h"

#include "TEV/TEVUICheckBox.h"

#include "Kiln/KilnConfig.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(UICheckBoxSetter, "UICheckBoxSetter");

UICheckBoxSetter::UICheckBoxSetter() = default;

UICheckBoxSetter::~UICheckBoxSetter() = default;

UICheckBox* UICheckBoxSetter::GetCheckBox() const
{
    // Null for a missing component or one of another class; the lambdas that apply a key then do
    // nothing and still return true.
    return component && component->Is(UICheckBox::CLASS_NAME) ? static_cast<UICheckBox*>(component.Get()) : nullptr;
}

void UICheckBoxSetter::BuildSetDefinitions(Kiln::ConfigParamsDefinitions& list)
{
    using Kiln::Config;
    // The lambdas added below hold this, so the list must not be used once the setter is gone.
    UITextAreaSetter::BuildSetDefinitions(list);
    Kiln::ConfigParamDefinition icons = Definition(
        "icons", Config::TYPE_INVALID, "[unchecked image, checked image]",
        [this](Config* v) {
            UICheckBox* box = GetCheckBox();
            if (!box)
                return true;
            Config* unchecked = ElementAt(v, 0);
            Config* checked = ElementAt(v, 1);
            // A missing element becomes an empty name, so a sequence of one image still sets both
            // names.
            uncheckedIconName = unchecked ? unchecked->AsString() : Kiln::String();
            checkedIconName = checked ? checked->AsString() : Kiln::String();
            box->SetIcon(uncheckedIconName, checkedIconName);
            return true;
        },
        [this]() {
            // A single empty name is still written, as the position tells which image is which.
            if (uncheckedIconName.isEmpty() && checkedIconName.isEmpty())
                return Ptr<Config>();
            Ptr<Kiln::ConfigSequence> sequence = new Kiln::ConfigSequence;
            sequence->Add(new Kiln::ConfigScalar(uncheckedIconName));
            sequence->Add(new Kiln::ConfigScalar(checkedIconName));
            return Ptr<Config>(sequence.Get());
        });
    icons.anyType = false;
    icons.types = {Config::TYPE_STRING, Config::TYPE_STRING};
    list.Add(icons);
    list.Add(Definition(
        "checked", Config::TYPE_BOOL, "The box starts checked.",
        [this](Config* v) {
            if (UICheckBox* box = GetCheckBox())
                box->SetChecked(v->AsBool());
            return true;
        },
        [this]() {
            UICheckBox* box = GetCheckBox();
            return box ? BoolConfig(box->IsChecked()) : Ptr<Config>();
        }));
    list.Add(Definition(
        "icon_label_offset", Config::TYPE_FLOAT, "Extra space between the icon and the text.",
        [this](Config* v) {
            if (UICheckBox* box = GetCheckBox())
                box->SetIconLabelOffset(v->AsFloat());
            return true;
        },
        [this]() {
            UICheckBox* box = GetCheckBox();
            return box ? FloatConfig(box->GetIconLabelOffset()) : Ptr<Config>();
        }));
}

}  // namespace TEV
