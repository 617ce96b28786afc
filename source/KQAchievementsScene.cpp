#include "KQAchievementsScene.h"

#include "KQGame.h"
#include "KQSounds.h"

#include "TEV/TEVAchievement.h"
#include "TEV/TEVAchievements.h"
#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include <string>

namespace KQ {

KILN_DEFINE_CLASS_NAME(AchievementsScene, "AchievementsScene");

namespace AchievementsLayout {
constexpr int kLayer = 9;
}  // namespace AchievementsLayout

AchievementsScene::AchievementsScene(bool inGame) : inGame(inGame) {}

AchievementsScene::~AchievementsScene() = default;

void AchievementsScene::loadResources()
{
    TEV::Scene::loadResources();
    TEV::Component* root = GetRoot();
    Game* game = GetZUDeze();
    float const W = root->GetWidth();
    float const H = root->GetHeight();
    dimLayer = TEV::Area::CreateColor(0, 0, 0, 220);
    dimLayer->SetSize(W, H);
    dimLayer->AcceptTap(false);
    root->Add(Ptr<TEV::Component>(dimLayer.Get()));
    Kiln::String const name = game ? game->CommonText("achievements") : Kiln::String("achievements");
    title = new TEV::BMLabel("#roboto", 100, H / 2 - 260, W - 200, 160, name.c_str(), false);
    title->SetFontSize2Scale(90);
    title->SetColor(255, 220, 0, 255);
    summary = new TEV::BMLabel("#roboto", 100, H / 2 - 60, W - 200, 160, "", false);
    summary->SetFontSize2Scale(70);
    summary->SetColor(255, 255, 255, 255);
    for (TEV::BMLabel* label : {title.Get(), summary.Get()}) {
        label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
        label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
        dimLayer->Add(Ptr<TEV::Component>(label));
    }
    dimLayer->SetDrawLayerToAll(AchievementsLayout::kLayer);
    dimLayer->SetAnimLayerToAll(AchievementsLayout::kLayer);
    showProgress();
    dimLayer->SetVisible(shown);
}

void AchievementsScene::releaseResources()
{
    dimLayer = nullptr;
    title = nullptr;
    summary = nullptr;
    TEV::Scene::releaseResources();
}

void AchievementsScene::showProgress()
{
    if (!summary)
        return;
    size_t done = 0;
    size_t all = 0;
    if (TEV::Achievements* achievements = TEV::GetAchievements())
        for (const Ptr<TEV::Achievement>& one : achievements->GetVisibleAchievementsList()) {
            ++all;
            done += one->IsCompleted() ? 1 : 0;
        }
    std::string const text = std::to_string(done) + " / " + std::to_string(all);
    summary->SetText(text.c_str());
}

void AchievementsScene::Show()
{
    shown = true;
    showProgress();
    if (dimLayer)
        dimLayer->SetVisible(true);
    if (Game* game = GetZUDeze())
        game->GetAnalytics().Achievements();
}

void AchievementsScene::Hide()
{
    shown = false;
    if (dimLayer)
        dimLayer->SetVisible(false);
    // The scene below stopped itself while this one showed.
    if (Game* game = GetZUDeze(); game && !inGame)
        if (Ptr<Kiln::BaseScene> main = game->GetMainScene())
            main->Play();
}

bool AchievementsScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    if (!shown)
        return false;
    if (event && event->Is(Kiln::TapGestureEvent::CLASS_NAME)) {
        if (Sounds* sounds = Sounds::GetIfAny())
            sounds->Button();
        Hide();
        return true;
    }
    return TEV::Scene::ProcessGesture(accepter, event);
}

bool AchievementsScene::OnBackButtonTapped()
{
    if (!shown)
        return false;
    Hide();
    return true;
}

}  // namespace KQ
