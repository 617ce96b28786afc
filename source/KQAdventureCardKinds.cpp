/*
 * Loads, draws and compares the adventure cards: abandoned stations and ships, planets, enemies,
 * meteor swarms, space billiards, combat zones, custom cards and black holes. LoadFromCfg runs the
 * parent's loader first and leaves the card's own fields untouched when the record is not a map;
 * Compose then turns the loaded fields into pictures and labels, backgrounds before what lies over
 * them. Fading a billiards row and highlighting a competition work on component lists that Compose
 * fills, so they need it to have run. Equals goes through sameKind, then the card's own fields,
 * then the base class. The enemy cards share their loading and the top of their drawing through
 * AdventureCardEnemies.
 */
#include "KQAdventureCardKinds.h"

#include "KQGame.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipTokenManager.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"

#include "Kiln/KilnConfig.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace KQ {

namespace {

// Treasure planets are a campaign's; the campaign side of the game answers once it exists.
bool treasurePlanetActive()
{
    // With no game running the answer is no, so a planets card can also be loaded outside a game
    // and simply gets no treasure.
    Game const* game = GetZUDeze();
    return game && game->IsTreasurePlanetActive();
}

// Gives null for a null card, for another type tag and for a failed cast, so an Equals needs only
// one test before it reads fields. The result borrows from `other` and must not outlive it.
template <class Kind>
Kind const* sameKind(Ptr<AdventureCard> const& other, AdventureCard::Type kind)
{
    return other && other->type == kind ? dynamic_cast<Kind const*>(other.Get()) : nullptr;
}

// An upper-case letter is a large projectile, a lower-case one a small one. The cast matters:
// std::isupper is undefined for a negative char other than EOF.
bool largeLetter(char c)
{
    return std::isupper(static_cast<unsigned char>(c)) != 0;
}

Kiln::String decimal(int value)
{
    return Kiln::String::Format("%d", value);
}

// The column of shots or meteors: it starts under the caption and ends above an enemy's
// reward (or the card's foot for meteors).
constexpr float kShotsTop = 67.0f;
constexpr float kShotsBottom = 286.0f;
constexpr float kMeteorsBottom = 350.0f;
// The width a row of projectiles may take across a card, from its left margin.
constexpr float kCardRowWidth = 218.0f;
// The least room between two projectiles of a column.
constexpr float kLeastGap = 3.0f;

// The sum of the projectiles' own sizes, without scale or gaps; the two functions below add those
// themselves.
float columnLength(Kiln::String const& codes, float large, float small)
{
    float sum = 0.0f;
    for (int i = 0; i < codes.length(); ++i)
        sum += largeLetter(codes[i]) ? large : small;
    return sum;
}

// The scale at which the projectiles fit from `top` to `bottom` with the least gaps.
float fitColumn(Kiln::String const& codes, float large, float small, float top, float bottom)
{
    // Only the projectiles shrink, not the gaps, so the gaps come off the room before dividing.
    // Four large pirate shots: sum 240, gaps 9, room 219, so the scale is (219 - 9) / 240 = 0.875.
    // An empty column has sum 0 and returns 1 before the division. The floor of 0.3 keeps the
    // sizes positive even when the gaps alone would use up the room.
    float const sum = columnLength(codes, large, small);
    float const gaps = kLeastGap * float(std::max(codes.length() - 1, 0));
    if (sum <= 0.0f || sum + gaps <= bottom - top)
        return 1.0f;
    return std::max(0.3f, (bottom - top - gaps) / sum);
}

// The gap between projectiles: the usual one where it fits, less where it does not.
float columnGap(Kiln::String const& codes, float large, float small, float gap, float room, float scale)
{
    // Needs the scale from fitColumn for the same letters, sizes and room. A column of one or none
    // has no gap to share out and would divide by zero or less.
    int const between = codes.length() - 1;
    if (between <= 0)
        return gap;
    float const free = (room - scale * columnLength(codes, large, small)) / float(between);
    // The upper bound must not be below kLeastGap, or std::clamp is undefined; the callers pass 10
    // and 4. Two large and two small pirate shots take 196 of 219, which leaves 23 / 3 = 7.67 per
    // gap, less than the usual 10.
    return std::clamp(free, kLeastGap, gap);
}

}  // namespace

// ---- Abandoned station -----------------------------------------------------------------

AdventureCardAbandonedStation::AdventureCardAbandonedStation()
{
    type = AbandonedStation;
}

AdventureCardAbandonedStation::~AdventureCardAbandonedStation() = default;

void AdventureCardAbandonedStation::LoadFromCfg(Kiln::Config& record)
{
    AdventureCard::LoadFromCfg(record);
    // A record that is not a map has no keys to read, so the card keeps the values it was
    // constructed with.
    if (!record.IsMap())
        return;
    condition = record["condition"].AsInt();
    cargo = record["cargo"].AsString();
    days = record["days"].AsInt();
}

