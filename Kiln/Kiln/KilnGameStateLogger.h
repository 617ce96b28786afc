// A small file of facts about the running game (the active profile, the online account):
// the latest value of each key, rewritten whole on every entry, so that a bug report can
// carry it.
#ifndef KILN_GAME_STATE_LOGGER_H
#define KILN_GAME_STATE_LOGGER_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnString.h"

namespace Kiln {

class ConfigMapping;

class GameStateLogger : public Singleton<GameStateLogger> {
public:
    explicit GameStateLogger(const String& path);
    virtual ~GameStateLogger();

    // Replaces the key's value and rewrites the file.
    void LogWithoutTimeStamp(const char* key, const String& value);
    // A text is logged as a text (without it, a literal would take the bool form).
    void LogWithoutTimeStamp(const char* key, const char* value) { LogWithoutTimeStamp(key, String(value)); }
    void LogWithoutTimeStamp(const char* key, int value);
    void LogWithoutTimeStamp(const char* key, bool value);
    // The local time as asctime writes it, under "Time".
    void LogCurrTime();
    // The device's strings ("DeviceOS", "DeviceClass", "DeviceID", "DeviceArchitecture",
    // "DeviceUDID", "DeviceS3EVersion"), then the time.
    void LogDevice();
    // The build's date under "BuildVersion", then the time.
    void LogBuild();
    // The device, the build and the time.
    void LogCommon();

    const String& GetPath() const { return path; }
    // The facts so far; null before the first entry.
    const ConfigMapping* GetEntries() const { return entries.Get(); }

private:
    void write();

    String path;
    Ptr<ConfigMapping> entries;
};

}  // namespace Kiln

#endif
