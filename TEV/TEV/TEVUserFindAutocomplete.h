// The field in which the player types another user's login: every change asks the server
// for matching logins, which it offers in its list, leaving out the local user and, by its
// type, users the player ignores, is friends with or has an open request from.
#ifndef TEV_USER_FIND_AUTOCOMPLETE_H
#define TEV_USER_FIND_AUTOCOMPLETE_H

#include "TEV/TEVUIComboBox.h"
#include "TEV/TEVUIScrollList.h"

#include "Kiln/Network/KilnNetMessages.h"

#include <cstdint>
#include <vector>

namespace TEV {

class AutocompleteLoginResponseMessage;
class UserRelations;

class UserFindAutocomplete : public UIComboBox, public Kiln::NetMessagesListener {
public:
    enum Type : int32_t {
        TYPE_ANYONE = 0,
        // Not ignored users (the reservation dialog).
        TYPE_NOT_IGNORED = 1,
        // Not ignored users, friends or users whose request waits for the player (friends).
        TYPE_NEW_FRIEND = 2,
    };

    UserFindAutocomplete(Type type, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // Opaque, for the given local user, whom it never suggests.
    UserFindAutocomplete(Type type, int32_t localUserId, uint8_t r, uint8_t g, uint8_t b);
    ~UserFindAutocomplete() override;

    using UIComboBox::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    // Answers fill the list; never consumed, so every field hears them.
    bool ProcessNetMessage(const Kiln::NetMessage& message) override;

    // The row height of the suggestions.
    void SetAutocompleteLineHeight(float height);
    void SendAskAutocompleteLogin();
    void ProcessAutocompleteResponse(const AutocompleteLoginResponseMessage& answer);
    bool ShowID(int32_t userId) const;

    // The user ids of the suggestions, row by row.
    const std::vector<int32_t>& GetSuggestedIds() const { return suggestedIds; }
    // The user id of the suggestion last chosen (by a tap or by typing its whole login), -1
    // for none or once the text changed; a later answer does not change it.
    int32_t GetSelectedUserId() const { return pickedUserId; }
    // The row whose login equals the text, -1 for none.
    int GetMatchedRow() const { return matchedRow; }

    Type type;
    int32_t ownUserId = 0;

private:
    std::vector<int32_t> suggestedIds;
    int matchedRow = -1;
    int32_t pickedUserId = -1;
    UIOnSelectEvent matchedEvent;
    UserRelations* relations = nullptr;
};

}  // namespace TEV

#endif
