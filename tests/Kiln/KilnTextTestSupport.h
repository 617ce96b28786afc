// Helpers of the text tests: a small hand-made font, a font resource to register it under a
// name, and a fixture that draws on kgfx's recording back end with shader files that
// declare the distance-field uniforms, so each draw records the parameters it ran with.
#ifndef SKELDON_TESTS_KILN_TEXT_TEST_SUPPORT_H
#define SKELDON_TESTS_KILN_TEXT_TEST_SUPPORT_H

#include "PlatformFixture.h"

#include "KilnRecordingBackEnd.h"
#include "Kiln/KilnFontSimple.h"
#include "Kiln/KilnImageData.h"
#include "Kiln/KilnRender2d.h"
#include "Kiln/KilnResFont.h"
#include "Kiln/KilnResTexture.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnShaderProgramBGFX.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnTextAligner.h"
#include "Kiln/KilnTextNode.h"
#include "Kiln/KilnTextSimple.h"
#include "Kiln/KilnTexture.h"

#include "kgfx/kgfx.h"
#include "kgfx/kgfx_test.h"
#include "s3eSurface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace texttest {

struct FontShape {
    int32_t size = 16;
    int32_t baseline = 12;
    int32_t lineHeight = 14;
    // Every printable ASCII letter is `width` wide, 8 high (all above the baseline) and
    // advances by `width`; the space has no pixels and advances by 5.
    int16_t width = 10;
    bool questionMark = true;
    bool space = true;
    bool sdf = false;
};

// Glyph c lies at u = (c - 32) / 128 of the page, the top half of it.
inline Ptr<Kiln::FontSimple> MakeFont(const FontShape& shape = FontShape(), const Ptr<Kiln::Texture>& page = nullptr)
{
    Ptr<Kiln::FontSimple> font(new Kiln::FontSimple());
    font->Init("test", shape.size, shape.baseline, shape.lineHeight);
    font->SetSDF(shape.sdf);
    for (int c = 0x20; c < 0x7F; ++c) {
        if ((c == '?' && !shape.questionMark) || (c == ' ' && !shape.space))
            continue;
        Kiln::Glyph g;
        g.codepoint = c;
        g.texture = page;
        g.u = float(c - 32) / 128.0f;
        g.uvWidth = 1.0f / 128.0f;
        g.uvHeight = 0.5f;
        if (c == ' ') {
            // No pixels, its box at the letters' top.
            g.yOffset = -8;
            g.xAdvance = 5;
        } else {
            g.width = shape.width;
            g.height = 8;
            g.yOffset = -8;
            g.xAdvance = shape.width;
        }
        font->AddGlyph(g);
    }
    return font;
}

// A font registered in the resource manager under a name of its own.
class NamedFont : public Kiln::ResFont {
public:
    NamedFont(const char* n, const Ptr<Kiln::FontSimple>& f) : name(n), font(f) {}
    const char* GetName() const override { return name.c_str(); }
    Kiln::FontSimple* GetFont(const char*, int32_t) const override
    {
        // The group the manager files new resources under while the font is asked for.
        if (Kiln::ResourceManager* rm = Kiln::Singleton<Kiln::ResourceManager>::_instance)
            groupWhenAsked = rm->GetCurrentGroup().GetId();
        return font.Get();
    }

    mutable int groupWhenAsked = -1;

protected:
    void _Load() override {}
    void _Unload() override {}

private:
    std::string name;
    Ptr<Kiln::FontSimple> font;
};

// The process's resource manager for one test: made when there is none, removed again by
// release (before the back end stops, since its resources hold textures).
class ManagerScope {
public:
    ManagerScope()
    {
        if (!Kiln::Singleton<Kiln::ResourceManager>::_instance) {
            Kiln::Singleton<Kiln::ResourceManager>::CreateInstance();
            owned = true;
        }
    }
    ~ManagerScope() { release(); }
    ManagerScope(const ManagerScope&) = delete;
    ManagerScope& operator=(const ManagerScope&) = delete;

    void release()
    {
        if (owned)
            Kiln::Singleton<Kiln::ResourceManager>::DestroyInstance();
        owned = false;
    }

private:
    bool owned = false;
};

inline Kiln::ResourceManager& manager()
{
    return *Kiln::Singleton<Kiln::ResourceManager>::_instance;
}

// The symbols the cursor functions see, and the layout they come from.
inline std::vector<Kiln::Symbol*> SymbolsOf(Kiln::TextSimple& text)
{
    std::vector<Kiln::Symbol*> symbols;
    if (Kiln::text::Node* root = text.GetRootNode())
        root->GetSymbols(symbols);
    return symbols;
}

inline std::string CodepointsOf(const std::vector<Kiln::Symbol*>& symbols)
{
    std::string out;
    for (const Kiln::Symbol* s : symbols)
        out += s->codepoint < 0x80 ? std::string(1, char(s->codepoint)) : "<" + std::to_string(s->codepoint) + ">";
    return out;
}

// Recording back end, 320 x 200 surface, a resource manager, and a 128 x 2 glyph page.
class TextDrawFixture : public PlatformFixture {
protected:
    static constexpr int kSurfaceWidth = 320;
    static constexpr int kSurfaceHeight = 200;

