// A label in the bundle's outline font drawn as one frame of its scene would draw it
// (update walk, then the draw onto kgfx's recording back end), per iteration: unchanged,
// with its owner setting the same text and size again every frame, and with a new text
// every frame, which lays the text out again. Counter: layouts per frame (the target for
// the unchanged label is 0).
#include "../Kiln/KilnBenchFiles.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVGame.h"

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnRender2d.h"
#include "Kiln/KilnResFontFT.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnTextSimple.h"

#include "kgfx/kgfx.h"
#include "s3eFile.h"

#include <benchmark/benchmark.h>

namespace {

class BenchGame : public TEV::Game {
public:
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    int GetGameID() const override { return 1; }
    void OnNetClientFailed() override {}
};

struct LabelScene {
    LabelScene()
    {
        s3eFileReadConfig();
        if (!skeldon::bench::StartRecordingBackEnd(640, 480))
            return;
        renderer = new Kiln::Renderer;
        renderer->Initialize();
        resources = Kiln::Singleton<Kiln::ResourceManager>::CreateInstance();
        resources->Add(Kiln::ResFontFT::Create("roboto", true)->AddFont("fonts/Roboto_Medium.ttf", 32, 0));
        game = new BenchGame;
        TEV::BMLabel::Init();
        label = new TEV::BMLabel(Ptr<Kiln::FontSimple>(resources->GetFont("#roboto")), 20, 20, 400, 200,
                                 "Größere Schiffsrümpfe überstehen mehr Meteoriten", false);
        ok = label->GetTextObject()->GetLinesCount() > 1;
        frame();
    }
    ~LabelScene()
    {
        label = nullptr;
        TEV::BMLabel::Terminate();
        game = nullptr;
        Kiln::Singleton<Kiln::ResourceManager>::DestroyInstance();
        renderer = nullptr;
        kgfx::shutdown();
    }

    // Answers whether the text was laid out again.
    bool frame()
    {
        Kiln::AnimTimeline::updateRunCount();
        label->UpdateComponent(16);
        const bool stale = label->GetTextObject()->IsTextDirty() || label->GetTextObject()->IsLayoutDirty();
        renderer->Begin(nullptr);
        TEV::Component::DrawParams params;
        params.renderer = renderer.Get();
        label->DrawStatic(params);
        renderer->End();
        kgfx::frame();
        return stale;
    }

    bool ok = false;
    Ptr<Kiln::Renderer> renderer;
    Kiln::ResourceManager* resources = nullptr;
    Ptr<BenchGame> game;
    Ptr<TEV::BMLabel> label;
};

enum class Change { None, SameAgain, NewText };

void run(benchmark::State& state, Change change)
{
    skeldon::bench::Files files;
    if (!files.ok) {
        state.SkipWithError("no bundle beside the program's folder: build the bundle");
        return;
    }
    LabelScene scene;
    if (!scene.ok) {
        state.SkipWithError("the label was not laid out in the bundle's font");
        return;
    }
    const char* texts[2] = {"Größere Schiffsrümpfe überstehen mehr Meteoriten",
                            "Kleinere Schiffsrümpfe überstehen weniger Meteoriten"};
    uint64_t layouts = 0;
    uint64_t n = 0;
    for (auto _ : state) {
        switch (change) {
        case Change::None:
            break;
        case Change::SameAgain:
            scene.label->SetText(texts[0]);
            scene.label->SetSize(400, 200);
            break;
        case Change::NewText:
            scene.label->SetText(texts[++n & 1]);
            break;
        }
        layouts += scene.frame() ? 1 : 0;
    }
    state.counters["layouts/frame"] = benchmark::Counter(double(layouts) / double(state.iterations()));
}

void BM_LabelUnchangedFrame(benchmark::State& state)
{
    run(state, Change::None);
}
void BM_LabelSameTextAndSizeEveryFrame(benchmark::State& state)
{
    run(state, Change::SameAgain);
}
void BM_LabelNewTextEveryFrame(benchmark::State& state)
{
    run(state, Change::NewText);
}

BENCHMARK(BM_LabelUnchangedFrame);
BENCHMARK(BM_LabelSameTextAndSizeEveryFrame);
BENCHMARK(BM_LabelNewTextEveryFrame);

}  // namespace
