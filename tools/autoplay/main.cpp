// autoplay: whole games of computer players without a screen. One game prints each player's
// score, the winner, the number of events and the CPU seconds; --soak N plays N seeded games
// of varied kinds, seats, classes and player counts, replays each from its saved log (the
// ships and the flight log compared after every card), and prints a table and the results
// by difficulty.
#include "Autoplay.h"

#include "Kiln/KilnRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The text goes out through fputs, so a percent sign stands for itself here, unlike in the printf
// calls below, where it has to be doubled. main prints it to stdout for --help and ends with 0,
// and to stderr for an unknown argument and ends with 2. The defaults in brackets are typed by
// hand: the 216000 frames, for instance, are the 60 * 60 * 60 of MissionOptions::frameCap, so a
// changed default has to be changed here as well.
void usage(FILE* out)
{
    std::fputs(
        "usage: autoplay [options]\n"
        "  --players N          computer players, 2 to 4 (4)\n"
        "  --difficulty LIST    easy, medium or hard, one per player or one for all (medium)\n"
        "  --character LIST     basic, rich, safe, angry or random, likewise (basic)\n"
        "  --seed N             the mission's seed (1)\n"
        "  --classes LIST       the rounds' ship classes, e.g. I,II,III (I,II,III)\n"
        "  --kind KIND          real-time, turn-based or pass-and-play (real-time)\n"
        "  --frame-cap N        a game still running after N frames stops (216000: an hour)\n"
        "  --soak N             N seeded games from the seed on, kinds, seats, classes and counts\n"
        "                       varied, each replayed from its saved log: the same ships and\n"
        "                       flight log after every card, the same scores at the end\n"
        "  --soak-rounds N      at most the first N of a soak game's rounds (3)\n"
        "  --soak-levels        every soak game seats easy, medium and hard, each order in turn\n"
        "                       (with --kind, every soak game is of that kind)\n"
        "  --expect-level-order a soak fails unless in every kind hard places better than medium\n"
        "                       and medium better than easy, their 95 % intervals apart\n"
        "  --expect-engines     a soak fails unless at every kind, level and class at most 2 % of\n"
        "                       the flights into a deck with an open space take off without power,\n"
        "                       and none that held an engine it could have placed\n"
        "  --expect-characters LIST\n"
        "                       a soak fails unless in every kind each character listed (rich,\n"
        "                       safe, angry) plays as named against the basic one, the 95 % intervals\n"
        "                       apart: the rich ends with more cargo credits, the safe loses fewer\n"
        "                       tiles, the angry beats more enemies and fires more shots\n"
        "  --expect-turns-within SECONDS\n"
        "                       a soak fails unless every turn of a turn-based computer player\n"
        "                       ends within SECONDS of play\n"
        "  --ram=PATH           the documents folder (a temporary one otherwise)\n"
        "  --slow-frames        lists every frame of play above 8 ms, and where it was\n"
        "  --event-log PATH     writes the finished game's events and its flight log to PATH\n"
        "  --script PATH        a campaign script whose SCRIPT autoplay starts a mission, played\n"
        "                       with the players as computer opponents, then replayed from its\n"
        "                       saved log and decision journal: the same scores and script state\n"
        "  --help               this text\n"
        "One game exits with 0 when it finished; a soak with 0 when every game finished and its\n"
        "replay came to the same end (and, with --expect-level-order, the levels placed in order;\n"
        "with --expect-engines, the ships took off with engines; with --expect-characters, the\n"
        "characters played as named; with --expect-turns-within, no computer turn ran longer).\n",
        out);
}

// An empty text gives an empty list, not one empty part; main relies on that to notice a --classes
// or --difficulty without names. A comma at the end adds nothing ("I," gives just "I"), but one in
// the middle does: "I,,II" gives three parts, the second of them empty.
std::vector<std::string> splitList(const std::string& text)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ','))
        parts.push_back(part);
    return parts;
}

// Accepts a whole decimal number from low to high, both included. `value` is written even when the
// answer is false, so a caller must not go on with it then; main returns at once.
bool parseCount(const char* text, long low, long high, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    // `end` stops at the first character that is no part of the number: "12x" fails because it
    // stops at the x, and an empty text because it never left the start. A number too large for a
    // long comes back from strtol as the largest long, so it fails against any smaller upper
    // bound.
    return end && *end == 0 && end != text && value >= low && value <= high;
}

void printGame(const autoplay::GameResult& game, bool slowFrames)
{
    for (autoplay::PlayerResult const& p : game.players)
        std::printf("player %d  %-6s %-6s  score %4d  place %d\n", int(p.id), autoplay::DifficultyName(p.difficulty),
                    autoplay::CharacterName(p.character), int(p.score), int(p.place));
    // The winner is printed for a finished game only; any other game has the place where it stood
    // to show instead.
    if (game.finished)
        std::printf("winner: player %d\n", int(game.winner));
    else
        std::printf("not finished: %s\n", game.stoppedAt.c_str());
    std::printf("events: %d\nframes: %d\ncpu seconds: %.3f\n", game.events, game.frames, game.cpuSeconds);
    // The share is of the game's CPU time, and the test for 0 keeps a game without measured time
    // from dividing by zero.
    std::printf("computer players' steps: %.3f s (%.1f%% of the game's work)\n", game.computerStepSeconds,
                game.cpuSeconds > 0 ? 100.0 * game.computerStepSeconds / game.cpuSeconds : 0.0);
    std::printf("longest frame: %.2f ms (%s)\nframes above 8 ms: %d\nlongest scene load: %.2f ms\n",
                game.longestFrameMs, game.longestFrameAt.c_str(), game.slowFrames, game.longestLoadFrameMs);
    std::printf("longest flight frame: %.2f ms (%s)\n", game.longestFlightFrameMs, game.longestFlightFrameAt.c_str());
    // Turns are counted in frames and the virtual clock runs 60 frames to a second of play, so 90
    // frames print as 1.5 s. This is time in the game, not CPU time.
    std::printf("longest computer turn: %.1f s (%s)\n", game.longestComputerTurnFrames / 60.0,
                game.longestComputerTurnAt.c_str());
    if (slowFrames)
        for (auto const& [ms, where] : game.slowFrameList)
            std::printf("  %.2f ms: %s\n", ms, where.c_str());
}