    void SetUp() override
    {
        bringUp(Options{false, true});
        for (uint32_t word : {1u, 0x101u, 0x105u, 0x20u, 0x120u})
            writeUber(word);
        ASSERT_TRUE(Kiln::test::StartRecordingBackEnd(kSurfaceWidth, kSurfaceHeight));
        savedWidth = g_s3eSurfaceGlobals.width;
        savedHeight = g_s3eSurfaceGlobals.height;
        g_s3eSurfaceGlobals.width = kSurfaceWidth;
        g_s3eSurfaceGlobals.height = kSurfaceHeight;
        managerScope = std::make_unique<ManagerScope>();
        renderer = new Kiln::Renderer;
        renderer->Initialize();
        page = MakeTexture(128, 2, 255);
    }

    void TearDown() override
    {
        renderer = nullptr;
        page = nullptr;
        managerScope = nullptr;
        kgfx::shutdown();
        g_s3eSurfaceGlobals.width = savedWidth;
        g_s3eSurfaceGlobals.height = savedHeight;
        PlatformFixture::TearDown();
    }

    // An opaque grey texture of the given size.
    static Ptr<Kiln::Texture> MakeTexture(int w, int h, uint8_t grey)
    {
        std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4, grey);
        Kiln::ImageData image(w, h, w * 4, Kiln::TextureFormat::R8G8B8A8, pixels.data());
        return Kiln::Texture::CreateImmutableTextureFromData(image);
    }

    // Registers `texture` under `name` for markup images.
    void RegisterTexture(const char* name, const Ptr<Kiln::Texture>& texture)
    {
        manager().Add(Kiln::ResTexture::CreateFromTexture(texture, name));
    }

    // A text over the fixture's page, in a box at the origin.
    Ptr<Kiln::TextSimple> MakeText(const char* s, Kiln::TextMode mode, float w = 200, float h = 100,
                                   const FontShape& shape = FontShape())
    {
        Ptr<Kiln::TextSimple> text(new Kiln::TextSimple());
        text->SetFont(MakeFont(shape, page));
        text->SetText(Kiln::String(s), mode);
        text->SetPosAndSize(0, 0, w, h);
        return text;
    }

    // Draws `text` in a frame of its own, with an orthographic projection over the surface.
    std::vector<kgfx::test::RecordedDraw> DrawFrame(Kiln::TextSimple& text)
    {
        renderer->Begin(nullptr);
        float proj[16];
        kgfx::mtxOrtho(proj, 0, float(kSurfaceWidth), float(kSurfaceHeight), 0, -1, 1, 0,
                       kgfx::getCaps()->homogeneousDepth);
        renderer->currentState.SetProjViewTransform(proj);
        if (beforeDraw)
            beforeDraw(renderer->currentState);
        text.Draw(renderer);
        renderer->End();
        kgfx::frame();
        const auto& frames = kgfx::test::frames();
        if (frames.empty() || frames.back().views.empty())
            return {};
        return frames.back().views.front().draws;
    }

    // The quads of a frame, in order, as x, y, width, height with their first colour.
    struct Quad {
        float x, y, w, h;
        float r, g, b, a;
        float u0, u1;
        bool sdf;
        float sdfParams[4];
    };
    static std::vector<Quad> QuadsOf(const std::vector<kgfx::test::RecordedDraw>& draws)
    {
        std::vector<Quad> out;
        for (const auto& d : draws) {
            const auto* params = d.uniform("sdf_params");
            for (uint32_t v = 0; v + 3 < d.numVertices; v += 4) {
                Quad q{};
                q.x = d.attribute(v, kgfx::Attrib::Position, 0);
                q.y = d.attribute(v, kgfx::Attrib::Position, 1);
                q.w = d.attribute(v + 2, kgfx::Attrib::Position, 0) - q.x;
                q.h = d.attribute(v + 2, kgfx::Attrib::Position, 1) - q.y;
                q.r = d.attribute(v, kgfx::Attrib::Color0, 0);
                q.g = d.attribute(v, kgfx::Attrib::Color0, 1);
                q.b = d.attribute(v, kgfx::Attrib::Color0, 2);
                q.a = d.attribute(v, kgfx::Attrib::Color0, 3);
                q.u0 = d.attribute(v, kgfx::Attrib::TexCoord0, 0);
                q.u1 = d.attribute(v + 1, kgfx::Attrib::TexCoord0, 0);
                // The uber-shader variant's flag word, after "fs_uber_".
                const size_t at = d.fragmentShader.rfind('_');
                const unsigned long word =
                    at == std::string::npos ? 0 : std::strtoul(d.fragmentShader.c_str() + at + 1, nullptr, 10);
                q.sdf = (word & 0x100) != 0;
                for (int i = 0; i < 4; ++i)
                    q.sdfParams[i] = params && params->values.size() >= 4 ? params->values[size_t(i)] : -1;
                out.push_back(q);
            }
        }
        return out;
    }

    Ptr<Kiln::Renderer> renderer;
    Ptr<Kiln::Texture> page;
    // Runs on the current state just before the text draws.
    std::function<void(Kiln::RenderState&)> beforeDraw;

private:
    void writeUber(uint32_t flags)
    {
        const auto dir = home / Kiln::ShaderProgramBGFX::GetShaderDirectory(kgfx::RendererType::Noop);
        std::filesystem::create_directories(dir);
        const std::string n = std::to_string(flags);
        std::ofstream(dir / ("vs_uber_" + n + ".bin")) << "//!kgfx vertex\nvoid main() {}\n";
        std::ofstream(dir / ("fs_uber_" + n + ".bin"))
            << "//!kgfx fragment\nuniform sampler2D base_texture;\nuniform vec4 sdf_outline_color;\n"
               "uniform vec4 sdf_params;\nvoid main() {}\n";
    }

    int32_t savedWidth = 0, savedHeight = 0;
    std::unique_ptr<ManagerScope> managerScope;
};

}  // namespace texttest

#endif
