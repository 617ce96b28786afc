// Crew and aliens in flight: where an alien may live, the crew counts the cards and the
// scoring ask for, and the losses, which are only queued until the flight commits them.
#include "KQShip.h"

#include "KQShipTokenManager.h"
#include "KQTokenSlot.h"
#include "KQTokens.h"

#include "TEV/TEVArea.h"

#include <algorithm>

namespace KQ {

namespace {

using Named = ShipPartTypeManager::Named;

// The tile keeps an alien of the kind alive (AnyCrew: of any alien kind).
bool keepsAlien(ShipPart const* support, TokenCrew::CrewType alien)
{
    auto const any = [support](std::initializer_list<Named> types) {
        return std::any_of(types.begin(), types.end(), [support](Named t) { return IsOfNamedType(support, t); });
    };
    // Some tiles serve two kinds: AlienSpecGun keeps a purple or a cyan alien alive. Human kinds
    // reach the default and get false.
    switch (alien) {
    case TokenCrew::PurpleAlien:
        return any({Named::AlienGun, Named::AlienSpecGun});
    case TokenCrew::BrownAlien:
        return any({Named::AlienEngine, Named::AlienSpecEngine});
    case TokenCrew::CyanAlien:
        return any({Named::AlienSpec, Named::AlienSpecGun, Named::AlienSpecEngine});
    case TokenCrew::AnyCrew:
        return any(
            {Named::AlienGun, Named::AlienSpecGun, Named::AlienEngine, Named::AlienSpecEngine, Named::AlienSpec});
    default:
        return false;
    }
}

// The cast is unchecked, so callers must first make sure that the token is of kind Crew.
TokenCrew::CrewType crewTypeOf(Token const* token)
{
    return static_cast<TokenCrew const*>(token)->crewType;
}

// GetPossibleAliensList stops once it has found three kinds, so its limit has to change along with
// this list.
constexpr TokenCrew::CrewType kAlienKinds[] = {TokenCrew::PurpleAlien, TokenCrew::BrownAlien, TokenCrew::CyanAlien};

}  // namespace

// Only an unradiated tile of the plain Cabin type can qualify, and it needs a supporting tile on a
// side where the cabin itself has a connector.
bool Ship::CanHaveAlien(ShipPart* part, TokenCrew::CrewType alien) const
{
    if (!IsOfNamedType(part, Named::Cabin) || part->radiated)
        return false;
    Ptr<ShipSlot> const cell = GetSlot(Ptr<ShipPart>(part));
    for (int d = 0; d < 4; ++d) {
        if (part->getConnectorInDirPartRotated(d) == 0)
            continue;
        Ptr<ShipPart> const next = GetNeighbouringPart(cell, d);
        // A neighbour queued for removal no longer counts as support, so an alien's loss shows
        // before the tile has left the grid.
        if (!next || IsToBeRemoved(GetSlot(next)))
            continue;
        if (keepsAlien(next.Get(), alien))
            return true;
    }
    return false;
}

bool Ship::CanCarryAlien(TokenCrew::CrewType alien) const
{
    for (Ptr<ShipPart> const& part : PartsOf(*this))
        if (CanHaveAlien(part.Get(), alien))
            return true;
    return false;
}

// Hands out alien kinds greedily, the cabin with the fewest choices first. If one cabin allows
// purple and brown and another only purple, the second takes purple and the first is left with
// brown, so both kinds are found. Serving the first cabin first could use up purple and leave the
// other with nothing.
std::set<TokenCrew::CrewType> Ship::GetPossibleAliensList()
{
    std::vector<std::set<TokenCrew::CrewType>> candidates;
    for (Ptr<ShipPart> const& part : PartsOf(*this)) {
        std::set<TokenCrew::CrewType> kinds;
        for (TokenCrew::CrewType alien : kAlienKinds)
            if (CanHaveAlien(part.Get(), alien))
                kinds.insert(alien);
        if (!kinds.empty())
            candidates.push_back(std::move(kinds));
    }
    std::set<TokenCrew::CrewType> result;
    while (!candidates.empty()) {
        // Cabins with equally many choices keep their grid order.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](auto const& a, auto const& b) { return a.size() < b.size(); });
        // Reading the first element needs a non-empty set. Empty sets are kept out when the list
        // is built and again at the end of each round.
        TokenCrew::CrewType const taken = *candidates.front().begin();
        result.insert(taken);
        for (size_t i = 1; i < candidates.size(); ++i)
            candidates[i].erase(taken);
        if (result.size() == 3)
            break;
        // The served cabin leaves the list, since it houses one alien, and so do cabins whose last
        // choice was just taken.
        candidates.erase(candidates.begin());
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(), [](auto const& c) { return c.empty(); }),
                         candidates.end());
    }
    return result;
}

