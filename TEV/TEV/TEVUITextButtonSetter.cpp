/*
 * Extends the text area's configuration with the keys special to a text button. Every key added
 * here is a definition whose set callback looks the button up at the moment the value arrives and
 * passes the value straight on. A callback reports success even when there is no text button to
 * take the value, so the value is then dropped without an error.
 */
#include "TEV/TEVUITextButtonSetter.h"

#include "TEV/TEVUITextButton.h"

#include "Kiln/KilnConfig.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(UITextButtonSetter, "UITextButtonSetter");

UITextButtonSetter::UITextButtonSetter() = default;

UITextButtonSetter::~UITextButtonSetter() = default;

// The class check comes before the cast, so a component of another kind gives null just as a
// missing one does. Callers must test the result.
UITextButton* UITextButtonSetter::GetTextButton() const
{
    return component && component->Is(UITextButton::CLASS_NAME) ? static_cast<UITextButton*>(component.Get()) : nullptr;
}

void UITextButtonSetter::BuildSetDefinitions(Kiln::ConfigParamsDefinitions& list)
{
    using Kiln::Config;
    UITextAreaSetter::BuildSetDefinitions(list);
    using TextureSetter = void (UITextButton::*)(const Kiln::String&);
    // One body serves the three images: one member pointer picks the string to keep, the other the
    // button method to call. The inner callbacks copy both pointers and the setter's address, so
    // they outlive this function but not the setter.
    const auto image = [this](const char* key, const char* help, Kiln::String UITextButtonSetter::*stored,
                              TextureSetter set) {
        return Definition(
            key, Config::TYPE_STRING, help,
            [this, stored, set](Config* v) {
                if (UITextButton* button = GetTextButton()) {
                    // Kept only once a button is there to take it, so reading back does not report
                    // an image that was never handed over.
                    this->*stored = v->AsString();
                    (button->*set)(this->*stored);
                }
                return true;
            },
            [this, stored]() {
                const Kiln::String& name = this->*stored;
                // An image that was not set reads back as null, not as an empty scalar.
                return name.isEmpty() ? Ptr<Config>() : Ptr<Config>(new Kiln::ConfigScalar(name));
            });
    };
    list.Add(image("image_normal", "The background image of the normal look.", &UITextButtonSetter::normalImage,
                   &UITextButton::SetNormalTexture));
    list.Add(image("image_disabled", "The background image of the disabled look.", &UITextButtonSetter::disabledImage,
                   &UITextButton::SetDisabledTexture));
    list.Add(image("image_pressed", "The background image of the pressed look.", &UITextButtonSetter::pressedImage,
                   &UITextButton::SetPressedTexture));
    list.Add(Definition(
        "padding_pressed", Config::TYPE_STRING, LENGTH_HELP,
        [this](Config* v) {
            if (UITextButton* button = GetTextButton())
                button->SetPressedTextPadding(LayoutSize(v->AsString()));
            return true;
        },
        Save()));
    // The value is a list of channels and not a string, hence the definition without a fixed type.
    list.Add(AnyDefinition(
        "textcolor_pressed", "[r, g, b] / [r, g, b, a] (0 - 255)",
        [this](Config* v) {
            if (UITextButton* button = GetTextButton())
                button->SetPressedTextColor(GetColorFromConfig(v));
            return true;
        },
        Save()));
    // Only the name is handed on; whether such a subcomponent exists is not checked here.
    list.Add(Definition(
        "subcomponent_normal", Config::TYPE_STRING, "name of subcomponent that is shown when button in normal state",
        [this](Config* v) {
            if (UITextButton* button = GetTextButton())
                button->SetNormalSubcomponent(v->AsString());
            return true;
        },
        Save()));
    list.Add(Definition(
        "subcomponent_pressed", Config::TYPE_STRING, "name of subcomponent that is shown when button in pressed state",
        [this](Config* v) {
            if (UITextButton* button = GetTextButton())
                button->SetPressedSubcomponent(v->AsString());
            return true;
        },
        Save()));
}

}  // namespace TEV
