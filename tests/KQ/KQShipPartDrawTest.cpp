// Tiles drawn on the recording back end: the face picture of each kind (an ingot's by its
// weight, a board-game tile's own) with its number badge over it, and the layer of what lies on
// a tile while it flies.
#include "../TEV/TEVBoardTestSupport.h"
#include "../TEV/TEVRecordingDrawTest.h"

#include "KQGame.h"
#include "KQShipPart.h"
#include "KQShipPartKinds.h"
#include "KQShipPartType.h"

#include "TEV/TEVArea.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using TEV::test::RecordedQuad;

// Every picture a face-up tile may draw, each a region of its own on one page.
const std::vector<std::string> kPictures = {
    "parts/front.png",     "parts/ingot.png",   "parts/ingot1.png",    "parts/ingot2.png",  "parts/ingot3.png",
    "parts/ingot4.png",    "parts/ingot5.png",  "parts/boardgame.png", "parts/chess.png",   "parts/cabin.png",
    "parts/cabin_fly.png", "connectors/1.png",  "connectors/2.png",    "connectors/3.png",  "parts/extra.png",
    "parts/badge_1.png",   "parts/badge_2.png", "parts/badge_3.png",   "parts/badge_4.png", "parts/badge_5.png",
};

class ShipPartDrawTest : public TEV::test::RecordingDrawTest {
protected:
    void SetUp() override
    {
        RecordingDrawTest::SetUp();
        // Made once the back end runs.
        page = std::make_unique<TEV::test::TexturePage>(int(kPictures.size()));
        names = std::make_unique<TEV::test::TextureNames>();
        // Tiles load their pictures in the ship's group.
        Kiln::ResourceManager* const resources = Kiln::Singleton<Kiln::ResourceManager>::Get();
        resources->SetCurrentGroup(KQ::RG_SHIP);
        for (size_t i = 0; i < kPictures.size(); ++i)
            names->add(kPictures[i].c_str(), (*page)[int(i)]);
        resources->SetCurrentGroup(Kiln::RG_DEFAULT);
    }
    void TearDown() override
    {
        names = nullptr;
        page = nullptr;
        RecordingDrawTest::TearDown();
    }
    // The tile face up on the root, 100 x 100.
    void show(KQ::ShipPart& part)
    {
        part.SetSize(100, 100);
        part.SetPosition(150, 100);
        part.Flip();
        root->RemoveAllChildren();
        root->Add(Kiln::RefCountedPtr<TEV::Component>(&part));
    }
    // The pictures of one frame, in drawing order.
    std::vector<std::string> pictures(std::vector<RecordedQuad> const& quads) const
    {
        std::vector<std::string> out;
        for (RecordedQuad const& q : quads) {
            int const i = page->pictureAt(q.u0);
            out.push_back(i < 0 ? "?" : kPictures[size_t(i)]);
        }
        return out;
    }

    std::unique_ptr<TEV::test::TexturePage> page;
    std::unique_ptr<TEV::test::TextureNames> names;
};

