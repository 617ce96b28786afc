/*
 * Builds the sound options as an overlay on the scene's root: a dim layer with a window inside it,
 * hidden until SetSoundOptionsSceneActive fades them in. loadResources has to run first, since the
 * handlers work on the widgets it creates. ProcessGesture compares the sender of each gesture with
 * those widgets and passes it on to the volume, speed, layout or closing code. The stored options
 * stay the reference: a volume is heard during a drag but saved when the touch ends, and each
 * opening reads volumes and window mode back from the store.
 */
#include "KQSoundOptionsScene.h"

#include "KQFlightScene.h"
#include "KQFlightSceneStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMainMenuScene.h"
#include "KQProfile.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVBugReportWindow.h"
#include "TEV/TEVComponentsLoader.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUICheckBox.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnCamera.h"
#include "Kiln/KilnMusicManager.h"
#include "Kiln/KilnOptions.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnSoundSystem.h"

#include "s3eWindow.h"

#include <algorithm>

namespace KQ {

KILN_DEFINE_CLASS_NAME(SoundOptionsScene, "SoundOptionsScene");

namespace {

const CIwColour kCaptionBlue{0, 204, 255, 255};
constexpr float kWindowWidth = 1150.0f;
constexpr float kWindowHeight = 950.0f;
constexpr float kDesktopWindowHeight = 1750.0f;
// The full-screen row a desktop window adds under the music slider.
constexpr float kWindowModeRow = 110.0f;
// How long a new window mode stays without the player's "keep".
constexpr float kWindowModeTrialSeconds = 12.0f;
constexpr float kTrackWidth = 715.0f;
constexpr float kTrackHeight = 40.0f;
// The label size the desktop rows grow from.
constexpr int kBaseFontSize = 30;

// Used for the dim layer and the window. ProcessGesture gives a meaning only to gestures sent by
// the dim layer; those sent by the window itself go on to the base scene.
void acceptEverything(TEV::Component& c)
{
    c.SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    c.SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME);
    c.SetAcceptingEvent(Kiln::SwipeGestureEvent::CLASS_NAME);
    c.SetAcceptingEvent(Kiln::TouchGestureEvent::CLASS_NAME);
}

// Without a game or its options the volume reads as 0.5, which puts the slider in the middle.
float storedSoundVolume()
{
    Game* game = GetZUDeze();
    Kiln::Options* options = game ? game->GetOptions() : nullptr;
    return options ? options->GetSoundVolume() : 0.5f;
}

float storedMusicVolume()
{
    Game* game = GetZUDeze();
    Kiln::Options* options = game ? game->GetOptions() : nullptr;
    return options ? options->GetMusicVolume() : 0.5f;
}

// Full screen is the answer both when there are no options and when the key was not stored yet.
bool storedFullscreen()
{
    Game* game = GetZUDeze();
    Kiln::Options* options = game ? game->GetOptions() : nullptr;
    return !options || options->GetBool("fullscreen", true);
}

// Null without a game, without an active profile, or when the profile is of another class, so
// callers have to test the result.
Profile* activeProfile()
{
    Game* game = GetZUDeze();
    return game ? dynamic_cast<Profile*>(game->GetActiveProfile().Get()) : nullptr;
}

bool mainMenuIsCurrent()
{
    Game* game = GetZUDeze();
    Ptr<Kiln::BaseScene> const current = game ? game->getCurrentScene() : nullptr;
    return current && current->Is(MainMenuScene::CLASS_NAME);
}

// Start, move and end of a touch are accepted. For any other gesture the answer is false and x, y
// and ended stay as the caller set them.
bool isTouch(const Kiln::GestureEvent* event, float& x, float& y, bool& ended)
{
    if (auto const* start = dynamic_cast<const Kiln::TouchStartGestureEvent*>(event)) {
        x = start->x;
        y = start->y;
        ended = false;
        return true;
    }
    if (auto const* move = dynamic_cast<const Kiln::TouchMoveGestureEvent*>(event)) {
        x = move->x;
        y = move->y;
        ended = false;
        return true;
    }
    if (auto const* end = dynamic_cast<const Kiln::TouchEndGestureEvent*>(event)) {
        x = end->x;
        y = end->y;
        ended = true;
        return true;
    }
    return false;
}

// The slider itself cannot reach 0, as its progress stops at 0.001. Values up to kSilence are
// therefore made exactly 0 here; without this the test for zero in onMusicTouch would not hold and
// the music would play on.
float audible(float value)
{
    return value > SoundOptionsScene::kSilence ? value : 0.0f;
}

}  // namespace

