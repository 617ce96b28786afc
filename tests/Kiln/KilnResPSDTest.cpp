// Layered PSD images as resources: layers decoded from a file we write here, the layer cache
// written and read back, cache precedence, and broken files.
#include "KilnResTestFixture.h"
#include "PsdBytes.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnResPSD.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Kiln::ResPSD;

// A PSD file built field by field, big-endian, as the format lays it out.
struct PsdLayerSpec {
    // The arguments follow the order of the file's record: top, left, bottom, right, not x, y,
    // width, height. {"Sky", 1, 4, 3, 7} is therefore 7 - 4 = 3 wide and 3 - 1 = 2 high, with its
    // corner at x 4, y 1.
    PsdLayerSpec(std::string n, int32_t t, int32_t l, int32_t b, int32_t r)
        : name(std::move(n)), top(t), left(l), bottom(b), right(r)
    {
    }
    std::string name;
    int32_t top = 0, left = 0, bottom = 0, right = 0;
    uint8_t opacity = 255, flags = 0;
    // One choice for the whole layer, although MakePsd writes it in front of each channel, as the
    // format wants.
    bool rle = false;
    // (channel id, one byte per pixel, rows top to bottom)
    std::vector<std::pair<int16_t, std::vector<uint8_t>>> channels;
};

// Builds the whole file in memory. A storedCount of 0 stands for the real number of layers;
// another value is written as it is, so that the count in the file can differ from the records
// that follow.
std::string MakePsd(int32_t w, int32_t h, const std::vector<PsdLayerSpec>& layers, uint16_t mode = 3,
                    uint16_t storedCount = 0)
{
    psdbytes::Bytes f;
    f.Raw("8BPS");
    f.U16(1);
    f.Raw(std::string(6, '\0'));
    f.U16(4);
    // Height comes before width in the header; swapping the two would turn the 20 x 10 sample into
    // 10 x 20.
    f.U32(static_cast<uint32_t>(h));
    f.U32(static_cast<uint32_t>(w));
    f.U16(8);
    f.U16(mode);
    f.U32(0);  // colour-mode data
    // The odd length is deliberate in its effect: a reader has to skip exactly three bytes here,
    // and rounding up to an even number would put every later field one byte off.
    f.U32(3);  // image resources
    f.Raw("xyz");
    // Both lengths stay zero although layers follow, so a reader that used them to skip or to stop
    // would find no layers at all.
    f.U32(0);  // layer and mask length (not read)
    f.U32(0);  // layer info length (not read)
    f.U16(storedCount ? storedCount : static_cast<uint16_t>(layers.size()));
    // Channel data is held back here because the format puts the records of all layers first and
    // their pixels after the last record.
    std::vector<std::string> data;
    for (const PsdLayerSpec& l : layers) {
        f.U32(static_cast<uint32_t>(l.top));
        f.U32(static_cast<uint32_t>(l.left));
        f.U32(static_cast<uint32_t>(l.bottom));
        f.U32(static_cast<uint32_t>(l.right));
        f.U16(static_cast<uint16_t>(l.channels.size()));
        std::string image;
        // With the huge or negative bounds used below these sizes make no sense as an image, which
        // does no harm here because such specs have no channels and the loop does not run.
        const int32_t lw = l.right - l.left, lh = l.bottom - l.top;
        for (const auto& [id, bytes] : l.channels) {
            // Each channel is built apart first, because its size has to be in the layer's record
            // before the data itself appears in the file.
            psdbytes::Bytes c;
            c.U16(l.rle ? 1 : 0);
            if (l.rle) {
                // The format wants the packed lengths of all rows before the first row's bytes,
                // hence one pass to pack and two to write.
                std::vector<std::string> rows;
                for (int32_t y = 0; y < lh; ++y)
                    rows.push_back(psdbytes::PackBits(bytes.data() + y * lw, lw));
                for (auto& r : rows)
                    c.U16(static_cast<uint16_t>(r.size()));
                for (auto& r : rows)
                    c.Raw(r);
            } else {
                c.Raw(std::string(bytes.begin(), bytes.end()));
            }
            // The id is signed in the spec and stored in 16 bits, so transparency, -1, is written
            // as 65535.
            f.U16(static_cast<uint16_t>(id));
            // The size counts the two-byte compression word too: a raw channel of Sky is 2 + 6 = 8
            // bytes.
            f.U32(static_cast<uint32_t>(c.b.size()));
            image += c.b;
        }
        f.Raw("8BIM");
        f.Raw("norm");
        f.U8(l.opacity);
        f.U8(0);
        f.U8(l.flags);
        f.U8(0);
        // Everything in this block is covered by the one length written after it, so a reader can
        // take the name and jump over the rest.
        psdbytes::Bytes extra;
        extra.U32(0);  // mask
        extra.U32(2);  // blending ranges
        extra.Raw("rr");
        // The name's length has a single byte, so a spec's name must stay below 256 bytes for the
        // record to hold together.
        extra.U8(static_cast<uint8_t>(l.name.size()));
        extra.Raw(l.name);
        extra.Raw("8BIMluni");  // more layer information, not read
        f.U32(static_cast<uint32_t>(extra.b.size()));
        f.Raw(extra.b);
        data.push_back(image);
    }
    for (auto& d : data)
        f.Raw(d);
    f.Raw("merged image, not read");
    return f.b;
}