// Writes the event log's bytes first and then each flight log line with a line break before it, so
// the file does not end in one. False when the file can't be opened or any write fails.
bool writeEventLog(const autoplay::GameResult& game, const std::string& path)
{
    // Binary mode keeps the event log byte for byte on platforms that would otherwise translate
    // line ends.
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    bool ok = std::fwrite(game.eventLog.data(), 1, game.eventLog.size(), out) == game.eventLog.size();
    for (std::string const& line : game.flightLog)
        ok = ok && std::fprintf(out, "\n%s", line.c_str()) >= 0;
    // fclose stands first so that the file is closed even after a failed write. Its result counts
    // too, because buffered output may only reach the disk, and fail, at this point.
    return std::fclose(out) == 0 && ok;
}

struct NamedKind {
    const char* name;
    KQ::MissionDescriptionTypes::GameType kind;
    bool passAndPlay;
};
// The order matters: soakGame picks from this table by position. Seeds 4 and 5 leave 0 and 1 when
// divided by 4 and take entry 0, seed 6 leaves 2 and takes entry 1, seed 7 leaves 3 and takes
// entry 2. The names serve as the values of --kind and also as the keys by which SoakReport groups
// its figures.
constexpr NamedKind kKinds[] = {{"real-time", KQ::MissionDescriptionTypes::RealTime, false},
                                {"turn-based", KQ::MissionDescriptionTypes::TurnBased, false},
                                {"pass-and-play", KQ::MissionDescriptionTypes::TurnBased, true}};

// Fills both kind fields of the options and returns the table's entry, or null with the options
// left as they were. main needs both results: a single game plays by the options, a soak by the
// pointer, which stays valid because the table lives as long as the program.
NamedKind const* parseKind(const std::string& text, autoplay::MissionOptions& options)
{
    for (NamedKind const& k : kKinds)
        if (text == k.name) {
            options.kind = k.kind;
            options.passAndPlay = k.passAndPlay;
            return &k;
        }
    return nullptr;
}

// The reverse of parseKind. Both fields have to match, since turn-based and pass-and-play share
// the game type TurnBased and differ only in the flag. A real-time game with passAndPlay set is in
// no entry and gives "?".
const char* kindName(const autoplay::MissionOptions& options)
{
    for (NamedKind const& k : kKinds)
        if (k.kind == options.kind && k.passAndPlay == options.passAndPlay)
            return k.name;
    return "?";
}

struct SoakSetup {
    // main replaces this with the value of --frame-cap just before the soak starts; the same cap
    // then holds for each game and for its replay.
    int frameCap = 60 * 60 * 60;
    // The longest class set in soakGame has three classes, so 3 cuts nothing. --soak-rounds takes
    // 1 to 3 for the same reason.
    long rounds = 3;
    // Seats easy, medium and hard in every game, the order turning with the seed.
    bool levels = false;
    // The kind of every game, else the seed's.
    NamedKind const* kind = nullptr;
    // The soak fails unless, in every kind, hard places better than medium and medium
    // better than easy, with their 95 % intervals apart.
    bool expectLevelOrder = false;
    // The soak fails unless, at every kind, level and class, at most 2 % of the flights into
    // a deck with an open space take off without engine power, and none that held an engine
    // it could have placed.
    bool expectEngines = false;
    // The soak fails unless, in every kind, each of these characters' promised figures lies
    // apart from the basic character's, their 95 % intervals apart.
    std::vector<KQ::AIInfo::ECharacter> expectCharacters;
    // When above 0: a game fails when a turn-based computer player's turn lasted longer, in
    // seconds of play.
    long turnLimitSeconds = 0;
};

