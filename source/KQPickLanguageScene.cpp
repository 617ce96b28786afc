#include "KQPickLanguageScene.h"

#include "KQGame.h"
#include "KQSounds.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnAppLanguage.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(PickLanguageScene, "PickLanguageScene");

namespace PickLanguageLayout {
constexpr float kLineHeight = 150.0f;
constexpr float kLineWidth = 900.0f;
constexpr int kLayer = 9;
}  // namespace PickLanguageLayout

namespace {

// Codes compare without regard to letter case ("EN" and "en").
bool isCurrent(Kiln::String code)
{
    Game const* game = GetZUDeze();
    if (!game)
        return false;
    Kiln::String current = game->GetCurrentLanguageAsString();
    return code.toUpper() == current.toUpper();
}

}  // namespace

PickLanguageScene::PickLanguageScene() = default;

PickLanguageScene::~PickLanguageScene() = default;

void PickLanguageScene::loadResources()
{
    TEV::Scene::loadResources();
    TEV::Component* root = GetRoot();
    Game* game = GetZUDeze();
    dimLayer = TEV::Area::CreateColor(0, 0, 0, 200);
    dimLayer->SetSize(root->GetWidth(), root->GetHeight());
    dimLayer->AcceptTap(false);
    root->Add(Ptr<TEV::Component>(dimLayer.Get()));
    codes.clear();
    lines.clear();
    if (game)
        for (const Kiln::AppLanguage& language : game->GetAppLanguages().GetAllLanguagesSorted())
            if (!language.hidden && language.IsAvailable())
                codes.push_back(language.code);
    float const top = (root->GetHeight() - PickLanguageLayout::kLineHeight * float(codes.size())) / 2;
    for (size_t i = 0; i < codes.size(); ++i) {
        Kiln::String name;
        for (const auto& [code, language] : game->GetAppLanguages().GetLanguages())
            if (code == codes[i])
                name = language.name.isEmpty() ? code : language.name;
        Ptr<TEV::BMLabel> line =
            new TEV::BMLabel("#roboto", (root->GetWidth() - PickLanguageLayout::kLineWidth) / 2,
                             top + PickLanguageLayout::kLineHeight * float(i), PickLanguageLayout::kLineWidth,
                             PickLanguageLayout::kLineHeight, name.c_str(), false);
        line->SetFontSize2Scale(70);
        line->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
        line->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
        bool const current = isCurrent(codes[i]);
        line->SetColor(current ? CIwColour{255, 220, 0, 255} : CIwColour{255, 255, 255, 255});
        line->AcceptTap(false);
        dimLayer->Add(Ptr<TEV::Component>(line.Get()));
        lines.push_back(line);
    }
    dimLayer->SetDrawLayerToAll(PickLanguageLayout::kLayer);
    dimLayer->SetAnimLayerToAll(PickLanguageLayout::kLayer);
    dimLayer->SetVisible(active);
}

void PickLanguageScene::releaseResources()
{
    dimLayer = nullptr;
    lines.clear();
    TEV::Scene::releaseResources();
}

void PickLanguageScene::SetSceneActive(bool on)
{
    active = on;
    if (dimLayer)
        dimLayer->SetVisible(on);
}

bool PickLanguageScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    if (!active)
        return false;
    if (!event || !event->Is(Kiln::TapGestureEvent::CLASS_NAME))
        return TEV::Scene::ProcessGesture(accepter, event);
    if (Sounds* sounds = Sounds::GetIfAny())
        sounds->Button();
    SetSceneActive(false);
    auto* tapped = dynamic_cast<TEV::Component*>(accepter);
    for (size_t i = 0; i < lines.size(); ++i)
        if (tapped == lines[i].Get()) {
            Game* game = GetZUDeze();
            if (game && !isCurrent(codes[i])) {
                game->SetAndSaveLanguage(codes[i]);
                // The menu's texts are built in the language: it is made again.
                game->GoBackToSettingsChangeScene();
            }
            break;
        }
    return true;
}

bool PickLanguageScene::OnBackButtonTapped()
{
    if (!active)
        return false;
    SetSceneActive(false);
    return true;
}

}  // namespace KQ