// Gives a ramp of n bytes, so that a pixel read from the wrong place shows up as a wrong value.
// Fill(6, 200, 10) is 200, 210 and so on to 250; sums above 255 would wrap around.
std::vector<uint8_t> Fill(int32_t n, uint8_t start, uint8_t step)
{
    std::vector<uint8_t> v(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = static_cast<uint8_t>(start + step * i);
    return v;
}

// Sky: 3 x 2 at (4, 1), raw, with transparency. Ground: 4 x 2 at (0, 5), RLE, RGB only,
// hidden, half opaque. A third layer without a name.
std::vector<PsdLayerSpec> SampleLayers()
{
    PsdLayerSpec sky{"Sky", 1, 4, 3, 7};
    // Transparency comes first here and last in the nameless layer, so a decoder must place
    // channels by id and not by their position.
    sky.channels = {{-1, Fill(6, 200, 10)}, {0, Fill(6, 10, 1)}, {1, Fill(6, 20, 1)}, {2, Fill(6, 30, 1)}};
    PsdLayerSpec ground{"Ground", 5, 0, 7, 4};
    ground.rle = true;
    ground.opacity = 128;
    ground.flags = 2;
    // Red has a row of equal bytes and a row of different ones, which lets the packed data hold
    // both runs and literal bytes.
    ground.channels = {{0, {9, 9, 9, 9, 1, 2, 3, 4}}, {1, {5, 5, 6, 6, 7, 7, 7, 8}}, {2, Fill(8, 100, 3)}};
    PsdLayerSpec bg{"", 0, 0, 1, 1};
    bg.channels = {{0, {1}}, {1, {2}}, {2, {3}}, {-1, {4}}};
    return {sky, ground, bg};
}

class ResPSDTest : public ResFixture {
protected:
    // Copies by pixelWidth and pixelHeight, the size of the buffer itself, at four bytes a pixel.
    // The buffer must exist: callers check for null first where a layer may have none.
    static std::vector<uint8_t> PixelsOf(const ResPSD::Layer& l)
    {
        return std::vector<uint8_t>(l.pixels.get(), l.pixels.get() + l.pixelWidth * l.pixelHeight * 4);
    }
    // The red, green, blue, alpha pixels the sample's layers hold.
    static std::vector<uint8_t> SkyRgba()
    {
        // The four ramps of the spec, interleaved: the first pixel is 10, 20, 30, 200 and the last
        // 15, 25, 35, 250.
        std::vector<uint8_t> v;
        for (int i = 0; i < 6; ++i)
            v.insert(v.end(), {uint8_t(10 + i), uint8_t(20 + i), uint8_t(30 + i), uint8_t(200 + 10 * i)});
        return v;
    }
    // Alpha is 255 throughout because the layer has no transparency channel. Its opacity of 128 is
    // kept as a separate value and is not multiplied into the pixels.
    static std::vector<uint8_t> GroundRgba()
    {
        const uint8_t r[] = {9, 9, 9, 9, 1, 2, 3, 4}, g[] = {5, 5, 6, 6, 7, 7, 7, 8};
        std::vector<uint8_t> v;
        for (int i = 0; i < 8; ++i)
            v.insert(v.end(), {r[i], g[i], uint8_t(100 + 3 * i), 255});
        return v;
    }
    // Swaps the first and third byte of each pixel, so 10, 20, 30, 200 becomes 30, 20, 10, 200.
    // Freshly parsed layers are compared in this order, layers from the cache without it. The
    // length must be a multiple of four.
    static std::vector<uint8_t> ToBgra(std::vector<uint8_t> v)
    {
        for (size_t i = 0; i < v.size(); i += 4)
            std::swap(v[i], v[i + 2]);
        return v;
    }
};

TEST_F(ResPSDTest, LayersAreDecodedAsWritten)
{
    writeFile("campaign/panel.psd", MakePsd(20, 10, SampleLayers()));
    ResPSD* psd = rm->GetPSD("campaign/panel.psd");
    ASSERT_NE(psd, nullptr);
    EXPECT_EQ(psd->GetWidth(), 20);
    EXPECT_EQ(psd->GetHeight(), 10);
    EXPECT_EQ(psd->GetColourMode(), 3);
    ASSERT_EQ(psd->GetLayers().size(), 3u);

    const ResPSD::Layer& sky = *psd->GetLayers()[0];
    EXPECT_STREQ(sky.name.c_str(), "Sky");
    EXPECT_EQ(sky.left, 4);
    EXPECT_EQ(sky.top, 1);
    EXPECT_EQ(sky.width, 3);
    EXPECT_EQ(sky.height, 2);
    EXPECT_EQ(sky.channelCount, 4);
    // The channel list keeps the order of the file, where transparency stands first.
    EXPECT_EQ(sky.channels[0].id, -1);
    EXPECT_STREQ(sky.blendMode, "norm");
    EXPECT_TRUE(sky.visible);
    // Pixels parsed from the PSD start out with blue first; the flag tells which order the buffer
    // has at the moment.
    EXPECT_FALSE(sky.pixelsAreRGBA);
    EXPECT_EQ(PixelsOf(sky), ToBgra(SkyRgba()));

    const ResPSD::Layer& ground = *psd->GetLayers()[1];
    EXPECT_EQ(ground.opacity, 128);
    EXPECT_FALSE(ground.visible);  // flag bit 2
    EXPECT_EQ(ground.channelCount, 3);
    EXPECT_EQ(PixelsOf(ground), ToBgra(GroundRgba()));  // RGB only: opaque
    EXPECT_STREQ(psd->GetLayers()[2]->name.c_str(), "(background)");

    // Textures are made on request, from the layer's pixels, once.
    EXPECT_EQ(sky.texture.Get(), nullptr);
    int32_t x = -1, y = -1;
    // Besides making the texture, this call reports the layer's left and top, so callers can place
    // it on the canvas.
    Kiln::Texture* t = psd->GetLayer("Sky", &x, &y);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isValid());
    EXPECT_EQ(t->getVirtualWidth(), 3);
    EXPECT_EQ(t->getVirtualHeight(), 2);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(psd->GetLayer("Sky"), t);
    // Making the texture has reordered the layer's own buffer in place: the same reference that
    // gave blue first above now gives red first.
    EXPECT_EQ(PixelsOf(sky), SkyRgba());
    // A failed lookup must leave the caller's position alone. The name differs from a real layer
    // only in case, which shows that layer names are matched exactly.
    x = y = 77;
    EXPECT_EQ(psd->GetLayer("sky", &x, &y), nullptr);
    EXPECT_EQ(x, 77);
    EXPECT_EQ(y, 77);
    // The shortcut through the manager must end at the same texture as asking the resource, and it
    // fills in the position as well.
    EXPECT_EQ(rm->GetTextureFromPSD("campaign/panel.psd", "Ground", &x, &y), psd->GetLayer("Ground"));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 5);
    EXPECT_EQ(rm->GetTextureFromPSD("campaign/panel.psd", "Nothing"), nullptr);
}

