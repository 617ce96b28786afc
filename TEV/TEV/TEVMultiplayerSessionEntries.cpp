/*
 * Both list entries create a name label once and, when given a session, copy its id and write its
 * name into that label. The session itself is not kept, so a changed name shows only after another
 * load. The two differ here in their size and in where the label stands.
 */
#include "TEV/TEVMultiplayerSessionEntries.h"

#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/KilnString.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(OpenMultiplayerSession, "OpenMultiplayerSession");
KILN_DEFINE_CLASS_NAME(RunningMultiplayerSession, "RunningMultiplayerSession");

namespace {

constexpr int kEntryFontSize = 40;

// The entry's component tree and the returned handle refer to the same label, so later text
// changes appear in the entry. "No Name" stands until a session is loaded.
Ptr<BMLabel> addNameLabel(Component& entry, float x, float y)
{
    const UIManager* manager = UIManager::Get();
    Ptr<BMLabel> label(new BMLabel(manager ? manager->GetDefaultFont() : nullptr, "No Name", false));
    label->SetPosition(x, y);
    label->SetSize(300, 60);
    label->SetFontSize2Scale(kEntryFontSize);
    entry.Add(Ptr<Component>(label.Get()));
    return label;
}

// Session names are typed by players: markup in them shows as typed.
void showEntryName(BMLabel& label, const MultiplayerSession& session)
{
    label.SetText(Kiln::String::escapeHTML(session.GetName().c_str()), Kiln::TEXT_MODE_MARKUP);
}

}  // namespace

OpenMultiplayerSession::OpenMultiplayerSession()
{
    SetSize(400, 100);
    nameLabel = addNameLabel(*this, 30, 20);
}

OpenMultiplayerSession::~OpenMultiplayerSession() = default;

void OpenMultiplayerSession::LoadFromMultiplayerSession(Ptr<MultiplayerSession> session, bool)
{
    if (!session)
        return;
    // An entry reused with a null session never gets here and goes on showing the former name and
    // id together.
    sessionId = session->GetSessionId();
    showEntryName(*nameLabel, *session);
}

RunningMultiplayerSession::RunningMultiplayerSession()
{
    SetSize(1200, 150);
    nameLabel = addNameLabel(*this, 100, 20);
}

RunningMultiplayerSession::~RunningMultiplayerSession() = default;

void RunningMultiplayerSession::LoadFromMultiplayerSession(Ptr<MultiplayerSession> session)
{
    if (!session)
        return;
    sessionId = session->GetSessionId();
    showEntryName(*nameLabel, *session);
}

}  // namespace TEV
