/*
 * Reads a command's parameters from the campaign file and later runs the command step by step.
 * Parse walks the signature letters and fills params in order through nextParam, then hands any
 * block to the item. AssignLabels afterwards turns label names into indexes; until then a label's
 * value is -1. Process takes the flow step first and the effect second, and the script's refusal
 * count tells it whether to stop between them.
 */
#include "KQCampaignScriptCommand.h"

#include "KQCampaignFile.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptItem.h"

namespace KQ {

CampaignScriptCommand::CampaignScriptCommand(const Kiln::String& keyword, CampaignScriptItem* item,
                                             ELoadingBehavior loading, const char* signature, const char* blockEnd)
    : loadingBehavior(loading),
      keyword(keyword),
      item(item),
      signature(signature ? signature : ""),
      blockEnd(blockEnd ? blockEnd : "")
{
}

// paramCount only grows here, so Parse expects a command that has read nothing yet; a second call
// would append after the first one's records.
CampaignScriptCommand::Param* CampaignScriptCommand::nextParam(ParamKind kind)
{
    if (paramCount >= kMaxParams)
        return nullptr;
    Param& param = params[paramCount++];
    param = Param();
    param.kind = kind;
    return &param;
}

void CampaignScriptCommand::ParseIntParam(CampaignFile& file)
{
    // The read comes before the slot is asked for, so a full list drops the value but the file
    // still moves on.
    int const value = file.ReadInt();
    if (Param* param = nextParam(PARAM_INT))
        param->value = value;
}

void CampaignScriptCommand::ParseStringParam(CampaignFile& file)
{
    Kiln::String const text = file.ReadString();
    if (Param* param = nextParam(PARAM_STRING))
        param->text = text;
}

void CampaignScriptCommand::ParseSentenceParam(CampaignFile& file)
{
    Kiln::String const text = file.ReadString();
    if (Param* param = nextParam(PARAM_SENTENCE))
        param->text = text;
}

void CampaignScriptCommand::ParseLabelParam(CampaignFile& file)
{
    Kiln::String const text = file.ReadString();
    if (Param* param = nextParam(PARAM_LABEL)) {
        param->text = text;
        param->value = -1;
    }
}

void CampaignScriptCommand::ParseVariableParam(CampaignFile& file)
{
    Kiln::String const text = file.ReadString();
    Param* param = nextParam(PARAM_VARIABLE);
    if (!param)
        return;
    param->text = text;
    // Reading a script again returns the variables it names to 0 and not set.
    if (item && item->script)
        item->script->DeclareVariable(text);
}

void CampaignScriptCommand::AddStringParam(const Kiln::String& text)
{
    if (Param* param = nextParam(PARAM_STRING))
        param->text = text;
}

ScriptError CampaignScriptCommand::Parse(CampaignFile& file)
{
    for (int i = 0; i < signature.length(); ++i) {
        switch (signature.c_str()[i]) {
        case 'I':
            ParseIntParam(file);
            break;
        case 'S':
            ParseStringParam(file);
            break;
        case 'E':
            ParseSentenceParam(file);
            break;
        case 'L':
            ParseLabelParam(file);
            break;
        case 'V':
            ParseVariableParam(file);
            break;
        default:
            break;
        }
    }
    // Without an item there is nothing to hold the body, so the block is left unread.
    if (blockEnd.isEmpty() || !item)
        return std::nullopt;
    return item->ParseBlock(file, blockEnd);
}

void CampaignScriptCommand::AssignLabels(const CampaignScriptItem& top)
{
    for (int i = 0; i < paramCount; ++i) {
        Param& param = params[i];
        if (param.kind != PARAM_LABEL)
            continue;
        // Cleared first, so resolving again against another item cannot keep an old index.
        param.value = -1;
        if (!top.labels)
            continue;
        for (const CampaignScriptItem::SLabel& label : *top.labels) {
            if (label.name == param.text) {
                param.value = label.index;
                // With duplicate names the first label wins.
                break;
            }
        }
    }
}

}  // namespace KQ

namespace KQ {

void CampaignScriptCommand::ScriptStructureProcess()
{
    if (item && item->script)
        item->script->Refuse(item, "a block end that closes no block");
}

void CampaignScriptCommand::Process(bool loading)
{
    loadingFlag = loading;
    CampaignScript* const script = item ? item->script : nullptr;
    // A refusal shows only as a change in this count, so it must be taken before the flow step.
    int const refusedBefore = script ? script->GetRefusals() : 0;
    ScriptStructureProcess();
    if (script && script->GetRefusals() != refusedBefore)
        return;
    // A replay holds back only the effect; the flow step above has already run.
    if (!(loading && loadingBehavior == LOADING_SKIP))
        Command();
}

void CampaignScriptCommand::ProcessBlock()
{
    if (item && item->script)
        item->script->ProcessBlock(item);
}

bool CampaignScriptCommand::IfResult() const
{
    return item && item->script && item->script->IfResult(Text(0));
}

}  // namespace KQ