TEST_F(ResPSDTest, TheFirstLoadWritesTheCacheThatLaterLoadsRead)
{
    writeFile("campaign/panel.psd", MakePsd(20, 10, SampleLayers()));
    ResPSD* first = rm->GetPSD("campaign/panel.psd");
    ASSERT_EQ(first->GetLayers().size(), 3u);
    // The cache's name is the PSD's with the extension replaced; a layer's image adds the layer
    // name and ".png" to that.
    EXPECT_TRUE(std::filesystem::exists(home / "campaign/panel.cache"));
    EXPECT_TRUE(std::filesystem::exists(home / "campaign/panel.cachesky.png") ||
                std::filesystem::exists(home / "campaign/panel.cacheSky.png"));
    // The second request finds the registered resource, so it says nothing about the cache yet.
    EXPECT_EQ(rm->GetPSD("campaign/panel.psd"), first);

    // Later loads read the cache: the PSD itself may be gone.
    rm->RemoveGroup(Kiln::RG_DEFAULT);
    std::filesystem::remove(home / "campaign/panel.psd");
    // With the resource dropped and the PSD deleted, only the cache can supply what follows. The
    // pointer in first must not be used from here on.
    ResPSD* again = rm->GetPSD("campaign/panel.psd");
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again->GetName(), "campaign/panel.psd");
    EXPECT_EQ(again->GetWidth(), 20);
    EXPECT_EQ(again->GetHeight(), 10);
    ASSERT_EQ(again->GetLayers().size(), 3u);
    const ResPSD::Layer& sky = *again->GetLayers()[0];
    EXPECT_STREQ(sky.name.c_str(), "Sky");
    EXPECT_EQ(sky.left, 4);
    EXPECT_EQ(sky.channelCount, 4);
    ASSERT_EQ(sky.channels.size(), 4u);
    EXPECT_EQ(sky.channels[3].id, 2);
    // Layer images come back from the cache with red first, so the pixel comparisons below need no
    // ToBgra.
    EXPECT_TRUE(sky.pixelsAreRGBA);
    EXPECT_EQ(sky.pixelWidth, 3);
    EXPECT_EQ(PixelsOf(sky), SkyRgba());
    const ResPSD::Layer& ground = *again->GetLayers()[1];
    EXPECT_FALSE(ground.visible);
    EXPECT_EQ(ground.opacity, 128);
    EXPECT_EQ(ground.flags, 2);
    EXPECT_STREQ(ground.blendMode, "norm");
    EXPECT_EQ(PixelsOf(ground), GroundRgba());
    int32_t x = 0, y = 0;
    Kiln::Texture* t = again->GetLayer("Ground", &x, &y);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getVirtualWidth(), 4);
    EXPECT_EQ(y, 5);
}