uint32_t Ship::GetCrewCount() const
{
    // Aliens are tokens of kind Crew too, so each counts as one, like a human.
    return uint32_t(GetTokenManager()->CountTokens(Token::Crew, nullptr, true));
}

uint32_t Ship::GetCrewPower()
{
    return GetCrewCount();
}

uint32_t Ship::GetVIPCrewCount()
{
    uint32_t n = 0;
    // Both conditions must hold: the tile is a CabinVIP and the crew member is a HumanVip. The
    // comparison adds 1 or 0.
    for (Ptr<ShipPart> const& part : PartsOf(*this))
        if (IsOfNamedType(part.Get(), Named::CabinVIP))
            for (Ptr<Token> const& token : GetTokenManager()->GetCrewList(part.Get(), true))
                n += crewTypeOf(token.Get()) == TokenCrew::HumanVip;
    return n;
}

// Sums the unused crew on the connected tiles at the four sides; the crew on the tile itself is
// not included.
int32_t Ship::GetNeighbouringConnectedCrewMembersCnt(ShipPart* part) const
{
    int32_t n = 0;
    for (int d = 0; d < 4; ++d)
        if (Ptr<ShipPart> const next = GetNeighbouringConnectedPart(part, d))
            n += int32_t(GetTokenManager()->GetUnusedTokensByPart(next, Token::Crew).size());
    return n;
}

int32_t Ship::GetAliensCount()
{
    // Counts kinds rather than tokens, so the result lies between 0 and 3.
    return int32_t(bool(GetBrownAlienToken())) + int32_t(bool(GetPurpleAlienToken())) +
           int32_t(bool(GetCyanAlienToken()));
}

bool Ship::HasHumanCrew()
{
    // The kind test has to come first, because crewTypeOf reads the token as crew without
    // checking.
    return GetTokenManager()->FirstToken(nullptr, true, [](Token const& token) {
        return token.kind == Token::Crew &&
               (crewTypeOf(&token) == TokenCrew::Human || crewTypeOf(&token) == TokenCrew::HumanVip);
    }) != nullptr;
}

TokenCrew::BlueAlienType Ship::GetBlueAlienType() const
{
    for (Ptr<Token> const& token : GetTokenManager()->GetCrewList(nullptr, true))
        if (crewTypeOf(token.Get()) == TokenCrew::CyanAlien)
            return static_cast<TokenCrew const*>(token.Get())->blueAlienType;
    return TokenCrew::NoBlueAlien;
}

namespace {

Ptr<Token> firstAlien(Ship const& ship, TokenCrew::CrewType alien)
{
    // The crew type does the selecting here; the remaining fields are given their Any values.
    TokenType const type(Token::Crew, alien, TokenCrew::AnyBlueAlien, TokenCargo::AnyCargo, TokenBattery::AnyBattery);
    ShipTokenManager::Tokens const tokens = ship.GetTokenManager()->GetTokens(type);
    return tokens.empty() ? nullptr : tokens.front();
}

}  // namespace

Ptr<Token> Ship::GetCyanAlienToken()
{
    return firstAlien(*this, TokenCrew::CyanAlien);
}

Ptr<Token> Ship::GetPurpleAlienToken()
{
    return firstAlien(*this, TokenCrew::PurpleAlien);
}

Ptr<Token> Ship::GetBrownAlienToken()
{
    return firstAlien(*this, TokenCrew::BrownAlien);
}

// Returns an unused Energy token from the cyan alien's cabin. Null means either that there is no
// such alien or that no unused charge is left.
Ptr<Token> Ship::GetTechieToken()
{
    // Energy belongs to the techie alone, so the alien's own kind is not looked at.
    ShipPart* const cabin = GetPartWithToken(TokenCrew::CyanAlien);
    if (!cabin)
        return nullptr;
    ShipTokenManager::Tokens const energy = GetTokenManager()->GetUnusedTokensByPart(
        Ptr<ShipPart>(cabin), TokenType(Token::Battery, TokenCrew::AnyCrew, TokenCrew::NoBlueAlien,
                                        TokenCargo::AnyCargo, TokenBattery::Energy));
    return energy.empty() ? nullptr : energy.front();
}

