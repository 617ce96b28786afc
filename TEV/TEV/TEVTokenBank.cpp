/*
 * Keeps a pile of tokens in a vector that sets their order, while the same tokens hang under the
 * bank as children. Tokens enter through CreateTokens or PutTokenToIndex and leave through
 * TakeLastTokenNoRecountPosition, RemoveToken or RemoveAllTokens, which keep the vector, the
 * children and tokenCount in step. Placement is a separate stage: RecountPositions picks the grid
 * or the random spots, and the calls that skip it let a caller move several tokens and lay them
 * out once.
 */
#include "TEV/TEVTokenBank.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnRandom.h"
#include "Kiln/KilnTexture.h"

#include <algorithm>
#include <cmath>

namespace TEV {

KILN_DEFINE_CLASS_NAME(TokenBank, "TokenBank");

namespace {

constexpr float kBankTokenSide = 55.0f;

// The distance between two tokens along one axis: side by side when there is room,
// overlapping when there is not, never spread apart.
float tokenStep(float length, float side, int count)
{
    if (count <= 1)
        return 0.0f;
    // The first and last token touch the ends of the length: 10 tokens of side 55 on 300 get (300
    // - 55) / 9, about 27.2, and overlap, while 3 would get 122.5 and are held to 55.
    const float s = (length - side) / float(count - 1);
    if (s > side)
        return side;
    // A length no longer than one token still gives a step of 1, so the tokens do not lie exactly
    // on one another.
    return s > 0.0f ? s : 1.0f;
}

}  // namespace

TokenBank::TokenBank() : Area(BG_NONE) {}

TokenBank::TokenBank(Token::TokenColor colour) : Area(BG_NONE), tokenColor(colour) {}

TokenBank::TokenBank(Kiln::Texture* texture) : Area(BG_NONE), tokenTexture(texture) {}

TokenBank::~TokenBank()
{
    tokens.clear();
    tokenTexture = nullptr;
}

void TokenBank::SetTokenTexture(Kiln::Texture* texture)
{
    const Ptr<Kiln::Texture> held(texture);
    tokenTexture = held;
}

void TokenBank::SetBasicVariables(float width, float height, bool flag)
{
    tokenWidth = width;
    tokenHeight = height;
    basicFlag = flag;
}

void TokenBank::SetBasicVariables()
{
    tokenWidth = kBankTokenSide;
    tokenHeight = kBankTokenSide;
}

void TokenBank::SetPadding(float top, float left, float bottom, float right)
{
    paddingTop = top;
    paddingLeft = left;
    paddingBottom = bottom;
    paddingRight = right;
}

void TokenBank::SetBankSize(float width, float height)
{
    SetSize(width, height);
    RecountPositions();
}

void TokenBank::CreateTokens(int n)
{
    if (n <= 0)
        return;
    for (int i = 0; i < n; ++i) {
        const Ptr<Token> token = tokenTexture ? new Token(tokenTexture.Get()) : new Token(tokenColor);
        Add(Kiln::RefCountedPtr<Component>(token.Get()));
        tokens.push_back(token);
    }
    tokenCount += n;
    created += n;
    RecountPositions();
}

void TokenBank::leaveBank(Token* token)
{
    Component* parent = token->GetParent();
    if (parent && parent->Is(TokenBank::CLASS_NAME))
        static_cast<TokenBank*>(parent)->RemoveToken(token, false);
}

void TokenBank::PutTokenNoRecountPosition(Token* token)
{
    // For a token already in this bank, tokenCount is one too high once it has left: with 4
    // tokens, 4 is passed, 3 remain, and the clamp puts it at the end.
    PutTokenToIndex(token, tokenCount, false);
}

void TokenBank::PutToken(Token* token)
{
    PutTokenNoRecountPosition(token);
    RecountPositions();
}

void TokenBank::PutTokenToIndex(Token* token, int index, bool place)
{
    if (!token)
        return;
    // Held: leaving the other bank may drop its last reference.
    const Ptr<Token> held(token);
    leaveBank(token);
    Add(Kiln::RefCountedPtr<Component>(token));
    // Clamped only after leaveBank, which may have shortened this very vector.
    const size_t at = size_t(std::clamp(index, 0, int(tokens.size())));
    tokens.insert(tokens.begin() + long(at), held);
    ++tokenCount;
    if (place)
        RecountPositions();
}

Ptr<Token> TokenBank::TakeLastTokenNoRecountPosition()
{
    // The new token raises created, so it counts as taken once it is handed out.
    if (infinite && tokenCount == 0)
        CreateTokens(1);
    if (tokens.empty())
        return Ptr<Token>();
    // This reference keeps the token alive through pop_back and RemoveFromParent.
    Ptr<Token> token = tokens.back();
    tokens.pop_back();
    --tokenCount;
    token->RemoveFromParent();
    return token;
}

Ptr<Token> TokenBank::TakeToken()
{
    Ptr<Token> token = TakeLastTokenNoRecountPosition();
    // A random bank leaves the other tokens where they lie.
    if (token && arranged)
        RecountPositions();
    return token;
}

void TokenBank::DeleteTokens(int n)
{
    // An infinite bank makes a token for each turn once it is empty, so only n ends the loop
    // there.
    for (int i = 0; i < n; ++i) {
        const Ptr<Token> token = TakeLastTokenNoRecountPosition();
        if (!token)
            break;
        if (arranged)
            RecountPositions();
    }
}

void TokenBank::RemoveToken(Token* token, bool place)
{
    const int index = GetIndexOfToken(token);
    if (index < 0)
        return;
    const Ptr<Token> held = tokens[size_t(index)];
    tokens.erase(tokens.begin() + index);
    --tokenCount;
    // A token that has since gone under another parent must stay there.
    if (held->GetParent() == this)
        held->RemoveFromParent();
    if (place)
        RecountPositions();
}

void TokenBank::RemoveAllTokens()
{
    // The created count stays as it is, so tokens removed here count as taken.
    RemoveAllChildren();
    tokens.clear();
    tokenCount = 0;
}

Token* TokenBank::GetToken(int index) const
{
    return index >= 0 && index < int(tokens.size()) ? tokens[size_t(index)].Get() : nullptr;
}

Token* TokenBank::GetLastToken() const
{
    return tokens.empty() ? nullptr : tokens.back().Get();
}

int TokenBank::GetIndexOfToken(const Token* token) const
{
    for (size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].Get() == token)
            return int(i);
    return -1;
}

