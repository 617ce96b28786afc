/*
 * Turns a card's configuration record into a drawn card and offers the helpers with which a kind
 * of card lays out its front. The factory near the end picks the class for a kind, and LoadFromCfg
 * then reads type, round and pictures from the record. The helpers for rewards, labels and
 * projectiles add their components to the front or to a given container. Each projectile also
 * appends a hidden highlight mark, so a mark's index follows the order of placing, and
 * HighlightItem moves the highlight from one mark to another.
 */
#include "KQAdventureCard.h"

#include "KQAdventureCardJunkyard.h"
#include "KQAdventureCardKinds.h"
#include "KQGame.h"
#include "KQTokens.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnMathConstants.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace KQ {

KILN_DEFINE_CLASS_NAME(AdventureCard, "AdventureCard");

namespace {

// A row's position in kKinds is its kind's number: GetTypeByString casts the index to the kind and
// GetTypeWord indexes with it, so the rows must keep the enum's order.
struct KindRow {
    const char* word;
    const char* key;
};

// By kind value; None and Custom name no string key.
constexpr KindRow kKinds[] = {
    {"", ""},
    {"openspace", "card_OPENSPACE"},
    {"stardust", "card_STARDUST"},
    {"epidemic", "card_EPIDEMIC"},
    {"sabotage", "card_SABOTAGE"},
    {"abandonedstation", "card_ABANDONEDSTATION"},
    {"abandonedship", "card_ABANDONEDSHIP"},
    {"planets", "card_PLANETS"},
    {"smugglers", "card_SMUGGLERS"},
    {"slavers", "card_SLAVERS"},
    {"pirates", "card_PIRATES"},
    {"meteoric", "card_METEORIC"},
    {"combatzone", "card_COMBATZONE"},
    {"custom", ""},
    {"blackhole", "card_BLACKHOLE"},
    {"spacebilliards", "card_SPACEBILLIARDS"},
    {"junkyard", "card_JUNKYARD"},
};
constexpr int kKindCount = int(sizeof kKinds / sizeof kKinds[0]);

constexpr float kCardWidth = 240.0f;
constexpr float kCardHeight = 369.0f;
const char* const kNumberFont = "fonts/amorpheus.fnt";

// The loop stops at the end of the shorter word, and the last comparison holds only if both ended
// there, so "pirate" doesn't match "pirates". The casts matter because tolower is undefined for
// most negative char values.
bool sameWordIgnoringCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

Kiln::String cargoWord(char letter)
{
    switch (letter) {
    case 'b':
        return "Blue";
    case 'g':
        return "Green";
    case 'r':
        return "Red";
    case 'y':
        return "Yellow";
    default:
        return Kiln::String();
    }
}

// Mirrors or turns a projectile's arrow (drawn pointing left) to the letter's direction.
void pointArrow(TEV::Component& arrow, char code)
{
    // Case is dropped here because it carries the size, not the direction. Up is the quarter turn
    // of down with a flip added; 'L' and unknown letters leave the arrow pointing left.
    switch (std::toupper(static_cast<unsigned char>(code))) {
    case 'D':
        arrow.SetAngle(Kiln::kPi / 2.0f);
        break;
    case 'R':
        arrow.SetModelValue(TEV::Component::PARAM_ANGLE_Y, Kiln::kPi);
        break;
    case 'U':
        arrow.SetAngle(Kiln::kPi / 2.0f);
        arrow.SetModelValue(TEV::Component::PARAM_ANGLE_X, Kiln::kPi);
        break;
    default:
        break;
    }
}

const char* projectilePicture(bool meteor, bool large)
{
    if (meteor)
        return large ? "advCards/icons/meteor_large.png" : "advCards/icons/meteor_small.png";
    return large ? "advCards/icons/shot_large.png" : "advCards/icons/shot_small.png";
}

// An upper-case letter means a large projectile: 'D' is a large one and 'd' a small one, both
// pointing down. A character that is no letter counts as small.
bool isLarge(char code)
{
    return std::isupper(static_cast<unsigned char>(code)) != 0;
}

}  // namespace

