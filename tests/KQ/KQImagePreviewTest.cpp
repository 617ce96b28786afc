// The image preview strip: its layout, the enlarged form and its way back, and the rules
// window on the pages the thumbnails name.
#include "../TEV/TEVTestGame.h"

#include "KQGame.h"
#include "KQGameSession.h"
#include "KQImagePreview.h"
#include "KQInfoWindow.h"

#include "PlatformFixture.h"

#include "TEV/TEVScene.h"

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns YAML written in a test into the list that CreateImages takes. A row is a file name, a
// width, a height and, optionally, a list of page names as its fourth element.
Ptr<Kiln::Config> previewList(const char* text)
{
    return Kiln::Config::LoadFromYamlString(Kiln::String(text));
}

// Copies the window's static page list into plain strings, so that a test compares names and order
// with one literal.
std::vector<std::string> sharedPages()
{
    std::vector<std::string> out;
    for (Kiln::String const& name : KQ::InfoWindowComponent::_infoWindowsList)
        out.emplace_back(name.c_str());
    return out;
}

class ImagePreviewTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        game = new TEV::test::UnitScreenGame<KQ::Game>(1536, 2048);
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        main = new TEV::Scene;
        game->SetMainScene(main.Get());
        game->AddScene(main.Get());
        // The page list is static and outlives the game of a single test, so it is emptied here
        // and again in TearDown. Names left over would otherwise show up in the next test's
        // comparison.
        KQ::InfoWindowComponent::_infoWindowsList.clear();
        strip = new KQ::ImagePreview;
        main->GetRoot()->Add(Ptr<TEV::Component>(strip.Get()), 300.0f, 900.0f);
    }
    void TearDown() override
    {
        strip = nullptr;
        KQ::InfoWindowComponent::_infoWindowsList.clear();
        game->ClearScenes();
        game->SetMainScene(nullptr);
        game->changeGameSession(nullptr, true);
        main = nullptr;
        session = nullptr;
        game = nullptr;
        PlatformFixture::TearDown();
    }
    void settle()
    {
        // Forty updates of 50 come to 2000 units of animation time. The tap test relies on this
        // being longer than the enlarging and the shrinking take.
        for (int i = 0; i < 40; ++i) {
            Kiln::AnimTimeline::updateRunCount();
            main->GetRoot()->UpdateComponent(50.0f);
        }
    }
    // An entry pairs the thumbnail's area with its page names. An index past the end throws
    // instead of reading beyond the list.
    TEV::Area& thumbnail(size_t i) { return *strip->images.at(i).first; }

    Ptr<TEV::test::UnitScreenGame<KQ::Game>> game;
    Ptr<KQ::GameSession> session;
    Ptr<TEV::Scene> main;
    Ptr<KQ::ImagePreview> strip;
};

TEST_F(ImagePreviewTest, ThumbnailsSideBySideAndTheStripScaledToItsMostWidth)
{
    Ptr<Kiln::Config> list = previewList("[[a.png, 300, 200], [b.png, 200, 260], [c.png, 300, 100]]");
    strip->CreateImages(*list, false, false);
    ASSERT_EQ(strip->images.size(), 3u);
    // The first image starts at 40 and the gaps are 40 wide: 40 + 300/2 = 190, then 340 + 40 +
    // 200/2 = 480, then 580 + 40 + 300/2 = 770. The strip's width counts the images and the two
    // gaps but not the leading 40: 300 + 200 + 300 + 80 = 880.
    float const centres[] = {190.0f, 480.0f, 770.0f};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(thumbnail(i).GetX(), centres[i]);
        EXPECT_FLOAT_EQ(thumbnail(i).GetY(), thumbnail(i).GetHeight() / 2.0f);
        EXPECT_FALSE(thumbnail(i).HasVisualState(TEV::Component::VS_PULSING));
    }
    EXPECT_FLOAT_EQ(strip->GetWidth(), 880.0f);
    EXPECT_FLOAT_EQ(strip->GetHeight(), 260.0f);
    // The strip is wider than 650, so both axes shrink by the same factor, about 0.74, and the
    // pictures keep their proportions.
    EXPECT_FLOAT_EQ(strip->GetScaleX(), 650.0f / 880.0f);
    EXPECT_FLOAT_EQ(strip->GetScaleY(), 650.0f / 880.0f);

    // A list made again replaces the thumbnails; one that is no sequence leaves none.
    strip->CreateImages(*previewList("[[a.png, 200, 100]]"), true, true);
    ASSERT_EQ(strip->images.size(), 1u);
    EXPECT_TRUE(thumbnail(0).HasVisualState(TEV::Component::VS_PULSING));
    // With pulsing on, the last argument chooses its strength: 1.07 here, 1.04 in the tap test,
    // which passes false.
    EXPECT_FLOAT_EQ(thumbnail(0).GetVisualStateParams().GetPulsingHighMultiplier(), 1.07f);
    strip->CreateImages(*previewList("{a: 1}"), true, false);
    EXPECT_TRUE(strip->images.empty());
    EXPECT_TRUE(strip->tablesList.empty());
}

