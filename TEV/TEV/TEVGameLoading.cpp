// The application object's loading of saved sessions.
#include "TEV/TEVEventSaver.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVGame.h"

#include "IwDebug.h"

namespace TEV {

Ptr<EventSession> Game::CreateSessionFromFile(const Kiln::String&)
{
    return Ptr<EventSession>();
}

EventSession* Game::LoadGameFromFile(const Kiln::String& path)
{
    Kiln::String why;
    if (!EventSaver::CheckEventsFile(path, why)) {
        S3E_TRACE("EVENTS", "Saved game %s not loaded: %s", path.c_str(), why.c_str());
        ShowSavedGameNotice(NOTICE_NOT_LOADED, path);
        return nullptr;
    }
    Ptr<EventSession> session = CreateSessionFromFile(path);
    if (!session)
        return nullptr;
    changeGameSession(nullptr, true);
    changeGameSession(Ptr<Kiln::GameSession>(session.Get()), true);
    session->GetEventSaver().LoadEvents(path);
    session->SetIsLoading(true);
    return session.Get();
}

void Game::LoadGameFromFileWithEventsCnt(const Kiln::String& path, int count)
{
    if (EventSession* session = LoadGameFromFile(path))
        session->GetEventSaver().EraseEventsFromIndex(count);
}

}  // namespace TEV
