#include "KQSingleChallengeScene.h"

#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"
#include "KQExpansionsSettings.h"
#include "KQGame.h"
#include "KQIphoneXHelper.h"
#include "KQMainMenuScene.h"
#include "KQScriptVariablesDebugScene.h"
#include "KQSounds.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUICheckBox.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnMathConstants.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnUtils.h"

#include <cmath>
#include <sstream>

namespace KQ {

KILN_DEFINE_CLASS_NAME(SingleChallengeScene, "SingleChallengeScene");

namespace {

namespace challengemap {

constexpr const char* kMissionInfoFolder = "expansions/01_void_relics/config_files/missions/";
constexpr Kiln::AnimEaseType kLinear = Kiln::AnimEaseType(0);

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
    return component && accepter == static_cast<Kiln::GestureAccepter*>(component);
}

// The progress entry at index as a sequence of at least position + 1 values, or null.
Kiln::ConfigSequence* entryWith(Kiln::ConfigSequence& entries, size_t index, size_t position)
{
    if (index >= size_t(entries.GetSize()))
        return nullptr;
    Kiln::Config& entry = entries[int(index)];
    if (!entry.IsSeq() || size_t(entry.GetSize()) <= position)
        return nullptr;
    return entry.AsSequence();
}

// Loads the progress, lets change alter it and saves it; nothing when it cannot be loaded.
template <typename Change>
void rewriteProgress(Change change)
{
    Ptr<Kiln::Config> progress = ExpansionChallengesDescription::LoadProgress();
    if (!progress || !progress->IsSeq()) {
        S3E_TRACE("GAME", "Challenge progress could not be loaded: the map leaves it unchanged");
        return;
    }
    change(*progress->AsSequence());
    Kiln::String const path = ExpansionChallengesDescription::GetProgressFilePath();
    if (!progress->SaveAsYamlFile(path.c_str()))
        S3E_TRACE("GAME", "Challenge progress %s could not be written", path.c_str());
}

}  // namespace challengemap

}  // namespace

SingleChallengeScene::SingleChallengeScene() = default;

SingleChallengeScene::~SingleChallengeScene() = default;

void SingleChallengeScene::SetDetailedMissinIndex(uint64_t index, uint64_t starsBefore, uint64_t starsAfter)
{
    detailedMission = true;
    detailedMissionIndex = index;
    detailedStarsBefore = starsBefore;
    detailedStarsAfter = starsAfter;
}