Ptr<TEV::Area> AdventureCard::CreateImageArea(Kiln::String const& path)
{
    Ptr<TEV::Area> const area = new TEV::Area(path.c_str(), TEV::Area::BG_IMAGE);
    area->SetName(path);
    return area;
}

AdventureCard::AdventureCard()
{
    SetDrawLayer(2);
    SetAnimLayer(2);
    SetSize(kCardWidth, kCardHeight);
}

AdventureCard::~AdventureCard() = default;

// Searches from row 1, as row 0 is the empty word of None; a null, empty or unknown word gives
// None.
AdventureCard::Type AdventureCard::GetTypeByString(const char* word)
{
    if (!word || !*word)
        return None;
    for (int k = 1; k < kKindCount; ++k)
        if (sameWordIgnoringCase(word, kKinds[k].word))
            return Type(k);
    return None;
}

const char* AdventureCard::GetTypeWord(Type kind)
{
    return kind > None && kind < kKindCount ? kKinds[kind].word : "";
}

Kiln::String AdventureCard::GetMsgName() const
{
    if (type <= None || type >= kKindCount || !*kKinds[type].key)
        return Kiln::String();
    TEV::Game* game = TEV::GetTEVGame();
    Ptr<TEV::StringManager> const strings = game ? game->GetStringManager("gameStrings") : nullptr;
    return strings ? strings->Msg(kKinds[type].key) : Kiln::String();
}

void AdventureCard::LoadFromCfg(Kiln::Config& record)
{
    if (!record.IsMap())
        return;
    config = &record;
    Kiln::String const word = record["type"].AsString();
    type = GetTypeByString(word.c_str());
    if (record.HasScalar("name"))
        name = record["name"].AsString();
    // The default front's file names take the word as the record spells it, while the type lookup
    // ignores case.
    if (record.HasScalar("image"))
        SetFrontTexture(record["image"].AsString().c_str());
    else
        LoadDefaultFrontBg(word.c_str());
    // Read before the back, because the default back's file name contains it: round 2 gives
    // advCards/back2.png.
    round = record["round"].AsInt();
    if (record.HasScalar("backImage"))
        SetBackTexture(record["backImage"].AsString().c_str());
    else
        LoadDefaultBackBg();
    if (record.HasKey("super"))
        isSuper = record["super"].AsBool();
}

void AdventureCard::Compose() {}

void AdventureCard::HighlightItem(int index)
{
    showMark(highlightItems, highlightedItem, index);
}

void AdventureCard::ClearHighlight()
{
    if (highlightedItem >= 0 && highlightedItem < int(highlightItems.size()))
        highlightItems[size_t(highlightedItem)]->SetVisible(false);
    highlightedItem = -1;
}

void AdventureCard::showMark(std::vector<Ptr<TEV::Component>> const& marks, int& shown, int index)
{
    // Callers name marks of the card; one outside them only hides the old mark.
    if (shown >= 0 && shown < int(marks.size()))
        marks[size_t(shown)]->SetVisible(false);
    // The index is kept even when it names no mark; the range check on the next call then skips
    // it.
    shown = index;
    if (index >= 0 && index < int(marks.size()))
        marks[size_t(index)]->SetVisible(true);
}

// Compares kind and round only, so two different pirate cards of the same round are equal; a null
// card equals none.
bool AdventureCard::Equals(Ptr<AdventureCard> other)
{
    return other && other->type == type && other->round == round;
}

void AdventureCard::LoadDefaultFrontBg(const char* word)
{
    SetFrontTexture(Kiln::String::Format("advCards/backgrounds/%s.png", word).c_str());
    // The captions follow the game's language once it has one to choose; English until then.
    Ptr<TEV::Area> const caption =
        AdventureCard::CreateImageArea(Kiln::String::Format("advCards/captions_en/%s.png", word));
    caption->SetSize(kCardWidth, 54.0f);
    AddToFront(caption.Get());
    defaultFront = true;
}

