/*
 * Translates session load results to their wire names and back through one table, which both
 * directions build anew on each call.
 */
#include "TEV/message/session/TEVLoadSessionResult.h"

namespace TEV {

Kiln::EnumStringConverter<LoadSessionResult> LoadSessionResultConverter::CreateConverter()
{
    // Each enum value needs its row here: 4 becomes "ErrCantSpectateRunning" and that name gives 4
    // again, while a value without a row becomes an empty string.
    return {
        {LOAD_SESSION_ENABLED, "Enabled"},
        {LOAD_SESSION_ERR_DOESNT_EXIST, "ErrDoesntExist"},
        {LOAD_SESSION_ERR_USER_PRIVACY_SETTING, "ErrUserPrivacySetting"},
        {LOAD_SESSION_ERR_TOURNAMENT_PRIVACY_SETTING, "ErrTournamentPrivacySetting"},
        {LOAD_SESSION_ERR_CANT_SPECTATE_RUNNING, "ErrCantSpectateRunning"},
        {LOAD_SESSION_ERR_WRONG_STATE, "ErrWrongState"},
        {LOAD_SESSION_ERR_SPECTATE_NOT_SUPPORTED, "ErrSpectateNotSupported"},
    };
}

Kiln::String LoadSessionResultConverter::GetLoadSessionResultAsStr(LoadSessionResult result)
{
    return CreateConverter().GetString(result);
}

LoadSessionResult LoadSessionResultConverter::GetLoadSessionResult(Kiln::String const& name)
{
    return CreateConverter().GetValue(name);
}

}  // namespace TEV
