/*
 * Runs a scrolling map of challenge missions and, in the same scene, a panel with one mission's
 * details from which the flight starts. Loading builds the planets from the mission list, then
 * opens a requested mission or plays a pending unlock animation. ShowMissionDetails and GoBack
 * switch between the two views, with detailsShown and inputEnabled blocking the map meanwhile.
 * Choosing a difficulty loads the mission info that StartMission needs. A pending dialogue runs
 * between the planet's flight and the panel's appearance, chained by animation callbacks. Progress
 * edits rewrite the saved file rather than the list held in memory.
 */
#include "KQSingleChallengeScene.h"

#include "KQAIInfo.h"
#include "KQAnalytics.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"
#include "KQExpansionsSettings.h"
#include "KQGame.h"
#include "KQIphoneXHelper.h"
#include "KQMainMenuScene.h"
#include "KQMissionDescription.h"
#include "KQScriptVariablesDebugScene.h"
#include "KQSounds.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUICheckBox.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnMathConstants.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnTextSimple.h"
#include "Kiln/KilnUtils.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace KQ {

KILN_DEFINE_CLASS_NAME(SingleChallengeScene, "SingleChallengeScene");

namespace {

namespace challengemap {

constexpr const char* kMissionInfoFolder = "expansions/01_void_relics/config_files/missions/";
constexpr Kiln::AnimEaseType kLinear = Kiln::AnimEaseType(0);

// Turned on when the map loads and off again in releaseResources, so the skip option lasts only as
// long as the map does.
void offerDialogSkip(bool on)
{
    Game* game = GetZUDeze();
    if (game && game->campaignScriptHandler)
        game->campaignScriptHandler->SetSkipDialogOption(on);
}

void buttonSound()
{
    if (Sounds* sounds = Sounds::GetIfAny())
        sounds->Button();
}

// A picture at its own size, scaled uniformly so that one side takes the given length; a
// picture that did not load keeps scale 1.
Ptr<TEV::Area> scaledPicture(const char* path, float length, bool byWidth)
{
    Ptr<TEV::Area> area = TEV::Area::CreateImage(path);
    float const side = byWidth ? area->GetWidth() : area->GetHeight();
    // The zero test keeps the division below valid. A picture 520 high with a requested length of
    // 260 gets scale 260 / 520 = 0.5 on both axes.
    if (side > 0.0f)
        area->SetScaleXY(length / side, length / side);
    return area;
}

void setLayers(TEV::Component& c, int layer)
{
    c.SetDrawLayer(layer);
    c.SetAnimLayer(layer);
}

bool isAccepter(Kiln::GestureAccepter* accepter, TEV::Component* component)
{
    // The cast up to GestureAccepter makes both sides point to the same base subobject before they
    // are compared. A component not yet built never matches, not even a null accepter.
    return component && accepter == static_cast<Kiln::GestureAccepter*>(component);
}

// The progress entry at index as a sequence of at least position + 1 values, or null.
Kiln::ConfigSequence* entryWith(Kiln::ConfigSequence& entries, size_t index, size_t position)
{
    if (index >= size_t(entries.GetSize()))
        return nullptr;
    Kiln::Config& entry = entries[int(index)];
    // An entry may be shorter than the position asked for; such an entry is skipped rather than
    // extended. Asking for position 3 takes an entry of at least four values.
    if (!entry.IsSeq() || size_t(entry.GetSize()) <= position)
        return nullptr;
    return entry.AsSequence();
}

// Loads the progress, lets change alter it and saves it; nothing when it cannot be loaded.
template <typename Change>
void rewriteProgress(Change change)
{
    // The file is read anew on each call, so change works on what was saved last. The descriptions
    // in memory are not updated; a caller that needs them changed must do so itself, as
    // SetCurrentDialogAsSeen does for the planet.
    Ptr<Kiln::Config> progress = ExpansionChallengesDescription::LoadProgress();
    if (!progress || !progress->IsSeq()) {
        S3E_TRACE("GAME", "Challenge progress could not be loaded: the map leaves it unchanged");
        return;
    }
    // The change runs at once, before the save, so captured locals are still alive. The file is
    // written back even if change found nothing to alter.
    change(*progress->AsSequence());
    ExpansionChallengesDescription::SaveProgress(*progress, ExpansionChallengesDescription::GetProgressFilePath());
}

}  // namespace challengemap

}  // namespace

SingleChallengeScene::SingleChallengeScene()
{
    // The delegates are made once and kept, because several methods hand them to
    // SetAnimationStoppedCallback when they chain one animation to the next.
    planetAnimationStopped = fastdelegate::MakeDelegate(this, &SingleChallengeScene::PlanetAnimationStoppedCallback);
    beforeDialogAnimationStopped =
        fastdelegate::MakeDelegate(this, &SingleChallengeScene::BeforeDialogAnimationStoppedCallback);
    dialogEndAnimationStopped =
        fastdelegate::MakeDelegate(this, &SingleChallengeScene::DialogEndAnimationStoppedCallback);
    dialogHideAnimationStopped =
        fastdelegate::MakeDelegate(this, &SingleChallengeScene::DialogHideAnimationStoppedCallback);
}

SingleChallengeScene::~SingleChallengeScene() = default;

// Must be called before loadResources, which reads these values when it decides whether to open
// the panel. Equal star counts mean that nothing was earned; different counts make the star
// buttons play their animations.
void SingleChallengeScene::SetDetailedMissinIndex(uint64_t index, uint64_t starsBefore, uint64_t starsAfter)
{
    detailedMission = true;
    detailedMissionIndex = index;
    detailedStarsBefore = starsBefore;
    detailedStarsAfter = starsAfter;
}

void SingleChallengeScene::loadResources()
{
    TEV::Scene::loadResources();
    TEV::Component* root = GetRoot();
    if (!root)
        return;
    Game* game = GetZUDeze();
    float const w = root->GetWidth();
    float const h = root->GetHeight();
    float const top = IphoneXHelper::GetOffsetB();

    // The parts atlas goes to the ship's group and the stars to the default group. The group is
    // set back between the two loads, so later loads do not land in the ship's group.
    if (Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny()) {
        resources->SetCurrentGroup(RG_SHIP);
        resources->LoadAtlas("atlases/parts/device/parts", true, "");
        resources->SetCurrentGroup(Kiln::RG_DEFAULT);
        resources->LoadAtlas("backgrounds/stars", true, "");
        levelUpParticles = resources->GetParticleLib("particles/levelup/levelUp.xml");
    }

    if (game)
        game->lastUsedMode = Game::MODE_CHALLENGES;
    challengemap::offerDialogSkip(true);
    // Loaded again (the scene re-added), the map starts over rather than doubling its chain.
    missionList = ExpansionChallengesDescription();
    missionList.LoadMissionList(Kiln::String(ExpansionChallengesDescription::kFolder),
                                Kiln::String(ExpansionChallengesDescription::kListFile));
    LoadCampaignScriptState();

    background = TEV::Area::CreateImage("expansions/01_void_relics/images/bg.jpg");
    if (background->GetWidth() > 0.0f) {
        // The picture becomes 5% wider than the screen, which leaves some spare width for the
        // drift. On a screen 1000 wide, a picture 2100 wide gets scale 1050 / 2100 = 0.5.
        float const scale = w * 1.05f / background->GetWidth();
        background->SetScaleXY(scale, scale);
    }
    challengemap::setLayers(*background, 0);
    // The resting position, 5% of the height above the top. MoveBackground adds the drift to it,
    // so both must use the same value.
    backgroundOffset = -0.05f * h;
    root->Add(Ptr<TEV::Component>(background.Get()), 0.0f, backgroundOffset);

    scrollArea = new TEV::UIScrollArea;
    scrollArea->SetSize(w, h);
    // Two screen heights are only a starting size; CreateMissionButtons sets the real height once
    // it knows how many planets are shown.
    scrollArea->SetCanvasSize(w, 2.0f * h);
    scrollArea->RegisterListener(TEV::UIOnScrollMoveEvent::CLASS_NAME, this);
    root->Add(Ptr<TEV::Component>(scrollArea.Get()));
    scrollArea->SetHorizontalScroll(false);

    alterEgo = new TEV::Area("campaign/alterEgo.png", TEV::Area::BG_IMAGE);
    alterEgo->SetSize(200.0f, 200.0f);
    alterEgo->SetPivot(0.5f, 0.5f);
    alterEgo->SetAngle(Kiln::kPi);
    scrollArea->Add(Ptr<TEV::Component>(alterEgo.Get()));
    // Lies above the start of the list: for a screen 2048 high its centre is at 200 - 2048 =
    // -1848, so it is out of view at the normal scroll positions.
    alterEgo->SetPosition(w * 0.5f, 200.0f - h);

    logoPicture = challengemap::scaledPicture("expansions/01_void_relics/images/logo_graphics.png", 260.0f, false);
    challengemap::setLayers(*logoPicture, 2);
    scrollArea->Add(Ptr<TEV::Component>(logoPicture.Get()));
    logoPicture->SetPosition((w - logoPicture->GetScaledWidth()) * 0.5f, top + 30.0f);
    logoText = challengemap::scaledPicture("expansions/01_void_relics/images/logo_en.png", 1092.0f, true);
    challengemap::setLayers(*logoText, 2);
    scrollArea->Add(Ptr<TEV::Component>(logoText.Get()));
    logoText->SetPosition((w - logoText->GetScaledWidth()) * 0.5f, logoPicture->GetY() + 250.0f);

    if (game) {
        // On a second load the overlay of the first may still be on the game's scene stack. It is
        // removed before a new one is added, so that no two lie on top of each other.
        if (pauseScene)
            game->RemoveScene(pauseScene.Get(), true);
        pauseScene = new PauseScene(PauseScene::KIND_CHALLENGE_MAP);
        game->AddScene(pauseScene.Get());
    }
    // Comes after the overlay, because it copies the place and size of the overlay's menu button
    // and then moves that button aside.
    CreateCloseButton();
    CreateMissionButtons();

    // Read only after CreateMissionButtons has set the final canvas height; the size of the star
    // layer and the scrolling below depend on it.
    float const contentHeight = scrollArea->GetCanvasSize().y;
    paralax = new ChallengesParalax;
    paralax->SetIgnoreInput(true);
    // The star layer is larger than the screen by the share at which it follows the scrolling, so
    // its edges stay out of view as the list moves. It ignores input, which leaves the gestures to
    // the list.
    paralax->SetSize(w * (1.0f + kParallaxShare), h + (h + contentHeight) * kParallaxShare);
    root->Add(Ptr<TEV::Component>(paralax.Get()), 0.0f, -h * kParallaxShare);
    paralax->CreateStars();

    // The stored position is checked against the canvas height, so this has to follow the building
    // of the planets.
    scrollArea->ScrollTo(0.0f, GetLastScrollValue(), 0.0f, challengemap::kLinear);
    if (showNewUnlockedAnimation) {
        // Near the end of the list the map goes to the bottom instead of to the new planet. With
        // 10 missions, index 7 gives 9 < 10 and scrolls to the planet, while index 8 gives 10 <
        // 10, which is false, and scrolls to the end.
        if (detailedMissionIndex + 2 < missionList.GetMissions().size())
            SetScrollToNewUnlockedStation();
        else
            scrollArea->ScrollTo(0.0f, -contentHeight, 0.0f, challengemap::kLinear);
    }
    // An open panel takes precedence over the unlock animation. That animation then waits until
    // the player goes back, when OnGoBackAnimationFinished plays it.
    if (detailedMission) {
        // The index comes from the caller and may exceed the planets built, since the chain can
        // stop before the end of the mission list.
        if (detailedMissionIndex < missionPlanets.size()) {
            currentMissionIndex = unsigned(detailedMissionIndex);
            ShowMissionDetails(missionPlanets[size_t(detailedMissionIndex)].Get(), false);
        }
    } else if (showNewUnlockedAnimation) {
        PlayUnlockAnimation();
    }
    if (game) {
        game->StartScenePlaylist(Kiln::String("turnbasedbuild"));
        if (game->debugMode) {
            debugButton = new TEV::UITextButton("Show All (debug)", "common/button_trimed.png",
                                                TEV::UITextArea::TEXTFIT_SHRINK_TEXT, "#roboto");
            debugButton->SetTextColor(30, 230, 50, 255);
            debugButton->SetSize(350.0f, 100.0f);
            debugButton->RegisterListener(TEV::UIButtonEvent::CLASS_NAME, this);
            root->Add(Ptr<TEV::Component>(debugButton.Get()), 1050.0f, 0.0f);
            DebugLoadResources();
        }
    }
}