void AdventureCard::LoadDefaultBackBg()
{
    SetBackTexture(Kiln::String::Format("advCards/back%d.png", round).c_str());
}

Ptr<TEV::Area> AdventureCard::addPicture(Kiln::String const& path, float x, float y, float w, float h, bool centred)
{
    Ptr<TEV::Area> const area = AdventureCard::CreateImageArea(path);
    if (centred)
        area->SetPivot(0.5f, 0.5f);
    area->SetPosition(x, y);
    area->SetSize(w, h);
    AddToFront(area.Get());
    return area;
}

// Puts a 120 by 60 box centred on the point. The text is read as markup, which lets
// ArrangeRewardCrew put pictures in it, and the label is returned so that a caller can restyle it,
// as the days label does with a smaller font.
Ptr<TEV::BMLabel> AdventureCard::PlaceLabel(Kiln::String const& text, int x, int y,
                                            Kiln::TextStyle::HorizontalAlign align)
{
    Ptr<TEV::BMLabel> const label = new TEV::BMLabel(kNumberFont, "", false);
    label->SetPosition(float(x), float(y));
    label->SetSize(120.0f, 60.0f);
    label->SetTextAutoresizing(false);
    AddToFront(label.Get());
    label->SetFontSize2Scale(50);
    label->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    label->minimalRealHeight = 0.0f;
    label->SetPivot(0.5f, 0.5f);
    label->SetHAlign(align);
    label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    label->SetText(text, Kiln::TEXT_MODE_MARKUP);
    return label;
}

// The sign is dropped: -3 and 3 both show as 3.
void AdventureCard::PlaceFlightDaysLabel(int days)
{
    // On the background's days disc, which keeps clear of the card's rim.
    PlaceLabel(Kiln::String::Format("%d", std::abs(days)), 208, 328, Kiln::TextStyle::HALIGN_CENTER)
        ->SetFontSize2Scale(38);
}

// Reads pairs of a colour letter and a count: "b2r1" gives Blue, Blue, Red. A bad pair is skipped
// whole and a last letter without its count is ignored, so "x3g1b" gives just Green.
std::vector<Kiln::String> AdventureCard::CargoStringToList(Kiln::String const& cargo)
{
    std::vector<Kiln::String> out;
    for (int i = 0; i + 1 < cargo.length(); i += 2) {
        char const digit = cargo[i + 1];
        Kiln::String const word = cargoWord(cargo[i]);
        // Only a count digit counts: any other byte would read as dozens of cubes.
        if (digit < '1' || digit > '9' || word.isEmpty())
            continue;
        for (int n = 0; n < digit - '0'; ++n)
            out.push_back(word);
    }
    return out;
}

void AdventureCard::ArrangeRewardCargo(Kiln::String const& cargo)
{
    std::vector<Kiln::String> list = CargoStringToList(cargo);
    int const n = int(list.size());
    if (n == 0)
        return;
    int const rows = (n - 1) / 5 + 1;
    for (int r = 0; r < rows && !list.empty(); ++r) {
        int const m = int(list.size());
        // Splits what is left so that the last rows come out nearly even instead of leaving one
        // cube alone: 6 becomes 3 and 3, 7 becomes 4 and 3, 11 becomes 5, 3 and 3. The number of
        // rows is still that of full rows of five, rounded up.
        int const k = m < 6 ? m : m == 6 ? 3 : m <= 8 ? 4 : 5;
        float const y = 318.0f - 37.0f * float(r);
        // Starts at the row's right end and steps left while cubes are taken from the list's back,
        // so a row reads in list order. Three cubes have their centres at 137, 100 and 63,
        // balanced around 100; each later row sits 37 higher.
        float x = 100.0f + 18.5f * float(k - 1);
        for (int i = 0; i < k && !list.empty(); ++i, x -= 37.0f) {
            addPicture(Kiln::String::Format("flightScene/cargo%s.png", list.back().c_str()), x, y, 37.0f, 37.0f, true);
            list.pop_back();
        }
    }
}

