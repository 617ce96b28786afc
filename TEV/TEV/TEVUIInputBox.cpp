/*
 * Runs a text field whose text, selection and composition range stay in step with a platform
 * text-input session. Changes from the program, from taps and from the session's callbacks meet in
 * SetTextInternal and SetCursorPositionInternal, which clamp and store them, notify the platform
 * when the caller asks for it, and lay the box out again through UpdateLabel. Focus drives the
 * session: UpdateUIState begins, reopens or ends it, and the start and end callbacks set
 * sessionActive. The cursor, selection and composition marks are children of the label and are
 * placed from its laid-out text, so layout has to come before placing them.
 */
#include "TEV/TEVUIInputBox.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVUIScrollArea.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnTextSimple.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace TEV {

KILN_DEFINE_CLASS_NAME(UIInputCursorEvent, "UIInputCursorEvent");
KILN_DEFINE_CLASS_NAME(UIInputSubmitEvent, "UIInputSubmitEvent");
KILN_DEFINE_CLASS_NAME(UIInputChangeEvent, "UIInputChangeEvent");
KILN_DEFINE_CLASS_NAME(UIInputBox, "UIInputBox");

namespace {

// GetInputTypeName indexes this table with the type's value, so the order must match the enum up
// to INPUT_NONCHINESE.
const char* const kInputTypeNames[] = {"text", "number", "password", "word", "nonchinese"};

Ptr<Area> makeInputMark(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    Ptr<Area> mark = new Area(r, g, b, a);
    mark->SetVisible(false);
    return mark;
}

}  // namespace

const char* UIInputBox::GetInputTypeName(int32_t type)
{
    return type >= 0 && type <= INPUT_NONCHINESE ? kInputTypeNames[type] : "";
}

UIInputBox::InputType UIInputBox::GetInputTypeFromName(const Kiln::String& name)
{
    // "nonchinese" is written back but read as plain text.
    for (int32_t i = INPUT_TEXT; i <= INPUT_WORD; ++i)
        if (name == kInputTypeNames[i])
            return InputType(i);
    // An unknown name falls back to plain text.
    return INPUT_TEXT;
}

UIInputBox::UIInputBox() : UITextArea("", TEXTFIT_NONE, nullptr)
{
    setUpBox("");
}

UIInputBox::UIInputBox(const char* hint, TextfitType fit, const char* font) : UITextArea("", fit, font)
{
    setUpBox(hint);
}

UIInputBox::UIInputBox(const char* hint, Kiln::Texture* background, TextfitType fit, const char* font)
    : UITextArea("", background, fit, font)
{
    setUpBox(hint);
}

UIInputBox::UIInputBox(const char* hint, const char* backgroundImage, TextfitType fit, const char* font)
    : UITextArea("", backgroundImage, fit, font)
{
    setUpBox(hint);
}

UIInputBox::UIInputBox(const char* hint, uint8_t r, uint8_t g, uint8_t b, uint8_t a, TextfitType fit, const char* font)
    : UITextArea("", r, g, b, a, fit, font)
{
    // Remembered before the set-up enables the box, because UpdateUIState paints the background
    // from normalBgColor and would otherwise lose the colour passed in.
    normalBgColor = GetBgColor();
    setUpBox(hint);
}

UIInputBox::~UIInputBox()
{
    // The session calls back into this object, so it must end before the members go. The delegate
    // test also catches a session that has begun but has not yet reported its start through
    // onSessionStart.
    if (sessionActive || s3eTextInput::session().delegate == this)
        s3eTextInputEnd(this);
    compositionArea = nullptr;
    selectionArea = nullptr;
    cursor = nullptr;
    clearButton = nullptr;
    hintLabel = nullptr;
}

void UIInputBox::setUpBox(const char* hint)
{
    // Stored before Init, since a layout during the set-up creates the hint label from
    // pendingHint.
    pendingHint = hint ? hint : "";
    Init();
    SetHint(pendingHint.c_str());
}

