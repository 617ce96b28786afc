// Uber-shader selection and loading, over kgfx's recording back end with shader files in
// the test's own bundle folder.
#include "KilnRecordingBackEnd.h"
#include "Kiln/KilnRender2d.h"

#include "PlatformFixture.h"
#include "kgfx/kgfx.h"
#include "kgfx/kgfx_test.h"
#include "s3eFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using Kiln::RenderState;
using Kiln::ShaderManager;
using Kiln::Texture;

// Shared set-up for the shader tests: a private bundle folder, the recording back end and two 16
// by 16 textures that differ only in the from-file flag. Tests write just the shader files they
// want found, so any other variant counts as missing.
class ShaderTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        // A bundle of the test's own: the build's holds every variant a state can select.
        std::filesystem::create_directories(home / "bundle");
        // The earlier mapping is cleared before the test's folder is mapped; only the second call
        // has to succeed.
        s3eFileSetDrivePrefix("rom://", nullptr);
        ASSERT_EQ(s3eFileSetDrivePrefix("rom://", (home / "bundle").c_str()), S3E_RESULT_SUCCESS);
        ASSERT_TRUE(Kiln::test::StartRecordingBackEnd());
        dataTexture = Texture::CreateEmptyMutableTexture(16, 16, 0, Kiln::TextureFormat::R8G8B8A8);
        fileTexture = Texture::CreateEmptyMutableTexture(16, 16, 0, Kiln::TextureFormat::R8G8B8A8);
        // As an image file would have made it.
        fileTexture->resolve().flags |= Kiln::TEXTURE_FROM_FILE;
    }
    void TearDown() override
    {
        // The fixture's textures are dropped while kgfx is still running, since they hold its
        // handles.
        dataTexture = fileTexture = nullptr;
        kgfx::shutdown();
        PlatformFixture::TearDown();
    }

    // A shader file of the recording back end's folder.
    void writeShader(const std::string& name, const char* stage, const std::string& uniforms)
    {
        const auto dir = home / Kiln::ShaderProgramBGFX::GetShaderDirectory(kgfx::RendererType::Noop);
        std::filesystem::create_directories(dir);
        // The uniforms text goes straight in front of the main line, so callers end each
        // declaration with its own newline.
        std::ofstream(dir / (name + ".bin")) << "//!kgfx " << stage << "\n" << uniforms << "void main() {}\n";
    }
    // The flag word appears in decimal in the file names: 0x105 gives vs_uber_261 and fs_uber_261.
    void writeUber(uint32_t flags, const std::string& vsUniforms, const std::string& fsUniforms)
    {
        writeShader("vs_uber_" + std::to_string(flags), "vertex", vsUniforms);
        writeShader("fs_uber_" + std::to_string(flags), "fragment", fsUniforms);
    }

    Ptr<Texture> dataTexture, fileTexture;
};

// Each case builds a fresh RenderState, so no setting carries over to the next. The expected
// numbers are sums of bits, and they also choose the shader files, so a changed bit selects
// different files.
TEST_F(ShaderTest, TheFlagWordFollowsTheState)
{
    Ptr<Texture> mask = Texture::CreateEmptyMutableTexture(4, 4, 0, Kiln::TextureFormat::A8);
    const float rect[4] = {0, 0, 10, 10}, uvs[4] = {0, 0, 1, 1};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    struct {
        const char* what;
        std::function<void(RenderState&)> set;
        uint32_t flags;
    } cases[] = {
        {"file texture", [&](RenderState& s) { s.SetTexture(fileTexture); }, 0},
        {"data texture", [&](RenderState& s) { s.SetTexture(dataTexture); }, 1},
        {"no texture", [](RenderState&) {}, 32},
        {"mask with flag",
         [&](RenderState& s) {
             s.SetTexture(fileTexture);
             // The last argument adds 8 to the mask's 0x10, giving 0x18; the case below that
             // passes false gets 0x10 alone.
             s.SetAlphaMask(mask, identity, rect, uvs, true);
         },
         0x18},
        {"mask flag without mask",
         [&](RenderState& s) {
             s.SetTexture(fileTexture);
             // No mask was set before this call, so removing one from a state without any must
             // leave the word at 0.
             s.RemoveAlphaMask();
         },
         0},
        {"mask without flag",
         [&](RenderState& s) {
             s.SetTexture(fileTexture);
             s.SetAlphaMask(mask, identity, rect, uvs, false);
         },
         0x10},
        {"outlined distance field",
         [&](RenderState& s) {
             s.SetTexture(dataTexture);
             s.SetSdfEnabled(true);
             // 261 is 256 + 4 + 1, the 1 coming from the data texture. The next case sets the same
             // parameter with the distance field off and gets only the 1.
             s.EditKey([&](auto& k) { k.sdfParams[2] = 0.25f; });
         },
         261},
        {"outline params without the distance field",
         [&](RenderState& s) {
             s.SetTexture(dataTexture);
             s.EditKey([&](auto& k) { k.sdfParams[2] = 0.25f; });
         },
         1},
        {"alpha texture and test",
         [&](RenderState& s) {
             // The main texture decides bit 1: it is a file texture here, so 0x44 lacks that bit
             // although the alpha texture is a data texture.
             s.SetTexture(fileTexture, dataTexture);
             s.SetAlphaThreshold(0.5f);
         },
         0x44},
    };
    for (const auto& c : cases) {
        RenderState s;
        c.set(s);
        EXPECT_EQ(ShaderManager::CreateUberShaderFlagsFromState(s), c.flags) << c.what;
    }
}

