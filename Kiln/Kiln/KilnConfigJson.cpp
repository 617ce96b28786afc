// The JSON form of the configuration tree. Reading gives what the YAML reader gives for the
// same bytes (JSON being YAML, every scalar a string scalar): RapidJSON's event reader builds
// the tree, and text where the two readers could disagree goes to the YAML reader itself.
// Writing goes through RapidJSON, with floating values printed as "%g".
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnConfigPool.h"

#include "IwDebug.h"

#include <rapidjson/document.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Bytes a JSON string holds as they are and that YAML reads alike: printable ASCII but the
// quote and the backslash.
struct PlainStringBytes {
    bool plain[256];
};
constexpr PlainStringBytes makePlainStringBytes()
{
    PlainStringBytes t{};
    for (int c = 0x20; c < 0x7F; ++c)
        t.plain[c] = c != '"' && c != '\\';
    return t;
}
constexpr PlainStringBytes kPlainStringBytes = makePlainStringBytes();

// The first byte at or after i that is not plain (or n): sixteen at a time where the
// processor allows.
std::size_t skipPlainStringBytes(unsigned char const* p, std::size_t i, std::size_t n)
{
#if defined(__SSE2__)
    __m128i const quote = _mm_set1_epi8('"');
    __m128i const backslash = _mm_set1_epi8('\\');
    __m128i const space = _mm_set1_epi8(' ');
    __m128i const del = _mm_set1_epi8(0x7F);
    for (; i + 16 <= n; i += 16) {
        __m128i const v = _mm_loadu_si128(reinterpret_cast<__m128i const*>(p + i));
        // Signed, bytes from 0x80 up are below the space too.
        __m128i const special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                             _mm_or_si128(_mm_cmplt_epi8(v, space), _mm_cmpeq_epi8(v, del)));
        if (int const mask = _mm_movemask_epi8(special))
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    while (i < n && kPlainStringBytes.plain[p[i]])
        ++i;
    return i;
}

// The length of the well-formed UTF-8 sequence at p (of at most n bytes) when YAML takes its
// character as JSON does; 0 otherwise: malformed, a C1 control or NEL, LS or PS (line breaks
// to YAML, folded inside strings), a byte order mark, the non-characters U+FFFE and U+FFFF.
std::size_t yamlAlikeSequence(unsigned char const* p, std::size_t n)
{
    auto cont = [&](std::size_t i) { return i < n && (p[i] & 0xC0) == 0x80; };
    unsigned char const c = p[0];
    if (c >= 0xC2 && c <= 0xDF)
        return cont(1) && !(c == 0xC2 && p[1] < 0xA0) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2) || (c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] >= 0xA0))
            return 0;
        std::uint32_t const cp = (std::uint32_t(c & 0x0F) << 12) | (std::uint32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        return cp == 0x2028 || cp == 0x2029 || cp == 0xFEFF || cp >= 0xFFFE ? 0 : 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3) || (c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] >= 0x90))
            return 0;
        return 4;
    }
    return 0;
}

