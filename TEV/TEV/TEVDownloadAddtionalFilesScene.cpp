/*
 * Shows a running download and passes its end on. Loading builds the bar, counter and title, then
 * binds the scene's three handlers to the downloader and starts it; from there the downloader's
 * callbacks drive what is seen. Progress moves the bar and counter, completion fills them and
 * calls the owner's finished delegate, and a failure is written into the title. The handlers are
 * bound by bare pointer, so they must be unbound before the scene goes.
 */
#include "TEV/TEVDownloadAddtionalFilesScene.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVProgressBar.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnVirtualScreen.h"

#include <algorithm>

namespace TEV {

KILN_DEFINE_CLASS_NAME(DownloadAddtionalFilesScene, "DownloadAddtionalFilesScene");

namespace download_scene {

constexpr float kBarWidth = 1400.0f;
constexpr float kBarHeight = 200.0f;

Ptr<BMLabel> label(const char* text, float width, float height, int fontSize)
{
    UIManager* ui = UIManager::Get();
    Ptr<BMLabel> made = new BMLabel(ui ? ui->GetDefaultFont() : nullptr, text, false);
    made->SetSize(width, height);
    made->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    made->SetVAlign(Kiln::TextStyle::VerticalAlign(3));
    made->SetFontSize2Scale(fontSize);
    return made;
}

}  // namespace download_scene

DownloadAddtionalFilesScene::DownloadAddtionalFilesScene(Ptr<Downloader> downloader,
                                                         fastdelegate::FastDelegate0<> finished)
    : finished(finished), downloader(std::move(downloader))
{
}

// The downloader is reference counted and may outlive the scene, so its delegates are cleared here
// too, in case releaseResources has not run. Clearing them twice does no harm.
DownloadAddtionalFilesScene::~DownloadAddtionalFilesScene()
{
    if (downloader)
        downloader->ReleaseCallbacks();
}

void DownloadAddtionalFilesScene::loadResources()
{
    using namespace download_scene;
    Scene::loadResources();
    Component* top = GetRoot();
    const float cx = top->GetWidth() / 2.0f;
    const float cy = top->GetHeight() / 2.0f;
    const uint8_t black[3] = {0, 0, 0};
    const uint8_t white[3] = {255, 255, 255};
    bar = ProgressBar::CreateMonocolored(kBarWidth, kBarHeight, black, white, black);
    bar->SetPivot(0.5f, 0.5f);
    bar->SetPosition(cx, cy);
    bar->SetPadding(10.0f, 10.0f, 10.0f, 10.0f);
    top->Add(Ptr<Component>(bar.Get()));
    bar->SetDrawLayer(1);
    bar->SetAnimLayer(1);

    // The counter is a child of the bar and has its size, so its centred text lies over the middle
    // of the bar.
    counter = label("0 / 100", kBarWidth, kBarHeight, 50);
    counter->SetColor(100, 100, 100, 255);
    bar->Add(Ptr<Component>(counter.Get()));

    title = label("Downloading additional files...", kBarWidth, kBarHeight, 60);
    title->SetPivot(0.5f, 0.5f);
    title->SetPosition(cx, cy + kBarHeight * 0.5f + 40.0f);
    top->Add(Ptr<Component>(title.Get()));

    // Started last: a downloader that reports from inside StartDownloading already finds its
    // callbacks bound and the widgets built.
    if (downloader) {
        downloader->completed = fastdelegate::FastDelegate0<>(this, &DownloadAddtionalFilesScene::OnCompleted);
        downloader->failed =
            fastdelegate::FastDelegate1<const Kiln::String&>(this, &DownloadAddtionalFilesScene::OnFailed);
        downloader->update = fastdelegate::FastDelegate1<float>(this, &DownloadAddtionalFilesScene::OnUpdate);
        downloader->StartDownloading();
    }
}

void DownloadAddtionalFilesScene::releaseResources()
{
    // Unbound before the widgets are dropped, so no later report reaches this scene. The handlers
    // check their widgets for null as well.
    if (downloader)
        downloader->ReleaseCallbacks();
    bar = nullptr;
    counter = nullptr;
    title = nullptr;
    // Not the scene base's release: the default resource group holds the scenes' below.
    if (UIManager* ui = UIManager::Get())
        ui->ResetUIState(this);
}

void DownloadAddtionalFilesScene::OnUpdate(float progress)
{
    // Capped because a report may overshoot, and cut to a whole number: 102.0 shows as 100, 57.9
    // as 57.
    const int value = int(std::min(progress, 100.0f));
    if (bar)
        bar->SetProgressAnimated(value, Component::ANIM_DURATION, Kiln::AnimEaseType(0));
    if (counter)
        counter->SetText(Kiln::String::Format("%d / 100", value).c_str());
}

void DownloadAddtionalFilesScene::OnCompleted()
{
    if (bar)
        bar->SetProgressAnimated(100, Component::ANIM_DURATION, Kiln::AnimEaseType(0));
    if (counter)
        counter->SetText("100 / 100");
    // Called last, after the scene's own widgets are up to date, since the owner's callback may do
    // anything, even remove this scene.
    if (finished)
        finished();
}

void DownloadAddtionalFilesScene::OnFailed(const Kiln::String& message)
{
    if (!title)
        return;
    title->SetColor(255, 96, 96, 255);
    title->SetMultiline(Kiln::TextStyle::Multiline(0));
    title->SetTextAutoresizing(true);
    title->SetText(Kiln::String::Format("Error: %s", message.c_str()).c_str());
}

}  // namespace TEV
