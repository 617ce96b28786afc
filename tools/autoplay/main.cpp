// autoplay: whole games of computer players without a screen. One game prints each player's
// score, the winner, the number of events and the CPU seconds; --soak N plays N seeded games
// of varied kinds, seats, classes and player counts, replays each from its saved log (the
// ships and the flight log compared after every card), and prints a table and the results
// by difficulty.
#include "Autoplay.h"

#include "Kiln/KilnRandom.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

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
        "  --ram=PATH           the documents folder (a temporary one otherwise)\n"
        "  --slow-frames        lists every frame of play above 8 ms, and where it was\n"
        "  --event-log PATH     writes the finished game's events and its flight log to PATH\n"
        "  --help               this text\n"
        "One game exits with 0 when it finished; a soak with 0 when every game finished and its\n"
        "replay came to the same end.\n",
        out);
}

std::vector<std::string> splitList(const std::string& text)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ','))
        parts.push_back(part);
    return parts;
}

bool parseCount(const char* text, long low, long high, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end && *end == 0 && end != text && value >= low && value <= high;
}

void printGame(const autoplay::GameResult& game, bool slowFrames)
{
    for (autoplay::PlayerResult const& p : game.players)
        std::printf("player %d  %-6s %-6s  score %4d  place %d\n", int(p.id), autoplay::DifficultyName(p.difficulty),
                    autoplay::CharacterName(p.character), int(p.score), int(p.place));
    if (game.finished)
        std::printf("winner: player %d\n", int(game.winner));
    else
        std::printf("not finished: %s\n", game.stoppedAt.c_str());
    std::printf("events: %d\nframes: %d\ncpu seconds: %.3f\n", game.events, game.frames, game.cpuSeconds);
    std::printf("computer players' steps: %.3f s (%.1f%% of the game's work)\n", game.computerStepSeconds,
                game.cpuSeconds > 0 ? 100.0 * game.computerStepSeconds / game.cpuSeconds : 0.0);
    std::printf("longest frame: %.2f ms (%s)\nframes above 8 ms: %d\nlongest scene load: %.2f ms\n",
                game.longestFrameMs, game.longestFrameAt.c_str(), game.slowFrames, game.longestLoadFrameMs);
    std::printf("longest flight frame: %.2f ms (%s)\n", game.longestFlightFrameMs, game.longestFlightFrameAt.c_str());
    if (slowFrames)
        for (auto const& [ms, where] : game.slowFrameList)
            std::printf("  %.2f ms: %s\n", ms, where.c_str());
}

bool writeEventLog(const autoplay::GameResult& game, const std::string& path)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    bool ok = std::fwrite(game.eventLog.data(), 1, game.eventLog.size(), out) == game.eventLog.size();
    for (std::string const& line : game.flightLog)
        ok = ok && std::fprintf(out, "\n%s", line.c_str()) >= 0;
    return std::fclose(out) == 0 && ok;
}

struct NamedKind {
    const char* name;
    KQ::MissionDescriptionTypes::GameType kind;
    bool passAndPlay;
};
constexpr NamedKind kKinds[] = {{"real-time", KQ::MissionDescriptionTypes::RealTime, false},
                                {"turn-based", KQ::MissionDescriptionTypes::TurnBased, false},
                                {"pass-and-play", KQ::MissionDescriptionTypes::TurnBased, true}};

bool parseKind(const std::string& text, autoplay::MissionOptions& options)
{
    for (NamedKind const& k : kKinds)
        if (text == k.name) {
            options.kind = k.kind;
            options.passAndPlay = k.passAndPlay;
            return true;
        }
    return false;
}

const char* kindName(const autoplay::MissionOptions& options)
{
    for (NamedKind const& k : kKinds)
        if (k.kind == options.kind && k.passAndPlay == options.passAndPlay)
            return k.name;
    return "?";
}

