// The framework's game-state log: the engine's logger over "ram://gamelog.yaml".
#ifndef TEV_GAME_STATE_LOGGER_H
#define TEV_GAME_STATE_LOGGER_H

#include "Kiln/KilnGameStateLogger.h"

namespace TEV {

class GameStateLogger : public Kiln::GameStateLogger {
public:
    static constexpr const char* kPath = "ram://gamelog.yaml";

    GameStateLogger() : Kiln::GameStateLogger(Kiln::String(kPath)) {}

    // The process-wide logger, made on the first request.
    static Kiln::GameStateLogger* GetInstance()
    {
        if (!Kiln::GameStateLogger::GetIfAny())
            Kiln::GameStateLogger::_instance = new GameStateLogger;
        return Kiln::GameStateLogger::GetIfAny();
    }
};

}  // namespace TEV

#endif