void UIInputBox::Init()
{
    textMode = Kiln::TEXT_MODE_PLAIN;
    SetKeysWhenFocused(true);
    cursor = makeInputMark(0, 0, 0, 150);
    // The pivot makes the cursor's x its centre and its y its top, so it straddles the gap between
    // two characters.
    cursor->SetPivot(0.5f, 0.0f);
    selectionArea = makeInputMark(27, 110, 252, 150);
    compositionArea = makeInputMark(27, 252, 203, 150);
    // The base layout runs first so that there is a label for the marks to join.
    UITextArea::UpdateLabel(padding);
    if (label) {
        // Behind the text, so the glyphs stay readable over the selection.
        label->Add(Ptr<Component>(selectionArea.Get()));
        label->Add(Ptr<Component>(compositionArea.Get()));
        label->Add(Ptr<Component>(cursor.Get()));
        label->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
    }
    SetAcceptingEvent(Kiln::PreventKeyboardCloseEvent::CLASS_NAME);
    Enable();
}

// Brings a position into the range from 0 to the text's length: for a length of 5, -3 becomes 0
// and INT_MAX becomes 5.
int32_t UIInputBox::clampPosition(int32_t position) const
{
    return std::clamp(position, int32_t(0), int32_t(text.length()));
}

// Depends on the numeric order of the fits. Those up to TEXTFIT_SCROLL_IF_OVERFLOW, apart from
// TEXTFIT_NONE, cope with long text themselves and need no refusal.
bool UIInputBox::shouldGuardTextOverflow() const
{
    return textFit == TEXTFIT_NONE || textFit > TEXTFIT_SCROLL_IF_OVERFLOW;
}

// Text set by the program skips the overflow guard and sends no change event. The INT_MAX
// positions are clamped to the text's end, which leaves the cursor after the last character, and
// the composition range is emptied.
void UIInputBox::SetText(const char* value)
{
    SetTextInternal(value, INT_MAX, INT_MAX, 0, 0, false, true, false);
}

// Stores text and positions together. False means that the overflow guard refused the text, and
// then the old text and positions still stand; a call that changes nothing returns true.
bool UIInputBox::SetTextInternal(const char* value, int32_t selStart, int32_t selEnd, int32_t compStart,
                                 int32_t compEnd, bool sendChange, bool notifyPlatform, bool guardOverflow)
{
    const Kiln::String next(value ? value : "");
    const bool changed = !(next == text);
    // Shorter text is let through unmeasured, so a user can still delete from a box that is
    // already too full. Text of equal length is measured, because wide characters may have
    // replaced narrow ones.
    if (changed && guardOverflow && shouldGuardTextOverflow() && next.length() >= text.length()) {
        const Kiln::String old = text;
        // The width can be read only from a laid-out label, so the new text is put in on trial and
        // taken out again if it is too wide.
        text = next;
        UpdateLabel(padding);
        float width = 0.0f;
        if (label) {
            label->CheckMinimalRealHeight();
            if (Kiln::TextSimple* laidOut = label->GetTextObject())
                width = laidOut->GetTextWidth();
        }
        const float w = GetWidth();
        // In a box 300 wide with 10 of padding on each side, text 280 wide passes and 281 is
        // refused. Without a label the width stays 0 and the text passes.
        if (width > w - padding.left.GetValue(w) - padding.right.GetValue(w)) {
            text = old;
            UpdateLabel(padding);
            return false;
        }
    } else if (changed) {
        text = next;
    }
    // Clamped after the text has been replaced, so the limit is the new text's length.
    const int32_t positions[4] = {clampPosition(selStart), clampPosition(selEnd), clampPosition(compStart),
                                  clampPosition(compEnd)};
    const bool moved = positions[0] != selectionStart || positions[1] != selectionEnd ||
                       positions[2] != compositionStart || positions[3] != compositionEnd;
    // Leaving here when nothing differs saves a layout and keeps an unchanged state from being
    // sent to the platform.
    if (!moved && !changed)
        return true;
    selectionStart = positions[0];
    selectionEnd = positions[1];
    compositionStart = positions[2];
    compositionEnd = positions[3];
    // Positions are stored before the platform and the listeners hear of the change, so both see
    // the new state. The layout below comes after the listeners and so picks up what they may have
    // changed.
    if (notifyPlatform && sessionActive) {
        if (changed)
            s3eTextInputNotifyChange(this, text.c_str(), selectionStart, selectionEnd);
        else
            s3eTextInputNotifyChange(this, selectionStart, selectionEnd);
    }
    if (sendChange && changed)
        InvokeListeners(UIInputChangeEvent::CLASS_NAME, &changeEvent);
    UpdateLabel(padding);
    return true;
}