// A soak game: kinds, seat mixes, classes and player counts varied from its seed.
autoplay::MissionOptions soakGame(uint32_t seed, int frameCap, long rounds)
{
    static const std::vector<std::vector<KQ::ShipPlan::Type>> kClassSets = {
        {KQ::ShipPlan::TypeI, KQ::ShipPlan::TypeII, KQ::ShipPlan::TypeIII},
        {KQ::ShipPlan::TypeI},
        {KQ::ShipPlan::TypeII},
        {KQ::ShipPlan::TypeIII},
        {KQ::ShipPlan::TypeI, KQ::ShipPlan::TypeII}};
    Kiln::Random mix(seed * 7919u + 17u);
    auto pick = [&mix](int count) { return Kiln::Random::ToIndex(mix.GetRand(), count); };
    autoplay::MissionOptions options;
    options.seed = seed;
    options.frameCap = frameCap;
    options.classes = kClassSets[size_t(pick(int(kClassSets.size())))];
    if (long(options.classes.size()) > rounds)
        options.classes.resize(size_t(rounds));
    options.seats.assign(size_t(2 + pick(3)), autoplay::Seat());
    for (autoplay::Seat& seat : options.seats) {
        seat.difficulty = KQ::AISettings::EDifficulty(pick(3));
        seat.character = KQ::AIInfo::ECharacter(pick(5));
    }
    // Half the games real-time, a quarter turn-based, a quarter pass and play, by the seed so
    // that any run of four seeds has each kind.
    NamedKind const& kind = kKinds[seed % 4 == 2 ? 1 : seed % 4 == 3 ? 2 : 0];
    options.kind = kind.kind;
    options.passAndPlay = kind.passAndPlay;
    return options;
}

// Whether the replay of a game's saved log went the same way: the same ships and log after
// every card, the same flight log and scores at the end. What differed first goes to `why`.
bool sameGame(const autoplay::GameResult& live, const autoplay::GameResult& replay, std::string& why)
{
    if (!replay.finished) {
        why = "the replay did not finish: " + replay.stoppedAt;
        return false;
    }
    std::string difference;
    int const card = autoplay::FirstDifferingCard(live, replay, difference);
    if (card >= 0) {
        why = "card " + std::to_string(card) + " of the flights (live against replay): " + difference;
        return false;
    }
    if (replay.flightLog != live.flightLog) {
        why = "the flight logs differ after the last card";
        return false;
    }
    bool same = replay.players.size() == live.players.size();
    for (size_t k = 0; same && k < live.players.size(); ++k)
        same = replay.players[k].score == live.players[k].score;
    if (!same)
        why = "the scores differ";
    return same;
}

const char* classNames(const std::vector<KQ::ShipPlan::Type>& classes, std::string& text)
{
    for (KQ::ShipPlan::Type type : classes)
        text += std::string(text.empty() ? "" : ",") + (type == KQ::ShipPlan::TypeI    ? "I"
                                                        : type == KQ::ShipPlan::TypeII ? "II"
                                                                                       : "III");
    return text.c_str();
}

