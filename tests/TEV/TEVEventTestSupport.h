// What the event-session tests share: a game move of the tests' own whose application
// changes a small model (a log of values and random draws, components it builds, a
// sub-state it opens), a session that keeps that model, and a state whose answers and
// calls the tests set and count.
#ifndef SKELDON_TESTS_TEV_EVENT_TEST_SUPPORT_H
#define SKELDON_TESTS_TEV_EVENT_TEST_SUPPORT_H

#include "TEVTestGame.h"

#include "TEV/TEVComponent.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVFrameworkEvents.h"
#include "TEV/TEVPlayer.h"
#include "TEV/TEVState.h"

#include "Kiln/KilnBaseEventFactory.h"
#include "Kiln/KilnBaseEventManager.h"
#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Serialization/KilnSerializeField.h"

#include <functional>
#include <string>
#include <vector>

namespace TEV::test {

const Kiln::EventType kTestMoveType = 499001;

class TestMoveEvent : public BaseGameEvent {
public:
    explicit TestMoveEvent(Kiln::TEVApp app = Kiln::TEVApp_All, int32_t v = 0) : BaseGameEvent(app, kTestMoveType)
    {
        value = v;
    }
    void Receive(Kiln::GameSession* session) override;
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override
    {
        if (Kiln::SerializationResult r = BaseGameEvent::Serialize(s))
            return r;
        if (Kiln::SerializationResult r = s.formatter->DelimMapping())
            return r;
        return Kiln::SerializeField(s, "value", value);
    }
    bool IsEqual(Kiln::BaseEvent* other) override
    {
        auto* o = dynamic_cast<TestMoveEvent*>(other);
        return BaseGameEvent::IsEqual(other) && o && o->value == value;
    }
    int32_t value = 0;
};

inline const bool kTestMoveRegistered = Kiln::BaseEventFactory::GetInstance()->RegisterEvent(
    Kiln::TEVApp_1, kTestMoveType, Kiln::CreateNewEvent<Kiln::TEVApp_1, TestMoveEvent>);

class ScriptedState : public State {
public:
    explicit ScriptedState(EventSession* session = nullptr, bool interactive = true)
        : State(session), interactive(interactive)
    {
    }
    bool IsInteractive() override { return interactive; }
    void Init() override
    {
        State::Init();
        ++inits;
    }
    void Update(float ms) override
    {
        updates.push_back(ms);
        State::Update(ms);
    }
    void OneStep(float) override
    {
        ++steps;
        if (onStep)
            onStep();
    }
    void SetStateUI(bool) override { ++uiCalls; }
    void OnResume() override { ++resumes; }
    void OnLoadingFinished() override { ++loadingFinished; }
    int ProcessPlayer(Ptr<Player> player) override
    {
        servedPlayers.push_back(player.Get());
        return serveResult;
    }
    bool IsProcessPlayerEnabledWhileLoading() override { return servesWhileLoading; }
    void ProcessGameEvent(Ptr<BaseGameEvent> event) override { gameEvents.push_back(event); }
    void ProcessControlEvent(Ptr<BaseGameEvent> event) override { controlEvents.push_back(event); }
    bool IsControlEventValid(Ptr<BaseGameEvent>) override { return acceptsControl; }

    bool interactive;
    bool servesWhileLoading = false;
    bool acceptsControl = true;
    int serveResult = 0;
    int inits = 0, steps = 0, uiCalls = 0, resumes = 0, loadingFinished = 0;
    std::vector<float> updates;
    std::vector<Player*> servedPlayers;
    std::vector<Ptr<BaseGameEvent>> gameEvents, controlEvents;
    std::function<void()> onStep;
};

// A session with the test's model: what applied moves did, in order.
class ModelSession : public EventSession {
public:
    // Two local players, seats 0 and 1, player 0 on this device; the single-player
    // manager; an interactive main state.
    explicit ModelSession(int playerCount = 2)
    {
        for (int i = 0; i < playerCount; ++i) {
            Ptr<Player> p = new Player(this);
            Kiln::PlayerID id;
            id.value = i;
            p->SetID(id);
            p->userID = 100u + (uint32_t)i;
            AddPlayer(p.Get());
        }
        SetThisPlayer(GetPlayer(0).Get());
        SetEventManager(new Kiln::SinglePlayerEventManager);
        main = new ScriptedState(this, true);
        SetState(main, false);
    }

