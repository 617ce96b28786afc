// A change announced by a data provider to its listeners. Each concrete event class has
// its own CLASS_NAME; listeners tell events apart with Is(SomeEvent::CLASS_NAME).
#ifndef KILN_DATA_EVENT_H
#define KILN_DATA_EVENT_H

#include "Kiln/KilnClassName.h"
#include "Kiln/KilnRefCount.h"

namespace Kiln {

class DataEvent : public RefCount {
public:
    DataEvent() = default;
    ~DataEvent() override;

    KILN_CLASS_NAME_ROOT()
};

}  // namespace Kiln

#endif
