// The JSON form of the configuration tree. Reading is the YAML reader (the JSON the system
// meets parses as YAML, every scalar becoming a string scalar); writing goes through
// RapidJSON, with floating values printed as "%g".
#include "Kiln/KilnConfig.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <cstring>

namespace Kiln {

namespace {

// RapidJSON's writers print the shortest exact form of a double; the saved texts use "%g"
// (six significant digits), so a float 0.1 comes out as 0.1. Value::Accept calls the handler
// type it is given, so hiding Double here is enough.
template <class Base>
class GeneralFloatWriter : public Base {
public:
    explicit GeneralFloatWriter(rapidjson::StringBuffer& buffer) : Base(buffer) {}

    bool Double(double value)
    {
        char text[32];
        int const n = std::snprintf(text, sizeof(text), "%g", value);
        return Base::RawValue(text, static_cast<size_t>(n), rapidjson::kNumberType);
    }
};

using CompactWriter = GeneralFloatWriter<rapidjson::Writer<rapidjson::StringBuffer>>;
using PrettyWriter = GeneralFloatWriter<rapidjson::PrettyWriter<rapidjson::StringBuffer>>;

// The JSON value of one child; false for a node that has none (left out, key and all).
bool makeValue(Config const& node, Config::JsonValue& out, Config::JsonAllocator& allocator)
{
    ConfigScalar const& scalar = *node.AsScalar();
    switch (node.GetType()) {
    case Config::TYPE_SEQUENCE:
        out.SetArray();
        node.SaveAsJsonSequence(out, allocator);
        return true;
    case Config::TYPE_MAPPING:
        out.SetObject();
        node.SaveAsJsonMapping(out, allocator);
        return true;
    case Config::TYPE_STRING: {
        String const text = scalar.AsString();
        out.SetString(text.c_str(), static_cast<rapidjson::SizeType>(text.length()), allocator);
        return true;
    }
    case Config::TYPE_INT:
        out.SetInt(scalar.AsInt());
        return true;
    case Config::TYPE_LLINT:
        out.SetInt64(scalar.AsLLInt());
        return true;
    case Config::TYPE_FLOAT:
    case Config::TYPE_DOUBLE:
        out.SetDouble(scalar.AsDouble());
        return true;
    case Config::TYPE_BOOL:
        out.SetBool(scalar.AsBool());
        return true;
    case Config::TYPE_UINT:
        out.SetUint(scalar.AsUInt());
        return true;
    case Config::TYPE_ULLINT:
        out.SetUint64(scalar.AsULLInt());
        return true;
    default:
        return false;
    }
}

}  // namespace

Ptr<Config> Config::LoadFromJsonString(String const& text)
{
    return LoadFromYamlString(text);
}

Ptr<Config> Config::LoadFromJsonString(char const* data, int length)
{
    return LoadFromYamlString(data, length);
}

void Config::SaveAsJsonMapping(JsonValue& value, JsonAllocator& allocator) const
{
    for (auto const& entry : AsMap()) {
        JsonValue child;
        if (!makeValue(*entry.second, child, allocator))
            continue;
        // The tree outlives the document, so the key need not be copied.
        char const* key = entry.first.c_str();
        JsonValue name(rapidjson::StringRef(key, static_cast<rapidjson::SizeType>(std::strlen(key))));
        value.AddMember(name, child, allocator);
    }
}

void Config::SaveAsJsonSequence(JsonValue& value, JsonAllocator& allocator) const
{
    Seq const& nodes = AsSeq();
    value.Reserve(static_cast<rapidjson::SizeType>(nodes.size()), allocator);
    for (Ptr<Config> const& node : nodes) {
        JsonValue child;
        if (makeValue(*node, child, allocator))
            value.PushBack(child, allocator);
    }
}

void Config::SaveAsJsonString(String& out, bool pretty) const
{
    if (IsScalar()) {
        out = AsString();
        return;
    }
    rapidjson::Document document;
    JsonValue root;
    if (IsSeq()) {
        root.SetArray();
        SaveAsJsonSequence(root, document.GetAllocator());
    } else if (IsMap()) {
        root.SetObject();
        SaveAsJsonMapping(root, document.GetAllocator());
    }
    rapidjson::StringBuffer buffer;
    if (pretty) {
        PrettyWriter writer(buffer);
        writer.SetIndent(' ', 4);
        root.Accept(writer);
    } else {
        CompactWriter writer(buffer);
        root.Accept(writer);
    }
    out.setString(buffer.GetString(), static_cast<int>(buffer.GetSize()));
}

bool Config::SaveAsJsonFile(char const* path, bool pretty) const
{
    String text;
    SaveAsJsonString(text, pretty);
    return WriteWholeFile(path, text.c_str(), text.length());
}

}  // namespace Kiln
