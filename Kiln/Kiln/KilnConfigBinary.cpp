// The binary form of the configuration tree and the choice of a file form by name.
//
// The payload is little-endian: a 32-bit version word (1), then the root node, each node a
// 32-bit type word and its content (scalars fixed-width, strings as a 32-bit length and
// their bytes, containers as a count and their elements or key-node pairs). The payload is
// then left as is (mode 0), made one LZ4 block (1), one zlib stream (2), or a zlib stream
// enciphered with Twofish in CFB-128 mode (3).
//
// One walk over the tree serves two back ends: raw bytes in memory (the string and file
// forms, kept fast) and any serializer (configuration message bodies). Reading never trusts
// a stored length or count beyond the bytes that remain, and refuses nesting deeper than
// kMaxLoadDepth, so damaged data yields null or a partial tree, never a crash.
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnConfigLoader.h"
#include "Kiln/KilnConfigPool.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnString.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include <lz4.h>
#include <nettle/cfb.h>
#include <nettle/twofish.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>

#ifndef SKELDON_CONFIG_CIPHER_KEY_HEX
#error "the build defines the binary configuration cipher's key (SKELDON_CONFIG_CIPHER_KEY)"
#endif
#ifndef SKELDON_CONFIG_CIPHER_IV_HEX
#error "the build defines the binary configuration cipher's vector (SKELDON_CONFIG_CIPHER_IV)"
#endif

namespace Kiln {

bool Config::cipherReady = false;

namespace {

// ---- The cipher's fixed key and initialisation vector, from the build's configuration ----

template <std::size_t N>
struct CipherBytes {
    uint8_t bytes[N];
};

void notAHexDigit() {}  // not constexpr: reaching it at compile time stops the build

constexpr uint8_t hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<uint8_t>(c - 'A' + 10);
    notAHexDigit();
    return 0;
}

template <std::size_t N, std::size_t M>
constexpr CipherBytes<N> fromHex(char const (&hex)[M])
{
    static_assert(M == 2 * N + 1, "wrong number of hex digits");
    CipherBytes<N> out{};
    for (std::size_t i = 0; i < N; ++i)
        out.bytes[i] = static_cast<uint8_t>(hexDigit(hex[2 * i]) << 4 | hexDigit(hex[2 * i + 1]));
    return out;
}

constexpr CipherBytes<TWOFISH256_KEY_SIZE> kCipherKey = fromHex<TWOFISH256_KEY_SIZE>(SKELDON_CONFIG_CIPHER_KEY_HEX);
constexpr CipherBytes<TWOFISH_BLOCK_SIZE> kCipherIv = fromHex<TWOFISH_BLOCK_SIZE>(SKELDON_CONFIG_CIPHER_IV_HEX);

twofish_ctx cipherSchedule;
std::once_flag cipherOnce;

void twofishBlock(void const* context, size_t length, uint8_t* dst, uint8_t const* src)
{
    twofish_encrypt(static_cast<twofish_ctx const*>(context), length, dst, src);
}

// CFB-128 (in place when source and target are the same); every call starts from a fresh
// copy of the vector.
void applyCipher(uint8_t const* source, uint8_t* target, size_t length, bool encipher)
{
    Config::Init2F();
    uint8_t iv[TWOFISH_BLOCK_SIZE];
    std::memcpy(iv, kCipherIv.bytes, sizeof(iv));
    if (encipher)
        cfb_encrypt(&cipherSchedule, twofishBlock, TWOFISH_BLOCK_SIZE, iv, length, target, source);
    else
        cfb_decrypt(&cipherSchedule, twofishBlock, TWOFISH_BLOCK_SIZE, iv, length, target, source);
}

// ---- Byte buffers that report allocation failure instead of throwing ----------------------

class Bytes {
public:
    Bytes() = default;
    Bytes(Bytes const&) = delete;
    Bytes& operator=(Bytes const&) = delete;
    ~Bytes() { std::free(block); }

    uint8_t* data() { return block; }
    uint8_t const* data() const { return block; }
    size_t size() const { return used; }
    size_t capacity() const { return room; }

