// Powered tiles and the ship's power: which token powers which tile, what could still be
// powered, and the engine power and firepower now and at best. Every walk is in cell order
// so that the same ship always gives the same answers.
#include "KQShip.h"

#include "KQShipPartKinds.h"
#include "KQShipTokenManager.h"
#include "KQTokenSlot.h"
#include "KQTokens.h"

#include <algorithm>
#include <cmath>

namespace KQ {

namespace {

using NamedType = ShipPartTypeManager::Named;

// A null tile, or one whose type does not resolve, counts as needing no energy, so the power sums
// below treat it like a tile that works unaided.
bool isEnergyPowered(ShipPart const* part)
{
    ShipPartType const* type = part ? part->getType(false) : nullptr;
    return type && type->IsEnergyPowered();
}

bool isPowerable(ShipPart const* part)
{
    ShipPartType const* type = part ? part->getType(false) : nullptr;
    return type && type->IsPowerable();
}

bool contains(Ship::UsedParts const& used, ShipPart const* part)
{
    return std::find(used.begin(), used.end(), part) != used.end();
}

// Finds a tile's entry by identity. The iterator points into the caller's list and is good only
// until that list changes, which is why UnpowerPart copies the token out before it erases the
// entry.
auto findPowered(Ship::PoweredParts& powered, ShipPart const* part)
{
    return std::find_if(powered.begin(), powered.end(),
                        [part](auto const& entry) { return entry.first.Get() == part; });
}

// Yields 0 for a null part or any tile that is not a catapult, so it can be passed as it stands as
// the power function of GetPowerFromTokens.
float catapultPowerOf(ShipPart* part, Token* token)
{
    auto* catapult = dynamic_cast<ShipPartCatapult*>(part);
    return catapult ? catapult->GetCatapultGunPower(token) : 0.0f;
}

// The alien bonus to a power: 2, or 3 with a manager aboard; 0 without the alien.
float alienBonus(Ship const& ship, TokenCrew::CrewType alien)
{
    // The wanted alien is tested first, so a manager without it earns nothing. Callers add the
    // bonus only to a power above 0: an alien strengthens engines or guns but cannot stand in for
    // them.
    if (!ship.HasAlien(alien, TokenCrew::NoBlueAlien, true))
        return 0.0f;
    return ship.HasAlien(TokenCrew::CyanAlien, TokenCrew::Manager, true) ? 3.0f : 2.0f;
}

// The kind has to be checked before the cast, since the cast itself does not verify that the token
// is a battery.
bool isBattery(Token const& token, TokenBattery::BatteryType battery)
{
    return token.kind == Token::Battery && static_cast<TokenBattery const&>(token).batteryType == battery;
}

// Solar energy not queued for removal: without it no solar panel powers anything.
bool hasSolarEnergy(Ship const& ship)
{
    return ship.GetTokenManager()->FirstToken(nullptr, true, [](Token const& token) {
        return isBattery(token, TokenBattery::SolarEnergy);
    }) != nullptr;
}

bool hasTechie(Ship const& ship)
{
    return ship.HasAlien(TokenCrew::CyanAlien, TokenCrew::Techie, true);
}

}  // namespace

// ---- Powered tiles -----------------------------------------------------------------------

void Ship::PowerPart(ShipPart* part, Token* token, bool animate)
{
    // A tile has at most one power token. Powering it again is ignored, and the second token is
    // then neither recorded nor queued for removal.
    if (!part || !token || findPowered(poweredParts, part) != poweredParts.end())
        return;
    poweredParts.emplace_back(Ptr<ShipPart>(part), Ptr<Token>(token));
    part->SetActivatedState(true, animate, token);
    // The token is spent by queueing it for removal, while the entry in poweredParts keeps its own
    // reference, so UnpowerPart can still hand the token back.
    AddTokenToRemove(Ptr<Token>(token), true);
}

// Returns the token that powered the tile, or null when the tile was not powered. The removal that
// PowerPart queued is not cancelled here; a caller that wants the token back in play has to deal
// with that itself.
Ptr<Token> Ship::UnpowerPart(ShipPart* part)
{
    auto const it = findPowered(poweredParts, part);
    if (it == poweredParts.end())
        return nullptr;
    Ptr<Token> token = it->second;
    poweredParts.erase(it);
    part->SetActivatedState(false, true, nullptr);
    return token;
}

Ptr<ShipPart> Ship::UnpowerPartPoweredBy(Token* token)
{
    for (auto const& [part, by] : poweredParts)
        if (by.Get() == token) {
            // The loop variable refers into the entry that UnpowerPart is about to erase, so the
            // tile needs a reference of its own. Returning at once also matters, because the erase
            // invalidates the loop's iterators.
            Ptr<ShipPart> const unpowered = part;
            UnpowerPart(unpowered.Get());
            return unpowered;
        }
    return nullptr;
}

void Ship::UnpowerAllParts(bool animate)
{
    // The tiles are switched off while their entries still hold them, and the list is emptied
    // afterwards. Unlike UnpowerPart this gives no tokens back.
    for (auto const& entry : poweredParts)
        entry.first->SetActivatedState(false, animate, nullptr);
    poweredParts.clear();
}

bool Ship::IsPartPowered(ShipPart* part) const
{
    return GetPowerTokenFromPoweredPart(part) != nullptr;
}

// A linear walk over the powered tiles; null means the tile has no entry. The pointer is borrowed
// from the entry, so take a reference before unpowering the tile if the token is needed
// afterwards.
Token* Ship::GetPowerTokenFromPoweredPart(ShipPart* part) const
{
    for (auto const& [powered, token] : poweredParts)
        if (powered.Get() == part)
            return token.Get();
    return nullptr;
}

bool Ship::IsPossibleToPowerPart(ShipPart* part) const
{
    if (!part)
        return false;
    // Catapults are settled before the energy test because they are fed by cargo from a joined
    // hold, not by batteries. An unused cargo token on one of the four joined sides is enough.
    if (IsOfNamedType(part, NamedType::Catapult)) {
        // Against a projectile a catapult throws cargo only.
        for (int d = 0; d < 4; ++d) {
            Ptr<ShipPart> const next = GetNeighbouringConnectedPart(part, d);
            ShipPartType const* type = next ? next->getType(false) : nullptr;
            if (type && type->IsCargoType() && !GetTokenManager()->GetUnusedTokensByPart(next, Token::Cargo).empty())
                return true;
        }
        return false;
    }
    // A tile that takes no energy cannot be powered, however many batteries are aboard. For the
    // others a usable battery anywhere on the ship will do, while a solar tile has to be joined
    // directly.
    if (!isEnergyPowered(part))
        return false;
    if (GetUsableBatteryCount() > 0)
        return true;
    return GetNeighbouringConnectedPart(part, ShipPartTypeManager::GetNamedIfAny(NamedType::Solar)) != nullptr;
}

int32_t Ship::GetUsableBatteryCount() const
{
    return int32_t(GetTokenManager()->CountBatteries(TokenBattery::NormalBattery, nullptr, true));
}

// The expected number of batteries left, not a count: a battery on a tile with loosingProbability
// 0.25 adds 0.75, so two of them give 1.5. A battery without a tile adds a full 1.
float Ship::GetUsableBatteryCountAI() const
{
    float n = 0.0f;
    GetTokenManager()->ForEachToken(nullptr, true, [&n](Token const& token, ShipPart*) {
        if (!isBattery(token, TokenBattery::NormalBattery))
            return;
        ShipPart const* const part = ShipTokenManager::PartOf(token);
        n += 1.0f - (part ? part->loosingProbability : 0.0f);
    });
    return n;
}

// Puts one blue cargo token on each cargo tile joined to a catapult, if the tile has an empty slot
// that takes blue. One call adds at most one token per tile, even when several catapults touch it;
// a further call fills the next empty slot.
void Ship::LoadCatapultNeighbours()
{
    Ptr<ShipTokenManager> const tokens = GetTokenManager();
    TokenType const blue = TokenType::OfCargo(TokenCargo::Blue);
    for (Ptr<ShipPart> const& part : PartsOf(*this)) {
        ShipPartType const* type = part->getType(false);
        if (!type || !type->IsCargoType())
            continue;
        bool joined = false;
        for (int d = 0; d < 4 && !joined; ++d)
            joined = IsOfNamedType(GetNeighbouringConnectedPart(part.Get(), d).Get(), NamedType::Catapult);
        if (!joined)
            continue;
        if (Ptr<TokenSlot> const slot = tokens->GetFirstEmptySlotForPart(part, blue))
            slot->AddToken(blue.CreateToken());
    }
}

// The cast to T is unchecked, so kind must be the one that belongs to T; AnyToken fits only T =
// Token. Tokens queued for removal are passed over, and null covers a cell without ship, tile or
// matching token.
template <class T>
T* ShipSlot::GetFirstAvailableToken(Token::TokenType kind) const
{
    Ship const* ship = GetShipOf(this);
    Ptr<ShipPart> const part = GetPart();
    if (!ship || !part)
        return nullptr;
    for (Ptr<Token> const& token : ship->GetTokenManager()->GetTokensByPart(part, Token::AnyToken))
        if ((kind == Token::AnyToken || token->kind == kind) && !ship->IsTokenToRemove(token))
            return static_cast<T*>(token.Get());
    return nullptr;
}

// The template's body is in this source file, so other files can link only against the types
// instantiated here. A new token type needs a line of its own.
template Token* ShipSlot::GetFirstAvailableToken<Token>(Token::TokenType) const;
template TokenBattery* ShipSlot::GetFirstAvailableToken<TokenBattery>(Token::TokenType) const;
template TokenCrew* ShipSlot::GetFirstAvailableToken<TokenCrew>(Token::TokenType) const;

// The colour is compared exactly, so AnyCargo does not work as a wildcard here;
// GetFirstAvailableTokenInSlot keeps it away from this overload.
Token* ShipSlot::GetFirstAvailableToken(TokenCargo::CargoType colour) const
{
    Ship const* ship = GetShipOf(this);
    Ptr<ShipPart> const part = GetPart();
    if (!ship || !part)
        return nullptr;
    for (Ptr<Token> const& token : ship->GetTokenManager()->GetTokensByPart(part, Token::Cargo))
        if (static_cast<TokenCargo*>(token.Get())->cargoType == colour && !ship->IsTokenToRemove(token))
            return token.Get();
    return nullptr;
}

Token* Ship::GetFirstAvailableTokenInSlot(int gridIndex, Token::TokenType kind, TokenCargo::CargoType colour) const
{
    Ptr<ShipSlot> const cell = GetSlot(gridIndex);
    if (!cell)
        return nullptr;
    // A specific colour decides alone and kind is then ignored. AnyCargo means that no colour was
    // asked for, and the search goes by kind.
    return colour != TokenCargo::AnyCargo ? cell->GetFirstAvailableToken(colour) : cell->GetFirstAvailableToken(kind);
}

// ---- Power now ---------------------------------------------------------------------------

int32_t Ship::GetEnginesPower(bool onlyActivated)
{
    // Engines of at least 1 and weaker ones are summed apart because only the former earn the
    // alien bonus. Two engines of 0.5 give 1 even with the alien, while 1 and 0.5 with a bonus of
    // 2 give 3.5, cut to 3.
    float whole = 0.0f;
    float fractional = 0.0f;
    for (Ptr<ShipPart> const& part : PartsOf(*this)) {
        ShipPartType const* type = part->getType(false);
        // The activation filter touches engine tiles only; other tiles go on to the tests below.
        if (onlyActivated && type && type->IsEngineType() && !part->IsActive())
            continue;
        if (IsToBeRemoved(GetSlot(part)))
            continue;
        // An engine that needs energy counts only while it has an entry in poweredParts; a battery
        // lying ready adds nothing to the power now.
        if (isEnergyPowered(part.Get()) && !IsPartPowered(part.Get()))
            continue;
        float const p = part->GetEnginePower();
        (std::trunc(p) >= 1.0f ? whole : fractional) += p;
    }
    if (whole > 0.0f)
        whole += alienBonus(*this, TokenCrew::BrownAlien);
    return int32_t(fractional + whole);
}

float Ship::GetCannonsPower()
{
    float sum = 0.0f;
    for (Ptr<ShipPart> const& part : PartsOf(*this)) {
        // Tiles that need no powering count at once. The rest count only with a token in
        // poweredParts, and for a catapult that token also sets the strength.
        if (!isPowerable(part.Get())) {
            sum += part->GetGunPower();
            continue;
        }
        Token* const token = GetPowerTokenFromPoweredPart(part.Get());
        if (!token)
            continue;
        sum +=
            IsOfNamedType(part.Get(), NamedType::Catapult) ? catapultPowerOf(part.Get(), token) : part->GetGunPower();
    }
    if (sum > 0.0f)
        sum += alienBonus(*this, TokenCrew::PurpleAlien);
    return sum;
}

// ---- Power at best -----------------------------------------------------------------------

template <class Candidate, class Power>
float Ship::GetPowerFromTokens(UsedParts& used, Candidate candidate, Power power, std::vector<Ptr<Token>> const& tokens)
{
    // A token with the candidate tiles joined to the tile it lies on. The method is greedy: it
    // takes the pair with the strongest load, gives its token the best tile, strikes that tile
    // from the other pairs and ranks again. If one token reaches tiles of 3 and 2 and another only
    // the 2, the total is 5.
    struct Pair {
        Ptr<Token> token;
        std::vector<Ptr<ShipPart>> parts;
        float best = 0.0f;
    };
    std::vector<Pair> pairs;
    for (Ptr<Token> const& token : tokens) {
        Pair pair{token, {}, 0.0f};
        // A token without a tile leaves the list of parts empty and is dropped with those that
        // have no candidate beside them.
        Ptr<ShipPart> const holder = token->GetParentPart();
        for (int d = 0; d < 4 && holder; ++d)
            if (Ptr<ShipPart> next = GetNeighbouringConnectedPart(holder.Get(), d); next && candidate(next.Get()))
                pair.parts.push_back(std::move(next));
        if (!pair.parts.empty())
            pairs.push_back(std::move(pair));
    }
    // Strongest best load first; equal pairs keep the token order.
    auto const rank = [&] {
        for (Pair& pair : pairs) {
            pair.best = 0.0f;
            for (Ptr<ShipPart> const& part : pair.parts)
                pair.best = std::max(pair.best, power(part.Get(), pair.token.Get()));
        }
        // Stable sorting keeps the choice between equal pairs the same on each run, as the
        // cell-order rule of these walks requires.
        std::stable_sort(pairs.begin(), pairs.end(), [](Pair const& a, Pair const& b) { return a.best > b.best; });
    };
    rank();
    float total = 0.0f;
    while (!pairs.empty()) {
        // Copied, not referenced, because the pair is erased from the list further down while its
        // choice is still in use.
        Pair const first = pairs.front();
        ShipPart* chosen = nullptr;
        float chosenPower = 0.0f;
        // The comparison is strict and starts at 0, so a tile that would give no power is not
        // chosen and does not enter used.
        for (Ptr<ShipPart> const& part : first.parts)
            if (float const p = power(part.Get(), first.token.Get()); p > chosenPower) {
                chosen = part.Get();
                chosenPower = p;
            }
        // The caller may pass in tiles taken by an earlier source; such a tile is not added to the
        // total a second time.
        if (chosen && !contains(used, chosen)) {
            used.push_back(chosen);
            total += chosenPower;
        }
        pairs.erase(pairs.begin());
        // Striking the chosen tile keeps two tokens from feeding it. The best values may drop as a
        // result, hence the new ranking. Each round removes at least the front pair, so the loop
        // ends.
        for (Pair& pair : pairs)
            pair.parts.erase(std::remove_if(pair.parts.begin(), pair.parts.end(),
                                            [chosen](Ptr<ShipPart> const& part) { return part.Get() == chosen; }),
                             pair.parts.end());
        pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [](Pair const& pair) { return pair.parts.empty(); }),
                    pairs.end());
        rank();
    }
    return total;
}