void SingleChallengeScene::ShowMissionDetails(size_t index)
{
    // The details panel of the mission comes with its own work; the map already marks it as
    // the one shown.
    if (index < missionPlanets.size())
        currentMissionIndex = unsigned(index);
    if (index < missionList.GetMissions().size())
        ExpansionChallengesDescription::EarnProgressAchievements(missionList.GetMissions()[index]);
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
        float const scale = w * 1.05f / background->GetWidth();
        background->SetScaleXY(scale, scale);
    }
    challengemap::setLayers(*background, 0);
    backgroundOffset = -0.05f * h;
    root->Add(Ptr<TEV::Component>(background.Get()), 0.0f, backgroundOffset);

    scrollArea = new TEV::UIScrollArea;
    scrollArea->SetSize(w, h);
    scrollArea->SetCanvasSize(w, 2.0f * h);
    scrollArea->RegisterListener(TEV::UIOnScrollMoveEvent::CLASS_NAME, this);
    root->Add(Ptr<TEV::Component>(scrollArea.Get()));
    scrollArea->SetHorizontalScroll(false);

    alterEgo = new TEV::Area("campaign/alterEgo.png", TEV::Area::BG_IMAGE);
    alterEgo->SetSize(200.0f, 200.0f);
    alterEgo->SetPivot(0.5f, 0.5f);
    alterEgo->SetAngle(Kiln::kPi);
    scrollArea->Add(Ptr<TEV::Component>(alterEgo.Get()));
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
        if (pauseScene)
            game->RemoveScene(pauseScene.Get(), true);
        pauseScene = new PauseScene(PauseScene::KIND_CHALLENGE_MAP);
        game->AddScene(pauseScene.Get());
    }
    CreateCloseButton();
    CreateMissionButtons();

    float const contentHeight = scrollArea->GetCanvasSize().y;
    paralax = new ChallengesParalax;
    paralax->SetIgnoreInput(true);
    paralax->SetSize(w * (1.0f + kParallaxShare), h + (h + contentHeight) * kParallaxShare);
    root->Add(Ptr<TEV::Component>(paralax.Get()), 0.0f, -h * kParallaxShare);
    paralax->CreateStars();

    scrollArea->ScrollTo(0.0f, GetLastScrollValue(), 0.0f, challengemap::kLinear);
    if (showNewUnlockedAnimation) {
        if (detailedMissionIndex + 2 < missionList.GetMissions().size())
            SetScrollToNewUnlockedStation();
        else
            scrollArea->ScrollTo(0.0f, -contentHeight, 0.0f, challengemap::kLinear);
    }
    if (detailedMission) {
        ShowMissionDetails(size_t(detailedMissionIndex));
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
    if (pivot.x == 0.5f && pivot.y == 0.5f)
        closeButton->SetPivot(0.5f, 0.5f);
    else
        closeButton->SetPivot(0.0f, 0.0f);
    closeButton->SetPosition(menu.GetX(), menu.GetY());
    closeButton->SetPressedTextureAndColor(Kiln::String("common//close_frame.png"), 50, 50, 50, 255);
    closeButton->RegisterListener(TEV::UIButtonEvent::CLASS_NAME, this);
    GetRoot()->Add(Ptr<TEV::Component>(closeButton.Get()));
    menu.SetPosition(menu.GetX() - (menu.GetWidth() * menu.GetScaleX() + 7.5f), menu.GetY());
    if (TEV::Area* counter = pauseScene->gamesCounter.Get()) {
        float const menuRight = menu.GetX() + menu.GetWidth() * menu.GetScaleX() * (1.0f - menu.GetPivot().x);
        float const menuTop = menu.GetY() - menu.GetHeight() * menu.GetScaleY() * menu.GetPivot().y;
        counter->SetPosition(menuRight - counter->GetWidth() * counter->GetScaleX() / 1.5f, menuTop);
    }
}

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
            if (alpha < 51)
                break;
            alpha -= 50;
            allUnlocked = false;
        }
        bool const revealing = showNewUnlockedAnimation && description.isNew;
        Ptr<SingleMissionComponent> planet = new SingleMissionComponent(description, revealing);
        missionPlanets.push_back(planet);
        if (planet->namePlate)
            planet->namePlate->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
        scrollArea->Add(Ptr<TEV::Component>(planet.Get()));
        challengemap::setLayers(*planet, 2);
        planet->SetPosition((w - planet->GetScaledWidth()) * 0.5f, y0 + float(shown) * kPlanetSpacing);
        planet->modelValues.colour.a = uint8_t(alpha);
        if (shown > 0) {
            Ptr<TEV::Area> line = new TEV::Area("campaign/campaignMap/flight_line_g.png", TEV::Area::BG_IMAGE);
            line->SetSize(30.0f, 600.0f);
            // Under the planets it joins.
            challengemap::setLayers(*line, 1);
            int const lineAlpha = revealing ? alpha - 50 : alpha;
            line->modelValues.colour = CIwColour{128, 255, 0, uint8_t(lineAlpha < 0 ? 0 : lineAlpha)};
            scrollArea->Add(Ptr<TEV::Component>(line.Get()));
            line->SetPosition((w - 30.0f) * 0.5f, y0 + 200.0f + float(shown - 1) * kPlanetSpacing);
            planet->flightLine = line;
            flightLines.push_back(line);
        }
        ++shown;
    }
    float canvasHeight = y0 + float(shown) * kPlanetSpacing;
    if (allUnlocked && shown == missions.size() && shown > 0) {
        footer = new TEV::Area("common/window_mission_header03.png", TEV::Area::BG_IMAGE);
        footer->SetSize(900.0f, 320.0f);
        scrollArea->Add(Ptr<TEV::Component>(footer.Get()));
        // Hung below the chain's end, so that it leaves the last name plate free.
        footer->SetPosition((w - 900.0f) * 0.5f, canvasHeight);
        Game* game = GetZUDeze();
        Ptr<TEV::StringManager> strings = game ? game->GetStringManager(Kiln::String("voidrelicsStrings")) : nullptr;
        Kiln::String text = strings ? strings->Msg(Kiln::String("total_domination")) : Kiln::String("total_domination");
        text = text + Kiln::String::Format(" %d", CalcTotalDomination());
        Ptr<TEV::BMLabel> label = new TEV::BMLabel("#roboto", 0.0f, 0.0f, 750.0f, 150.0f, text.c_str(), false);
        label->SetColor(235, 165, 43, 255);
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
        canvasHeight += kFooterHeight;
    }
    scrollArea->SetCanvasSize(w, canvasHeight);
    scrollArea->SetHorizontalScroll(false);
}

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
    return folder.isEmpty() ? folder : folder + Kiln::String(kScrollFile);
}

