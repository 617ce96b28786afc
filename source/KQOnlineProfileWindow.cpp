#include "KQOnlineProfileWindow.h"

#include "TEV/message/userProfile/TEVOnlineProfileDetail.h"

#include <string>

namespace KQ {

Kiln::String OnlineProfileWindow::GetSpeedText()
{
    if (!detail || !detail->favoriteSpeeds)
        return Kiln::String();
    // Each entry is "true" (live) or "false" (turn-based) followed by the speed's name.
    std::string shown;
    for (const Kiln::String& entry : *detail->favoriteSpeeds) {
        std::string speed = entry.c_str();
        bool live = false;
        if (speed.rfind("true", 0) == 0) {
            live = true;
            speed.erase(0, 4);
        } else if (speed.rfind("false", 0) == 0) {
            speed.erase(0, 5);
        }
        if (speed.empty())
            continue;
        if (!shown.empty())
            shown += ", ";
        shown += speed + (live ? " (live)" : "");
    }
    return Kiln::String(shown.c_str());
}

}  // namespace KQ