void AdventureCardAbandonedStation::Compose()
{
    // The station fills the body between the crew it needs and the cargo it gives, which
    // lies over it.
    addPicture(Kiln::String("flightScene/eyecandy/abandonedstation.png"), 120.0f, 194.0f, 184.0f, 140.0f, true);
    PlaceFlightDaysLabel(days);
    PlaceLabel(decimal(condition), 30, 97, Kiln::TextStyle::HALIGN_RIGHT);
    ArrangeRewardCargo(cargo);
}

bool AdventureCardAbandonedStation::Equals(Ptr<AdventureCard> other)
{
    // The type is settled before the fields are read, and `other` is passed on whole because the
    // base class compares its own part.
    auto const* o = sameKind<AdventureCardAbandonedStation>(other, AbandonedStation);
    return o && o->condition == condition && o->cargo == cargo && o->days == days && AdventureCard::Equals(other);
}

// ---- Abandoned ship --------------------------------------------------------------------

AdventureCardAbandonedShip::AdventureCardAbandonedShip()
{
    type = AbandonedShip;
}

AdventureCardAbandonedShip::~AdventureCardAbandonedShip() = default;

void AdventureCardAbandonedShip::LoadFromCfg(Kiln::Config& record)
{
    AdventureCard::LoadFromCfg(record);
    if (!record.IsMap())
        return;
    crew = record["crew"].AsInt();
    credits = record["credits"].AsInt();
    days = record["days"].AsInt();
}

void AdventureCardAbandonedShip::Compose()
{
    // The derelict fills the body between the crew it costs and the credits it gives.
    addPicture(Kiln::String("flightScene/eyecandy/abandonedship.png"), 120.0f, 194.0f, 184.0f, 140.0f, true);
    PlaceFlightDaysLabel(days);
    PlaceLabel(decimal(crew), 30, 97, Kiln::TextStyle::HALIGN_RIGHT);
    PlaceLabel(Kiln::String::Format("%d$", credits), 100, 318, Kiln::TextStyle::HALIGN_CENTER);
}

bool AdventureCardAbandonedShip::Equals(Ptr<AdventureCard> other)
{
    auto const* o = sameKind<AdventureCardAbandonedShip>(other, AbandonedShip);
    return o && o->crew == crew && o->credits == credits && o->days == days && AdventureCard::Equals(other);
}

// ---- Planets ---------------------------------------------------------------------------

AdventureCardPlanets::AdventureCardPlanets()
{
    type = Planets;
}

AdventureCardPlanets::~AdventureCardPlanets() = default;

void AdventureCardPlanets::LoadFromCfg(Kiln::Config& record)
{
    AdventureCard::LoadFromCfg(record);
    if (!record.IsMap())
        return;
    // The cargo texts are appended to the list without clearing it, so a card is meant to be
    // loaded once.
    for (Ptr<Kiln::Config> const& planet : record["planets"].AsSeq())
        planets.push_back((*planet)["cargo"].AsString());
    days = record["days"].AsInt();
    // The treasure is a fourth planet added to a card of exactly three whose last cargo is "b3":
    // with "r2", "g2", "b3" the list gains "b1" at index 3, the index at which Compose draws the
    // mark. The question is asked at load time, so a later change in the game does not alter a
    // loaded card.
    if (treasurePlanetActive() && planets.size() == 3 && planets[2] == "b3") {
        planets.push_back("b1");
        treasure = true;
    }
}