// Stops at the first match. Cells that yield no tile are passed over, so a ship without tiles
// answers false.
template <class Test>
bool Ship::anyTileUnderTest(Test test) const
{
    for (unsigned int i = 0; i < slots.size(); ++i)
        if (ShipPart* const part = tileUnderTest(slots[i].Get()); part && test(part))
            return true;
    return false;
}

// Each of these feeds only tiles joined to a token's tile, all of them cells' tiles under the
// tested-slot rule: without such a tile the tokens need not be listed.
float Ship::GetEnginePowerFromSolars(UsedParts& used)
{
    // Solar energy is matched with double engines only, each worth a flat 2 here whatever its
    // GetEnginePower says.
    auto const isDoubleEngine = [](ShipPart* part) { return IsOfNamedType(part, NamedType::EngineDouble); };
    if (!hasSolarEnergy(*this) || !anyTileUnderTest(isDoubleEngine))
        return 0.0f;
    return GetPowerFromTokens(
        used, isDoubleEngine, [&](ShipPart* part, Token*) { return isDoubleEngine(part) ? 2.0f : 0.0f; },
        GetTokenManager()->GetBatteryList(TokenBattery::SolarEnergy, nullptr, true));
}

float Ship::GetGunPowerFromSolars(UsedParts& used)
{
    auto const isSwitchedGun = [](ShipPart* part) {
        return IsOfNamedType(part, NamedType::GunDouble) || IsOfNamedType(part, NamedType::GunBidirect);
    };
    if (!hasSolarEnergy(*this) || !anyTileUnderTest(isSwitchedGun))
        return 0.0f;
    return GetPowerFromTokens(
        used, isSwitchedGun, [](ShipPart* part, Token*) { return part->GetGunPower(); },
        GetTokenManager()->GetBatteryList(TokenBattery::SolarEnergy, nullptr, true));
}

