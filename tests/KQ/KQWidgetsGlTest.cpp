// The small widgets and the developer overlays drawn with the game's pictures and fonts in a
// 1080 x 1920 window: the challenge map's star field behind a row of rating stars, a
// countdown text, a flashed message, the cargo bank, the connection marker and the deck
// combo box with an entry (widgets.png); the script variables overlay over a scene
// (script_variables_debug.png); the connecting overlay (connecting_scene.png). The drawn
// scenes' check fails the test where a text is cut.
#include "KQCanvasGameGlFixture.h"

#include "KQAdvCardItem.h"
#include "KQCampaignScript.h"
#include "KQCargoBank.h"
#include "KQChallengesParalax.h"
#include "KQChallengesStars.h"
#include "KQComboBoxAdvCards.h"
#include "KQConnectingScene.h"
#include "KQConnectionVisualizer.h"
#include "KQCountdown.h"
#include "KQFlashQueue.h"
#include "KQScriptVariablesDebugScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVScene.h"

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnConfig.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Shared base for the three tests below: each gets a fresh fixture object with a 1080 x 1920 game,
// builds its own scene, advances it by hand with frames() and then takes a picture. Time passes
// for a scene only through those explicit steps, so what the picture shows depends on the step
// count and not on how fast the machine runs.
class WidgetsGlTest : public CanvasGameGlFixture {
protected:
    void SetUp() override { bringUpCanvasGame(1080, 1920); }
    void TearDown() override
    {
        // The test's hold on the scene is dropped before the base class tears down. As scene is a
        // member, this also happens when a failed ASSERT leaves the test body early.
        scene = nullptr;
        CanvasGameGlFixture::TearDown();
    }
    // Steps one scene count times by ms milliseconds; 45 steps at the default 50 make 2250 ms.
    // Only the scene passed in is updated, so another scene in the same picture stays as it was
    // after loading.
    void frames(TEV::Scene& s, int count, float ms = 50.0f)
    {
        for (int i = 0; i < count; ++i) {
            // The run count moves on before each update, so that every step counts as a new run
            // for the animation timelines.
            Kiln::AnimTimeline::updateRunCount();
            s.update(ms);
        }
    }
    Ptr<TEV::Scene> scene;
};

TEST_F(WidgetsGlTest, TheSmallWidgetsReadWithTheGamesPictures)
{
    scene = new TEV::Scene;
    game->AddScene(scene.Get());
    scene->loadResources();
    TEV::Component* root = scene->GetRoot();
    ASSERT_TRUE(root);
    float const W = root->GetWidth(), H = root->GetHeight();

    Ptr<KQ::ChallengesParalax> field = new KQ::ChallengesParalax;
    field->SetSize(W, H);
    // The root gets a second Ptr made from the raw pointer, and the local one stays valid. That is
    // why countdown and the others can still be used after they were added.
    root->Add(Ptr<TEV::Component>(field.Get()));
    field->CreateStars();

    Ptr<KQ::ChallengesStars> stars = new KQ::ChallengesStars(nullptr);
    root->Add(Ptr<TEV::Component>(stars.Get()), 60.0f, 60.0f);
    stars->SetUnlockedStarsCnt(2);

    Ptr<KQ::ConnectionVisualizer> marker = new KQ::ConnectionVisualizer;
    root->Add(Ptr<TEV::Component>(marker.Get()), W - 160.0f, 60.0f);

    Ptr<KQ::Countdown> countdown = new KQ::Countdown(std::vector<Kiln::String>{"Ready", "Steady", "Go!"});
    countdown->SetSize(W, H);
    root->Add(Ptr<TEV::Component>(countdown.Get()), 0.0f, 0.0f);
    // Three texts at 1.5 s each put "Steady" between 1.5 s and 3 s; the time is set before Play()
    // starts the run.
    countdown->timePerText = 1.5f;
    countdown->Play();

    Ptr<TEV::Component> flashes = new TEV::Component;
    flashes->SetSize(W, H * 0.5f);
    root->Add(Ptr<TEV::Component>(flashes.Get()), 0.0f, H * 0.25f);
    Ptr<KQ::FlashQueue> queue = new KQ::FlashQueue(flashes);
    queue->AddLabel("Sabotage! <b>Bob</b> loses a cabin");
    // The queue is no component of the scene, so frames() does not reach it through the root; the
    // test calls Update() itself, here and again after the frames.
    queue->Update();

    Ptr<KQ::CargoBank> bank = new KQ::CargoBank;
    bank->SetBankSize(424, 240);
    bank->SetBgColor(255, 255, 255, 180);
    root->Add(Ptr<TEV::Component>(bank.Get()), 60.0f, H - 700.0f);
    bank->LoadCargo("b2r1y1g1");

    // The YAML starts right after the opening parenthesis and keeps to the left margin, because
    // indentation is part of its meaning.
    Ptr<Kiln::Config> config = Kiln::Config::LoadFromYamlString(Kiln::String(R"(advCards:
  - type: deck
    ident: originalDeck
    nameText: setting_deck_original
    descText: setting_deck_original_desc
    icon: multiplayerMenu/deck_original.png
  - type: script
    ident: roughDeck
    nameText: setting_deck_rough
    descText: setting_deck_rough_desc
    icon: multiplayerMenu/deck_rough.png
)"));
    ASSERT_TRUE(config);
    Ptr<KQ::ComboBoxAdvCards> box = new KQ::ComboBoxAdvCards(*config, scene.Get(), "");
    // Fatal on purpose: items[1], the script entry, is read just below and needs both entries to
    // exist.
    ASSERT_EQ(box->items.size(), 2u) << "the lobby's texts";
    root->Add(Ptr<TEV::Component>(box.Get()), W - 560.0f, H - 700.0f);
    Ptr<KQ::AdvCardItem> entry =
        new KQ::AdvCardItem(dynamic_cast<KQ::AdvCardItem*>(box->items[1].Get())->setting,
                            "multiplayerMenu/deck_rough.png", "Rough deck", "More enemies and harder meteor swarms.");
    // Centres an entry taken as 750 wide: in a root 1080 wide, (1080 - 750) / 2 leaves 165 on
    // either side.
    root->Add(Ptr<TEV::Component>(entry.Get()), (W - 750.0f) / 2.0f, H - 420.0f);

    // Half-way through "Steady", the flash fully in.
    frames(*scene, 45, 50.0f);
    queue->Update();
    ASSERT_TRUE(countdown->label);
    EXPECT_STREQ(countdown->label->GetText(), "Steady");

    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, "widgets.png", shot, CIwColour{8, 10, 24, 255}));
}