    bool reserve(size_t wanted)
    {
        if (wanted <= room)
            return true;
        void* grown = std::realloc(block, wanted);
        if (grown == nullptr)
            return false;
        block = static_cast<uint8_t*>(grown);
        room = wanted;
        return true;
    }
    // Room for at least `more` bytes past the end, growing geometrically.
    bool makeRoom(size_t more)
    {
        if (more <= room - used)
            return true;
        size_t wanted = room < 256 ? 256 : room * 2;
        if (wanted - used < more)
            wanted = used + more;
        return reserve(wanted);
    }
    void setSize(size_t n) { used = n; }
    void release()
    {
        std::free(block);
        block = nullptr;
        used = room = 0;
    }

private:
    uint8_t* block = nullptr;
    size_t used = 0;
    size_t room = 0;
};

// The buffers of a compressed load (deciphered bytes, inflated payload), kept by the thread for
// its next load while they stay small: freeing and allocating them for every file lets the
// heap hand its top back to the system and fault it in again each time.
constexpr size_t kKeptScratchMax = size_t(4) << 20;

thread_local bool scratchGone = false;

struct Scratch {
    Bytes plain;
    Bytes payload;
    bool inUse = false;
    ~Scratch() { scratchGone = true; }
};

thread_local Scratch keptScratch;

// The thread's kept buffers, or buffers of its own when those are busy or gone.
class ScratchLease {
public:
    ScratchLease() : kept(scratchGone || keptScratch.inUse ? nullptr : &keptScratch)
    {
        if (kept)
            kept->inUse = true;
    }
    ScratchLease(ScratchLease const&) = delete;
    ScratchLease& operator=(ScratchLease const&) = delete;
    ~ScratchLease()
    {
        if (!kept)
            return;
        for (Bytes* b : {&kept->plain, &kept->payload}) {
            b->setSize(0);
            if (b->capacity() > kKeptScratchMax)
                b->release();
        }
        kept->inUse = false;
    }
    Bytes& plain() { return kept ? kept->plain : ownPlain; }
    Bytes& payload() { return kept ? kept->payload : ownPayload; }

private:
    Scratch* kept;
    Bytes ownPlain;
    Bytes ownPayload;
};

void assign(String& target, uint8_t const* data, size_t length)
{
    char* p = target.setLength(length);
    if (length != 0)
        std::memcpy(p, data, length);
}

// ---- zlib, level 9 with the library's default window and memory -----------------------------

constexpr size_t kMaxInflatedBytes = Config::kMaxInflatedSize;

bool deflateInto(uint8_t const* data, size_t length, String& out)
{
    if (length > UINT_MAX)
        return false;
    z_stream zs{};
    if (deflateInit(&zs, 9) != Z_OK)
        return false;
    uLong const bound = deflateBound(&zs, static_cast<uLong>(length));
    if (bound > static_cast<uLong>(INT_MAX)) {
        deflateEnd(&zs);
        return false;
    }
    char* target = out.setLength(bound);
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(length);
    zs.next_out = reinterpret_cast<Bytef*>(target);
    zs.avail_out = static_cast<uInt>(bound);
    int const result = deflate(&zs, Z_FINISH);
    size_t const produced = zs.total_out;
    deflateEnd(&zs);
    if (result != Z_STREAM_END) {
        out.setLength(0);
        return false;
    }
    out.setLength(produced);
    return true;
}

// Only a complete stream counts: damaged, truncated or oversized input gives false.
// With `complete` given, a stream that is cut or damaged partway still yields what inflated
// before the break (true when that is anything), and `complete` says whether it ended whole.
bool inflateInto(uint8_t const* data, size_t length, Bytes& out, size_t cap = kMaxInflatedBytes,
                 bool* pastCap = nullptr, bool* complete = nullptr)
{
    if (complete)
        *complete = false;
    if (length == 0 || length > UINT_MAX)
        return false;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return false;
    // Stored trees shrink about five times; one guess usually holds the whole payload.
    size_t first = length * 8;
    if (first < 1024)
        first = 1024;
    if (first > cap)
        first = cap;
    bool ok = out.reserve(first);
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(length);
    // A buffer kept from an earlier load may be larger than the cap: only the cap counts.
    auto const room = [&] { return std::min(out.capacity(), cap); };
    while (ok) {
        if (zs.total_out == room()) {
            size_t grown = out.capacity() * 2;
            if (grown > cap)
                grown = cap;
            if (grown <= zs.total_out || !out.reserve(grown)) {
                if (pastCap && grown <= zs.total_out)
                    *pastCap = true;
                ok = false;
                break;
            }
        }
        zs.next_out = out.data() + zs.total_out;
        zs.avail_out = static_cast<uInt>(room() - zs.total_out);
        int const result = inflate(&zs, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            if (complete)
                *complete = true;
            break;
        }
        // Z_BUF_ERROR with output room left means the input ran out before the end.
        if (result != Z_OK && !(result == Z_BUF_ERROR && zs.avail_out == 0))
            ok = false;
    }
    out.setSize(zs.total_out);
    inflateEnd(&zs);
    return (ok || complete) && zs.total_out > 0;
}

// ---- The walk that writes a node ----------------------------------------------------------

constexpr int32_t kFormatVersion = 1;

// The walk stops (false) on the first thing that cannot be written faithfully: a text or key
// longer than the format allows, or nesting deeper than a reader accepts.
template <class Out>
bool writeNode(Out& out, Config const& node, int depth)
{
    Config::Type const type = node.GetType();
    out.word(type);
    if (node.IsScalar())
        return out.scalar(*node.AsScalar());
    if (type == Config::TYPE_SEQUENCE) {
        if (depth >= Config::kMaxLoadDepth)
            return false;
        Config::Seq const& nodes = node.AsSeq();
        size_t count = 0;
        for (Ptr<Config> const& child : nodes)
            count += child ? 1 : 0;
        if (count > static_cast<size_t>(INT32_MAX))
            return false;
        out.word(static_cast<int32_t>(count));
        for (Ptr<Config> const& child : nodes)
            if (child && !writeNode(out, *child, depth + 1))
                return false;
        return true;
    }
    if (type == Config::TYPE_MAPPING) {
        if (depth >= Config::kMaxLoadDepth)
            return false;
        Config::Map const& nodes = node.AsMap();
        size_t count = 0;
        for (auto const& entry : nodes)
            count += entry.second ? 1 : 0;
        if (count > static_cast<size_t>(INT32_MAX))
            return false;
        out.word(static_cast<int32_t>(count));
        for (auto const& entry : nodes) {
            if (!entry.second)
                continue;
            if (!out.text(entry.first) || !writeNode(out, *entry.second, depth + 1))
                return false;
        }
        return true;
    }
    return true;  // any other type carries nothing after its word
}

bool textFits(int length)
{
    return length >= 0 && length <= kMaxSerializedSize;
}

// Raw little-endian bytes in memory.
class ByteOut {
public:
    explicit ByteOut(Bytes& bytes) : bytes(bytes) {}

