#include "Kiln/KilnTextNbspNode.h"

namespace Kiln {
namespace text {

NbspNode::NbspNode()
{
    _symbol.codepoint = 0xA0;
}

NbspNode::~NbspNode() = default;

void NbspNode::_Resize(Aligner& aligner)
{
    const FontSimple* font = aligner.GetFont();
    // It looks like a space; a font without one gives it nothing to be placed with.
    _symbol.glyph = font ? font->GetGlyph(' ') : nullptr;
    if (_symbol.glyph)
        aligner.PutSymbol(_symbol);
}

}  // namespace text
}  // namespace Kiln
