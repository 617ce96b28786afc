/*
 * Decides which tokens a slot takes and holds the one put in it. The Accept methods work from
 * `slotType` and, for crew and batteries, from the tile in `part` and its ship; without a tile
 * those two are refused. None of them looks at `token`, so whether the slot is empty is for the
 * caller to check. AddToken makes the token a child as well as storing it, while RemoveToken may
 * leave it a child.
 */
#include "KQTokenSlot.h"

#include "KQShip.h"
#include "KQShipPart.h"
#include "KQShipTokenManager.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnVirtualScreen.h"

namespace KQ {

// Token::GetParentPart checks a parent against this name before it casts.
KILN_DEFINE_CLASS_NAME(TokenSlot, "TokenSlot");

namespace {

using Named = ShipPartTypeManager::Named;

bool isNamed(ShipPartType const* type, Named which)
{
    ShipPartTypeManager const* types = ShipPartTypeManager::GetIfAny();
    return type && types && types->GetNamed(which) == type;
}

bool isAnyOf(ShipPartType const* type, std::initializer_list<Named> names)
{
    for (Named n : names)
        if (isNamed(type, n))
            return true;
    return false;
}

}  // namespace

TokenSlot::TokenSlot() : TEV::Area(TEV::Area::BG_NONE)
{
    SetPivot(0.5f, 0.5f);
}

TokenSlot::TokenSlot(ShipPartType::Slot::Type kind) : TokenSlot()
{
    slotType = kind;
}

TokenSlot::~TokenSlot()
{
    token = nullptr;
}

void TokenSlot::AddToken(Ptr<Token> newToken)
{
    token = newToken;
    if (!token)
        return;
    Add(Ptr<TEV::Component>(token.Get()));
    token->SetPosition(0.0f, 0.0f);
    token->SetSize(GetWidth(), GetHeight());
    // Half a millimetre beyond the edges still hits the token and the slot.
    Kiln::BaseGame* game = Kiln::GetGame();
    Kiln::VirtualScreen const* screen = game ? game->GetVirtualScreen() : nullptr;
    float const scale = screen && screen->scaleX > 0.0f ? screen->scaleX : 1.0f;
    // DPI times inches gives pixels, and dividing by the scale gives virtual units: at 254 DPI and
    // scale 2, 5 pixels become 2.5.
    float const margin = Kiln::VirtualScreen::GetScreenDPI() * 0.019685039f / scale;
    for (TEV::Component* c : {static_cast<TEV::Component*>(token.Get()), static_cast<TEV::Component*>(this)})
        c->hitMargin = TEV::Component::Margin{margin, margin, margin, margin};
}

Ptr<Token> TokenSlot::RemoveToken(bool detach)
{
    // This reference keeps the token alive while the parent and the slot let go of it.
    Ptr<Token> const out = token;
    if (!out)
        return nullptr;
    // Without detaching, the token stays this slot's child and its GetParentPart still gives the
    // tile.
    if (detach)
        out->RemoveFromParent();
    token = nullptr;
    return out;
}

bool TokenSlot::AcceptsCrew(TokenCrew::CrewType crew) const
{
    if (!part || part->radiated)
        return false;
    ShipPartType const* type = part->getType(false);
    // The VIP goes only into a human slot of the VIP cabin, and the next test keeps everyone else
    // out of that cabin.
    if (crew == TokenCrew::HumanVip)
        return slotType == ShipPartType::Slot::Human && isNamed(type, Named::CabinVIP);
    if (isNamed(type, Named::CabinVIP))
        return false;
    TokenCrew::CrewType const c = crew == TokenCrew::AnyCrew ? TokenCrew::Human : crew;
    if (slotType != ShipPartType::Slot::Human && slotType != ShipPartType::Slot::Alien)
        return false;
    bool const alien = c == TokenCrew::PurpleAlien || c == TokenCrew::BrownAlien || c == TokenCrew::CyanAlien;
    // Without a ship neither support nor cabin mates are checked, and only the slot's kind
    // decides.
    bool gunSupport = true, engineSupport = true, specialSupport = true;
    bool holdsHuman = false, holdsAlien = false;
    if (Ship* ship = GetShipOf(part)) {
        if (alien && ship->HasAlien(c, TokenCrew::NoBlueAlien, true))
            return false;
        gunSupport = engineSupport = specialSupport = false;
        for (int d = 0; d < 4; ++d) {
            Ptr<ShipPart> const next = ship->GetNeighbouringConnectedPart(part, d);
            ShipPartType const* nt = next ? next->getType(false) : nullptr;
            // Combined tiles count twice: AlienSpecGun supports the purple alien as well as the
            // cyan one, AlienSpecEngine the brown as well as the cyan.
            gunSupport |= isAnyOf(nt, {Named::AlienGun, Named::AlienSpecGun});
            engineSupport |= isAnyOf(nt, {Named::AlienEngine, Named::AlienSpecEngine});
            specialSupport |= isAnyOf(nt, {Named::AlienSpec, Named::AlienSpecGun, Named::AlienSpecEngine});
        }
        // Only the first crew member that is a human or an alien decides.
        for (Ptr<Token> const& t : ship->GetTokenManager()->GetTokensByPart(Ptr<ShipPart>(part), Token::Crew)) {
            auto const kind = static_cast<TokenCrew*>(t.Get())->crewType;
            if (kind == TokenCrew::AnyCrew || kind == TokenCrew::HumanVip)
                continue;
            holdsHuman = kind == TokenCrew::Human;
            holdsAlien = !holdsHuman;
            break;
        }
    }
    // Humans and aliens do not share a tile: a human is refused where an alien lives, and an alien
    // where a human does.
    if (slotType == ShipPartType::Slot::Human)
        return c == TokenCrew::Human && !holdsAlien;
    if (holdsHuman)
        return false;
    switch (c) {
    case TokenCrew::PurpleAlien:
        return gunSupport;
    case TokenCrew::BrownAlien:
        return engineSupport;
    case TokenCrew::CyanAlien:
        return specialSupport;
    default:
        return false;
    }
}

bool TokenSlot::AcceptsBatteries(TokenBattery::BatteryType battery) const
{
    if (!part || part->radiated || slotType != ShipPartType::Slot::Battery)
        return false;
    Ship* ship = GetShipOf(part);
    if (!ship)
        return false;
    // A tile with an alien slot counts as a cabin here.
    bool const cabin = !ship->GetTokenManager()->GetSlotsByPart(Ptr<ShipPart>(part), ShipPartType::Slot::Alien).empty();
    // The techie's energy goes only into the extra slot on its cabin.
    return cabin ? battery == TokenBattery::Energy : battery != TokenBattery::Energy;
}

bool TokenSlot::AcceptsCargo(TokenCargo::CargoType cargo) const
{
    if (slotType == ShipPartType::Slot::CargoSpec)
        return true;
    return slotType == ShipPartType::Slot::Cargo && cargo != TokenCargo::Red;
}

bool TokenSlot::BestFitsCargo(TokenCargo::CargoType cargo) const
{
    // Unlike AcceptsCargo, a special hold says no to blue, green and yellow, although it could
    // hold them.
    if (slotType == ShipPartType::Slot::CargoSpec)
        return cargo == TokenCargo::Red;
    return slotType == ShipPartType::Slot::Cargo && cargo != TokenCargo::Red;
}

bool TokenSlot::AcceptType(TokenType const& type) const
{
    switch (type.kind) {
    case Token::Crew:
        return AcceptsCrew(type.crewType);
    case Token::Battery:
        return AcceptsBatteries(type.batteryType);
    case Token::Cargo:
        return AcceptsCargo(type.cargoType);
    default:
        return false;
    }
}

bool TokenSlot::AcceptType(Token::TokenType kind) const
{
    // With only the kind known, crew is tested as a human and a battery as a normal one, so alien
    // slots and the VIP cabin answer false for crew.
    switch (kind) {
    case Token::Crew:
        return AcceptsCrew(TokenCrew::Human);
    case Token::Battery:
        return AcceptsBatteries(TokenBattery::NormalBattery);
    case Token::Cargo:
        return slotType == ShipPartType::Slot::Cargo || slotType == ShipPartType::Slot::CargoSpec;
    default:
        return false;
    }
}

bool TokenSlot::BestFitType(TokenType const& type) const
{
    // Best fit differs from acceptance for cargo only.
    return type.kind == Token::Cargo ? BestFitsCargo(type.cargoType) : AcceptType(type);
}

}  // namespace KQ
