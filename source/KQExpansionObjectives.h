// The objectives window after a challenge flight: a header with the title and one row per
// objective, met or failed, revealed one after the other.
#ifndef KQ_EXPANSION_OBJECTIVES_H
#define KQ_EXPANSION_OBJECTIVES_H

#include "KQObjective.h"

#include "TEV/TEVComponent.h"

#include <set>
#include <vector>

namespace TEV {
class Area;
class BMLabel;
}  // namespace TEV

namespace KQ {

class ExpansionObjectives : public TEV::Component {
public:
    using Condition = MissionDescriptionTypes::WinCondition;

    static constexpr float kWidth = 1460.0f;
    static constexpr float kRowWidth = 1300.0f;
    static constexpr float kRowStep = 210.0f;
    static constexpr float kFirstRowY = 110.0f;
    // Header and bottom margin.
    static constexpr float kFrameHeight = 230.0f + 50.0f;
    static constexpr float kRevealStep = 0.8f;

    // A failed member that is not among the conditions changes nothing.
    ExpansionObjectives(const std::vector<const Condition*>& conditions, const std::set<const Condition*>& failed);
    ~ExpansionObjectives() override;

    // Makes every row visible, revealed 0.8 s apart when animated; the seconds the reveal
    // takes, 0.8 per row and 0.5 more, either way.
    float ShowObjectives(bool animate);

    bool IsAnyFailed() const { return anyFailed; }
    const std::vector<Ptr<Objective>>& GetObjectives() const { return objectives; }
    TEV::Area* GetBackground() const { return background.Get(); }
    TEV::BMLabel* GetTitle() const { return title.Get(); }

private:
    Ptr<TEV::Area> background;
    std::vector<Ptr<Objective>> objectives;
    Ptr<TEV::BMLabel> title;
    bool anyFailed = false;
};

}  // namespace KQ

#endif
