#include "TEV/TEVScene.h"

#include "TEV/TEVArea.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnVirtualScreen.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(Scene, "Scene");

Scene::Scene() = default;

Scene::~Scene() = default;

void Scene::loadResources()
{
    Kiln::BaseScene::loadResources();
    if (root)
        return;
    // An area without a background of its own.
    root = new Area(Area::BG_NONE);
    if (game)
        if (const Kiln::VirtualScreen* screen = game->GetVirtualScreen())
            root->SetSize(screen->GetVirtualWidth(), screen->GetVirtualHeight());
}

bool Scene::update(float ms)
{
    const bool alive = Kiln::BaseScene::update(ms);
    // Held: the tree's update may replace the root.
    if (const Ptr<Component> tree = root)
        tree->UpdateComponent(ms);
    return alive;
}

void Scene::draw(DrawParams params)
{
    if (!root || !root->IsVisible())
        return;
    Component::DrawParams drawParams;
    drawParams.renderer = params.renderer;
    drawParams.sceneIndex = int32_t(params.position);
    drawParams.colour = CIwColour{255, 255, 255, 255};
    drawParams.highlightAlpha = 0;
    drawParams.layer = 0;
    root->DrawStatic(drawParams);
}

Kiln::GestureAccepter* Scene::GetGestureAccepter(float x, float y, const char* gestureClass)
{
    if (!root)
        return nullptr;
    Component::EventAccepterQueryResult result;
    root->GetEventAccepter(x, y, gestureClass, result);
    return result.accepter;
}

}  // namespace TEV
