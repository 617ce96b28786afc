// Areas, nine-patches of the bundle's button, labels in the bundle's outline and bitmap
// fonts, and a horizontal and a vertical box drawn by their scene on the GL back end (an
// offscreen window, Mesa's llvmpipe without a GPU). The picture is kept as
// areas-labels.png for people to look at.
#include "TEVGlPictureFixture.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVLayoutHBox.h"
#include "TEV/TEVLayoutVBox.h"
#include "TEV/TEVScene.h"

#include "Kiln/KilnTextSimple.h"

#include "kgfx/kgfx.h"
#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using TEV::Area;
using TEV::BMLabel;
using TEV::Component;
using RC = Kiln::RefCountedPtr<Component>;

constexpr int kPictureWidth = 320;
constexpr int kPictureHeight = 240;

class AreasLabelsGlTest : public GlPictureFixture {
protected:
    void SetUp() override { bringUpPicture(kPictureWidth, kPictureHeight, Fonts::Roboto); }
};

Ptr<Area> flatArea(uint8_t r, uint8_t g, uint8_t b, float w, float h)
{
    Ptr<Area> a = Area::CreateColor(r, g, b, 255);
    a->SetSize(w, h);
    return a;
}

TEST_F(AreasLabelsGlTest, AreasPatchesLabelsAndBoxesAreDrawnWhereTheyBelong)
{
    newScene();
    Component* root = scene->GetRoot();
    ASSERT_TRUE(root->Is(Area::CLASS_NAME));
    root->Add(RC(flatArea(40, 44, 52, kPictureWidth, kPictureHeight)));

    // Three swatches spread over a 300-wide box, centred across.
    Ptr<TEV::LayoutHBox> row = new TEV::LayoutHBox;
    row->SetPosition(10, 10);
    row->SetSize(300, 60);
    const CIwColour swatches[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    for (const CIwColour& c : swatches) {
        Ptr<Area> a = flatArea(c.r, c.g, c.b, 60, 40);
        a->GetLayout()->vAlign = TEV::ComponentLayout::VALIGN_MIDDLE;
        row->Add(RC(a));
    }
    row->DoLayout();
    root->Add(RC(row));

    // The button as a nine-patch at two sizes, one with a caption.
    Ptr<Area> small = Area::Create9Patch("common/button.png", Area::kDefaultSplit0, Area::kDefaultSplit1,
                                         Area::kDefaultSplit0, Area::kDefaultSplit1);
    ASSERT_NE(small->GetTexture(), nullptr) << "the bundle's button";
    small->SetPosition(10, 80);
    small->SetSize(140, 50);
    root->Add(RC(small));
    Ptr<Area> large = Area::Create9Patch("common/button.png", Area::kDefaultSplit0, Area::kDefaultSplit1,
                                         Area::kDefaultSplit0, Area::kDefaultSplit1);
    large->SetPosition(170, 80);
    large->SetSize(140, 50);
    Ptr<BMLabel> caption = new BMLabel("#roboto", 0, 0, 140, 50, "Start", false);
    caption->SetFontSize2Scale(24);
    caption->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    caption->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    large->Add(RC(caption));
    root->Add(RC(large));

    // Two labels in the two fonts and a strip, stacked with margins in a vertical box.
    Ptr<TEV::LayoutVBox> column = new TEV::LayoutVBox;
    column->SetPosition(10, 140);
    column->SetSize(300, 96);
    column->marginLeft = TEV::LayoutSize(8, false);
    column->minimalOffset = 2;
    Ptr<BMLabel> outline = new BMLabel("#roboto", 0, 0, 290, 34, "Größere Schiffe", false);
    outline->SetFontSize2Scale(26);
    Ptr<BMLabel> bitmap = new BMLabel("fonts/amorpheus.fnt", 0, 0, 290, 34, "Meteoriten 42", false);
    ASSERT_NE(bitmap->GetTextObject()->GetFont().Get(), nullptr) << "the bundle's bitmap font";
    bitmap->SetColor(255, 220, 120, 255);
    bitmap->SetFontSize2Scale(26);
    Ptr<Area> strip = flatArea(255, 255, 255, 100, 8);
    strip->GetLayout()->hSizePolicy = TEV::ComponentLayout::EXPANDING;
    strip->GetLayout()->vSizePolicy = TEV::ComponentLayout::EXPANDING;
    for (const RC& c : {RC(outline), RC(bitmap), RC(strip)})
        column->Add(c);
    column->DoLayout();
    root->Add(RC(column));

    scene->update(16);
    kgfx::test::Image shot;
    ASSERT_TRUE(shoot("areas-labels.png", shot));

    // (a * b) >> 8 of the colours with white: 254, drawn premultiplied at alpha 254.
    const uint32_t background = shot.pixel(300, 75);
    expectColour(background, 0x272B33FF, "the background area");
    // Gaps of 30 between the 60-wide swatches, 20 from the box's top.
    expectColour(shot.pixel(10 + 30 + 30, 40), 0xFD0000FF, "the red swatch");
    expectColour(shot.pixel(10 + 120 + 30, 40), 0x00FD00FF, "the green swatch");
    expectColour(shot.pixel(10 + 210 + 30, 40), 0x0000FDFF, "the blue swatch");
    expectColour(shot.pixel(10 + 15, 40), background, "the gap before the first swatch");
    expectColour(shot.pixel(10 + 30 + 30, 15), background, "above the centred swatch");
    // The patches cover their rectangles, their corners rounded off.
    EXPECT_NE(shot.pixel(80, 105), background) << "the middle of the small patch";
    EXPECT_NE(shot.pixel(240, 105), background) << "the middle of the large patch";
    EXPECT_EQ(shot.pixel(160, 105), background) << "between the patches";
    EXPECT_GT(inkIn(shot, 170, 80, 310, 130, shot.pixel(180, 105)), 40) << "the caption shows over its patch";
    // Each label leaves ink inside its box, from the left margin on.
    EXPECT_GT(inkIn(shot, 18, 140, 308, 174, background), 150) << "the outline-font label";
    EXPECT_GT(inkIn(shot, 18, 176, 308, 210, background), 150) << "the bitmap-font label";
    EXPECT_EQ(inkIn(shot, 10, 140, 17, 210, background), 0) << "the margin stays clear";
    expectColour(shot.pixel(150, 220), 0xFDFDFDFF, "the expanding strip");
}

}  // namespace
