/*
 * Works out what a multiplayer session's entry shows and writes it into the entry's views.
 * ReadSettings turns the settings into plain values; CheckMission's result picks the text and
 * colour in ShowName; ReadTurn reduces the session to one status with its seconds or names, which
 * ShowTurn displays as a running timer or as a text. Results pass between these steps as values,
 * so ReadTurn needs no view and ShowTurn no session.
 */
#include "KQSessionEntryFacts.h"

#include "KQGame.h"
#include "KQTableTexts.h"

#include "TEV/TEVMultiplayerLobbySession.h"

#include "Kiln/KilnStringManager.h"

#include <string>
#include <vector>

namespace KQ {

namespace session_entry {

const char* const kFlightKeys[SessionEntryFacts::kFlights] = {"flight_I", "flight_II", "flight_III"};
constexpr const char* kFinishedBackground = "multiplayerMenu/session_ingame_finished.png";

bool flag(const Kiln::ConfigMapping* settings, const char* key)
{
    return settings && settings->GetValueAsBool(key, false);
}

Kiln::String trimmedRight(const Kiln::String& text)
{
    std::string s = text.c_str();
    // The emptiness test comes first because back() on an empty string is undefined; text of
    // blanks alone ends up empty.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return Kiln::String(s.c_str());
}

void stopTimer(TEV::CountDownTimer& timer)
{
    timer.running = false;
    timer.SetVisible(false);
}

}  // namespace session_entry

namespace se = session_entry;

const CIwColour SessionEntryFacts::kNameColour{0, 204, 255, 255};
const CIwColour SessionEntryFacts::kMissionColour{248, 202, 3, 255};
const CIwColour SessionEntryFacts::kMissionMissingColour{255, 112, 112, 255};

SessionEntryFacts::Settings SessionEntryFacts::ReadSettings(const Kiln::ConfigMapping* settings)
{
    Settings read;
    read.realTime = se::flag(settings, "is_realtime");
    // Read before the flights: a quick match reports none of them, whatever their keys say.
    read.quickMatch = se::flag(settings, "is_quick_match");
    for (int i = 0; i < kFlights; ++i)
        read.flights[i] = !read.quickMatch && se::flag(settings, se::kFlightKeys[i]);
    if (!settings)
        return read;
    // Tells a speed set to 0 from a missing one, which also reads as 0 below.
    read.hasSpeed = settings->HasKey("speed");
    read.speed = settings->GetValueAsInt("speed", 0);
    if (settings->HasKey("deck"))
        read.deck = settings->GetValueAsString("deck");
    if (settings->HasKey("flight_option"))
        read.flightOption = settings->GetValueAsString("flight_option");
    read.voidRelics = settings->GetValueAsBool("VoidRelics", false);
    return read;
}

SessionEntryFacts::Mission SessionEntryFacts::CheckMission(Kiln::ConfigMapping* settings)
{
    if (!settings || !settings->HasKey("multiplayermission"))
        return Mission::None;
    const Kiln::String name = settings->GetValueAsString("multiplayermission");
    Game* game = GetZUDeze();
    // The availability check passes over names it would not ask for: such a mission is
    // never here.
    if (!game || !Game::IsSafeMultiplayerMissionName(name))
        return Mission::Missing;
    return game->CheckAndAskMultiplayerMissionsAvailability({name}) ? Mission::Present : Mission::Missing;
}

void SessionEntryFacts::ShowName(TEV::BMLabel& label, const TEV::MultiplayerSession& session, Mission mission)
{
    Kiln::String name = session.GetName();
    CIwColour colour = kNameColour;
    if (mission == Mission::Missing) {
        label.SetColor(kMissionMissingColour);
        label.SetText(Kiln::String(kMissionMissingText), Kiln::TEXT_MODE_PLAIN);
        return;
    }
    if (mission == Mission::Present) {
        colour = kMissionColour;
        // Without a game the session's own name stays, in the mission colour.
        if (Game* game = GetZUDeze())
            name = game->CreateMultiplayerMissionName(session.GetSettings().Get(), name);
    }
    label.SetColor(colour);
    // The label reads markup here, so the name is escaped: a "<" in it shows as a character and
    // does not start a tag.
    label.SetText(Kiln::String::escapeHTML(name.c_str()), Kiln::TEXT_MODE_MARKUP);
}

SessionEntryFacts::Turn SessionEntryFacts::ReadTurn(const TEV::MultiplayerSession& session, int32_t localUserId)
{
    Turn turn;
    // The order of the tests matters: a finished session is not asked whose turn it is, and the
    // local player's turn hides that of the others.
    if (session.type == TEV::MultiplayerSession::Finished) {
        turn.status = Status::Finished;
        return turn;
    }
    if (session.IsInFinishedState()) {
        turn.status = Status::Unfinished;
        return turn;
    }
    if (localUserId >= 0 && session.usersOnTurn.count(localUserId)) {
        // Stays when neither clock has a second left or the account is not found. A timeout of 40
        // with a reserve of 120 gives TurnTime and 40; a timeout of 0 with the same reserve gives
        // TurnReserve and 120.
        turn.status = Status::OutOfTime;
        if (Ptr<TEV::LobbyOnlineAccount> user = session.GetOnlineUserByID(localUserId)) {
            turn.reserve = user->GetTimeReserve();
            if (user->GetTimeoutIn() >= 1) {
                turn.status = Status::TurnTime;
                turn.seconds = user->GetTimeoutIn();
            } else if (turn.reserve >= 1) {
                turn.status = Status::TurnReserve;
                turn.seconds = turn.reserve;
            }
        }
        return turn;
    }
    std::vector<Kiln::String> names;
    for (const Ptr<TEV::LobbyOnlineAccount>& user : session.users) {
        const int32_t id = user ? user->GetUserID() : -1;
        // Computer players are passed over, so a session waiting for them alone counts as
        // NobodyOnTurn.
        if (!user || !session.usersOnTurn.count(id) || session.aiUsers.count(id) || user->isAi)
            continue;
        names.push_back(se::trimmedRight(user->GetLogin()));
    }
    turn.status = names.empty() ? Status::NobodyOnTurn : Status::SomeoneOnTurn;
    for (const Kiln::String& name : names) {
        if (!turn.names.isEmpty())
            turn.names.Append(Kiln::String(", "));
        turn.names.Append(name);
    }
    return turn;
}

CIwColour SessionEntryFacts::StatusColour(Status status)
{
    switch (status) {
    case Status::Finished:
        return CIwColour{128, 128, 128, 255};
    case Status::Unfinished:
        return CIwColour{200, 240, 162, 255};
    case Status::NobodyOnTurn:
        return CIwColour{255, 255, 255, 255};
    case Status::SomeoneOnTurn:
        return CIwColour{0, 204, 255, 255};
    // OutOfTime ends here; the two timer statuses would too, but ShowTurn returns before it asks
    // for their colour.
    default:
        return CIwColour{255, 100, 50, 255};
    }
}

Kiln::String SessionEntryFacts::StatusText(const Turn& turn)
{
    const TableTexts texts("lobbyStrings");
    switch (turn.status) {
    case Status::Finished:
        return texts.Msg(Kiln::String("finished_session"));
    case Status::Unfinished:
        return texts.Msg(Kiln::String("unfinished_session"));
    case Status::NobodyOnTurn:
        return texts.Msg(Kiln::String("nobody_on_turn"));
    case Status::SomeoneOnTurn: {
        // ShowTurn sets the result as markup, so the logins are escaped first. Without a table the
        // key itself is the text.
        const Kiln::String names = Kiln::String::escapeHTML(turn.names.c_str());
        return texts.table ? texts.table->Msg(Kiln::String("someone_on_turn"), names) : Kiln::String("someone_on_turn");
    }
    default:
        return texts.Msg(Kiln::String("out_of_time"));
    }
}

void SessionEntryFacts::ShowTurn(const Turn& turn, TEV::Area& entry, TEV::BMLabel& status, TEV::CountDownTimer& timer,
                                 TEV::Area& mark)
{
    // This method only ever switches the mark on, and it changes the background for Finished
    // alone; in other cases both stay as the caller left them.
    if (turn.status == Status::TurnTime || turn.status == Status::TurnReserve) {
        mark.SetVisible(true);
        status.SetVisible(false);
        if (turn.status == Status::TurnTime) {
            // Once the turn time has run out, the reserve counts down.
            timer.SetSecondsForReserve(turn.reserve);
            timer.SetSecondsForNonReserveCountDown(turn.seconds);
        } else {
            // ReadTurn made the two numbers equal for this status: the turn's seconds are the
            // reserve.
            timer.SetSecondsForReserve(turn.reserve);
            timer.SetSecondsForReserveCountDown(turn.seconds);
        }
        timer.running = true;
        timer.SetVisible(true);
        return;
    }
    // An earlier call may have left the countdown running, and it would go on beside the text.
    se::stopTimer(timer);
    if (turn.status == Status::Finished)
        entry.SetTexture(se::kFinishedBackground);
    if (turn.status == Status::Unfinished || turn.status == Status::OutOfTime)
        mark.SetVisible(true);
    status.SetVisible(true);
    status.SetColor(StatusColour(turn.status));
    status.SetText(StatusText(turn), Kiln::TEXT_MODE_MARKUP);
}

int32_t SessionEntryFacts::LocalUserId()
{
    Game* game = GetZUDeze();
    Ptr<Kiln::OnlineAccount> account = game ? game->GetActiveProfileOnlineAccount() : Ptr<Kiln::OnlineAccount>();
    // The -1 fails the test for an id of at least 0 in ReadTurn, so without an account no turn
    // counts as the local player's.
    return account ? int32_t(account->GetUserID()) : -1;
}

}  // namespace KQ
