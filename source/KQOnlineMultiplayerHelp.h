// The online game's one-time hints: a hint, named by its key in "onlinehelpStrings", shows
// a moment after the situation that calls for it, at most once, in the hint window whose
// button switches hints off. At most one hint waits at a time.
#ifndef KQ_ONLINE_MULTIPLAYER_HELP_H
#define KQ_ONLINE_MULTIPLAYER_HELP_H

#include "KQOnlineMultiplayerHint.h"

#include "Kiln/KilnTimer.h"
#include "Kiln/KilnUtils.h"

#include <map>

namespace KQ {

class OnlineMultiplayerHelp {
public:
    OnlineMultiplayerHelp();
    OnlineMultiplayerHelp(const OnlineMultiplayerHelp&) = delete;
    OnlineMultiplayerHelp& operator=(const OnlineMultiplayerHelp&) = delete;
    ~OnlineMultiplayerHelp();

    // Queues the hint unless it was shown: it shows after the delay (milliseconds of game
    // time). A later request replaces one still waiting.
    void ShowHint(const Kiln::String& id, float delayMs);
    // The same with the text for the player's gender.
    void ShowHint(const Kiln::String& id, float delayMs, Kiln::Gender gender);
    // Shows the hint now unless hints are off or it was shown; it is then marked shown.
    void ShowHint(const Kiln::String& id);
    // The hint window's button: no hint shows any more.
    void DoNotShowHints();
    bool CanShowHints() const { return canShow; }
    const Kiln::String& GetPendingHint() const { return pendingHint; }

    std::map<Kiln::String, OnlineMultiplayerHint> hints;

private:
    void ShowDelayedHint();

    Kiln::Timer timer;
    Kiln::String pendingHint;
    bool canShow = true;
};

}  // namespace KQ

#endif
