// Hot keys: a key with modifiers bound to a widget or to components of a scene. The UI
// manager keeps a table of them, but nothing fills it in this game, so no hot key ever
// reaches a widget; the type and its key-name table are kept for the code built against them.
#ifndef TEV_HOT_KEY_H
#define TEV_HOT_KEY_H

#include "Kiln/KilnString.h"

#include "s3eKeyboard.h"

#include <vector>

namespace Kiln {
class ConfigMapping;
}

namespace TEV {

class Component;
class Scene;
class UIComponent;

// A binding of a hot key to components of a scene.
struct ComponentAction {
    // Kind not 0, with a target and a scene.
    bool IsValid() const { return kind != 0 && target && scene; }
    // With nextTarget and further targets, the last of them becomes the target; otherwise
    // the action becomes empty.
    void Clear(bool nextTarget);
    // Takes the first occurrence out of the further targets.
    void RemoveMultiple(Component* component);
    bool HasThisTarget(Component* component) const;

    int32_t kind = 0;
    Component* target = nullptr;
    Scene* scene = nullptr;
    std::vector<Component*> targets;
};

class HotKey {
public:
    // Reads "name", "category", "shortcut" (modifiers and key joined by '+') and "repeat".
    explicit HotKey(Kiln::ConfigMapping& config);
    HotKey(const Kiln::String& name, const Kiln::String& category, s3eKey key, UIComponent* target, bool repeat,
           bool leftControl, bool rightControl, bool leftShift, bool rightShift, bool leftAlt, bool rightAlt);

    // The key of a lower-cased name ("lctrl", "a", "f11", "enter", ...); 0 for anything else.
    static s3eKey GetKeyFromString(Kiln::String name);
    // The name of a key by the same table ("esc" for Escape, none for Tab); empty when unnamed.
    static Kiln::String GetStringFromKey(const s3eKey& key);
    // Whether the pressed key and the modifiers held now make this hot key.
    bool CheckEvent(s3eKeyboardEvent* event) const;

    bool leftControl = false;
    bool rightControl = false;
    bool leftShift = false;
    bool rightShift = false;
    bool leftAlt = false;
    bool rightAlt = false;
    int32_t key = 0;
    UIComponent* target = nullptr;
    Kiln::String label;
    ComponentAction action;
    Kiln::String name;
    Kiln::String category = Kiln::String("generic");
    bool repeat = false;
    Kiln::String shortcut;

private:
    // The flag of a modifier key, or null for other keys.
    bool* modifierFlag(int32_t code);
};

}  // namespace TEV

#endif
