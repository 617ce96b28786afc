// What deck scripts build an adventure deck with: a temporary deck of card records read
// from deck files, a working copy from which records are drawn at random, and the deck under
// construction with its type-range and position rules. The card manager owns one for the
// length of a deck-building run. The card kinds of deck scripts are numbered like the card
// kinds up to combat zone, then differently, with two group kinds.
#ifndef KQ_SCRIPT_DECK_BUILDER_H
#define KQ_SCRIPT_DECK_BUILDER_H

#include "KQAdventureCard.h"

#include "Kiln/KilnRange.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Kiln {
class Config;
}

namespace KQ {

class AdventureCardManager;
class AdventureCardsDeck;
class CampaignScriptCommand;

class ScriptDeckBuilder {
public:
    enum EAdvCardType : int32_t {
        Generic = 0,
        OpenSpace = 1,
        Stardust = 2,
        Epidemic = 3,
        Sabotage = 4,
        AbandonedStation = 5,
        AbandonedShip = 6,
        Planets = 7,
        Smugglers = 8,
        Slavers = 9,
        Pirates = 10,
        Meteoric = 11,
        CombatZone = 12,
        Blackhole = 13,
        SpaceBilliards = 14,
        Junkyard = 15,
        Custom = 16,
        // Stardust, epidemic and sabotage.
        Yellow = 17,
        // Smugglers, slavers and pirates.
        Enemies = 18,
    };
    using Records = std::vector<Ptr<Kiln::Config>>;
    // Card round, then card kind, then the records in file order.
    using RecordTable = std::map<int, std::map<AdventureCard::Type, Records>>;

    // Cards a built deck may hold: a count a script names is outside input, and a deck
    // bigger than this is no deck a flight could play.
    static constexpr int kMaxDeckCards = 1000;

    ScriptDeckBuilder();
    ~ScriptDeckBuilder();
    ScriptDeckBuilder(const ScriptDeckBuilder&) = delete;
    ScriptDeckBuilder& operator=(const ScriptDeckBuilder&) = delete;

    // The word exactly as scripts write it; Generic for any other.
    static EAdvCardType StrToEAdvCardType(const char* word);
    // Whether a rule of the script kind applies to a card of the kind.
    static bool IsEqual(EAdvCardType scriptKind, AdventureCard::Type cardKind);
    // Equal, or one a group and the other one of its kinds.
    static bool IsEqual(EAdvCardType a, EAdvCardType b);
    // The card kind a plain script kind stands for; None for the groups and outside.
    static AdventureCard::Type ToCardType(EAdvCardType kind);

    // The deck files of the four loaders by deck type; the base name only where a row
    // names a custom deck.
    static Kiln::String DeckFileByType(int deckType);
    static Kiln::String AlienDeckFileByType(int deckType);
    static Kiln::String CustomDeckFileByType(int deckType, const Kiln::String& base);
    static Kiln::String AlienCustomDeckFileByType(int deckType, const Kiln::String& base);

    Ptr<AdventureCardsDeck> GetFinalDeck() const;

    void TmpDeckLoad(const Kiln::String& file);
    // A file that does not load, or whose top level is no sequence, adds nothing; an element
    // that is not a mapping ends the reading. The working copy is the whole deck again.
    void TmpDeckAdd(const Kiln::String& file);
    void TmpDeckLoadByType();
    void TmpAlienDeckLoadByType();
    void TmpCustomDeckLoadByType(const Kiln::String& base);
    void TmpAlienCustomDeckLoadByType(const Kiln::String& base);
    // Random records of the round leave the working copy until at most count remain.
    void TmpDeckCutTo(int round, int count);

    void DeckClear();
    // One card per record loaded since the last load; the working copy is whole again.
    void DeckAddAllCards();
    void AddCard(Kiln::Config& record);
    int GetTmpConfigsCount() const;
    int GetTmpConfigsCount(int round) const;
    int GetTmpConfigsCount(int round, AdventureCard::Type kind) const;
    void DeckAddCards(int count);
    void AddRandomCard();
    void DeckAddCardRound(int round, int count);
    void AddCard(int round);
    void AddCard(int round, AdventureCard::Type kind);
    void AddCard(int round, EAdvCardType kind);
    void RemoveRandomCard(int round);
    void DeckAddCardType(int round, AdventureCard::Type kind, int count);
    void DeckAddCardType(int round, EAdvCardType kind, int count);
    void DeckAddRuleRange(int flightRound, EAdvCardType kind, const Kiln::Range<int>& count);
    void DeckAddPositionRule(int flightRound, EAdvCardType kind, const Kiln::Range<int>& places);
    void DeckShuffle();

    // Carries out a deck command of a campaign script on the manager and its builder; false
    // for a word that is no deck command. Without a builder the builder's commands do
    // nothing.
    static bool RunCommand(AdventureCardManager& manager, const CampaignScriptCommand& command);
    static bool IsDeckCommand(const Kiln::String& word);

    Ptr<AdventureCardsDeck> finalDeck;
    Records tmpConfigList;
    RecordTable tmpDeck;
    RecordTable tmpConfigs;
    int deckType = 0;

private:
    AdventureCardsDeck& deck();
    // The deck has room for one more card; says so once when it has not.
    bool hasRoom();
    void clearTemporary();
    void dropFromList(const Ptr<Kiln::Config>& record);
    bool warnedFull = false;
};

}  // namespace KQ

#endif
