/*
 * Defines the class name and the destructor of DataEvent.
 */
#include "Kiln/KilnDataEvent.h"

namespace Kiln {

KILN_DEFINE_CLASS_NAME(DataEvent, "DataEvent");

DataEvent::~DataEvent() = default;

}  // namespace Kiln
