// The engine's concrete text: owns the node tree of its string, rebuilds tree and layout
// only when the dirty flags ask for it, draws through the renderer with the text's colour,
// position and distance-field look, and maps between source positions and coordinates for
// text input. Main thread only.
#ifndef KILN_TEXT_SIMPLE_H
#define KILN_TEXT_SIMPLE_H

#include "Kiln/KilnTextBase.h"

#include <cstdint>
#include <vector>

namespace Kiln {

struct Symbol;

namespace text {
class Node;
}

class TextSimple : public TextBase {
public:
    TextSimple();
    ~TextSimple() override;

    void Draw(Renderer* renderer) override;
    // The source index of the letter boundary nearest to (x, y), in the space of GetTextX
    // and GetTextY.
    int GetCursorIndexByCoordinates(float x, float y) override;
    // Where a cursor standing before `index` is drawn: its x, its line's top and height.
    void GetCursorCoordinatesByIndex(int index, float& x, float& y, float& lineHeight) override;
    void RebuildIfNecessary() override;

    // Rebuilds what is dirty; null while no font was ever set.
    text::Node* GetRootNode();

private:
    // The symbols the cursor functions map between, and the line height of the layout.
    void _CollectSymbols(std::vector<Symbol*>& symbols, float& lineHeight);
    int32_t _LineOf(const Symbol& symbol, float lineHeight) const;
    float _EmptyLineX() const;

    Ptr<text::Node> _rootNode;
    // Whether the root is the one text node of a text without markup.
    bool _rootIsPlain = false;
};

}  // namespace Kiln

#endif
