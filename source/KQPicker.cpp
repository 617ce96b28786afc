/*
 * Keeps the chosen items in a list beside the scroll area that displays them, and opens and closes
 * the panel by animating its scale and alpha. ShowItems is the full way in: it empties the list,
 * adds the offered items, selects one and calls Show, which has UpdatePicker rebuild the column
 * before the final scale is taken. UpdatePicker also finds out whether the column is cut and, if
 * so, turns on the drag events that ProcessGesture turns into scrolling. The running drag is held
 * by the current scene, so the scene and the scroll area are told of it together.
 */
#include "KQPicker.h"

#include "TEV/TEVScene.h"
#include "TEV/TEVScrollArea.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnVirtualScreen.h"

#include <algorithm>

namespace KQ {

KILN_DEFINE_CLASS_NAME(Picker, "Picker");

namespace {

constexpr float kMinRealWidthInches = 2.8f;

// Without a game or a virtual screen the size stays 1536 by 2048, so the scale can still be worked
// out.
void screenSize(float& width, float& height)
{
    width = 1536.0f;
    height = 2048.0f;
    if (Kiln::BaseGame* game = Kiln::GetGame(); game && game->GetVirtualScreen()) {
        width = game->GetVirtualScreen()->GetVirtualWidth();
        height = game->GetVirtualScreen()->GetVirtualHeight();
    }
}

// Null without a game, while the game is being destroyed, or when the scene is not a TEV::Scene,
// so callers must check. The static_cast rests on the class name test before it.
TEV::Scene* currentScene()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    Kiln::BaseScene* scene = game && !game->beingDestroyed ? game->getCurrentScene().Get() : nullptr;
    return scene && scene->Is(TEV::Scene::CLASS_NAME) ? static_cast<TEV::Scene*>(scene) : nullptr;
}

}  // namespace

Picker::Picker() : TEV::Area("multiplayerMenu/detail_without_border_black.png", BG_IMAGE)
{
    SetSize(kWidth, kHeight);
    SetBgColor(255, 255, 255, 255);
    SetDrawLayer(PickerItem::kLayer);
    SetAnimLayer(PickerItem::kLayer);
    scrollArea = new TEV::ScrollArea;
    scrollArea->SetBgType(BG_NONE);
    scrollArea->SetSize(kWidth - 2 * kMargin, kHeight - 2 * kMargin);
    scrollArea->SetDrawLayer(PickerItem::kLayer);
    scrollArea->SetAnimLayer(PickerItem::kLayer);
    Add(Ptr<TEV::Component>(scrollArea.Get()), kMargin, kMargin);
    DisableScrolling();
}

Picker::~Picker() = default;

void Picker::ClearItems()
{
    for (const Ptr<PickerItem>& item : items) {
        item->SetSelected(false);
        item->RemoveFromParent();
        item->SetAcceptingGestures(false);
    }
    items.clear();
    scrollArea->ClearScrollItems();
}

// Null and items already listed are ignored. The column itself does not change until UpdatePicker
// runs.
void Picker::AddItem(Ptr<PickerItem> item)
{
    if (!item || std::find(items.begin(), items.end(), item) != items.end())
        return;
    items.push_back(item);
}

// The limit is in the picker's own units, so the free screen height is divided by the picker's
// scale. On a 1536 by 2048 screen a picker 1100 wide is shown at about 1.305, which gives (2048 -
// 750) / 1.305, about 994: four items of 230 (920) fit, a fifth (1150) cuts the column to 994. A
// scale of zero or less counts as 1.
float Picker::GetColumnHeight(const std::vector<float>& itemHeights, float screenHeight, float scaleY, bool& cut)
{
    float sum = 0.0f;
    for (float height : itemHeights)
        sum += height;
    const float limit = (screenHeight - kScreenReserve) / (scaleY > 0.0f ? scaleY : 1.0f);
    cut = sum > limit;
    return cut ? limit : sum;
}

void Picker::UpdatePicker()
{
    DisableScrolling();
    scrollArea->ClearScrollItems();
    std::vector<float> heights;
    for (const Ptr<PickerItem>& item : items) {
        item->RemoveFromParent();
        scrollArea->AddScrollItem(Ptr<TEV::Component>(item.Get()));
        heights.push_back(item->GetHeight() * item->GetScaleY());
    }
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
    screenSize(screenWidth, screenHeight);
    bool cut = false;
    const float column = GetColumnHeight(heights, screenHeight, GetScaleY(), cut);
    // Scrolling was switched off at the top, so a column that fits stays still even if the last
    // one scrolled.
    if (cut)
        EnableScrolling();
    SetSize(GetWidth(), column + 2 * kMargin);
    scrollArea->SetSize(scrollArea->GetWidth(), column);
    scrollArea->ArrangeComponentsToFirst();
}

