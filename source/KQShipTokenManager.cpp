/*
 * Puts tokens into a ship's token slots, takes them out again and answers questions about them, by
 * walking one flat list of slots in order. Adding goes through addTokens, the lists through
 * collect, and searches for a free place through isUsableEmpty, so a rule changed in one of these
 * helpers changes for its whole group. Tokens waiting in the ship's tokensToRemove still sit in
 * their slots, which is why many queries can leave queued ones out. Save and Restore form a pair
 * around a trial change of the arrangement.
 */
#include "KQShipTokenManager.h"

#include "KQShip.h"
#include "KQShipPart.h"
#include "KQTokenSlot.h"

#include "TEV/TEVComponent.h"

namespace KQ {

// Only drops the references. Unlike ClearSlots, it does not take the slots from their parents.
ShipTokenManager::~ShipTokenManager()
{
    savedState.clear();
    slots.clear();
}

// ---- Slot bookkeeping ----------------------------------------------------------------------

void ShipTokenManager::AddSlot(Ptr<TokenSlot> slot)
{
    slots.push_back(slot);
}

// The slot is taken from its parent even when it is not in the list. The parameter holds its own
// reference, so the slot outlives the erase.
void ShipTokenManager::RemoveSlot(Ptr<TokenSlot> slot)
{
    if (!slot)
        return;
    slot->RemoveFromParent();
    for (auto it = slots.begin(); it != slots.end(); ++it)
        if (*it == slot) {
            // Erasing invalidates the iterator, so the loop must end here. Only the first entry
            // for the slot is removed.
            slots.erase(it);
            return;
        }
}

// The slots leave their parents before the list lets go of them. Pairs held in savedState are not
// touched.
void ShipTokenManager::ClearSlots()
{
    for (Ptr<TokenSlot> const& slot : slots)
        if (slot)
            slot->RemoveFromParent();
    slots.clear();
}

// The defaults come from each tile's own FillDefault; this only walks the cells and skips those
// without a tile. Without a ship it does nothing.
void ShipTokenManager::FillDefault()
{
    if (!ship)
        return;
    for (unsigned int i = 0; i < ship->slots.size(); ++i) {
        ShipSlot* cell = ship->slots[i].Get();
        if (Ptr<ShipPart> const part = cell ? cell->GetPart() : nullptr)
            part->FillDefault();
    }
}

// Empty slots are recorded too, with a null token, so that Restore can empty a slot that has been
// filled since. The pairs hold references, which keep a removed token alive until then.
void ShipTokenManager::Save()
{
    for (Ptr<TokenSlot> const& slot : slots)
        savedState.emplace_back(slot, slot->token);
}

void ShipTokenManager::Restore()
{
    for (auto const& [slot, saved] : savedState) {
        // A slot that still has its saved token is left alone, so only real differences cause
        // tokens to be moved.
        if (slot->token == saved)
            continue;
        if (slot->token)
            slot->RemoveToken(true);
        if (saved) {
            // A token taken out with detach false is still a child somewhere.
            if (saved->GetParent() && saved->GetParent() != slot.Get())
                saved->RemoveFromParent();
            // After a removal without detaching, the token can still be a child of this very slot
            // while the slot's token pointer no longer names it. Setting the pointer is then
            // enough; otherwise the token has to be added anew.
            if (saved->GetParent() == slot.Get())
                slot->token = saved;
            else
                slot->AddToken(saved);
        }
    }
    // Releases the held references and lets the next Save start from an empty list.
    savedState.clear();
}

// ---- Adding and removing -------------------------------------------------------------------

namespace {

// Fills up to count free slots that take the token, in slot order; each slot is asked when
// it is reached, so tokens added earlier in the same call count.
template <class Accepts, class Make>
void addTokens(ShipTokenManager::Slots const& slots, ShipPart const* part, int count, Accepts accepts, Make make)
{
    int added = 0;
    for (Ptr<TokenSlot> const& slot : slots) {
        // Checked before the slot is looked at, so a count of zero or less adds nothing.
        if (added >= count)
            return;
        // The token is made only after a slot has passed these tests, so none is created without a
        // place to go.
        if (slot->token || !accepts(*slot) || (part && slot->part != part))
            continue;
        slot->AddToken(make());
        ++added;
    }
}

}  // namespace

// Only the crew type decides which slots accept; the blue alien type is just passed on to the new
// token. Each slot gets a token object of its own.
void ShipTokenManager::AddCrew(Ptr<ShipPart> part, TokenCrew::CrewType crew, TokenCrew::BlueAlienType blue, int count)
{
    addTokens(
        slots, part.Get(), count, [crew](TokenSlot const& s) { return s.AcceptsCrew(crew); },
        [crew, blue]() { return Ptr<Token>(new TokenCrew(crew, blue)); });
}

void ShipTokenManager::AddBatteries(Ptr<ShipPart> part, int count, TokenBattery::BatteryType battery)
{
    addTokens(
        slots, part.Get(), count, [battery](TokenSlot const& s) { return s.AcceptsBatteries(battery); },
        [battery]() { return Ptr<Token>(new TokenBattery(battery)); });
}

void ShipTokenManager::AddCargo(Ptr<ShipPart> part, TokenCargo::CargoType cargo, int count)
{
    addTokens(
        slots, part.Get(), count, [cargo](TokenSlot const& s) { return s.AcceptsCargo(cargo); },
        [cargo]() { return Ptr<Token>(new TokenCargo(cargo)); });
}

// Tokens go in slot order: with a count of 2 and three matching tokens on the tile, the first two
// are removed and the third stays. The detach flag is passed on to the slot.
void ShipTokenManager::RemoveTokens(Ptr<ShipPart> part, Token::TokenType kind, int count, bool detach)
{
    int removed = 0;
    for (Ptr<TokenSlot> const& slot : slots) {
        // Any negative count means no limit, while 0 removes nothing.
        if (count >= 0 && removed >= count)
            return;
        if (!slot->token || (part && slot->part != part.Get()))
            continue;
        if (kind != Token::AnyToken && slot->token->kind != kind)
            continue;
        slot->RemoveToken(detach);
        ++removed;
    }
}

// Matches with equality, while GetTokens with a type asks Compare, so the two need not pick the
// same tokens.
void ShipTokenManager::RemoveTokens(TokenType const& type, bool detach)
{
    for (Ptr<TokenSlot> const& slot : slots)
        if (slot->token && TokenType(slot->token.Get()) == type)
            slot->RemoveToken(detach);
}

// A slot keeps its own pointer to the token besides the parent link, so a token in a slot is taken
// out through that slot. Any other token just leaves its parent.
void ShipTokenManager::RemoveToken(Ptr<Token> token)
{
    if (!token)
        return;
    TEV::Component* parent = token->GetParent();
    if (parent && parent->Is(TokenSlot::CLASS_NAME))
        static_cast<TokenSlot*>(parent)->RemoveToken(true);
    else
        token->RemoveFromParent();
}

// Batteries are left as they are, whatever the arguments. A null tile means the tokens of the
// whole ship.
void ShipTokenManager::ShowTokens(Ptr<ShipPart> part, bool show, bool animate)
{
    for (Ptr<TokenSlot> const& slot : slots) {
        Token* token = slot->token.Get();
        if (!token || (part && slot->part != part.Get()) || token->Is(TokenBattery::CLASS_NAME))
            continue;
        // The changes to alpha and visibility must stay between this call and CommitAnimation
        // below. Without animation, the model's alpha is copied straight into the animated values
        // instead, so the shown value does not lag behind.
        if (animate)
            token->BeginAnimation();
        token->SetModelAlpha(show ? 255 : 0);
        if (!animate)
            token->animatedValues.colour.a = token->modelValues.colour.a;
        token->SetVisible(show);
        if (animate)
            token->CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0));
    }
}

