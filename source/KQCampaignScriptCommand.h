// One command of a campaign script item: the word that made it and the parameters its
// signature read, in order.
#ifndef KQ_CAMPAIGN_SCRIPT_COMMAND_H
#define KQ_CAMPAIGN_SCRIPT_COMMAND_H

#include "Kiln/KilnString.h"

#include <cstdint>
#include <vector>

namespace KQ {

class CampaignScriptCommand {
public:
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

    int Int(size_t i) const { return i < params.size() ? params[i].value : 0; }
    Kiln::String Text(size_t i) const { return i < params.size() ? params[i].text : Kiln::String(); }

    Kiln::String keyword;
    std::vector<Param> params;
};

}  // namespace KQ

#endif
