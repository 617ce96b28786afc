// The game's named sound effects, played by name through "sounds/config.yaml". Silent while
// a saved game replays behind the loading screen or with the sound volume at 0. So far: the
// sounds of building and of the adventure cards' reveal.
#ifndef KQ_SOUNDS_H
#define KQ_SOUNDS_H

#include "TEV/TEVSoundLoader.h"

#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnTimer.h"

namespace KQ {

class Sounds : public TEV::SoundLoader, public Kiln::Singleton<Sounds> {
public:
    Sounds();
    ~Sounds() override;

    using TEV::SoundLoader::Play;
    // Whether the sound player was asked. No building sound loops yet.
    bool Play(const char* name, float factor, bool loop);

    void BuildWrongPlace();
    void BuildTakeOrdinal();
    // At most once every 500 ms of game time: a plan growing by several cells at once
    // chimes once.
    void BuilSlotCreate();
    void BuildNomoreSlots();
    void OnSlotCreateTimer();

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
    static constexpr int kBlackHoleFadeMs = 1000;

    // One tick of the build scenes' time-left countdown.
    static constexpr const char* kBuildTickCountdown = "BuildTickCountdown";
    // The flight takes off.
    static constexpr const char* kFlightStart = "FlightStart";

    // Plays the sound when one exists (the program makes it with the game object).
    static void PlayIfAny(const char* name);
    // The same after a delay of seconds, at a volume factor.
    static void PlayDelayedIfAny(const char* name, float delaySeconds, float factor);
    // The buttons' tap.
    static void Button();
    // A choice in the setup screen's player window.
    static void StartSelectAI();

private:
    Kiln::Timer slotCreateTimer;
    Ptr<Kiln::SoundInstance> blackHoleLoop;
    bool slotCreateGate = true;
};

}  // namespace KQ

#endif