    void word(int32_t value) { put(&value, sizeof(value)); }

    bool text(String const& value)
    {
        int const n = value.length();
        if (!textFits(n))
            return false;
        word(n);
        put(value.c_str(), static_cast<size_t>(n));
        return true;
    }

    bool scalar(ConfigScalar const& node)
    {
        switch (node.GetType()) {
        case Config::TYPE_STRING:
            return text(node.AsString());
        case Config::TYPE_INT: {
            int32_t const v = node.AsInt();
            put(&v, sizeof(v));
            return true;
        }
        case Config::TYPE_LLINT: {
            int64_t const v = node.AsLLInt();
            put(&v, sizeof(v));
            return true;
        }
        case Config::TYPE_FLOAT: {
            float const v = node.AsFloat();
            put(&v, sizeof(v));
            return true;
        }
        case Config::TYPE_DOUBLE: {
            double const v = node.AsDouble();
            put(&v, sizeof(v));
            return true;
        }
        case Config::TYPE_BOOL: {
            uint8_t const v = node.AsBool() ? 1 : 0;
            put(&v, sizeof(v));
            return true;
        }
        case Config::TYPE_UINT: {
            uint32_t const v = node.AsUInt();
            put(&v, sizeof(v));
            return true;
        }
        case Config::TYPE_ULLINT: {
            uint64_t const v = node.AsULLInt();
            put(&v, sizeof(v));
            return true;
        }
        default:
            return true;
        }
    }

    bool failed() const { return outOfMemory; }

private:
    void put(void const* data, size_t n)
    {
        if (outOfMemory || !bytes.makeRoom(n)) {
            outOfMemory = true;
            return;
        }
        std::memcpy(bytes.data() + bytes.size(), data, n);
        bytes.setSize(bytes.size() + n);
    }

    Bytes& bytes;
    bool outOfMemory = false;
};

// Writes nothing: tells whether a tree can be written faithfully before a serializer, which
// cannot take bytes back, receives any of it.
class CheckOut {
public:
    void word(int32_t) {}
    bool text(String const& value) { return textFits(value.length()); }
    bool scalar(ConfigScalar const& node)
    {
        return node.GetType() != Config::TYPE_STRING || textFits(node.AsString().length());
    }
};

// Through a serializer: the type word and counts as ints, keys through the string
// serializer, scalar values through the scalar's own Serialize.
class SerializerOut {
public:
    explicit SerializerOut(Serializer& serializer) : serializer(serializer) {}