// Restores the campaign script from its autosave in the active profile's folder. Without a
// profile, a script or the file, the script keeps the state it has.
void SingleChallengeScene::LoadCampaignScriptState()
{
    Game* game = GetZUDeze();
    Ptr<TEV::Profile> const profile = game ? game->GetActiveProfile() : nullptr;
    if (!profile || !game->campaignScript)
        return;
    Kiln::String const folder =
        game->GetConfig() ? game->GetConfig()->GetValueAsString("campaignSavePath") : Kiln::String();
    Kiln::String const path = profile->GetProfileDirectory() + folder + Kiln::String("autosavecampaign.script");
    if (Kiln::File::fileExists(path.c_str()))
        game->campaignScript->LoadStateFromFile(path);
}

void SingleChallengeScene::CreateCloseButton()
{
    if (!pauseScene || !pauseScene->menuButton || !GetRoot())
        return;
    TEV::Component& menu = *pauseScene->menuButton;
    closeButton = new TEV::UITextButton("", "common/close_frame.png", TEV::UITextArea::TEXTFIT_NONE, nullptr);
    closeButton->SetSize(menu.GetWidth(), menu.GetHeight());
    closeButton->SetScaleXY(menu.GetScaleX(), menu.GetScaleX());
    CIwFVec2 const pivot = menu.GetPivot();
    // The same position means a different place under another pivot, so the menu button's pivot is
    // copied when it is the centre; otherwise the corner is used.
    if (pivot.x == 0.5f && pivot.y == 0.5f)
        closeButton->SetPivot(0.5f, 0.5f);
    else
        closeButton->SetPivot(0.0f, 0.0f);
    closeButton->SetPosition(menu.GetX(), menu.GetY());
    closeButton->SetPressedTextureAndColor(Kiln::String("common//close_frame.png"), 50, 50, 50, 255);
    closeButton->RegisterListener(TEV::UIButtonEvent::CLASS_NAME, this);
    GetRoot()->Add(Ptr<TEV::Component>(closeButton.Get()));
    // The menu button makes room for the close button that took its place. At width 100 and scale
    // 1 it moves left by 107.5. This has to come after its old position was copied above.
    menu.SetPosition(menu.GetX() - (menu.GetWidth() * menu.GetScaleX() + 7.5f), menu.GetY());
    if (TEV::Area* counter = pauseScene->gamesCounter.Get()) {
        // Worked out from the button's new position. For x = 900, width 100, scale 1 and a centred
        // pivot, the right edge is 900 + 100 * 0.5 = 950; the counter is then placed relative to
        // that edge and the button's top.
        float const menuRight = menu.GetX() + menu.GetWidth() * menu.GetScaleX() * (1.0f - menu.GetPivot().x);
        float const menuTop = menu.GetY() - menu.GetHeight() * menu.GetScaleY() * menu.GetPivot().y;
        counter->SetPosition(menuRight - counter->GetWidth() * counter->GetScaleX() / 1.5f, menuTop);
    }
}

// Builds the vertical chain of planets and the lines between them, then sets the canvas to the
// height used. It also raises showNewUnlockedAnimation, which loadResources reads straight
// afterwards.
void SingleChallengeScene::CreateMissionButtons()
{
    missionPlanets.clear();
    flightLines.clear();
    footer = nullptr;
    if (!scrollArea)
        return;
    float const w = scrollArea->GetWidth();
    float const y0 = IphoneXHelper::GetOffsetB() + kFirstPlanetY;
    int alpha = 255;
    size_t shown = 0;
    bool allUnlocked = true;
    std::vector<SingleMissionDescription> const& missions = missionList.GetMissions();
    for (SingleMissionDescription const& description : missions) {
        if (description.unlockAnimationPending)
            showNewUnlockedAnimation = true;
        if (!description.unlocked) {
            // Each locked mission is 50 dimmer than the one before it: 205, 155, 105, 55 and 5. A
            // sixth would start from 5, below 51, so the chain ends there and the rest of the list
            // stays hidden.
            if (alpha < 51)
                break;
            alpha -= 50;
            allUnlocked = false;
        }
        // A planet is built for revealing only if it is new and the flag is up, either from before
        // or from a description read so far, this one included.
        bool const revealing = showNewUnlockedAnimation && description.isNew;
        Ptr<SingleMissionComponent> planet = new SingleMissionComponent(description, revealing);
        missionPlanets.push_back(planet);
        // The name plate takes the tap, not the whole planet; ProcessGesture compares the accepter
        // with this plate.
        if (planet->namePlate)
            planet->namePlate->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
        scrollArea->Add(Ptr<TEV::Component>(planet.Get()));
        challengemap::setLayers(*planet, 2);
        planet->SetPosition((w - planet->GetScaledWidth()) * 0.5f, y0 + float(shown) * kPlanetSpacing);
        planet->SetModelAlpha(uint8_t(alpha));
        // The first planet has no line, as each line leads from the previous planet down to this
        // one. It is also stored in the planet, which can then use it in its own animation.
        if (shown > 0) {
            Ptr<TEV::Area> line = new TEV::Area("campaign/campaignMap/flight_line_g.png", TEV::Area::BG_IMAGE);
            line->SetSize(30.0f, 600.0f);
            // Under the planets it joins.
            challengemap::setLayers(*line, 1);
            // The line to a planet about to be revealed starts 50 dimmer. Alpha 5 would give -45,
            // which as an unsigned byte would wrap to 211, hence the stop at zero below.
            int const lineAlpha = revealing ? alpha - 50 : alpha;
            line->SetModelColour(CIwColour{128, 255, 0, uint8_t(lineAlpha < 0 ? 0 : lineAlpha)});
            scrollArea->Add(Ptr<TEV::Component>(line.Get()));
            line->SetPosition((w - 30.0f) * 0.5f, y0 + 200.0f + float(shown - 1) * kPlanetSpacing);
            planet->flightLine = line;
            flightLines.push_back(line);
        }
        ++shown;
    }
    float canvasHeight = y0 + float(shown) * kPlanetSpacing;
    // The footer with the total appears only when the whole list is shown and unlocked, and not
    // for an empty list.
    if (allUnlocked && shown == missions.size() && shown > 0) {
        footer = new TEV::Area("common/window_mission_header03.png", TEV::Area::BG_IMAGE);
        footer->SetSize(900.0f, 320.0f);
        scrollArea->Add(Ptr<TEV::Component>(footer.Get()));
        // Hung below the chain's end, so that it leaves the last name plate free.
        footer->SetPosition((w - 900.0f) * 0.5f, canvasHeight);
        Game* game = GetZUDeze();
        Ptr<TEV::StringManager> strings = game ? game->GetStringManager(Kiln::String("voidrelicsStrings")) : nullptr;
        // Without the string table the key itself is shown, followed by the number in either case.
        Kiln::String text = strings ? strings->Msg(Kiln::String("total_domination")) : Kiln::String("total_domination");
        text = text + Kiln::String::Format(" %d", CalcTotalDomination());
        Ptr<TEV::BMLabel> label = new TEV::BMLabel("#roboto", 0.0f, 0.0f, 750.0f, 150.0f, text.c_str(), false);
        label->SetColor(250, 190, 70, 255);
        label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
        label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
        label->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
        label->SetFontSize2Scale(45);
        footer->Add(Ptr<TEV::Component>(label.Get()));
        label->SetTextAutoresizing(true);
        // The text above the icon, each clear of the other.
        label->SetPosition(75.0f, 15.0f);
        label->SetSize(750.0f, 90.0f);
        Ptr<TEV::Area> icon = new TEV::Area("common/highscore_icon.png", TEV::Area::BG_IMAGE);
        icon->SetSize(200.0f, 200.0f);
        footer->Add(Ptr<TEV::Component>(icon.Get()));
        icon->SetPosition(350.0f, 110.0f);
        // The footer begins at the old end of the canvas, so the canvas must grow with it or the
        // footer could not be scrolled into view.
        canvasHeight += kFooterHeight;
    }
    scrollArea->SetCanvasSize(w, canvasHeight);
    scrollArea->SetHorizontalScroll(false);
}

