/*
 * Supplies what sets the special tiles apart: their starting tokens, their capacities, their
 * engine and gun power, and their effect on other tiles in flight. The FillDefault methods work
 * through the token manager of the ship the tile lies on and do nothing off a ship. Radioactive
 * and artifact tiles walk the ship's cells from their own cell and set `radiated` or `artifacted`
 * on the tiles they reach; cabin filling reads the first flag, capacities and most powers the
 * second. UnradiateNeighbours and DisableArtifact take those effects back and need the source tile
 * still in its cell.
 */
#include "KQShipPartKinds.h"

#include "KQGame.h"
#include "KQGunMeteorBlastRule.h"
#include "KQShip.h"
#include "KQShipTokenManager.h"
#include "KQTokenSlot.h"
#include "KQTokens.h"

#include "Kiln/KilnMathConstants.h"
#include "TEV/TEVArea.h"
#include "TEV/TEVSpine.h"

#include <cctype>

namespace KQ {

namespace {

using Named = ShipPartTypeManager::Named;

// Tests pointer identity with the manager's named type; a null type or a missing manager counts as
// no match.
bool isKind(ShipPartType const* type, Named which)
{
    ShipPartTypeManager const* types = ShipPartTypeManager::GetIfAny();
    return type && types && types->GetNamed(which) == type;
}

// The token manager of the ship the tile lies on, or null off a ship.
Ptr<ShipTokenManager> managerOf(ShipPart const* part)
{
    Ship* ship = GetShipOf(part);
    return ship ? ship->GetTokenManager() : nullptr;
}

// Draws the type's flight picture from now on.
void useFlightPicture(ShipPart& part)
{
    part.useFlightImage = true;
    part.faceTexture = nullptr;
}

}  // namespace

// ---- Default tokens ------------------------------------------------------------------------

void ShipPartBattery::FillDefault()
{
    Ptr<ShipTokenManager> const tokens = managerOf(this);
    if (!tokens)
        return;
    // Clearing first makes this a refill: a second call on a Battery3 tile leaves 3 batteries, not
    // 6.
    tokens->RemoveTokens(Ptr<ShipPart>(this), Token::Battery, -1, true);
    if (int32_t const n = GetMaxBatteries())
        tokens->AddBatteries(Ptr<ShipPart>(this), n, TokenBattery::NormalBattery);
    useFlightPicture(*this);
}

int32_t ShipPartBattery::GetMaxBatteries() const
{
    if (isKind(type.Get(), Named::Battery2))
        return 2;
    // Any other type holds 0, and FillDefault then adds nothing.
    return isKind(type.Get(), Named::Battery3) ? 3 : 0;
}

void ShipPartSolar::FillDefault()
{
    Ptr<ShipTokenManager> const tokens = managerOf(this);
    if (!tokens)
        return;
    tokens->RemoveTokens(Ptr<ShipPart>(this), Token::Battery, -1, true);
    tokens->AddBatteries(Ptr<ShipPart>(this), 1, TokenBattery::SolarEnergy);
}

void ShipPartCabin::FillDefault()
{
    Ptr<ShipTokenManager> const tokens = managerOf(this);
    if (!tokens)
        return;
    MissionDescription const* mission = GetRunningMissionDescription();
    // The starting cabin is recognised by BasicRuleType among its build rules. If no type is seen,
    // the cabin counts as an ordinary one and stays empty on such a mission.
    ShipPartType const* seen = getType(false);
    // Such missions crew only the starting cabin.
    if (mission && mission->doNotFillCabins && !(seen && seen->buildRules.count(BasicRuleType)))
        return;
    // Leaves before the removal below, because Radiate has already taken the crew and a radiated
    // cabin must not get a new one.
    if (radiated)
        return;
    tokens->RemoveTokens(Ptr<ShipPart>(this), Token::Crew, -1, true);
    if (isKind(type.Get(), Named::CabinVIP))
        tokens->AddCrew(Ptr<ShipPart>(this), TokenCrew::HumanVip, TokenCrew::NoBlueAlien, 1);
    else
        tokens->AddCrew(Ptr<ShipPart>(this), TokenCrew::Human, TokenCrew::NoBlueAlien, 2);
}

void ShipPartCargo::FillDefault()
{
    Ptr<ShipTokenManager> const tokens = managerOf(this);
    if (!tokens)
        return;
    tokens->RemoveTokens(Ptr<ShipPart>(this), Token::Cargo, -1, true);
    // An artifacted tile gets no batteries, in line with GetMaxBatteries, which gives 0 for it.
    if (!artifacted && (isKind(type.Get(), Named::Cargo2Battery2) || isKind(type.Get(), Named::CargoSpec1Battery2))) {
        tokens->RemoveTokens(Ptr<ShipPart>(this), Token::Battery, -1, true);
        tokens->AddBatteries(Ptr<ShipPart>(this), 2, TokenBattery::NormalBattery);
        useFlightPicture(*this);
    }
    // The tile set's preset cargo: each cube into the tile's first free hold of its own kind
    // (red into special holds, other colours into ordinary ones), else into any free hold
    // that takes it; never into a battery place.
    ShipTokenManager::Slots const holds = tokens->GetSlotsByPart(Ptr<ShipPart>(this), ShipTokenManager::AnySlot);
    for (int32_t colour : buildTokens) {
        auto const cargo = TokenCargo::CargoType(colour);
        Ptr<TokenSlot> chosen;
        // The first pass looks through all holds for a best fit; the second, which takes any hold
        // that accepts the cube, runs only if the first found none. A later best fit therefore
        // wins over an earlier hold that merely accepts.
        for (bool bestFit : {true, false}) {
            for (Ptr<TokenSlot> const& slot : holds)
                if (!slot->token && (bestFit ? slot->BestFitsCargo(cargo) : slot->AcceptsCargo(cargo))) {
                    chosen = slot;
                    break;
                }
            if (chosen)
                break;
        }
        // A cube that no free hold takes is dropped without notice. Placing each cube before the
        // next is considered lets the check for an occupied hold steer later cubes elsewhere.
        if (chosen)
            chosen->AddToken(new TokenCargo(cargo));
    }
}

namespace {

struct Capacity {
    Named type;
    int32_t count;
};

int32_t capacityOf(ShipPart const& part, std::initializer_list<Capacity> table)
{
    // Being artifacted overrides the table. Otherwise the first matching row counts, and a type
    // that is not listed holds 0.
    if (part.artifacted)
        return 0;
    for (Capacity const& row : table)
        if (isKind(part.type.Get(), row.type))
            return row.count;
    return 0;
}

}  // namespace

int32_t ShipPartCargo::GetMaxBatteries() const
{
    return capacityOf(*this, {{Named::Cargo2Battery2, 2}, {Named::CargoSpec1Battery2, 2}});
}

int32_t ShipPartCargo::GetMaxCargo() const
{
    return capacityOf(
        *this, {{Named::Cargo2, 2}, {Named::Cargo3, 3}, {Named::CargoSpec1Cargo2, 2}, {Named::Cargo2Battery2, 2}});
}

int32_t ShipPartCargo::GetMaxCargoSpec() const
{
    // Mixed tiles appear in more than one table: CargoSpec1Cargo2 has 1 special hold here and 2
    // ordinary ones in GetMaxCargo.
    return capacityOf(
        *this,
        {{Named::CargoSpec1, 1}, {Named::CargoSpec2, 2}, {Named::CargoSpec1Cargo2, 1}, {Named::CargoSpec1Battery2, 1}});
}

// ---- Powers --------------------------------------------------------------------------------

namespace {

// A single cannon: full power along the ship's heading, half otherwise.
float singleGunPower(ShipPart const& part, float forward)
{
    // Rotation 0 is the ship's heading. A double cannon passes 2.0 and so gives 2.0 ahead and 1.0
    // in any other rotation.
    return part.rotation == 0 ? forward : forward * 0.5f;
}

}  // namespace

ShipPartGunEngine::ShipPartGunEngine(Ptr<ShipPartType> partType, uint8_t left, uint8_t top, uint8_t right,
                                     uint8_t bottom)
    : ShipPart(std::move(partType), left, top, right, bottom)
{
    blastRule = std::make_unique<StandardGunMeteorBlastRule>();
}

float ShipPartGunEngine::GetEnginePower()
{
    // Engine power ignores the rotation, while the gun power of the same tile is halved once it is
    // turned: rotated, it gives 1.0 as an engine and 0.5 as a gun.
    return !artifacted && isKind(getType(false), Named::GunEngine) ? 1.0f : 0.0f;
}

float ShipPartGunEngine::GetGunPower()
{
    return !artifacted && isKind(getType(false), Named::GunEngine) ? singleGunPower(*this, 1.0f) : 0.0f;
}

ShipPartCatapult::ShipPartCatapult(Ptr<ShipPartType> partType, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom)
    : ShipPart(std::move(partType), left, top, right, bottom)
{
    blastRule = std::make_unique<CatapultGunMeteorBlastRule>();
}

ShipPartCatapult::~ShipPartCatapult()
{
    // The shot hangs on the spine as its child, so it is detached before both references are
    // released.
    if (shot)
        shot->RemoveFromParent();
    shot = nullptr;
    animation = nullptr;
}

void ShipPartCatapult::SetUIFlight(bool)
{
    useFlightImage = true;
    // Takes off the spine of an earlier call, so repeated calls do not stack several on the tile.
    if (animation)
        animation->RemoveFromParent();
    animation = TEV::Spine::CreateWithFile("catapult/catapult.json", 0.29f);
    animation->SetSize(78.666664f, 78.666664f);
    animation->SetPivot(0.5f, 0.5f);
    // Fits the spine to the tile by height: on a tile 250 high the factor is 250 / 78.67, about
    // 3.18. A spine without height keeps the scale 1.
    float const scale = animation->GetHeight() > 0 ? GetHeight() / animation->GetHeight() : 1.0f;
    animation->SetScaleXY(scale, scale);
    Add(animation);
    animation->CenterX();
    animation->CenterY();
}

void ShipPartCatapult::RotateAgainstProjectile(char side)
{
    if (!animation)
        return;
    animation->BeginAnimation();
    float target = 0.0f;
    bool known = true;
    // The cast matters because toupper is undefined for negative values other than EOF, which a
    // plain char can hold. Small letters work like capitals.
    switch (std::toupper(static_cast<unsigned char>(side))) {
    case 'D':
        target = Kiln::kPi;
        break;
    case 'L':
        target = 1.5707964f;
        break;
    case 'R':
        target = -1.5707964f;
        break;
    case 'U':
        target = 0.0f;
        break;
    default:
        known = false;
    }
    // The spine turns along with its parent tile, so the tile's angle is subtracted. With the tile
    // at a quarter turn and side 'D', the spine gets pi - pi/2, which adds up to a half turn on
    // screen. An unknown side leaves the angle alone.
    if (known)
        animation->SetAngle(target - GetAngle());
    animation->AddAnimationKeyframe(ANIM_DURATION, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));
}

