// The sample skeleton the bundle tool writes: its JSON and binary forms read to the same data
// and give the same pose, and its atlas places the pictures.
#include "spine/spine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

// A file that can't be opened gives an empty string, since reading starts at end of stream, so
// callers check for empty to catch a missing sample. Binary mode keeps the bytes and length as
// they are on disk, which the cut test depends on.
std::string kskelSampleBytes(const char* name)
{
    std::ifstream f(std::string(SKELDON_BUNDLE_DIR) + "/skeletons/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Lets the atlas load without opening any image. It stores the page's own address as the renderer
// object, a value a test can recognise later. Nothing is allocated, so unload has nothing to free.
class KSkelNoTextures : public spine::TextureLoader {
public:
    void load(spine::AtlasPage& page, const spine::String&) override { page.setRendererObject(&page); }
    void unload(void*) override {}
};

class KSkelSample : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The y direction is a static setting shared by all bones, so it is set for each test
        // before anything is posed.
        spine::Bone::setYDown(false);
        const std::string atlasText = kskelSampleBytes("sample.atlas");
        // The directory is joined to the page name in the atlas text, giving
        // "skeletons/sample.png".
        atlas = std::make_unique<spine::Atlas>(atlasText.data(), (int)atlasText.size(), "skeletons", &textures);
        ASSERT_TRUE(atlas->getError().isEmpty()) << atlas->getError().str();
        const std::string json = kskelSampleBytes("sample.json");
        const std::string binary = kskelSampleBytes("sample.skel");
        ASSERT_FALSE(json.empty());
        ASSERT_FALSE(binary.empty());
        spine::SkeletonJson jsonReader(atlas.get());
        fromJson.reset(jsonReader.readSkeletonData(json.data(), json.size()));
        // A failed ASSERT here ends SetUp, and gtest then skips the test body, so the tests can
        // use both pointers without checking them.
        ASSERT_TRUE(fromJson) << jsonReader.getError().str();
        spine::SkeletonBinary binaryReader(atlas.get());
        fromBinary.reset(binaryReader.readSkeletonData((const unsigned char*)binary.data(), binary.size()));
        ASSERT_TRUE(fromBinary) << binaryReader.getError().str();
    }

    // Members are destroyed in reverse order: the skeleton data first, then the atlas whose
    // regions its attachments point to, then the loader the atlas was given. Keep this order.
    KSkelNoTextures textures;
    std::unique_ptr<spine::Atlas> atlas;
    std::unique_ptr<spine::SkeletonData> fromJson, fromBinary;
};

TEST_F(KSkelSample, BothFormsGiveTheSamePoseAtEveryTime)
{
    spine::Skeleton a(fromJson.get()), b(fromBinary.get());
    ASSERT_EQ(a.getBones().size(), b.getBones().size());
    ASSERT_EQ(a.getSlots().size(), b.getSlots().size());
    ASSERT_EQ(fromJson->getAnimations().size(), 2u);
    ASSERT_EQ(fromBinary->getAnimations().size(), 2u);
    for (spine::Animation* animation : fromJson->getAnimations()) {
        // Animations are matched by name, so the two forms may list them in a different order.
        spine::Animation* other = fromBinary->findAnimation(animation->getName());
        ASSERT_TRUE(other) << animation->getName().str();
        EXPECT_FLOAT_EQ(animation->getDuration(), other->getDuration());
        for (float time : {0.0f, 0.2f, 0.5f, 0.75f, 1.0f, 1.6f, 2.5f}) {
            SCOPED_TRACE(animation->getName().str() + " at " + std::to_string(time));
            spine::Vector<spine::Event*> eventsA, eventsB;
            // The same two skeletons serve every sample, so each starts from the setup pose and
            // nothing carries over from the time before.
            a.setToSetupPose();
            b.setToSetupPose();
            // Events are collected over the 0.3 seconds up to the sample: at 0.5 the window runs
            // from 0.2 to 0.5. Looping is on, so a time past the duration wraps round.
            animation->apply(a, time - 0.3f, time, true, &eventsA, 1, spine::MixBlend_Setup, spine::MixDirection_In);
            other->apply(b, time - 0.3f, time, true, &eventsB, 1, spine::MixBlend_Setup, spine::MixDirection_In);
            // Applying an animation changes only local values; the world values read below are
            // stale until this runs.
            a.updateWorldTransform();
            b.updateWorldTransform();
            for (size_t i = 0; i < a.getBones().size(); i++) {
                const spine::Bone& x = *a.getBones()[i];
                const spine::Bone& y = *b.getBones()[i];
                EXPECT_NEAR(x.getA(), y.getA(), 1e-4f);
                EXPECT_NEAR(x.getB(), y.getB(), 1e-4f);
                EXPECT_NEAR(x.getC(), y.getC(), 1e-4f);
                EXPECT_NEAR(x.getD(), y.getD(), 1e-4f);
                EXPECT_NEAR(x.getWorldX(), y.getWorldX(), 1e-3f);
                EXPECT_NEAR(x.getWorldY(), y.getWorldY(), 1e-3f);
            }
            // One byte step is about 0.0039. An alpha of 0.5 kept as 127 or 128 reads back as
            // 0.498 or 0.502, within the tolerance.
            for (size_t i = 0; i < a.getSlots().size(); i++) {
                // The binary form keeps colours in bytes.
                EXPECT_NEAR(a.getSlots()[i]->getColor().a, b.getSlots()[i]->getColor().a, 1.0f / 255);
            }
            // Four corners, x and y each, written from offset 0 with a stride of 2.
            float wa[8], wb[8];
            auto* ra = static_cast<spine::RegionAttachment*>(a.findSlot("body")->getAttachment());
            auto* rb = static_cast<spine::RegionAttachment*>(b.findSlot("body")->getAttachment());
            ASSERT_TRUE(ra && rb);
            ra->computeWorldVertices(*a.findBone("body"), wa, 0, 2);
            rb->computeWorldVertices(*b.findBone("body"), wb, 0, 2);
            for (int k = 0; k < 8; k++)
                EXPECT_NEAR(wa[k], wb[k], 1e-3f);
            // The counts must match before both lists are indexed together. Values are compared,
            // not pointers, as each form has its own events.
            ASSERT_EQ(eventsA.size(), eventsB.size());
            for (size_t e = 0; e < eventsA.size(); e++) {
                EXPECT_EQ(eventsA[e]->getIntValue(), eventsB[e]->getIntValue());
                EXPECT_EQ(eventsA[e]->getStringValue().str(), "foot");
                EXPECT_EQ(eventsB[e]->getStringValue().str(), "foot");
            }
        }
    }
}