TEST_F(ResPSDTest, LayersOfOneNameKeepTheirOwnPixelsThroughTheCache)
{
    std::vector<PsdLayerSpec> twins;
    // Red is the only thing that tells the three layers apart; name, place and size are the same.
    for (uint8_t red : {10, 20, 30}) {
        PsdLayerSpec twin{"Twin", 0, 0, 1, 2};
        twin.channels = {{0, {red, red}}, {1, {1, 1}}, {2, {2, 2}}};
        twins.push_back(twin);
    }
    writeFile("twins.psd", MakePsd(4, 4, twins));
    // Create hands over a resource that the manager does not hold, so the caller deletes it, and
    // the next Create has to load from the files again.
    delete ResPSD::Create("twins.psd");  // writes the cache
    Ptr<ResPSD> psd(ResPSD::Create("twins.psd"));
    ASSERT_EQ(psd->GetLayers().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const ResPSD::Layer& l = *psd->GetLayers()[i];
        EXPECT_STREQ(l.name.c_str(), "Twin");
        ASSERT_NE(l.pixels, nullptr);
        // If the twins shared one image file, all three would show the same red. The second layer,
        // for example, must give 20, 1, 2, 255 twice.
        EXPECT_EQ(PixelsOf(l),
                  (std::vector<uint8_t>{uint8_t(10 * (i + 1)), 1, 2, 255, uint8_t(10 * (i + 1)), 1, 2, 255}));
    }
}