void Picker::SelectItem(Ptr<PickerItem> item)
{
    for (const Ptr<PickerItem>& each : items)
        each->SetSelected(each == item);
}

float Picker::GetShownScale(float screenWidth, float screenHeight) const
{
    if (GetWidth() <= 0.0f || GetHeight() <= 0.0f)
        return 1.0f;
    // The smaller ratio makes the panel fit both ways with 100 units to spare: 1100 by 300 on 1536
    // by 2048 gives 1.305 and 6.49, so 1.305.
    return std::min((screenWidth - 100.0f) / GetWidth(), (screenHeight - 100.0f) / GetHeight());
}

void Picker::Show()
{
    shown = true;
    SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    clearAnimations();
    SetVisible(true);
    SetScaleXY(kHiddenScale, kHiddenScale);
    SetModelAlpha(0);
    BeginAnimation();
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
    screenSize(screenWidth, screenHeight);
    SetModelAlpha(255);
    // The column is measured at the scale the picker zooms to, which the column's height
    // changes only when the column is short.
    SetScaleXY(GetShownScale(screenWidth, screenHeight), GetShownScale(screenWidth, screenHeight));
    UpdatePicker();
    // Taken again because UpdatePicker has just changed the height, which can make the height
    // ratio the smaller one.
    const float scale = GetShownScale(screenWidth, screenHeight);
    SetScaleXY(scale, scale);
    minRealWidth = kMinRealWidthInches;
    maxWidth = screenWidth - 100.0f;
    AddAnimationKeyframe(kAnimationSeconds, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
}

void Picker::Hide()
{
    shown = false;
    minRealWidth = -1.0f;
    minRealHeight = -1.0f;
    realSizeFactor = CIwFVec2(1.0f, 1.0f);
    SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, true);
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
    screenSize(screenWidth, screenHeight);
    const float scale = GetShownScale(screenWidth, screenHeight);
    clearAnimations();
    SetModelAlpha(255);
    SetScaleXY(scale, scale);
    BeginAnimation();
    SetScaleXY(kHiddenScale, kHiddenScale);
    SetModelAlpha(0);
    SetVisible(false);
    AddAnimationKeyframe(kAnimationSeconds, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
}

void Picker::HideAtOnce()
{
    Hide();
    // The keyframe Hide added is dropped, so its end values are set here directly.
    clearAnimations();
    SetModelAlpha(0);
    SetScaleXY(kHiddenScale, kHiddenScale);
    SetVisible(false);
}

void Picker::ShowItems(bool show, const std::vector<Ptr<PickerItem>>& offered, PickerItem* selected)
{
    // Hiding leaves the items listed; the next showing clears them.
    if (!show) {
        Hide();
        return;
    }
    ClearItems();
    for (const Ptr<PickerItem>& item : offered) {
        AddItem(item);
        item->SetAcceptingGestures(true);
    }
    SelectItem(Ptr<PickerItem>(selected));
    Show();
}

void Picker::EnableScrolling()
{
    scrollArea->ClearAcceptingEvent();
    scrollArea->SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME);
}

void Picker::DisableScrolling()
{
    scrollArea->ClearAcceptingEvent();
}

bool Picker::IsScrolling() const
{
    return scrollArea->IsAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME, 0.0f, 0.0f);
}

bool Picker::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    if (!event || !scrollArea || dynamic_cast<TEV::Component*>(accepter) != scrollArea.Get())
        return false;
    TEV::Scene* scene = currentScene();
    if (const auto* start = dynamic_cast<const Kiln::DragStartGestureEvent*>(event)) {
        scrollArea->StartDragging(start->x, start->y);
        if (TEV::ScrollItem* dragged = scrollArea->GetDraggedItem(); dragged && scene)
            scene->StartDrag(dragged, start->x, start->y);
        return true;
    }
    if (const auto* move = dynamic_cast<const Kiln::DragMoveGestureEvent*>(event)) {
        if (scene && scene->IsDragging())
            scrollArea->Dragging(dynamic_cast<TEV::ScrollItem*>(scene->GetDraggedComponent()), move->x, move->y);
        return true;
    }
    if (const auto* end = dynamic_cast<const Kiln::DragEndGestureEvent*>(event)) {
        if (scene && scene->IsDragging()) {
            scrollArea->EndDragging(dynamic_cast<TEV::ScrollItem*>(scene->GetDraggedComponent()), end->x, end->y);
            scene->EndDrag(nullptr);
        }
        return true;
    }
    // Other drag events on the column are taken too, while a tap goes on to others.
    return event->Is(Kiln::DragGestureEvent::CLASS_NAME);
}

}  // namespace KQ
