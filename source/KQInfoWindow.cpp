/*
 * Shows rules pages in a window that folds to a small frame and opens over the whole screen. The
 * current page's name comes from a list shared by all windows and is looked up first among the
 * built-in pages, then among the mission pages AddScreens laid out beforehand. CreateInfoWindow
 * rebuilds the text container from it, and CreateBgImage then draws a frame to fit. Show and Hide
 * switch between the two sizes and stop and restart the scene, the session and a tutorial's script
 * along with them. InfoWindow is the scene that hosts one such component and passes calls on to it
 * while it exists.
 */
#include "KQInfoWindow.h"

#include "KQBuildPointsBelt.h"
#include "KQBuildPointsRules.h"
#include "KQCampaignScriptHandler.h"
#include "KQFlightScene.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQIphoneXHelper.h"
#include "KQMissionHandler.h"
#include "KQMissionDescription.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipBuildSceneReal.h"
#include "KQShipBuildSceneTurn.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnTextSimple.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/KilnVirtualScreen.h"

#include "IwDebug.h"
#include "s3eOSExec.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

namespace KQ {

// Made the current group while loadResources builds the window and removed as a whole in
// releaseResources.
const Kiln::ResourceGroup RG_INFOWINDOW("kq-infowindow");

// Static, so a page added or a list cleared through one window is seen by the others, while the
// index into it belongs to each window. An index can therefore outlive the list it was made for;
// Show and GoToPrev bring it back into range.
std::vector<Kiln::String> InfoWindowComponent::_infoWindowsList;

namespace {

// The show animation's length and the pause after it, the hide animation's length, in ms.
constexpr float kShowMs = 600.0f;
// Both times are counted down in Update, apart from the component's own animation. While the first
// runs, taps turn no page and Hide is refused; while the second runs, the window cannot be opened
// by a tap or by name.
constexpr float kHideMs = 400.0f;
constexpr float kFrameScale = 0.85f;
constexpr float kTopWidth = 1278.0f;
constexpr float kTopHeight = 481.2f;
// The bottom piece is 109.2 wider than the other two; CreateBgImage shifts those right by that
// much so that the right edges meet.
constexpr float kBottomWidth = 1387.2f;
constexpr float kBottomHeight = 962.4f;

struct TextStyle {
    const char* font;
    uint8_t r, g, b;
    int size;
    Kiln::TextStyle::HorizontalAlign align;
};

// Indexed by the STYLE_ constants, so the rows must keep their order. A style outside the table is
// not an error: CreateText gives it a plain centred font.
const TextStyle kTextStyles[] = {
    {"fonts/amorpheus.fnt", 255, 203, 5, 100, Kiln::TextStyle::HALIGN_CENTER},
    {"#roboto", 255, 255, 255, 50, Kiln::TextStyle::HALIGN_CENTER},
    {"#roboto", 0, 211, 255, 40, Kiln::TextStyle::HALIGN_CENTER},
    {"#roboto", 0, 211, 255, 40, Kiln::TextStyle::HALIGN_RIGHT},
    {"#roboto", 0, 211, 255, 30, Kiln::TextStyle::HALIGN_CENTER},
    {"#roboto", 0, 211, 255, 40, Kiln::TextStyle::HALIGN_LEFT},
    {"#roboto_italic", 40, 160, 190, 40, Kiln::TextStyle::HALIGN_CENTER},
    {"#roboto_italic", 40, 160, 190, 40, Kiln::TextStyle::HALIGN_LEFT},
    {"#roboto_italic", 0, 211, 255, 35, Kiln::TextStyle::HALIGN_CENTER},
    {"#roboto", 255, 255, 255, 50, Kiln::TextStyle::HALIGN_LEFT},
    {"#roboto", 0, 211, 255, 40, Kiln::TextStyle::HALIGN_LEFT},
    {"fonts/amorpheus.fnt", 214, 64, 200, 70, Kiln::TextStyle::HALIGN_LEFT},
};

// Leaves 0 by 0 when there is no game or screen. Callers that compare width with height then take
// the portrait branch.
void screenSize(float& width, float& height)
{
    width = height = 0.0f;
    Game* game = GetZUDeze();
    if (Kiln::VirtualScreen const* screen = game ? game->GetVirtualScreen() : nullptr) {
        width = std::trunc(screen->GetVirtualWidth());
        height = std::trunc(screen->GetVirtualHeight());
    }
}

void setMargins(TEV::Component* c, float left, float top, float right, float bottom)
{
    c->hitMargin.left = left;
    c->hitMargin.top = top;
    c->hitMargin.right = right;
    c->hitMargin.bottom = bottom;
}

// Returns null when the helper made no button, so callers test the result before they set margins
// or visibility.
Ptr<TEV::Button> makeImageButton(TEV::Component* parent, int id, const char* image, float x, float y, float w, float h,
                                 int layer)
{
    Ptr<TEV::Button> button;
    TEV::ButtonUtils::CreateButtonHelper(parent, button, id, image, x, y, false, nullptr);
    if (!button)
        return button;
    button->SetSize(w, h);
    button->SetLayersToAll(layer);
    return button;
}

// The laid-out height of the label's text, 0 without a label or a text object. The callers run
// CheckMinimalRealHeight first and only then read the height here.
float infoTextHeight(TEV::BMLabel* label)
{
    return label && label->GetTextObject() ? label->GetTextObject()->GetTextHeight() : 0.0f;
}

// Null when there is no game; AddDefaultMultiplayerScreens then makes no pages.
Ptr<TEV::StringManager> missionTexts()
{
    Game* game = GetZUDeze();
    return game ? game->GetStringManager(Kiln::String("multiplayermissionStrings")) : Ptr<TEV::StringManager>();
}

}  // namespace

// The cursor and the page a mission's pages are being laid out on.
struct InfoWindowComponent::MissionLayout {
    Kiln::String mission;
    Ptr<TEV::StringManager> texts;
    Ptr<TEV::Area> page;
    // Pages finished so far, and also the suffix of the next page's name: a mission "M" gets "M0",
    // then "M1".
    int pageCount = 0;
};

// The argument decides whether opening the window stops the scene and the session. Both arrows are
// made here once and start hidden; Maximize shows them and folding hides them again.
InfoWindowComponent::InfoWindowComponent(bool stopsScene) : TEV::Area(BG_NONE), _stopsScene(stopsScene)
{
    float width = 0.0f, height = 0.0f;
    screenSize(width, height);
    SetSize(width, height);
    _prevButton = makeImageButton(this, kPrevButtonId, "common/arrow_left.png", 102.0f, 1089.0f, 107.0f, 169.0f, 8);
    if (_prevButton)
        setMargins(_prevButton.Get(), 300, 500, 150, 500);
    // As far from the right edge as on the portrait canvas (1536 wide), so that a wider screen
    // does not put it over the page.
    float const nextX = width > 1536.0f ? width - 87.0f : 1449.0f;
    // Both cases agree at the limit, since 1536 - 87 is 1449. On a canvas 2048 wide the arrow
    // stands at 1961.
    _nextButton = makeImageButton(this, kNextButtonId, "common/arrow_right.png", nextX, 1089.0f, 107.0f, 169.0f, 7);
    if (_nextButton)
        setMargins(_nextButton.Get(), 500, 1000, 300, 1000);
    // With no page or one page in the list this already counts as having reached the last page,
    // which keeps the next arrow from pulsing; AddScreens clears that mark for a mission's pages.
    ButtonsCheck();
    setMargins(this, 500, 500, 500, 500);
    if (_prevButton)
        _prevButton->SetVisible(false);
    if (_nextButton)
        _nextButton->SetVisible(false);
}

InfoWindowComponent::~InfoWindowComponent()
{
    // A window dropped at full size lets the script and the scene go again.
    if (!_hidden) {
        // Without this, the script would stay blocked and the scene stopped, because Hide, which
        // normally undoes both, never ran.
        setScriptBlocked(false);
        setScenePaused(false);
    }
}

bool InfoWindowComponent::Update(float ms)
{
    // The time runs down only while its flag is set, and the callback clears the flag, so each
    // callback runs once per animation. Both tests come before the base update.
    if (_showAnimating && (showTimeLeft -= ms) <= 0.0f)
        AnimShowStopCallback();
    if (_hideAnimating && (hideTimeLeft -= ms) <= 0.0f)
        AnimHideStopCallback();
    return TEV::Area::Update(ms);
}

// Keeps the index and the name in step. A name that is not listed yet is appended and becomes the
// last page, for other windows as well; if a name is listed twice, the first place counts.
void InfoWindowComponent::selectPage(const Kiln::String& name)
{
    auto const found = std::find(_infoWindowsList.begin(), _infoWindowsList.end(), name);
    if (found == _infoWindowsList.end()) {
        _infoWindowsList.push_back(name);
        _currentIndex = int(_infoWindowsList.size()) - 1;
    } else
        _currentIndex = int(found - _infoWindowsList.begin());
    _currentInfo = name;
}

// Does nothing for a window built not to stop the scene. The scene and the session are handled
// separately, so one can be paused without the other existing. The current scene is asked for on
// every call: Play goes to whichever scene is current then.
void InfoWindowComponent::setScenePaused(bool paused)
{
    if (!_stopsScene)
        return;
    Game* game = GetZUDeze();
    if (Ptr<Kiln::BaseScene> const scene = game ? game->getCurrentScene() : Ptr<Kiln::BaseScene>()) {
        if (paused)
            scene->Stop();
        else
            scene->Play();
    }
    if (GameSession* session = GetZUDezeSession())
        session->SetPaused(paused);
}

// Acts only for a tutorial step, so _isTutorialStep has to be set before the call. Blocking and
// unblocking both read the flag as it stands at that moment.
void InfoWindowComponent::setScriptBlocked(bool blocked)
{
    if (!_isTutorialStep)
        return;
    Game* game = GetZUDeze();
    if (CampaignScriptHandler* handler = game ? game->campaignScriptHandler.Get() : nullptr)
        handler->SetScriptAbleToProcess(!blocked);
}

// Opens the window on a named page, building it first. A call during the hide animation is dropped
// altogether, without touching the script or the page.
void InfoWindowComponent::Show(const Kiln::String& name, bool tutorialStep)
{
    if (_hideAnimating)
        return;
    _isTutorialStep = tutorialStep;
    setScriptBlocked(true);
    // Cleared before the page is built, because CreateBgImage raises the new frame's layers only
    // for a window that is not folded.
    _hidden = false;
    // The close button stays away until the last page has been reached; ButtonsCheck sets this
    // again there.
    _closeShown = false;
    selectPage(name);
    CreateInfoWindow();
    // Has to follow CreateInfoWindow, which makes a new close button that starts hidden.
    ButtonsCheck();
    Maximize();
    setScenePaused(true);
    AllowGestures();
}

// Opens the window on the page that was built when it was folded; nothing is rebuilt here. Unlike
// the named form it offers the close button at once and never counts as a tutorial step.
void InfoWindowComponent::Show()
{
    // The list is shared: another window may have rebuilt it shorter since this one looked.
    if (_infoWindowsList.empty())
        return;
    // For example, index 5 in a list cut to three pages becomes 2, the last one. The empty list
    // has to be ruled out first, as the upper bound would be -1.
    _currentIndex = std::clamp(_currentIndex, 0, int(_infoWindowsList.size()) - 1);
    _isTutorialStep = false;
    _closeShown = true;
    _currentInfo = _infoWindowsList[size_t(_currentIndex)];
    ButtonsCheck();
    Maximize();
    _hidden = false;
    setScenePaused(true);
    AllowGestures();
}

// ShowHidden and Hide clear the window's own tap acceptance again, which leaves a folded window
// with its frame's taps.
void InfoWindowComponent::AllowGestures()
{
    SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    if (_frame)
        _frame->AcceptDrag(false);
}

// Grows the window from its folded place to the full screen. It expects the page to be built
// already, since it sets the layers of whatever children exist now.
void InfoWindowComponent::Maximize()
{
    if (_hideAnimating)
        return;
    _hidden = false;
    if (_prevButton)
        _prevButton->SetVisible(true);
    if (_nextButton)
        _nextButton->SetVisible(true);
    // Whatever animation was running is dropped and the folded place applied at once, so the
    // opening starts from there and the world position read below belongs to it.
    clearAnimations();
    placeMinimised();
    ApplyAnimationValues();
    // Read before the layers are raised; Hide gives the window this layer back.
    _savedDrawLayer = GetDrawLayer();
    SetLayersToAll(6);
    // The buttons go one layer above the rest of the window, which SetLayersToAll has just put on
    // layer 6.
    for (TEV::Button* button : {_prevButton.Get(), _nextButton.Get(), _closeButton.Get()})
        if (button)
            button->SetLayersToAll(7);
    // The parent's hit margins are widened while the window is open. Hide restores the four saved
    // values, so they are taken before the new ones are set.
    if (TEV::Component* parent = GetParent()) {
        TEV::Component::Margin const& m = parent->hitMargin;
        _savedParentMargins[0] = int(m.left);
        _savedParentMargins[1] = int(m.top);
        _savedParentMargins[2] = int(m.right);
        _savedParentMargins[3] = int(m.bottom);
        setMargins(parent, 2000, 2000, 2000, 2000);
    }
    _showAnimating = true;
    showTimeLeft = kShowMs;
    // The window's origin goes to the world origin: it covers the screen.
    CIwFVec2 origin = GetWorldPos2(CIwFVec2(0.0f, 0.0f));
    // Positions are relative to the parent, so the world offset is subtracted rather than setting
    // 0 directly. A window at local (725, 130) whose origin is at world (725, 130) gets the target
    // (0, 0).
    CIwFVec2 target(GetX() - origin.x, GetY() - origin.y);
    // With a centred pivot the position names the middle of the window, so half its size is added:
    // 768 across for a window 1536 wide.
    if (GetPivot().x == 0.5f && GetPivot().y == 0.5f)
        target = CIwFVec2(target.x + GetWidth() / 2.0f, target.y + GetHeight() / 2.0f);
    BeginAnimation();
    SetModelAlpha(255);
    SetScaleXY(_fullScale, _fullScale);
    TEV::Area::SetPosition(target.x, target.y);
    CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0));
}

