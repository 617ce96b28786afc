#include "KQOnlineMultiplayerHelp.h"

#include "KQGame.h"

#include "TEV/TEVStringManager.h"

namespace KQ {

namespace {

const char* const kHintTable = "onlinehelpStrings";

}  // namespace

OnlineMultiplayerHelp::OnlineMultiplayerHelp()
{
    timer.delegate = fastdelegate::MakeDelegate(this, &OnlineMultiplayerHelp::ShowDelayedHint);
}

OnlineMultiplayerHelp::~OnlineMultiplayerHelp() = default;

void OnlineMultiplayerHelp::ShowHint(const Kiln::String& id, float delayMs)
{
    OnlineMultiplayerHint& hint = hints[id];
    if (hint.shown)
        return;
    pendingHint = id;
    timer.interval = delayMs;
    timer.elapsed = 0.0f;
    timer.running = true;
}

void OnlineMultiplayerHelp::ShowHint(const Kiln::String& id, float delayMs, Kiln::Gender gender)
{
    // The hint texts read the same for either gender.
    (void)gender;
    Game* game = GetZUDeze();
    Ptr<TEV::StringManager> const strings = game ? game->GetStringManager(Kiln::String(kHintTable)) : nullptr;
    if (strings)
        hints[id].text = strings->Msg(id);
    ShowHint(id, delayMs);
}

void OnlineMultiplayerHelp::ShowHint(const Kiln::String& id)
{
    OnlineMultiplayerHint& hint = hints[id];
    Game* game = GetZUDeze();
    if (!canShow || hint.shown || !game)
        return;
    Kiln::String text = hint.text;
    if (text.isEmpty())
        if (Ptr<TEV::StringManager> const strings = game->GetStringManager(Kiln::String(kHintTable)))
            text = strings->Msg(id);
    game->ShowHintWindow(text, fastdelegate::MakeDelegate(this, &OnlineMultiplayerHelp::DoNotShowHints));
    hint.shown = true;
}

void OnlineMultiplayerHelp::DoNotShowHints()
{
    canShow = false;
}

void OnlineMultiplayerHelp::ShowDelayedHint()
{
    Kiln::String const id = pendingHint;
    pendingHint = Kiln::String();
    ShowHint(id);
}

}  // namespace KQ
