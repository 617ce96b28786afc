// What the cargo aboard is worth, how an offered load would be stowed and what it would
// add, and whether the ship can pay a junkyard's price.
#include "KQShip.h"
#include "KQShipPartKinds.h"
#include "KQShipTokenManager.h"

#include <cmath>

namespace KQ {

namespace {

// Blue, green, yellow, red; a Merchant sells yellow and red for one more.
int cargoTokenValue(TokenCargo::CargoType colour, bool merchant)
{
    // A colour outside the four falls to the default and is worth 0, so AnyCargo can be passed in
    // without adding value.
    switch (colour) {
    case TokenCargo::Blue:
        return 1;
    case TokenCargo::Green:
        return 2;
    case TokenCargo::Yellow:
        return merchant ? 4 : 3;
    case TokenCargo::Red:
        return merchant ? 5 : 4;
    default:
        return 0;
    }
}

// The kind is checked before the cast, so a token that is not cargo gives AnyCargo instead of
// being read as the wrong class.
TokenCargo::CargoType colourOf(Token const& token)
{
    return token.kind == Token::Cargo ? static_cast<TokenCargo const&>(token).cargoType : TokenCargo::AnyCargo;
}

// Guards the five-entry arrays below, which are indexed by the colour itself; testLoadingCargo
// relies on Blue to Red being 1 to 4.
bool isCargoColour(int colour)
{
    return colour >= TokenCargo::Blue && colour <= TokenCargo::Red;
}

}  // namespace

int Ship::GetLoadedCargoPrice() const
{
    return loadedCargoPrice(HasAlien(TokenCrew::CyanAlien, TokenCrew::Merchant, true));
}

int Ship::loadedCargoPrice(bool merchant) const
{
    int value = 0;
    // Two yellow cubes and a red one add 3 + 3 + 4 = 10, or 4 + 4 + 5 = 13 with a Merchant.
    GetTokenManager()->ForEachToken(nullptr, true, [&value, merchant](Token const& token, ShipPart*) {
        if (token.kind == Token::Cargo)
            value += cargoTokenValue(colourOf(token), merchant);
    });
    return value;
}

std::vector<float> Ship::TestLoadingCargo(float blue, float green, float yellow, float red) const
{
    float const offer[4] = {blue, green, yellow, red};
    float kept[4];
    testLoadingCargo(offer, kept);
    return {kept[0], kept[1], kept[2], kept[3]};
}

// Fills kept in the order blue, green, yellow, red. The cubes aboard are pooled with the offer, so
// they compete for room as if they were loaded again.
void Ship::testLoadingCargo(float const offer[4], float kept[4]) const
{
    float amounts[5] = {0.0f, offer[0], offer[1], offer[2], offer[3]};
    GetTokenManager()->ForEachToken(nullptr, true, [&amounts](Token const& token, ShipPart*) {
        if (token.kind == Token::Cargo && isCargoColour(colourOf(token)))
            amounts[colourOf(token)] += 1.0f;
    });
    float normal = 0.0f, special = 0.0f;
    for (unsigned int i = 0; i < slots.size(); ++i) {
        ShipPart const* const part = slots[i] ? slots[i]->HeldPart() : nullptr;
        ShipPartType const* const type = part ? part->getType(false) : nullptr;
        if (!type || !type->IsCargoType())
            continue;
        auto const* const hold = dynamic_cast<ShipPartCargo const*>(part);
        if (!hold)
            continue;
        // The flight AI's loss estimate makes both capacities expected values.
        normal += float(hold->GetMaxCargo()) - part->loosingProbability;
        special += float(hold->GetMaxCargoSpec()) - part->loosingProbability;
    }
    auto const smaller = [](float x, float z) { return x < z ? x : z; };
    // The most valuable colour first: red only in special holds, the rest anywhere.
    float const r = smaller(special, amounts[TokenCargo::Red]);
    // Special places that red leaves over become ordinary room. With 3 normal and 2 special places
    // and amounts of red 1, yellow 2, green 1 and blue 4, room starts at 3 + 1 = 4 and kept ends
    // as blue 1, green 1, yellow 2, red 1.
    float room = normal + (special - r);
    float const y = smaller(room, amounts[TokenCargo::Yellow]);
    room -= y;
    float const g = smaller(room, amounts[TokenCargo::Green]);
    room -= g;
    float const b = smaller(room, amounts[TokenCargo::Blue]);
    kept[0] = b;
    kept[1] = g;
    kept[2] = y;
    kept[3] = r;
}

// The tested stowing already includes what is aboard, so its present price is subtracted at the
// end. The gain can be negative when the expected room is too small for the present cargo.
int Ship::GetGainByLoadingCargo(int blue, int green, int yellow, int red) const
{
    bool const merchant = HasAlien(TokenCrew::CyanAlien, TokenCrew::Merchant, true);
    int const now = loadedCargoPrice(merchant);
    float const offer[4] = {float(blue), float(green), float(yellow), float(red)};
    float kept[4];
    testLoadingCargo(offer, kept);
    // Each step in single precision, truncated before the next, as the expected amounts may
    // be fractions.
    int v = int(std::trunc(kept[0]));
    // Keep the steps apart: kept amounts of 0.5 blue, 0.75 green and 0.5 yellow give 0, then 1,
    // then 2, while a single sum of 3.5 would truncate to 3.
    v = int(std::trunc(float(v) + 2.0f * kept[1]));
    v = int(std::trunc(float(v) + 3.0f * kept[2]));
    if (merchant)
        v = int(std::trunc(float(v) + kept[2]));
    v = int(std::trunc(float(v) + 4.0f * kept[3]));
    if (merchant)
        v = int(std::trunc(float(v) + kept[3]));
    return v - now;
}

int Ship::GetGainByLoadingCargo(char const* cargo) const
{
    int counts[5] = {0, 0, 0, 0, 0};
    // Whole pairs of a colour letter and a digit; the text ends where a pair would begin.
    for (char const* c = cargo; c && c[0] && c[1]; c += 2) {
        // One character holds the count, so larger amounts repeat the letter: "b9b3" offers twelve
        // blue cubes. A null or empty text offers nothing.
        int const count = c[1] - '0';
        switch (c[0]) {
        case 'b':
            counts[TokenCargo::Blue] += count;
            break;
        case 'g':
            counts[TokenCargo::Green] += count;
            break;
        case 'y':
            counts[TokenCargo::Yellow] += count;
            break;
        case 'r':
            counts[TokenCargo::Red] += count;
            break;
        default:
            break;
        }
    }
    return GetGainByLoadingCargo(counts[TokenCargo::Blue], counts[TokenCargo::Green], counts[TokenCargo::Yellow],
                                 counts[TokenCargo::Red]);
}

int Ship::GetGainByLoadingCargo(std::vector<TokenType> const& cargo) const
{
    int counts[5] = {0, 0, 0, 0, 0};
    for (TokenType const& type : cargo)
        if (type.kind == Token::Cargo && isCargoColour(type.cargoType))
            ++counts[type.cargoType];
    return GetGainByLoadingCargo(counts[TokenCargo::Blue], counts[TokenCargo::Green], counts[TokenCargo::Yellow],
                                 counts[TokenCargo::Red]);
}

bool Ship::IsAbleToPay(AdventureCardJunkyard::ExchangeValue const& price) const
{
    using Value = AdventureCardJunkyard::ExchangeValue;
    switch (price.type) {
    case Value::Batteries:
        // The price may carry either sign: 3 and -3 both ask for three batteries. Widening to 64
        // bits first keeps the absolute value of the lowest int representable.
        return int64_t(GetUsableBatteryCount()) >= std::llabs(int64_t(price.value));
    case Value::Crew:
        // Only the number of crew is compared, not their kinds.
        return GetCrewCount() >= TokenType::GetCrewTokenTypes(price.crew, true).size();
    case Value::Cargo: {
        // Red, yellow, green, blue, any colour; a cube pays its own colour first.
        int64_t demands[5] = {price.redCount, price.yellowCount, price.greenCount, price.blueCount, price.anyCount};
        for (Ptr<Token> const& token : GetTokenManager()->GetCargoList(nullptr, true)) {
            int own = -1;
            switch (colourOf(*token)) {
            case TokenCargo::Red:
                own = 0;
                break;
            case TokenCargo::Yellow:
                own = 1;
                break;
            case TokenCargo::Green:
                own = 2;
                break;
            case TokenCargo::Blue:
                own = 3;
                break;
            default:
                continue;
            }
            // A colour's own demand never drops below zero, because the surplus goes to the last
            // entry. For one red and one of any colour, two red cubes take both demands to 0; a
            // third takes the last to -1, which the check below accepts as overpaid.
            --demands[demands[own] >= 1 ? own : 4];
        }
        for (int64_t const demand : demands)
            if (demand > 0)
                return false;
        return true;
    }
    default:
        return true;
    }
}

bool Ship::IsAbleToPay(std::vector<AdventureCardJunkyard::ExchangeValue> const& prices) const
{
    // Each price is tested by itself against everything aboard. An empty list counts as payable.
    for (AdventureCardJunkyard::ExchangeValue const& price : prices)
        if (!IsAbleToPay(price))
            return false;
    return true;
}

}  // namespace KQ
