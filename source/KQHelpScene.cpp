/*
 * Lays a dimmed help overlay over a parent scene and switches it on and off with a tap. Showing it
 * pauses the current scene, picks a layout by the parent's class and loads a YAML list of pictures
 * and texts, which are kept in maps by id. The adjust methods then move, hide or reword those
 * items to match the parent's live components, and the plates behind the texts are fitted last,
 * since they depend on where everything ended up. Hiding it resumes the scene. A one-shot timer
 * reports the file's name to analytics if the help stays open long enough.
 */
#include "KQHelpScene.h"

#include "KQBuildPointsBelt.h"
#include "KQBuildPointsRules.h"
#include "KQFlightLane.h"
#include "KQFlightScene.h"
#include "KQGame.h"
#include "KQHourglass.h"
#include "KQHourglassPhases.h"
#include "KQIphoneXHelper.h"
#include "KQMissionHandler.h"
#include "KQMultiplayerLobbyV2.h"
#include "KQOrdinalTokensPile.h"
#include "KQPlayer.h"
#include "KQPlayerScore.h"
#include "KQShipBuildSceneReal.h"
#include "KQShipBuildSceneTurn.h"
#include "KQBuildPoint.h"
#include "KQFlightAvatar.h"
#include "KQShipPartsBelt.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnTextSimple.h"
#include "Kiln/KilnVirtualScreen.h"

#include <algorithm>

namespace KQ {

const Kiln::ResourceGroup RG_HELPSCENE("kq-helpscene");

KILN_DEFINE_CLASS_NAME(HelpScene, "HelpScene");

namespace helpscene {
constexpr float kButtonWidth = 90.0f;
constexpr float kButtonHeight = 85.0f;
constexpr float kButtonMinInches = 0.18f;
constexpr float kUsageDelayMs = 2000.0f;
constexpr float kSmallScreenInches = 3.5f;
// Overlay files place items for a 2048-high root; "autoScaleY" follows the real height.
constexpr float kDesignHeight = 2048.0f;
// The plate behind a text: dark enough over the dimmed scene, and the room round the letters.
constexpr uint8_t kTextPlateAlpha = 150;
constexpr float kTextPlatePad = 12.0f;

// Calls come in pairs, to the help group and back to the default one. Without the way back,
// resources loaded later would land in the help group and go when releaseResources removes it.
void setCurrentGroup(Kiln::ResourceGroup group)
{
    if (Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny())
        resources->SetCurrentGroup(group);
}

// The search goes on behind the text just put in, so a replacement that contains the searched text
// is not replaced again. The searched text must not be empty.
Kiln::String replaceAll(Kiln::String text, const char* from, const char* to)
{
    std::string s(text.c_str());
    std::string const f(from), t(to);
    for (size_t at = s.find(f); at != std::string::npos; at = s.find(f, at + t.size()))
        s.replace(at, f.size(), t);
    return Kiln::String(s.c_str());
}

// Two corners, with x0 at most x1 and y0, the upper edge, at most y1.
struct Box {
    float x0, y0, x1, y1;
};

// The plate cut back on one side so that it no longer reaches into the picture, never into
// the letters it is behind: the side that costs the least of it. A picture over the letters
// themselves leaves the plate as it is.
Box clearOf(Box plate, Box const& letters, Box const& picture)
{
    // Edges that only touch do not count as overlapping.
    if (picture.x1 <= plate.x0 || picture.x0 >= plate.x1 || picture.y1 <= plate.y0 || picture.y0 >= plate.y1)
        return plate;
    Box best = plate;
    // Below zero means no cut has been accepted yet; as long as that holds, the plate is returned
    // whole.
    float lost = -1.0f;
    auto consider = [&](Box const& cut, bool allowed) {
        float const area = (plate.x1 - plate.x0) * (plate.y1 - plate.y0) - (cut.x1 - cut.x0) * (cut.y1 - cut.y0);
        // Strictly less, so of two equal cuts the earlier wins, in the order top, bottom, left,
        // right.
        if (allowed && (lost < 0.0f || area < lost))
            best = cut, lost = area;
    };
    // A cut is allowed only if the picture lies wholly beyond the letters on that side. Plate (0,
    // 0) to (200, 60), letters (12, 12) to (188, 48), picture (190, 20) to (260, 40): only the
    // right-hand cut passes, as 190 is at least 188, and the plate then ends at x 190.
    consider(Box{plate.x0, picture.y1, plate.x1, plate.y1}, picture.y1 <= letters.y0);
    consider(Box{plate.x0, plate.y0, plate.x1, picture.y0}, picture.y0 >= letters.y1);
    consider(Box{picture.x1, plate.y0, plate.x1, plate.y1}, picture.x1 <= letters.x0);
    consider(Box{plate.x0, plate.y0, picture.x0, plate.y1}, picture.x0 >= letters.x1);
    return best;
}
}  // namespace helpscene

// The parent is held as a plain pointer: this scene does not keep it alive, so it must not outlive
// its parent's use of it.
HelpScene::HelpScene(Ptr<TEV::Scene> parent) : _parent(parent.Get()) {}

HelpScene::~HelpScene()
{
    // The delegate points at this object, so it must be gone before the object is.
    _analyticsTimer.running = false;
    _analyticsTimer.delegate.clear();
}

void HelpScene::loadResources()
{
    TEV::RegistrationPause const unregistered;
    helpscene::setCurrentGroup(RG_HELPSCENE);
    TEV::Scene::loadResources();
    _helpButton = new TEV::Area("common/help.png", TEV::Area::BG_IMAGE);
    _helpButton->SetSize(helpscene::kButtonWidth, helpscene::kButtonHeight);
    _helpButton->minRealWidth = helpscene::kButtonMinInches;
    _overlay = new TEV::Area(0, 0, 0, 160);
    if (TEV::Component* root = GetRoot()) {
        root->Add(Ptr<TEV::Component>(_helpButton.Get()));
        // Added after the button, so drawn over it.
        root->Add(Ptr<TEV::Component>(_overlay.Get()));
        _overlay->SetSize(float(int(root->GetWidth())), float(int(root->GetHeight())));
    }
    _helpButton->AcceptTap(false);
    _overlay->SetModelAlpha(0);
    // Sets the starting state through the usual path. As nothing was shown, no scene is resumed,
    // but a listener set by now does hear OnHelpHide.
    HideHelp();
    if (Kiln::BaseGame* game = TEV::GetTEVGame())
        if (Kiln::VirtualScreen* screen = game->GetVirtualScreen())
            OnScreenSizeChanged(*screen);
    // Only now, after all pictures of the button and the overlay have been asked for.
    helpscene::setCurrentGroup(Kiln::RG_DEFAULT);
}

void HelpScene::releaseResources()
{
    // Stopped first, so that no report goes out while the scene is being taken down.
    _analyticsTimer.running = false;
    if (Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny())
        resources->RemoveGroup(RG_HELPSCENE);
    TEV::Scene::releaseResources();
}

void HelpScene::OnScreenSizeChanged(const Kiln::VirtualScreen& screen)
{
    TEV::Scene::OnScreenSizeChanged(screen);
    TEV::Component* root = GetRoot();
    if (!root)
        return;
    // Left of the pause button, both grown to their least size on the device.
    if (_helpButton)
        _helpButton->SetPosition(root->GetWidth() - 2.0f * (_helpButton->GetFinalScaledWidth() + 12.0f),
                                 IphoneXHelper::GetOffsetB() + 11.0f);
    if (_overlay)
        _overlay->SetSize(float(int(root->GetWidth())), float(int(root->GetHeight())));
}

bool HelpScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    // Any tap that gets here toggles the help, wherever it fell, so an open overlay closes on a
    // tap on its texts too.
    if (event && event->Is(Kiln::TapGestureEvent::CLASS_NAME)) {
        if (_shown)
            HideHelp();
        else
            ShowHelp();
        return true;
    }
    return TEV::Scene::ProcessGesture(accepter, event);
}