// Whether the YAML reader surely reads the bytes as the JSON reader does, provided they are
// JSON at all. It reads them otherwise where YAML differs from JSON: characters it refuses
// or folds (above; escaped surrogates too), a tab outside every bracket, and a key whose
// colon is on a later line or more than 1,024 characters after the key's start (YAML then
// no longer takes the string for a key). Invalid UTF-8 goes to YAML as well, for its
// verdict. zeroEscape tells whether a string may hold \u0000.
bool yamlReadsAsJson(unsigned char const* p, std::size_t n, bool& zeroEscape)
{
    constexpr std::size_t kNoKey = ~std::size_t(0);
    constexpr std::size_t kKeyReach = 1024;
    zeroEscape = false;
    int depth = 0;
    std::size_t keyStart = kNoKey;  // the last string's start, while only blanks follow it
    for (std::size_t i = 0; i < n;) {
        unsigned char const c = p[i];
        switch (c) {
        case '"': {
            std::size_t const start = i++;
            for (;;) {
                i = skipPlainStringBytes(p, i, n);
                if (i >= n)
                    return true;  // unterminated: not JSON
                unsigned char const b = p[i];
                if (b == '"') {
                    ++i;
                    break;
                }
                if (b == '\\') {
                    if (i + 5 < n && p[i + 1] == 'u') {
                        // \uD800 to \uDFFF: YAML refuses escaped surrogates.
                        unsigned char const h = p[i + 3] | 0x20;
                        if ((p[i + 2] | 0x20) == 'd' && ((h >= '8' && h <= '9') || (h >= 'a' && h <= 'f')))
                            return false;
                        if (std::memcmp(p + i + 2, "0000", 4) == 0)
                            zeroEscape = true;
                    }
                    i += 2;
                    continue;
                }
                std::size_t const length = b >= 0x80 ? yamlAlikeSequence(p + i, n - i) : 0;
                if (length == 0)
                    return false;
                i += length;
            }
            keyStart = start;
            continue;
        }
        case ' ':
            break;
        case '\t':
            if (depth == 0)
                return false;
            break;
        case ':':
            if (keyStart == kNoKey || i - keyStart > kKeyReach)
                return false;
            keyStart = kNoKey;
            break;
        case '{':
        case '[':
            ++depth;
            keyStart = kNoKey;
            break;
        case '}':
        case ']':
            --depth;
            keyStart = kNoKey;
            break;
        default:
            // Line breaks too: a key's colon must be on its line.
            if (c >= 0x7F || (c < 0x20 && c != '\n' && c != '\r'))
                return false;
            keyStart = kNoKey;
            break;
        }
        ++i;
    }
    return true;
}

// Builds the tree from the JSON reader's events, as the YAML reader builds it: scalars as
// text (cut at a zero byte), pooled nodes, a mapping's entries sorted once at its end with
// the last of equal keys kept. False from an event stops the read; the caller then asks the
// YAML reader, which also gives its verdict on nesting past the limit.
class JsonTreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<char>, JsonTreeBuilder> {
public:
    explicit JsonTreeBuilder(bool zeroEscape) : zeroEscape(zeroEscape) {}
    bool Null() { return scalar("null", 4); }
    bool Bool(bool value) { return value ? scalar("true", 4) : scalar("false", 5); }
    bool RawNumber(char const* text, rapidjson::SizeType length, bool) { return scalar(text, length); }
    bool String(char const* text, rapidjson::SizeType length, bool) { return scalar(text, length); }
    bool Key(char const* text, rapidjson::SizeType length, bool)
    {
        keys.emplace_back(text, static_cast<int>(uptoZero(text, length)));
        return true;
    }
    bool StartObject() { return open(true); }
    bool StartArray() { return open(false); }
    bool EndObject(rapidjson::SizeType)
    {
        std::size_t const base = frames.back().base;
        Config::Map::container_type own;
        own.reserve(entries.size() - base);
        for (std::size_t i = base; i < entries.size(); ++i)
            own.push_back(std::move(entries[i]));
        entries.resize(base);
        Ptr<ConfigMapping> mapping = Ptr<ConfigMapping>::Adopt(pool.place<ConfigMapping>());
        mapping->GetNodes().assignUnsorted(std::move(own));
        frames.pop_back();
        return add(std::move(mapping));
    }
    bool EndArray(rapidjson::SizeType)
    {
        std::size_t const base = frames.back().base;
        Ptr<ConfigSequence> sequence = Ptr<ConfigSequence>::Adopt(pool.place<ConfigSequence>());
        Config::Seq& children = sequence->GetNodes();
        children.reserve(nodes.size() - base);
        for (std::size_t i = base; i < nodes.size(); ++i)
            children.push_back(std::move(nodes[i]));
        nodes.resize(base);
        frames.pop_back();
        return add(std::move(sequence));
    }

    Ptr<Config> root;

private:
    struct Frame {
        bool mapping;
        std::size_t base;  // where its children start on entries or nodes
    };

