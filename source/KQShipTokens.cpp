// The ship's tokens and its staged losses: the token manager and the tiles' token slots,
// the cells whose tiles will break off and the tokens that will be taken, which every rule
// already treats as gone.
#include "KQShip.h"

#include "KQShipPartKinds.h"
#include "KQShipTokenManager.h"
#include "KQTokenSlot.h"
#include "KQTokens.h"

#include <algorithm>

namespace KQ {

namespace {

void radiate(Ptr<ShipSlot> const& cell, bool on)
{
    Ptr<ShipPart> const part = cell ? cell->GetPart() : nullptr;
    ShipPartRadioactive* radioactive = ShipPartRadioactive::Of(part.Get());
    if (!radioactive)
        return;
    if (on)
        radioactive->RadiateNeighbours();
    else
        radioactive->UnradiateNeighbours();
}

}  // namespace

Ship* GetShipOf(const ShipPart* part)
{
    return GetShipOf(part ? part->GetShipSlot() : nullptr);
}

Ship* GetShipOf(const ShipSlot* slot)
{
    TEV::Component* parent = slot ? slot->GetParent() : nullptr;
    return parent && parent->Is(Ship::CLASS_NAME) ? static_cast<Ship*>(parent) : nullptr;
}

std::vector<Ptr<ShipPart>> PartsOf(Ship const& ship)
{
    std::vector<Ptr<ShipPart>> out;
    for (unsigned int i = 0; i < ship.slots.size(); ++i)
        if (Ptr<ShipSlot> const& cell = ship.slots[i])
            if (Ptr<ShipPart> part = cell->GetPart())
                out.push_back(std::move(part));
    return out;
}

bool IsOfNamedType(ShipPart const* part, ShipPartTypeManager::Named which)
{
    ShipPartTypeManager const* types = ShipPartTypeManager::GetIfAny();
    ShipPartType const* named = types ? types->GetNamed(which) : nullptr;
    return part && named && part->getType(false) == named;
}

void ShipSlot::CreateTokenSlots(ShipTokenManager* manager)
{
    Ptr<ShipPart> const part = GetPart();
    if (!part || !manager)
        return;
    part->RemoveBuildSlots();
    if (!part->type)
        return;
    for (Ptr<ShipPartType::Slot> const& description : part->type->slots) {
        Ptr<TokenSlot> slot = new TokenSlot(description->type);
        slot->SetPosition(description->position[0] * GetWidth(), description->position[1] * GetHeight());
        slot->SetSize(description->size[0] * GetWidth(), description->size[1] * GetHeight());
        slot->part = part.Get();
        if (description->attachToSlot)
            Add(slot);
        else
            part->Add(slot);
        // Cargo stays upright on a turned tile.
        if (description->type == ShipPartType::Slot::Cargo || description->type == ShipPartType::Slot::CargoSpec)
            slot->SetAngle(-part->GetAngle());
        manager->AddSlot(slot);
        if (description->type == ShipPartType::Slot::Cargo)
            slot->AddToken(new TokenCargo(TokenCargo::Blue));
    }
}

void Ship::CreateTokenSlots()
{
    Ptr<ShipTokenManager> const manager = GetTokenManager();
    for (unsigned int i = 0; i < slots.size(); ++i)
        if (slots[i])
            slots[i]->CreateTokenSlots(manager.Get());
}

Ptr<ShipTokenManager> Ship::GetTokenManager()
{
    return static_cast<Ship const*>(this)->GetTokenManager();
}

Ptr<ShipTokenManager> Ship::GetTokenManager() const
{
    if (!tokenManager)
        tokenManager = new ShipTokenManager(const_cast<Ship*>(this));
    return tokenManager;
}

bool Ship::HasAlien(TokenCrew::CrewType crewType, TokenCrew::BlueAlienType blueAlienType, bool leaveOutQueued) const
{
    for (Ptr<Token> const& token : GetTokenManager()->GetCrewList(nullptr, leaveOutQueued)) {
        auto const* crew = static_cast<TokenCrew const*>(token.Get());
        if (crew->crewType != crewType)
            continue;
        if (blueAlienType != TokenCrew::NoBlueAlien && crew->blueAlienType != blueAlienType)
            continue;
        // The flight AI counts no alien whose tile it expects to lose.
        Ptr<ShipPart> const part = token->GetParentPart();
        return !part || part->loosingProbability < 0.6f;
    }
    // A crew member loaded into a catapult is queued to leave, yet still aboard.
    for (Ptr<ShipPart> const& part : PartsOf(*this)) {
        if (!IsOfNamedType(part.Get(), ShipPartTypeManager::Catapult))
            continue;
        Token* const load = GetPowerTokenFromPoweredPart(part.Get());
        if (!load || load->kind != Token::Crew)
            continue;
        auto const* crew = static_cast<TokenCrew const*>(load);
        if (crew->crewType == crewType &&
            (blueAlienType == TokenCrew::NoBlueAlien || crew->blueAlienType == blueAlienType))
            return part->loosingProbability < 0.6f;
    }
    return false;
}

// ---- Cells -------------------------------------------------------------------------------

void Ship::AddToBeRemoved(Ptr<ShipSlot> slot)
{
    toBeRemoved.push_back(slot);
    radiate(slot, false);
}

void Ship::EraseToBeRemoved(Ptr<ShipSlot> slot)
{
    toBeRemoved.erase(std::remove(toBeRemoved.begin(), toBeRemoved.end(), slot), toBeRemoved.end());
    radiate(slot, true);
}

void Ship::ClearToBeRemoved()
{
    std::vector<Ptr<ShipSlot>> const released = std::move(toBeRemoved);
    toBeRemoved.clear();
    for (Ptr<ShipSlot> const& cell : released)
        radiate(cell, true);
}

bool Ship::IsToBeRemoved(Ptr<ShipSlot> slot) const
{
    return std::find(toBeRemoved.begin(), toBeRemoved.end(), slot) != toBeRemoved.end();
}

std::vector<Ptr<ShipSlot>> Ship::QueueToBeRemoved(ShipSlot* slot, bool)
{
    std::vector<Ptr<ShipSlot>> out;
    if (!slot || IsToBeRemoved(Ptr<ShipSlot>(slot)))
        return out;
    Ptr<ShipPart> const first = slot->GetPart();
    if (!first)
        return out;
    std::vector<Ptr<ShipPart>> piece{first};
    for (size_t i = 0; i < piece.size(); ++i)
        for (int d = 0; d < 4; ++d) {
            Ptr<ShipPart> const next = GetNeighbouringConnectedPart(piece[i].Get(), d);
            if (!next || std::find(piece.begin(), piece.end(), next) != piece.end())
                continue;
            if (IsToBeRemoved(GetSlot(next)))
                continue;
            piece.push_back(next);
        }
    for (Ptr<ShipPart> const& part : piece) {
        Ptr<ShipSlot> const cell = GetSlot(part);
        AddToBeRemoved(cell);
        out.push_back(cell);
    }
    return out;
}

// ---- Tokens ------------------------------------------------------------------------------

void Ship::tintToken(Token& token, bool queued, bool animate)
{
    token.clearAnimations();
    CIwColour const colour = queued ? CIwColour{255, 128, 128, 128} : CIwColour{255, 255, 255, 255};
    if (animate) {
        token.BeginAnimation();
        token.modelValues.colour = colour;
        token.CommitAnimation(ANIM_DURATION, Kiln::AnimEaseType(0));
    } else {
        token.modelValues.colour = colour;
        token.animatedValues.colour = colour;
    }
}

void Ship::AddTokenToRemove(Ptr<Token> token, bool animate)
{
    if (!token || IsTokenToRemove(token))
        return;
    tokensToRemove.push_back(token);
    tintToken(*token, true, animate);
}

bool Ship::IsTokenToRemove(Ptr<Token> token) const
{
    return std::find(tokensToRemove.begin(), tokensToRemove.end(), token) != tokensToRemove.end();
}

void Ship::ClearTokenToRemove(Ptr<Token> token, bool animate)
{
    if (!token) {
        for (Ptr<Token> const& queued : tokensToRemove)
            tintToken(*queued, false, animate);
        tokensToRemove.clear();
        return;
    }
    auto const it = std::find(tokensToRemove.begin(), tokensToRemove.end(), token);
    if (it == tokensToRemove.end())
        return;
    tintToken(*token, false, animate);
    tokensToRemove.erase(it);
}

void Ship::ClearTokensToRemove()
{
    ClearTokenToRemove(nullptr, false);
}

}  // namespace KQ
