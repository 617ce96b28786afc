#include "KQFlashQueue.h"

namespace KQ {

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
    parent->Add(Ptr<TEV::Component>(shownLabel.Get()));
    shownLabel->CenterToParent();

    shownLabel->SetScaleXY(2.0f, 2.0f);
    shownLabel->SetModelAlpha(0);
    shownLabel->BeginAnimation();
    shownLabel->SetScaleXY(1.0f, 1.0f);
    shownLabel->SetModelAlpha(255);
    shownLabel->AddAnimationKeyframe(kAppearSeconds, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_QUAD_INOUT);
    shownLabel->AddAnimationDelay(ReadingSeconds(text.c_str()));
    shownLabel->SetScaleXY(0.8f, 0.8f);
    shownLabel->SetModelAlpha(0);
    shownLabel->AddAnimationKeyframe(kDisappearSeconds, Kiln::ANIM_EASE_QUAD_INOUT, Kiln::ANIM_EASE_NONE);
    shownLabel->SetAnimationAutoRemoveCallback();
}

}  // namespace KQ
