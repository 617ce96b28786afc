// The base of every game event: a small serialisable object keyed by an application id and
// an event type, applied to a game session by its Receive.
#ifndef KILN_BASE_EVENT_H
#define KILN_BASE_EVENT_H

#include "Kiln/KilnPlayerID.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"
#include "Kiln/Serialization/KilnSerializationResult.h"

#include <cstdint>

namespace Kiln {

class GameSession;
class Serializer;

// 0 stands for every application (the engine's and the framework's events); 1 to 3 are
// the concrete applications.
enum TEVApp : int32_t { TEVApp_All = 0, TEVApp_1 = 1, TEVApp_2 = 2, TEVApp_3 = 3 };
using EventType = int32_t;

class BaseEvent : public RefCount {
public:
    static const char* const CLASS_NAME;

    BaseEvent(TEVApp app, EventType type) : appId(app), eventType(type) {}
    // Every field but the owner link of the sending player's id.
    BaseEvent(const BaseEvent& other);
    ~BaseEvent() override;

    virtual bool Is(const char* className) const { return className == CLASS_NAME; }
    virtual const char* GetTEVClassName() const { return CLASS_NAME; }
    virtual String ToString() const { return String(); }
    // The one place an event changes the game; the base changes nothing.
    virtual void Receive(GameSession*) {}
    // Drops links that must not be saved, just before the event is recorded.
    virtual void ClearPointers() {}
    virtual bool IsSavable() const { return true; }
    // The base fields: "type", "isLocallyProcessedImmediately", "sendingPlayerID" and,
    // from format version 256, "userID". Subclasses call it first.
    virtual SerializationResult Serialize(Serializer& s);
    // Same class, type, immediate flag and sending player; subclasses add their payload.
    virtual bool IsEqual(BaseEvent* other);

    TEVApp GetAppId() const { return appId; }
    void SetAppId(TEVApp app) { appId = app; }
    EventType GetEventType() const { return eventType; }
    void SetSendingPlayerID(const PlayerID& id) { sendingPlayerID.value = id.value; }
    const PlayerID& GetSendingPlayerID() const { return sendingPlayerID; }
    String GetMessageServiceType() const { return messageServiceType; }

    bool HasTimeStamp() const { return timeStampSet; }
    int64_t GetTimeStamp() const { return timeStamp; }
    // Set once, when the event is first written to an archive.
    void SetTimeStamp(int64_t ms)
    {
        timeStamp = ms;
        timeStampSet = true;
    }

    float animationDelay = 0.0f;
    bool lastLoaded = false;
    String messageServiceType;
    TEVApp appId;
    EventType eventType;
    bool isLocallyProcessedImmediately = false;
    PlayerID sendingPlayerID;
    uint32_t userID = 0xFFFFFFFFu;
    int64_t timeStamp = 0;
    bool timeStampSet = false;
};

}  // namespace Kiln

#endif