// Sums the records of the three levels over all missions. Zero and negative values add nothing, so
// records of 120, -1 and 80 give 200.
int SingleChallengeScene::CalcTotalDomination() const
{
    int total = 0;
    for (SingleMissionDescription const& mission : missionList.GetMissions())
        for (int level = 1; level <= 3; ++level) {
            int32_t const record = mission.GetDomination(level);
            if (record > 0)
                total += record;
        }
    return total;
}

Kiln::String SingleChallengeScene::GetScrollFilePath()
{
    Kiln::String const folder =
        ExpansionsSettings::CreateInstance()->GetExpansionSaveDirPath(ExpansionsSettings::VoidRelics);
    // An empty folder gives an empty path, which the callers take as having nowhere to store; the
    // file name must not be used alone.
    return folder.isEmpty() ? folder : folder + Kiln::String(kScrollFile);
}

float SingleChallengeScene::GetLastScrollValue()
{
    Kiln::String const path = GetScrollFilePath();
    if (path.isEmpty())
        return 0.0f;
    // On the first visit a file holding 0 is written, so later loads have one to read, and the map
    // starts at the top.
    if (!Kiln::File::fileExists(path.c_str())) {
        std::stringstream zero;
        zero << 0;
        Kiln::Utils::SaveStreamToFile(zero, path.c_str(), "wb");
        return 0.0f;
    }
    std::stringstream stored = Kiln::Utils::LoadStreamFromFile(path.c_str(), "rb");
    float value = 0.0f;
    stored >> value;
    // Scroll positions run from 0 at the top down to minus the canvas height. With a canvas 5000
    // high, -1200 is accepted, while 30 and -6000 both fall back to 0. Without a scroll area only
    // 0 passes.
    float const lowest = scrollArea ? -scrollArea->GetCanvasSize().y : 0.0f;
    // A damaged file must not throw the list out of reach.
    if (stored.fail() || !std::isfinite(value) || value > 0.0f || value < lowest) {
        S3E_TRACE("GAME", "Challenge map scroll position in %s is unusable: the map starts at the top", path.c_str());
        return 0.0f;
    }
    return value;
}

void SingleChallengeScene::SaveScrollValue()
{
    Kiln::String const path = GetScrollFilePath();
    if (path.isEmpty() || !scrollArea)
        return;
    std::stringstream out;
    // The canvas's y is the same quantity that GetLastScrollValue reads back and loadResources
    // passes to ScrollTo.
    out << scrollArea->GetCanvas()->GetY();
    Kiln::Utils::SaveStreamToFile(out, path.c_str(), "wb");
}

void SingleChallengeScene::SetScrollToNewUnlockedStation()
{
    if (!scrollArea || !GetRoot())
        return;
    for (Ptr<SingleMissionComponent> const& planet : missionPlanets)
        if (planet->description.isNew) {
            // Brings the top of the first new planet to the middle of the screen. With a height of
            // 2000 and a planet at y = 3000, the list scrolls to 1000 - 3000 = -2000.
            scrollArea->ScrollTo(0.0f, GetRoot()->GetHeight() * 0.5f - planet->GetY(), 0.0f, challengemap::kLinear);
            return;
        }
}

// Plays the reveal of the first new planet, once per raised flag. The map is blocked from here
// until the planet calls unlockFinished, which leads to EnableScroll.
void SingleChallengeScene::PlayUnlockAnimation()
{
    if (!showNewUnlockedAnimation)
        return;
    for (Ptr<SingleMissionComponent> const& planet : missionPlanets) {
        if (!planet->description.isNew)
            continue;
        DisableScroll();
        // The callback is set before the animation starts, so that its end cannot be missed and
        // leave the map blocked.
        planet->unlockFinished =
            fastdelegate::MakeDelegate(this, &SingleChallengeScene::OnUnlockNewMissionAnimationFinished);
        planet->StartUnlockAnimation();
        showNewUnlockedAnimation = false;
        // The saved mark is cleared at the start of the animation, not at its end, so leaving the
        // map halfway does not bring the animation back on the next load.
        UnsaveShowUnlockAnimationMissionState();
        if (exclamationMark)
            exclamationMark->RemoveFromParent();
        exclamationMark = nullptr;
        return;
    }
}

void SingleChallengeScene::OnUnlockNewMissionAnimationFinished()
{
    EnableScroll();
}

// Blocks the list itself and the planets in it. The inputEnabled flag in addition stops
// MoveBackground, so the background does not follow scroll events meanwhile.
void SingleChallengeScene::DisableScroll()
{
    inputEnabled = false;
    if (scrollArea) {
        scrollArea->Disable();
        scrollArea->SetStateToChildren(false);
    }
}

void SingleChallengeScene::EnableScroll()
{
    inputEnabled = true;
    if (scrollArea) {
        scrollArea->Enable();
        scrollArea->SetStateToChildren(true);
    }
}

// Position 3 of a progress entry says whether the unlock animation is pending. It is cleared in
// every entry that is long enough to have it.
void SingleChallengeScene::UnsaveShowUnlockAnimationMissionState()
{
    challengemap::rewriteProgress([](Kiln::ConfigSequence& entries) {
        for (size_t i = 0; i < size_t(entries.GetSize()); ++i)
            if (Kiln::ConfigSequence* entry = challengemap::entryWith(entries, i, 3))
                entry->GetNodes()[3] = new Kiln::ConfigScalar(false);
    });
}

void SingleChallengeScene::SaveShowUnlockAnimationMissionState(unsigned long index)
{
    challengemap::rewriteProgress([index](Kiln::ConfigSequence& entries) {
        if (Kiln::ConfigSequence* entry = challengemap::entryWith(entries, index, 3))
            entry->GetNodes()[3] = new Kiln::ConfigScalar(true);
    });
}

void SingleChallengeScene::SaveActualMissionState(unsigned long index)
{
    // Checked against the list in memory first; the lambda checks the index again against the
    // file, whose length may differ.
    if (index >= missionList.GetMissions().size())
        return;
    challengemap::rewriteProgress([index](Kiln::ConfigSequence& entries) {
        // Without this test an index past the end would match no entry, and the loop below would
        // clear the current mark of all of them.
        if (index >= size_t(entries.GetSize()))
            return;
        for (size_t i = 0; i < size_t(entries.GetSize()); ++i)
            if (Kiln::ConfigSequence* entry = challengemap::entryWith(entries, i, 2))
                entry->GetNodes()[2] = new Kiln::ConfigScalar(i == index);
    });
}

void SingleChallengeScene::MoveBackground()
{
    if (!inputEnabled || !scrollArea)
        return;
    float x = 0.0f;
    float y = 0.0f;
    scrollArea->GetCurrentCanvasPos(x, y);
    if (paralax)
        paralax->SetStarsPosition(CIwFVec2(x, y), false, 0.5f);
    // The background moves by a small share of the scroll distance, added to its resting offset,
    // so it appears to lie further away than the planets.
    if (background)
        background->SetPosition(kBackgroundDrift * x, backgroundOffset + kBackgroundDrift * y);
}

bool SingleChallengeScene::update(float dt)
{
    // The flag is set by an animation callback and taken up here, one step later. RunDialog starts
    // new animations on the same components, which this keeps out of the callback itself.
    if (runDialogNextUpdate) {
        runDialogNextUpdate = false;
        RunDialog();
    }
    TEV::Scene::update(dt);
    return true;
}

void SingleChallengeScene::releaseResources()
{
    opponentAvatars.clear();
    // Must run while the scroll area still exists, so before the base class releases the scene.
    SaveScrollValue();
    challengemap::offerDialogSkip(false);
    // The overlay belongs to the map: it must not outlive it on the stack.
    if (pauseScene) {
        if (Game* game = GetZUDeze())
            game->RemoveScene(pauseScene.Get(), true);
        pauseScene = nullptr;
    }
    TEV::Scene::releaseResources();
}

void SingleChallengeScene::openScriptDebugScene()
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    Ptr<ScriptVariablesDebugScene> scene = new ScriptVariablesDebugScene;
    game->AddScene(scene.Get());
    scene->Show();
}

bool SingleChallengeScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    if (!event)
        return false;
    // Read once before ProcessTap, which may change the picture's state. While the picture is
    // enlarged, the check box, button and scroll branches are skipped and the event is not passed
    // on to the base class.
    bool const enlarged = picturePreview && picturePreview->maximized;
    if (event->Is(Kiln::TapGestureEvent::CLASS_NAME)) {
        // The picture gets the first chance at a tap, ahead of everything that may lie beneath it.
        // A tap it handles also marks this mission's picture table as seen.
        if (picturePreview && picturePreview->ProcessTap(accepter, false)) {
            if (missionInfo)
                SetImageInfoTableAsSeen(missionInfo->name);
            challengemap::buttonSound();
            return true;
        }
        if (challengemap::isAccepter(accepter, backArrow.Get())) {
            challengemap::buttonSound();
            GoBack();
            return true;
        }
        if (challengemap::isAccepter(accepter, dominationLabel.Get()) ||
            challengemap::isAccepter(accepter, dominationIcon.Get())) {
            challengemap::buttonSound();
            ShowDominationInfo();
            return true;
        }
        if (challengemap::isAccepter(accepter, missionAvatar.Get())) {
            challengemap::buttonSound();
            // Tapping the portrait plays the dialogue again; false means that the flight does not
            // start when it ends.
            RunDialogAnimation(false);
            return true;
        }
        for (size_t i = 0; i < missionPlanets.size(); ++i) {
            if (!challengemap::isAccepter(accepter, missionPlanets[i]->namePlate.Get()))
                continue;
            challengemap::buttonSound();
            ShowMissionDetails(missionPlanets[i].Get(), true);
            // Writes to the file which mission is the current one, so the next load highlights it.
            // The index kept below is the one that StartMission and SetCurrentDialogAsSeen use.
            SaveActualMissionState(i);
            currentMissionIndex = unsigned(i);
            return true;
        }
    } else if (event->Is(TEV::UICheckBoxEvent::CLASS_NAME) && !enlarged) {
        for (size_t i = 0; i < starButtons.size(); ++i) {
            if (!challengemap::isAccepter(accepter, starButtons[i].Get()))
                continue;
            // The three act as one radio group.
            for (size_t k = 0; k < starButtons.size(); ++k) {
                starButtons[k]->SetChecked(k == i);
                starButtons[k]->UpdateUIState();
            }
            // The position of the button is the difficulty, 0 to 2, in the order in which
            // CreateMissionDetailStarButtons built them.
            SelectCurrentMission((unsigned long)i);
            challengemap::buttonSound();
            return true;
        }
    } else if (event->Is(TEV::UIButtonEvent::CLASS_NAME) && !enlarged) {
        if (challengemap::isAccepter(accepter, flyButton.Get())) {
            challengemap::buttonSound();
            StartMission();
            return true;
        }
        if (challengemap::isAccepter(accepter, debugButton.Get())) {
            openScriptDebugScene();
            return true;
        }
        if (challengemap::isAccepter(accepter, closeButton.Get())) {
            challengemap::buttonSound();
            Close();
            return true;
        }
    } else if (event->Is(TEV::UIOnScrollMoveEvent::CLASS_NAME) && !enlarged) {
        // No return here: the background follows the scrolling, and the event still goes on to the
        // base class.
        MoveBackground();
    }
    if (enlarged)
        return false;
    return TEV::Scene::ProcessGesture(accepter, event);
}

