// Kiln::Serializer and the serializers of strings and containers that every class uses
// for its fields.
//
// A class becomes serializable by giving it one operation that both writes and reads:
//
//     Kiln::SerializationResult Serialize(Kiln::Serializer& s);
//
// It walks its fields in a fixed order: OpenSection(key), the transfer, CloseSection(key),
// and DelimMapping() between two fields, returning the first non-zero result. Fields added
// in a later format version are guarded by `s.version >= N` in both directions.
#ifndef KILN_SERIALIZER_H
#define KILN_SERIALIZER_H

#include "Kiln/KilnString.h"
#include "Kiln/Serialization/KilnBinaryBufferFormatter.h"
#include "Kiln/Serialization/KilnSerializationFormatter.h"
#include "Kiln/Serialization/KilnSerializationResult.h"

#include <cstdint>
#include <type_traits>
#include <utility>

namespace Kiln {

class NetMessageObject;

// A plain value made on the stack by whoever writes or reads.
//
// Fields go through its calls below rather than through the formatter's own: over a
// Kiln::BinaryBufferFormatter (the event logs) they then cost no virtual call, since that
// formatter's structure calls do nothing and its values are plain bytes.
class Serializer {
public:
    explicit Serializer(SerializationFormatter* formatter) : formatter(formatter) {}
    explicit Serializer(BinaryBufferFormatter* formatter) : formatter(formatter), buffer(formatter) {}

    // A value of a built-in type, or a configuration tree, in the serializer's direction.
    template <class T>
    KILN_INLINE SerializationResult Transfer(T& value)
    {
        return buffer ? buffer->Value(value, writing) : formatter->Transfer(value, writing);
    }
    SerializationResult OpenSection(char const* key) { return buffer ? SERIALIZATION_OK : formatter->OpenSection(key); }
    SerializationResult CloseSection(char const* key)
    {
        return buffer ? SERIALIZATION_OK : formatter->CloseSection(key);
    }
    SerializationResult OpenSequence(char const* key)
    {
        return buffer ? SERIALIZATION_OK : formatter->OpenSequence(key);
    }
    SerializationResult CloseSequence() { return buffer ? SERIALIZATION_OK : formatter->CloseSequence(); }
    SerializationResult DelimSequence() { return buffer ? SERIALIZATION_OK : formatter->DelimSequence(); }
    SerializationResult OpenMapping(char const* key) { return buffer ? SERIALIZATION_OK : formatter->OpenMapping(key); }
    SerializationResult CloseMapping() { return buffer ? SERIALIZATION_OK : formatter->CloseMapping(); }
    SerializationResult DelimMapping() { return buffer ? SERIALIZATION_OK : formatter->DelimMapping(); }
    SerializationResult ExtraText(char const* text) { return buffer ? SERIALIZATION_OK : formatter->ExtraText(text); }

