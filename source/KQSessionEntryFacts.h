// What the lobby's session entries and the pause menu's rows read of one online session: its
// settings with their fallbacks, whether its online mission's files are here, its name as
// shown, and the running game's status (finished, whose turn, how much time is left).
//
// Session names and logins are typed by players: they reach label markup escaped.
#ifndef KQ_SESSION_ENTRY_FACTS_H
#define KQ_SESSION_ENTRY_FACTS_H

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVCountDownTimer.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnString.h"

#include "IwColour.h"

#include <cstdint>

namespace TEV {
class MultiplayerSession;
}  // namespace TEV

namespace KQ {

class SessionEntryFacts {
public:
    static constexpr int kFlights = 3;
    static constexpr const char* kMissionMissingText = "Mission is not downloaded yet...";
    static const CIwColour kNameColour;
    static const CIwColour kMissionColour;
    static const CIwColour kMissionMissingColour;

    // The settings, missing keys as: not real time, not a quick match, no flight played, no
    // speed, "digitalDeck", "fullControl", no void relics. A quick match plays no flight.
    struct Settings {
        bool realTime = false;
        bool quickMatch = false;
        bool flights[kFlights] = {false, false, false};
        bool hasSpeed = false;
        int32_t speed = 0;
        Kiln::String deck = "digitalDeck";
        Kiln::String flightOption = "fullControl";
        bool voidRelics = false;
    };
    static Settings ReadSettings(const Kiln::ConfigMapping* settings);

    enum class Mission { None, Present, Missing };
    // An online mission's files present, or missing (the game has asked for them; a name
    // that is no plain file name never is present).
    static Mission CheckMission(Kiln::ConfigMapping* settings);
    // The session's name (the mission's display name for a present mission, the missing
    // text for a missing one) in its colour.
    static void ShowName(TEV::BMLabel& label, const TEV::MultiplayerSession& session, Mission mission);

    enum class Status { Finished, Unfinished, TurnTime, TurnReserve, OutOfTime, NobodyOnTurn, SomeoneOnTurn };
    struct Turn {
        Status status = Status::NobodyOnTurn;
        // The turn time or the reserve left.
        int64_t seconds = 0;
        int64_t reserve = 0;
        // The human players on turn, as typed, joined with ", ".
        Kiln::String names;
    };
    // The running game's status for the local user (its online user id, -1 for none).
    static Turn ReadTurn(const TEV::MultiplayerSession& session, int32_t localUserId);
    // The status label's text and colour, the countdown and the exclamation mark for it;
    // the finished game's background on the entry.
    static void ShowTurn(const Turn& turn, TEV::Area& entry, TEV::BMLabel& status, TEV::CountDownTimer& timer,
                         TEV::Area& mark);
    // The status text of "lobbyStrings" (the key without a table); names escaped for markup.
    static Kiln::String StatusText(const Turn& turn);
    static CIwColour StatusColour(Status status);

    // The active profile's online user id, -1 without a game or an account.
    static int32_t LocalUserId();
};

}  // namespace KQ

#endif
