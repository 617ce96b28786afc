/*
 * Turns the words of a script file into a tree of items and takes such trees apart. Create makes
 * the item for one word and has its command read the parameters, while ParseBlock calls Create for
 * each command word of a body and chains the children through next. Labels are collected on the
 * top-level item and handed to the commands of the tree once the top-level body is complete. The
 * next and elseStart links are counted references, so a tree is released by cutting its links.
 */
#include "KQCampaignScriptItem.h"

#include "KQCampaignFile.h"
#include "KQCampaignScriptCommandFactory.h"

namespace KQ {

CampaignScriptItem::CampaignScriptItem(CampaignScript* script, CampaignScriptItem* parent,
                                       CampaignScriptHandler* handler)
    : script(script), handler(handler), parent(parent)
{
    // ParseBlock writes to labels whenever IsTopLevel holds, so the list must exist for an item
    // without a parent. Nested items leave it null.
    if (!parent)
        labels = std::make_unique<std::vector<SLabel>>();
}

CampaignScriptItem::~CampaignScriptItem()
{
    // A body item someone still holds must not point at its gone parent.
    for (Kiln::RefCountedPtr<CampaignScriptItem>& child : children)
        if (child && child->parent == this)
            child->parent = nullptr;
}

Kiln::RefCountedPtr<CampaignScriptItem> CampaignScriptItem::Create(CampaignScript* script, CampaignFile& file,
                                                                   CampaignScriptItem* parent,
                                                                   const Kiln::String& keyword,
                                                                   CampaignScriptHandler* handler, ScriptError& error)
{
    Kiln::RefCountedPtr<CampaignScriptItem> item = new CampaignScriptItem(script, parent, handler);
    item->command.reset(CampaignScriptCommandFactory::CreateCommand(keyword, item.Get()));
    if (!item->command) {
        // Its parameters are unknown: nothing more is read for it.
        error = ScriptKeywordError(keyword.isEmpty() ? std::string("the file ends inside a block")
                                                     : "no command is called \"" + std::string(keyword.c_str()) + "\"");
        return nullptr;
    }
    // A command with a block end has a body. The top item has depth 0, so blocks at depths 0 to 63
    // pass and one at 64 is refused, while a plain command may still stand there.
    if (!item->command->blockEnd.isEmpty() && item->GetDepth() >= kMaxDepth) {
        error = ScriptKeywordError("blocks nested more than " + std::to_string(kMaxDepth) + " deep at \"" +
                                   std::string(keyword.c_str()) + "\"");
        return nullptr;
    }
    error = item->command->Parse(file);
    if (error) {
        item->FreeStructure();
        return nullptr;
    }
    return item;
}

CampaignScriptItem* CampaignScriptItem::GetTop()
{
    CampaignScriptItem* top = this;
    while (top->parent)
        top = top->parent;
    return top;
}

int CampaignScriptItem::GetDepth() const
{
    int depth = 0;
    for (const CampaignScriptItem* p = parent; p; p = p->parent)
        ++depth;
    return depth;
}

ScriptError CampaignScriptItem::ParseBlock(CampaignFile& file, const Kiln::String& blockEnd)
{
    static const Kiln::String kLabel("LABEL");
    static const Kiln::String kElse("ELSE");
    static const Kiln::String kEndOfIf("END_OF_IF");
    Kiln::RefCountedPtr<CampaignScriptItem> elseCandidate;
    Kiln::String word = file.ReadKey();
    // A file that ends early gives an empty word, for which Create reports an error, so the loop
    // ends there too.
    while (word != blockEnd) {
        if (word == kLabel) {
            // Labels belong to the top level; inside a nested block the word is passed over.
            if (IsTopLevel())
                labels->push_back(SLabel{file.ReadString(), int(children.size())});
        } else {
            ScriptError error;
            Kiln::RefCountedPtr<CampaignScriptItem> child = Create(script, file, this, word, handler, error);
            if (!child)
                return error;
            if (!children.empty())
                children.back()->next = child;
            children.push_back(child);
            if (word == kElse && blockEnd == kEndOfIf)
                elseCandidate = child;
        }
        word = file.ReadKey();
    }
    // Resolved after the loop because the ELSE gets its next only when the following item is read.
    // For the children A, ELSE, B it is B; with nothing after ELSE it stays null.
    elseStart = elseCandidate ? elseCandidate->next : nullptr;
    // A command may name a label further down, so the labels are given out when the whole body is
    // read.
    if (IsTopLevel())
        AssignLabels(*this);
    return std::nullopt;
}

void CampaignScriptItem::AssignLabels(const CampaignScriptItem& top)
{
    if (command)
        command->AssignLabels(top);
    for (Kiln::RefCountedPtr<CampaignScriptItem>& child : children)
        child->AssignLabels(top);
}

void CampaignScriptItem::Reset()
{
    if (command)
        command->Reset();
    for (Kiln::RefCountedPtr<CampaignScriptItem>& child : children)
        child->Reset();
}

void CampaignScriptItem::FreeStructure()
{
    next = nullptr;
    elseStart = nullptr;
    parent = nullptr;
}

namespace {

void freeTree(CampaignScriptItem& item)
{
    // FreeStructure leaves the children list alone, so siblings stay owned while their next links
    // are cut.
    for (Kiln::RefCountedPtr<CampaignScriptItem>& child : item.children)
        freeTree(*child);
    item.FreeStructure();
}

}  // namespace

void DeleteScripts(std::vector<Kiln::RefCountedPtr<CampaignScriptItem>>& items)
{
    for (Kiln::RefCountedPtr<CampaignScriptItem>& item : items)
        if (item)
            freeTree(*item);
}

// The map is taken by value, so its references are released on return, after the links are cut.
void DeleteMissions(std::map<Kiln::String, Kiln::RefCountedPtr<CampaignScriptItem>> missions)
{
    for (auto& entry : missions)
        if (entry.second)
            freeTree(*entry.second);
}

}  // namespace KQ
