/*
 * Shows a window over a darkened main screen where the player picks one of the available languages
 * and confirms it. loadResources builds the whole tree in its closed state, and SetSceneActive
 * then fades it in or out, so it needs the widgets to exist first. A tap in the list only moves
 * the selection, which is the one place the pending choice is kept. Confirming reads the selected
 * row's name back as a language code, saves it and replaces the scene with a new main menu.
 * Closing by the close button, the dark layer or the back key changes nothing in the game.
 */
#include "KQPickLanguageScene.h"

#include "KQFriendList.h"
#include "KQGame.h"
#include "KQMainMenuScene.h"
#include "KQSounds.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVScrollArea.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnAppLanguage.h"

#include <algorithm>

namespace KQ {

KILN_DEFINE_CLASS_NAME(PickLanguageScene, "PickLanguageScene");

namespace PickLanguageLayout {
constexpr int kLayer = 6;
constexpr float kShowSeconds = 0.2f;
constexpr float kWindowWidth = 1150.0f;
constexpr float kWindowHeight = 1550.0f;
constexpr float kListWidth = 750.0f;
constexpr float kListHeight = 1000.0f;
// Counting the rows alone, eight make 960 and fit the list's height of 1000, while nine make 1080
// and turn dragging on.
constexpr float kItemHeight = 120.0f;
const CIwColour kNameBlue{0, 204, 255, 255};

// Used for the dark layer and the window, so that gestures beside the buttons and the list end at
// the picker's own components.
void acceptEverything(TEV::Component& c)
{
    c.SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    c.SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME);
    c.SetAcceptingEvent(Kiln::SwipeGestureEvent::CLASS_NAME);
    c.SetAcceptingEvent(Kiln::TouchGestureEvent::CLASS_NAME);
}

// Codes compare without regard to letter case ("EN" and "en").
bool isCurrent(Kiln::String code)
{
    Game const* game = GetZUDeze();
    // Without a game or a code nothing counts as current, so no row is preselected.
    if (!game || code.isEmpty())
        return false;
    Kiln::String current = game->GetCurrentLanguageAsString();
    return code.toUpper() == current.toUpper();
}

}  // namespace PickLanguageLayout

PickLanguageScene::PickLanguageScene() = default;

// The parts go in the reverse order of their making.
PickLanguageScene::~PickLanguageScene()
{
    list = nullptr;
    closeButton = nullptr;
    title = nullptr;
    confirmLabel = nullptr;
    confirmButton = nullptr;
    window = nullptr;
    darkLayer = nullptr;
    strings = nullptr;
}

// The codes of the languages that are neither hidden nor unavailable, sorted by code and not by
// the name shown: "de" stands before "en" whatever the two are called. Without a game the list is
// empty.
std::vector<Kiln::String> PickLanguageScene::ListedCodes()
{
    std::vector<Kiln::String> listed;
    Game const* game = GetZUDeze();
    if (!game)
        return listed;
    for (const auto& [code, language] : game->GetAppLanguages().GetLanguages())
        if (!language.hidden && language.IsAvailable())
            listed.push_back(code);
    std::sort(listed.begin(), listed.end());
    return listed;
}

