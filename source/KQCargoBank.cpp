#include "KQCargoBank.h"

#include <cstring>

namespace KQ {

KILN_DEFINE_CLASS_NAME(CargoBank, "CargoBank");

const char* const CargoBank::kPanel = "common/window_panel.png";

CargoBank::CargoBank()
{
    // The goods lie in rows the player can read at a glance.
    SetArranged(true);
    // The grid knows the tokens' size: a full bank lays them in rows, not over each other.
    SetBasicVariables(kTokenSize, kTokenSize, false);
    // The game's dark panel, its corners kept at any size.
    SetBgType(BG_9PATCH);
    SetTexture(kPanel);
    Set9PatchUV(0.25f, 0.75f, 0.25f, 0.75f);
    SetBgColor(kIdleTint);
}

CargoBank::~CargoBank() = default;

void CargoBank::LoadTokens(const std::vector<TokenType>& types)
{
    RemoveAllTokens();
    for (TokenType const& type : types) {
        Ptr<Token> const token = type.CreateToken();
        if (token)
            putNew(token);
    }
}

void CargoBank::LoadCargo(const char* cargo)
{
    RemoveAllTokens();
    if (!cargo)
        return;
    static const char kLetters[] = "bgyr";
    for (const char* pair = cargo; pair[0] && pair[1]; pair += 2) {
        const char* const letter = std::strchr(kLetters, pair[0]);
        int const count = pair[1] - '0';
        if (!letter || count < 1 || count > 9)
            continue;
        auto const colour = TokenCargo::CargoType(TokenCargo::Blue + (letter - kLetters));
        for (int i = 0; i < count; ++i)
            putNew(new TokenCargo(colour));
    }
}

void CargoBank::putNew(const Ptr<Token>& token)
{
    SetTokenSize(token.Get());
    token->SetDrawLayer(GetDrawLayer() + 1);
    token->SetAnimLayer(GetAnimLayer() + 1);
    PutToken(token.Get());
}

void CargoBank::SetTokenSize(Token* token) const
{
    if (!token)
        return;
    if (token->kind == Token::Battery)
        token->SetSize(kBatteryWidth, kBatteryHeight);
    else
        token->SetSize(kTokenSize, kTokenSize);
}

}  // namespace KQ
