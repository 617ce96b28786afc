// The player's session quotas by session type, as the game service last reported them.
#ifndef TEV_SESSIONS_RESTRICTIONS_DATA_H
#define TEV_SESSIONS_RESTRICTIONS_DATA_H

#include "TEV/message/user/TEVSessionsRestrictionsMessages.h"

#include "Kiln/Network/KilnNetMessagesDataProvider.h"

#include <map>

namespace TEV {

class SessionsRestrictionsData : public Kiln::NetMessagesDataProvider {
public:
    KILN_CLASS_NAME(Kiln::NetMessagesDataProvider)

    void OnListenerRegistered(Kiln::WeakPtr<Kiln::DataListener>) override {}
    // A plain change notice: the listener reads the provider.
    Ptr<Kiln::DataEvent> CreateEvent() override { return new Kiln::DataEvent; }
    void RegisterMessages(Kiln::NetMessages& messages) override;
    // Takes the list and tells the listeners; other listeners still get it.
    bool ProcessNetMessage(const Kiln::NetMessage& message) override;

    // Asks for the account's quotas.
    void AskRestrictionsList();

    std::map<int32_t, SessionRestriction> const& GetRestrictions() const { return restrictions; }

private:
    std::map<int32_t, SessionRestriction> restrictions;
};

}  // namespace TEV

#endif
