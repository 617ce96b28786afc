// The game-services extension on this system, which has no game service of its own: a small
// local one stands in. Sign-in answers on the next pump with this system's user as the local
// player (a stable id kept in the documents folder, not underage); reported achievement
// percentages and scores are kept in the documents folder's "gameservice.txt" and come back
// from the achievement list and leaderboard loads; the service's screens return at once with
// a trace line. The setting [S3E] GameServiceLocalPlayer=0 (or the internal switch) turns
// the local player off: then nobody ever signs in, as on a device without the service, and
// calls that need a signed-in player fail at once; sign-in, the players load, the
// leaderboard list, a programmatic match request and the activity query answer through their
// callbacks with UNAUTHENTICATED. Matchmaking is never available. Completions are one-shot
// and on the main thread.
#include "s3eIOSGameCenter.h"

#include "IwDebug.h"
#include "s3eCallbacks.h"
#include "s3eConfig.h"
#include "s3eDocumentsLinux.h"
#include "s3eError.h"
#include "s3eFile.h"
#include "s3eTimer.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include <unistd.h>

extern "C" {
// The module's last error, kept for a reader; nothing in the program reads it back.
s3eIOSGameCenterError g_GCError = S3E_IOSGAMECENTER_ERR_NONE;
// An empty text means the last error came with no explanation. gcError fills it through snprintf
// with the array's size, so it stays terminated even when a message is cut.
char g_GCErrorMsg[S3E_IOSGAMECENTER_STRING_MAX] = "";
}

namespace {

// Every registration, query and queued answer in this module goes under this one device id; a
// callback registered under another id would not be found by gcQueue.
const uint32 kGCDevice = S3E_DEVICE_ID_GAME_CENTER;

// What the module remembers between calls, apart from the last error. The initialisers are the
// starting state: s3eIOSGameCenterReset_internal assigns a fresh value, so a new field needs an
// initialiser that is right for a module nobody has used yet.
struct GameCenterState {
    // Taken from each authenticate call; when set, the answer is queued as not one-shot.
    bool reuseAuthenticationCB = false;
    // Set while a create-match request waits for its answer; a second request in that time is
    // refused.
    bool matchMaking = false;
    bool friendsLoaded = false;
    s3eIOSGameCenterMatchCallbacks matchCallbacks{};
    // Shared by the player and leaderboard string getters, which return a pointer to it: the next
    // call of either overwrites the text.
    char stringProperty[S3E_IOSGAMECENTER_STRING_MAX] = "";
    // -1: not decided yet (the setting is read at the first sign-in); 0 off; 1 on.
    int localPlayer = -1;
    // Set by gcSignInLocalPlayer, and cleared when the local player is switched off or the state
    // is reset.
    bool signedIn = false;
    // Set at the first attempt to read the store, whatever came of it, so the file is not read
    // again before a reset.
    bool storeRead = false;
    // The store file holds exactly what is kept here (read clean, or written since): a
    // report that raises nothing leaves it alone, where each was a write and a rename over
    // it (the login's score report at every start).
    bool storeMatches = false;
    // Comes from the store's player line, or is made at the first sign-in; empty means there is
    // none yet.
    std::string playerId;
    // What the service was told, by identifier.
    std::map<std::string, int32> percentages;
    // Being ordered maps, both write their lines sorted by identifier, so the same contents give
    // the same file.
    std::map<std::string, int64> scores;
};

// No lock guards this state, so the functions here must not be called from several threads at
// once.
GameCenterState g_gc;

const char* const kStoreName = "gameservice.txt";

bool gcSignedIn()
{
    return g_gc.signedIn;
}

// Reads the setting once and keeps the decision. A missing setting counts as 1, and a value other
// than 0 turns the player on. A later change of the setting has no effect until a reset puts
// localPlayer back to -1.
bool gcLocalPlayerOn()
{
    if (g_gc.localPlayer < 0) {
        int value = 1;
        if (s3eConfigGetInt("S3E", "GameServiceLocalPlayer", &value) != S3E_RESULT_SUCCESS)
            value = 1;
        g_gc.localPlayer = value != 0 ? 1 : 0;
    }
    return g_gc.localPlayer == 1;
}

// Reader and writer both take an empty path to mean that there is no place for the store, and then
// leave the file alone.
std::string gcStorePath()
{
    return s3eDocumentsPath_internal(kStoreName);
}

// At most the first 255 bytes of a text, never cutting a UTF-8 sequence.
std::string gcCut(std::string text)
{
    if (text.size() <= S3E_IOSGAMECENTER_STRING_MAX - 1)
        return text;
    // text[end] is the first byte to be dropped. While it is a continuation byte (binary 10xxxxxx)
    // the cut would fall inside a character, so it moves back to that character's first byte. With
    // a three-byte character at 254 to 256, end starts at 255, steps to 254 and stops there: 254
    // bytes remain and the whole character goes.
    size_t end = S3E_IOSGAMECENTER_STRING_MAX - 1;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text;
}

// The name is worked out anew at each call and is not stored. An unset or empty USER gives
// "Player", and control characters become spaces so that the alias stays on one line.
std::string gcAlias()
{
    const char* user = std::getenv("USER");
    std::string alias = user && *user ? user : "Player";
    // The cast matters where char is signed: bytes from 0x80 up would be negative, fall below
    // 0x20, and turn each non-ASCII letter into spaces.
    for (char& c : alias)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    return gcCut(alias);
}

// Writes the whole state as lines such as "player L:3e8", "achievement 50 first win" and "score
// 1200 main board". The number stands before the identifier, so an identifier may hold spaces and
// still be read back by gcReadStoreLine.
void gcWriteStore()
{
    const std::string path = gcStorePath();
    if (path.empty())
        return;
    std::string text = "player " + g_gc.playerId + "\n";
    for (const auto& a : g_gc.percentages)
        text += "achievement " + std::to_string(a.second) + " " + a.first + "\n";
    for (const auto& sc : g_gc.scores)
        text += "score " + std::to_string(sc.second) + " " + sc.first + "\n";
    // Written whole beside the file, then put in its place: a cut write never loses the last.
    const std::string temporary = path + "." + std::to_string(getpid()) + ".tmp";
    // The process id in the temporary name keeps two running copies of the program out of each
    // other's half-written file. Lying in the same folder as the store, it can be renamed over it
    // in one step.
    FILE* f = std::fopen(temporary.c_str(), "wb");
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose flushes what is still buffered, so a full disk may show only here. It stands before
    // "&& ok" so that the file is closed even when the write has already failed.
    if (f)
        ok = std::fclose(f) == 0 && ok;
    // On failure the earlier store stays in place and just the temporary file goes. Clearing
    // storeMatches makes the next report try the write again, even if that report raises nothing.
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        S3E_TRACE("GAMECENTER", "Could not write %s", path.c_str());
        g_gc.storeMatches = false;
        return;
    }
    g_gc.storeMatches = true;
}