// A soak game: kinds, seat mixes, classes and player counts varied from its seed.
autoplay::MissionOptions soakGame(uint32_t seed, SoakSetup const& setup)
{
    int const frameCap = setup.frameCap;
    long const rounds = setup.rounds;
    static const std::vector<std::vector<KQ::ShipPlan::Type>> kClassSets = {
        {KQ::ShipPlan::TypeI, KQ::ShipPlan::TypeII, KQ::ShipPlan::TypeIII},
        {KQ::ShipPlan::TypeI},
        {KQ::ShipPlan::TypeII},
        {KQ::ShipPlan::TypeIII},
        {KQ::ShipPlan::TypeI, KQ::ShipPlan::TypeII}};
    // This generator only shapes the game; the mission gets the plain seed. Seed 1 starts it at
    // 7919 + 17 = 7936, and large seeds wrap around in 32 bits, which is well defined for unsigned
    // numbers. The draws below come in a fixed order (classes, seat count, then difficulty and
    // character seat by seat), so a draw added or moved turns every seed into a different game.
    Kiln::Random mix(seed * 7919u + 17u);
    auto pick = [&mix](int count) { return Kiln::Random::ToIndex(mix.GetRand(), count); };
    autoplay::MissionOptions options;
    options.seed = seed;
    options.frameCap = frameCap;
    options.classes = kClassSets[size_t(pick(int(kClassSets.size())))];
    // Only ever shortens the list: with 2 rounds, I,II,III becomes I,II. Without the test, resize
    // would lengthen a set of one class with value-initialized entries, rounds nobody chose.
    if (long(options.classes.size()) > rounds)
        options.classes.resize(size_t(rounds));
    // Two seats plus an index from 0 to 2 gives 2 to 4 players.
    options.seats.assign(size_t(2 + pick(3)), autoplay::Seat());
    for (autoplay::Seat& seat : options.seats) {
        // The casts here and on the next line count on the three difficulties and the five
        // characters being numbered from 0 without gaps.
        seat.difficulty = KQ::AISettings::EDifficulty(pick(3));
        seat.character = KQ::AIInfo::ECharacter(pick(5));
    }
    if (setup.levels) {
        // The six orders of the three levels: any six games of a kind seat each once.
        static constexpr int kOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        // When the kind follows the seed, games of one kind lie four seeds apart, so seed / 4 has
        // to count them. Turn-based seeds 2, 6, 10 and 14 give the orders 0, 1, 2 and 3, whereas
        // seed % 6 would give 2, 0, 4 and 2 and never reach the odd ones. With a fixed kind,
        // consecutive seeds are games of that kind and the seed itself does the counting.
        int const* const order = kOrders[(setup.kind ? seed : seed / 4) % 6];
        // The seats keep the characters drawn above. A game drawn with four seats loses its last,
        // and one drawn with two gains a default seat, whose character is Basic.
        options.seats.resize(3);
        for (size_t k = 0; k < 3; ++k)
            options.seats[k].difficulty = KQ::AISettings::EDifficulty(order[k]);
    }
    // Half the games real-time, a quarter turn-based, a quarter pass and play, by the seed so
    // that any run of four seeds has each kind.
    NamedKind const& kind = setup.kind ? *setup.kind : kKinds[seed % 4 == 2 ? 1 : seed % 4 == 3 ? 2 : 0];
    options.kind = kind.kind;
    options.passAndPlay = kind.passAndPlay;
    return options;
}

// Whether the replay of a game's saved log went the same way: the same ships and log after
// every card, the same flight log and scores at the end. What differed first goes to `why`.
bool sameGame(const autoplay::GameResult& live, const autoplay::GameResult& replay, std::string& why)
{
    // Comes first because a replay that stopped early would also differ in its cards and scores,
    // and where it stopped says more than the first difference that follows from it. The live game
    // is taken to have finished; soak asks only then.
    if (!replay.finished) {
        why = "the replay did not finish: " + replay.stoppedAt;
        return false;
    }
    std::string difference;
    // -1 means that all cards agree. When one game has fewer cards, the answer is the shorter
    // one's count, so 0 is a real difference and the test must include it.
    int const card = autoplay::FirstDifferingCard(live, replay, difference);
    if (card >= 0) {
        why = "card " + std::to_string(card) + " of the flights (live against replay): " + difference;
        return false;
    }
    // The card states hold the log only up to the last card's reveal. This comparison catches what
    // differs after it, such as the last card's own effects.
    if (replay.flightLog != live.flightLog) {
        why = "the flight logs differ after the last card";
        return false;
    }
    // The sizes are compared first, so the loop never reads past the end of the replay's players;
    // it then stops at the first score that differs.
    bool same = replay.players.size() == live.players.size();
    for (size_t k = 0; same && k < live.players.size(); ++k)
        same = replay.players[k].score == live.players[k].score;
    if (!same)
        why = "the scores differ";
    return same;
}

// Appends to `text` and returns a pointer into it, so the caller must pass an empty string and
// keep it alive and unchanged while the pointer is in use. The string is a parameter for just that
// reason: soak can hand the result straight to printf.
const char* classNames(const std::vector<KQ::ShipPlan::Type>& classes, std::string& text)
{
    for (KQ::ShipPlan::Type type : classes)
        text += std::string(text.empty() ? "" : ",") + (type == KQ::ShipPlan::TypeI    ? "I"
                                                        : type == KQ::ShipPlan::TypeII ? "II"
                                                                                       : "III");
    return text.c_str();
}

// A mean with the half width of its 95 % interval (normal approximation).
struct Sample {
    // Three running totals are enough for the mean and the spread, so a soak of any length keeps
    // no single values, and a Sample is cheap to copy.
    int n = 0;
    double sum = 0;
    double squares = 0;
    void Add(double x)
    {
        ++n;
        sum += x;
        squares += x * x;
    }
    double Mean() const { return n > 0 ? sum / n : 0.0; }
    double HalfWidth() const
    {
        // One value has no spread to estimate, and the formula below would divide by n - 1 = 0.
        // The 0 returned says "unknown" rather than "exact", which is why CharactersAsNamed also
        // asks for more than one value.
        if (n < 2)
            return 0.0;
        // The sample variance from the running totals. For the values 1, 2 and 3 the sum is 6 and
        // the squares 14, so (14 - 36 / 3) / 2 = 1, and the half width is 1.96 * sqrt(1 / 3),
        // about 1.13. With nearly equal values, rounding can bring the difference slightly below
        // 0; the max keeps sqrt from returning NaN.
        double const variance = (squares - sum * sum / n) / (n - 1);
        return 1.96 * std::sqrt(std::max(variance, 0.0) / n);
    }
};

const char* className(KQ::ShipPlan::Type type)
{
    return type == KQ::ShipPlan::TypeI ? "I" : type == KQ::ShipPlan::TypeII ? "II" : "III";
}

