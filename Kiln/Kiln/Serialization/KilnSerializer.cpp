#include "Kiln/Serialization/KilnSerializer.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/Network/KilnMessageFactory.h"
#include "Kiln/Network/KilnNetMessageObject.h"

#include <vector>

namespace Kiln {

SerializationResult SerializationFormatter::Transfer(String&, bool)
{
    return SERIALIZATION_FORMATTER_FAILED;
}

SerializationResult SerializationFormatter::WriteChars(char const* chars, int count)
{
    for (int i = 0; i < count; ++i) {
        char c = chars[i];
        if (SerializationResult r = Transfer(c, true))
            return r;
    }
    return SERIALIZATION_OK;
}

SerializationResult SerializationFormatter::ExtraText(char const*)
{
    return SERIALIZATION_OK;
}

namespace {

SerializationResult WriteString(String& value, Serializer& s)
{
    int length = value.length();
    if (SerializationResult r = detail::TransferSizeSection("length", length, s))
        return r;
    s.DelimMapping();
    s.OpenSection("value");
    s.ExtraText("\"");
    if (SerializationResult r =
            s.buffer ? s.buffer->Chars(value.c_str(), length) : s.formatter->WriteChars(value.c_str(), length))
        return r;
    s.ExtraText("\"");
    s.CloseSection("value");
    s.CloseMapping();
    return SERIALIZATION_OK;
}

// Byte by byte into a text of its own, which grows only as bytes actually arrive: a
// damaged length cannot make the reader allocate for bytes that are not there, and a
// string whose bytes run out keeps its earlier value.
SerializationResult ReadStringBytes(String& value, int length, SerializationFormatter& f)
{
    String text;
    char chunk[1024];
    int filled = 0;
    for (int i = 0; i < length; ++i) {
        if (SerializationResult r = f.Transfer(chunk[filled], false))
            return r;
        if (++filled == static_cast<int>(sizeof chunk)) {
            text.Append(chunk, filled);
            filled = 0;
        }
    }
    if (filled > 0)
        text.Append(chunk, filled);
    value = std::move(text);
    return SERIALIZATION_OK;
}

SerializationResult ReadString(String& value, Serializer& s)
{
    SerializationFormatter& f = *s.formatter;
    int length = 0;
    if (SerializationResult r = detail::TransferSizeSection("length", length, s))
        return r;
    if (length < 1) {
        value.reset();
    } else if (s.buffer) {
        // The characters lie in memory as they are: one copy, no formatter call per byte.
        if (SerializationResult r = s.buffer->ReadChars(value, length))
            return r;
    } else if (f.IsStringSupport()) {
        if (SerializationResult r = f.OpenSection("value"))
            return r;
        if (SerializationResult r = f.Transfer(value, false))
            return r;
        if (SerializationResult r = f.CloseSection("value"))
            return r;
    } else {
        f.DelimMapping();
        f.OpenSection("value");
        f.ExtraText("\"");
        if (SerializationResult r = ReadStringBytes(value, length, f))
            return r;
        f.ExtraText("\"");
        f.CloseSection("value");
    }
    s.CloseMapping();
    return SERIALIZATION_OK;
}

}  // namespace

SerializationResult Serializable<String>::Serialize(String& value, Serializer& s)
{
    // A failed open is not final: the tree formatter reports a missing mapping here and
    // the transfers below then fail for themselves.
    s.OpenMapping(nullptr);
    return s.writing ? WriteString(value, s) : ReadString(value, s);
}

namespace {

SerializationResult WriteMessageObjects(std::vector<Ptr<NetMessageObject>>& objects, Serializer& s)
{
    SerializationFormatter& f = *s.formatter;
    auto const included = [&s](Ptr<NetMessageObject> const& object) {
        return object && (!s.filterFlagged || object->IsFlagged());
    };
    std::size_t n = 0;
    for (Ptr<NetMessageObject> const& object : objects)
        if (included(object))
            ++n;
    if (n > static_cast<std::size_t>(kMaxSerializedSize))
        return SERIALIZATION_OUT_OF_RANGE;
    int count = static_cast<int>(n);

    f.OpenMapping(nullptr);
    if (SerializationResult r = detail::TransferSizeSection("size", count, s))
        return r;
    f.DelimMapping();
    f.OpenSequence("items");
    bool first = true;
    for (Ptr<NetMessageObject> const& object : objects) {
        if (!included(object))
            continue;
        if (!first)
            f.DelimMapping();
        first = false;
        f.OpenMapping(nullptr);
        String name(object->GetTEVClassName());
        if (SerializationResult r = f.OpenSection("messageId"))
            return r;
        if (SerializationResult r = Serializable<String>::Serialize(name, s))
            return r;
        if (SerializationResult r = f.CloseSection("messageId"))
            return r;
        f.DelimMapping();
        if (SerializationResult r = f.OpenSection("object"))
            return r;
        if (SerializationResult r = object->Serialize(s))
            return r;
        if (SerializationResult r = f.CloseSection("object"))
            return r;
        f.CloseMapping();
    }
    f.CloseSequence();
    f.CloseMapping();
    return SERIALIZATION_OK;
}

SerializationResult ReadMessageObjects(std::vector<Ptr<NetMessageObject>>& objects, Serializer& s)
{
    SerializationFormatter& f = *s.formatter;
    f.OpenMapping(nullptr);
    int count = 0;
    if (SerializationResult r = detail::TransferSizeSection("size", count, s))
        return r;
    objects.clear();
    objects.reserve(detail::ReservationFor(count, s));
    Ptr<MessageFactory> factory = MessageFactory::GetInstance();
    f.OpenSequence("items");
    for (int i = 0; i < count; ++i) {
        f.OpenMapping(nullptr);
        String name;
        f.OpenSection("messageId");
        // An item whose name cannot be read means the data ran out before the count did:
        // stop there instead of asking for every remaining item.
        if (SerializationResult r = Serializable<String>::Serialize(name, s))
            return r;
        f.CloseSection("messageId");
        f.DelimMapping();
        Ptr<NetMessageObject> object = factory->CreateMessage(name);
        if (object) {
            if (SerializationResult r = f.OpenSection("object"))
                return r;
            if (SerializationResult r = object->Serialize(s))
                return r;
            if (SerializationResult r = f.CloseSection("object"))
                return r;
            objects.push_back(object);
        } else {
            // Every object's data is one tree: consume it, or the items after an unknown
            // one would be read from the middle of its bytes.
            Ptr<Config> skipped;
            f.OpenSection("object");
            if (SerializationResult r = f.Transfer(skipped, false))
                return r;
            f.CloseSection("object");
        }
        f.CloseMapping();
    }
    f.CloseSequence();
    f.CloseMapping();
    return SERIALIZATION_OK;
}

}  // namespace

SerializationResult SerializableNetMessageObjectsVector::Serialize(std::vector<Ptr<NetMessageObject>>& objects,
                                                                   Serializer& s)
{
    return s.writing ? WriteMessageObjects(objects, s) : ReadMessageObjects(objects, s);
}

}  // namespace Kiln
