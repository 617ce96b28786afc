// Skeleton data resources: the reader chosen by file name, the scale of the first request, the
// data shared by file name, reloading, and files that do not read.
#include "PlatformFixture.h"

#include "Kiln/KilnResSpineSkeletonData.h"
#include "Kiln/KilnResourceManager.h"

#include "spine/spine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>

namespace {

// One bone "root" at x = 8.
const char* kResSkelJson = R"({"skeleton": {"spine": "4.0.64"}, "bones": [{"name": "root", "x": 8}],
  "slots": [{"name": "s", "bone": "root", "attachment": "body"}],
  "skins": [{"name": "default", "attachments": {"s": {"body": {"width": 4, "height": 4}}}}]})";

// The same bone in the binary form, written out field by field.
std::string resSkelBinary()
{
    std::string b(8, '\0');  // no hash
    // Writes a float's bits with the highest byte first, as the binary format wants: 8 is
    // 0x41000000 and gives the bytes 41 00 00 00.
    auto flt = [&](float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        for (int s = 24; s >= 0; s -= 8)
            b.push_back((char)(u >> s));
    };
    // A string's length is stored plus one, so six characters give 7. The literal is split because
    // the 4 would otherwise be read as another digit of the hex escape.
    b += "\x07"
         "4.0.64";
    // The skeleton's x, y, width and height.
    for (int i = 0; i < 4; i++)
        flt(0);
    b.push_back(0);  // no nonessential data
    b.push_back(0);  // no shared strings
    b.push_back(1);  // one bone
    // Four characters, stored as 5. The first bone has no parent index, so its transform follows
    // the name directly.
    b += "\x05root";
    // In order: rotation, x, y, scale x and y, shear x and y, length. The 8 is the x that the
    // tests look for.
    for (float f : {0.f, 8.f, 0.f, 1.f, 1.f, 0.f, 0.f, 0.f})
        flt(f);
    b.push_back(0), b.push_back(0);  // transform mode, skin required
    for (int i = 0; i < 8; i++)      // slots, three constraint kinds, default skin, skins, events, animations
        b.push_back(0);
    return b;
}

// Lets skeletons load without an atlas: a region attachment is made from its name alone. Other
// kinds of attachment would go to the base class, which has a null atlas here, so the test
// skeletons use regions only.
class NoPictures : public spine::AtlasAttachmentLoader {
public:
    NoPictures() : spine::AtlasAttachmentLoader(nullptr) {}
    spine::RegionAttachment* newRegionAttachment(spine::Skin&, const spine::String& n, const spine::String&) override
    {
        return new spine::RegionAttachment(n);
    }
};

class ResSpineSkeletonDataTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp({false, true}); }
    void write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(home / name, std::ios::binary) << bytes;
    }
    // Gives -1 when there is no resource or no data, a value that none of the expected positions
    // has. Data that did load must have a bone called "root".
    static float rootX(Kiln::ResSpineSkeletonData* r)
    {
        return r && r->GetSkeletonData() ? r->GetSkeletonData()->findBone("root")->getX() : -1;
    }
    // A member, so that it outlives the resources of a test: they keep the pointer and use it
    // again when reloaded.
    NoPictures loader;
};

TEST_F(ResSpineSkeletonDataTest, ReaderGoesByTheFileName)
{
    const std::string binary = resSkelBinary();
    struct Case {
        const char* name;
        bool jsonContent;
        // Whether data is expected. Name and content are set independently, so JSON under a name
        // that selects the binary reader has to fail.
        bool loads;
    };
    const Case cases[] = {
        {"hero.json", true, true},
        {"hero.skel", false, true},
        {"a.json", true, true},
        // Too short to be a ".json" name, and upper case: both read as binary.
        {".json", false, true},
        {"HERO.JSON", false, true},
        {"hero.skel2", true, false},
        {"other.JSON", true, false},
    };
    // The files come from memory here, so the names need not suit the platform's folders.
    struct Files : spine::SpineExtension {
        std::map<std::string, std::string> bytes;
        // Stands in for the platform's file reading. Null reports an unknown file; otherwise the
        // new buffer passes to the caller, and the length leaves out the spare byte at its end.
        char* _readFile(const spine::String& path, int* length) override
        {
            auto it = bytes.find(path.str());
            if (it == bytes.end())
                return nullptr;
            char* out = new char[it->second.size() + 1];
            std::memcpy(out, it->second.data(), it->second.size());
            *length = (int)it->second.size();
            return out;
        }
    } files;
    // The extension is global to the spine runtime. The former one is kept so that it can be put
    // back before files, a local object, goes away.
    spine::SpineExtension* platform = spine::getExtension();
    spine::setExtension(&files);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files.bytes[c.name] = c.jsonContent ? kResSkelJson : binary;
        Kiln::ResSpineSkeletonData* r = Kiln::ResSpineSkeletonData::Create(c.name, &loader, 1);
        // Create returns a resource even if nothing could be read; success shows only in its data.
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetSkeletonData() != nullptr, c.loads);
        if (c.loads) {
            EXPECT_FLOAT_EQ(rootX(r), 8);
        }
        EXPECT_STREQ(r->GetName(), c.name);
        delete r;
    }
    spine::setExtension(platform);
}