// What the soak's games came to: places, take-offs and the flights' records, by level,
// class, kind and character.
struct SoakReport {
    // Each count is part of the one before it: the flights that took off, those of them with an
    // open space ahead, those of these without engine power, and those of these whose ship had
    // held an engine that fitted. The share of engineless flights is therefore taken of openSpace,
    // not of flights.
    struct TakeOffs {
        int flights = 0;
        int openSpace = 0;
        int engineless = 0;
        int enginelessHeld = 0;
    };
    // The samples have different bases. The place is added once per player and game, firepower,
    // fights and shots once per flight that took off, and cargo and lost tiles only for those of
    // these flights that have a score record. The two counts at the end go with the scored
    // flights.
    struct Character {
        Sample place;
        Sample cargo;
        Sample lostTiles;
        Sample firepower;
        // Per flight taken off for, as cargo and tiles lost: enemies fought and beaten, and the
        // cannon power fired at them.
        Sample foughtPerFlight;
        Sample wonPerFlight;
        Sample shotsPerFlight;
        int flights = 0;
        int gaveUp = 0;
    };
    // By kind, level and class.
    std::map<std::tuple<std::string, int, int>, TakeOffs> takeOffs;
    // By kind and level, one value for each player: a game with two hard seats adds two places to
    // the same sample.
    std::map<std::pair<std::string, int>, Sample> places;
    // By kind, level and class: a game's place counts once for each class its rounds flew.
    std::map<std::tuple<std::string, int, int>, Sample> placesByClass;
    // By kind and character.
    std::map<std::pair<std::string, int>, Character> characters;
    // By kind, in seconds: first the computer players' steps, then all of the game's CPU time.
    std::map<std::string, std::pair<double, double>> cpu;

    // Takes in one game. soak calls it only for games that finished and replayed to the same end,
    // so the averages and checks below rest on those alone.
    void Add(const char* kind, autoplay::GameResult const& game)
    {
        cpu[kind].first += game.computerStepSeconds;
        cpu[kind].second += game.cpuSeconds;
        for (autoplay::PlayerResult const& p : game.players) {
            places[{kind, int(p.difficulty)}].Add(p.place);
            std::set<int> flown;
            for (autoplay::FlightRecord const& f : p.flights)
                flown.insert(int(f.shipClass));
            for (int shipClass : flown)
                placesByClass[{kind, int(p.difficulty), shipClass}].Add(p.place);
            Character& c = characters[{kind, int(p.character)}];
            c.place.Add(p.place);
            for (autoplay::FlightRecord const& f : p.flights) {
                // A flight that never reached its first frame was not sampled; its power and
                // firepower are still the defaults, and counting it would look like a ship without
                // engines.
                if (!f.tookOff)
                    continue;
                TakeOffs& t = takeOffs[{kind, int(p.difficulty), int(f.shipClass)}];
                ++t.flights;
                if (f.openSpaceAhead) {
                    ++t.openSpace;
                    // Ingots may outweigh the engines: below 0 the ship has no power either.
                    t.engineless += f.enginePower <= 0 ? 1 : 0;
                    t.enginelessHeld += f.enginePower <= 0 && f.heldPlaceableEngine ? 1 : 0;
                }
                c.firepower.Add(f.firepower);
                c.foughtPerFlight.Add(f.fights);
                c.wonPerFlight.Add(f.fightsWon);
                c.shotsPerFlight.Add(f.shotsFired);
                // Without a score record the cargo and lost tiles are default zeros, which would
                // pull both averages down.
                if (!f.scored)
                    continue;
                ++c.flights;
                c.gaveUp += f.gaveUp ? 1 : 0;
                c.cargo.Add(f.cargoCredits);
                c.lostTiles.Add(f.lostTiles);
            }
        }
    }

    // Whether, in every kind, each harder level's interval lies wholly above (to better places
    // than) the easier one's; says which kinds did not.
    bool LevelsInOrder() const
    {
        bool ordered = true;
        // Regroups the flat map by kind, so that a kind in which a level never played is still
        // visited and fails for the missing level.
        std::map<std::string, std::map<int, Sample>> byKind;
        for (auto const& [key, sample] : places)
            byKind[key.first][key.second] = sample;
        for (auto const& [kind, levels] : byKind) {
            // Hard against easy needs no test of its own: if hard lies wholly below medium and
            // medium wholly below easy, hard lies below easy too.
            for (auto [harder, easier] : {std::pair{KQ::AISettings::Hard, KQ::AISettings::Normal},
                                          std::pair{KQ::AISettings::Normal, KQ::AISettings::Easy}}) {
                auto const h = levels.find(int(harder));
                auto const e = levels.find(int(easier));
                // Place 1 is the best, so the harder level needs the smaller numbers: the upper
                // end of its interval must stay under the lower end of the easier one's. Hard at
                // 1.80 +- 0.10 and medium at 2.00 +- 0.05 are apart, as 1.90 < 1.95; with medium
                // at 1.95 +- 0.10 they overlap, as 1.90 > 1.85.
                bool const apart = h != levels.end() && e != levels.end() &&
                                   h->second.Mean() + h->second.HalfWidth() < e->second.Mean() - e->second.HalfWidth();
                if (!apart) {
                    std::printf("%s: %s does not place clearly better than %s\n", kind.c_str(),
                                autoplay::DifficultyName(harder), autoplay::DifficultyName(easier));
                    // The loop goes on after a failure, so that one run names every pair that is
                    // out of order.
                    ordered = false;
                }
            }
        }
        return ordered;
    }

    // Whether, at every kind, level and class, at most 2 % of the flights into a deck with an
    // open space took off without engine power, and none of them had held an engine it could
    // have placed; says which did not.
    bool EnginesKept() const
    {
        bool kept = true;
        for (auto const& [key, t] : takeOffs) {
            char const* const kind = std::get<0>(key).c_str();
            char const* const level = autoplay::DifficultyName(KQ::AISettings::EDifficulty(std::get<1>(key)));
            char const* const shipClass = className(KQ::ShipPlan::Type(std::get<2>(key)));
            // The 2 % limit in whole numbers, with no division to fail when no flight had an open
            // space ahead. Of 100 such flights, 2 without power pass (100 > 100 is false) and 3 do
            // not (150 > 100). With fewer than 50 flights, a single one is already too many.
            if (t.engineless * 50 > t.openSpace) {
                std::printf("%s, %s, class %s: %d of %d flights took off without engine power\n", kind, level,
                            shipClass, t.engineless, t.openSpace);
                kept = false;
            }
            // No share is allowed here: a single such flight fails the group, even when the 2 %
            // limit above holds.
            if (t.enginelessHeld > 0) {
                std::printf(
                    "%s, %s, class %s: %d flights took off without engine power though they had held "
                    "an engine they could have placed\n",
                    kind, level, shipClass, t.enginelessHeld);
                kept = false;
            }
        }
        return kept;
    }

