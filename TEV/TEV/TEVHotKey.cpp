/*
 * Turns shortcut text such as "lctrl+a" into a key code with modifier flags, and decides whether a
 * keyboard event matches them. The config constructor looks each piece of the text up by name and
 * stores it as a flag or as the key; CheckEvent later compares these with the event and with the
 * modifier keys held at that moment. Separately, an action keeps a current target and a stack of
 * further ones to fall back on.
 */
#include "TEV/TEVHotKey.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnUtils.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace TEV {

// Kind and scene stay when a further target takes over. With target T and further targets A, B,
// the first call with nextTarget makes B the target, the second A, and the third empties the
// action.
void ComponentAction::Clear(bool nextTarget)
{
    if (nextTarget && !targets.empty()) {
        target = targets.back();
        targets.pop_back();
        return;
    }
    kind = 0;
    target = nullptr;
    scene = nullptr;
    targets.clear();
}

// The current target is left alone even if it is this component.
void ComponentAction::RemoveMultiple(Component* component)
{
    const auto it = std::find(targets.begin(), targets.end(), component);
    if (it != targets.end())
        targets.erase(it);
}

bool ComponentAction::HasThisTarget(Component* component) const
{
    return target == component || std::find(targets.begin(), targets.end(), component) != targets.end();
}

namespace {

struct KeyName {
    const char* name;
    int32_t code;
};

// Names and codes besides the letters, digits and function keys 1 to 10.
constexpr KeyName kNamedKeys[] = {
    {"lctrl", s3eKeyControl},         {"rctrl", s3eKeyRightControl},  {"lalt", s3eKeyLeftAlt}, {"ralt", s3eKeyRightAlt},
    {"lshift", s3eKeyShift},          {"rshift", s3eKeyRightShift},   {"f11", s3eKeyF11},      {"f12", s3eKeyF12},
    {"larrow", s3eKeyLeft},           {"uarrow", s3eKeyUp},           {"rarrow", s3eKeyRight}, {"darrow", s3eKeyDown},
    {"enter", s3eKeyEnter},           {"backspace", s3eKeyBackspace}, {"tab", s3eKeyTab},      {"space", s3eKeySpace},
    {"apostrophe", s3eKeyApostrophe},
};

// One distance serves all ten digits, as CheckEvent relies on the number pad keys having the same
// order as the digit keys.
constexpr int32_t kNumPadOffset = s3eKeyNumPad0 - s3eKey0;

bool isDigitKey(int32_t code)
{
    return code >= s3eKey0 && code <= s3eKey9;
}

bool keyDown(int32_t code)
{
    return (s3eKeyboardGetState(code) & S3E_KEY_STATE_DOWN) != 0;
}

}  // namespace

s3eKey HotKey::GetKeyFromString(Kiln::String text)
{
    text.toLower();
    const char* s = text.c_str();
    const int n = text.length();
    if (n == 1 && s[0] >= 'a' && s[0] <= 'z')
        return s3eKey(s3eKeyA + (s[0] - 'a'));
    if (n == 1 && s[0] >= '0' && s[0] <= '9')
        return s3eKey(s3eKey0 + (s[0] - '0'));
    // "f05" gives 5 and so F5; "f11" and "f12" fail the range test and go on to the named keys,
    // while "f0" and "f13" end as 0.
    if ((n == 2 || n == 3) && s[0] == 'f' && Kiln::String::isNumber(s[1]) && (n == 2 || Kiln::String::isNumber(s[2]))) {
        const int f = n == 2 ? s[1] - '0' : (s[1] - '0') * 10 + (s[2] - '0');
        if (f >= 1 && f <= 10)
            return s3eKey(s3eKeyF1 + (f - 1));
    }
    for (const KeyName& k : kNamedKeys)
        if (std::strcmp(k.name, s) == 0)
            return s3eKey(k.code);
    return s3eKey(0);
}