// Adds one Energy token to the cabin of a cyan alien that is a Techie. A resigned ship, or one
// whose battery list is empty, gets nothing.
void Ship::ChargeTechie()
{
    if (resigned || GetTokenManager()->GetBatteryList(nullptr, true).empty())
        return;
    ShipPart* const cabin = GetPartWithToken(TokenCrew::CyanAlien);
    if (!cabin)
        return;
    ShipTokenManager::Tokens const crew = GetTokenManager()->GetTokensByPart(Ptr<ShipPart>(cabin), Token::Crew);
    // The cabin was looked up by the cyan kind alone, so the alien's own type still has to be
    // checked.
    if (std::none_of(crew.begin(), crew.end(), [](Ptr<Token> const& token) {
            return static_cast<TokenCrew const*>(token.Get())->blueAlienType == TokenCrew::Techie;
        }))
        return;
    // A cabin has no battery place of its own: the first charge makes one beside the alien,
    // and it stays for the rest of the flight.
    ShipTokenManager::Slots const places =
        GetTokenManager()->GetSlotsByPart(Ptr<ShipPart>(cabin), ShipTokenManager::AnySlot);
    Ptr<ShipSlot> const cell = GetSlot(Ptr<ShipPart>(cabin));
    if (cell && std::none_of(places.begin(), places.end(), [](Ptr<TokenSlot> const& place) {
            return place->slotType == ShipPartType::Slot::Battery;
        })) {
        Ptr<TokenSlot> const place = new TokenSlot;
        place->slotType = ShipPartType::Slot::Battery;
        place->part = cabin;
        // On a cabin 100 wide and 100 high the place measures 50 by 50, sits at x = 60 and lies 10
        // beyond the vertical centre.
        place->SetSize(cabin->GetWidth() * 0.5f, cabin->GetHeight() * 0.5f);
        cell->Add(place);
        place->CenterX();
        place->CenterY();
        place->SetX(1.2f * place->GetWidth());
        place->SetY(place->GetY() + 0.2f * place->GetWidth());
        // The manager has to know the new place before the charge is added below, as the cabin had
        // no battery place until now.
        GetTokenManager()->AddSlot(place);
    }
    GetTokenManager()->AddBatteries(Ptr<ShipPart>(cabin), 1, TokenBattery::Energy);
}

void Ship::RemoveAliensWithoutLifeSupport()
{
    for (Ptr<ShipPart> const& part : PartsOf(*this)) {
        ShipPartType const* type = part->getType(false);
        if (!type || !type->IsCabinType())
            continue;
        // An alien lives alone in its cabin: the first token tells.
        ShipTokenManager::Tokens const tokens = GetTokenManager()->GetUnusedTokensByPart(part, Token::AnyToken);
        // Only unused tokens were fetched, so an alien already queued for removal is not queued a
        // second time.
        if (tokens.empty() || tokens.front()->kind != Token::Crew)
            continue;
        TokenCrew::CrewType const kind = crewTypeOf(tokens.front().Get());
        // Humans must be excluded by name: CanHaveAlien returns false for their kinds, so without
        // these tests they would be queued as well.
        if (kind != TokenCrew::Human && kind != TokenCrew::HumanVip && !CanHaveAlien(part.Get(), kind))
            AddTokenToRemove(tokens.front(), true);
    }
}

