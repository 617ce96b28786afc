#include "TEV/UI/TEVLayoutUtils.h"

#include "TEV/TEVComponent.h"

#include <algorithm>
#include <cmath>

namespace TEV {

namespace {

// The most columns the width rule offers.
constexpr int kMaxLayoutColumns = 64;

}  // namespace

void ColumnLayout(const std::vector<Component*>& all, float x, float y, float width, float height, float columnSpacing,
                  float rowSpacing, int columns)
{
    std::vector<Component*> list;
    list.reserve(all.size());
    for (Component* c : all)
        if (c)
            list.push_back(c);
    const int n = int(list.size());
    if (n < 1)
        return;
    float maxW = 0.0f;
    float maxH = 0.0f;
    for (Component* c : list) {
        maxW = std::max(maxW, c->GetWidth());
        maxH = std::max(maxH, c->GetHeight());
    }
    // Fewest columns that fit the height, most that fit the width; boxes with no height or
    // items with no width give counts of no meaning and stay within 1 .. 64.
    auto bounded = [](float v, int high) {
        if (!(v >= 1.0f))
            return 1;
        return v >= float(high) ? high : int(v);
    };
    const float rowsHeight = maxH * float(n) + float(n - 1) * rowSpacing;
    const int lo =
        bounded(height > 0.0f ? std::ceil(rowsHeight / height) : float(kMaxLayoutColumns), kMaxLayoutColumns);
    const int hi =
        bounded(maxW > 0.0f ? std::ceil((float(n - 1) * columnSpacing + width) / maxW) : float(kMaxLayoutColumns),
                kMaxLayoutColumns);
    if (columns < lo || columns > hi)
        columns = (lo + hi) / 2;
    columns = std::clamp(columns, 1, kMaxLayoutColumns);

    std::vector<float> columnWidths(size_t(columns), 0.0f);
    for (int k = 0; k < n; ++k)
        columnWidths[size_t(k % columns)] = std::max(columnWidths[size_t(k % columns)], list[size_t(k)]->GetWidth());
    float total = float(columns - 1) * columnSpacing;
    for (float w : columnWidths)
        total += w;
    const float startX = x + (width - total) / 2.0f;

    float rowY = y;
    float cx = startX;
    for (int k = 0; k < n; ++k) {
        const int column = k % columns;
        if (k > 0 && column == 0) {
            rowY += maxH + rowSpacing;
            cx = startX;
        }
        Component* c = list[size_t(k)];
        c->SetPosition(cx, rowY + (maxH - c->GetHeight()) / 2.0f);
        cx += columnWidths[size_t(column)] + columnSpacing;
    }
    // A last row that is not full is centred on its own.
    const int lastCount = n % columns;
    if (lastCount == 0)
        return;
    const float rowWidth = cx - startX - columnSpacing;
    float px = x + (width - rowWidth) / 2.0f;
    for (int k = n - lastCount; k < n; ++k) {
        Component* c = list[size_t(k)];
        c->SetPosition(px, c->GetY());
        px += columnWidths[size_t(k % columns)] + columnSpacing;
    }
}

}  // namespace TEV
