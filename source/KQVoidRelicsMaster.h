// "void_relics_master": the challenge missions won at every difficulty, each mission
// counted once. The names are kept in the progress file and exchanged with the server under
// "VoidRelicsMaster".
#ifndef KQ_VOID_RELICS_MASTER_H
#define KQ_VOID_RELICS_MASTER_H

#include "KQAchievement.h"

#include <vector>

namespace KQ {

class VoidRelicsMaster : public AchievementBase {
public:
    static constexpr const char* kName = "void_relics_master";
    static constexpr const char* kDataKey = "VoidRelicsMaster";
    using AchievementBase::AchievementBase;
    ~VoidRelicsMaster() override;

    void AchieveVRMasterObjective(const Kiln::String& mission);
    Ptr<Kiln::ConfigMapping> GetCustomData() const override;
    void SaveToFile(Kiln::ConfigMapping& entry) const override;
    void LoadFromFile(const Kiln::ConfigMapping& entry) override;
    void MergeCustomData(Ptr<Kiln::ConfigMapping> data) override;

    std::vector<Kiln::String> mastered;
};

}  // namespace KQ

#endif