// Builds the page but leaves the window folded. Unlike the two Show methods it stops neither the
// scene nor the script. The animate flag chooses between gliding to the folded place and standing
// there at once.
void InfoWindowComponent::ShowHidden(const Kiln::String& name, bool tutorialStep, bool animate)
{
    ClearAcceptingEvent();
    _isTutorialStep = tutorialStep;
    _closeShown = false;
    selectPage(name);
    // Needs _currentInfo, which selectPage has just set. The close button made here stays hidden
    // until the window is opened, as ButtonsCheck is not called.
    CreateInfoWindow();
    _hidden = true;
    if (_prevButton)
        _prevButton->SetVisible(false);
    if (_nextButton)
        _nextButton->SetVisible(false);
    if (animate)
        BeginAnimation();
    placeMinimised();
    if (animate)
        CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0));
    else
        // At once: the values just set, not those the last frame animated (none before the
        // window's first frame, which would fold it to nothing at the corner).
        WarpAnimation();
    // A minimised window takes only taps on its frame, which bring it back.
    if (_frame)
        _frame->AcceptTap(false);
}

void InfoWindowComponent::placeMinimised()
{
    SetScaleXY(_hiddenScale, _hiddenScale);
    // The first time, where the window stands now.
    if (_hiddenPositionSet)
        TEV::Area::SetPosition(_hiddenPosition.x, _hiddenPosition.y);
    else {
        // From here on the folded place no longer follows the window's position; SetHiddenPosition
        // is what changes it.
        _hiddenPosition = CIwFVec2(GetX(), GetY());
        _hiddenPositionSet = true;
    }
}

// An empty list leaves the window as it is. The page shown this way is never treated as a tutorial
// step.
void InfoWindowComponent::ShowHiddenFirst(bool animate)
{
    if (!_infoWindowsList.empty())
        ShowHidden(_infoWindowsList.front(), false, animate);
}

// Folds the window and lets the script, scene and session go on. It may also be called on a window
// that is folded already; then it only settles the layers, the place and the transparency again. A
// window that is still opening refuses.
void InfoWindowComponent::Hide()
{
    if (!_hidden && _showAnimating)
        return;
    ClearAcceptingEvent();
    setScriptBlocked(false);
    // Remembered before the flag changes. The scene was stopped and the parent's margins were
    // saved only if the window was open, so only then may they be put back below.
    bool const wasFull = !_hidden;
    _hidden = true;
    SetLayersToAll(_savedDrawLayer);
    if (_prevButton) {
        // kInheritLayer is a marker, not a layer number, so nothing may be added to it. An
        // ordinary saved layer of 3 puts the arrows on 5 and the close button on 4.
        _prevButton->SetLayersToAll(_savedDrawLayer == kInheritLayer ? kInheritLayer : _savedDrawLayer + 2);
        _prevButton->SetVisible(false);
    }
    if (_nextButton) {
        _nextButton->SetLayersToAll(_savedDrawLayer == kInheritLayer ? kInheritLayer : _savedDrawLayer + 2);
        _nextButton->SetVisible(false);
    }
    if (_closeButton)
        _closeButton->SetLayersToAll(_savedDrawLayer == kInheritLayer ? kInheritLayer : _savedDrawLayer + 1);
    // Without a frame there is nothing to fold, and _hideAnimating stays false, so a later Show is
    // not held up.
    if (_frame) {
        _hideAnimating = true;
        hideTimeLeft = kHideMs;
        BeginAnimation();
        SetScaleXY(_hiddenScale, _hiddenScale);
        TEV::Area::SetPosition(_hiddenPosition.x, _hiddenPosition.y);
        // Clamped before the cast, which would otherwise wrap: 300 would become 44 instead of 255.
        SetModelAlpha(uint8_t(std::clamp(_hiddenAlpha, 0, 255)));
        CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0));
        // Lets a tap on the small frame open the window again; ProcessGesture sends that tap to
        // Show.
        _frame->AcceptTap(false);
    }
    if (wasFull) {
        setScenePaused(false);
        if (TEV::Component* parent = GetParent())
            setMargins(parent, float(_savedParentMargins[0]), float(_savedParentMargins[1]),
                       float(_savedParentMargins[2]), float(_savedParentMargins[3]));
    }
}

// From here on taps turn pages again and Hide is accepted.
void InfoWindowComponent::AnimShowStopCallback()
{
    _showAnimating = false;
}

// From here on Show by name and a tap on the folded frame work again.
void InfoWindowComponent::AnimHideStopCallback()
{
    _hideAnimating = false;
}

// Changes the page without changing the index, which the caller must have moved already. The
// caller also has to run ButtonsCheck afterwards, because the rebuilt frame brings a new, hidden
// close button.
void InfoWindowComponent::ChangeInfo(const Kiln::String& name)
{
    _currentInfo = name;
    CreateInfoWindow();
}

void InfoWindowComponent::GoToPrev()
{
    if (_currentIndex < 1 || _infoWindowsList.empty())
        return;
    // Also covers a list that has become shorter: index 7 with three pages left gives min(7, 3) -
    // 1 = 2, the last page, while index 2 gives 1 as usual.
    _currentIndex = std::min(_currentIndex, int(_infoWindowsList.size())) - 1;
    ChangeInfo(_infoWindowsList[size_t(_currentIndex)]);
    ButtonsCheck();
}

// Going on from the last page closes the window. An index left beyond the end of a shortened list
// does the same.
void InfoWindowComponent::nextPage()
{
    if (_currentIndex + 1 < int(_infoWindowsList.size())) {
        ++_currentIndex;
        ChangeInfo(_infoWindowsList[size_t(_currentIndex)]);
        ButtonsCheck();
    } else
        Hide();
}

void InfoWindowComponent::GoToNext()
{
    // A request made while the window is still opening is dropped, like the taps in
    // ProcessGesture; a folded window is not refused here.
    if (!_hidden && _showAnimating)
        return;
    nextPage();
}

// Only records the place; the window moves there at the next fold or at the start of the next
// opening.
void InfoWindowComponent::SetHiddenPosition(const CIwFVec2& position)
{
    _hiddenPosition = position;
    _hiddenPositionSet = true;
}

// Left, top, right and bottom in the parent's coordinates, whether the window is open or folded
// now. For instance, a window of 1500 by 2000 at a folded scale of 0.1 with a centred pivot at
// (300, 400) gives {225, 300, 375, 500}.
std::array<float, 4> InfoWindowComponent::GetFoldedBox() const
{
    CIwFVec2 const at = _hiddenPositionSet ? _hiddenPosition : CIwFVec2(GetX(), GetY());
    float const w = GetWidth() * _hiddenScale, h = GetHeight() * _hiddenScale;
    float const left = at.x - GetPivot().x * w, top = at.y - GetPivot().y * h;
    return {left, top, left + w, top + h};
}

// Kept for later folds and applied at once as well, without an animation. The stored value may lie
// outside 0 to 255; it is clamped wherever it is used.
void InfoWindowComponent::SetHiddenAlpha(int alpha)
{
    _hiddenAlpha = alpha;
    SetModelAlpha(uint8_t(std::clamp(alpha, 0, 255)));
    ApplyAnimationValues();
}

// Brings the buttons in line with the index and the shared list. It has to run after any change of
// page or list, as nothing else updates the arrows' enabled state.
void InfoWindowComponent::ButtonsCheck()
{
    if (_prevButton)
        _prevButton->SetDisabled(_currentIndex < 1);
    bool const follows = _currentIndex + 1 < int(_infoWindowsList.size());
    if (follows) {
        // Before the last page the button follows _closeShown: hidden at first when the window was
        // opened by name, visible when it was opened from its folded state.
        if (_closeButton)
            _closeButton->SetVisible(_closeShown);
        if (_nextButton) {
            _nextButton->SetDisabled(false);
            // The arrow pulses only until the last page has been seen once. Paging back afterwards
            // leaves it still.
            if (!_lastPageReached) {
                _nextButton->GetVisualStateParams().SetPulsing(1.0f, Kiln::AnimEaseType(2), 1.2f, 0.9f);
                _nextButton->SetVisualState(TEV::Component::VS_PULSING, false);
            }
        }
    } else {
        if (_closeButton)
            _closeButton->SetVisible(true);
        // Remembered so that the close button stays when the player pages back from the end; the
        // next Show by name or ShowHidden resets it.
        _closeShown = true;
        _lastPageReached = true;
        if (_nextButton) {
            _nextButton->SetDisabled(true);
            _nextButton->SetVisualState(TEV::Component::VS_PULSING, true);
        }
    }
}

// Returns whether the window used the gesture. The order of the tests matters: linked pictures,
// the previous arrow and the close button all lie inside the window, so they must be recognised
// before the general case at the end turns a page.
bool InfoWindowComponent::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    if (!accepter || !event)
        return false;
    bool const tap = event->Is(Kiln::TapGestureEvent::CLASS_NAME);
    for (auto const& link : _links)
        if (link.first.Get() == accepter) {
            // On a folded window a linked picture acts like the frame and opens the window; its
            // address is opened only from the full-size page.
            if (_hidden)
                Show();
            else if (tap)
                OpenLink(link.second);
            return true;
        }
    if (_prevButton && accepter == _prevButton.Get()) {
        // A disabled arrow gives the tap up here, so on the first page it does not fall through to
        // the general case and turn forward.
        if (!tap || !_prevButton->IsEnabled())
            return false;
        GoToPrev();
        return true;
    }
    if (_closeButton && accepter == _closeButton.Get()) {
        if (!tap || !_closeButton->IsEnabled())
            return false;
        Hide();
        return true;
    }
    if (_frame && accepter == _frame.Get()) {
        if (!tap)
            return false;
        if (_hidden) {
            // A tap while the window is still folding is used up without effect, since opening it
            // in that time would cut into the running animation.
            if (!_hideAnimating)
                Show();
            return true;
        }
        // The same holds while the window is opening: the tap counts as used but turns no page.
        if (!_showAnimating)
            nextPage();
        return true;
    }
    TEV::Component* component = dynamic_cast<TEV::Component*>(accepter);
    // Takes the window itself and what lies within it. The next arrow has no test of its own
    // above, so its tap ends up here and turns the page, or closes the window on the last one.
    bool const mine = component && (component == this || component->HasParent(this, true));
    if (!mine || !tap || _hidden)
        return false;
    if (!_showAnimating)
        nextPage();
    return true;
}

bool InfoWindowComponent::OpenLink(const Kiln::String& address)
{
    std::string const text(address.c_str());
    bool const web = text.rfind("https://", 0) == 0 || text.rfind("http://", 0) == 0;
    if (!web) {
        S3E_TRACE("GAME", "Rules window: the link \"%s\" is no web address; not opened", address.c_str());
        return false;
    }
    return s3eOSExecExecute(address.c_str(), S3E_FALSE) == S3E_RESULT_SUCCESS;
}

// AddScreens puts the file names of a mission's configuration through this test and leaves out
// those that fail.
bool InfoWindowComponent::IsBundleRelative(const Kiln::String& path)
{
    return Kiln::Utils::IsPlainRelativePath(path);
}

// ---- Pages ----------------------------------------------------------------------------------

void InfoWindowComponent::CreateTextContainer()
{
    // The old container goes with everything on it, so pages never mix. The full height set here
    // is provisional: CreateBgImage cuts it to the height the page really used.
    if (_textContainer)
        _textContainer->RemoveFromParent();
    _textContainer = new TEV::Component;
    _textContainer->SetSize(kTextWidth, kTextHeight);
}

