// One flight of the campaign map, which is a mission: its ends, caption, description, ship
// class, kind and start button from the mission file of the current language, and the two
// stations the world state links it to.
#ifndef KQ_CAMPAIGN_PATH_STRUCTURE_H
#define KQ_CAMPAIGN_PATH_STRUCTURE_H

#include "KQButtonInfo.h"
#include "KQCampaignNodeStructure.h"
#include "KQShipPlan.h"

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"
#include "Kiln/Serialization/KilnSerializationResult.h"

#include <cstdint>

namespace Kiln {
class Config;
class Serializer;
}  // namespace Kiln

namespace KQ {

class CampaignPathStructure : public Kiln::RefCount {
public:
    // The name, then its mission entry.
    explicit CampaignPathStructure(const Kiln::String& pathName);
    // The nodes are linked; the ends' names still come from the mission entry only.
    CampaignPathStructure(const Ptr<CampaignNodeStructure>& from, const Ptr<CampaignNodeStructure>& to,
                          const Kiln::String& pathName);
    ~CampaignPathStructure() override = default;

    // Every entry of the mission file of this name; nothing without the file.
    void SetFromFile();
    // Reads the mission file once; as CampaignNodeStructure::LoadConfig.
    static void LoadConfig();
    static void ReleaseConfig();
    // The mission's caption as written in the mission file; "Campaign mission" for an empty
    // name, a name the file lacks or no file.
    static Kiln::String GetMissionName(const Kiln::String& mission);
    // 0 for "NORMAL", 1 for "UNIQUE", 2 for anything else.
    static int GetTypeFromStr(const Kiln::String& text);
    ButtonInfo GetButton() const { return button; }
    // The name; read, the mission entry follows.
    Kiln::SerializationResult Serialize(Kiln::Serializer& s);

    Ptr<CampaignNodeStructure> sourceNode;
    Ptr<CampaignNodeStructure> destinationNode;
    Kiln::String source;
    Kiln::String destination;
    Kiln::String name;
    Kiln::String caption;
    Kiln::String description;
    ButtonInfo button;
    ShipPlan::Type license = ShipPlan::TypeUnknown;
    // A unique flight can be flown once; the map and its window draw it apart.
    static constexpr int32_t MISSION_UNIQUE = 1;
    int32_t missionType = 0;

    // The mission file's well-formed entries, shared by every path; null while not read.
    static Ptr<Kiln::Config> _config;
};

}  // namespace KQ

#endif
