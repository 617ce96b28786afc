// The framework's general wire messages. The file's one static initialiser registers its
// classes with the message factory, in the order they are declared here.
#ifndef TEV_NET_MESSAGES_H
#define TEV_NET_MESSAGES_H

#include "TEV/TEVUserNotificationData.h"
#include "TEV/message/TEVAchievementBrief.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnString.h"
#include "Kiln/Network/KilnNetMessageObject.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace TEV {

// The game server's choice of this client as the one that runs the computer opponents of
// a session ("TEV_PuppetMasterMsg").
class PuppetMasterMsg : public Kiln::NetMessageObject {
public:
    PuppetMasterMsg() : NetMessageObject(NO_SESSION_ID, false) {}
    explicit PuppetMasterMsg(Kiln::SessionId sessionId) : NetMessageObject(sessionId, false) {}
    KILN_CLASS_NAME(Kiln::NetMessageObject)

    // "session_id" is the session it designates this client for; none (-1) when missing.
    // The body is kept as it came.
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;

    Ptr<Kiln::ConfigMapping> body;

    // The registration with the message factory, made before the application starts.
    static bool _registeredInMessageFactory;
};

// Asks for the achievements changed since the client's last synchronisation
// ("lastSynchro", milliseconds since 1970 UTC).
class RequestChangedAchievements : public Kiln::NetMessageObject {
public:
    RequestChangedAchievements();
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    int64_t lastSynchro = 0;
};

// A list of achievement states, both ways. The server's "overwrite" asks the client to
// answer with every achievement that has progress, not only the changed ones.
class SynchronizeAchievementsMsg : public Kiln::NetMessageObject {
public:
    SynchronizeAchievementsMsg();
    // Takes the session id and send flag; routing and attached objects stay the copy's own.
    SynchronizeAchievementsMsg(const SynchronizeAchievementsMsg& other);
    SynchronizeAchievementsMsg(SynchronizeAchievementsMsg&& other) noexcept;
    SynchronizeAchievementsMsg& operator=(const SynchronizeAchievementsMsg& other);
    SynchronizeAchievementsMsg& operator=(SynchronizeAchievementsMsg&& other) noexcept;
    void Swap(SynchronizeAchievementsMsg& other) noexcept;
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    // The list is emptied first, so each body gives exactly its own briefs.
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    std::vector<AchievementBrief> list;
    bool overwrite = false;
};

// One achievement's state, both ways; the brief's keys are the body's own.
class AchievementProgressMsg : public Kiln::NetMessageObject {
public:
    AchievementProgressMsg();
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;
    void SetParams(const std::set<Kiln::String>& params) { brief.params = params; }

    AchievementBrief brief;
};

// Several progress messages attached to one; an empty "main".
class AchievementProgressBulkMsg : public Kiln::NetMessageObject {
public:
    AchievementProgressBulkMsg();
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;
};

// The server raised an achievement's progress ("TEV_AchievementProgressIncreaseMessage").
class AchievementProgressIncreaseMsg : public Kiln::NetMessageObject {
public:
    AchievementProgressIncreaseMsg();
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    AchievementBrief brief;
};

// Claims an achievement's reward by its key, under "main".
class ClaimAchievementRequestMsg : public Kiln::NetMessageObject {
public:
    ClaimAchievementRequestMsg();
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    Kiln::String name;
};

// The claimed achievement's state and the server's result code, under "main" (or at the
// top level of the body from servers that write no "main").
class ClaimAchievementResponseMsg : public Kiln::NetMessageObject {
public:
    ClaimAchievementResponseMsg();
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;
    void SetParams(const std::set<Kiln::String>& params) { brief.params = params; }

    AchievementBrief brief;
    int32_t result = 0;
};

// The server asks to lock a session ("sessionId", held as the session id).
class LockSessionRequestMessage : public Kiln::NetMessageObject {
public:
    LockSessionRequestMessage() : NetMessageObject(NO_SESSION_ID, false) {}
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;
};

// The player's time zone: local time minus UTC, in seconds.
class TimezoneMessage : public Kiln::NetMessageObject {
public:
    TimezoneMessage();
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    // A missing "offset" reads 0, whatever the message held.
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    int32_t offset = 0;
};

// The player's midnight has passed; no body of its own.
class OnMidnightMessage : public Kiln::NetMessageObject {
public:
    OnMidnightMessage();
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    static bool _registeredInMessageFactory;
};

