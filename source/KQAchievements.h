// The game's achievements provider: the framework's, with the class of each achievement
// chosen by its key, so that the achievements with conditions of their own (flags set while a
// flight or a game runs, lists of distinct things counted) get them.
#ifndef KQ_ACHIEVEMENTS_H
#define KQ_ACHIEVEMENTS_H

#include "TEV/TEVAchievements.h"

namespace KQ {

class Achievements : public TEV::Achievements {
public:
    Ptr<TEV::Achievement> CreateAchievement(const Kiln::String& name) override;
};

}  // namespace KQ

#endif
