// Campaign saves: the same bytes as the world's older binary form, as its current YAML form
// and as the script variables, over small definition files of two stations, a button and a
// flight. Whatever they hold, loading ends, the map holds no empty entry, the flights link
// the stations of their ends, the player stands on a station that is no longer on its first
// visit, and the world saves and reads back the same.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "KQCampaignFile.h"
#include "KQCampaignScript.h"
#include "KQCampaignStructure.h"

#include <cstdlib>
#include <string>

namespace {

const char kSaveFuzzNodes[] = "- {name: Harbour, buttons: [[repair, fixShip, Repair]]}\n- {name: Mine}\n";
const char kSaveFuzzMissions[] = "- {name: firstRun, source: Harbour, destination: Mine}\n";

// The world as text: what a save keeps, the current station's first visit left out (a load
// always ends it), and whether the map is sound.
std::string describeWorld(const KQ::CampaignStructure& world)
{
    std::string out = std::to_string(world.credits) + (world.shuttlesAvailable ? " shuttles" : "") + "\nplans:";
    for (Kiln::String const& plan : world.shipPlans)
        out += std::string(" ") + plan.c_str();
    out += "\nnodes:";
    for (auto const& [name, node] : world.nodes) {
        if (!node || node->name != name)
            std::abort();
        out += std::string(" ") + name.c_str() + (node->isKnown ? " known" : "") + (node->visited ? " visited" : "") +
               (node->firstTimeVisited && node != world.currNode ? " first" : "");
        for (auto const& [id, button] : node->buttons)
            out += std::string(" [") + id.c_str() + (button.focus ? " focus " : " ") +
                   std::to_string(button.setFocusIfCredits) + "]";
    }
    out += "\npaths:";
    for (Ptr<KQ::CampaignPathStructure> const& path : world.paths) {
        if (!path->sourceNode || !path->destinationNode || path->sourceNode->name != path->source ||
            path->destinationNode->name != path->destination)
            std::abort();
        out += std::string(" ") + path->name.c_str();
    }
    out += std::string("\nat: ") + (world.currNode ? world.currNode->name.c_str() : "-");
    return out;
}

}  // namespace

SKELDON_FUZZ_TARGET(campaign_save)
{
    skeldon::fuzz::Home();
    skeldon::fuzz::WriteInput("campaign/campaignscriptsen/nodes.yaml", reinterpret_cast<const uint8_t*>(kSaveFuzzNodes),
                              sizeof kSaveFuzzNodes - 1);
    skeldon::fuzz::WriteInput("campaign/campaignscriptsen/missions.yaml",
                              reinterpret_cast<const uint8_t*>(kSaveFuzzMissions), sizeof kSaveFuzzMissions - 1);
    for (const char* stem : {"fuzz/old", "fuzz/new"}) {
        skeldon::fuzz::Remove("fuzz");
        std::string const extension = std::string(stem) == "fuzz/old" ? ".campaign" : ".ccamp";
        skeldon::fuzz::WriteInput(std::string(stem) + extension, data, size);
        Ptr<KQ::CampaignStructure> world = new KQ::CampaignStructure;
        if (!world->LoadFromFile(Kiln::String(stem)))
            std::abort();
        std::string const loaded = describeWorld(*world);
        KQ::CampaignStructure::ReadSaveStamp(Kiln::String((std::string(stem) + extension).c_str()));
        // A world saved whole says so, with its generation.
        if (!world->SaveToFile(Kiln::String("fuzz/again"), 5))
            std::abort();
        KQ::CampaignSaveStamp const stamp = KQ::CampaignStructure::ReadSaveStamp(Kiln::String("fuzz/again.ccamp"));
        if (stamp.state != KQ::CampaignSaveStamp::STAMPED || stamp.generation != 5)
            std::abort();
        Ptr<KQ::CampaignStructure> back = new KQ::CampaignStructure;
        if (!back->LoadFromFile(Kiln::String("fuzz/again")) || describeWorld(*back) != loaded)
            std::abort();
        // Loaded from the current form, the player's station is not on its first visit.
        if (back->currNode && back->currNode->firstTimeVisited)
            std::abort();
    }
    skeldon::fuzz::WriteInput("fuzz/state.script", data, size);
    KQ::CampaignScript script;
    KQ::CampaignFile file;
    file.OpenForReadFromMemory("SCRIPTS SCRIPT s SET a SET_TO treasurePlanet 2 END_OF_SCRIPT");
    script.LoadFromFile(file);
    script.LoadStateFromFile(Kiln::String("fuzz/state.script"));
    KQ::CampaignScript::ReadSaveStamp(Kiln::String("fuzz/state.script"));
    if (script.GetVariables().size() != 2)
        std::abort();
    return 0;
}
