// The campaign's definition files: the same bytes as the node file and as the mission file.
// Whatever they hold, reading ends; every catalogue button belongs to a station the node file
// names; a station or a flight read twice is the same as read once (its shuttles included);
// and a flight without both ends in the mission file makes no path.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "KQCampaignStructure.h"

#include "Kiln/KilnConfig.h"

#include <cstdlib>
#include <set>
#include <string>

namespace {

// The names of the entries a definition file kept.
std::set<std::string> definedNames(const Ptr<Kiln::Config>& entries)
{
    std::set<std::string> names;
    if (entries)
        for (Ptr<Kiln::Config> const& entry : entries->AsSeq())
            names.insert(entry->GetValueAsString("name").c_str());
    return names;
}

std::string describeStation(const KQ::CampaignNodeStructure& node)
{
    std::string out = std::string(node.caption.c_str()) + "|" + node.description.c_str() + "|" + node.image.c_str() +
                      "|" + std::to_string(node.coordinates.x) + "," + std::to_string(node.coordinates.y);
    for (KQ::ShuttleInfo const& shuttle : node.shuttles)
        out += std::string("|") + shuttle.node.c_str() + ":" + std::to_string(shuttle.cost);
    return out;
}

}  // namespace

SKELDON_FUZZ_TARGET(campaign_definitions)
{
    skeldon::fuzz::Home();
    skeldon::fuzz::WriteInput("campaign/campaignscriptsen/nodes.yaml", data, size);
    skeldon::fuzz::WriteInput("campaign/campaignscriptsen/missions.yaml", data, size);
    {
        Ptr<KQ::CampaignStructure> world = new KQ::CampaignStructure;
        std::set<std::string> const stations = definedNames(KQ::CampaignNodeStructure::_config);
        for (auto const& [id, button] : world->buttonCatalogue)
            if (button.id != id || !stations.count(button.node.c_str()))
                std::abort();
        for (std::string const& name : stations) {
            Ptr<KQ::CampaignNodeStructure> node = new KQ::CampaignNodeStructure(Kiln::String(name.c_str()));
            std::string const once = describeStation(*node);
            node->SetFromFile();
            if (describeStation(*node) != once)
                std::abort();
        }
        for (std::string const& name : definedNames(KQ::CampaignPathStructure::_config)) {
            Kiln::String const mission(name.c_str());
            Ptr<KQ::CampaignPathStructure> path = new KQ::CampaignPathStructure(mission);
            KQ::CampaignPathStructure::GetMissionName(mission);
            if (path->missionType < 0 || path->missionType > 2)
                std::abort();
            size_t const before = world->paths.size();
            world->AddMission(mission);
            bool const made = world->paths.size() > before;
            if (made != (!path->source.isEmpty() && !path->destination.isEmpty()))
                std::abort();
            for (auto const& [key, node] : world->nodes)
                if (!node || node->name != key)
                    std::abort();
        }
    }
    skeldon::fuzz::Remove("campaign");
    return 0;
}
