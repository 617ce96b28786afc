// The game's achievements provider: the framework's, with the class of each achievement
// chosen by its key, so that the achievements with conditions of their own (flags set while a
// flight or a game runs, lists of distinct things counted) get them. A completion shows the
// unlock popup, keeps the three completion achievements equal to the completed achievements
// of their category, and asks for a rating after the milestones.
#ifndef KQ_ACHIEVEMENTS_H
#define KQ_ACHIEVEMENTS_H

#include "TEV/TEVAchievements.h"

namespace KQ {

class Achievements : public TEV::Achievements {
public:
    // The completion achievements and the category each counts.
    static constexpr const char* kCompletionCampaign = "completion_campaign";
    static constexpr const char* kCompletionFeats = "completion_feats";
    static constexpr const char* kCompletionDevotion = "n_offline_achievements";

    Ptr<TEV::Achievement> CreateAchievement(const Kiln::String& name) override;
    void OnAchievementCompleted(TEV::Achievement* achievement) override;
    // The visible completed achievements of the category.
    int32_t CountCompleted(const Kiln::String& category) const;
};

}  // namespace KQ

#endif