    // Whether, in every kind, each listed character's promised figures lie apart from the
    // basic character's (95 % intervals): more cargo credits for the rich, fewer tiles lost
    // for the safe, more fights won and shots fired for the angry. Says which did not.
    bool CharactersAsNamed(const std::vector<KQ::AIInfo::ECharacter>& expected) const
    {
        // Whether the first sample's whole interval lies above the second's. The argument order
        // carries the meaning, so a figure that should be smaller is tested by swapping the two.
        auto const above = [](Sample const& higher, Sample const& lower) {
            return higher.n > 1 && lower.n > 1 && higher.Mean() - higher.HalfWidth() > lower.Mean() + lower.HalfWidth();
        };
        std::set<std::string> kinds;
        // The kinds come from the games that were added, so a soak of one kind is not failed for
        // the others.
        for (auto const& entry : characters)
            kinds.insert(entry.first.first);
        bool named = true;
        for (std::string const& kind : kinds) {
            auto const basic = characters.find({kind, int(KQ::AIInfo::Basic)});
            for (KQ::AIInfo::ECharacter character : expected) {
                auto const own = characters.find({kind, int(character)});
                // If the basic character or the listed one never played in this kind, there is
                // nothing to compare and the check fails rather than passes.
                bool apart = basic != characters.end() && own != characters.end();
                if (apart) {
                    Character const& b = basic->second;
                    Character const& c = own->second;
                    // For the safe the samples are swapped, because losing fewer tiles is the
                    // better result. The angry must be ahead in both figures, fights won and shots
                    // fired. Any other character would fail; main accepts only these three names.
                    apart = character == KQ::AIInfo::Rich   ? above(c.cargo, b.cargo)
                            : character == KQ::AIInfo::Safe ? above(b.lostTiles, c.lostTiles)
                            : character == KQ::AIInfo::Angry
                                ? above(c.wonPerFlight, b.wonPerFlight) && above(c.shotsPerFlight, b.shotsPerFlight)
                                : false;
                }
                if (!apart) {
                    std::printf("%s: the %s character does not play as named against the basic one\n", kind.c_str(),
                                autoplay::CharacterName(character));
                    named = false;
                }
            }
        }
        return named;
    }

    // The maps are ordered by their keys, so each table's rows come sorted by kind name, then by
    // the number of the level or character, then by class.
    void Print() const
    {
        std::printf("\ntake-offs with engine power 0, of flights whose deck holds an open space\n");
        std::printf("%-14s %-10s %-6s %-8s %-12s %-11s %-7s %s\n", "kind", "difficulty", "class", "flights",
                    "open space", "engineless", "share", "of them held a placeable engine");
        for (auto const& [key, t] : takeOffs)
            std::printf("%-14s %-10s %-6s %-8d %-12d %-11d %-6.1f%% %d\n", std::get<0>(key).c_str(),
                        autoplay::DifficultyName(KQ::AISettings::EDifficulty(std::get<1>(key))),
                        className(KQ::ShipPlan::Type(std::get<2>(key))), t.flights, t.openSpace, t.engineless,
                        t.openSpace > 0 ? 100.0 * t.engineless / t.openSpace : 0.0, t.enginelessHeld);
        std::printf("\naverage place by kind and difficulty, with its 95 %% interval\n");
        std::printf("%-14s %-10s %-8s %-8s %s\n", "kind", "difficulty", "players", "place", "interval");
        for (auto const& [key, sample] : places)
            std::printf("%-14s %-10s %-8d %-8.2f %.2f-%.2f\n", key.first.c_str(),
                        autoplay::DifficultyName(KQ::AISettings::EDifficulty(key.second)), sample.n, sample.Mean(),
                        sample.Mean() - sample.HalfWidth(), sample.Mean() + sample.HalfWidth());
        std::printf(
            "\naverage place by kind, difficulty and class (of the games whose rounds flew it), with "
            "its 95 %% interval\n");
        std::printf("%-14s %-10s %-6s %-8s %-8s %s\n", "kind", "difficulty", "class", "players", "place", "interval");
        for (auto const& [key, sample] : placesByClass)
            std::printf("%-14s %-10s %-6s %-8d %-8.2f %.2f-%.2f\n", std::get<0>(key).c_str(),
                        autoplay::DifficultyName(KQ::AISettings::EDifficulty(std::get<1>(key))),
                        className(KQ::ShipPlan::Type(std::get<2>(key))), sample.n, sample.Mean(),
                        sample.Mean() - sample.HalfWidth(), sample.Mean() + sample.HalfWidth());
        std::printf(
            "\nby kind and character: place (95 %% interval); per flight, each with its 95 %% interval: cargo "
            "credits (rich), tiles lost (safe), fights, fights won and shots fired (angry: the cannon power "
            "turned on enemies); firepower at take-off; flights given up\n");
        std::printf("%-14s %-10s %-8s %-16s %-14s %-14s %-14s %-14s %-14s %-10s %s\n", "kind", "character", "players",
                    "place", "cargo $", "tiles lost", "fights", "won", "shots fired", "firepower", "gave up");
        for (auto const& [key, c] : characters) {
            // At least 1, so that a character without scored flights prints 0 % given up instead
            // of dividing by zero. gaveUp counts scored flights only, hence the same base here.
            double const flights = std::max(c.flights, 1);
            std::printf(
                "%-14s %-10s %-8d %.2f (%.2f-%.2f) %-5.2f +-%-5.2f  %-5.2f +-%-5.2f  %-5.2f +-%-5.2f  "
                "%-5.2f +-%-5.2f  %-5.2f +-%-5.2f  %-10.2f %.1f%%\n",
                key.first.c_str(), autoplay::CharacterName(KQ::AIInfo::ECharacter(key.second)), c.place.n,
                c.place.Mean(), c.place.Mean() - c.place.HalfWidth(), c.place.Mean() + c.place.HalfWidth(),
                c.cargo.Mean(), c.cargo.HalfWidth(), c.lostTiles.Mean(), c.lostTiles.HalfWidth(),
                c.foughtPerFlight.Mean(), c.foughtPerFlight.HalfWidth(), c.wonPerFlight.Mean(),
                c.wonPerFlight.HalfWidth(), c.shotsPerFlight.Mean(), c.shotsPerFlight.HalfWidth(), c.firepower.Mean(),
                100.0 * c.gaveUp / flights);
        }
        std::printf("\ncomputer players' share of the game's work, by kind\n");
        for (auto const& [kind, seconds] : cpu)
            std::printf("%-14s %.1f%% of %.1f s\n", kind.c_str(),
                        seconds.second > 0 ? 100.0 * seconds.first / seconds.second : 0.0, seconds.second);
    }
};