void ShipPartCatapult::StartFireAnim(float delay)
{
    if (animation)
        animation->AddAnimation("fire", false, delay);
}

void ShipPartCatapult::SetActivatedState(bool active, bool animate, Token* token)
{
    ShipPart::SetActivatedState(active, animate, token);
    // The previous shot goes on every call, whether activating or not, so at most one is shown.
    if (shot)
        shot->RemoveFromParent();
    shot = nullptr;
    // Without the spine there is nothing to hang the shot on, so SetUIFlight has to run before a
    // shot can appear.
    if (!token || !animation || !active)
        return;
    // A copy is shown on the catapult; the token itself is not moved here.
    shot = token->CreateCopyArea();
    animation->Add(shot);
    shot->CenterX();
    shot->CenterY();
    if (token->kind == Token::Crew) {
        shot->SetScaleXY(0.9f, 0.9f);
        shot->SetAngle(Kiln::kPi);
    } else {
        shot->SetScaleXY(0.7f, 0.7f);
    }
    shot->SetY(shot->GetY() + 11.0f);
    if (animate) {
        // The alpha is zeroed in both the model and the animated values so that the fade starts
        // invisible. Setting only the model would leave the drawn value as it was. The target of
        // 255 is then set inside the animation.
        shot->SetModelAlpha(0);
        shot->animatedValues.colour.a = 0;
        shot->BeginAnimation();
        shot->SetModelAlpha(255);
        shot->AddAnimationKeyframe(ANIM_DURATION, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));
    }
}

