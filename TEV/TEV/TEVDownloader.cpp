/*
 * Fakes a download with a repeating timer, each tick of which raises the progress and reports it
 * through the callbacks that are set.
 */
#include "TEV/TEVDownloader.h"

#include "Kiln/KilnRandom.h"

namespace TEV {

DownloaderTester::DownloaderTester() : timer(Kiln::String("downloaderTester"))
{
    timer.delegate = fastdelegate::FastDelegate0<>(this, &DownloaderTester::OnTick);
}

void DownloaderTester::StartDownloading()
{
    timer.interval = kTickMs;
    timer.repeat = true;
    timer.elapsed = 0.0f;
    timer.running = true;
}

void DownloaderTester::OnTick()
{
    // A stand-in for trying the scene out: its steps are looks only.
    Kiln::Random random;
    progress += float(Kiln::Random::ToIndex(random.GetRand(), 5));
    if (progress < 2.0f && failed)
        failed(Kiln::String("Internet explode!! You can't download anymore!"));
    // The last step can overshoot: 98 plus 4 reports 102, so receivers must cap the value.
    if (progress >= 100.0f)
        timer.running = false;
    if (update)
        update(progress);
}

}  // namespace TEV
