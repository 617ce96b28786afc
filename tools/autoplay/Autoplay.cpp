#include "Autoplay.h"

#include "KQAdvancedSettingsWindow.h"
#include "KQAdventureCard.h"
#include "KQAdventureCardsDeck.h"
#include "KQCampaignFile.h"
#include "KQCampaignInfoWindow.h"
#include "KQCampaignNode.h"
#include "KQCampaignNodeStructure.h"
#include "KQCampaignPath.h"
#include "KQCampaignPathStructure.h"
#include "KQCampaignScene.h"
#include "KQCampaignStructure.h"
#include "KQDialogButton.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"
#include "KQDialog.h"
#include "KQDialogMenu.h"
#include "KQMessageWindowScene.h"
#include "KQScriptMissionDecisions.h"
#include "KQBuildingPaPAI.h"
#include "KQBuildingRealAI.h"
#include "KQFlightLane.h"
#include "KQFlightScene.h"
#include "KQFlightSceneEnemiesState.h"
#include "KQFlightSceneMessageStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionDescription.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQPlayerStartInfo.h"
#include "KQShip.h"
#include "KQShipBuildSceneBase.h"
#include "KQShipPart.h"
#include "KQShipPartType.h"
#include "KQShipTokenManager.h"
#include "KQTokenSlot.h"
#include "KQTokens.h"

#include "TEV/TEVAnalytics.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVEventSaver.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVLog.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVState.h"

#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnTypeName.h"
#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnOptions.h"
#include "Kiln/KilnRandom.h"
#include "Kiln/KilnVirtualScreen.h"

#include "s3eCallbacks.h"
#include "s3eConfig.h"
#include "s3eDevice.h"
#include "s3eError.h"
#include "s3eFile.h"
#include "s3eTimer.h"

#include <linux/perf_event.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <tuple>
#include <sstream>
#include <system_error>
#include <typeinfo>
#include <vector>

namespace autoplay {

namespace {

// The virtual clock: milliseconds that move only with the frames (and the pump's sleeps).
uint64_t g_clockMs = 0;
// 2026-01-01 00:00:00 UTC: every game without a screen starts its day there.
constexpr int64_t kEpochUtcMs = 1767225600000;
constexpr float kStepMs = 1000.0f / 60.0f;
// Half a frame: game work above it leaves too little of the frame for the drawing.
constexpr double kSlowFrameSeconds = 0.008;

uint32 virtualTick()
{
    return uint32(g_clockMs);
}

void virtualSleep(uint32 ms)
{
    g_clockMs += ms;
}

// The game's thread's own processor time: the process's clock also counted the audio and
// loader threads, whose work landed in whichever step or frame was open. The kernel's reading
// of it is a system call (about a microsecond here), and it is wanted around every frame and
// every computer step, two or three hundred thousand times a game. Between two of the
// thread's context switches it ran the whole time, so its processor clock moves with the
// monotonic clock, which is read without entering the kernel; a software counter the kernel
// keeps for the thread, mapped into our memory, changes its sequence number at every switch.
// Only a reading that finds it changed asks the kernel again. Where no such counter can be
// opened every reading asks the kernel.
class ThreadClock {
public:
    ThreadClock()
    {
        perf_event_attr attr{};
        attr.size = sizeof attr;
        attr.type = PERF_TYPE_SOFTWARE;
        attr.config = PERF_COUNT_SW_TASK_CLOCK;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        fd_ = int(syscall(SYS_perf_event_open, &attr, 0, -1, -1, PERF_FLAG_FD_CLOEXEC));
        if (fd_ < 0)
            return;
        void* const page = mmap(nullptr, size_t(sysconf(_SC_PAGESIZE)), PROT_READ, MAP_SHARED, fd_, 0);
        if (page == MAP_FAILED) {
            close(fd_);
            fd_ = -1;
            return;
        }
        page_ = static_cast<const volatile perf_event_mmap_page*>(page);
    }
    ~ThreadClock()
    {
        if (page_)
            munmap(const_cast<perf_event_mmap_page*>(page_), size_t(sysconf(_SC_PAGESIZE)));
        if (fd_ >= 0)
            close(fd_);
    }
    ThreadClock(const ThreadClock&) = delete;
    ThreadClock& operator=(const ThreadClock&) = delete;

    double Seconds()
    {
        if (page_ && synced_) {
            uint32_t const before = page_->lock;
            std::atomic_signal_fence(std::memory_order_seq_cst);
            double const now = monotonicSeconds();
            std::atomic_signal_fence(std::memory_order_seq_cst);
            if (before == sequence_ && page_->lock == sequence_)
                return threadBase_ + (now - monotonicBase_);
        }
        // A switch after the sequence is taken shows at the next reading, which asks again.
        if (page_)
            sequence_ = page_->lock;
        std::atomic_signal_fence(std::memory_order_seq_cst);
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        threadBase_ = double(t.tv_sec) + double(t.tv_nsec) / 1e9;
        monotonicBase_ = monotonicSeconds();
        synced_ = true;
        return threadBase_;
    }

private:
    static double monotonicSeconds()
    {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    }

    int fd_ = -1;
    const volatile perf_event_mmap_page* page_ = nullptr;
    uint32_t sequence_ = 0;
    bool synced_ = false;
    double threadBase_ = 0.0, monotonicBase_ = 0.0;
};

// What little each reading still costs is taken out of every span it falls in, so that a span
// holds the game's work.
struct Reading {
    double seconds = 0.0;
    long count = 0;  // the readings made so far, this one included
};
long g_readings = 0;
double g_readingCost = 0.0;

Reading readClock()
{
    thread_local ThreadClock clock;
    return Reading{clock.Seconds(), ++g_readings};
}

// The processor time since the reading: the span from it to a new one holds the cost of one
// whole reading (the end of the first and the start of the new) and of each made between.
double secondsSince(Reading const& from)
{
    Reading const now = readClock();
    return now.seconds - from.seconds - double(now.count - from.count) * g_readingCost;
}

// One reading's cost: the median of the spans between readings made back to back.
void measureReadingCost()
{
    constexpr int kReadings = 501;
    std::vector<double> spans;
    spans.reserve(kReadings - 1);
    Reading last = readClock();
    for (int i = 1; i < kReadings; ++i) {
        Reading const next = readClock();
        spans.push_back(next.seconds - last.seconds);
        last = next;
    }
    std::nth_element(spans.begin(), spans.begin() + spans.size() / 2, spans.end());
    g_readingCost = spans[spans.size() / 2];
}

// The computer players' steps: CPU time summed over every step, and where the open one began.
double g_stepSeconds = 0.0;
Reading g_stepBegan;
int g_stepDepth = 0;

void observeStep(bool begins)
{
    // A step may serve another inside it: only the outermost one counts.
    if (begins) {
        if (g_stepDepth++ == 0)
            g_stepBegan = readClock();
    } else if (g_stepDepth > 0 && --g_stepDepth == 0) {
        g_stepSeconds += secondsSince(g_stepBegan);
    }
}

s3eResult errorModuleInit()
{
    return s3eResult(s3eErrorInit());
}

bool g_platformUp = false;

struct NamedDifficulty {
    KQ::AISettings::EDifficulty value;
    const char* name;
};
constexpr NamedDifficulty kDifficulties[] = {
    {KQ::AISettings::Easy, "easy"}, {KQ::AISettings::Normal, "medium"}, {KQ::AISettings::Hard, "hard"}};

struct NamedCharacter {
    KQ::AIInfo::ECharacter value;
    const char* name;
};
constexpr NamedCharacter kCharacters[] = {{KQ::AIInfo::Basic, "basic"},
                                          {KQ::AIInfo::Rich, "rich"},
                                          {KQ::AIInfo::Safe, "safe"},
                                          {KQ::AIInfo::Angry, "angry"},
                                          {KQ::AIInfo::NoCharacter, "random"}};

}  // namespace

const char* DifficultyName(KQ::AISettings::EDifficulty difficulty)
{
    for (NamedDifficulty const& d : kDifficulties)
        if (d.value == difficulty)
            return d.name;
    return "?";
}

const char* CharacterName(KQ::AIInfo::ECharacter character)
{
    for (NamedCharacter const& c : kCharacters)
        if (c.value == character)
            return c.name;
    return "?";
}

bool ParseDifficulty(const std::string& text, KQ::AISettings::EDifficulty& difficulty)
{
    // "normal" is the same level as "medium".
    if (text == "normal") {
        difficulty = KQ::AISettings::Normal;
        return true;
    }
    for (NamedDifficulty const& d : kDifficulties)
        if (text == d.name) {
            difficulty = d.value;
            return true;
        }
    return false;
}

bool ParseCharacter(const std::string& text, KQ::AIInfo::ECharacter& character)
{
    for (NamedCharacter const& c : kCharacters)
        if (text == c.name) {
            character = c.value;
            return true;
        }
    return false;
}

bool ParseShipClass(const std::string& text, KQ::ShipPlan::Type& type)
{
    static const struct {
        const char* name;
        KQ::ShipPlan::Type type;
    } kClasses[] = {{"I", KQ::ShipPlan::TypeI}, {"II", KQ::ShipPlan::TypeII}, {"III", KQ::ShipPlan::TypeIII}};
    for (auto const& c : kClasses)
        if (text == c.name) {
            type = c.type;
            return true;
        }
    return false;
}

// The game as the driver runs it: a portrait tablet's canvas and a camera without a window,
// and the end of the mission kept for the driver instead of the way back to the menu.
class Game : public KQ::Game {
public:
    Game()
    {
        virtualScreen = new Kiln::VirtualScreen;
        InitVirtualScreen(*virtualScreen);
        virtualScreen->updateFromSurface(768, 1024, Kiln::VirtualScreen::Insets{});
        camera = new Kiln::Camera2D;
        unattended = true;
    }

