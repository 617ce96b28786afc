// An online session as the game server describes it, and its turn records, as JSON text
// after a selector byte. Even: the session description made into a session of four seats;
// then each entry of its "users" that names "replaces" hands that user's seat to the entry's
// user. Whatever the tree, no user sits twice, the replaced players stay findable and the
// chains of replacements end. Odd: a start-turn record read, written, and read again into
// a message that writes the same.
#include "FuzzTarget.h"

#include "TEV/TEVEventSession.h"
#include "TEV/TEVOnlineSessionDescription.h"
#include "TEV/TEVPlayer.h"
#include "TEV/message/turn/TEVStartTurnMessage.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnEngineEvents.h"

#include <climits>
#include <cstdlib>
#include <set>

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

class FuzzSession : public TEV::EventSession {
public:
    Ptr<TEV::Player> CreateReplacementPlayer(TEV::Player*) override { return new TEV::Player(this); }
};

Kiln::String Binary(Kiln::Config const* tree)
{
    Kiln::String out;
    if (tree)
        tree->SaveAsBinaryString(out, Kiln::Config::COMPRESSION_NONE);
    return out;
}

void describedSession(Kiln::ConfigMapping* data)
{
    const TEV::OnlineSessionDescription description(data);
    if (!data->HasKey("seed"))
        check(description.sessionId == 0 && description.spectating && !description.users);
    Ptr<FuzzSession> session = new FuzzSession;
    for (int i = 0; i < 4; ++i) {
        Ptr<TEV::Player> player = new TEV::Player(session.Get());
        Kiln::PlayerID id;
        id.value = i;
        player->SetID(id);
        player->userID = 10u + uint32_t(i);
        session->AddPlayer(player.Get());
    }
    session->SetThisPlayer(session->GetPlayer(0).Get());
    session->InitializeOnlineSession(description);
    check(session->GetSessionId() == description.sessionId && session->seed == description.seed);
    if (!description.users)
        return;
    int handed = 0;
    for (const Ptr<Kiln::Config>& entry : description.users->AsSeq()) {
        if (!entry || !entry->IsMap() || !entry->HasScalar("replaces") || ++handed > 64)
            continue;
        Ptr<Kiln::PlayerReplacedEvent> event = new Kiln::PlayerReplacedEvent;
        event->replacedUserId = entry->GetValueAsInt("replaces");
        event->replacementUserId = entry->GetValueAsInt("userID");
        event->replacementName = entry->GetValueAsString("login");
        session->ProcessPlayerReplaced(event.Get());
        std::set<uint32_t> seated;
        for (int i = 0; i < session->GetPlayersCount(); ++i)
            check(seated.insert(session->GetPlayer(i)->userID).second);
        check(session->GetPlayerByUserID(uint32_t(event->replacedUserId)) ||
              !seated.count(uint32_t(event->replacedUserId)));
    }
    for (const Ptr<TEV::Player>& gone : session->replacedPlayers) {
        gone->replaced = true;
        session->GetReplacementPlayer(gone.Get());
    }
}

void turnRecord(Kiln::ConfigMapping* data)
{
    TEV::StartTurnMessage message;
    message.Init(data);
    const Ptr<Kiln::Config> written = message.CreateDataTree(350);
    TEV::StartTurnMessage copy;
    copy.Init(written.Get());
    check(Binary(copy.CreateDataTree(350).Get()) == Binary(written.Get()));
}

}  // namespace

SKELDON_FUZZ_TARGET(online_session)
{
    if (size < 1)
        return 0;
    const Ptr<Kiln::Config> tree = Kiln::Config::LoadFromJsonString(reinterpret_cast<const char*>(data + 1),
                                                                    int(size - 1 > INT_MAX ? INT_MAX : size - 1));
    if (!tree || !tree->IsMap())
        return 0;
    if (data[0] % 2 == 0)
        describedSession(tree->AsMapping());
    else
        turnRecord(tree->AsMapping());
    return 0;
}
