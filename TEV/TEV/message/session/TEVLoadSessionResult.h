// The results a session load can have, with the names they travel under.
#ifndef TEV_LOAD_SESSION_RESULT_H
#define TEV_LOAD_SESSION_RESULT_H

#include "Kiln/KilnEnumStringConverter.h"
#include "Kiln/KilnString.h"

#include <cstdint>

namespace TEV {

enum LoadSessionResult : int32_t {
    LOAD_SESSION_ENABLED = 0,
    LOAD_SESSION_ERR_DOESNT_EXIST = 1,
    LOAD_SESSION_ERR_USER_PRIVACY_SETTING = 2,
    LOAD_SESSION_ERR_TOURNAMENT_PRIVACY_SETTING = 3,
    LOAD_SESSION_ERR_CANT_SPECTATE_RUNNING = 4,
    LOAD_SESSION_ERR_WRONG_STATE = 5,
    LOAD_SESSION_ERR_SPECTATE_NOT_SUPPORTED = 6,
};

class LoadSessionResultConverter {
public:
    static Kiln::EnumStringConverter<LoadSessionResult> CreateConverter();
    // Empty for a value outside the table.
    static Kiln::String GetLoadSessionResultAsStr(LoadSessionResult result);
    // Exactly as written; an unknown name gives 0 ("Enabled").
    static LoadSessionResult GetLoadSessionResult(Kiln::String const& name);
};

}  // namespace TEV

#endif
