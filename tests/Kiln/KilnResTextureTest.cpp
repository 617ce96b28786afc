// Texture resources and the resource manager's texture lookups: names fold case, the
// half-resolution prefix and its fallback, and files that cannot be read.
#include "KilnResTestFixture.h"

#include "Kiln/KilnImageData.h"
#include "Kiln/KilnResTexture.h"
#include "Kiln/KilnTexture.h"

#include <gtest/gtest.h>

namespace {

using Kiln::ResourceManager;
using Kiln::ResTexture;
using Kiln::Texture;

// ResFixture creates the resource manager before each test and destroys it after, so the counts
// and group lists checked below start from nothing.
class ResTextureTest : public ResFixture {};

TEST_F(ResTextureTest, GetTextureLoadsOnceAndFindsTheNameWhateverItsCase)
{
    // The platform folds file names to lower case, as the bundle is stored.
    writePng("common/button_trimed.png", 4, 2);
    ResTexture* res = rm->GetTextureRes("common/Button_Trimed.png", true);
    ASSERT_NE(res, nullptr);
    EXPECT_STREQ(res->GetName(), "common/Button_Trimed.png");
    Texture* texture = res->GetTexture();
    ASSERT_TRUE(texture->isValid());
    EXPECT_EQ(texture->getVirtualWidth(), 4);
    EXPECT_EQ(texture->getVirtualHeight(), 2);

    // Only the case differs from the first request, so an equal pointer shows that the lookup key
    // is folded and no second texture was made.
    EXPECT_EQ(rm->GetTexture("COMMON/button_trimed.PNG", true), texture);
    EXPECT_EQ(fileOf(texture), "common/Button_Trimed.png") << "loaded from the file the first request named";
    EXPECT_EQ(rm->GetResourceCount(), 1u);
    EXPECT_EQ(rm->GetGroupKeys(Kiln::RG_DEFAULT).size(), 1u);
}

TEST_F(ResTextureTest, AMissingFileRegistersTheInvalidTextureUntilItsGroupGoes)
{
    Texture* missing = rm->GetTexture("later.png", false);
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->isValid());
    EXPECT_NE(rm->Get(ResourceManager::Hash("later.png")), nullptr) << "registered all the same";

    writePng("later.png", 8, 8);
    // The file exists by now, but the invalid texture registered under this name answers before
    // the disk is looked at.
    EXPECT_EQ(rm->GetTexture("later.png", false), missing) << "the file is not tried again";

    // Dropping the group drops the registration, so the next request reads the file. The test
    // holds no reference of its own to the earlier texture and does not touch it again.
    rm->RemoveGroup(Kiln::RG_DEFAULT);
    Texture* loaded = rm->GetTexture("later.png", false);
    ASSERT_TRUE(loaded->isValid());
    EXPECT_EQ(loaded->getVirtualWidth(), 8);
}

TEST_F(ResTextureTest, TheHalfResolutionPrefixAndItsFallback)
{
    writePng("plain.png", 4, 4);
    writePng("sd/both.png", 2, 2);
    writePng("both.png", 4, 4);

    // SD on, no fallback: only "sd/" names are looked up and loaded.
    rm->SetUsingSDResources(ResourceManager::SD_ON);
    Texture* noFallback = rm->GetTexture("plain.png", true);
    EXPECT_FALSE(noFallback->isValid());
    EXPECT_NE(rm->Get(ResourceManager::Hash("sd/plain.png")), nullptr);
    EXPECT_EQ(rm->Get(ResourceManager::Hash("plain.png")), nullptr);
    Texture* sd = rm->GetTexture("both.png", true);
    EXPECT_EQ(fileOf(sd), "sd/both.png");
    // The 2 pixel wide "sd/" image reports 4, the same as the full-size file, so the width cannot
    // tell the two apart and fileOf has to.
    EXPECT_EQ(sd->getVirtualWidth(), 4) << "half-size images report full virtual sizes";
    // Clears what the first mode registered, which would otherwise answer the lookups below.
    rm->RemoveGroup(Kiln::RG_DEFAULT);

    // SD on with the fallback: the unprefixed name is found, and loaded when "sd/" lacks it.
    rm->SetUsingSDResources(ResourceManager::SD_OFF_WITH_FALLBACK);
    Texture* registeredPlain = rm->GetTexture("both.png", true);
    EXPECT_EQ(fileOf(registeredPlain), "both.png");
    // This changes only the preferred folder; the fallback chosen above stays on, as the next line
    // checks.
    rm->SetUseSD(true);
    ASSERT_TRUE(rm->GetUseFallback());
    // "sd/both.png" is preferred and exists on disk, yet a texture already registered under the
    // other name wins over loading it.
    EXPECT_EQ(rm->GetTexture("both.png", true), registeredPlain) << "the other prefix's registration is found";
    Texture* fallback = rm->GetTexture("plain.png", true);
    EXPECT_TRUE(fallback->isValid());
    EXPECT_EQ(fileOf(fallback), "plain.png");
    EXPECT_STREQ(rm->GetTextureRes("plain.png", true)->GetName(), "plain.png") << "registered under the file it read";
    EXPECT_EQ(rm->Get(ResourceManager::Hash("sd/plain.png")), nullptr);

    // Neither file: the other name is the last chance, and is registered.
    EXPECT_FALSE(rm->GetTexture("none.png", true)->isValid());
    EXPECT_NE(rm->Get(ResourceManager::Hash("none.png")), nullptr);
    EXPECT_EQ(rm->Get(ResourceManager::Hash("sd/none.png")), nullptr);
}