    void Apply(TestMoveEvent* move)
    {
        if (onApply)
            onApply();
        const int draw = Kiln::GetGame() ? Kiln::GetGame()->GetRandom().GetRandIndex(1000) : 0;
        log.push_back(std::to_string(move->value) + ":" + std::to_string(draw));
        if (move->value % 7 == 0) {
            Ptr<Component> built = new Component;
            built->SetName(Kiln::String(std::to_string(move->value).c_str()));
            log.push_back("component " + std::to_string(built->GetComponentID()));
            built_.push_back(built);
        }
        // A move that opens a step of its own, which resolves and gives the turn back.
        if (move->value % 5 == 0 && GetCurrentState() == main.Get()) {
            Ptr<ScriptedState> resolve = new ScriptedState(this, false);
            ScriptedState* raw = resolve.Get();
            resolve->onStep = [this, raw, v = move->value] {
                log.push_back("resolved " + std::to_string(v) + " in step " + std::to_string(raw->steps));
                SwitchBackState(false);
            };
            SetSubState(resolve, false);
        }
    }

    // Everything a replay must rebuild.
    std::string Dump() const
    {
        std::string out;
        for (const std::string& line : log)
            out += line + "\n";
        out += "processed " + std::to_string(processedEventCount) + "\n";
        if (Kiln::GetGame())
            out += "random " + std::to_string(Kiln::GetGame()->GetRandom().state) + "\n";
        for (const Ptr<Component>& c : built_)
            out += std::string("id ") + std::to_string(c->GetComponentID()) + " " + c->GetName().c_str() + "\n";
        return out;
    }

    // One frame as the game runs it: queued events, then the replay and the state loop.
    void Frame(float ms = 16)
    {
        ProcessEvents(ms);
        update(ms);
    }

    Kiln::BaseEventManager* Manager() const { return GetEventManager(); }
    // The values of the moves applied, in order.
    std::vector<int> Moves() const
    {
        std::vector<int> values;
        for (const std::string& line : log)
            if (line.find(':') != std::string::npos)
                values.push_back(std::stoi(line.substr(0, line.find(':'))));
        return values;
    }
    void OnLoadingFinished() override { ++loadsFinished; }
    void OnAnimLoadingFinished() override
    {
        ++animLoadsFinished;
        EventSession::OnAnimLoadingFinished();
    }
    int loadsFinished = 0;
    int animLoadsFinished = 0;

    // Runs before each move is applied (a move that takes long, say).
    std::function<void()> onApply;
    Ptr<ScriptedState> main;
    std::vector<std::string> log;
    std::vector<Ptr<Component>> built_;
};

inline void TestMoveEvent::Receive(Kiln::GameSession* session)
{
    if (auto* model = dynamic_cast<ModelSession*>(session))
        model->Apply(this);
    BaseGameEvent::Receive(session);
}

inline Kiln::PlayerID Seat(int value)
{
    Kiln::PlayerID id;
    id.value = value;
    return id;
}

inline Ptr<TestMoveEvent> Move(int value, bool immediate = false)
{
    Ptr<TestMoveEvent> e = new TestMoveEvent(Kiln::TEVApp_1, value);
    e->isLocallyProcessedImmediately = immediate;
    return e;
}

// The engine configuration of the game: data version 350, saves under "saves/".
inline void ConfigureSaves(Kiln::BaseGame& game, int version = 350)
{
    const std::string yaml = "version: " + std::to_string(version) + "\nsavePath: saves/\n";
    game.SetConfig(Kiln::Config::LoadFromYamlString(yaml.c_str(), (int)yaml.size()));
}

// The network client with this device's moves sent to the server and not yet acknowledged.
class UnackedClient : public Kiln::NetClient {
public:
    using Kiln::NetClient::NetClient;
    void SendUnacknowledged(Kiln::BaseEvent* event)
    {
        Ptr<Kiln::NetMessage> message = new Kiln::NetMessageGameEvent(event);
        message->SetSendFlag(true);
        sentMessages.push_back(message);
    }
    void AcknowledgeAll() { sentMessages.clear(); }
};

// A test game whose network client is an UnackedClient.
class UnackedClientGame : public TestGame {
public:
    UnackedClientGame()
    {
        client = new UnackedClient(this);
        netClient = client;
    }
    Ptr<UnackedClient> client;
};

}  // namespace TEV::test

#endif