    void word(int32_t value)
    {
        int v = value;
        serializer.formatter->Transfer(v, true);
    }
    bool text(String const& value)
    {
        Serializable<String>::Serialize(const_cast<String&>(value), serializer);
        return true;
    }
    bool scalar(ConfigScalar const& node)
    {
        // Writing leaves the scalar as it is; Serialize is one operation for both directions.
        const_cast<ConfigScalar&>(node).Serialize(serializer);
        return true;
    }

private:
    Serializer& serializer;
};

// ---- The walk that reads a node -----------------------------------------------------------

// How a read went beyond the node it returns. `ended`: the data ran out (what was read before
// stays). `corrupt`: the data cannot be this format (a length outside the format's range,
// nesting too deep); the whole load then yields null.
//
// `reserveBudget`: bytes that container reservations may still claim. Every element needs at
// least its type word (and, in a mapping, its key's length word) in the data, and each such
// word belongs to exactly one container, so a whole valid tree never claims more than the
// payload holds; damaged counts in nested containers cannot add their claims up beyond it.
struct ReadState {
    bool ended = false;
    bool corrupt = false;
    size_t reserveBudget = 0;
    bool stop() const { return ended || corrupt; }

    // The entries to make room for: the count, as far as the data can hold that many.
    size_t reservation(int32_t count, size_t remaining, size_t bytesPerEntry)
    {
        size_t n = count > 0 ? static_cast<size_t>(count) : 0;
        size_t const possible = (remaining < reserveBudget ? remaining : reserveBudget) / bytesPerEntry;
        if (n > possible)
            n = possible;
        reserveBudget -= n * bytesPerEntry;
        return n;
    }
};

// Each element takes at least its type word; a mapping entry also its key's length word.
constexpr size_t kMinElementBytes = 4;
constexpr size_t kMinEntryBytes = 8;

// A key as read: its bytes in the data (not terminated) or in a string of the reader's.
struct KeyBytes {
    char const* bytes = nullptr;
    int32_t length = 0;
};

// Whether the bytes hold a zero byte. Keys are mostly short: up to 16 bytes are tested as two
// (overlapping) words.
inline bool holdsZero(char const* bytes, size_t n)
{
    auto zeroIn = [](uint64_t w) { return ((w - 0x0101010101010101u) & ~w & 0x8080808080808080u) != 0; };
    if (n >= 8 && n <= 16) {
        uint64_t head;
        uint64_t tail;
        std::memcpy(&head, bytes, 8);
        std::memcpy(&tail, bytes + n - 8, 8);
        return zeroIn(head) || zeroIn(tail);
    }
    return std::memchr(bytes, 0, n) != nullptr;
}

// Keys arrive in key order, so each usually belongs at the end of the map (no search); a
// repeated key keeps the later node. A key holding a zero byte goes through the mapping's
// own Add, which cuts it there.
inline void addEntry(ConfigMapping& mapping, KeyBytes key, Ptr<Config>&& child)
{
    if (!holdsZero(key.bytes, static_cast<size_t>(key.length)))
        mapping.GetNodes().insert_or_assign(key.bytes, key.length, std::move(child));
    else
        mapping.Add(key.bytes, child);
}

template <class In>
Ptr<Config> readCollection(In& in, ReadState& state, int32_t type, int depth);

// Every node a load makes is its own until the load returns the tree.
inline Ptr<Config> fresh(Config* node)
{
    return Ptr<Config>::Adopt(node);
}

// Scalars, most of any tree, are read in place; collections by the recursive reader.
template <class In>
inline Ptr<Config> readNode(In& in, ReadState& state, int depth)
{
    int32_t type = 0;
    if (!in.word(type, state))
        return nullptr;
    if (type == Config::TYPE_STRING_V1)
        type = Config::TYPE_STRING;
    if (type >= Config::TYPE_STRING && type <= Config::TYPE_ULLINT)
        return in.scalar(static_cast<Config::Type>(type), state);
    if (type != Config::TYPE_SEQUENCE && type != Config::TYPE_MAPPING)
        return nullptr;
    return readCollection(in, state, type, depth);
}

template <class In>
Ptr<Config> readCollection(In& in, ReadState& state, int32_t type, int depth)
{
    if (depth >= Config::kMaxLoadDepth) {
        state.corrupt = true;
        return nullptr;
    }
    int32_t count = 0;
    in.word(count, state);
    if (type == Config::TYPE_SEQUENCE) {
        Ptr<ConfigSequence> sequence = Ptr<ConfigSequence>::Adopt(new ConfigSequence());
        Config::Seq& nodes = sequence->GetNodes();
        nodes.reserve(state.reservation(count, in.remaining(), kMinElementBytes));
        for (int32_t i = 0; i < count && !state.stop(); ++i) {
            Ptr<Config> child = readNode(in, state, depth + 1);
            if (child)
                nodes.push_back(std::move(child));
        }
        return state.corrupt ? nullptr : Ptr<Config>(sequence);
    }
    Ptr<ConfigMapping> mapping = Ptr<ConfigMapping>::Adopt(new ConfigMapping());
    mapping->GetNodes().reserve(state.reservation(count, in.remaining(), kMinEntryBytes));
    for (int32_t i = 0; i < count && !state.stop(); ++i) {
        i += in.scalarEntries(*mapping, count - i, state);
        if (i == count || state.stop())
            break;
        typename In::Key key;
        if (!in.key(key, state))
            break;
        Ptr<Config> child = readNode(in, state, depth + 1);
        if (child)
            addEntry(*mapping, in.bytesOf(key), std::move(child));
    }
    return state.corrupt ? nullptr : Ptr<Config>(mapping);
}

// Raw little-endian bytes in memory; the scalars come from a pool of this load.
class ByteIn {
public:
    ByteIn(uint8_t const* data, size_t length) : cursor(data), end(data + length) {}

