// A typewriter for a label: the whole text is laid out from the start, the part not yet
// revealed drawn in a transparent colour, so lines never move while the text appears. Each
// step reveals one visible character more per interval gone by on the platform clock (at
// least one per step, so a late timer never stalls it); markup tags and character entities
// are copied whole, so a coloured word never shows half a tag.
#ifndef TEV_TEXT_ANIMATOR_H
#define TEV_TEXT_ANIMATOR_H

#include "Kiln/KilnFastDelegate.h"
#include "Kiln/KilnString.h"
#include "Kiln/KilnTextBase.h"
#include "Kiln/KilnTimer.h"

#include "s3eTimer.h"

#include <cstdint>
#include <vector>

namespace TEV {

class BMLabel;

// The text split for revealing: markup tags apart from the visible characters (a UTF-8
// character, or an entity such as "&amp;", counts as one).
class RevealedText {
public:
    void Set(const Kiln::String& text);
    int GetVisibleCount() const { return visibleCount; }
    // The first `shown` visible characters as they are, the rest transparent; the tags stay
    // where they were, so the layout is that of the whole text.
    Kiln::String Reveal(int shown) const;

    // The colour tag of the part not yet shown.
    static constexpr const char* kHiddenOpen = "<div c='00ffffff'>";
    static constexpr const char* kHiddenClose = "</div>";

private:
    struct Piece {
        int start;
        int length;
        bool tag;
    };
    Kiln::String text;
    std::vector<Piece> pieces;
    int visibleCount = 0;
};

template <class Label>
class TextAnimator {
public:
    TextAnimator() { timer.delegate = fastdelegate::MakeDelegate(this, &TextAnimator::OnInterval); }
    TextAnimator(const TextAnimator&) = delete;
    TextAnimator& operator=(const TextAnimator&) = delete;
    virtual ~TextAnimator() { stopTimer(); }

    // Starts revealing the text from nothing.
    void AnimText(const Kiln::String& value)
    {
        text = value;
        revealed.Set(text);
        shown = 0;
        if (label)
            label->SetText(revealed.Reveal(0), Kiln::TEXT_MODE_MARKUP);
        lastTick = s3eTimerGetMs();
        timer.interval = float(interval);
        timer.repeat = true;
        timer.elapsed = 0.0f;
        timer.running = true;
    }

    void OnInterval()
    {
        if (!label)
            return;
        uint64_t const now = s3eTimerGetMs();
        uint64_t steps = interval > 0 && now > lastTick ? (now - lastTick) / interval : 0;
        if (steps < 1)
            steps = 1;
        int const total = revealed.GetVisibleCount();
        shown = steps >= uint64_t(total) ? total : (shown + int(steps) > total ? total : shown + int(steps));
        lastTick = now;
        if (shown < total) {
            label->SetText(revealed.Reveal(shown), Kiln::TEXT_MODE_MARKUP);
            return;
        }
        FinishAnim();
    }

    // The whole text at once; the finished callback runs.
    void FinishAnim()
    {
        shown = revealed.GetVisibleCount();
        if (label)
            label->SetText(text, Kiln::TEXT_MODE_MARKUP);
        stopTimer();
        if (finishedCallback)
            finishedCallback();
    }

    bool IsRunning() const { return timer.running; }

    fastdelegate::FastDelegate0<> finishedCallback;
    // Milliseconds per step.
    uint32_t interval = 5;
    uint64_t lastTick = 0;
    Kiln::String text;
    // Visible characters revealed.
    int shown = 0;
    // Written to, not owned.
    Label* label = nullptr;
    Kiln::Timer timer;

private:
    void stopTimer()
    {
        timer.running = false;
        timer.elapsed = 0.0f;
    }
    RevealedText revealed;
};

extern template class TextAnimator<BMLabel>;

}  // namespace TEV

#endif
