/*
 * Decides whether and when a one-time hint appears, and records that it did. The queueing
 * overloads of ShowHint put any given text in the hint's record and start the single timer; its
 * callback passes the id to the immediate ShowHint, which checks the conditions again, opens the
 * game's window and saves. The constructor already reads the settings, so the player's profile has
 * to be active before the object is created. The file's path is worked out afresh from the active
 * profile at each read and write.
 */
#include "TEV/TEVOnlineMultiplayerHelp.h"

#include "TEV/TEVGame.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnGameSession.h"

#include "IwDebug.h"

#include "s3eFile.h"

namespace TEV {

namespace {

const char* const kFileName = "onlinehelp.yaml";

// A replay or a load re-runs what the log holds: a hint is the player's own moment, never
// part of the game's course, so none is queued or shown meanwhile.
bool sessionReplays()
{
    // No game or no session counts as not replaying, so hints also work outside a running game.
    Kiln::BaseGame* game = Kiln::GetGame();
    Kiln::GameSession* session = game ? game->getGameSession().Get() : nullptr;
    return session && session->IsLoading();
}

Ptr<Profile> activeProfile()
{
    Game* game = GetTEVGame();
    return game ? game->GetActiveProfile() : Ptr<Profile>();
}

}  // namespace

OnlineMultiplayerHelp::OnlineMultiplayerHelp(StringManager* table) : strings(table)
{
    timer.delegate = fastdelegate::MakeDelegate(this, &OnlineMultiplayerHelp::ShowDelayedHint);
    LoadFromFile();
}

OnlineMultiplayerHelp::~OnlineMultiplayerHelp()
{
    // The timer's delegate holds a plain pointer to this object, which must not be called once the
    // object is gone.
    timer.running = false;
}

void OnlineMultiplayerHelp::ShowHint(const Kiln::String& id, float delayMs)
{
    if (sessionReplays())
        return;
    // Looking the id up creates its record if there was none. Whether hints are switched off is
    // not checked here but when the delay has passed.
    OnlineMultiplayerHint& hint = hints[id];
    if (hint.shown)
        return;
    // There is one waiting place. If hint A is queued with 500 ms and hint B 200 ms later with 800
    // ms, A is dropped unshown and B appears 1000 ms after A's request. A is not marked as shown,
    // so a later request can still bring it.
    pendingHint = id;
    timer.repeat = false;
    timer.interval = delayMs;
    timer.elapsed = 0.0f;
    timer.running = true;
}

void OnlineMultiplayerHelp::ShowHint(const Kiln::String& id, const Kiln::String& text, float delayMs)
{
    if (sessionReplays())
        return;
    // The text must be in the record before queueing, because the timer's callback carries only
    // the id. An empty text makes the immediate ShowHint fall back to DefaultText.
    hints[id].text = text;
    ShowHint(id, delayMs);
}

void OnlineMultiplayerHelp::ShowHint(const Kiln::String& id, float delayMs, Kiln::Gender gender)
{
    ShowHint(id, strings ? strings->Msg(id, gender) : Kiln::String(), delayMs);
}

void OnlineMultiplayerHelp::ShowHint(const Kiln::String& id)
{
    // These conditions are tested again because a replay may have begun, or hints been switched
    // off, during the delay.
    if (!canShow || sessionReplays())
        return;
    OnlineMultiplayerHint& hint = hints[id];
    Game* game = GetTEVGame();
    if (hint.shown || !game)
        return;
    Kiln::String const text = hint.text.isEmpty() ? DefaultText(id) : hint.text;
    // A hint that found another window open has not been seen: it stays for a later chance.
    if (!game->ShowHintWindow(text, fastdelegate::MakeDelegate(this, &OnlineMultiplayerHelp::DoNotShowHints))) {
        S3E_TRACE("TEV", "OnlineMultiplayerHelp: hint \"%s\" not shown now; kept for later", id.c_str());
        // Nothing queues the hint again: the callback has already emptied the waiting place, so it
        // takes another request to show it.
        return;
    }
    // Marked only after the window has opened, and written at once so that the hint does not
    // return with the next load.
    hint.shown = true;
    SaveToFile();
}

void OnlineMultiplayerHelp::ShowDelayedHint()
{
    // ShowHint takes its id by reference, so a copy is needed before the member is cleared.
    // Clearing first also keeps a request made during the call from being wiped afterwards.
    Kiln::String const id = pendingHint;
    pendingHint = Kiln::String();
    ShowHint(id);
}

void OnlineMultiplayerHelp::DoNotShowHints()
{
    canShow = false;
    SaveToFile();
}

void OnlineMultiplayerHelp::queueWithOwner(OnlineHints::HintId id, const Kiln::String& ownerLogin,
                                           Kiln::Gender playerGender, Kiln::Gender ownerGender, float delayMs)
{
    Kiln::String const key(id);
    ShowHint(key, strings ? strings->Msg(key, ownerLogin, playerGender, ownerGender) : Kiln::String(), delayMs);
}

void OnlineMultiplayerHelp::ShowOpenSessionHint(const OpenSessionHintFacts& session)
{
    using namespace OnlineHints;
    // Availability is tested before ownership, so even the player's own session gets this hint
    // when it is unavailable.
    if (!session.available) {
        // Its text names no one: the table's is looked up when it shows.
        ShowHint(Kiln::String(kOpenSessionUnavailable), kOpenSessionDelay);
        return;
    }
    if (session.owner) {
        ShowHint(Kiln::String(session.live ? kRtCreated : kTbCreated), kOpenSessionDelay, session.playerGender);
        return;
    }
    // A session the player is in already needs no explaining.
    if (session.joined)
        return;
    // The first matching reason wins. A live session that is both full and a mission gives
    // kOpenSessionRtFull, or kOpenSessionInOtherRt if the player is in another live game. For
    // turn-based sessions that other game plays no part.
    HintId id = nullptr;
    if (session.live)
        id = session.inOtherLiveGame ? kOpenSessionInOtherRt
             : session.cannotJoin    ? kOpenSessionRtFull
             : session.mission       ? kOpenSessionRtMission
                                     : kOpenSessionRt;
    else
        id = session.cannotJoin ? kOpenSessionTbFull : session.mission ? kOpenSessionTbMission : kOpenSessionTb;
    queueWithOwner(id, session.ownerLogin, session.playerGender, session.ownerGender, kOpenSessionDelay);
}

void OnlineMultiplayerHelp::ShowJoinSessionHint(const JoinSessionHintFacts& session)
{
    using namespace OnlineHints;
    // The owner's state matters only for turn-based sessions, where any state besides IN_LOBBY and
    // OFFLINE counts as away.
    HintId id = kJoinRt;
    if (!session.live)
        id = session.ownerState == Kiln::KilnOnlineState::IN_LOBBY  ? kJoinTbOnline
             : session.ownerState == Kiln::KilnOnlineState::OFFLINE ? kJoinTbOffline
                                                                    : kJoinTbAway;
    queueWithOwner(id, session.ownerLogin, session.playerGender, session.ownerGender, kJoinSessionDelay);
}

bool OnlineMultiplayerHelp::IsNewbie()
{
    Ptr<Profile> const profile = activeProfile();
    // A missing profile or a profile without an online account gives false, the same answer as a
    // higher rank.
    return profile && profile->onlineAccount && profile->onlineAccount->rank == 1;
}

void OnlineMultiplayerHelp::LoadFromFile()
{
    Kiln::String const path = GetSaveFilePath();
    if (s3eFileCheckExists(path.c_str())) {
        Ptr<Kiln::Config> const tree = Kiln::Config::LoadFromFile(path.c_str(), Kiln::Config::COMPRESSION_NONE);
        // A damaged file keeps the defaults and stays as it is: nothing the player chose is
        // overwritten by a guess.
        if (!LoadFromConfig(tree.Get()))
            S3E_TRACE("TEV", "\"%s\" holds no hint settings; hints stay on", path.c_str());
        return;
    }
    // Hints are for newcomers: a player past the first rank never sees them.
    if (IsNewbie())
        return;
    // Once this file exists the rank is not asked again. A newcomer gets no file until something
    // is saved, so one who passes the first rank before that has hints switched off at the next
    // load.
    canShow = false;
    SaveToFile();
}

bool OnlineMultiplayerHelp::LoadFromConfig(const Kiln::Config* tree)
{
    if (!tree || !tree->IsMap() || !tree->HasScalar("canshow"))
        return false;
    canShow = (*tree)["canshow"].AsBool();
    // The tree replaces the records rather than adding to them; with hints off the map stays
    // empty.
    hints.clear();
    if (!canShow || !tree->HasMap("hints"))
        return true;
    for (auto const& [id, value] : (*tree)["hints"].AsMap())
        hints[id] = OnlineMultiplayerHint(value.Get());
    return true;
}

void OnlineMultiplayerHelp::SaveToFile() const
{
    Kiln::String const path = GetSaveFilePath();
    Ptr<Kiln::Config> const tree = CreateSaveConfig();
    // The profile's folder may not exist yet, so it is created before the file is written into it.
    if (Ptr<Profile> const profile = activeProfile())
        Kiln::Utils::CreateDirectories(profile->GetProfileDirectory().c_str());
    if (!tree->SaveAsFile(path.c_str(), Kiln::Config::COMPRESSION_NONE))
        S3E_TRACE("TEV", "The hint settings could not be written to \"%s\"", path.c_str());
}

Ptr<Kiln::Config> OnlineMultiplayerHelp::CreateSaveConfig() const
{
    Ptr<Kiln::ConfigMapping> tree = new Kiln::ConfigMapping;
    tree->Set("canshow", canShow);
    // With hints off the records are left out, which matches LoadFromConfig: it does not read them
    // in that case.
    if (!canShow)
        return tree;
    Ptr<Kiln::ConfigMapping> list = new Kiln::ConfigMapping;
    for (auto const& [id, hint] : hints)
        list->Add(id.c_str(), hint.CreateSaveConfig().Get());
    tree->Add("hints", list.Get());
    return tree;
}

Kiln::String OnlineMultiplayerHelp::GetSaveFilePath()
{
    Ptr<Profile> const profile = activeProfile();
    Kiln::String path = profile ? profile->GetProfileDirectory() : Kiln::String();
    // No separator is put in between, so the profile's folder has to end with one already.
    path.Append(Kiln::String(kFileName));
    return path;
}

Kiln::String OnlineMultiplayerHelp::DefaultText(const Kiln::String& id) const
{
    Ptr<Profile> const profile = activeProfile();
    if (!strings || !profile)
        return Kiln::String();
    // This lookup has no owner's login to fill in, which is why queueWithOwner supplies its
    // finished text when queueing.
    return strings->Msg(id, profile->gender);
}

}  // namespace TEV