    size_t remaining() const { return static_cast<size_t>(end - cursor); }

    bool word(int32_t& value, ReadState& state) { return take(&value, sizeof(value), state); }

    // Keys stay in the data until their entry is made.
    using Key = KeyBytes;
    bool key(Key& key, ReadState& state) { return textView(key.bytes, key.length, state); }
    static KeyBytes bytesOf(Key const& key) { return key; }

    // The entries of a mapping, as long as each is a key and a scalar child, read without the
    // general reader's steps between them (most entries of most trees). The first entry that is
    // not, or that runs past the data, is left unread for the general reader, as is a scalar
    // that cannot be read (the state then says why). How many were added. Everything it calls
    // is made part of it: left to itself the compiler keeps the entry's append a call.
    [[gnu::flatten]] int32_t scalarEntries(ConfigMapping& mapping, int32_t most, ReadState& state)
    {
        int32_t added = 0;
        for (; added < most; ++added) {
            int32_t length;
            int32_t type;
            if (remaining() < kMinEntryBytes)
                break;
            std::memcpy(&length, cursor, sizeof(length));
            if (!textFits(length) || remaining() - kMinEntryBytes < static_cast<size_t>(length))
                break;
            std::memcpy(&type, cursor + sizeof(length) + length, sizeof(type));
            if (type == Config::TYPE_STRING_V1)
                type = Config::TYPE_STRING;
            if (type < Config::TYPE_STRING || type > Config::TYPE_ULLINT)
                break;
            KeyBytes const key{reinterpret_cast<char const*>(cursor + sizeof(length)), length};
            cursor += kMinEntryBytes + static_cast<size_t>(length);
            Ptr<Config> child = scalar(static_cast<Config::Type>(type), state);
            if (!child)
                break;
            addEntry(mapping, key, std::move(child));
        }
        return added;
    }

