// Per-node serialization of the configuration tree: a scalar transfers its value in its
// current type, a mapping its entries, a sequence its elements.
#include "Kiln/KilnConfig.h"

#include "Kiln/Serialization/KilnSerializer.h"

#include <new>

namespace Kiln {

ConfigScalar::ConfigScalar(Serializer& serializer, Type scalarType) : Config(scalarType)
{
    if (type == TYPE_STRING)
        new (&value.text) String();
    Serialize(serializer);
}

SerializationResult ConfigScalar::Serialize(Serializer& s)
{
    SerializationFormatter& f = *s.formatter;
    switch (type) {
    case TYPE_STRING:
        return Serializable<String>::Serialize(value.text, s);
    case TYPE_BOOL:
        return f.Transfer(value.b, s.writing);
    case TYPE_INT:
        return f.Transfer(value.i, s.writing);
    case TYPE_UINT:
        return f.Transfer(value.u, s.writing);
    case TYPE_LLINT:
        return f.Transfer(value.ll, s.writing);
    case TYPE_ULLINT:
        return f.Transfer(value.ull, s.writing);
    case TYPE_FLOAT:
        return f.Transfer(value.f, s.writing);
    case TYPE_DOUBLE:
        return f.Transfer(value.d, s.writing);
    default:
        return SERIALIZATION_OK;
    }
}

SerializationResult ConfigMapping::Serialize(Serializer& s)
{
    if (s.writing)
        return Serializable<Map>::Serialize(nodes, s);
    // Read as the sorted-map form does, except that an entry without a node is not kept.
    int count = 0;
    if (SerializationResult r = detail::TransferCount(count, s))
        return r;
    nodes.clear();
    for (int i = 0; i < count; ++i) {
        String key;
        if (SerializationResult r = Serializable<String>::Serialize(key, s))
            return r;
        Ptr<Config> child;
        if (SerializationResult r = s.formatter->Transfer(child, false))
            return r;
        if (child)
            nodes.insert_or_assign(std::move(key), std::move(child));
    }
    return SERIALIZATION_OK;
}

SerializationResult ConfigSequence::Serialize(Serializer& s)
{
    if (s.writing)
        return SerializableSTLContainerReserve::Serialize(nodes, s);
    // Read as the reserving container form does, except that a missing element is dropped.
    SerializationFormatter& f = *s.formatter;
    f.OpenMapping(nullptr);
    int count = 0;
    if (SerializationResult r = detail::TransferSizeSection("size", count, s))
        return r;
    nodes.clear();
    nodes.reserve(detail::ReservationFor(count, s));
    f.OpenSequence("items");
    for (int i = 0; i < count; ++i) {
        Ptr<Config> child;
        if (SerializationResult r = f.Transfer(child, false))
            return r;
        if (child)
            nodes.push_back(std::move(child));
        f.DelimSequence();
    }
    f.CloseSequence();
    f.CloseMapping();
    return SERIALIZATION_OK;
}

}  // namespace Kiln
