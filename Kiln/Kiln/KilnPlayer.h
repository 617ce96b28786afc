// A seat at the table: id, name, gender and the flags of who controls it. The framework's
// and the game's players derive from it; the message formatter sees it as a KilnPlayerI.
#ifndef KILN_PLAYER_H
#define KILN_PLAYER_H

#include "Kiln/KilnPlayerI.h"
#include "Kiln/KilnPlayerID.h"
#include "Kiln/KilnSoftLink.h"

#include <cstdint>

namespace Kiln {

class GameSession;
class Serializer;

// Views that belong to a player hold soft links to it.
class Player : public KilnPlayerI, public RemoveSoftLinks {
public:
    explicit Player(GameSession* owner = nullptr);
    ~Player() override;

    void SetGender(Gender value) override { gender = value; }
    Gender GetGender() const override { return gender; }
    String GetMsgName() const override { return name; }
    virtual void Update(float) {}
    virtual void SetActive(bool on) { active = on; }
    // The id value, the local flag and the name, without section names.
    virtual SerializationResult Serialize(Serializer& s);
    // Whether this is the local player of its session.
    virtual bool IsThisPlayer() const;
    virtual bool HasAI() const { return false; }
    virtual void RemoveAI() { aiRemoved = true; }
    virtual void SetResigned() { resigned = true; }
    // The avatar of the online user who takes the seat; the engine's player shows none.
    virtual void SetOnlineAvatar(const String&) {}

    void SetName(String value) { name = static_cast<String&&>(value); }
    const PlayerID& GetID() const { return id; }
    // Takes the value and makes this player the id's owner.
    void SetID(const PlayerID& value)
    {
        id.value = value.value;
        id.owner = this;
    }
    void Activate() { SetActive(true); }
    void Deactivate() { SetActive(false); }
    bool IsActive() const { return active; }
    bool IsAIRemoved() const { return aiRemoved; }
    bool IsResigned() const { return resigned; }
    // Null once the session is gone.
    GameSession* GetOwnerSession() const;

    // A new player with default fields and no owning session; the caller owns it.
    static KilnPlayerI* KilnCreatePlayer();

    String name;
    Gender gender = GENDER_MALE;
    PlayerID id;
    // Online user id; 0 for local players.
    uint32_t userID = 0;
    // As the lobby last reported the user.
    KilnOnlineState::OnlineState onlineState = KilnOnlineState::OFFLINE;
    // Controlled on this device: a person here, or a computer opponent run here.
    bool local = true;
    bool active = false;
    bool aiRemoved = false;
    // Replaced by a computer opponent, and the replacement not yet started here.
    bool awaitingAIReplacement = false;
    int32_t aiReplacementParameter = 0;
    // This seat's user was replaced by another user.
    bool replaced = false;
    // The user id of the user this player replaced; 0 when none.
    int32_t replacementFor = 0;
    bool leftSession = false;
    // This player's device runs the session's computer opponents.
    bool puppetMaster = false;
    bool resigned = false;
    SoftLinkPtr<GameSession> ownerSession;
};

}  // namespace Kiln

#endif
