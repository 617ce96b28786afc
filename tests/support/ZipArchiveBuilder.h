// Zip archives built byte by byte for tests, so that entries can carry any name and any
// stated sizes (hostile archives included). Needs zlib and GoogleTest.
#ifndef SKELDON_TESTS_ZIP_ARCHIVE_BUILDER_H
#define SKELDON_TESTS_ZIP_ARCHIVE_BUILDER_H

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Keeps the entries in the order added, duplicate names included, and writes them out only in
// build(), which changes nothing and so can be called again after further adds.
class ArchiveBuilder {
public:
    struct Entry {
        std::string name;
        std::string data;
        bool deflate = false;
        // Overrides of what the headers state (negative: the true value).
        long long statedSize = -1;
        // Wider than the 32-bit field, so that every value the field can hold, 0 included, can be
        // stated while a negative still means no override.
        long long statedCrc = -1;
    };

    ArchiveBuilder& add(Entry entry)
    {
        entries.push_back(std::move(entry));
        return *this;
    }
    ArchiveBuilder& add(std::string name, std::string data, bool deflate = false)
    {
        Entry entry;
        entry.name = std::move(name);
        entry.data = std::move(data);
        entry.deflate = deflate;
        return add(std::move(entry));
    }

    std::string build() const
    {
        // Local headers and data go straight into out while the matching directory records gather
        // in central, which is appended once all the offsets are known.
        std::string out;
        std::string central;
        for (Entry const& e : entries) {
            // The compressed size comes from these bytes and has no override, so the next header
            // can still be found when the stated size or checksum is false.
            std::string const stored = e.deflate ? rawDeflate(e.data) : e.data;
            // The checksum covers the data before compression, as zip requires, for deflated
            // entries too.
            uint32_t const crc = e.statedCrc >= 0
                                     ? static_cast<uint32_t>(e.statedCrc)
                                     : static_cast<uint32_t>(crc32(0, reinterpret_cast<Bytef const*>(e.data.data()),
                                                                   static_cast<uInt>(e.data.size())));
            uint32_t const size =
                e.statedSize >= 0 ? static_cast<uint32_t>(e.statedSize) : static_cast<uint32_t>(e.data.size());
            // Taken before the header is written, so it points at the header itself. An entry
            // named "a.txt" with 3 stored bytes takes 30 + 5 + 3 = 38 bytes, which puts the next
            // one at 38.
            uint32_t const offset = static_cast<uint32_t>(out.size());
            uint16_t const method = e.deflate ? 8 : 0;

            put32(out, 0x04034b50);
            put16(out, 20);
            put16(out, 0);
            put16(out, method);
            put16(out, 0);
            put16(out, 0x21);
            put32(out, crc);
            put32(out, static_cast<uint32_t>(stored.size()));
            put32(out, size);
            put16(out, static_cast<uint16_t>(e.name.size()));
            put16(out, 0);
            out += e.name;
            out += stored;

            // Repeats the method, checksum and sizes of the local header, so an override reads the
            // same in both places.
            put32(central, 0x02014b50);
            put16(central, 20);
            put16(central, 20);
            put16(central, 0);
            put16(central, method);
            put16(central, 0);
            put16(central, 0x21);
            put32(central, crc);
            put32(central, static_cast<uint32_t>(stored.size()));
            put32(central, size);
            put16(central, static_cast<uint16_t>(e.name.size()));
            put16(central, 0);
            put16(central, 0);
            put16(central, 0);
            put16(central, 0);
            put32(central, 0);
            put32(central, offset);
            central += e.name;
        }
        // Must be read before the directory is appended, since the end record states where the
        // directory starts.
        uint32_t const centralOffset = static_cast<uint32_t>(out.size());
        out += central;
        put32(out, 0x06054b50);
        put16(out, 0);
        put16(out, 0);
        // The count is written twice, for this disk and for the whole archive, which are the same
        // here. Without entries the result is the 22-byte end record alone.
        put16(out, static_cast<uint16_t>(entries.size()));
        put16(out, static_cast<uint16_t>(entries.size()));
        put32(out, static_cast<uint32_t>(central.size()));
        put32(out, centralOffset);
        put16(out, 0);
        return out;
    }

    // Negative window bits leave out zlib's own header and trailer, which a zip entry must not
    // have. The buffer has deflateBound's size, so a single Z_FINISH call completes the stream,
    // and it is then cut to the length written.
    static std::string rawDeflate(std::string const& data)
    {
        z_stream stream{};
        EXPECT_EQ(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
        std::string out(deflateBound(&stream, data.size()), '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        stream.avail_in = static_cast<uInt>(data.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
        out.resize(stream.total_out);
        deflateEnd(&stream);
        return out;
    }

private:
    // Zip numbers are little-endian: 0x1234 is written as 34 12, and put32 writes its low half
    // first to match.
    static void put16(std::string& out, uint16_t v)
    {
        out += static_cast<char>(v & 0xff);
        out += static_cast<char>(v >> 8);
    }
    static void put32(std::string& out, uint32_t v)
    {
        put16(out, static_cast<uint16_t>(v & 0xffff));
        put16(out, static_cast<uint16_t>(v >> 16));
    }

    std::vector<Entry> entries;
};

#endif
