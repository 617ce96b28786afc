// A whole event file as a saved game or an autosave leaves it: header, then records read
// through the event factory for this game's application. Whatever reads must write back
// as a file that reads again to the same header and equal events, with no error.
#include "FuzzTarget.h"

#include "TEV/TEVEventSaver.h"
#include "TEV/TEVFrameworkEvents.h"

#include "Kiln/KilnEngineEvents.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

SKELDON_FUZZ_TARGET(event_file)
{
    Kiln::KilnBaseEvent::RegisterAllEvents();
    TEV::BaseGameEvent::RegisterAllEvents();
    const TEV::EventSaver::FileContents read =
        TEV::EventSaver::ReadEventFile(reinterpret_cast<const char*>(data), size, Kiln::TEVApp_1);
    if (!read.headerRead) {
        if (size >= 12 || !read.events.empty())
            std::abort();
        return 0;
    }
    // Damage in the middle stops the reading at that record, with its reason.
    if (read.damagedAt >= 0 && (read.error.length() == 0 || (size_t)read.damagedAt != read.events.size()))
        std::abort();
    const std::string again = TEV::EventSaver::WriteEventFile(read.version, read.count, read.seed, read.events);
    const TEV::EventSaver::FileContents reread =
        TEV::EventSaver::ReadEventFile(again.data(), again.size(), Kiln::TEVApp_1);
    if (!reread.headerRead || reread.error.length() != 0 || reread.version != read.version ||
        reread.seed != read.seed || reread.events.size() != read.events.size())
        std::abort();
    if (read.count < 0 ? reread.count != -1 : reread.count != (int32_t)read.events.size())
        std::abort();
    for (size_t i = 0; i < read.events.size(); ++i)
        if (!reread.events[i]->IsEqual(read.events[i].Get()) || reread.events[i]->userID != read.events[i]->userID)
            std::abort();
    return 0;
}
