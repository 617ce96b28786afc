// How the more-games window looks: its frame and close button, the section titles and the
// item captions, the scroll area's inset, which sections show and under which title, and
// the hooks a game may give it.
#ifndef TEV_MORE_GAMES_SETTING_H
#define TEV_MORE_GAMES_SETTING_H

#include "TEV/TEVArea.h"

#include "Kiln/KilnString.h"

#include <cstdint>
#include <functional>
#include <map>

namespace TEV {

class Component;

// The sections of the list; -1 has no title.
enum MoreGamesSection : int32_t {
    MORE_GAMES_UNTITLED = -1,
    MORE_GAMES_EXPANSIONS = 0,
    MORE_GAMES_APPS = 1,
    MORE_GAMES_BOARDGAMES = 2,
};

struct MoreGamesSetting {
    Area::BgSetting windowBg;
    Area::BgSetting closeBg;
    float closeRight = 40.0f;
    float closeTop = 40.0f;
    float closeWidth = 60.0f;
    float closeHeight = 60.0f;
    Area::BgSetting titleBg;
    Kiln::String titleFont;
    int titleFontSize = 0;
    uint32_t titleColor = 0xFFFFFFFFu;
    Kiln::String captionFont;
    int captionFontSize = 0;
    uint32_t captionColor = 0xFFFFFFFFu;
    float marginLeft = 0.0f;
    float marginTop = 0.0f;
    float marginRight = 0.0f;
    float marginBottom = 0.0f;
    std::map<int32_t, Kiln::String> sectionTexts;
    // A section missing here is not shown.
    std::map<int32_t, bool> sectionEnabled;
    std::function<Ptr<Component>(const Kiln::String& name)> customItemMaker;
    std::function<void(bool)> onOpen;
    std::function<void(bool)> onClose;
    std::function<void(const Kiln::String& url)> onItemTapped;
};

// A colour packed as 0xRRGGBBAA.
constexpr uint32_t PackColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return (uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8) | uint32_t(a);
}

}  // namespace TEV

#endif
