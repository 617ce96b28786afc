// The one-line status strip of the game scenes: a background, a text saying whose turn it
// is or what happens now, and, when the mission shows timers, a count-down label that
// follows the turn timer of the player (or of the most pressed of the players) the text is
// about.
#ifndef TEV_STATUS_BAR_H
#define TEV_STATUS_BAR_H

#include "TEV/TEVComponent.h"

#include "Kiln/KilnString.h"

#include "IwColour.h"

#include <vector>

namespace TEV {

class Area;
class BMLabel;
class CountDownTimerLabel;
class Player;

class StatusBar : public Component {
public:
    static constexpr float kDefaultHeight = 90.0f;
    static constexpr CIwColour kDefaultColour{0, 0, 0, 160};
    static constexpr float kTimerWidth = 250.0f;
    static constexpr float kTimerGap = 14.0f;
    static constexpr int kTextFontSize = 40;
    static constexpr int kTimerFontSize = 43;
    // The timer of the device's own player is larger.
    static constexpr int kThisPlayerTimerFontSize = 47;

    // A wide canvas is drawn smaller on a window of the same height: a line across its top
    // is this many times the default height, to stay as readable as on a tall one.
    static float ScaleFor(float canvasWidth, float canvasHeight) { return canvasWidth > canvasHeight ? 1.5f : 1.0f; }
    // A tall, narrow canvas has height to spare and little width: a line across its top has
    // room for two there, so that a long text wraps rather than shrinking past reading.
    static constexpr float kTwoLineRatio = 1.6f;
    static constexpr float kTwoLineHeight = 1.6f;
    static float LineHeightFor(float canvasWidth, float canvasHeight)
    {
        return kDefaultHeight * ScaleFor(canvasWidth, canvasHeight) *
               (canvasHeight > kTwoLineRatio * canvasWidth ? kTwoLineHeight : 1.0f);
    }

    // showTimer: whether a timer label may be made at all.
    explicit StatusBar(bool showTimer);
    ~StatusBar() override;

    // As wide as the virtual screen, the default height and colour, at (0, 0).
    void Init();
    void Init(float width, float height, CIwColour colour, float x, float y);
    // An image background at its own size.
    void Init(const Kiln::String& image, float width, float height);

    // Narrower or wider, keeping its left edge: the text's box and the timer follow the right
    // end. For a bar that must end before a button placed after it was made.
    void SetBarWidth(float width);
    // The same, and as high as `height`: the text's box and the timer keep to the middle.
    void SetBarSize(float width, float height);

    // The text (markup) about one player, none, or several; the timer label follows them.
    void SetLabel(const char* text, Player* player);
    void SetLabel(const Kiln::String& text, Player* player);
    void SetLabel(const Kiln::String& text, const std::vector<Player*>& about);
    void AppendLabel(const Kiln::String& text);
    // An inline picture, vertically centred, 128 high.
    void AppendLabelImg(const Kiln::String& image);
    // Empties the text; players and timer label stay.
    void Clear();
    // Chooses the timer the timer label follows.
    void CheckTimer();
    void CreateTimerLabel();
    void SetThisPlayerVisual();
    void SetNoPlayerVisual();
    bool IsAbleToShowTimer() const { return showTimer; }

    BMLabel* GetLabel() const { return label.Get(); }
    Area* GetBackground() const { return background.Get(); }
    CountDownTimerLabel* GetTimerLabel() const { return timerLabel.Get(); }
    const std::vector<Player*>& GetPlayers() const { return players; }

private:
    void makeLabel(float width, float height);
    // The timer label leaves its timer and is hidden.
    void hideTimer();

    Ptr<BMLabel> label;
    Ptr<Area> background;
    Ptr<CountDownTimerLabel> timerLabel;
    std::vector<Player*> players;
    bool showTimer;
};

}  // namespace TEV

#endif
