// Keyframe animation timelines.
#ifndef KILN_ANIM_TIMELINE_H
#define KILN_ANIM_TIMELINE_H

namespace Kiln {

class AnimTimeline {
public:
    // Counts the game's updates; animations started in one update run from the next.
    static void updateRunCount() { ++runCount; }
    static unsigned GetRunCount() { return runCount; }

private:
    static inline unsigned runCount = 0;
};

}  // namespace Kiln

#endif