void SingleChallengeScene::leaveToMenu()
{
    if (Game* game = GetZUDeze())
        game->changeScene(Ptr<Kiln::BaseScene>(new MainMenuScene));
}

void SingleChallengeScene::Close()
{
    leaveToMenu();
}

// With the panel open, the back button leads only to the map. From the map it cleans up the
// mission and the campaign script before the scene changes. The result is always true, so the
// press counts as handled.
bool SingleChallengeScene::OnBackButtonTapped()
{
    if (detailsShown) {
        GoBack();
        return true;
    }
    Game* game = GetZUDeze();
    if (!game)
        return true;
    game->MissionQuitCleanUp();
    if (game->campaignScriptHandler)
        game->campaignScriptHandler->SetMissionStarted(false);
    if (game->campaignScript)
        game->campaignScript->Clean();
    leaveToMenu();
    return true;
}

// The first planet whose description is marked current, or null when none is; ShowMissionDetails
// handles both.
SingleMissionComponent* SingleChallengeScene::GetActualMission() const
{
    for (Ptr<SingleMissionComponent> const& planet : missionPlanets)
        if (planet->description.current)
            return planet.Get();
    return nullptr;
}

void SingleChallengeScene::AddSingleplayerMissionsFromFolder()
{
    debugMissionFiles = Kiln::Utils::GetDirectoryFilesList(challengemap::kMissionInfoFolder);
}

void SingleChallengeScene::DebugLoadResources()
{
    if (!GetRoot())
        return;
    // The mission-info-file window is built hidden; nothing opens it yet.
    debugWindow = new TEV::Area("multiplayerMenu/chat_window.png", TEV::Area::BG_IMAGE);
    debugWindow->SetSize(700.0f, 1800.0f);
    challengemap::setLayers(*debugWindow, 5);
    debugWindow->SetVisible(false);
    GetRoot()->Add(Ptr<TEV::Component>(debugWindow.Get()), 50.0f, 100.0f);
    Ptr<TEV::BMLabel> title = new TEV::BMLabel("#roboto", 200.0f, 20.0f, 600.0f, 80.0f, "Missions", false);
    title->SetColor(0, 190, 220, 255);
    debugWindow->Add(Ptr<TEV::Component>(title.Get()));
    Ptr<TEV::Area> load = new TEV::Area("multiplayerMenu/load.png", TEV::Area::BG_IMAGE);
    load->SetSize(300.0f, 110.0f);
    load->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
    debugWindow->Add(Ptr<TEV::Component>(load.Get()), 200.0f, 1670.0f);
    AddSingleplayerMissionsFromFolder();
}

}  // namespace KQ

// ---- The details panel ----

namespace KQ {

namespace {

namespace challengedetails {

constexpr Kiln::AnimEaseType kPanelLinear = Kiln::AnimEaseType(0);
constexpr Kiln::AnimEaseType kPanelSineInOut = Kiln::AnimEaseType(5);
constexpr Kiln::AnimEaseType kPanelQuadOut = Kiln::AnimEaseType(17);
constexpr CIwColour kCaptionColour{0, 194, 235, 255};
constexpr CIwColour kNewColour{255, 216, 3, 255};
constexpr CIwColour kTextColour{255, 255, 255, 255};
constexpr CIwColour kDominationColour{235, 165, 43, 255};
constexpr int kTextSize = 42;
constexpr int kCaptionSize = 45;
constexpr size_t kOpponentSlots = 3;

Ptr<TEV::StringManager> table(const char* name)
{
    Game* game = GetZUDeze();
    return game ? game->GetStringManager(Kiln::String(name)) : nullptr;
}

// The message of a key of the table; "" for no key, the key itself without the table.
Kiln::String message(const char* tableName, const Kiln::String& key)
{
    if (key.isEmpty())
        return key;
    Ptr<TEV::StringManager> strings = table(tableName);
    return strings ? strings->Msg(key) : key;
}

Kiln::Gender profileGender()
{
    // Falls back to male when there is no game or active profile, so messages that depend on
    // gender always have a form to use.
    Game* game = GetZUDeze();
    Ptr<TEV::Profile> profile = game ? game->GetActiveProfile() : nullptr;
    return profile ? profile->gender : Kiln::GENDER_MALE;
}

// Entry d of a per-difficulty list; a shorter list gives the empty value.
template <typename T>
T atDifficulty(const std::vector<T>& list, size_t d)
{
    return d < list.size() ? list[d] : T();
}

Ptr<TEV::Area> picture(const char* path, float w, float h)
{
    Ptr<TEV::Area> area = new TEV::Area(path, TEV::Area::BG_IMAGE);
    area->SetSize(w, h);
    return area;
}

Ptr<TEV::BMLabel> panelLabel(const Kiln::String& text, float w, float h, int size, const CIwColour& colour)
{
    Ptr<TEV::BMLabel> label = new TEV::BMLabel("#roboto", 0.0f, 0.0f, w, h, text.c_str(), false);
    label->minimalRealHeight = 0.0f;
    label->SetColor(colour);
    label->SetFontSize2Scale(size);
    label->SetTextAutoresizing(true);
    return label;
}

float textHeight(TEV::BMLabel& label)
{
    Kiln::TextSimple* text = label.GetTextObject();
    // An empty label counts as height 0, whatever its box size. This lets below() close the gap
    // left by a text that the mission does not have.
    return text && label.GetText() && *label.GetText() ? text->GetTextHeight() : 0.0f;
}

// Where a label goes that follows this one by gap: measured from its text's bottom.
float below(TEV::BMLabel& label, float gap)
{
    // Uses the height of the text, not of the label's box. A label at y = 1000 with text 40 high
    // and a gap of 10 puts the next one at 1050.
    return label.GetY() + textHeight(label) + gap;
}

// The end state at once, or over seconds (after a pause) with one ease for every value.
template <typename Set>
void tween(TEV::Component& c, bool animated, float pause, float seconds, Kiln::AnimEaseType ease, Set set)
{
    if (!animated) {
        set();
        return;
    }
    // The values that set applies between the begin and the end of the animation become its
    // target. They must therefore be changed inside set, and starting values must be applied
    // before tween is called.
    c.BeginAnimation();
    if (pause > 0.0f) {
        // The pause goes in as a step of its own. After it, only position, both scales and colour
        // get a keyframe, so set should not change other properties when a pause is used.
        c.AddAnimationDelay(pause);
        set();
        c.AddAnimPosKeyframe(seconds, ease, ease);
        c.AddAnimScaleXKeyframe(seconds, ease, ease);
        c.AddAnimScaleYKeyframe(seconds, ease, ease);
        c.AddAnimColorKeyframe(seconds, ease, ease);
        return;
    }
    set();
    c.CommitAnimation(seconds, ease);
}

void setAlpha(TEV::Component& c, uint8_t alpha)
{
    c.SetModelAlpha(alpha);
}

void setScale(TEV::Component& c, float scale)
{
    c.SetScaleXY(scale, scale);
}

Kiln::Color opponentColour(AISettings::EDifficulty difficulty)
{
    // Whatever is neither Easy nor Normal is drawn red, so a further difficulty would need no new
    // case to get a colour.
    switch (difficulty) {
    case AISettings::Easy:
        return Kiln::COLOR_GREEN;
    case AISettings::Normal:
        return Kiln::COLOR_YELLOW;
    default:
        return Kiln::COLOR_RED;
    }
}

void fadeButton(TEV::UITextButton& button, bool enabled)
{
    if (enabled) {
        button.Enable();
        // The second argument of SetVisualState takes the state off when true and puts it on when
        // false, the same way the pulsing of chatIcon is used.
        button.SetVisualState(TEV::Component::VS_DIMMED, true);
    } else {
        button.Disable();
        button.GetVisualStateParams().SetFade(0.4f);
        button.SetVisualState(TEV::Component::VS_DIMMED, false);
    }
}

}  // namespace challengedetails

}  // namespace

// Opens the panel for a planet. If that planet is already the current one, the panel is built at
// once; otherwise the highlight moves first and the panel follows from highlightFinished.
void SingleChallengeScene::ShowMissionDetails(SingleMissionComponent* planet, bool animated)
{
    if (!planet)
        return;
    // Stands before the detailsShown test, so the achievements are looked at even when the panel
    // is already open.
    ExpansionChallengesDescription::EarnProgressAchievements(planet->description);
    if (detailsShown)
        return;
    inputEnabled = false;
    if (scrollArea) {
        scrollArea->Disable();
        scrollArea->SetStateToChildren(false);
    }
    detailsShown = true;
    SingleMissionComponent* current = GetActualMission();
    // The selection is stored before anything is built, because ShowMissionDetailsAnim, which may
    // run later as a callback, takes no planet and reads it from here.
    selectedMission = planet;
    if (current == planet) {
        ShowMissionDetailsAnim(animated);
        return;
    }
    if (current)
        current->SetActual(false);
    // The panel waits for the new highlight to fade in.
    void (SingleChallengeScene::*const build)() = &SingleChallengeScene::ShowMissionDetailsAnim;
    // The typed member pointer above picks the overload without parameters, which the name alone
    // would leave ambiguous. The delegate is set before SetActual(true), whose highlight is to
    // call it. On this path the panel always opens animated.
    planet->highlightFinished = fastdelegate::MakeDelegate(this, build);
    planet->SetActual(true);
}

void SingleChallengeScene::ShowMissionDetailsAnim()
{
    // Removes the callback after use, so that a later highlight of the same planet does not open
    // the panel again.
    if (selectedMission)
        selectedMission->highlightFinished.clear();
    ShowMissionDetailsAnim(true);
}

void SingleChallengeScene::ShowMissionDetailsAnim(bool animated)
{
    TEV::Component* root = GetRoot();
    SingleMissionComponent* planet = selectedMission.Get();
    if (!root || !planet)
        return;
    // The arrow is built once and kept for later openings. It starts 50 beyond the right edge; the
    // larger hit margin makes it easier to tap.
    if (!backArrow) {
        backArrow = challengedetails::picture("common/arrow_left.png", 107.0f, 169.0f);
        backArrow->hitMargin = {100.0f, 100.0f, 100.0f, 100.0f};
        root->Add(Ptr<TEV::Component>(backArrow.Get()), root->GetWidth() + 50.0f, 50.0f);
        backArrow->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
    }
    // Hung on the arrow while an unlock animation is waiting on the map, as a hint to go back.
    // PlayUnlockAnimation takes it away.
    if (showNewUnlockedAnimation && !exclamationMark) {
        exclamationMark = challengedetails::picture("multiplayerMenu/exclamation_mark.png", 40.0f, 100.0f);
        exclamationMark->SetPivot(0.5f, 0.5f);
        backArrow->Add(Ptr<TEV::Component>(exclamationMark.Get()), backArrow->GetWidth(), 140.0f);
        exclamationMark->SetVisualState(TEV::Component::VS_PULSING, false);
        exclamationMark->SetModelAlpha(0);
        exclamationMark->BeginAnimation();
        // The mark stays invisible for 2.9 seconds and then fades in over 1.3, so it is fully
        // visible after 4.2 seconds.
        exclamationMark->AddAnimationDelay(2.9f);
        exclamationMark->SetModelAlpha(255);
        exclamationMark->AddAnimColorKeyframe(1.3f, challengedetails::kPanelLinear, challengedetails::kPanelLinear);
    }
    // The order matters: the container comes first because the windows are added to it, and the
    // star buttons come late because they select a difficulty, which fills the labels, avatars and
    // fly button built before them. The last call moves it all into view.
    CreateMissionDetailContainer(planet);
    CreateMissionDetailPlanet(planet);
    CreateMissionDetailTopWindow(planet);
    CreateMissionDetailBottomWindow(planet);
    CreateMissionDetailInfoBox(planet);
    CreateMissionDetailStarButtons(planet);
    ShowMissionDetailsHelperPortrait(animated);
}

void SingleChallengeScene::CreateMissionDetailContainer(SingleMissionComponent*)
{
    TEV::Component* root = GetRoot();
    // Removing the old container takes its children off the screen with it. The new one starts a
    // full screen width to the right, from where it slides in.
    if (detailsContainer)
        detailsContainer->RemoveFromParent();
    detailsContainer = new TEV::Component;
    detailsContainer->SetSize(root->GetWidth(), root->GetHeight());
    challengemap::setLayers(*detailsContainer, 2);
    root->Add(detailsContainer, root->GetWidth(), 0.0f);
}

void SingleChallengeScene::CreateMissionDetailPlanet(SingleMissionComponent* planet)
{
    if (planetCopy)
        planetCopy->RemoveFromParent();
    // The world position is remembered so that GoBack can fly the copy to exactly where the planet
    // lies on the map.
    planetHome = planet->planet ? planet->planet->GetWorldPosOfCenter2() : CIwFVec2(0.0f, 0.0f);
    // A copy is added to the root because the scroll area with the real planet slides out of view.
    // The original is hidden meanwhile, and PlanetAnimationStoppedCallback shows it again.
    planetCopy = planet->CreatePlanet();
    if (planet->planet)
        planet->planet->SetVisible(false);
    planetCopy->SetPivot(0.5f, 0.5f);
    GetRoot()->Add(Ptr<TEV::Component>(planetCopy.Get()), planetHome.x, planetHome.y);
}

void SingleChallengeScene::CreateMissionDetailTopWindow(SingleMissionComponent* planet)
{
    float const w = GetRoot()->GetWidth();
    float const top = IphoneXHelper::GetOffsetB();
    Ptr<TEV::Area> header = challengedetails::picture("common/window_mission_header.png", 1462.0f, 525.0f);
    header->SetModelAlpha(200);
    detailsContainer->Add(Ptr<TEV::Component>(header.Get()), (w - 1462.0f) * 0.5f, top + 440.0f);

    missionAvatar = planet->CreateAvatar();
    // Scales the portrait to a height of 275 whatever its file's size; a portrait 550 high gets
    // 0.5. With height 0 it stays unscaled, which avoids a division by zero.
    if (missionAvatar->GetHeight() > 0.0f)
        challengedetails::setScale(*missionAvatar, 275.0f / missionAvatar->GetHeight());
    detailsContainer->Add(Ptr<TEV::Component>(missionAvatar.Get()), 30.0f, top + 396.0f);
    missionAvatar->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);

