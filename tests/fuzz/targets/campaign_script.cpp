// Campaign script files: whatever a file holds, reading it ends, and every item it gave runs
// whole as a deck script within the step limit, building a deck no larger than the bound.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "KQAdventureCardManager.h"
#include "KQCampaignFile.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQScriptDeckBuilder.h"

#include <cstdlib>
#include <string>

namespace {

KQ::Game& scriptGame()
{
    static Ptr<KQ::Game> const game = [] {
        skeldon::fuzz::Home();
        // A small deck the scripts may name.
        const std::string deck =
            "- {type: openspace, round: 1}\n- {type: stardust, round: 2}\n"
            "- {type: epidemic, round: 2}\n- {type: pirates, round: 3}\n";
        skeldon::fuzz::WriteInput("advcards/basic_deck.yaml", reinterpret_cast<const uint8_t*>(deck.data()),
                                  deck.size());
        Ptr<KQ::Game> made = new KQ::Game;
        made->changeGameSession(new KQ::GameSession, true);
        made->campaignScriptHandler = new KQ::CampaignScriptHandler;
        made->missionHandler = new KQ::MissionHandler;
        return made;
    }();
    // Other targets keep games of their own: this one is the running game while it is used.
    Kiln::SetCurrentGame(game.Get());
    return *game;
}

}  // namespace

SKELDON_FUZZ_TARGET(campaign_script)
{
    KQ::Game& game = scriptGame();
    game.GetRandom().state = 1;
    game.RemoveScripts();
    KQ::CampaignFile file;
    file.OpenForReadFromMemory(std::string(reinterpret_cast<const char*>(data), size), "input.txt");
    game.campaignScript->LoadFromFile(file);
    KQ::AdventureCardManager& cards = KQ::GetZUDezeSession()->adventureCardManager;
    for (Kiln::String const& name : game.campaignScript->GetItemNames()) {
        cards.Clear();
        cards.LoadDeckFromScript(name);
        if (!cards.GetDeck() || cards.GetDeck()->GetDeckSize() > KQ::ScriptDeckBuilder::kMaxDeckCards ||
            cards.scriptDeckBuilder || game.campaignScript->IsRunning())
            std::abort();
    }
    return 0;
}