// Picks one crew member from each crewed tile that has a connector towards another crewed tile,
// and returns how many were picked. With onlyCount set, nothing is queued.
int32_t Ship::EpidemicCarnage(bool onlyCount)
{
    // Everyone is chosen before anyone leaves, so the walk's order changes nothing.
    std::vector<Ptr<Token>> victims;
    ShipTokenManager const& tokens = *GetTokenManager();
    // Each cell's tile's first unused crew member, from one walk of the token list.
    std::vector<Token*>& firstCrew = tokensByCell;
    // The buffer is a member reused between calls, so it is resized to the grid and cleared before
    // the walk. It holds plain pointers meant for this call only.
    firstCrew.assign(slots.size(), nullptr);
    tokens.ForEachToken(nullptr, true, [this, &firstCrew](Token& token, ShipPart* part) {
        int const at = token.kind == Token::Crew ? tileIndex(part) : -1;
        // The first crew member found on a tile is kept; later ones do not replace it.
        if (at >= 0 && !firstCrew[size_t(at)])
            firstCrew[size_t(at)] = &token;
    });
    auto const isCrew = [](Token const& token) { return token.kind == Token::Crew; };
    // A neighbour under the tested-slot rule may be no cell's own tile: that one is asked.
    auto const hasCrew = [&](ShipSlot const* at, ShipPart const* tile) {
        // The buffer answers only for a cell that is the grid's own at that index and holds this
        // very tile. The index is range-checked before it is used to read the grid.
        if (at && at->HeldPart() == tile && at->index >= 0 && uint32_t(at->index) < slots.size() &&
            slots[uint32_t(at->index)].Get() == at)
            return firstCrew[size_t(at->index)] != nullptr;
        return tokens.FirstToken(tile, true, isCrew) != nullptr;
    };
    for (unsigned int i = 0; i < slots.size(); ++i) {
        ShipPart* const part = slots[i] ? slots[i]->HeldPart() : nullptr;
        Token* const first = part ? firstCrew[i] : nullptr;
        if (!first)
            continue;
        ShipSlot const* const cell = cellOf(part);
        if (!cell)
            continue;
        CIwVec2 const at = coordsOf(*cell);
        for (int d = 0; d < 4; ++d) {
            if (part->getConnectorInDirPartRotated(d) == 0)
                continue;
            Ptr<ShipSlot> const around = GetNeighbouringSlot(at.x, at.y, d);
            ShipPart const* const next = tileUnderTest(around.Get());
            if (next && hasCrew(around.Get(), next)) {
                // Leaving the loop here keeps it to one victim per tile. Three crewed cabins
                // joined in a row lose three members, and the middle one loses one despite its two
                // crewed neighbours.
                victims.push_back(Ptr<Token>(first));
                break;
            }
        }
    }
    if (!onlyCount)
        for (Ptr<Token> const& token : victims)
            AddTokenToRemove(token, true);
    return int32_t(victims.size());
}

void Ship::ShowCyanAlienInfo()
{
    Ptr<Token> const alien = GetCyanAlienToken();
    // With a panel already up, a repeated call adds no second one.
    if (!alien || cyanAlienInfo)
        return;
    Ptr<TEV::Area> const panel =
        CyanAlienHelper(static_cast<TokenCrew const*>(alien.Get())->blueAlienType).CreateAlienDescriptionBtn(false);
    cyanAlienInfo = panel;
    // Scales the panel to a width of 500: one 250 wide gets a scale of 2. The width must not be
    // zero.
    float const scale = 500.0f / panel->GetWidth();
    panel->SetScaleXY(scale, scale);
    // The scaled height is used, so the scale has to be set first. A panel 100 high at scale 2
    // gets y = 150 - 200 = -50.
    Add(panel, 0.0f, 150.0f - panel->GetHeight() * panel->GetScaleY());
    panel->CenterX();
    // Both the model's alpha and the animated one start at 0, so the panel stays unseen through
    // the delay and then fades in to 255.
    panel->SetModelAlpha(0);
    panel->animatedValues.colour.a = 0;
    panel->BeginAnimation();
    panel->AddAnimationDelay(0.2f);
    panel->SetModelAlpha(255);
    panel->AddAnimationKeyframe(0.5f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
}

void Ship::HideCyanAlienInfo()
{
    if (!cyanAlienInfo)
        return;
    // Hidden while it still fades in, it fades out from where it got to.
    uint8_t const shown = cyanAlienInfo->animatedValues.colour.a;
    // The model's alpha has been 255 since the panel was shown, so both alphas are set to the
    // value read above. A panel caught at 100 then fades from 100 instead of jumping to full
    // first.
    cyanAlienInfo->clearAnimations();
    cyanAlienInfo->SetModelAlpha(shown);
    cyanAlienInfo->animatedValues.colour.a = shown;
    cyanAlienInfo->BeginAnimation();
    cyanAlienInfo->SetModelAlpha(0);
    cyanAlienInfo->AddAnimationKeyframe(ANIM_DURATION, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    cyanAlienInfo->SetAnimationAutoRemoveCallback();
    // Dropped at once, while the old panel is still fading and will remove itself, so that
    // ShowCyanAlienInfo can already put up a new one.
    cyanAlienInfo = nullptr;
}

}  // namespace KQ