void AdventureCardPlanets::Compose()
{
    PlaceFlightDaysLabel(days);
    int const n = int(planets.size());
    // Up to three planets keep one fixed picture size. More of them share a height of 257: four
    // get 257 / 4 - 4 = 60.25 each. The test for more than three also keeps an empty card from
    // dividing by zero.
    float const c = n > 3 ? 257.0f / float(n) - 4.0f : 69.42857f;
    std::vector<Kiln::String> candidates;
    for (int k = 1; k <= 10; ++k)
        candidates.push_back(Kiln::String::Format("advCards/icons/planet%d.png", k));
    size_t maxCargo = 0;
    for (Kiln::String const& planet : planets)
        maxCargo = std::max(maxCargo, CargoStringToList(planet).size());
    // The fullest planet sets the cube size for the whole card, so cubes match between planets. At
    // most five stand in a row: with c = 69.43 five cubes get (220 - 69.43) / 5 = 30.1 instead of
    // 37. A card without cubes takes 37 to avoid dividing by zero.
    int const perRow = int(std::min<size_t>(maxCargo, 5));
    float const t = perRow == 0 ? 37.0f : std::min(37.0f, (220.0f - c) / float(perRow));
    for (int j = 0; j < n; ++j) {
        // The pictures run out after ten planets; a card with more draws only their cubes.
        if (candidates.empty())
            break;
        float const w = 67.0f + float(j) * (c + 8.0f);
        Kiln::String const& cargo = planets[size_t(j)];
        float sum = 0.0f, value = 0.0f;
        // The text is read in pairs of a colour letter and a digit; a stray last character is
        // never reached, and a pair without a digit from 1 to 9 is skipped. The picture follows
        // the mean colour value, weighted by the square of the count so that the main colour
        // dominates. "r2b1" gives sum 5 and value 4, so 0.8 * 9 = 7.2 picks index 7, planet8.png
        // on a first planet.
        for (int i = 0; i + 1 < cargo.length(); i += 2) {
            char const digit = cargo[i + 1];
            if (digit < '1' || digit > '9')
                continue;
            float const q = float((digit - '0') * (digit - '0'));
            sum += q;
            value += cargo[i] == 'g' ? 0.33f * q : cargo[i] == 'r' ? q : cargo[i] == 'y' ? 0.66f * q : 0.0f;
        }
        size_t pick = 0;
        if (sum > 0.0f)
            pick = size_t(std::lround(value / sum * float(candidates.size() - 1)));
        pick = std::min(pick, candidates.size() - 1);
        Kiln::String const path = candidates[pick];
        // A used picture leaves the list, so no two planets of a card look alike, and the next
        // choice is scaled to the shorter list. The path is copied first because the erase
        // destroys the element.
        candidates.erase(candidates.begin() + long(pick));
        planetImageNames.push_back(path);
        Ptr<TEV::Area> const picture = addPicture(path, 8.0f, w, c, c, false);
        planetImages.push_back(picture);
        // The mark is a child of the planet's picture and centred on it, so its position is
        // relative to that picture. A mark from an earlier composing is taken off first, which
        // leaves one at most.
        if (j == 3 && treasure) {
            if (treasureMark)
                treasureMark->RemoveFromParent();
            treasureMark = CreateImageArea("advCards/icons/x.png");
            treasureMark->SetPivot(0.5f, 0.5f);
            treasureMark->SetSize(c, c);
            picture->Add(Kiln::RefCountedPtr<TEV::Component>(treasureMark.Get()), c / 2.0f, c / 2.0f);
        }
        std::vector<Kiln::String> const cubes = CargoStringToList(cargo);
        int const k = int(cubes.size());
        float const x0 = c + 12.0f + t / 2.0f;
        // One row of cubes sits at the middle of the picture's height; two rows sit at a quarter
        // and three quarters of it. With five to a row, seven cubes put indices 5 and 6 into the
        // first two columns of the second row.
        float const y0 = w + (k > perRow ? c / 4.0f : c / 2.0f);
        for (int i = 0; i < k; ++i) {
            bool const second = perRow > 0 && i >= perRow;
            float const x = x0 + t * float(second ? i - perRow : i);
            addPicture(Kiln::String::Format("flightScene/cargo%s.png", cubes[size_t(i)].c_str()), x,
                       second ? y0 + c / 2.0f : y0, t, t, true);
        }
    }
}

bool AdventureCardPlanets::Equals(Ptr<AdventureCard> other)
{
    auto const* o = sameKind<AdventureCardPlanets>(other, Planets);
    // The treasure flag is not compared by itself, but the planet it adds is part of the list, so
    // a card with treasure differs from one without.
    return o && o->planets == planets && o->days == days && AdventureCard::Equals(other);
}

// An index out of range is ignored. Later planets move down by one, so indices held from before
// the call have to be adjusted.
void AdventureCardPlanets::RemovePlanet(int index)
{
    if (index >= 0 && index < int(planets.size()))
        planets.erase(planets.begin() + index);
}

void AdventureCardPlanets::RemoveTreasure()
{
    // Clearing the flag keeps a later Compose from drawing the mark again. The planet itself stays
    // in the list; only RemovePlanet takes it out.
    treasure = false;
    if (treasureMark)
        treasureMark->RemoveFromParent();
    treasureMark = nullptr;
}

// ---- Enemies ---------------------------------------------------------------------------

AdventureCardEnemies::AdventureCardEnemies(RewardType reward) : rewardType(reward) {}

AdventureCardEnemies::~AdventureCardEnemies() = default;

void AdventureCardEnemies::LoadFromCfg(Kiln::Config& record)
{
    AdventureCard::LoadFromCfg(record);
    if (!record.IsMap())
        return;
    // The first key found decides the reward: credits before cargo before crew, even over the kind
    // given to the constructor. With none of the three, the constructor's kind stays.
    if (record.HasKey("credits")) {
        rewardType = Credits;
        rewardCredits = record["credits"].AsInt();
    } else if (record.HasKey("cargo")) {
        rewardType = Cargo;
        rewardCargo = record["cargo"].AsString();
    } else if (record.HasKey("crew")) {
        rewardType = Crew;
        rewardCrew = record["crew"].AsString();
    }
    condition = record["condition"].AsInt();
    days = record["days"].AsInt();
}

