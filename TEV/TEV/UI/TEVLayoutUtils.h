// Free layout helpers of the UI folder.
#ifndef TEV_UI_LAYOUT_UTILS_H
#define TEV_UI_LAYOUT_UTILS_H

#include <vector>

namespace TEV {

class Component;

// Sets the components out in a grid of columns centred in the box (x, y, width, height),
// each row as high as the tallest component, each column as wide as its widest, and the
// last row centred on its own. A requested column count that does not fit (too few columns
// for the height, more than the width holds) is replaced by the mean of the fitting bounds.
// Null entries are skipped.
void ColumnLayout(const std::vector<Component*>& components, float x, float y, float width, float height,
                  float columnSpacing, float rowSpacing, int columns);

}  // namespace TEV

#endif