    chatIcon = challengedetails::picture("common/chat_mission_avatar_icon.png", 90.0f, 90.0f);
    chatIcon->SetPivot(0.5f, 0.5f);
    missionAvatar->Add(Ptr<TEV::Component>(chatIcon.Get()), 180.0f, 180.0f);
    if (planet->description.dialoguePending)
        chatIcon->SetVisualState(TEV::Component::VS_PULSING, false);
    SetMissionLabel();
}

void SingleChallengeScene::SetMissionLabel()
{
    if (!selectedMission || !detailsContainer)
        return;
    // The label depends on the chosen difficulty, so it is rebuilt on each selection, and the old
    // one has to go first or the two would overlap.
    if (missionNameLabel)
        missionNameLabel->RemoveFromParent();
    missionNameLabel = selectedMission->CreateNameLabel(selectedDifficulty, false);
    detailsContainer->Add(Ptr<TEV::Component>(missionNameLabel.Get()), 380.0f, IphoneXHelper::GetOffsetB() + 410.0f);
}

void SingleChallengeScene::CreateMissionDetailBottomWindow(SingleMissionComponent* planet)
{
    using namespace challengedetails;
    float const w = GetRoot()->GetWidth();
    float const h = GetRoot()->GetHeight();
    float const top = IphoneXHelper::GetOffsetB();
    // The window starts at top + 980 and is h - 1020 - 2 * top high, so it ends 40 + top above the
    // bottom of the screen.
    Ptr<TEV::Area> window = picture("common/window_mission_details.png", 1462.0f, h - 1020.0f - 2.0f * top);
    window->SetModelAlpha(200);
    detailsContainer->Add(Ptr<TEV::Component>(window.Get()), (w - 1462.0f) * 0.5f, top + 980.0f);

    size_t const d = selectedDifficulty;
    SingleMissionDescription const& mission = planet->description;
    // Adds the label and gives it its y. The labels have to be placed one after another, because
    // below() reads the y and the text height of the one before.
    auto place = [this](const Ptr<TEV::BMLabel>& label, float y) {
        detailsContainer->Add(Ptr<TEV::Component>(label.Get()), 80.0f, y);
        label->SetLinesOffset(7);
    };
    newCaption = panelLabel(message("voidrelicsStrings", Kiln::String("new_caption")), 650.0f, 55.0f, kCaptionSize,
                            kCaptionColour);
    place(newCaption, top + 1030.0f);
    newText = panelLabel(message("voidrelicsStrings", atDifficulty(mission.newPerLevel, d)), 710.0f, 300.0f, kTextSize,
                         kNewColour);
    place(newText, below(*newCaption, 10.0f));
    rulesCaption = panelLabel(message("voidrelicsStrings", Kiln::String("rules_caption")), 650.0f, 55.0f, kCaptionSize,
                              kCaptionColour);
    place(rulesCaption, below(*newText, 70.0f));
    rulesText = panelLabel(message("voidrelicsStrings", atDifficulty(mission.rulesPerLevel, d)), 710.0f, 300.0f,
                           kTextSize, kTextColour);
    place(rulesText, below(*rulesCaption, 10.0f));
    objectivesCaption = panelLabel(message("voidrelicsStrings", Kiln::String("objectives_caption")), 710.0f, 55.0f,
                                   kCaptionSize, kCaptionColour);
    place(objectivesCaption, below(*rulesText, 80.0f));
    objectivesText = panelLabel(message("voidrelicsStrings", atDifficulty(mission.objectivesPerLevel, d)), 650.0f,
                                300.0f, kTextSize, kTextColour);
    place(objectivesText, below(*objectivesCaption, 10.0f));

    float const containerHeight = detailsContainer->GetHeight();
    dominationIcon = picture("common/highscore_icon.png", 150.0f, 150.0f);
    detailsContainer->Add(Ptr<TEV::Component>(dominationIcon.Get()), 80.0f, containerHeight - 225.0f);
    dominationIcon->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
    // Created empty; SetDominationText below fills it in and hides it when there is no record.
    dominationLabel = panelLabel(Kiln::String(), 450.0f, 155.0f, kTextSize, kDominationColour);
    detailsContainer->Add(Ptr<TEV::Component>(dominationLabel.Get()), 250.0f, containerHeight - 200.0f);
    dominationLabel->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
    SetDominationText();
}

