// One node of a loaded campaign script: its command, and for a block the items of its body
// in file order. Top-level items (SCRIPT and MISSION) also keep their labels: a label names
// the index of the body item that follows it. A parent owns its body; the body's links to
// the parent, the next item and an IF's else start do not keep anything alive beyond that.
#ifndef KQ_CAMPAIGN_SCRIPT_ITEM_H
#define KQ_CAMPAIGN_SCRIPT_ITEM_H

#include "KQCampaignScriptCommand.h"

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <map>
#include <memory>
#include <vector>

namespace KQ {

class CampaignFile;
class CampaignScript;
class CampaignScriptHandler;

class CampaignScriptItem : public Kiln::RefCount {
public:
    struct SLabel {
        Kiln::String name;
        int index = 0;
    };
    // Blocks nested deeper than this are refused: a hostile file must not exhaust the stack.
    static constexpr int kMaxDepth = 64;

    // The item of a word and its command, read from the file; null (with the error) when
    // the word makes no command or a word inside its block does not.
    static Kiln::RefCountedPtr<CampaignScriptItem> Create(CampaignScript* script, CampaignFile& file,
                                                          CampaignScriptItem* parent, const Kiln::String& keyword,
                                                          CampaignScriptHandler* handler, ScriptError& error);
    ~CampaignScriptItem() override;

    // Reads the body up to the block end (not consumed by inner blocks).
    ScriptError ParseBlock(CampaignFile& file, const Kiln::String& blockEnd);
    void AssignLabels(const CampaignScriptItem& top);
    // A per-item step after loading; no command needs one yet.
    void AssignVariables(CampaignScript*) {}
    // The command and everything below it back to a fresh load.
    void Reset();
    // Drops the links to the parent, the next item and the else start.
    void FreeStructure();

    // The text of the command's first parameter: a SCRIPT's or MISSION's name.
    Kiln::String GetName() const { return command ? command->Text(0) : Kiln::String(); }
    CampaignScriptCommand::BlockKind GetBlockKind() const
    {
        return command ? command->blockKind : CampaignScriptCommand::BLOCK_PLAIN;
    }
    bool IsTopLevel() const { return parent == nullptr; }
    int GetDepth() const;

    CampaignScript* script = nullptr;
    std::unique_ptr<CampaignScriptCommand> command;
    CampaignScriptHandler* handler = nullptr;
    CampaignScriptItem* parent = nullptr;
    Kiln::RefCountedPtr<CampaignScriptItem> next;
    Kiln::RefCountedPtr<CampaignScriptItem> elseStart;
    std::vector<Kiln::RefCountedPtr<CampaignScriptItem>> children;
    std::unique_ptr<std::vector<SLabel>> labels;
    // A top-level item's file, for the trace lines of faults found while it runs.
    Kiln::String file;

    // The top-level item this one stands in (itself at the top).
    CampaignScriptItem* GetTop();

private:
    CampaignScriptItem(CampaignScript* script, CampaignScriptItem* parent, CampaignScriptHandler* handler);
};

// Tear-down of loaded trees, children before their parents: the links between items go, so
// no cycle an ACT_MISSION made keeps a tree alive.
void DeleteScripts(std::vector<Kiln::RefCountedPtr<CampaignScriptItem>>& items);
void DeleteMissions(std::map<Kiln::String, Kiln::RefCountedPtr<CampaignScriptItem>> missions);

}  // namespace KQ

#endif
