// The game's named sound effects, played by name through "sounds/config.yaml". Silent while
// a saved game replays behind the loading screen or with the sound volume at 0. The game
// object makes the one instance and deletes it.
#ifndef KQ_SOUNDS_H
#define KQ_SOUNDS_H

#include "TEV/TEVSoundLoader.h"

#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnSoundInstance.h"
#include "Kiln/KilnTimer.h"

namespace Kiln {
class Config;
}  // namespace Kiln

namespace KQ {

class Sounds : public TEV::SoundLoader, public Kiln::Singleton<Sounds> {
public:
    Sounds();
    ~Sounds() override;

    // Through the game's own table, loaded on the first lookup and kept for the run.
    Kiln::String GetNameFromConfig(const char* name, float* volume) override;

    // The sound at the table's volume times factor: empty while a saved game replays
    // silently, with the sound volume at 0 or when the file does not load; an instance that
    // never plays when no channel is free. The player keeps what plays: callers may drop it.
    Ptr<Kiln::SoundInstance> Play(const char* name, float factor, bool loop);
    // The same after delayMs of frame time (0: at once). A sound that may not play now is
    // dropped, never kept for later.
    void PlayDelayed(const char* name, float delayMs, float factor);
    // The table from that file, unless one is loaded already.
    void LoadConfig(const char* path);

    // For code that may run without the game (and its sounds): plays when there are sounds.
    static void PlayIfAny(const char* name, float factor = 1.0f);
    static void PlayDelayedIfAny(const char* name, float delayMs, float factor = 1.0f);

    void Button();
    void InfoWindow();
    void MerchantKnock();
    void StartSelectAI();
    void PaPNextPlayerWindow();
    void PaPNextPlayerWindowClose();

    void BuildShowAdventureCards();
    void BuildHideAdventureCards();
    void BuildStartCountdown();
    void BuildTickCountdown();
    void BuildTakePart();
    void BuildDropPartOnShip();
    void BuildDropPartOnAsideSlot();
    void BuildTakeOrdinal();
    void BuildFlipPart();
    void BuildWelding();
    void BuildWrongPlace();
    void BuildNotEnoughtPoints();
    void BuildEndTurn();
    // At most once every 500 ms of game time: a plan growing by several cells at once
    // chimes once.
    void BuilSlotCreate();
    void BuildNomoreSlots();
    void OnSlotCreateTimer();

    void FlightStart();
    // The reveal of an adventure card of each kind.
    void FlightOpenspace();
    void FlightStardust();
    void FlightEpidemic();
    void FlightSabotage();
    void FlightAbandonedStation();
    void FlightAbandonedShip();
    void FlightPlanets();
    void FlightSmugglers();
    void FlightSlavers();
    void FlightPirates();
    void FlightMeteoric();
    void FlightCombatZone();
    void FlightBlackHole();
    // The black hole's hum runs while the hole is open and fades out as it closes; the
    // tiles it swallows rumble as they fall.
    void FlightBlackHoleLoop();
    void FlightBlackHoleLoopStop();
    void FlightBlackHoleTilesLoose();
    // The fade of the hum, in milliseconds.
    static constexpr int kBlackHoleFadeMs = 200;

private:
    Kiln::Timer slotCreateTimer;
    bool slotCreateGate = true;
    Ptr<Kiln::SoundInstance> blackHoleLoop;
    Ptr<Kiln::Config> effectTable;
};

}  // namespace KQ

#endif