    void FinishMission() override
    {
        // A campaign's mission goes back to the map, as in the program.
        if (campaign) {
            ++missionsFinished;
            KQ::GameSession* session = KQ::GetZUDezeSession();
            missionPlayers = session ? session->GetPlayersCount() : 0;
            // A journal answer left untaken makes the mission's scripts run as a replay.
            Ptr<KQ::ScriptMissionDecisions> const journal =
                campaignScriptHandler ? campaignScriptHandler->GetScriptDecisions() : nullptr;
            missionEndedReplaying = (session && session->IsLoading()) || (journal && journal->replaying);
            KQ::Game::FinishMission();
            return;
        }
        finished = true;
        if (campaignScript) {
            std::string variables;
            for (auto const& [name, variable] : campaignScript->GetVariables())
                if (variable.set)
                    variables += std::string(name.c_str()) + "=" + std::to_string(variable.value) + " ";
            result.script.variables = variables;
            result.script.specialCondition = campaignScript->specConditionName.c_str();
        }
        if (campaignScriptHandler)
            if (Ptr<KQ::ScriptMissionDecisions> const journal = campaignScriptHandler->GetScriptDecisions())
                result.script.journaled = int(journal->journal.size());
        result.script.randomState = GetRandom().state;
        KQ::GameSession* session = KQ::GetZUDezeSession();
        if (session)
            capture(*session);
        if (session && !saveFinishedAs.empty())
            session->SaveSessionToFile(Kiln::String(saveFinishedAs.c_str()));
        MissionQuitCleanUp();
    }

    void capture(KQ::GameSession& session)
    {
        result.players.clear();
        std::vector<int32_t> totals;
        for (int i = 0; i < session.GetPlayersCount(); ++i) {
            Ptr<KQ::Player> player = session.GetKQPlayer(i);
            if (!player)
                continue;
            PlayerResult row;
            row.id = player->GetID().value;
            row.opponent = player->aiId.c_str();
            for (std::unique_ptr<KQ::AIInfo> const& info : GetAIInfoList().opponents)
                if (info->path == player->aiId) {
                    row.difficulty = info->difficulty;
                    row.character = info->character;
                }
            row.score = player->SumTotalCredits();
            row.flights = flights[row.id];
            // One record per flight that was scored, in the order of the rounds.
            for (int32_t n = 0; n < player->GetNumberOfScoredFlights() && size_t(n) < row.flights.size(); ++n) {
                KQ::PlayerScore record = player->GetScore(n);
                FlightRecord& flight = row.flights[size_t(n)];
                flight.scored = true;
                flight.gaveUp = record.gaveUp;
                flight.lostTiles = record.lostTiles;
                flight.cargoCredits = record.GetCargo(record.flightRules);
            }
            result.players.push_back(row);
        }
        for (PlayerResult& row : result.players) {
            row.place = 1;
            for (PlayerResult const& other : result.players)
                if (other.score > row.score)
                    ++row.place;
        }
        result.winner = -1;
        for (PlayerResult const& row : result.players)
            if (row.place == 1 && (result.winner < 0 || row.id < result.winner))
                result.winner = row.id;
        TEV::EventSaver::EventList const& events = session.GetEventSaver().events;
        result.events = int(events.size());
        result.eventKinds.clear();
        for (Ptr<Kiln::BaseEvent> const& event : events)
            result.eventKinds.emplace_back(event ? event->GetTEVClassName() : "");
        result.eventLog = TEV::EventSaver::WriteEventFile(GetConfigVersion(), int32_t(events.size()),
                                                          int32_t(GetRandom().seed), events);
        result.flightLog.clear();
        readLog(session, result.flightLog, 0);
    }

    // The flight log as far as it went, one entry a line, indented by its level.
    static void readLog(KQ::GameSession& session, std::vector<std::string>& lines, int from)
    {
        if (session.log)
            for (int i = std::max(0, from); i < session.log->GetEntriesCount(); ++i)
                if (Ptr<TEV::LogEntry> entry = session.log->GetEntry(i))
                    lines.push_back(std::string(size_t(std::max(0, int(entry->level))) * 2, ' ') + entry->text.c_str());
    }