namespace {

using PageBuilder = void (InfoWindowComponent::*)();

// A rules page's name. Many look like picture paths; they name pages, not files.
constexpr const char* pageName(const char* name)
{
    return name;
}

struct BuiltInPage {
    const char* name;
    // Null: the name is known but its page holds nothing here.
    PageBuilder build;
};

// The order of comparison.
const BuiltInPage kBuiltInPages[] = {
    {pageName("tutorial/infoGameGoal.png"), &InfoWindowComponent::CreateGameGoal1},
    {pageName("tutorial/infoGameGoal2.png"), &InfoWindowComponent::CreateGameGoal2},
    {pageName("tutorial/infoGameGoal3.png"), &InfoWindowComponent::CreateGameGoal3},
    {pageName("tutorial/infoGameGoal4.png"), &InfoWindowComponent::CreateGameGoal4},
    {pageName("tutorial/infoComponentWarehouse.png"), &InfoWindowComponent::CreateWareHouse},
    {pageName("tutorial/infoWelding.png"), &InfoWindowComponent::CreateWelding},
    {pageName("tutorial/infoConectors.png"), &InfoWindowComponent::CreateConnectors},
    {pageName("tutorial/infoConectors2.png"), &InfoWindowComponent::CreateConnectors2},
    {pageName("tutorial/infoConectors3.png"), &InfoWindowComponent::CreateConnectors3},
    {pageName("tutorial/infoOpenConnectors.png"), &InfoWindowComponent::CreateOpenConnectors},
    {pageName("tutorial/infoOpenConnectors2.png"), &InfoWindowComponent::CreateOpenConnectors2},
    {pageName("tutorial/infoOpenConnectors3.png"), &InfoWindowComponent::CreateOpenConnectors3},
    {pageName("tutorial/infoCabins.png"), &InfoWindowComponent::CreateCabins},
    {pageName("tutorial/infoCanons.png"), &InfoWindowComponent::CreateCanons},
    {pageName("tutorial/infoCanons2.png"), &InfoWindowComponent::CreateCanons2},
    {pageName("tutorial/infoCanonLimitations.png"), &InfoWindowComponent::CreateCanonLimitations},
    {pageName("tutorial/infoEngines.png"), &InfoWindowComponent::CreateEngines},
    {pageName("tutorial/infoEnginesLimitations.png"), &InfoWindowComponent::CreateEnginesLimitations},
    {pageName("tutorial/infoCargo.png"), &InfoWindowComponent::CreateCargo},
    {pageName("tutorial/infoCargo2.png"), &InfoWindowComponent::CreateCargo2},
    {pageName("tutorial/infoDouble.png"), &InfoWindowComponent::CreateDouble},
    {pageName("tutorial/infoPlaySimutaneously.png"), &InfoWindowComponent::CreatePlaySimutaneously},
    {pageName("tutorial/infoHourglass.png"), &InfoWindowComponent::CreateHourglass},
    {pageName("tutorial/infoEndingBuilding.png"), &InfoWindowComponent::CreateEnding},
    {pageName("tutorial/infoEndingBuilding2.png"), &InfoWindowComponent::CreateEnding2},
    {pageName("tutorial/infoFlight.png"), &InfoWindowComponent::CreateFlight},
    {pageName("tutorial/infoFlightViews.png"), &InfoWindowComponent::CreateFlightViews},
    {pageName("tutorial/infoFlightTrack.png"), &InfoWindowComponent::CreateFlightTrack},
    {pageName("tutorial/infoPlanets.png"), &InfoWindowComponent::CreatePlanets},
    {pageName("tutorial/infoRadioactiveCargo.png"), &InfoWindowComponent::CreateRadioactiveCargo},
    {pageName("tutorial/infoFragileCargo.png"), &InfoWindowComponent::CreateFragileCargo},
    {pageName("tutorial/infoHeavyCargo.png"), &InfoWindowComponent::CreateHeavyCargo},
    {pageName("tutorial/infoExplosiveCargo.png"), &InfoWindowComponent::CreateExplosiveCargo},
    {pageName("tutorial/infoShield.png"), &InfoWindowComponent::CreateShields},
    {pageName("tutorial/infoShield2.png"), &InfoWindowComponent::CreateShields2},
    {pageName("tutorial/infoAsideSlots.png"), &InfoWindowComponent::CreateAsideSlots},
    {pageName("tutorial/infoLookingAtCards.png"), &InfoWindowComponent::CreateLookingAtCards},
    {pageName("tutorial/infoPurpleAliens.png"), &InfoWindowComponent::CreatePurpleAliens},
    {pageName("tutorial/infoPurpleLifeSupport.png"), &InfoWindowComponent::CreatePurpleLifeSupport},
    {pageName("tutorial/infoBrownAliens.png"), &InfoWindowComponent::CreateBrownAliens},
    {pageName("tutorial/infoBrownLifeSupport.png"), &InfoWindowComponent::CreateBrownLifeSupport},
    {pageName("tutorial/infoTurnTut1.png"), &InfoWindowComponent::CreateTurnTut1},
    {pageName("tutorial/infoTurnTut2.png"), &InfoWindowComponent::CreateTurnTut2},
    {pageName("tutorial/infoTurnTut3.png"), &InfoWindowComponent::CreateTurnTut3},
    {pageName("tutorial/infoTurnTut4.png"), &InfoWindowComponent::CreateTurnTut4},
    {pageName("tutorial/infoTurnTut5.png"), &InfoWindowComponent::CreateTurnTut5},
    {pageName("tutorial/infoTurnTut6.png"), &InfoWindowComponent::CreateTurnTut6},
    {pageName("tutorial/infoTurnTut7.png"), nullptr},
    {pageName("tutorial/infoShipInfo.png"), &InfoWindowComponent::CreateShipInfo},
    {pageName("tutorial/infoBigSideMeteor.png"), &InfoWindowComponent::CreateBigSideMeteor},
    {pageName("tutorial/infoGivingUpFlight.png"), &InfoWindowComponent::CreateGivingUpFlight},
    {pageName("tutorial/infoGivingUpFlight2.png"), &InfoWindowComponent::CreateGivingUpFlight2},
    {pageName("CombinedTiles"), &InfoWindowComponent::CreateCombinedTiles},
    {pageName("Junkyard"), &InfoWindowComponent::CreateJunkyard},
    {pageName("Bidir"), &InfoWindowComponent::CreateBidirCannon},
    {pageName("CombinedLifeSupport"), &InfoWindowComponent::CreateCombinedLifeSupport},
    {pageName("CyanAliens"), &InfoWindowComponent::CreateCyanAliens},
    {pageName("CyanAlienType1"), &InfoWindowComponent::CreateCyanAlienSup1},
    {pageName("CyanAlienType2"), &InfoWindowComponent::CreateCyanAlienSup2},
    {pageName("CyanAlienType3"), &InfoWindowComponent::CreateCyanAlienSup3},
    {pageName("Growing"), &InfoWindowComponent::CreateGrowingShip},
    {pageName("Spacebilliard"), &InfoWindowComponent::CreateSpacebilliard},
    {pageName("Plating"), &InfoWindowComponent::CreatePlating},
    {pageName("Blackhole1"), &InfoWindowComponent::CreateBlackhole1},
    {pageName("Blackhole2"), &InfoWindowComponent::CreateBlackhole2},
    {pageName("Catapult"), &InfoWindowComponent::CreateCatapult},
    {pageName("CatapultEnemies"), &InfoWindowComponent::CreateCatapultEnemies},
    {pageName("CatapultMeteors"), &InfoWindowComponent::CreateCatapultMeteors},
    {pageName("Amoeba"), &InfoWindowComponent::CreateAmoeba},
    {pageName("CannonEngine"), &InfoWindowComponent::CreateCannonEngine},
    {pageName("SingleArtifact"), &InfoWindowComponent::CreateSingleArtifact},
    {pageName("DoubleArtifact"), &InfoWindowComponent::CreateDoubleArtifact},
    {pageName("ArtifactDeadZone"), &InfoWindowComponent::CreateArtifactDeadZone},
    {pageName("ArtifactDeadZone2"), &InfoWindowComponent::CreateArtifactDeadZone2},
    {pageName("VIPCabin"), &InfoWindowComponent::CreateVIP},
    {pageName("RandomShipDesign"), &InfoWindowComponent::CreateRandomShipDesign},
    {pageName("RandomShipChoice"), &InfoWindowComponent::CreateRandomShipChoice},
};

// An exact, case-sensitive comparison down the table. The result points into the table, so it
// stays valid, and null means that the name is not built in.
const BuiltInPage* findBuiltInPage(const Kiln::String& name)
{
    for (const BuiltInPage& page : kBuiltInPages)
        if (std::strcmp(name.c_str(), page.name) == 0)
            return &page;
    return nullptr;
}

const char* const kTutorialTable = "tutorialStrings";
const char* const kBuildTable = "buildStrings";
// The height at which a page's first step starts: the smaller margin goes with the pages named
// like picture paths, the larger with those named by a plain key.
constexpr float kPathPageMargin = 20.0f;
constexpr float kKeyPageMargin = 40.0f;

// A step's text: its key's, formatted with the step's numbers.
Kiln::String stepText(const TEV::StringManager& texts, const Kiln::String& key, const InfoPageStep& step)
{
    std::array<int, 5> const& n = step.numbers;
    // The text function takes its numbers as separate arguments, hence one case for each count.
    // The builders cap the count at five, the size of the array; with no numbers the text is
    // looked up without formatting.
    switch (step.numberCount) {
    case 1:
        return texts.Msg(key, n[0]);
    case 2:
        return texts.Msg(key, n[0], n[1]);
    case 3:
        return texts.Msg(key, n[0], n[1], n[2]);
    case 4:
        return texts.Msg(key, n[0], n[1], n[2], n[3]);
    case 5:
        return texts.Msg(key, n[0], n[1], n[2], n[3], n[4]);
    default:
        return texts.Msg(key);
    }
}

// What the turn-based pages read of the running turn-based phase: nothing outside the
// turn-based build scene.
struct TurnCosts {
    // Stays null outside the turn-based build scene, and the pages use that as the sign to stop
    // after their titles.
    const BuildPointsRules* rules = nullptr;
    int reveal = 0;
    int ship = 0;
    int aside = 0;
    int storable = 0;

    // Gives 0 without rules. The test is needed although such a page ends early, because C++
    // evaluates the numbers of all steps before RunPage looks at the first one.
    int look(int shipClass) const { return rules ? rules->GetAdvCardsRevealCost(shipClass) : 0; }
};

TurnCosts turnCosts()
{
    TurnCosts costs;
    Game* game = GetZUDeze();
    Ptr<Kiln::BaseScene> const current = game ? game->getCurrentScene() : Ptr<Kiln::BaseScene>();
    if (!current || !current->Is(ShipBuildSceneTurn::CLASS_NAME))
        return costs;
    // The class test above is what makes this static_cast valid.
    auto const* scene = static_cast<ShipBuildSceneTurn const*>(current.Get());
    costs.rules = scene->GetBuildPointsRules();
    if (!costs.rules)
        return costs;
    costs.reveal = costs.rules->revealCost;
    costs.ship = costs.rules->shipCost;
    costs.aside = costs.rules->asideCost;
    BuildPointsBelt const* belt = scene->GetBuildPointsBelt();
    // The belt can be missing although the rules are there; then 0 points can be stored.
    costs.storable = belt ? belt->GetPointsToStore() : 0;
    return costs;
}

// The session's local player, when the session has one.
Player* pageLocalPlayer()
{
    GameSession* session = GetZUDezeSession();
    Ptr<Kiln::Player> const here = session ? session->GetThisPlayer() : Ptr<Kiln::Player>();
    // A null pointer stays null through the cast, so a missing session, a missing player and a
    // player of another class all give null.
    return dynamic_cast<Player*>(here.Get());
}

}  // namespace

const std::vector<Kiln::String>& InfoWindowComponent::GetBuiltInPageNames()
{
    // Built on the first call and kept. The names come in the table's order, including the one
    // that has no builder.
    static std::vector<Kiln::String> const names = [] {
        std::vector<Kiln::String> out;
        for (const BuiltInPage& page : kBuiltInPages)
            out.push_back(Kiln::String(page.name));
        return out;
    }();
    return names;
}

bool InfoWindowComponent::IsBuiltInPage(const Kiln::String& name)
{
    // Also true for a name whose builder is null: the name is known, though its page is empty.
    return findBuiltInPage(name) != nullptr;
}

// Rebuilds the window's content for _currentInfo, which must be set before. An unknown name, or a
// built-in one without a builder, gives an empty page in a frame of the smallest size.
void InfoWindowComponent::CreateInfoWindow()
{
    TEV::RegistrationPause const unregistered;
    CreateTextContainer();
    // Reset so that a page which adds nothing does not inherit the height of the page before it.
    _contentHeight = 0.0f;
    // Built-in names are tried first, so a mission page of the same name would not be reached.
    if (const BuiltInPage* page = findBuiltInPage(_currentInfo)) {
        if (page->build)
            (this->*page->build)();
    } else {
        auto const found = _multiplayerScreens.find(_currentInfo);
        if (found != _multiplayerScreens.end())
            CreateDefaultMultiplayerScreens(found->second);
    }
    // Comes last, because the frame is sized from the _contentHeight the page left behind.
    CreateBgImage();
}

// Runs the steps in order from the given top margin. Without the string table nothing is laid out
// and the content height stays 0.
void InfoWindowComponent::RunPage(const char* table, float topMargin, const std::vector<InfoPageStep>& steps)
{
    Game* game = GetZUDeze();
    Ptr<TEV::StringManager> const texts =
        game ? game->GetStringManager(Kiln::String(table)) : Ptr<TEV::StringManager>();
    if (!texts)
        return;
    _contentHeight = topMargin;
    // Cleared for each page, so that BelowPlaced refers to this page's texts and images only.
    _placedBottom = 0.0f;
    for (const InfoPageStep& step : steps) {
        // Ends the whole page, which RunStep could not do, as it sees one step at a time.
        if (step.kind == InfoPageStep::End)
            break;
        RunStep(*texts, step);
    }
}

void InfoWindowComponent::RunStep(const TEV::StringManager& texts, const InfoPageStep& step)
{
    float const w = GetTextFullWidth();
    // A reference: moving the cursor changes _contentHeight itself, and where the cursor ends is
    // the page's height.
    float& y = _contentHeight;
    switch (step.kind) {
    case InfoPageStep::Text: {
        // A literal step is taken as it stands. Anything else is a key, looked up and formatted;
        // only then can the title part be marked, as the dash is in the text and not in the key.
        Kiln::String text = step.literal ? step.first : stepText(texts, step.first, step);
        if (step.typeTitle)
            text = AddCyanTypeTitle(text);
        float const top = y + step.dy;
        // A negative width means the page's width less the trim, which is 0 unless inset set it.
        float const height = AddText(text, step.style, step.x, top, step.width < 0.0f ? w - step.trim : step.width);
        // A text that stays put only reports its lower edge. With the cursor at 200, an offset of
        // 164.5 and a text 100 high, _placedBottom becomes at least 464.5 while the cursor remains
        // at 200.
        if (step.moves)
            y += height;
        else
            _placedBottom = std::max(_placedBottom, top + height);
        break;
    }
    case InfoPageStep::Gap:
        y += step.size;
        break;
    case InfoPageStep::Image:
        // Images are placed by their centres, so half the height is added to keep the top at the
        // cursor. At 300 an image 532 high is centred at 566 and the cursor goes to 832.
        AddImage(step.first, w / 2.0f, y + step.size / 2.0f, step.size, 0.0f);
        y += step.size;
        break;
    case InfoPageStep::ImageAtY:
        // Half the picture lies above the cursor and nothing is added below it, so the page itself
        // has to leave gaps on both sides larger than half the height.
        AddImage(step.first, w / 2.0f, y, step.size, 0.0f);
        break;
    case InfoPageStep::ImagePair:
        // The two pictures have their tops level, not their centres: heights of 168 and 186 put
        // the centres 84 and 93 below the cursor, which then moves by 186.
        AddImage(step.first, w / 4.0f, y + step.size / 2.0f, step.size, 0.0f);
        AddImage(step.second, 3.0f * w / 4.0f, y + step.size2 / 2.0f, step.size2, 0.0f);
        y += std::max(step.size, step.size2);
        break;
    case InfoPageStep::Columns: {
        // On a page 1000 wide both columns are 440 wide, from 30 to 470 and from 530 to 970. Each
        // one is centred on a quarter line of the page, where ImagePair puts its pictures.
        float const column = w / 2.0f - 60.0f;
        float const left = AddText(texts.Msg(step.first), step.style, 30.0f, y, column);
        float const right = AddText(texts.Msg(step.second), step.style, w / 2.0f + 30.0f, y, column);
        y += std::max(left, right);
        break;
    }
    case InfoPageStep::TextBeside: {
        AddImage(step.second, step.x, y + step.size / 2.0f, step.size, 0.0f);
        float const height = AddText(stepText(texts, step.first, step), step.style, 0.0f, y, step.width);
        // Whichever is taller, the text or the picture, decides where the next step starts.
        y += std::max(height, step.size);
        break;
    }
    case InfoPageStep::PlacedImage:
        AddImage(step.first, step.x, y + step.dy, step.size, step.rotation);
        // The lower edge is taken from the height as given, whatever the rotation. The cursor does
        // not move, so several pictures can be placed from the same line.
        _placedBottom = std::max(_placedBottom, y + step.dy + step.size / 2.0f);
        break;
    case InfoPageStep::Floor:
        // An absolute height on the page, unlike a gap: it has no effect once the cursor is past
        // it.
        y = std::max(y, step.size);
        break;
    case InfoPageStep::BelowPlaced:
        y = std::max(y, _placedBottom);
        break;
    case InfoPageStep::End:
        break;
    }
}

