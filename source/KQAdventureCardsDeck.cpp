/*
 * Loads adventure cards from configuration records and deals random ones by card round, from the
 * whole deck or from sub-decks picked for one flight. SetCardRoundsCnts runs the picking: position
 * rules first raise the range rules, PrepareDeck then moves ordinary cards into the sub-decks, and
 * SetCardslFlightPositions gives some of them fixed places. While isPrepared is set, GetRandomCard
 * and RemoveCardFromDeck turn to the sub-decks for ordinary cards; special cards stay in the main
 * list.
 */
#include "KQAdventureCardsDeck.h"

#include "KQGame.h"
#include "KQGameSession.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRandom.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"

#include "IwDebug.h"

#include <algorithm>
#include <set>

namespace KQ {

KILN_DEFINE_CLASS_NAME(AdventureCardsDeck, "AdventureCardsDeck");

namespace {

// Cards of each card round that a flight of the round holds.
std::map<int, int> cardsPerRound(int flightRound)
{
    // Keys are card rounds, values the number of ordinary cards: flight 2 takes 4 of round 1 and 8
    // of round 2, 12 together. Another flight gets an empty table, and PrepareDeck then picks
    // nothing.
    switch (flightRound) {
    case 1:
        return {{1, 8}};
    case 2:
        return {{1, 4}, {2, 8}};
    case 3:
        return {{1, 4}, {2, 4}, {3, 8}};
    default:
        return {};
    }
}

AdventureCard* asAdventureCard(TEV::Card* card)
{
    return dynamic_cast<AdventureCard*>(card);
}

}  // namespace

int DrawCardIndex(int count)
{
    Game* game = GetZUDeze();
    if (count <= 0 || !game)
        return -1;
    // One call uses one draw, even for a count of 1. An added or skipped call shifts the draws
    // that follow, so clients that must agree have to make the same calls in the same order.
    return Kiln::Random::ToIndex(game->GetRandom().GetRand(), count);
}

AdventureCardsGroup::AdventureCardsGroup() : resources(Kiln::Singleton<Kiln::ResourceManager>::GetIfAny())
{
    if (resources)
        resources->SetCurrentGroup(RG_ADVCARDS);
}

// Goes back to the default group, not to the one current before, so a nested object of this class
// ends the outer one's effect early.
AdventureCardsGroup::~AdventureCardsGroup()
{
    if (resources)
        resources->SetCurrentGroup(Kiln::RG_DEFAULT);
}

AdventureCardsDeck::AdventureCardsDeck() = default;

AdventureCardsDeck::~AdventureCardsDeck() = default;

void AdventureCardsDeck::LoadFromCfg(const char* file)
{
    Ptr<Kiln::Config> const records = Kiln::Config::LoadFromFile(file, Kiln::Config::COMPRESSION_LZ4);
    if (!records || !records->IsSeq()) {
        S3E_TRACE("GAME", "Adventure deck \"%s\": not a readable sequence of card records; no cards from it",
                  file ? file : "");
        return;
    }
    LoadFromCfg(*records, file);
}

bool AdventureCardsDeck::FileMakesCards(const char* file)
{
    Ptr<Kiln::Config> const records = Kiln::Config::LoadFromFile(file, Kiln::Config::COMPRESSION_LZ4);
    if (!records || !records->IsSeq())
        return false;
    for (Ptr<Kiln::Config> const& record : records->AsSeq())
        if (record && AdventureCardHelper::MakesCard(*record))
            return true;
    return false;
}

void AdventureCardsDeck::LoadFromCfg(Kiln::Config const& records, const char* file)
{
    int index = 0;
    // The index counts records whether or not they make a card, so a trace gives the record's
    // place in the file, starting from 0. Cards reported for their kind or level stay in the deck.
    for (Ptr<Kiln::Config> const& record : records.AsSeq()) {
        Ptr<AdventureCard> const card = record ? AddCardFromRecord(*record) : nullptr;
        if (!card)
            S3E_TRACE("GAME", "Adventure deck \"%s\", record %d: no card kind it can make; passed over", file, index);
        else if (card->type == AdventureCard::None)
            S3E_TRACE("GAME", "Adventure deck \"%s\", record %d: the kind \"%s\" is unknown; the card does nothing",
                      file, index, (*record)["type"].AsString().c_str());
        else if (card->round < 1 || card->round > 3)
            // The flights deal levels 1 to 3 only: such a card is never played.
            S3E_TRACE("GAME", "Adventure deck \"%s\", record %d: level %d is outside 1 to 3; the card is never dealt",
                      file, index, int(card->round));
        ++index;
    }
}

Ptr<AdventureCard> AdventureCardsDeck::AddCardFromRecord(Kiln::Config& record)
{
    AdventureCardsGroup const group;
    Ptr<AdventureCard> const card = AdventureCardHelper::CreateAdventureCard(record);
    if (!card)
        return nullptr;
    card->SetPosition(0.0f, 0.0f);
    card->SetSize(240.0f, 369.0f);
    card->LoadFromCfg(record);
    if (card->defaultFront)
        card->Compose();
    AddCardToDeck(card.Get(), true);
    return card;
}

Kiln::RefCountedPtr<TEV::Card> AdventureCardsDeck::RemoveCardFromDeck(TEV::Card* card, bool arrange)
{
    AdventureCard const* adventure = asAdventureCard(card);
    // Special cards are not put into sub-decks, so they go the base way. The call on a sub-deck
    // comes back to this method, but a sub-deck is not itself prepared and ends in the base
    // removal. A round without a sub-deck gives null.
    if (!isPrepared || !adventure || adventure->isSuper)
        return TEV::CardDeck::RemoveCardFromDeck(card, arrange);
    auto const found = preparedDecks.find(adventure->round);
    if (found == preparedDecks.end())
        return nullptr;
    return found->second->RemoveCardFromDeck(card, true);
}

std::vector<Ptr<AdventureCard>> AdventureCardsDeck::cardsOfRound(int round, bool super) const
{
    std::vector<Ptr<AdventureCard>> out;
    for (Kiln::RefCountedPtr<TEV::Card> const& c : cards)
        if (AdventureCard* card = asAdventureCard(c.Get()); card && card->round == round && card->isSuper == super)
            out.emplace_back(card);
    return out;
}

// The card is chosen, not taken out: two calls in a row can give the same one unless the caller
// removes it in between.
Ptr<AdventureCard> AdventureCardsDeck::GetRandomCard(int round)
{
    if (isPrepared) {
        auto const found = preparedDecks.find(round);
        return found == preparedDecks.end() ? nullptr : found->second->GetRandomCard(round);
    }
    std::vector<Ptr<AdventureCard>> const candidates = cardsOfRound(round, false);
    int const i = DrawCardIndex(int(candidates.size()));
    return i < 0 ? nullptr : candidates[size_t(i)];
}

Ptr<AdventureCard> AdventureCardsDeck::GetRandomSpecialCard(int round)
{
    std::vector<Ptr<AdventureCard>> const candidates = cardsOfRound(round, true);
    int const i = DrawCardIndex(int(candidates.size()));
    return i < 0 ? nullptr : candidates[size_t(i)];
}

void AdventureCardsDeck::FitCardsSizeToParent()
{
    for (Kiln::RefCountedPtr<TEV::Card> const& card : cards)
        card->SetSize(GetWidth(), GetHeight());
    ArrangeCards();
}

void AdventureCardsDeck::AddTypeRangeRule(int flightRound, ScriptDeckBuilder::EAdvCardType kind,
                                          Kiln::Range<int> const& count)
{
    typeRangeRules[flightRound].emplace(kind, count);
}

void AdventureCardsDeck::AddPositionRule(int flightRound, ScriptDeckBuilder::EAdvCardType kind,
                                         Kiln::Range<int> const& places)
{
    positionRules[flightRound].push_back(PositionRule{kind, places});
}

// Because isPrepared is left alone, GetRandomCard on a prepared deck finds no sub-deck afterwards
// and gives null until SetCardRoundsCnts has run again.
void AdventureCardsDeck::ClearPreparedDecks()
{
    for (auto& [round, deck] : preparedDecks)
        deck->ClearDeck();
    preparedDecks.clear();
}

AdventureCardsDeck& AdventureCardsDeck::preparedDeck(int round)
{
    Ptr<AdventureCardsDeck>& deck = preparedDecks[round];
    if (!deck)
        deck = new AdventureCardsDeck;
    return *deck;
}

void AdventureCardsDeck::SetCardRoundsCnts(int flightRound)
{
    // Sub-decks are made with component registration off, and the former setting comes back at the
    // end. An early return added in between would leave it off for the session.
    GameSession* session = GetZUDezeSession();
    bool const registering = session && session->IsRegisteringComponents();
    if (session)
        session->SetRegisteringComponents(false);
    ClearPreparedDecks();
    // Must be false while PrepareDeck runs: its GetRandomCard calls have to draw from the main
    // list, not from the sub-decks being filled.
    isPrepared = false;
    std::map<int, int> const counts = cardsPerRound(flightRound);
    // Comes before the range test because it can create range rules: a flight with position rules
    // alone is prepared too.
    if (positionRules.count(flightRound))
        AddNecessaryCardsForPositionRules(flightRound);
    if (typeRangeRules.count(flightRound)) {
        PrepareDeck(flightRound, counts);
        SetCardslFlightPositions(flightRound);
        isPrepared = true;
    }
    if (session)
        session->SetRegisteringComponents(registering);
}

void AdventureCardsDeck::AddNecessaryCardsForPositionRules(int flightRound)
{
    std::map<ScriptDeckBuilder::EAdvCardType, int> needed;
    for (PositionRule const& rule : positionRules[flightRound])
        ++needed[rule.kind];
    auto& rules = typeRangeRules[flightRound];
    // A kind with n position rules needs at least n cards. Two rules turn a range of 0 to 1 into 2
    // to 2, leave 3 to 5 alone, and give a kind without a range 2 to 2.
    for (auto const& [kind, n] : needed) {
        auto const found = rules.find(kind);
        if (found == rules.end()) {
            rules.emplace(kind, Kiln::Range<int>{n, n});
        } else if (found->second.min < n) {
            found->second.min = n;
            found->second.max = std::max(found->second.max, n);
        }
    }
}

// The first rule matching the card's kind decides, and a kind without a rule is let in. With lower
// set, acceptance also counts the card against the rules; otherwise no range changes.
bool AdventureCardsDeck::CanAddCardFinalDeck(int flightRound, AdventureCard const& card, bool lower)
{
    auto const& rules = typeRangeRules[flightRound];
    for (auto const& [kind, range] : rules) {
        if (!ScriptDeckBuilder::IsEqual(kind, card.type))
            continue;
        if (range.max <= 0)
            return false;
        if (lower)
            LowerRangeRule(flightRound, card.type);
        return true;
    }
    return true;
}

// Min is how many cards are still owed, max how many more may enter. A rule of 2 to 3 stands at 0
// to 1 after two matching cards: nothing owed, one more allowed. Min may fall below 0, which still
// reads as nothing owed.
void AdventureCardsDeck::LowerRangeRule(int flightRound, AdventureCard::Type kind)
{
    auto const found = typeRangeRules.find(flightRound);
    if (found == typeRangeRules.end())
        return;
    for (auto& [ruleKind, range] : found->second)
        if (ScriptDeckBuilder::IsEqual(ruleKind, kind)) {
            --range.min;
            --range.max;
        }
}

// Works in two passes: the first meets the minimums of the range rules, the second fills the
// sub-decks up to their counts with random cards that the maximums still allow.
void AdventureCardsDeck::PrepareDeck(int flightRound, std::map<int, int> counts)
{
    if (counts.empty())
        return;
    // Cards of rounds the table does not name are never taken.
    for (Kiln::RefCountedPtr<TEV::Card> const& c : cards)
        if (AdventureCard const* card = asAdventureCard(c.Get()))
            counts.emplace(card->round, 0);
    // Picked cards stay in the main list until the second pass, so a later rule could meet them
    // again without this set.
    std::set<AdventureCard const*> taken;
    // Older mission data takes the cards in deck order and uses no draws in this pass; otherwise
    // each rule that is owed cards shuffles its own copy.
    bool const shuffled = RunningMissionDataVersion() >= 200;
    auto& rules = typeRangeRules[flightRound];
    for (auto& [kind, range] : rules) {
        if (range.min <= 0)
            continue;
        std::vector<Kiln::RefCountedPtr<TEV::Card>> order = cards;
        if (shuffled)
            for (size_t i = 1; i < order.size(); ++i) {
                int const j = DrawCardIndex(int(i) + 1);
                std::swap(order[i], order[size_t(j)]);
            }
        for (Kiln::RefCountedPtr<TEV::Card> const& c : order) {
            AdventureCard* card = asAdventureCard(c.Get());
            if (!card)
                continue;
            AdventureCardsDeck& target = preparedDeck(card->round);
            // A full sub-deck takes no more even when the rule is still owed cards: the count of
            // the round wins over a minimum.
            if (target.GetDeckSize() >= counts[card->round])
                continue;
            if (card->isSuper || card->round > flightRound || !ScriptDeckBuilder::IsEqual(kind, card->type))
                continue;
            if (!CanAddCardFinalDeck(flightRound, *card, false) || taken.count(card))
                continue;
            target.AddCardToDeck(card, true);
            LowerRangeRule(flightRound, card->type);
            taken.insert(card);
            // The range is the stored rule that LowerRangeRule has just lowered, not a copy, so
            // this stops once nothing is owed.
            if (range.min < 1)
                break;
        }
    }
    for (auto const& [round, count] : counts) {
        AdventureCardsDeck& target = preparedDeck(round);
        for (Kiln::RefCountedPtr<TEV::Card> const& held : std::vector<Kiln::RefCountedPtr<TEV::Card>>(target.cards))
            if (GetCardIndex(held.Get()) >= 0) {
                // The base removal would take the card from the sub-deck it now belongs to.
                cards.erase(cards.begin() + GetCardIndex(held.Get()));
            }
        ArrangeCards();
        // If round 2 of flight 2 got 3 cards in the first pass, it needs 8 - 3 = 5 more. A round
        // with count 0 needs none.
        int const need = count - target.GetDeckSize();
        for (int added = 0; added < need;) {
            // Drawing stops once no card left could be accepted: refused draws would never end.
            std::vector<Ptr<AdventureCard>> const candidates = cardsOfRound(round, false);
            bool const any = std::any_of(candidates.begin(), candidates.end(), [&](Ptr<AdventureCard> const& c) {
                return CanAddCardFinalDeck(flightRound, *c, false);
            });
            if (!any)
                break;
            Ptr<AdventureCard> const card = GetRandomCard(round);
            if (!card)
                break;
            // A refused card stays in the list and another is drawn; the test above has made sure
            // that some candidate can pass.
            if (!CanAddCardFinalDeck(flightRound, *card, true))
                continue;
            TEV::CardDeck::RemoveCardFromDeck(card.Get(), true);
            target.AddCardToDeck(card.Get(), true);
            ++added;
        }
    }
}

void AdventureCardsDeck::SetCardslFlightPositions(int flightRound)
{
    auto const found = positionRules.find(flightRound);
    if (found == positionRules.end() || found->second.empty())
        return;
    // Narrow rules choose first, while their few places are free. With 3 to 3 and 1 to 5, the
    // first takes place 3 and the second draws among the other four; in reverse, the wide rule
    // could take place 3 and leave the narrow one nothing.
    std::vector<PositionRule>& rules = found->second;
    // Equal widths keep the order of addition, so every client sorts the same way.
    std::stable_sort(rules.begin(), rules.end(), [](PositionRule const& a, PositionRule const& b) {
        return a.places.max - a.places.min < b.places.max - b.places.min;
    });
    std::vector<AdventureCard*> collected;
    for (auto const& [round, deck] : preparedDecks)
        if (round <= flightRound)
            for (Kiln::RefCountedPtr<TEV::Card> const& c : deck->GetCards())
                if (AdventureCard* card = asAdventureCard(c.Get()))
                    collected.push_back(card);
    std::set<int> used;
    for (PositionRule const& rule : rules) {
        auto const card = std::find_if(collected.begin(), collected.end(), [&](AdventureCard const* c) {
            // A negative flightPosition marks a card without a place, so two rules for one kind
            // can reach two different cards. A rule that finds no card uses no draw.
            return ScriptDeckBuilder::IsEqual(rule.kind, c->type) && c->flightPosition < 0;
        });
        if (card == collected.end())
            continue;
        std::vector<int> places;
        // Rules count places from 1, flightPosition from 0: places 2 to 4 become 1, 2 and 3, less
        // those already used.
        for (int p = rule.places.min - 1; p <= rule.places.max - 1; ++p)
            if (p >= 0 && !used.count(p))
                places.push_back(p);
        int const i = DrawCardIndex(int(places.size()));
        if (i < 0)
            continue;
        (*card)->flightPosition = places[size_t(i)];
        used.insert(places[size_t(i)]);
    }
}

}  // namespace KQ