void SingleChallengeScene::CreateMissionDetailInfoBox(SingleMissionComponent*)
{
    using namespace challengedetails;
    float const h = GetRoot()->GetHeight();
    float const top = IphoneXHelper::GetOffsetB();
    Ptr<TEV::Component> box = new TEV::Component;
    box->SetSize(620.0f, 620.0f);
    detailsContainer->Add(box, 816.0f, h - 680.0f - top);

    Ptr<TEV::Area> background = picture("common/window_bg.png", 620.0f, 420.0f);
    background->SetModelAlpha(150);
    box->Add(Ptr<TEV::Component>(background.Get()), 0.0f, 0.0f);

    // The flights, game type and opponents set up here are placeholders until SetMissionInfoBox
    // puts in the chosen difficulty's values.
    flightsWidget = new SessionFlightsVisualInfoOld;
    flightsWidget->SetSize(flightsWidget->GetWidth(), 110.0f);
    flightsWidget->SetFlights(true, true, false);
    setScale(*flightsWidget, 230.0f / 110.0f);
    box->Add(Ptr<TEV::Component>(flightsWidget.Get()), (620.0f - flightsWidget->GetScaledWidth()) * 0.5f + 100.0f,
             50.0f);

    gameTypeIcon = picture("multiplayerMenu/realtime.png", 126.0f, 126.0f);
    box->Add(Ptr<TEV::Component>(gameTypeIcon.Get()), 46.0f, 50.0f);
    gameTypeLabel =
        panelLabel(message("lobbyStrings", Kiln::String("setting_mode_realtime")), 190.0f, 126.0f, 35, kTextColour);
    gameTypeLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    gameTypeLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    gameTypeLabel->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    gameTypeLabel->SetPivot(0.5f, 0.5f);
    box->Add(Ptr<TEV::Component>(gameTypeLabel.Get()), 110.0f, 210.0f);

    opponentAvatars.clear();
    // A fixed number of hidden avatars is made once per panel and reused for each difficulty.
    // Opponents beyond this number are not shown. Their x positions are 200, 335 and 470.
    for (size_t i = 0; i < kOpponentSlots; ++i) {
        Ptr<Avatar> avatar = new Avatar;
        avatar->SetAvatarFile(Kiln::String("avatars/ai/easy_angry.png"));
        avatar->SetAvatarColor(Kiln::COLOR_GREEN);
        avatar->SetFlightAvatarSize(110.0f, 110.0f);
        avatar->SetVisible(false);
        box->Add(Ptr<TEV::Component>(avatar.Get()), 200.0f + 135.0f * float(i), 280.0f);
        opponentAvatars.push_back(avatar);
    }

    flyButton = new TEV::UITextButton(message("voidrelicsStrings", Kiln::String("fly_btn")).c_str(),
                                      "common/button_trimed.png", TEV::UITextArea::TEXTFIT_NONE, "#roboto");
    flyButton->SetSize(428.0f, 126.0f);
    flyButton->SetTextColor(kCaptionColour.r, kCaptionColour.g, kCaptionColour.b, kCaptionColour.a);
    flyButton->RegisterListener(TEV::UIButtonEvent::CLASS_NAME, this);
    box->Add(Ptr<TEV::Component>(flyButton.Get()), (620.0f - 428.0f) * 0.5f, 460.0f);
}

void SingleChallengeScene::CreateMissionDetailStarButtons(SingleMissionComponent* planet)
{
    static const char* const kColours[] = {"green", "yellow", "red"};
    static constexpr float kX[] = {96.0f, 558.0f, 1020.0f};
    // The old buttons leave their parent before the list is cleared, as the list is about to lose
    // the means of reaching them.
    for (Ptr<DetailButtonCheckBox> const& button : starButtons)
        button->RemoveFromParent();
    starButtons.clear();
    float const y = IphoneXHelper::GetOffsetB() + 715.0f;
    for (size_t i = 0; i < 3; ++i) {
        Ptr<DetailButtonCheckBox> button = new DetailButtonCheckBox(Kiln::String(kColours[i]));
        button->SetSize(448.0f, 214.0f);
        // All three begin disabled. The loop below enables only those up to the open level, so the
        // rest cannot be chosen.
        button->Disable();
        button->RegisterListener(TEV::UICheckBoxEvent::CLASS_NAME, this);
        detailsContainer->Add(Ptr<TEV::Component>(button.Get()), kX[i], y);
        starButtons.push_back(button);
    }
    // The stored stars are held to what a mission can earn.
    uint64_t const s = uint64_t(std::clamp<int32_t>(planet->description.stars, 0, 3));
    uint64_t const b = detailedStarsBefore;
    uint64_t const a = detailedStarsAfter;
    // Each star opens the next difficulty, and the last one is index 2. With 0 stars only button 0
    // is open, with 1 star buttons 0 and 1, and with 2 or 3 stars all of them.
    uint64_t const open = std::min<uint64_t>(s, 2);
    bool fresh = false;
    // Suppose s = 1, b = 0 and a = 1. Button 0 is enabled and plays the achieved animation since 0
    // + 1 == a, which sets fresh. Button 1 then equals s and plays the enable animation. With b ==
    // a nothing is animated, and the buttons below s are simply marked achieved.
    for (uint64_t i = 0; i <= open; ++i) {
        DetailButtonCheckBox& button = *starButtons[size_t(i)];
        if (fresh && i == s)
            button.StartEnableAnimation();
        else
            button.Enable();
        button.SetChecked(false);
        if (b == a) {
            button.achieved = i < s;
        } else {
            if (i + 1 == a)
                button.StartAchievedAnimation(levelUpParticles);
            else
                button.achieved = i < b;
            fresh = true;
        }
        button.UpdateUIState();
    }
    // The highest open difficulty is preselected. The selection is also applied directly, so the
    // panel's texts and mission info do not wait for a check box event.
    starButtons[size_t(open)]->SetChecked(true);
    starButtons[size_t(open)]->UpdateUIState();
    SelectCurrentMission((unsigned long)open);
}

void SingleChallengeScene::CreateSelectedMissionInfo(unsigned long difficulty)
{
    // A fresh record each time: what one difficulty's file says must not leak into another.
    missionInfo = std::make_unique<SingleplayerMissionInfo>();
    missionInfoLoaded = false;
    if (!selectedMission)
        return;
    Kiln::String const path = selectedMission->description.GetSingleplayerMissionConfigPath(difficulty);
    // Stays false for an empty path as well as for a failed load. missionInfo itself is never null
    // after this method, so missionInfoLoaded is the flag to ask before starting.
    missionInfoLoaded = !path.isEmpty() && missionInfo->LoadDataFromConfig(path);
    if (!missionInfoLoaded)
        S3E_TRACE("GAME", "Challenge mission %s: difficulty %lu has no usable mission info; it cannot be started",
                  selectedMission->description.name.c_str(), difficulty);
}

void SingleChallengeScene::SelectCurrentMission(unsigned long difficulty)
{
    // Holds the value to the three difficulties. The mission info is loaded before the rest,
    // because the fly button, the info box and its objectives depend on the result.
    selectedDifficulty = unsigned(std::min<unsigned long>(difficulty, 2));
    CreateSelectedMissionInfo(selectedDifficulty);
    if (flyButton)
        challengedetails::fadeButton(*flyButton, missionInfoLoaded);
    SetMissionInfoBox();
    SetMissionLabel();
    SetDominationText();
}

void SingleChallengeScene::SetMissionInfoBox()
{
    using namespace challengedetails;
    if (!missionInfo || !selectedMission || !detailsContainer)
        return;
    SingleplayerMissionInfo const& info = *missionInfo;
    Game* game = GetZUDeze();

    if (flightsWidget) {
        // Marks which flight types occur in the rounds. TypeIIIA counts as TypeIII, as the two
        // share the third icon, and values outside 1 to 3 are left out. Several rounds of one type
        // still set a single mark.
        bool flights[3] = {false, false, false};
        for (SingleplayerMissionRoundInfo const& round : info.rounds) {
            int const type = round.shipType == ShipPlan::TypeIIIA ? int(ShipPlan::TypeIII) : int(round.shipType);
            if (type >= 1 && type <= 3)
                flights[type - 1] = true;
        }
        flightsWidget->SetFlights(flights[0], flights[1], flights[2]);
        // Plans named by the mission replace the picture of the matching flight. A name that gives
        // none of the four types is passed over.
        for (Kiln::String const& plan : info.shipPlans) {
            ShipPlan::Type const type = game ? game->GetShipPlanHelper().GetTypeFromName(plan) : ShipPlan::TypeUnknown;
            if (type == ShipPlan::TypeI)
                flightsWidget->SetFlight1ShipPlan(plan);
            else if (type == ShipPlan::TypeII)
                flightsWidget->SetFlight2ShipPlan(plan);
            else if (type == ShipPlan::TypeIII || type == ShipPlan::TypeIIIA)
                flightsWidget->SetFlight3ShipPlan(plan);
        }
    }

    // The preview is rebuilt for each selection, since the pictures belong to the difficulty's
    // mission info. A mission without pictures keeps an empty preview that accepts no taps.
    if (picturePreview)
        picturePreview->RemoveFromParent();
    picturePreview = new ImagePreview;
    picturePreview->SetPivot(0.5f, 0.5f);
    detailsContainer->Add(Ptr<TEV::Component>(picturePreview.Get()), 1087.0f, IphoneXHelper::GetOffsetB() + 1180.0f);
    if (info.images) {
        // Two questions go in: whether this mission's own table is still unseen, and whether no
        // table has been seen at all.
        picturePreview->CreateImages(*info.images, !IsImageInfoTableSeen(info.name),
                                     !IsImageInfoTableSeen(Kiln::String(kFirstInfoTable)));
        picturePreview->AddAcceptingEvents();
    }

    if (gameTypeIcon && gameTypeLabel) {
        bool const realTime = info.turnBased == 0;
        gameTypeIcon->SetTexture(realTime ? "multiplayerMenu/realtime.png" : "multiplayerMenu/turnbased.png");
        gameTypeLabel->SetText(
            message("lobbyStrings", Kiln::String(realTime ? "setting_mode_realtime" : "setting_mode_turnbased"))
                .c_str());
    }

    size_t const d = selectedDifficulty;
    SingleMissionDescription const& mission = selectedMission->description;
    if (newText && newCaption && rulesCaption && rulesText && objectivesCaption && objectivesText) {
        newText->SetText(message("voidrelicsStrings", atDifficulty(mission.newPerLevel, d)).c_str());
        // The label's own text decides the visibility, so a missing key and a key with an empty
        // message are treated alike: caption and text both disappear.
        bool const hasNew = *newText->GetText() != '\0';
        newCaption->SetVisible(hasNew);
        newText->SetVisible(hasNew);

        rulesText->SetText(message("voidrelicsStrings", atDifficulty(mission.rulesPerLevel, d)).c_str());
        bool const hasRules = *rulesText->GetText() != '\0';
        rulesCaption->SetVisible(hasRules);
        rulesText->SetVisible(hasRules);
        // The positions are worked out again from top to bottom after each text is set, since
        // lengths differ between difficulties. If the text above is empty, its height of 0 lets
        // this block move up.
        rulesCaption->SetPosition(rulesCaption->GetX(), below(*newText, 40.0f));
        rulesText->SetPosition(rulesText->GetX(), below(*rulesCaption, 10.0f));

        Kiln::String const objectivesKey = atDifficulty(mission.objectivesPerLevel, d);
        Ptr<TEV::StringManager> strings = table("voidrelicsStrings");
        Kiln::String objectives = objectivesKey.isEmpty() ? objectivesKey
                                  : strings               ? strings->Msg(objectivesKey, profileGender())
                                                          : objectivesKey;
        // What the flight will ask, read before it: in place of the mission's words about its
        // objectives, each objective of this difficulty as the window after the flight names it.
        Kiln::String listed;
        // The list replaces only words that are there: a mission without an objectives text stays
        // without one. The mission info must have loaded, as the conditions come from it.
        if (missionInfoLoaded && !objectives.isEmpty())
            for (const MissionDescriptionTypes::WinCondition* condition : info.winConditions.GetConditions()) {
                // The line break goes before every condition but the first, so two conditions give
                // two lines without an empty one at either end.
                if (!listed.isEmpty())
                    listed.Append(Kiln::String("\n"));
                listed.Append(Kiln::String("\xE2\x80\xA2 "));
                listed.Append(condition->GetLocalizedText());
            }
        // If there are no conditions, the mission's own words stay.
        if (!listed.isEmpty())
            objectives = listed;
        objectivesText->SetText(objectives.c_str());
        bool const hasObjectives = !objectives.isEmpty();
        objectivesCaption->SetVisible(hasObjectives);
        objectivesText->SetVisible(hasObjectives);
        objectivesCaption->SetPosition(objectivesCaption->GetX(), below(*rulesText, 40.0f));
        objectivesText->SetPosition(objectivesText->GetX(), below(*objectivesCaption, 10.0f));
    }

    std::vector<Kiln::String> const opponents = atDifficulty(mission.opponentsPerLevel, d);
    for (size_t i = 0; i < opponentAvatars.size(); ++i) {
        Avatar& avatar = *opponentAvatars[i];
        // An avatar without an opponent in the list, or with a name that the game finds no AI for,
        // is hidden. It must be hidden explicitly, because it may still show an opponent of the
        // previous difficulty.
        AIInfo* ai = game && i < opponents.size() ? game->GetAIInfo(opponents[i], true) : nullptr;
        if (!ai) {
            avatar.SetVisible(false);
            continue;
        }
        avatar.SetAvatarFile(ai->avatar);
        avatar.SetAvatarColor(opponentColour(ai->difficulty));
        avatar.SetVisible(true);
    }
}