// In a window of a desktop (not on a phone's screen) the player may choose full screen.
SoundOptionsScene::SoundOptionsScene() : windowModeBox(s3eGetSDLWindow() != nullptr) {}

SoundOptionsScene::~SoundOptionsScene() = default;

Kiln::String SoundOptionsScene::text(const char* key) const
{
    // Without the table the keys stand in for the texts.
    return strings ? strings->Msg(Kiln::String(key)) : Kiln::String(key);
}

Ptr<TEV::BMLabel> SoundOptionsScene::addLabel(const char* key, float x, float y, float w, float h)
{
    Ptr<TEV::BMLabel> label = new TEV::BMLabel("#roboto", x, y, w, h, text(key).c_str(), false);
    label->SetColor(kCaptionBlue);
    label->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
    // With the text at the bottom, the end of the box decides the gap to the track: the sound
    // label ends at 180 + 150 = 330, and its track, centred on 400 and 40 high, begins at 380.
    label->SetVAlign(Kiln::TextStyle::VALIGN_BOTTOM);
    label->SetFontSize2Scale(40);
    window->Add(Ptr<TEV::Component>(label.Get()));
    label->SetTextAutoresizing(true);
    return label;
}

Ptr<TEV::Area> SoundOptionsScene::addTrack(float y, Ptr<Slider>& slider)
{
    Ptr<TEV::Area> track = new TEV::Area("options/sliderBackground.png", TEV::Area::BG_IMAGE);
    track->hitMargin = {45.0f, 45.0f, 45.0f, 45.0f};
    track->SetPivot(0.5f, 0.5f);
    track->SetSize(kTrackWidth, kTrackHeight);
    // Touches are taken by the track and not by the slider in it, so ProcessGesture compares the
    // sender with the track.
    track->SetAcceptingEvent(Kiln::TouchGestureEvent::CLASS_NAME);
    window->Add(Ptr<TEV::Component>(track.Get()), window->GetWidth() * 0.5f, y);
    slider = new Slider;
    // The slider changes its width with the progress; a pivot at its left edge keeps that edge in
    // place while the fill grows to the right.
    slider->SetPivot(0.0f, 0.0f);
    track->Add(Ptr<TEV::Component>(slider.Get()), 5.0f, 6.0f);
    return track;
}