TEST_F(ResTextureTest, CreateTextureMakesANewTextureAndKeepsTheRegisteredOne)
{
    writePng("icon.png", 2, 2);
    Texture* first = rm->CreateTexture("icon.png", false);
    Texture* second = rm->CreateTexture("ICON.png", false);
    ASSERT_NE(first, second) << "no lookup first";
    EXPECT_TRUE(first->isValid());
    EXPECT_TRUE(second->isValid()) << "the second stays alive although the registry holds the first";
    // Both names fold to one key and the first texture took it, so a lookup never returns the
    // second, and the count below leaves it out.
    EXPECT_EQ(rm->GetTexture("icon.png", false), first);
    EXPECT_EQ(rm->GetResourceCount(), 1u);
}

// Inside a deferring scope a file's texture has its size at once and its pixels at its first
// draw; outside, and once the scope is gone, they are decoded as it is made.
TEST_F(ResTextureTest, ADeferringScopeLeavesThePixelsToTheFirstDraw)
{
    writePng("deferred_a.png", 6, 2);
    writePng("deferred_b.png", 6, 2);
    const auto pending = [](const ResTexture& r) {
        return (r.GetTexture()->resolve().flags & Kiln::TEXTURE_PENDING) != 0;
    };
    // Declared outside the block so that the resource outlives both scopes.
    Ptr<ResTexture> deferred;
    {
        ResTexture::DeferScope outer;
        // With two scopes open, leaving the block has to end both; one still in force would leave
        // deferred_b pending below.
        ResTexture::DeferScope inner;
        deferred = ResTexture::Create("deferred_a.png", true);
    }
    ASSERT_TRUE(deferred->GetTexture()->isValid());
    EXPECT_EQ(deferred->GetTexture()->getVirtualWidth(), 6);
    EXPECT_TRUE(pending(*deferred));
    // Does what the first draw would do: it uploads the pixels and so clears the pending flag.
    Kiln::UploadIfPending(deferred->GetTexture()->getRef());
    EXPECT_FALSE(pending(*deferred));
    Ptr<ResTexture> now(ResTexture::Create("deferred_b.png", true));
    ASSERT_TRUE(now->GetTexture()->isValid());
    EXPECT_FALSE(pending(*now)) << "the scopes are gone";
}

TEST_F(ResTextureTest, ResourcesFromTexturesAndPixelData)
{
    const uint8_t rgba[4] = {10, 20, 30, 255};
    Ptr<ResTexture> fromData(ResTexture::CreateFromImageData(
        Kiln::ImageData(1, 1, 4, Kiln::TextureFormat::R8G8B8A8, const_cast<uint8_t*>(rgba)), "generated/dot"));
    EXPECT_STREQ(fromData->GetName(), "generated/dot");
    ASSERT_TRUE(fromData->GetTexture()->isValid());

    Ptr<ResTexture> shared(ResTexture::CreateFromTexture(fromData->GetTexture(), "alias"));
    EXPECT_EQ(shared->GetTexture(), fromData->GetTexture());
    // Taken before Cleanup, after which GetTexture returns null. The ref does not keep the texture
    // alive, so it can show when the last holder lets go.
    const Kiln::TextureRef ref = fromData->GetTexture()->getRef();
    fromData->Cleanup();
    EXPECT_EQ(fromData->GetTexture(), nullptr);
    EXPECT_TRUE(ref.isValid()) << "the other resource still holds it";
    shared = nullptr;
    // fromData still exists but gave up its texture in Cleanup, which left the alias as the last
    // holder.
    EXPECT_FALSE(ref.isValid());

    writePng("redo.png", 3, 1);
    Ptr<ResTexture> file(ResTexture::Create("redo.png", false));
    file->Cleanup();
    // Cleanup drops the texture but not the name, so the file can be loaded again from it.
    file->_CreateTexture(false);
    ASSERT_NE(file->GetTexture(), nullptr);
    EXPECT_EQ(file->GetTexture()->getVirtualWidth(), 3);
    // A null name becomes the empty name, and the result is an invalid texture, not a null one.
    Ptr<ResTexture> none(ResTexture::Create(nullptr, false));
    EXPECT_STREQ(none->GetName(), "");
    EXPECT_FALSE(none->GetTexture()->isValid());
}

}  // namespace
