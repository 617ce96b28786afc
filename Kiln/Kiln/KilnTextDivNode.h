// A span of markup ("div" or "font") with its own colour, font or distance-field look.
#ifndef KILN_TEXT_DIV_NODE_H
#define KILN_TEXT_DIV_NODE_H

#include "Kiln/KilnFontSimple.h"
#include "Kiln/KilnTextNode.h"

#include <cstdint>

namespace Kiln {
namespace text {

class DivNode : public Node {
public:
    DivNode();
    ~DivNode() override;

    // One markup attribute (name without regard to case); unknown names are ignored. A font
    // name is looked up through the resource manager at once.
    void SetAttribute(const char* name, const char* value);
    void SetColor(CIwColour color);

    void Draw(Renderer* renderer, CIwColour baseColor, unsigned int glyphLimit) override;

protected:
    void _Resize(Aligner& aligner) override;

private:
    CIwColour _color{255, 255, 255, 255};
    Ptr<FontSimple> _font;
    bool _hasColor = false;
    float _sdfOutlineColor[4] = {0, 0, 0, 0};
    float _sdfWeight = 0.5f;
    float _sdfContrast = 0.5f;
    float _sdfOutlineWidth = 0;
    float _sdfOutlineContrast = 0.5f;
    bool _hasOutlineColor = false;
    bool _hasWeight = false;
    bool _hasContrast = false;
    bool _hasOutlineWidth = false;
    bool _hasOutlineContrast = false;
    int32_t _fontSize2Scale = 32;
};

}  // namespace text
}  // namespace Kiln

#endif
