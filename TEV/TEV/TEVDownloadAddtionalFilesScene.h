// The screen shown while additional files download: a progress bar with its count and a
// title that turns red with the reason when the download fails.
#ifndef TEV_DOWNLOAD_ADDTIONAL_FILES_SCENE_H
#define TEV_DOWNLOAD_ADDTIONAL_FILES_SCENE_H

#include "TEV/TEVDownloader.h"
#include "TEV/TEVScene.h"

namespace TEV {

class BMLabel;
class ProgressBar;

class DownloadAddtionalFilesScene : public Scene {
public:
    KILN_CLASS_NAME(Scene)
    // The finished callback runs once the downloader completes.
    DownloadAddtionalFilesScene(Ptr<Downloader> downloader, fastdelegate::FastDelegate0<> finished);
    ~DownloadAddtionalFilesScene() override;

    void loadResources() override;
    void releaseResources() override;
    void ReleaseCallbacks() { finished.clear(); }

    void OnUpdate(float progress);
    void OnCompleted();
    void OnFailed(const Kiln::String& message);

    ProgressBar* GetBar() const { return bar.Get(); }
    BMLabel* GetCounter() const { return counter.Get(); }
    BMLabel* GetTitle() const { return title.Get(); }

private:
    fastdelegate::FastDelegate0<> finished;
    Ptr<Downloader> downloader;
    Ptr<ProgressBar> bar;
    Ptr<BMLabel> counter;
    Ptr<BMLabel> title;
};

}  // namespace TEV

#endif