bool HelpScene::OnBackButtonTapped()
{
    // False leaves the back button to whoever else handles it; with the help open, the press only
    // closes the help.
    if (!_shown)
        return false;
    HideHelp();
    return true;
}

void HelpScene::ShowHelp()
{
    TEV::RegistrationPause const unregistered;
    Kiln::BaseGame* game = TEV::GetTEVGame();
    // The scene is paused before anything is laid out, so the components the adjust methods
    // measure belong to a scene at rest. HideHelp makes the matching Resume call.
    if (game)
        if (Ptr<Kiln::BaseScene> current = game->getCurrentScene())
            current->Pause();
    if (_overlay) {
        _overlay->AcceptTap(false);
        _overlay->clearAnimations();
        _overlay->SetVisible(true);
        // Alpha is put to 0 before the animation begins and to 255 within it, so the overlay fades
        // in from nothing even if a fade-out was just cut short.
        _overlay->SetModelAlpha(0);
        _overlay->BeginAnimation();
        _overlay->SetModelAlpha(255);
        _overlay->AddAnimationKeyframe(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));
    }
    _shown = true;
    if (_helpButton)
        _helpButton->SetModelAlpha(128);

    TEV::Scene* parent = _parent;
    // The class test is what makes the plain casts in the adjust methods valid, so each of them
    // may be called only from its own branch.
    if (parent && parent->Is(ShipBuildSceneTurn::CLASS_NAME))
        adjustTurnBased();
    else if (parent && parent->Is(FlightScene::CLASS_NAME))
        adjustFlight();
    else if (parent && parent->Is(ShipBuildSceneReal::CLASS_NAME))
        adjustRealTime();
    else if (parent && parent->Is(MultiplayerLobbyV2::CLASS_NAME))
        adjustLobby();
    else
        LoadOverlayHelp("help/empty.yaml");
    // The layout above moved and refilled texts.
    fitTextPlates();

    // Last, when the items already have their final places.
    if (game)
        game->BringSceneToFront(this);
    if (_listener)
        _listener->OnHelpShow();
}

