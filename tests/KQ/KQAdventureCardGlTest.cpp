// One card of each kind from the bundle's expansion deck, face up on the GL back end with
// the bundle's own pictures and font, kept as card_<kind>.png for people to look at: the
// background and caption name the kind, and its numbers, cubes and icons are drawn where
// the face puts them.
#include "../Kiln/KilnGlFixture.h"
#include "../Kiln/KilnTextTestSupport.h"
#include "../TEV/TEVTestGame.h"

#include "KQAdventureCard.h"
#include "KQAdventureCardsDeck.h"
#include "KQGame.h"
#include "KQGameSession.h"

#include "TEV/TEVScene.h"

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnRenderer.h"
#include "Kiln/KilnVirtualScreen.h"

#include "kgfx/kgfx.h"
#include "kgfx/kgfx_png.h"
#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kShotWidth = 240;
constexpr int kShotHeight = 369;

// The game with a virtual screen of the picture's size, one unit per pixel.
using CardShotGame = TEV::test::UnitScreenGame<KQ::Game>;

class AdventureCardGlTest : public GlFixture {
protected:
    void SetUp() override
    {
        bringUpGl(kShotWidth, kShotHeight);
        if (IsSkipped() || HasFatalFailure())
            return;
        managerScope = std::make_unique<texttest::ManagerScope>();
        game = new CardShotGame(kShotWidth, kShotHeight);
        game->changeGameSession(new KQ::GameSession, true);
        scene = new TEV::Scene;
        game->AddScene(scene);
        scene->loadResources();
    }
    void TearDown() override
    {
        scene = nullptr;
        if (game)
            game->changeGameSession(nullptr, true);
        game = nullptr;
        managerScope = nullptr;
        GlFixture::TearDown();
    }
    bool shoot(const std::string& name, kgfx::test::Image& shot)
    {
        Kiln::Camera2D* camera = game->GetCamera();
        camera->RecalcIfDirty();
        const glm::mat4 projView = camera->projCur * camera->viewCur;
        renderer->Begin(nullptr, CIwColour{16, 20, 32, 255});
        renderer->currentState.SetProjViewTransform(&projView[0][0]);
        scene->draw(Kiln::BaseScene::DrawParams{renderer.Get(), 0});
        renderer->End();
        kgfx::frame();
        if (!kgfx::test::backBuffer(shot))
            return false;
        // No name: the picture is only looked at here.
        if (name.empty())
            return true;
        const std::string path = (outputFolder() / name).string();
        EXPECT_TRUE(kgfx::test::writePng(path, shot)) << path;
        return true;
    }

    // The card alone in the scene, face up at the picture's size and place.
    void showAlone(KQ::AdventureCard& card)
    {
        card.RemoveFromParent();
        card.SetPivot(0.0f, 0.0f);
        card.SetScaleXY(1.0f, 1.0f);
        card.SetAngle(0.0f);
        card.SetSize(kShotWidth, kShotHeight);
        card.SetPosition(0.0f, 0.0f);
        card.SetFacing(TEV::Card::FaceUp);
        scene->GetRoot()->RemoveAllChildren();
        scene->GetRoot()->Add(Kiln::RefCountedPtr<TEV::Component>(&card));
        for (int i = 0; i < 3; ++i) {
            Kiln::AnimTimeline::updateRunCount();
            scene->update(16);
        }
    }

    std::unique_ptr<texttest::ManagerScope> managerScope;
    Ptr<CardShotGame> game;
    Ptr<TEV::Scene> scene;
};

TEST_F(AdventureCardGlTest, EveryKindShowsItsFaceAndNumbers)
{
    Ptr<KQ::AdventureCardsDeck> const deck = new KQ::AdventureCardsDeck;
    deck->LoadFromCfg("advCards/vr__variable_deck.yaml");
    ASSERT_GT(deck->GetDeckSize(), 30);
    std::set<KQ::AdventureCard::Type> shown;
    for (auto const& c : deck->GetCards()) {
        Ptr<KQ::AdventureCard> const card = dynamic_cast<KQ::AdventureCard*>(c.Get());
        // The richer card of a kind: skip the plain ones after the first.
        if (!card || shown.count(card->type))
            continue;
        shown.insert(card->type);
        SCOPED_TRACE(KQ::AdventureCard::GetTypeWord(card->type));
        showAlone(*card);
        kgfx::test::Image shot;
        ASSERT_TRUE(shoot(std::string("card_") + KQ::AdventureCard::GetTypeWord(card->type) + ".png", shot));
        // The background is drawn over the whole card, not the clear colour.
        uint32_t const middle = shot.pixel(kShotWidth / 2, kShotHeight / 2);
        EXPECT_NE(middle >> 8, 0x101420u) << std::hex << middle;
        // A kind whose card names a thing met shows it in the body, between the numbers
        // at the top and the reward and days at the bottom: much of it is not the body's
        // plain colour (the body's colour at its left edge).
        static std::set<std::string> const showsItsThing = {"abandonedstation", "abandonedship", "smugglers", "slavers",
                                                            "pirates"};
        if (showsItsThing.count(KQ::AdventureCard::GetTypeWord(card->type))) {
            uint32_t const plain = shot.pixel(14, 200) >> 8;
            int drawn = 0, all = 0;
            for (int y = 135; y < 290; y += 2)
                for (int x = 20; x < 220; x += 2, ++all) {
                    uint32_t const p = shot.pixel(x, y) >> 8;
                    int const d = std::abs(int(p >> 16) - int(plain >> 16)) +
                                  std::abs(int((p >> 8) & 255) - int((plain >> 8) & 255)) +
                                  std::abs(int(p & 255) - int(plain & 255));
                    drawn += d > 40;
                }
            EXPECT_GT(drawn * 10, all) << drawn << " of " << all << " points of the body differ from its colour";
        }
    }
    EXPECT_EQ(shown.size(), 15u);
}