// Credits are an amount and not tokens, so a card that pays credits gives an empty list here.
std::vector<TokenType> AdventureCardEnemies::GetRewardTokens() const
{
    switch (rewardType) {
    case Crew:
        return TokenType::GetCrewTokenTypes(rewardCrew, false);
    case Cargo:
        return TokenType::GetCargoTokenTypes(rewardCargo);
    default:
        return {};
    }
}

void AdventureCardEnemies::composeEnemy(const char* picture)
{
    // The picture's name ends in the round, so "smugglers" in round 2 loads smugglers2.png; the
    // round has to be set before composing. The picture goes first so that the labels come after
    // it.
    PlaceBigImage(Kiln::String::Format("flightScene/eyecandy/%s%d.png", picture, round));
    PlaceFlightDaysLabel(days);
    PlaceLabel(decimal(condition), 127, 103, Kiln::TextStyle::HALIGN_RIGHT);
}

AdventureCardSmugglers::AdventureCardSmugglers() : AdventureCardEnemies(Cargo)
{
    type = Smugglers;
}

AdventureCardSmugglers::~AdventureCardSmugglers() = default;

void AdventureCardSmugglers::LoadFromCfg(Kiln::Config& record)
{
    AdventureCardEnemies::LoadFromCfg(record);
    // The shared loader has already read the reward, the condition and the days; only the payout
    // is left.
    if (record.IsMap())
        payout = record["payout"].AsInt();
}

namespace {

// The reward of an enemy card by its kind; an unknown kind shows none.
void placeEnemyReward(AdventureCardEnemies& card)
{
    switch (card.rewardType) {
    case AdventureCardEnemies::Credits:
        card.PlaceLabel(Kiln::String::Format("%d$", card.rewardCredits), 100, 318, Kiln::TextStyle::HALIGN_CENTER);
        break;
    case AdventureCardEnemies::Cargo:
        card.ArrangeRewardCargo(card.rewardCargo);
        break;
    case AdventureCardEnemies::Crew:
        card.ArrangeRewardCrew(card.rewardCrew);
        break;
    default:
        break;
    }
}

}  // namespace

void AdventureCardSmugglers::Compose()
{
    composeEnemy("smugglers");
    PlaceLabel(decimal(payout), 2, 103, Kiln::TextStyle::HALIGN_RIGHT);
    placeEnemyReward(*this);
}

bool AdventureCardSmugglers::Equals(Ptr<AdventureCard> other)
{
    auto const* o = sameKind<AdventureCardSmugglers>(other, Smugglers);
    return o && o->condition == condition && o->payout == payout && o->rewardCargo == rewardCargo && o->days == days &&
           AdventureCard::Equals(other);
}

// Picks up to `count` cargo tokens, the highest colour value first, and only lists them: the ship
// is not changed. The result is shorter than `count` when the ship has too few cubes, and empty
// without a player or a ship. Asked for three with two red cubes aboard, it gives both reds and
// then one of the next lower colour that is present.
std::vector<Ptr<Token>> AdventureCardSmugglers::GetSmugglersCargoTokensList(Player* player, int count)
{
    std::vector<Ptr<Token>> out;
    if (!player || !player->ship || count <= 0)
        return out;
    Ship& ship = *player->ship;
    Ptr<ShipTokenManager> const tokens = ship.GetTokenManager();
    // The version decides which cubes of one colour go first: from 150 on they follow the ship's
    // durability order of slots, before that the token manager's own order. The colours are ranked
    // the same way in both cases.
    bool const byDurability = RunningMissionDataVersion() >= 150;
    // Counting down relies on the colour values being consecutive, with Blue lowest and Red
    // highest. The candidates are gathered anew for each colour and filtered below; a cube has one
    // colour, so a later pass does not pick it again.
    for (int colour = TokenCargo::Red; colour >= TokenCargo::Blue && count > 0; --colour) {
        std::vector<Ptr<Token>> candidates;
        if (!byDurability) {
            candidates = tokens->GetCargoList(nullptr, true);
        } else {
            // Null slots and slots without a part are skipped, as there is no part to ask for its
            // cargo.
            for (Ptr<ShipSlot> const& slot : ship.GetDurabilityOrderedSlots(Token::Cargo))
                if (Ptr<ShipPart> const part = slot ? slot->GetPart() : nullptr)
                    for (Ptr<Token> const& token : tokens->GetCargoList(part.Get(), true))
                        candidates.push_back(token);
        }
        for (Ptr<Token> const& token : candidates) {
            if (count <= 0)
                break;
            auto const* cube = dynamic_cast<TokenCargo const*>(token.Get());
            if (cube && int(cube->cargoType) == colour) {
                out.push_back(token);
                --count;
            }
        }
    }
    return out;
}

AdventureCardSlavers::AdventureCardSlavers() : AdventureCardEnemies(Credits)
{
    type = Slavers;
}