// ---- Token lists ---------------------------------------------------------------------------

bool ShipTokenManager::IsQueued(Token const* token) const
{
    if (!ship || !token)
        return false;
    // Compares token objects, not types: another token of the same type in the queue does not make
    // this one queued.
    for (Ptr<Token> const& queued : ship->tokensToRemove)
        if (queued.Get() == token)
            return true;
    return false;
}

// Gives null for a token that is not in a token slot. The class check has to come before the cast,
// since a parent can be another kind of component.
ShipPart* ShipTokenManager::PartOf(Token const& token)
{
    TEV::Component* parent = token.GetParent();
    return parent && parent->Is(TokenSlot::CLASS_NAME) ? static_cast<TokenSlot*>(parent)->part : nullptr;
}

// The kind is compared directly, so AnyToken is not a wildcard here as it is in RemoveTokens and
// GetTokensByPart.
int ShipTokenManager::CountTokens(Token::TokenType kind, ShipPart const* part, bool leaveOutQueued) const
{
    int n = 0;
    ForEachToken(part, leaveOutQueued, [&n, kind](Token const& token, ShipPart*) { n += token.kind == kind; });
    return n;
}

int ShipTokenManager::CountBatteries(TokenBattery::BatteryType battery, ShipPart const* part, bool leaveOutQueued) const
{
    int n = 0;
    // The kind is tested first, because the cast to TokenBattery is valid only for a battery.
    ForEachToken(part, leaveOutQueued, [&n, battery](Token const& token, ShipPart*) {
        n += token.kind == Token::Battery && static_cast<TokenBattery const&>(token).batteryType == battery;
    });
    return n;
}

