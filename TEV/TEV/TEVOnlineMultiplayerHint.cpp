/*
 * Reads and writes the flag in one shape, so a hint stored as a sequence holding true loads back
 * as shown.
 */
#include "TEV/TEVOnlineMultiplayerHint.h"

namespace TEV {

OnlineMultiplayerHint::OnlineMultiplayerHint(const Kiln::Config* value)
{
    shown = value && value->IsSeq() && value->GetSize() == 1 && (*value)[0].AsBool();
}

Ptr<Kiln::Config> OnlineMultiplayerHint::CreateSaveConfig() const
{
    Ptr<Kiln::ConfigSequence> value = new Kiln::ConfigSequence;
    value->Add(new Kiln::ConfigScalar(shown));
    return value;
}

}  // namespace TEV