TEST_F(ResPSDTest, ARegisteredTextureOfTheLayerImageIsTakenInsteadOfItsFile)
{
    writeFile("map.psd", MakePsd(20, 10, SampleLayers()));
    delete ResPSD::Create("map.psd");  // writes the cache
    // The texture has to be registered before the PSD is loaded, since the layer looks for it
    // while the cache is read.
    Kiln::Texture* registered = rm->GetTexture("map.cacheSky.png", false);
    ASSERT_TRUE(registered->isValid());
    ResPSD* psd = rm->GetPSD("map.psd");
    const ResPSD::Layer& sky = *psd->GetLayers()[0];
    EXPECT_EQ(sky.texture.Get(), registered);
    // A layer that took over a texture holds no pixels of its own, so code that reads pixels has
    // to allow for null.
    EXPECT_EQ(sky.pixels, nullptr);
    EXPECT_EQ(psd->GetLayer("Sky"), registered);
    // Nobody registered Ground's image, so that layer still reads its own file.
    EXPECT_NE(psd->GetLayers()[1]->pixels, nullptr);
}

TEST_F(ResPSDTest, ADocumentsCacheGivesWayToTheBundles)
{
    // The bundle's cache holds one layer; the documents copy is deleted and the bundle's read.
    char romFolder[] = "/tmp/skeldon-rom-XXXXXX";
    ASSERT_NE(mkdtemp(romFolder), nullptr);
    s3eFileSetDrivePrefix("rom://", nullptr);
    // The bundle is reached through this drive, which is pointed at the temporary folder for the
    // test.
    ASSERT_EQ(s3eFileSetDrivePrefix("rom://", romFolder), S3E_RESULT_SUCCESS);
    writeFile("ui/box.psd", MakePsd(20, 10, {SampleLayers()[0]}));
    delete ResPSD::Create("ui/box.psd");
    std::filesystem::create_directories(std::filesystem::path(romFolder) / "ui");
    // Moved and not copied, so that the documents folder has no cache of this name until the other
    // one is put there below.
    std::filesystem::rename(home / "ui/box.cache", std::filesystem::path(romFolder) / "ui/box.cache");
    // A documents cache of three layers under the same name.
    writeFile("ui/other.psd", MakePsd(20, 10, SampleLayers()));
    delete ResPSD::Create("ui/other.psd");
    std::filesystem::copy_file(home / "ui/other.cache", home / "ui/box.cache");

    ResPSD* psd = rm->GetPSD("ui/box.psd");
    EXPECT_FALSE(std::filesystem::exists(home / "ui/box.cache"));
    // One layer against three tells the caches apart: three here would mean that the documents
    // copy had been used before it was deleted.
    EXPECT_EQ(psd->GetLayers().size(), 1u);
    std::filesystem::remove_all(romFolder);
}

