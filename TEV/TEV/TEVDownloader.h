// A transfer of additional files that reports its progress (0..100), its completion and its
// failure through callbacks; and a stand-in that fakes the progress, for trying the download
// scene out.
#ifndef TEV_DOWNLOADER_H
#define TEV_DOWNLOADER_H

#include "Kiln/KilnFastDelegate.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"
#include "Kiln/KilnTimer.h"

namespace TEV {

class Downloader : public Kiln::RefCount {
public:
    ~Downloader() override { ReleaseCallbacks(); }
    virtual void StartDownloading() = 0;
    void ReleaseCallbacks()
    {
        failed.clear();
        completed.clear();
        update.clear();
    }

    fastdelegate::FastDelegate1<const Kiln::String&> failed;
    fastdelegate::FastDelegate0<> completed;
    fastdelegate::FastDelegate1<float> update;
};

class DownloaderTester : public Downloader {
public:
    static constexpr float kTickMs = 200.0f;
    DownloaderTester();
    // Ticks every 200 ms until the progress reaches 100.
    void StartDownloading() override;
    // One tick: the progress grows by 0 to 4; below 2 it reports a failure.
    void OnTick();
    float GetProgress() const { return progress; }
    Kiln::Timer& GetTimer() { return timer; }

private:
    Kiln::Timer timer;
    float progress = 0.0f;
};

}  // namespace TEV

#endif