// The test is called only for slots that hold a token, so it may use the slot's token without
// checking. A null tile means any tile, which is why callers that need one tile return early on
// null. The list holds references, so its tokens survive being removed from their slots while a
// caller works through it.
template <class Keep>
ShipTokenManager::Tokens ShipTokenManager::collect(ShipPart const* part, Keep keep) const
{
    Tokens out;
    for (Ptr<TokenSlot> const& slot : slots)
        if (slot->token && (!part || slot->part == part) && keep(*slot))
            out.push_back(slot->token);
    return out;
}

ShipTokenManager::Tokens ShipTokenManager::GetTokens() const
{
    return collect(nullptr, [](TokenSlot const&) { return true; });
}

ShipTokenManager::Tokens ShipTokenManager::GetTokens(TokenType const& type) const
{
    return collect(nullptr, [&type](TokenSlot const& s) { return type.Compare(TokenType(s.token.Get())); });
}

ShipTokenManager::Tokens ShipTokenManager::GetTokensByPart(Ptr<ShipPart> part, Token::TokenType kind) const
{
    // Without this guard, a null tile would widen the search to the whole ship.
    if (!part)
        return {};
    return collect(part.Get(), [kind](TokenSlot const& s) { return kind == Token::AnyToken || s.token->kind == kind; });
}

ShipTokenManager::Tokens ShipTokenManager::GetUnusedTokensByPart(Ptr<ShipPart> part, Token::TokenType kind) const
{
    if (!part)
        return {};
    return collect(part.Get(), [this, kind](TokenSlot const& s) {
        return (kind == Token::AnyToken || s.token->kind == kind) && !IsQueued(s.token.Get());
    });
}

ShipTokenManager::Tokens ShipTokenManager::GetUnusedTokensByPart(Ptr<ShipPart> part, TokenType const& type) const
{
    if (!part)
        return {};
    return collect(part.Get(),
                   [this, &type](TokenSlot const& s) { return !IsQueued(s.token.Get()) && s.AcceptType(type); });
}

// Gives the earliest match that is not queued, or null when every match is queued or there is
// none.
Ptr<Token> ShipTokenManager::GetFirstUnusedTokenByPart(ShipPart* part, TokenType const& type) const
{
    if (!part)
        return nullptr;
    Tokens const found = collect(
        part, [this, &type](TokenSlot const& s) { return type.Compare(s.token.Get()) && !IsQueued(s.token.Get()); });
    return found.empty() ? nullptr : found.front();
}

