#include "TEV/TEVUserFindAutocomplete.h"

#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUIStringAdapter.h"
#include "TEV/TEVUserRelationsBase.h"
#include "TEV/message/account/TEVAskAutocompleteLoginMessage.h"
#include "TEV/message/account/TEVAutocompleteLoginResponseMessage.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/Network/KilnNetClient.h"

namespace TEV {

UserFindAutocomplete::UserFindAutocomplete(Type fieldType, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    : UIComboBox("", r, g, b, a, TextfitType(0), nullptr), type(fieldType)
{
    SetExpandDirection(EXPAND_UP);
    SetAdapter(new UIStringAdapter(std::vector<Kiln::String>(), nullptr));
    SetClearButton("X", 200, 0, 0, 255);
    SetClearButtonOnlyWhileFocused(true);
    UpdateLabel(GetPadding());
    if (Kiln::BaseGame* game = Kiln::GetGame()) {
        if (Ptr<Kiln::DataProvider> found = game->GetDataProvider(UserRelations::CLASS_NAME))
            relations = static_cast<UserRelations*>(found.Get());
        game->RegisterNetMsgListener(AutocompleteLoginResponseMessage::CLASS_NAME, this,
                                     Kiln::NetMessages::PRIORITY_HIGHEST);
    }
}

UserFindAutocomplete::UserFindAutocomplete(Type fieldType, int32_t localUserId, uint8_t r, uint8_t g, uint8_t b)
    : UserFindAutocomplete(fieldType, r, g, b, 255)
{
    ownUserId = localUserId;
}

UserFindAutocomplete::~UserFindAutocomplete() = default;

void UserFindAutocomplete::SetAutocompleteLineHeight(float height)
{
    if (UIStringAdapter* adapter = GetAdapter())
        adapter->SetItemHeight(height);
}

bool UserFindAutocomplete::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    if (event && event->GetTEVClassName() == UIInputChangeEvent::CLASS_NAME) {
        pickedUserId = -1;
        SendAskAutocompleteLogin();
    }
    // The id is taken with the row, before a later answer can renumber the rows.
    if (event && event->GetTEVClassName() == UIOnSelectEvent::CLASS_NAME && GetList() &&
        source == GetList()->GetAccepterFace()) {
        const int row = GetList()->GetSelectedPosition();
        if (row >= 0 && row < int(suggestedIds.size()))
            pickedUserId = suggestedIds[size_t(row)];
    }
    return UIComboBox::ProcessGesture(source, event);
}

bool UserFindAutocomplete::ProcessNetMessage(const Kiln::NetMessage& message)
{
    if (message.Is(AutocompleteLoginResponseMessage::CLASS_NAME))
        ProcessAutocompleteResponse(static_cast<const AutocompleteLoginResponseMessage&>(message));
    return false;
}

void UserFindAutocomplete::SendAskAutocompleteLogin()
{
    // Exactly as typed: an empty text is asked too.
    AskAutocompleteLoginMessage ask(GetText());
    if (Kiln::BaseGame* game = Kiln::GetGame())
        game->SendMessageObject(ask, nullptr, false);
}

void UserFindAutocomplete::ProcessAutocompleteResponse(const AutocompleteLoginResponseMessage& answer)
{
    UIStringAdapter* adapter = GetAdapter();
    if (!adapter)
        return;
    adapter->GetData().clear();
    suggestedIds.clear();
    matchedRow = -1;
    const Kiln::String text = GetText();
    for (const auto& [id, login] : answer.GetLogins()) {
        if (!ShowID(id))
            continue;
        if (login == text)
            matchedRow = int(suggestedIds.size());
        adapter->GetData().push_back(login);
        suggestedIds.push_back(id);
    }
    adapter->NotifyDataSetChanged();
    // Typing a whole login chooses it without a tap, as if its row had been tapped.
    if (matchedRow >= 0 && GetList()) {
        GetList()->SetSelected(matchedRow, false);
        pickedUserId = suggestedIds[size_t(matchedRow)];
        matchedEvent.position = matchedRow;
        InvokeListeners(UIOnSelectEvent::CLASS_NAME, &matchedEvent);
    }
}

bool UserFindAutocomplete::ShowID(int32_t userId) const
{
    if (userId == ownUserId)
        return false;
    if (!relations || !relations->GetRelation(userId))
        return true;
    if ((type == TYPE_NOT_IGNORED || type == TYPE_NEW_FRIEND) && relations->IsIgnored(userId))
        return false;
    if (type == TYPE_NEW_FRIEND && (relations->IsFriend(userId) || relations->IsRequestForMe(userId)))
        return false;
    return true;
}

}  // namespace TEV