float SingleChallengeScene::GetLastScrollValue()
{
    Kiln::String const path = GetScrollFilePath();
    if (path.isEmpty())
        return 0.0f;
    if (!Kiln::File::fileExists(path.c_str())) {
        std::stringstream zero;
        zero << 0;
        Kiln::Utils::SaveStreamToFile(zero, path.c_str(), "wb");
        return 0.0f;
    }
    std::stringstream stored = Kiln::Utils::LoadStreamFromFile(path.c_str(), "rb");
    float value = 0.0f;
    stored >> value;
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
    out << scrollArea->GetCanvas()->GetY();
    Kiln::Utils::SaveStreamToFile(out, path.c_str(), "wb");
}

void SingleChallengeScene::SetScrollToNewUnlockedStation()
{
    if (!scrollArea || !GetRoot())
        return;
    for (Ptr<SingleMissionComponent> const& planet : missionPlanets)
        if (planet->description.isNew) {
            scrollArea->ScrollTo(0.0f, GetRoot()->GetHeight() * 0.5f - planet->GetY(), 0.0f, challengemap::kLinear);
            return;
        }
}

void SingleChallengeScene::PlayUnlockAnimation()
{
    if (!showNewUnlockedAnimation)
        return;
    for (Ptr<SingleMissionComponent> const& planet : missionPlanets) {
        if (!planet->description.isNew)
            continue;
        DisableScroll();
        planet->unlockFinished =
            fastdelegate::MakeDelegate(this, &SingleChallengeScene::OnUnlockNewMissionAnimationFinished);
        planet->StartUnlockAnimation();
        showNewUnlockedAnimation = false;
        UnsaveShowUnlockAnimationMissionState();
        return;
    }
}

void SingleChallengeScene::OnUnlockNewMissionAnimationFinished()
{
    EnableScroll();
}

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
    if (index >= missionList.GetMissions().size())
        return;
    challengemap::rewriteProgress([index](Kiln::ConfigSequence& entries) {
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
    if (background)
        background->SetPosition(kBackgroundDrift * x, backgroundOffset + kBackgroundDrift * y);
}

bool SingleChallengeScene::update(float dt)
{
    runDialogNextUpdate = false;
    TEV::Scene::update(dt);
    return true;
}

void SingleChallengeScene::releaseResources()
{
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
    if (event->Is(Kiln::TapGestureEvent::CLASS_NAME)) {
        for (size_t i = 0; i < missionPlanets.size(); ++i) {
            if (!challengemap::isAccepter(accepter, missionPlanets[i]->namePlate.Get()))
                continue;
            challengemap::buttonSound();
            SaveActualMissionState(i);
            currentMissionIndex = unsigned(i);
            return true;
        }
    } else if (event->Is(TEV::UICheckBoxEvent::CLASS_NAME)) {
        // The details panel's star buttons come with the panel.
    } else if (event->Is(TEV::UIButtonEvent::CLASS_NAME)) {
        if (challengemap::isAccepter(accepter, debugButton.Get())) {
            openScriptDebugScene();
            return true;
        }
        if (challengemap::isAccepter(accepter, closeButton.Get())) {
            challengemap::buttonSound();
            Close();
            return true;
        }
    } else if (event->Is(TEV::UIOnScrollMoveEvent::CLASS_NAME)) {
        MoveBackground();
    }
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

bool SingleChallengeScene::OnBackButtonTapped()
{
    if (detailsShown) {
        // Closing the details panel: the panel's own work brings its animation.
        detailsShown = false;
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