void TokenBank::RecountPositions()
{
    if (tokens.empty())
        return;
    if (arranged)
        placeInGrid();
    else
        placeAtRandom();
}

void TokenBank::placeInGrid()
{
    const float areaWidth = GetWidth() - paddingLeft - paddingRight;
    const float areaHeight = GetHeight() - paddingTop - paddingBottom;
    const int n = int(tokens.size());
    if (!(areaWidth > 0.0f))
        return;
    int rows = 1;
    int columns = std::max(n, 1);
    if (tokenWidth > 0.0f && tokenHeight > 0.0f) {
        // Rows and columns grow together until the tokens fit: 12 tokens of 55 x 55 on 300 x 120
        // start at 2 x 5 = 10 and end at 3 rows by 6 columns, with steps of 32.5 down and 49
        // across. With at least one token the loop also lifts a zero count, so the division by
        // columns below is defined. A single line grows in columns alone.
        rows = singleLine ? 1 : std::max(int(areaHeight / tokenHeight), 0);
        columns = int(areaWidth / tokenWidth);
        while (rows * columns < n) {
            if (!singleLine)
                ++rows;
            ++columns;
        }
    }
    gridRows = rows;
    gridColumns = columns;
    const float columnStep = tokenStep(areaWidth, tokenWidth, columns);
    const float rowStep = tokenStep(areaHeight, tokenHeight, rows);
    for (int k = 0; k < n; ++k)
        tokens[size_t(k)]->SetPosition(paddingLeft + float(k % columns) * columnStep,
                                       paddingTop + float(k / columns) * rowStep);
}

void TokenBank::placeAtRandom()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    if (!game || game->beingDestroyed)
        return;
    // Where a token lies is a look, not a rule: the looks generator keeps the rules' draws
    // the same whatever the screen does.
    const Kiln::Random& random = game->GetLooksRandom();
    const float areaWidth = GetWidth() - paddingLeft - paddingRight;
    const float areaHeight = GetHeight() - paddingTop - paddingBottom;
    for (const Ptr<Token>& token : tokens) {
        // Averaging two draws per axis makes spots near the middle likelier than spots at the
        // edges.
        const float r1 = random.GetRand();
        const float r2 = random.GetRand();
        const float r3 = random.GetRand();
        const float r4 = random.GetRand();
        token->SetPosition(paddingLeft + tokenWidth / 2.0f + (r1 + r2) / 2.0f * (areaWidth - tokenWidth),
                           paddingTop + tokenHeight / 2.0f + (r3 + r4) / 2.0f * (areaHeight - tokenHeight));
    }
}

}  // namespace TEV
