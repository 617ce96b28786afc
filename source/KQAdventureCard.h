// An adventure card of the flight deck: one card record of a deck file, made by the helper
// into the class of its kind. The same object lies in the piles, is shown on the board and
// is read by the flight rules; callers tell the kinds apart by `type`.
#ifndef KQ_ADVENTURE_CARD_H
#define KQ_ADVENTURE_CARD_H

#include "TEV/TEVCompositeCard.h"

#include "Kiln/KilnString.h"
#include "Kiln/KilnTextBase.h"

#include <cstdint>
#include <vector>

namespace Kiln {
class Config;
}

namespace TEV {
class Area;
class BMLabel;
}  // namespace TEV

namespace KQ {

class AdventureCard : public TEV::CompositeCard {
public:
    enum Type : int32_t {
        None = 0,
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
        Custom = 13,
        Blackhole = 14,
        SpaceBilliards = 15,
        Junkyard = 16,
    };

    AdventureCard();
    ~AdventureCard() override;
    KILN_CLASS_NAME(TEV::Card)

    // The kind of a record's word, whatever its case; None for any other word.
    static Type GetTypeByString(const char* word);
    // The kind's word as deck files write it; empty for None and outside the kinds.
    static const char* GetTypeWord(Type kind);

    // The kind's name from the game's "gameStrings" table; empty without one.
    Kiln::String GetMsgName() const override;
    // Reads one card record; a record that is not a mapping is no card and reads nothing.
    virtual void LoadFromCfg(Kiln::Config& record);
    // Builds the generated front; plain kinds show only their background and caption.
    virtual void Compose();
    virtual void HighlightItem(int index);
    // Same kind and content, whatever the name or picture.
    virtual bool Equals(Ptr<AdventureCard> other);

    // The background of the kind's word and the caption of the language on top.
    void LoadDefaultFrontBg(const char* word);
    void LoadDefaultBackBg();
    void ClearHighlight();

    // An image area of the picture, named by its path so that a face's parts can be found.
    static Ptr<TEV::Area> CreateImageArea(Kiln::String const& path);
    // Face helpers shared by the kinds.
    Ptr<TEV::BMLabel> PlaceLabel(Kiln::String const& text, int x, int y, Kiln::TextStyle::HorizontalAlign align);
    void PlaceFlightDaysLabel(int days);
    // Colour words ("Blue", "Green", "Red", "Yellow") of a cargo code; a count digit outside
    // 1 to 9 adds nothing.
    static std::vector<Kiln::String> CargoStringToList(Kiln::String const& cargo);
    void ArrangeRewardCargo(Kiln::String const& cargo);
    static std::vector<Kiln::String> ParseRewardCrew(Kiln::String const& crew);
    void ArrangeRewardCrew(Kiln::String const& crew);
    void PlaceBigImage(Kiln::String const& path);
    void PlaceProjectileIcon(bool isMeteor, char code, int y, float size, Ptr<TEV::Component> container);
    Ptr<TEV::Component> PlaceSpaceBilliardProjectileIcon(char code, int x, int row, float size, bool isMeteor,
                                                         Ptr<TEV::Component> container);
    // The width a billiard projectile of the size takes from x, its arrow beside it.
    static float SpaceBilliardSpan(float size);

    Type type = None;
    Kiln::String name;
    // The front was built from the kind's background and caption: the loaders compose it.
    bool defaultFront = false;
    // Place in the flight deck from the deck's position rules, 0 first; -1 none.
    int flightPosition = -1;
    Ptr<Kiln::Config> config;
    std::vector<Ptr<TEV::Component>> highlightItems;
    int highlightedItem = -1;
    // The card level 1 to 3; -1 until a record is read.
    int round = -1;
    Ptr<TEV::Area> bigImage;
    bool isSuper = false;

protected:
    // An image area of the picture on the front.
    Ptr<TEV::Area> addPicture(Kiln::String const& path, float x, float y, float w, float h, bool centred);
    // Shows one mark of the list, hiding the one shown before.
    static void showMark(std::vector<Ptr<TEV::Component>> const& marks, int& shown, int index);
};

namespace AdventureCardHelper {
// A new card of the kind's class, not yet loaded; null for Custom and outside the kinds.
Ptr<AdventureCard> CreateAdventureCard(AdventureCard::Type kind);
// The card of the record's `type` word; null without a scalar `type` or for "custom".
Ptr<AdventureCard> CreateAdventureCard(Kiln::Config& record);
// Whether CreateAdventureCard makes a card of the record, without making one.
bool MakesCard(const Kiln::Config& record);
}  // namespace AdventureCardHelper

// The data version of the running mission, 0 while none runs: card rules that changed
// between releases keep the older behaviour for older games.
int32_t RunningMissionDataVersion();

}  // namespace KQ

#endif
