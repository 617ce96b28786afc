// The framework's first push button: a plain component that draws one texture per state
// (normal, pressed, disabled, activated), optionally carries a caption label, and tells a
// scene about a tap by calling its OnButtonTapped with the button's id. The scene hands it
// taps and touches directly; it has no listeners and no focus.
#ifndef TEV_BUTTON_H
#define TEV_BUTTON_H

#include "TEV/TEVComponent.h"

#include "Kiln/KilnSoftLink.h"
#include "Kiln/KilnString.h"
#include "Kiln/KilnTextBase.h"

#include <cstdint>

namespace Kiln {
class BaseScene;
class FontSimple;
}  // namespace Kiln

namespace TEV {

class BMLabel;

class Button : public Component {
public:
    enum EButtonState : int32_t {
        STATE_NORMAL = 0,
        STATE_PRESSED = 1,
        // Touches are ignored.
        STATE_DISABLED = 2,
        // A latched look that touch start and end leave alone.
        STATE_ACTIVATED = 3,
    };
    static constexpr int kStateCount = 4;

    // The look of one state.
    struct StateLook {
        Ptr<Kiln::Texture> texture;
        CIwColour tint{255, 255, 255, 255};
        CIwColour captionColour{255, 255, 255, 255};
    };

    explicit Button(int id);
    ~Button() override;
    KILN_CLASS_NAME(Component)

    void SetSize(float width, float height) override;
    void DrawContent(DrawParams params) override;
    // Each answers whether it handled the gesture.
    virtual bool onTap(float x, float y);
    virtual bool onTouchStart(int touch, float x, float y);
    virtual bool onTouchMove(int touch, float x, float y);
    virtual bool onTouchEnd(int touch, float x, float y);
    // Fits the button to its caption's text, or to the current state's texture.
    virtual void AutoAdjustSize();

    void SetState(EButtonState value);
    EButtonState GetState() const { return state; }
    void SetDisabled(bool on);
    void SetActivated(bool on);
    bool IsEnabled() const { return enabled; }
    // The tint is also the state's caption colour.
    void SetupGraphicsState(EButtonState s, Kiln::Texture* texture, const CIwColour& tint);
    void SetupGraphicsState(EButtonState s, Kiln::Texture* texture, const CIwColour& tint,
                            const CIwColour& captionColour);
    void SetTextureForAllStates(const char* path);
    const StateLook& GetStateLook(EButtonState s) const { return states[s]; }

    void SetCaptionText(const Kiln::String& text);
    void SetCaption(const Kiln::String& text, Ptr<Kiln::FontSimple> font, int fontSize);
    void SetCaption(const Kiln::String& text, const Kiln::String& fontName, int fontSize);
    void SetCaptionFont(Ptr<Kiln::FontSimple> font);
    void SetCaptionFont(const Kiln::String& fontName);
    void SetCaptionFontSize(int size);
    void SetCaptionColor(uint8_t r, uint8_t g, uint8_t b);
    void SetCaptionVAlign(Kiln::TextStyle::VerticalAlign align);
    void SetCaptionHAlign(Kiln::TextStyle::HorizontalAlign align);
    // An inset of half the button's side or more becomes 0.
    void SetCaptionOffset(float x, float y);
    void SetCaptionAutoresize(bool on);
    void AdjustImageSize(float factor);
    BMLabel* GetCaption() const { return caption.Get(); }
    float GetCaptionOffsetX() const { return captionOffsetX; }
    float GetCaptionOffsetY() const { return captionOffsetY; }

    int GetButtonId() const { return buttonId; }
    void SetButtonId(int id) { buttonId = id; }
    // Null: the game's current scene.
    void SetTargetScene(Kiln::BaseScene* scene);
    // Out of line: the soft link casts to the scene, which is complete only there.
    Kiln::BaseScene* GetTargetScene() const;

private:
    void createCaption();
    BMLabel* ensureCaption();
    void applyCaptionColour(EButtonState s);
    void enterState(EButtonState s);

    bool enabled = true;
    Ptr<BMLabel> caption;
    float captionOffsetX = 0.0f;
    float captionOffsetY = 0.0f;
    bool captionAutoresize = false;
    int buttonId;
    EButtonState state = STATE_NORMAL;
    StateLook states[kStateCount];
    Kiln::SoftLinkPtr<Kiln::BaseScene> targetScene;
};

// Builders of buttons with the standard state tints, added to a parent in one call; each
// does nothing without a parent.
class ButtonUtils {
public:
    static void CreateButtonHelper(Component* parent, Ptr<Button>& out, int id, const Kiln::String& fontName,
                                   const Kiln::String& caption, int fontSize, CIwColour colour, float x, float y,
                                   bool centred, Kiln::BaseScene* scene);
    static void CreateButtonHelper(Component* parent, Ptr<Button>& out, int id, const char* image,
                                   const Kiln::String& fontName, const Kiln::String& caption, int fontSize,
                                   CIwColour colour, float x, float y, bool centred, Kiln::BaseScene* scene);
    static void CreateButtonHelper(Component* parent, Ptr<Button>& out, int id, const char* image, float x, float y,
                                   bool centred, Kiln::BaseScene* scene);
    static void CreateButtonWithHoverHelper(Component* parent, Ptr<Button>& out, int id, const char* image,
                                            const char* hoverImage, float x, float y, bool centred,
                                            Kiln::BaseScene* scene);
    static void CreateButtonHelper(Component* parent, Ptr<Button>& out, int id, const char* image,
                                   const char* pressedImage, const char* disabledImage, float x, float y, bool centred);
};

}  // namespace TEV

#endif