AdventureCardSlavers::~AdventureCardSlavers() = default;

void AdventureCardSlavers::LoadFromCfg(Kiln::Config& record)
{
    AdventureCardEnemies::LoadFromCfg(record);
    if (record.IsMap())
        payout = record["payout"].AsInt();
}

void AdventureCardSlavers::Compose()
{
    composeEnemy("slavers");
    PlaceLabel(decimal(payout), 2, 103, Kiln::TextStyle::HALIGN_RIGHT);
    placeEnemyReward(*this);
}

bool AdventureCardSlavers::Equals(Ptr<AdventureCard> other)
{
    auto const* o = sameKind<AdventureCardSlavers>(other, Slavers);
    return o && o->condition == condition && o->payout == payout && o->rewardCredits == rewardCredits &&
           o->days == days && AdventureCard::Equals(other);
}

AdventureCardPirates::AdventureCardPirates() : AdventureCardEnemies(Credits)
{
    type = Pirates;
}

AdventureCardPirates::~AdventureCardPirates() = default;

void AdventureCardPirates::LoadFromCfg(Kiln::Config& record)
{
    AdventureCardEnemies::LoadFromCfg(record);
    if (record.IsMap())
        fire = record["fire"].AsString();
}

void AdventureCardPirates::Compose()
{
    composeEnemy("pirates");
    // The shots stand in a column between the caption and the reward; a long salvo closes
    // up, then shrinks, rather than reach the reward.
    float const scale = fitColumn(fire, 60.0f, 38.0f, kShotsTop, kShotsBottom);
    // The scale comes first because the gap is shared out of the room left after shrinking. The
    // sizes 60 and 38 must be the same here, in the fit and in the loop, or the column misses its
    // foot.
    float const gap = columnGap(fire, 60.0f, 38.0f, 10.0f, kShotsBottom - kShotsTop, scale);
    float y0 = kShotsTop;
    for (int i = 0; i < fire.length(); ++i) {
        // y0 is the top edge of the next shot, while the icon is placed by its centre. A large
        // shot and then a small one at scale 1 and gap 10 have centres at 67 + 30 = 97 and 137 +
        // 19 = 156.
        float const size = scale * (largeLetter(fire[i]) ? 60.0f : 38.0f);
        PlaceProjectileIcon(false, fire[i], int(y0 + size / 2.0f), size, nullptr);
        y0 += size + gap;
    }
    placeEnemyReward(*this);
}

bool AdventureCardPirates::Equals(Ptr<AdventureCard> other)
{
    auto const* o = sameKind<AdventureCardPirates>(other, Pirates);
    return o && o->condition == condition && o->fire == fire && o->rewardCredits == rewardCredits && o->days == days &&
           AdventureCard::Equals(other);
}

// ---- Meteoric --------------------------------------------------------------------------

AdventureCardMeteoric::AdventureCardMeteoric()
{
    type = Meteoric;
}

AdventureCardMeteoric::~AdventureCardMeteoric() = default;

void AdventureCardMeteoric::LoadFromCfg(Kiln::Config& record)
{
    AdventureCard::LoadFromCfg(record);
    if (record.IsMap())
        meteors = record["meteors"].AsString();
}

void AdventureCardMeteoric::Compose()
{
    // One column down the card: a long swarm closes up, then shrinks, rather than spill
    // into a second column where the arrows would reach past the card's edge.
    float const scale = fitColumn(meteors, 68.0f, 48.0f, kShotsTop, kMeteorsBottom);
    // There is no reward below, so the room is 283 rather than the shots' 219. Four large meteors
    // still fit at full size with gaps of 11 / 3 = 3.67; five need a scale of (283 - 12) / 340 =
    // 0.8 and the least gap.
    float const gap = columnGap(meteors, 68.0f, 48.0f, 4.0f, kMeteorsBottom - kShotsTop, scale);
    float y0 = kShotsTop;
    for (int i = 0; i < meteors.length(); ++i) {
        float const size = scale * (largeLetter(meteors[i]) ? 68.0f : 48.0f);
        PlaceProjectileIcon(true, meteors[i], int(y0 + size / 2.0f), size, nullptr);
        y0 += size + gap;
    }
}

bool AdventureCardMeteoric::Equals(Ptr<AdventureCard> other)
{
    auto const* o = sameKind<AdventureCardMeteoric>(other, Meteoric);
    return o && o->meteors == meteors && AdventureCard::Equals(other);
}

// ---- Space billiards -------------------------------------------------------------------

AdventureCardSpaceBilliard::AdventureCardSpaceBilliard()
{
    type = SpaceBilliards;
}

AdventureCardSpaceBilliard::~AdventureCardSpaceBilliard() = default;

void AdventureCardSpaceBilliard::LoadFromCfg(Kiln::Config& record)
{
    AdventureCard::LoadFromCfg(record);
    if (!record.IsMap() || !record.HasKey("meteorRows"))
        return;
    for (Ptr<Kiln::Config> const& row : record["meteorRows"].AsSeq())
        meteorRows.push_back(row->AsString());
}

