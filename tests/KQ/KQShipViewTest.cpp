// The looks of the ship's cells on the recording back end: the colour each look draws, the
// animated change of look and the pop-in of a new cell.
#include "../TEV/TEVRecordingDrawTest.h"
#include "../TEV/TEVTestGame.h"

#include "KQShip.h"

#include "Kiln/KilnImageData.h"
#include "Kiln/KilnTexture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Slot = KQ::ShipSlot;
using TEV::test::RecordedQuad;
using TEV::test::RunFrame;

Ptr<Kiln::Texture> whiteTexture()
{
    std::vector<uint8_t> pixels(16 * 16 * 4, 255);
    Kiln::ImageData image(16, 16, 16 * 4, Kiln::TextureFormat::R8G8B8A8, pixels.data());
    return Kiln::Texture::CreateImmutableTextureFromData(image);
}

class ShipCellLookTest : public TEV::test::RecordingDrawTest {
protected:
    // A cell of 100 x 100 whose background is a white picture, so that a drawn quad shows
    // the look's colour.
    Ptr<Slot> cell()
    {
        Ptr<Slot> slot = new Slot(0, 10, 10, 100, 100);
        slot->background->SetTexture(whiteTexture());
        root->RemoveAllChildren();
        root->Add(Kiln::RefCountedPtr<TEV::Component>(slot));
        return slot;
    }
    // The colour of the one quad the cell draws.
    CIwColour drawn()
    {
        std::vector<RecordedQuad> const quads = draw();
        EXPECT_EQ(quads.size(), 1u);
        if (quads.empty())
            return CIwColour{0, 0, 0, 0};
        return CIwColour{quads[0].r, quads[0].g, quads[0].b, quads[0].a};
    }
    static CIwColour shown(Slot const& slot) { return slot.background->animatedValues.colour; }
};

bool sameColour(CIwColour a, CIwColour b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// A quad drawn in the colour: the back end blends premultiplied, within rounding.
bool drawnAs(CIwColour quad, CIwColour colour)
{
    auto near = [](int a, int b) { return a - b <= 3 && b - a <= 3; };
    int const a = colour.a;
    return near(quad.r, colour.r * a / 255) && near(quad.g, colour.g * a / 255) && near(quad.b, colour.b * a / 255) &&
           near(quad.a, a);
}

std::string text(CIwColour c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

TEST_F(ShipCellLookTest, EachLookDrawsItsColourAndAnUnknownOneDrawsHalfWhite)
{
    struct Case {
        int32_t state;
        CIwColour colour;
    };
    Case const cases[] = {
        {Slot::Normal, {141, 212, 225, 90}},
        {Slot::Available, {40, 151, 206, 255}},
        {Slot::AvailableNoPoints, {150, 10, 10, 255}},
        {Slot::DragTarget, {255, 255, 255, 255}},
        {Slot::Welded, {255, 255, 255, 50}},
        {Slot::Forbidden, {255, 0, 0, 50}},
        {Slot::Hidden, {255, 255, 255, 0}},
        {7, {255, 255, 255, 150}},
        {-1, {255, 255, 255, 150}},
    };
    for (Case const& c : cases) {
        Ptr<Slot> const slot = cell();
        slot->SetState(static_cast<Slot::EGraphicsState>(c.state));
        EXPECT_EQ(slot->graphicsState, c.state);
        if (c.colour.a == 0) {
            // A hidden cell is left out of the draw; its colour is still kept.
            EXPECT_TRUE(draw().empty()) << c.state;
            EXPECT_TRUE(sameColour(shown(*slot), c.colour)) << c.state << ": " << text(shown(*slot));
            continue;
        }
        CIwColour const colour = drawn();
        EXPECT_TRUE(drawnAs(colour, c.colour)) << "state " << c.state << " drew " << text(colour);
    }
}

TEST_F(ShipCellLookTest, AnAnimatedLookRunsLinearlyOverItsDurationFromWhatIsShown)
{
    Ptr<Slot> const slot = cell();
    ASSERT_TRUE(sameColour(shown(*slot), Slot::GetStateColour(Slot::Normal)));
    slot->SetStateAnim(Slot::Available, TEV::Component::ANIM_DURATION);
    EXPECT_EQ(slot->graphicsState, Slot::Available) << "the state changes at once";
    RunFrame(root.Get(), 0);
    EXPECT_TRUE(sameColour(shown(*slot), Slot::GetStateColour(Slot::Normal))) << text(shown(*slot));

    // Halfway: each channel halfway between the two looks (red 141 -> 40, alpha 90 -> 255).
    RunFrame(root.Get(), 200);
    CIwColour const half = shown(*slot);
    EXPECT_NEAR(int(half.r), (141 + 40) / 2, 2) << text(half);
    EXPECT_NEAR(int(half.a), (90 + 255) / 2, 2) << text(half);
    RunFrame(root.Get(), 200);
    EXPECT_TRUE(drawnAs(drawn(), Slot::GetStateColour(Slot::Available)));

    // A new look replaces a running one and starts from the colour shown then.
    slot->SetStateAnim(Slot::Forbidden, 0.4f);
    RunFrame(root.Get(), 100);
    slot->SetStateAnim(Slot::DragTarget, 0.4f);
    RunFrame(root.Get(), 400);
    EXPECT_TRUE(sameColour(shown(*slot), Slot::GetStateColour(Slot::DragTarget))) << text(shown(*slot));
}

TEST_F(ShipCellLookTest, ANewCellPopsInFromADotOvershootsAndSettles)
{
    Ptr<Slot> const slot = cell();
    slot->SetState(Slot::Hidden);
    slot->CreateSlotAnim();
    EXPECT_EQ(slot->graphicsState, Slot::Normal);
    auto scale = [&] { return slot->background->animatedValues[TEV::Component::PARAM_SCALE_X]; };
    RunFrame(root.Get(), 0);
    EXPECT_NEAR(scale(), 0.05f, 0.01f);
    RunFrame(root.Get(), 300);
    EXPECT_NEAR(scale(), 1.05f, 0.01f);
    EXPECT_NEAR(slot->background->animatedValues[TEV::Component::PARAM_SCALE_Y], 1.05f, 0.01f);
    RunFrame(root.Get(), 150);
    EXPECT_NEAR(scale(), 1.0f, 0.01f);
    EXPECT_TRUE(drawnAs(drawn(), Slot::GetStateColour(Slot::Normal)));
}

}  // namespace