TEST_F(KSkelSample, TheAtlasPlacesThePicturesOfBothForms)
{
    ASSERT_EQ(atlas->getPages().size(), 1u);
    spine::AtlasPage& page = *atlas->getPages()[0];
    EXPECT_EQ(page.texturePath.str(), "skeletons/sample.png");
    EXPECT_EQ(page.width, 128);
    EXPECT_TRUE(page.pma);
    EXPECT_EQ(page.getRendererObject(), &page);
    for (spine::SkeletonData* data : {fromJson.get(), fromBinary.get()}) {
        spine::Skeleton s(data);
        auto* body = s.findSlot("body")->getAttachment();
        // The exact type is checked before the static_cast, which checks nothing itself.
        ASSERT_TRUE(body && body->getRTTI().isExactly(spine::RegionAttachment::rtti));
        auto* region = static_cast<spine::RegionAttachment*>(body);
        EXPECT_EQ(static_cast<spine::AtlasRegion*>(region->getRendererObject())->name.str(), "body");
        // Bottom-right corner of the page's left half.
        EXPECT_FLOAT_EQ(region->getUVs()[0], 0.5f);
        EXPECT_FLOAT_EQ(region->getUVs()[1], 1.0f);
        auto* arm = s.findSlot("arm")->getAttachment();
        ASSERT_TRUE(arm && arm->getRTTI().isExactly(spine::MeshAttachment::rtti));
        auto* mesh = static_cast<spine::MeshAttachment*>(arm);
        // The mesh's UVs of 0..1 fall inside its region, u 0.5 to 0.75.
        EXPECT_FLOAT_EQ(mesh->getUVs()[0], 0.5f);
        // Index 2 is the second vertex's u: 0.5 + 1 * 0.25 = 0.75, or pixel 96 of 128.
        EXPECT_FLOAT_EQ(mesh->getUVs()[2], 0.75f);
        EXPECT_EQ(mesh->getTriangles().size(), 6u);
        // Hull length counts coordinates, so 8 means four vertices, matching the two triangles
        // above.
        EXPECT_EQ(mesh->getHullLength(), 8);
    }
}

TEST(KSkelSampleBinary, EveryCutOfTheFileFailsCleanly)
{
    const std::string binary = kskelSampleBytes("sample.skel");
    ASSERT_FALSE(binary.empty());
    // Makes attachments without looking up regions, so the null atlas is not needed for regions
    // and meshes and the test can do without the fixture.
    struct Bare : spine::AtlasAttachmentLoader {
        Bare() : spine::AtlasAttachmentLoader(nullptr) {}
        spine::RegionAttachment* newRegionAttachment(spine::Skin&, const spine::String& n,
                                                     const spine::String&) override
        {
            return new spine::RegionAttachment(n);
        }
        spine::MeshAttachment* newMeshAttachment(spine::Skin&, const spine::String& n, const spine::String&) override
        {
            return new spine::MeshAttachment(n);
        }
    } loader;
    spine::SkeletonBinary reader(&loader);
    // Runs from empty input up to one byte short of the whole file; each prefix must be refused
    // with an error.
    for (size_t cut = 0; cut < binary.size(); cut++) {
        std::unique_ptr<spine::SkeletonData> data(reader.readSkeletonData((const unsigned char*)binary.data(), cut));
        EXPECT_FALSE(data) << "cut at " << cut;
        EXPECT_FALSE(reader.getError().isEmpty());
    }
    // Single flipped bytes: an error or a skeleton, never a crash (run under the sanitizers).
    for (size_t at = 0; at < binary.size(); at++) {
        std::string bad = binary;
        // XOR with a nonzero mask always changes the byte, for example 0x00 to 0xa5. The fresh
        // copy keeps the damage to one byte at a time.
        bad[at] = (char)(bad[at] ^ 0xa5);
        std::unique_ptr<spine::SkeletonData> data(
            reader.readSkeletonData((const unsigned char*)bad.data(), bad.size()));
        if (!data) {
            EXPECT_FALSE(reader.getError().isEmpty());
        }
    }
    // The same reader must still load the whole file after all those failures. This also shows
    // that the cuts were not refused because of the bare loader.
    std::unique_ptr<spine::SkeletonData> whole(
        reader.readSkeletonData((const unsigned char*)binary.data(), binary.size()));
    EXPECT_TRUE(whole) << reader.getError().str();
}

}  // namespace