void AdventureCardSpaceBilliard::Compose()
{
    // Emptied first so that composing again does not leave old icons in front: entry i must stay
    // the icons of meteorRows[i], since FadeOutRow looks them up by row.
    rowIcons.clear();
    for (size_t i = 0; i < meteorRows.size(); ++i) {
        std::vector<Ptr<TEV::Component>> icons;
        float x0 = 10.0f;
        Kiln::String const& row = meteorRows[i];
        // A row of meteors with their arrows fits the card's width: a long one shrinks.
        float span = 0.0f;
        for (int k = 0; k < row.length(); ++k)
            span += SpaceBilliardSpan(largeLetter(row[k]) ? 54.0f : 34.0f);
        float const gap = 8.0f;
        // The gaps keep their size, so they come off the width before the scale is taken: three
        // meteors leave 218 - 16 = 202 for their spans. A shorter row is not enlarged.
        float const room = kCardRowWidth - gap * float(std::max(row.length() - 1, 0));
        float const scale = span > room ? room / span : 1.0f;
        for (int k = 0; k < row.length(); ++k) {
            float const size = scale * (largeLetter(row[k]) ? 54.0f : 34.0f);
            icons.push_back(PlaceSpaceBilliardProjectileIcon(row[k], int(x0), int(i), size, true, nullptr));
            x0 += SpaceBilliardSpan(size) + gap;
        }
        rowIcons.push_back(std::move(icons));
    }
}

void AdventureCardSpaceBilliard::HighlightItem(int index)
{
    // Callers count within the current row, while the base class counts across the card, so the
    // lengths of the earlier rows are added. With rows of 3 and 2 meteors and currentRow 1, index
    // 1 becomes 4. This relies on Compose placing one icon per letter, row after row. The size
    // test stops the sum when currentRow lies past the last row.
    for (size_t i = 0; i < meteorRows.size() && i < currentRow; ++i)
        index += meteorRows[i].length();
    AdventureCard::HighlightItem(index);
}

bool AdventureCardSpaceBilliard::Equals(Ptr<AdventureCard> other)
{
    auto const* o = sameKind<AdventureCardSpaceBilliard>(other, SpaceBilliards);
    return o && o->meteorRows == meteorRows && AdventureCard::Equals(other);
}

// Builds a separate picture of one row with icons 1.6 times the card's (86.4 for 54, 54.4 for 34),
// handed to the caller and not added to the card. It does not shrink to a width; it grows with the
// row. A row past the end gives an empty component 10 wide.
Ptr<TEV::Component> AdventureCardSpaceBilliard::GetMeteorsComponent(unsigned row)
{
    Ptr<TEV::Component> const out = new TEV::Component;
    float x0 = 10.0f;
    if (row < meteorRows.size()) {
        Kiln::String const& letters = meteorRows[row];
        for (int k = 0; k < letters.length(); ++k) {
            bool const large = largeLetter(letters[k]);
            float const size = large ? 86.4f : 54.4f;
            PlaceSpaceBilliardProjectileIcon(letters[k], int(x0), int(row), size, true, out);
            x0 += SpaceBilliardSpan(size) + 14.0f;
        }
    }
    out->SetSize(x0, 86.4f);
    return out;
}

void AdventureCardSpaceBilliard::FadeOutRow(unsigned row)
{
    // Before Compose there are no icons, so the call then does nothing, as it does for a row past
    // the end.
    if (row >= rowIcons.size())
        return;
    for (Ptr<TEV::Component> const& icon : rowIcons[row]) {
        // The colour is set between begin and commit so that the icon fades to it instead of
        // jumping.
        icon->BeginAnimation();
        icon->SetModelColour(CIwColour{100, 100, 100, 200});
        icon->CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0));
    }
}

// ---- Combat zone -----------------------------------------------------------------------

AdventureCardCombatZone::AdventureCardCombatZone()
{
    type = CombatZone;
}

AdventureCardCombatZone::~AdventureCardCombatZone() = default;

