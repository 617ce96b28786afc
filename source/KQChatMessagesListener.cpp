#include "KQChatMessagesListener.h"

#include "KQFlightScene.h"
#include "KQGame.h"
#include "KQShipBuildSceneBase.h"

#include "TEV/TEVChatCommunicationData.h"

namespace KQ {

ChatMessagesListener::ChatMessagesListener(Kiln::SessionId session) : sessionId(session)
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    // Registering also links this listener to the provider.
    game->RegisterDataListener(Kiln::WeakPtr<Kiln::DataListener>(this), TEV::ChatCommunicationData::CLASS_NAME);
}

ChatMessagesListener::~ChatMessagesListener() = default;

void ChatMessagesListener::ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider*)
{
    if (!event || !event->Is(TEV::ChatMessageReceived::CLASS_NAME))
        return;
    auto const* received = static_cast<const TEV::ChatMessageReceived*>(event.Get());
    if (!received->group || uint32_t(received->group->GetSessionId()) != uint32_t(sessionId))
        return;
    NotifyGameScene(received->message);
}

void ChatMessagesListener::NotifyGameScene(const TEV::NetChatMessage& message)
{
    Game* game = GetZUDeze();
    Ptr<Kiln::BaseScene> const current = game ? game->getCurrentScene() : nullptr;
    if (!current)
        return;
    // Not predefined: the scenes escape the writer's text before it meets the markup.
    if (current->Is(FlightScene::CLASS_NAME))
        static_cast<FlightScene*>(current.Get())
            ->ShowChatMessage(message.authorID, game->LocalizeServerMsg(message), false);
    else if (current->Is(ShipBuildSceneBase::CLASS_NAME))
        static_cast<ShipBuildSceneBase*>(current.Get())
            ->ShowChatMessage(message.authorID, game->LocalizeServerMsg(message), false);
}

}  // namespace KQ
