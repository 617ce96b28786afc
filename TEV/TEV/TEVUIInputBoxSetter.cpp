/*
 * Builds the table of layout keys for a text entry field, each key pairing a function that applies
 * a config value to the box with one that makes a config from its present state. The functions
 * look the box up through GetInputBox whenever they run, so the table can be built before a
 * component is there. A writer that returns an empty Ptr has nothing to give for its key.
 */
#include "TEV/TEVUIInputBoxSetter.h"

#include "TEV/TEVUIInputBox.h"

#include "Kiln/KilnConfig.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(UIInputBoxSetter, "UIInputBoxSetter");

UIInputBoxSetter::UIInputBoxSetter() = default;

UIInputBoxSetter::~UIInputBoxSetter() = default;

// Borrowed pointer, null when there is no component or it is of another class; the class check has
// to come before the cast, and callers have to test the result.
UIInputBox* UIInputBoxSetter::GetInputBox() const
{
    return component && component->Is(UIInputBox::CLASS_NAME) ? static_cast<UIInputBox*>(component.Get()) : nullptr;
}

void UIInputBoxSetter::BuildSetDefinitions(Kiln::ConfigParamsDefinitions& list)
{
    using Kiln::Config;
    // The text area's own keys are added first; without this call a layout could not set them on
    // an input box.
    UITextAreaSetter::BuildSetDefinitions(list);
    // The colours are written only beside a hint, as they are only seen with one.
    const auto hasHint = [this]() {
        UIInputBox* box = GetInputBox();
        return box && !box->GetHint().isEmpty();
    };
    // The writer may call GetInputBox without a test of its own, since hasHint has already ruled
    // out null. It copies hasHint, which is a local that ends with this function.
    list.Add(Definition(
        "hint", Config::TYPE_STRING, "The text shown while the box is empty and unfocused.",
        [this](Config* v) {
            if (UIInputBox* box = GetInputBox())
                box->SetHint(v->AsString().c_str());
            return true;
        },
        [this, hasHint]() {
            return hasHint() ? Ptr<Config>(new Kiln::ConfigScalar(GetInputBox()->GetHint())) : Ptr<Config>();
        }));
    // A name that is not known falls back to INPUT_TEXT, so a misspelt type gives a plain text box
    // and no failure.
    list.Add(Definition(
        "input_type", Config::TYPE_STRING, "text, number, password or word.",
        [this](Config* v) {
            if (UIInputBox* box = GetInputBox())
                box->SetInputType(UIInputBox::GetInputTypeFromName(v->AsString()));
            return true;
        },
        [this]() {
            UIInputBox* box = GetInputBox();
            return box ? Ptr<Config>(
                             new Kiln::ConfigScalar(Kiln::String(UIInputBox::GetInputTypeName(box->GetInputType()))))
                       : Ptr<Config>();
        }));
    list.Add(AnyDefinition(
        "hint_color", "[r, g, b] / [r, g, b, a] (0 - 255)",
        [this](Config* v) {
            if (UIInputBox* box = GetInputBox())
                box->SetHintColor(GetColorFromConfig(v));
            return true;
        },
        [this, hasHint]() { return hasHint() ? CreateColorConfig(GetInputBox()->GetHintColor()) : Ptr<Config>(); }));
    list.Add(AnyDefinition(
        "cursor_color", "[r, g, b] / [r, g, b, a] (0 - 255)",
        [this](Config* v) {
            if (UIInputBox* box = GetInputBox())
                box->SetCursorColor(GetColorFromConfig(v));
            return true;
        },
        [this, hasHint]() { return hasHint() ? CreateColorConfig(GetInputBox()->GetCursorColor()) : Ptr<Config>(); }));
    // A limit below 1 has no written form: 12 is written as 12, while 0 or the default -1 leaves
    // the key out.
    list.Add(Definition(
        "max_length", Config::TYPE_INT, "Bytes of text the user may enter; below 1 unlimited.",
        [this](Config* v) {
            if (UIInputBox* box = GetInputBox())
                box->SetMaxLength(v->AsInt());
            return true;
        },
        [this]() {
            UIInputBox* box = GetInputBox();
            return box && box->GetMaxLength() >= 1 ? Ptr<Config>(new Kiln::ConfigScalar(int(box->GetMaxLength())))
                                                   : Ptr<Config>();
        }));
}

}  // namespace TEV
