// Particle-kit effect files as resources: effects by path, images backed by the manager's
// textures, unloading and reloading, and files that are no effect library.
#include "KilnResTestFixture.h"

#include "Kiln/KilnResParticleLib.h"

#include "kpfx/Effect.h"

#include <gtest/gtest.h>

namespace {

using Kiln::ResParticleLib;

// Emitters refer to images by INDEX and not by position, so the numbers 2 and 5 have gaps on
// purpose of the lookup. An effect's path is its folder and its name, here "Explosion/Stylised 3".
// No test writes absent.png.
const char* const kExplosionsXml = R"(<EFFECTS>
  <SHAPES>
    <IMAGE URL="particles/flare.png" WIDTH="8" HEIGHT="4" FRAMES="1" INDEX="2"/>
    <IMAGE URL="particles/absent.png" WIDTH="8" HEIGHT="8" FRAMES="1" INDEX="5"/>
  </SHAPES>
  <FOLDER NAME="Explosion">
    <EFFECT NAME="Stylised 3">
      <PARTICLE NAME="Flare"><SHAPE_INDEX>2</SHAPE_INDEX></PARTICLE>
      <PARTICLE NAME="Smoke"><SHAPE_INDEX>5</SHAPE_INDEX></PARTICLE>
    </EFFECT>
  </FOLDER>
</EFFECTS>)";

class ResParticleLibTest : public ResFixture {};

TEST_F(ResParticleLibTest, EffectsByPathWithImagesFromTheManagersTextures)
{
    writePng("particles/flare.png", 8, 4);
    writeFile("particles/explosions.xml", kExplosionsXml);
    ResParticleLib* res = rm->GetParticleLib("particles/explosions.xml");
    ASSERT_NE(res, nullptr);
    EXPECT_STREQ(res->GetName(), "particles/explosions.xml");
    EXPECT_EQ(rm->GetParticleLib("particles/explosions.xml"), res);

    TLFX::Effect* fx = res->GetEffect("Explosion/Stylised 3");
    ASSERT_NE(fx, nullptr);
    // The name without its folder is not enough; lookups need the full path.
    EXPECT_EQ(res->GetEffect("Stylised 3"), nullptr);
    EXPECT_EQ(res->GetEffect("Explosion/Nothing"), nullptr);

    // The image whose file is missing is left out; its emitter has no image.
    ASSERT_EQ(res->GetLibrary()->GetImages().size(), 1u);
    // Emitters keep the order of the XML, Flare and then Smoke. The cast holds because this
    // library's images are created as ParticleImage.
    auto* flare = static_cast<const ResParticleLib::ParticleImage*>(fx->GetEmitters()[0]->GetImage());
    ASSERT_NE(flare, nullptr);
    // The image's name has lost the folder, while its texture is still found under the full path.
    EXPECT_STREQ(flare->GetName(), "flare.png");
    EXPECT_EQ(flare->GetTexture(), rm->GetTexture("particles/flare.png", true));
    EXPECT_EQ(fileOf(flare->GetTexture()), "particles/flare.png");
    EXPECT_EQ(fx->GetEmitters()[1]->GetImage(), nullptr);

    // The image keeps its texture when the group that registered it goes.
    Ptr<Kiln::Texture> held(flare->GetTexture());
    // flare belongs to the library inside this resource, so the resource has to be held before the
    // group goes, or the checks below would read freed memory.
    Ptr<ResParticleLib> keep(res);
    rm->RemoveGroup(Kiln::RG_DEFAULT);
    EXPECT_TRUE(flare->GetTexture()->isValid());
    EXPECT_EQ(flare->GetTexture(), held.Get());
}

TEST_F(ResParticleLibTest, UnloadDropsTheLibraryAndLoadReadsItAgain)
{
    writePng("particles/flare.png", 8, 4);
    writeFile("particles/explosions.xml", kExplosionsXml);
    ResParticleLib* res = rm->CreateParticleLib("particles/explosions.xml");
    TLFX::Effect* before = res->GetEffect("Explosion/Stylised 3");
    ASSERT_NE(before, nullptr);
    // Loading a resource that holds its library already keeps that library.
    res->Load();
    // The same pointer shows that the file was not read a second time.
    EXPECT_EQ(res->GetEffect("Explosion/Stylised 3"), before);
    res->Unload();
    // Without a library the lookup answers null, so callers may ask an unloaded resource. The
    // pointer in before is stale from the Unload on.
    EXPECT_EQ(res->GetEffect("Explosion/Stylised 3"), nullptr);
    EXPECT_EQ(res->GetLibrary(), nullptr);
    // Load takes no path: the resource remembers its file name across Unload.
    res->Load();
    EXPECT_NE(res->GetEffect("Explosion/Stylised 3"), nullptr);
    EXPECT_TRUE(res->Init("particles/explosions.xml"));
    // A failed Init does not go back to the former state: the resource takes the new name and
    // loses the old effects, as the next two lines check.
    EXPECT_FALSE(res->Init("particles/none.xml"));
    EXPECT_STREQ(res->GetName(), "particles/none.xml");
    EXPECT_EQ(res->GetEffect("Explosion/Stylised 3"), nullptr);
}

TEST_F(ResParticleLibTest, FilesThatAreNoLibraryGiveAResourceWithoutEffects)
{
    // Pairs of name and content, where null means that the file is never written. The others are
    // no XML at all, XML with another root, and a library that ends before its tags are closed.
    const char* cases[][2] = {
        {"particles/missing.xml", nullptr},
        {"particles/garbage.xml", "\x01\x02<<EFFECTS"},
        {"particles/noroot.xml", "<SHAPES><IMAGE URL=\"particles/flare.png\" INDEX=\"1\"/></SHAPES>"},
        {"particles/truncated.xml", "<EFFECTS><FOLDER NAME=\"Explosion\"><EFFECT NAME=\"Stylised 3\">"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c[0]);
        if (c[1])
            writeFile(c[0], c[1]);
        ResParticleLib* res = rm->GetParticleLib(c[0]);
        ASSERT_NE(res, nullptr);
        EXPECT_STREQ(res->GetName(), c[0]);
        EXPECT_EQ(res->GetEffect("Explosion/Stylised 3"), nullptr);
        // Here the library exists and is empty, unlike after Unload, where it is null.
        ASSERT_NE(res->GetLibrary(), nullptr);
        EXPECT_EQ(res->GetLibrary()->GetEffectCount(), 0u);
        EXPECT_TRUE(res->GetLibrary()->GetImages().empty());
    }
}

}  // namespace