// The least time (seconds) the player's clock may show.
class LeastAllowedUserTimeChangedMessage : public Kiln::NetMessageObject {
public:
    LeastAllowedUserTimeChangedMessage() : NetMessageObject(NO_SESSION_ID, false) {}
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config* config) override;
    // Written only when greater than 0.
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    int64_t leastAllowedUserTime = 0;
};

// The player's whole notification state; the body is the record's form.
class UserNotificationDataMessage : public Kiln::NetMessageObject {
public:
    UserNotificationDataMessage() : NetMessageObject(NO_SESSION_ID, false) {}
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    // A mapping body replaces the record with a new one read from it.
    void Init(Kiln::Config* config) override;
    // Null (no body) when there is no record.
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    Ptr<UserNotificationData> data;
};

class UserNotificationBadgesUpdateMessage : public Kiln::NetMessageObject {
public:
    UserNotificationBadgesUpdateMessage() : NetMessageObject(NO_SESSION_ID, false) {}
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    int32_t badgesTotal = 0;
};

// Badge id to the value the player has seen, under "data".
class UserNotificationSeenUpdateMessage : public Kiln::NetMessageObject {
public:
    UserNotificationSeenUpdateMessage();
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    std::map<UserNotification::BadgeId, int32_t> seen;
};

// Push-group id to its setting, under "pushGroupData".
class UserNotificationGroupSettingsUpdateMessage : public Kiln::NetMessageObject {
public:
    UserNotificationGroupSettingsUpdateMessage();
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    std::map<UserNotification::PushGroupId, int32_t> settings;
};

// A report of a user, or of a player of a session; the other side holds -1.
class ReportUserMessage : public Kiln::NetMessageObject {
public:
    // The server's codes; the client defines none.
    using ReportUserReasonType = int32_t;

    ReportUserMessage();
    ReportUserMessage(int32_t userId, ReportUserReasonType reason, Kiln::String const& text);
    ReportUserMessage(Kiln::SessionId sessionId, int32_t playerId, ReportUserReasonType reason,
                      Kiln::String const& text);
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    int32_t reportedUserId = -1;
    ReportUserReasonType reasonType = 0;
    Kiln::String description;
    int32_t reportedSessionId = -1;
    int32_t playerId = -1;
    bool addToIgnoreList = false;
};

// The state of the request to rate the game, from the server.
class RateUsDataForUserMessage : public Kiln::NetMessageObject {
public:
    RateUsDataForUserMessage() : NetMessageObject(NO_SESSION_ID, true) {}
    RateUsDataForUserMessage(int32_t state, std::set<int32_t> const& conditions, int64_t timestamp);
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    int32_t state = 0;
    std::set<int32_t> usedVariableConditions;
    int64_t lastRateUsTimestamp = 0;
};

// The rating state the player reached, to the server.
class UserRatedUsMessage : public Kiln::NetMessageObject {
public:
    UserRatedUsMessage();
    UserRatedUsMessage(int32_t state, std::set<int32_t> const& conditions);
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    int32_t state = 0;
    std::set<int32_t> usedVariableConditions;
};

// Registers the device's push token for the online users of the local profiles; renewing
// an earlier upload also names that token and the users that have it.
class UpdateFirebaseCloudMessagingTokenMessage : public Kiln::NetMessageObject {
public:
    UpdateFirebaseCloudMessagingTokenMessage();
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    Kiln::String currentToken;
    Kiln::String uploadedToken;
    // Ascending, so that the written bytes are the same in every run.
    std::set<int32_t> usersWithNoToken;
    std::set<int32_t> usersWithUploadedToken;
    Kiln::String language;
};

// The token the server now holds, for which users and in which language.
class UpdateFirebaseCloudMessagingTokenResponseMessage : public Kiln::NetMessageObject {
public:
    UpdateFirebaseCloudMessagingTokenResponseMessage();
    UpdateFirebaseCloudMessagingTokenResponseMessage(const UpdateFirebaseCloudMessagingTokenResponseMessage& other);
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    Kiln::String token;
    std::set<int32_t> users;
    Kiln::String language;
};

// Takes the uploaded token off one user (a profile being deleted).
class RemoveFirebaseCloudMessagingTokenMessage : public Kiln::NetMessageObject {
public:
    RemoveFirebaseCloudMessagingTokenMessage();
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    Kiln::String token;
    int32_t userId = -1;
};

// Whether the server removed the token for the user.
class RemoveFirebaseCloudMessagingTokenResponseMessage : public Kiln::NetMessageObject {
public:
    RemoveFirebaseCloudMessagingTokenResponseMessage();
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    Kiln::String token;
    int32_t userId = -1;
    bool removalSuccess = false;
};

}  // namespace TEV

#endif