TEST_F(ShaderTest, VariantsLoadOnceWithTheirUniformsAndMissingOnesAreRetried)
{
    writeUber(1, "uniform mat4 msk;\n", "uniform sampler2D base_texture;\nuniform vec4 sdf_params;\n");
    ShaderManager manager;
    // The files are already on disk, yet the lookup returns null: GetUberShader only finds what
    // CreateUberShader has loaded.
    EXPECT_EQ(manager.GetUberShader(1), nullptr);
    Kiln::UberShader* shader = manager.CreateUberShader(1);
    ASSERT_NE(shader, nullptr);
    EXPECT_STREQ(shader->GetName().c_str(), "vs_uber_1_fs_uber_1");
    EXPECT_TRUE(kgfx::isValid(shader->msk));
    EXPECT_TRUE(kgfx::isValid(shader->baseTexture));
    EXPECT_TRUE(kgfx::isValid(shader->sdfParams));
    // Neither stage declares this uniform, so its handle stays invalid. The valid ones above come
    // from both stages, msk from the vertex shader and the other two from the fragment shader.
    EXPECT_FALSE(kgfx::isValid(shader->clipMask));
    EXPECT_EQ(manager.GetUberShader(1), shader);

    // Deleting the files shows that the cached variant does not read them again.
    std::filesystem::remove_all(home / "shaders");
    EXPECT_EQ(manager.GetUberShader(1), shader);
    EXPECT_EQ(manager.CreateUberShader(32), nullptr);
    // The failed load must not leave an entry behind, or the retry below could not succeed.
    EXPECT_EQ(manager.GetUberShader(32), nullptr);
    writeUber(32, "", "");
    EXPECT_NE(manager.CreateUberShader(32), nullptr) << "a missing variant is tried again";
    // A flag word beyond every known bit is found as well.
    writeUber(0x400, "", "");
    Kiln::UberShader* beyond = manager.CreateUberShader(0x400);
    ASSERT_NE(beyond, nullptr);
    EXPECT_EQ(manager.GetUberShader(0x400), beyond);
    // The lookup needs the exact word: 0x401 finds nothing, although 1 and 0x400 are both loaded.
    EXPECT_EQ(manager.GetUberShader(0x401), nullptr);

    // A vertex shader whose fragment shader is missing leaves nothing behind.
    writeShader("vs_uber_64", "vertex", "");
    EXPECT_EQ(manager.CreateUberShader(64), nullptr);
    manager.ReleaseShaders();
    for (uint32_t flags : {1u, 32u, 0x400u})
        EXPECT_EQ(manager.GetUberShader(flags), nullptr) << "released variant " << flags;
    // The manager is still alive here, so the zero counts come from ReleaseShaders and not from
    // its destructor. They also cover the lone vertex shader of variant 64.
    EXPECT_EQ(kgfx::test::liveCounts().shaders, 0u);
    EXPECT_EQ(kgfx::test::liveCounts().programs, 0u);
}

