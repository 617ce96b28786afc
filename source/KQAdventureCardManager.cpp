/*
 * Moves a session's adventure cards from the loaded deck into building piles, then the flight
 * deck, the preview slot and the played decks. InitPiles deals, ConvertPilesToFlightDeck stacks
 * and orders, PreviewNextCard and PlayCard reveal and retire one card at a time, and
 * TrashPlayedFlightDeck closes the flight. A card is moved, not copied, so a local reference is
 * held wherever it leaves one holder before joining the next. Deck scripts fill a shared builder
 * that the two Load...CreatedByScript methods consume and reset. AdventureCardsState stores piles
 * and played cards as ids, which are looked up in an already loaded deck.
 */
#include "KQAdventureCardManager.h"

#include "KQAdventureCard.h"
#include "KQAdventureCardKinds.h"
#include "KQAdventureCardPile.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQSounds.h"

#include "Kiln/KilnStringManager.h"
#include "Kiln/KilnRandom.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include "IwDebug.h"

#include <algorithm>

namespace KQ {

namespace {

// Makes components without ids and puts the switch back as it found it.
class NoComponentIds {
public:
    NoComponentIds() : session(GetZUDezeSession())
    {
        // Without a session there is no switch to change; the destructor makes the same test, so
        // `was` is read only after it has been filled here.
        if (session) {
            was = session->IsRegisteringComponents();
            session->SetRegisteringComponents(false);
        }
    }
    ~NoComponentIds()
    {
        if (session)
            session->SetRegisteringComponents(was);
    }
    // A copy would put the switch back twice, the second time possibly over a newer setting.
    NoComponentIds(const NoComponentIds&) = delete;
    NoComponentIds& operator=(const NoComponentIds&) = delete;

private:
    // Not owned: the session has to outlive this guard, which writes to it on destruction.
    GameSession* session;
    bool was = true;
};

const MissionDescription* runningMission()
{
    return GetRunningMissionDescription();
}

// Kinds not listed, custom cards among them, are revealed silently, as is any card when there is
// no sound object.
void playRevealSound(AdventureCard const& card)
{
    Sounds* sounds = Sounds::GetIfAny();
    if (!sounds)
        return;
    switch (card.type) {
    case AdventureCard::OpenSpace:
        sounds->FlightOpenspace();
        break;
    case AdventureCard::Stardust:
        sounds->FlightStardust();
        break;
    case AdventureCard::Epidemic:
        sounds->FlightEpidemic();
        break;
    case AdventureCard::Sabotage:
        sounds->FlightSabotage();
        break;
    case AdventureCard::AbandonedStation:
        sounds->FlightAbandonedStation();
        break;
    case AdventureCard::AbandonedShip:
        sounds->FlightAbandonedShip();
        break;
    case AdventureCard::Planets:
        sounds->FlightPlanets();
        break;
    case AdventureCard::Smugglers:
        sounds->FlightSmugglers();
        break;
    case AdventureCard::Slavers:
        sounds->FlightSlavers();
        break;
    case AdventureCard::Pirates:
        sounds->FlightPirates();
        break;
    case AdventureCard::Meteoric:
        sounds->FlightMeteoric();
        break;
    case AdventureCard::CombatZone:
        sounds->FlightCombatZone();
        break;
    case AdventureCard::Blackhole:
        sounds->FlightBlackHole();
        break;
    case AdventureCard::Junkyard:
        sounds->Play("FlightJunkyard", 1.0f, false);
        break;
    default:
        break;
    }
}

}  // namespace

// ---- Snapshot --------------------------------------------------------------------------

Kiln::SerializationResult AdventureCardsState::Serialize(Kiln::Serializer& s)
{
    // The same code reads and writes, so the order of the transfers is the record's format: the
    // number of piles, then for each pile its count and ids, then the played count and ids.
    // Changing the order here makes existing records unreadable.
    if (!s.writing) {
        playedDeckIds.clear();
        pileIds.clear();
    }
    uint64_t piles = pileIds.size();
    if (Kiln::SerializationResult r = s.formatter->Transfer(piles, s.writing))
        return r;
    // The count comes from the record, so it is checked before it sizes a vector; otherwise a
    // damaged value could ask for a huge allocation. A count of 65536 still passes, 65537 does
    // not. Writing is not limited.
    if (!s.writing && piles > kMaxIds)
        return Kiln::SerializationResult(2);
    if (!s.writing)
        pileIds.resize(size_t(piles));
    for (std::vector<TEV::ComponentID>& pile : pileIds) {
        uint64_t n = pile.size();
        if (Kiln::SerializationResult r = s.formatter->Transfer(n, s.writing))
            return r;
        if (!s.writing && n > kMaxIds)
            return Kiln::SerializationResult(2);
        // Ids start at -1, so one whose transfer fails part way does not hold a leftover value.
        if (!s.writing)
            pile.assign(size_t(n), TEV::ComponentID(-1));
        for (TEV::ComponentID& id : pile)
            if (Kiln::SerializationResult r = s.formatter->Transfer(id, s.writing))
                return r;
    }
    uint64_t played = playedDeckIds.size();
    if (Kiln::SerializationResult r = s.formatter->Transfer(played, s.writing))
        return r;
    if (!s.writing && played > kMaxIds)
        return Kiln::SerializationResult(2);
    if (!s.writing)
        playedDeckIds.assign(size_t(played), TEV::ComponentID(-1));
    for (TEV::ComponentID& id : playedDeckIds)
        if (Kiln::SerializationResult r = s.formatter->Transfer(id, s.writing))
            return r;
    return Kiln::SERIALIZATION_OK;
}

// ---- Manager ---------------------------------------------------------------------------

AdventureCardManager::AdventureCardManager() = default;

// A memberwise copy: the vectors and maps are duplicated, but the pointers in them and beside them
// lead to the same decks, piles and builder. Dealing from one manager therefore changes the cards
// the other sees.
AdventureCardManager::AdventureCardManager(const AdventureCardManager&) = default;

AdventureCardManager& AdventureCardManager::operator=(const AdventureCardManager&) = default;

AdventureCardManager::~AdventureCardManager() = default;

void AdventureCardManager::Clear()
{
    // Lives to the end of the function, so the decks and slot made below fall under it and the
    // session's earlier setting returns afterwards.
    NoComponentIds const noIds;
    piles.clear();
    deck = new AdventureCardsDeck;
    flightDeck = new AdventureCardsDeck;
    // Dropped first because EnsurePlayedFlightDeck keeps a deck that exists; this way it makes a
    // new one and turns it face up.
    playedFlightDeck = nullptr;
    EnsurePlayedFlightDeck();
    playedDeck = new AdventureCardsDeck;
    previewSlot = new TEV::CardSlot;
}

void AdventureCardManager::LoadDeckFromCfg(const char* file)
{
    // The deck is replaced rather than extended, so cards still in the old one are not carried
    // over.
    deck = new AdventureCardsDeck;
    deck->LoadFromCfg(file);
}

AdventureCardsDeck& AdventureCardManager::ensureFlightDeck()
{
    if (!flightDeck)
        flightDeck = new AdventureCardsDeck;
    return *flightDeck;
}

Ptr<AdventureCardPile> AdventureCardManager::newPile()
{
    // The pile's index is the size before the push, so it equals the pile's place in `piles`. This
    // holds as long as piles are only appended or cleared together.
    Ptr<AdventureCardPile> const pile = new AdventureCardPile(int(piles.size()));
    piles.push_back(pile);
    return pile;
}

void AdventureCardManager::AddCardToPile(AdventureCardPile* pile, AdventureCard* card)
{
    if (!pile || !card)
        return;
    // The deck may hold the last reference to the card; without this one the card could be
    // destroyed between leaving the deck and joining the pile.
    Ptr<AdventureCard> const keep = card;
    if (deck)
        deck->RemoveCardFromDeck(card, true);
    card->RemoveFromParent();
    pile->Add(Kiln::RefCountedPtr<TEV::Component>(card));
}

// Stops at the first draw that finds no card, so a deck that runs out leaves the pile short
// instead of failing.
void AdventureCardManager::AddCardsToPile(int count, AdventureCardPile* pile, int level)
{
    for (int i = 0; i < count && deck; ++i) {
        Ptr<AdventureCard> const card = deck->GetRandomCard(level);
        if (!card)
            return;
        AddCardToPile(pile, card.Get());
    }
}

void AdventureCardManager::AddSpecialCardsToPile(int count, AdventureCardPile* pile, int level)
{
    for (int i = 0; i < count && deck; ++i) {
        Ptr<AdventureCard> const card = deck->GetRandomSpecialCard(level);
        if (!card)
            return;
        AddCardToPile(pile, card.Get());
    }
}

// `count` is the number of piles to end up with, not the number to add: with one pile present and
// a count of 4, three are made. Outside the load-from-deck mode the round, when above zero, must
// be 1 to 3, since it indexes `superCardsCnt`.
void AdventureCardManager::InitPiles(int count, ShipPlan::Type type)
{
    if (!deck)
        deck = new AdventureCardsDeck;
    int const first = int(piles.size());
    // In this mode the whole deck becomes one pile in deck order, and both the count and the ship
    // class are ignored.
    if (loadPileFromDeck) {
        Ptr<AdventureCardPile> const pile = newPile();
        while (!deck->IsEmpty()) {
            Kiln::RefCountedPtr<TEV::Card> const card = deck->GetCardOnIndex(0);
            auto* adventure = dynamic_cast<AdventureCard*>(card.Get());
            if (!adventure) {
                // The loop always takes index 0 and ends when the deck is empty, so a card of
                // another type has to be removed too or it would be met for ever.
                deck->RemoveCardFromDeck(card.Get(), false);
                continue;
            }
            AddCardToPile(pile.Get(), adventure);
        }
        deck->ClearPreparedDecks();
        return;
    }
    int const round = GameSession::GetRound(type);
    std::vector<int> shares;
    if (round > 0 && count - first > 0) {
        int left = superCardsCnt[size_t(round - 1)];
        int const d = count - 1;
        for (int j = first; j < count - 1; ++j) {
            // Each share is what is left divided by count - 1, rounded up; the divisor stays the
            // same throughout. With 4 super cards and 4 piles: 4/3 gives 2, then 2/3 gives 1, then
            // 1/3 gives 1, so the shares are 2, 1, 1.
            int const share = left <= 0 || d <= 0 ? 0 : left / d + (left % d ? 1 : 0);
            left -= share;
            shares.push_back(share);
        }
        // Mixes which pile gets the larger share. Missions with older data skip it and draw no
        // random numbers here, which keeps the game's random sequence as it was for them.
        if (RunningMissionDataVersion() >= 149)
            if (Game* game = GetZUDeze())
                for (size_t j = 1; j < shares.size(); ++j)
                    std::swap(shares[j],
                              shares[size_t(Kiln::Random::ToIndex(game->GetRandom().GetRand(), int(j) + 1))]);
    }
    // Adds the last pile's share, 0, after the mixing, so the last pile takes no part in it. When
    // the round is 0 no shares were computed and this fills them all with 0.
    shares.resize(size_t(std::max(count - first, 0)), 0);
    deck->SetCardRoundsCnts(round);
    for (int j = first; j < count; ++j) {
        Ptr<AdventureCardPile> const pile = newPile();
        int k = shares[size_t(j - first)];
        for (int level = 1; level <= 3; ++level) {
            // Index 3 is the fourth pile. Its own counts win over the general ones, and both are
            // looked at before the round test, so they can also deal levels above the round.
            if (j == 3 && secretPileCardCounts.count(level)) {
                AddCardsToPile(secretPileCardCounts[level], pile.Get(), level);
                continue;
            }
            if (pileCardCounts.count(level)) {
                AddCardsToPile(pileCardCounts[level], pile.Get(), level);
                continue;
            }
            if (level > round)
                continue;
            // By default a pile gets two cards of the round's own level and one of each lower
            // level; `k` says how many of these are special.
            if (level == round) {
                if (k == 1) {
                    AddSpecialCardsToPile(1, pile.Get(), level);
                    AddCardsToPile(1, pile.Get(), level);
                    k = 0;
                } else if (k >= 2) {
                    AddSpecialCardsToPile(2, pile.Get(), level);
                    k -= 2;
                } else {
                    AddCardsToPile(2, pile.Get(), level);
                }
            } else if (k >= round + 2 - level) {
                // Special cards go to the highest levels first, and a lower level gets one only if
                // enough remain for those above. In round 3 with k = 3, level 1 needs 4 and gets
                // an ordinary card, level 2 needs 3 and gets a special one, and level 3 takes the
                // last two.
                AddSpecialCardsToPile(1, pile.Get(), level);
                --k;
            } else {
                AddCardsToPile(1, pile.Get(), level);
            }
        }
    }
    deck->ClearPreparedDecks();
}

Ptr<AdventureCardsDeck> AdventureCardManager::ConvertPilesToFlightDeck()
{
    AdventureCardsDeck& flight = ensureFlightDeck();
    for (Ptr<AdventureCardPile> const& pile : piles) {
        pile->RemoveEyes();
        // This list holds references of its own, so a card survives between leaving its pile and
        // joining the flight deck.
        std::vector<Ptr<AdventureCard>> const cards = pile->GetCards();
        for (auto card = cards.rbegin(); card != cards.rend(); ++card) {
            (*card)->RemoveFromParent();
            flight.AddCardToDeck(card->Get(), true);
        }
    }
    piles.clear();
    MissionDescription const* mission = runningMission();
    // Overwritten at every conversion from the mission's setting; without a mission the cards are
    // shuffled.
    shuffleAdvCards = !mission || mission->advCardsShuffling;
    if (shuffleAdvCards && flight.GetDeckSize() >= 2) {
        GameSession const* session = GetZUDezeSession();
        int const round = session ? session->GetRound() : 0;
        // Shuffles until the top card, the first to be revealed, belongs to the current round. The
        // tries are limited to the deck size less one, 7 for 8 cards, since there may be no such
        // card; the last shuffle then stands.
        for (int i = 0; i < flight.GetDeckSize() - 1; ++i) {
            flight.ShuffleDeck();
            auto const* top = dynamic_cast<AdventureCard const*>(flight.GetTopCard().Get());
            if (!top || top->round == round)
                break;
        }
    }
    // Comes after the shuffle, because cards without a position of their own are numbered by their
    // place in the deck.
    if (RunningMissionDataVersion() >= 200)
        SetPredefinedPositions();
    return flightDeck;
}

void AdventureCardManager::SetPredefinedPositions()
{
    if (!flightDeck)
        return;
    std::vector<AdventureCard*> cards;
    for (Kiln::RefCountedPtr<TEV::Card> const& c : flightDeck->GetCards())
        if (auto* card = dynamic_cast<AdventureCard*>(c.Get()))
            cards.push_back(card);
    std::vector<int> given;
    for (AdventureCard const* card : cards)
        if (card->flightPosition >= 0)
            given.push_back(card->flightPosition);
    // Cards without a position take the smallest numbers nobody was given, from the bottom of the
    // deck up. With A, B, C from bottom to top and B given 0, A becomes 1 and C becomes 2, so they
    // are revealed as B, A, C. The numbers are stored in the cards, so a later call finds them as
    // given.
    int counter = 0;
    for (AdventureCard* card : cards)
        if (card->flightPosition < 0) {
            while (std::find(given.begin(), given.end(), counter) != given.end())
                ++counter;
            card->flightPosition = counter++;
        }
    // Online clients must agree on cards that share a place: keep their deck order.
    std::vector<Kiln::RefCountedPtr<TEV::Card>> ordered = flightDeck->GetCards();
    // Descending, because the last card in the deck is its top: the smallest position ends up
    // there. A card that is not an adventure card counts as position 0.
    std::stable_sort(ordered.begin(), ordered.end(), [](auto const& a, auto const& b) {
        auto const* x = dynamic_cast<AdventureCard const*>(a.Get());
        auto const* y = dynamic_cast<AdventureCard const*>(b.Get());
        return (x ? x->flightPosition : 0) > (y ? y->flightPosition : 0);
    });
    // `ordered` keeps the cards alive while the deck is empty.
    flightDeck->ClearDeck();
    for (Kiln::RefCountedPtr<TEV::Card> const& card : ordered)
        flightDeck->AddCardToDeck(card.Get(), false);
    flightDeck->CorrectLayers();
    flightDeck->ArrangeCards();
}

// Returns null and leaves the deck untouched when it is missing, empty or topped by another type
// of card. The sound plays whether or not the move is animated.
Ptr<AdventureCard> AdventureCardManager::PreviewNextCard(bool animate)
{
    if (!flightDeck)
        return nullptr;
    Kiln::RefCountedPtr<TEV::Card> const top = flightDeck->GetTopCard();
    auto* card = dynamic_cast<AdventureCard*>(top.Get());
    if (!card)
        return nullptr;
    Ptr<AdventureCard> const keep = card;
    // Camera, place and layers are set before BeginAnimation, so the animated part starts from the
    // flight deck; taking, turning and placing the card fall between it and CommitAnimation.
    card->SetCamera(flightDeck->GetCamera());
    card->SetPosition(flightDeck->GetX(), flightDeck->GetY());
    card->SetDrawLayer(6);
    card->SetAnimLayer(6);
    if (animate)
        card->BeginAnimation();
    flightDeck->TakeTopCard();
    // Whatever tilt the pile gave it, the revealed card faces the player.
    card->SetModelValue(TEV::Component::PARAM_ANGLE_X, 0.0f);
    card->Flip();
    if (!previewSlot)
        previewSlot = new TEV::CardSlot;
    previewSlot->PutCardScale(Kiln::RefCountedPtr<TEV::Card>(card));
    if (animate)
        card->CommitAnimation(1.0f, Kiln::AnimEaseType(1));
    playRevealSound(*card);
    return keep;
}

Ptr<AdventureCard> AdventureCardManager::PlayCard(bool animate)
{
    if (!previewSlot || previewSlot->IsEmpty())
        return nullptr;
    // Takes a reference before RemoveCard empties the slot, which may be the card's only other
    // holder.
    Ptr<AdventureCard> const card = dynamic_cast<AdventureCard*>(previewSlot->GetCard());
    if (!card)
        return nullptr;
    AdventureCardsDeck& played = EnsurePlayedFlightDeck();
    float const s = card->modelValues[TEV::Component::PARAM_SCALE_X];
    float const deckScale = played.modelValues[TEV::Component::PARAM_SCALE_X];
    // The card is about to be scaled by its new parent, so its size is divided by the deck's to
    // look unchanged at the start. A card at 0.5 going to a deck at 0.25 starts from 2 and then
    // shrinks to its own 0.5. A deck scale of 0 is left out of the division.
    card->SetScaleXY(deckScale != 0.0f ? s / deckScale : s, deckScale != 0.0f ? s / deckScale : s);
    if (animate) {
        card->RemoveAnimation(nullptr);
        card->BeginAnimation();
    }
    previewSlot->RemoveCard();
    // The final scale within the deck. Without animation it simply replaces the value set above.
    card->SetScaleXY(s, s);
    played.AddCardToDeck(card.Get(), true);
    if (animate) {
        card->AddAnimPosKeyframe(1.0f, Kiln::AnimEaseType(1), Kiln::AnimEaseType(1));
        card->AddAnimScaleXKeyframe(1.0f, Kiln::AnimEaseType(1), Kiln::AnimEaseType(1));
        card->AddAnimScaleYKeyframe(1.0f, Kiln::AnimEaseType(1), Kiln::AnimEaseType(1));
    }
    return card;
}

AdventureCardsDeck& AdventureCardManager::EnsurePlayedFlightDeck()
{
    if (!playedFlightDeck) {
        playedFlightDeck = new AdventureCardsDeck;
        playedFlightDeck->SetCardFacing(TEV::Card::FaceUp);
    }
    return *playedFlightDeck;
}

void AdventureCardManager::TrashPlayedFlightDeck()
{
    if (!playedDeck)
        playedDeck = new AdventureCardsDeck;
    if (playedFlightDeck) {
        // The played flight deck is emptied but kept for the next flight, while the flight deck
        // itself is dropped and made again by ensureFlightDeck when needed.
        playedDeck->MergeWithDeck(Ptr<TEV::CardDeck>(playedFlightDeck.Get()));
        playedFlightDeck->ClearDeck();
    }
    flightDeck = nullptr;
}

// Compares by identity, not content; a pile that is not in the list gives -1.
int AdventureCardManager::GetPileOrder(AdventureCardPile* pile) const
{
    for (size_t i = 0; i < piles.size(); ++i)
        if (piles[i].Get() == pile)
            return int(i);
    return -1;
}

void AdventureCardManager::CreatePileFromIds(std::vector<TEV::ComponentID> const& ids)
{
    // The pile is made even without a deck or ids, so the piles after it keep their saved indices.
    // Ids that the deck does not have are skipped.
    Ptr<AdventureCardPile> const pile = newPile();
    if (!deck)
        return;
    for (TEV::ComponentID const id : ids)
        if (auto* card = dynamic_cast<AdventureCard*>(deck->GetCardByID(id).Get()))
            AddCardToPile(pile.Get(), card);
}

// The deck has to be loaded first, with the ids the state was saved with, because cards are found
// by id and moved out of it. Piles are replaced, but played cards are added to whatever
// `playedDeck` already holds.
void AdventureCardManager::SetFromAdventureCardsState(AdventureCardsState const& state)
{
    piles.clear();
    for (std::vector<TEV::ComponentID> const& ids : state.pileIds)
        CreatePileFromIds(ids);
    if (!playedDeck)
        playedDeck = new AdventureCardsDeck;
    if (!deck)
        return;
    for (TEV::ComponentID const id : state.playedDeckIds) {
        Kiln::RefCountedPtr<TEV::Card> const card = deck->GetCardByID(id);
        if (!card)
            continue;
        deck->RemoveCardFromDeck(card.Get(), true);
        playedDeck->AddCardToDeck(card.Get(), true);
    }
}

// ---- Deck scripts ----------------------------------------------------------------------

void AdventureCardManager::SetDeckFromScriptBegin()
{
    // A builder left from an earlier run is replaced, so its cards do not leak into this one.
    scriptDeckBuilder = std::make_shared<ScriptDeckBuilder>();
    if (MissionDescription const* mission = runningMission())
        scriptDeckBuilder->deckType = mission->deckType;
}

void AdventureCardManager::LoadDeckCreatedByScript()
{
    // Takes the builder's deck and then drops the builder, so a second call without a new run
    // would install an empty deck.
    Ptr<AdventureCardsDeck> built = scriptDeckBuilder ? scriptDeckBuilder->GetFinalDeck() : nullptr;
    deck = built ? built : Ptr<AdventureCardsDeck>(new AdventureCardsDeck);
    scriptDeckBuilder = nullptr;
}

void AdventureCardManager::LoadFlightDeckCreatedByScript()
{
    Ptr<AdventureCardsDeck> const built = scriptDeckBuilder ? scriptDeckBuilder->GetFinalDeck() : nullptr;
    scriptDeckBuilder = nullptr;
    if (!built)
        return;
    // From the first card added: each goes under the ones before, so they are revealed in
    // the order the script added them, after the flight deck's own.
    std::vector<Kiln::RefCountedPtr<TEV::Card>> const cards(built->GetCards().begin(), built->GetCards().end());
    // Walks a copy, since removing cards changes the built deck's own list. The flight deck is
    // only made when there is a card to add, so an empty script leaves a missing one missing.
    for (Kiln::RefCountedPtr<TEV::Card> const& card : cards) {
        built->RemoveCardFromDeck(card.Get(), false);
        ensureFlightDeck().AddCardToDeckBottom(card.Get(), true);
    }
}

// The builder is started even if nothing can run, so the hand-over that follows has one to ask.
void AdventureCardManager::runDeckScript(const Kiln::String& item)
{
    SetDeckFromScriptBegin();
    Game* game = GetZUDeze();
    // An item the interpreter lacks starts nothing, and the loop below would step the item
    // that runs now instead.
    if (game && game->campaignScript && !game->campaignScript->IsScriptNameValid(item))
        S3E_TRACE("GAME", "Deck script \"%s\": no such script item; the deck is built of nothing", item.c_str());
    else if (game && game->campaignScript) {
        CampaignScript& script = *game->campaignScript;
        script.RunItem(item);
        int steps = 0;
        // Steps the script here until it reports nothing more to do, instead of spreading it over
        // later updates, because the caller takes the deck right after. The limit stops an endless
        // item at its 100000th step; cards added by then stay in the builder.
        while (script.ProcessScript()) {
            if (++steps >= kDeckScriptStepLimit) {
                S3E_TRACE("GAME", "Deck script \"%s\": still running after %d steps; stopped there", item.c_str(),
                          steps);
                script.Clean();
                break;
            }
        }
        if (game->campaignScriptHandler)
            game->campaignScriptHandler->SetScriptAbleToProcess(false);
    }
}

void AdventureCardManager::LoadDeckFromScript(const Kiln::String& item)
{
    runDeckScript(item);
    LoadDeckCreatedByScript();
}

void AdventureCardManager::CreateAdditionalDeckForFlight()
{
    GameSession* session = GetZUDezeSession();
    // Unlike Clear, which makes its objects without ids, this has registration on while the script
    // creates cards. It is off afterwards, whatever it was on entry.
    if (session)
        session->SetRegisteringComponents(true);
    MissionDescription const* mission = runningMission();
    if (mission && !mission->flightDeckPreparationScript.isEmpty()) {
        runDeckScript(mission->flightDeckPreparationScript);
        LoadFlightDeckCreatedByScript();
    }
    if (session)
        session->SetRegisteringComponents(false);
}

void AdventureCardManager::SetSuperCardsCnt(int round1, int round2, int round3)
{
    // Must stay at three entries: InitPiles indexes it with the round less one.
    superCardsCnt = {round1, round2, round3};
}

void AdventureCardManager::AddCustomCard(const char* name, int value)
{
    Kiln::String const subtype(name ? name : "");
    Ptr<AdventureCardCustom> const card = new AdventureCardCustom;
    {
        AdventureCardsGroup const group;
        card->type = AdventureCard::Custom;
        card->SetFrontTexture((Kiln::String("advCards/custom-") + subtype + Kiln::String(".png")).c_str());
        // The round matters if the flight deck is shuffled later: ConvertPilesToFlightDeck accepts
        // this card as the opening one only in round 1.
        card->round = 1;
        card->LoadDefaultBackBg();
    }
    card->subtype = subtype;
    card->param = value;
    // May be called when no flight deck exists; one is made then. Cards added one after another
    // are revealed in that order, as each goes under the last.
    AdventureCardsDeck& flight = ensureFlightDeck();
    flight.AddCardToDeckBottom(card.Get(), true);
    flight.FitCardsSizeToParent();
}

}  // namespace KQ
