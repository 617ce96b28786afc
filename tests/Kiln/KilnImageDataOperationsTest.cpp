/*
 * Checks the pixel conversions, copies, flips and red-blue exchanges on small images whose
 * expected bytes are written out by hand or derived from the source bytes. Byte vectors own the
 * pixels and ImageData values merely point into them, so a vector has to outlive the images made
 * over it. Decoding is tested by converting into R8G8B8A8 and encoding by converting out of it;
 * later tests cross the formats with each other and add padded rows. Destinations are often filled
 * with a marker such as 0xee beforehand, so that a byte written by mistake shows up in the
 * comparison.
 */
#include "Kiln/KilnImageDataOperations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using Kiln::ImageData;
using Kiln::TextureFormat;
namespace Ops = Kiln::ImageOperations;

namespace {

using Bytes = std::vector<uint8_t>;

// A one-pixel image over `bytes`.
ImageData pixel(TextureFormat format, Bytes& bytes)
{
    // The pitch is the vector's whole size, so the vector must hold exactly one pixel of `format`:
    // one byte for A8, three for R8G8B8. The image keeps the raw data pointer, so resizing the
    // vector afterwards could leave it dangling.
    return ImageData(1, 1, int32_t(bytes.size()), format, bytes.data());
}

// Renders bytes for failure messages, for example {0x0d, 0xcb} as "0d cb " with a trailing space.
std::string hex(const Bytes& b)
{
    std::string s;
    // Two hex digits, the space and the terminating zero fill the four bytes exactly.
    char buf[4];
    for (uint8_t v : b) {
        snprintf(buf, sizeof buf, "%02x ", v);
        s += buf;
    }
    return s;
}

// The uncompressed formats that the pairwise test crosses with each other, ten sources by ten
// destinations. ETC1 and undefined are absent because a conversion involving them is expected to
// write nothing.
const TextureFormat kFormats[] = {
    TextureFormat::A8,       TextureFormat::L8,     TextureFormat::A8L8,     TextureFormat::R8G8B8A8,
    TextureFormat::B8G8R8A8, TextureFormat::R8G8B8, TextureFormat::R5G5B5A1, TextureFormat::R4G4B4A4,
    TextureFormat::R5G6B5,   TextureFormat::B5G6R5,
};

// The tables widen 4, 5 and 6 bit channels to 8 bits with the integer division rounding down. For
// four bits the factor is exact, since 255 / 15 is 17.
TEST(ImageOperations, LookupTablesFollowTheirRules)
{
    for (int v = 0; v < 32; ++v) {
        EXPECT_EQ(Kiln::lookupTable5to8[v], v * 255 / 31) << v;
    }
    for (int v = 0; v < 64; ++v) {
        EXPECT_EQ(Kiln::lookupTable6to8[v], v * 255 / 63) << v;
    }
    for (int v = 0; v < 16; ++v) {
        EXPECT_EQ(Kiln::lookupTable4to8[v], v * 17) << v;
    }
    // 25 * 255 / 31 is 205.6 and must come out as 205, not 206; 21 * 255 / 63 is exactly 85. The
    // decoding cases below rely on the same rounding.
    EXPECT_EQ(Kiln::lookupTable5to8[25], 205);
    EXPECT_EQ(Kiln::lookupTable6to8[21], 85);
}

// Converts one pixel of each format to R8G8B8A8, which exposes the four decoded channels directly.
// Formats without colour decode to white, and formats without alpha decode to opaque.
TEST(ImageOperations, DecodingEachFormat)
{
    // The 16-bit cases can be checked by hand. Bytes {0xff, 0xc8} form the word 0xc8ff, whose
    // fields are 25, 3, 31 and 1, giving 205, 24, 255 and 255. The word 0x1234 has the nibbles 1,
    // 2, 3 and 4, each multiplied by 17.
    const struct {
        TextureFormat format;
        Bytes in;
        Bytes rgba;
    } cases[] = {
        {TextureFormat::A8, {0x40}, {255, 255, 255, 0x40}},
        {TextureFormat::L8, {0x50}, {0x50, 0x50, 0x50, 255}},
        {TextureFormat::A8L8, {0x60, 0x11}, {0x60, 0x60, 0x60, 255}},
        {TextureFormat::R8G8B8A8, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {TextureFormat::B8G8R8A8, {1, 2, 3, 4}, {3, 2, 1, 4}},
        {TextureFormat::R8G8B8, {1, 2, 3}, {1, 2, 3, 255}},
        // Words little-endian: red 25, green 3, blue 31, alpha set; then alpha clear.
        {TextureFormat::R5G5B5A1, {0xff, 0xc8}, {205, 24, 255, 255}},
        {TextureFormat::R5G5B5A1, {0xfe, 0xc8}, {205, 24, 255, 0}},
        {TextureFormat::R4G4B4A4, {0x34, 0x12}, {17, 34, 51, 68}},
        // Red (or blue) 25, green 40, the other 2.
        {TextureFormat::R5G6B5, {0x02, 0xcd}, {205, 161, 16, 255}},
        {TextureFormat::B5G6R5, {0x02, 0xcd}, {16, 161, 205, 255}},
    };
    for (const auto& c : cases) {
        // The cases are const while an ImageData needs a writable pointer, hence the copy. The
        // 0x77 fill reveals a channel that the conversion left unwritten.
        Bytes in = c.in, out(4, 0x77);
        Ops::ApplyOperation(Ops::Op_blit{}, pixel(c.format, in), pixel(TextureFormat::R8G8B8A8, out));
        EXPECT_EQ(out, c.rgba) << Kiln::TextureFormat2String(c.format) << ": " << hex(out);
    }
}

// R8G8B8A8 (200, 100, 50, 128) into every format, plainly, premultiplied and with red and
// blue exchanged. 0xee marks bytes that must keep what they held.
TEST(ImageOperations, EncodingEachFormatPlainPremultipliedAndSwapped)
{
    // Narrowing drops low bits: 200, 100 and 50 become 25, 12 and 6 in five bits, so R5G5B5A1 with
    // its alpha bit set is the word 0xcb0d. Luminance is the plain mean, 350 / 3 = 116, which is
    // why exchanging red and blue leaves it alone. Premultiplying R4G4B4A4 uses the kept alpha 8,
    // that is 136 of 255: 200 becomes 106, whose top four bits are 6.
    const struct {
        TextureFormat format;
        Bytes plain;
        Bytes premultiplied;
        Bytes swapped;
    } cases[] = {
        {TextureFormat::A8, {128}, {128}, {128}},
        {TextureFormat::L8, {116}, {116}, {116}},
        {TextureFormat::A8L8, {116, 0xee}, {58, 0xee}, {116, 0xee}},
        {TextureFormat::R8G8B8A8, {200, 100, 50, 128}, {100, 50, 25, 128}, {50, 100, 200, 128}},
        {TextureFormat::B8G8R8A8, {50, 100, 200, 128}, {25, 50, 100, 128}, {200, 100, 50, 128}},
        {TextureFormat::R8G8B8, {200, 100, 50}, {200, 100, 50}, {50, 100, 200}},
        // Alpha 128 survives the one alpha bit, so the colour is not scaled.
        {TextureFormat::R5G5B5A1, {0x0d, 0xcb}, {0x0d, 0xcb}, {0x33, 0x33}},
        {TextureFormat::R4G4B4A4, {0x38, 0xc6}, {0x18, 0x63}, {0xc8, 0x36}},
        {TextureFormat::R5G6B5, {0x26, 0xcb}, {0x26, 0xcb}, {0x39, 0x33}},
        {TextureFormat::B5G6R5, {0x39, 0x33}, {0x39, 0x33}, {0x26, 0xcb}},
    };
    for (const auto& c : cases) {
        const char* name = Kiln::TextureFormat2String(c.format);
        Bytes src = {200, 100, 50, 128};
        const ImageData in = pixel(TextureFormat::R8G8B8A8, src);

        // The destination has the size of the expected bytes, so a two-byte A8L8 pixel can show
        // that its second byte stays 0xee.
        Bytes out(c.plain.size(), 0xee);
        Ops::ApplyOperation(Ops::Op_blit{}, in, pixel(c.format, out));
        EXPECT_EQ(out, c.plain) << name << " plain: " << hex(out);

        // Refilled before each operation; otherwise the result of the previous one could hide a
        // byte that was not written.
        out.assign(c.plain.size(), 0xee);
        Ops::BlitPremultiply(in, pixel(c.format, out));
        EXPECT_EQ(out, c.premultiplied) << name << " premultiplied: " << hex(out);

        out.assign(c.plain.size(), 0xee);
        Ops::ApplyOperation(Ops::Op_BGRAtoRGBA{}, in, pixel(c.format, out));
        EXPECT_EQ(out, c.swapped) << name << " swapped: " << hex(out);
    }
}

// Colour is scaled by the alpha as the destination stores it, not by the source's full 8-bit
// value, so colour and alpha still agree after narrowing.
TEST(ImageOperations, PremultiplyingUsesTheAlphaTheDestinationKeeps)
{
    // In the R4G4B4A4 case alpha 0x6f is stored as 6, which widens to 102. The colours become 80,
    // 40 and 20, their top nibbles are 5, 2 and 1, and the word is 0x5216, low byte first.
    const struct {
        Bytes src;
        TextureFormat format;
        Bytes out;
    } cases[] = {
        {{200, 100, 50, 0}, TextureFormat::R8G8B8A8, {0, 0, 0, 0}},
        {{200, 100, 50, 255}, TextureFormat::R8G8B8A8, {200, 100, 50, 255}},
        // Below 128 the one alpha bit is clear: no colour left.
        {{200, 100, 50, 127}, TextureFormat::R5G5B5A1, {0x00, 0x00}},
        // 0x6f keeps 6 of 15 steps: colour times 102 / 255.
        {{200, 100, 50, 0x6f}, TextureFormat::R4G4B4A4, {0x16, 0x52}},
        // Without alpha in the destination the colour stays as it was.
        {{200, 100, 50, 0}, TextureFormat::R8G8B8, {200, 100, 50}},
        {{200, 100, 50, 0}, TextureFormat::R5G6B5, {0x26, 0xcb}},
    };
    for (const auto& c : cases) {
        Bytes src = c.src, out(c.out.size(), 0xee);
        Ops::BlitPremultiply(pixel(TextureFormat::R8G8B8A8, src), pixel(c.format, out));
        EXPECT_EQ(out, c.out) << Kiln::TextureFormat2String(c.format) << " alpha " << int(c.src[3]) << ": " << hex(out);
    }
}

// These pairs share no channel, so the result comes from the defaults of decoding: A8 supplies
// white, whose luminance is 255, and L8 supplies opaque alpha. The second byte of A8L8, here 0x01,
// is not taken as alpha.
TEST(ImageOperations, AlphaAndLuminanceSourcesIntoEachOther)
{
    Bytes a8 = {0x30}, l8 = {0x90}, a8l8 = {0x90, 0x01}, out = {0};
    Ops::Blit(pixel(TextureFormat::A8, a8), pixel(TextureFormat::L8, out));
    EXPECT_EQ(out[0], 255);
    Ops::Blit(pixel(TextureFormat::L8, l8), pixel(TextureFormat::A8, out));
    EXPECT_EQ(out[0], 255);
    // Cleared because the 255 left by the previous blit would also satisfy the next check.
    out[0] = 0;
    Ops::Blit(pixel(TextureFormat::A8L8, a8l8), pixel(TextureFormat::A8, out));
    EXPECT_EQ(out[0], 255);
}

// A 256 x 256 image of two-byte pixels has room for all 65536 words, one per pixel. Widening a
// channel and narrowing it again has to return the same bits: 25 becomes 205, whose top five bits
// are 25.
TEST(ImageOperations, SixteenBitFormatsIntoThemselvesReproduceEveryWord)
{
    for (TextureFormat f :
         {TextureFormat::R5G5B5A1, TextureFormat::R4G4B4A4, TextureFormat::R5G6B5, TextureFormat::B5G6R5}) {
        Bytes src(256 * 256 * 2), dst(src.size(), 0);
        for (size_t v = 0; v < 65536; ++v) {
            // Low byte first, matching the little-endian words of the 16-bit formats.
            src[v * 2] = uint8_t(v);
            src[v * 2 + 1] = uint8_t(v >> 8);
        }
        // ApplyOperation is called directly because Blit between equal formats is a byte copy and
        // would not exercise the conversion at all.
        Ops::ApplyOperation(Ops::Op_blit{}, ImageData(256, 256, 512, f, src.data()),
                            ImageData(256, 256, 512, f, dst.data()));
        EXPECT_EQ(dst, src) << Kiln::TextureFormat2String(f);
    }
}

// Every pair and every operation over a 3 x 2 image whose rows are followed by padding:
// the padding, and the second byte of A8L8 pixels, are never written.
TEST(ImageOperations, EveryConversionHonoursBothPitches)
{
    // The padding of three bytes also makes the pitch odd for two-byte pixels, 3 * 2 + 3 = 9, so
    // their second row starts at an odd offset.
    const int w = 3, h = 2, pad = 3;
    for (TextureFormat sf : kFormats) {
        for (TextureFormat df : kFormats) {
            const int sb = Kiln::GetBytesPerPixel(sf), db = Kiln::GetBytesPerPixel(df);
            Bytes src(size_t((w * sb + pad) * h));
            // Varied source bytes, wrapping at 256; the test looks at which bytes are written, not
            // at the converted values.
            for (size_t i = 0; i < src.size(); ++i)
                src[i] = uint8_t(i * 37 + 11);
            const ImageData in(w, h, w * sb + pad, sf, src.data());
            // Each operation is a type of its own, so the loop index has to be turned into one by
            // branches.
            for (int op = 0; op < 3; ++op) {
                Bytes dst(size_t((w * db + pad) * h), 0xee);
                const ImageData out(w, h, w * db + pad, df, dst.data());
                if (op == 0)
                    Ops::ApplyOperation(Ops::Op_blit{}, in, out);
                else if (op == 1)
                    Ops::ApplyOperation(Ops::Op_premultipliedAlpha{}, in, out);
                else
                    Ops::ApplyOperation(Ops::Op_BGRAtoRGBA{}, in, out);
                for (int y = 0; y < h; ++y) {
                    // Rows are found through the destination's pitch; the bytes from w * db up to
                    // the pitch are the padding that must still hold 0xee.
                    const uint8_t* row = dst.data() + y * (w * db + pad);
                    for (int p = 0; p < pad; ++p) {
                        EXPECT_EQ(row[w * db + p], 0xee) << int(sf) << "->" << int(df) << " op " << op;
                    }
                    if (df == TextureFormat::A8L8) {
                        for (int x = 0; x < w; ++x)
                            EXPECT_EQ(row[x * 2 + 1], 0xee) << int(sf) << "->A8L8 op " << op;
                    }
                }
            }
        }
    }
}

// Each byte of the parent holds its own index, so the output tells which bytes were read.
TEST(ImageOperations, ConversionReadsEveryPixelAtItsPitch)
{
    // A 2 x 2 R8G8B8 view inside a wider image, into packed R8G8B8A8.
    Bytes parent(4 * 3 * 3, 0);
    for (size_t i = 0; i < parent.size(); ++i)
        parent[i] = uint8_t(i);
    const ImageData whole(4, 3, 12, TextureFormat::R8G8B8, parent.data());
    // The view starts at byte 1 * 12 + 1 * 3 = 15 and keeps the parent's pitch of 12, so its
    // second row starts at 27. Stepping by the view's own width would read 21 instead.
    const ImageData view = whole.GetRect({1, 1, 2, 2});
    Bytes out(16, 0);
    Ops::Blit(view, ImageData(2, 2, 8, TextureFormat::R8G8B8A8, out.data()));
    EXPECT_EQ(out, (Bytes{15, 16, 17, 255, 18, 19, 20, 255, 27, 28, 29, 255, 30, 31, 32, 255}));
}

// Runs all the entry points over pairs that must be refused or hold no rows, and compares both
// buffers afterwards. The buffers are larger than any image described here, so a wrong write of
// that extent lands where the comparison sees it.
TEST(ImageOperations, BadDescriptionsWriteNothing)
{
    Bytes a(64, 0x11), b(64, 0x22);
    const ImageData good(2, 2, 8, TextureFormat::R8G8B8A8, a.data());
    const ImageData goodDst(2, 2, 8, TextureFormat::R8G8B8A8, b.data());
    // Both broken destinations start as the good one and are altered afterwards. A zero pixel size
    // cannot be passed in, because the constructor derives it from the format.
    ImageData zeroPitch = goodDst;
    zeroPitch.pitch = 0;
    ImageData zeroBytes = goodDst;
    zeroBytes.bytesPerPixel = 0;
    const struct {
        const char* what;
        ImageData src;
        ImageData dst;
    } cases[] = {
        {"width", good, ImageData(3, 2, 12, TextureFormat::R8G8B8A8, b.data())},
        {"height", good, ImageData(2, 1, 8, TextureFormat::R8G8B8A8, b.data())},
        {"zero height", ImageData(2, 0, 8, TextureFormat::R8G8B8A8, a.data()),
         ImageData(2, 0, 8, TextureFormat::R8G8B8A8, b.data())},
        {"zero pitch", good, zeroPitch},
        {"zero bytes per pixel", good, zeroBytes},
        {"null source", ImageData(2, 2, 8, TextureFormat::R8G8B8A8, nullptr), goodDst},
        {"null destination", good, ImageData(2, 2, 8, TextureFormat::R8G8B8A8, nullptr)},
        {"compressed source", ImageData(2, 2, 8, TextureFormat::ETC1, a.data()), goodDst},
        {"undefined destination", good, ImageData(2, 2, 8, TextureFormat::undefined, b.data())},
    };
    for (const auto& c : cases) {
        // With no rows there is nothing to write whatever Check answers, so its result is not
        // tested for that case.
        if (c.src.height != 0) {
            EXPECT_FALSE(Ops::Check(c.src, c.dst)) << c.what;
        }
        // BlitBGRAtoRGBA ignores sources that are not B8G8R8A8. Without the new label the call
        // below would do nothing for that reason, and the bad description would go untested.
        ImageData srcB = c.src;
        srcB.format = TextureFormat::B8G8R8A8;
        // A copy, because the cases are const and BlitBGRAtoRGBA may change its destination's
        // format. That call comes last, so the others see the description as written.
        ImageData dst = c.dst;
        Ops::Copy(c.src, dst);
        Ops::Blit(c.src, dst);
        Ops::BlitPremultiply(c.src, dst);
        Ops::FlipY(c.src, dst);
        Ops::ApplyOperation(Ops::Op_BGRAtoRGBA{}, c.src, dst);
        EXPECT_EQ(b, Bytes(64, 0x22)) << c.what;
        if (c.src.data) {
            Ops::BlitBGRAtoRGBA(srcB, dst);
            EXPECT_EQ(b, Bytes(64, 0x22)) << c.what << " (swap)";
        }
        EXPECT_EQ(a, Bytes(64, 0x11)) << c.what << ": the source is only read";
    }
}

TEST(ImageOperations, UnknownFormatsConvertNothingButStillByteCopy)
{
    // 18 has two bytes per pixel but no layout: copies work, conversions do not.
    Bytes src = {1, 2, 3, 4}, dst(4, 0);
    const ImageData in(2, 1, 4, TextureFormat(18), src.data());
    // Premultiplying counts as a conversion even between equal formats, so it writes nothing here,
    // whereas the plain Blit of the same pair further down copies the bytes.
    Ops::BlitPremultiply(in, ImageData(2, 1, 4, TextureFormat(18), dst.data()));
    Ops::Blit(in, ImageData(2, 1, 4, TextureFormat::R5G6B5, dst.data()));
    Ops::Blit(ImageData(2, 1, 4, TextureFormat::R5G6B5, src.data()), ImageData(2, 1, 4, TextureFormat(18), dst.data()));
    // Checked before the copies start, as they fill the destination legitimately.
    EXPECT_EQ(dst, Bytes(4, 0));
    Ops::Blit(in, ImageData(2, 1, 4, TextureFormat(18), dst.data()));
    EXPECT_EQ(dst, src);
    dst.assign(4, 0);
    // Turning a single row over gives the same row, so the expected bytes equal the source.
    Ops::FlipY(in, ImageData(2, 1, 4, TextureFormat(18), dst.data()));
    EXPECT_EQ(dst, src);
}

TEST(ImageOperations, CopyAsOneBlockOrRowByRow)
{
    // Packed on both sides: one block, padding included.
    Bytes src = {1, 2, 3, 4, 5, 6}, dst(6, 0);
    // Three rows of one two-byte pixel with a pitch of 2 have no gaps, so all six bytes match.
    Ops::Copy(ImageData(1, 3, 2, TextureFormat::A8L8, src.data()), ImageData(1, 3, 2, TextureFormat::A8L8, dst.data()));
    EXPECT_EQ(dst, src);

    // Different pitches: rows of width * bytes per pixel, gaps untouched on both sides.
    Bytes wide = {1, 2, 9, 9, 3, 4, 9, 9}, narrow(4, 0);
    // The source rows start at bytes 0 and 4; the 9s between them are padding and must not arrive.
    Ops::Copy(ImageData(2, 2, 4, TextureFormat::L8, wide.data()), ImageData(2, 2, 2, TextureFormat::L8, narrow.data()));
    EXPECT_EQ(narrow, (Bytes{1, 2, 3, 4}));
    Bytes back(8, 0xee);
    Ops::Copy(ImageData(2, 2, 2, TextureFormat::L8, narrow.data()), ImageData(2, 2, 4, TextureFormat::L8, back.data()));
    EXPECT_EQ(back, (Bytes{1, 2, 0xee, 0xee, 3, 4, 0xee, 0xee}));
}

TEST(ImageOperations, CopyNeverWritesMoreThanADestinationRowHolds)
{
    // Four-byte pixels copied into a one-byte image: each row takes what fits, nothing past it.
    Bytes src(16), dst(6, 0xee);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = uint8_t(i + 1);
    // A source row has eight bytes, but a destination row holds 2 * 1 = 2 of them. The second row
    // therefore starts with source byte 8, whose value is 9, and the third byte of each
    // destination row is padding that stays 0xee.
    Ops::Copy(ImageData(2, 2, 8, TextureFormat::R8G8B8A8, src.data()),
              ImageData(2, 2, 3, TextureFormat::A8, dst.data()));
    EXPECT_EQ(dst, (Bytes{1, 2, 0xee, 9, 10, 0xee}));
}

// Equal formats let Blit copy the bytes, while BlitPremultiply still has to scale: 200 * 128 / 255
// is 100.
TEST(ImageOperations, BlitBetweenEqualFormatsIsACopyAndPremultiplyIsNot)
{
    Bytes src = {200, 100, 50, 128}, dst(4, 0);
    Ops::Blit(pixel(TextureFormat::R8G8B8A8, src), pixel(TextureFormat::R8G8B8A8, dst));
    EXPECT_EQ(dst, src);
    Ops::BlitPremultiply(pixel(TextureFormat::R8G8B8A8, src), pixel(TextureFormat::R8G8B8A8, dst));
    EXPECT_EQ(dst, (Bytes{100, 50, 25, 128}));
}

TEST(ImageOperations, FlipYTurnsRowsOver)
{
    Bytes src = {1, 2, 0, 3, 4, 0, 5, 6, 0}, dst(6, 0);
    // The pitches differ, 3 against 2, so both sides have to be stepped separately while the row
    // order is reversed.
    Ops::FlipY(ImageData(2, 3, 3, TextureFormat::L8, src.data()), ImageData(2, 3, 2, TextureFormat::L8, dst.data()));
    EXPECT_EQ(dst, (Bytes{5, 6, 3, 4, 1, 2}));

    Bytes one = {7, 8}, out(2, 0);
    Ops::FlipY(ImageData(1, 1, 2, TextureFormat::A8L8, one.data()),
               ImageData(1, 1, 2, TextureFormat::A8L8, out.data()));
    EXPECT_EQ(out, one);

    out.assign(2, 0);
    // Zero rows: there is no last row to start from, and the output must stay as it was.
    Ops::FlipY(ImageData(1, 0, 2, TextureFormat::A8L8, one.data()),
               ImageData(1, 0, 2, TextureFormat::A8L8, out.data()));
    EXPECT_EQ(out, Bytes(2, 0));
}

TEST(ImageOperations, RedBlueExchangeInPlaceAndBetweenImages)
{
    // One image as source and destination: a correct R8G8B8A8 image, in place.
    Bytes bgra = {10, 20, 30, 40, 50, 60, 70, 80};
    // The image is not const because the call changes its format along with the bytes: 10, 20, 30
    // becomes 30, 20, 10 and alpha stays in place.
    ImageData image(2, 1, 8, TextureFormat::B8G8R8A8, bgra.data());
    Ops::BlitBGRAtoRGBA(image, image);
    EXPECT_EQ(image.format, TextureFormat::R8G8B8A8);
    EXPECT_EQ(bgra, (Bytes{30, 20, 10, 40, 70, 60, 50, 80}));

    // Two images: read as B8G8R8A8, written as R8G8B8A8 with the exchange, so the bytes
    // arrive as they were.
    Bytes src = {10, 20, 30, 40}, dstBytes(4, 0);
    ImageData dst(1, 1, 4, TextureFormat::B8G8R8A8, dstBytes.data());
    // Reading 10, 20, 30 as B8G8R8A8 gives red 30 and blue 10; the exchange swaps them and
    // R8G8B8A8 writes red first, so 10, 20, 30 comes out again.
    Ops::BlitBGRAtoRGBA(pixel(TextureFormat::B8G8R8A8, src), dst);
    EXPECT_EQ(dst.format, TextureFormat::R8G8B8A8);
    EXPECT_EQ(dstBytes, src);

    // Any other source: nothing at all, the destination's format included.
    dstBytes.assign(4, 0);
    ImageData untouched(1, 1, 4, TextureFormat::B8G8R8A8, dstBytes.data());
    Ops::BlitBGRAtoRGBA(pixel(TextureFormat::R8G8B8A8, src), untouched);
    EXPECT_EQ(untouched.format, TextureFormat::B8G8R8A8);
    EXPECT_EQ(dstBytes, Bytes(4, 0));
}

// Changing the format field does not update bytesPerPixel, which stays 2 from the construction as
// R5G6B5. Two four-byte pixels would need eight bytes where the buffer has four.
TEST(ImageOperations, RelabelledNarrowDestinationIsNotOverrun)
{
    // A two-byte destination relabelled R8G8B8A8 keeps its two-byte step: writing four-byte
    // pixels there would run past the buffer, so nothing is written.
    Bytes src = {1, 2, 3, 4, 5, 6, 7, 8}, dstBytes(4, 0xee);
    ImageData dst(2, 1, 4, TextureFormat::R5G6B5, dstBytes.data());
    Ops::BlitBGRAtoRGBA(ImageData(2, 1, 8, TextureFormat::B8G8R8A8, src.data()), dst);
    // The new label is applied even though no pixel is written.
    EXPECT_EQ(dst.format, TextureFormat::R8G8B8A8);
    EXPECT_EQ(dstBytes, Bytes(4, 0xee));
}

}  // namespace