    Ptr<Config> scalar(Config::Type type, ReadState& state)
    {
        switch (type) {
        case Config::TYPE_STRING: {
            char const* bytes = nullptr;
            int32_t n = 0;
            if (!textView(bytes, n, state))
                return nullptr;
            return fresh(pool.makeText(bytes, static_cast<size_t>(n)));
        }
        case Config::TYPE_INT: {
            int32_t v;
            return take(&v, sizeof(v), state) ? fresh(pool.make(static_cast<int>(v))) : nullptr;
        }
        case Config::TYPE_LLINT: {
            int64_t v;
            return take(&v, sizeof(v), state) ? fresh(pool.make(static_cast<long long>(v))) : nullptr;
        }
        case Config::TYPE_FLOAT: {
            float v;
            return take(&v, sizeof(v), state) ? fresh(pool.make(v)) : nullptr;
        }
        case Config::TYPE_DOUBLE: {
            double v;
            return take(&v, sizeof(v), state) ? fresh(pool.make(v)) : nullptr;
        }
        case Config::TYPE_BOOL: {
            uint8_t v;
            return take(&v, sizeof(v), state) ? fresh(pool.make(v != 0)) : nullptr;
        }
        case Config::TYPE_UINT: {
            uint32_t v;
            return take(&v, sizeof(v), state) ? fresh(pool.make(static_cast<unsigned int>(v))) : nullptr;
        }
        case Config::TYPE_ULLINT: {
            uint64_t v;
            return take(&v, sizeof(v), state) ? fresh(pool.make(static_cast<unsigned long long>(v))) : nullptr;
        }
        default:
            return nullptr;
        }
    }

private:
    bool take(void* value, size_t n, ReadState& state)
    {
        if (state.stop() || remaining() < n) {
            state.ended = true;
            return false;
        }
        std::memcpy(value, cursor, n);
        cursor += n;
        return true;
    }

    // A length outside the format's range is corruption; one that runs past the data is the
    // data ending. Either way nothing is allocated for it.
    bool textView(char const*& bytes, int32_t& n, ReadState& state)
    {
        if (!take(&n, sizeof(n), state))
            return false;
        if (!textFits(n)) {
            state.corrupt = true;
            return false;
        }
        if (remaining() < static_cast<size_t>(n)) {
            state.ended = true;
            return false;
        }
        bytes = reinterpret_cast<char const*>(cursor);
        cursor += n;
        return true;
    }

    uint8_t const* cursor;
    uint8_t const* end;
    // A loaded tree's scalars are made and mostly dropped together: they come in runs.
    ConfigNodePool pool;
};

// Through a serializer; a failed transfer means the data ended, an out-of-range result that
// it is corrupt.
class SerializerIn {
public:
    explicit SerializerIn(Serializer& serializer) : serializer(serializer) {}

    size_t remaining() const { return serializer.formatter->GetRemainingRawSize(); }

    bool word(int32_t& value, ReadState& state)
    {
        if (state.stop())
            return false;
        int v = 0;
        if (!noteResult(serializer.formatter->Transfer(v, false), state))
            return false;
        value = v;
        return true;
    }

    using Key = String;
    bool key(String& value, ReadState& state)
    {
        if (state.stop())
            return false;
        return noteResult(Serializable<String>::Serialize(value, serializer), state);
    }
    static KeyBytes bytesOf(String const& key) { return {key.c_str(), key.length()}; }
    // Every entry goes through the general reader.
    int32_t scalarEntries(ConfigMapping&, int32_t, ReadState&) { return 0; }

    Ptr<Config> scalar(Config::Type type, ReadState& state)
    {
        if (state.stop())
            return nullptr;
        Ptr<ConfigScalar> node = Ptr<ConfigScalar>::Adopt(new ConfigScalar(0));
        node->SetScalarType(type);
        if (!noteResult(node->Serialize(serializer), state))
            return nullptr;
        return Ptr<Config>(node);
    }

private:
    static bool noteResult(SerializationResult result, ReadState& state)
    {
        if (result == SERIALIZATION_OK)
            return true;
        if (result == SERIALIZATION_OUT_OF_RANGE)
            state.corrupt = true;
        else
            state.ended = true;
        return false;
    }

