// The pool of player colours of one setup screen: the colours held by its occupied slots,
// so that no two players of a game share one. Slots hand out red, blue, green and yellow.
#ifndef KQ_COLOR_MANAGER_H
#define KQ_COLOR_MANAGER_H

#include "Kiln/KilnUtils.h"

#include <set>
#include <vector>

namespace KQ {

class ColorManager {
public:
    // The first colour of the list, in list order, that is free; it becomes used. 0 and
    // nothing changes when the list is empty or every colour of it is taken.
    Kiln::Color AddColor(const std::vector<Kiln::Color>& preferred);
    // The first free colour in the order blue, red, yellow, green; 0 when all four are
    // taken. Marks nothing.
    Kiln::Color GetAvailableColor() const;
    // AddColor, or when every colour of the list is taken the first free one (marked used):
    // no two players of a game share a colour while one is free.
    Kiln::Color TakeColor(const std::vector<Kiln::Color>& preferred);
    bool IsColorAvailable(Kiln::Color color) const { return used.count(color) == 0; }
    // A colour the slots hand out: red, blue, green or yellow.
    static bool IsSlotColor(int color) { return color >= Kiln::COLOR_RED && color <= Kiln::COLOR_YELLOW; }

    std::set<Kiln::Color> used;
};

}  // namespace KQ

#endif
