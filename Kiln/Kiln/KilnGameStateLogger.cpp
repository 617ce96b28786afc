#include "Kiln/KilnGameStateLogger.h"

#include "Kiln/KilnConfig.h"

#include "IwDebug.h"

#include <ctime>

namespace Kiln {

GameStateLogger::GameStateLogger(const String& file) : path(file) {}

GameStateLogger::~GameStateLogger() = default;

void GameStateLogger::LogWithoutTimeStamp(const char* key, const String& value)
{
    if (!entries)
        entries = new ConfigMapping;
    entries->Remove(key);
    entries->Set(key, value);
    write();
}

void GameStateLogger::LogWithoutTimeStamp(const char* key, int value)
{
    if (!entries)
        entries = new ConfigMapping;
    entries->Remove(key);
    entries->Set(key, value);
    write();
}

void GameStateLogger::LogCurrTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    LogWithoutTimeStamp("CurrTime", String(text));
}

void GameStateLogger::LogCommon()
{
    LogWithoutTimeStamp("BuildVersion", String(__DATE__));
    LogCurrTime();
}

void GameStateLogger::write()
{
    // Through a temporary file: a kill while writing leaves the previous facts readable.
    if (!entries->SaveAsYamlFile(path.c_str()))
        S3E_TRACE("GAME", "Game-state log: \"%s\" could not be written", path.c_str());
}

}  // namespace Kiln