TEST_F(ShipPartDrawTest, EachKindDrawsItsOwnFacePicture)
{
    Ptr<KQ::ShipPartType> const ingot = new KQ::ShipPartType("ingot", nullptr, false);
    Ptr<KQ::ShipPartType> const board = new KQ::ShipPartType("boardgame", nullptr, false);
    Ptr<KQ::ShipPartType> const cabin = new KQ::ShipPartType("cabin", nullptr, false);
    cabin->flightImage = "cabin_fly.png";
    Ptr<KQ::ShipPartType> const numbered = new KQ::ShipPartType("cabin", nullptr, false);
    numbered->badge = "3";
    struct Case {
        const char* what;
        Ptr<KQ::ShipPart> part;
        const char* face;
        const char* badge = nullptr;  // over the face, or none
    };
    std::vector<Case> cases;
    for (int weight = 1; weight <= 5; ++weight) {
        Ptr<KQ::ShipPartIngot> part = new KQ::ShipPartIngot(ingot, 0, 0, 0, 0);
        part->weight = weight;
        static const char* const faces[] = {
            "", "parts/ingot1.png", "parts/ingot2.png", "parts/ingot3.png", "parts/ingot4.png", "parts/ingot5.png"};
        static const char* const badges[] = {"",
                                             "parts/badge_1.png",
                                             "parts/badge_2.png",
                                             "parts/badge_3.png",
                                             "parts/badge_4.png",
                                             "parts/badge_5.png"};
        cases.push_back({"an ingot", Ptr<KQ::ShipPart>(part.Get()), faces[weight], badges[weight]});
    }
    cases.push_back({"a tile whose type has a number", new KQ::ShipPart(numbered, 0, 0, 0, 0), "parts/cabin.png",
                     "parts/badge_3.png"});
    Ptr<KQ::ShipPartBoardgame> chess = new KQ::ShipPartBoardgame(board, 0, 0, 0, 0);
    chess->imageName = "chess.png";
    cases.push_back({"a board game of its own", Ptr<KQ::ShipPart>(chess.Get()), "parts/chess.png"});
    cases.push_back({"a board game without one", new KQ::ShipPartBoardgame(board, 0, 0, 0, 0), "parts/boardgame.png"});
    cases.push_back({"a plain tile", new KQ::ShipPart(cabin, 0, 0, 0, 0), "parts/cabin.png"});
    Ptr<KQ::ShipPart> flying = new KQ::ShipPart(cabin, 0, 0, 0, 0);
    flying->useFlightImage = true;
    cases.push_back({"a tile in flight", flying, "parts/cabin_fly.png"});

    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + c.face);
        show(*c.part);
        // The blank base, then the face (no connectors on any side), then its number.
        std::vector<std::string> expected{"parts/front.png", c.face};
        if (c.badge)
            expected.push_back(c.badge);
        EXPECT_EQ(pictures(draw()), expected);
    }
}

TEST_F(ShipPartDrawTest, WhatLiesOnATileDrawsOnItsAnimationLayerWhileItFlies)
{
    Ptr<KQ::ShipPartType> const cabin = new KQ::ShipPartType("cabin", nullptr, false);
    Ptr<KQ::ShipPart> const part = new KQ::ShipPart(cabin, 0, 0, 0, 0);
    show(*part);
    ASSERT_EQ(part->GetOwnDrawLayer(), 1);
    ASSERT_EQ(part->GetOwnAnimLayer(), 2);
    // A token's picture with a layer of its own below the tile's.
    Ptr<TEV::Area> const token = new TEV::Area((*page)[14], TEV::Area::BG_IMAGE);
    token->SetSize(40, 40);
    token->SetDrawLayer(0);
    part->Add(Kiln::RefCountedPtr<TEV::Component>(token.Get()));

    // The sort byte of a layer in scene 0 is the layer + 1.
    auto layers = [&] {
        std::vector<uint32_t> out;
        for (RecordedQuad const& q : draw())
            out.push_back(q.sortByte);
        return out;
    };
    EXPECT_EQ(pictures(draw()), (std::vector<std::string>{"parts/front.png", "parts/cabin.png", "parts/extra.png"}));
    EXPECT_EQ(layers(), (std::vector<uint32_t>{2, 2, 2})) << "still: the tile's draw layer";
    part->BeginAnimation();
    part->SetPosition(200, 100);
    part->CommitAnimation(0.4f, Kiln::ANIM_EASE_NONE);
    TEV::test::RunFrame(root.Get(), 16);
    ASSERT_TRUE(part->IsTimelinePlaying());
    EXPECT_EQ(layers().back(), 3u) << "flying: the tile's animation layer";
    for (int frame = 0; frame < 40 && part->IsTimelinePlaying(); ++frame)
        TEV::test::RunFrame(root.Get(), 20);
    EXPECT_EQ(layers().back(), 2u) << "landed";
}

}  // namespace