float ShipPartCatapult::GetGunPower()
{
    // The base value, whatever the rotation; what a loaded token is worth comes from
    // GetCatapultGunPower.
    return artifacted ? 0.0f : 1.0f;
}

float ShipPartCatapult::GetCatapultGunPower(Token* token) const
{
    if (artifacted || !token)
        return 0.0f;
    // The kind is checked before the cast, which has no check of its own. Red cargo gives 2, other
    // cargo and crew give 1, and any other token gives 0.
    if (token->kind == Token::Cargo)
        return static_cast<TokenCargo*>(token)->cargoType == TokenCargo::Red ? 2.0f : 1.0f;
    return token->kind == Token::Crew ? 1.0f : 0.0f;
}

ShipPartCannon::ShipPartCannon(Ptr<ShipPartType> partType, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom)
    : ShipPart(std::move(partType), left, top, right, bottom)
{
    // Reads the member, not the parameter: partType was already moved into the base class and may
    // be empty by now.
    if (isKind(type.Get(), Named::GunBidirect))
        blastRule = std::make_unique<BiDirectGunMeteorBlastRule>();
    else
        blastRule = std::make_unique<StandardGunMeteorBlastRule>();
}

float ShipPartCannon::GetGunPower()
{
    if (artifacted)
        return 0.0f;
    ShipPartType const* seen = getType(false);
    if (isKind(seen, Named::Gun))
        return singleGunPower(*this, 1.0f);
    if (isKind(seen, Named::GunDouble))
        return singleGunPower(*this, 2.0f);
    // Fires ahead and to the left at full power.
    if (isKind(seen, Named::GunBidirect))
        return rotation == 0 || rotation == 3 ? 1.5f : 1.0f;
    return 0.0f;
}