// ---- Building pages -------------------------------------------------------------------------

void InfoWindowComponent::CreateGameGoal1()
{
    using namespace InfoPage;
    // The pattern that many of the building pages follow: title, text and picture with gaps of 50.
    // The number after a picture is its height on the page; the width follows from the file's
    // proportions.
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("GameGoal1Title", STYLE_TITLE), gap(50), pageText("GameGoal1Text", STYLE_CYAN_CENTRE), gap(50),
             image("tutorial/infoGameGoalImg.png", 532)});
}

void InfoWindowComponent::CreateGameGoal2()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("GameGoal1Title", STYLE_TITLE), gap(50), pageText("GameGoal2Text", STYLE_CYAN_CENTRE), gap(50),
             image("tutorial/infoGameGoal2Img.png", 829)});
}

void InfoWindowComponent::CreateGameGoal3()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("GameGoal1Title", STYLE_TITLE), gap(50), pageText("GameGoal3Text", STYLE_CYAN_CENTRE), gap(50),
             image("tutorial/infoGameGoal3Img.png", 608)});
}

void InfoWindowComponent::CreateGameGoal4()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("GameGoal1Title", STYLE_TITLE), gap(50), pageText("GameGoal4Text", STYLE_CYAN_CENTRE), gap(50),
             image("tutorial/infoGameGoal4Img.png", 441)});
}

void InfoWindowComponent::CreateWareHouse()
{
    using namespace InfoPage;
    RunPage(
        kTutorialTable, kPathPageMargin,
        {pageText("WareHouseTitle", STYLE_TITLE), gap(50), pageText("WareHouseText1", STYLE_CYAN_CENTRE), gap(50),
         image("tutorial/infoComponentWarehouseImg.png", 561), gap(50), pageText("WareHouseText2", STYLE_CYAN_CENTRE)});
}

void InfoWindowComponent::CreateWelding()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("WeldingTitle", STYLE_TITLE), gap(50), pageText("WeldingText", STYLE_CYAN_CENTRE), gap(50),
             image("tutorial/infoWeldingImg.png", 577)});
}

// Half of the picture's 329 is 164.5, which is where the captions' tops go. Being placed, they do
// not move the cursor, so the image step must come straight after them to start from the same
// line.
void InfoWindowComponent::CreateConnectors()
{
    using namespace InfoPage;
    // The two captions stand level with the picture's centre line, either side of it.
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("ConnectorsTitle", STYLE_TITLE), gap(50), pageText("ConnectorsText1", STYLE_CYAN_CENTRE),
             gap(200), pageText("ConnectorsText3", STYLE_CYAN_CENTRE), gap(20),
             placed(pageText("ConnectorsText2", STYLE_CYAN_RIGHT), 0, 164.5f, 300),
             placed(pageText("ConnectorsText4", STYLE_CYAN_LEFT), 740, 164.5f, 300),
             image("tutorial/infoConectorsImg.png", 329)});
}

void InfoWindowComponent::CreateConnectors2()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("ConnectorsTitle", STYLE_TITLE), gap(50), pageText("Connectors2Text", STYLE_CYAN_CENTRE), gap(50),
             image("tutorial/infoConectors2Img.png", 632)});
}

void InfoWindowComponent::CreateConnectors3()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("ConnectorsTitle", STYLE_TITLE), gap(50), pageText("Connectors3Text", STYLE_CYAN_CENTRE), gap(50),
             image("tutorial/infoConectors3Img.png", 444)});
}

void InfoWindowComponent::CreateOpenConnectors()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("OpenConnectorsTitle", STYLE_TITLE), gap(50), pageText("OpenConnectorsText", STYLE_CYAN_CENTRE),
             gap(50), image("tutorial/infoOpenConectorsImg.png", 532)});
}

void InfoWindowComponent::CreateOpenConnectors2()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("OpenConnectorsTitle", STYLE_TITLE), gap(50), pageText("OpenConnectors2Text", STYLE_CYAN_CENTRE),
             gap(50), image("tutorial/infoOpenConectors2Img.png", 544)});
}

void InfoWindowComponent::CreateOpenConnectors3()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("OpenConnectorsTitle", STYLE_TITLE), gap(50), pageText("OpenConnectors3Text", STYLE_CYAN_CENTRE),
             gap(50), image("tutorial/infoOpenConectors3Img.png", 556)});
}

Kiln::String InfoWindowComponent::GetCabinsImage()
{
    // In the order of the colour numbers, which are expected to start at 1: colour 3 reads index
    // 2.
    static const char* const kByColour[] = {"tutorial/infoCabinsImgR.png", "tutorial/infoCabinsImgB.png",
                                            "tutorial/infoCabinsImgG.png", "tutorial/infoCabinsImgY.png"};
    Player const* player = pageLocalPlayer();
    int const colour = player ? int(player->GetPlayerColor()) : 0;
    // Without a local player the colour is 0, which lies outside the range and gives the third
    // picture, as does any other colour beyond the four.
    return Kiln::String(colour >= Kiln::COLOR_RED && colour <= Kiln::COLOR_YELLOW ? kByColour[colour - 1]
                                                                                  : kByColour[2]);
}

// The columns and the picture pair share their centre lines, at a quarter and three quarters of
// the width, so each caption stands above its own picture. A change to one of the two layouts in
// RunStep would break that.
void InfoWindowComponent::CreateCabins()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("CabinsTitle", STYLE_TITLE), gap(50), pageText("CabinsText1", STYLE_CYAN_CENTRE), gap(50),
             pageColumns("CabinsText2", "CabinsText3", STYLE_CYAN_CENTRE), gap(20),
             imagePair(GetCabinsImage(), 351, "tutorial/infoCabinsImg2.png", 351), gap(50),
             pageText("CabinsText4", STYLE_FLAVOUR_CENTRE)});
}

void InfoWindowComponent::CreateCanons()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("CanonsTitle", STYLE_TITLE), gap(50), pageText("CanonsText1", STYLE_CYAN_CENTRE), gap(50),
             image("tutorial/infoCanonsImg.png", 264), gap(50), pageText("CanonsText2", STYLE_FLAVOUR_CENTRE)});
}

void InfoWindowComponent::CreateCanons2()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("CanonsStrengthTitle", STYLE_TITLE), gap(50), pageText("CanonsStrengthText1", STYLE_CYAN_CENTRE),
             gap(50), image("tutorial/infoCanons2Img.png", 475), gap(50),
             pageText("CanonsStrengthText2", STYLE_FLAVOUR_CENTRE)});
}

void InfoWindowComponent::CreateCanonLimitations()
{
    using namespace InfoPage;
    RunPage(
        kTutorialTable, kPathPageMargin,
        {pageText("CanonLimitationsTitle", STYLE_TITLE), gap(50), pageText("CanonLimitationsText1", STYLE_CYAN_CENTRE),
         gap(50), image("tutorial/infoCanonLimitationsImg.png", 532), gap(50),
         pageText("CanonLimitationsText2", STYLE_FLAVOUR_CENTRE)});
}

void InfoWindowComponent::CreateEngines()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("EnginesTitle", STYLE_TITLE), gap(50), pageText("EnginesText1", STYLE_CYAN_CENTRE), gap(50),
             image("tutorial/infoEnginesImg.png", 324), gap(50), pageText("EnginesText2", STYLE_FLAVOUR_CENTRE)});
}

void InfoWindowComponent::CreateEnginesLimitations()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("EnginesLimitationsTitle", STYLE_TITLE), gap(50),
             pageColumns("EnginesLimitationsText1", "EnginesLimitationsText2", STYLE_CYAN_CENTRE), gap(50),
             image("tutorial/infoEnginesLimitationsImg.png", 534), gap(50),
             pageText("EnginesLimitationsText3", STYLE_FLAVOUR_CENTRE)});
}

void InfoWindowComponent::CreateCargo()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("CargoTitle", STYLE_TITLE), gap(50), pageText("CargoText1", STYLE_CYAN_CENTRE), gap(50),
             image("tutorial/infoCargoImg.png", 329), gap(50), pageText("CargoText2", STYLE_FLAVOUR_CENTRE)});
}

void InfoWindowComponent::CreateCargo2()
{
    using namespace InfoPage;
    RunPage(
        kTutorialTable, kPathPageMargin,
        {pageText("SpecialCargoTitle", STYLE_TITLE), gap(50), pageText("SpecialCargoText1", STYLE_CYAN_CENTRE), gap(50),
         image("tutorial/infoCargo2Img.png", 307), gap(50), pageText("SpecialCargoText2", STYLE_FLAVOUR_CENTRE)});
}

// The pictures in each pair differ in height, so the gap of 50 after a pair is measured from the
// taller one, 186 in the first and 187 in the second.
void InfoWindowComponent::CreateDouble()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("DoubleTitle", STYLE_TITLE), gap(50), pageText("DoubleText1", STYLE_CYAN_CENTRE), gap(50),
             imagePair("tutorial/infoDoubleImg.png", 168, "tutorial/infoDoubleImg2.png", 186), gap(50),
             pageText("DoubleText2", STYLE_CYAN_CENTRE), gap(50),
             imagePair("tutorial/infoDoubleImg3.png", 162, "tutorial/infoDoubleImg4.png", 187), gap(50),
             pageText("DoubleText3", STYLE_FLAVOUR_CENTRE)});
}

void InfoWindowComponent::CreatePlaySimutaneously()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("PlaySimutaneouslyTitle", STYLE_TITLE), gap(50),
             pageText("PlaySimutaneouslyText1", STYLE_FLAVOUR_CENTRE), gap(50),
             image("tutorial/infoPlaySimutaneouslyImg.png", 310), gap(50),
             pageText("PlaySimutaneouslyText2", STYLE_FLAVOUR_CENTRE), gap(50),
             image("tutorial/infoPlaySimutaneouslyImg2.png", 227)});
}

void InfoWindowComponent::CreateHourglass()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("HourglassTitle", STYLE_TITLE), gap(50), pageText("HourglassText1", STYLE_CYAN_CENTRE), gap(50),
             image("tutorial/infoHourglassImg.png", 198), gap(50), pageText("HourglassText2", STYLE_FLAVOUR_CENTRE)});
}

void InfoWindowComponent::CreateEnding()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("EndingTitle", STYLE_TITLE), gap(50), pageText("EndingText1", STYLE_CYAN_CENTRE), gap(50),
             image("tutorial/infoEndingBuildingImg1.png", 139), gap(50), pageText("EndingText2", STYLE_CYAN_CENTRE),
             gap(50), image("tutorial/infoEndingBuildingImg2.png", 76), gap(50),
             pageText("EndingText3", STYLE_FLAVOUR_CENTRE)});
}

void InfoWindowComponent::CreateEnding2()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("Ending2Title", STYLE_TITLE), gap(50), pageText("Ending2Text1", STYLE_CYAN_CENTRE), gap(50),
             image("tutorial/infoEndingBuilding2Img.png", 194), gap(50), pageText("Ending2Text2", STYLE_CYAN_CENTRE)});
}

// ---- Turn-based building pages ----------------------------------------------------------------
// Pages 1 to 5 state the costs of the turn-based phase that runs; outside its scene they end
// after their titles.

void InfoWindowComponent::CreateTurnTut1()
{
    using namespace InfoPage;
    TurnCosts const costs = turnCosts();
    Player const* player = pageLocalPlayer();
    // Player, ship and plan can each be missing; the page then ends after its title, as it does
    // without the rules.
    ShipPlan const* plan = player && player->ship ? player->ship->plan.Get() : nullptr;
    int const shipClass = plan ? int(plan->type) : 0;
    // Type II counts as round 2, both kinds of III as round 3 and anything else as round 1.
    int const round = shipClass == ShipPlan::TypeII                                       ? 2
                      : shipClass == ShipPlan::TypeIII || shipClass == ShipPlan::TypeIIIA ? 3
                                                                                          : 1;
    // The check stands before the first gap, so a page cut short is exactly as high as its margin
    // and title. The five numbers are the most a step can carry.
    RunPage(kBuildTable, kPathPageMargin,
            {turnText("info1Title", STYLE_TITLE), onlyIf(costs.rules && plan), gap(50),
             turnText("info1Text0", STYLE_NOTE_CENTRE), gap(50), turnText("info1Text1", STYLE_CYAN_LEFT), gap(50),
             turnText("info1Text2", STYLE_CYAN_LEFT), gap(20),
             turnText("info1Text3", STYLE_CYAN_LEFT,
                      {costs.reveal, costs.ship, costs.aside, costs.look(shipClass), round})});
}

// The factor is the icon's height over its width, 229 / 66. Without a screen the width is 66 and
// the height 229; otherwise the screen supplies the width and the height keeps the proportion.
float InfoWindowComponent::GetTurnTut2IconHeight()
{
    Game* game = GetZUDeze();
    Kiln::VirtualScreen const* screen = game ? game->GetVirtualScreen() : nullptr;
    return 3.469697f * (screen ? screen->GetBiggerWidth(66.0f, 0.2f) : 66.0f);
}

