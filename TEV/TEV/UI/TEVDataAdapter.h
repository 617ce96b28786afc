// The item source of a list view. Its owner raises the version whenever the items change;
// the view compares it with the value it saw last and re-reads the items only then. Ids
// identify items across changes, so an unchanged item keeps its component.
#ifndef TEV_UI_DATA_ADAPTER_H
#define TEV_UI_DATA_ADAPTER_H

#include "Kiln/KilnRefCount.h"

#include <cstdint>

namespace TEV {

class DataAdapter : public Kiln::RefCount {
public:
    ~DataAdapter() override;
    virtual int GetCount() const = 0;
    virtual uint64_t GetItemID(int index) const = 0;
    // The first item with the id, -1 when none.
    virtual int GetIndexOfItemID(uint64_t id);

    int version = 0;
};

}  // namespace TEV

#endif