    Serializer& serializer;
};

// `whole`, when given, says whether the tree took exactly the data: neither ended early nor
// left bytes over.
Ptr<Config> decodePayload(uint8_t const* data, size_t length, bool* whole = nullptr)
{
    ByteIn in(data, length);
    ReadState state;
    state.reserveBudget = length;
    int32_t version = 0;
    in.word(version, state);  // kept for later formats; not tested
    Ptr<Config> root = readNode(in, state, 0);
    if (whole)
        *whole = root && !state.stop() && in.remaining() == 0;
    return state.corrupt ? nullptr : root;
}

// One LZ4 block, given room for ten times its size within the cap: a block that decodes to
// more cannot be read. A block has no checksum: a cut one may still decode, and only the
// tree's own end tells (whole).
Ptr<Config> decodeLz4Block(uint8_t const* bytes, size_t n, bool* whole = nullptr)
{
    if (whole)
        *whole = false;
    if (n == 0 || n > static_cast<size_t>(INT_MAX))
        return nullptr;
    size_t room = n * 10;
    if (room > kMaxInflatedBytes)
        room = kMaxInflatedBytes;
    Bytes payload;
    if (!payload.reserve(room))
        return nullptr;
    int const decoded =
        LZ4_decompress_safe(reinterpret_cast<char const*>(bytes), reinterpret_cast<char*>(payload.data()),
                            static_cast<int>(n), static_cast<int>(room));
    if (decoded <= 0)
        return nullptr;
    return decodePayload(payload.data(), static_cast<size_t>(decoded), whole);
}

// The payload, then the mode's treatment. False when the tree cannot be written faithfully
// or a step fails; `out` is then empty.
bool encodeTree(Config const& tree, Config::Compression mode, String& out)
{
    out.setLength(0);
    Bytes payload;
    ByteOut writer(payload);
    writer.word(kFormatVersion);
    if (!writeNode(writer, tree, 0) || writer.failed())
        return false;

    switch (mode) {
    case Config::COMPRESSION_LZ4: {
        size_t const n = payload.size();
        if (n > static_cast<size_t>(LZ4_MAX_INPUT_SIZE))
            return false;
        int const capacity = static_cast<int>(n + n / 255 + 16);
        char* target = out.setLength(static_cast<unsigned long>(capacity));
        int const written =
            LZ4_compress_default(reinterpret_cast<char const*>(payload.data()), target, static_cast<int>(n), capacity);
        out.setLength(written > 0 ? static_cast<unsigned long>(written) : 0);
        return written > 0;
    }
    case Config::COMPRESSION_ZLIB:
        return deflateInto(payload.data(), payload.size(), out);
    case Config::COMPRESSION_ZLIB_2F: {
        if (!deflateInto(payload.data(), payload.size(), out))
            return false;
        uint8_t* data = reinterpret_cast<uint8_t*>(out.str());
        applyCipher(data, data, static_cast<size_t>(out.length()), true);
        return true;
    }
    default:
        assign(out, payload.data(), payload.size());
        return true;
    }
}

bool endsWithIgnoringCase(char const* text, size_t length, char const* suffix)
{
    size_t const n = std::strlen(suffix);
    if (length < n)
        return false;
    char const* tail = text + (length - n);
    for (size_t i = 0; i < n; ++i) {
        char a = tail[i];
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (a != suffix[i])
            return false;
    }
    return true;
}

}  // namespace

void Config::Init2F()
{
    std::call_once(cipherOnce, [] {
        twofish256_set_key(&cipherSchedule, kCipherKey.bytes);
        cipherReady = true;
    });
}

void Config::SaveAsBinaryString(String& out, Compression mode) const
{
    encodeTree(*this, mode, out);
}

Ptr<Config> Config::LoadFromBinaryString(String const& data, Compression mode, size_t maxInflated,
                                         InflateReport& report)
{
    report = {};
    if (mode != COMPRESSION_ZLIB)
        return LoadFromBinaryString(data, mode);
    ScratchLease scratch;
    Bytes& payload = scratch.payload();
    uint8_t const* bytes = reinterpret_cast<uint8_t const*>(data.c_str());
    bool const inflated = inflateInto(bytes, static_cast<size_t>(data.length()), payload,
                                      std::min<size_t>(maxInflated, kMaxInflatedBytes), &report.pastCap);
    report.decoded = payload.size();
    return inflated ? decodePayload(payload.data(), payload.size()) : nullptr;
}

Ptr<Config> Config::LoadFromBinaryString(String const& data, Compression mode)
{
    uint8_t const* bytes = reinterpret_cast<uint8_t const*>(data.c_str());
    size_t const n = static_cast<size_t>(data.length());
    switch (mode) {
    case COMPRESSION_LZ4:
        return decodeLz4Block(bytes, n);
    case COMPRESSION_ZLIB: {
        ScratchLease scratch;
        Bytes& payload = scratch.payload();
        if (!inflateInto(bytes, n, payload))
            return nullptr;
        return decodePayload(payload.data(), payload.size());
    }
    case COMPRESSION_ZLIB_2F: {
        ScratchLease scratch;
        Bytes& plain = scratch.plain();
        if (n == 0 || !plain.reserve(n))
            return nullptr;
        applyCipher(bytes, plain.data(), n, false);
        Bytes& payload = scratch.payload();
        if (!inflateInto(plain.data(), n, payload))
            return nullptr;
        return decodePayload(payload.data(), payload.size());
    }
    default:
        if (n == 0)
            return nullptr;
        return decodePayload(bytes, n);
    }
}

