#include "KQAISettings.h"

#include "Kiln/KilnConfig.h"

#include "IwDebug.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace KQ {

namespace {

// A tuning file as a mapping, or null with a trace line: the opponent keeps what it had.
Ptr<Kiln::Config> loadTuningFile(const Kiln::String& path)
{
    Ptr<Kiln::Config> tree = Kiln::Config::LoadFromYaml(path.c_str());
    if (!tree || !tree->IsMap()) {
        S3E_TRACE("GAME", "Opponent tuning \"%s\" does not load as a mapping; the tuning is unchanged", path.c_str());
        return nullptr;
    }
    return tree;
}

// Truncated toward zero, within the int range.
int32_t truncated(float value)
{
    if (std::isnan(value))
        return 0;
    if (double(value) >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (double(value) <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

// In single precision, as the tuning files' numbers are.
int32_t scaled(int32_t value, float by)
{
    return truncated(float(value) * by);
}

int32_t divided(int32_t value, float by)
{
    return truncated(float(value) / by);
}

// The longest pause a computer player's step may take: twice the longest the tuning files
// author. Minute-long pauses would keep a game of computer players from ever ending.
constexpr int32_t kLongestDelayMs = 16000;

// A pause held to 0 .. the longest, with a line naming where it came from when it was not.
int32_t heldDelay(int32_t value, const char* from, const char* key)
{
    int32_t const held = std::clamp(value, int32_t(0), kLongestDelayMs);
    if (held != value)
        S3E_TRACE("GAME", "Opponent tuning %s: %s of %d ms is outside 0 to %d; %d is used", from, key, int(value),
                  int(kLongestDelayMs), int(held));
    return held;
}

// A factor of 0 (a campaign's percentage of 0 gives 100/0), below 0 or not finite would
// turn every delay or expectation into nonsense.
bool usableFactor(float factor, const char* scaling)
{
    if (std::isfinite(factor) && factor > 0.0f)
        return true;
    S3E_TRACE("GAME", "Opponent tuning: %s factor %g refused; the tuning is unchanged", scaling, double(factor));
    return false;
}

}  // namespace

AISettings::AISettings()
{
    for (auto& row : hitsImportance)
        for (float& cell : row)
            cell = 0.33f;
}

AISettings::~AISettings() = default;

void AISettings::LoadFromConfigs(const Kiln::String& basePath)
{
    Kiln::String path = basePath;
    path.Append(Kiln::String(".aipref"));
    LoadPreferences(path);
    path = basePath;
    path.Append(Kiln::String(".aiqual"));
    LoadQuality(path);
    path = basePath;
    path.Append(Kiln::String(".aispeed"));
    LoadDelays(path);
}

const std::vector<AISettings::PreferenceKey>& AISettings::PreferenceKeys()
{
    static const std::vector<PreferenceKey> keys = {
        {"daysLostImportance", &AISettings::daysLostImportance, 0.0f},
        {"crewLostImportance", &AISettings::crewLostImportance, 0.0f},
        {"goodsLostImportance", &AISettings::goodsLostImportance, 0.0f},
        {"goodsGainImportance", &AISettings::goodsGainImportance, 0.0f},
        {"sabotageImportance", &AISettings::sabotageImportance, 0.0f},
        {"strengthValueConst", &AISettings::strengthValueConst, 0.0f},
        {"bigMeteorProtectConstant", &AISettings::bigMeteorProtectConstant, 0.0f},
        {"speedConstant", &AISettings::speedConstant, 0.0f},
        {"crewLostConstant", &AISettings::crewLostConstant, 0.0f},
        {"crewConstant", &AISettings::crewConstant, 0.0f},
        {"cargoConstant", &AISettings::cargoConstant, 0.0f},
        {"shieldConstant", &AISettings::shieldConstant, 0.0f},
        {"batteryConstant", &AISettings::batteryConstant, 0.0f},
        // The character's: absent, they weigh as the credits do and no behaviour is on.
        {"flightCargoImportance", &AISettings::flightCargoImportance, 1.0f},
        {"flightLostTilesImportance", &AISettings::flightLostTilesImportance, 1.0f},
        {"flightFightWonBonus", &AISettings::flightFightWonBonus, 0.0f},
        {"flightDefendsEveryHit", &AISettings::flightDefendsEveryHit, 0.0f},
        {"flightFiresEveryCannon", &AISettings::flightFiresEveryCannon, 0.0f},
        {"flightTakesEveryCargo", &AISettings::flightTakesEveryCargo, 0.0f},
        {"openConnectorsImportance", &AISettings::openConnectorsImportance, 1.0f},
    };
    return keys;
}

bool AISettings::LoadPreferences(const Kiln::String& path)
{
    Ptr<Kiln::Config> const tree = loadTuningFile(path);
    if (!tree)
        return false;
    Kiln::Config const& file = *tree;
    // A missing table, row or cell reads as 0; extra rows and cells are not read.
    Kiln::Config const& table = file["hitsImportance"];
    bool const hasTable = file.HasKey("hitsImportance") && table.IsSeq();
    for (int row = 0; row < 4; ++row) {
        bool const hasRow = hasTable && row < table.GetSize() && table[row].IsSeq();
        for (int col = 0; col < 4; ++col) {
            bool const hasCell = hasRow && col < table[row].GetSize() && table[row][col].IsScalar();
            hitsImportance[row][col] = hasCell ? table[row][col].AsFloat() : 0.0f;
        }
    }
    for (PreferenceKey const& key : PreferenceKeys())
        this->*key.field = file.HasKey(key.name) ? file.GetValueAsFloat(key.name) : key.absent;
    return true;
}

bool AISettings::LoadQuality(const Kiln::String& path)
{
    Ptr<Kiln::Config> const tree = loadTuningFile(path);
    if (!tree)
        return false;
    Kiln::Config const& file = *tree;
    buildOptimism = file.GetValueAsFloat("buildOptimism");
    openConnectorsSanction = file.GetValueAsInt("openConnectorsSanction");
    wantsRevealAdvCards = file.GetValueAsFloat("wantsRevealAdvCards");
    trustInRevealedInit = file.GetValueAsInt("trustInRevealedInit");
    expectedImprovementInit = file.GetValueAsInt("expectedImprovementInit");
    dropImprovementConst = file.GetValueAsInt("dropImprovementConst");
    trustInRevealedDropConst = file.GetValueAsFloat("trustInRevealedDropConst");
    revealedExpectationsDropConst = file.GetValueAsFloat("revealedExpectationsDropConst");
    return true;
}

bool AISettings::LoadDelays(const Kiln::String& path)
{
    Ptr<Kiln::Config> const tree = loadTuningFile(path);
    if (!tree)
        return false;
    Kiln::Config const& file = *tree;
    // A pause outside its range would stop the game's building (or run it backwards): it is
    // held to it, with a line naming the file.
    auto const delay = [&file, &path](const char* key) {
        return heldDelay(file.GetValueAsInt(key), path.c_str(), key);
    };
    occupiedCardsDelay = delay("occupiedCardsDelay");
    cardsLookingDelay = delay("cardsLookingDelay");
    startDelay = delay("startDelay");
    checkingAdvCardsDelay = delay("checkingAdvCardsDelay");
    testedPartFitAfterExpectationDropDelay = delay("testedPartFitAfterExpectationDropDelay");
    foundRevealedPartDelay = delay("foundRevealedPartDelay");
    revealedDoNotFullfilDelay = delay("revealedDoNotFullfilDelay");
    revealedDoNotFitDelay = delay("revealedDoNotFitDelay");
    pickPartDelay = delay("pickPartDelay");
    revealPartDelay = delay("revealPartDelay");
    placingRevealedPartDelay = delay("placingRevealedPartDelay");
    refuseRevealedPartDelay = delay("refuseRevealedPartDelay");
    placePartDelay = delay("placePartDelay");
    turnClockDelay = delay("turnClockDelay");
    if (file.HasKey("dropedPartProtectedTime"))
        dropedPartProtectedTime = file.GetValueAsInt("dropedPartProtectedTime");
    return true;
}

bool AISettings::ModifyBuildSpeed(float factor)
{
    if (!usableFactor(factor, "speed"))
        return false;
    buildSpeedFactor = factor;
    // The slower looks and refusals grow faster than the plain placing.
    float const root = std::pow(factor, 0.5f);
    float const oneAndHalf = std::pow(factor, 1.5f);
    float const oneAndThreeQuarters = std::pow(factor, 1.75f);
    // A slow opponent's pauses grow, but no further than any pause may.
    char const* const from = "slowed down";
    cardsLookingDelay = heldDelay(scaled(cardsLookingDelay, root), from, "cardsLookingDelay");
    revealedDoNotFullfilDelay =
        heldDelay(scaled(revealedDoNotFullfilDelay, oneAndThreeQuarters), from, "revealedDoNotFullfilDelay");
    revealedDoNotFitDelay =
        heldDelay(scaled(revealedDoNotFitDelay, oneAndThreeQuarters), from, "revealedDoNotFitDelay");
    placingRevealedPartDelay =
        heldDelay(scaled(placingRevealedPartDelay, oneAndHalf), from, "placingRevealedPartDelay");
    refuseRevealedPartDelay = heldDelay(scaled(refuseRevealedPartDelay, oneAndHalf), from, "refuseRevealedPartDelay");
    placePartDelay = heldDelay(scaled(placePartDelay, factor), from, "placePartDelay");
    turnClockDelay = heldDelay(scaled(turnClockDelay, factor), from, "turnClockDelay");
    return true;
}

bool AISettings::ModifyBuildQuality(float factor)
{
    if (!usableFactor(factor, "quality"))
        return false;
    buildQualityFactor = factor;
    expectedImprovementInit = divided(expectedImprovementInit, factor);
    dropImprovementConst = scaled(dropImprovementConst, std::pow(factor, 0.5f));
    openConnectorsSanction = divided(openConnectorsSanction, factor);
    wantsRevealAdvCards /= factor;
    return true;
}

bool AISettings::ModifyBuildDifficulty(float factor)
{
    if (!usableFactor(factor, "difficulty"))
        return false;
    ModifyBuildSpeed(factor);
    ModifyBuildQuality(factor);
    return true;
}

}  // namespace KQ
