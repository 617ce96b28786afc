// The server's "quick_match_update" as the quick-match search reads it: the input as JSON,
// handed to the scene as the message's data. Ranks that are no integers read as 1, and an
// update of any shape leaves the scene's search state as it was.
#include "FuzzTarget.h"

#include "KQQuickMatchScene.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetMessage.h"

#include <climits>
#include <cstdlib>

SKELDON_FUZZ_TARGET(quick_match_update)
{
    const int length = static_cast<int>(size > INT_MAX ? INT_MAX : size);
    const Ptr<Kiln::Config> tree = Kiln::Config::LoadFromJsonString(reinterpret_cast<const char*>(data), length);
    Ptr<Kiln::NetMessageConfig> message(
        new Kiln::NetMessageConfig("quick_match_update", Kiln::NetMessage::NO_SESSION_ID, true));
    if (tree)
        message->SetData(tree.Get());
    Ptr<KQ::QuickMatchScene> scene = new KQ::QuickMatchScene;
    scene->ProcessQuickMatchUpdate(message.Get());
    if (scene->IsStartPending() || scene->IsStartSent())
        std::abort();
    if (tree && tree->IsMap())
        for (const char* key : {"rank_low", "rank_high"})
            if (tree->HasScalar(key) && (*tree)[key].GetType() == Kiln::Config::TYPE_BOOL &&
                KQ::QuickMatchScene::ReadRank(*tree, key) != 1)
                std::abort();
    return 0;
}