void HelpScene::HideHelp()
{
    // Only a scene this overlay paused is resumed: the hiding at load time must not wake a
    // scene that something else paused (or that is still being set up).
    bool const wasShown = _shown;
    // Closing the help before the delay is over drops the report, so a short glance is not
    // counted.
    _analyticsTimer.running = false;
    _analyticsTimer.elapsed = 0.0f;
    _analyticsTimer.delegate.clear();
    if (_overlay) {
        _overlay->AcceptTap(true);
        _overlay->clearAnimations();
        _overlay->BeginAnimation();
        _overlay->SetVisible(false);
        _overlay->SetModelAlpha(0);
        _overlay->AddAnimationKeyframe(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));
    }
    _shown = false;
    if (_helpButton)
        _helpButton->SetModelAlpha(255);
    if (_listener)
        _listener->OnHelpHide();
    // The listener has been told by now in either case; only the resuming depends on an earlier
    // ShowHelp.
    if (!wasShown)
        return;
    if (Kiln::BaseGame* game = TEV::GetTEVGame())
        if (Ptr<Kiln::BaseScene> current = game->getCurrentScene())
            current->Resume();
}

// Builds the overlay from a YAML list, one entry per item, and files pictures and labels under
// their ids. The same file is not read twice in a row, so items keep the places a former adjusting
// gave them: an adjust method must set absolute places, or clear _loadedFile first as adjustFlight
// does. The maps are not emptied, so an id from an earlier file can still be found there, though
// its item is off the overlay.
void HelpScene::LoadOverlayHelp(const char* path)
{
    Kiln::String const file(path ? path : "");
    // Before the early return, so that every showing is timed, also one that reuses the loaded
    // file.
    StartTimer(file);
    if (file == _loadedFile)
        return;
    helpscene::setCurrentGroup(RG_HELPSCENE);
    if (_overlay)
        _overlay->RemoveAllChildren();
    TEV::Component* root = GetRoot();
    float const rootWidth = root ? root->GetWidth() : 0.0f;
    float const rootHeight = root ? root->GetHeight() : 0.0f;
    // Used for the y of entries that ask for it, not for their height: on a root 1536 high, y 1000
    // becomes 750.
    float const yScale = rootHeight / helpscene::kDesignHeight;
    TEV::Game* game = TEV::GetTEVGame();
    Ptr<TEV::StringManager> const strings = game ? game->GetStringManager("overlayStrings") : nullptr;
    // An unreadable file leaves the overlay empty: only the dimming shows.
    Ptr<Kiln::Config> const tree = Kiln::Config::LoadFromYaml(file.c_str());
    // Anything but a list counts as zero entries.
    int const count = tree && tree->IsSeq() ? tree->GetSize() : 0;
    for (int i = 0; i < count; ++i) {
        Kiln::Config const& entry = (*tree)[i];
        Kiln::String const type = entry.GetValueAsString("type");
        Kiln::String const id = entry.GetValueAsString("id");
        Kiln::Config const* bounds = entry.HasSeq("bounds") ? &entry["bounds"] : nullptr;
        // In the order x, y, width, height; what a shorter list leaves out stays 0.
        float box[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (int b = 0; bounds && b < 4 && b < bounds->GetSize(); ++b)
            box[b] = (*bounds)[b].AsFloat();
        bool const autoScaleY = entry.HasScalar("autoScaleY") && entry["autoScaleY"].AsBool();
        if (autoScaleY)
            box[1] *= yScale;
        if (type == "bg") {
            // A background takes the root's whole size and ignores its bounds. It goes into no
            // map, so the adjust methods cannot reach it.
            Ptr<TEV::Area> bg = new TEV::Area(entry.GetValueAsString("src").c_str(), TEV::Area::BG_IMAGE);
            bg->SetSize(rootWidth, rootHeight);
            if (_overlay)
                _overlay->Add(Ptr<TEV::Component>(bg.Get()));
            bg->SetPosition(0.0f, 0.0f);
        } else if (type == "img") {
            Ptr<TEV::Area> image = new TEV::Area(entry.GetValueAsString("src").c_str(), TEV::Area::BG_IMAGE);
            image->SetSize(box[2], box[3]);
            image->SetPosition(box[0], box[1]);
            if (_overlay)
                _overlay->Add(Ptr<TEV::Component>(image.Get()));
            _images[id] = image;
        } else if (type == "txt") {
            Kiln::String text;
            if (strings) {
                if (id == "tb_look_at_cards") {
                    // This one text has a price filled in. It stays 0 unless the parent is the
                    // turn-based building scene with rules and a mission handler.
                    int cost = 0;
                    Game* kq = GetZUDeze();
                    if (_parent && _parent->Is(ShipBuildSceneTurn::CLASS_NAME) && kq && kq->missionHandler)
                        if (BuildPointsRules* rules = static_cast<ShipBuildSceneTurn*>(_parent)->GetBuildPointsRules())
                            cost = rules->GetAdvCardsRevealCost(int32_t(kq->missionHandler->GetCurrentShipType()));
                    text = strings->Msg(id, cost);
                } else {
                    text = strings->Msg(id);
                }
            }
            // The strings mark italics with a short tag pair; the label is given a div that names
            // the italic font instead.
            text = helpscene::replaceAll(text, "</i>", "</div>");
            text = helpscene::replaceAll(text, "<i>", "<div f='fonts/roboto_italic_shadow.fnt' c='i'>");
            Ptr<TEV::BMLabel> label =
                new TEV::BMLabel("fonts/roboto_shadow.fnt", box[0], box[1], box[2], box[3], text.c_str(), true);
            label->SetTextAutoresizing(true);
            // A missing or unknown alignment leaves the label as it was made; the same goes for a
            // color or style value not listed below. Only a missing color means white and only a
            // missing style means scale 32.
            Kiln::String const v = entry.GetValueAsString("vAlign");
            if (v == "top")
                label->SetVAlign(Kiln::TextStyle::VALIGN_TOP);
            else if (v == "middle")
                label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
            else if (v == "bottom")
                label->SetVAlign(Kiln::TextStyle::VALIGN_BOTTOM);
            Kiln::String const h = entry.GetValueAsString("hAlign");
            if (h == "left")
                label->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
            else if (h == "center")
                label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
            else if (h == "right")
                label->SetHAlign(Kiln::TextStyle::HALIGN_RIGHT);
            if (!entry.HasKey("color"))
                label->SetColor(255, 255, 255, 255);
            else if (entry.GetValueAsString("color") == "yellow")
                label->SetColor(233, 225, 139, 255);
            else if (entry.GetValueAsString("color") == "green")
                label->SetColor(139, 224, 63, 255);
            if (!entry.HasKey("style"))
                label->SetFontSize2Scale(32);
            else if (entry.GetValueAsString("style") == "heading")
                label->SetFontSize2Scale(50);
            Ptr<TEV::Area> plate = new TEV::Area(0, 0, 0, helpscene::kTextPlateAlpha);
            plate->AcceptTap(false);
            if (_overlay) {
                // The plate goes in before its label, so that the letters are drawn over it.
                _overlay->Add(Ptr<TEV::Component>(plate.Get()));
                _overlay->Add(Ptr<TEV::Component>(label.Get()));
            }
            label->SetPosition(box[0], box[1]);
            // Label and plate share the id; fitTextPlates finds the one through the other.
            _labels[id] = label;
            _plates[id] = plate;
        }
    }
    _loadedFile = file;
    // A first fit at the file's own places; ShowHelp fits again once the adjusting is done.
    fitTextPlates();
    helpscene::setCurrentGroup(Kiln::RG_DEFAULT);
    // Matches no player, so the next final score page is built afresh. For the same reason
    // adjustFlight notes its player only after loading.
    _finalPlayerIndex = -1;
}

bool HelpScene::UseSmallVersion()
{
    Kiln::BaseGame* game = TEV::GetTEVGame();
    Kiln::VirtualScreen* screen = game ? game->GetVirtualScreen() : nullptr;
    if (!screen)
        return false;
    // Judged by real inches, not pixels, so a dense but small screen gets the small layout.
    // Without a screen the normal one is used.
    return screen->ConvertVirtualWidthToInches(float(int(screen->GetVirtualWidth()))) < helpscene::kSmallScreenInches;
}

void HelpScene::positionLabelToPartsBelt(Ptr<TEV::Component> belt, const char* labelId)
{
    auto const found = _labels.find(Kiln::String(labelId));
    if (!belt || found == _labels.end() || !found->second)
        return;
    TEV::BMLabel& label = *found->second;
    // Foot on foot: a belt at y 300 and 200 high puts a label 60 high at 440.
    label.SetY(belt->GetY() + belt->GetHeight() - label.GetHeight());
}

// Starts the wait from zero again; a name still waiting is replaced and never sent.
void HelpScene::StartTimer(const Kiln::String& name)
{
    _analyticsName = name;
    _analyticsTimer.interval = helpscene::kUsageDelayMs;
    _analyticsTimer.elapsed = 0.0f;
    _analyticsTimer.running = true;
    _analyticsTimer.delegate = fastdelegate::MakeDelegate(this, &HelpScene::SendAnalyticsEvent);
}

void HelpScene::SendAnalyticsEvent()
{
    // Stopped and unhooked before sending, so one showing gives one report at most.
    _analyticsTimer.running = false;
    _analyticsTimer.elapsed = 0.0f;
    _analyticsTimer.delegate.clear();
    if (Game* game = GetZUDeze())
        game->GetAnalytics().HelpScene(_analyticsName);
}

void HelpScene::SetHelpButtonVisible(bool visible)
{
    if (_helpButton)
        _helpButton->SetVisible(visible);
}

TEV::Area* HelpScene::GetImage(const char* id) const
{
    auto const found = _images.find(Kiln::String(id));
    return found == _images.end() ? nullptr : found->second.Get();
}

TEV::Area* HelpScene::GetTextPlate(const char* id) const
{
    auto const found = _plates.find(Kiln::String(id));
    return found == _plates.end() ? nullptr : found->second.Get();
}

TEV::BMLabel* HelpScene::GetLabel(const char* id) const
{
    auto const found = _labels.find(Kiln::String(id));
    return found == _labels.end() ? nullptr : found->second.Get();
}

TEV::Component* HelpScene::item(const char* id) const
{
    // A picture wins over a label of the same id.
    if (TEV::Area* image = GetImage(id))
        return image;
    return GetLabel(id);
}

// An id that is not found is passed over silently, so callers may name items that only some of the
// overlay files have.
void HelpScene::setVisible(const char* id, bool visible)
{
    if (TEV::Component* component = item(id))
        component->SetVisible(visible);
}

void HelpScene::setY(const char* id, float y)
{
    if (TEV::Component* component = item(id))
        component->SetY(y);
}

// Puts each plate round the letters as they are really laid out, not round the label's box, and
// hides it if its label is hidden or has nothing to draw. It must run again after any change to a
// text, a place or a visibility.
void HelpScene::fitTextPlates()
{
    for (auto const& [id, plate] : _plates) {
        auto const found = _labels.find(id);
        TEV::BMLabel* label = found == _labels.end() ? nullptr : found->second.Get();
        Kiln::TextSimple* text = label ? label->GetTextObject() : nullptr;
        bool shown = label && label->IsVisible() && text && text->GetFont();
        if (shown) {
            // As drawing lays the text out: at the origin of the label's box, of its size.
            text->SetPosition(0.0f, 0.0f);
            text->SetSize(label->GetWidth(), label->GetHeight());
            // Asked only after position and size are set, as the text's measures used below depend
            // on them.
            shown = text->GetRenderableGlyphs() > 0;
        }
        plate->SetVisible(shown);
        if (!shown)
            continue;
        float const pad = helpscene::kTextPlatePad;
        helpscene::Box const letters{label->GetLeft() + text->GetTextX(), label->GetTop() + text->GetTextY(),
                                     label->GetLeft() + text->GetTextX() + text->GetTextWidth(),
                                     label->GetTop() + text->GetTextY() + text->GetTextHeight()};
        // Letters from (100, 50) to (300, 80) get a plate from (88, 38) to (312, 92).
        helpscene::Box box{letters.x0 - pad, letters.y0 - pad, letters.x1 + pad, letters.y1 + pad};
        // An arrow drawn beside the text keeps its tip: the plate gives up its margin there.
        // (Pictures of a file read before stay in the map, off the overlay.)
        for (auto const& [imageId, image] : _images)
            if (image && image->IsVisible() && image->GetParent() == _overlay.Get())
                box = helpscene::clearOf(
                    box, letters,
                    helpscene::Box{image->GetLeft(), image->GetTop(), image->GetLeft() + image->GetWidth(),
                                   image->GetTop() + image->GetHeight()});
        plate->SetPosition(box.x0, box.y0);
        plate->SetSize(box.x1 - box.x0, box.y1 - box.y0);
    }
}

void HelpScene::adjustTurnBased()
{
    LoadOverlayHelp(UseSmallVersion() ? "help/turnbased_small.yaml" : "help/turnbased.yaml");
    auto* scene = static_cast<ShipBuildSceneTurn*>(_parent);
    BuildPointsBelt* belt = scene->GetBuildPointsBelt();
    if (belt) {
        auto const& m = belt->GetMarkers();
        int const n = int(m.size());
        // No more than there are markers, which keeps both m[k - 1] and m[n - k] in range; k of 0
        // or less is turned away below before any marker is read.
        int const k = std::min(belt->GetPointsToStore(), n);
        TEV::Area* prev = GetImage("ap_prev");
        TEV::Area* next = GetImage("ap_next");
        if (k > 0 && m[0] && m[k - 1] && m[n - k] && m[n - 1]) {
            float const j = prev ? prev->GetHeight() : 0.0f;
            // The frames end 5 below the markers' lower edge, whatever the picture's height j; the
            // notes start there, at y + j. The second frame takes its height from the first.
            float const y = belt->GetY() + m[0]->GetY() + m[0]->GetHeight() + 5.0f - j;
            if (prev) {
                prev->SetPosition(belt->GetX() + m[0]->GetX() - 5.0f, y);
                // From 5 before the first marker to 5 behind the k-th. With markers 60 wide at 0,
                // 70 and 140 and k = 3, the width is 205 - (-5) = 210.
                prev->SetSize((m[k - 1]->GetX() + m[k - 1]->GetWidth() + 5.0f) - (m[0]->GetX() - 5.0f), j);
            }
            if (next) {
                // The same frame round the last k markers: with 8 markers and k = 3 it spans m[5]
                // to m[7].
                next->SetPosition(belt->GetX() + m[n - k]->GetX() - 5.0f, y);
                next->SetSize((m[n - 1]->GetX() + m[n - 1]->GetWidth() + 5.0f) - (m[n - k]->GetX() - 5.0f), j);
            }
            setY("tb_ap_prev_turn", y + j);
            setY("tb_ap_next_turn", y + j);
        }
    }
    positionLabelToPartsBelt(Ptr<TEV::Component>(scene->GetPartsBelt(4)), "tb_comp_this_turn");
    positionLabelToPartsBelt(Ptr<TEV::Component>(scene->GetPartsBelt(5)), "tb_comp_last_turn");
    positionLabelToPartsBelt(Ptr<TEV::Component>(scene->GetPartsBelt(3)), "tb_comp_earlier");
    // After the steps above, since in landscape it overrides the places they gave to the notes of
    // the belts and points.
    if (scene->IsLandscape())
        adjustTurnBasedUpright(*scene);
    if (TEV::BMLabel* label = GetLabel("tb_min_turns_remaining")) {
        BuildPointsRules const* rules = scene->GetBuildPointsRules();
        const char* key = "tb_min_turns_remaining_blue2";
        // Protected turns count before the final countdown: with both set, the text is the one for
        // protected turns. Without rules the general text stays.
        if (rules && rules->protectedTurnsLeft > 0)
            key = "tb_min_turns_remaining_blue1";
        else if (rules && rules->finalCountdownStarted)
            key = "tb_min_turns_remaining_red";
        TEV::Game* game = TEV::GetTEVGame();
        if (Ptr<TEV::StringManager> strings = game ? game->GetStringManager("overlayStrings") : nullptr)
            label->SetText(strings->Msg(Kiln::String(key)).c_str());
    }
}

// Every place here is absolute or moves only up to a limit, because the same loaded items can come
// through again at the next showing.
void HelpScene::adjustTurnBasedUpright(ShipBuildSceneTurn& scene)
{
    // The notes were placed for the portrait board; in landscape each goes to what it names.
    struct BeltNote {
        int32_t state;
        const char* id;
    };
    for (BeltNote const note :
         {BeltNote{4, "tb_comp_this_turn"}, BeltNote{5, "tb_comp_last_turn"}, BeltNote{3, "tb_comp_earlier"}}) {
        TEV::Component const* belt = scene.GetPartsBelt(note.state);
        TEV::BMLabel* label = GetLabel(note.id);
        if (!belt || !label)
            continue;
        // Inside the head of its upright belt, as wide as the belt: the points' notes stand
        // over the belts' feet.
        label->SetSize(belt->GetWidth(), 240.0f);
        label->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
        label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
        label->SetVAlign(Kiln::TextStyle::VALIGN_TOP);
        // Below the deck's arrow, which points past the column's head.
        label->SetPosition(belt->GetX(), belt->GetY() + 100.0f);
    }
    TEV::Component const* root = scene.GetRoot();
    float const W = root ? root->GetWidth() : 0.0f;
    // The clock's note under the status bar, which a wide window's inch rule makes taller;
    // the deck's note clear of the window's edge.
    if (TEV::Component const* bar = scene.statusBar.Get()) {
        float const below = bar->GetY() + bar->GetHeight() + 10.0f;
        TEV::Area* arrow = GetImage("arrow_clock");
        TEV::BMLabel* note = GetLabel("tb_min_turns_remaining");
        // Arrow and note move down by the same distance. A note at 80 with the bar's limit at 110
        // moves both by 30; the next time it is already at 110 and nothing moves.
        if (arrow && note && note->GetY() < below) {
            float const down = below - note->GetY();
            arrow->SetY(arrow->GetY() + down);
            note->SetY(below);
        }
    }
    if (TEV::BMLabel* note = GetLabel("tb_look_at_cards"))
        note->SetX(std::max(note->GetX(), 60.0f));
    if (TEV::Button const* button = scene.endTurnButton.Get()) {
        // Over the button, which stands in the bottom right corner.
        float const middle = button->GetX() + button->GetWidth() / 2.0f;
        // The lowest line still free above the button: the arrow, if there is one, raises it to
        // its own top, and the text is stacked on that.
        float top = button->GetY();
        if (TEV::Area* arrow = GetImage("arrow_end_turn")) {
            arrow->SetTexture("help/arrow_down.png");
            arrow->SetPosition(middle - arrow->GetWidth() / 2.0f, top - arrow->GetHeight() - 10.0f);
            top = arrow->GetY();
        }
        if (TEV::BMLabel* label = GetLabel("tb_end_turn"))
            label->SetPosition(std::min(middle - label->GetWidth() / 2.0f, W - label->GetWidth() - 80.0f),
                               top - label->GetHeight());
    }
    if (TEV::BMLabel* label = GetLabel("tb_ship")) {
        // Along the foot of the ship's box.
        float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
        // Fills in x, y, w and h, the ship's box in the scene.
        scene.CalculateSizeAndPosForShip(scene.thisShipPlan.Get(), 1.0f, x, y, w, h);
        label->SetSize(w, label->GetHeight());
        label->SetPosition(x, y + h - label->GetHeight());
    }
    // The points run along the window's foot: their notes stand over their frames.
    for (auto const& [frameId, noteId] :
         {std::pair{"ap_prev", "tb_ap_prev_turn"}, std::pair{"ap_next", "tb_ap_next_turn"}}) {
        TEV::Area const* frame = GetImage(frameId);
        TEV::BMLabel* label = GetLabel(noteId);
        if (!frame || !label)
            continue;
        // A narrow frame still gets a readable note: one 200 wide at x 500 has a note 300 wide at
        // 450, centred over it.
        label->SetSize(std::max(frame->GetWidth(), 300.0f), label->GetHeight());
        label->SetPosition(frame->GetX() + (frame->GetWidth() - label->GetWidth()) / 2.0f,
                           frame->GetY() - label->GetHeight());
    }
}

void HelpScene::adjustRealTime()
{
    LoadOverlayHelp("help/ship_building.yaml");
    auto* scene = static_cast<ShipBuildSceneReal*>(_parent);
    if (TEV::BMLabel* label = GetLabel("b_remaining_time")) {
        HourglassPhases const* phases = scene->hourglassPhases.Get();
        const char* key = "b_remaining_time_blue2";
        // Having no phases left decides first, whatever time the hourglass still shows. The second
        // text needs a running hourglass, and the default covers the rest, including no phases
        // object.
        if (phases && phases->GetPhasesLeft() <= 0)
            key = "b_remaining_time_red";
        else if (phases && phases->hourglass && phases->hourglass->GetTimeLeft() > 0.0f)
            key = "b_remaining_time_blue1";
        TEV::Game* game = TEV::GetTEVGame();
        if (Ptr<TEV::StringManager> strings = game ? game->GetStringManager("overlayStrings") : nullptr)
            label->SetText(strings->Msg(Kiln::String(key)).c_str());
    }
    // The arrow points left at the finish tokens from their right, the hint beside the arrow.
    if (TEV::BMLabel* label = GetLabel("b_drag_order_number"))
        if (OrdinalTokensPile* pile = scene->ordinalTokensPile.Get()) {
            // Two opposite corners are enough: the larger x and the mean y come out the same
            // whichever of them is which, also if the pile is turned by a quarter or half.
            CIwFVec2 const corner = pile->GetWorldPos2(CIwFVec2(0.0f, 0.0f));
            CIwFVec2 const far = pile->GetWorldPos2(CIwFVec2(pile->GetWidth(), pile->GetHeight()));
            float const right = std::max(corner.x, far.x);
            float const middle = (corner.y + far.y) / 2.0f;
            float x = right + 10.0f;
            if (TEV::Area* arrow = GetImage("arrow_tokens")) {
                arrow->SetPosition(x, middle - arrow->GetHeight() / 2.0f);
                // The hint starts behind the arrow: tokens ending at 240 put the arrow at 250 and,
                // if that is 80 wide, the hint at 340. Without an arrow the hint stands at 250
                // itself.
                x += arrow->GetWidth() + 10.0f;
            }
            label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
            label->SetPosition(x, middle - label->GetHeight() / 2.0f);
        }
}

// On a score page the overlay is moved to one player's row; in flight it shows the close or the
// wide view's file and hides the deck's notes when no cards are left.
void HelpScene::adjustFlight()
{
    auto* scene = static_cast<FlightScene*>(_parent);
    FlightLane* lane = scene->lane.Get();
    if (scene->GetScorePage() >= 1) {
        std::vector<Ptr<Player>> const order = lane ? lane->GetScoringOrder() : std::vector<Ptr<Player>>();
        // The first player in scoring order with a scored flight whose last score has bestShip
        // set; if there is none, the first row is used.
        int32_t index = 0;
        for (size_t i = 0; i < order.size(); ++i)
            if (order[i] && order[i]->GetNumberOfScoredFlights() > 0 && order[i]->GetLastScore().bestShip) {
                index = int32_t(i);
                break;
            }
        // The overlay already stands at this player's row, and moving it again would add the shift
        // a second time.
        if (index == _finalPlayerIndex)
            return;
        // Forces a fresh read, since the moves below are relative and need the file's own places
        // to start from.
        _loadedFile = Kiln::String();
        LoadOverlayHelp(UseSmallVersion() ? "help/final_small.yaml" : "help/final.yaml");
        float const b = FlightScene::showMpmBonusInFinalScoring() ? 1.0f : 0.0f;
        float const p = FlightScene::showMpmPenaltyInFinalScoring() ? 1.0f : 0.0f;
        Player* player = size_t(index) < order.size() ? order[size_t(index)].Get() : nullptr;
        float const rowSize = std::max(192.0f, lane ? lane->GetScoreRowPitch() : 192.0f);
        int32_t const flights = player ? player->GetNumberOfScoredFlights() : 1;
        // Half of what the row has beyond 192, and 50 for each flight after the first: a row of
        // 232 and three flights give 20 + 100 = 120.
        float const dx = (rowSize - 192.0f) / 2.0f + float(flights - 1) * 50.0f;
        // The file's places go with an avatar at y 250, so an avatar at 400 moves everything down
        // by 150. Without an avatar the row is taken to be at 0.
        float dy = -250.0f;
        if (lane && player)
            if (TEV::Component* avatar = lane->GetAvatarByPlayer(player))
                dy = avatar->GetY() - 250.0f;
        for (auto& [id, image] : _images)
            if (image)
                image->SetPosition(image->GetX() + dx, image->GetY() + dy);
        for (auto& [id, label] : _labels)
            if (label)
                label->SetPosition(label->GetX() + dx, label->GetY() + dy);
        if (TEV::Area* cargo = GetImage("arrow_cargo")) {
            // 50 to the left for each of the two extra values shown, so 100 with both; the text is
            // then centred on the arrow's new x.
            cargo->SetX(cargo->GetX() - 50.0f * (b + p));
            if (TEV::BMLabel* label = GetLabel("finish_cargo"))
                label->SetX(cargo->GetX() - label->GetWidth() / 2.0f);
        }
        setVisible("finish_mission_bonus", b > 0.0f || p > 0.0f);
        setVisible("arrow_mission", b > 0.0f || p > 0.0f);
        // One arrow serves either value alone; the second is needed only when both are shown.
        setVisible("arrow_mission_second", b > 0.0f && p > 0.0f);
        _finalPlayerIndex = index;
        return;
    }
    bool const deckShown = scene->cardsLeft > 0;
    if (scene->closeView) {
        LoadOverlayHelp("help/flight_detail.yaml");
        if (TEV::Area* zoom = scene->zoomOutButton.Get()) {
            // The middle of the button wherever its pivot is: a pivot of 0 adds half the height,
            // one of 0.5 adds nothing.
            float const m = zoom->GetY() + (0.5f - zoom->GetPivot().y) * zoom->GetHeight();
            setY("zoom_out_arrow", m);
            setY("fd_zoom_out", m + 50.0f);
        }
        setY("fd_what_is_happening", IphoneXHelper::GetOffsetB() + 134.0f);
        setY("fd_avatars", IphoneXHelper::GetOffsetB() + 178.0f);
    } else {
        LoadOverlayHelp("help/flight.yaml");
        setVisible("arrow_cards", deckShown);
        setVisible("f_adventure_deck", deckShown);
    }
    // Set for both views; ids the loaded file lacks change nothing on the screen.
    setVisible("arrow_card", deckShown);
    setVisible("fd_adventure_deck", deckShown);
    setVisible("fd_adventure_deck_more_info", deckShown);
}

void HelpScene::adjustLobby()
{
    LoadOverlayHelp("help/lobby.yaml");
    auto* lobby = dynamic_cast<MultiplayerLobbyV2*>(_parent);
    // The file stays loaded with its items where it put them.
    if (!lobby)
        return;
    bool const missionWindow = lobby->IsCreateSessionMissionWindowOpen();
    TEV::CreateSessionDialog const* dialog = lobby->GetCreateDialog();
    // An open mission window counts as creating too, so the notes for the lists and the new-game
    // button go away under it.
    bool const creating = (dialog && dialog->IsVisible()) || missionWindow;
    bool running = false;
    if (TEV::Game* game = TEV::GetTEVGame())
        if (Ptr<Kiln::DataProvider> const provider = game->GetDataProvider(TEV::LobbyData::CLASS_NAME))
            running = !static_cast<TEV::LobbyData*>(provider.Get())->GetRunningSessions().empty();
    TEV::UITextButton const* newGame = lobby->GetNewGameButton();
    // Two anchors carry the notes: y, the new-game button, for the lobby itself and z, the session
    // name, for the mission window. With y at 600 the note on running games stands at 612.
    float const y = newGame ? newGame->GetY() : 0.0f;
    float const z = lobby->CreateSessionNameY();
    bool const sessionDetailed = lobby->IsSessionDetailed();
    bool const missionDetailed = lobby->IsMissionDetailed();

    struct Placed {
        const char* id;
        float y;
        bool visible;
    };
    for (Placed const& p :
         {// Just under the running list, at the right of the chat's tab: on the list it would lie
          // over its rows' texts, on the new-game button it would read as the button's.
          Placed{"lobby_games_in_progress", y + 12.0f, running && !creating},
          Placed{"lobby_tap_to_create_new_game", y + 170.0f, !creating},
          Placed{"arrow_new_game", y + 120.0f, !creating}, Placed{"lobby_new_games", y + 400.0f, !creating},
          Placed{"lobby_tap_to_see_details", y + 470.0f, !creating},
          // Each arrow just above its text's plate, level with what it points at.
          Placed{"lobby_tap_to_choose_different_mission", z + 110.0f, missionWindow},
          Placed{"lobby_tap_to_see_mission_rules", z + 120.0f, missionWindow},
          Placed{"arrow_mission_rules", z + 10.0f, missionWindow}, Placed{"arrow_change_mission", z, missionWindow}}) {
        setY(p.id, p.y);
        setVisible(p.id, p.visible);
    }
    setVisible("lobby_game_details", !creating && sessionDetailed);
    setVisible("lobby_mission_details", !creating && missionDetailed);
    // The chat's note shows only when no details are open and nothing is being created, so it
    // never appears together with the three other notes set here.
    setVisible("lobby_chat", !sessionDetailed && !creating && !missionDetailed);
    setVisible("lobby_create_session", creating);
}

}  // namespace KQ