    std::size_t uptoZero(char const* text, std::size_t length) const
    {
        if (!zeroEscape)
            return length;
        void const* zero = std::memchr(text, 0, length);
        return zero ? static_cast<std::size_t>(static_cast<char const*>(zero) - text) : length;
    }
    bool scalar(char const* text, std::size_t length)
    {
        return add(Ptr<Config>::Adopt(pool.makeText(text, uptoZero(text, length))));
    }
    bool open(bool mapping)
    {
        if (frames.size() >= static_cast<std::size_t>(Config::kMaxLoadDepth))
            return false;
        frames.push_back({mapping, mapping ? entries.size() : nodes.size()});
        return true;
    }
    bool add(Ptr<Config> node)
    {
        if (frames.empty()) {
            root = std::move(node);
        } else if (frames.back().mapping) {
            entries.emplace_back(std::move(keys.back()), std::move(node));
            keys.pop_back();
        } else {
            nodes.push_back(std::move(node));
        }
        return true;
    }

    bool const zeroEscape;
    ConfigNodePool pool;
    // The lists of the tree's mappings and sequences, made at their exact sizes, come from
    // the pool too.
    detail::ConfigEntryPoolScope lists{pool};
    std::vector<Frame> frames;
    std::vector<Kiln::String> keys;  // the pending key of each open mapping, innermost last
    std::vector<Config::Map::value_type> entries;
    std::vector<Ptr<Config>> nodes;
};

}  // namespace

Ptr<Config> Config::LoadFromJsonString(String const& text)
{
    return LoadFromJsonString(text.c_str(), text.length());
}

namespace {

// The tree of a JSON text that holds no zero byte; null when it is not JSON.
Ptr<Config> readJson(char const* data, int length, bool zeroEscape)
{
    // Read in place from a copy: strings are decoded where they lie instead of copied out
    // first. The copy's zero ends the text.
    std::vector<char> copy(data, data + length);
    copy.push_back('\0');
    JsonTreeBuilder builder(zeroEscape);
    rapidjson::InsituStringStream stream(copy.data());
    rapidjson::Reader reader;
    constexpr unsigned kFlags = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseInsituFlag;
    if (reader.Parse<kFlags>(stream, builder) && builder.root)
        return builder.root;
    return nullptr;
}

}  // namespace

Ptr<Config> Config::LoadFromJsonString(char const* data, int length)
{
    bool zeroEscape = false;
    if (data && length > 0 &&
        yamlReadsAsJson(reinterpret_cast<unsigned char const*>(data), std::size_t(length), zeroEscape))
        if (Ptr<Config> tree = readJson(data, length, zeroEscape))
            return tree;
    return LoadFromYamlString(data, length);
}

Ptr<Config> Config::LoadFromJsonStringStrict(String const& text, char const* caller)
{
    return LoadFromJsonStringStrict(text.c_str(), text.length(), caller);
}

Ptr<Config> Config::LoadFromJsonStringStrict(char const* data, int length, char const* caller)
{
    caller = caller ? caller : "Config";
    if (!data || length <= 0) {
        S3E_TRACE("CONFIG", "%s: empty text where JSON is needed: refused", caller);
        return nullptr;
    }
    // The text itself is never traced: answers carry tokens.
    std::size_t size = std::size_t(length);
    char const* text = data;
    if (size >= 3 && std::memcmp(text, "\xef\xbb\xbf", 3) == 0) {
        text += 3;
        size -= 3;
    }
    if (std::memchr(text, '\0', size)) {
        S3E_TRACE("CONFIG", "%s: a zero byte where JSON is needed: refused", caller);
        return nullptr;
    }
    rapidjson::MemoryStream bytes(text, size);
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(bytes);
    rapidjson::BaseReaderHandler<> nothing;
    rapidjson::Reader reader;
    // Iterative: a hostile nesting depth must not run the stack out.
    if (!reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(stream, nothing)) {
        S3E_TRACE("CONFIG", "%s: the text is not JSON (error %d at byte %zu): refused", caller,
                  int(reader.GetParseErrorCode()), reader.GetErrorOffset());
        return nullptr;
    }
    // Where the YAML reader would refuse or read it otherwise, the JSON reading holds.
    Ptr<Config> tree = LoadFromJsonString(data, length);
    if (!tree)
        tree = readJson(text, int(size), true);
    if (!tree)
        S3E_TRACE("CONFIG", "%s: the JSON text could not be read into a tree: refused", caller);
    return tree;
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