Ptr<Token> ShipTokenManager::GetTokenByPartUsedFirst(ShipPart* part, TokenType const& type) const
{
    if (!part)
        return nullptr;
    Tokens const matching = collect(part, [&type](TokenSlot const& s) { return type.Compare(s.token.Get()); });
    // A queued match wins even over an earlier one that is not queued: if the first slot's token
    // is free and the second's is queued, the second is returned.
    for (Ptr<Token> const& t : matching)
        if (IsQueued(t.Get()))
            return t;
    return matching.empty() ? nullptr : matching.front();
}

// Comparing each token with the first is enough. A tile without tokens gives true, and the first
// entry is not read then because the loop does not run. A null tile compares the tokens of the
// whole ship.
bool ShipTokenManager::HaveOnlyTokensOfOneType(ShipPart* part) const
{
    Tokens const tokens = collect(part, [](TokenSlot const&) { return true; });
    for (Ptr<Token> const& t : tokens)
        if (!(TokenType(t.Get()) == TokenType(tokens.front().Get())))
            return false;
    return true;
}

ShipTokenManager::Tokens ShipTokenManager::GetCrewList(ShipPart const* part, bool leaveOutQueued) const
{
    return GetTokensList(std::vector<Token::TokenType>{Token::Crew}, part, leaveOutQueued);
}

ShipTokenManager::Tokens ShipTokenManager::GetBatteryList(TokenBattery::BatteryType battery, ShipPart const* part,
                                                          bool leaveOutQueued) const
{
    return collect(part, [this, battery, leaveOutQueued](TokenSlot const& s) {
        return s.token->kind == Token::Battery && static_cast<TokenBattery*>(s.token.Get())->batteryType == battery &&
               !(leaveOutQueued && IsQueued(s.token.Get()));
    });
}

// Covers normal batteries only; other battery types need the overload that names the type.
ShipTokenManager::Tokens ShipTokenManager::GetBatteryList(ShipPart const* part, bool leaveOutQueued) const
{
    return GetBatteryList(TokenBattery::NormalBattery, part, leaveOutQueued);
}

ShipTokenManager::Tokens ShipTokenManager::GetCargoList(ShipPart const* part, bool leaveOutQueued) const
{
    return GetTokensList(std::vector<Token::TokenType>{Token::Cargo}, part, leaveOutQueued);
}

// A token is kept if its kind is any of those listed, and an empty list of kinds keeps nothing.
// The result follows the slots, not the order of the kinds.
ShipTokenManager::Tokens ShipTokenManager::GetTokensList(std::vector<Token::TokenType> const& kinds,
                                                         ShipPart const* part, bool leaveOutQueued) const
{
    return collect(part, [this, &kinds, leaveOutQueued](TokenSlot const& s) {
        bool listed = false;
        for (Token::TokenType k : kinds)
            listed |= s.token->kind == k;
        return listed && !(leaveOutQueued && IsQueued(s.token.Get()));
    });
}

ShipTokenManager::Tokens ShipTokenManager::GetTokensList(std::set<Token::TokenType> const& kinds, ShipPart const* part,
                                                         bool leaveOutQueued) const
{
    return GetTokensList(std::vector<Token::TokenType>(kinds.begin(), kinds.end()), part, leaveOutQueued);
}

// ---- Empty slots ---------------------------------------------------------------------------

bool ShipTokenManager::isUsableEmpty(TokenSlot const& slot, bool skipArtifacted) const
{
    if (slot.token || !slot.part)
        return false;
    if (skipArtifacted && slot.part->artifacted)
        return false;
    // A tile that is not on a cell of the ship has no cell to be a ghost or queued for removal, so
    // its empty slots are usable.
    ShipSlot* cell = slot.part->GetShipSlot();
    if (!cell)
        return true;
    return !cell->ghost && !(ship && ship->IsToBeRemoved(Ptr<ShipSlot>(cell)));
}

