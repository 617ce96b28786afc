#include "TEV/message/TEVMessageConventions.h"

namespace TEV::Msg {

namespace {

Kiln::Config* scalar(Kiln::ConfigMapping* body, char const* key)
{
    return body && body->HasScalar(key) ? &(*body)[key] : nullptr;
}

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

Kiln::ConfigMapping* AddMain(Kiln::ConfigMapping& body)
{
    Ptr<Kiln::ConfigMapping> main(new Kiln::ConfigMapping);
    body.Add("main", main.Get());
    return main.Get();
}

}  // namespace TEV::Msg
