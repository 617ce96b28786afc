/*
 * Translates the engine's texture formats to and from names and back-end formats, and gives their
 * pixel sizes. One constant table, indexed by the numeric value of the format, answers the lookups
 * that start from an engine format; the reverse directions use a name list and a switch of their
 * own. A new format therefore has to be entered in each of them. There is no mutable state, and
 * input that nothing matches yields zero, "unknown" or an undefined format instead of an error.
 */
#include "Kiln/KilnTextureFormat.h"

#include "kgfx/kgfx.h"

namespace Kiln {

namespace {

struct FormatInfo {
    // Rows named "unknown" do not read back: String2TextureFormat has no such entry and returns
    // undefined for it.
    const char* name;
    // 0 where no whole number of bytes per pixel applies: the undefined format and the
    // block-compressed ones.
    int32_t bytesPerPixel;
    // Unknown where the back end is offered no equivalent, as for A8L8.
    kgfx::TextureFormat backEnd;
};

using K = kgfx::TextureFormat;

// Indexed by the format's value.
constexpr FormatInfo kFormats[] = {
    {"undefined", 0, K::Unknown},
    {"A8", 1, K::A8},
    {"L8", 1, K::R8},
    {"A8L8", 2, K::Unknown},
    {"R8G8B8A8", 4, K::RGBA8},
    {"unknown", 4, K::BGRA8},
    {"R8G8B8", 3, K::RGB8},
    {"R5G5B5A1", 2, K::RGB5A1},
    {"R4G4B4A4", 2, K::RGBA4},
    {"R5G6B5", 2, K::R5G6B5},
    {"unknown", 2, K::Unknown},
    {"PVRTC_2RGB", 0, K::PTC12},
    {"PVRTC_2RGBA", 0, K::PTC12A},
    {"PVRTC_4RGB", 0, K::PTC14},
    {"PVRTC_4RGBA", 0, K::PTC14A},
    {"PVRTCII_2", 0, K::Unknown},
    {"PVRTCII_4", 0, K::Unknown},
    {"ETC1", 0, K::ETC1},
    {"unknown", 2, K::Unknown},
};
constexpr unsigned kFormatCount = sizeof kFormats / sizeof kFormats[0];

// Folds ASCII letters only, so the result does not depend on the locale.
bool equalsNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        char ca = *a, cb = *b;
        if (ca >= 'A' && ca <= 'Z')
            ca = char(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z')
            cb = char(cb - 'A' + 'a');
        if (ca != cb)
            return false;
        // Both strings end here, since ca equals cb. A shorter string has already failed above:
        // "A8" against "A8L8" stops at 0 versus 'l', so neither is read past its terminator.
        if (!ca)
            return true;
    }
}

}  // namespace

int32_t GetBytesPerPixel(TextureFormat format)
{
    const unsigned v = unsigned(format);
    // The unsigned cast turns a negative value into a huge one, so this single comparison guards
    // both ends of the table.
    return v < kFormatCount ? kFormats[v].bytesPerPixel : 0;
}

bool IsCompressedFormat(TextureFormat format)
{
    const unsigned v = unsigned(format) & 0xff;
    // The table rows from PVRTC_2RGB (11) to ETC1 (17); reordering the table or the enum must keep
    // this range in step. Only the low byte counts here, so 0x10B tests as 11, whereas the table
    // lookups reject it.
    return v >= 11 && v <= 17;
}

const char* TextureFormat2String(TextureFormat format)
{
    const unsigned v = unsigned(format);
    return v < kFormatCount ? kFormats[v].name : "unknown";
}

TextureFormat String2TextureFormat(const char* name)
{
    if (!name)
        return TextureFormat::undefined;
    // In this order: the first matching name wins.
    static constexpr struct {
        const char* name;
        // A second accepted spelling made of the channel bit counts, or null: "565" and "r5g6b5"
        // both give R5G6B5.
        const char* alias;
        TextureFormat format;
    } kNames[] = {
        {"A8", nullptr, TextureFormat::A8},
        {"L8", nullptr, TextureFormat::L8},
        {"A8L8", nullptr, TextureFormat::A8L8},
        {"R8G8B8", "888", TextureFormat::R8G8B8},
        {"R8G8B8A8", "8888", TextureFormat::R8G8B8A8},
        {"R5G5B5A1", "5551", TextureFormat::R5G5B5A1},
        {"R4G4B4A4", "4444", TextureFormat::R4G4B4A4},
        {"R5G6B5", "565", TextureFormat::R5G6B5},
        {"PVRTC_2RGB", nullptr, TextureFormat::PVRTC_2RGB},
        {"PVRTC_2RGBA", nullptr, TextureFormat::PVRTC_2RGBA},
        {"PVRTC_4RGB", nullptr, TextureFormat::PVRTC_4RGB},
        {"PVRTC_4RGBA", nullptr, TextureFormat::PVRTC_4RGBA},
        {"PVRTCII_2", nullptr, TextureFormat::PVRTCII_2},
        {"PVRTCII_4", nullptr, TextureFormat::PVRTCII_4},
        {"ETC1", nullptr, TextureFormat::ETC1},
    };
    for (const auto& n : kNames)
        if (equalsNoCase(name, n.name) || (n.alias && equalsNoCase(name, n.alias)))
            return n.format;
    return TextureFormat::undefined;
}

kgfx::TextureFormat SurfaceFormat2BGFX(TextureFormat format)
{
    const unsigned v = unsigned(format);
    // 18 has no back-end format either; the table's last row says so.
    return v < kFormatCount ? kFormats[v].backEnd : K::Unknown;
}

// Not an exact inverse of SurfaceFormat2BGFX: RG8 comes back as A8L8, while A8L8 goes out as
// Unknown, and the two PVRTCII formats behave likewise.
TextureFormat BGFX2SurfaceFormat(kgfx::TextureFormat format)
{
    switch (format) {
    case K::ETC1:
        return TextureFormat::ETC1;
    case K::PTC12:
        return TextureFormat::PVRTC_2RGB;
    case K::PTC14:
        return TextureFormat::PVRTC_4RGB;
    case K::PTC12A:
        return TextureFormat::PVRTC_2RGBA;
    case K::PTC14A:
        return TextureFormat::PVRTC_4RGBA;
    case K::PTC22:
        return TextureFormat::PVRTCII_2;
    case K::PTC24:
        return TextureFormat::PVRTCII_4;
    case K::A8:
        return TextureFormat::A8;
    case K::R8:
        return TextureFormat::L8;
    case K::RG8:
        return TextureFormat::A8L8;
    case K::RGB8:
        return TextureFormat::R8G8B8;
    case K::BGRA8:
        return TextureFormat::B8G8R8A8;
    case K::RGBA8:
        return TextureFormat::R8G8B8A8;
    case K::B5G6R5:
        return TextureFormat::B5G6R5;
    case K::R5G6B5:
        return TextureFormat::R5G6B5;
    case K::RGBA4:
        return TextureFormat::R4G4B4A4;
    case K::RGB5A1:
        return TextureFormat::R5G5B5A1;
    default:
        return TextureFormat::undefined;
    }
}

}  // namespace Kiln