    // What the cards before this one left: the log's new lines and every ship.
    void cardRevealed(KQ::FlightScene& scene, KQ::AdventureCard& card)
    {
        KQ::GameSession* session = KQ::GetZUDezeSession();
        if (!session)
            return;
        std::string state = "card " + std::to_string(cardCount++) + " " + card.name.c_str() + "\n";
        std::vector<std::string> lines;
        // A log that started again (a new session) is read from its start.
        if (!session->log || session->log->GetEntriesCount() < logLinesSeen)
            logLinesSeen = 0;
        readLog(*session, lines, logLinesSeen);
        if (session->log)
            logLinesSeen = session->log->GetEntriesCount();
        for (std::string const& line : lines)
            state += "log " + line + "\n";
        std::vector<KQ::Player*> const track = scene.lane ? scene.lane->GetLaneAsVector() : std::vector<KQ::Player*>();
        for (int i = 0; i < session->GetPlayersCount(); ++i) {
            Ptr<KQ::Player> player = session->GetKQPlayer(i);
            if (!player)
                continue;
            long const day = std::find(track.begin(), track.end(), player.Get()) - track.begin();
            state += "player " + std::to_string(player->GetID().value) + " day " +
                     (day < long(track.size()) ? std::to_string(day) : std::string("-")) + " credits " +
                     std::to_string(player->flightCredits);
            KQ::Ship* ship = player->ship.Get();
            if (!ship) {
                state += " no ship\n";
                continue;
            }
            state += ship->resigned ? " resigned\n" : "\n";
            for (Ptr<KQ::ShipSlot> const& cell : ship->slots) {
                KQ::ShipPart const* part = cell ? cell->HeldPart() : nullptr;
                KQ::ShipPartType const* type = part ? part->getType(true) : nullptr;
                // A tile an artifact switched off for the flight is marked.
                if (type)
                    state += " " + std::to_string(cell->index) + ":" + type->name.c_str() +
                             (part->artifacted ? "*/" : "/") + std::to_string(part->rotation);
            }
            state += "\n";
            if (Ptr<KQ::ShipTokenManager> tokens = ship->GetTokenManager()) {
                std::vector<std::string> held;
                for (Ptr<KQ::TokenSlot> const& slot : tokens->slots) {
                    KQ::Token const* token = slot ? slot->token.Get() : nullptr;
                    if (!token)
                        continue;
                    int sub = 0;
                    if (auto const* crew = dynamic_cast<KQ::TokenCrew const*>(token))
                        sub = int(crew->crewType) * 10 + int(crew->blueAlienType);
                    else if (auto const* battery = dynamic_cast<KQ::TokenBattery const*>(token))
                        sub = int(battery->batteryType);
                    else if (auto const* cargo = dynamic_cast<KQ::TokenCargo const*>(token))
                        sub = int(cargo->cargoType);
                    held.push_back(std::to_string(token->GetShipSlotIndex()) + ":" + std::to_string(int(token->kind)) +
                                   "." + std::to_string(sub));
                }
                // The slots' own order is the manager's; the holdings are what must agree.
                std::sort(held.begin(), held.end());
                for (std::string const& h : held)
                    state += " " + h;
                state += "\n";
            }
        }
        result.cardStates.push_back(std::move(state));
    }