float Ship::GetCatapultPower(UsedParts& used)
{
    ShipPartType const* catapult = ShipPartTypeManager::GetNamedIfAny(NamedType::Catapult);
    auto const isCatapult = [](ShipPart* part) { return IsOfNamedType(part, NamedType::Catapult); };
    if (!catapult || !anyTileUnderTest(isCatapult))
        return 0.0f;
    // The tokens are those a catapult accepts in its normal state, and each can load only a
    // catapult joined to the tile it lies on.
    return GetPowerFromTokens(
        used, isCatapult, catapultPowerOf,
        GetTokenManager()->GetTokensList(catapult->GetAcceptedTokens(UseStateNormal), nullptr, true));
}

// The minimum counts engines that run unaided, the maximum adds solar and battery engines, and
// both are scaled by factor. One plain engine of 1 and one battery engine of 2, with a battery and
// no risk of loss, give 1 and 3. On return used also names the engines assumed to be powered.
std::pair<float, float> Ship::GetMultipleEnginesMinMaxWithPoweredParts(float factor, UsedParts& used)
{
    // Solar energy goes first and records its engines in used, so the walk below neither counts
    // them again nor spends batteries on them.
    float const solar = GetEnginePowerFromSolars(used);
    float whole = 0.0f;
    float fractional = 0.0f;
    std::vector<ShipPart*> batteryCandidates;
    for (unsigned int i = 0; i < slots.size(); ++i) {
        ShipPart* const part = slots[i] ? slots[i]->HeldPart() : nullptr;
        if (!part || contains(used, part))
            continue;
        if (isEnergyPowered(part)) {
            batteryCandidates.push_back(part);
            continue;
        }
        float const p = part->GetEnginePower();
        (std::trunc(p * (1.0f - part->loosingProbability)) >= 1.0f ? whole : fractional) += p;
    }
    // A battery on a tile the flight AI may lose is not counted at all.
    float n = 0.0f;
    GetTokenManager()->ForEachToken(nullptr, true, [&n](Token const& token, ShipPart*) {
        if (!isBattery(token, TokenBattery::NormalBattery))
            return;
        ShipPart const* const holder = ShipTokenManager::PartOf(token);
        // Truncating at each step keeps n whole: from 3, a battery at risk 0.1 gives 3.9 and so 3
        // again, while one at no risk gives 4.
        n = std::trunc(n + 1.0f - (holder ? holder->loosingProbability : 0.0f));
    });
    // The techie adds the use of one more battery, but only if there is at least one to begin
    // with.
    if (n >= 1.0f && hasTechie(*this))
        n += 1.0f;
    // With fewer batteries than engines, the strongest engines get them.
    std::stable_sort(batteryCandidates.begin(), batteryCandidates.end(),
                     [](ShipPart* a, ShipPart* b) { return a->GetEnginePower() > b->GetEnginePower(); });
    float battery = 0.0f;
    for (size_t i = 0; i < batteryCandidates.size() && float(i) < n; ++i) {
        ShipPart* const part = batteryCandidates[i];
        used.push_back(part);
        battery += part->GetEnginePower() * (1.0f - part->loosingProbability);
    }
    float minimum = (fractional + whole) * factor;
    float maximum = minimum + battery * factor + solar * factor;
    // Unaided engines of at least 1 earn the bonus at both ends. Otherwise it depends on powering
    // something, so only the maximum can gain, and on batteries alone there must be at least
    // factor of them.
    if (float const bonus = alienBonus(*this, TokenCrew::BrownAlien); bonus > 0.0f) {
        if (whole > 0.0f) {
            minimum += bonus * factor;
            maximum += bonus * factor;
        } else if ((battery > 0.0f && n >= factor) || solar > 0.0f) {
            maximum += bonus * factor;
        }
    }
    return {minimum, maximum};
}

