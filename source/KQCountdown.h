// Texts shown one after another in large letters in the middle of the parent, each appearing
// at full size and then shrinking and fading, with a tick at every text: the "ready, steady,
// go" before real-time building, the last ten seconds and the build scenes' notices. It can
// call back when a chosen step begins and when the whole sequence is over. The steps run on
// the labels' animations, so they follow the animation clock and a paused scene pauses them.
#ifndef KQ_COUNTDOWN_H
#define KQ_COUNTDOWN_H

#include "TEV/TEVComponent.h"

#include "Kiln/KilnFastDelegate.h"
#include "Kiln/KilnString.h"

#include <vector>

namespace TEV {
class BMLabel;
}

namespace KQ {

class Countdown : public TEV::Component {
public:
    static constexpr float kEndScale = 0.3f;
    static constexpr int kEndAlpha = 50;
    static constexpr float kTimePerText = 1.0f;

    // No size of its own: the owner gives it the parent's size and adds it at the origin.
    explicit Countdown(const std::vector<Kiln::String>& texts);
    explicit Countdown(const Kiln::String& text);
    ~Countdown() override;
    KILN_CLASS_NAME(TEV::Component)

    // Back to the first text and the default timing and look.
    void Init();
    // From the first text; again while running starts over.
    void Play();
    // One step: the next text, or the end of the sequence. Each label's animation end runs it.
    void PlayAnim();
    // The label of one text, replacing the previous one.
    void Create(const Kiln::String& text);

    // Whether a text is still on its way (false before Play and once the sequence is over).
    bool IsPlaying() const;

    fastdelegate::FastDelegate0<> finishedCallback;
    // Just before the text of index stepIndex shows; with stepIndex equal to the count, after
    // the last text and just before finishedCallback.
    fastdelegate::FastDelegate0<> stepCallback;
    std::vector<Kiln::String> texts;
    Ptr<TEV::BMLabel> label;
    // The next text to show.
    int current = 0;
    int stepIndex = -1;
    float endScale = kEndScale;
    int endAlpha = kEndAlpha;
    // Seconds from one text to the next: a fifth held, the rest shrinking and fading.
    float timePerText = kTimePerText;
};

}  // namespace KQ

#endif