// An enemy's picture lies over the card's middle: wherever it is drawn, none of the face's
// numbers, shots, cubes or crew is, nor the days disc with its word, on any enemy card of
// any deck. The hardest, a level-3 pirate with four shots, is kept as card_pirates_3.png.
TEST_F(AdventureCardGlTest, EnemyPicturesLeaveTheNumbersShotsRewardAndDaysClear)
{
    using Pixels = std::vector<bool>;
    auto footprint = [](kgfx::test::Image const& with, kgfx::test::Image const& without) {
        Pixels on(size_t(kShotWidth) * kShotHeight, false);
        for (int y = 0; y < kShotHeight; ++y)
            for (int x = 0; x < kShotWidth; ++x)
                on[size_t(y) * kShotWidth + x] = with.pixel(x, y) != without.pixel(x, y);
        return on;
    };
    // The days disc and the word above it, as the background draws them at (208, 328).
    auto inDaysBadge = [](int x, int y) { return x >= 160 && y >= 280; };
    int enemies = 0;
    for (const char* file : {"advCards/basic_deck.yaml", "advCards/variable_deck.yaml", "advCards/rough_deck.yaml",
                             "advCards/vr__variable_deck.yaml", "advCards/vr__rough_deck.yaml"}) {
        Ptr<KQ::AdventureCardsDeck> const deck = new KQ::AdventureCardsDeck;
        deck->LoadFromCfg(file);
        for (auto const& c : deck->GetCards()) {
            Ptr<KQ::AdventureCard> const card = dynamic_cast<KQ::AdventureCard*>(c.Get());
            if (!card || !card->bigImage)
                continue;
            ++enemies;
            SCOPED_TRACE(std::string(file) + " " + KQ::AdventureCard::GetTypeWord(card->type) + " level " +
                         std::to_string(card->round));
            showAlone(*card);
            std::vector<Ptr<TEV::Component>> face;
            for (Ptr<TEV::Component> const& child : card->GetFrontArea()->GetChildren())
                if (child.Get() != card->bigImage.Get() && child->IsVisible())
                    face.push_back(child);
            auto showFace = [&](bool on) {
                for (Ptr<TEV::Component> const& child : face)
                    child->SetVisible(on);
            };
            kgfx::test::Image all, bare, pictureOnly;
            ASSERT_TRUE(shoot("", all));
            showFace(false);
            ASSERT_TRUE(shoot("", pictureOnly));
            card->bigImage->SetVisible(false);
            ASSERT_TRUE(shoot("", bare));
            showFace(true);
            kgfx::test::Image numbers;
            ASSERT_TRUE(shoot("", numbers));
            card->bigImage->SetVisible(true);
            Pixels const picture = footprint(pictureOnly, bare);
            Pixels const rest = footprint(numbers, bare);
            int pictured = 0, overlaps = 0, onDays = 0;
            for (int y = 0; y < kShotHeight; ++y)
                for (int x = 0; x < kShotWidth; ++x) {
                    size_t const i = size_t(y) * kShotWidth + x;
                    pictured += picture[i];
                    overlaps += picture[i] && rest[i];
                    onDays += picture[i] && inDaysBadge(x, y);
                }
            EXPECT_GT(pictured, 4000) << "the enemy is plain to see";
            EXPECT_EQ(overlaps, 0);
            EXPECT_EQ(onDays, 0);
            if (card->type == KQ::AdventureCard::Pirates && card->round == 3)
                shoot("card_pirates_3.png", all);
        }
    }
    EXPECT_GE(enemies, 15);
}

