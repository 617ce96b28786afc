// One named field of a Serialize: the section, the transfer, the section's end.
#ifndef KILN_SERIALIZE_FIELD_H
#define KILN_SERIALIZE_FIELD_H

#include "Kiln/Serialization/KilnSerializer.h"

namespace Kiln {

// The first non-zero result of the three steps. Numbers go through the formatter,
// strings through their serializer, anything else through its own Serialize.
template <class T>
KILN_INLINE SerializationResult SerializeField(Serializer& s, const char* key, T& value)
{
    if (SerializationResult r = s.OpenSection(key))
        return r;
    if (SerializationResult r = detail::SerializeElement(value, s))
        return r;
    return s.CloseSection(key);
}

}  // namespace Kiln

#endif
