// An overlay that darkens the screen and shows one "gameStrings" message (such as a
// connecting notice) for a while, fading in and out; while it shows, it swallows taps,
// drags and swipes so that nothing underneath reacts.
#ifndef KQ_CONNECTING_SCENE_H
#define KQ_CONNECTING_SCENE_H

#include "TEV/TEVScene.h"

#include "Kiln/KilnString.h"

namespace TEV {
class BMLabel;
}

namespace KQ {

class ConnectingScene : public TEV::Scene {
public:
    static constexpr float kFadeSeconds = 0.2f;

    // The key's text for that many milliseconds once shown.
    ConnectingScene(const Kiln::String& textKey, float timeMs);
    ~ConnectingScene() override;
    KILN_CLASS_NAME(TEV::Scene)

    // Builds the overlay, hidden.
    void loadResources() override;
    // Counts the time down and fades the overlay out once it has run out.
    bool update(float ms) override;
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;

    // True: visible, fading in, for timeMs; false: fading out.
    void Show(bool show, float timeMs);
    void SetText(const Kiln::String& key);

    bool IsShown() const { return shown; }
    float GetTimeLeft() const { return timeLeft; }
    TEV::BMLabel* GetMessageLabel() const { return messageLabel.Get(); }

private:
    Kiln::String keyText() const;

    float timeLeft;
    Kiln::String textKey;
    Ptr<TEV::BMLabel> messageLabel;
    bool shown = true;
};

}  // namespace KQ

#endif
