// A turn-based building table without a screen: a one-round class II mission of computer
// players (and persons, in pass and play) on a fresh session of the game, its build scene
// loaded, driven frame by frame with the platform clock; and the same mission again holding a
// logged game for replay, as a saved game comes back.
#ifndef KQ_TEST_TURN_TABLE_H
#define KQ_TEST_TURN_TABLE_H

#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQRunningMission.h"
#include "KQShip.h"
#include "KQShipBuildSceneTurn.h"
#include "KQShipPart.h"
#include "KQShipPartType.h"
#include "KQShipPlan.h"

#include "FakeClock.h"

#include "TEV/TEVEventSaver.h"

#include "Kiln/KilnRandom.h"

#include <string>
#include <vector>

struct TurnTable {
    // The seats' opponent.
    static constexpr const char* kOpponent = "aiConfigs/default/easyPaPBasic.ai";

    struct Setup {
        int computers = 2;
        int persons = 0;
        bool passAndPlay = false;
        // This device keeps no seat: the first goes to the computer too.
        bool allComputers = true;
        const char* opponent = kOpponent;
    };

    // The mission on a fresh session (of `session`'s kind when one is given). With a log, the
    // session holds it for replay under the mission's seed.
    void Load(KQ::Game& g, const Setup& how, const std::vector<Ptr<Kiln::BaseEvent>>* log = nullptr, uint32_t seed = 0,
              Ptr<KQ::GameSession> fresh = nullptr)
    {
        game = &g;
        setup = how;
        g.ClearScenes();
        g.SetMainScene(nullptr);
        session = fresh ? fresh : Ptr<KQ::GameSession>(new KQ::GameSession);
        g.changeGameSession(session, true);
        if (log) {
            for (Ptr<Kiln::BaseEvent> const& event : *log) {
                event->ClearPointers();
                session->GetEventSaver().events.push_back(event);
            }
            session->GetEventSaver().LoadAllEvents();
            g.GetRandom() = Kiln::Random(seed);
            session->SetIsLoading(true);
        }
        g.missionHandler = ClassIIMission(how.computers + how.persons);
        KQ::MissionDescription& mission = g.missionHandler->description;
        mission.gameType = KQ::MissionDescriptionTypes::TurnBased;
        mission.isPassAndPlay = how.passAndPlay;
        for (int i = 0; i < how.computers; ++i)
            mission.players[size_t(i)].aiId = how.opponent;
        scene = new KQ::ShipBuildSceneTurn;
        // Asked for, as the program's scene changes do (a frame of the game's own would
        // otherwise clear it as a change of scene); a replay's silent load puts it on at once.
        g.changeScene(Ptr<Kiln::BaseScene>(scene.Get()));
        if (g.GetSceneCount() == 0) {
            g.SetMainScene(scene.Get());
            g.AddScene(scene.Get());
        }
        if (how.allComputers)
            AllSeatsToTheComputer();
        this->seed = g.GetRandom().seed;
    }
    void AllSeatsToTheComputer()
    {
        std::vector<KQ::Player*> const seats = KQ::ShipBuildSceneBase::SessionPlayers();
        if (seats.empty())
            return;
        seats.front()->SetAI(setup.opponent);
        seats.front()->local = false;
        seats.front()->CreateBuildingAI();
        session->SetThisPlayer(nullptr);
    }
    // Frames of 16 ms; the platform clock runs with them.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            FakeClock::advanceMs(16);
            session->ProcessEvents(16);
            session->update(16);
            if (scene)
                scene->update(16);
        }
    }
    bool Finished() const { return scene && scene->GetBuildingStatus() == KQ::ShipBuildSceneBase::StatusFinished; }
    // Up to `frames` frames until building is over; whether it is.
    bool PlayToTheEnd(int frames)
    {
        for (int i = 0; i < frames && !Finished(); ++i)
            Frames(1);
        return Finished();
    }
    // The logged game again in a fresh session: every event applied in order.
    void Replay(KQ::Game& g, const std::vector<Ptr<Kiln::BaseEvent>>& log, uint32_t logSeed)
    {
        Load(g, setup, &log, logSeed);
        for (size_t i = 0; i < log.size() * 4 && session->GetNotSentEventsNum() > 0; ++i) {
            session->GetEventSaver().SendEvent();
            session->ProcessEvents(16);
        }
        session->update(16);
    }

    std::vector<Ptr<Kiln::BaseEvent>> Log() const { return session->GetEventSaver().events; }
    // The logged events as type numbers and senders, in order.
    std::vector<std::string> Moves() const
    {
        std::vector<std::string> out;
        for (Ptr<Kiln::BaseEvent> const& event : session->GetEventSaver().events)
            out.push_back(std::to_string(event->GetEventType()) + ":" +
                          std::to_string(event->GetSendingPlayerID().value));
        return out;
    }
    int Logged(int type) const
    {
        int n = 0;
        for (Ptr<Kiln::BaseEvent> const& event : session->GetEventSaver().events)
            n += int(event->GetEventType()) == type;
        return n;
    }
    std::vector<int> Order() const
    {
        std::vector<int> out;
        for (Kiln::PlayerID id : scene->turnOrder)
            out.push_back(int(id.value));
        return out;
    }
    // Each seat's plan, tiles aboard (by cell, type and turn) and finish number.
    std::vector<std::string> Outcome() const
    {
        std::vector<std::string> out;
        for (KQ::Player const* p : KQ::ShipBuildSceneBase::SessionPlayers()) {
            std::string line = std::string(p->ship && p->ship->plan ? p->ship->plan->name.c_str() : "no ship") + " " +
                               std::to_string(p->ship ? p->ship->getPartsCount() : 0) + " " +
                               std::to_string(p->orderToken);
            for (uint32_t i = 0; p->ship && i < p->ship->slots.size(); ++i)
                if (KQ::ShipPart const* part = p->ship->slots[i] ? p->ship->slots[i]->HeldPart() : nullptr)
                    line += " " + std::to_string(i) + ":" + (part->type ? part->type->name.c_str() : "?") + "/" +
                            std::to_string(part->rotation);
            out.push_back(line);
        }
        return out;
    }

    KQ::Game* game = nullptr;
    Setup setup;
    Ptr<KQ::GameSession> session;
    Ptr<KQ::ShipBuildSceneTurn> scene;
    uint32_t seed = 0;
};

#endif
