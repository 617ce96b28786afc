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
    if (!received->group || !received->message || uint32_t(received->group->GetSessionId()) != uint32_t(sessionId))
        return;
    NotifyGameScene(*received->message);
}

void ChatMessagesListener::NotifyGameScene(const TEV::NetChatMessage& message)
{
    Game* game = GetZUDeze();
    Ptr<Kiln::BaseScene> const current = game ? game->getCurrentScene() : nullptr;
    if (!current)
        return;
    // A predefined message shows this device's own text for its key, in the player's
    // language; anything else is the writer's text, escaped here once, as the session
    // escapes the chat events, so the scenes take markup from both.
    // Any attached data makes it predefined, as the game's localisation takes it.
    bool const predefined = bool(message.customData);
    Kiln::String const localized = game->LocalizeServerMsg(message);
    Kiln::String const text = predefined ? localized : Kiln::String::escapeHTML(localized.c_str());
    if (predefined && text.isEmpty())
        return;
    if (current->Is(FlightScene::CLASS_NAME))
        static_cast<FlightScene*>(current.Get())->ShowChatMessage(message.authorID, text, predefined);
    else if (current->Is(ShipBuildSceneBase::CLASS_NAME))
        static_cast<ShipBuildSceneBase*>(current.Get())->ShowChatMessage(message.authorID, text, predefined);
}

}  // namespace KQ
