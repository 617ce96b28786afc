/*
 * Keeps main and sub items in one multimap keyed by main item and arranges them all together.
 * Adding or realigning only sets assembleRequired, which the next draw serves without animation,
 * while Expand, DoExpand and Collapse set the stage delays and call assemble at once. assemble
 * walks the main items with a running y, puts the expanded one's sub items below it, hides the
 * other sub items and clears the delays. The map holds plain pointers; each item is also handed to
 * Add as a Ptr.
 */
#include "TEV/UI/TEVAccordion.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/KilnTextSimple.h"

#include <algorithm>

namespace TEV {

KILN_DEFINE_CLASS_NAME(Accordion, "Accordion");

namespace {

constexpr float kLabelWidthFactor = 1.1f;
constexpr Kiln::AnimEaseType kAccordionEase = Kiln::ANIM_EASE_CUB_INOUT;

}  // namespace

Accordion::Accordion()
{
    // Without a manager or a default font the name stays empty until SetFont is called.
    if (const UIManager* manager = UIManager::Get())
        if (const char* name = manager->GetDefaultFont())
            font = Kiln::String(name);
}

Accordion::~Accordion()
{
    items.clear();
    expanded = nullptr;
}

Component* Accordion::AddSubItem(Component* item, Component* mainItem)
{
    if (!item)
        return nullptr;
    // upper_bound keeps items of one main item in insertion order.
    items.insert(items.upper_bound(mainItem), {mainItem, item});
    item->AcceptTap(false);
    Add(Ptr<Component>(item));
    // Left to the next draw, so adding many items costs one arrangement.
    assembleRequired = true;
    return item;
}

BMLabel* Accordion::AddSubBMLabel(const char* text, Component* mainItem, int fontSize, float height, bool markup,
                                  float minimalRealHeight)
{
    // Starts at the accordion's full size, so the text is laid out once before its own width and
    // height are measured.
    Ptr<BMLabel> label = new BMLabel(font.c_str(), 0.0f, 0.0f, GetWidth(), GetHeight(), text, markup);
    if (fontSize >= 1)
        label->SetFontSize2Scale(fontSize);
    if (minimalRealHeight > 0.0f)
        label->minimalRealHeight = minimalRealHeight;
    label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    label->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    Kiln::TextSimple* laidOut = label->GetTextObject();
    if (height <= 0.0f) {
        label->CheckMinimalRealHeight();
        height = laidOut ? laidOut->GetTextHeight() : 0.0f;
    }
    label->SetSize(label->GetWidth(), height);
    label->CheckMinimalRealHeight();
    // A text 200 wide gives a label 220 wide; in a box of 640 it starts at x = 210. Once assemble
    // shows the label, the horizontal alignment decides x instead.
    const float width = (laidOut ? laidOut->GetTextWidth() : 0.0f) * kLabelWidthFactor;
    label->SetSize(width, height);
    label->SetPosition((GetWidth() - width) / 2.0f, label->GetY());
    AddSubItem(label.Get(), mainItem);
    return label.Get();
}

BMLabel* Accordion::AddMainBMLabel(const char* text, int fontSize, float height, bool markup)
{
    // The -1 leaves the label's own minimalRealHeight untouched, as only values above 0 are
    // applied.
    return AddSubBMLabel(text, nullptr, fontSize, height, markup, -1.0f);
}

void Accordion::SetHorizontalAlign(HorizontalAlign align)
{
    horizontalAlign = align;
    assembleRequired = true;
}

void Accordion::SetVerticalAlign(VerticalAlign align)
{
    verticalAlign = align;
    assembleRequired = true;
}

// With the default 0.4 s durations, a switch fades the old sub items out from 0 to 0.4, moves the
// main items from 0.4 to 0.8 and fades the new ones in from 0.8 to 1.2. With nothing open before,
// the first stage drops out and all starts 0.4 s earlier.
void Accordion::Expand(Component* item)
{
    if (item == expanded)
        return;
    if (expanded)
        collapseDelay = fadeDuration;
    expandDelay = moveDuration;
    expanded = item;
    assemble(true);
}

void Accordion::DoExpand(Component* item)
{
    if (expanded)
        collapseDelay = fadeDuration;
    // For the item already open only the fade delay is set, so main and sub items both start after
    // 0.4 s.
    if (item != expanded)
        expandDelay = moveDuration;
    expanded = item;
    assemble(true);
}

void Accordion::Collapse(Component* item)
{
    if (item && item != expanded)
        return;
    if (expanded)
        collapseDelay = fadeDuration;
    expanded = nullptr;
    assemble(true);
}

CIwFVec2 Accordion::GetCurrentSize() const
{
    CIwFVec2 size(0.0f, 0.0f);
    auto count = [&size](const Component* c) {
        size.x = std::max(size.x, c->GetWidth());
        size.y += c->GetHeight();
    };
    auto mains = items.equal_range(nullptr);
    for (auto it = mains.first; it != mains.second; ++it)
        count(it->second);
    if (expanded) {
        auto subs = items.equal_range(expanded);
        for (auto it = subs.first; it != subs.second; ++it)
            count(it->second);
    }
    return size;
}

// Main items of 50, 50 and 50 with sub lists of 120 and 80 give 150 + 120 = 270, since at most one
// list is open at a time.
float Accordion::GetFullHeight() const
{
    float mains = 0.0f;
    std::map<const Component*, float> lists;
    for (const auto& [main, item] : items)
        (main ? lists[main] : mains) += item->GetHeight();
    float longest = 0.0f;
    for (const auto& [main, height] : lists)
        longest = std::max(longest, height);
    return mains + longest;
}

void Accordion::DrawContent(DrawParams)
{
    if (assembleRequired)
        assemble(false);
}

void Accordion::assemble(bool animate)
{
    // The items' transforms are rebuilt below this node.
    countModelChange();
    // Measured once for the whole pass, because centre and bottom alignment need the full height
    // before the first item is placed.
    const CIwFVec2 size = GetCurrentSize();
    float y = 0.0f;
    auto mains = items.equal_range(nullptr);
    for (auto it = mains.first; it != mains.second; ++it) {
        Component* main = it->second;
        showItem(main, true, y, size, animate);
        y += main->GetHeight();
        if (main != expanded)
            continue;
        auto subs = items.equal_range(main);
        for (auto sub = subs.first; sub != subs.second; ++sub) {
            showItem(sub->second, false, y, size, animate);
            y += sub->second->GetHeight();
        }
    }
    for (const auto& [main, item] : items)
        if (main && main != expanded)
            hideSubItem(item, animate);
    assembleRequired = false;
    // The delays serve one pass only. Expand leaves collapseDelay alone when nothing is open and
    // relies on finding 0 there.
    collapseDelay = 0.0f;
    expandDelay = 0.0f;
}

// The order matters when animating: old animations are removed and delays added first, then the
// final values are set, and the keyframes come last. Main items animate their position only; sub
// items take their place at once and animate colour and visibility.
void Accordion::showItem(Component* item, bool main, float y, CIwFVec2 size, bool animate)
{
    if (animate) {
        item->BeginAnimation();
        if (main) {
            item->RemoveAnimation(ANIM_POSITION_HASH);
            item->AddAnimationDelay(ANIM_POSITION_HASH, collapseDelay);
        } else {
            item->RemoveAnimation(ANIM_COLOR_HASH);
            item->RemoveAnimation(ANIM_VISIBLE_HASH);
            item->AddAnimationDelay(ANIM_COLOR_HASH, collapseDelay + expandDelay);
            item->AddAnimationDelay(ANIM_VISIBLE_HASH, collapseDelay + expandDelay);
        }
    }
    if (!main) {
        // Undoes hideSubItem; an alpha the owner gave a sub item is replaced by 255.
        item->SetModelAlpha(255);
        item->SetVisible(true);
    }
    float finalY = y;
    // Content 300 high in a box of 500 moves down by 100 when centred and by 200 at the bottom;
    // content higher than the box gives a negative offset.
    if (verticalAlign == VALIGN_CENTER)
        finalY += (GetHeight() - size.y) / 2.0f;
    else if (verticalAlign == VALIGN_BOTTOM)
        finalY += GetHeight() - size.y;
    float x = 0.0f;
    if (horizontalAlign == HALIGN_CENTER)
        x = (GetWidth() - item->GetWidth()) / 2.0f;
    else if (horizontalAlign == HALIGN_RIGHT)
        x = GetWidth() - item->GetWidth();
    item->SetPosition(x, finalY);
    if (!animate)
        return;
    if (main) {
        item->AddAnimPosKeyframe(moveDuration, kAccordionEase, kAccordionEase);
    } else {
        item->AddAnimColorKeyframe(fadeDuration, kAccordionEase, kAccordionEase);
        item->AddAnimVisibleKeyframe(fadeDuration, kAccordionEase, kAccordionEase);
    }
}

// Adds no delay, as fading out is the first stage; the others wait for it through collapseDelay,
// which equals the fadeDuration used here.
void Accordion::hideSubItem(Component* item, bool animate)
{
    if (animate) {
        item->BeginAnimation();
        item->RemoveAnimation(ANIM_COLOR_HASH);
        item->RemoveAnimation(ANIM_VISIBLE_HASH);
    }
    item->SetModelAlpha(0);
    item->SetVisible(false);
    if (animate) {
        item->AddAnimColorKeyframe(fadeDuration, kAccordionEase, kAccordionEase);
        item->AddAnimVisibleKeyframe(fadeDuration, kAccordionEase, kAccordionEase);
    }
}

}  // namespace TEV