void InfoWindowComponent::CreateTurnTut2()
{
    using namespace InfoPage;
    TurnCosts const costs = turnCosts();
    float const w = GetTextFullWidth();
    float const icon = GetTurnTut2IconHeight();
    // The strip picture is centred on the cursor: of the 86.5 left on either side its half height
    // takes 61.5, leaving 25 clear. Further down, the text ends 200 before the right edge and the
    // icon is centred 60 from it, so the two stand side by side.
    RunPage(kBuildTable, kPathPageMargin,
            {turnText("info2Title", STYLE_TITLE), gap(50), onlyIf(costs.rules),
             turnText("info2Text1", STYLE_CYAN_LEFT, {costs.reveal}), gap(86.5f),
             imageAtY("tutorial/turnInfo2Img1.png", 123), gap(86.5f),
             turnText("info2Text2", STYLE_CYAN_LEFT, {costs.ship}), gap(50),
             beside(turnText("info2Text3", STYLE_CYAN_LEFT), w - 200.0f, "tutorial/turnInfo2Img2.png", w - 60.0f, icon),
             gap(50), turnText("info2Text4", STYLE_CYAN_LEFT)});
}

void InfoWindowComponent::CreateTurnTut3()
{
    using namespace InfoPage;
    TurnCosts const costs = turnCosts();
    // Tested here rather than left to the page's condition: the cost is computed before the steps
    // are run, when the rules may be null.
    int const fromAside = costs.rules ? costs.rules->GetFromAsideToShipDropCost(false) : 0;
    RunPage(kBuildTable, kPathPageMargin,
            {turnText("info3Title", STYLE_TITLE), gap(50), onlyIf(costs.rules),
             turnText("info3Text1", STYLE_CYAN_LEFT, {costs.aside}), gap(20), image("tutorial/turnInfo3Img1.png", 187),
             gap(20), turnText("info3Text2", STYLE_CYAN_LEFT, {costs.aside}), gap(50),
             turnText("info3Text3", STYLE_CYAN_LEFT, {fromAside})});
}

void InfoWindowComponent::CreateTurnTut4()
{
    using namespace InfoPage;
    TurnCosts const costs = turnCosts();
    RunPage(kBuildTable, kPathPageMargin,
            {turnText("info4Title", STYLE_TITLE), gap(50), onlyIf(costs.rules), turnText("info4Text1", STYLE_CYAN_LEFT),
             gap(50), image("tutorial/turnInfo4Img1.png", 96), gap(50),
             turnText("info4Text2", STYLE_CYAN_LEFT, {costs.look(ShipPlan::TypeI), costs.look(ShipPlan::TypeIII)}),
             gap(50), turnText("info4Text3", STYLE_CYAN_LEFT)});
}

void InfoWindowComponent::CreateTurnTut5()
{
    using namespace InfoPage;
    TurnCosts const costs = turnCosts();
    RunPage(kBuildTable, kPathPageMargin,
            {turnText("info5Title", STYLE_TITLE), gap(50), onlyIf(costs.rules),
             turnText("info5Text1", STYLE_CYAN_LEFT, {costs.storable}), gap(50),
             turnText("info5Text2", STYLE_FLAVOUR_LEFT), gap(50), turnText("info5Text3", STYLE_CYAN_LEFT)});
}

// States no costs and so has no condition: it appears in full outside the turn-based scene too.
void InfoWindowComponent::CreateTurnTut6()
{
    using namespace InfoPage;
    RunPage(kBuildTable, kPathPageMargin,
            {turnText("info6Title", STYLE_TITLE), gap(50), turnText("info6Text1", STYLE_CYAN_LEFT), gap(50),
             turnText("info6Text2", STYLE_CYAN_LEFT), gap(50), turnText("info6Text3", STYLE_CYAN_LEFT), gap(50),
             turnText("info6Text4", STYLE_CYAN_LEFT)});
}

// ---- Flight pages -----------------------------------------------------------------------------

void InfoWindowComponent::CreateFlight()
{
    using namespace InfoPage;
    // The text takes the left half and the picture is centred in the right half, at three quarters
    // of the width. A text longer than its picture pushes the next row down instead of running
    // into it.
    float const w = GetTextFullWidth();
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("FlightTitle", STYLE_TITLE), gap(50),
             beside(pageText("FlightText1", STYLE_CYAN_LEFT), w / 2.0f, "tutorial/infoFlightImg1.png", 3.0f * w / 4.0f,
                    203),
             gap(50),
             beside(pageText("FlightText2", STYLE_CYAN_LEFT), w / 2.0f, "tutorial/infoFlightImg2.png", 3.0f * w / 4.0f,
                    413),
             gap(50), pageText("FlightText3", STYLE_FLAVOUR_CENTRE)});
}

void InfoWindowComponent::CreateFlightViews()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("FlightViewsTitle", STYLE_TITLE), gap(50), pageText("FlightViewsText", STYLE_CYAN_CENTRE),
             gap(50), imagePair("tutorial/infoFlightViewsImg1.png", 196, "tutorial/infoFlightViewsImg2.png", 175),
             gap(50), image("tutorial/infoFlightViewsImg3.png", 535)});
}

void InfoWindowComponent::CreateFlightTrack()
{
    using namespace InfoPage;
    float const w = GetTextFullWidth();
    // Three columns with 40 between them and 20 at the edges. At a width of 1200 each is 360 wide
    // and they start at 20, 420 and 820, so their centres are 200, 600 and 1000, the same lines
    // the three pictures use. The captions are placed, so the first belowPlaced is what moves the
    // cursor under the longest one; 267.5 is half of the pictures' 535.
    float const column = w / 3.0f - 40.0f;
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("FlightTrackTitle", STYLE_TITLE), gap(50), pageText("FlightTrackText1", STYLE_CYAN_CENTRE),
             gap(50), placed(pageText("FlightTrackText2", STYLE_CYAN_SMALL_CENTRE), 20.0f, 0.0f, column),
             placed(pageText("FlightTrackText3", STYLE_CYAN_SMALL_CENTRE), column + 60.0f, 0.0f, column),
             placed(pageText("FlightTrackText4", STYLE_CYAN_SMALL_CENTRE), 2.0f * column + 100.0f, 0.0f, column),
             belowPlaced(), gap(40), imageAt("tutorial/infoFlightTrackImg1.png", w / 6.0f, 267.5f, 535),
             imageAt("tutorial/infoFlightTrackImg2.png", w / 2.0f, 267.5f, 535),
             imageAt("tutorial/infoFlightTrackImg3.png", 5.0f * w / 6.0f, 267.5f, 535), belowPlaced()});
}

void InfoWindowComponent::CreatePlanets()
{
    using namespace InfoPage;
    // The planet's centre is lowered by half its 603, so its top is at the cursor while the texts
    // run down beside it. The floor of 520 keeps the second paragraph from starting above 570 even
    // if the first is short, and belowPlaced then clears the picture.
    float const w = GetTextFullWidth();
    // The paragraphs stand right of the planet; the closing note goes below both.
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("PlanetsTitle", STYLE_TITLE), gap(50),
             imageAt("tutorial/infoFlightPlanetImg1.png", w / 4.0f, 301.5f, 603), gap(20),
             at(pageText("PlanetsText1", STYLE_CYAN_CENTRE), 449.0f, w - 449.0f), floorAt(520), gap(50),
             at(pageText("PlanetsText2", STYLE_CYAN_CENTRE), 449.0f, w - 449.0f), belowPlaced(), gap(80),
             pageText("PlanetsText3", STYLE_FLAVOUR_CENTRE)});
}

void InfoWindowComponent::CreateRadioactiveCargo()
{
    using namespace InfoPage;
    RunPage(
        kTutorialTable, kPathPageMargin,
        {pageText("RadioactiveCargoTitle", STYLE_TITLE), gap(50), pageText("RadioactiveCargoText1", STYLE_CYAN_CENTRE),
         gap(50), image("tutorial/infoRadioactiveCargoImg.png", 503), gap(50),
         pageText("RadioactiveCargoText2", STYLE_CYAN_CENTRE), gap(50),
         pageText("RadioactiveCargoText3", STYLE_FLAVOUR_CENTRE)});
}

void InfoWindowComponent::CreateFragileCargo()
{
    using namespace InfoPage;
    RunPage(
        kTutorialTable, kPathPageMargin,
        {pageText("FragileCargoTitle", STYLE_TITLE), gap(50), pageText("FragileCargoText1", STYLE_CYAN_CENTRE), gap(50),
         image("tutorial/infoFragileCargoImg.png", 503), gap(50), pageText("FragileCargoText2", STYLE_CYAN_CENTRE),
         gap(50), pageText("FragileCargoText3", STYLE_FLAVOUR_CENTRE)});
}

void InfoWindowComponent::CreateHeavyCargo()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("HeavyCargoTitle", STYLE_TITLE), gap(50), pageText("HeavyCargoText1", STYLE_CYAN_CENTRE), gap(50),
             image("tutorial/infoHeavyCargoImg1.png", 209), gap(50), pageText("HeavyCargoText2", STYLE_CYAN_CENTRE),
             gap(50), image("tutorial/infoHeavyCargoImg2.png", 191), gap(50),
             pageText("HeavyCargoText3", STYLE_FLAVOUR_CENTRE)});
}

void InfoWindowComponent::CreateExplosiveCargo()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("ExplosiveCargoTitle", STYLE_TITLE), gap(50), pageText("ExplosiveCargoText1", STYLE_CYAN_CENTRE),
             gap(50), image("tutorial/infoExplosiveCargoImg.png", 411), gap(50),
             pageText("ExplosiveCargoText2", STYLE_CYAN_CENTRE), gap(50),
             pageText("ExplosiveCargoText3", STYLE_FLAVOUR_CENTRE)});
}

void InfoWindowComponent::CreateShields()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("ShieldsTitle", STYLE_TITLE), gap(100), pageText("ShieldsText1", STYLE_CYAN_CENTRE), gap(100),
             image("tutorial/infoShieldsImg1.png", 320), gap(50), pageText("ShieldsText2", STYLE_CYAN_CENTRE), gap(100),
             image("tutorial/infoShieldsImg2.png", 198)});
}

void InfoWindowComponent::CreateShields2()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("Shields2Title", STYLE_TITLE), gap(100), pageText("Shields2Text1", STYLE_CYAN_CENTRE), gap(100),
             image("tutorial/infoShields2Img.png", 562), gap(50), pageText("Shields2Text2", STYLE_FLAVOUR_CENTRE),
             gap(50)});
}

void InfoWindowComponent::CreateAsideSlots()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("AsideSlotsTitle", STYLE_TITLE), gap(100), pageText("AsideSlotsText1", STYLE_CYAN_CENTRE),
             gap(100), image("tutorial/infoAsideSlotsImg.png", 534), gap(50),
             pageText("AsideSlotsText2", STYLE_CYAN_CENTRE), gap(50)});
}

void InfoWindowComponent::CreateLookingAtCards()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("LookingAtCardsTitle", STYLE_TITLE), gap(50), pageText("LookingAtCardsText1", STYLE_CYAN_CENTRE),
             gap(50), image("tutorial/infoLookingAtCardsImg.png", 427), gap(50),
             pageText("LookingAtCardsText2", STYLE_CYAN_CENTRE), gap(50),
             pageText("LookingAtCardsText3", STYLE_FLAVOUR_CENTRE)});
}

void InfoWindowComponent::CreatePurpleAliens()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("PurpleAliensTitle", STYLE_TITLE), gap(50), pageText("PurpleAliensText1", STYLE_CYAN_CENTRE),
             gap(50), image("tutorial/infoPurpleAliensImg1.png", 196), gap(50),
             pageText("PurpleAliensText2", STYLE_CYAN_CENTRE), gap(50), image("tutorial/infoPurpleAliensImg2.png", 160),
             gap(50), pageText("PurpleAliensText3", STYLE_CYAN_CENTRE)});
}

void InfoWindowComponent::CreatePurpleLifeSupport()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("PurpleLifeSupportTitle", STYLE_TITLE), gap(50),
             pageText("PurpleLifeSupportText1", STYLE_CYAN_CENTRE), gap(50),
             image("tutorial/infoPurpleLifeSupportImg.png", 394), gap(50),
             pageText("PurpleLifeSupportText2", STYLE_CYAN_CENTRE)});
}

void InfoWindowComponent::CreateBrownAliens()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("BrownAliensTitle", STYLE_TITLE), gap(50), pageText("BrownAliensText1", STYLE_CYAN_CENTRE),
             gap(50), image("tutorial/infoBrownAliensImg1.png", 219), gap(50),
             pageText("BrownAliensText2", STYLE_CYAN_CENTRE), gap(50), image("tutorial/infoBrownAliensImg2.png", 143),
             gap(50), pageText("BrownAliensText3", STYLE_CYAN_CENTRE)});
}

void InfoWindowComponent::CreateBrownLifeSupport()
{
    using namespace InfoPage;
    RunPage(
        kTutorialTable, kPathPageMargin,
        {pageText("BrownLifeSupportTitle", STYLE_TITLE), gap(50), pageText("BrownLifeSupportText1", STYLE_CYAN_CENTRE),
         gap(50), image("tutorial/infoBrownLifeSupportImg.png", 395), gap(50),
         pageText("BrownLifeSupportText2", STYLE_CYAN_CENTRE)});
}

void InfoWindowComponent::CreateShipInfo()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("ShipInfoTitle", STYLE_TITLE), gap(50), pageText("ShipInfoText1", STYLE_CYAN_CENTRE), gap(50),
             pageText("ShipInfoText2", STYLE_CYAN_CENTRE), gap(50), image("tutorial/infoShipInfoImg1.png", 470)});
}

void InfoWindowComponent::CreateBigSideMeteor()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("BigSideMeteorsTitle", STYLE_TITLE), gap(50), pageText("BigSideMeteorsText1", STYLE_CYAN_CENTRE),
             gap(50), image("tutorial/infoBigSideMeteorImg1.png", 366), gap(50),
             pageText("BigSideMeteorsText2", STYLE_CYAN_CENTRE), gap(50),
             pageText("BigSideMeteorsText3", STYLE_FLAVOUR_CENTRE)});
}

Kiln::String InfoWindowComponent::GetGivingUpImage()
{
    Game* game = GetZUDeze();
    // Without a game the English picture is used.
    std::string const language = game ? game->GetCurrentLanguageAsString().c_str() : "EN";
    // The language comes from the stored options: only a plain code may name a file.
    bool const plain = !language.empty() && language.size() <= 8 &&
                       std::all_of(language.begin(), language.end(), [](unsigned char c) { return std::isalnum(c); });
    // Only a joined string at this point; it is not used as a file name unless the language passed
    // the test above.
    std::string const path = "tutorial/infoGivingUpFlightImg1" + language + ".png";
    // A language without a picture of its own falls back to the English one: "DE" gives
    // "tutorial/infoGivingUpFlightImg1DE.png" if that file exists.
    if (plain && Kiln::File::fileExists(path.c_str()))
        return Kiln::String(path.c_str());
    return Kiln::String("tutorial/infoGivingUpFlightImg1EN.png");
}

