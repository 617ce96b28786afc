// The number of an info message: the game event it is about and its order among the info
// messages about that event.
#ifndef KILN_INFO_MSG_ID_H
#define KILN_INFO_MSG_ID_H

#include "Kiln/KilnRefCount.h"

#include <cstdint>

namespace Kiln {

class Config;
class ConfigMapping;

struct InfoMsgID {
    void Set(int32_t eventId, int32_t orderInEvent)
    {
        gameEventId = eventId;
        order = orderInEvent;
    }
    // A later event starts again at order 0, the same event counts on, an earlier one
    // changes nothing.
    void Increase(int32_t eventId)
    {
        if (eventId > gameEventId)
            Set(eventId, 0);
        else if (eventId == gameEventId)
            ++order;
    }
    bool operator==(InfoMsgID const& other) const { return gameEventId == other.gameEventId && order == other.order; }
    bool operator<(InfoMsgID const& other) const
    {
        return gameEventId < other.gameEventId || (gameEventId == other.gameEventId && order < other.order);
    }
    bool operator<=(InfoMsgID const& other) const
    {
        return gameEventId < other.gameEventId || (gameEventId == other.gameEventId && order <= other.order);
    }
    // A null config changes nothing; each key present sets its field.
    void Init(Config const* config);
    Ptr<ConfigMapping> CreateDataConfig(int32_t protocol) const;

    int32_t gameEventId = 0;
    int32_t order = 0;
};

}  // namespace Kiln

#endif