int soak(autoplay::Driver& driver, uint32_t firstSeed, long count, int frameCap, long rounds)
{
    struct Tally {
        int players = 0;
        double places = 0;
        double scores = 0;
        int wins = 0;
    };
    std::map<int, Tally> byDifficulty;
    int failed = 0;
    double cpu = 0;
    std::printf("%-10s %-13s %-8s %-3s %-7s %-7s %-7s %s\n", "seed", "kind", "classes", "n", "events", "replay",
                "winner", "scores (player:difficulty=score)");
    for (long i = 0; i < count; ++i) {
        autoplay::MissionOptions options = soakGame(firstSeed + uint32_t(i), frameCap, rounds);
        options.saveFinishedAs = "soak";
        autoplay::GameResult const game = driver.Play(options);
        cpu += game.cpuSeconds;
        // The game's log, loaded as a saved game, must replay to the same end.
        std::string why;
        bool const replayed = game.finished && sameGame(game, driver.Replay("soak", frameCap), why);
        std::string classes;
        std::string scores;
        for (autoplay::PlayerResult const& p : game.players)
            scores += " " + std::to_string(p.id) + ":" + autoplay::DifficultyName(p.difficulty) + "=" +
                      std::to_string(p.score);
        std::printf("%-10u %-13s %-8s %-3zu %-7d %-7s %-7s%s\n", unsigned(options.seed), kindName(options),
                    classNames(options.classes, classes), options.seats.size(), game.events,
                    !game.finished ? "-"
                    : replayed     ? "same"
                                   : "DIFFERS",
                    game.finished ? std::to_string(game.winner).c_str() : "-", scores.c_str());
        std::fflush(stdout);
        if (!game.finished || !replayed) {
            ++failed;
            if (!game.finished)
                std::printf("  stopped: %s\n", game.stoppedAt.c_str());
            else
                std::printf("  replay: %s\n", why.c_str());
            continue;
        }
        for (autoplay::PlayerResult const& p : game.players) {
            Tally& t = byDifficulty[int(p.difficulty)];
            ++t.players;
            t.places += p.place;
            t.scores += p.score;
            t.wins += p.place == 1 ? 1 : 0;
        }
    }
    std::printf("\n%-10s %-8s %-14s %-14s %s\n", "difficulty", "players", "average place", "average score",
                "first places");
    for (auto const& [difficulty, t] : byDifficulty)
        std::printf("%-10s %-8d %-14.2f %-14.1f %d\n",
                    autoplay::DifficultyName(KQ::AISettings::EDifficulty(difficulty)), t.players, t.places / t.players,
                    t.scores / t.players, t.wins);
    std::printf("\ngames: %ld, failed (not finished, or replayed to another end): %d, cpu seconds: %.1f\n", count,
                failed, cpu);
    return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    autoplay::MissionOptions options;
    long players = 4;
    std::vector<std::string> difficulties = {"medium"};
    std::vector<std::string> characters = {"basic"};
    long soakCount = 0;
    long soakRounds = 3;
    std::string documents;
    bool slowFrames = false;
    std::string eventLog;
    for (int i = 1; i < argc; ++i) {
        std::string const arg = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "autoplay: %s needs a value\n", name);
                std::exit(2);
            }
            return argv[++i];
        };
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
            options.classes.clear();
            for (std::string const& name : splitList(value("--classes"))) {
                KQ::ShipPlan::Type type{};
                if (!autoplay::ParseShipClass(name, type)) {
                    std::fprintf(stderr, "autoplay: unknown ship class %s (I, II or III)\n", name.c_str());
                    return 2;
                }
                options.classes.push_back(type);
            }
            if (options.classes.empty()) {
                std::fprintf(stderr, "autoplay: --classes names no class\n");
                return 2;
            }
        } else if (arg == "--kind") {
            std::string const kind = value("--kind");
            if (!parseKind(kind, options)) {
                std::fprintf(stderr, "autoplay: unknown mission kind %s (real-time, turn-based or pass-and-play)\n",
                             kind.c_str());
                return 2;
            }
        } else if (arg == "--frame-cap") {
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
            if (!parseCount(value("--soak-rounds"), 1, 3, soakRounds)) {
                std::fprintf(stderr, "autoplay: --soak-rounds takes 1 to 3\n");
                return 2;
            }
        } else if (arg == "--slow-frames") {
            slowFrames = true;
        } else if (arg == "--event-log") {
            eventLog = value("--event-log");
        } else if (arg.rfind("--ram=", 0) == 0) {
            documents = arg.substr(6);
        } else {
            std::fprintf(stderr, "autoplay: unknown argument %s\n", arg.c_str());
            usage(stderr);
            return 2;
        }
    }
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

    autoplay::Driver driver(documents);
    if (!driver.Ready()) {
        std::fprintf(stderr, "autoplay: %s\n", driver.Error().c_str());
        return 1;
    }
    if (soakCount > 0)
        return soak(driver, options.seed, soakCount, options.frameCap, soakRounds);
    autoplay::GameResult const game = driver.Play(options);
    printGame(game, slowFrames);
    if (!eventLog.empty() && !writeEventLog(game, eventLog)) {
        std::fprintf(stderr, "autoplay: could not write %s\n", eventLog.c_str());
        return 1;
    }
    return game.finished ? 0 : 1;
}
