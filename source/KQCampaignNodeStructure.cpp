/*
 * Keeps a station's fixed data together with its changing state and reports changes to the bound
 * views. The fixed data comes from a definition list that is loaded on first need and shared
 * through the static `_config`; SetFromFile copies the entries that match the node's name. Methods
 * that fire a delegate write the fields first, so a callback reads the new state. CreditsChanged
 * works through SetButtonFocus, and Serialize carries only the name and the changing state, then
 * takes the rest from the definitions again.
 */
#include "KQCampaignNodeStructure.h"

#include "KQCampaignDefinitions.h"
#include "KQCampaignStructure.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Serialization/KilnSerializer.h"

namespace KQ {

Ptr<Kiln::Config> CampaignNodeStructure::_config;

namespace {

// The shapes the readers below rely on; a key that is absent reads as its default.
const char* nodeEntryDamage(const Kiln::Config& entry)
{
    // SetFromFile finds entries by name alone, so one without a name is refused.
    if (!entry.HasScalar("name"))
        return "no name";
    for (const char* key : {"caption", "description", "image"})
        if (!IsCampaignScalar(entry, key))
            return key;
    // SetFromFile reads elements 0 and 1 of the coordinates, and of each shuttle, with no check of
    // its own; the shape has to be settled here.
    if (entry.HasKey("coordinates") && !IsCampaignScalars(entry["coordinates"], 2))
        return "coordinates";
    if (!IsCampaignScalarList(entry, "shuttles", 2))
        return "shuttles";
    if (!IsCampaignScalarList(entry, "buttons", 3))
        return "buttons";
    return nullptr;
}

}  // namespace

CampaignNodeStructure::CampaignNodeStructure(const Kiln::String& nodeName) : name(nodeName)
{
    SetFromFile();
}

void CampaignNodeStructure::LoadConfig()
{
    // While a load yields nothing this stays null, so the next call tries again.
    if (!_config)
        _config = LoadCampaignDefinitions(CampaignStructure::GetNodesPath(), &nodeEntryDamage);
}

void CampaignNodeStructure::ReleaseConfig()
{
    // Nodes already filled keep their texts until SetFromFile runs on them again.
    _config = nullptr;
}

void CampaignNodeStructure::SetFromFile()
{
    LoadConfig();
    if (!_config)
        return;
    // Read again, the shuttles are the file's, not the file's twice.
    shuttles.clear();
    // The walk goes on after a match: of two entries with the same name the later one's caption,
    // image and coordinates win, while the shuttles of both add up.
    for (Ptr<Kiln::Config> const& entry : _config->AsSeq()) {
        if (entry->GetValueAsString("name") != name)
            continue;
        // Unlike the caption and image, a description missing from the entry leaves the earlier
        // one standing.
        if (entry->HasKey("description"))
            description = entry->GetValueAsString("description");
        caption = entry->GetValueAsString("caption");
        image = entry->GetValueAsString("image");
        // Back to 0, 0 first, so that an entry without coordinates does not keep the place from an
        // earlier read.
        coordinates = Coordinates();
        if (entry->HasKey("coordinates")) {
            Kiln::Config const& at = (*entry)["coordinates"];
            coordinates.x = at[0].AsFloat();
            coordinates.y = at[1].AsFloat();
        }
        if (entry->HasKey("shuttles"))
            for (Ptr<Kiln::Config> const& shuttle : entry->GetValueAsSeq("shuttles"))
                shuttles.push_back(ShuttleInfo{(*shuttle)[0].AsString(), (*shuttle)[1].AsInt()});
    }
}

void CampaignNodeStructure::SetIsKnown(bool known)
{
    isKnown = known;
    OnKnownChanged();
}

void CampaignNodeStructure::SetIsInteresting(bool interesting)
{
    isInteresting = interesting;
    OnInterestingChanged();
}

void CampaignNodeStructure::SetIsPlayerHere(bool here)
{
    isPlayerHere = here;
    // On the first arrival visited and firstTimeVisited both become true. A second call with
    // `here` true finds visited set and turns firstTimeVisited off, as leaving does.
    // OnKnownChanged runs before OnPlayerHereChanged, but isPlayerHere is already set by then.
    if (here && !visited) {
        visited = true;
        firstTimeVisited = true;
        isKnown = true;
        OnKnownChanged();
    } else {
        firstTimeVisited = false;
    }
    OnPlayerHereChanged();
}

void CampaignNodeStructure::AddButton(const ButtonInfo& button)
{
    buttons[button.id] = button;
    OnButtonsChanged();
}

void CampaignNodeStructure::RemoveButton(const Kiln::String& id)
{
    buttons.erase(id);
    OnButtonsChanged();
}

void CampaignNodeStructure::ClearButtons()
{
    // Takes the first button anew each round and holds no iterator across the callback, so the
    // callback may change the map.
    while (!buttons.empty()) {
        buttons.erase(buttons.begin());
        OnButtonsChanged();
    }
}

void CampaignNodeStructure::SetButtonFocus(const Kiln::String& id, bool hasFocus)
{
    auto const found = buttons.find(id);
    if (found == buttons.end())
        return;
    found->second.focus = hasFocus;
    // The interest ends whether the focus is given or taken away.
    isInteresting = false;
    OnInterestingChanged();
    OnButtonsChanged();
}

void CampaignNodeStructure::SetFocusIfCredits(const Kiln::String& id, int threshold)
{
    auto const found = buttons.find(id);
    // Only stored: the focus does not change until the next CreditsChanged. An unknown id is
    // ignored.
    if (found != buttons.end())
        found->second.setFocusIfCredits = threshold;
}

void CampaignNodeStructure::CreditsChanged(int credits)
{
    // By id, as the map holds them: a callback that changes the buttons ends no walk.
    std::vector<std::pair<Kiln::String, int>> thresholds;
    for (auto const& [id, button] : buttons)
        if (button.setFocusIfCredits > 0)
            thresholds.emplace_back(id, button.setFocusIfCredits);
    // With a threshold of 500, credits of 499 take the focus away and 500 give it. A button that
    // an earlier callback removed is passed over by SetButtonFocus.
    for (auto const& [id, threshold] : thresholds)
        SetButtonFocus(id, credits >= threshold);
}

bool CampaignNodeStructure::IsFocus() const
{
    for (auto const& entry : buttons)
        if (entry.second.focus)
            return true;
    return false;
}

Kiln::SerializationResult CampaignNodeStructure::Serialize(Kiln::Serializer& s)
{
    // Read into copies: a form that ends early leaves the node as it was.
    Kiln::String readName = name;
    // The order is part of the saved form: flags 0 to 2 go before the buttons, 3 and 4 after them.
    // The two loops and the assignments at the end rely on these places.
    bool flags[5] = {isKnown, isPlayerHere, isInteresting, firstTimeVisited, visited};
    std::map<Kiln::String, ButtonInfo> readButtons;
    if (s.writing)
        readButtons = buttons;
    if (Kiln::SerializationResult r = Kiln::Serializable<Kiln::String>::Serialize(readName, s))
        return r;
    for (int i = 0; i < 3; ++i)
        if (Kiln::SerializationResult r = s.Transfer(flags[i]))
            return r;
    // When reading, this is 0 and Transfer replaces it with the stored count.
    int32_t count = int32_t(readButtons.size());
    if (Kiln::SerializationResult r = s.Transfer(count))
        return r;
    if (Kiln::SerializationResult r = Kiln::IsValidSize(count, 0, Kiln::kMaxSerializedSize))
        return r;
    if (s.writing) {
        for (auto& [id, button] : readButtons) {
            Kiln::String key = id;
            if (Kiln::SerializationResult r = Kiln::Serializable<Kiln::String>::Serialize(key, s))
                return r;
            if (Kiln::SerializationResult r = button.Serialize(s))
                return r;
        }
    } else {
        // The count is not trusted: every button takes bytes, so a damaged one ends with the
        // form.
        for (int32_t i = 0; i < count; ++i) {
            Kiln::String id;
            ButtonInfo button;
            if (Kiln::SerializationResult r = Kiln::Serializable<Kiln::String>::Serialize(id, s))
                return r;
            if (Kiln::SerializationResult r = button.Serialize(s))
                return r;
            // If an id comes twice, the later button replaces the earlier one.
            readButtons[id] = button;
        }
    }
    for (int i = 3; i < 5; ++i)
        if (Kiln::SerializationResult r = s.Transfer(flags[i]))
            return r;
    if (s.writing)
        return Kiln::SERIALIZATION_OK;
    name = readName;
    isKnown = flags[0];
    isPlayerHere = flags[1];
    isInteresting = flags[2];
    firstTimeVisited = flags[3];
    visited = flags[4];
    buttons = std::move(readButtons);
    // Has to follow the new name, since the lookup goes by it. No delegate fires for the state
    // just read.
    SetFromFile();
    return Kiln::SERIALIZATION_OK;
}

}  // namespace KQ