void AdventureCardCombatZone::LoadFromCfg(Kiln::Config& record)
{
    AdventureCard::LoadFromCfg(record);
    if (!record.IsMap())
        return;
    for (Ptr<Kiln::Config> const& item : record["competitions"].AsSeq()) {
        // An entry is a map from the criterion's word to a penalty, itself a map from the
        // penalty's word to its amount; only the first pair of each is read. Asking for begin()
        // needs the map to hold something, hence the test for empty.
        if (!item->IsMap() || item->AsMap().empty())
            continue;
        auto const& entry = *item->AsMap().begin();
        Kiln::String const criterion = entry.first;
        Competition c;
        c.criterion = criterion == "crew"      ? LeastCrew
                      : criterion == "engines" ? LeastEngines
                      : criterion == "cannons" ? LeastCannons
                                               : NoCriterion;
        Kiln::Config const& penalty = *entry.second;
        // The amounts belong to the card, one for each kind of penalty, and not to a competition.
        // Two competitions that both cost crew would share the amount read last.
        if (penalty.IsMap() && !penalty.AsMap().empty()) {
            auto const& p = *penalty.AsMap().begin();
            Kiln::String const word = p.first;
            if (word == "crew") {
                c.penalty = PenaltyCrew;
                penaltyCrew = p.second->AsInt();
            } else if (word == "days") {
                c.penalty = PenaltyDays;
                penaltyDays = p.second->AsInt();
            } else if (word == "fire") {
                c.penalty = PenaltyFire;
                penaltyFire = p.second->AsString();
            } else if (word == "cargo") {
                c.penalty = PenaltyCargo;
                penaltyCargo = p.second->AsInt();
            }
        }
        competitions.push_back(c);
    }
}

void AdventureCardCombatZone::Compose()
{
    // y is the middle of the current row. Rows are 68 apart, so three competitions stand at 105,
    // 173 and 241.
    float y = 105.0f;
    for (size_t i = 0; i < competitions.size(); ++i) {
        bool const last = i + 1 == competitions.size();
        Competition const c = competitions[i];
        Ptr<TEV::Area> const mark =
            addPicture(last ? "advCards/icons/highlight.png" : "advCards/icons/highlight_wide.png", 0.0f, y - 38.0f,
                       240.0f, 76.0f, false);
        // The last mark also covers the space below its row. The height is worked out after the
        // move up, so the mark ends at 365 whichever row is last; the other order would end it 8
        // higher.
        if (last) {
            mark->SetY(mark->GetY() - 8.0f);
            mark->SetHeight(365.0f - mark->GetY());
        }
        mark->SetVisible(false);
        // The mark goes into the list before the tests below can return, which keeps its index
        // equal to the competition's. It stays hidden until HighlightCompetiton picks it.
        competitionHighlights.emplace_back(mark.Get());
        static const char* const criteria[] = {"", "advCards/icons/least_crew.png", "advCards/icons/least_engines.png",
                                               "advCards/icons/least_cannons.png"};
        // The table above is indexed by the criterion's value and must follow the enum's order; a
        // new criterion needs an entry there and a new bound here. An unknown one ends the
        // drawing, so rows after it are left out too.
        if (c.criterion <= NoCriterion || c.criterion > LeastCannons)
            return;
        addPicture(criteria[c.criterion], 63.0f, y, 118.0f, 72.0f, true)->SetScaleXY(0.7273f, 0.7273f);
        switch (c.penalty) {
        case PenaltyCrew:
        case PenaltyDays:
        case PenaltyCargo: {
            const char* const icon = c.penalty == PenaltyCrew   ? "advCards/icons/crew.png"
                                     : c.penalty == PenaltyDays ? "advCards/icons/flight_day.png"
                                                                : "advCards/icons/cargo.png";
            float const w = c.penalty == PenaltyCrew ? 89.0f : c.penalty == PenaltyDays ? 54.0f : 72.0f;
            addPicture(icon, 188.0f, y, w, 72.0f, true)->SetScaleXY(0.7273f, 0.7273f);
            int const amount = c.penalty == PenaltyCrew   ? penaltyCrew
                               : c.penalty == PenaltyDays ? penaltyDays
                                                          : penaltyCargo;
            PlaceLabel(decimal(amount), 135, int(y), Kiln::TextStyle::HALIGN_CENTER)->SetFontSize2Scale(40);
            break;
        }
        case PenaltyFire: {
            Ptr<TEV::Component> const shots = new TEV::Component;
            // One column, scaled below to the row's room: a second column would put its
            // shots on the first one's arrows.
            float y0 = 0.0f;
            for (int k = 0; k < penaltyFire.length(); ++k) {
                // Shots are laid out at full size in a component of their own, with coordinates
                // starting at 0, and the group is scaled as a whole afterwards.
                float const size = largeLetter(penaltyFire[k]) ? 68.0f : 48.0f;
                PlaceProjectileIcon(false, penaltyFire[k], int(y0 + size / 2.0f), size, shots);
                y0 += size + kLeastGap;
            }
            shots->SetPosition(108.0f, y - 24.0f);
            // The size is read only once the shots are in. The tighter of the two limits wins and
            // 1 caps it, so a group 290 high is halved to 145 and a small one is not enlarged. A
            // group without width or height, as with no shots, counts as 1 rather than dividing by
            // zero.
            float const w = shots->GetWidth(), h = shots->GetHeight();
            float const s = std::min({w > 0.0f ? 126.0f / w : 1.0f, h > 0.0f ? 145.0f / h : 1.0f, 1.0f});
            shots->SetScaleXY(s, s);
            AddToFront(shots.Get());
            break;
        }
        default:
            return;
        }
        // The divider lies midway between two rows, so y moves half of the 68 before it and half
        // after it. The last row has none.
        if (!last) {
            y += 34.0f;
            addPicture("advCards/icons/divider.png", 120.0f, y, 300.0f, 12.0f, true)->SetScaleXY(0.7273f, 0.7273f);
            y += 34.0f;
        }
    }
}

