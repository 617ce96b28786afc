#include "KQCargoBank.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(CargoBank, "CargoBank");

CargoBank::CargoBank()
{
    // The goods lie in rows the player can read at a glance.
    SetArranged(true);
    SetBgType(BG_COLOR);
}

CargoBank::~CargoBank() = default;

void CargoBank::LoadTokens(const std::vector<TokenType>& types)
{
    RemoveAllTokens();
    for (TokenType const& type : types) {
        Ptr<Token> const token = type.CreateToken();
        if (!token)
            continue;
        SetTokenSize(token.Get());
        token->SetDrawLayer(GetDrawLayer() + 1);
        token->SetAnimLayer(GetAnimLayer() + 1);
        PutToken(token.Get());
    }
}

void CargoBank::SetTokenSize(Token* token) const
{
    if (token)
        token->SetSize(kTokenSize, kTokenSize);
}

}  // namespace KQ
