// Texts drawn on the GL back end with the bundle's fonts and uber shaders, on an offscreen
// window (Mesa's llvmpipe without a GPU); skipped where no GL context can be made. One test
// looks for ink where the glyphs are laid out, the other writes a paragraph of rich text as
// a PNG for people to look at.
#include "KilnGlFixture.h"
#include "KilnTextTestSupport.h"

#include "Kiln/KilnFontSimple.h"
#include "Kiln/KilnImageData.h"
#include "Kiln/KilnRender2d.h"
#include "Kiln/KilnResFontFT.h"
#include "Kiln/KilnResTexture.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnTextAligner.h"
#include "Kiln/KilnTextNode.h"
#include "Kiln/KilnTextSimple.h"
#include "Kiln/KilnTexture.h"

#include "kgfx/kgfx.h"
#include "kgfx/kgfx_png.h"
#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using texttest::manager;

constexpr int kCanvasWidth = 256;
constexpr int kCanvasHeight = 160;
constexpr int kOutlineSize = 32;

class TextGlTest : public GlFixture {
protected:
    void SetUp() override
    {
        bringUpGl(kCanvasWidth, kCanvasHeight);
        if (IsSkipped() || HasFatalFailure())
            return;
        managerScope = std::make_unique<texttest::ManagerScope>();
        // Roboto as the game names its outline fonts: "#" and the resource's name.
        manager().Add(Kiln::ResFontFT::Create("roboto", true)->AddFont("fonts/Roboto_Medium.ttf", kOutlineSize, 0));
    }

    void TearDown() override
    {
        texts.clear();
        managerScope = nullptr;
        GlFixture::TearDown();
    }

    Ptr<Kiln::TextSimple> MakeText(const char* fontName, const char* s, Kiln::TextMode mode, float x, float y, float w,
                                   float h)
    {
        Ptr<Kiln::TextSimple> t(new Kiln::TextSimple());
        Kiln::FontSimple* font = manager().GetFont(fontName);
        EXPECT_NE(font, nullptr) << fontName;
        t->SetFont(font);
        // Both fonts drawn at the outline font's pixel size.
        t->SetFontSize2Scale(kOutlineSize);
        t->SetText(Kiln::String(s), mode);
        t->SetPosAndSize(x, y, w, h);
        texts.push_back(t);
        return t;
    }

    // Draws the texts in white on black and reads the frame back.
    kgfx::test::Image Draw()
    {
        renderer->Begin(nullptr, CIwColour{0, 0, 0, 255});
        setScreenProjection();
        for (const Ptr<Kiln::TextSimple>& t : texts)
            t->Draw(renderer);
        renderer->End();
        kgfx::frame();
        kgfx::test::Image shot;
        EXPECT_TRUE(kgfx::test::backBuffer(shot));
        return shot;
    }

    static int Brightness(const kgfx::test::Image& image, int x, int y)
    {
        const uint32_t p = image.pixel(uint32_t(x), uint32_t(y));
        return std::max({int(p >> 24 & 0xff), int(p >> 16 & 0xff), int(p >> 8 & 0xff)});
    }

    std::unique_ptr<texttest::ManagerScope> managerScope;
    std::vector<Ptr<Kiln::TextSimple>> texts;
};

struct Box {
    int x0, y0, x1, y1;
};

// The screen rectangles of the text's glyphs that have pixels.
std::vector<Box> GlyphBoxes(Kiln::TextSimple& t)
{
    std::vector<Kiln::Symbol*> symbols;
    if (Kiln::text::Node* root = t.GetRootNode())
        root->GetSymbols(symbols);
    std::vector<Box> boxes;
    for (const Kiln::Symbol* s : symbols) {
        if (s->rect[2] <= 0 || s->rect[3] <= 0)
            continue;
        const float x = t.GetPosX() + s->rect[0];
        const float y = t.GetPosY() + s->rect[1];
        boxes.push_back(Box{int(std::floor(x)), int(std::floor(y)), int(std::ceil(x + s->rect[2])),
                            int(std::ceil(y + s->rect[3]))});
    }
    return boxes;
}