// Plays, replays and tallies one game after another, printing each row as it comes, then the
// tables and the checks that were asked for. Returns the program's exit code: 0 only when no game
// failed and every requested check holds.
int soak(autoplay::Driver& driver, uint32_t firstSeed, long count, SoakSetup const& setup)
{
    struct Tally {
        int players = 0;
        double places = 0;
        double scores = 0;
        int wins = 0;
    };
    // Over all kinds together, unlike the report, which keeps the kinds apart.
    std::map<int, Tally> byDifficulty;
    SoakReport report;
    int failed = 0;
    double cpu = 0;
    int longestTurnFrames = 0;
    unsigned longestTurnSeed = 0;
    int const frameCap = setup.frameCap;
    std::printf("%-10s %-13s %-8s %-3s %-7s %-7s %-7s %s\n", "seed", "kind", "classes", "n", "events", "replay",
                "winner", "scores (player:difficulty=score)");
    for (long i = 0; i < count; ++i) {
        // The seeds run on from the first and wrap around in 32 bits, so 4294967295 is followed by
        // 0. A row's seed, played as the first seed of a soak of 1 with the same soak options,
        // gives the same setup again.
        autoplay::MissionOptions options = soakGame(firstSeed + uint32_t(i), setup);
        // Every game is saved under the same name, so its replay has to run before the next game
        // is played.
        options.saveFinishedAs = "soak";
        autoplay::GameResult const game = driver.Play(options);
        // Only the live game's time; the replay's is not in the total.
        cpu += game.cpuSeconds;
        // Stands before the checks below, so a game that fails later still counts for the longest
        // turn, and its seed is kept for finding it again.
        if (game.longestComputerTurnFrames > longestTurnFrames) {
            longestTurnFrames = game.longestComputerTurnFrames;
            longestTurnSeed = unsigned(options.seed);
        }
        // The game's log, loaded as a saved game, must replay to the same end.
        std::string why;
        // The && keeps an unfinished game from being replayed: the log is saved for finished games
        // only, and "soak" could still name an earlier game's save.
        bool const replayed = game.finished && sameGame(game, driver.Replay("soak", frameCap), why);
        std::string classes;
        std::string scores;
        for (autoplay::PlayerResult const& p : game.players)
            scores += " " + std::to_string(p.id) + ":" + autoplay::DifficultyName(p.difficulty) + "=" +
                      std::to_string(p.score);
        // The winner's text is a temporary string; it lives until the end of this whole statement,
        // so its c_str() is valid for the printf but could not be kept in a variable.
        std::printf("%-10u %-13s %-8s %-3zu %-7d %-7s %-7s%s\n", unsigned(options.seed), kindName(options),
                    classNames(options.classes, classes), options.seats.size(), game.events,
                    !game.finished ? "-"
                    : replayed     ? "same"
                                   : "DIFFERS",
                    game.finished ? std::to_string(game.winner).c_str() : "-", scores.c_str());
        // Output to a pipe or file is buffered; the flush shows each row as its game ends and
        // keeps the rows so far if the program is stopped.
        std::fflush(stdout);
        // A game that failed here is left out of all averages through the `continue`. It counts as
        // failed once, since the turn limit below is then not looked at.
        if (!game.finished || !replayed) {
            ++failed;
            if (!game.finished)
                std::printf("  stopped: %s\n", game.stoppedAt.c_str());
            else
                std::printf("  replay: %s\n", why.c_str());
            continue;
        }
        // The limit in frames, at 60 to the second: with 30 seconds, a turn of 1800 frames passes
        // and one of 1801 fails. There is no `continue` here; the game was played properly to its
        // end, so its places and scores still count.
        if (setup.turnLimitSeconds > 0 && game.longestComputerTurnFrames > setup.turnLimitSeconds * 60) {
            ++failed;
            std::printf("  a computer turn lasted %.1f s (%s)\n", game.longestComputerTurnFrames / 60.0,
                        game.longestComputerTurnAt.c_str());
        }
        // Each take-off without power whose ship had held an engine it could have placed.
        for (autoplay::PlayerResult const& p : game.players)
            for (autoplay::FlightRecord const& f : p.flights)
                if (f.tookOff && f.openSpaceAhead && f.enginePower == 0 && f.heldPlaceableEngine)
                    std::printf(
                        "  player %d took off without power in round %d, though it had held an engine it "
                        "could have placed\n",
                        int(p.id), int(f.round) + 1);
        for (autoplay::PlayerResult const& p : game.players) {
            Tally& t = byDifficulty[int(p.difficulty)];
            ++t.players;
            t.places += p.place;
            t.scores += p.score;
            // Equal scores share a place, so a game can have more than one first place and the
            // column can add up to more than the number of games.
            t.wins += p.place == 1 ? 1 : 0;
        }
        report.Add(kindName(options), game);
    }
    std::printf("\n%-10s %-8s %-14s %-14s %s\n", "difficulty", "players", "average place", "average score",
                "first places");
    // An entry exists only once a player has been counted in it, so t.players is at least 1 in
    // both divisions.
    for (auto const& [difficulty, t] : byDifficulty)
        std::printf("%-10s %-8d %-14.2f %-14.1f %d\n",
                    autoplay::DifficultyName(KQ::AISettings::EDifficulty(difficulty)), t.players, t.places / t.players,
                    t.scores / t.players, t.wins);
    report.Print();
    // Each check gets its own variable, so all those asked for run and print their findings.
    // Joined in the return below, the first failure would keep the rest from running.
    bool const inOrder = !setup.expectLevelOrder || report.LevelsInOrder();
    bool const engines = !setup.expectEngines || report.EnginesKept();
    bool const characters = setup.expectCharacters.empty() || report.CharactersAsNamed(setup.expectCharacters);
    // Stays at 0 when no game had a turn-based computer player's turn, and then there is nothing
    // to print.
    if (longestTurnFrames > 0)
        std::printf("\nlongest turn of a turn-based computer player: %.1f s (seed %u)\n", longestTurnFrames / 60.0,
                    longestTurnSeed);
    std::printf(
        "\ngames: %ld, failed (not finished, replayed to another end, or a turn too long): %d, cpu seconds: "
        "%.1f\n",
        count, failed, cpu);
    return failed == 0 && inOrder && engines && characters ? 0 : 1;
}

}  // namespace

