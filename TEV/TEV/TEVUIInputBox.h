// The text entry field: a text area that, while it holds the focus, runs the platform's
// text-input session and mirrors it. The platform keeps the reference copy of the edit
// buffer (typing, input-method composition, grapheme-wise caret moves, the clipboard, the
// maximum length) and reports every change; the box shows the text, a blinking cursor, the
// selection and an underline under text being composed, a hint while empty, and tells its
// listeners when the text changed, when a tap placed the cursor and when the user submitted.
// All positions exchanged with the session are byte offsets into the UTF-8 text.
#ifndef TEV_UI_INPUT_BOX_H
#define TEV_UI_INPUT_BOX_H

#include "TEV/TEVUITextArea.h"

#include "IwColour.h"

#include "s3eTextInput.h"

#include <cstdint>

namespace TEV {

class BMLabel;
class UITextButton;

// A tap placed the cursor.
class UIInputCursorEvent : public UIEvent {
public:
    KILN_CLASS_NAME(UIEvent)
};

// Enter in a single-line box.
class UIInputSubmitEvent : public UIEvent {
public:
    KILN_CLASS_NAME(UIEvent)
};

// The user changed the text.
class UIInputChangeEvent : public UIEvent {
public:
    KILN_CLASS_NAME(UIEvent)
};

class UIInputBox : public UITextArea, public s3eTextInputDelegate {
public:
    enum InputType : int32_t {
        INPUT_TEXT = 0,
        INPUT_NUMBER = 1,
        INPUT_PASSWORD = 2,
        INPUT_WORD = 3,
        INPUT_NONCHINESE = 4,
        INPUT_ASCII = 5,
    };

    // "text", "number", "password", "word", "nonchinese" for 0 to 4; empty beyond.
    static const char* GetInputTypeName(int32_t type);
    // The names a layout gives; 0 for any other.
    static InputType GetInputTypeFromName(const Kiln::String& name);

    UIInputBox();
    UIInputBox(const char* hint, TextfitType fit, const char* fontName);
    UIInputBox(const char* hint, Kiln::Texture* background, TextfitType fit, const char* fontName);
    UIInputBox(const char* hint, const char* backgroundImage, TextfitType fit, const char* fontName);
    UIInputBox(const char* hint, uint8_t r, uint8_t g, uint8_t b, uint8_t a, TextfitType fit, const char* fontName);
    ~UIInputBox() override;
    KILN_CLASS_NAME(UITextArea)

    using UITextArea::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    bool SetFocus(bool wanted) override;
    bool IsFocusable() const override { return true; }
    // Gestures, colours, the cursor and the session follow the focus.
    void UpdateUIState() override;
    void SetMultiline(Kiln::TextStyle::Multiline multiline) override;
    // The cursor goes to the end; no change event.
    void SetText(const char* value) override;
    void UpdateLabel(LayoutPadding p) override;
    // Escape gives the focus up.
    bool ProcessKeyEvent(s3eKeyboardEvent event) override;

    // ---- The session's delegate ----
    void onSessionStart() override;
    void onBufferChange(const char* text, int32 selectionStart, int32 selectionEnd, int32 compositionStart,
                        int32 compositionEnd) override;
    void onSelectionChange(int32 selectionStart, int32 selectionEnd, int32 compositionStart,
                           int32 compositionEnd) override;
    s3eTextInputRect getInputScreenRect() override;
    s3eTextInputRect getCharacterScreenRect(int32 position) override;
    int32 onShortcut(s3eTextInputShortcut shortcut) override;
    void onSessionEnd() override;

    // False only when the overflow guard refused the text.
    bool SetTextInternal(const char* value, int32_t selStart, int32_t selEnd, int32_t compStart, int32_t compEnd,
                         bool sendChange, bool notifyPlatform, bool guardOverflow);
    void SetCursorPositionInternal(int32_t selStart, int32_t selEnd, int32_t compStart, int32_t compEnd,
                                   bool notifyPlatform);
    // In the label's coordinates.
    void SetCursorPositionByCoordinates(float x, float y);
    void GetCursorDisplayPosition(int32_t index, float& x, float& y, float& height);
    void UpdateCursorDisplayPosition();

    void SetInputType(InputType type);
    void SetBgColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void SetCursorColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void SetCursorColor(const CIwColour& colour);
    CIwColour GetCursorColor() const;
    void SetHint(const char* hint);
    void SetHintColor(const CIwColour& colour);
    CIwColour GetHintColor() const;
    // Below 1: unlimited. The platform enforces it while the user types and pastes.
    void SetMaxLength(int32_t length);
    void SetClearButton(const char* text, const char* image, Area::BgType type);
    void SetClearButton(const char* text, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void SetClearButtonOnlyWhileFocused(bool on) { clearButtonOnlyWhileFocused = on; }
    // Takes the clear button away again; the text gets its room back.
    void RemoveClearButton();

    int32_t GetSelectionStart() const { return selectionStart; }
    int32_t GetSelectionEnd() const { return selectionEnd; }
    int32_t GetCompositionStart() const { return compositionStart; }
    int32_t GetCompositionEnd() const { return compositionEnd; }
    int32_t GetMaxLength() const { return maxLength; }
    InputType GetInputType() const { return inputType; }
    Kiln::String GetHint() const;
    BMLabel* GetHintLabel() const { return hintLabel.Get(); }
    UITextButton* GetClearButton() const { return clearButton.Get(); }
    Area* GetCursor() const { return cursor.Get(); }
    Area* GetSelectionArea() const { return selectionArea.Get(); }
    Area* GetCompositionArea() const { return compositionArea.Get(); }
    const CIwColour& GetNormalBgColor() const { return normalBgColor; }
    const s3eTextInputSessionProperties& GetSessionProperties() const { return sessionProperties; }
    bool IsSessionActive() const { return sessionActive; }

protected:
    void Init();

private:
    void setUpBox(const char* hint);
    void setCursorVisibleInternal(bool visible);
    bool shouldGuardTextOverflow() const;
    int32_t clampPosition(int32_t position) const;
    void placeClearButton(float& rightPadding);

    int32_t selectionStart = 0;
    int32_t selectionEnd = 0;
    int32_t compositionStart = 0;
    int32_t compositionEnd = 0;
    int32_t maxLength = -1;
    Ptr<BMLabel> hintLabel;
    InputType inputType = INPUT_TEXT;
    CIwColour normalBgColor{255, 255, 255, 255};
    Ptr<UITextButton> clearButton;
    float clearButtonMargin = 10.0f;
    UIInputCursorEvent cursorEvent;
    UIInputSubmitEvent submitEvent;
    UIInputChangeEvent changeEvent;
    Ptr<Area> cursor;
    Ptr<Area> selectionArea;
    Ptr<Area> compositionArea;
    float blinkPeriod = 0.7f;
    bool clearButtonOnlyWhileFocused = false;
    s3eTextInputSessionProperties sessionProperties{};
    bool sessionActive = false;
    bool reopenRequested = false;
    // The hint's text until the hint label exists.
    Kiln::String pendingHint;
};

}  // namespace TEV

#endif
