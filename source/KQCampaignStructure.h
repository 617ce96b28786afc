// The campaign's world state: the player's credits, the ship plans unlocked, whether
// shuttles may be used, the stations on the map with what the player knows of them, the
// open flights and where the player is. Saved as "<save>.ccamp" (YAML); the older binary
// "<save>.campaign" is still read.
#ifndef KQ_CAMPAIGN_STRUCTURE_H
#define KQ_CAMPAIGN_STRUCTURE_H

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
    struct NodeButton {
        Kiln::String name;
        bool focus = false;
        int setFocusIfCredits = -1;
    };
    struct Node {
        Kiln::String name;
        bool isKnown = false;
        bool visited = false;
        bool firstTimeVisited = false;
        std::vector<NodeButton> buttons;
    };

    CampaignStructure() = default;
    ~CampaignStructure() override = default;

    // Never below 0.
    void SetCredits(int value) { credits = value < 0 ? 0 : value; }
    // Empties plans, nodes, paths and the current node; credits and shuttles stay.
    void Clear();

    // The stem followed by ".ccamp".
    bool SaveToFile(const Kiln::String& stem) const;
    // The stem's ".ccamp" when it exists, else its ".campaign"; false when neither exists
    // (the structure is then as it was).
    bool LoadFromFile(const Kiln::String& stem);
    static bool SaveExists(const Kiln::String& stem);
    // The older binary form, read only: credits, shuttles, plans, nodes with their buttons,
    // paths, the current node ("NULL" for none). A damaged file keeps what was read.
    Kiln::SerializationResult Serialize(Kiln::Serializer& s);

    Node* GetNode(const Kiln::String& name);
    // A node of the name, added when missing.
    Node& AddNode(const Kiln::String& name);
    void MovePlayerToNode(const Kiln::String& name);

    int32_t credits = 0;
    bool shuttlesAvailable = false;
    std::vector<Kiln::String> shipPlans;
    std::map<Kiln::String, Node> nodes;
    std::vector<Kiln::String> paths;
    // Empty without a current node.
    Kiln::String currNode;

private:
    void loadFromConfig(const char* path);
};

}  // namespace KQ

#endif