void SingleChallengeScene::SetDominationText()
{
    if (!dominationLabel || !dominationIcon || !selectedMission)
        return;
    // Difficulties count from 0 and domination levels from 1, so difficulty 2 reads level 3. A
    // negative record hides both label and icon, while a record of 0 is still shown.
    int32_t const v = selectedMission->description.GetDomination(int(selectedDifficulty) + 1);
    Ptr<TEV::StringManager> strings = challengedetails::table("voidrelicsStrings");
    Kiln::String const text = strings ? strings->Msg(Kiln::String("domination"), challengedetails::profileGender(), v)
                                      : Kiln::String::Format("%d", v);
    dominationLabel->SetText(text.c_str());
    dominationLabel->SetVisible(v >= 0);
    dominationIcon->SetVisible(v >= 0);
}

void SingleChallengeScene::ShowDominationInfo()
{
    if (Game* game = GetZUDeze())
        game->ShowMessageWindow(challengedetails::message("voidrelicsStrings", Kiln::String("domination_title")),
                                challengedetails::message("voidrelicsStrings", Kiln::String("domination_description")));
}

void SingleChallengeScene::ShowMissionDetailsHelperPortrait(bool animated)
{
    using namespace challengedetails;
    TEV::Component* root = GetRoot();
    if (!root || !planetCopy || !detailsContainer || !backArrow || !selectedMission)
        return;
    float const w = root->GetWidth();
    float const top = IphoneXHelper::GetOffsetB();
    float const d = animationDuration;
    bool const pending = selectedMission->description.dialoguePending;
    TEV::Area& copy = *planetCopy;
    // Without a pending dialogue, planet, arrow and panel all move to their final places together.
    // With one, the panel and the arrow are put in place but kept transparent, and RunDialog fades
    // them in later.
    if (!pending) {
        tween(copy, animated, 0.0f, d, kPanelQuadOut,
              [&] { copy.SetPosition(w * 0.5f, top + copy.GetHeight() * 0.5f + 70.0f); });
        // Set before the tween, so that the fade starts from transparent; the value set inside the
        // tween is its end.
        if (animated)
            setAlpha(*backArrow, 0);
        tween(*backArrow, animated, 0.0f, d, kPanelLinear, [&] {
            backArrow->SetPosition(50.0f, 50.0f);
            setAlpha(*backArrow, 255);
        });
        if (animated)
            setAlpha(*detailsContainer, 0);
        tween(*detailsContainer, animated, 0.0f, d, kPanelLinear, [&] {
            detailsContainer->SetPosition(0.0f, 0.0f);
            setAlpha(*detailsContainer, 255);
        });
    } else {
        tween(copy, animated, 0.0f, d, kPanelQuadOut, [&] {
            // With a dialogue the planet first waits lower and larger. For a copy 400 high the
            // centre goes to 200 + 370 = 570, and RunDialog later lifts it by 300 to 270 and
            // brings the scale back to 1.
            copy.SetPosition(w * 0.5f, copy.GetHeight() * 0.5f + 370.0f);
            setScale(copy, 1.2f);
        });
        // The end of this flight sets runDialogNextUpdate, and update then starts the dialogue.
        if (animated)
            copy.SetAnimationStoppedCallback(beforeDialogAnimationStopped, nullptr);
        backArrow->SetPosition(50.0f, 50.0f);
        setAlpha(*backArrow, 0);
        detailsContainer->SetPosition(0.0f, 0.0f);
        setAlpha(*detailsContainer, 0);
    }
    // The map slides out to the left as the panel comes in. The background and the stars move the
    // same way by their smaller shares, which keeps the impression of depth.
    if (scrollArea)
        tween(*scrollArea, animated, 0.0f, d, kPanelLinear, [&] {
            scrollArea->SetPosition(-w, scrollArea->GetY());
            setAlpha(*scrollArea, 0);
        });
    if (background)
        tween(*background, animated, 0.0f, d, kPanelLinear,
              [&] { background->SetPosition(-kBackgroundDrift * w, background->GetY()); });
    if (paralax && scrollArea) {
        float x = 0.0f, y = 0.0f;
        scrollArea->GetCurrentCanvasPos(x, y);
        paralax->SetStarsPosition(CIwFVec2(x - w, y), animated, d);
    }
    // When the panel appears at once there is no animation end to wait for, so a start that was
    // asked for is carried out here. The flag is cleared first, so it serves only once.
    if (!animated && startAfterDialog) {
        startAfterDialog = false;
        StartMission();
    }
}

void SingleChallengeScene::BeforeDialogAnimationStoppedCallback()
{
    runDialogNextUpdate = true;
}

void SingleChallengeScene::RunDialogAnimation(bool startAfter)
{
    using namespace challengedetails;
    // Only ever sets the flag; passing false does not cancel a start already asked for. The flag
    // is also kept when the panel is not there yet and the method returns below.
    if (startAfter)
        startAfterDialog = true;
    if (!selectedMission || !detailsContainer || !planetCopy)
        return;
    detailsContainer->BeginAnimation();
    setAlpha(*detailsContainer, 0);
    detailsContainer->AddAnimColorKeyframe(TEV::Component::ANIM_DURATION, kPanelLinear, kPanelLinear);
    // Once the panel has faded out, the same callback as in the first flight leads to RunDialog,
    // which brings everything back.
    detailsContainer->SetAnimationStoppedCallback(beforeDialogAnimationStopped, nullptr);
    planetCopy->BeginAnimation();
    // Goes down by 300 and grows to 1.2. RunDialog reverses exactly these two changes, so the
    // numbers in both places have to agree.
    planetCopy->SetPosition(planetCopy->GetX(), planetCopy->GetY() + 300.0f);
    setScale(*planetCopy, 1.2f);
    planetCopy->CommitAnimation(0.5f, kPanelSineInOut);
    if (backArrow) {
        backArrow->BeginAnimation();
        setAlpha(*backArrow, 0);
        backArrow->AddAnimColorKeyframe(TEV::Component::ANIM_DURATION, kPanelLinear, kPanelLinear);
    }
}

void SingleChallengeScene::RunDialog()
{
    using namespace challengedetails;
    // Cleared here too, so that a direct call does not leave a second run waiting for the next
    // update.
    runDialogNextUpdate = false;
    if (!selectedMission)
        return;
    Game* game = GetZUDeze();
    Kiln::String const script = selectedMission->description.dialogScript;
    if (game && game->campaignScript && !script.isEmpty())
        game->campaignScript->RunItem(script);
    // Marked as seen as soon as the script has been started, not when it ends. This also happens
    // for a mission without a script.
    SetCurrentDialogAsSeen();
    if (detailsContainer) {
        detailsContainer->BeginAnimation();
        // The panel stays hidden for half a second and then fades in. The end of that fade calls
        // DialogEndAnimationStoppedCallback, which starts the mission if that was asked for.
        detailsContainer->AddAnimationDelay(0.5f);
        setAlpha(*detailsContainer, 255);
        detailsContainer->AddAnimColorKeyframe(TEV::Component::ANIM_DURATION, kPanelLinear, kPanelLinear);
        detailsContainer->SetAnimationStoppedCallback(dialogEndAnimationStopped, nullptr);
    }
    if (scrollArea)
        setAlpha(*scrollArea, 0);
    if (planetCopy) {
        TEV::Area& copy = *planetCopy;
        tween(copy, true, 0.3f, 0.5f, kPanelSineInOut, [&] {
            copy.SetPosition(copy.GetX(), copy.GetY() - 300.0f);
            setScale(copy, 1.0f);
        });
    }
    if (backArrow) {
        backArrow->BeginAnimation();
        backArrow->AddAnimationDelay(0.3f);
        setAlpha(*backArrow, 255);
        backArrow->AddAnimColorKeyframe(TEV::Component::ANIM_DURATION, kPanelLinear, kPanelLinear);
    }
}