float ShipPartEngine::GetEnginePower()
{
    if (artifacted)
        return 0.0f;
    // An engine's rotation plays no part: a single one gives 1 and a double one 2 at any turn.
    ShipPartType const* seen = getType(false);
    if (isKind(seen, Named::Engine))
        return 1.0f;
    return isKind(seen, Named::EngineDouble) ? 2.0f : 0.0f;
}

float ShipPartIngot::GetEnginePower()
{
    // The weight counts as negative power, so an ingot of weight 3 gives -3. Code that adds up
    // engine powers must not assume they are zero or more.
    return -float(weight);
}

ShipPartRadioactive* ShipPartRadioactive::Of(ShipPart* part)
{
    // Asked of every cell the breaking searches queue: the named type is compared directly,
    // as IsRadioactiveType would.
    ShipPartTypeManager const* const types = ShipPartTypeManager::GetIfAny();
    ShipPartType const* const radioactive = types ? types->GetNamed(ShipPartTypeManager::Radioactive) : nullptr;
    // The pointer comparison turns away most tiles before the costlier cast. The cast still
    // decides in the end, so a tile of another class gives null even when its type matches.
    if (!part || !radioactive || part->getType(false) != radioactive)
        return nullptr;
    return dynamic_cast<ShipPartRadioactive*>(part);
}

// ---- Radiation and artifacts in flight ----------------------------------------------------

