/*
 * Fills a flight from the mission definitions, which are loaded on first need and shared through
 * the static `_config`. Both constructors and a reading Serialize set the name and then call
 * SetFromFile, which copies the matching entries. The linked station nodes are left alone by all
 * of this: they come from the second constructor or from outside. GetMissionName looks up a
 * caption in the same list without building a flight.
 */
#include "KQCampaignPathStructure.h"

#include "KQCampaignDefinitions.h"
#include "KQCampaignStructure.h"
#include "KQShip.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Serialization/KilnSerializer.h"

namespace KQ {

Ptr<Kiln::Config> CampaignPathStructure::_config;

namespace {

// The ends may hold anything: only scalars are taken (see SetFromFile).
const char* missionEntryDamage(const Kiln::Config& entry)
{
    if (!entry.HasScalar("name"))
        return "no name";
    for (const char* key : {"description", "caption", "license", "missiontype"})
        if (!IsCampaignScalar(entry, key))
            return key;
    // SetFromFile builds the button from this value, so its three scalars are checked here.
    if (entry.HasKey("button") && !IsCampaignScalars(entry["button"], 3))
        return "button";
    return nullptr;
}

}  // namespace

CampaignPathStructure::CampaignPathStructure(const Kiln::String& pathName) : name(pathName)
{
    SetFromFile();
}

CampaignPathStructure::CampaignPathStructure(const Ptr<CampaignNodeStructure>& from,
                                             const Ptr<CampaignNodeStructure>& to, const Kiln::String& pathName)
    : sourceNode(from), destinationNode(to), name(pathName)
{
    SetFromFile();
}

void CampaignPathStructure::LoadConfig()
{
    if (!_config)
        _config = LoadCampaignDefinitions(CampaignStructure::GetMissionsPath(), &missionEntryDamage);
}

void CampaignPathStructure::ReleaseConfig()
{
    _config = nullptr;
}

void CampaignPathStructure::SetFromFile()
{
    LoadConfig();
    if (!_config)
        return;
    // Later entries of the same name overwrite earlier ones, whereas GetMissionName stops at the
    // first.
    for (Ptr<Kiln::Config> const& entry : _config->AsSeq()) {
        if (entry->GetValueAsString("name") != name)
            continue;
        description = entry->GetValueAsString("description");
        caption = entry->GetValueAsString("caption");
        license = Ship::GetTypeFromStr(entry->GetValueAsString("license"));
        // An end that is absent or not a scalar leaves the earlier value in place, unlike the
        // texts above.
        if (entry->HasScalar("source"))
            source = entry->GetValueAsString("source");
        if (entry->HasScalar("destination"))
            destination = entry->GetValueAsString("destination");
        missionType = GetTypeFromStr(entry->GetValueAsString("missiontype"));
        if (entry->HasKey("button"))
            button = (*entry)["button"];
    }
}

Kiln::String CampaignPathStructure::GetMissionName(const Kiln::String& mission)
{
    if (!mission.isEmpty()) {
        LoadConfig();
        // With no definitions loaded, or no match, control falls through to the fixed text.
        if (_config)
            for (Ptr<Kiln::Config> const& entry : _config->AsSeq())
                if (entry->GetValueAsString("name") == mission)
                    return entry->GetValueAsString("caption");
    }
    return Kiln::String("Campaign mission");
}

int CampaignPathStructure::GetTypeFromStr(const Kiln::String& text)
{
    if (text == "NORMAL")
        return 0;
    if (text == "UNIQUE")
        return 1;
    // This is the value CampaignPath compares with kSpecial to draw a red line, so an unknown word
    // shows as a special flight.
    return 2;
}

Kiln::SerializationResult CampaignPathStructure::Serialize(Kiln::Serializer& s)
{
    Kiln::String readName = name;
    if (Kiln::SerializationResult r = Kiln::Serializable<Kiln::String>::Serialize(readName, s))
        return r;
    // The name is taken over only after a successful read. If no entry matches it, the other
    // fields keep their earlier values.
    if (!s.writing) {
        name = readName;
        SetFromFile();
    }
    return Kiln::SERIALIZATION_OK;
}

}  // namespace KQ