void SingleChallengeScene::DialogEndAnimationStoppedCallback()
{
    if (!startAfterDialog)
        return;
    // Cleared before the start, so the end of a later fade does not start the mission again.
    startAfterDialog = false;
    StartMission();
}

void SingleChallengeScene::DialogHideAnimationStoppedCallback()
{
    if (detailsContainer)
        detailsContainer->SetVisible(false);
}

void SingleChallengeScene::SetCurrentDialogAsSeen()
{
    // The dialogue is marked as seen in three places: in the planet, on the pulsing icon and in
    // the saved progress, where position 1 holds the pending mark.
    if (selectedMission)
        selectedMission->SetDialogSeen();
    if (chatIcon)
        chatIcon->SetVisualState(TEV::Component::VS_PULSING, true);
    // Copied to a local so that the lambda captures a plain value instead of the scene.
    unsigned long const index = currentMissionIndex;
    challengemap::rewriteProgress([index](Kiln::ConfigSequence& entries) {
        if (Kiln::ConfigSequence* entry = challengemap::entryWith(entries, index, 1))
            entry->GetNodes()[1] = new Kiln::ConfigScalar(false);
    });
}

void SingleChallengeScene::StartMission()
{
    Game* game = GetZUDeze();
    if (!game || !selectedMission || !missionInfo)
        return;
    // The fly button is dimmed in this case, but the mission can also be started after a dialogue,
    // so the check is needed here as well.
    if (!missionInfoLoaded) {
        S3E_TRACE("GAME", "Challenge mission %s: difficulty %u has no usable mission info and does not start",
                  selectedMission->description.name.c_str(), selectedDifficulty);
        return;
    }
    MissionDescription description(*missionInfo);
    game->GetAnalytics().VoidRelicMissionStart(description.name, int32_t(currentMissionIndex),
                                               int32_t(selectedDifficulty));
    SingleMissionDescription const& mission = selectedMission->description;
    // The challenge data says which mission and difficulty are flown, which dialogues follow a win
    // or a loss, and the record so far. The record is read at level difficulty + 1, as in
    // SetDominationText.
    ExpansionChallengeMissionDescription challenge;
    challenge.expansion = ExpansionsSettings::VoidRelics;
    challenge.missionIndex = currentMissionIndex;
    challenge.difficulty = selectedDifficulty;
    challenge.winDialogue = challengedetails::atDifficulty(mission.winDialogues, selectedDifficulty);
    challenge.loseDialogue = mission.GetLooseDialog(selectedDifficulty);
    challenge.domination = mission.GetDomination(int(selectedDifficulty) + 1);
    // Attached before RunMission, which is given the finished description.
    description.SetSingleplayerChallengeMission(challenge);
    game->RunMission(description);
}

void SingleChallengeScene::GoBack()
{
    using namespace challengedetails;
    // With both counts equal again, opening another mission does not repeat the star animations.
    // This comes before the early return, so it happens even when no panel is open.
    detailedStarsBefore = 0;
    detailedStarsAfter = 0;
    TEV::Component* root = GetRoot();
    if (!detailsShown || !root)
        return;
    if (picturePreview)
        picturePreview->RemoveFromParent();
    picturePreview = nullptr;
    float const w = root->GetWidth();
    float const d = animationDuration;
    if (planetCopy) {
        TEV::Area& copy = *planetCopy;
        tween(copy, true, 0.0f, d, kPanelQuadOut, [&] {
            copy.SetPosition(planetHome.x, planetHome.y);
            setScale(copy, 1.0f);
        });
        copy.SetAnimationStoppedCallback(planetAnimationStopped, nullptr);
        // If the copy is not moving, no callback would arrive, so it is called by hand. Otherwise
        // the real planet would stay hidden.
        if (!copy.IsTimelinePlaying())
            PlanetAnimationStoppedCallback();
    }
    if (scrollArea)
        tween(*scrollArea, true, 0.0f, d, kPanelLinear, [&] {
            scrollArea->SetPosition(0.0f, scrollArea->GetY());
            setAlpha(*scrollArea, 255);
        });
    if (backArrow)
        tween(*backArrow, true, 0.0f, d, kPanelLinear, [&] {
            backArrow->SetPosition(w + 50.0f, backArrow->GetY());
            setAlpha(*backArrow, 0);
        });
    if (detailsContainer) {
        tween(*detailsContainer, true, 0.0f, d, kPanelLinear, [&] {
            detailsContainer->SetPosition(w, detailsContainer->GetY());
            setAlpha(*detailsContainer, 0);
        });
        // The container takes itself off the scene once it has slid out to the right.
        detailsContainer->SetAnimationAutoRemoveCallback();
    }
    if (background) {
        tween(*background, true, 0.0f, d, kPanelLinear, [&] { background->SetPosition(0.0f, background->GetY()); });
        // The background's slide decides when the map is free again: its end clears detailsShown,
        // so until then ShowMissionDetails refuses to open another panel.
        background->SetAnimationStoppedCallback(
            fastdelegate::MakeDelegate(this, &SingleChallengeScene::OnGoBackAnimationFinished), nullptr);
    }
    // Without a slide to wait for, the map must not stay blocked.
    if (!background || !background->IsTimelinePlaying())
        OnGoBackAnimationFinished();
    if (paralax && scrollArea) {
        float x = 0.0f, y = 0.0f;
        scrollArea->GetCurrentCanvasPos(x, y);
        paralax->SetStarsPosition(CIwFVec2(x, y), true, d);
    }
}

void SingleChallengeScene::PlanetAnimationStoppedCallback()
{
    // The real planet is shown before the copy is removed, so the planet does not vanish for a
    // moment. The copy has reached planetHome by then and lies over it.
    if (selectedMission && selectedMission->planet)
        selectedMission->planet->SetVisible(true);
    if (planetCopy)
        planetCopy->RemoveFromParent();
    planetCopy = nullptr;
}

void SingleChallengeScene::OnGoBackAnimationFinished()
{
    detailsShown = false;
    // Has to come before PlayUnlockAnimation, which may block the map again for its own duration.
    // In the reverse order the map would be free while the planet is still being revealed.
    EnableScroll();
    PlayUnlockAnimation();
}

void SingleChallengeScene::ShowCurrentMissionDetails(bool animated)
{
    if (!detailsContainer)
        return;
    // HideCurrentMissionDetails leaves the container invisible at its end, so raising the alpha
    // alone would show nothing.
    detailsContainer->SetVisible(true);
    challengedetails::tween(*detailsContainer, animated, 0.0f, TEV::Component::ANIM_DURATION,
                            challengedetails::kPanelLinear,
                            [this] { challengedetails::setAlpha(*detailsContainer, 255); });
}

void SingleChallengeScene::HideCurrentMissionDetails()
{
    if (!detailsContainer)
        return;
    challengedetails::tween(*detailsContainer, true, 0.0f, 0.2f, challengedetails::kPanelLinear,
                            [this] { challengedetails::setAlpha(*detailsContainer, 0); });
    // The container is made invisible only after the fade, in DialogHideAnimationStoppedCallback;
    // doing it at once would cut the fade off.
    detailsContainer->SetAnimationStoppedCallback(dialogHideAnimationStopped, nullptr);
}

Kiln::String SingleChallengeScene::GetExtraSaveFile()
{
    Kiln::String const folder =
        ExpansionsSettings::CreateInstance()->GetExpansionSaveDirPath(ExpansionsSettings::VoidRelics);
    return folder.isEmpty() ? folder : folder + Kiln::String(kExtraSaveFile);
}

bool SingleChallengeScene::IsImageInfoTableSeen(const Kiln::String& table)
{
    Kiln::String const path = GetExtraSaveFile();
    // Without a folder or a file nothing counts as seen. The file is read on each call, so an
    // entry written by SetImageInfoTableAsSeen takes effect without any cached state.
    if (path.isEmpty() || !Kiln::File::fileExists(path.c_str()))
        return false;
    Ptr<Kiln::Config> seen = Kiln::Config::LoadFromYaml(path.c_str());
    return seen && seen->IsMap() && seen->HasScalar(table.c_str()) && (*seen)[table.c_str()].AsBool();
}

void SingleChallengeScene::SetImageInfoTableAsSeen(const Kiln::String& table)
{
    // Seeing any table also marks the first one. The inner call gets that very name, so it does
    // not call itself again.
    if (table != kFirstInfoTable)
        SetImageInfoTableAsSeen(Kiln::String(kFirstInfoTable));
    Kiln::String const path = GetExtraSaveFile();
    if (path.isEmpty() || table.isEmpty())
        return;
    // The existing map is loaded first so that the entries of other tables survive the save; only
    // an unreadable file is replaced by an empty map.
    Ptr<Kiln::Config> seen =
        Kiln::File::fileExists(path.c_str()) ? Kiln::Config::LoadFromYaml(path.c_str()) : Ptr<Kiln::Config>();
    if (!seen || !seen->IsMap()) {
        if (Kiln::File::fileExists(path.c_str()))
            S3E_TRACE("GAME", "Picture tables file %s is unreadable: it starts over", path.c_str());
        seen = new Kiln::ConfigMapping;
    }
    seen->AsMapping()->Add(table.c_str(), new Kiln::ConfigScalar(true));
    if (!seen->SaveAsYamlFile(path.c_str()))
        S3E_TRACE("GAME", "Picture tables file %s could not be written", path.c_str());
}

bool SingleChallengeScene::IsAnyImageInfoTableSeen()
{
    // Asking for the first table is enough, because SetImageInfoTableAsSeen marks it along with
    // whichever table is seen.
    return IsImageInfoTableSeen(Kiln::String(kFirstInfoTable));
}

void SingleChallengeScene::SetFirstImageInfoTableAsSeen()
{
    SetImageInfoTableAsSeen(Kiln::String(kFirstInfoTable));
}

}  // namespace KQ
