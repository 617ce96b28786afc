// "specialist_on_specialists": a flight finished with each kind of cyan specialist aboard,
// each kind counted once. The kinds are kept in the progress file under
// "SpecialistOnSpecialists" and sent to the server under "VoidRelicsMaster": the key the
// server's records have always held for it.
#ifndef KQ_SPECIALIST_ON_SPECIALISTS_H
#define KQ_SPECIALIST_ON_SPECIALISTS_H

#include "KQAchievement.h"
#include "KQTokens.h"

#include <vector>

namespace KQ {

class SpecialistOnSpecialists : public AchievementBase {
public:
    static constexpr const char* kName = "specialist_on_specialists";
    static constexpr const char* kFileKey = "SpecialistOnSpecialists";
    static constexpr const char* kDataKey = "VoidRelicsMaster";
    using AchievementBase::AchievementBase;
    ~SpecialistOnSpecialists() override;
    // A new kind counts one objective; the progress is then at least the kinds recorded.
    void AchieveCyanAchObjective(TokenCrew::BlueAlienType kind);
    Ptr<Kiln::ConfigMapping> GetCustomData() const override;
    void SaveToFile(Kiln::ConfigMapping& entry) const override;
    void LoadFromFile(const Kiln::ConfigMapping& entry) override;
    void MergeCustomData(Ptr<Kiln::ConfigMapping> data) override;

    std::vector<int32_t> alienKinds;
};

}  // namespace KQ

#endif