void PickLanguageScene::loadResources()
{
    using namespace PickLanguageLayout;
    TEV::Scene::loadResources();
    TEV::Component* root = GetRoot();
    if (!root)
        return;
    // The picker's widgets are no pieces of a running game: they take no component ids.
    TEV::RegistrationPause const noIds;
    Game* game = GetZUDeze();
    strings = game ? game->GetStringManager(Kiln::String("gameStrings")) : nullptr;
    // Without the string table a caption shows its key.
    auto text = [this](const char* key) { return strings ? strings->Msg(Kiln::String(key)) : Kiln::String(key); };

    darkLayer = new TEV::Area("common/dark_layer.png", TEV::Area::BG_IMAGE);
    // Two units larger than the screen on each side: a root of 1536 by 2048 gets a layer of 1540
    // by 2052, placed at -2, -2.
    darkLayer->SetSize(root->GetWidth() + 4.0f, root->GetHeight() + 4.0f);
    darkLayer->SetModelAlpha(0);
    darkLayer->SetVisible(false);
    acceptEverything(*darkLayer);
    root->Add(Ptr<TEV::Component>(darkLayer.Get()), -2.0f, -2.0f);

    // Centred on the screen: on the phone's canvas that is (768, 1024), and a wider window
    // keeps it in the middle too.
    window = new TEV::Area("Profile/window_layout.png", TEV::Area::BG_IMAGE);
    window->SetPivot(0.5f, 0.5f);
    window->SetSize(kWindowWidth, kWindowHeight);
    window->SetModelAlpha(0);
    // The closed state is transparent and a tenth of full size; with the pivot in the middle the
    // window grows from its centre when it opens.
    window->SetScaleXY(0.1f, 0.1f);
    acceptEverything(*window);
    // The 2 added here makes up for the layer's own offset of -2: on a root 1536 wide the window
    // sits at 770 in the layer, which is 768 on the screen.
    darkLayer->Add(Ptr<TEV::Component>(window.Get()), root->GetWidth() * 0.5f + 2.0f, root->GetHeight() * 0.5f + 2.0f);
    float const w = window->GetWidth();
    float const h = window->GetHeight();

    closeButton = new TEV::Area("common/close_win.png", TEV::Area::BG_IMAGE);
    closeButton->SetPivot(0.5f, 0.5f);
    // The margin of 70 on every side makes the 52 unit picture answer over a square of 192.
    closeButton->hitMargin = {70.0f, 70.0f, 70.0f, 70.0f};
    closeButton->SetSize(52.0f, 52.0f);
    closeButton->AcceptTap(false);
    window->Add(Ptr<TEV::Component>(closeButton.Get()), w - 140.0f, 140.0f);

    title =
        new TEV::BMLabel("fonts/amorpheus.fnt", w * 0.5f, 200.0f, 800.0f, 100.0f, text("lang_options").c_str(), false);
    title->SetPivot(0.5f, 0.5f);
    title->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    title->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    title->SetFontSize2Scale(70);
    title->SetColor(255, 220, 0, 255);
    window->Add(Ptr<TEV::Component>(title.Get()));

    list = new TEV::ScrollArea;
    list->SetIndentLevel(1);
    list->SetPivot(0.5f, 0.5f);
    list->SetSize(kListWidth, kListHeight);
    list->SetColorOfSelected(80, 80, 80, 255);
    list->AcceptTap(false);
    // Centred at 775 in a window 1550 high, the list reaches from 275 to 1275; the confirm button,
    // 130 high around 1350, begins at 1285. A taller list has only those 10 units to grow into.
    window->Add(Ptr<TEV::Component>(list.Get()), w * 0.5f, h * 0.5f);

    codes = ListedCodes();
    // The rows give up the list's indent, so their right edge stays inside the list.
    float const itemWidth = list->GetWidth() - float(list->GetIndentLevel()) * list->indentWidth;
    for (const Kiln::String& code : codes) {
        // The loop runs only if ListedCodes found a game, so the pointer is not null here, and
        // at() finds the code because it came from the same table.
        Kiln::String name = game->GetAppLanguages().GetLanguages().at(code).name;
        if (name.isEmpty())
            name = code;
        Ptr<TEV::Component> item = new TEV::Component;
        item->SetSize(itemWidth, kItemHeight);
        // A missing flag picture leaves its place empty (not a blank patch); the language
        // stays selectable.
        Kiln::String const picture = Kiln::String("common/flags/") + code + Kiln::String(".png");
        Ptr<TEV::Area> flag = TEV::Area::FindTexture(picture.c_str())
                                  ? new TEV::Area(picture.c_str(), TEV::Area::BG_IMAGE)
                                  : new TEV::Area(TEV::Area::BG_NONE);
        flag->SetPivot(0.5f, 0.5f);
        flag->SetSize(100.0f, 100.0f);
        item->Add(Ptr<TEV::Component>(flag.Get()), 80.0f, kItemHeight * 0.5f);
        // The name is centred in what remains right of the first 200 units, which belong to the
        // flag. In a row 700 wide the centre is 450 and the label, 500 wide, covers 200 to 700.
        float const nameX = (itemWidth - 200.0f) * 0.5f + 200.0f;
        Ptr<TEV::BMLabel> label =
            new TEV::BMLabel("#roboto", nameX, kItemHeight * 0.5f, itemWidth - 200.0f, 100.0f, name.c_str(), false);
        label->SetFontSize2Scale(70);
        label->SetPivot(0.5f, 0.5f);
        label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
        label->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
        label->SetColor(kNameBlue);
        item->Add(Ptr<TEV::Component>(label.Get()));
        // A long name is drawn smaller rather than past the item's edge.
        label->ResizeTextToFitBMLabel();
        // The row's name is its language code. selectCurrent and GetSelectedCode both rely on it,
        // so it must not be replaced by the displayed name.
        item->SetName(code);
        list->AddScrollItem(item);
    }
    // Only a list taller than its view has anything to drag (measured before the layout
    // squeezes the items at the view's edge).
    if (list->CountHeightOfAllScrollItems() > list->GetHeight())
        list->SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME);
    list->ArrangeComponentsToFirst();

    confirmButton = new TEV::Area("common/button.png", TEV::Area::BG_IMAGE);
    confirmButton->SetPivot(0.5f, 0.5f);
    confirmButton->SetSize(500.0f, 130.0f);
    confirmButton->AcceptTap(false);
    window->Add(Ptr<TEV::Component>(confirmButton.Get()), w * 0.5f, h - 200.0f);
    confirmLabel = new TEV::BMLabel("#roboto", 0.0f, 0.0f, confirmButton->GetWidth(), confirmButton->GetHeight(),
                                    text("ok").c_str(), false);
    confirmLabel->SetColor(kNameBlue);
    confirmLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    confirmLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    confirmLabel->SetFontSize2Scale(40);
    confirmButton->Add(Ptr<TEV::Component>(confirmLabel.Get()));

    // Set once all the parts hang under the dark layer, so that the whole picker shares one layer.
    darkLayer->SetDrawLayerToAll(kLayer);
    darkLayer->SetAnimLayerToAll(kLayer);
    selectCurrent();
}