TEST_F(ImagePreviewTest, ATapEnlargesAThumbnailAndTheNextAnywhereShrinksIt)
{
    strip->CreateImages(*previewList("[[a.png, 300, 200], [b.png, 200, 200]]"), true, false);
    strip->AddAcceptingEvents();
    EXPECT_FLOAT_EQ(thumbnail(1).GetVisualStateParams().GetPulsingHighMultiplier(), 1.04f);
    EXPECT_FALSE(strip->ProcessTap(main->GetRoot(), false)) << "not a thumbnail: the owner's tap";

    EXPECT_TRUE(strip->ProcessTap(&thumbnail(0), false));
    for (size_t i = 0; i < 2; ++i)
        EXPECT_FALSE(thumbnail(i).HasVisualState(TEV::Component::VS_PULSING)) << "the first tap stops every pulse";
    EXPECT_TRUE(strip->maximized);
    EXPECT_TRUE(strip->backdrop->IsVisible());
    settle();
    EXPECT_FLOAT_EQ(thumbnail(0).GetScaleX(), 2.0f) << "300 wide, enlarged to 600";
    EXPECT_EQ(thumbnail(0).GetParent(), strip->backdrop.Get());
    EXPECT_GT(strip->hitMargin.right, 0.0f) << "a tap anywhere reaches the strip";

    EXPECT_TRUE(strip->ProcessTap(nullptr, false)) << "anywhere on the screen";
    EXPECT_TRUE(strip->maximized) << "until the shrinking ends";
    // Two flags are at work: maximizedImage is already cleared when the shrinking starts, while
    // maximized stays set until it ends and swallows taps in between.
    EXPECT_TRUE(strip->ProcessTap(&thumbnail(1), false)) << "used while shrinking, without effect";
    EXPECT_FALSE(strip->maximizedImage);
    settle();
    EXPECT_FALSE(strip->maximized);
    EXPECT_FALSE(strip->backdrop->IsVisible());
    EXPECT_EQ(thumbnail(0).GetParent(), strip.Get());
    EXPECT_FLOAT_EQ(thumbnail(0).GetScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(thumbnail(0).GetX(), 190.0f);
    EXPECT_FLOAT_EQ(strip->hitMargin.right, 0.0f);
}

TEST_F(ImagePreviewTest, PageNamesOpenTheRulesWindowOnTheTappedThumbnailsPagesFirst)
{
    strip->CreateImages(*previewList("[[a.png, 300, 200, [p1, p2]], [b.png, 200, 200], [c.png, 300, 200, [p3, p1]],"
                                     " [d.png, 100, 100, notalist]]"),
                        false, false);
    ASSERT_EQ(strip->images.size(), 4u);
    EXPECT_TRUE(strip->images[1].second.empty());
    EXPECT_TRUE(strip->images[3].second.empty()) << "a fourth element that is no list names no pages";
    unsigned const scenes = game->GetSceneCount();

    EXPECT_TRUE(strip->ProcessTap(&thumbnail(2), false));
    ASSERT_TRUE(strip->infoWindowScene);
    EXPECT_EQ(game->GetSceneCount(), scenes + 1);
    EXPECT_FALSE(strip->maximized) << "the rules window instead of the enlarged image";
    // The tapped thumbnail gives p3 and p1. The first one then adds only p2, because p1 is already
    // listed.
    EXPECT_EQ(sharedPages(), (std::vector<std::string>{"p3", "p1", "p2"}));

    // Without names of its own, the other thumbnails' pages; the window is made once.
    Ptr<KQ::InfoWindow> const window = strip->infoWindowScene;
    EXPECT_TRUE(strip->ProcessTap(&thumbnail(1), false));
    EXPECT_EQ(strip->infoWindowScene, window);
    EXPECT_EQ(game->GetSceneCount(), scenes + 1);
    // The list is rebuilt for each tap: p1 and p2 from the first thumbnail, then p3 from the
    // third, whose p1 is a repeat.
    EXPECT_EQ(sharedPages(), (std::vector<std::string>{"p1", "p2", "p3"}));

    // The root and the fixture both hold the strip, so both references must go before it is
    // destroyed. The local window pointer still holds the window, so the scene count can only drop
    // because the strip took it out of the game.
    strip->RemoveFromParent();
    strip = nullptr;
    EXPECT_EQ(game->GetSceneCount(), scenes) << "the strip takes its window with it";
}

}  // namespace
