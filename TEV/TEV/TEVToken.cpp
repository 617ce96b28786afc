/*
 * Builds a square game piece with a fixed side and draws it with its texture or, without one, as a
 * flat quad. The colour constructors go through SetTokenColor and the lookup table; the texture
 * constructor leaves the model colour alone.
 */
#include "TEV/TEVToken.h"

#include "Kiln/KilnTexture.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(Token, "Token");

namespace {

constexpr float kTokenSide = 50.0f;

// Indexed by the TokenColor value, so the rows must keep the order of the enum.
const CIwColour kTokenColours[Token::kTokenColorCount] = {
    {255, 255, 255, 255}, {255, 255, 0, 255},   {102, 205, 0, 255},   {24, 116, 205, 255},
    {75, 0, 130, 255},    {205, 0, 0, 255},     {232, 161, 176, 255}, {255, 127, 0, 255},
    {139, 90, 43, 255},   {127, 127, 127, 255}, {0, 0, 0, 255},
};

}  // namespace

const CIwColour* Token::ColourOf(TokenColor colour)
{
    const int index = int(colour);
    // Index 10 is the last row; 11 or a negative value gives null.
    return index >= 0 && index < kTokenColorCount ? &kTokenColours[index] : nullptr;
}

Token::Token()
{
    LoadBasics();
    SetTokenColor(TOKEN_BLUE);
}

Token::Token(Kiln::Texture* value) : texture(value)
{
    SetSize(kTokenSide, kTokenSide);
}

Token::Token(TokenColor colour)
{
    LoadBasics();
    SetTokenColor(colour);
}

Token::~Token()
{
    texture = nullptr;
}

void Token::LoadBasics()
{
    SetSize(kTokenSide, kTokenSide);
}

void Token::SetTokenColor(TokenColor colour)
{
    if (const CIwColour* c = ColourOf(colour))
        SetModelColour(*c);
}

void Token::DrawContent(DrawParams params)
{
    // Without a texture the quad is flat in the token's colour.
    DrawComponentTexture(params.renderer, texture.Get(), params.colour, params.highlightAlpha);
}

}  // namespace TEV
