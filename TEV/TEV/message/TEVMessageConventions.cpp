/*
 * Moves message fields between C++ values and Kiln config mappings. Scalar reads pass through one
 * lookup that gives null for a missing body or key, so the caller's field is left alone; the reads
 * with a default are built on top of that. Numbers and bools are written through one helper that
 * skips a taken key, while id maps and id sets have their own pairs of functions. No state is kept
 * here: the caller hands in the body and its field on each call.
 */
#include "TEV/message/TEVMessageConventions.h"

#include <cstdio>

namespace TEV::Msg {

namespace {

// A key that holds a mapping or a list counts as absent too, because HasScalar has to accept it.
Kiln::Config* scalar(Kiln::ConfigMapping* body, char const* key)
{
    return body && body->HasScalar(key) ? &(*body)[key] : nullptr;
}

// T picks the ConfigScalar constructor, so callers cast to the exact type they want stored.
template <class T>
void addIfAbsent(Kiln::ConfigMapping& body, char const* key, T value)
{
    if (!body.HasKey(key))
        body.Add(key, new Kiln::ConfigScalar(value));
}

}  // namespace

void ReadIfPresent(Kiln::ConfigMapping* body, char const* key, int32_t& field)
{
    if (Kiln::Config* node = scalar(body, key))
        field = node->AsInt();
}

void ReadIfPresent(Kiln::ConfigMapping* body, char const* key, int64_t& field)
{
    if (Kiln::Config* node = scalar(body, key))
        field = node->AsLLInt();
}

void ReadIfPresent(Kiln::ConfigMapping* body, char const* key, uint64_t& field)
{
    if (Kiln::Config* node = scalar(body, key))
        field = node->AsULLInt();
}

void ReadIfPresent(Kiln::ConfigMapping* body, char const* key, bool& field)
{
    if (Kiln::Config* node = scalar(body, key))
        field = node->AsBool();
}

void ReadIfPresent(Kiln::ConfigMapping* body, char const* key, Kiln::String& field)
{
    if (Kiln::Config* node = scalar(body, key))
        field = node->AsString();
}

void ReadIfPresent(Kiln::ConfigMapping* body, char const* key, Kiln::Gender& field)
{
    if (Kiln::Config* node = scalar(body, key))
        field = Kiln::Utils::GetStrAsGender(node->AsString());
}

void ReadIfPresent(Kiln::ConfigMapping* body, char const* key, Kiln::Color& field)
{
    if (Kiln::Config* node = scalar(body, key))
        field = Kiln::Utils::GetStrAsColor(node->AsString());
}

// The parameter doubles as the field: it comes in holding the default and is overwritten only when
// the key has a scalar, so absent = 5 and a missing key give 5.
int32_t ReadInt(Kiln::ConfigMapping* body, char const* key, int32_t absent)
{
    ReadIfPresent(body, key, absent);
    return absent;
}

int64_t ReadInt64(Kiln::ConfigMapping* body, char const* key, int64_t absent)
{
    ReadIfPresent(body, key, absent);
    return absent;
}

uint64_t ReadUInt64(Kiln::ConfigMapping* body, char const* key, uint64_t absent)
{
    ReadIfPresent(body, key, absent);
    return absent;
}

bool ReadBool(Kiln::ConfigMapping* body, char const* key, bool absent)
{
    ReadIfPresent(body, key, absent);
    return absent;
}

Kiln::String ReadString(Kiln::ConfigMapping* body, char const* key)
{
    Kiln::String value;
    ReadIfPresent(body, key, value);
    return value;
}

Ptr<Kiln::ConfigMapping> ReadMapping(Kiln::ConfigMapping* body, char const* key)
{
    if (!body || !body->HasMap(key))
        return nullptr;
    return Ptr<Kiln::ConfigMapping>((*body)[key].AsMapping());
}

void Write(Kiln::ConfigMapping& body, char const* key, int32_t value)
{
    addIfAbsent(body, key, int(value));
}

// int64_t is long on some platforms and long long on others; the cast gives ConfigScalar the same
// type on both.
void Write(Kiln::ConfigMapping& body, char const* key, int64_t value)
{
    addIfAbsent(body, key, static_cast<long long>(value));
}

void Write(Kiln::ConfigMapping& body, char const* key, uint64_t value)
{
    addIfAbsent(body, key, static_cast<unsigned long long>(value));
}

void Write(Kiln::ConfigMapping& body, char const* key, bool value)
{
    addIfAbsent(body, key, value);
}

void Write(Kiln::ConfigMapping& body, char const* key, Kiln::String const& value)
{
    body.AddScalar(key, value);
}

void Write(Kiln::ConfigMapping& body, char const* key, Kiln::Gender value)
{
    body.AddScalar(key, Kiln::Utils::GetGenderAsStr(value));
}

void Write(Kiln::ConfigMapping& body, char const* key, Kiln::Color value)
{
    body.AddScalar(key, Kiln::Utils::GetColorAsString(value));
}

Kiln::String DecimalText(int64_t value)
{
    // The longest value, -9223372036854775808, takes 20 characters and a closing zero, so 24 are
    // enough.
    char text[24];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    return Kiln::String(text);
}

void ReadIntMap(Kiln::ConfigMapping* body, char const* key, std::map<int32_t, int32_t>& map)
{
    if (!body || !body->HasMap(key))
        return;
    // A null value is stored as 0, so its id still gets an entry.
    for (const auto& [id, value] : (*body)[key].AsMap())
        map[id.getAsInt()] = value ? value->AsInt() : 0;
}

Ptr<Kiln::ConfigMapping> IntMapConfig(std::map<int32_t, int32_t> const& map)
{
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
    for (const auto& [id, value] : map) {
        // -2147483648 with its closing zero needs 12 characters.
        char text[16];
        std::snprintf(text, sizeof text, "%d", int(id));
        out->Set(text, int(value));
    }
    return out;
}

void ReadIntSet(Kiln::ConfigMapping* body, char const* key, std::set<int32_t>& set)
{
    if (!body || !body->HasSeq(key))
        return;
    // Cleared only once a list is known to be there: an empty list empties the set, a missing one
    // leaves it.
    set.clear();
    for (Ptr<Kiln::Config> const& value : (*body)[key].AsSeq())
        if (value)
            set.insert(value->AsInt());
}

Ptr<Kiln::ConfigSequence> IntSetConfig(std::set<int32_t> const& set)
{
    Ptr<Kiln::ConfigSequence> list(new Kiln::ConfigSequence);
    for (int32_t value : set)
        list->Add(new Kiln::ConfigScalar(int(value)));
    return list;
}

Kiln::ConfigMapping* AddMain(Kiln::ConfigMapping& body)
{
    Ptr<Kiln::ConfigMapping> main(new Kiln::ConfigMapping);
    body.Add("main", main.Get());
    // The pointer does not own the mapping, which lives on through body once the local Ptr is
    // gone, so it must not be used longer than body.
    return main.Get();
}

}  // namespace TEV::Msg