Kiln::String HotKey::GetStringFromKey(const s3eKey& key)
{
    const int32_t code = key;
    if (code == s3eKeyEsc)
        return Kiln::String("esc");
    if (code == s3eKeyNumPadEnter)
        return Kiln::String("enter");
    // Has to stand before the table search, which would find the name "tab".
    if (code == s3eKeyTab)
        return Kiln::String();
    if (code >= s3eKeyA && code <= s3eKeyZ)
        return Kiln::String(std::string(1, char('a' + (code - s3eKeyA))).c_str());
    if (isDigitKey(code))
        return Kiln::String(std::string(1, char('0' + (code - s3eKey0))).c_str());
    if (code >= s3eKeyF1 && code <= s3eKeyF10)
        return Kiln::String(("f" + std::to_string(code - s3eKeyF1 + 1)).c_str());
    for (const KeyName& k : kNamedKeys)
        if (k.code == code)
            return Kiln::String(k.name);
    return Kiln::String();
}

HotKey::HotKey(Kiln::ConfigMapping& config)
{
    name = config.GetValueAsString("name");
    category = config.GetValueAsString("category");
    shortcut = config.GetValueAsString("shortcut");
    repeat = config.GetValueAsBool("repeat", false);
    const Kiln::String::Vector pieces = shortcut.Explode('+');
    for (const Kiln::String& piece : pieces) {
        const int32_t code = GetKeyFromString(piece);
        // A single piece is taken as the key even if it is a modifier, so "lctrl" alone binds the
        // Control key itself. "lctrl+a" sets leftControl and the key A; "lctrl+lshift" sets two
        // flags and leaves the key at 0, which CheckEvent never matches.
        bool* flag = pieces.size() == 1 ? nullptr : modifierFlag(code);
        if (flag)
            *flag = true;
        else
            key = code;
    }
}

HotKey::HotKey(const Kiln::String& hotKeyName, const Kiln::String& hotKeyCategory, s3eKey hotKeyKey,
               UIComponent* hotKeyTarget, bool repeats, bool lCtrl, bool rCtrl, bool lShift, bool rShift, bool lAlt,
               bool rAlt)
    : leftControl(lCtrl),
      rightControl(rCtrl),
      leftShift(lShift),
      rightShift(rShift),
      leftAlt(lAlt),
      rightAlt(rAlt),
      key(hotKeyKey),
      target(hotKeyTarget),
      label(hotKeyName),
      name(hotKeyName),
      category(hotKeyCategory),
      repeat(repeats)
{
}

bool* HotKey::modifierFlag(int32_t code)
{
    switch (code) {
    case s3eKeyControl:
        return &leftControl;
    case s3eKeyRightControl:
        return &rightControl;
    case s3eKeyShift:
        return &leftShift;
    case s3eKeyRightShift:
        return &rightShift;
    case s3eKeyLeftAlt:
        return &leftAlt;
    case s3eKeyRightAlt:
        return &rightAlt;
    default:
        return nullptr;
    }
}

bool HotKey::CheckEvent(s3eKeyboardEvent* event) const
{
    if (!event || event->m_Key == 0)
        return false;
    const int32_t pressed = event->m_Key;
    // A hot key on a main digit or Enter also takes its number pad twin, but not the reverse.
    const bool sameKey = pressed == key || (key == s3eKeyEnter && pressed == s3eKeyNumPadEnter) ||
                         (isDigitKey(key) && pressed == key + kNumPadOffset);
    if (!sameKey)
        return false;
    constexpr int kDeviceOsx = 9;
    const bool osx = Kiln::Utils::getDeviceType() == kDeviceOsx;
    const struct {
        bool wanted;
        int32_t code;
        int32_t alternative;
    } modifiers[] = {
        {leftControl, s3eKeyControl, osx ? int32_t(s3eKeyLeftCommand) : 0},
        {rightControl, s3eKeyRightControl, osx ? int32_t(s3eKeyRightCommand) : 0},
        {leftShift, s3eKeyShift, 0},
        {rightShift, s3eKeyRightShift, 0},
        {leftAlt, s3eKeyLeftAlt, 0},
        {rightAlt, s3eKeyRightAlt, 0},
    };
    for (const auto& m : modifiers) {
        const bool down = keyDown(m.code) || (m.alternative != 0 && keyDown(m.alternative));
        // Modifiers must match exactly, so an extra one held down rejects the event too. The hot
        // key's own key is left out: for a hot key that is Control alone, leftControl is false
        // while Control is down during its own event, and the comparison would refuse it.
        if (down != m.wanted && key != m.code)
            return false;
    }
    return true;
}

}  // namespace TEV