// Moves the selection and composition range without touching the text. The session's callbacks
// pass false for notifyPlatform, so a move that came from the platform is not sent back to it.
void UIInputBox::SetCursorPositionInternal(int32_t selStart, int32_t selEnd, int32_t compStart, int32_t compEnd,
                                           bool notifyPlatform)
{
    // A moved cursor shows at once, at the start of its blink.
    if (cursor && cursor->GetTimeline() && cursor->IsTimelinePlaying())
        setCursorVisibleInternal(true);
    const int32_t s = clampPosition(selStart);
    const int32_t e = clampPosition(selEnd);
    const int32_t cs = clampPosition(compStart);
    const int32_t ce = clampPosition(compEnd);
    if (s == selectionStart && e == selectionEnd && cs == compositionStart && ce == compositionEnd)
        return;
    selectionStart = s;
    selectionEnd = e;
    compositionStart = cs;
    compositionEnd = ce;
    if (notifyPlatform && sessionActive)
        s3eTextInputNotifyChange(this, selectionStart, selectionEnd);
    UpdateLabel(padding);
}

// Expects coordinates in the label's space. Both ends get the same index, which collapses a
// selection, while the composition range is kept.
void UIInputBox::SetCursorPositionByCoordinates(float x, float y)
{
    if (!label)
        return;
    const int32_t index = label->GetCursorIndexByCoordinates(x, y);
    SetCursorPositionInternal(index, index, compositionStart, compositionEnd, true);
}

void UIInputBox::GetCursorDisplayPosition(int32_t index, float& x, float& y, float& height)
{
    x = 0.0f;
    y = 0.0f;
    height = 0.0f;
    if (label)
        label->GetCursorCoordinatesByIndex(index, x, y, height);
}

void UIInputBox::SetInputType(InputType type)
{
    // A value outside the known range is stored, but the session properties keep their last
    // settings.
    inputType = type;
    if (type < INPUT_TEXT || type > INPUT_ASCII)
        return;
    sessionProperties.inputType = type == INPUT_NUMBER ? 1 : 0;
    // A password sets both secure and asciiOnly. The secure flag also makes the next UpdateLabel
    // mask the text, and the properties reach the platform when UpdateUIState begins a session.
    sessionProperties.secure = type == INPUT_PASSWORD ? 1 : 0;
    sessionProperties.asciiOnly = (type == INPUT_PASSWORD || type == INPUT_NONCHINESE || type == INPUT_ASCII) ? 1 : 0;
}

void UIInputBox::SetMultiline(Kiln::TextStyle::Multiline multiline)
{
    UITextArea::SetMultiline(multiline);
    sessionProperties.multiLine = multiline != Kiln::TextStyle::MULTILINE_OFF ? 1 : 0;
}

void UIInputBox::SetBgColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    Area::SetBgColor(r, g, b, a);
    // This is the unfocused, enabled colour; UpdateUIState then derives the one that suits the
    // present state.
    normalBgColor = GetBgColor();
    UpdateUIState();
}

void UIInputBox::SetCursorColor(const CIwColour& colour)
{
    if (cursor)
        cursor->SetBgColor(colour);
}

void UIInputBox::SetCursorColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    SetCursorColor(CIwColour{r, g, b, a});
}

CIwColour UIInputBox::GetCursorColor() const
{
    return cursor ? cursor->GetBgColor() : CIwColour{255, 255, 255, 255};
}

void UIInputBox::SetHint(const char* hint)
{
    pendingHint = hint ? hint : "";
    if (hintLabel)
        hintLabel->SetText(pendingHint, Kiln::TEXT_MODE_PLAIN);
    UpdateLabel(padding);
}

Kiln::String UIInputBox::GetHint() const
{
    return pendingHint;
}

void UIInputBox::SetHintColor(const CIwColour& colour)
{
    if (hintLabel)
        hintLabel->SetColor(colour);
}

CIwColour UIInputBox::GetHintColor() const
{
    return hintLabel && hintLabel->GetTextObject() ? hintLabel->GetTextObject()->GetColor() : textColor;
}

void UIInputBox::SetMaxLength(int32_t length)
{
    maxLength = length;
    // The session never gets a negative limit: -1 is kept in maxLength but passed on as 0.
    sessionProperties.maxLength = std::max(length, int32_t(0));
}

