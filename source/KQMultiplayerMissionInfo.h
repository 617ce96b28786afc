// One online mission: its entry in the server's mission list (name and availability) and
// its downloaded definition file, whose rules the create-session dialog applies and locks.
// A plain value: copies share the parsed definition. Every accessor answers a fixed value
// while the definition is missing, so a mission whose file has not arrived yet is harmless.
#ifndef KQ_MULTIPLAYER_MISSION_INFO_H
#define KQ_MULTIPLAYER_MISSION_INFO_H

#include "KQMissionDescriptionTypes.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnString.h"
#include "Kiln/KilnTime.h"

#include <set>
#include <vector>

namespace KQ {

class MultiplayerMissionInfo {
public:
    // The dates of a list entry ("available", "expired"), read as UTC.
    static constexpr const char* kDateFormat = "%d.%m.%y %H:%M:%S";

    Kiln::String name;
    Kiln::Time availableTime;
    Kiln::Time expiredTime;
    // The entry had a date: the dates decide availability, not the seconds.
    bool hasDates = false;
    double secondsToExpire = -1;
    double secondsToUnlock = -1;
    Ptr<Kiln::Config> config;

    // One entry of the list; a null or non-mapping entry changes nothing.
    void Load(Kiln::Config* entry);
    // Parses "multiplayermissions/<name>.yaml" when it exists; otherwise keeps the definition.
    void LoadConfig();

    // The create-session dialog offers it: dates strictly around now, else seconds left.
    bool IsAvailable(const Kiln::Time& nowUTC) const;
    enum class State { Coming, Running, Expired };
    // The mission picker's reading of the same data.
    State GetState(const Kiln::Time& nowUTC) const;

    Kiln::String GetNameFromConfig() const;
    bool IsGameTypeOptional() const;
    bool IsStrictlyRealtime() const;
    int GetMinPlayers() const;
    int GetMaxPlayers() const;
    bool HasSpecialFlights() const;
    std::vector<MissionDescriptionTypes::Flight> GetFligthsAvailabelToChange() const;
    std::vector<MissionDescriptionTypes::Flight> GetFligthsPicked() const;
    bool HasOriginalDeckScript() const;
    Kiln::String GetOriginalDeckScript() const;
    bool HasDigitalDeckScript() const;
    Kiln::String GetDigitalDeckScript() const;
    bool HasRoughDeckScript() const;
    Kiln::String GetRoughDeckScript() const;
    bool HasVRDeckScript() const;
    Kiln::String GetVRDeckScript() const;
    bool HasVRRoughDeckScript() const;
    Kiln::String GetVRRoughDeckScript() const;
    bool HasCustomDeckScript() const;
    Kiln::String GetCustomDeckScript() const;
    bool IsVoidRelic() const;
    bool IsPileSettingLocked() const;
    Kiln::String GetPileConfigSTI() const;
    Kiln::String GetPileConfigSTII() const;
    Kiln::String GetPileConfigSTIII() const;
    Kiln::String GetPileListConfigSTI() const;
    Kiln::String GetPileListConfigSTII() const;
    Kiln::String GetPileListConfigSTIII() const;
    bool HasSpecialShipPlans() const;
    // The allowed plans whose class matches the flight, by the game's plan catalogue.
    std::set<Kiln::String> GetShipPlans(MissionDescriptionTypes::Flight flight) const;
    Kiln::Config* GetShipPlansConf() const;
    Kiln::Config* GetEvaluationConfig() const;
    std::vector<Kiln::String> GetRequiredFiles() const;
    // The session's "canInterconnectRadioactiveCargo": the negation of the file's rule.
    bool GetCanRadioactiveInterconnect() const;
    Kiln::Config* GetInfoWindowConfig() const;

private:
    bool has(const char* key) const;
    Kiln::String text(const char* key) const;
    bool flag(const char* key) const;
    Kiln::Config* node(const char* key) const;
    // The deck script of the key, else of the shared key.
    Kiln::String script(const char* key, const char* shared) const;
    std::vector<MissionDescriptionTypes::Flight> flights(const char* key) const;
};

}  // namespace KQ

#endif
