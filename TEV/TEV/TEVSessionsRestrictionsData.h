// The player's session quotas by session type: asked from the game service on every
// account change, refilled locally as time passes, lowered by the sessions the player
// starts.
#ifndef TEV_SESSIONS_RESTRICTIONS_DATA_H
#define TEV_SESSIONS_RESTRICTIONS_DATA_H

#include "TEV/message/user/TEVSessionsRestrictionsMessages.h"

#include "Kiln/KilnDataEvent.h"
#include "Kiln/Network/KilnNetMessagesDataProvider.h"

#include <map>

namespace TEV {

// A quota that a refill has just raised; a copy of its record.
class SessionsUnlockedEvent : public Kiln::DataEvent {
public:
    explicit SessionsUnlockedEvent(SessionRestriction const& restriction) : restriction(restriction) {}
    KILN_CLASS_NAME(Kiln::DataEvent)

    SessionRestriction restriction;
};

// The quotas changed; listeners read the provider.
class SessionsRestrictionsListEvent : public Kiln::DataEvent {
public:
    KILN_CLASS_NAME(Kiln::DataEvent)
};

class SessionsRestrictionsData : public Kiln::NetMessagesDataProvider {
public:
    KILN_CLASS_NAME(Kiln::NetMessagesDataProvider)

    // The refill check runs once a second.
    static constexpr float kCheckIntervalMs = 1000.f;

    SessionsRestrictionsData() : NetMessagesDataProvider(FrameUpdate::Yes) {}

    void Update(float frameMs) override;
    // When a list has arrived, every listener hears it once more.
    void OnListenerRegistered(Kiln::WeakPtr<Kiln::DataListener> listener) override;
    void RegisterMessages(Kiln::NetMessages& messages) override;
    // Empties the table and asks for the new account's quotas.
    void ChangeOnlineAccount(Ptr<Kiln::OnlineAccount> account) override;
    // Takes the list and tells the listeners; other listeners still get it.
    bool ProcessNetMessage(const Kiln::NetMessage& message) override;

    // Asks for the account's quotas (user id -1 without an account).
    void AskRestrictionsList();
    int GetUnlockedSessionsCnt(int sessionType) const;
    bool IsSessionAvailable(int sessionType);
    // Records a started session of the type; the listeners hear of it in every case.
    void SessionUsed(int sessionType);
    // One refill step for each quota that is due.
    void CheckRestrictionTimers();

    std::map<int32_t, SessionRestriction> const& GetRestrictions() const { return restrictions; }
    bool HasList() const { return listReceived; }

private:
    std::map<int32_t, SessionRestriction> restrictions;
    float checkInterval = kCheckIntervalMs;
    float checkCountdown = kCheckIntervalMs;
    bool listReceived = false;
};

}  // namespace TEV

#endif
