#include "KQFlashQueue.h"

#include "TEV/TEVArea.h"

#include "Kiln/KilnTextSimple.h"

namespace KQ {

namespace {

// The plate behind a message: dark enough that the track under it (its days, its ships)
// does not run through the letters, and the room round them.
constexpr uint8_t kPlateAlpha = 170;
constexpr float kPlatePad = 24.0f;

// Both come in, stay and go alike.
void animate(TEV::Component& c, const char* text)
{
    c.SetScaleXY(2.0f, 2.0f);
    c.SetModelAlpha(0);
    c.BeginAnimation();
    c.SetScaleXY(1.0f, 1.0f);
    c.SetModelAlpha(255);
    c.AddAnimationKeyframe(FlashQueue::kAppearSeconds, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_QUAD_INOUT);
    c.AddAnimationDelay(FlashQueue::ReadingSeconds(text));
    c.SetScaleXY(0.8f, 0.8f);
    c.SetModelAlpha(0);
    c.AddAnimationKeyframe(FlashQueue::kDisappearSeconds, Kiln::ANIM_EASE_QUAD_INOUT, Kiln::ANIM_EASE_NONE);
    c.SetAnimationAutoRemoveCallback();
}

}  // namespace

FlashLabel::FlashLabel(float width, float height, const char* text)
    : TEV::BMLabel("fonts/amorpheus.fnt", 0.0f, 0.0f, width, height, text ? text : "", true)
{
    SetTextAutoresizing(true);
    SetFontSize2Scale(100);
    SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    SetLayersToAll(7);
}

FlashLabel::~FlashLabel() = default;

void FlashLabel::CenterToParent()
{
    TEV::Component* owner = GetParent();
    if (!owner)
        return;
    SetSize(owner->GetWidth(), 500.0f);
    SetPivot(0.5f, 0.5f);
    CenterX();
    CenterY();
}

FlashQueue::FlashQueue(Ptr<TEV::Component> owner) : parent(owner) {}

FlashQueue::~FlashQueue() = default;

void FlashQueue::AddLabel(const char* text)
{
    pending.emplace_back(text ? text : "");
}

Kiln::String FlashQueue::GetShownText() const
{
    return shownLabel && shownLabel->GetParent() ? Kiln::String(shownLabel->GetText()) : Kiln::String();
}

void FlashQueue::Update()
{
    if (shownLabel && shownLabel->IsTimelinePlaying())
        return;
    QueueNext();
}

float FlashQueue::ReadingSeconds(const char* text)
{
    int visible = 0;
    bool inTag = false;
    for (const char* c = text; c && *c; ++c) {
        if (*c == '<')
            inTag = true;
        else if (*c == '>')
            inTag = false;
        // A UTF-8 continuation byte belongs to the character before it.
        else if (!inTag && (static_cast<unsigned char>(*c) & 0xC0) != 0x80)
            ++visible;
    }
    return 1.0f + float(visible) / 20.0f;
}

void FlashQueue::QueueNext()
{
    if (pending.empty() || !parent)
        return;
    Kiln::String const text = pending.front();
    pending.pop_front();
    // The previous label's own animation takes it off the screen.
    shownLabel = new FlashLabel(parent->GetWidth(), parent->GetHeight() / 5.0f, text.c_str());
    // The plate goes in first, to be drawn under the letters.
    shownPlate = new TEV::Area(0, 0, 0, kPlateAlpha);
    shownPlate->AcceptTap(false);
    shownPlate->SetLayersToAll(7);
    parent->Add(Ptr<TEV::Component>(shownPlate.Get()));
    parent->Add(Ptr<TEV::Component>(shownLabel.Get()));
    shownLabel->CenterToParent();
    // Round the letters as drawing lays them out (centred in the label's box); without them
    // (no font) there is nothing to put it under.
    Kiln::TextSimple* laid = shownLabel->GetTextObject();
    bool lettered = laid && laid->GetFont();
    if (lettered) {
        laid->SetPosition(0.0f, 0.0f);
        laid->SetSize(shownLabel->GetWidth(), shownLabel->GetHeight());
        lettered = laid->GetRenderableGlyphs() > 0;
    }
    shownPlate->SetVisible(lettered);
    shownPlate->SetPivot(0.5f, 0.5f);
    if (lettered) {
        shownPlate->SetSize(laid->GetTextWidth() + 2.0f * kPlatePad, laid->GetTextHeight() + 2.0f * kPlatePad);
        shownPlate->SetPosition(
            shownLabel->GetX() - shownLabel->GetWidth() / 2.0f + laid->GetTextX() + laid->GetTextWidth() / 2.0f,
            shownLabel->GetY() - shownLabel->GetHeight() / 2.0f + laid->GetTextY() + laid->GetTextHeight() / 2.0f);
    }
    animate(*shownPlate, text.c_str());
    animate(*shownLabel, text.c_str());
}

}  // namespace KQ