void InfoWindowComponent::CreateGivingUpFlight()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kPathPageMargin,
            {pageText("GivingUpFlightTitle", STYLE_TITLE), gap(50), pageText("GivingUpFlightText1", STYLE_CYAN_CENTRE),
             gap(50), pageText("GivingUpFlightText2", STYLE_CYAN_LEFT), gap(50),
             pageText("GivingUpFlightText3", STYLE_CYAN_CENTRE), image(GetGivingUpImage(), 321), gap(50),
             pageText("GivingUpFlightText4", STYLE_FLAVOUR_CENTRE)});
}

void InfoWindowComponent::CreateGivingUpFlight2()
{
    using namespace InfoPage;
    RunPage(
        kTutorialTable, kPathPageMargin,
        {pageText("WhenYouGiveUpTitle", STYLE_TITLE), gap(50), pageText("WhenYouGiveUpText1", STYLE_CYAN_CENTRE),
         gap(50), pageText("WhenYouGiveUpText2", STYLE_CYAN_LEFT), gap(50),
         pageText("WhenYouGiveUpText3", STYLE_CYAN_CENTRE), gap(50), pageText("WhenYouGiveUpText4", STYLE_CYAN_CENTRE),
         gap(50), pageText("WhenYouGiveUpText5", STYLE_FLAVOUR_CENTRE)});
}

// ---- Special rules pages ---------------------------------------------------------------------
// Most pictures here stand with their centres on the cursor, between two large gaps.

void InfoWindowComponent::CreateCombinedTiles()
{
    using namespace InfoPage;
    // The three pictures share one centre line, 360 apart. As imageAt leaves the cursor where it
    // is, both gaps are measured from that line: with a half height of 170, 130 stays clear above
    // the pictures and 230 below.
    float const mid = GetTextFullWidth() / 2.0f;
    RunPage(kTutorialTable, kKeyPageMargin,
            {pageText("CombinedTilesTitle", STYLE_TITLE), gap(300),
             imageAt("parts/cargoSpec1+cargo2.png", mid - 360.0f, 0.0f, 340),
             imageAt("parts/cargo2+battery2.png", mid, 0.0f, 340),
             imageAt("parts/cargoSpec1+battery2.png", mid + 360.0f, 0.0f, 340), gap(400),
             pageText("CombinedTilesText1", STYLE_CYAN_CENTRE)});
}

// The preview's half height is 254, so the gaps of 400 and 450 leave 146 clear above it and 196
// below.
void InfoWindowComponent::CreateJunkyard()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kKeyPageMargin,
            {pageText("JunkyardTitle", STYLE_TITLE), gap(400), imageAtY("advCards/junkyard_preview.png", 508), gap(450),
             pageText("JunkyardText1", STYLE_CYAN_CENTRE)});
}

// The labels stand at fixed places around the two turned cannons: what each side fires.
void InfoWindowComponent::CreateBidirCannon()
{
    using namespace InfoPage;
    // The same picture is used twice, turned by a quarter and by three quarters of a circle, so
    // the two face opposite ways. The labels are literal because they are no keys of the table;
    // their offsets count from the pictures' centre line, negative ones above it.
    float const mid = GetTextFullWidth() / 2.0f;
    RunPage(kTutorialTable, kKeyPageMargin,
            {pageText("BidirCannonTitle", STYLE_TITLE), gap(400),
             placed(label("+1/2", STYLE_PURPLE_TITLE), 20.0f, -40.0f, 200.0f),
             placed(label("+1", STYLE_PURPLE_TITLE), 260.0f, -230.0f, 200.0f),
             placed(label("+1/2", STYLE_PURPLE_TITLE), 900.0f, -40.0f, 200.0f),
             placed(label("+1/2", STYLE_PURPLE_TITLE), 650.0f, 160.0f, 200.0f),
             imageAt("parts/gunBidirect.png", mid - 200.0f, 0.0f, 330, 1.5707964f),
             imageAt("parts/gunBidirect.png", mid + 200.0f, 0.0f, 330, 4.712389f), gap(350),
             pageText("BidirCannonText1", STYLE_CYAN_CENTRE)});
}

void InfoWindowComponent::CreateCombinedLifeSupport()
{
    using namespace InfoPage;
    // The last gap is part of the layout: the picture adds nothing to the page's height, so
    // without the 400 the frame would be sized as if the page ended at the picture's middle.
    RunPage(kTutorialTable, kKeyPageMargin,
            {pageText("CyanAlienCombinedTitle", STYLE_TITLE), gap(100),
             pageText("CyanAlienCombinedText1", STYLE_CYAN_CENTRE), gap(300),
             imageAtY("tutorial/infoCombinedLifeSupportImg.png", 457.8f), gap(400)});
}

void InfoWindowComponent::CreateCyanAliens()
{
    using namespace InfoPage;
    // Five portraits on one line, 200 apart and symmetrical about the middle of the page. The gaps
    // of 180 around them are counted from their centres, which leaves 77.6 beyond the half height
    // of 102.4.
    float const mid = GetTextFullWidth() / 2.0f;
    RunPage(kTutorialTable, kKeyPageMargin,
            {pageText("CyanAlienTitle", STYLE_TITLE), gap(30), pageText("CyanAlienText1", STYLE_CYAN_CENTRE), gap(180),
             imageAtY("tutorial/infoCyanAliensImg.png", 182), gap(180), pageText("CyanAlienText2", STYLE_CYAN_CENTRE),
             gap(180), imageAt("flightScene/dialog_aliencyan_diplomat.png", mid - 400.0f, 0.0f, 204.8f),
             imageAt("flightScene/dialog_aliencyan_lawyer.png", mid - 200.0f, 0.0f, 204.8f),
             imageAt("flightScene/dialog_aliencyan_manager.png", mid, 0.0f, 204.8f),
             imageAt("flightScene/dialog_aliencyan_merchant.png", mid + 200.0f, 0.0f, 204.8f),
             imageAt("flightScene/dialog_aliencyan_techie.png", mid + 400.0f, 0.0f, 204.8f), gap(180),
             pageText("CyanAlienText3", STYLE_CYAN_CENTRE)});
}

void InfoWindowComponent::CreateCyanAlienSup1()
{
    using namespace InfoPage;
    // The two type texts go through typeText, so the part before the first dash is set in the
    // title font; the page's heading is an ordinary title.
    RunPage(kTutorialTable, kKeyPageMargin,
            {pageText("CyanAlienTypeTitle", STYLE_TITLE), gap(50), typeText("CyanAlienType1Text1", STYLE_CYAN_CENTRE),
             gap(230), imageAtY("flightScene/dialog_aliencyan_diplomat.png", 204.8f), gap(200),
             typeText("CyanAlienType1Text2", STYLE_CYAN_CENTRE), gap(230),
             imageAtY("flightScene/dialog_aliencyan_lawyer.png", 204.8f)});
}

void InfoWindowComponent::CreateCyanAlienSup2()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kKeyPageMargin,
            {pageText("CyanAlienTypeTitle", STYLE_TITLE), gap(50), typeText("CyanAlienType2Text1", STYLE_CYAN_CENTRE),
             gap(230), imageAtY("flightScene/dialog_aliencyan_manager.png", 204.8f), gap(200),
             typeText("CyanAlienType2Text2", STYLE_CYAN_CENTRE), gap(230),
             imageAtY("flightScene/dialog_aliencyan_merchant.png", 204.8f)});
}

void InfoWindowComponent::CreateCyanAlienSup3()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kKeyPageMargin,
            {pageText("CyanAlienTypeTitle", STYLE_TITLE), gap(50), typeText("CyanAlienType3Text1", STYLE_CYAN_CENTRE),
             gap(230), imageAtY("flightScene/dialog_aliencyan_techie.png", 204.8f)});
}

// Half of the picture's 768 is 384, so the gaps of 430 leave only 46 to the texts on either side.
// A larger picture needs larger gaps.
void InfoWindowComponent::CreateGrowingShip()
{
    using namespace InfoPage;
    RunPage(
        kTutorialTable, kKeyPageMargin,
        {pageText("GrowingShipTitle", STYLE_TITLE), gap(50), pageText("GrowingShipText1", STYLE_CYAN_CENTRE), gap(430),
         imageAtY("tutorial/infoGrowingShip.png", 768), gap(430), pageText("GrowingShipText2", STYLE_CYAN_CENTRE)});
}

void InfoWindowComponent::CreateSpacebilliard()
{
    using namespace InfoPage;
    RunPage(
        kTutorialTable, kKeyPageMargin,
        {pageText("SpaceBilliardsTitle", STYLE_TITLE), gap(350), imageAtY("advCards/space_billiards_preview.png", 508),
         gap(380), pageText("SpaceBilliardsText1", STYLE_CYAN_CENTRE), gap(100),
         pageText("SpaceBilliardsText2", STYLE_FLAVOUR_CENTRE)});
}

// The two pictures are centred 350 apart. Their half heights, 117 and 126, leave 107 between them.
void InfoWindowComponent::CreatePlating()
{
    using namespace InfoPage;
    RunPage(
        kTutorialTable, kKeyPageMargin,
        {pageText("PlatingTitle", STYLE_TITLE), gap(50), inset(pageText("PlatingText1", STYLE_CYAN_CENTRE)), gap(250),
         imageAtY("tutorial/infoPlating2.png", 234), gap(350), imageAtY("tutorial/infoPlating1.png", 252)});
}

void InfoWindowComponent::CreateBlackhole1()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kKeyPageMargin,
            {pageText("BlackHoleTitle", STYLE_TITLE), gap(400), imageAtY("advCards/black_hole_preview.png", 660.4f),
             gap(480), pageText("BlackHoleText1", STYLE_CYAN_CENTRE)});
}

void InfoWindowComponent::CreateBlackhole2()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kKeyPageMargin,
            {pageText("BlackHoleTitle", STYLE_TITLE), gap(150), inset(pageText("BlackHoleText2", STYLE_CYAN_CENTRE)),
             gap(250), imageAtY("tutorial/infoBlackhole1.png", 150)});
}

// As the picture does not move the cursor, the closing gap of 400 carries the page past its lower
// edge, which lies 332.8 below the centre.
void InfoWindowComponent::CreateCatapult()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kKeyPageMargin,
            {pageText("CatapultTitle", STYLE_TITLE), gap(50), pageText("CatapultText1", STYLE_CYAN_CENTRE), gap(400),
             imageAtY("tutorial/infoCatapult1.png", 665.6f), gap(400)});
}

void InfoWindowComponent::CreateCatapultEnemies()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kKeyPageMargin,
            {pageText("CatapultVsEnemiesTitle", STYLE_TITLE), gap(50),
             inset(pageText("CatapultVsEnemiesText1", STYLE_CYAN_CENTRE)), gap(400),
             imageAtY("tutorial/infoCatapult3.png", 404.3f), gap(300),
             inset(pageText("CatapultVsEnemiesText2", STYLE_FLAVOUR_CENTRE))});
}

void InfoWindowComponent::CreateCatapultMeteors()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kKeyPageMargin,
            {pageText("CatapultVsMeteorsTitle", STYLE_TITLE), gap(50),
             pageText("CatapultVsMeteorsText1", STYLE_CYAN_CENTRE), gap(400),
             imageAtY("tutorial/infoCatapult2.png", 665.6f), gap(400)});
}

// Here too the final gap gives the page its height below the picture, whose lower half takes
// 287.85 of the 400.
void InfoWindowComponent::CreateAmoeba()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kKeyPageMargin,
            {pageText("AmoebaShipTitle", STYLE_TITLE), gap(50), pageText("AmoebaShipText1", STYLE_CYAN_CENTRE),
             gap(400), imageAtY("tutorial/infoAmoeba.png", 575.7f), gap(400)});
}

void InfoWindowComponent::CreateCannonEngine()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kKeyPageMargin,
            {pageText("CannonEngineCombinedTitle", STYLE_TITLE), gap(50),
             pageText("CannonEngineCombinedText1", STYLE_CYAN_CENTRE), gap(440),
             imageAtY("tutorial/infoEngineGun.png", 665.6f), gap(400)});
}

void InfoWindowComponent::CreateSingleArtifact()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kKeyPageMargin,
            {pageText("SingleArtifactTitle", STYLE_TITLE), gap(80), pageText("SingleArtifactText1", STYLE_CYAN_CENTRE),
             gap(400), imageAtY("tutorial/infoArtifact1.png", 405.6f), gap(400)});
}

void InfoWindowComponent::CreateDoubleArtifact()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kKeyPageMargin,
            {pageText("DoubleArtifactTitle", STYLE_TITLE), gap(80), pageText("DoubleArtifactText1", STYLE_CYAN_CENTRE),
             gap(400), imageAtY("tutorial/infoArtifact2.png", 591.5f), gap(400)});
}

void InfoWindowComponent::CreateArtifactDeadZone()
{
    using namespace InfoPage;
    // Both pictures are centred on the cursor. The first, 143 high, has gaps of 200 and 150 around
    // it, which leaves 128.5 above it and 78.5 below.
    RunPage(
        kTutorialTable, kKeyPageMargin,
        {pageText("ArtifactsDeadZoneTitle", STYLE_TITLE), gap(80),
         pageText("ArtifactsDeadZoneText1", STYLE_CYAN_CENTRE), gap(200), imageAtY("tutorial/infoArtifact3.png", 143),
         gap(150), pageText("ArtifactsDeadZoneText2", STYLE_CYAN_CENTRE), gap(170),
         imageAtY("tutorial/infoArtifact4.png", 150.8f)});
}

void InfoWindowComponent::CreateArtifactDeadZone2()
{
    using namespace InfoPage;
    // Continues the page before it under the same title, with a text and no picture.
    RunPage(kTutorialTable, kKeyPageMargin,
            {pageText("ArtifactsDeadZoneTitle", STYLE_TITLE), gap(80),
             pageText("ArtifactsDeadZoneText3", STYLE_CYAN_CENTRE)});
}