// After a report: written when it changed what is kept, or when the file does not hold it.
void gcWriteStoreIfChanged(bool changed)
{
    if (changed || !g_gc.storeMatches)
        gcWriteStore();
}

}  // namespace

namespace {

// One line of the store; false when it is damaged.
bool gcReadStoreLine(const std::string& line)
{
    // Splits at the first space only: "score 1200 main board" gives the word "score" and the rest
    // "1200 main board", which is split the same way below into 1200 and "main board". A line
    // without a space leaves the rest empty and ends up as damaged.
    const size_t space = line.find(' ');
    const std::string word = line.substr(0, space);
    const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
    if (word == "player") {
        // The length limit keeps the id within the fixed-size text that s3eIOSGameCenterGetString
        // returns, so it is not cut there. If there are several player lines, the last good one
        // counts.
        if (!rest.empty() && rest.size() < S3E_IOSGAMECENTER_STRING_MAX) {
            g_gc.playerId = rest;
            return true;
        }
    } else if (word == "achievement" || word == "score") {
        const size_t gap = rest.find(' ');
        const std::string number = rest.substr(0, gap);
        const std::string id = gap == std::string::npos ? std::string() : rest.substr(gap + 1);
        char* after = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so a value left by an
        // earlier call would make a good number look bad.
        errno = 0;
        const long long value = number.empty() ? 0 : std::strtoll(number.c_str(), &after, 10);
        // *after must be the end of the text, so "12x" is refused instead of being read as 12; a
        // number too large for the type is refused through errno. With an empty number strtoll is
        // not called and after stays null.
        const bool numberOk = !number.empty() && after && *after == 0 && errno == 0;
        if (numberOk && !id.empty() && id.size() < S3E_IOSGAMECENTER_STRING_MAX) {
            // A score may be any 64-bit value, negative ones included, while a percentage must lie
            // in 0 to 100: "achievement 150 x" is damaged, "score 150 x" is not. A repeated
            // identifier takes the value of its last good line.
            if (word == "score") {
                g_gc.scores[id] = value;
                return true;
            }
            if (value >= 0 && value <= 100) {
                g_gc.percentages[id] = int32(value);
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// Reads store text into the state, adding to what is already there without clearing it first.
// Damaged lines are skipped and the others still count. The result is true only if every line was
// good; gcReadStore turns a false into storeMatches = false, so the next report rewrites the file
// without the damaged lines.
extern "C" s3eBool s3eIOSGameCenterReadStore_internal(const char* data, int32 size)
{
    // A negative size must be stopped here, since the conversion to size_t below would make it a
    // huge length.
    if (!data || size < 0)
        return S3E_FALSE;
    bool clean = true;
    s3eForEachLine_internal(std::string(data, size_t(size)), [&clean](int lineNumber, const std::string& line) {
        // This return leaves just the lambda, for this one line; the walk over the remaining lines
        // goes on.
        if (gcReadStoreLine(line))
            return;
        S3E_TRACE("GAMECENTER", "%s: line %d is damaged and left out", kStoreName, lineNumber);
        clean = false;
    });
    return clean ? S3E_TRUE : S3E_FALSE;
}

namespace {

void gcReadStore()
{
    if (g_gc.storeRead)
        return;
    // Set before the file is opened, so that a missing or unreadable store also counts as read.
    // Reading again after reports came in would put older values from the file over newer ones in
    // memory.
    g_gc.storeRead = true;
    const std::string path = gcStorePath();
    // A missing file is normal on a first run. storeMatches then stays false, so the first write
    // takes place whether or not a report changed anything.
    FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (!f)
        return;
    // The service's own small file: anything longer is not ours.
    static const size_t kMaxStore = 1 << 20;
    // One byte more than the limit is asked for: getting 1048577 bytes shows that the file is
    // longer than 1048576, without a separate query of its size.
    std::string text(kMaxStore + 1, '\0');
    const size_t got = std::fread(&text[0], 1, text.size(), f);
    std::fclose(f);
    if (got > kMaxStore) {
        S3E_TRACE("GAMECENTER", "%s is too large and left unread", kStoreName);
        return;
    }
    // The buffer is larger than the file, so the count actually read goes along; the check above
    // keeps it small enough for int32.
    g_gc.storeMatches = s3eIOSGameCenterReadStore_internal(text.data(), int32(got)) == S3E_TRUE;
}

// The local player signs in: the id made once and kept.
void gcSignInLocalPlayer()
{
    // Must come before the test for an empty id: otherwise each start would make a new id and
    // write it over the kept one, along with the kept scores and percentages.
    gcReadStore();
    g_gc.signedIn = true;
    if (g_gc.playerId.empty()) {
        // "L:" and at most 16 hexadecimal digits take 19 bytes with the terminator, so 32 are
        // enough. A clock value of 1000 would give "L:3e8".
        char id[32];
        std::snprintf(id, sizeof id, "L:%llx", static_cast<unsigned long long>(s3eTimerGetUTC()));
        g_gc.playerId = id;
        // Written at once, so that the id outlives this run even if nothing is ever reported.
        gcWriteStore();
    }
}

// Release function for the results built with calloc below. The last argument is the block that
// was given as the last argument of s3eCallbacksEnqueue, and one free releases record and entries
// together.
void gcFreeBlock(uint32, int32, void*, void*, int32, void* block)
{
    std::free(block);
}

// Sets code and text together, so a call without a text also clears the message of an earlier
// error. Successful calls do not come through here: an error stays readable until the next one or
// a reset.
void gcError(s3eIOSGameCenterError code, const char* text = nullptr)
{
    g_GCError = code;
    std::snprintf(g_GCErrorMsg, sizeof g_GCErrorMsg, "%s", text ? text : "");
}

// Registers for a notification unless a callback is registered for it already: a later
// call with another callback still reports to the first one.
void gcRegister(int32 notification, s3eCallback callback, void* userData)
{
    // Without a callback nothing is registered and the calling function carries on; gcQueue then
    // finds no listener and drops the answer.
    if (!callback || s3eCallbacksIsRegistered(kGCDevice, notification, nullptr))
        return;
    s3eCallbacksRegister(kGCDevice, S3E_IOSGAMECENTER_CALLBACK_MAX, notification, callback, userData, S3E_TRUE);
}

void gcUnregister(int32 notification)
{
    s3eCallbacksUnRegister(kGCDevice, S3E_IOSGAMECENTER_CALLBACK_MAX, notification, nullptr, nullptr);
}

// A completion's result: queued only when someone listens, one-shot unless told otherwise.
void gcQueue(int32 notification, const void* record, int32 size, bool oneShot = true,
             s3eCallbackCompleteFn release = nullptr)
{
    // This is why callers register first and queue afterwards: in the other order, the answer to a
    // first call would be dropped.
    if (!s3eCallbacksIsRegistered(kGCDevice, notification, nullptr))
        return;
    s3eCallbacksEnqueue(kGCDevice, notification, const_cast<void*>(record), size, nullptr,
                        oneShot ? S3E_TRUE : S3E_FALSE, release, nullptr);
}

void gcQueueError(int32 notification, s3eIOSGameCenterError error, bool oneShot = true)
{
    // Copied into an int32 so that the record has the size of an int32, whatever size the enum
    // has.
    const int32 code = error;
    gcQueue(notification, &code, sizeof code, oneShot);
}

// Release hook of the create-match answer: it opens the way for the next request.
void gcDoneMatchMaking(uint32, int32, void*, void*, int32, void*)
{
    g_gc.matchMaking = false;
}

// A null structure counts as incomplete too, so the caller needs no test of its own before copying
// the callbacks.
bool gcCallbacksComplete(const s3eIOSGameCenterMatchCallbacks* c)
{
    return c && c->m_FailedCB && c->m_ConnectionFailureCB && c->m_PlayerStateChangeCB && c->m_ReceiveDataCB;
}

// What building the service's match request checks of ours.
bool gcMakeMatchRequest(const s3eIOSGameCenterMatchRequest* request)
{
    // Invited players may be named by id or by object, not both. The request itself is not tested
    // for null here; the caller has to do that.
    if (request->m_PlayersToInviteIDs && request->m_PlayersToInvite) {
        gcError(S3E_IOSGAMECENTER_ERR_PARAM);
        return false;
    }
    // Each entry up to the count must be set. A count of zero or less skips the check, and so does
    // a null array.
    if (request->m_NumPlayersToInvite > 0 && request->m_PlayersToInvite) {
        for (int32 i = 0; i < request->m_NumPlayersToInvite; ++i)
            if (!request->m_PlayersToInvite[i]) {
                gcError(S3E_IOSGAMECENTER_ERR_PARAM);
                return false;
            }
    }
    if (request->m_NumPlayersToInvite > 0 && request->m_PlayersToInviteIDs) {
        for (int32 i = 0; i < request->m_NumPlayersToInvite; ++i)
            if (!request->m_PlayersToInviteIDs[i]) {
                gcError(S3E_IOSGAMECENTER_ERR_PARAM);
                return false;
            }
    }
    return true;
}

}  // namespace

// A leaderboard of the service; none can be made while nobody is signed in.
struct s3eIOSGameCenterLeaderboard {
    // The board's name, and the key under which its score is looked up in g_gc.scores. It is empty
    // until s3eIOSGameCenterLeaderboardSetString sets it.
    char identifier[S3E_IOSGAMECENTER_STRING_MAX] = "";
    // This and the range and time values below are kept so that a get returns what was set;
    // loading scores looks at the identifier alone.
    int32 playerScope = 0;
    int32 rangeStart = 1;
    int32 rangeLength = 25;
    int32 timeScope = S3E_IOSGAMECENTER_TIME_SCOPE_ALL_TIME;
};

extern "C" {

// True even when the local player is switched off: whether somebody can sign in is learned from
// the answer to s3eIOSGameCenterAuthenticate, not from here.
s3eBool s3eIOSGameCenterAvailable(void)
{
    return S3E_TRUE;
}

s3eResult s3eIOSGameCenterInit(void)
{
    return S3E_RESULT_SUCCESS;
}

void s3eIOSGameCenterTerminate(void) {}

s3eBool isGameCenterAvailable(void)
{
    return S3E_TRUE;
}

// Turns a service code into one of ours without recording it as the last error. Codes with no case
// of their own become ERR_DEVICE: 6 gives UNAUTHENTICATED, 11 gives DEVICE. That holds for 0 as
// well, so this is for failures and not for a success code.
s3eIOSGameCenterError s3eIOSGameCenterMapError_internal(int32 serviceCode)
{
    switch (serviceCode) {
    case 2:
        return S3E_IOSGAMECENTER_ERR_CANCELLED;
    case 3:
        return S3E_IOSGAMECENTER_ERR_COMMUNICATIONS_FAILURE;
    case 4:
        return S3E_IOSGAMECENTER_ERR_DENIED;
    case 5:
        return S3E_IOSGAMECENTER_ERR_INVALID_CREDENTIALS;
    case 6:
        return S3E_IOSGAMECENTER_ERR_UNAUTHENTICATED;
    case 7:
        return S3E_IOSGAMECENTER_ERR_AUTHENTICATION_IN_PROGRESS;
    case 8:
        return S3E_IOSGAMECENTER_ERR_INVALID_PLAYER;
    case 9:
        return S3E_IOSGAMECENTER_ERR_SCORE_NOT_SET;
    case 10:
        return S3E_IOSGAMECENTER_ERR_PARENTAL_CONTROLS_BLOCKED;
    case 13:
        return S3E_IOSGAMECENTER_ERR_INVALID_MATCH_REQUEST;
    case 14:
        return S3E_IOSGAMECENTER_ERR_UNDERAGE;
    case 15:
        return S3E_IOSGAMECENTER_ERR_GAME_UNRECOGNISED;
    default:
        return S3E_IOSGAMECENTER_ERR_DEVICE;
    }
}

// The return value is success in either case; whether somebody signed in is told by the code the
// callback gets. Calling it again while signed in neither rereads the store nor changes the id,
// and just answers again.
s3eResult s3eIOSGameCenterAuthenticate(s3eCallback callback, void* userData, s3eBool reuseCallback)
{
    g_gc.reuseAuthenticationCB = reuseCallback != 0;
    gcRegister(S3E_IOSGAMECENTER_CALLBACK_AUTHENTICATION, callback, userData);
    // The service answers on the next pump, without a sign-in view.
    s3eIOSGameCenterError answer = S3E_IOSGAMECENTER_ERR_UNAUTHENTICATED;
    // The sign-in takes effect here, before the callback has run, so calls that need a signed-in
    // player work as soon as this function returns.
    if (gcLocalPlayerOn()) {
        gcSignInLocalPlayer();
        answer = S3E_IOSGAMECENTER_ERR_NONE;
    }
    gcQueueError(S3E_IOSGAMECENTER_CALLBACK_AUTHENTICATION, answer, !g_gc.reuseAuthenticationCB);
    return S3E_RESULT_SUCCESS;
}

int32 s3eIOSGameCenterGetInt(int32 property)
{
    // Answered before the general sign-in test, so that with nobody signed in this question gets 0
    // and not the -1 of the others.
    if (property == S3E_IOSGAMECENTER_LOCAL_PLAYER_IS_AUTHENTICATED)
        return gcSignedIn() ? 1 : 0;
    // This -1 comes without an error being recorded, while the one for an unknown property below
    // sets ERR_PARAM.
    if (!gcSignedIn())
        return -1;
    switch (property) {
    case S3E_IOSGAMECENTER_LOCAL_PLAYER_IS_UNDERAGE:
        return 0;
    case S3E_IOSGAMECENTER_LOCAL_PLAYER_FRIENDS_LOADED:
        return g_gc.friendsLoaded ? 1 : 0;
    default:
        gcError(S3E_IOSGAMECENTER_ERR_PARAM);
        return -1;
    }
}

// The result is never null and points to the shared buffer, so a caller that needs the text beyond
// the next string query must copy it. An unknown property gives an empty text as well.
const char* s3eIOSGameCenterGetString(int32 property)
{
    // Needs a signed-in player: else an empty text, without an error.
    g_gc.stringProperty[0] = 0;
    if (gcSignedIn() && property == S3E_IOSGAMECENTER_LOCAL_PLAYER_ID)
        std::snprintf(g_gc.stringProperty, sizeof g_gc.stringProperty, "%s", g_gc.playerId.c_str());
    else if (gcSignedIn() && property == S3E_IOSGAMECENTER_LOCAL_PLAYER_ALIAS)
        std::snprintf(g_gc.stringProperty, sizeof g_gc.stringProperty, "%s", gcAlias().c_str());
    return g_gc.stringProperty;
}

// The callback is neither registered nor called, so the return value is the whole answer.
// friendsLoaded stays false, which the friend query on a player depends on.
s3eResult s3eIOSGameCenterLoadFriends(s3eCallback, void*)
{
    return S3E_RESULT_ERROR;  // needs a signed-in player
}

int32 s3eIOSGameCenterGetFriendIDs(char (*)[S3E_IOSGAMECENTER_STRING_MAX], int32)
{
    return -1;  // needs a signed-in player
}

s3eResult s3eIOSGameCenterGetPlayers(const char** playerIDs, int32 count, s3eCallback callback)
{
    if (!playerIDs || count == 0) {
        gcError(S3E_IOSGAMECENTER_ERR_PARAM);
        return S3E_RESULT_ERROR;
    }
    gcRegister(S3E_IOSGAMECENTER_CALLBACK_LOAD_PLAYERS, callback, nullptr);
    // The answer has no players and is the same whether or not the local player has signed in.
    s3eIOSGameCenterLoadedPlayers none{0, nullptr, S3E_IOSGAMECENTER_ERR_UNAUTHENTICATED};
    gcQueue(S3E_IOSGAMECENTER_CALLBACK_LOAD_PLAYERS, &none, sizeof none);
    return S3E_RESULT_SUCCESS;
}

// There is nothing to free, since s3eIOSGameCenterGetPlayers answers without player objects.
void s3eIOSGameCenterReleasePlayers(s3eIOSGameCenterPlayer**, int32) {}

const char* s3eIOSGameCenterPlayerGetString(s3eIOSGameCenterPlayer*, int32)
{
    gcError(S3E_IOSGAMECENTER_ERR_PARAM);  // no player object exists here
    return nullptr;
}

int32 s3eIOSGameCenterPlayerGetInt(s3eIOSGameCenterPlayer* player, int32 property)
{
    // The friend question has two failures: with a player given it is FRIENDS_NOT_LOADED and -1,
    // with a null player ERR_PARAM and 0. Other properties give ERR_PARAM and -1.
    if (property == S3E_IOSGAMECENTER_PLAYER_IS_FRIEND && player && !g_gc.friendsLoaded) {
        gcError(S3E_IOSGAMECENTER_ERR_FRIENDS_NOT_LOADED);
        return -1;
    }
    gcError(S3E_IOSGAMECENTER_ERR_PARAM);
    return property == S3E_IOSGAMECENTER_PLAYER_IS_FRIEND ? 0 : -1;
}

s3eBool s3eIOSGameCenterHasScreens_internal(void)
{
    return S3E_FALSE;
}

s3eResult s3eIOSGameCenterAchievementsShowGUI(void)
{
    if (!gcSignedIn()) {
        gcError(S3E_IOSGAMECENTER_ERR_UNAUTHENTICATED);  // the view needs a signed-in player
        return S3E_RESULT_ERROR;
    }
    // The local service has no screen of its own: it is closed as soon as it is opened.
    S3E_TRACE("GAMECENTER", "Achievements screen: %d achievements kept", int(g_gc.percentages.size()));
    return S3E_RESULT_SUCCESS;
}

// Queues a copy of the percentages as they are now; a report made before the callback runs does
// not change the list it gets. With nothing kept, the callback still comes, with a count of 0.
s3eResult s3eIOSGameCenterLoadAchievements(s3eCallback callback)
{
    if (!gcSignedIn())
        return S3E_RESULT_ERROR;
    gcRegister(S3E_IOSGAMECENTER_CALLBACK_LOAD_ACHIEVEMENTS, callback, nullptr);
    // The entries live in one block with the record, freed once the callback has run.
    const size_t count = g_gc.percentages.size();
    // Room for the record and then one entry for each achievement: with 3 kept, one record plus
    // three entries. calloc zeroes the block, so fields not filled below read as 0.
    const size_t bytes = sizeof(s3eIOSGameCenterAchievementList) + count * sizeof(s3eIOSGameCenterAchievement);
    auto* list = static_cast<s3eIOSGameCenterAchievementList*>(std::calloc(1, bytes));
    if (!list)
        return S3E_RESULT_ERROR;
    // list + 1 is the address just behind the record, where the entries begin. The pointer leads
    // into the same block, so the entries must not be freed on their own.
    list->m_Achievements = reinterpret_cast<s3eIOSGameCenterAchievement*>(list + 1);
    list->m_AchievementCount = int32(count);
    size_t i = 0;
    for (const auto& entry : g_gc.percentages) {
        std::snprintf(list->m_Achievements[i].m_Identifier, S3E_IOSGAMECENTER_STRING_MAX, "%s", entry.first.c_str());
        list->m_Achievements[i].m_PercentComplete = entry.second;
        ++i;
    }
    // The queue would pass the block on to gcFreeBlock; as nothing is queued here, it has to be
    // freed on the spot.
    if (!s3eCallbacksIsRegistered(kGCDevice, S3E_IOSGAMECENTER_CALLBACK_LOAD_ACHIEVEMENTS, nullptr)) {
        std::free(list);
        return S3E_RESULT_SUCCESS;
    }
    // The block goes in twice: as the record for the callback and as the argument that gcFreeBlock
    // frees. After this call it belongs to the queue and must not be touched here.
    s3eCallbacksEnqueue(kGCDevice, S3E_IOSGAMECENTER_CALLBACK_LOAD_ACHIEVEMENTS, list, 0, nullptr, S3E_TRUE,
                        gcFreeBlock, list);
    return S3E_RESULT_SUCCESS;
}

s3eResult s3eIOSGameCenterLoadAchievementInfo(s3eCallback)
{
    return S3E_RESULT_ERROR;
}

// Wraps the one achievement in a list, so that the checks and the storing are done in one place. A
// null identifier becomes an empty one, which the list function passes over. The list may live on
// the stack because its entries are read before that call returns.
s3eResult s3eIOSGameCenterReportAchievement(const char* identifier, int32 percentComplete, s3eCallback callback)
{
    s3eIOSGameCenterAchievement one{};
    std::snprintf(one.m_Identifier, sizeof one.m_Identifier, "%s", identifier ? identifier : "");
    one.m_PercentComplete = percentComplete;
    s3eIOSGameCenterAchievementList list{&one, 1, 0};
    return s3eIOSGameCenterReportAchievements(&list, callback);
}

s3eResult s3eIOSGameCenterReportAchievements(const s3eIOSGameCenterAchievementList* list, s3eCallback callback)
{
    if (!gcSignedIn())
        return S3E_RESULT_ERROR;
    if (!list || list->m_AchievementCount <= 0 || !list->m_Achievements) {
        gcError(S3E_IOSGAMECENTER_ERR_PARAM);
        return S3E_RESULT_ERROR;
    }
    bool changed = false;
    for (int32 i = 0; i < list->m_AchievementCount; ++i) {
        const s3eIOSGameCenterAchievement& one = list->m_Achievements[i];
        // strnlen stops at the last place a terminator could stand, so a field filled to the brim
        // without one is not read past its end.
        const std::string id(one.m_Identifier, strnlen(one.m_Identifier, S3E_IOSGAMECENTER_STRING_MAX - 1));
        if (id.empty())
            continue;
        // Like the service, it keeps the highest percentage it was told.
        const bool known = g_gc.percentages.count(id) != 0;
        // operator[] adds a missing entry with 0, which is why known is taken on the line before.
        // Without it a first report of 0 percent would look unchanged and might not reach the
        // file.
        int32& kept = g_gc.percentages[id];
        const int32 percent =
            one.m_PercentComplete < 0 ? 0 : (one.m_PercentComplete > 100 ? 100 : one.m_PercentComplete);
        // With 40 kept, a report of 30 changes nothing, while one of 130 is first brought down to
        // 100 and then replaces the 40. changed gathers this over the whole list, so the file is
        // written at most once for each call.
        changed = changed || !known || percent > kept;
        if (percent > kept)
            kept = percent;
    }
    // Done before the answer is queued, so the file is up to date by the time the callback runs. A
    // failed write is traced but not reported to the callback; the values stay in memory for the
    // next try.
    gcWriteStoreIfChanged(changed);
    gcRegister(S3E_IOSGAMECENTER_CALLBACK_REPORT_ACHIEVEMENTS, callback, nullptr);
    gcQueueError(S3E_IOSGAMECENTER_CALLBACK_REPORT_ACHIEVEMENTS, S3E_IOSGAMECENTER_ERR_NONE);
    return S3E_RESULT_SUCCESS;
}

// Refused, signed in or not: the percentages in memory and in the store stay as they are.
s3eResult s3eIOSGameCenterAchievementsReset(void)
{
    return S3E_RESULT_ERROR;
}

s3eResult s3eIOSGameCenterLeaderboardShowGUI(const char* category, s3eIOSGameCenterTimeScope)
{
    // Tested before the category, so a null category with nobody signed in is reported as
    // UNAUTHENTICATED.
    if (!gcSignedIn()) {
        gcError(S3E_IOSGAMECENTER_ERR_UNAUTHENTICATED);
        return S3E_RESULT_ERROR;
    }
    if (!category) {
        gcError(S3E_IOSGAMECENTER_ERR_PARAM);
        return S3E_RESULT_ERROR;
    }
    S3E_TRACE("GAMECENTER", "Leaderboard screen \"%s\": closed at once, the local service has none", category);
    return S3E_RESULT_SUCCESS;
}

s3eResult s3eIOSGameCenterLeaderboardLoadCategories(s3eCallback callback)
{
    gcRegister(S3E_IOSGAMECENTER_CALLBACK_LOAD_CATEGORIES, callback, nullptr);
    // The list is empty even when scores are kept: a caller has to know the names of its boards.
    s3eIOSGameCenterLoadedCategories none{0, nullptr, nullptr, S3E_IOSGAMECENTER_ERR_UNAUTHENTICATED};
    gcQueue(S3E_IOSGAMECENTER_CALLBACK_LOAD_CATEGORIES, &none, sizeof none);
    return S3E_RESULT_SUCCESS;
}

// The player ids are checked for consistency but not kept. The caller owns the returned object and
// gives it back through s3eIOSGameCenterLeaderboardRelease. A refusal returns null without
// recording an error.
s3eIOSGameCenterLeaderboard* s3eIOSGameCenterCreateLeaderboard(const char** playerIDs, int32 count)
{
    if (!gcSignedIn() || count < 0 || (count > 0 && !playerIDs))
        return nullptr;  // needs a signed-in player
    return new s3eIOSGameCenterLeaderboard;
}

s3eIOSGameCenterLeaderboard* s3eIOSGameCenterCreateLeaderboardWithPlayers(const s3eIOSGameCenterPlayersList*)
{
    return nullptr;
}

int32 s3eIOSGameCenterLeaderboardGetInt(s3eIOSGameCenterLeaderboard* leaderboard, int32 property)
{
    // A null leaderboard answers 1 and an unknown property -1. As a stored value may be 1 too, the
    // recorded ERR_PARAM is what tells the failure apart.
    if (!leaderboard) {
        gcError(S3E_IOSGAMECENTER_ERR_PARAM);
        return 1;
    }
    switch (property) {
    case S3E_IOSGAMECENTER_LEADERBOARD_PLAYER_SCOPE:
        return leaderboard->playerScope;
    case S3E_IOSGAMECENTER_LEADERBOARD_RANGE_START:
        return leaderboard->rangeStart;
    case S3E_IOSGAMECENTER_LEADERBOARD_RANGE_SIZE:
        return leaderboard->rangeLength;
    case S3E_IOSGAMECENTER_LEADERBOARD_TIME_SCOPE:
        return leaderboard->timeScope;
    default:
        gcError(S3E_IOSGAMECENTER_ERR_PARAM);
        return -1;
    }
}

s3eResult s3eIOSGameCenterLeaderboardSetInt(s3eIOSGameCenterLeaderboard* leaderboard, int32 property, int32 value)
{
    // ok gathers the verdict, so that a null leaderboard, an unknown property and a refused value
    // all end at the one error below. A refused value leaves the field as it was.
    bool ok = leaderboard != nullptr;
    if (ok) {
        switch (property) {
        case S3E_IOSGAMECENTER_LEADERBOARD_PLAYER_SCOPE:
            ok = value == 0 || value == 1;
            if (ok)
                leaderboard->playerScope = value;
            break;
        case S3E_IOSGAMECENTER_LEADERBOARD_RANGE_START:
            leaderboard->rangeStart = value;
            break;
        case S3E_IOSGAMECENTER_LEADERBOARD_RANGE_SIZE:
            leaderboard->rangeLength = value;
            break;
        case S3E_IOSGAMECENTER_LEADERBOARD_TIME_SCOPE:
            // Only 0, 1 and 2 are taken: setting 3 fails and the earlier time scope stays.
            ok = value >= 0 && value <= 2;
            if (ok)
                leaderboard->timeScope = value;
            break;
        default:
            ok = false;
        }
    }
    if (!ok)
        gcError(S3E_IOSGAMECENTER_ERR_PARAM);
    return ok ? S3E_RESULT_SUCCESS : S3E_RESULT_ERROR;
}

const char* s3eIOSGameCenterLeaderboardGetString(s3eIOSGameCenterLeaderboard* leaderboard, int32 property)
{
    g_gc.stringProperty[0] = 0;
    // A category that was never set, or was set to an empty text, counts as an error too. The
    // caller still gets an empty text and not null.
    if (!leaderboard || property != S3E_IOSGAMECENTER_LEADERBOARD_CATEGORY || !leaderboard->identifier[0]) {
        gcError(S3E_IOSGAMECENTER_ERR_PARAM);  // a title comes only from the service
        return g_gc.stringProperty;
    }
    std::snprintf(g_gc.stringProperty, sizeof g_gc.stringProperty, "%s", leaderboard->identifier);
    return g_gc.stringProperty;
}

s3eResult s3eIOSGameCenterLeaderboardSetString(s3eIOSGameCenterLeaderboard* leaderboard, int32 property,
                                               const char* value)
{
    if (!leaderboard || property != S3E_IOSGAMECENTER_LEADERBOARD_CATEGORY) {
        gcError(S3E_IOSGAMECENTER_ERR_PARAM);
        return S3E_RESULT_ERROR;
    }
    // A null value clears the category. A longer text than the field holds is cut, and the board
    // is then looked up under the cut name.
    std::snprintf(leaderboard->identifier, sizeof leaderboard->identifier, "%s", value ? value : "");
    return S3E_RESULT_SUCCESS;
}

s3eResult s3eIOSGameCenterLeaderboardLoadScores(s3eIOSGameCenterLeaderboard* leaderboard, s3eCallback callback)
{
    if (!gcSignedIn() || !leaderboard)
        return S3E_RESULT_ERROR;  // needs a signed-in player
    gcRegister(S3E_IOSGAMECENTER_CALLBACK_LOAD_SCORES, callback, nullptr);
    // Tested before anything is allocated, so this way out has no block to free.
    if (!s3eCallbacksIsRegistered(kGCDevice, S3E_IOSGAMECENTER_CALLBACK_LOAD_SCORES, nullptr))
        return S3E_RESULT_SUCCESS;
    // Only the local player is on this service's boards: at rank 1 when it has a score.
    const auto found = g_gc.scores.find(leaderboard->identifier);
    // An empty category finds nothing, because neither a report nor the store reader accepts an
    // empty identifier. A board without a score is no error: the callback gets a count of 0.
    const size_t count = found == g_gc.scores.end() ? 0 : 1;
    const size_t bytes = sizeof(s3eIOSGameCenterLoadScoresResult) + count * sizeof(s3eIOSGameCenterScore);
    auto* result = static_cast<s3eIOSGameCenterLoadScoresResult*>(std::calloc(1, bytes));
    if (!result)
        return S3E_RESULT_ERROR;
    result->m_ScoreCount = int32(count);
    // With no score the block ends right behind the record, so the pointer is null instead of
    // leading past the end.
    result->m_Scores = count ? reinterpret_cast<s3eIOSGameCenterScore*>(result + 1) : nullptr;
    if (count) {
        s3eIOSGameCenterScore& score = result->m_Scores[0];
        std::snprintf(score.m_PlayerID, sizeof score.m_PlayerID, "%s", g_gc.playerId.c_str());
        std::snprintf(score.m_Category, sizeof score.m_Category, "%s", found->first.c_str());
        // No time is kept with a score, so the date given is that of this load and not that of the
        // report.
        score.m_Date = s3eTimerGetUTC() / 1000;
        score.m_Value = found->second;
        // Plain digits without grouping or unit: 12500 becomes "12500".
        std::snprintf(score.m_FormattedValue, sizeof score.m_FormattedValue, "%lld",
                      static_cast<long long>(found->second));
        score.m_Rank = 1;
    }
    s3eCallbacksEnqueue(kGCDevice, S3E_IOSGAMECENTER_CALLBACK_LOAD_SCORES, result, 0, nullptr, S3E_TRUE, gcFreeBlock,
                        result);
    return S3E_RESULT_SUCCESS;
}

// The pointer is dead after this. A score result already queued holds its own copies of the texts,
// so the board may be released before the callback has run.
s3eResult s3eIOSGameCenterLeaderboardRelease(s3eIOSGameCenterLeaderboard* leaderboard)
{
    if (!leaderboard) {
        gcError(S3E_IOSGAMECENTER_ERR_PARAM);
        return S3E_RESULT_ERROR;
    }
    delete leaderboard;
    return S3E_RESULT_SUCCESS;
}

s3eResult s3eIOSGameCenterReportScore(int64 score, const char* category, s3eCallback callback)
{
    if (!gcSignedIn())
        return S3E_RESULT_ERROR;  // needs a signed-in player
    // Unlike an achievement report, a score report insists on a callback.
    if (!category || !callback) {
        gcError(S3E_IOSGAMECENTER_ERR_PARAM);
        return S3E_RESULT_ERROR;
    }
    // The store has one line for each score, so a newline in the name would break that line in
    // two. An empty or overlong name would be written but then refused as damaged when read back.
    if (!*category || std::strlen(category) >= S3E_IOSGAMECENTER_STRING_MAX || std::strchr(category, '\n')) {
        gcError(S3E_IOSGAMECENTER_ERR_SCORE_NOT_SET);
        return S3E_RESULT_ERROR;
    }
    // A board keeps the player's best.
    auto kept = g_gc.scores.find(category);
    // Worked out before the map is changed. With 1200 kept, 900 and 1200 change nothing and 1500
    // replaces it; a board's first score is taken whatever its value, even a negative one.
    const bool changed = kept == g_gc.scores.end() || score > kept->second;
    if (kept == g_gc.scores.end())
        g_gc.scores[category] = score;
    else if (score > kept->second)
        kept->second = score;
    gcWriteStoreIfChanged(changed);
    gcRegister(S3E_IOSGAMECENTER_CALLBACK_REPORT_SCORE, callback, nullptr);
    gcQueueError(S3E_IOSGAMECENTER_CALLBACK_REPORT_SCORE, S3E_IOSGAMECENTER_ERR_NONE);
    return S3E_RESULT_SUCCESS;
}

// ---- Matchmaking ----

s3eBool requestedPlayerAmountIsValid(const s3eIOSGameCenterMatchRequest* request)
{
    // Both limits are checked and the first failure is recorded with its text: 2 to 4 players
    // pass, 1 to 4 fail on the minimum, 4 to 2 fail on the maximum. A valid request leaves the
    // last error alone. The request must not be null.
    if (request->m_MinPlayers < 2) {
        gcError(S3E_IOSGAMECENTER_ERR_PARAM, "s3eIOSGameCenterMatchRequest invalid: m_MinPlayers must be >= 2");
        return S3E_FALSE;
    }
    if (request->m_MaxPlayers < request->m_MinPlayers) {
        gcError(S3E_IOSGAMECENTER_ERR_PARAM,
                "s3eIOSGameCenterMatchRequest invalid: m_MaxPlayers must be >= m_MinPlayers");
        return S3E_FALSE;
    }
    return S3E_TRUE;
}

s3eResult s3eIOSGameCenterMatchmakerGUI(s3eIOSGameCenterMatchRequest* request,
                                        const s3eIOSGameCenterMatchCallbacks* callbacks)
{
    if (!request || !callbacks) {
        gcError(S3E_IOSGAMECENTER_ERR_PARAM);
        return S3E_RESULT_ERROR;
    }
    // Written into the caller's request although the call fails, so the request is changed
    // afterwards; the hosted variant below sets 1 in the same way.
    request->m_Hosted = 0;
    return S3E_RESULT_ERROR;  // needs a signed-in player
}

s3eResult s3eIOSGameCenterMatchmakerHostedGUI(s3eIOSGameCenterMatchRequest* request, s3eCallback playersFound)
{
    if (!request || !playersFound) {
        gcError(S3E_IOSGAMECENTER_ERR_PARAM);
        return S3E_RESULT_ERROR;
    }
    request->m_Hosted = 1;
    return S3E_RESULT_ERROR;
}

s3eResult s3eIOSGameCenterSetInviteHandler(s3eCallback callback)
{
    // Kept for invitations, which this system never receives.
    gcRegister(S3E_IOSGAMECENTER_CALLBACK_INVITE, callback, nullptr);
    return S3E_RESULT_SUCCESS;
}

s3eBool s3eIOSGameCenterInviteAcceptGUI(s3eIOSGameCenterInvite* invite, const s3eIOSGameCenterMatchCallbacks* callbacks)
{
    if (!invite || !callbacks) {
        gcError(S3E_IOSGAMECENTER_ERR_PARAM);
        return S3E_TRUE;
    }
    return S3E_FALSE;  // no invitation object exists here
}

s3eResult s3eIOSGameCenterReleaseInvite(s3eIOSGameCenterInvite* invite)
{
    gcError(S3E_IOSGAMECENTER_ERR_PARAM);
    (void)invite;
    return S3E_RESULT_ERROR;
}

s3eResult s3eIOSGameCenterMatchmakerCreateMatch(const s3eIOSGameCenterMatchRequest* request, s3eCallback created,
                                                const s3eIOSGameCenterMatchCallbacks* callbacks)
{
    // Comes first, so a request made during another leaves the callbacks of the running one alone.
    if (g_gc.matchMaking) {
        gcError(S3E_IOSGAMECENTER_ERR_MATCHMAKING_IN_PROGRESS);
        return S3E_RESULT_ERROR;
    }
    if (!created || !gcCallbacksComplete(callbacks)) {
        gcError(S3E_IOSGAMECENTER_ERR_PARAM, "One or more callback functions were null");
        return S3E_RESULT_ERROR;
    }
    gcRegister(S3E_IOSGAMECENTER_CALLBACK_CREATE_MATCH, created, nullptr);
    g_gc.matchCallbacks = *callbacks;
    // The null test must stand first, because gcMakeMatchRequest reads the request at once. It
    // returns the error without recording one, while a bad list of invited players sets ERR_PARAM.
    if (!request || !gcMakeMatchRequest(request))
        return S3E_RESULT_ERROR;
    g_gc.matchMaking = true;
    // The matchmaker refuses a player who is not signed in; the flag clears once that is told.
    if (s3eCallbacksIsRegistered(kGCDevice, S3E_IOSGAMECENTER_CALLBACK_CREATE_MATCH, nullptr)) {
        const int32 code = S3E_IOSGAMECENTER_ERR_UNAUTHENTICATED;
        // gcDoneMatchMaking is the release hook, so matchMaking stays set until this answer has
        // been dealt with; a second request before that gets MATCHMAKING_IN_PROGRESS.
        s3eCallbacksEnqueue(kGCDevice, S3E_IOSGAMECENTER_CALLBACK_CREATE_MATCH, (void*)&code, sizeof code, nullptr,
                            S3E_TRUE, gcDoneMatchMaking, nullptr);
    }
    return S3E_RESULT_SUCCESS;
}

s3eResult s3eIOSGameCenterMatchmakerFindPlayersForHostedRequest(const s3eIOSGameCenterMatchRequest*, s3eCallback, void*)
{
    return S3E_RESULT_ERROR;  // needs a signed-in player
}

s3eResult s3eIOSGameCenterMatchmakerAddPlayersToMatch(const s3eIOSGameCenterMatchRequest*, s3eCallback, void*)
{
    return S3E_RESULT_ERROR;
}

// Takes the listeners away and clears the flag directly, without waiting for the release hook, so
// a new create-match request can be made right after this.
void s3eIOSGameCenterCancelMatchmaking(void)
{
    gcUnregister(S3E_IOSGAMECENTER_CALLBACK_FIND_PLAYERS);
    gcUnregister(S3E_IOSGAMECENTER_CALLBACK_CREATE_MATCH);
    gcUnregister(S3E_IOSGAMECENTER_CALLBACK_ADD_PLAYERS);
    g_gc.matchMaking = false;
}

s3eResult s3eIOSGameCenterQueryPlayersActivity(s3eCallback callback, int32, void* userData)
{
    // An existing registration changes what the call means: a null callback ends it, and another
    // callback is refused with ALREADY_REG. With nothing registered, a null callback registers
    // nothing, the answer is dropped and the call still succeeds.
    if (s3eCallbacksIsRegistered(kGCDevice, S3E_IOSGAMECENTER_CALLBACK_PLAYER_ACTIVITY, nullptr)) {
        if (!callback)
            return s3eCallbacksUnRegister(kGCDevice, S3E_IOSGAMECENTER_CALLBACK_MAX,
                                          S3E_IOSGAMECENTER_CALLBACK_PLAYER_ACTIVITY, nullptr, nullptr);
        gcError(S3E_IOSGAMECENTER_ERR_ALREADY_REG);
        return S3E_RESULT_ERROR;
    }
    gcRegister(S3E_IOSGAMECENTER_CALLBACK_PLAYER_ACTIVITY, callback, userData);
    s3eIOSGameCenterPlayerActivity none{0, S3E_IOSGAMECENTER_ERR_UNAUTHENTICATED};
    gcQueue(S3E_IOSGAMECENTER_CALLBACK_PLAYER_ACTIVITY, &none, sizeof none);
    return S3E_RESULT_SUCCESS;
}

// Every match function needs a signed-in player and a current match; neither exists here.
s3eResult s3eIOSGameCenterMatchDisconnect(void)
{
    return S3E_RESULT_ERROR;
}

int32 s3eIOSGameCenterMatchGetInt(int32)
{
    return -1;
}

// -1 says there is no match, where 0 could be read as a match without players.
int32 s3eIOSGameCenterGetPlayerIDsInMatch(char (*)[S3E_IOSGAMECENTER_STRING_MAX], int32)
{
    return -1;
}

s3eResult s3eIOSGameCenterSendDataToPlayers(const char**, int32, const void*, int32, int32)
{
    return S3E_RESULT_ERROR;
}

s3eResult s3eIOSGameCenterSendData(const s3eIOSGameCenterPlayersList*, const void*, int32, int32)
{
    return S3E_RESULT_ERROR;
}

s3eResult s3eIOSGameCenterSendDataToAllPlayers(const void*, int32, int32)
{
    return S3E_RESULT_ERROR;
}

s3eBool s3eGameCentreVoiceChatIsAllowed(void)
{
    return S3E_FALSE;
}

// The handler is registered and the call succeeds, but no function here queues a voice chat state.
s3eResult s3eIOSGameCenterSetVoiceChatUpdateHandler(s3eCallback callback)
{
    gcRegister(S3E_IOSGAMECENTER_CALLBACK_VOICE_CHAT_STATE, callback, nullptr);
    return S3E_RESULT_SUCCESS;
}

s3eIOSGameCenterVoiceChat* s3eIOSGameCenterVoiceChatOpenChannel(const char*)
{
    return nullptr;  // needs a signed-in player; a channel is never given
}

s3eResult s3eIOSGameCenterVoiceChatCloseChannel(s3eIOSGameCenterVoiceChat*)
{
    return S3E_RESULT_ERROR;
}

// Gives 0 where other getters give -1, so it takes the recorded error to see that no value was
// read.
int32 s3eIOSGameCenterVoiceChatGetInt(s3eIOSGameCenterVoiceChat*, int32)
{
    gcError(S3E_IOSGAMECENTER_ERR_PARAM);  // no channel exists
    return 0;
}

s3eResult s3eIOSGameCenterVoiceChatSetInt(s3eIOSGameCenterVoiceChat*, int32, int32)
{
    gcError(S3E_IOSGAMECENTER_ERR_PARAM);
    return S3E_RESULT_ERROR;
}

s3eResult s3eIOSGameCenterVoiceChatSetMute(s3eIOSGameCenterVoiceChat*, const char*, s3eBool)
{
    gcError(S3E_IOSGAMECENTER_ERR_PARAM);
    return S3E_RESULT_ERROR;
}

s3eResult s3eIOSGameCenterVoiceChatMutePlayer(s3eIOSGameCenterVoiceChat*, s3eIOSGameCenterPlayer*, s3eBool)
{
    gcError(S3E_IOSGAMECENTER_ERR_PARAM);
    return S3E_RESULT_ERROR;
}

// Returns a mask with one bit for each orientation: 2 for portrait, 4 for upside down, 8 and 16
// for the landscapes. So 6 is 2 + 4, 24 is 8 + 16, and the default 30 is 6 + 24, all four. Lock
// values outside 1 to 4 take that default.
int32 getSupportedInterfaceOrientations(int32 orientationLock)
{
    switch (orientationLock) {
    case 1:
        return 6;  // portrait and upside down
    case 2:
        return 24;  // both landscapes
    case 3:
        return 2;  // portrait only
    case 4:
        return 8;  // landscape right only
    default:
        return 30;
    }
}

// Reading does not clear the error. The text is the module's own buffer, which the next recorded
// error overwrites; a caller that wants just the code may pass null.
s3eIOSGameCenterError s3eIOSGameCenterGetLastError_internal(const char** text)
{
    if (text)
        *text = g_GCErrorMsg;
    return g_GCError;
}

// Puts localPlayer back to undecided and forgets that the store was read, so the next sign-in
// reads the setting and the file again. The file itself and callbacks already registered are not
// touched here.
void s3eIOSGameCenterReset_internal(void)
{
    g_gc = GameCenterState{};
    gcError(S3E_IOSGAMECENTER_ERR_NONE);
}

// Takes the place of the setting: with localPlayer decided, gcLocalPlayerOn no longer asks the
// configuration. Turning it on signs nobody in, which still takes an authenticate call. Turning it
// off signs the player out at once but keeps id, percentages and scores in memory.
void s3eIOSGameCenterSetLocalPlayer_internal(s3eBool on)
{
    g_gc.localPlayer = on ? 1 : 0;
    if (!on)
        g_gc.signedIn = false;
}

}  // extern "C"