void UIInputBox::SetClearButton(const char* buttonText, const char* image, Area::BgType type)
{
    // The old button is detached first, so the box has one clear button at a time.
    if (clearButton)
        clearButton->RemoveFromParent();
    clearButton =
        new UITextButton(buttonText, image, TEXTFIT_SHRINK_TEXT, fontName.isEmpty() ? nullptr : fontName.c_str());
    clearButton->SetBgType(type);
    // The registration brings the button's press to ProcessGesture, which empties the box.
    clearButton->RegisterListener(UIButtonEvent::CLASS_NAME, this);
    if (BMLabel* buttonLabel = clearButton->GetLabel()) {
        buttonLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
        buttonLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    }
    Component::Add(Ptr<Component>(clearButton.Get()));
    UpdateLabel(padding);
}

void UIInputBox::RemoveClearButton()
{
    if (!clearButton)
        return;
    clearButton->RemoveFromParent();
    clearButton = nullptr;
    // Laying out again gives the text the width that the button had taken.
    UpdateLabel(padding);
}

void UIInputBox::SetClearButton(const char* buttonText, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    if (clearButton)
        clearButton->RemoveFromParent();
    clearButton = new UITextButton(buttonText, r, g, b, a, TEXTFIT_NONE, nullptr);
    clearButton->RegisterListener(UIButtonEvent::CLASS_NAME, this);
    if (BMLabel* buttonLabel = clearButton->GetLabel()) {
        buttonLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
        buttonLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    }
    Component::Add(Ptr<Component>(clearButton.Get()));
    UpdateLabel(padding);
}

bool UIInputBox::SetFocus(bool wanted)
{
    const bool done = UIComponent::SetFocus(wanted);
    // Set even when the box already had the focus, so that tapping a focused box makes
    // UpdateUIState reopen the session's input.
    if (wanted && done)
        reopenRequested = true;
    return done;
}

void UIInputBox::UpdateUIState()
{
    bool focused = false;
    if (IsEnabled()) {
        // Disabling clears the accepted events, so they are all registered again whenever the box
        // is enabled.
        for (const char* cls : {Kiln::TapGestureEvent::CLASS_NAME, Kiln::DragGestureEvent::CLASS_NAME,
                                Kiln::SwipeGestureEvent::CLASS_NAME, Kiln::TouchGestureEvent::CLASS_NAME,
                                Kiln::PreventKeyboardCloseEvent::CLASS_NAME})
            SetAcceptingEvent(cls);
        if (clearButton)
            clearButton->Enable();
        focused = IsFocused();
    } else {
        ClearAcceptingEvent();
        SetFocus(false);
    }
    // Calls the Area version, since the box's own SetBgColor would store the tinted colour as the
    // normal one and call this method again.
    if (GetBgType() == BG_COLOR)
        Area::SetBgColor(!IsEnabled() ? CIwColour{100, 100, 100, 255}
                                      : (focused ? MultipliedColour(normalBgColor, 2) : normalBgColor));
    setCursorVisibleInternal(focused);
    UpdateLabel(padding);
    // Focus and sessionActive are compared so that a session is begun or ended only when the two
    // disagree. A session begun here needs no reopening, so a focused pass clears the request
    // whichever branch ran.
    if (!focused && sessionActive) {
        s3eTextInputEnd(this);
    } else if (focused && !sessionActive) {
        sessionProperties.rightToLeft = 0;
        s3eTextInputBegin(this, text.c_str(), selectionStart, selectionEnd, sessionProperties);
    } else if (focused && reopenRequested) {
        s3eTextInputReopen(this);
    }
    if (focused)
        reopenRequested = false;
}