    bool finished = false;
    // Set while a campaign is played: missions end on the campaign map.
    bool campaign = false;
    int missionsFinished = 0;
    // The players of the campaign mission that ended last.
    int missionPlayers = 0;
    // The last mission ended while its session still replayed a load.
    bool missionEndedReplaying = false;
    std::string saveFinishedAs;
    GameResult result;
    // Per player id, the flights sampled while the game ran.
    std::map<int32_t, std::vector<FlightRecord>> flights;
    int cardCount = 0;
    int logLinesSeen = 0;
};

namespace {

Game* g_game = nullptr;

void observeCard(KQ::FlightScene& scene, KQ::AdventureCard& card)
{
    if (g_game)
        g_game->cardRevealed(scene, card);
}

}  // namespace

namespace {

// Where a game stands: the scene, the state on top, the round and the phase.
std::string whereItStands(Game& game, int frame)
{
    std::string where = "frame " + std::to_string(frame);
    Ptr<Kiln::BaseScene> scene = game.getCurrentScene();
    where += ", scene ";
    where += scene ? game.currentSceneClassName : "none";
    if (KQ::GameSession* session = KQ::GetZUDezeSession()) {
        TEV::State* state = session->GetCurrentState();
        where += ", state ";
        where += state ? Kiln::ReadableTypeName(typeid(*state)) : "none";
        if (session->IsLoading())
            where += " (loading)";
    }
    if (game.missionHandler)
        where += ", round " + std::to_string(game.missionHandler->currentRound) + " phase " +
                 std::to_string(game.missionHandler->phase);
    return where;
}

// The flight record of the player for the running round, made on first use.
FlightRecord& flightOf(Game& game, int32_t player, int32_t round)
{
    std::vector<FlightRecord>& list = game.flights[player];
    for (FlightRecord& f : list)
        if (f.round == round)
            return f;
    FlightRecord& made = list.emplace_back();
    made.round = round;
    if (game.missionHandler) {
        std::vector<KQ::MissionRound> const& rounds = game.missionHandler->GetMissionDescription().rounds;
        if (size_t(round) < rounds.size())
            made.shipClass = rounds[size_t(round)].shipPlanType;
    }
    return made;
}

// Whether the engine could go onto some empty cell of the ship, in any turn, where it would
// give the ship power: off the lines the artifacts aboard switch off, and a double one only
// with a battery tile aboard or joined to a solar panel.
bool placeable(const KQ::BuildingAI& ai, KQ::ShipPart* engine)
{
    KQ::Ship* const ship = ai.GetShip();
    if (!ship || !engine || !engine->type || !engine->type->IsEngineType())
        return false;
    for (Ptr<KQ::ShipSlot> const& slot : ship->slots)
        if (slot && !slot->HeldPart())
            for (int32_t r = 0; r < 4; ++r)
                if (ai.CanBePlaced(engine, slot.Get(), r) && ai.GivesEnginePowerAt(engine, slot.Get(), r))
                    return true;
    return false;
}

bool onBelt(const KQ::ShipPart* part)
{
    return part && part->faceUp &&
           (part->state == KQ::ShipPart::OnBelt1 || part->state == KQ::ShipPart::OnBelt2 ||
            part->state == KQ::ShipPart::OnBelt3);
}

// While the ships are built: which computer players could have taken an engine that fits.
// Real-time: the engine in hand, or the one tested while it still lies free on the pile.
// Turn-based: an engine on a belt during the player's own turn, with the points to take it.
// An engine another player took first was never the player's to place.
void noteEnginesInHand(Game& game, KQ::GameSession& session, int32_t round)
{
    for (int i = 0; i < session.GetPlayersCount(); ++i) {
        Ptr<KQ::Player> player = session.GetKQPlayer(i);
        if (!player || !player->buildingAI)
            continue;
        KQ::BuildingAI const& ai = *player->buildingAI;
        bool held = false;
        if (auto const* real = dynamic_cast<KQ::BuildingRealAI const*>(&ai)) {
            KQ::ShipPart* const tested = real->currentTest ? real->currentTest->part.Get() : nullptr;
            held = placeable(ai, player->GetPartInHand()) ||
                   (tested && real->currentTest->fits && tested->state == KQ::ShipPart::OnHeap && tested->revealed &&
                    placeable(ai, tested));
        } else if (auto const* turn = dynamic_cast<KQ::BuildingPaPAI const*>(&ai)) {
            if (turn->IsTurnRunning() && turn->points >= turn->DropCost())
                for (Ptr<KQ::ShipPart> const& part : turn->beltParts)
                    held = held || (onBelt(part.Get()) && placeable(ai, part.Get()));
        }
        if (held)
            flightOf(game, player->GetID().value, round).heldPlaceableEngine = true;
    }
}

// The flight's first frame: every ship as it takes off, and the deck it flies into.
void noteTakeOff(Game& game, KQ::FlightScene& scene, KQ::GameSession& session, int32_t round)
{
    bool openSpace = false;
    if (scene.flightDeck)
        for (auto const& card : scene.flightDeck->GetCards())
            if (auto const* adventure = dynamic_cast<KQ::AdventureCard const*>(card.Get()))
                openSpace = openSpace || adventure->type == KQ::AdventureCard::OpenSpace;
    for (int i = 0; i < session.GetPlayersCount(); ++i) {
        Ptr<KQ::Player> player = session.GetKQPlayer(i);
        if (!player || !player->ship)
            continue;
        FlightRecord& flight = flightOf(game, player->GetID().value, round);
        flight.tookOff = true;
        flight.enginePower = player->ship->GetEnginesMinMax().second;
        flight.firepower = player->ship->GetCannonsMinMax().second;
        flight.openSpaceAhead = openSpace;
    }
}

KQ::MissionDescription describe(Game& game, const MissionOptions& options)
{
    KQ::MissionDescription mission;
    mission.name = "Autoplay";
    mission.gameType = options.kind;
    mission.isPassAndPlay = options.passAndPlay;
    for (KQ::ShipPlan::Type type : options.classes) {
        KQ::MissionRound round;
        round.shipPlanType = type;
        round.AddPartsFile(KQ::AdvancedSettingsWindow::GetShipPartsConfigFile());
        round.SetPartsInfos(Kiln::String("default.yaml"));
        mission.AddRound(round);
    }
    bool const turnBased = options.kind == KQ::MissionDescriptionTypes::TurnBased;
    // The characters a seat leaves open are drawn from the seed, apart from the game's
    // generators (which the mission seeds for itself).
    Kiln::Random draw(options.seed ^ 0x5eedu);
    for (Seat const& seat : options.seats) {
        KQ::AIInfo::ECharacter character = seat.character;
        if (character == KQ::AIInfo::NoCharacter)
            character = KQ::AIInfo::ECharacter(Kiln::Random::ToIndex(draw.GetRand(), 4));
        KQ::PlayerStartInfo player;
        player.shipPlans.assign(mission.availableShipPlans.begin(), mission.availableShipPlans.end());
        if (KQ::AIInfo const* ai = game.GetAIInfo(turnBased, seat.difficulty, character)) {
            player.aiId = ai->path;
            player.avatarFile = ai->avatar;
            player.gender = ai->gender;
        }
        mission.players.push_back(player);
    }
    mission.playersCount = int32_t(mission.players.size());
    return mission;
}

void replaceAll(std::string& text, const std::string& what, const std::string& with)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// The game's campaign script becomes the options' script, and its SCRIPT "autoplay" starts.
bool startScript(Game& game, const MissionOptions& options)
{
    bool const turnBased = options.kind == KQ::MissionDescriptionTypes::TurnBased;
    std::string opponents;
    for (Seat const& seat : options.seats) {
        KQ::AIInfo::ECharacter const character =
            seat.character == KQ::AIInfo::NoCharacter ? KQ::AIInfo::Basic : seat.character;
        if (KQ::AIInfo const* ai = game.GetAIInfo(turnBased, seat.difficulty, character))
            opponents += std::string(" AddOpponent ") + ai->idName.c_str() + " ";
    }
    std::string text = options.script;
    replaceAll(text, "{opponents}", opponents);
    replaceAll(text, "{parts}", KQ::AdvancedSettingsWindow::GetShipPartsConfigFile().c_str());
    if (!game.campaignScriptHandler)
        game.campaignScriptHandler = new KQ::CampaignScriptHandler;
    game.campaignScriptHandler->SetMissionStarted(false);
    game.campaignScriptHandler->SetScriptAbleToProcess(true);
    game.campaignScript = std::make_unique<KQ::CampaignScript>(game.campaignScriptHandler.Get());
    // A campaign mission: its decisions are journaled beside its save, and a load replays them
    // into this script rather than the bundle's.
    game.lastUsedMode = KQ::Game::MODE_CAMPAIGN;
    game.campaignScriptsLoaded = true;
    game.customScriptsLoaded = true;
    KQ::CampaignFile file;
    file.OpenForReadFromMemory(text, "autoplay.txt");
    if (!game.campaignScript->LoadFromFile(file) || !game.campaignScript->IsScriptNameValid("autoplay"))
        return false;
    game.campaignScript->RunItem(Kiln::String("autoplay"));
    return true;
}

}  // namespace

void AnswerAsThePlayer(KQ::Game& game)
{
    KQ::CampaignScriptHandler* handler = game.campaignScriptHandler.Get();
    if (KQ::Dialog* dialog = handler ? handler->GetDialogIfAny() : nullptr) {
        Ptr<KQ::Dialog> const held(dialog);
        if (dialog->IsMenuShown()) {
            KQ::DialogMenu const* menu = dialog->GetMenu();
            if (!menu || !menu->IsBusy())
                dialog->OnButtonTapped(0);
        } else if (dialog->IsBusy()) {
            dialog->onTap(0.0f, 0.0f);
        }
    }
    if (game.GetMessageWindow().shown && !game.AnswerMessageWindow(0))
        if (Ptr<KQ::MessageWindowScene> const window = game.messageWindow)
            window->Close();
    // The map's summary of the mission just flown: read, and continued.
    if (auto* map = dynamic_cast<KQ::CampaignScene*>(game.getCurrentScene().Get()); map && map->IsMissionSummaryShown())
        map->OnButtonTapped(KQ::CampaignInfoWindow::kFirstActionId);
}

Driver::Driver(const std::string& folder)
{
    if (g_platformUp) {
        error = "a driver is running already";
        return;
    }
    documents = folder;
    if (documents.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "skeldon-autoplay-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            error = "no temporary documents folder";
            return;
        }
        documents = pattern;
        ownsDocuments = true;
    }
    std::error_code failed;
    std::filesystem::create_directories(documents, failed);
    if (char const* home = std::getenv("SKELDON_HOME"))
        previousHome = home;
    setenv("SKELDON_HOME", documents.c_str(), 1);
    homeSet = true;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("S3E_QUIET", "1", 0);

    g_clockMs = 100000;
    s3eTimerSetTickSource_internal(&virtualTick);
    s3eDeviceSetSleepHook_internal(&virtualSleep);
    if (!s3eDeviceBringUp_internal("DEVICE", s3eDeviceInit, S3E_DEVICE_INIT_DEVICE) ||
        !s3eDeviceBringUp_internal("FILE", s3eFileInit, S3E_DEVICE_INIT_FILE) ||
        !s3eDeviceBringUp_internal("TIMER", s3eTimerInit, S3E_DEVICE_INIT_TIMER) ||
        !s3eDeviceBringUp_internal("CONFIG", s3eConfigInit, S3E_DEVICE_INIT_CONFIG) || !s3eExecSetupPaths() ||
        !s3eDeviceBringUp_internal("CALLBACKS", s3eCallbacksInit, S3E_DEVICE_INIT_CALLBACKS) ||
        !s3eDeviceBringUp_internal("ERROR", errorModuleInit, S3E_DEVICE_INIT_ERROR)) {
        error = "the platform did not come up";
        s3eDeviceTerminate();
        s3eTimerSetTickSource_internal(nullptr);
        s3eDeviceSetSleepHook_internal(nullptr);
        return;
    }
    g_platformUp = true;
    ownsPlatform = true;
    // As start-up does once the settings are read: file names keep their letter case.
    s3eFileReadConfig();

    game = new Game;
    game->LoadConfig("rom://config");
    game->SetOptions(new Kiln::Options("options"));
    game->LoadGameData();
    game->ChangeLanguage(Kiln::String("EN"));
    if (!game->CanStartMission()) {
        error = "the game's data did not load (is the bundle beside the program?)";
        return;
    }
    ready = true;
}