TEST_F(WidgetsGlTest, TheScriptVariablesOverlayListsTheVariables)
{
    // The script and its variables are in place before the overlay is created, loaded and shown.
    // The names mix upper and lower case and underscores, and one value has two digits.
    game->campaignScript = std::make_unique<KQ::CampaignScript>();
    for (const char* name : {"visitedGuru", "class2_unlocked", "credits_bonus", "Alpha", "zeta_route_open"})
        game->campaignScript->SetVariable(name, 1);
    game->campaignScript->SetVariable("missionsWon", 12);
    scene = new TEV::Scene;
    game->SetMainScene(scene.Get());
    scene->loadResources();

    Ptr<KQ::ScriptVariablesDebugScene> overlay = new KQ::ScriptVariablesDebugScene;
    game->AddScene(overlay.Get());
    overlay->loadResources();
    overlay->Show();
    frames(*overlay, 4);

    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene.Get(), overlay.Get()}, "script_variables_debug.png", shot));
    // Closing comes after the picture, since the overlay has to be up while it is taken. The main
    // scene is then unset, before TearDown drops the test's own reference.
    overlay->OnButtonTapped(KQ::ScriptVariablesDebugScene::BUTTON_CLOSE);
    game->SetMainScene(nullptr);
}

TEST_F(WidgetsGlTest, TheConnectingOverlayDarkensTheScreen)
{
    scene = new TEV::Scene;
    game->AddScene(scene.Get());
    scene->loadResources();
    // Gives the lower scene something bright, white text, so that the darkening by the overlay can
    // be seen in the picture.
    Ptr<TEV::BMLabel> below =
        new TEV::BMLabel("#roboto", 100.0f, 300.0f, 800.0f, 100.0f, "The lobby underneath", false);
    below->SetColor(255, 255, 255, 255);
    scene->GetRoot()->Add(Ptr<TEV::Component>(below.Get()));

    Ptr<KQ::ConnectingScene> connecting = new KQ::ConnectingScene("reconnect_connecting", 3000.0f);
    game->AddScene(connecting.Get());
    connecting->loadResources();
    connecting->Show(true, 3000.0f);
    frames(*connecting, 10);
    ASSERT_TRUE(connecting->IsShown());
    // The constructor was given the key reconnect_connecting, so this also checks that the key was
    // resolved to its text.
    EXPECT_STREQ(connecting->GetMessageLabel()->GetText(), "Reconnecting...");

    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene.Get(), connecting.Get()}, "connecting_scene.png", shot));
}

}  // namespace