void Config::SaveAsBinary(Serializer& serializer) const
{
    if (!serializer.writing)
        return;
    CheckOut check;
    if (!writeNode(check, *this, 0)) {
        // A node the reader skips, rather than bytes that would misalign everything after.
        int absent = TYPE_INVALID;
        serializer.formatter->Transfer(absent, true);
        return;
    }
    SerializerOut out(serializer);
    writeNode(out, *this, 0);
}

Ptr<Config> Config::LoadFromBinary(Serializer& serializer)
{
    if (serializer.writing)
        return nullptr;
    SerializerIn in(serializer);
    ReadState state;
    state.reserveBudget = in.remaining();
    Ptr<Config> node = readNode(in, state, 0);
    return state.corrupt ? nullptr : node;
}

bool Config::SaveAsBinaryFile(char const* path, Compression mode) const
{
    if (path == nullptr || *path == '\0')
        return false;
    // Encoding needs no lock; only the file itself is written under it.
    String bytes;
    if (!encodeTree(*this, mode, bytes))
        return false;
    std::lock_guard<std::mutex> lock(mutexForSaving());
    return WriteWholeFile(path, bytes.c_str(), bytes.length());
}

namespace {

// The whole file, or false for a missing, empty or unreadable one.
bool readWholeBinaryFile(char const* path, String& content)
{
    if (path == nullptr)
        return false;
    File file;
    if (!file.open(path, "rb"))
        return false;
    int const size = file.getFileSize();
    bool ok = size > 0;
    if (ok)
        ok = file.read(content.setLength(static_cast<unsigned long>(size)), size);
    file.close();
    return ok;
}

}  // namespace

Ptr<Config> Config::LoadFromBinaryFile(char const* path, Compression mode)
{
    String content;
    if (!readWholeBinaryFile(path, content))
        return nullptr;
    return LoadFromBinaryString(content, mode);
}

Ptr<Config> Config::SalvageFromBinaryFile(char const* path, Compression mode, bool& whole)
{
    whole = false;
    String content;
    if (!readWholeBinaryFile(path, content))
        return nullptr;
    uint8_t const* bytes = reinterpret_cast<uint8_t const*>(content.c_str());
    size_t const n = static_cast<size_t>(content.length());
    bool decoded = false;
    Ptr<Config> tree;
    switch (mode) {
    case COMPRESSION_NONE:
        tree = decodePayload(bytes, n, &decoded);
        whole = decoded;
        return tree;
    case COMPRESSION_ZLIB:
    case COMPRESSION_ZLIB_2F: {
        ScratchLease scratch;
        Bytes& payload = scratch.payload();
        uint8_t const* stream = bytes;
        if (mode == COMPRESSION_ZLIB_2F) {
            Bytes& plain = scratch.plain();
            if (!plain.reserve(n))
                return nullptr;
            applyCipher(bytes, plain.data(), n, false);
            stream = plain.data();
        }
        bool inflated = false;
        if (!inflateInto(stream, n, payload, kMaxInflatedBytes, nullptr, &inflated))
            return nullptr;
        tree = decodePayload(payload.data(), payload.size(), &decoded);
        whole = inflated && decoded;
        return tree;
    }
    case COMPRESSION_LZ4:
        return decodeLz4Block(bytes, n, &whole);
    default:
        // No partial reading of the other forms: whole or nothing.
        tree = LoadFromBinaryString(content, mode);
        whole = tree != nullptr;
        return tree;
    }
}

Ptr<Config> Config::LoadFromFile(char const* path, Compression mode)
{
    if (path == nullptr)
        return nullptr;
    size_t const n = std::strlen(path);
    if (endsWithIgnoringCase(path, n, "json") || endsWithIgnoringCase(path, n, "yaml"))
        return LoadFromYaml(path);
    if (endsWithIgnoringCase(path, n, "xml"))
        return LoadFromXML(path);
    return LoadFromBinaryFile(path, mode);
}

bool Config::SaveAsFile(char const* path, Compression mode) const
{
    if (path == nullptr)
        return false;
    size_t const n = std::strlen(path);
    if (endsWithIgnoringCase(path, n, "json"))
        return SaveAsJsonFile(path, mode == COMPRESSION_NONE);
    if (endsWithIgnoringCase(path, n, "yaml"))
        return SaveAsYamlFile(path);
    return SaveAsBinaryFile(path, mode);
}

}  // namespace Kiln
