// Pictures of the crash report over a scene and of the download screen part way and after a
// failure: every text inside its box, the buttons on their line, the bar with its count.
#include "TEVGlPictureFixture.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVCrashReportScene.h"
#include "TEV/TEVDownloadAddtionalFilesScene.h"
#include "TEV/TEVDownloader.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/KilnSavedFilesUploader.h"

#include <gtest/gtest.h>

namespace report_scenes_gl {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;

class ReportScenesGlTest : public GlPictureFixture {
protected:
    void SetUp() override { bringUpPicture(kWidth, kHeight, Fonts::Roboto); }
    // Lays an opaque fill over the whole picture, so a pixel that no dialog covers reads 40, 60,
    // 90, which is 0x283C5AFF in the checks.
    void ground()
    {
        newScene(false);
        TEV::UIManager::Get()->defaultFont = "#roboto";
        scene->GetRoot()->SetSize(kWidth, kHeight);
        Ptr<TEV::Area> fill = TEV::Area::CreateColor(40, 60, 90, 255);
        fill->SetSize(kWidth, kHeight);
        scene->GetRoot()->Add(Ptr<TEV::Component>(fill.Get()));
    }
};

// Starting does nothing, so progress and failure come only from the test's own calls and the
// pictures don't depend on a network.
class IdleDownloader : public TEV::Downloader {
public:
    void StartDownloading() override {}
};

TEST_F(ReportScenesGlTest, TheCrashReportOverAScene)
{
    ground();
    game->SetMainScene(scene.Get());
    Kiln::SavedFilesUploader uploader;
    Ptr<TEV::CrashReportScene> report = new TEV::CrashReportScene(&uploader, {});
    game->AddScene(report.Get());
    report->GetInput()->SetText("It froze while I was flying.");
    // The two scenes have separate trees, and each needs a frame of its own before the shot.
    TEV::test::RunFrame(scene->GetRoot());
    TEV::test::RunFrame(report->GetRoot());
    kgfx::test::Image shot;
    ASSERT_TRUE(shoot({scene.Get(), report.Get()}, "crash-report.png", shot));
    // The dialog is opaque black around its centre; the scene's blue shows beside it.
    expectColour(shot.pixel(kWidth / 2, 30 + (kHeight - 905) / 2), 0x000000FF, "the dialog's top");
    // The dialog is taken as 1147 by 905 and centred, so its left edge is at (1600 - 1147) / 2 =
    // 226 and its top at 47; the point 20, 20 lies outside both.
    expectColour(shot.pixel(20, 20), 0x283C5AFF, "the scene beside the dialog");
    // The band searched runs from x 226 to 1373 and from y 97 to 197, that is 50 to 150 below the
    // dialog's top.
    EXPECT_GT(inkIn(shot, (kWidth - 1147) / 2, (kHeight - 905) / 2 + 50, (kWidth + 1147) / 2, (kHeight - 905) / 2 + 150,
                    0x000000FF),
              0)
        << "the title";
    // Undoes the SetMainScene at the start of this test; the download test sets no main scene.
    game->SetMainScene(nullptr);
}

TEST_F(ReportScenesGlTest, TheDownloadScreenPartWayAndAfterAFailure)
{
    ground();
    Ptr<IdleDownloader> downloader = new IdleDownloader;
    Ptr<TEV::DownloadAddtionalFilesScene> download =
        new TEV::DownloadAddtionalFilesScene(Ptr<TEV::Downloader>(downloader.Get()), {});
    game->AddScene(download.Get());
    downloader->update(40.0f);
    // Thirty steps of 50 give both trees 1500 units of time to settle before the first picture.
    for (int i = 0; i < 30; ++i) {
        TEV::test::RunFrame(scene->GetRoot(), 50.0f);
        download->GetRoot()->UpdateComponent(50.0f);
    }
    kgfx::test::Image shot;
    ASSERT_TRUE(shoot({scene.Get(), download.Get()}, "download-files.png", shot));
    // The failure follows the progress of 40 on the same scene, so the second picture shows a
    // screen that was already part way.
    downloader->failed(Kiln::String("the server is away"));
    TEV::test::RunFrame(download->GetRoot());
    ASSERT_TRUE(shoot({scene.Get(), download.Get()}, "download-files-failed.png", shot));
}

}  // namespace report_scenes_gl
