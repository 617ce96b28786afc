#include "TEV/TEVSessionRestriction.h"

#include "TEV/message/TEVMessageConventions.h"

namespace TEV {

void SessionRestriction::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    Msg::ReadIfPresent(body, "unlocked_count", unlocked_count);
    Msg::ReadIfPresent(body, "last_unlock", last_unlock);
    Msg::ReadIfPresent(body, "time_interval", time_interval);
    Msg::ReadIfPresent(body, "amount_to_unlock", amount_to_unlock);
    Msg::ReadIfPresent(body, "max_unlocked", max_unlocked);
    Msg::ReadIfPresent(body, "session_type", session_type);
}

Ptr<Kiln::ConfigMapping> SessionRestriction::CreateDataConfig(int) const
{
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
    Msg::Write(*out, "unlocked_count", unlocked_count);
    Msg::Write(*out, "last_unlock", Msg::DecimalText(last_unlock));
    Msg::Write(*out, "time_interval", time_interval);
    Msg::Write(*out, "amount_to_unlock", amount_to_unlock);
    Msg::Write(*out, "max_unlocked", max_unlocked);
    Msg::Write(*out, "session_type", session_type);
    return out;
}

}  // namespace TEV