void InfoWindowComponent::CreateVIP()
{
    using namespace InfoPage;
    RunPage(
        kTutorialTable, kKeyPageMargin,
        {pageText("LuxuryCabinTitle", STYLE_TITLE), gap(80), pageText("LuxuryCabinText1", STYLE_CYAN_CENTRE), gap(300),
         imageAtY("tutorial/infoVIP.png", 413.4f), gap(300), pageText("LuxuryCabinText2", STYLE_CYAN_CENTRE)});
}

void InfoWindowComponent::CreateRandomShipDesign()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kKeyPageMargin,
            {pageText("RandomShipTitle", STYLE_TITLE), gap(80), inset(pageText("RandomShipText1", STYLE_CYAN_CENTRE))});
}

void InfoWindowComponent::CreateRandomShipChoice()
{
    using namespace InfoPage;
    RunPage(kTutorialTable, kKeyPageMargin,
            {pageText("RandomShipChoiceTitle", STYLE_TITLE), gap(80),
             inset(pageText("RandomShipChoiceText", STYLE_CYAN_CENTRE))});
}

// Draws a new frame of three pieces around the finished page. It runs after the layout, since the
// middle piece is stretched according to _contentHeight.
void InfoWindowComponent::CreateBgImage()
{
    if (_textContainer)
        _textContainer->SetSize(_textContainer->GetWidth(), _contentHeight);
    // The frame cannot be resized in place, so the old one and its pieces are removed. The close
    // button belongs to the frame and is made anew with it.
    if (_frame) {
        _frame->RemoveFromParent();
        if (_closeButton)
            _closeButton->RemoveFromParent();
        for (TEV::Area* piece : {_frameTop.Get(), _frameMiddle.Get(), _frameBottom.Get()})
            if (piece)
                piece->RemoveFromParent();
    }
    // Only the middle piece changes its height. Contents of up to 1221.6 get 238, which makes the
    // smallest frame 481.2 + 238 + 962.4 = 1681.6 high; a content of 1500 gives a middle of 564
    // and a frame of 2007.6.
    float const middle = _contentHeight > 1221.6f ? _contentHeight - 936.00006f : 238.0f;
    _frameTop = TEV::Area::CreateImage("tutorial/background0.png");
    _frameMiddle = TEV::Area::CreateImage("tutorial/background1.png");
    _frameBottom = TEV::Area::CreateImage("tutorial/background2.png");
    _frameTop->SetSize(kTopWidth, kTopHeight);
    _frameMiddle->SetSize(kTopWidth, middle);
    _frameBottom->SetSize(kBottomWidth, kBottomHeight);

    _frame = new TEV::Component;
    _frame->SetPivot(0.0f, 0.0f);
    // Has to be repeated here because each page gets a new frame, which does not carry over what
    // was set on the old one.
    _frame->AcceptTap(false);
    _frame->AcceptDrag(false);
    setMargins(_frame.Get(), 500, 200, 500, 500);
    setMargins(this, 500, 200, 500, 500);
    Add(Ptr<TEV::Component>(_frame.Get()));
    float const frameHeight = kTopHeight + middle + kBottomHeight;
    _frame->SetSize(kBottomWidth, frameHeight);
    // The upper two pieces start 109.2 from the left and the bottom piece at 0, so all three end
    // at the same right edge. The text and its own offset are counted from this inset as well.
    float const inset = kBottomWidth - kTopWidth;
    _frame->Add(Ptr<TEV::Component>(_frameTop.Get()), inset, 0.0f);
    _frame->Add(Ptr<TEV::Component>(_frameMiddle.Get()), inset, kTopHeight);
    _frame->Add(Ptr<TEV::Component>(_frameBottom.Get()), 0.0f, kTopHeight + middle);
    float width = 0.0f, height = 0.0f;
    screenSize(width, height);
    // A wide window is short on the canvas: the frame, drawn at the portrait size, would leave
    // its text small on the window; it grows to the window's height instead.
    float scale = kFrameScale;
    // Aims at 94 percent of the window's height but never goes below the portrait scale nor beyond
    // the cap. The smallest frame, 1429.4 high once scaled by 0.85, would need a factor of about
    // 1.35 on a canvas 2048 high; a tall frame that already fills the height gets 1.
    if (width > height && frameHeight > 0.0f)
        scale *= std::clamp(0.94f * height / (frameHeight * kFrameScale), 1.0f, kWideFrameGrowth);
    _frame->SetScaleXY(scale, scale);
    // Centred by the scaled size, then moved left by 43. That shift was measured at the portrait
    // scale, so it is enlarged in the same proportion as the frame.
    _frame->SetPosition((width - kBottomWidth * scale) / 2.0f - 43.0f * scale / kFrameScale,
                        (height - frameHeight * scale) / 2.0f);
    // The text is a child of the frame, which makes it grow and move with it. It is added after
    // the three pieces.
    if (_textContainer)
        _frame->Add(Ptr<TEV::Component>(_textContainer.Get()), inset + 120.0f, 115.0f);
    // Has the same id as the next arrow; ProcessGesture tells them apart by their pointers, not by
    // their ids.
    _closeButton = makeImageButton(_frame.Get(), kNextButtonId, "common/close_win.png", kBottomWidth - 135.0f, 120.0f,
                                   52.0f, 52.0f, 7);
    if (_closeButton) {
        setMargins(_closeButton.Get(), 70, 70, 70, 70);
        // Hidden until ButtonsCheck decides, so a page change has to be followed by that call.
        _closeButton->SetVisible(false);
    }
    // The frame's pieces take the window's layers.
    if (!_hidden) {
        _frame->SetLayersToAll(6);
        if (_closeButton)
            _closeButton->SetLayersToAll(7);
    }
}

// Makes a label without adding it to anything, so that callers can measure it before they choose
// its page.
Ptr<TEV::BMLabel> InfoWindowComponent::CreateText(const Kiln::String& text, int style, float x, float y, float width)
{
    // Guards the table lookup: any style outside it gets the default font, centred, at the size
    // the label starts with.
    bool const known = style >= 0 && style < int(sizeof(kTextStyles) / sizeof(kTextStyles[0]));
    Ptr<TEV::BMLabel> label =
        new TEV::BMLabel(known ? kTextStyles[style].font : "#roboto", x, y, width, 800.0f, "", true);
    label->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    label->SetVAlign(Kiln::TextStyle::VALIGN_TOP);
    if (known) {
        TextStyle const& s = kTextStyles[style];
        label->SetColor(s.r, s.g, s.b, 255);
        label->SetFontSize2Scale(s.size);
        label->SetHAlign(s.align);
    } else
        label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    label->SetTextAutoresizing(true);
    label->SetLinesOffset(5);
    // Markup has to be on, because AddCyanTypeTitle marks titles with tags inside the text.
    label->SetText(text, Kiln::TEXT_MODE_MARKUP);
    label->SetPivot(0.0f, 0.0f);
    label->SetPosition(x, y);
    return label;
}

// Adds a text to the page and returns its height, by which RunStep moves the cursor. The label's
// top-left corner goes to (x, y).
float InfoWindowComponent::AddText(const Kiln::String& text, int style, float x, float y, float width)
{
    Ptr<TEV::BMLabel> const label = CreateText(text, style, x, y, width);
    if (_textContainer)
        _textContainer->Add(Ptr<TEV::Component>(label.Get()), x, y);
    // Run before the height is read; the value returned is the one after this adjustment.
    label->CheckMinimalRealHeight();
    return infoTextHeight(label.Get());
}

Ptr<TEV::Area> InfoWindowComponent::CreateImage(const Kiln::String& path, float height)
{
    Ptr<TEV::Area> image = TEV::Area::CreateImage(path.c_str());
    float const own = image->GetHeight();
    // A file 266 high asked to be 532 is scaled by 2. A picture that reports no height keeps its
    // own size instead of dividing by zero. The scale does not change GetHeight, so a caller that
    // needs the drawn width has to ask for the scaled one.
    float const scale = own > 0.0f ? height / own : 1.0f;
    image->SetScaleXY(scale, scale);
    return image;
}

void InfoWindowComponent::AddImage(const Kiln::String& path, float x, float y, float height, float rotation)
{
    Ptr<TEV::Area> const image = CreateImage(path, height);
    // With the pivot in the middle, (x, y) is the picture's centre and the rotation turns it on
    // the spot.
    image->SetPivot(0.5f, 0.5f);
    image->SetAngle(rotation);
    if (_textContainer)
        _textContainer->Add(Ptr<TEV::Component>(image.Get()), x, y);
}

// Wraps the part before the first dash in title markup: "Name - text" marks "Name " and keeps "-
// text" in the step's own style. The dash itself stays in the text. The result depends on
// CreateText reading markup.
Kiln::String InfoWindowComponent::AddCyanTypeTitle(const Kiln::String& text)
{
    std::string const whole(text.c_str());
    std::string::size_type dash = whole.find('-');
    // A text without a dash is a title throughout.
    if (dash == std::string::npos)
        dash = whole.size();
    std::string const out =
        "<div c='ffcb05' f='fonts/amorpheus.fnt'>" + whole.substr(0, dash) + "</div>" + whole.substr(dash);
    return Kiln::String(out.c_str());
}

float InfoWindowComponent::GetTextFullWidth() const
{
    // Falls back to the container's normal width, so the layout sums also work before a container
    // exists.
    return _textContainer ? _textContainer->GetWidth() : kTextWidth;
}

float InfoWindowComponent::GetTextCenterX() const
{
    return GetTextFullWidth() / 2.0f;
}

// ---- Page lists -----------------------------------------------------------------------------

void InfoWindowComponent::AddTurnTutScreens()
{
    // Appends to the shared list without clearing it. The seventh page is left out; its entry in
    // the table has no builder.
    for (const char* name : {"tutorial/infoTurnTut1.png", "tutorial/infoTurnTut2.png", "tutorial/infoTurnTut3.png",
                             "tutorial/infoTurnTut4.png", "tutorial/infoTurnTut5.png", "tutorial/infoTurnTut6.png"})
        _infoWindowsList.push_back(Kiln::String(name));
}

void InfoWindowComponent::AddMissionScreens(const MissionDescription* mission)
{
    if (!mission || !mission->infoWindowConfig)
        return;
    // This name is the prefix of the mission's text keys and page names; the multiplayer name
    // comes first and the ordinary name steps in when that is empty.
    Kiln::String const name =
        mission->multiplayerMissionName.isEmpty() ? mission->name : mission->multiplayerMissionName;
    AddScreens(mission->infoWindowConfig.Get(), name);
}

// Replaces the page list by the one in a mission's configuration, in its order. A null
// configuration changes nothing, while one that is no sequence still clears the old pages.
void InfoWindowComponent::AddScreens(Kiln::Config* config, const Kiln::String& mission)
{
    if (!config)
        return;
    TEV::RegistrationPause const unregistered;
    // Lets the next arrow pulse again until the last of the new pages has been seen.
    _lastPageReached = false;
    _infoWindowsList.clear();
    _multiplayerScreens.clear();
    int const count = config->IsSeq() ? config->GetSize() : 0;
    for (int i = 0; i < count; ++i) {
        Kiln::Config const& entry = (*config)[i];
        if (!entry.IsMap())
            continue;
        // Such an entry only names a page, usually one of the built-in ones, which is built when
        // it is shown; nothing is laid out for it here.
        if (entry.HasKey("boardname")) {
            _infoWindowsList.push_back(entry["boardname"].AsString());
            continue;
        }
        if (!entry.HasSeq("default"))
            continue;
        // The sequence holds a switch, a ship-plan preview and a list of images, in that order.
        // The last two may be missing, and a false switch skips the entry.
        Kiln::Config const& settings = entry["default"];
        if (settings.GetSize() < 1 || !settings[0].AsBool())
            continue;
        Kiln::String preview;
        if (settings.GetSize() >= 2 && !settings[1].AsString().isEmpty()) {
            Kiln::String const file = settings[1].AsString();
            // The test is made on the configured name alone, before the folder is put in front of
            // it.
            if (IsBundleRelative(file))
                preview = Kiln::String("multiplayermissionsImg/ship_plans_preview/") + file;
            else
                S3E_TRACE("GAME", "Rules window: the ship-plan preview \"%s\" leaves the bundle; left out",
                          file.c_str());
        }
        ImageList images;
        if (settings.GetSize() >= 3 && settings[2].IsSeq()) {
            Kiln::Config const& list = settings[2];
            for (int k = 0; k < list.GetSize(); ++k) {
                Kiln::Config const& image = list[k];
                std::pair<Kiln::String, Kiln::String> item;
                // An image is either a plain path or a sequence of path and address; a plain path
                // leaves the address empty, and the picture then takes no taps as a link.
                if (image.IsScalar())
                    item.first = image.AsString();
                else if (image.IsSeq() && image.GetSize() >= 1) {
                    item.first = image[0].AsString();
                    if (image.GetSize() >= 2)
                        item.second = image[1].AsString();
                }
                if (!IsBundleRelative(item.first)) {
                    S3E_TRACE("GAME", "Rules window: the image \"%s\" leaves the bundle; left out", item.first.c_str());
                    // Only this image is skipped; the others and the page itself are still made.
                    continue;
                }
                images.push_back(item);
            }
        }
        // Lays the pages out now and appends their names, so they take their place among the named
        // pages around them.
        AddDefaultMultiplayerScreens(mission, preview, images);
    }
}

void InfoWindowComponent::addTitleBlock(MissionLayout& layout)
{
    // For a mission "M" the key is "M_title". Without such a text the heading is left out, but the
    // gap of 50 below is kept, so the first section still has room above it.
    Kiln::String const key = layout.mission + Kiln::String("_title");
    if (layout.texts->HasText(key)) {
        Ptr<TEV::BMLabel> const title =
            CreateText(layout.texts->Msg(key), STYLE_TITLE, 0.0f, _contentHeight, GetTextFullWidth());
        layout.page->Add(Ptr<TEV::Component>(title.Get()), 0.0f, _contentHeight);
        title->CheckMinimalRealHeight();
        _contentHeight += infoTextHeight(title.Get());
    }
    _contentHeight += 50.0f;
}

