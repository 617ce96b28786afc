// Texts shown one after another in the middle of the scene, each for its own time and with
// its own tick, calling back when a chosen text appears: the "ready, steady, go" before
// real-time building and the build scenes' time-left notices. Each text appears large and
// opaque and shrinks and fades while it shows.
#ifndef KQ_COUNTDOWN_H
#define KQ_COUNTDOWN_H

#include "TEV/TEVArea.h"

#include "Kiln/KilnFastDelegate.h"
#include "Kiln/KilnString.h"

#include <vector>

namespace TEV {
class BMLabel;
}

namespace KQ {

class Countdown : public TEV::Area {
public:
    explicit Countdown(const std::vector<Kiln::String>& texts);
    explicit Countdown(const Kiln::String& text);
    ~Countdown() override;
    KILN_CLASS_NAME(TEV::Area)

    // Seconds; an index outside the texts changes nothing.
    void SetTextDisplayTime(int index, float seconds);
    // The same time for every text.
    void SetSecondsPerText(float seconds);
    // The named sound that ticks as the text appears.
    void SetTextSound(int index, const Kiln::String& sound);
    void SetCallbackIndex(int index) { callbackIndex = index; }
    void Play();
    bool IsPlaying() const { return current >= 0; }
    // The text shown, -1 before and after.
    int GetCurrentIndex() const { return current; }
    bool Update(float dtMs) override;

    fastdelegate::FastDelegate0<> callback;
    Ptr<TEV::BMLabel> label;

private:
    struct Entry {
        Kiln::String text;
        Kiln::String sound;
        float seconds = 1.0f;
    };
    void show(int index);

    std::vector<Entry> entries;
    int callbackIndex = -1;
    int current = -1;
    float shownMs = 0.0f;
};

}  // namespace KQ

#endif