// ArrangeRewardCrew relies on the order of the result: the count as text, the human picture, then
// the pictures of the aliens. Known words are cut out of the text so that the number is left:
// "2;Purple" becomes "2;" and then "2".
std::vector<Kiln::String> AdventureCard::ParseRewardCrew(Kiln::String const& crew)
{
    std::string text = crew.c_str();
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    auto take = [&text](const char* word) {
        std::string::size_type const at = text.find(word);
        if (at == std::string::npos)
            return false;
        text.erase(at, std::char_traits<char>::length(word));
        return true;
    };
    bool const purple = take("purple");
    bool const brown = take("brown");
    // 5 stands for no specialist. If several are named, the last one in the loop's order wins,
    // since each overwrites the one before: "lawyer;diplomat" gives the lawyer.
    int specialist = 5;
    struct Specialist {
        const char* word;
        int kind;
    };
    for (Specialist const& s : {Specialist{"diplomat", 0}, Specialist{"manager", 2}, Specialist{"merchant", 3},
                                Specialist{"techie", 1}, Specialist{"lawyer", 4}})
        if (take(s.word))
            specialist = s.kind;
    // atoi stops at the first character it can't read, so with the separator left in, the ";2"
    // remaining from "purple;2" would count as 0.
    text.erase(std::remove(text.begin(), text.end(), ';'), text.end());
    int const n = std::atoi(text.c_str());
    std::vector<Kiln::String> out;
    out.push_back(Kiln::String::Format("%d", n));
    out.push_back(TokenCrew::GetDialogIconPathByCrewType(TokenCrew::Human, TokenCrew::NoBlueAlien));
    if (purple)
        out.push_back(TokenCrew::GetDialogIconPathByCrewType(TokenCrew::PurpleAlien, TokenCrew::NoBlueAlien));
    if (brown)
        out.push_back(TokenCrew::GetDialogIconPathByCrewType(TokenCrew::BrownAlien, TokenCrew::NoBlueAlien));
    if (specialist != 5)
        out.push_back(
            TokenCrew::GetDialogIconPathByCrewType(TokenCrew::CyanAlien, TokenCrew::BlueAlienType(specialist)));
    return out;
}

void AdventureCard::ArrangeRewardCrew(Kiln::String const& crew)
{
    if (crew.isEmpty())
        return;
    std::vector<Kiln::String> const list = ParseRewardCrew(crew);
    Kiln::String text;
    int const n = std::atoi(list[0].c_str());
    // Without a positive count the human picture is left out and only the aliens show. The first
    // alien picture gets a pl of -20%, later ones -40%.
    if (n > 0)
        text.AppendFormat("%d<img src='%s' valign='middle' h='80'/>", n, list[1].c_str());
    for (size_t i = 2; i < list.size(); ++i)
        text.AppendFormat("<img src='%s' valign='middle' h='80' pl='%s' />", list[i].c_str(), i == 2 ? "-20%" : "-40%");
    PlaceLabel(text, 100, 318, Kiln::TextStyle::HALIGN_CENTER);
}

void AdventureCard::PlaceBigImage(Kiln::String const& path)
{
    if (bigImage)
        bigImage->RemoveFromParent();
    bigImage = addPicture(path, 120.0f, 212.0f, 216.0f, 216.0f, true);
}