// Every shot and meteor of every deck stands apart from its arrow and from the next one,
// inside the card, and none of them is drawn where a number, the reward or the days are:
// a badge over a shot hides the letter that tells its size. The busiest, a six-meteor
// swarm, is kept as card_meteoric_6.png.
TEST_F(AdventureCardGlTest, ShotsMeteorsAndTheirArrowsStandApart)
{
    struct Box {
        float left, top, right, bottom;
        std::string what;
    };
    auto boxOf = [](TEV::Component& c) {
        Box b{1e9f, 1e9f, -1e9f, -1e9f, c.GetName().c_str()};
        for (int corner = 0; corner < 4; ++corner) {
            CIwFVec2 const at =
                c.GetWorldPosCenter2(CIwFVec2(corner % 2 ? c.GetWidth() : 0.0f, corner / 2 ? c.GetHeight() : 0.0f));
            b.left = std::min(b.left, at.x);
            b.right = std::max(b.right, at.x);
            b.top = std::min(b.top, at.y);
            b.bottom = std::max(b.bottom, at.y);
        }
        return b;
    };
    auto projectile = [](TEV::Component const& c) {
        std::string const name = c.GetName().c_str();
        for (const char* part : {"icons/shot_", "icons/meteor_", "icons/arr_"})
            if (name.find(part) != std::string::npos)
                return true;
        return false;
    };
    int cards = 0;
    for (const char* file : {"advCards/basic_deck.yaml", "advCards/variable_deck.yaml", "advCards/rough_deck.yaml",
                             "advCards/vr__variable_deck.yaml", "advCards/vr__rough_deck.yaml"}) {
        Ptr<KQ::AdventureCardsDeck> const deck = new KQ::AdventureCardsDeck;
        deck->LoadFromCfg(file);
        for (auto const& c : deck->GetCards()) {
            Ptr<KQ::AdventureCard> const card = dynamic_cast<KQ::AdventureCard*>(c.Get());
            if (!card || (card->type != KQ::AdventureCard::Pirates && card->type != KQ::AdventureCard::Meteoric &&
                          card->type != KQ::AdventureCard::CombatZone &&
                          card->type != KQ::AdventureCard::SpaceBilliards && card->type != KQ::AdventureCard::Junkyard))
                continue;
            showAlone(*card);
            std::vector<Box> boxes;
            std::vector<Ptr<TEV::Component>> shots, rest;
            std::vector<TEV::Component*> open{card->GetFrontArea()};
            while (!open.empty()) {
                TEV::Component* at = open.back();
                open.pop_back();
                for (Ptr<TEV::Component> const& child : at->GetChildren()) {
                    if (projectile(*child)) {
                        boxes.push_back(boxOf(*child));
                        if (at == card->GetFrontArea() || !projectile(*at))
                            shots.push_back(child);
                    } else if (at == card->GetFrontArea() && child->IsVisible() &&
                               child.Get() != card->bigImage.Get()) {
                        rest.push_back(child);
                    }
                    open.push_back(child.Get());
                }
            }
            if (boxes.empty())
                continue;
            ++cards;
            std::string const where = std::string(file) + " " + KQ::AdventureCard::GetTypeWord(card->type) + " level " +
                                      std::to_string(card->round);
            SCOPED_TRACE(where);
            for (size_t i = 0; i < boxes.size(); ++i) {
                Box const& a = boxes[i];
                EXPECT_TRUE(a.left >= 0.0f && a.top >= 0.0f && a.right <= kShotWidth && a.bottom <= kShotHeight)
                    << a.what << " reaches past the card: " << a.left << "," << a.top << " to " << a.right << ","
                    << a.bottom;
                for (size_t j = i + 1; j < boxes.size(); ++j) {
                    Box const& b = boxes[j];
                    // Boxes that only touch may differ in the last float bit.
                    constexpr float touch = 0.01f;
                    EXPECT_TRUE(a.right <= b.left + touch || b.right <= a.left + touch || a.bottom <= b.top + touch ||
                                b.bottom <= a.top + touch)
                        << a.what << " at " << a.left << "," << a.top << " covers " << b.what << " at " << b.left << ","
                        << b.top;
                }
            }
            // Drawn apart from the card's numbers and words: the pixels the projectiles
            // change and those the rest of the face changes are not the same.
            auto show = [](std::vector<Ptr<TEV::Component>> const& list, bool on) {
                for (Ptr<TEV::Component> const& item : list)
                    item->SetVisible(on);
            };
            bool const pictured = card->bigImage && card->bigImage->IsVisible();
            if (pictured)
                card->bigImage->SetVisible(false);
            kgfx::test::Image bare, withShots, withRest;
            show(shots, false);
            show(rest, false);
            ASSERT_TRUE(shoot("", bare));
            show(shots, true);
            ASSERT_TRUE(shoot("", withShots));
            show(shots, false);
            show(rest, true);
            ASSERT_TRUE(shoot("", withRest));
            show(shots, true);
            if (pictured)
                card->bigImage->SetVisible(true);
            int overlaps = 0;
            for (int y = 0; y < kShotHeight; ++y)
                for (int x = 0; x < kShotWidth; ++x)
                    overlaps += withShots.pixel(x, y) != bare.pixel(x, y) && withRest.pixel(x, y) != bare.pixel(x, y);
            EXPECT_EQ(overlaps, 0) << "pixels where a projectile lies on the face's numbers or words";
            if (card->type == KQ::AdventureCard::Meteoric && boxes.size() == 12) {
                kgfx::test::Image all;
                ASSERT_TRUE(shoot("card_meteoric_6.png", all));
            }
        }
    }
    EXPECT_GE(cards, 20);
}

}  // namespace
