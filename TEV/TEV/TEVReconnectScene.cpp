#include "TEV/TEVReconnectScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVGame.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(ReconnectScene, "ReconnectScene");

ReconnectScene::ReconnectScene(Game* owner, const ReconnectSceneSetting& value) : setting(value)
{
    game = owner;
}

ReconnectScene::~ReconnectScene() = default;

void ReconnectScene::loadResources()
{
    Scene::loadResources();
    if (!root)
        return;
    connectingImage = new Area(setting.connectingImage.c_str(), Area::BG_IMAGE);
    connectingImage->SetSize(setting.connectingSize[0], setting.connectingSize[1]);
    root->Add(Ptr<Component>(connectingImage.Get()), setting.connectingPosition[0], setting.connectingPosition[1]);
    applyIndicator();
    applyBlock();
}

bool ReconnectScene::update(float ms)
{
    if (connectingWait > 0) {
        connectingWait -= ms;
        if (connectingWait <= 0)
            applyIndicator();
    }
    return Scene::update(ms);
}

void ReconnectScene::ShowConnecting()
{
    // A scene that shows it already keeps it: the delay is for a fresh start only.
    if (mode != MODE_CONNECTING)
        connectingWait = setting.connectingDelay * 1000.0f;
    mode = MODE_CONNECTING;
    applyIndicator();
}

void ReconnectScene::ShowInfo()
{
    mode = MODE_INFO;
    connectingWait = 0;
    applyIndicator();
}

void ReconnectScene::SetWaitingForEvent()
{
    if (!inputBlock)
        return;
    waitingForEvent = true;
    applyBlock();
}

void ReconnectScene::SetWaitingForSessionLoad()
{
    if (!inputBlock)
        return;
    waitingForSessionLoad = true;
    applyBlock();
}

void ReconnectScene::applyBlock()
{
    if (root)
        root->SetBlockAllEvents(IsBlockingInput());
}

void ReconnectScene::applyIndicator()
{
    if (connectingImage)
        connectingImage->SetVisible(mode == MODE_CONNECTING && connectingWait <= 0);
}

}  // namespace TEV
