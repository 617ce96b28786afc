// One station of the campaign map: its fixed data from the node file of the current
// language (caption, description, image, position, shuttles) and what changes as the
// campaign runs (known, visited, interesting, the player on it, the buttons it offers). The
// world state changes it; the map's views bind the four callbacks.
#ifndef KQ_CAMPAIGN_NODE_STRUCTURE_H
#define KQ_CAMPAIGN_NODE_STRUCTURE_H

#include "KQButtonInfo.h"
#include "KQShuttleInfo.h"

#include "Kiln/KilnFastDelegate.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"
#include "Kiln/Serialization/KilnSerializationResult.h"

#include <map>
#include <vector>

namespace Kiln {
class Config;
class Serializer;
}  // namespace Kiln

namespace KQ {

class CampaignNodeStructure : public Kiln::RefCount {
public:
    CampaignNodeStructure() = default;
    // The name, then its definition from the node file.
    explicit CampaignNodeStructure(const Kiln::String& nodeName);
    ~CampaignNodeStructure() override = default;

    // The node's binary form: name, known, player here, interesting, the buttons, first
    // visit, visited. Read, a damaged form changes nothing and the definition is read again.
    virtual Kiln::SerializationResult Serialize(Kiln::Serializer& s);

    // Every entry of the node file of this name, in file order; nothing without the file.
    // The shuttles are those of the file, not added again to those read before.
    void SetFromFile();
    // Reads the node file once; a missing or unreadable one leaves `_config` empty, and an
    // entry of the wrong shape is left out, each with a trace line.
    static void LoadConfig();
    // The next LoadConfig reads the file again, in the language then current.
    static void ReleaseConfig();

    void SetIsKnown(bool known);
    void SetIsInteresting(bool interesting);
    // A first arrival makes the node visited and known (OnKnownChanged); leaving or arriving
    // again ends the first visit. OnPlayerHereChanged always.
    void SetIsPlayerHere(bool here);
    // Replaces a button of the same id.
    void AddButton(const ButtonInfo& button);
    // OnButtonsChanged also when the node had no such button.
    void RemoveButton(const Kiln::String& id);
    // One OnButtonsChanged per button removed.
    void ClearButtons();
    // Only for a button the node has: the node stops being interesting
    // (OnInterestingChanged), then OnButtonsChanged.
    void SetButtonFocus(const Kiln::String& id, bool hasFocus);
    void SetFocusIfCredits(const Kiln::String& id, int threshold);
    // Each button with a threshold above 0 has focus exactly when the credits reach it.
    void CreditsChanged(int credits);
    bool IsFocus() const;

    fastdelegate::FastDelegate0<> OnButtonsChanged;
    fastdelegate::FastDelegate0<> OnPlayerHereChanged;
    fastdelegate::FastDelegate0<> OnInterestingChanged;
    fastdelegate::FastDelegate0<> OnKnownChanged;

    struct Coordinates {
        float x = 0.0f;
        float y = 0.0f;
    };
    Coordinates coordinates;
    Kiln::String name;
    Kiln::String caption;
    Kiln::String description;
    // By button id.
    std::map<Kiln::String, ButtonInfo> buttons;
    bool visited = false;
    bool firstTimeVisited = false;
    bool isKnown = false;
    bool isPlayerHere = false;
    bool isInteresting = false;
    Kiln::String image;
    std::vector<ShuttleInfo> shuttles;

    // The node file's well-formed entries, shared by every node; null while not read.
    static Ptr<Kiln::Config> _config;
};

}  // namespace KQ

#endif