void AdventureCard::PlaceProjectileIcon(bool isMeteor, char code, int y, float size, Ptr<TEV::Component> container)
{
    bool const large = isLarge(code);
    Ptr<TEV::Area> const icon = AdventureCard::CreateImageArea(projectilePicture(isMeteor, large));
    Ptr<TEV::Area> const arrow =
        AdventureCard::CreateImageArea(large ? "advCards/icons/arr_large.png" : "advCards/icons/arr_small.png");
    arrow->SetSize(large ? 92.0f : 62.0f, large ? 80.0f : 54.0f);
    // The arrow stands beside its shot, a little apart, at a width that follows the shot's
    // size: a badge laid over the shot would hide its letter.
    float const arrowWidth = (isMeteor ? 0.95f : 0.85f) * size;
    float const apart = 0.06f * size;
    float const d = container ? 34.0f : isMeteor ? 54.0f : 44.0f;
    // d is the projectile's centre and left its left edge. A meteor of size 60 placed on the card
    // itself spans 24 to 84; with the gap of 3.6 and an arrow of 57 the whole is 120.6 wide, and
    // the mark adds 6 at each end.
    float const left = d - size / 2.0f;
    float const width = size + apart + arrowWidth;
    Ptr<TEV::Area> const mark = AdventureCard::CreateImageArea("advCards/icons/highlight.png");
    mark->SetPosition(left - 0.1f * size, float(y) - 0.7f * size);
    mark->SetSize(width + 0.2f * size, 1.4f * size);
    mark->SetVisible(false);
    highlightItems.emplace_back(mark.Get());
    icon->Add(Kiln::RefCountedPtr<TEV::Component>(arrow.Get()));
    icon->SetPivot(0.5f, 0.5f);
    arrow->SetPivot(0.5f, 0.5f);
    icon->SetPosition(d, float(y));
    icon->SetSize(size, size);
    // In the icon's own coordinates, as the arrow is its child, so moving the icon moves both.
    arrow->SetPosition(size + apart + arrowWidth / 2.0f, size / 2.0f);
    float const arrowScale = arrowWidth / arrow->GetWidth();
    arrow->SetScaleXY(arrowScale, arrowScale);
    if (container) {
        container->Add(Kiln::RefCountedPtr<TEV::Component>(mark.Get()));
        container->Add(Kiln::RefCountedPtr<TEV::Component>(icon.Get()));
        // Grows the container to hold the mark, which reaches past projectile and arrow; it never
        // shrinks, so what was placed earlier still fits.
        container->SetSize(std::max(container->GetWidth(), mark->GetX() + mark->GetWidth()),
                           std::max(container->GetHeight(), mark->GetY() + mark->GetHeight()));
    } else {
        AddToFront(mark.Get());
        AddToFront(icon.Get());
    }
    pointArrow(*arrow, code);
}

namespace {

// A billiard arrow's width and the room before it, as shares of its projectile's size.
constexpr float kBilliardArrowShare = 0.7f;
constexpr float kBilliardApartShare = 0.06f;

}  // namespace

// Width of projectile, gap and arrow together: 1.76 times the size, so 88 for a size of 50. The
// placing below uses the same shares, which keeps the mark's width in step with what it surrounds.
float AdventureCard::SpaceBilliardSpan(float size)
{
    return size * (1.0f + kBilliardApartShare + kBilliardArrowShare);
}

