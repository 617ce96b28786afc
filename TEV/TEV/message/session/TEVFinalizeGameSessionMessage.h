// The end of an online game ("KILN_FinalizeGameSessionMessage"): the finished session and one
// statistics line per player. A game sends its own subclass, which makes its own lines.
#ifndef TEV_FINALIZE_GAME_SESSION_MESSAGE_H
#define TEV_FINALIZE_GAME_SESSION_MESSAGE_H

#include "Kiln/Network/KilnNetMessageObject.h"
#include "Kiln/Network/KilnPlayerStat.h"

#include <vector>

namespace TEV {

class FinalizeGameSessionMessage : public Kiln::NetMessageObject {
public:
    using PlayerStats = std::vector<Ptr<Kiln::PlayerStat>>;

    // For the running game session (-1 without one).
    FinalizeGameSessionMessage();
    // The envelope of the source and its statistics, shared; no attached objects.
    FinalizeGameSessionMessage(FinalizeGameSessionMessage const& other);
    FinalizeGameSessionMessage(FinalizeGameSessionMessage&& other) noexcept;
    FinalizeGameSessionMessage& operator=(FinalizeGameSessionMessage const& other);
    FinalizeGameSessionMessage& operator=(FinalizeGameSessionMessage&& other) noexcept;
    KILN_CLASS_NAME(Kiln::NetMessageObject)

    // Appends one line per "stats" element its class can read; "sessionID" when present.
    void Init(Kiln::Config* config) override;
    // "stats" (null lines skipped, an empty list written as one) and "sessionID".
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    // A new statistics line of the game's class, for reading; null skips the element.
    virtual Ptr<Kiln::PlayerStat> CreatePlayerStat() = 0;

    // The lines are shared with the given list.
    void SetPlayerStats(PlayerStats const& stats) { playerStats = stats; }
    PlayerStats const& GetPlayerStats() const { return playerStats; }

private:
    PlayerStats playerStats;
};

}  // namespace TEV

#endif
