// The create-session dialog's mission list: one mission card per online mission, the new
// ones marked, and the closed list's face with the chosen mission's title. A list whose
// entry has an empty name ends after that entry.
#ifndef KQ_MISSIONS_ADAPTER_H
#define KQ_MISSIONS_ADAPTER_H

#include "KQMultiplayerMissionInfo.h"

#include "TEV/TEVUIDropdownAdapter.h"

#include <vector>

namespace KQ {

class MissionsAdapter : public TEV::UIDropdownAdapter {
public:
    static constexpr const char* kStrings = "multiplayermissionStrings";

    explicit MissionsAdapter(const std::vector<MultiplayerMissionInfo>& missions);
    ~MissionsAdapter() override;

    int GetCount() override;
    Ptr<TEV::Component> GetComponent(int index, TEV::Component* reuse, TEV::Component* container,
                                     bool selected) override;
    Ptr<TEV::Component> GetPreviewComponent(int index, TEV::Component* reuse, TEV::UIComponent* container,
                                            bool selected) override;

    // The mission's title and summary from the missions' texts; empty for an empty name.
    static Kiln::String GetName(const MultiplayerMissionInfo& mission);
    static Kiln::String GetPerex(const MultiplayerMissionInfo& mission);
    Kiln::String GetName(int index) const;
    Kiln::String GetPerex(int index) const;

    std::vector<MultiplayerMissionInfo> missions;
    std::vector<Kiln::String> newMissionNames;
    float itemSize[2] = {1200.0f, 230.0f};
    bool wideLayout = false;
};

}  // namespace KQ

#endif