Driver::~Driver()
{
    if (game) {
        game->SetMainScene(nullptr);
        game->ClearScenes();
        game->MissionQuitCleanUp();
        game = nullptr;
    }
    if (ownsPlatform) {
        s3eDeviceTerminate();
        s3eTimerSetTickSource_internal(nullptr);
        s3eDeviceSetSleepHook_internal(nullptr);
        g_platformUp = false;
    }
    if (homeSet && previousHome)
        setenv("SKELDON_HOME", previousHome->c_str(), 1);
    else if (homeSet)
        unsetenv("SKELDON_HOME");
    if (ownsDocuments) {
        std::error_code ignored;
        std::filesystem::remove_all(documents, ignored);
    }
}

namespace {

// A player saves in flight, leaves, and loads the game again: what failed, or null. A
// campaign mission is left as a closed game leaves it, with nothing but the files its
// autosave and the campaign's wrote as they went, and loaded by the menu's own path.
const char* saveAndLoadInFlight(Game& game, const Kiln::String& name)
{
    KQ::GameSession* session = KQ::GetZUDezeSession();
    // A scripted mission played alone has no campaign behind it, and so no campaign files to
    // come back from: it is saved and loaded as any game.
    bool const campaign = game.missionHandler && game.missionHandler->missionMode == 1 && game.campaignStructure;
    Kiln::String const file = campaign ? game.missionHandler->GetAutoSaveName() : name;
    if (!session || (!campaign && !session->SaveSessionToFile(name)))
        return "the game could not be saved in flight";
    game.SetMainScene(nullptr);
    game.MissionQuitCleanUp();
    if (campaign) {
        // Nothing of the campaign is kept in memory: the world, the script and its journal
        // come from the files, as in a program started again.
        game.campaignStructure = nullptr;
        game.campaignScriptHandler = new KQ::CampaignScriptHandler;
        game.RemoveScripts();
        game.SetCampaignMissionLoadCheck();
    }
    if (!game.LoadGameFromFile(file))
        return "the game saved in flight did not load";
    return nullptr;
}

// Every fight with an enemy, and the cannon power the player fires at it.
void observeFight(KQ::Player& player, float firepower, int32_t strength)
{
    // A load replays the fights before the save: they were counted as they were fought.
    KQ::GameSession const* session = KQ::GetZUDezeSession();
    if (!g_game || !g_game->missionHandler || (session && session->IsLoading()))
        return;
    FlightRecord& flight = flightOf(*g_game, player.GetID().value, int32_t(g_game->missionHandler->currentRound));
    ++flight.fights;
    flight.fightsWon +=
        KQ::FlightScene::EnemiesState::Compare(firepower, strength) == KQ::FlightScene::EnemiesState::Win ? 1 : 0;
    flight.shotsFired += firepower;
}

void stopObserving()
{
    TEV::State::playerStepObserver = nullptr;
    KQ::FlightScene::cardRevealObserver = nullptr;
    KQ::FlightScene::EnemiesState::fightObserver = nullptr;
    g_game = nullptr;
}

}  // namespace

int FirstDifferingCard(const GameResult& a, const GameResult& b, std::string& difference)
{
    size_t const common = std::min(a.cardStates.size(), b.cardStates.size());
    for (size_t i = 0; i < common; ++i) {
        if (a.cardStates[i] == b.cardStates[i])
            continue;
        std::istringstream one(a.cardStates[i]);
        std::istringstream two(b.cardStates[i]);
        std::string first;
        std::string second;
        std::string head;
        for (bool more = true; more;) {
            bool const gotOne = bool(std::getline(one, first));
            bool const gotTwo = bool(std::getline(two, second));
            if (head.empty())
                head = gotOne ? first : second;
            more = gotOne || gotTwo;
            if (!gotOne)
                first = "(nothing)";
            if (!gotTwo)
                second = "(nothing)";
            if (first != second)
                break;
        }
        difference = head + ": \"" + first + "\" against \"" + second + "\"";
        return int(i);
    }
    if (a.cardStates.size() != b.cardStates.size()) {
        difference = "one game revealed " + std::to_string(a.cardStates.size()) + " cards, the other " +
                     std::to_string(b.cardStates.size());
        return int(common);
    }
    return -1;
}

GameResult Driver::Play(const MissionOptions& options)
{
    return run(options, false, std::string(), -1);
}

GameResult Driver::Replay(const std::string& saveName, int frameCap, int keepEvents)
{
    MissionOptions options;
    options.frameCap = frameCap;
    return run(options, true, saveName, keepEvents);
}