void SoundOptionsScene::loadResources()
{
    TEV::Scene::loadResources();
    TEV::Component* root = GetRoot();
    // Without a root nothing is built, and SetSoundOptionsSceneActive later stops at its own null
    // checks.
    if (!root)
        return;
    // Widgets of the overlay are no pieces of a running game: they take no component ids.
    TEV::RegistrationPause const noIds;
    Game* game = GetZUDeze();
    // Fetched before the first label is made, because text() falls back to the bare keys while the
    // table is null.
    strings = game ? game->GetStringManager(Kiln::String("gameStrings")) : nullptr;

    dimLayer = new TEV::Area("common/dark_layer.png", TEV::Area::BG_IMAGE);
    dimLayer->SetSize(root->GetWidth(), root->GetHeight());
    dimLayer->SetDrawLayer(6);
    dimLayer->SetAnimLayer(6);
    dimLayer->SetModelAlpha(0);
    dimLayer->SetVisible(false);
    acceptEverything(*dimLayer);
    root->Add(Ptr<TEV::Component>(dimLayer.Get()), -2.0f, -2.0f);

    // Centred on the screen: on the phone's canvas that is (768, 1024), and a wider window
    // keeps it in the middle too.
    window = new TEV::Area("Profile/window_layout.png", TEV::Area::BG_IMAGE);
    window->SetPivot(0.5f, 0.5f);
    // Only the smaller layout needs this extra row, which raises the window from 950 to 1060. The
    // desktop layout has its own place for the box and adds it in buildDesktopRows.
    const bool windowModeRow = !desktopLayout && windowModeBox;
    window->SetSize(kWindowWidth,
                    desktopLayout ? kDesktopWindowHeight : kWindowHeight + (windowModeRow ? kWindowModeRow : 0.0f));
    // Transparent and at a tenth of its size, the state in which closing leaves the window, so the
    // first opening looks like the later ones.
    window->SetModelAlpha(0);
    window->SetScaleXY(0.1f, 0.1f);
    acceptEverything(*window);
    dimLayer->Add(Ptr<TEV::Component>(window.Get()), root->GetWidth() * 0.5f, root->GetHeight() * 0.5f);
    const float middle = window->GetWidth() * 0.5f;

    title = new TEV::BMLabel("fonts/amorpheus.fnt", middle - 400.0f, 150.0f, 800.0f, 100.0f,
                             text("sound_options").c_str(), false);
    title->SetFontSize2Scale(70);
    title->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    title->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    title->SetColor(255, 220, 0, 255);
    window->Add(Ptr<TEV::Component>(title.Get()));

    // Each label ends well above its track: the knob, grown to a finger's size on a small
    // window, stands out of the track above and below.
    soundLabel = addLabel("sound_vol", 220.0f, 180.0f, 600.0f, 150.0f);
    soundTrack = addTrack(400.0f, soundSlider);
    soundSlider->SetSliderProgressByFloat(storedSoundVolume());
    musicLabel = addLabel("music_vol", 220.0f, 380.0f, 600.0f, 150.0f);
    musicTrack = addTrack(600.0f, musicSlider);
    musicSlider->SetSliderProgressByFloat(storedMusicVolume());

    if (desktopLayout)
        buildDesktopRows();
    else if (windowModeRow)
        addFullscreenBox(musicTrack->GetY() + kWindowModeRow);

    bugReportButton = new TEV::UITextButton(text("show_bug_report_btn").c_str(),
                                            TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, "#roboto");
    bugReportButton->SetTextColor(255, 200, 0, 255);
    if (TEV::BMLabel* caption = bugReportButton->GetLabel())
        caption->SetFontSize2Scale(37);
    bugReportButton->SetPivot(0.5f, 0.5f);
    bugReportButton->SetSize(450.0f, 60.0f);
    // Depends on the box, so the box has to be added before this. With the music track at 600 and
    // the extra row, the box lies at 710, the bug button at 805 and OK at 900; without the row the
    // button lies at 685 and OK at 790.
    const float bugY = fullscreen ? fullscreen->GetY() + 95.0f : musicTrack->GetY() + 85.0f;
    window->Add(Ptr<TEV::Component>(bugReportButton.Get()), middle, bugY);
    bugReportButton->RegisterListener(TEV::UIButtonEvent::CLASS_NAME, this);

    okButton = new TEV::Area("common/button.png", TEV::Area::BG_IMAGE);
    okButton->SetPivot(0.5f, 0.5f);
    okButton->SetSize(500.0f, 130.0f);
    okButton->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    window->Add(
        Ptr<TEV::Component>(okButton.Get()), middle,
        desktopLayout ? window->GetHeight() - 65.0f - 160.0f : 790.0f + (windowModeRow ? kWindowModeRow : 0.0f));
    okLabel = new TEV::BMLabel("#roboto", 0.0f, 0.0f, okButton->GetWidth() - 10.0f, okButton->GetHeight() - 10.0f,
                               text("ok").c_str(), false);
    okLabel->SetColor(kCaptionBlue);
    okLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    okLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    okLabel->SetFontSize2Scale(40);
    okButton->Add(Ptr<TEV::Component>(okLabel.Get()), 5.0f, 5.0f);
    okLabel->SetTextAutoresizing(true);
}

