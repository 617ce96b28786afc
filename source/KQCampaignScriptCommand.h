// One command of a campaign script: the word that made it, the parameters its signature
// letters read, the word that ends its block, whether its effect waits while a saved game
// replays, and the kind of block it opens. The command classes of the script language
// derive from it; its own instances are the block-end words that closed no block.
#ifndef KQ_CAMPAIGN_SCRIPT_COMMAND_H
#define KQ_CAMPAIGN_SCRIPT_COMMAND_H

#include "Kiln/KilnClassName.h"
#include "Kiln/KilnString.h"

#include <cstdint>
#include <optional>
#include <stdexcept>

namespace KQ {

class CampaignFile;
class CampaignScriptItem;

// A word the script language makes no command of. The parser hands it back to the loader;
// it is never thrown.
class ScriptKeywordError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};
using ScriptError = std::optional<ScriptKeywordError>;

class CampaignScriptCommand {
public:
    KILN_CLASS_NAME_ROOT()

    enum ELoadingBehavior : int32_t {
        // The effect runs always.
        LOADING_RUN = 0,
        // The effect is skipped while a saved game replays (dialogue, delays, saves).
        LOADING_SKIP = 1
    };
    enum BlockKind : int32_t {
        BLOCK_PLAIN = 0,
        BLOCK_PHASE = 1,
        BLOCK_MENU = 2,
        BLOCK_MISSION = 3,
        BLOCK_SCRIPT = 4,
        BLOCK_OPTION = 5
    };
    enum ParamKind : int32_t {
        PARAM_VARIABLE = 0,
        PARAM_INT = 1,
        PARAM_STRING = 2,
        PARAM_LABEL = 3,
        PARAM_SENTENCE = 4
    };
    struct Param {
        ParamKind kind = PARAM_INT;
        Kiln::String text;
        int value = 0;
    };

    // Parameters a signature may have.
    static constexpr int kMaxParams = 5;

    CampaignScriptCommand(const Kiln::String& keyword, CampaignScriptItem* item, ELoadingBehavior loading,
                          const char* signature, const char* blockEnd);
    virtual ~CampaignScriptCommand() = default;
    CampaignScriptCommand(const CampaignScriptCommand&) = delete;
    CampaignScriptCommand& operator=(const CampaignScriptCommand&) = delete;

    // Back to the state of a fresh load (options forget they were offered).
    virtual void Reset() {}
    // The flow step: where the script goes next. A command of this class (a block end that
    // closed no block) has none, so the run ends there.
    virtual void ScriptStructureProcess();
    // The effect.
    virtual void Command() {}

    // One step of the interpreter at this command: the flow step, then the effect unless a
    // saved game replays and the effect waits for that, or the flow step refused to move.
    void Process(bool loading);
    // Enters this command's block: its first body item, or past the block when it is empty.
    void ProcessBlock();
    // The variable of parameter 0 is not 0.
    bool IfResult() const;

    // Reads one parameter per signature letter, then the item's block when the command has
    // one. A word inside the block that makes no command ends the reading with its error.
    ScriptError Parse(CampaignFile& file);
    void ParseIntParam(CampaignFile& file);
    void ParseStringParam(CampaignFile& file);
    void ParseSentenceParam(CampaignFile& file);
    void ParseVariableParam(CampaignFile& file);
    void ParseLabelParam(CampaignFile& file);
    // A string parameter added while the script runs; none past the fifth.
    void AddStringParam(const Kiln::String& text);
    // Resolves this command's label parameters against a top-level item's labels; -1 for a
    // name it does not hold.
    void AssignLabels(const CampaignScriptItem& top);

    int Int(int i) const { return i >= 0 && i < paramCount ? params[i].value : 0; }
    // The parameter's own text (an empty one past the last): no copy at every step.
    const Kiln::String& Text(int i) const
    {
        static const Kiln::String none;
        return i >= 0 && i < paramCount ? params[i].text : none;
    }
    const Param& GetParam(int i) const { return params[i < 0 ? 0 : i >= kMaxParams ? kMaxParams - 1 : i]; }

    ELoadingBehavior loadingBehavior;
    int commandId = -1;
    BlockKind blockKind = BLOCK_PLAIN;
    Kiln::String keyword;
    CampaignScriptItem* item;
    Kiln::String signature;
    Kiln::String blockEnd;
    bool loadingFlag = false;
    int paramCount = 0;
    Param params[kMaxParams];

private:
    // The next free parameter record; null once all five are taken.
    Param* nextParam(ParamKind kind);
};

}  // namespace KQ

#endif