TEST_F(ResPSDTest, OddCountsModesAndBrokenFilesGiveAResourceAndStayInBounds)
{
    auto layers = SampleLayers();
    // The first layer record starts at byte 47. A cut at 20 ends halfway through the header's
    // width, and a cut at 60 ends inside the record's fourth bound.
    std::string good = MakePsd(20, 10, layers);
    struct Case {
        const char* what;
        std::string bytes;
        // Layers the resource must report, with or without pixels. A stored 65535 is -1 as a
        // signed 16-bit number, and a negative count stands for its absolute value, hence one
        // layer. Cutting 60 bytes takes the 22 of the merged image and 38 of channel data, yet all
        // three records remain.
        size_t layers;
    } cases[] = {
        {"count stored as 65535 is one layer", MakePsd(20, 10, {layers[0]}, 3, 65535), 1},
        {"not RGB", MakePsd(20, 10, layers, 4), 0},
        {"empty", "", 0},
        {"header only", good.substr(0, 20), 0},
        {"cut in the first layer record", good.substr(0, 60), 0},
        {"cut in the pixels", good.substr(0, good.size() - 60), 3},
        {"huge bounds", MakePsd(20, 10, {PsdLayerSpec{"Big", 0, 0, 2000000000, 2000000000}}), 1},
        {"negative bounds", MakePsd(20, 10, {PsdLayerSpec{"Neg", 10, 10, 0, 0}}), 1},
        // Each as large as what follows could hold; together far more, and none reads a byte.
        {"many layers without channels",
         MakePsd(20, 10, std::vector<PsdLayerSpec>(100, PsdLayerSpec{"Empty", 0, 0, 256, 256})) +
             std::string(1100, '\0'),
         100},
    };
    // A run that overshoots its row: only the row's width is kept.
    PsdLayerSpec over{"Over", 0, 0, 2, 3};
    over.rle = true;
    // Only red is given, as two rows of three: 1, 1, 2 and 2, 3, 3.
    over.channels = {{0, {1, 1, 2, 2, 3, 3}}};
    std::string overshoot = MakePsd(4, 4, {over});
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own name; with a shared one the manager would return the resource of
        // the case before.
        std::string name = "broken" + std::to_string(n++) + ".psd";
        writeFile(name, c.bytes);
        ResPSD* psd = rm->GetPSD(name.c_str());
        ASSERT_NE(psd, nullptr);
        EXPECT_EQ(psd->GetLayers().size(), c.layers);
        // Summed over all layers, because a limit checked layer by layer is not enough. The 100
        // empty layers claim 65536 pixels each, 6553600 together, while their file of 6969 bytes
        // allows 6969 * 128 = 892032.
        size_t pixels = 0;
        for (const auto& l : psd->GetLayers()) {
            // Asked of layers without pixels too; no result is expected, only that the call copes
            // with them.
            psd->GetLayerTexture(l.Get());
            // Widened before multiplying, so that large sizes cannot overflow a 32-bit product.
            pixels += l->pixels ? static_cast<size_t>(l->pixelWidth) * static_cast<size_t>(l->pixelHeight) : 0;
        }
        // No more pixels than the file's bytes could have held.
        EXPECT_LE(pixels, c.bytes.size() * 128);
    }
    writeFile("over.psd", overshoot);
    ResPSD* psd = rm->GetPSD("over.psd");
    ASSERT_EQ(psd->GetLayers().size(), 1u);
    const auto& l = *psd->GetLayers()[0];
    // Red is the third byte while blue comes first. The next line looks at pixel 4, the second one
    // of the second row, where the spec has 3.
    EXPECT_EQ(l.pixels[2], 1);
    EXPECT_EQ(l.pixels[4 * 4 + 2], 3);
}