float InfoWindowComponent::MissionPageHeight()
{
    float width = 0.0f, height = 0.0f;
    screenSize(width, height);
    // Used both as the limit at which a section moves on and as the fixed height of each finished
    // page, so the two cannot drift apart.
    return width > height ? kWideMissionPageHeight : kMissionPageHeight;
}

// Starts a page with the cursor at 20 and the mission's title on it, so continued pages repeat the
// title. The container must exist, since its size is copied.
void InfoWindowComponent::openMissionPage(MissionLayout& layout)
{
    layout.page = new TEV::Area(BG_NONE);
    layout.page->SetSize(_textContainer->GetWidth(), _textContainer->GetHeight());
    _contentHeight = 20.0f;
    addTitleBlock(layout);
}

void InfoWindowComponent::closeMissionPage(MissionLayout& layout)
{
    // Numbered from 0. The same name is the key in _multiplayerScreens and the entry in the page
    // list; CreateInfoWindow finds the page only if both agree.
    Kiln::String const name = layout.mission + Kiln::String::Format("%d", layout.pageCount);
    // Set to the common page height whatever the content, so the frame keeps its size while the
    // player turns a mission's pages.
    layout.page->SetSize(layout.page->GetWidth(), MissionPageHeight());
    _multiplayerScreens[name] = layout.page;
    _infoWindowsList.push_back(name);
    ++layout.pageCount;
}

// Lays out one heading with its text and an optional row of pictures. Everything is measured first
// and added at the end, because only the total height tells which page the section belongs on.
void InfoWindowComponent::addMissionSection(MissionLayout& layout, const char* titleKey,
                                            const std::vector<ImageInfo>& images)
{
    // The section's name is its heading's key without "_title".
    std::string const section = std::string(titleKey).substr(0, std::strlen(titleKey) - 6);
    // The key must end in "_title", six characters: "rules_title" gives the section "rules" and,
    // for a mission "M", the text key "M_rules".
    Kiln::String const bodyKey = layout.mission + Kiln::String("_") + Kiln::String(section.c_str());
    // A section without a text disappears completely, its heading and pictures included.
    if (!layout.texts->HasText(bodyKey) || layout.texts->Msg(bodyKey).isEmpty())
        return;
    float const w = GetTextFullWidth();
    _contentHeight += 20.0f;
    Ptr<TEV::BMLabel> const heading =
        CreateText(layout.texts->Msg(Kiln::String(titleKey)), STYLE_HEADING_LEFT, 40.0f, 0.0f, w - 80.0f);
    Ptr<TEV::BMLabel> const body = CreateText(layout.texts->Msg(bodyKey), STYLE_BODY_LEFT, 40.0f, 0.0f, w - 80.0f);
    heading->CheckMinimalRealHeight();
    body->CheckMinimalRealHeight();
    float const headingHeight = infoTextHeight(heading.Get());
    float const bodyHeight = infoTextHeight(body.Get());
    // Provisional, like bodyY and rowCentre below: the page break may still replace all three.
    float headingY = _contentHeight;
    _contentHeight += headingHeight + 30.0f;
    float bodyY = _contentHeight;
    _contentHeight += bodyHeight + 20.0f;

    Ptr<TEV::Area> row;
    float firstHeight = 0.0f;
    if (!images.empty()) {
        row = new TEV::Area(BG_NONE);
        row->SetPivot(0.5f, 0.5f);
        float x = 0.0f;
        for (ImageInfo const& info : images) {
            Ptr<TEV::Area> const image = CreateImage(info.path, info.height);
            image->SetPivot(0.0f, 0.0f);
            row->Add(Ptr<TEV::Component>(image.Get()), x, 0.0f);
            // Uses the width after scaling, as each picture was fitted to its height. The step of
            // 30 is the space between neighbours.
            x += image->GetScaledWidth() + 30.0f;
            if (!info.address.isEmpty()) {
                // Remembered together with the picture, which is how ProcessGesture recognises a
                // tap on it later; a picture without an address is not made to accept taps.
                _links.emplace_back(image, info.address);
                image->AcceptTap(false);
            }
        }
        firstHeight = images.front().height;
        // The last picture also added its 30, which is taken off again so that the row is centred
        // by what it shows. The first picture's height stands for the whole row.
        row->SetSize(x - 30.0f, firstHeight);
    }
    float rowCentre = _contentHeight + firstHeight / 2.0f;
    if (row)
        _contentHeight += firstHeight + 20.0f;

    // The cursor already includes the row, so a section whose text fits but whose pictures do not
    // moves as a whole. It moves once and is not split, however high it is.
    if (_contentHeight > MissionPageHeight()) {
        // The whole section moves to a new page, after that page's title.
        closeMissionPage(layout);
        openMissionPage(layout);
        // The places are worked out again from the new page's cursor. If that is 170, the heading
        // goes to 190; with a heading 70 high the body starts at 290, a body 300 high puts the
        // row's top at 610, and a row 228 high is centred at 724 and leaves the cursor at 858.
        headingY = _contentHeight + 20.0f;
        bodyY = headingY + headingHeight + 30.0f;
        float const rowTop = bodyY + bodyHeight + 20.0f;
        rowCentre = rowTop + firstHeight / 2.0f;
        _contentHeight = row ? rowTop + firstHeight + 20.0f : rowTop;
    }
    // Added only now that layout.page is settled; added earlier, the parts would stay behind on
    // the page just closed.
    layout.page->Add(Ptr<TEV::Component>(heading.Get()), 40.0f, headingY);
    layout.page->Add(Ptr<TEV::Component>(body.Get()), 40.0f, bodyY);
    if (row)
        layout.page->Add(Ptr<TEV::Component>(row.Get()), w / 2.0f, rowCentre);
}

// Lays out the whole mission on as many pages as it needs: rules, rewards, ships and cards, then
// the closing flavour text. Without the mission string table no page is made.
void InfoWindowComponent::AddDefaultMultiplayerScreens(const Kiln::String& mission, const Kiln::String& preview,
                                                       const ImageList& images)
{
    MissionLayout layout;
    layout.mission = mission;
    layout.texts = missionTexts();
    if (!layout.texts)
        return;
    TEV::RegistrationPause const unregistered;
    // The page size and the text width are read from the container, so it has to stand before the
    // first page is opened.
    CreateTextContainer();
    openMissionPage(layout);

    std::vector<ImageInfo> rules;
    for (auto const& image : images) {
        ImageInfo info;
        info.path = image.first;
        info.address = image.second;
        rules.push_back(info);
    }
    std::vector<ImageInfo> ships;
    // An empty preview leaves the list of ships empty, and the section then consists of its text
    // alone.
    if (!preview.isEmpty()) {
        ImageInfo info;
        info.path = preview;
        info.width = 927.0f;
        info.height = 228.0f;
        ships.push_back(info);
    }
    // The order of these calls is the order on the pages. Each call continues from the cursor the
    // last one left and may itself close a page and open the next.
    addMissionSection(layout, "rules_title", rules);
    addMissionSection(layout, "rewards_title", {});
    addMissionSection(layout, "ships_title", ships);
    addMissionSection(layout, "cards_title", {});

    Kiln::String const flavour = mission + Kiln::String("_flavor");
    if (layout.texts->HasText(flavour)) {
        _contentHeight += 50.0f;
        Ptr<TEV::BMLabel> const text =
            CreateText(layout.texts->Msg(flavour), STYLE_FLAVOUR_CENTRE, 0.0f, _contentHeight, GetTextFullWidth());
        layout.page->Add(Ptr<TEV::Component>(text.Get()), 0.0f, _contentHeight);
    }
    // The page still open at the end has to be closed here, or it would be neither stored nor
    // listed.
    closeMissionPage(layout);
}

// Shows a page that was laid out earlier instead of building it again. It is taken from its former
// container first, because the same page returns each time the player comes back to it.
void InfoWindowComponent::CreateDefaultMultiplayerScreens(const Ptr<TEV::Area>& page)
{
    if (!page || !_textContainer)
        return;
    page->RemoveFromParent();
    _textContainer->Add(Ptr<TEV::Component>(page.Get()), 0.0f, 0.0f);
    // The page's fixed height takes the place of a cursor, and the frame is sized from it.
    _contentHeight = page->GetHeight();
}

// ---- The hosting scene ----------------------------------------------------------------------

InfoWindow::InfoWindow() = default;

InfoWindow::~InfoWindow() = default;

// Returns the slot's scene, making it on the first call. The caller owns the slot. Without a game
// the result is null and the slot stays empty, so a later call can try again.
InfoWindow* InfoWindow::Ensure(Ptr<InfoWindow>& slot)
{
    if (slot)
        return slot.Get();
    Game* game = GetZUDeze();
    if (!game)
        return nullptr;
    slot = new InfoWindow;
    game->AddScene(slot.Get());
    // Just above the scene that owns it.
    game->SendSceneToBack(slot.Get());
    game->MoveSceneUp(slot.Get());
    return slot.Get();
}

// Opens a page in the slot's window and makes the scene when it is needed. The mission's pages are
// added only on that occasion; an existing window keeps the list it has.
void InfoWindow::ShowIn(Ptr<InfoWindow>& slot, const Kiln::String& name, bool tutorialStep)
{
    if (!slot) {
        if (!Ensure(slot))
            return;
        Game* game = GetZUDeze();
        // The window itself is created in loadResources, so it can still be missing here although
        // the scene exists.
        if (slot->window && game && game->missionHandler)
            slot->window->AddMissionScreens(&game->missionHandler->GetMissionDescription());
    }
    GameSession const* session = GetZUDezeSession();
    // During loading the page is only prepared in the folded window, which does not stop the scene
    // or the session, so loading can go on.
    if (session && session->IsLoading())
        slot->ShowHidden(name, tutorialStep);
    else
        slot->Show(name, tutorialStep);
}

// Removes the scene from the game and always empties the slot, so the next Ensure builds a new
// one.
void InfoWindow::Drop(Ptr<InfoWindow>& slot)
{
    Game* game = GetZUDeze();
    if (game && slot)
        game->RemoveSceneSafely(slot.Get());
    slot = nullptr;
}

void InfoWindow::loadResources()
{
    TEV::RegistrationPause const unregistered;
    Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
    // Set before anything is loaded, so that the window's resources go into its own group and can
    // be removed with it.
    if (resources)
        resources->SetCurrentGroup(RG_INFOWINDOW);
    TEV::Scene::loadResources();
    // The window of this scene stops the game while it is open.
    window = new InfoWindowComponent(true);
    // This is also the folded place, because the window takes its position from here the first
    // time it is folded. The scenes need different places: y is -320 in flight and 130 in
    // turn-based building, x is 600 in real-time building, and elsewhere (725, -20) holds.
    float x = 725.0f, y = -20.0f;
    Game* game = GetZUDeze();
    Ptr<Kiln::BaseScene> const current = game ? game->getCurrentScene() : Ptr<Kiln::BaseScene>();
    if (current && current->Is(FlightScene::CLASS_NAME))
        y = -320.0f;
    else if (current && current->Is(ShipBuildSceneTurn::CLASS_NAME))
        y = 130.0f;
    else if (current && current->Is(ShipBuildSceneReal::CLASS_NAME))
        x = 600.0f;
    y += IphoneXHelper::GetOffsetB();
    if (GetRoot())
        GetRoot()->Add(Ptr<TEV::Component>(window.Get()), x, y);
    // Back to the default group, or what is loaded after this would join the window's group and be
    // removed with it.
    if (resources)
        resources->SetCurrentGroup(Kiln::RG_DEFAULT);
}

void InfoWindow::releaseResources()
{
    // The window goes before its resource group, as its pictures come from there.
    if (window) {
        window->RemoveFromParent();
        window = nullptr;
    }
    if (Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny())
        resources->RemoveGroup(RG_INFOWINDOW);
}

bool InfoWindow::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    // The window is asked first; the base scene sees only what the window did not use.
    if (window && window->ProcessGesture(accepter, event))
        return true;
    return TEV::Scene::ProcessGesture(accepter, event);
}

// Like the other forwarding methods here, it does nothing while there is no window, that is before
// loadResources and after releaseResources.
void InfoWindow::Show(const Kiln::String& name, bool tutorialStep)
{
    if (window)
        window->Show(name, tutorialStep);
}

void InfoWindow::ShowHidden(const Kiln::String& name, bool tutorialStep)
{
    // Always animated from here; ShowHiddenFirst is the one that leaves the choice to its caller.
    if (window)
        window->ShowHidden(name, tutorialStep, true);
}

void InfoWindow::ShowHiddenFirst(bool animate)
{
    if (window)
        window->ShowHiddenFirst(animate);
}

void InfoWindow::Show()
{
    if (!window)
        return;
    // The folded window may be transparent, through SetHiddenAlpha or SetInvisible. It is made
    // opaque and the value applied at once, so it is visible from the start of the opening.
    window->SetModelAlpha(255);
    window->ApplyAnimationValues();
    window->Show();
}

void InfoWindow::Hide()
{
    if (window)
        window->Hide();
}

// Fades the window out where it stands. The folded transparency is not changed, so the next Hide
// brings that value back.
void InfoWindow::SetInvisible()
{
    if (!window)
        return;
    window->BeginAnimation();
    window->SetModelAlpha(0);
    window->CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0));
}

void InfoWindow::SetYPos(float y)
{
    // Moves the window alone; a folded place already recorded stays as it was, unlike in
    // SetPosition.
    if (window)
        window->SetPosition(window->GetX(), y);
}

void InfoWindow::SetPosition(const CIwFVec2& position)
{
    if (!window)
        return;
    window->SetPosition(position.x, position.y);
    // Recorded as the folded place too, so that the window returns here after it has been open.
    window->SetHiddenPosition(position);
}

void InfoWindow::SetHiddenAlpha(int alpha)
{
    if (window)
        window->SetHiddenAlpha(alpha);
}

void InfoWindow::AddScreens(Kiln::Config* config, const Kiln::String& mission)
{
    if (window)
        window->AddScreens(config, mission);
}

void InfoWindow::AddTurnTutScreens()
{
    // The page list is static and would exist without a window; the test keeps the pages from
    // being added before this scene has one.
    if (window)
        InfoWindowComponent::AddTurnTutScreens();
}

}  // namespace KQ
