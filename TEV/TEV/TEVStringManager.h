// The framework's string manager: one string table of the engine, kept by the framework
// game under its table name.
#ifndef TEV_STRING_MANAGER_H
#define TEV_STRING_MANAGER_H

#include "Kiln/KilnStringManager.h"

namespace TEV {

class StringManager : public Kiln::StringManager {
public:
    using Kiln::StringManager::Msg;
    using Kiln::StringManager::StringManager;
};

}  // namespace TEV

#endif