bool AdventureCardCombatZone::Equals(Ptr<AdventureCard> other)
{
    auto const* o = sameKind<AdventureCardCombatZone>(other, CombatZone);
    // Equal sizes are required before the loop, which indexes both lists with one counter. The
    // order counts: the same competitions in another order make a different card.
    if (!o || o->competitions.size() != competitions.size())
        return false;
    for (size_t i = 0; i < competitions.size(); ++i)
        if (o->competitions[i].criterion != competitions[i].criterion ||
            o->competitions[i].penalty != competitions[i].penalty)
            return false;
    return o->penaltyFire == penaltyFire && o->penaltyCrew == penaltyCrew && o->penaltyCargo == penaltyCargo &&
           o->penaltyDays == penaltyDays && AdventureCard::Equals(other);
}

void AdventureCardCombatZone::RemoveCompetition(int index)
{
    // An index out of range is ignored. The penalty amounts stay, since they belong to the card,
    // and Equals still compares them.
    if (index >= 0 && index < int(competitions.size()))
        competitions.erase(competitions.begin() + index);
}

void AdventureCardCombatZone::HighlightCompetiton(int index)
{
    showMark(competitionHighlights, highlightedCompetition, index);
}

void AdventureCardCombatZone::ClearCompetitonHighlight()
{
    // -1 means that no competition is highlighted, and the list is empty before Compose, so both
    // ends are tested. Calling this again has no further effect.
    if (highlightedCompetition >= 0 && highlightedCompetition < int(competitionHighlights.size()))
        competitionHighlights[size_t(highlightedCompetition)]->SetVisible(false);
    highlightedCompetition = -1;
}

// ---- Custom ----------------------------------------------------------------------------

AdventureCardCustom::AdventureCardCustom() = default;

AdventureCardCustom::~AdventureCardCustom() = default;

void AdventureCardCustom::LoadFromCfg(Kiln::Config& record)
{
    AdventureCard::LoadFromCfg(record);
    if (!record.IsMap())
        return;
    subtype = record["subtype"].AsString();
    param = record["param"].AsInt();
}

bool AdventureCardCustom::Equals(Ptr<AdventureCard> other)
{
    auto const* o = sameKind<AdventureCardCustom>(other, Custom);
    return o && o->subtype == subtype && o->param == param && AdventureCard::Equals(other);
}

// ---- Black hole ------------------------------------------------------------------------

AdventureCardBlackhole::AdventureCardBlackhole()
{
    type = Blackhole;
}

AdventureCardBlackhole::~AdventureCardBlackhole() = default;

void AdventureCardBlackhole::LoadFromCfg(Kiln::Config& record)
{
    AdventureCard::LoadFromCfg(record);
    if (!record.IsMap() || !record.HasKey("condition"))
        return;
    int const condition = record["condition"].AsInt();
    // One condition from the record becomes four equal entries, replacing what was there. Equals
    // compares the whole list, while Compose shows only the first entry.
    conditions.assign(4, condition);
}

void AdventureCardBlackhole::Compose()
{
    // Without a condition in the record there is no number to show, and front() on an empty list
    // would be undefined.
    if (conditions.empty())
        return;
    // The positions are taken from the card's own size, so that has to be set before composing.
    float const w = GetWidth(), h = GetHeight();
    Ptr<TEV::BMLabel> const label = new TEV::BMLabel("fonts/amorpheus.fnt", "", false);
    label->SetPosition(w / 2.0f - 70.0f, h / 2.0f + 25.0f);
    label->SetSize(120.0f, 60.0f);
    // The box must keep its width of 120: the number is aligned to its right edge at w / 2 - 10,
    // next to the engine picture, and so it grows to the left with more digits.
    label->SetTextAutoresizing(false);
    AddToFront(label.Get());
    label->SetFontSize2Scale(60);
    label->minimalRealHeight = 0.0f;
    label->SetPivot(0.5f, 0.5f);
    label->SetHAlign(Kiln::TextStyle::HALIGN_RIGHT);
    label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    label->SetText(decimal(conditions.front()), Kiln::TEXT_MODE_PLAIN);
    addPicture("advCards/icons/engine.png", w / 2.0f + 30.0f, h / 2.0f + 25.0f, 43.05f, 77.35f, true);
}

bool AdventureCardBlackhole::Equals(Ptr<AdventureCard> other)
{
    auto const* o = sameKind<AdventureCardBlackhole>(other, Blackhole);
    return o && o->conditions == conditions && AdventureCard::Equals(other);
}

}  // namespace KQ