// The caller's test runs last, on slots already known to be empty and usable. The result is null
// when no slot passes.
template <class Accept>
Ptr<TokenSlot> ShipTokenManager::firstEmpty(ShipPart const* part, bool skipArtifacted, Accept accept) const
{
    for (Ptr<TokenSlot> const& slot : slots)
        if ((!part || slot->part == part) && isUsableEmpty(*slot, skipArtifacted) && accept(*slot))
            return slot;
    return nullptr;
}

namespace {

bool slotTypeMatches(TokenSlot const& slot, ShipTokenManager::SlotType filter)
{
    return filter == ShipTokenManager::AnySlot || slot.slotType == filter;
}

}  // namespace

// Slots on an artifacted tile count here, while GetEmptySlotsForPart leaves them out. For such a
// tile with two empty slots, this gives 2 and that list is empty.
int ShipTokenManager::GetEmptySlotCountByPart(Ptr<ShipPart> part, SlotType slotType) const
{
    if (!part)
        return 0;
    int count = 0;
    for (Ptr<TokenSlot> const& slot : slots)
        if (slot->part == part.Get() && isUsableEmpty(*slot, false) && slotTypeMatches(*slot, slotType))
            ++count;
    return count;
}

// Naming a tile means its slots are offered even when it is artifacted; the searches over the
// whole ship skip such tiles.
Ptr<TokenSlot> ShipTokenManager::GetFirstEmptySlotForPart(Ptr<ShipPart> part, SlotType slotType) const
{
    if (!part)
        return nullptr;
    return firstEmpty(part.Get(), false, [slotType](TokenSlot const& s) { return slotTypeMatches(s, slotType); });
}

Ptr<TokenSlot> ShipTokenManager::GetFirstEmptySlotForPart(Ptr<ShipPart> part, TokenType const& type) const
{
    if (!part)
        return nullptr;
    return firstEmpty(part.Get(), false, [&type](TokenSlot const& s) { return s.AcceptType(type); });
}

Ptr<TokenSlot> ShipTokenManager::GetFirstEmptySlot(SlotType slotType) const
{
    return firstEmpty(nullptr, true, [slotType](TokenSlot const& s) { return slotTypeMatches(s, slotType); });
}

Ptr<TokenSlot> ShipTokenManager::GetFirstEmptySlot(TokenType const& type) const
{
    return firstEmpty(nullptr, true, [&type](TokenSlot const& s) { return s.AcceptType(type); });
}

// Asks BestFitType instead of AcceptType, so it can give null where GetFirstEmptySlot still finds
// a slot.
Ptr<TokenSlot> ShipTokenManager::GetFirstEmptyBestFitSlot(TokenType const& type) const
{
    return firstEmpty(nullptr, true, [&type](TokenSlot const& s) { return s.BestFitType(type); });
}

ShipTokenManager::Slots ShipTokenManager::GetEmptySlotsForPart(ShipPart* part, SlotType slotType) const
{
    Slots out;
    if (!part)
        return out;
    for (Ptr<TokenSlot> const& slot : slots)
        if (slot->part == part && isUsableEmpty(*slot, true) && slotTypeMatches(*slot, slotType))
            out.push_back(slot);
    return out;
}

// Filled slots are included, and neither artifacts nor the state of the cell matter, unlike in the
// searches for empty slots.
ShipTokenManager::Slots ShipTokenManager::GetSlotsByPart(Ptr<ShipPart> part, SlotType slotType) const
{
    Slots out;
    if (!part)
        return out;
    for (Ptr<TokenSlot> const& slot : slots)
        if (slot->part == part.Get() && slotTypeMatches(*slot, slotType))
            out.push_back(slot);
    return out;
}

// Asks what the slot accepts, not what it holds, so a slot filled with another type of token can
// be listed.
ShipTokenManager::Slots ShipTokenManager::GetSlotsByPart(Ptr<ShipPart> part, TokenType const& type) const
{
    Slots out;
    if (!part)
        return out;
    for (Ptr<TokenSlot> const& slot : slots)
        if (slot->part == part.Get() && slot->AcceptType(type))
            out.push_back(slot);
    return out;
}

}  // namespace KQ
