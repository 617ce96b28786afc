#include "TEV/TEVComponentLayout.h"

#include "Kiln/KilnConfig.h"

namespace TEV {

namespace {

Kiln::String wordOf(Kiln::Config* node)
{
    return node && node->IsScalar() ? node->AsString() : Kiln::String();
}

Ptr<Kiln::Config> wordConfig(int32_t value, const char* const (&words)[3], int32_t count)
{
    const char* word = value >= 0 && value < count ? words[value] : "";
    return Ptr<Kiln::Config>(new Kiln::ConfigScalar(word));
}

}  // namespace

LayoutSize::LayoutSize(const Kiln::String& text)
{
    const int n = text.length();
    if (n == 0)
        return;
    if (text[n - 1] == '%') {
        value = text.getSubString(0, n - 1).getAsFloat() * 0.01f;
        relative = 1;
    } else {
        value = text.getAsFloat();
    }
}

float LayoutSize::GetValue(float reference) const
{
    return relative && reference > 0.0f ? value * reference : value;
}

Kiln::String LayoutSize::GetAsStr() const
{
    if (relative)
        return Kiln::String::Format("%f%%", double(value) * 100.0);
    return Kiln::String::Format("%f", double(value));
}

ComponentLayout::HAlign ComponentLayout::GetHAlign(Kiln::Config* node)
{
    const Kiln::String word = wordOf(node);
    return word == "left" ? HALIGN_LEFT : word == "center" ? HALIGN_CENTER : HALIGN_RIGHT;
}

ComponentLayout::VAlign ComponentLayout::GetVAlign(Kiln::Config* node)
{
    const Kiln::String word = wordOf(node);
    return word == "top" ? VALIGN_TOP : word == "middle" ? VALIGN_MIDDLE : VALIGN_BOTTOM;
}

ComponentLayout::SizePolicy ComponentLayout::GetSizePolicy(Kiln::Config* node)
{
    return wordOf(node) == "expanding" ? EXPANDING : FIXED;
}

Ptr<Kiln::Config> ComponentLayout::CreateHAlignConfig(int32_t value)
{
    static const char* const words[3] = {"left", "center", "right"};
    return wordConfig(value, words, 3);
}

Ptr<Kiln::Config> ComponentLayout::CreateVAlignConfig(int32_t value)
{
    static const char* const words[3] = {"top", "middle", "bottom"};
    return wordConfig(value, words, 3);
}

Ptr<Kiln::Config> ComponentLayout::CreateSizePolicyConfig(int32_t value)
{
    static const char* const words[3] = {"fixed", "expanding", ""};
    return wordConfig(value, words, 2);
}

}  // namespace TEV
