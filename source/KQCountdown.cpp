#include "KQCountdown.h"

#include "KQSounds.h"

#include "TEV/TEVBMLabel.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(Countdown, "Countdown");

Countdown::Countdown(const std::vector<Kiln::String>& texts) : TEV::Area(TEV::Area::BG_NONE)
{
    for (Kiln::String const& text : texts)
        entries.push_back(Entry{text, Kiln::String(), 1.0f});
    label = new TEV::BMLabel("#roboto", "", false);
    label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    label->SetPivot(0.5f, 0.5f);
    label->SetVisible(false);
    Add(Ptr<TEV::Component>(label.Get()));
}

Countdown::Countdown(const Kiln::String& text) : Countdown(std::vector<Kiln::String>{text}) {}

Countdown::~Countdown() = default;

void Countdown::SetTextDisplayTime(int index, float seconds)
{
    if (index >= 0 && size_t(index) < entries.size())
        entries[size_t(index)].seconds = seconds;
}

void Countdown::SetSecondsPerText(float seconds)
{
    for (Entry& entry : entries)
        entry.seconds = seconds;
}

void Countdown::SetTextSound(int index, const Kiln::String& sound)
{
    if (index >= 0 && size_t(index) < entries.size())
        entries[size_t(index)].sound = sound;
}

void Countdown::Play()
{
    shownMs = 0.0f;
    show(0);
}

void Countdown::show(int index)
{
    if (index < 0 || size_t(index) >= entries.size()) {
        current = -1;
        label->SetVisible(false);
        return;
    }
    current = index;
    Entry const& entry = entries[size_t(index)];
    label->SetPosition(GetWidth() * 0.5f, GetHeight() * 0.5f);
    label->SetText(entry.text.c_str());
    label->SetVisible(true);
    label->clearAnimations();
    label->SetScaleXY(1.0f, 1.0f);
    label->modelValues.colour.a = 255;
    label->BeginAnimation();
    label->SetScaleXY(0.3f, 0.3f);
    label->modelValues.colour.a = 50;
    label->CommitAnimation(entry.seconds, Kiln::AnimEaseType(0));
    if (!entry.sound.isEmpty())
        Sounds::PlayIfAny(entry.sound.c_str());
    if (index == callbackIndex && callback)
        callback();
}

bool Countdown::Update(float dtMs)
{
    // One text per step at most: a long frame does not skip a callback.
    if (current >= 0) {
        shownMs += dtMs;
        float const due = entries[size_t(current)].seconds * 1000.0f;
        if (shownMs >= due) {
            shownMs -= due;
            show(current + 1);
        }
    }
    return true;
}

}  // namespace KQ
