/*
 * Loads a script's text through the game's campaign script classes and copies the resulting tree
 * into plain strings and ints. ReadScriptFile parses first, then hands each non-null top item to
 * itemOf, where collect flattens the tree below it into one list. Script items come before
 * missions in the result, and both are gathered even when parsing stopped early.
 */
#include "ScriptTree.h"

#include "KQCampaignFile.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptCommand.h"
#include "KQCampaignScriptItem.h"

namespace kdatacheck {

namespace {

void collect(KQ::CampaignScriptItem const& item, std::vector<ScriptCommand>& out)
{
    if (item.command) {
        ScriptCommand command;
        command.keyword = item.command->keyword.c_str();
        for (int i = 0; i < item.command->paramCount; ++i) {
            KQ::CampaignScriptCommand::Param const& p = item.command->GetParam(i);
            command.params.push_back(ScriptParam{int(p.kind), p.text.c_str(), p.value});
        }
        out.push_back(std::move(command));
    }
    // Depth first, so if A has children B and C, and B has child D, the order is A, B, D, C.
    for (Kiln::RefCountedPtr<KQ::CampaignScriptItem> const& child : item.children)
        if (child)
            collect(*child, out);
}

ScriptItem itemOf(KQ::CampaignScriptItem const& top, bool mission)
{
    ScriptItem item;
    item.mission = mission;
    item.name = top.GetName().c_str();
    collect(top, item.commands);
    return item;
}

}  // namespace

ScriptFileTree ReadScriptFile(std::string const& text, std::string const& name)
{
    ScriptFileTree tree;
    KQ::CampaignScript script;
    KQ::CampaignFile file;
    file.OpenForReadFromMemory(text, name.c_str());
    tree.complete = script.LoadFromFile(file);
    if (!tree.complete) {
        tree.stopLine = file.GetLine();
        tree.stoppedAfter = file.GetLastPart().c_str();
        // The cast keeps bytes of 128 and above, negative where char is signed, from passing as
        // control characters.
        for (char& c : tree.stoppedAfter)
            if (static_cast<unsigned char>(c) < 32)
                c = ' ';
    }
    for (KQ::CampaignScript::ItemPtr const& top : script.GetScripts())
        if (top)
            tree.items.push_back(itemOf(*top, false));
    for (auto const& [missionName, top] : script.GetMissions())
        if (top)
            tree.items.push_back(itemOf(*top, true));
    return tree;
}

}  // namespace kdatacheck
