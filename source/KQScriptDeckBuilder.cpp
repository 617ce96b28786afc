/*
 * Builds a deck of adventure cards from script commands. RunCommand turns command words into calls
 * on the manager's builder: the TmpDeck calls load card records from files, and the DeckAdd calls
 * make cards of them in finalDeck. Three stores work together: tmpDeck keeps the loaded records by
 * round and kind, tmpConfigs is the working copy that draws use up and that is refilled from
 * tmpDeck, and tmpConfigList is the flat list behind DeckAddAllCards. Records have to be loaded
 * before cards are added, as empty stores yield none.
 */
#include "KQScriptDeckBuilder.h"

#include "KQAdventureCardManager.h"
#include "KQAdventureCardsDeck.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptCommand.h"

#include "Kiln/KilnStringManager.h"
#include "Kiln/KilnConfig.h"

#include "IwDebug.h"

#include <algorithm>
#include <cstring>

namespace KQ {

namespace {

int countOf(const std::map<AdventureCard::Type, ScriptDeckBuilder::Records>& kinds)
{
    int n = 0;
    for (auto const& [kind, records] : kinds)
        n += int(records.size());
    return n;
}

// The i-th record of the kinds, counted over the kinds in ascending order; the slot it
// stands in is given back so that it can leave.
bool locate(std::map<AdventureCard::Type, ScriptDeckBuilder::Records>& kinds, int i, ScriptDeckBuilder::Records*& group,
            size_t& at)
{
    // With groups of 2 and 3 records, index 3 passes the first group, becomes 1 and lands on the
    // second slot of the next. An index past the last record gives false. A negative one would
    // pass the size test, so callers have to turn it away first.
    for (auto& [kind, records] : kinds) {
        if (i < int(records.size())) {
            group = &records;
            at = size_t(i);
            return true;
        }
        i -= int(records.size());
    }
    return false;
}

// A count a script names, cut to what a deck can hold.
int boundedCount(int count, const char* command)
{
    // Only the upper end is cut: zero or a negative count passes through, and the callers' loops
    // then make no pass.
    if (count <= ScriptDeckBuilder::kMaxDeckCards)
        return count;
    S3E_TRACE("GAME", "Deck script: %s with %d cards; at most %d are made", command, count,
              ScriptDeckBuilder::kMaxDeckCards);
    return ScriptDeckBuilder::kMaxDeckCards;
}

}  // namespace

ScriptDeckBuilder::ScriptDeckBuilder() = default;

ScriptDeckBuilder::~ScriptDeckBuilder() = default;

Ptr<AdventureCardsDeck> ScriptDeckBuilder::GetFinalDeck() const
{
    return finalDeck;
}

// ---- Kinds --------------------------------------------------------------------------------

ScriptDeckBuilder::EAdvCardType ScriptDeckBuilder::StrToEAdvCardType(const char* word)
{
    // The position of a word is cast straight to EAdvCardType, so this list and the enum have to
    // keep the same order. The comparison is case-sensitive, and a null or unknown word counts as
    // Generic.
    static const char* const kWords[] = {
        "generic",        "openspace", "stardust", "epidemic", "sabotage", "abandonedstation", "abandonedship",
        "planets",        "smugglers", "slavers",  "pirates",  "meteoric", "combatzone",       "blackhole",
        "spacebilliards", "junkyard",  "custom",   "yellow",   "enemies",
    };
    if (!word)
        return Generic;
    for (int k = 0; k < int(sizeof kWords / sizeof kWords[0]); ++k)
        if (std::strcmp(word, kWords[k]) == 0)
            return EAdvCardType(k);
    return Generic;
}

bool ScriptDeckBuilder::IsEqual(EAdvCardType scriptKind, AdventureCard::Type cardKind)
{
    switch (scriptKind) {
    case Yellow:
        return cardKind == AdventureCard::Stardust || cardKind == AdventureCard::Epidemic ||
               cardKind == AdventureCard::Sabotage;
    case Enemies:
        return cardKind == AdventureCard::Smugglers || cardKind == AdventureCard::Slavers ||
               cardKind == AdventureCard::Pirates;
    default:
        // ToCardType answers None for a kind outside this range; without the range test such a
        // kind would match a card whose type is None.
        return scriptKind >= Generic && scriptKind <= Custom && ToCardType(scriptKind) == cardKind;
    }
}

// A group matches its members whichever side it stands on. Two members of one group, such as
// Stardust and Epidemic, do not match each other, and neither do the two groups.
bool ScriptDeckBuilder::IsEqual(EAdvCardType a, EAdvCardType b)
{
    auto inGroup = [](EAdvCardType group, EAdvCardType kind) {
        if (group == Yellow)
            return kind == Stardust || kind == Epidemic || kind == Sabotage;
        if (group == Enemies)
            return kind == Smugglers || kind == Slavers || kind == Pirates;
        return false;
    };
    return a == b || inGroup(a, b) || inGroup(b, a);
}

// Up to CombatZone the two enums are taken to share their numbers, so a cast is enough; the later
// kinds are mapped by name. Yellow and Enemies stand for several card types and therefore give
// None.
AdventureCard::Type ScriptDeckBuilder::ToCardType(EAdvCardType kind)
{
    switch (kind) {
    case Blackhole:
        return AdventureCard::Blackhole;
    case SpaceBilliards:
        return AdventureCard::SpaceBilliards;
    case Junkyard:
        return AdventureCard::Junkyard;
    case Custom:
        return AdventureCard::Custom;
    default:
        return kind >= Generic && kind <= CombatZone ? AdventureCard::Type(int(kind)) : AdventureCard::None;
    }
}

// ---- Deck files by type -------------------------------------------------------------------

Kiln::String ScriptDeckBuilder::DeckFileByType(int deckType)
{
    switch (deckType) {
    case 2:
    case 5:
    case 6:
        return Kiln::String("advCards/variable_deck.yaml");
    case 3:
        return Kiln::String("advCards/rough_deck.yaml");
    default:
        return Kiln::String("advCards/basic_deck.yaml");
    }
}

// Only types 5 and 6 have files of their own here. Type 3, for instance, goes on to DeckFileByType
// and gets the rough deck.
Kiln::String ScriptDeckBuilder::AlienDeckFileByType(int deckType)
{
    switch (deckType) {
    case 5:
        return Kiln::String("advCards/vr__variable_deck.yaml");
    case 6:
        return Kiln::String("advCards/vr__rough_deck.yaml");
    default:
        return DeckFileByType(deckType);
    }
}

// The base is the start of a path: "advCards/x" with type 2 gives "advCards/x_digital.yaml". A
// type without a case ignores the base and gets the basic deck.
Kiln::String ScriptDeckBuilder::CustomDeckFileByType(int deckType, const Kiln::String& base)
{
    switch (deckType) {
    case 1:
        return base + Kiln::String("_original.yaml");
    case 2:
    case 5:
        return base + Kiln::String("_digital.yaml");
    case 3:
    case 6:
        return base + Kiln::String("_rough.yaml");
    default:
        return Kiln::String("advCards/basic_deck.yaml");
    }
}

// Replaces the ending for types 5 and 6 only: with type 5, "advCards/x" becomes
// "advCards/x_vr.yaml". The other types take the endings of CustomDeckFileByType.
Kiln::String ScriptDeckBuilder::AlienCustomDeckFileByType(int deckType, const Kiln::String& base)
{
    switch (deckType) {
    case 5:
        return base + Kiln::String("_vr.yaml");
    case 6:
        return base + Kiln::String("_vrRough.yaml");
    default:
        return CustomDeckFileByType(deckType, base);
    }
}

// ---- The temporary deck -------------------------------------------------------------------

void ScriptDeckBuilder::clearTemporary()
{
    // The three stores describe the same records and are emptied together. The deck under
    // construction is left alone, so a script can load another file and go on adding to it.
    tmpDeck.clear();
    tmpConfigs.clear();
    tmpConfigList.clear();
}

void ScriptDeckBuilder::TmpDeckLoad(const Kiln::String& file)
{
    clearTemporary();
    TmpDeckAdd(file);
}

void ScriptDeckBuilder::TmpDeckAdd(const Kiln::String& file)
{
    Ptr<Kiln::Config> const records = Kiln::Config::LoadFromFile(file.c_str(), Kiln::Config::COMPRESSION_LZ4);
    if (records && records->IsSeq()) {
        for (Ptr<Kiln::Config> const& record : records->AsSeq()) {
            if (!record || !record->IsMap()) {
                S3E_TRACE("GAME",
                          "Deck script: deck file \"%s\" holds something that is no card record; the rest is "
                          "not read",
                          file.c_str());
                return;
            }
            AdventureCard::Type const kind =
                AdventureCard::GetTypeByString(record->HasScalar("type") ? (*record)["type"].AsString().c_str() : "");
            // A record that names no round is filed under round 0.
            int const round = record->GetValueAsInt("round", 0);
            tmpDeck[round][kind].push_back(record);
            // The same record goes into both stores, which lets dropFromList find in the list what
            // a draw took from a group.
            tmpConfigList.push_back(record);
        }
    } else {
        S3E_TRACE("GAME", "Deck script: deck file \"%s\" is not a readable sequence of card records", file.c_str());
    }
    // Adding a file also refills the working copy: records that earlier draws used up can be drawn
    // again, next to the new ones. The maps are copied, but they hold pointers, so the records
    // themselves are shared.
    tmpConfigs = tmpDeck;
}

void ScriptDeckBuilder::TmpDeckLoadByType()
{
    TmpDeckLoad(DeckFileByType(deckType));
}

void ScriptDeckBuilder::TmpAlienDeckLoadByType()
{
    TmpDeckLoad(AlienDeckFileByType(deckType));
}

void ScriptDeckBuilder::TmpCustomDeckLoadByType(const Kiln::String& base)
{
    TmpDeckLoad(CustomDeckFileByType(deckType, base));
}

void ScriptDeckBuilder::TmpAlienCustomDeckLoadByType(const Kiln::String& base)
{
    TmpDeckLoad(AlienCustomDeckFileByType(deckType, base));
}

// Counts what is left to draw, not what was loaded. The random adds refill from tmpDeck when their
// count reaches 0.
int ScriptDeckBuilder::GetTmpConfigsCount() const
{
    int n = 0;
    for (auto const& [round, kinds] : tmpConfigs)
        n += countOf(kinds);
    return n;
}

int ScriptDeckBuilder::GetTmpConfigsCount(int round) const
{
    auto const found = tmpConfigs.find(round);
    return found == tmpConfigs.end() ? 0 : countOf(found->second);
}

int ScriptDeckBuilder::GetTmpConfigsCount(int round, AdventureCard::Type kind) const
{
    auto const found = tmpConfigs.find(round);
    if (found == tmpConfigs.end())
        return 0;
    auto const group = found->second.find(kind);
    return group == found->second.end() ? 0 : int(group->second.size());
}

// The record may be gone already: after a refill a draw can return one that an earlier draw took
// off the list. That case is simply passed over.
void ScriptDeckBuilder::dropFromList(const Ptr<Kiln::Config>& record)
{
    auto const found = std::find(tmpConfigList.begin(), tmpConfigList.end(), record);
    if (found != tmpConfigList.end())
        tmpConfigList.erase(found);
}

// Takes a record out of the working copy and the list without making a card. tmpDeck still has it,
// so a later refill of the round brings it back.
void ScriptDeckBuilder::RemoveRandomCard(int round)
{
    auto const found = tmpConfigs.find(round);
    int const i = found == tmpConfigs.end() ? -1 : DrawCardIndex(countOf(found->second));
    Records* group = nullptr;
    size_t at = 0;
    if (i < 0 || !locate(found->second, i, group, at))
        return;
    // Keeps a pointer of its own: after the erase the slot holds another record or none, and
    // dropFromList still needs this one.
    Ptr<Kiln::Config> const record = (*group)[at];
    group->erase(group->begin() + long(at));
    dropFromList(record);
}

void ScriptDeckBuilder::TmpDeckCutTo(int round, int count)
{
    // A negative count is treated as 0 and empties the round. With 8 records and a count of 5
    // three are removed; a round that has fewer than the count is left as it is.
    int const keep = std::max(count, 0);
    // Every pass takes one record out, so the loop ends with the round's records.
    while (GetTmpConfigsCount(round) > keep)
        RemoveRandomCard(round);
}

// ---- The deck under construction ----------------------------------------------------------

AdventureCardsDeck& ScriptDeckBuilder::deck()
{
    // Made on first use, so GetFinalDeck returns null until some add or rule has come through
    // here. DeckClear and DeckShuffle do not create a deck.
    if (!finalDeck)
        finalDeck = new AdventureCardsDeck;
    return *finalDeck;
}

bool ScriptDeckBuilder::hasRoom()
{
    // Asked before each single card, so the limit holds across commands and not just within one.
    // The flag lets a script that keeps adding to a full deck write the trace line once.
    if (deck().GetCards().size() < size_t(kMaxDeckCards))
        return true;
    if (!warnedFull)
        S3E_TRACE("GAME", "Deck script: the deck holds %d cards; no more are added", kMaxDeckCards);
    warnedFull = true;
    return false;
}

void ScriptDeckBuilder::DeckClear()
{
    if (finalDeck)
        finalDeck->ClearDeck();
}

void ScriptDeckBuilder::DeckShuffle()
{
    if (finalDeck)
        finalDeck->ShuffleDeck();
}

// Does nothing once the deck is full, yet the draws that call it still use up their record.
void ScriptDeckBuilder::AddCard(Kiln::Config& record)
{
    if (hasRoom())
        deck().AddCardFromRecord(record);
}

// Goes through the flat list in loading order, so records cut by TmpDeckCutTo or taken off the
// list by earlier draws are left out. Afterwards the working copy is whole again but the list is
// empty: a second call adds nothing until a file is loaded, while random draws go on working.
void ScriptDeckBuilder::DeckAddAllCards()
{
    // Called for its side effect: the deck exists afterwards even if the list is empty.
    deck();
    Records const records = tmpConfigList;
    for (Ptr<Kiln::Config> const& record : records)
        AddCard(*record);
    tmpConfigs = tmpDeck;
    tmpConfigList.clear();
}

void ScriptDeckBuilder::AddRandomCard()
{
    // The working copy is refilled only when all rounds are used up, so until then no loaded
    // record is drawn twice.
    if (GetTmpConfigsCount() == 0)
        tmpConfigs = tmpDeck;
    int const i = DrawCardIndex(GetTmpConfigsCount());
    if (i < 0)
        return;
    // One index runs over all rounds in ascending order. With 4 records in round 1 and 3 in round
    // 2, index 5 misses round 1, becomes 1 and takes the second record of round 2.
    int left = i;
    for (auto& [round, kinds] : tmpConfigs) {
        Records* group = nullptr;
        size_t at = 0;
        if (locate(kinds, left, group, at)) {
            Ptr<Kiln::Config> const record = (*group)[at];
            AddCard(*record);
            group->erase(group->begin() + long(at));
            dropFromList(record);
            return;
        }
        left -= countOf(kinds);
    }
}

void ScriptDeckBuilder::AddCard(int round)
{
    // Refills this round alone and leaves the others as used as they were. A round that was never
    // loaded adds nothing.
    if (GetTmpConfigsCount(round) == 0) {
        auto const whole = tmpDeck.find(round);
        if (whole == tmpDeck.end())
            return;
        tmpConfigs[round] = whole->second;
    }
    auto& kinds = tmpConfigs[round];
    int const i = DrawCardIndex(countOf(kinds));
    Records* group = nullptr;
    size_t at = 0;
    if (i < 0 || !locate(kinds, i, group, at))
        return;
    Ptr<Kiln::Config> const record = (*group)[at];
    AddCard(*record);
    group->erase(group->begin() + long(at));
    dropFromList(record);
}

void ScriptDeckBuilder::AddCard(int round, AdventureCard::Type kind)
{
    // Refills only this kind within the round. Asking three times for a kind with 2 records uses
    // both, refills, and repeats one of them.
    if (GetTmpConfigsCount(round, kind) == 0) {
        auto const whole = tmpDeck.find(round);
        // The kind is looked for before at() is used below, which would throw if it were absent.
        if (whole == tmpDeck.end() || !whole->second.count(kind))
            return;
        tmpConfigs[round][kind] = whole->second.at(kind);
    }
    Records& group = tmpConfigs[round][kind];
    int const i = DrawCardIndex(int(group.size()));
    if (i < 0)
        return;
    Ptr<Kiln::Config> const record = group[size_t(i)];
    AddCard(*record);
    // The loaded list keeps it: adding all cards later makes it again.
    group.erase(group.begin() + i);
}

// A single kind is passed on as its card type. For a group a kind is drawn first and a record of
// it second, so a kind with one record left stands in the first draw once, just like a kind with
// five.
void ScriptDeckBuilder::AddCard(int round, EAdvCardType kind)
{
    if (kind >= Generic && kind <= Custom) {
        AddCard(round, ToCardType(kind));
        return;
    }
    std::vector<AdventureCard::Type> group;
    if (kind == Yellow)
        group = {AdventureCard::Stardust, AdventureCard::Epidemic, AdventureCard::Sabotage};
    else if (kind == Enemies)
        group = {AdventureCard::Pirates, AdventureCard::Slavers, AdventureCard::Smugglers};
    else
        return;
    std::vector<AdventureCard::Type> candidates;
    // Kinds that still have records in the round go first, so a group is used up before any of its
    // kinds is refilled.
    for (AdventureCard::Type const k : group)
        if (GetTmpConfigsCount(round, k) > 0)
            candidates.push_back(k);
    // With nothing left, the whole group is open again, and the call below refills the drawn kind
    // if the round was loaded with it.
    if (candidates.empty())
        candidates = group;
    int const i = DrawCardIndex(int(candidates.size()));
    if (i >= 0)
        AddCard(round, candidates[size_t(i)]);
}

void ScriptDeckBuilder::DeckAddCards(int count)
{
    // Makes sure a deck exists even when the count is 0 or nothing is loaded.
    deck();
    count = boundedCount(count, "DeckAddCards");
    for (int i = 0; i < count; ++i)
        AddRandomCard();
}

void ScriptDeckBuilder::DeckAddCardRound(int round, int count)
{
    deck();
    count = boundedCount(count, "DeckAddCardRound");
    for (int i = 0; i < count; ++i)
        AddCard(round);
}

void ScriptDeckBuilder::DeckAddCardType(int round, AdventureCard::Type kind, int count)
{
    deck();
    count = boundedCount(count, "DeckAddCardType");
    for (int i = 0; i < count; ++i)
        AddCard(round, kind);
}

void ScriptDeckBuilder::DeckAddCardType(int round, EAdvCardType kind, int count)
{
    deck();
    count = boundedCount(count, "DeckAddCardType");
    for (int i = 0; i < count; ++i)
        AddCard(round, kind);
}

// Rules may come before the first card, since deck() creates the deck for them too. They keep the
// script's kind and not a card type, so that a rule can name a whole group such as Yellow.
void ScriptDeckBuilder::DeckAddRuleRange(int flightRound, EAdvCardType kind, const Kiln::Range<int>& count)
{
    deck().AddTypeRangeRule(flightRound, kind, count);
}

void ScriptDeckBuilder::DeckAddPositionRule(int flightRound, EAdvCardType kind, const Kiln::Range<int>& places)
{
    deck().AddPositionRule(flightRound, kind, places);
}

// ---- Script commands ----------------------------------------------------------------------

bool ScriptDeckBuilder::IsDeckCommand(const Kiln::String& word)
{
    // This list and the branches of RunCommand belong together. A word missing here is refused
    // before any branch is tried; a word listed without a branch would be accepted and do nothing.
    static const char* const kWords[] = {
        "TmpDeckLoad",
        "TmpDeckAdd",
        "TmpDeckLoadByType",
        "TmpAlienDeckLoadByType",
        "TmpCustomDeckLoadByType",
        "TmpAlienCustomDeckLoadByType",
        "TmpDeckCutTo",
        "DeckClear",
        "DeckAddAllCards",
        "DeckAddCards",
        "DeckAddCardRound",
        "DeckAddCardType",
        "DeckAddRuleRange",
        "DeckAddRulePosition",
        "DeckShuffle",
        "SetSuperCardsCnt",
        "AddCustomCard",
    };
    for (const char* w : kWords)
        if (word == w)
            return true;
    return false;
}

// The result tells whether the word is a deck command, not whether it changed anything: it is true
// as well when there is no builder.
bool ScriptDeckBuilder::RunCommand(AdventureCardManager& manager, const CampaignScriptCommand& command)
{
    Kiln::String const& word = command.keyword;
    if (!IsDeckCommand(word))
        return false;
    // This command and the next go to the manager itself, so they come before the builder test and
    // work without one.
    if (word == "SetSuperCardsCnt") {
        manager.SetSuperCardsCnt(command.Int(0), command.Int(1), command.Int(2));
        return true;
    }
    if (word == "AddCustomCard") {
        manager.AddCustomCard(command.Text(0).c_str(), command.Int(1));
        return true;
    }
    ScriptDeckBuilder* builder = manager.scriptDeckBuilder.get();
    // Outside a deck-building run a deck command has nothing to build.
    if (!builder)
        return true;
    // Arguments are read by position. DeckAddCardType with 2, "pirates" and 3 draws three Pirates
    // records from round 2. A kind word that is not known arrives as Generic.
    if (word == "TmpDeckLoad")
        builder->TmpDeckLoad(command.Text(0));
    else if (word == "TmpDeckAdd")
        builder->TmpDeckAdd(command.Text(0));
    else if (word == "TmpDeckLoadByType")
        builder->TmpDeckLoadByType();
    else if (word == "TmpAlienDeckLoadByType")
        builder->TmpAlienDeckLoadByType();
    else if (word == "TmpCustomDeckLoadByType")
        builder->TmpCustomDeckLoadByType(command.Text(0));
    else if (word == "TmpAlienCustomDeckLoadByType")
        builder->TmpAlienCustomDeckLoadByType(command.Text(0));
    else if (word == "TmpDeckCutTo")
        builder->TmpDeckCutTo(command.Int(0), command.Int(1));
    else if (word == "DeckClear")
        builder->DeckClear();
    else if (word == "DeckAddAllCards")
        builder->DeckAddAllCards();
    else if (word == "DeckAddCards")
        builder->DeckAddCards(command.Int(0));
    else if (word == "DeckAddCardRound")
        builder->DeckAddCardRound(command.Int(0), command.Int(1));
    else if (word == "DeckAddCardType")
        builder->DeckAddCardType(command.Int(0), StrToEAdvCardType(command.Text(1).c_str()), command.Int(2));
    else if (word == "DeckAddRuleRange")
        builder->DeckAddRuleRange(command.Int(0), StrToEAdvCardType(command.Text(1).c_str()),
                                  CampaignScript::ReadRange(command.Text(2)));
    else if (word == "DeckAddRulePosition")
        builder->DeckAddPositionRule(command.Int(0), StrToEAdvCardType(command.Text(1).c_str()),
                                     CampaignScript::ReadRange(command.Text(2)));
    else if (word == "DeckShuffle")
        builder->DeckShuffle();
    return true;
}

}  // namespace KQ