// Here x is the left edge of the pair, not the projectile's centre. On the card, rows lie 78 apart
// from y 85, so row 1 is at 163; in a container the row is ignored, the centre sits at y 0 and the
// container isn't resized.
Ptr<TEV::Component> AdventureCard::PlaceSpaceBilliardProjectileIcon(char code, int x, int row, float size,
                                                                    bool isMeteor, Ptr<TEV::Component> container)
{
    float const rowY = container ? 0.0f : 85.0f + 78.0f * float(row);
    bool const large = isLarge(code);
    Ptr<TEV::Area> const icon = AdventureCard::CreateImageArea(projectilePicture(isMeteor, large));
    Ptr<TEV::Area> const arrow =
        AdventureCard::CreateImageArea(large ? "advCards/icons/arr_large.png" : "advCards/icons/arr_small.png");
    arrow->SetSize(large ? 73.6f : 49.6f, large ? 64.0f : 43.2f);
    // The arrow stands beside its projectile, not over its letter.
    float const arrowWidth = kBilliardArrowShare * size;
    Ptr<TEV::Area> const mark = AdventureCard::CreateImageArea("advCards/icons/highlight.png");
    mark->SetPosition(float(x) - 5.0f, rowY - 0.7f * size);
    mark->SetSize(SpaceBilliardSpan(size) + 10.0f, 1.4f * size);
    mark->SetVisible(false);
    highlightItems.emplace_back(mark.Get());
    icon->Add(Kiln::RefCountedPtr<TEV::Component>(arrow.Get()));
    icon->SetPivot(0.5f, 0.5f);
    arrow->SetPivot(0.5f, 0.5f);
    icon->SetPosition(float(x) + 0.5f * size, rowY);
    icon->SetSize(size, size);
    arrow->SetPosition(size * (1.0f + kBilliardApartShare) + arrowWidth / 2.0f, size / 2.0f);
    float const arrowScale = arrowWidth / arrow->GetWidth();
    arrow->SetScaleXY(arrowScale, arrowScale);
    if (container) {
        container->Add(Kiln::RefCountedPtr<TEV::Component>(mark.Get()));
        container->Add(Kiln::RefCountedPtr<TEV::Component>(icon.Get()));
    } else {
        AddToFront(mark.Get());
        AddToFront(icon.Get());
    }
    pointArrow(*arrow, code);
    return Ptr<TEV::Component>(icon.Get());
}

namespace AdventureCardHelper {

namespace {

// Relies on None being the lowest kind and Junkyard the highest dealt one. None is let through, so
// a record with an unknown type word still gets a plain card.
bool isDealtKind(AdventureCard::Type kind)
{
    return kind >= AdventureCard::None && kind <= AdventureCard::Junkyard && kind != AdventureCard::Custom;
}

}  // namespace

Ptr<AdventureCard> CreateAdventureCard(AdventureCard::Type kind)
{
    if (!isDealtKind(kind))
        return nullptr;
    switch (kind) {
    // These kinds use the base class, whose Compose adds nothing to the front.
    case AdventureCard::None:
    case AdventureCard::OpenSpace:
    case AdventureCard::Stardust:
    case AdventureCard::Epidemic:
    case AdventureCard::Sabotage:
        return new AdventureCard;
    case AdventureCard::AbandonedStation:
        return new AdventureCardAbandonedStation;
    case AdventureCard::AbandonedShip:
        return new AdventureCardAbandonedShip;
    case AdventureCard::Planets:
        return new AdventureCardPlanets;
    case AdventureCard::Smugglers:
        return new AdventureCardSmugglers;
    case AdventureCard::Slavers:
        return new AdventureCardSlavers;
    case AdventureCard::Pirates:
        return new AdventureCardPirates;
    case AdventureCard::Meteoric:
        return new AdventureCardMeteoric;
    case AdventureCard::CombatZone:
        return new AdventureCardCombatZone;
    case AdventureCard::Blackhole:
        return new AdventureCardBlackhole;
    case AdventureCard::SpaceBilliards:
        return new AdventureCardSpaceBilliard;
    case AdventureCard::Junkyard:
        return new AdventureCardJunkyard;
    default:
        return nullptr;
    }
}

// Chooses the class from the type word only; the rest of the record is read when LoadFromCfg is
// called on the card.
Ptr<AdventureCard> CreateAdventureCard(Kiln::Config& record)
{
    if (!record.HasScalar("type"))
        return nullptr;
    return CreateAdventureCard(AdventureCard::GetTypeByString(record["type"].AsString().c_str()));
}

// Tests the same conditions as the creation above without building a card, so the two must change
// together.
bool MakesCard(const Kiln::Config& record)
{
    return record.HasScalar("type") && isDealtKind(AdventureCard::GetTypeByString(record["type"].AsString().c_str()));
}

}  // namespace AdventureCardHelper

// Gives 0 when no mission is running.
int32_t RunningMissionDataVersion()
{
    MissionDescription const* mission = GetRunningMissionDescription();
    return mission ? mission->version : 0;
}

}  // namespace KQ
