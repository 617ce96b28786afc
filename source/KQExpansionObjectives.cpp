/*
 * Builds a framed window with a title and one row per non-null condition, then reveals the rows on
 * request. The constructor makes the rows first, because their number sets the height of the
 * window, and hangs them on the background after the header. The rows stay hidden until
 * ShowObjectives turns them on and returns how long that takes.
 */
#include "KQExpansionObjectives.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVStringManager.h"

namespace KQ {

namespace {

Kiln::String titleText()
{
    Kiln::String const key("objective_label");
    TEV::Game* game = TEV::GetTEVGame();
    Ptr<TEV::StringManager> strings = game ? game->GetStringManager(Kiln::String("voidrelicsStrings")) : nullptr;
    // Without a game or its string table the key itself becomes the title.
    return strings ? strings->Msg(key) : key;
}

}  // namespace

ExpansionObjectives::ExpansionObjectives(const std::vector<const Condition*>& conditions,
                                         const std::set<const Condition*>& failed)
{
    for (const Condition* condition : conditions) {
        // A null condition gets no row, so a row's index can differ from its condition's index in
        // the input.
        if (!condition)
            continue;
        bool const isFailed = failed.count(condition) != 0;
        objectives.push_back(new Objective(*condition, isFailed, kRowWidth));
        anyFailed = anyFailed || isFailed;
    }
    // Three rows give 3 * 210 + 280 = 910; without conditions the frame alone is 280 high.
    float const height = float(objectives.size()) * kRowStep + kFrameHeight;
    background = TEV::Area::Create9Patch("common/window_mission_header03.png", 0.01f, 0.99f, 0.4f, 0.93f);
    background->SetSize(kWidth, height);
    SetSize(kWidth, height);
    Add(Ptr<TEV::Component>(background.Get()), 0.0f, 0.0f);

    Ptr<TEV::Area> header =
        TEV::Area::Create9Patch("common/window_mission_header03_inner_box.png", 0.2f, 0.8f, 0.1f, 0.9f);
    header->SetSize(1200.0f, 120.0f);
    background->Add(Ptr<TEV::Component>(header.Get()), (kWidth - 1200.0f) * 0.5f, 30.0f);

    title = new TEV::BMLabel("#roboto", 0.0f, 0.0f, 1000.0f, 150.0f, "", false);
    title->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    title->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    title->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    title->SetFontSize2Scale(70);
    title->SetColor(8, 190, 237, 255);
    title->SetText(titleText().c_str());
    background->Add(Ptr<TEV::Component>(title.Get()), (kWidth - 1000.0f) * 0.5f, 10.0f);

    for (size_t i = 0; i < objectives.size(); ++i) {
        Objective& row = *objectives[i];
        // Row 0 stands at y 110 and row 2 at 530, each 80 from the left edge.
        background->Add(Ptr<TEV::Component>(&row), (kWidth - kRowWidth) * 0.5f, kFirstRowY + kRowStep * float(i));
        row.SetVisible(false);
    }
}

ExpansionObjectives::~ExpansionObjectives() = default;

float ExpansionObjectives::ShowObjectives(bool animate)
{
    for (size_t i = 0; i < objectives.size(); ++i) {
        objectives[i]->SetVisible(true);
        if (animate)
            objectives[i]->ShowAnimated(kRevealStep * float(i));
    }
    // With three rows the last one starts at 1.6 s and the result is 2.9 s.
    return kRevealStep * float(objectives.size()) + 0.5f;
}

}  // namespace KQ
