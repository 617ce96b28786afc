/*
 * Collects key-value facts in a mapping and saves that mapping whole after each entry. The device,
 * build and time methods all end in the LogWithoutTimeStamp overloads, which create the mapping on
 * first use, set the value and call write().
 */
#include "Kiln/KilnGameStateLogger.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnUtils.h"

#include "s3eDevice.h"

#include "IwDebug.h"

#include <ctime>

namespace Kiln {

GameStateLogger::GameStateLogger(const String& file) : path(file) {}

GameStateLogger::~GameStateLogger() = default;

void GameStateLogger::LogWithoutTimeStamp(const char* key, const String& value)
{
    if (!entries)
        entries = new ConfigMapping;
    // The key may already hold a value, perhaps of another type.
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

void GameStateLogger::LogWithoutTimeStamp(const char* key, bool value)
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
    std::tm local{};
    localtime_r(&now, &local);
    // asctime_r needs at least 26 bytes and ends its text with a newline, which becomes part of
    // the logged value.
    char text[64] = {0};
    asctime_r(&local, text);
    LogWithoutTimeStamp("Time", String(text));
}

void GameStateLogger::LogDevice()
{
    struct Key {
        const char* name;
        int property;
    };
    // The platform's device strings by their numbers; one it does not answer stays empty.
    static constexpr Key kKeys[] = {{"DeviceOS", 0},           {"DeviceClass", 1}, {"DeviceID", 2},
                                    {"DeviceArchitecture", 8}, {"DeviceUDID", 25}, {"DeviceS3EVersion", 9}};
    // Each of the six keys saves the file once, and the time adds a seventh save.
    for (const Key& key : kKeys) {
        const char* value = key.property == 25 ? nullptr : s3eDeviceGetString(s3eDeviceProperty(key.property));
        LogWithoutTimeStamp(key.name, key.property == 25 ? Utils::GetDeviceUniqueID() : String(value ? value : ""));
    }
    LogCurrTime();
}

void GameStateLogger::LogBuild()
{
    // __DATE__ is the day this source file was compiled, so a partial build that skips it keeps
    // the older date.
    LogWithoutTimeStamp("BuildVersion", String(__DATE__));
    LogCurrTime();
}

void GameStateLogger::LogCommon()
{
    LogDevice();
    LogWithoutTimeStamp("BuildVersion", String(__DATE__));
    LogCurrTime();
}

// Dereferences entries, so it may run only after an entry has created the mapping. A failed save
// is just traced; the facts stay in memory and go out with the next entry's save.
void GameStateLogger::write()
{
    // Through a temporary file: a kill while writing leaves the previous facts readable.
    if (!entries->SaveAsYamlFile(path.c_str()))
        S3E_TRACE("GAME", "Game-state log: \"%s\" could not be written", path.c_str());
}

}  // namespace Kiln