TEST_F(ShaderTest, NamedProgramsAreKeyedByTheAddressOfTheirKey)
{
    writeShader("vs_plain", "vertex", "");
    writeShader("fs_plain", "fragment", "");
    // A static array keeps one address for the whole run. The string below has the same text in
    // its own buffer, so looking it up must fail.
    static const char kKey[] = "plain";
    const std::string sameText = "plain";
    ShaderManager manager;
    // A failed load does not occupy the key; the next call uses the same one and succeeds.
    EXPECT_EQ(manager.CreateShader(kKey, "vs_missing", "fs_plain"), nullptr);
    Kiln::ShaderProgramBGFX* program = manager.CreateShader(kKey, "vs_plain", "fs_plain");
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(manager.GetShader(kKey), program);
    EXPECT_EQ(manager.GetShader(sameText.c_str()), nullptr);
    // Replacing deletes the old program.
    manager.AddShader(kKey, new Kiln::ShaderProgramBGFX("vs_plain", "fs_plain"));
    // One live program means the manager deleted the old one itself, so the pointer in program
    // must not be used from here on.
    EXPECT_EQ(kgfx::test::liveCounts().programs, 1u);
}

TEST_F(ShaderTest, BatchesBindTheirTexturesAndUniformsForTheVariant)
{
    // The shaders also declare msk, alpha_texture and alpha_threshold, which this state does not
    // use. The null checks at the end therefore show that the state decides which uniforms are
    // set, not the declarations alone.
    writeUber(0x105, "uniform mat4 msk;\n",
              "uniform sampler2D base_texture;\nuniform sampler2D alpha_texture;\n"
              "uniform vec4 sdf_outline_color;\nuniform vec4 sdf_params;\nuniform vec4 alpha_threshold;\n");
    Ptr<Kiln::Renderer> renderer = new Kiln::Renderer;
    renderer->Initialize();
    renderer->Begin(nullptr);
    RenderState& s = renderer->currentState;
    s.SetTexture(dataTexture);
    s.SetSdfEnabled(true);
    // Data texture, distance field and a non-zero outline parameter give 1 + 4 + 256 = 261, the
    // variant written above.
    s.EditKey([&](auto& k) { k.sdfParams[2] = 0.25f; });
    s.EditKey([&](auto& k) { k.sdfOutlineColor[0] = 0.75f; });
    const CIwFVec3 p[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    renderer->DrawQuad(p, nullptr, nullptr, false);
    renderer->End();
    kgfx::frame();
    // The batch is read back only after End and frame, from the newest recorded frame.
    const auto& draws = kgfx::test::frames().back().views.at(0).draws;
    ASSERT_EQ(draws.size(), 1u);
    const auto& d = draws[0];
    EXPECT_EQ(d.vertexShader, "vs_uber_261");
    EXPECT_EQ(d.fragmentShader, "fs_uber_261");
    ASSERT_NE(d.textureAt(0), nullptr);
    EXPECT_EQ(d.textureAt(0)->texture, dataTexture->resolve().handle.idx);
    EXPECT_EQ(d.textureAt(0)->sampler, "base_texture");
    ASSERT_NE(d.uniform("sdf_params"), nullptr);
    EXPECT_FLOAT_EQ(d.uniform("sdf_params")->values[2], 0.25f);
    EXPECT_FLOAT_EQ(d.uniform("sdf_outline_color")->values[0], 0.75f);
    EXPECT_EQ(d.uniform("alpha_threshold"), nullptr) << "no alpha test in this state";
    EXPECT_EQ(d.uniform("msk"), nullptr) << "no mask in this state";

    // Without the variant's files the batch is still submitted, with no program.
    renderer->Begin(nullptr);
    // The files for 261 still exist and no state is set after Begin, so the invalid program
    // expected below also shows that the first batch's settings do not carry over.
    renderer->DrawQuad(p, nullptr, nullptr, false);
    renderer->End();
    kgfx::frame();
    const auto& untextured = kgfx::test::frames().back().views.at(0).draws;
    ASSERT_EQ(untextured.size(), 1u);
    EXPECT_EQ(untextured[0].program, kgfx::kInvalidHandle);
}

}  // namespace
