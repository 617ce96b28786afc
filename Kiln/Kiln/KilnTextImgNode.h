// An image that flows with the text like one character: sized from its texture or to a
// height, padded left and right, aligned against the line and tinted.
#ifndef KILN_TEXT_IMG_NODE_H
#define KILN_TEXT_IMG_NODE_H

#include "Kiln/KilnFontSimple.h"
#include "Kiln/KilnTextAligner.h"
#include "Kiln/KilnTextNode.h"

#include <cstdint>

namespace Kiln {

class Texture;

namespace text {

class ImgNode : public Node {
public:
    enum ColorMode { COLOR_WHITE = 0, COLOR_INHERIT = 1, COLOR_OWN = 2 };
    // `_imgHeight` that takes the font's baseline distance.
    static constexpr int32_t kHeightFit = -1;

    // Takes the next source position.
    explicit ImgNode(unsigned int& counter);
    ~ImgNode() override;

    // One markup attribute (name without regard to case); unknown names are ignored. A
    // texture name is looked up through the resource manager at once.
    void SetAttribute(const char* name, const char* value);
    // A texture that is null or not valid leaves the image without one: it takes no space.
    void SetTexture(const Ptr<Texture>& texture);

    void Draw(Renderer* renderer, CIwColour baseColor, unsigned int glyphLimit) override;

    const Symbol& GetSymbol() const { return _symbol; }

protected:
    void _Resize(Aligner& aligner) override;
    void _FinalPass(Aligner& aligner) override;

private:
    Glyph _glyph;
    bool _noDistanceField = false;
    Symbol _symbol;
    int32_t _vAlign = 0;
    int32_t _colorMode = COLOR_WHITE;
    CIwColour _color{255, 255, 255, 255};
    int32_t _imgHeight = 0;
    int32_t _paddingLeft = 0;
    int32_t _paddingRight = 0;
    int32_t _paddingLeftPercent = 0;
    int32_t _paddingRightPercent = 0;
};

}  // namespace text
}  // namespace Kiln

#endif