TEST_F(ResSpineSkeletonDataTest, SharedByNameWithTheFirstScaleAndReloadable)
{
    write("hero.json", kResSkelJson);
    Kiln::ResourceManager rm;
    Kiln::ResSpineSkeletonData* first = rm.GetSpineSkeletonData("hero.json", &loader, 0.5f);
    ASSERT_TRUE(first && first->GetSkeletonData());
    // The scale is applied while reading: 8 * 0.5 = 4.
    EXPECT_FLOAT_EQ(rootX(first), 4);
    // The data is named after the file without its extension.
    EXPECT_EQ(first->GetSkeletonData()->getName().str(), "hero");
    // A typed variable, because a bare nullptr would fit both the loader and the atlas overload.
    spine::Atlas* noAtlas = nullptr;
    // Found by name, so the null atlas and the scale of 2 have no effect. The next line shows that
    // upper and lower case are not told apart either.
    EXPECT_EQ(rm.GetSpineSkeletonData("hero.json", noAtlas, 2.0f), first);
    EXPECT_EQ(rm.GetSpineSkeletonData("HERO.json", &loader, 2.0f), first);
    EXPECT_EQ(rm.GetResourceCount(), 1u);

    // Loading twice must not leave anything behind that a single Unload does not clear.
    first->Load();
    first->Unload();
    EXPECT_EQ(first->GetSkeletonData(), nullptr);
    first->Load();
    ASSERT_TRUE(first->GetSkeletonData());
    // Load reads again with the scale of the first request; the later requests for 2 would have
    // given 16.
    EXPECT_FLOAT_EQ(rootX(first), 4);

    Kiln::ResSpineSkeletonData* made = rm.CreateSpineSkeletonData("other.json", &loader, 1);
    EXPECT_EQ(made->GetSkeletonData(), nullptr);  // no such file
    // The resource was registered although its file is missing, so the same one comes back.
    EXPECT_EQ(rm.GetSpineSkeletonData("other.json", &loader, 1), made);
    EXPECT_EQ(rm._CreateSpineSkeletonDataInternal(nullptr), nullptr);
}

TEST_F(ResSpineSkeletonDataTest, BadFilesGiveARegisteredResourceWithoutData)
{
    Kiln::ResourceManager rm;
    const std::string binary = resSkelBinary();
    // The cut binary lacks the last three of its eight closing counts, so the reader runs out of
    // data very near the end. The last entry is valid JSON, but its name sends it to the binary
    // reader.
    const std::pair<const char*, std::string> files[] = {
        {"cut.json", std::string(kResSkelJson).substr(0, 40)},
        {"empty.json", ""},
        {"cut.skel", binary.substr(0, binary.size() - 3)},
        {"garbage.skel", std::string(64, '\xff')},
        {"text.skel", kResSkelJson},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        write(name, bytes);
        Kiln::ResSpineSkeletonData* r = rm.GetSpineSkeletonData(name, &loader, 1);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetSkeletonData(), nullptr);
        // A failed load is remembered: asking again gives the same empty resource.
        EXPECT_EQ(rm.GetSpineSkeletonData(name, &loader, 1), r);
    }
    // Each bad file is registered once, and the repeated requests have added none.
    EXPECT_EQ(rm.GetResourceCount(), std::size(files));
    // Without loader and atlas nothing is ever read.
    write("hero.json", kResSkelJson);
    spine::AttachmentLoader* none = nullptr;
    Kiln::ResSpineSkeletonData* idle = rm.GetSpineSkeletonData("hero.json", none, 1);
    EXPECT_EQ(idle->GetSkeletonData(), nullptr);
    // Load has nothing to build attachments with, so it stays without effect even though the file
    // is there and valid.
    idle->Load();
    EXPECT_EQ(idle->GetSkeletonData(), nullptr);
}

TEST_F(ResSpineSkeletonDataTest, ReadsWithAnAtlasWhenNoLoaderIsSet)
{
    write("pics.atlas", "pics.png\nsize: 16, 16\nbody\n  bounds: 0, 0, 8, 4\n");
    write("hero.json", kResSkelJson);
    // Without a texture loader the atlas still parses its pages and regions; the page just records
    // the path of its picture.
    spine::Atlas atlas(spine::String("pics.atlas"), nullptr);
    ASSERT_TRUE(atlas.getError().isEmpty()) << atlas.getError().str();
    EXPECT_EQ(atlas.getPages()[0]->texturePath.str(), "pics.png");
    Kiln::ResSpineSkeletonData* r = Kiln::ResSpineSkeletonData::Create("hero.json", &atlas, 1);
    ASSERT_TRUE(r->GetSkeletonData());
    // The attachment is looked up through an instance, whose slots start with the attachments of
    // the setup pose.
    spine::Skeleton skeleton(r->GetSkeletonData());
    auto* body = static_cast<spine::RegionAttachment*>(skeleton.findSlot("s")->getAttachment());
    ASSERT_TRUE(body);
    // The attachment must point at the atlas's own region, which shows that it was resolved
    // through the atlas passed to Create.
    EXPECT_EQ(body->getRendererObject(), atlas.findRegion("body"));
    EXPECT_FLOAT_EQ(body->getUVs()[0], 0.5f);  // bottom-right u of the 8-wide region on a 16-wide page
    delete r;

    // A missing file is reported through the error text, with no pages, so callers have to check
    // getError before they use the atlas.
    spine::Atlas missing(spine::String("nowhere.atlas"), nullptr);
    EXPECT_FALSE(missing.getError().isEmpty());
    EXPECT_TRUE(missing.getPages().empty());
}

}  // namespace
