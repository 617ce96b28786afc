// A computer opponent's tuning: who it is, how hard it plays and how often it errs, the
// weights of its tile evaluation, how hopeful and choosy it builds and the delays, in
// milliseconds, that pace it. Read from three files (".aipref", ".aiqual", ".aispeed").
#ifndef KQ_AI_SETTINGS_H
#define KQ_AI_SETTINGS_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <cstdint>
#include <vector>

namespace KQ {

class AISettings : public Kiln::RefCount {
public:
    enum EDifficulty : int32_t { Easy = 0, Normal = 1, Hard = 2 };

    AISettings();
    ~AISettings() override;

    // The base path + ".aipref", ".aiqual" and ".aispeed".
    void LoadFromConfigs(const Kiln::String& basePath);
    // Each overwrites every field of its file, a missing key with 0 (the character's keys of
    // ".aipref" with their neutral value, the delay file's "dropedPartProtectedTime" only when
    // present). A file that does not load as a mapping changes nothing and leaves a trace line.
    bool LoadPreferences(const Kiln::String& path);
    bool LoadQuality(const Kiln::String& path);
    bool LoadDelays(const Kiln::String& path);
    // Scale the delays (speed) or the expectations (quality) in place, so repeated scalings
    // compound; the stored factor is the last one. A factor that is not a positive finite
    // number is refused with a trace line; results are clamped to the int range.
    bool ModifyBuildSpeed(float factor);
    bool ModifyBuildQuality(float factor);
    // Speed and then quality, both with the factor.
    bool ModifyBuildDifficulty(float factor);

    // The number keys of ".aipref" ("hitsImportance", a table, aside): the field each fills
    // and what it holds when the file lacks the key.
    struct PreferenceKey {
        const char* name;
        float AISettings::*field;
        float absent;
    };
    static const std::vector<PreferenceKey>& PreferenceKeys();

    Kiln::String idName;
    // Nothing reads them before a scaling; 1 stands for "not scaled".
    float buildSpeedFactor = 1.0f;
    float buildQualityFactor = 1.0f;
    float stupidityFactor = 1.0f;
    float stupidity = 10.0f;
    EDifficulty difficulty = Normal;

    // ".aipref": rows 0-3 by projectile size, columns front, back, left, right.
    float hitsImportance[4][4];
    float daysLostImportance = 0.0f;
    float crewLostImportance = 0.0f;
    float goodsLostImportance = 0.0f;
    float goodsGainImportance = 0.0f;
    float sabotageImportance = 0.0f;
    float strengthValueConst = 0.0f;
    float bigMeteorProtectConstant = 0.0f;
    float speedConstant = 0.0f;
    float crewLostConstant = 0.0f;
    float crewConstant = 0.0f;
    float cargoConstant = 0.0f;
    float shieldConstant = 0.0f;
    float batteryConstant = 0.0f;
    // ".aipref", flight: what the character weighs beyond the credits its flight decisions
    // expect. The cargo's worth is multiplied, every tile it may lose costs it the penalty
    // this many times, and a fight won counts this many credits more. Absent keys weigh as
    // the credits do (1, 1, 0).
    float flightCargoImportance = 1.0f;
    float flightLostTilesImportance = 1.0f;
    float flightFightWonBonus = 0.0f;
    // ".aipref", building: how many times the quality's sanction an open connector costs the
    // character (absent: once). A careful builder keeps its sides smooth against meteors.
    float openConnectorsImportance = 1.0f;
    // ".aipref", flight behaviour, 1 for on (absent: off). The careful one takes every defence
    // against a hit that would cost a tile and powers its cannons to escape pirates and a
    // combat zone's shots; the fighter turns every cannon its batteries can power on an enemy,
    // whatever the odds; the trader takes every cargo that raises the worth of what it
    // carries, on planets, at stations and from smugglers it beats.
    float flightDefendsEveryHit = 0.0f;
    float flightFiresEveryCannon = 0.0f;
    float flightTakesEveryCargo = 0.0f;

    // ".aiqual".
    float buildOptimism = 0.0f;
    int32_t openConnectorsSanction = 0;
    float wantsRevealAdvCards = 0.0f;
    int32_t trustInRevealedInit = 0;
    int32_t expectedImprovementInit = 0;
    int32_t dropImprovementConst = 0;
    float trustInRevealedDropConst = 0.0f;
    float revealedExpectationsDropConst = 0.0f;

    // ".aispeed", milliseconds.
    int32_t occupiedCardsDelay = 0;
    int32_t cardsLookingDelay = 0;
    int32_t startDelay = 0;
    int32_t checkingAdvCardsDelay = 0;
    int32_t testedPartFitAfterExpectationDropDelay = 0;
    int32_t foundRevealedPartDelay = 0;
    int32_t revealedDoNotFullfilDelay = 0;
    int32_t revealedDoNotFitDelay = 0;
    int32_t pickPartDelay = 0;
    int32_t revealPartDelay = 0;
    int32_t placingRevealedPartDelay = 0;
    int32_t refuseRevealedPartDelay = 0;
    int32_t placePartDelay = 0;
    int32_t turnClockDelay = 0;
    // A tuning whose delay file lacks the key keeps this.
    int32_t dropedPartProtectedTime = 3000;
};

}  // namespace KQ

#endif