TEST_F(TextGlTest, OutlineAndBitmapFontsPutInkWhereTheirGlyphsAreAndNowhereElse)
{
    struct {
        const char* font;
        const char* what;
    } cases[] = {
        {"#roboto", "Roboto as a distance field"},
        {"fonts/amorpheus.fnt", "the bitmap font"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        texts.clear();
        Ptr<Kiln::TextSimple> t = MakeText(c.font, "Skeldon 42", Kiln::TEXT_MODE_PLAIN, 12, 40, 232, 60);
        const std::vector<Box> boxes = GlyphBoxes(*t);
        ASSERT_GE(boxes.size(), 9u) << "every letter but the space has pixels";
        const kgfx::test::Image shot = Draw();
        ASSERT_EQ(shot.width, uint32_t(kCanvasWidth));

        // Each glyph shows ink inside its rectangle.
        for (size_t i = 0; i < boxes.size(); ++i) {
            const Box& b = boxes[i];
            int ink = 0;
            for (int y = b.y0; y < b.y1; ++y)
                for (int x = b.x0; x < b.x1; ++x)
                    ink += Brightness(shot, x, y) > 160;
            EXPECT_GT(ink, 3) << "glyph " << i << " at " << b.x0 << ", " << b.y0;
        }
        // Away from every glyph the clear colour stays.
        int stray = 0;
        for (int y = 0; y < kCanvasHeight; ++y) {
            for (int x = 0; x < kCanvasWidth; ++x) {
                const bool near = std::any_of(boxes.begin(), boxes.end(), [x, y](const Box& b) {
                    return x >= b.x0 - 3 && x < b.x1 + 3 && y >= b.y0 - 3 && y < b.y1 + 3;
                });
                if (!near && Brightness(shot, x, y) > 24)
                    ++stray;
            }
        }
        EXPECT_EQ(stray, 0);
    }
}

TEST_F(TextGlTest, AParagraphOfRichTextIsWrittenAsAPictureForPeopleToLookAt)
{
    // A small cut gem: a diamond of premultiplied colour with a lighter facet.
    const int n = 16;
    std::vector<uint8_t> pixels(size_t(n) * n * 4, 0);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            if (std::abs(x - 7.5f) + std::abs(y - 7.5f) > 7.5f)
                continue;
            uint8_t* p = &pixels[(size_t(y) * n + x) * 4];
            const bool facet = y < 8 && x < 8;
            p[0] = facet ? 160 : 40;
            p[1] = facet ? 255 : 200;
            p[2] = facet ? 200 : 120;
            p[3] = 255;
        }
    }
    Kiln::ImageData image(n, n, n * 4, Kiln::TextureFormat::R8G8B8A8, pixels.data());
    Ptr<Kiln::Texture> gem = Kiln::Texture::CreateImmutableTextureFromData(image);
    manager().Add(Kiln::ResTexture::CreateFromTexture(gem, "icons/gem.png"));

    Ptr<Kiln::TextSimple> t =
        MakeText("#roboto",
                 "Build your <div c='ffcb05'>ship</div> from tiles: every <img src='icons/gem.png' v='middle' h='fit' "
                 "pl='10%' pr='10%'/> crystal feeds the <div c='00ccff' f='fonts/amorpheus.fnt'>engines</div>, and "
                 "<div c='ff6060'>loose</div> pieces fall away.",
                 Kiln::TEXT_MODE_MARKUP, 8, 8, 240, 144);
    t->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    t->SetFontSize2Scale(22);
    ASSERT_GE(t->GetLinesCount(), 3);
    const kgfx::test::Image shot = Draw();

    // Both span colours and the gem show somewhere in the picture.
    bool yellow = false, cyan = false, green = false;
    for (int y = 0; y < kCanvasHeight; ++y) {
        for (int x = 0; x < kCanvasWidth; ++x) {
            const uint32_t p = shot.pixel(uint32_t(x), uint32_t(y));
            const int r = int(p >> 24 & 0xff), g = int(p >> 16 & 0xff), b = int(p >> 8 & 0xff);
            yellow |= r > 200 && g > 160 && b < 60;
            cyan |= r < 60 && g > 160 && b > 200;
            green |= r < 60 && g > 180 && b > 100 && b < 140;
        }
    }
    EXPECT_TRUE(yellow) << "the yellow span";
    EXPECT_TRUE(cyan) << "the cyan span in the bitmap font";
    EXPECT_TRUE(green) << "the gem";

    const std::string path = (outputFolder() / "rich-text.png").string();
    ASSERT_TRUE(kgfx::test::writePng(path, shot)) << path;
    std::cout << "rich-text screenshot: " << path << std::endl;
    RecordProperty("screenshot", path);
}

}  // namespace