namespace {

// Also serves as a marker: Unradiate compares a tile's colour with it, so radiated tiles must be
// painted with exactly this value.
constexpr CIwColour kRadiationTint{128, 255, 128, 255};
constexpr CIwColour kArtifactTint{128, 128, 128, 255};
constexpr CIwColour kUntinted{255, 255, 255, 255};

bool sameColour(CIwColour const& a, CIwColour const& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

void tint(ShipPart& part, CIwColour const& colour)
{
    // Both values are set so that the new colour shows at once instead of waiting for an animation
    // to reach it.
    part.SetModelColour(colour);
    part.animatedValues.colour = colour;
}

// The tile loses its crew and its batteries.
void stripCrewAndBatteries(ShipPart& part)
{
    if (Ptr<ShipTokenManager> const tokens = managerOf(&part)) {
        tokens->RemoveTokens(Ptr<ShipPart>(&part), Token::Crew, -1, true);
        tokens->RemoveTokens(Ptr<ShipPart>(&part), Token::Battery, -1, true);
    }
}

// The tiles of the 3 x 3 block around the tile's cell, column by column, each top to bottom.
std::vector<Ptr<ShipPart>> blockAround(ShipPart const& part)
{
    std::vector<Ptr<ShipPart>> out;
    Ship* ship = GetShipOf(&part);
    ShipSlot const* cell = part.GetShipSlot();
    // The width test also protects the division and remainder below from a zero width.
    if (!ship || !cell || !ship->plan || !ship->plan->width)
        return out;
    // With a width of 7, index 16 is column 2, row 2, and the block covers columns 1 to 3 and rows
    // 1 to 3, the tile itself included. At an edge the loops reach coordinates such as -1, for
    // which GetSlot has to return null.
    int const column = int(uint32_t(cell->index) % ship->plan->width);
    int const row = int(uint32_t(cell->index) / ship->plan->width);
    for (int c = column - 1; c <= column + 1; ++c)
        for (int r = row - 1; r <= row + 1; ++r)
            if (Ptr<ShipSlot> const around = ship->GetSlot(c, r))
                if (Ptr<ShipPart> tile = around->GetPart())
                    out.push_back(std::move(tile));
    return out;
}

}  // namespace

void ShipPart::Radiate()
{
    radiated = true;
    Ship* ship = GetShipOf(this);
    // A tile whose cell is marked for removal keeps its colour, but the flag is set and its crew
    // and batteries go all the same.
    if (!ship || !ship->IsToBeRemoved(Ptr<ShipSlot>(GetShipSlot())))
        tint(*this, kRadiationTint);
    stripCrewAndBatteries(*this);
}

void ShipPart::Unradiate()
{
    Ship* ship = GetShipOf(this);
    for (Ptr<ShipPart> const& around : blockAround(*this)) {
        ShipPartType const* seen = around->getType(false);
        // One remaining radioactive tile in the block keeps this one radiated. Sources marked for
        // removal do not count, so a leaving source has to be marked first; otherwise it would
        // hold its own neighbours radiated.
        if (seen && seen->IsRadioactiveType() && ship && !ship->IsToBeRemoved(ship->GetSlot(around)))
            return;
    }
    radiated = false;
    // Only the radiation tint is reset, so a tile that has been painted as artifacted since then
    // keeps that colour. Lost crew and batteries do not come back.
    if (sameColour(modelValues.colour, kRadiationTint))
        tint(*this, kUntinted);
}

void ShipPart::SetArtifacted(bool on)
{
    // Switching on takes the crew and batteries for good: switching off restores the colour and,
    // through the flag, the tile's powers and capacities, but not the tokens.
    if (on) {
        tint(*this, kArtifactTint);
        stripCrewAndBatteries(*this);
    } else {
        tint(*this, kUntinted);
    }
    artifacted = on;
}

void ShipPartRadioactive::SetUIFlight(bool)
{
    // Has to be set before RadiateNeighbours is called, which does nothing while it is false.
    inFlight = true;
    Ptr<TEV::Area> const glow = new TEV::Area("parts/radioactive_glow.png", TEV::Area::BG_IMAGE);
    // Three tiles each way, the same block that blockAround collects: a tile of 250 gets a glow of
    // 750.
    glow->SetSize(GetWidth() * 3.0f, GetHeight() * 3.0f);
    glow->SetPivot(0.5f, 0.5f);
    Add(glow);
    glow->SetLayersToAll(2);
    glow->CenterX();
    glow->CenterY();
    RadiateNeighbours();
}

void ShipPartRadioactive::RadiateNeighbours()
{
    if (!inFlight)
        return;
    // The block contains this tile as well, so it radiates itself along with its neighbours.
    for (Ptr<ShipPart> const& tile : blockAround(*this))
        tile->Radiate();
}

void ShipPartRadioactive::UnradiateNeighbours()
{
    if (!inFlight)
        return;
    for (Ptr<ShipPart> const& tile : blockAround(*this))
        tile->Unradiate();
}

std::vector<ShipPartArtifact::Dir> ShipPartArtifact::LinesOf(ShipPartType const* type, int32_t rotation)
{
    if (isKind(type, Named::ArtifactI)) {
        // Odd rotations lay the line across and even ones upright; ArtifactX covers all four
        // directions, so its rotation does not matter.
        if (rotation % 2)
            return {Right, Left};
        return {Up, Down};
    }
    if (isKind(type, Named::ArtifactX))
        return {Right, Left, Up, Down};
    return {};
}

std::vector<ShipPartArtifact::Dir> ShipPartArtifact::lines() const
{
    ShipPartType const* seen = getType(false);
    // Any other kind reads as the double artifact, as it always did.
    return isKind(seen, Named::ArtifactI) ? LinesOf(seen, rotation) : std::vector<Dir>{Right, Left, Up, Down};
}

std::vector<int32_t> ShipPartArtifact::LineFrom(const ShipPlan& plan, int32_t cellIndex, Dir d)
{
    std::vector<int32_t> line;
    int const width = int(plan.width);
    int const height = int(plan.height);
    // Rules out a division by zero and a tile without a valid cell; the line is then empty.
    if (width <= 0 || cellIndex < 0)
        return line;
    int column = cellIndex % width;
    int row = cellIndex / width;
    int const dc = d == Right ? 1 : d == Left ? -1 : 0;
    int const dr = d == Down ? 1 : d == Up ? -1 : 0;
    // Steps before it tests, so the starting cell is not part of the line. On a plan 5 wide and 3
    // high, cell 7 (column 2, row 1) gives 8, 9 to the right, 6, 5 to the left, 2 upwards and 12
    // downwards.
    for (column += dc, row += dr; column >= 0 && column < width && row >= 0 && row < height; column += dc, row += dr)
        line.push_back(row * width + column);
    return line;
}

float ShipPartArtifact::ArtifactParts(Dir d, bool on, std::vector<Ptr<ShipPart>>* switched)
{
    Ship* ship = GetShipOf(this);
    ShipSlot const* cell = GetShipSlot();
    if (!ship || !cell || !ship->plan || !ship->plan->width)
        return 0.0f;
    int const width = int(ship->plan->width);
    std::vector<int32_t> const line = LineFrom(*ship->plan, int32_t(cell->index), d);
    for (int32_t index : line)
        if (Ptr<ShipSlot> const next = ship->GetSlot(index % width, index / width))
            if (Ptr<ShipPart> const tile = next->GetPart()) {
                // Has to precede SetArtifacted, which overwrites the flag compared here. Tiles
                // already in the wanted state are switched again but not listed.
                if (switched && tile->artifacted != on)
                    switched->push_back(tile);
                tile->SetArtifacted(on);
            }
    bool const across = d == Right || d == Left;
    // Counts every cell up to the plan's edge, with or without a tile: 4 cells of width 250 give
    // 1000.
    return float(line.size()) * (across ? cell->GetWidth() : cell->GetHeight());
}

void ShipPartArtifact::SetUIFlight(bool)
{
    ShipPartType const* seen = getType(false);
    // Needed because lines() treats any other kind as the double artifact and would switch all
    // four directions.
    if (!isKind(seen, Named::ArtifactI) && !isKind(seen, Named::ArtifactX))
        return;
    for (Dir d : lines()) {
        // Does two things at once: it switches the tiles on the line and returns the length for
        // the strip.
        float const length = ArtifactParts(d, true);
        // The strip is the tile's child, so it is laid along the local side that the tile's
        // turn brings to the line's screen side.
        int const screenSide = d == Up ? 0 : d == Right ? 1 : d == Down ? 2 : 3;
        // For a tile at rotation 1, the line to the right is 1 - 1 = 0, its local top, which a
        // clockwise quarter turn brings to the right. Up gives 0 - 1 = -1; adding 4 before the
        // second remainder makes it 3, since % keeps the sign in C++.
        int const localSide = ((screenSide - rotation) % 4 + 4) % 4;
        Ptr<TEV::Area> const strip = new TEV::Area("flightScene/artifact_glow.png", TEV::Area::BG_IMAGE);
        strip->SetSize(length, 20.0f);
        Add(strip);
        strip->SetLayersToAll(2);
        strip->SetPivot(0.5f, 0.5f);
        strip->CenterX();
        strip->CenterY();
        strip->SetModelAlpha(100);
        strip->animatedValues.colour.a = 100;
        // The strip is centred on the tile first and then moved by half its length, so it starts
        // at the tile's centre and runs outwards: a strip of 1000 moves by 500.
        float const half = length * 0.5f;
        switch (localSide) {
        case 1:
            strip->SetAngle(0.0f);
            strip->SetPosition(strip->GetX() + half, strip->GetY());
            break;
        case 3:
            strip->SetAngle(Kiln::kPi);
            strip->SetPosition(strip->GetX() - half, strip->GetY());
            break;
        case 2:
            strip->SetAngle(4.712389f);
            strip->SetPosition(strip->GetX(), strip->GetY() + half);
            break;
        default:
            strip->SetAngle(1.5707964f);
            strip->SetPosition(strip->GetX(), strip->GetY() - half);
            break;
        }
    }
}

std::vector<Ptr<ShipPart>> ShipPartArtifact::DisableArtifact()
{
    // Collects the tiles that really were artifacted until now, for the caller to act on. The
    // lines run in separate directions and leave out the artifact's own cell, so no tile is listed
    // twice. Off a ship the list is empty.
    std::vector<Ptr<ShipPart>> switched;
    for (Dir d : lines())
        ArtifactParts(d, false, &switched);
    return switched;
}

}  // namespace KQ