// Rearranges the title, labels and tracks that loadResources has already made, then adds the speed
// slider, the two layout pictures and the full-screen box below them. Most positions derive from
// the row above, so moving the speed track shifts the rows beneath it.
void SoundOptionsScene::buildDesktopRows()
{
    const int base = kBaseFontSize;
    const float middle = window->GetWidth() * 0.5f;
    title->SetText(text("settings"), Kiln::TEXT_MODE_PLAIN);
    title->SetFontSize2Scale(base + 43);
    for (TEV::BMLabel* label : {soundLabel.Get(), musicLabel.Get()}) {
        label->SetFontSize2Scale(base + 18);
        label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    }
    // Centred by hand from the label's width: 600 in a window of 1150 gives x = 575 - 300 = 275.
    soundLabel->SetPosition(middle - soundLabel->GetWidth() * 0.5f, 210.0f);
    soundTrack->SetPosition(middle, 390.0f);
    musicLabel->SetPosition(middle - musicLabel->GetWidth() * 0.5f, 400.0f);
    musicTrack->SetPosition(middle, 580.0f);

    speedUpLabel = addLabel("flight_animation_speed_up", 220.0f, 590.0f, 600.0f, 150.0f);
    speedUpLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    speedUpLabel->SetFontSize2Scale(base);
    speedUpLabel->SetPosition(middle - speedUpLabel->GetWidth() * 0.5f, 590.0f);
    speedUpTrack = addTrack(770.0f, speedUpSlider);
    speedUpSlider->SetSliderInterval(0.5f, 4.0f);
    Profile* profile = activeProfile();
    const float speed = profile ? profile->GetFlightSpeedUpValue() : 1.0f;
    // The inverse of Slider::GetValue for the interval 0.5 to 4: a speed of 1 gives 0.5 / 3.5,
    // about 0.14, and 2.25 gives 0.5. If the interval changes, both numbers here must change with
    // it.
    speedUpSlider->SetSliderProgressByFloat((speed - 0.5f) / 3.5f);

    // The middle of the layout caption, despite the name: 770 + 20 + 120 = 910. The caption is 150
    // high and so spans 835 to 985.
    const float layoutTop = speedUpTrack->GetY() + kTrackHeight * 0.5f + 120.0f;
    Ptr<TEV::BMLabel> layoutLabel = new TEV::BMLabel("#roboto", 0.0f, layoutTop - 75.0f, window->GetWidth(), 150.0f,
                                                     text("building_layout").c_str(), false);
    layoutLabel->SetColor(kCaptionBlue);
    layoutLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    layoutLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    layoutLabel->SetFontSize2Scale(base);
    window->Add(Ptr<TEV::Component>(layoutLabel.Get()));

    // 87.32877 is half the picture's height, so the pictures begin where the caption's box ends,
    // at 985.
    const float imageY = layoutTop + 75.0f + 87.32877f;
    for (bool left : {true, false}) {
        Ptr<TEV::Area> image = new TEV::Area("desktop/settings/shipBuildingLayout.png", TEV::Area::BG_IMAGE);
        image->SetPivot(0.5f, 0.5f);
        image->SetSize(300.0f, 174.65753f);
        // Both sides use one picture; the negative x scale mirrors it for the left.
        if (left)
            image->SetScaleXY(-1.0f, 1.0f);
        image->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
        window->Add(Ptr<TEV::Component>(image.Get()), middle + (left ? -190.0f : 190.0f), imageY);
        (left ? leftLayout : rightLayout) = image;
    }
    // Without a profile the right side is shown as chosen.
    const bool leftChosen = profile && profile->IsLeftSideShipBuildingLayout();
    leftLayout->SetModelAlpha(leftChosen ? 255 : 127);
    rightLayout->SetModelAlpha(leftChosen ? 127 : 255);

    addFullscreenBox(imageY + 174.65753f * 0.5f + 40.0f + 65.0f);
}

void SoundOptionsScene::addFullscreenBox(float y)
{
    fullscreen = new TEV::UICheckBox(text("fullscreen_checkbox").c_str(), TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW,
                                     "#roboto");
    if (TEV::BMLabel* caption = fullscreen->GetLabel())
        caption->SetFontSize2Scale(40);
    fullscreen->SetIcon(Kiln::String("common/checkbox.png"), Kiln::String("common/checkbox_checked.png"));
    fullscreen->SetPivot(0.5f, 0.5f);
    fullscreen->SetSize(450.0f, 80.0f);
    fullscreen->SetTextColor(kCaptionBlue);
    window->Add(Ptr<TEV::Component>(fullscreen.Get()), window->GetWidth() * 0.5f, y);
    fullscreen->SetChecked(storedFullscreen());
}

