// One button that a campaign station or flight offers in its information window: the
// station's buttons come from the node file as written, a flight's from the mission file with
// its caption from the game's texts, and a shuttle's says what the flight costs.
#ifndef KQ_BUTTON_INFO_H
#define KQ_BUTTON_INFO_H

#include "Kiln/KilnString.h"
#include "Kiln/Serialization/KilnSerializationResult.h"

#include <cstdint>

namespace Kiln {
class Config;
class Serializer;
}  // namespace Kiln

namespace KQ {

class ButtonInfo {
public:
    ButtonInfo() = default;
    ButtonInfo(const Kiln::String& nodeName, const Kiln::String& buttonId, const Kiln::String& buttonCaption,
               const Kiln::String& buttonScript);

    // A mission's [id, caption key, script]: the caption is the key's "gameStrings" text. An
    // element that is missing or not a scalar reads as empty; the other fields stay.
    ButtonInfo& operator=(const Kiln::Config& entry);
    // A shuttle to that node for that many credits, captioned "take_shuttle" with the cost.
    void SetShuttle(const Kiln::String& nodeName, int cost);
    // Node, id, caption, script, focus and threshold; the shuttle fields are not kept.
    Kiln::SerializationResult Serialize(Kiln::Serializer& s);

    Kiln::String node;
    Kiln::String id;
    Kiln::String caption;
    Kiln::String script;
    bool focus = false;
    // Above 0: the button has focus exactly while the credits reach it.
    int32_t setFocusIfCredits = -1;
    bool isShuttle = false;
    int32_t shuttleCost = 0;
};

}  // namespace KQ

#endif