// Reads the arguments, builds the seats, brings up the driver, and then runs either a soak or one
// game. Exit codes: 2 for wrong arguments, 1 when the platform, a game, a replay or a check
// failed, 0 otherwise.
int main(int argc, char** argv)
{
    autoplay::MissionOptions options;
    long players = 4;
    std::vector<std::string> difficulties = {"medium"};
    std::vector<std::string> characters = {"basic"};
    long soakCount = 0;
    SoakSetup soakSetup;
    std::string documents;
    bool slowFrames = false;
    std::string eventLog;
    // The arguments are read in order and a repeated one replaces the earlier value, except for
    // --expect-characters, whose names add up.
    for (int i = 1; i < argc; ++i) {
        std::string const arg = argv[i];
        // Takes the argument after the current one and moves `i` on to it, so the loop does not
        // read the value as an option of its own. When there is none, the program ends here with
        // 2, so callers never get a null pointer.
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "autoplay: %s needs a value\n", name);
                std::exit(2);
            }
            return argv[++i];
        };
        // Holds a number until its range is checked, for the options whose fields are narrower
        // than a long.
        long n = 0;
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else if (arg == "--players") {
            if (!parseCount(value("--players"), 2, 4, players)) {
                std::fprintf(stderr, "autoplay: --players takes 2 to 4\n");
                return 2;
            }
        } else if (arg == "--difficulty") {
            difficulties = splitList(value("--difficulty"));
        } else if (arg == "--character") {
            characters = splitList(value("--character"));
        } else if (arg == "--seed") {
            if (!parseCount(value("--seed"), 0, 4294967295L, n)) {
                std::fprintf(stderr, "autoplay: --seed takes 0 to 4294967295\n");
                return 2;
            }
            options.seed = uint32_t(n);
        } else if (arg == "--classes") {
            // Emptied first, so the list given replaces the default three rounds instead of
            // following them.
            options.classes.clear();
            for (std::string const& name : splitList(value("--classes"))) {
                KQ::ShipPlan::Type type{};
                if (!autoplay::ParseShipClass(name, type)) {
                    std::fprintf(stderr, "autoplay: unknown ship class %s (I, II or III)\n", name.c_str());
                    return 2;
                }
                options.classes.push_back(type);
            }
            // Reached with an empty value, for which splitList gives no parts. There is one round
            // per class, so the mission would have none.
            if (options.classes.empty()) {
                std::fprintf(stderr, "autoplay: --classes names no class\n");
                return 2;
            }
        } else if (arg == "--kind") {
            std::string const kind = value("--kind");
            soakSetup.kind = parseKind(kind, options);
            if (!soakSetup.kind) {
                std::fprintf(stderr, "autoplay: unknown mission kind %s (real-time, turn-based or pass-and-play)\n",
                             kind.c_str());
                return 2;
            }
        } else if (arg == "--frame-cap") {
            // The upper bound also keeps the cast to int below within range.
            if (!parseCount(value("--frame-cap"), 1, 100000000L, n)) {
                std::fprintf(stderr, "autoplay: --frame-cap takes a positive number\n");
                return 2;
            }
            options.frameCap = int(n);
        } else if (arg == "--soak") {
            if (!parseCount(value("--soak"), 1, 1000000L, soakCount)) {
                std::fprintf(stderr, "autoplay: --soak takes a positive number\n");
                return 2;
            }
        } else if (arg == "--soak-rounds") {
            if (!parseCount(value("--soak-rounds"), 1, 3, soakSetup.rounds)) {
                std::fprintf(stderr, "autoplay: --soak-rounds takes 1 to 3\n");
                return 2;
            }
        } else if (arg == "--soak-levels") {
            soakSetup.levels = true;
        } else if (arg == "--expect-level-order") {
            soakSetup.expectLevelOrder = true;
        } else if (arg == "--expect-engines") {
            soakSetup.expectEngines = true;
        } else if (arg == "--expect-characters") {
            for (std::string const& name : splitList(value("--expect-characters"))) {
                KQ::AIInfo::ECharacter character{};
                if (!autoplay::ParseCharacter(name, character) ||
                    (character != KQ::AIInfo::Rich && character != KQ::AIInfo::Safe &&
                     character != KQ::AIInfo::Angry)) {
                    std::fprintf(stderr, "autoplay: --expect-characters takes rich, safe and angry, not %s\n",
                                 name.c_str());
                    return 2;
                }
                soakSetup.expectCharacters.push_back(character);
            }
        } else if (arg == "--expect-turns-within") {
            if (!parseCount(value("--expect-turns-within"), 1, 3600, soakSetup.turnLimitSeconds)) {
                std::fprintf(stderr, "autoplay: --expect-turns-within takes 1 to 3600 seconds\n");
                return 2;
            }
        } else if (arg == "--slow-frames") {
            slowFrames = true;
        } else if (arg == "--event-log") {
            eventLog = value("--event-log");
        } else if (arg == "--script") {
            std::ifstream in(value("--script"), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            options.script = text.str();
            // A file that did not open leaves `in` failed; one that opened but holds nothing shows
            // as an empty text. The empty text must not pass, because an empty script means none,
            // and the ordinary rounds would be played instead. argv[i] in the message is the path,
            // as value() has moved `i` on to it.
            if (!in || options.script.empty()) {
                std::fprintf(stderr, "autoplay: %s could not be read\n", argv[i]);
                return 2;
            }
        } else if (arg.rfind("--ram=", 0) == 0) {
            // The one option with its value in the same argument; 6 is the length of "--ram=". An
            // empty path counts as none given, and the driver then makes a temporary folder.
            documents = arg.substr(6);
        } else {
            std::fprintf(stderr, "autoplay: unknown argument %s\n", arg.c_str());
            usage(stderr);
            return 2;
        }
    }
    // A list must hold one value for all players or exactly one each: with 4 players, 1 or 4
    // values pass, while 0, 2 or 3 end the program. The check waits until all arguments are read,
    // so --players may come after the lists.
    auto oneOrEach = [&](const std::vector<std::string>& list, const char* what) {
        if (list.size() != 1 && list.size() != size_t(players)) {
            std::fprintf(stderr, "autoplay: --%s gives %zu values for %ld players\n", what, list.size(), players);
            std::exit(2);
        }
    };
    oneOrEach(difficulties, "difficulty");
    oneOrEach(characters, "character");
    options.seats.assign(size_t(players), autoplay::Seat());
    for (size_t i = 0; i < options.seats.size(); ++i) {
        // A single value serves every seat; otherwise the value at the seat's own position, which
        // exists because oneOrEach has checked the count.
        std::string const& d = difficulties[difficulties.size() == 1 ? 0 : i];
        std::string const& c = characters[characters.size() == 1 ? 0 : i];
        if (!autoplay::ParseDifficulty(d, options.seats[i].difficulty)) {
            std::fprintf(stderr, "autoplay: unknown difficulty %s\n", d.c_str());
            return 2;
        }
        if (!autoplay::ParseCharacter(c, options.seats[i].character)) {
            std::fprintf(stderr, "autoplay: unknown character %s\n", c.c_str());
            return 2;
        }
    }

    // Created only now, so that a wrong argument ends the program before the platform comes up and
    // a documents folder is made.
    autoplay::Driver driver(documents);
    if (!driver.Ready()) {
        std::fprintf(stderr, "autoplay: %s\n", driver.Error().c_str());
        return 1;
    }
    // A soak takes only the seed and the frame cap from the options, and the kind through
    // soakSetup. Players, levels, characters and classes are drawn by soakGame, so what was given
    // for them is checked above but not used.
    if (soakCount > 0) {
        soakSetup.frameCap = options.frameCap;
        return soak(driver, options.seed, soakCount, soakSetup);
    }
    // The replay below needs the saved log; a game without a script is not replayed here, so it is
    // not saved.
    if (!options.script.empty())
        options.saveFinishedAs = "autoplay-script";
    autoplay::GameResult const game = driver.Play(options);
    printGame(game, slowFrames);
    if (!options.script.empty()) {
        std::printf("script: %s(special condition \"%s\", %d decisions)\n", game.script.variables.c_str(),
                    game.script.specialCondition.c_str(), game.script.journaled);
        // Only a finished game is saved, so there would be nothing to replay.
        if (!game.finished)
            return 1;
        autoplay::GameResult const replay = driver.Replay(options.saveFinishedAs, options.frameCap);
        // The generator's state is compared as well: a replay that drew a different number of
        // random values can show up here even when the log and the scores agree.
        bool const same = replay.finished && replay.events == game.events && replay.flightLog == game.flightLog &&
                          replay.script.variables == game.script.variables &&
                          replay.script.specialCondition == game.script.specialCondition &&
                          replay.script.randomState == game.script.randomState;
        // The player counts come first, so that the loop does not read beyond the replay's
        // players.
        bool sameScores = replay.players.size() == game.players.size();
        for (size_t i = 0; sameScores && i < game.players.size(); ++i)
            sameScores = replay.players[i].score == game.players[i].score;
        std::printf("replay: %s\n", same && sameScores ? "the same end" : "another end");
        if (!same || !sameScores)
            return 1;
    }
    // Without a script an unfinished game gets here too, and what its result holds is written
    // before the program ends with 1. A scripted game gets here only after its replay came to the
    // same end.
    if (!eventLog.empty() && !writeEventLog(game, eventLog)) {
        std::fprintf(stderr, "autoplay: could not write %s\n", eventLog.c_str());
        return 1;
    }
    return game.finished ? 0 : 1;
}