std::pair<float, float> Ship::GetMultipleEnginesMinMax(float factor)
{
    UsedParts used;
    return GetMultipleEnginesMinMaxWithPoweredParts(factor, used);
}

std::pair<int32_t, int32_t> Ship::GetEnginesMinMax()
{
    auto const [minimum, maximum] = GetMultipleEnginesMinMax(1.0f);
    // Both ends are cut toward zero, so 3.5 becomes 3.
    return {int32_t(minimum), int32_t(maximum)};
}

std::pair<float, float> Ship::GetCannonsMinMax()
{
    UsedParts used;
    // Solar guns and catapults claim their tiles in used before the walk, which keeps those tiles
    // out of the battery candidates.
    float const solar = GetGunPowerFromSolars(used);
    float const catapults = GetCatapultPower(used);
    float fixedPower = 0.0f;
    std::vector<float> batteryCandidates;
    ShipPartType const* const catapult = ShipPartTypeManager::GetNamedIfAny(NamedType::Catapult);
    for (unsigned int i = 0; i < slots.size(); ++i) {
        ShipPart* const part = slots[i] ? slots[i]->HeldPart() : nullptr;
        // Catapults are left out even when unloaded, as their power came from GetCatapultPower.
        // The null test on catapult matters: without it a tile with no type would compare equal to
        // a missing catapult type and be skipped.
        if (!part || contains(used, part) || (catapult && part->getType(false) == catapult))
            continue;
        if (isEnergyPowered(part))
            batteryCandidates.push_back(part->GetGunPower());
        else
            fixedPower += part->GetGunPower();
    }
    int32_t n = GetUsableBatteryCount();
    if (n >= 1 && hasTechie(*this))
        ++n;
    std::sort(batteryCandidates.begin(), batteryCandidates.end(), std::greater<float>());
    float battery = 0.0f;
    for (size_t i = 0; i < batteryCandidates.size() && int32_t(i) < n; ++i)
        battery += batteryCandidates[i];
    // The minimum leaves out whatever needs a token. With an unaided gun of 1.5, a battery gun of
    // 2, one battery and a bonus of 2, the ends are 3.5 and 5.5; without the unaided gun the
    // minimum stays 0, bonus or not.
    float minimum = fixedPower;
    float maximum = catapults + solar + fixedPower + battery;
    float const bonus = alienBonus(*this, TokenCrew::PurpleAlien);
    if (minimum > 0.0f)
        minimum += bonus;
    if (maximum > 0.0f)
        maximum += bonus;
    return {minimum, maximum};
}

}  // namespace KQ
