// The campaign's world state: the player's credits, the ship plans unlocked, whether
// shuttles may be used, the stations on the map with what the player knows of them, the
// open flights, where the player is, and every button the node file defines. Scripts change
// it by name; the map mirrors it through the six callbacks. Saved as "<save>.ccamp" (YAML);
// the older binary "<save>.campaign" is still read. Loading replays the operations, so the
// callbacks of what it adds fire.
#ifndef KQ_CAMPAIGN_STRUCTURE_H
#define KQ_CAMPAIGN_STRUCTURE_H

#include "KQButtonInfo.h"
#include "KQCampaignSaveStamp.h"
#include "KQCampaignNodeStructure.h"
#include "KQCampaignPathStructure.h"

#include "Kiln/KilnFastDelegate.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"
#include "Kiln/Serialization/KilnSerializationResult.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Kiln {
class Serializer;
}

namespace KQ {

class CampaignStructure : public Kiln::RefCount {
public:
    // Empty, with the button catalogue of the node file.
    CampaignStructure();
    // The two definition files are read again by the next world, in the language then
    // current.
    ~CampaignStructure() override;

    // A name already on the map changes nothing.
    void AddNode(const Kiln::String& name);
    // OnNodeStructureRemoved before the node goes; paths and the current node keep it.
    void RemoveNode(const Kiln::String& name);
    void SetNodeFromFile(const Kiln::String& name);
    // Empties plans, nodes, paths and the current node; credits and shuttles stay.
    void Clear();
    // Replaces the paths from source to destination. Both ends must be on the map, else no
    // path is made and nothing changes.
    void AddPath(const Kiln::String& source, const Kiln::String& destination, const Kiln::String& name);
    // The mission file's path of that name, its missing ends added first (source, then
    // destination); a mission without both ends there makes nothing.
    void AddMission(const Kiln::String& name);
    // Direction matters.
    void RemoveAllPaths(const Kiln::String& source, const Kiln::String& destination);
    void RemovePath(const Kiln::String& name);
    void SetNodeInteresting(const Kiln::String& name);
    void SetNodeBoring(const Kiln::String& name);
    void SetNodeKnown(const Kiln::String& name);
    void SetNodeUnknown(const Kiln::String& name);
    // By the catalogue's button id, on the node the catalogue names, when it is on the map.
    void AddNodeButton(const Kiln::String& id);
    void RemoveNodeButton(const Kiln::String& id);
    void SetNodeButtonFocus(const Kiln::String& id);
    void ClearNodeButtonFocus(const Kiln::String& id);
    void SetButtonFocusIfCredits(const Kiln::String& id, int threshold);
    // Leaves the current node and enters the named one (again when it is the same); a name
    // not on the map changes nothing.
    void MovePlayerToNode(const Kiln::String& name);
    Ptr<CampaignNodeStructure> GetNode(const Kiln::String& name) const;
    bool IsFirstTimeVisited(const Kiln::String& name) const;
    // Never below 0.
    void SetCredits(int value);

    // The stem followed by ".ccamp"; false when it could not be written (the old file stays).
    // A generation above 0 is written into the file, and the journal's place that a stamp
    // names; the file ends with an end mark.
    bool SaveToFile(const Kiln::String& stem, int32_t generation = 0, const CampaignSaveStamp* journal = nullptr) const;
    bool SaveToConfig(const Kiln::String& fileName, int32_t generation = 0,
                      const CampaignSaveStamp* journal = nullptr) const;
    // Whether the ".ccamp" file is whole (with its end mark, or an older build's file with
    // its last key), its generation and the journal's place it names; nothing is loaded.
    static CampaignSaveStamp ReadSaveStamp(const Kiln::String& fileName);
    // The stem's ".ccamp" when it exists, else its ".campaign"; false when neither exists
    // (the structure is then as it was).
    bool LoadFromFile(const Kiln::String& stem);
    // Clear, then the file's world; one that cannot be parsed leaves it cleared.
    void LoadFromConfig(const Kiln::String& fileName);
    static bool SaveExists(const Kiln::String& stem);
    // The older binary form: credits, shuttles, plans, nodes with their buttons, paths, the
    // current node ("NULL" for none). Read, a damaged form stops at the damage and keeps
    // what was read.
    Kiln::SerializationResult Serialize(Kiln::Serializer& s);

    // The campaign folder's "nodes.yaml" and "missions.yaml" of the current language.
    static Kiln::String GetNodesPath();
    static Kiln::String GetMissionsPath();

    // The node left (empty without one) and the node entered.
    fastdelegate::FastDelegate2<const Kiln::String&, const Kiln::String&> OnPlayerMoveToNode;
    fastdelegate::FastDelegate1<const Ptr<CampaignNodeStructure>&> OnNodeStructureAdded;
    fastdelegate::FastDelegate1<const Ptr<CampaignNodeStructure>&> OnNodeStructureRemoved;
    fastdelegate::FastDelegate1<const Ptr<CampaignPathStructure>&> OnPathStructureAdded;
    fastdelegate::FastDelegate1<const Kiln::String&> OnPathStructureRemoved;
    fastdelegate::FastDelegate1<int> OnCreditsChanged;

    int32_t credits = 0;
    std::vector<Kiln::String> shipPlans;
    Ptr<CampaignNodeStructure> currNode;
    // Never a null entry; each node's name is its key.
    std::map<Kiln::String, Ptr<CampaignNodeStructure>> nodes;
    std::vector<Ptr<CampaignPathStructure>> paths;
    // Every button of the node file by id, the last definition of an id winning.
    std::map<Kiln::String, ButtonInfo> buttonCatalogue;
    bool shuttlesAvailable = false;

private:
    void PreloadButtons();
    // The node of the catalogue button's node field, null when the id or the node is unknown.
    Ptr<CampaignNodeStructure> buttonNode(const Kiln::String& id) const;
    void linkPath(const Ptr<CampaignPathStructure>& path);

    // While a save is replayed: the player is put back, not moved.
    bool replaying = false;
};

}  // namespace KQ

#endif
