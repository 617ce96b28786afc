/*
 * Plays the scene after a flight as a small step machine: OneStep does one step, chooses the next
 * and sets the delay before it. Init builds the container with the objectives window and hands
 * both domination values to the campaign script; ShowDomination and ShowRecord later add their
 * labels to the same container, placed from the window's bottom edge. A failed objective leads
 * from the reveal straight to the last step, so domination, help and stamp need a mission without
 * failures. Whether the help is due depends only on the existence of a marker file.
 */
#include "KQExpansionObjectivesState.h"

#include "KQCampaignScript.h"
#include "KQCampaignScriptHooks.h"
#include "KQExpansionObjectives.h"
#include "KQFlightLane.h"
#include "KQFlightSceneScoring.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQSounds.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnFile.h"
#include "Kiln/KilnUtils.h"

#include <string>

namespace KQ {

KILN_DEFINE_CLASS_NAME(FlightScene::ExpansionObjectivesState, "FlightScene::ExpansionObjectivesState");

namespace {

// Wide enough for this game's value (920 into its line) to stand beside the text, narrow
// enough for the record stamp beside the trophy to stay on the screen.
constexpr float kDominationLineWidth = 900.0f;
constexpr CIwColour kBestColour{229, 196, 138, 255};
constexpr CIwColour kActualColour{235, 165, 43, 255};
constexpr CIwColour kRecordColour{195, 24, 24, 255};

Kiln::String voidRelicsText(const char* key)
{
    Game* game = GetZUDeze();
    Ptr<TEV::StringManager> strings = game ? game->GetStringManager(Kiln::String("voidrelicsStrings")) : nullptr;
    // A missing game or string table leaves the key as the visible text.
    return strings ? strings->Msg(Kiln::String(key)) : Kiln::String(key);
}

// Returns a label that has no parent or place yet. Its alignment works inside a box 900 wide, so
// two labels at nearly the same spot can hold a text at the left and its value at the right.
Ptr<TEV::BMLabel> dominationLabel(const Kiln::String& text, int32_t scale, Kiln::TextStyle::HorizontalAlign align,
                                  CIwColour colour)
{
    Ptr<TEV::BMLabel> label =
        new TEV::BMLabel("#roboto", 0.0f, 0.0f, kDominationLineWidth, 110.0f, text.c_str(), false);
    label->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    label->SetFontSize2Scale(scale);
    label->SetHAlign(align);
    label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    label->SetColor(colour);
    return label;
}

void fadeIn(TEV::Component& component, float delay, float seconds)
{
    // The alpha set before BeginAnimation is where the fade starts; the one set after it is the
    // keyframe's target. Swapping them would lose the fade.
    component.SetModelAlpha(0);
    component.BeginAnimation();
    if (delay > 0)
        component.AddAnimationDelay(delay);
    component.SetModelAlpha(255);
    component.AddAnimColorKeyframe(seconds, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
}

}  // namespace

FlightScene::ExpansionObjectivesState::ExpansionObjectivesState(FlightScene* owner, int32_t bestDomination,
                                                                int32_t currentDomination)
    : VisualState(owner), best(bestDomination), current(currentDomination)
{
}

FlightScene::ExpansionObjectivesState::~ExpansionObjectivesState()
{
    // The scene's tree holds the container too, so dropping this state's pointer would not take it
    // off the screen. The labels go with it.
    if (container)
        container->RemoveFromParent();
}

Kiln::String FlightScene::ExpansionObjectivesState::MarkerPath()
{
    Game* game = GetZUDeze();
    Ptr<TEV::Profile> const profile = game ? game->GetActiveProfile() : nullptr;
    // The file name is appended as it stands, so the directory has to end in a separator.
    return profile ? profile->GetProfileDirectory() + kMarkerFile : Kiln::String();
}

bool FlightScene::ExpansionObjectivesState::WasDominationHelpShownBefore()
{
    Kiln::String const path = MarkerPath();
    return path.isEmpty() || Kiln::File::fileExists(path.c_str());
}

void FlightScene::ExpansionObjectivesState::SetDominationHelpAsSeen()
{
    Kiln::String const path = MarkerPath();
    if (path.isEmpty())
        return;
    std::string const file = path.c_str();
    // For "a/b/domination.chck" this creates "a/b/"; a path without a separator needs no folder.
    size_t const slash = file.rfind('/');
    // Every folder up to the last separator.
    if (slash != std::string::npos)
        Kiln::Utils::CreateDirectories(file.substr(0, slash + 1).c_str());
    Kiln::File::fileCreateEmpty(path.c_str());
}

// The window's lower edge in the container, after scaling: at y 100, 910 high and scaled by 0.5 it
// is 555. Without a window it is 0.
float FlightScene::ExpansionObjectivesState::bottom() const
{
    return objectives ? objectives->GetY() + objectives->GetHeight() * objectives->GetScaleY() : 0.0f;
}

void FlightScene::ExpansionObjectivesState::Init()
{
    VisualState::Init();
    step = 0;
    TEV::RegistrationPause const noIds;
    if (scene && scene->statusBar)
        scene->statusBar->Clear();
    float width = 0;
    float height = 0;
    VirtualScreenSize(width, height);
    // A second Init replaces the container, so the old one must leave the tree first.
    if (container)
        container->RemoveFromParent();
    container = new TEV::Component;
    container->SetSize(width, height);
    container->SetDrawLayer(3);
    container->SetAnimLayer(3);
    if (scene && scene->GetRoot()) {
        scene->GetRoot()->Add(container);
        // The scene has one overlay at a time: the previous one is taken down before this
        // container takes its place.
        if (scene->overlay && scene->overlay != container)
            scene->overlay->RemoveFromParent();
        scene->overlay = container;
    }

    Game* game = GetZUDeze();
    MissionHandler* handler = game ? game->missionHandler.Get() : nullptr;
    std::vector<const ExpansionObjectives::Condition*> conditions;
    std::set<const ExpansionObjectives::Condition*> failed;
    if (handler) {
        for (const ExpansionObjectives::Condition* c : handler->GetMissionDescription().winConditions.GetConditions())
            conditions.push_back(c);
        // Failure is matched by address, so these pointers must be the very objects listed in the
        // mission description.
        for (const ExpansionObjectives::Condition* c : handler->failedConditions)
            failed.insert(c);
    }
    objectives = new ExpansionObjectives(conditions, failed);
    // On a screen 1536 high 936 is left for the window: four rows need 1120 and are scaled by
    // about 0.84, while two rows need 700 and keep their size. The scale has to be set before the
    // position below, which uses the scaled size.
    if (objectives->GetHeight() > height - kFreeHeight && objectives->GetHeight() > 0) {
        float const scale = (height - kFreeHeight) / objectives->GetHeight();
        objectives->SetScaleXY(scale, scale);
    }
    container->Add(Ptr<TEV::Component>(objectives.Get()));
    // Centred by its scaled size, then lifted to leave room for the domination below it.
    objectives->SetPosition((width - objectives->GetScaledWidth()) / 2.0f,
                            (height - objectives->GetScaledHeight()) / 2.0f - 200.0f);

    // Only a script that already keeps these values hears them.
    if (CampaignScript* script = game ? game->campaignScript.get() : nullptr) {
        if (script->HasVariable(Kiln::String("currentDominationValue")))
            script->SetVariable(Kiln::String("currentDominationValue"), current);
        if (script->HasVariable(Kiln::String("bestDominationValue")))
            script->SetVariable(Kiln::String("bestDominationValue"), best);
    }
}

void FlightScene::ExpansionObjectivesState::ShowDomination()
{
    if (!container)
        return;
    TEV::RegistrationPause const noIds;
    float const low = bottom();
    icon = new TEV::Area("common/highscore_icon.png", TEV::Area::BG_IMAGE);
    icon->SetSize(300.0f, 300.0f);
    // The x is provisional; it is replaced once the best label has been centred.
    icon->SetPosition(80.0f, low + 30.0f);
    container->Add(Ptr<TEV::Component>(icon.Get()));
    fadeIn(*icon, 0.0f, 0.4f);

    bestLabel = dominationLabel(voidRelicsText("best_domination"), 50, Kiln::TextStyle::HALIGN_LEFT, kBestColour);
    bestLabel->SetPosition(0.0f, low + 50.0f);
    container->Add(Ptr<TEV::Component>(bestLabel.Get()));
    // Centring is relative to the parent, so the label is added to the container first.
    bestLabel->CenterX();
    // The icon takes its x from the centred label before that label moves right. With the label at
    // X the icon covers X - 220 to X + 80 and the text starts at X + 150, which leaves a gap of
    // 70.
    icon->SetPosition(bestLabel->GetX() - 220.0f, icon->GetY());
    bestLabel->SetPosition(bestLabel->GetX() + 150.0f, bestLabel->GetY());
    bestValue = dominationLabel(Kiln::String::Format("%d", int(best)), 50, Kiln::TextStyle::HALIGN_RIGHT, kBestColour);
    bestValue->SetPosition(0.0f, low + 50.0f);
    container->Add(Ptr<TEV::Component>(bestValue.Get()));
    bestValue->CenterX();
    bestValue->SetPosition(bestValue->GetX() + 100.0f, bestValue->GetY());
    for (TEV::BMLabel* label : {bestLabel.Get(), bestValue.Get()}) {
        // Both labels exist even without a best value, because the icon's place was derived from
        // one of them; they are only hidden.
        if (best > 0)
            fadeIn(*label, 0.0f, 0.4f);
        else
            label->SetVisible(false);
    }

    actualLabel = dominationLabel(voidRelicsText("actual_domination"), 70, Kiln::TextStyle::HALIGN_LEFT, kActualColour);
    // Without a visible best line above it, this line moves up by 50.
    actualLabel->SetPosition(0.0f, low + (best > 0 ? 150.0f : 100.0f));
    container->Add(Ptr<TEV::Component>(actualLabel.Get()));
    actualLabel->CenterX();
    actualLabel->SetPosition(actualLabel->GetX() + 150.0f, actualLabel->GetY());
    fadeIn(*actualLabel, 0.4f, 0.4f);

    actualValue =
        dominationLabel(Kiln::String::Format("%d", int(current)), 70, Kiln::TextStyle::HALIGN_CENTER, kActualColour);
    actualValue->SetSize(200.0f, 110.0f);
    actualValue->SetPivot(0.5f, 0.5f);
    // The value is a child of the label, so this is relative to the label's corner. With the pivot
    // in the middle, the box reaches from 820 to 1020, and the shrinking from 1.5 to 1 keeps its
    // centre in place.
    actualValue->SetPosition(920.0f, 55.0f);
    actualLabel->Add(Ptr<TEV::Component>(actualValue.Get()));
    actualValue->SetModelAlpha(0);
    actualValue->SetScaleXY(1.5f, 1.5f);
    actualValue->BeginAnimation();
    // The value starts at 0.7 s and settles at 1.1 s, while its label has faded in by 0.8 s.
    actualValue->AddAnimationDelay(0.7f);
    actualValue->SetModelAlpha(255);
    actualValue->SetScaleXY(1.0f, 1.0f);
    actualValue->CommitAnimation(0.4f, Kiln::ANIM_EASE_QUAD_OUT);
}

void FlightScene::ExpansionObjectivesState::ShowRecord()
{
    if (!container)
        return;
    TEV::RegistrationPause const noIds;
    recordLabel = dominationLabel(voidRelicsText("new_record"), 80, Kiln::TextStyle::HALIGN_CENTER, kRecordColour);
    recordLabel->SetSize(700.0f, 130.0f);
    recordLabel->SetPivot(0.5f, 0.5f);
    // The stamp starts above the middle of the screen at twenty times its size and flies down to
    // its place. Its pivot is its centre, so the target x below is the middle of the icon.
    recordLabel->SetPosition(container->GetWidth() / 2.0f, container->GetHeight() / 2.0f - 400.0f);
    recordLabel->SetScaleXY(20.0f, 20.0f);
    container->Add(Ptr<TEV::Component>(recordLabel.Get()));
    // Under the best-domination medal, whose word it would cover.
    float const x = icon ? icon->GetX() + icon->GetWidth() / 2.0f : container->GetWidth() / 2.0f;
    float const y = icon ? icon->GetY() + icon->GetHeight() + 80.0f : bottom() + 100.0f;
    recordLabel->BeginAnimation();
    recordLabel->SetPosition(x, y);
    recordLabel->SetScaleXY(1.0f, 1.0f);
    recordLabel->CommitAnimation(0.4f, Kiln::ANIM_EASE_QUAD_IN);
}

void FlightScene::ExpansionObjectivesState::OneStep(float)
{
    // Changing the sub-state in step 5 can drop the last other reference to this state while the
    // method is still running.
    Ptr<ExpansionObjectivesState> keep(this);
    Game* game = GetZUDeze();
    switch (step) {
    case 0:
        if (scene)
            scene->SetScoreView(2, true);
        // Delay takes milliseconds, the animation time is in seconds.
        Delay(FlightLane::LANE_PARAMS.animTime * 1000.0f);
        step = 1;
        break;
    case 1: {
        float const seconds = objectives ? objectives->ShowObjectives(true) : 0.0f;
        // A failure skips the domination altogether.
        step = objectives && objectives->IsAnyFailed() ? 5 : 2;
        Delay(seconds * 1000.0f);
        break;
    }
    case 2:
        ShowDomination();
        // Help comes before the stamp, and either can be left out. With 12 against a best of 10
        // and the help unseen the steps run 2, 3, 4, 5; with 10 against 10 there is no record, so
        // 4 is skipped.
        step = !WasDominationHelpShownBefore() ? 3 : isRecord() ? 4 : 5;
        Delay(1000);
        break;
    case 3:
        if (game && game->campaignScript)
            game->campaignScript->RunItem(Kiln::String(CampaignScriptHooks::kDominationHelp));
        // From now on step 2 passes over the help for this profile.
        SetDominationHelpAsSeen();
        step = isRecord() ? 4 : 5;
        Delay(300);
        break;
    case 4:
        Sounds::PlayIfAny("Record");
        ShowRecord();
        step = 5;
        Delay(500);
        break;
    case 5:
        // Set before the hand-over, so that a further call lands in the default case and cannot
        // start a second AfterScoringState.
        step = 6;
        if (session)
            session->SetSubState(new AfterScoringState(scene, 2), true);
        break;
    default:
        break;
    }
}

}  // namespace KQ