GameResult Driver::run(const MissionOptions& options, bool loadSaved, const std::string& saveName, int keepEvents)
{
    GameResult result;
    if (!ready) {
        result.stoppedAt = error;
        return result;
    }
    game->finished = false;
    game->result = GameResult();
    game->flights.clear();
    game->saveFinishedAs = options.saveFinishedAs;
    game->cardCount = 0;
    game->logLinesSeen = 0;
    g_game = game.Get();
    KQ::FlightScene::cardRevealObserver = &observeCard;
    g_stepSeconds = 0.0;
    g_stepDepth = 0;
    TEV::State::playerStepObserver = &observeStep;
    KQ::FlightScene::EnemiesState::fightObserver = &observeFight;
    measureReadingCost();
    Reading const cpuStart = readClock();
    double longestReplay = 0.0;
    int replayFrames = 0;
    // Every game starts its day at the same moment, so that its moves carry the same times.
    s3eTimerSetUTC_internal(kEpochUtcMs);
    if (loadSaved) {
        game->missionSeed.reset();
        // A scripted mission replays from the script's fresh state, as a restarted game has it.
        if (game->campaignScript)
            game->campaignScript->Reset();
        Reading const readStart = readClock();
        TEV::EventSession* session = game->LoadGameFromFile(Kiln::String(saveName.c_str()));
        // The file is read in the frame of the player's tap: a frame of the replay of its own.
        longestReplay = secondsSince(readStart);
        if (!session) {
            result.stoppedAt = "the saved game " + saveName + " did not load";
            stopObserving();
            return result;
        }
        if (keepEvents >= 0)
            session->GetEventSaver().EraseEventsFromIndex(keepEvents - 1);
    } else if (!options.script.empty()) {
        game->missionSeed = options.seed;
        if (!startScript(*game, options)) {
            result.stoppedAt = "the mission's script did not load";
            stopObserving();
            return result;
        }
    } else {
        game->missionSeed = options.seed;
        game->RunMission(describe(*game, options));
    }
    int frame = 0;
    int flightFrames = 0;
    bool reloaded = false;
    double longest = 0.0;
    double longestLoad = 0.0;
    std::string longestAt;
    double longestFlight = 0.0;
    std::string longestFlightAt;
    int slowFrames = 0;
    std::vector<std::pair<double, std::string>> slowFrameList;
    int32_t tookOffRound = -1;
    // Each turn-based computer player's frames on turn so far (by session index).
    std::vector<int> turnFrames;
    int longestTurn = 0;
    std::string longestTurnAt;
    for (; frame < options.frameCap && !game->finished; ++frame) {
        if (KQ::GameSession* session = KQ::GetZUDezeSession()) {
            turnFrames.resize(size_t(std::max(0, session->GetPlayersCount())), 0);
            for (size_t i = 0; i < turnFrames.size(); ++i) {
                Ptr<KQ::Player> const player = session->GetKQPlayer(int(i));
                auto const* turn = player ? dynamic_cast<KQ::BuildingPaPAI const*>(player->buildingAI.Get()) : nullptr;
                if (turn && turn->IsTurnRunning() && turn->intention != KQ::BuildingPaPAI::Finished) {
                    ++turnFrames[i];
                    continue;
                }
                if (turnFrames[i] > longestTurn) {
                    longestTurn = turnFrames[i];
                    longestTurnAt = whereItStands(*game, frame);
                }
                turnFrames[i] = 0;
            }
        }
        // What the ships were built with and take off with, watched between frames.
        if (KQ::GameSession* session = KQ::GetZUDezeSession(); session && game->missionHandler) {
            auto const round = int32_t(game->missionHandler->currentRound);
            Kiln::BaseScene* const scene = game->getCurrentScene().Get();
            if (auto* flight = dynamic_cast<KQ::FlightScene*>(scene); flight && round != tookOffRound) {
                noteTakeOff(*game, *flight, *session, round);
                tookOffRound = round;
            } else if (frame % 4 == 0 && dynamic_cast<KQ::ShipBuildSceneBase*>(scene)) {
                noteEnginesInHand(*game, *session, round);
            }
        }
        Kiln::BaseScene const* const sceneBefore = game->getCurrentScene().Get();
        TEV::EventSession const* const sessionBefore = TEV::GetEventSession();
        bool const replaying = sessionBefore && sessionBefore->IsLoading();
        Reading const t0 = readClock();
        // The frame's network step applies the session's queued events, as in the program.
        game->update(kStepMs);
        double const took = secondsSince(t0);
        if (replaying) {
            longestReplay = std::max(longestReplay, took);
            ++replayFrames;
        }
        AnswerAsThePlayer(*game);
        // A frame that builds a scene runs behind the loading screen: it is not a frame of play.
        if (game->getCurrentScene().Get() != sceneBefore) {
            longestLoad = std::max(longestLoad, took);
        } else {
            bool const flight = dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get()) != nullptr;
            if (took > kSlowFrameSeconds) {
                ++slowFrames;
                slowFrameList.emplace_back(took * 1000.0, whereItStands(*game, frame));
            }
            if (took > longest) {
                longest = took;
                longestAt = whereItStands(*game, frame);
            }
            if (flight && took > longestFlight) {
                longestFlight = took;
                longestFlightAt = whereItStands(*game, frame);
            }
        }
        // 17, 17 and 16 ms: 50 ms every 3 frames, so that the clock keeps to 60 frames a second.
        g_clockMs += frame % 3 == 2 ? 16u : 17u;
        if (options.saveInRound < 0 || reloaded || !game->missionHandler ||
            game->missionHandler->currentRound != uint64_t(options.saveInRound) ||
            !dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get()))
            continue;
        if (++flightFrames < options.saveAfterFlightFrames)
            continue;
        if (char const* failed = saveAndLoadInFlight(*game, Kiln::String("autoplay-in-flight"))) {
            result.stoppedAt = failed;
            stopObserving();
            return result;
        }
        // The load plays the cards before the save again: the states start over with it.
        game->result.cardStates.clear();
        game->cardCount = 0;
        game->logLinesSeen = 0;
        reloaded = true;
    }
    result = game->result;
    result.finished = game->finished;
    result.frames = frame;
    result.reloaded = reloaded;
    result.cpuSeconds = secondsSince(cpuStart);
    stopObserving();
    result.computerStepSeconds = g_stepSeconds;
    for (int frames : turnFrames)
        if (frames > longestTurn) {
            longestTurn = frames;
            longestTurnAt = whereItStands(*game, frame);
        }
    result.longestComputerTurnFrames = longestTurn;
    result.longestComputerTurnAt = longestTurnAt;
    result.longestFrameMs = longest * 1000.0;
    result.longestFrameAt = longestAt;
    result.longestLoadFrameMs = longestLoad * 1000.0;
    result.longestReplayFrameMs = longestReplay * 1000.0;
    result.replayFrames = replayFrames;
    result.slowFrames = slowFrames;
    result.slowFrameList = std::move(slowFrameList);
    result.longestFlightFrameMs = longestFlight * 1000.0;
    result.longestFlightFrameAt = longestFlightAt;
    if (!game->finished) {
        result.stoppedAt = whereItStands(*game, frame);
        game->SetMainScene(nullptr);
        game->MissionQuitCleanUp();
    }
    return result;
}

