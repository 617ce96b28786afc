#include "KQFlashQueue.h"

#include "TEV/TEVBMLabel.h"

#include <algorithm>

namespace KQ {

FlashQueue::FlashQueue(TEV::Component* owner) : parent(owner) {}

FlashQueue::~FlashQueue()
{
    if (label)
        label->RemoveFromParent();
}

void FlashQueue::AddLabel(const Kiln::String& text)
{
    if (text.isEmpty() || waiting.size() >= kMaxWaiting)
        return;
    waiting.push_back(text);
}

Kiln::String FlashQueue::GetShownText() const
{
    return label && label->GetParent() ? Kiln::String(label->GetText()) : Kiln::String();
}

void FlashQueue::Update(float dt)
{
    if (label && label->GetParent()) {
        shownMs += std::max(0.0f, dt);
        float const left = kShowMs - shownMs;
        label->modelValues.colour.a = uint8_t(255.0f * std::clamp(left / kFadeMs, 0.0f, 1.0f));
        if (left > 0)
            return;
        label->RemoveFromParent();
    }
    if (waiting.empty() || !parent)
        return;
    if (!label) {
        label = new TEV::BMLabel("#roboto", "", true);
        label->SetColor(255, 216, 0, 255);
        label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
        label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
        // A line longer than the screen is wide wraps, and shrinks where it still does not fit.
        label->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
        label->SetTextAutoresizing(true);
        label->SetLayersToAll(7);
    }
    label->SetSize(parent->GetWidth() * 0.8f, 200.0f);
    label->SetText(waiting.front(), Kiln::TEXT_MODE_MARKUP);
    waiting.pop_front();
    label->SetPosition(parent->GetWidth() * 0.1f, parent->GetHeight() * 0.4f);
    label->modelValues.colour.a = 255;
    parent->Add(Ptr<TEV::Component>(label.Get()));
    shownMs = 0.0f;
}

}  // namespace KQ
