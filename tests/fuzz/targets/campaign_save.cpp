// Campaign saves: the same bytes as the world's older binary form, as its current YAML form
// and as the script variables. Whatever they hold, loading ends, credits and lists are what
// was read, and the world saves and reads back the same.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "KQCampaignFile.h"
#include "KQCampaignScript.h"
#include "KQCampaignStructure.h"

#include <cstdlib>
#include <string>

SKELDON_FUZZ_TARGET(campaign_save)
{
    skeldon::fuzz::Home();
    for (const char* stem : {"fuzz/old", "fuzz/new"}) {
        skeldon::fuzz::Remove("fuzz");
        std::string const extension = std::string(stem) == "fuzz/old" ? ".campaign" : ".ccamp";
        skeldon::fuzz::WriteInput(std::string(stem) + extension, data, size);
        Ptr<KQ::CampaignStructure> world = new KQ::CampaignStructure;
        if (!world->LoadFromFile(Kiln::String(stem)))
            std::abort();
        if (!world->SaveToFile(Kiln::String("fuzz/again")))
            std::abort();
        Ptr<KQ::CampaignStructure> back = new KQ::CampaignStructure;
        if (!back->LoadFromFile(Kiln::String("fuzz/again")) || back->shipPlans != world->shipPlans ||
            back->paths != world->paths || back->nodes.size() != world->nodes.size() ||
            back->currNode != world->currNode)
            std::abort();
        // The flags of every node come back as they were saved, the current node's too.
        for (auto& [name, node] : world->nodes) {
            KQ::CampaignStructure::Node const* again = back->GetNode(name);
            if (!again || again->visited != node.visited || again->firstTimeVisited != node.firstTimeVisited)
                std::abort();
        }
    }
    skeldon::fuzz::WriteInput("fuzz/state.script", data, size);
    KQ::CampaignScript script;
    KQ::CampaignFile file;
    file.OpenForReadFromMemory("SCRIPTS SCRIPT s SET a SET_TO treasurePlanet 2 END_OF_SCRIPT");
    script.LoadFromFile(file);
    script.LoadStateFromFile(Kiln::String("fuzz/state.script"));
    if (script.GetVariables().size() != 2)
        std::abort();
    return 0;
}