void SoundOptionsScene::applyWindowMode()
{
    Game* game = GetZUDeze();
    Kiln::Options* options = game ? game->GetOptions() : nullptr;
    // A box that agrees with the stored mode asks for nothing, so pressing OK after changing only
    // a volume starts no trial of a window mode.
    if (!fullscreen || !game || !options || fullscreen->IsChecked() == storedFullscreen())
        return;
    // The mode the box asks for, at the size last kept for it; kept only when the player
    // answers the game's question before the trial ends.
    const bool full = fullscreen->IsChecked();
    // Each mode has its own pair of size keys, and 0 is passed on when no size was stored for it.
    const int width = options->GetInt(full ? "f_wide" : "w_wide", 0);
    const int height = options->GetInt(full ? "f_height" : "w_height", 0);
    game->RequestWindowMode(full, width, height, kWindowModeTrialSeconds);
}

void SoundOptionsScene::SetSoundOptionsSceneActive(bool on)
{
    // Set even when the widgets are missing; OnBackButtonTapped relies on it to tell whether the
    // options are open.
    active = on;
    TEV::Component* root = GetRoot();
    if (!dimLayer || !window || !root)
        return;
    // Running animations are dropped first, so closing during the opening starts from a clear
    // state. The values set between BeginAnimation and AddAnimationKeyframe are the targets
    // reached after kShowSeconds.
    dimLayer->clearAnimations();
    dimLayer->BeginAnimation();
    dimLayer->SetVisible(on);
    dimLayer->SetModelAlpha(on ? 255 : 0);
    dimLayer->AddAnimationKeyframe(kShowSeconds, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    window->clearAnimations();
    if (on) {
        // ShowBugReportWindow hides the window, so opening has to make it visible again and not
        // only opaque.
        window->SetVisible(true);
        window->BeginAnimation();
        window->SetModelAlpha(255);
        // Small screens get a larger window, but its frame stays whole inside the screen,
        // nor (on a wide screen) is it taller than the screen.
        window->minRealWidth = 3.5f;
        // The smaller limit wins. On a root of 3554 by 2000 the 1150 by 950 window may be 3514
        // wide by the first, but 2000 x 0.95 x 1150 / 950 = 2300 by the second, which makes it
        // 1900 high.
        window->maxWidth =
            std::min(root->GetWidth() - 40.0f, root->GetHeight() * 0.95f * window->GetWidth() / window->GetHeight());
        // The desktop window has its full size on a root 3554 wide and scales with the width: 1777
        // gives half.
        const float scale = desktopLayout ? root->GetWidth() / 3554.0f : 1.0f;
        window->SetScaleXY(scale, scale);
        window->AddAnimationKeyframe(kShowSeconds, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
        // Read again on each opening, so a window mode that was tried but not kept does not linger
        // in the box.
        soundSlider->SetSliderProgressByFloat(storedSoundVolume());
        musicSlider->SetSliderProgressByFloat(storedMusicVolume());
        if (fullscreen)
            fullscreen->SetChecked(storedFullscreen());
        return;
    }
    // The minimum size set on opening is lifted before the window shrinks, as it would work
    // against the scale of a tenth.
    window->minRealWidth = -1.0f;
    window->minRealHeight = -1.0f;
    window->realSizeFactor = CIwFVec2(1.0f, 1.0f);
    window->BeginAnimation();
    window->SetModelAlpha(0);
    window->SetScaleXY(0.1f, 0.1f);
    window->AddAnimationKeyframe(kShowSeconds, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    Game* game = GetZUDeze();
    Ptr<Kiln::BaseScene> const current = game ? game->getCurrentScene() : nullptr;
    // A main menu below the options is refreshed on closing; any other scene is left alone.
    if (auto* menu = dynamic_cast<MainMenuScene*>(current.Get()))
        menu->UpdateData();
}

void SoundOptionsScene::ShowBugReportWindow()
{
    TEV::Component* root = GetRoot();
    if (!root)
        return;
    TEV::RegistrationPause const noIds;
    // A form from an earlier call is taken out of the root before its successor is added, so at
    // most one is attached.
    if (bugReport)
        bugReport->RemoveFromParent();
    bugReport = new TEV::BugReportWindow(new TEV::ComponentsLoader, strings.Get(),
                                         Kiln::String("ComponentsConf/bug_report_new.yaml"));
    bugReport->SetBackdrop(255, 255, 255, 0, true);
    bugReport->SetUnmovableAndCentered();
    // One layer above the dim layer's 6, so the form lies over the options.
    bugReport->SetDrawLayer(7);
    bugReport->SetAnimLayer(7);
    root->Add(Ptr<TEV::Component>(bugReport.Get()));
    bugReport->SetSize(1600.0f, 1350.0f);
    bugReport->Center();
    bugReport->OpenWindow(true);
    // The form takes the options' place until it closes: nothing of them shows through it.
    bugReport->RegisterListener(TEV::UIWindowCloseEvent::CLASS_NAME, this);
    // ProcessGesture shows the window again when the form's close event arrives.
    window->SetVisible(false);
}

void SoundOptionsScene::close(bool fromDimLayer)
{
    Game* game = GetZUDeze();
    // The volumes are reported only when the options were opened over a scene other than the main
    // menu. They come from the store, which the end of each drag has already updated.
    if (game && !mainMenuIsCurrent())
        game->GetAnalytics().PauseSoundAndMusicVolume(storedSoundVolume(), storedMusicVolume());
    SetSoundOptionsSceneActive(false);
    // OK applies a changed box; tapping beside the window leaves it and shows the stored
    // choice again.
    if (!fromDimLayer)
        applyWindowMode();
    else if (fullscreen)
        fullscreen->SetChecked(storedFullscreen());
}

// Turns the touch point from screen to world and then to slider coordinates, and sets the progress
// from it. The slider clamps the result, so a drag past either end of the track holds the knob at
// that end.
void SoundOptionsScene::follow(Slider& slider, const Kiln::GestureEvent* event)
{
    float x = 0.0f, y = 0.0f;
    bool ended = false;
    if (!isTouch(event, x, y, ended))
        return;
    TEV::Component* root = GetRoot();
    Kiln::Camera* camera = root ? root->GetCamera() : nullptr;
    // Without a camera the screen point is taken as the world point.
    CIwFVec3 world = camera ? camera->ScreenToWorldCoords(x, y, false) : CIwFVec3(x, y, 0.0f);
    world.z = 0.0f;
    const CIwFVec3 local = slider.GetModelPosCenter(world);
    slider.SetSliderProgressByLocalPosition(local.x, local.y);
}

void SoundOptionsScene::onSoundTouch(const Kiln::GestureEvent* event)
{
    follow(*soundSlider, event);
    // Read after follow, so it already contains this touch. The slider keeps its default interval
    // of 0 to 1, which makes the value equal to the progress.
    const float volume = audible(soundSlider->GetValue());
    if (event->Is(Kiln::TouchEndGestureEvent::CLASS_NAME))
        if (Game* game = GetZUDeze())
            game->SetAndSaveSoundVolume(volume);
    // Heard while dragging; stored only when the finger lifts.
    if (Kiln::SoundSystem* sound = Kiln::Singleton<Kiln::SoundSystem>::GetIfAny())
        sound->SetVolume(volume);
}

void SoundOptionsScene::onMusicTouch(const Kiln::GestureEvent* event)
{
    follow(*musicSlider, event);
    const float value = musicSlider->GetValue();
    const float volume = audible(value);
    Game* game = GetZUDeze();
    Kiln::MusicManager* music = game ? game->GetMusicManager() : nullptr;
    // Saved before the music manager is tested, so the choice is stored even when there is nothing
    // to play it.
    if (event->Is(Kiln::TouchEndGestureEvent::CLASS_NAME) && game)
        game->SetAndSaveMusicVolume(volume);
    if (!music)
        return;
    music->setVolume(volume);
    // Dragging down to silence stops the music, and dragging up again starts the current playlist.
    // The isPlaying test keeps each further move of the finger from starting it anew.
    if (volume > 0.0f && !music->isPlaying())
        music->PlayCurrentPlaylist();
    else if (volume == 0.0f)
        music->stop();
}

void SoundOptionsScene::onSpeedUpTouch(const Kiln::GestureEvent* event)
{
    follow(*speedUpSlider, event);
    // Unlike the volumes, the speed takes effect only when the touch ends; until then just the
    // knob moves.
    if (!event->Is(Kiln::TouchEndGestureEvent::CLASS_NAME))
        return;
    const float speed = speedUpSlider->GetValue();
    if (Profile* profile = activeProfile())
        profile->SetFlightSpeedUpValue(speed);
    Game* game = GetZUDeze();
    Ptr<Kiln::BaseScene> const current = game ? game->getCurrentScene() : nullptr;
    GameSession* session = GetZUDezeSession();
    // Outside a flight the new speed is only stored in the profile. In a flight it also reaches
    // the current state at once, provided that state has fast-forward enabled.
    if (!current || !current->Is(FlightScene::CLASS_NAME) || !session)
        return;
    // Only the pace of what is shown changes; no rule reads it.
    if (auto* state = dynamic_cast<FlightScene::VisualState*>(session->GetCurrentState()))
        if (state->FastForwardEnabled())
            state->SetTimeFactor(speed);
}

void SoundOptionsScene::chooseLayoutSide(bool left)
{
    // The chosen side is opaque and the other half transparent. Without a profile the pictures
    // still change, but the choice is stored nowhere.
    leftLayout->SetModelAlpha(left ? 255 : 127);
    rightLayout->SetModelAlpha(left ? 127 : 255);
    if (Profile* profile = activeProfile())
        profile->SetLeftSideShipBuildingLayout(left);
}

bool SoundOptionsScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    if (!event)
        return false;
    auto* from = dynamic_cast<TEV::Component*>(accepter);
    // The bug button and the form send their events through an accepter face, so they are compared
    // by that; the other widgets are compared as components.
    if (event->Is(TEV::UIButtonEvent::CLASS_NAME) && bugReportButton &&
        accepter == bugReportButton->GetAccepterFace()) {
        ShowBugReportWindow();
        return true;
    }
    if (event->Is(TEV::UIWindowCloseEvent::CLASS_NAME) && bugReport && accepter == bugReport->GetAccepterFace()) {
        window->SetVisible(true);
        return true;
    }
    if (from && (from == dimLayer.Get() || from == okButton.Get())) {
        // The flag separates leaving from accepting: the dim layer puts the box back, while OK
        // applies it.
        close(from == dimLayer.Get());
        return true;
    }
    if (from && event->Is(Kiln::TouchGestureEvent::CLASS_NAME)) {
        if (from == soundTrack.Get()) {
            onSoundTouch(event);
            return true;
        }
        if (from == musicTrack.Get()) {
            onMusicTouch(event);
            return true;
        }
        // The speed track exists only in the desktop layout, hence the null test.
        if (speedUpTrack && from == speedUpTrack.Get()) {
            onSpeedUpTouch(event);
            return true;
        }
    }
    // The two pictures are created together, so testing the left one covers both. After the choice
    // the tap still goes on to the base scene, unlike the gestures handled above.
    if (from && event->Is(Kiln::TapGestureEvent::CLASS_NAME) && leftLayout &&
        (from == leftLayout.Get() || from == rightLayout.Get()))
        chooseLayoutSide(from == leftLayout.Get());
    return TEV::Scene::ProcessGesture(accepter, event);
}

bool SoundOptionsScene::OnBackButtonTapped()
{
    if (!active)
        return false;
    // Back does not pass through close: no volumes are reported and no window mode is requested. A
    // changed box is put right at the next opening, which reads the stored mode.
    SetSoundOptionsSceneActive(false);
    return true;
}

}  // namespace KQ
