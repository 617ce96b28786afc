// The pieces of a layered PSD file as the format lays them out: big-endian numbers and
// PackBits rows. The engine's PSD tests and the bundle's PSD image are written with them.
#ifndef SKELDON_TESTS_PSD_BYTES_H
#define SKELDON_TESTS_PSD_BYTES_H

#include <cstdint>
#include <string>

namespace psdbytes {

struct Bytes {
    std::string b;
    void U8(uint8_t v) { b.push_back(static_cast<char>(v)); }
    void U16(uint16_t v) { U8(uint8_t(v >> 8)), U8(uint8_t(v)); }
    void U32(uint32_t v) { U16(uint16_t(v >> 16)), U16(uint16_t(v)); }
    void Raw(const std::string& s) { b += s; }
};

// PackBits of one row: runs of repeated bytes, literal stretches in between, each at most
// 128 long.
inline std::string PackBits(const uint8_t* row, int32_t w)
{
    std::string out;
    int32_t i = 0;
    while (i < w) {
        int32_t run = 1;
        while (i + run < w && run < 128 && row[i + run] == row[i])
            ++run;
        if (run >= 2) {
            out.push_back(static_cast<char>(static_cast<int8_t>(1 - run)));
            out.push_back(static_cast<char>(row[i]));
            i += run;
            continue;
        }
        int32_t lit = 1;
        while (i + lit < w && lit < 128 && !(i + lit + 1 < w && row[i + lit] == row[i + lit + 1]))
            ++lit;
        out.push_back(static_cast<char>(lit - 1));
        out.append(reinterpret_cast<const char*>(row + i), static_cast<size_t>(lit));
        i += lit;
    }
    return out;
}

}  // namespace psdbytes

#endif
