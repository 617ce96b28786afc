/*
 * Finds an item by linear search, reading the count once before the loop.
 */
#include "TEV/UI/TEVDataAdapter.h"

namespace TEV {

DataAdapter::~DataAdapter() = default;

int DataAdapter::GetIndexOfItemID(uint64_t id)
{
    const int n = GetCount();
    for (int i = 0; i < n; ++i)
        if (GetItemID(i) == id)
            return i;
    return -1;
}

}  // namespace TEV