void UIInputBox::setCursorVisibleInternal(bool visible)
{
    if (!cursor)
        return;
    // The old keyframes go first, so a restarted blink does not add to the previous one.
    cursor->clearAnimations();
    if (!visible) {
        cursor->SetVisible(false);
        return;
    }
    cursor->BeginAnimation();
    cursor->SetVisible(true);
    // A keyframe call takes no value of its own, so the visibility is set before it. The cursor is
    // shown in the first keyframe and hidden in the next two, each given half the blink period.
    cursor->AddAnimVisibleKeyframe(0.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    cursor->SetVisible(false);
    cursor->AddAnimVisibleKeyframe(blinkPeriod / 2.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    cursor->AddAnimVisibleKeyframe(blinkPeriod / 2.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    cursor->SetAnimationRepeatCount(ANIM_VISIBLE_HASH, 0);
    // Adding the keyframes left the cursor hidden; this shows it at once.
    cursor->SetVisible(true);
}

// Puts a square button at the right end and widens the right padding to clear it. In a box 300 by
// 60 with a margin of 5 the side is 50, the x is 245 and the padding at least 60. A hidden button
// is placed too but takes no room from the text.
void UIInputBox::placeClearButton(float& rightPadding)
{
    if (!clearButton)
        return;
    const bool shown = !clearButtonOnlyWhileFocused || IsFocused();
    clearButton->SetVisible(shown);
    const float w = GetWidth();
    const float h = GetHeight();
    // The lower limit of 0 covers a box that is lower than its two margins.
    const float side = std::max(h - 2.0f * clearButtonMargin, 0.0f);
    clearButton->SetSize(side, side);
    clearButton->SetPosition(w - h + clearButtonMargin, clearButtonMargin);
    clearButton->hitMargin = Margin{clearButtonMargin, clearButtonMargin, clearButtonMargin, clearButtonMargin};
    if (shown)
        rightPadding = std::max(rightPadding, h);
}

// The padding comes by value, so the room for the clear button counts for this layout alone and
// the stored padding is not changed.
void UIInputBox::UpdateLabel(LayoutPadding p)
{
    const float w = GetWidth();
    const float h = GetHeight();
    float right = p.right.GetValue(w);
    if (clearButton) {
        placeClearButton(right);
        p.right = LayoutSize(right, false);
    }
    // Chosen before the base layout, which is what puts the text on the label.
    textMode = sessionProperties.secure ? Kiln::TEXT_MODE_MASKED : Kiln::TEXT_MODE_PLAIN;
    UITextArea::UpdateLabel(p);
    const float left = p.left.GetValue(w);
    const float top = p.top.GetValue(h);
    const float bottom = p.bottom.GetValue(h);
    const float hintWidth = std::max(w - left - right, 0.0f);
    const float hintHeight = std::max(h - top - bottom, 0.0f);
    // The hint label is made by the first layout; later ones just move and resize it.
    if (!hintLabel) {
        hintLabel = fontName.isEmpty() ? new BMLabel(left, top, hintWidth, hintHeight, "", false)
                                       : new BMLabel(fontName.c_str(), left, top, hintWidth, hintHeight, "", false);
        hintLabel->SetText(pendingHint, Kiln::TEXT_MODE_PLAIN);
        hintLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
        hintLabel->SetHAlign(label ? label->GetHAlign() : Kiln::TextStyle::HALIGN_LEFT);
        hintLabel->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
        hintLabel->SetColor(textColor);
        Component::Add(Ptr<Component>(hintLabel.Get()));
    } else {
        hintLabel->SetPosition(left, top);
        hintLabel->SetSize(hintWidth, hintHeight);
    }
    switch (textFit) {
    case TEXTFIT_ADJUST_WIDTH:
        if (Kiln::TextSimple* laidOut = hintLabel->GetTextObject())
            hintLabel->SetSize(laidOut->GetTextWidth(), hintLabel->GetHeight());
        break;
    case TEXTFIT_SHRINK_TEXT:
        // Starting again from the full height lets the hint grow back when the box has become
        // larger; the next call then shrinks it to fit.
        hintLabel->SetFontSize2Scale(int(hintLabel->GetHeight()));
        hintLabel->ResizeTextToFitBMLabel();
        break;
    case TEXTFIT_SHRINK_IF_OVERFLOW:
        hintLabel->ResizeTextToFitBMLabel();
        break;
    case TEXTFIT_SCROLL_IF_OVERFLOW:
        if (scrollArea)
            scrollArea->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, true);
        break;
    default:
        break;
    }
    // Must follow the base layout, because the mark positions are read from the laid-out text.
    UpdateCursorDisplayPosition();
    if (textFit == TEXTFIT_SCROLL_IF_OVERFLOW && scrollArea && cursor && label) {
        const CIwFVec2 at = GetModelPos2(Ptr<Component>(cursor.Get()));
        const float inLabel = cursor->GetX();
        // Scrolls when the cursor has left the strip between the paddings, and aims inside the
        // strip, not at its edge. With a width of 300, right padding of 10 and the cursor at 400
        // in the label, the target is 240 - 400 - 10 = -170.
        if (at.x > w - right)
            scrollArea->ScrollTo(0.8f * w - inLabel - right, 0.0f, 0.2f, Kiln::ANIM_EASE_NONE);
        else if (at.x < left)
            scrollArea->ScrollTo(0.4f * w - inLabel - left, 0.0f, 0.2f, Kiln::ANIM_EASE_NONE);
    }
    // A focused box hides the hint even while it is empty.
    hintLabel->SetVisible(text.isEmpty() && !IsFocused());
}

void UIInputBox::UpdateCursorDisplayPosition()
{
    if (!label || !cursor)
        return;
    float sx = 0.0f;
    float sy = 0.0f;
    float sh = 0.0f;
    GetCursorDisplayPosition(selectionStart, sx, sy, sh);
    // Equal ends mean a plain cursor; otherwise the selection band replaces it.
    if (selectionStart == selectionEnd) {
        cursor->SetPosition(sx, sy);
        // The width is a fifteenth of the line height, kept between 1 and 4: a height of 30 gives
        // 2, and 90 gives 4 instead of 6.
        cursor->SetSize(std::clamp(sh / 15.0f, 1.0f, 4.0f), sh);
        // The cursor needs the focus and a running session, which is why the session's start and
        // end callbacks call this method.
        if (!(sessionActive && IsFocused()))
            setCursorVisibleInternal(false);
        else if (!cursor->IsVisible())
            setCursorVisibleInternal(true);
        selectionArea->SetVisible(false);
    } else {
        float ex = 0.0f;
        float ey = 0.0f;
        float eh = 0.0f;
        GetCursorDisplayPosition(selectionEnd, ex, ey, eh);
        cursor->clearAnimations();
        cursor->SetVisible(false);
        selectionArea->SetPosition(sx, sy);
        selectionArea->SetSize(ex - sx, eh);
        selectionArea->SetVisible(true);
    }
    if (compositionStart < compositionEnd) {
        float cx = 0.0f;
        float cy = 0.0f;
        float ch = 0.0f;
        float ex = 0.0f;
        float ey = 0.0f;
        float eh = 0.0f;
        GetCursorDisplayPosition(compositionStart, cx, cy, ch);
        GetCursorDisplayPosition(compositionEnd, ex, ey, eh);
        // Marks the text being composed with a thin line at its foot: for a height of 40 it starts
        // 38 down and is 2 high.
        compositionArea->SetPosition(cx, cy + 0.95f * eh);
        compositionArea->SetSize(ex - cx, 0.05f * eh);
        compositionArea->SetVisible(true);
    } else {
        compositionArea->SetVisible(false);
    }
}

bool UIInputBox::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    if (!event)
        return false;
    // The comparisons with cls below are between pointers, so they match that exact class through
    // its one shared name constant.
    const char* cls = event->GetTEVClassName();
    if (cls == Kiln::TapGestureEvent::CLASS_NAME) {
        const auto* tap = static_cast<const Kiln::TapGestureEvent*>(event);
        if (label) {
            // The tap has to be converted to the label's space before it can be matched with a
            // character.
            const CIwFVec2 at = label->GetModelPosCenter2(CIwFVec2(tap->x, tap->y));
            SetCursorPositionByCoordinates(at.x, at.y);
        }
        // The cursor has been moved by now, so a session begun by UpdateUIState starts at the
        // tapped position.
        SetFocus(true);
        UpdateUIState();
        InvokeListeners(UIInputCursorEvent::CLASS_NAME, &cursorEvent);
        return true;
    }
    // Touches and drags are claimed without any action.
    if (event->Is(Kiln::TouchGestureEvent::CLASS_NAME) || event->Is(Kiln::DragGestureEvent::CLASS_NAME))
        return true;
    if (cls == UIButtonEvent::CLASS_NAME) {
        // A press counts only when it comes from the box's own clear button.
        if (!clearButton || source != clearButton->GetAccepterFace())
            return false;
        // Clearing is the user's doing, so unlike SetText it also sends the change event.
        SetTextInternal("", 0, 0, 0, 0, true, true, false);
        SetFocus(true);
        return true;
    }
    // Answering true claims the keyboard-close event; all other events are left unhandled.
    return cls == Kiln::PreventKeyboardCloseEvent::CLASS_NAME;
}

// Esc gives up the focus. Other keys are not handled here, as typed text arrives through
// onBufferChange.
bool UIInputBox::ProcessKeyEvent(s3eKeyboardEvent event)
{
    if (event.m_Pressed && event.m_Key == s3eKeyEsc) {
        SetFocus(false);
        return true;
    }
    return false;
}

void UIInputBox::onSessionStart()
{
    // Set when the platform reports the start, not when the session is asked for; the cursor can
    // show from here on.
    sessionActive = true;
    UpdateCursorDisplayPosition();
}

void UIInputBox::onBufferChange(const char* value, int32 selStart, int32 selEnd, int32 compStart, int32 compEnd)
{
    // Listeners are told and the overflow guard is on, but the platform is not notified, since the
    // change came from it.
    if (SetTextInternal(value, selStart, selEnd, compStart, compEnd, true, false, true))
        return;
    // Refused: the platform's buffer goes back to the box's text.
    int32 s = selectionStart;
    int32 e = selectionEnd;
    s3eTextInputInterceptBufferChange(this, text.c_str(), &s, &e);
    // The requested positions are clamped to the old text: if a fourth character is refused after
    // "abc", a cursor asked for at 4 ends up at 3.
    SetCursorPositionInternal(selStart, selEnd, compStart, compEnd, false);
}

void UIInputBox::onSelectionChange(int32 selStart, int32 selEnd, int32 compStart, int32 compEnd)
{
    SetCursorPositionInternal(selStart, selEnd, compStart, compEnd, false);
}

s3eTextInputRect UIInputBox::getInputScreenRect()
{
    const Kiln::RectT<int> r = GetRectInSurfacePixels(0, 0, 0, 0, false);
    return s3eTextInputRect{r.x, r.y, r.width, r.height};
}

// The width runs from this position's cursor place to the next one's, passed on as distances from
// the box's edges. In a box 300 by 50, a character from x 20 to 32, at y 10 and 30 high, gives 20,
// 268, 10 and 10.
s3eTextInputRect UIInputBox::getCharacterScreenRect(int32 position)
{
    float x0 = 0.0f;
    float y0 = 0.0f;
    float h0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    float h1 = 0.0f;
    GetCursorDisplayPosition(position, x0, y0, h0);
    GetCursorDisplayPosition(position + 1, x1, y1, h1);
    const Kiln::RectT<int> r = GetRectInSurfacePixels(x0, GetWidth() - x1, y0, GetHeight() - y0 - h0, false);
    return s3eTextInputRect{r.x, r.y, r.width, r.height};
}

int32 UIInputBox::onShortcut(s3eTextInputShortcut shortcut)
{
    if (shortcut == S3E_TEXT_INPUT_CARET_UP || shortcut == S3E_TEXT_INPUT_CARET_DOWN) {
        if (!label || !cursor)
            return S3E_TEXT_INPUT_SHORTCUT_HANDLED;
        Kiln::TextSimple* laidOut = label->GetTextObject();
        // At least one line is assumed, so an empty layout does not divide by zero.
        const int32_t lines = laidOut ? std::max(laidOut->GetLinesCount(), int32_t(1)) : 1;
        const float lineHeight = laidOut ? laidOut->GetTextHeight() / float(lines) : 0.0f;
        const float factor = shortcut == S3E_TEXT_INPUT_CARET_UP ? -0.5f : 1.5f;
        const int32_t index = label->GetCursorIndexByCoordinates(cursor->GetX(), cursor->GetY() + lineHeight * factor);
        SetCursorPositionInternal(index, index, compositionStart, compositionEnd, true);
        return S3E_TEXT_INPUT_SHORTCUT_HANDLED;
    }
    if (shortcut == S3E_TEXT_INPUT_RETURN) {
        // The focus goes before the listeners run, so a listener that focuses the box again is not
        // overruled.
        SetFocus(false);
        InvokeListeners(UIInputSubmitEvent::CLASS_NAME, &submitEvent);
        return S3E_TEXT_INPUT_SHORTCUT_HANDLED;
    }
    return S3E_TEXT_INPUT_SHORTCUT_DEFAULT;
}

void UIInputBox::onSessionEnd()
{
    // The focus stays as it was, so if the box still has it the next UpdateUIState begins a new
    // session.
    sessionActive = false;
    UpdateCursorDisplayPosition();
}

}  // namespace TEV