// A file that cannot be opened gives an empty string, so a missing cache fails the comparisons
// below instead of matching.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(ResPSDTest, ACacheOfAnotherVersionGivesNoLayersAndABrokenOneIsRebuilt)
{
    writeFile("c.psd", MakePsd(20, 10, SampleLayers()));
    delete ResPSD::Create("c.psd");
    const std::string cache = ReadAll(home / "c.cache");
    // The patched bytes and the cut at 30 must lie inside the file, or the cases would not test
    // what they say.
    ASSERT_GT(cache.size(), 40u);
    std::string wrongVersion = cache;
    // The version is the cache's first byte.
    wrongVersion[0] = 2;
    std::string hugeName = cache;
    // Bytes 1 to 4 hold the length of the name. All four are set, so the length is 0x7f7f7f7f, far
    // beyond the file's end.
    hugeName[1] = hugeName[2] = hugeName[3] = hugeName[4] = '\x7f';
    std::string hugeCount = cache;
    // For "c.psd" this is 1 + 4 + 5 + 4 + 4 + 2 = 20. The byte patched next is the fourth of the
    // count, its highest in little-endian order, which makes 3 into 0x7f000003.
    const size_t countAt = 1 + 4 + std::strlen("c.psd") + 4 + 4 + 2;
    hugeCount[countAt + 3] = '\x7f';
    const struct {
        const char* what;
        std::string bytes;
        size_t layers;
    } cases[] = {{"wrong version", wrongVersion, 0}, {"huge name", hugeName, 3},
                 {"huge count", hugeCount, 3},       {"empty", "", 3},
                 {"cut", cache.substr(0, 30), 3},    {"bytes after the last record", cache + "x", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew in each round, because the round before may have replaced the damaged cache
        // with a good one.
        writeFile("c.cache", c.bytes);
        Ptr<ResPSD> psd(ResPSD::Create("c.psd"));
        EXPECT_EQ(psd->GetLayers().size(), c.layers);
        EXPECT_EQ(psd->GetLayer("Sky") != nullptr, c.layers != 0);
        // Another version stays as it is; anything else is written whole again.
        EXPECT_EQ(ReadAll(home / "c.cache"), c.layers ? cache : c.bytes);
    }

    // A layer image gone: the cache does not hold and is rebuilt with its images.
    writeFile("c.cache", cache);
    // The platform may keep file names in lower case.
    std::filesystem::remove(home / "c.cacheGround.png");
    std::filesystem::remove(home / "c.cacheground.png");
    Ptr<ResPSD> psd(ResPSD::Create("c.psd"));
    ASSERT_EQ(psd->GetLayers().size(), 3u);
    // Blue comes first again, which only pixels parsed from the PSD have; from the cache they
    // would have red first.
    EXPECT_EQ(PixelsOf(*psd->GetLayers()[1]), ToBgra(GroundRgba())) << "parsed again";
    EXPECT_TRUE(std::filesystem::exists(home / "c.cacheGround.png") ||
                std::filesystem::exists(home / "c.cacheground.png"));
    // No temporary file may be left beside the finished cache.
    EXPECT_FALSE(std::filesystem::exists(home / "c.cache.tmp"));
}

TEST_F(ResPSDTest, ACacheCutAtEveryByteIsRebuiltFromThePsd)
{
    writeFile("cut.psd", MakePsd(20, 10, SampleLayers()));
    delete ResPSD::Create("cut.psd");
    const std::string cache = ReadAll(home / "cut.cache");
    // Starts with an empty file and stops one byte short of the whole, so no prefix may pass for a
    // complete cache.
    for (size_t n = 0; n < cache.size(); ++n) {
        SCOPED_TRACE(n);
        writeFile("cut.cache", cache.substr(0, n));
        Ptr<ResPSD> psd(ResPSD::Create("cut.psd"));
        ASSERT_EQ(psd->GetLayers().size(), 3u);
        EXPECT_FALSE(psd->GetLayers()[0]->pixelsAreRGBA) << "read from the PSD";
        // The rebuilt cache must match byte for byte, which also shows that writing the same PSD
        // twice gives the same file.
        ASSERT_EQ(ReadAll(home / "cut.cache"), cache);
    }
    // The last round left a whole cache behind. Loading it is the counter-check: the flag used in
    // the loop does change when the cache is accepted.
    Ptr<ResPSD> whole(ResPSD::Create("cut.psd"));
    ASSERT_EQ(whole->GetLayers().size(), 3u);
    EXPECT_TRUE(whole->GetLayers()[0]->pixelsAreRGBA) << "read from the cache";
}

TEST_F(ResPSDTest, ACacheNamingAnotherPsdKeepsTheRequestedName)
{
    writeFile("one.psd", MakePsd(20, 10, SampleLayers()));
    delete ResPSD::Create("one.psd");
    for (const auto& entry : std::filesystem::directory_iterator(home)) {
        const std::string file = entry.path().filename().string();
        // True for names that start with "one.cache", so the layer images are copied along:
        // "one.cacheSky.png" becomes "two.cacheSky.png". Copies that turn up during the walk start
        // with "two" and are passed over.
        if (file.rfind("one.cache", 0) == 0)
            std::filesystem::copy_file(entry.path(), home / ("two" + file.substr(3)));
    }
    // There is no two.psd on disk, so the copied cache, which still has the old name inside, is
    // the sole source.
    ResPSD* two = rm->GetPSD("two.psd");
    ASSERT_EQ(two->GetLayers().size(), 3u);
    EXPECT_STREQ(two->GetName(), "two.psd");
    EXPECT_EQ(rm->GetPSD("two.psd"), two) << "the registered resource, not a new one";
}

TEST_F(ResPSDTest, LayerNamesComeOutAsUtf8AndTheirImagesApart)
{
    // Windows-1252 names are converted; UTF-8 names stay; one name met again is numbered
    // past a layer whose own name is that number.
    const std::pair<std::string, std::string> names[] = {{"Caf\xe9", "Caf\xc3\xa9"},
                                                         {"\x80 and \x9f", "\xe2\x82\xac and \xc5\xb8"},
                                                         {"\x81", "\xef\xbf\xbd"},
                                                         {"Caf\xc3\xa9", "Caf\xc3\xa9"},
                                                         {"Sky", "Sky"},
                                                         {"Sky.2", "Sky.2"},
                                                         {"Sky", "Sky"},
                                                         {"Sky", "Sky"}};
    std::vector<PsdLayerSpec> layers;
    // Counts up from 1, so layer i has red i + 1 and can be recognised whatever its name has
    // become.
    uint8_t red = 1;
    for (const auto& [raw, utf8] : names) {
        PsdLayerSpec l{raw, 0, 0, 1, 1};
        l.channels = {{0, {red++}}, {1, {0}}, {2, {0}}};
        layers.push_back(l);
    }
    writeFile("names.psd", MakePsd(4, 4, layers));
    delete ResPSD::Create("names.psd");
    // The second Create reads the cache, so the pixels below come from the image files and start
    // with red.
    Ptr<ResPSD> psd(ResPSD::Create("names.psd"));
    ASSERT_EQ(psd->GetLayers().size(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(i);
        const ResPSD::Layer& l = *psd->GetLayers()[i];
        EXPECT_EQ(std::string(l.name.c_str()), names[i].second);
        ASSERT_NE(l.pixels, nullptr);
        EXPECT_EQ(l.pixels[0], i + 1) << "each layer its own image";
        // What a saved screen writes of the name reads back.
        const std::string yaml = "- name: \"" + names[i].second + "\"\n";
        Ptr<Kiln::Config> tree = Kiln::Config::LoadFromYamlString(yaml.c_str(), int(yaml.size()));
        ASSERT_TRUE(tree);
        EXPECT_EQ(std::string((*tree)[0]["name"].AsString().c_str()), names[i].second);
    }
    // The second "Sky" would be numbered 2, but a layer is really called "Sky.2", so it moves on
    // to 3.
    EXPECT_TRUE(std::filesystem::exists(home / "names.cacheSky.3.png") ||
                std::filesystem::exists(home / "names.cachesky.3.png"));
}

TEST_F(ResPSDTest, LayerNamesCannotSteerTheirImagesOutOfTheCachesFolder)
{
    // Simply appended to the cache's name this would give "d/e.cache/../../escape.png", which
    // leads out of the folder d.
    PsdLayerSpec sneaky{"/../../escape", 0, 0, 1, 1};
    sneaky.channels = {{0, {1}}, {1, {2}}, {2, {3}}};
    writeFile("d/e.psd", MakePsd(4, 4, {sneaky}));
    Ptr<ResPSD> psd(ResPSD::Create("d/e.psd"));
    EXPECT_FALSE(std::filesystem::exists(home.parent_path() / "escape.png"));
    EXPECT_FALSE(std::filesystem::exists(home / "escape.png"));
    EXPECT_FALSE(std::filesystem::exists(home / "d/escape.png"));
    // With the manager emptied, no registered texture can take the place of the layer's image, so
    // the pixels must come from its file.
    rm->RemoveAll();
    Ptr<ResPSD> back(ResPSD::Create("d/e.psd"));
    ASSERT_EQ(back->GetLayers().size(), 1u);
    // Only the image's file name is changed; the layer itself keeps its name to the letter.
    EXPECT_STREQ(back->GetLayers()[0]->name.c_str(), "/../../escape");
    EXPECT_NE(back->GetLayers()[0]->pixels, nullptr);
}

}  // namespace