// The string table and the codes stay; loadResources assigns both afresh. With the widgets gone,
// selectCurrent, GetSelectedCode and SetSceneActive return early.
void PickLanguageScene::releaseResources()
{
    list = nullptr;
    closeButton = nullptr;
    title = nullptr;
    confirmLabel = nullptr;
    confirmButton = nullptr;
    window = nullptr;
    darkLayer = nullptr;
    TEV::Scene::releaseResources();
}

void PickLanguageScene::selectCurrent()
{
    if (!list)
        return;
    // The old selection is cleared first. If the current language is not among the rows, none
    // stays selected and confirming merely closes the window.
    list->SelectScrollItem(nullptr);
    for (int i = 0; i < list->GetScrollItemsCount(); ++i)
        if (TEV::Component* item = list->GetScrollItemContent(i);
            item && PickLanguageLayout::isCurrent(item->GetName()))
            list->SelectScrollItem(list->GetScrollItem(i));
}

// Empty when the list is not built or no row is selected; confirm takes that as no choice.
Kiln::String PickLanguageScene::GetSelectedCode() const
{
    TEV::Component const* item = list ? list->GetSelectedScrollItemContent() : nullptr;
    return item ? item->GetName() : Kiln::String();
}

void PickLanguageScene::SetSceneActive(bool on)
{
    using namespace PickLanguageLayout;
    // Set before the check for widgets, because gestures and the back key go by this flag and not
    // by the state of the fade.
    active = on;
    TEV::Component* root = GetRoot();
    if (!darkLayer || !window || !root)
        return;
    // A fade still running is dropped, so quick opening and closing does not queue up animations.
    darkLayer->clearAnimations();
    darkLayer->BeginAnimation();
    darkLayer->SetVisible(on);
    darkLayer->SetModelAlpha(on ? 255 : 0);
    darkLayer->AddAnimationKeyframe(kShowSeconds, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    window->clearAnimations();
    if (on) {
        window->BeginAnimation();
        window->SetModelAlpha(255);
        // At least 3 inches wide on the device, never wider than the screen.
        window->minRealWidth = 3.0f;
        window->maxWidth = root->GetWidth();
        window->SetScaleXY(1.0f, 1.0f);
        window->AddAnimationKeyframe(kShowSeconds, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
        // Each opening starts from the language in use, so a row tapped earlier but never
        // confirmed is forgotten.
        selectCurrent();
        return;
    }
    // The size limits set at opening are lifted before the shrink, so the 3 inch minimum does not
    // hold against the scale of a tenth.
    window->minRealWidth = -1.0f;
    window->minRealHeight = -1.0f;
    window->realSizeFactor = CIwFVec2(1.0f, 1.0f);
    window->BeginAnimation();
    window->SetModelAlpha(0);
    window->SetScaleXY(0.1f, 0.1f);
    window->AddAnimationKeyframe(kShowSeconds, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
}

void PickLanguageScene::confirm()
{
    Kiln::String const code = GetSelectedCode();
    Game* game = GetZUDeze();
    // The window closes in every case, also when the choice is empty or already in use; only a
    // different language goes on to the costly rebuilding below.
    SetSceneActive(false);
    if (!game || code.isEmpty() || PickLanguageLayout::isCurrent(code))
        return;
    game->GetAnalytics().ChangeLanguage(code);
    // The language has to change before the friends panel, the profile settings and the menu are
    // made again, since they take their texts from it.
    game->SetAndSaveLanguage(code);
    if (game->friendsEnabled) {
        // The friends panel and the profile card hold texts of the old language.
        game->SetFriendList(Ptr<TEV::FriendList>(new FriendList(false)));
        game->InitProfileDetailSettings();
    }
    // The menu's texts are built in the language: it is made again.
    game->changeScene(Ptr<Kiln::BaseScene>(new MainMenuScene));
}

bool PickLanguageScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    // While closing, the fading window takes no more answers.
    if (!active || !event)
        return true;
    // An accepter that is no component becomes null and matches none of the widgets, as each
    // comparison first checks that its widget exists.
    auto* target = dynamic_cast<TEV::Component*>(accepter);
    if (list && target == list.Get()) {
        if (event->Is(Kiln::TapGestureEvent::CLASS_NAME)) {
            auto const* tap = static_cast<const Kiln::TapGestureEvent*>(event);
            list->SelectScrollItemByWorldPosition(CIwFVec2(tap->x, tap->y));
        } else if (event->Is(Kiln::DragStartGestureEvent::CLASS_NAME)) {
            auto const* drag = static_cast<const Kiln::DragStartGestureEvent*>(event);
            list->StartDragging(drag->x, drag->y);
            // The drag may begin where there is no row. Then no drag is started in the scene, and
            // the moves and the end that follow are ignored.
            if (TEV::ScrollItem* dragged = list->GetDraggedItem())
                StartDrag(dragged, drag->x, drag->y);
        } else if (IsDragging() && event->Is(Kiln::DragMoveGestureEvent::CLASS_NAME)) {
            auto const* drag = static_cast<const Kiln::DragMoveGestureEvent*>(event);
            list->Dragging(dynamic_cast<TEV::ScrollItem*>(GetDraggedComponent()), drag->x, drag->y);
        } else if (IsDragging() && event->Is(Kiln::DragEndGestureEvent::CLASS_NAME)) {
            auto const* drag = static_cast<const Kiln::DragEndGestureEvent*>(event);
            // The list needs the dragged row to finish, so it is told before EndDrag lets go of
            // it.
            list->EndDragging(dynamic_cast<TEV::ScrollItem*>(GetDraggedComponent()), drag->x, drag->y);
            EndDrag(nullptr);
        }
        return true;
    }
    if (confirmButton && target == confirmButton.Get()) {
        if (event->Is(Kiln::TapGestureEvent::CLASS_NAME)) {
            if (Sounds* sounds = Sounds::GetIfAny())
                sounds->Button();
            confirm();
        }
        return true;
    }
    // The kind of gesture is not looked at here: whatever reaches the close button or the dark
    // layer closes the picker, and only the button makes a sound.
    if ((closeButton && target == closeButton.Get()) || (darkLayer && target == darkLayer.Get())) {
        if (closeButton && target == closeButton.Get())
            if (Sounds* sounds = Sounds::GetIfAny())
                sounds->Button();
        SetSceneActive(false);
    }
    // Gestures on the window's empty parts end here and leave it open.
    return true;
}

// An open picker uses up the key by closing; a closed one returns false and leaves the key to
// others.
bool PickLanguageScene::OnBackButtonTapped()
{
    if (!active)
        return false;
    SetSceneActive(false);
    return true;
}

}  // namespace KQ
