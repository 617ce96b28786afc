// The build scene's running account of the phase in the session's log, and its buttons.
#include "KQShipBuildSceneBase.h"

#include "KQGameSession.h"
#include "KQSounds.h"

#include "TEV/TEVGame.h"
#include "TEV/TEVLog.h"
#include "TEV/TEVStringManager.h"

namespace KQ {

namespace {

// The line of the build string table for the key, formatted; false without the table or a log.
template <class Format>
void addBuildLogLine(Format format)
{
    TEV::Game* game = TEV::GetTEVGame();
    Ptr<TEV::StringManager> const table = game ? game->GetStringManager("buildStrings") : nullptr;
    GameSession* session = GetZUDezeSession();
    if (!table || !session || !session->log)
        return;
    session->log->AddEntry(format(*table));
}

}  // namespace

void ShipBuildSceneBase::AddLogEntry(const Kiln::String& key)
{
    addBuildLogLine([&](TEV::StringManager& table) { return table.Msg(key); });
}

void ShipBuildSceneBase::AddLogEntry(const Kiln::String& key, Kiln::Player* player)
{
    addBuildLogLine([&](TEV::StringManager& table) { return table.Msg(key, player); });
}

void ShipBuildSceneBase::AddLogEntry(const Kiln::String& key, int number)
{
    addBuildLogLine([&](TEV::StringManager& table) { return table.Msg(key, number); });
}

void ShipBuildSceneBase::AddLogEntry(const Kiln::String& key, Kiln::Player* player, int number)
{
    addBuildLogLine([&](TEV::StringManager& table) { return table.Msg(key, player, number); });
}

void ShipBuildSceneBase::AddLogEntry(const Kiln::String& key, Kiln::Player* player, int first, int second)
{
    addBuildLogLine([&](TEV::StringManager& table) { return table.Msg(key, player, first, second); });
}

void ShipBuildSceneBase::OnButtonTapped(int id)
{
    Sounds::PlayIfAny("buttonTap");
    if (id == 0) {
        GoToNextPhase();
        return;
    }
    GameSession* session = GetZUDezeSession();
    auto* choice = session ? dynamic_cast<ChoosePlanState*>(session->GetCurrentState()) : nullptr;
    if (!choice)
        return;
    switch (id) {
    case 1:
        choice->SwitchLeft();
        break;
    case 2:
        choice->SwitchRight();
        break;
    case 3:
        choice->Confirm();
        break;
    default:
        break;
    }
}

}  // namespace KQ