namespace {

KQ::CampaignScene* campaignMap(Game& game)
{
    return dynamic_cast<KQ::CampaignScene*>(game.getCurrentScene().Get());
}

// Nothing runs on the map and nothing waits for the player.
bool mapIdle(Game& game)
{
    KQ::CampaignScriptHandler* handler = game.campaignScriptHandler.Get();
    return campaignMap(game) && !game.missionHandler && game.campaignScript && !game.campaignScript->IsRunning() &&
           !(handler && (handler->GetDialogIfAny() || handler->IsNodeScriptPending())) &&
           !game.GetMessageWindow().shown && !campaignMap(game)->IsMissionSummaryShown();
}

std::string fileBytes(const Kiln::String& path)
{
    std::ifstream in(Kiln::File::getRealPath(path.c_str()).c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string setVariables(const KQ::CampaignScript& script)
{
    std::string out;
    for (auto const& [name, variable] : script.GetVariables())
        if (variable.set)
            out += std::string(name.c_str()) + "=" + std::to_string(variable.value) + " ";
    return out;
}

// A move on the map: a flight, or a shuttle ride to a station.
struct MapMove {
    Ptr<KQ::CampaignPathStructure> flight;
    Kiln::String shuttleTo;
};

// The next move of the cheapest way that flies every flight on the map not flown yet, or as
// many of them as any way can: a flight costs a mission, flown again or not, a shuttle ride
// (while shuttles fly and the credits pay for it) next to nothing, and a flight flown once
// (UNIQUE) leaves the map once flown. The map shows only the flights its stations have
// brought onto it, so the way is planned again after each move. Nothing when no way flies
// another flight.
MapMove nextMove(const KQ::CampaignStructure& world, const std::set<std::string>& flown)
{
    if (!world.currNode)
        return {};
    std::vector<Ptr<KQ::CampaignPathStructure>> paths;
    for (Ptr<KQ::CampaignPathStructure> const& path : world.paths)
        if (path)
            paths.push_back(path);
    // Each flight not flown yet is a bit of the state, with the station the player is on.
    std::vector<int> bit(paths.size(), -1);
    int bits = 0;
    for (size_t i = 0; i < paths.size() && bits < 20; ++i)
        if (!flown.count(paths[i]->name.c_str()))
            bit[i] = bits++;
    struct Edge {
        Kiln::String to;
        int path = -1;  // the flight, or -1 for a shuttle
        int cost = 0;
    };
    auto edges = [&](const Kiln::String& station) {
        std::vector<Edge> out;
        for (size_t i = 0; i < paths.size(); ++i)
            if (paths[i]->source == station)
                out.push_back({paths[i]->destination, int(i), 100});
        auto const here = world.nodes.find(station);
        if (world.shuttlesAvailable && here != world.nodes.end() && here->second)
            for (KQ::ShuttleInfo const& shuttle : here->second->shuttles) {
                auto const there = world.nodes.find(shuttle.node);
                if (shuttle.node != station && there != world.nodes.end() && there->second && there->second->isKnown &&
                    shuttle.cost <= world.credits)
                    out.push_back({shuttle.node, -1, 1});
            }
        return out;
    };
    using State = std::pair<Kiln::String, uint32_t>;
    uint32_t const all = (1u << bits) - 1u;
    State const start{world.currNode->name, all};
    std::map<State, int> cost{{start, 0}};
    std::map<State, std::pair<State, Edge>> cameBy;
    // Cheapest first; among equals, the one reached first.
    std::set<std::tuple<int, int, State>> open{{0, 0, start}};
    int order = 0;
    State best = start;
    while (!open.empty()) {
        auto const [c, seq, state] = *open.begin();
        open.erase(open.begin());
        if (c > cost[state])
            continue;
        int const left = std::popcount(state.second);
        int const bestLeft = std::popcount(best.second);
        if (left < bestLeft || (left == bestLeft && c < cost[best]))
            best = state;
        for (Edge const& e : edges(state.first)) {
            uint32_t mask = state.second;
            if (e.path >= 0 && bit[size_t(e.path)] >= 0) {
                uint32_t const b = 1u << bit[size_t(e.path)];
                bool const once = paths[size_t(e.path)]->missionType == KQ::CampaignPathStructure::MISSION_UNIQUE;
                if (once && !(mask & b))
                    continue;
                mask &= ~b;
            }
            State const next{e.to, mask};
            auto const known = cost.find(next);
            if (known != cost.end() && known->second <= c + e.cost)
                continue;
            cost[next] = c + e.cost;
            cameBy[next] = {state, e};
            open.insert({c + e.cost, ++order, next});
        }
    }
    if (best == start)
        return {};
    State at = best;
    while (cameBy.at(at).first != start)
        at = cameBy.at(at).first;
    Edge const& first = cameBy.at(at).second;
    if (first.path >= 0)
        return {paths[size_t(first.path)], Kiln::String()};
    return {nullptr, first.to};
}

// The player taps the flight's ship on the map, then its start button.
bool startFlight(KQ::CampaignScene& map, const Ptr<KQ::CampaignPathStructure>& flight)
{
    Kiln::TapGestureEvent tap;
    for (Ptr<KQ::CampaignPath> const& view : map.GetPathViews()) {
        if (!view || view->structure != flight || !view->arrow)
            continue;
        if (!map.ProcessGesture(view->arrow.Get(), &tap) || !map.GetInfoWindow())
            return false;
        KQ::CampaignInfoWindow const& window = *map.GetInfoWindow();
        for (size_t i = 0; i < window.buttonViews.size(); ++i)
            if (window.buttonViews[i] && window.buttonViews[i]->GetScriptName() == flight->button.script) {
                map.OnButtonTapped(KQ::CampaignInfoWindow::kFirstActionId + int(i));
                return true;
            }
        return false;
    }
    return false;
}

// The campaign waypoints the game reports, in order.
class WaypointRecorder : public TEV::IAnalytics {
public:
    void StartSession(bool) override {}
    void EndSession(bool) override {}
    void TagEvent(const char* name, const Params& params) override
    {
        auto const waypoint = params.find(Kiln::String("Waypoint"));
        if (std::string(name) == "CampWaypointReached" && waypoint != params.end())
            waypoints.emplace_back(waypoint->second.c_str());
    }
    void TagEvent(const char*) override {}
    std::vector<std::string> waypoints;
};

// The player taps the station, then the first button of its window that `wanted` takes.
template <typename Wanted>
bool tapStationButton(KQ::CampaignScene& map, const Kiln::String& station, Wanted wanted)
{
    Kiln::TapGestureEvent tap;
    KQ::CampaignNode* view = map.GetNodeView(station);
    if (!view || !map.ProcessGesture(view, &tap) || !map.GetInfoWindow())
        return false;
    KQ::CampaignInfoWindow const& window = *map.GetInfoWindow();
    for (size_t i = 0; i < window.buttonViews.size(); ++i) {
        KQ::DialogButton const* button = window.buttonViews[i].Get();
        if (button && wanted(*button)) {
            map.OnButtonTapped(KQ::CampaignInfoWindow::kFirstActionId + int(i));
            return true;
        }
    }
    return false;
}

// The station's button with this caption.
bool tapStationButton(KQ::CampaignScene& map, const Kiln::String& station, const Kiln::String& caption)
{
    return tapStationButton(map, station, [&](const KQ::DialogButton& button) {
        return button.GetCaptionLabel() && caption == Kiln::String(button.GetCaptionLabel()->GetText());
    });
}

// A ride to the station: its window's shuttle button, as the player buys it.
bool takeShuttle(KQ::CampaignScene& map, const Kiln::String& station)
{
    return tapStationButton(map, station, [&](const KQ::DialogButton& button) {
        return button.GetKind() == KQ::DialogButton::KIND_SHUTTLE && button.GetShuttleDestination() == station;
    });
}

}  // namespace

CampaignResult Driver::PlayCampaign(const CampaignOptions& options)
{
    CampaignResult result;
    if (!ready) {
        result.stoppedAt = error;
        return result;
    }
    // One pilot, whose campaign starts from nothing: an earlier run's saves go.
    if (!game->GetActiveProfile()) {
        Ptr<TEV::Profiles> const profiles = new TEV::Profiles;
        Ptr<TEV::Profile> const pilot = new TEV::Profile(Kiln::String("Pilot"));
        profiles->AddProfile(pilot.Get(), true);
        game->SetProfiles(profiles);
    }
    std::error_code ignored;
    std::filesystem::remove_all(Kiln::File::getRealPath(game->GetCampaignSaveFolder().c_str()).c_str(), ignored);
    if (!game->campaignScriptHandler)
        game->campaignScriptHandler = new KQ::CampaignScriptHandler;
    game->campaignScriptHandler->SetMissionStarted(false);
    game->campaignScriptHandler->SetScriptAbleToProcess(true);
    game->campaignStructure = nullptr;
    game->RemoveScripts();
    game->campaign = true;
    game->missionsFinished = 0;
    game->lastUsedMode = KQ::Game::MODE_CAMPAIGN;
    s3eTimerSetUTC_internal(kEpochUtcMs);
    WaypointRecorder waypoints;
    game->GetAnalytics().SetSink(&waypoints);
    struct Unhook {
        KQ::Game& game;
        ~Unhook()
        {
            game.GetAnalytics().SetSink(nullptr);
            game.unattendedPilot = Kiln::String();
        }
    } const unhook{*game};
    if (!options.pilot.empty()) {
        KQ::AIInfo const* pilot = game->GetAIInfo(Kiln::String(options.pilot.c_str()), true);
        if (!pilot) {
            result.stoppedAt = "no opponent is named " + options.pilot;
            return result;
        }
        game->unattendedPilot = pilot->path;
    }

    int frame = 0;
    // The clock's 17, 17 and 16 ms count from the mission's start: the real-time build's
    // windows are clock milliseconds, so a mission that began a frame later in the cycle (the
    // frames of a campaign opened again, of a load in flight) would build differently.
    int missionFrame = 0;
    // Answer menus the player was shown, counted as they open.
    int menus = 0;
    bool menuShown = false;
    auto step = [&] {
        game->update(kStepMs);
        KQ::Dialog* dialog = game->campaignScriptHandler ? game->campaignScriptHandler->GetDialogIfAny() : nullptr;
        bool const menu = dialog && dialog->IsMenuShown();
        menus += menu && !menuShown ? 1 : 0;
        menuShown = menu;
        AnswerAsThePlayer(*game);
        g_clockMs += missionFrame % 3 == 2 ? 16u : 17u;
        ++missionFrame;
        ++frame;
    };
    // Frames until the map stands idle; false when it does not within the cap.
    auto untilIdle = [&](int cap) {
        for (int i = 0; i < cap; ++i) {
            if (mapIdle(*game))
                return true;
            step();
        }
        return mapIdle(*game);
    };
    auto stop = [&](const std::string& why) {
        result.stoppedAt = why + " (frame " + std::to_string(frame) + ")";
        result.waypoints = waypoints.waypoints;
        game->campaign = false;
        if (game->campaignScript)
            result.variables = setVariables(*game->campaignScript);
        return result;
    };

    game->StartCampaign();
    // A few frames more once idle: the map's first frames run the queued station script.
    for (int i = 0; i < 10; ++i)
        step();
    std::set<std::string> flown;
    std::set<std::string> pressed;
    Kiln::String const saveName("autoplay-campaign");
    // The game closed on the map: only the autosave is left. Opened again, the campaign's
    // entry loads it.
    auto closeAndOpenAgain = [&] {
        game->campaignStructure = nullptr;
        game->campaignScriptHandler = new KQ::CampaignScriptHandler;
        game->RemoveScripts();
        game->StartCampaign();
        for (int i = 0; i < 10; ++i)
            step();
        result.resumed = true;
    };
    // The shuttle rides taken since the last flight, and all of them.
    std::vector<std::string> rides;
    int ridden = 0;
    for (int mission = 0;;) {
        if (!untilIdle(60 * 60))
            return stop("the map did not come to rest");
        KQ::CampaignStructure* world = game->campaignStructure.Get();
        if (!world || !world->currNode)
            return stop("no campaign on the map");
        // Every button of the station is tried once, in the order of their ids: its
        // conversation, or what it gives.
        for (int tries = 0; tries < 32; ++tries) {
            std::string key;
            Kiln::String caption;
            for (auto const& [id, button] : world->currNode->buttons) {
                std::string const name = std::string(world->currNode->name.c_str()) + "/" + id.c_str();
                if (!button.isShuttle && !pressed.count(name)) {
                    key = name;
                    caption = button.caption;
                    break;
                }
            }
            if (key.empty())
                break;
            pressed.insert(key);
            if (!tapStationButton(*campaignMap(*game), world->currNode->name, caption))
                return stop("the button " + key + " did not start");
            if (!untilIdle(60 * 60))
                return stop("the button " + key + " did not come to rest");
            world = game->campaignStructure.Get();
            if (!world || !world->currNode)
                return stop("no campaign on the map");
        }
        if (world->currNode->name == Kiln::String(options.lastStation.c_str()))
            break;
        if (mission >= options.maxMissions)
            return stop("more than " + std::to_string(options.maxMissions) + " missions");
        MapMove const move = nextMove(*world, flown);
        if (!move.flight && move.shuttleTo.isEmpty())
            return stop(std::string("no flight left at ") + world->currNode->name.c_str());
        if (!move.flight) {
            std::string const ride =
                std::string(world->currNode->name.c_str()) + ">" + std::string(move.shuttleTo.c_str());
            if (rides.size() >= 8)
                return stop("shuttle rides without a flight: " + ride);
            if (!takeShuttle(*campaignMap(*game), move.shuttleTo))
                return stop("the shuttle " + ride + " was not offered");
            if (!untilIdle(60 * 60))
                return stop("the shuttle " + ride + " did not come to rest");
            world = game->campaignStructure.Get();
            if (!world || !world->currNode || world->currNode->name != move.shuttleTo)
                return stop("the shuttle " + ride + " did not take the player there");
            rides.push_back(ride);
            if (ridden++ == options.resumeAfterRide)
                closeAndOpenAgain();
            continue;
        }
        Ptr<KQ::CampaignPathStructure> const flight = move.flight;
        flown.insert(flight->name.c_str());
        game->missionSeed = options.seed * 1000u + uint32_t(mission);
        int const finishedBefore = game->missionsFinished;
        int const menusBefore = menus;
        int menusAtReload = 0;
        missionFrame = 0;
        if (!startFlight(*campaignMap(*game), flight))
            return stop(std::string("the flight ") + flight->name.c_str() + " did not start");
        int flightFrames = 0;
        bool reloaded = false;
        int reloads = 0;
        std::string reloadedAt;
        bool flying = false;
        std::string condition;
        std::string landingRule;
        std::vector<std::string> flightScripts;
        TEV::State const* scriptState = nullptr;
        int cap = options.missionFrameCap;
        for (; cap > 0 && !(game->missionsFinished > finishedBefore && mapIdle(*game)); --cap) {
            step();
            // The flight hands the campaign's script a moment of its own.
            KQ::GameSession const* session = KQ::GetZUDezeSession();
            auto const* running =
                session ? dynamic_cast<KQ::FlightScene::CampaignScriptState const*>(session->GetCurrentState())
                        : nullptr;
            if (running && running != scriptState)
                flightScripts.emplace_back(running->GetItem().c_str());
            scriptState = running;
            if (!flying && dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get()) && game->campaignScript) {
                flying = true;
                condition = game->campaignScript->specConditionName.c_str();
                landingRule = game->campaignScript->landingRule.c_str();
            }
            if ((mission != options.reloadInMission && !options.reloadInEveryMission) ||
                reloads >= options.reloadsInMission || !dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get()))
                continue;
            // The next one comes once the last load's replay has caught up.
            if (session && session->IsLoading())
                continue;
            if (++flightFrames < options.reloadAfterFlightFrames)
                continue;
            if (options.reloadWhen && !options.reloadWhen(*game))
                continue;
            if (session && session->GetCurrentState()) {
                auto const& state = *session->GetCurrentState();
                reloadedAt = typeid(state).name();
            }
            if (options.leaveInFlight) {
                result.leftInFlight = true;
                return stop("left in flight of " + std::string(flight->name.c_str()) + " at " + reloadedAt);
            }
            if (char const* failed = saveAndLoadInFlight(*game, Kiln::String("autoplay-campaign-in-flight")))
                return stop(failed);
            menusAtReload = menus;
            reloaded = true;
            ++reloads;
            flightFrames = 0;
            result.reloadedInMission = true;
        }
        if (cap <= 0)
            return stop(std::string("the mission of ") + flight->name.c_str() +
                        " did not end: " + whereItStands(*game, frame));
        CampaignStep done;
        done.flight = flight->name.c_str();
        done.menus = menus - menusBefore;
        done.players = game->missionPlayers;
        done.condition = condition;
        done.landingRule = landingRule;
        done.flightScripts = std::move(flightScripts);
        if (reloaded)
            result.menusAfterReload = menus - menusAtReload;
        done.won = game->missionWon;
        done.endedReplaying = game->missionEndedReplaying;
        done.reloadedAt = reloadedAt;
        world = game->campaignStructure.Get();
        if (!world)
            return stop("the mission left no campaign");
        done.station = world->currNode ? world->currNode->name.c_str() : "";
        done.credits = world->credits;
        if (options.saveAndLoadAfterEachMission) {
            game->SaveCampaign(saveName);
            Kiln::String const base = game->GetCampaignSaveFolder() + saveName;
            done.worldState = fileBytes(base + Kiln::String(".ccamp"));
            done.scriptState = fileBytes(base + Kiln::String(".script"));
            if (!game->LoadCampaign(saveName))
                return stop("the campaign saved after " + done.flight + " did not load");
        }
        done.rides = std::move(rides);
        rides.clear();
        result.steps.push_back(std::move(done));
        if (mission++ == options.resumeAfterMission)
            closeAndOpenAgain();
    }
    game->SaveCampaign(saveName);
    Kiln::String const base = game->GetCampaignSaveFolder() + saveName;
    result.worldState = fileBytes(base + Kiln::String(".ccamp"));
    result.scriptState = fileBytes(base + Kiln::String(".script"));
    result.finished = true;
    result.station = options.lastStation;
    result.waypoints = waypoints.waypoints;
    game->campaign = false;
    result.variables = setVariables(*game->campaignScript);
    return result;
}

}  // namespace autoplay