    // Not owned; outlives the serializer.
    SerializationFormatter* const formatter;
    // The same formatter when it is the buffer formatter, else null.
    BinaryBufferFormatter* const buffer = nullptr;
    // Format version of the data being written or read.
    int32_t version = 0;
    // Direction of every transfer: true while writing.
    bool writing = false;
    // Handed by event-reading code to the event factory.
    int32_t appId = 0;
    // When set, message-object vectors write only their flagged objects.
    bool filterFlagged = false;
};

// Serializers of types that cannot carry a Serialize of their own.
template <class T>
struct Serializable;

// A mapping with the sections "length" and "value"; the bytes travel unchanged.
template <>
struct Serializable<String> {
    static SerializationResult Serialize(String& value, Serializer& s);
};

namespace detail {

template <class T>
struct IsConfigHandle : std::false_type {
};
template <>
struct IsConfigHandle<Ptr<Config>> : std::true_type {
};

template <class C>
concept SortedMap = requires
{
    typename C::key_type;
    typename C::mapped_type;
    typename C::key_compare;
};

template <class C>
concept SortedSet = requires
{
    typename C::key_type;
    typename C::key_compare;
}
&&!SortedMap<C>;

// One element of a container: numbers through the formatter, strings through their
// serializer, configuration trees as one value, everything else through its own Serialize.
template <class T>
KILN_INLINE SerializationResult SerializeElement(T& element, Serializer& s)
{
    if constexpr (std::is_same_v<T, String>)
        return Serializable<String>::Serialize(element, s);
    else if constexpr (std::is_arithmetic_v<T> || IsConfigHandle<T>::value)
        return s.Transfer(element);
    else
        return element.Serialize(s);
}

// Writing never changes the value, but the transfers take it by reference.
template <class T>
SerializationResult WriteElement(T const& element, Serializer& s)
{
    if constexpr (std::is_arithmetic_v<T>) {
        T copy = element;
        return s.Transfer(copy);
    } else {
        return SerializeElement(const_cast<T&>(element), s);
    }
}

// Reservation is only a hint: a claimed count is not trusted beyond the bytes that are
// still to be read, so damaged data cannot make the reader allocate for it.
inline unsigned int ReservationFor(int count, Serializer& s)
{
    unsigned int const remaining = s.buffer ? s.buffer->GetRemainingRawSize() : s.formatter->GetRemainingRawSize();
    unsigned int const wanted = static_cast<unsigned int>(count);
    return wanted < remaining ? wanted : remaining;
}

// The count of the count-and-elements forms: written and read as an int, checked both ways.
inline SerializationResult TransferCount(int& count, Serializer& s)
{
    if (s.writing) {
        if (SerializationResult r = IsValidSize(count, 0, kMaxSerializedSize))
            return r;
        return s.Transfer(count);
    }
    if (SerializationResult r = s.Transfer(count))
        return r;
    return IsValidSize(count, 0, kMaxSerializedSize);
}

// The sized header of a string or a collection: its count in a section of its own ("length"
// of a string, "size" of a collection), checked against the limit both ways.
inline SerializationResult TransferSizeSection(char const* section, int& count, Serializer& s)
{
    if (s.writing)
        if (SerializationResult r = IsValidSize(count, 0, kMaxSerializedSize))
            return r;
    if (SerializationResult r = s.OpenSection(section))
        return r;
    if (SerializationResult r = s.Transfer(count))
        return r;
    if (SerializationResult r = s.CloseSection(section))
        return r;
    return s.writing ? SERIALIZATION_OK : IsValidSize(count, 0, kMaxSerializedSize);
}

template <class C>
SerializationResult SerializeCountAndElements(C& container, Serializer& s)
{
    int count = static_cast<int>(container.size());
    if (s.writing && container.size() > static_cast<std::size_t>(kMaxSerializedSize))
        return SERIALIZATION_OUT_OF_RANGE;
    if (SerializationResult r = TransferCount(count, s))
        return r;
    if (s.writing) {
        for (auto it = container.begin(); it != container.end(); ++it)
            if (SerializationResult r = WriteElement<typename C::value_type>(*it, s))
                return r;
        return SERIALIZATION_OK;
    }
    container.clear();
    for (int i = 0; i < count; ++i) {
        typename C::value_type element{};
        if (SerializationResult r = SerializeElement(element, s))
            return r;
        container.push_back(std::move(element));
    }
    return SERIALIZATION_OK;
}

}  // namespace detail

// Vectors and byte strings: a mapping with the section "size", then the sequence "items".
struct SerializableSTLContainerReserve {
    template <class C>
    static SerializationResult Serialize(C& container, Serializer& s)
    {
        s.OpenMapping(nullptr);
        if (s.writing) {
            if (container.size() > static_cast<std::size_t>(kMaxSerializedSize))
                return SERIALIZATION_OUT_OF_RANGE;
            int count = static_cast<int>(container.size());
            if (SerializationResult r = detail::TransferSizeSection("size", count, s))
                return r;
            s.DelimMapping();
            s.OpenSequence("items");
            int index = 0;
            // Through value_type: the elements of a vector of bool are proxies.
            for (auto it = container.begin(); it != container.end(); ++it) {
                if (index++ > 0)
                    s.DelimSequence();
                if (SerializationResult r = detail::WriteElement<typename C::value_type>(*it, s))
                    return r;
            }
            s.CloseSequence();
            s.CloseMapping();
            return SERIALIZATION_OK;
        }
        int count = 0;
        if (SerializationResult r = detail::TransferSizeSection("size", count, s))
            return r;
        container.clear();
        container.reserve(detail::ReservationFor(count, s));
        s.OpenSequence("items");
        for (int i = 0; i < count; ++i) {
            typename C::value_type element{};
            if (SerializationResult r = detail::SerializeElement(element, s))
                return r;
            container.push_back(std::move(element));
            s.DelimSequence();
        }
        s.CloseSequence();
        s.CloseMapping();
        return SERIALIZATION_OK;
    }
};

// Lists: a 32-bit count, then the elements; no structure calls.
struct SerializableSTLContainerNoReserve {
    template <class C>
    static SerializationResult Serialize(C& container, Serializer& s)
    {
        return detail::SerializeCountAndElements(container, s);
    }
};

// Sorted maps: a 32-bit count, then key and value of each entry in the map's order. A key
// read twice keeps the later value.
template <detail::SortedMap M>
struct Serializable<M> {
    static SerializationResult Serialize(M& map, Serializer& s)
    {
        if (s.writing && map.size() > static_cast<std::size_t>(kMaxSerializedSize))
            return SERIALIZATION_OUT_OF_RANGE;
        int count = static_cast<int>(map.size());
        if (SerializationResult r = detail::TransferCount(count, s))
            return r;
        if (s.writing) {
            for (auto const& entry : map) {
                if (SerializationResult r = detail::WriteElement<typename M::key_type>(entry.first, s))
                    return r;
                if (SerializationResult r = detail::WriteElement<typename M::mapped_type>(entry.second, s))
                    return r;
            }
            return SERIALIZATION_OK;
        }
        map.clear();
        for (int i = 0; i < count; ++i) {
            typename M::key_type key{};
            if (SerializationResult r = detail::SerializeElement(key, s))
                return r;
            typename M::mapped_type value{};
            if (SerializationResult r = detail::SerializeElement(value, s))
                return r;
            map.insert_or_assign(std::move(key), std::move(value));
        }
        return SERIALIZATION_OK;
    }
};

// Sorted sets: a 32-bit count, then the elements in the set's order.
template <detail::SortedSet S>
struct Serializable<S> {
    static SerializationResult Serialize(S& set, Serializer& s)
    {
        if (s.writing && set.size() > static_cast<std::size_t>(kMaxSerializedSize))
            return SERIALIZATION_OUT_OF_RANGE;
        int count = static_cast<int>(set.size());
        if (SerializationResult r = detail::TransferCount(count, s))
            return r;
        if (s.writing) {
            for (auto const& element : set)
                if (SerializationResult r = detail::WriteElement<typename S::key_type>(element, s))
                    return r;
            return SERIALIZATION_OK;
        }
        set.clear();
        for (int i = 0; i < count; ++i) {
            typename S::key_type element{};
            if (SerializationResult r = detail::SerializeElement(element, s))
                return r;
            set.insert(std::move(element));
        }
        return SERIALIZATION_OK;
    }
};

// A vector of message objects, each item a mapping of its wire name ("messageId") and its
// data ("object"); reading makes each object through the message factory and skips the
// items whose name the factory does not know.
struct SerializableNetMessageObjectsVector {
    static SerializationResult Serialize(
        std::vector<Ptr<NetMessageObject>, std::allocator<Ptr<NetMessageObject>>>& objects, Serializer& s);
};

}  // namespace Kiln

#endif
