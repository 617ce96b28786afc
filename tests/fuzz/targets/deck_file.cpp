// Adventure deck files: whatever a file holds, the deck keeps exactly the cards its records
// made, every card of a kind of the table; dealing a round's piles and turning them into a
// flight deck neither loses nor invents a card.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "KQAdventureCard.h"
#include "KQAdventureCardManager.h"
#include "KQAdventureCardPile.h"
#include "KQGame.h"
#include "KQGameSession.h"

#include <cstdlib>
#include <string>

namespace {

KQ::Game& deckGame()
{
    static Ptr<KQ::Game> const game = [] {
        skeldon::fuzz::Home();
        Ptr<KQ::Game> made = new KQ::Game;
        made->changeGameSession(new KQ::GameSession, true);
        return made;
    }();
    // Other targets keep games of their own: this one is the running game while it is used.
    Kiln::SetCurrentGame(game.Get());
    return *game;
}

}  // namespace

SKELDON_FUZZ_TARGET(deck_file)
{
    KQ::Game& game = deckGame();
    game.GetRandom().state = 1;
    std::string const path = skeldon::fuzz::WriteInput("advCards/input.yaml", data, size);
    KQ::AdventureCardManager manager;
    manager.Clear();
    manager.LoadDeckFromCfg(path.c_str());
    int const loaded = manager.GetDeck()->GetDeckSize();
    for (auto const& card : manager.GetDeck()->GetCards()) {
        auto const* adventure = dynamic_cast<KQ::AdventureCard const*>(card.Get());
        if (!adventure || adventure->type < KQ::AdventureCard::None || adventure->type > KQ::AdventureCard::Junkyard ||
            adventure->type == KQ::AdventureCard::Custom)
            std::abort();
    }
    manager.superCardsCnt = {1, 2, 3};
    manager.InitPiles(4, KQ::ShipPlan::TypeIII);
    int dealt = 0;
    for (Ptr<KQ::AdventureCardPile> const& pile : manager.piles)
        dealt += int(pile->GetCards().size());
    if (dealt + manager.GetDeck()->GetDeckSize() != loaded || dealt > 16)
        std::abort();
    Ptr<KQ::AdventureCardsDeck> const flight = manager.ConvertPilesToFlightDeck();
    if (!flight || flight->GetDeckSize() != dealt)
        std::abort();
    while (manager.PreviewNextCard(false))
        if (!manager.PlayCard(false))
            std::abort();
    if (manager.GetPlayedFlightDeck()->GetDeckSize() != dealt)
        std::abort();
    return 0;
}
