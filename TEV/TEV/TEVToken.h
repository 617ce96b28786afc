// A small game piece, a cube or a counter: a texture, or a flat quad in one of the token
// colours, drawn in the component's colour.
#ifndef TEV_TOKEN_H
#define TEV_TOKEN_H

#include "TEV/TEVComponent.h"

#include <cstdint>

namespace TEV {

class Token : public Component {
public:
    enum TokenColor : int32_t {
        TOKEN_WHITE = 0,
        TOKEN_YELLOW = 1,
        TOKEN_GREEN = 2,
        TOKEN_BLUE = 3,
        TOKEN_INDIGO = 4,
        TOKEN_RED = 5,
        TOKEN_PINK = 6,
        TOKEN_ORANGE = 7,
        TOKEN_BROWN = 8,
        TOKEN_GREY = 9,
        TOKEN_BLACK = 10,
    };
    static constexpr int kTokenColorCount = 11;

    // Blue, 50 x 50.
    Token();
    explicit Token(Kiln::Texture* texture);
    // A colour outside the table leaves the default white.
    explicit Token(TokenColor colour);
    ~Token() override;
    KILN_CLASS_NAME(Component)

    void DrawContent(DrawParams params) override;

    // A colour outside the table changes nothing.
    void SetTokenColor(TokenColor colour);
    void LoadBasics();
    Kiln::Texture* GetTexture() const { return texture.Get(); }
    // The table's colour, or null outside it.
    static const CIwColour* ColourOf(TokenColor colour);

private:
    Ptr<Kiln::Texture> texture;
};

}  // namespace TEV

#endif
