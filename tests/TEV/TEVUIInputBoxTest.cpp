// The input box driven through the platform's text-input session by synthesised window-
// system events: typing (multi-byte and combining text), marked text from an input method,
// caret moves by letter, the selection, the clipboard, the maximum length and the width
// guard applied to pasted text too, Enter and Escape, the hint, the colours of the states,
// the clear button; and the combo box's suggestions.
#include "../Kiln/KilnTextTestSupport.h"
#include "TEVPointerFixture.h"
#include "TEVUITestWidgets.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVUIComboBox.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUIStringAdapter.h"
#include "TEV/TEVUITextButton.h"

#include "s3eTextInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using TEV::UIInputBox;
using TEV::UITextArea;
using TEV::test::ColourText;
using TEV::test::LogListener;
using Log = std::vector<std::string>;

// Every letter is 10 wide at the font's natural size.
const char* const kInputFont = "plain";

// A box of 200 x 40 at (20, 20), with no padding, in a colour that doubles past 255.
class UIInputBoxTest : public PointerFixture {
protected:
    void SetUp() override
    {
        PointerFixture::SetUp();
        if (HasFatalFailure())
            return;
        managerScope = std::make_unique<texttest::ManagerScope>();
        texttest::manager().Add(new texttest::NamedFont(kInputFont, texttest::MakeFont()));
        TEV::UIManager::Get()->defaultFont = kInputFont;
        listener = new LogListener("l", &log);
        box = make(new UIInputBox("Name", 100, 200, 40, 128, UITextArea::TEXTFIT_NONE, kInputFont));
    }
    void TearDown() override
    {
        s3eTextInputEnd(nullptr);
        box = nullptr;
        listener = nullptr;
        PointerFixture::TearDown();
        managerScope.reset();
    }
    template <class Box>
    Ptr<Box> make(Box* made)
    {
        Ptr<Box> b(made);
        b->SetPosition(20, 20);
        b->SetSize(200, 40);
        b->SetPadding(0, 0, 0, 0);
        for (const char* name : {TEV::UIInputChangeEvent::CLASS_NAME, TEV::UIInputSubmitEvent::CLASS_NAME,
                                 TEV::UIInputCursorEvent::CLASS_NAME})
            b->RegisterListener(name, listener.Get());
        scene->GetRoot()->Add(b);
        return b;
    }
    static void composing(const std::string& t, int start)
    {
        SDL_Event e{};
        e.type = SDL_TEXTEDITING;
        std::snprintf(e.edit.text, sizeof e.edit.text, "%s", t.c_str());
        e.edit.start = start;
        push(e);
    }
    std::string text() const { return box->GetText().c_str(); }
    std::string selection() const
    {
        return std::to_string(box->GetSelectionStart()) + "," + std::to_string(box->GetSelectionEnd());
    }
    static std::string sessionText() { return s3eTextInput::session().buffer.text; }

    std::unique_ptr<texttest::ManagerScope> managerScope;
    Ptr<LogListener> listener;
    Log log;
    Ptr<UIInputBox> box;
};

TEST_F(UIInputBoxTest, TypingComposingAndMovingByLetters)
{
    EXPECT_FALSE(box->IsSessionActive());
    ASSERT_TRUE(box->SetFocus(true));
    EXPECT_TRUE(box->IsSessionActive());
    EXPECT_EQ(s3eTextInput::session().delegate, static_cast<s3eTextInputDelegate*>(box.Get()));

    // "a", "é" as e with a combining accent, "ü" precomposed: 1 + 3 + 2 bytes.
    typed("a");
    typed("e\xCC\x81");
    typed("\xC3\xBC");
    EXPECT_EQ(text(), "ae\xCC\x81\xC3\xBC");
    EXPECT_EQ(selection(), "6,6");
    EXPECT_EQ(log, (Log{"l:UIInputChangeEvent", "l:UIInputChangeEvent", "l:UIInputChangeEvent"}));

    // The caret steps over whole letters, never into the accent.
    key(SDL_SCANCODE_LEFT);
    EXPECT_EQ(selection(), "4,4");
    key(SDL_SCANCODE_LEFT);
    EXPECT_EQ(selection(), "1,1");
    key(SDL_SCANCODE_A, KMOD_LCTRL);
    EXPECT_EQ(selection(), "0,6");
    EXPECT_TRUE(box->GetSelectionArea()->IsVisible());
    EXPECT_GT(box->GetSelectionArea()->GetWidth(), 0.0f);
    EXPECT_FALSE(box->GetCursor()->IsVisible());

    // Marked text stands in the buffer, underlined, until it is committed.
    key(SDL_SCANCODE_RIGHT, KMOD_LGUI);
    EXPECT_EQ(selection(), "6,6");
    log.clear();
    composing("\xE3\x81\x8B", 3);
    EXPECT_EQ(text(), "ae\xCC\x81\xC3\xBC\xE3\x81\x8B");
    EXPECT_EQ(box->GetCompositionStart(), 6);
    EXPECT_EQ(box->GetCompositionEnd(), 9);
    EXPECT_TRUE(box->GetCompositionArea()->IsVisible());
    typed("\xE3\x81\x8B");
    EXPECT_EQ(text(), "ae\xCC\x81\xC3\xBC\xE3\x81\x8B");
    EXPECT_FALSE(box->GetCompositionArea()->IsVisible());
    EXPECT_EQ(sessionText(), text());

    // Deleting backwards takes the whole accented letter.
    key(SDL_SCANCODE_LEFT);
    key(SDL_SCANCODE_LEFT);
    key(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(text(), "a\xC3\xBC\xE3\x81\x8B");
    EXPECT_EQ(selection(), "1,1");
}

TEST_F(UIInputBoxTest, MaximumLengthAndTheWidthGuardHoldForPastedText)
{
    box->SetMaxLength(6);
    EXPECT_EQ(box->GetSessionProperties().maxLength, 6);
    ASSERT_TRUE(box->SetFocus(true));
    typed("abcd");
    ASSERT_EQ(SDL_SetClipboardText("123456789"), 0);
    key(SDL_SCANCODE_V, KMOD_LCTRL);
    EXPECT_EQ(text(), "abcd12");
    EXPECT_EQ(sessionText(), "abcd12");

    // Fit 0: twenty letters fill the 200 wide box; more is refused and the platform's
    // buffer is put back, whether typed or pasted. Deleting always succeeds.
    s3eTextInputEnd(nullptr);
    box = make(new UIInputBox("", 255, 255, 255, 255, UITextArea::TEXTFIT_NONE, kInputFont));
    ASSERT_TRUE(box->SetFocus(true));
    typed("abcdefghijklmnopqrs");
    EXPECT_EQ(text().size(), 19u);
    log.clear();
    ASSERT_EQ(SDL_SetClipboardText("xyz"), 0);
    key(SDL_SCANCODE_V, KMOD_LCTRL);
    EXPECT_EQ(text(), "abcdefghijklmnopqrs");
    EXPECT_EQ(sessionText(), "abcdefghijklmnopqrs");
    EXPECT_TRUE(log.empty());
    typed("t");
    EXPECT_EQ(text().size(), 20u);
    typed("u");
    EXPECT_EQ(text().size(), 20u);
    EXPECT_EQ(sessionText(), text());
    key(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(text().size(), 19u);

    // Copy takes the selection to the clipboard.
    box->SetCursorPositionInternal(0, 3, 0, 0, true);
    key(SDL_SCANCODE_C, KMOD_LCTRL);
    char* clip = SDL_GetClipboardText();
    ASSERT_NE(clip, nullptr);
    EXPECT_STREQ(clip, "abc");
    SDL_free(clip);
}

TEST_F(UIInputBoxTest, EnterSubmitsEscapeEndsAndTheHintShowsOnlyWhenIdle)
{
    EXPECT_TRUE(box->GetHintLabel()->IsVisible());
    ASSERT_TRUE(box->SetFocus(true));
    // Focused, even while empty, the hint goes.
    EXPECT_FALSE(box->GetHintLabel()->IsVisible());
    typed("go");
    log.clear();
    key(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(box->IsFocused());
    EXPECT_FALSE(box->IsSessionActive());
    EXPECT_EQ(log, (Log{"l:UIInputSubmitEvent"}));

    // Multi-line: Enter is a new line.
    box->SetMultiline(Kiln::TextStyle::MULTILINE_SPLIT_WORDS);
    ASSERT_TRUE(box->SetFocus(true));
    key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(text(), "go\n");
    EXPECT_TRUE(box->IsFocused());

    // Escape reaches the box through the UI manager's key routing.
    s3eKeyboardEvent escape{};
    escape.m_Key = s3eKeyEsc;
    escape.m_Pressed = 1;
    EXPECT_NE(TEV::UIManager::Get()->ProcessKeyEvent(&escape), 0);
    EXPECT_FALSE(box->IsFocused());
    EXPECT_FALSE(s3eTextInputIsActive());
    // SetText sends no change event; the hint stays away while there is text.
    log.clear();
    box->SetText("");
    EXPECT_TRUE(box->GetHintLabel()->IsVisible());
    box->SetText("x");
    EXPECT_FALSE(box->GetHintLabel()->IsVisible());
    EXPECT_EQ(selection(), "1,1");
    EXPECT_TRUE(log.empty());
}

TEST_F(UIInputBoxTest, TapsPlaceTheCursorAndReopenTheSameSession)
{
    box->SetText("abcdef");
    frame(0);
    // The third letter's right half: the cursor goes after it.
    press({20 + 27, 40});
    EXPECT_TRUE(box->IsFocused());
    EXPECT_TRUE(box->IsSessionActive());
    EXPECT_EQ(selection(), "3,3");
    EXPECT_EQ(log, (Log{"l:UIInputCursorEvent"}));
    const s3eTextInputDelegate* owner = s3eTextInput::session().delegate;
    press({20 + 2, 40});
    EXPECT_EQ(selection(), "0,0");
    EXPECT_EQ(s3eTextInput::session().delegate, owner);
    EXPECT_EQ(log, (Log{"l:UIInputCursorEvent", "l:UIInputCursorEvent"}));
    // The cursor is a line high and at most 4 wide.
    EXPECT_GE(box->GetCursor()->GetWidth(), 1.0f);
    EXPECT_LE(box->GetCursor()->GetWidth(), 4.0f);
}

TEST_F(UIInputBoxTest, ColoursOfTheStatesAndThePasswordMode)
{
    EXPECT_EQ(ColourText(box->GetBgColor()), ColourText(CIwColour{100, 200, 40, 128}));
    ASSERT_TRUE(box->SetFocus(true));
    EXPECT_EQ(ColourText(box->GetBgColor()), ColourText(CIwColour{200, 255, 80, 255}));
    box->Disable();
    EXPECT_EQ(ColourText(box->GetBgColor()), ColourText(CIwColour{100, 100, 100, 255}));
    EXPECT_FALSE(box->IsFocused());
    EXPECT_FALSE(s3eTextInputIsActive());
    box->Enable();
    EXPECT_EQ(ColourText(box->GetBgColor()), ColourText(CIwColour{100, 200, 40, 128}));

    // Session properties by input type.
    struct Case {
        UIInputBox::InputType type;
        int32 keyboard;
        s3eBool secure;
        s3eBool ascii;
    };
    for (const Case& c : {Case{UIInputBox::INPUT_TEXT, 0, 0, 0}, Case{UIInputBox::INPUT_NUMBER, 1, 0, 0},
                          Case{UIInputBox::INPUT_PASSWORD, 0, 1, 1}, Case{UIInputBox::INPUT_WORD, 0, 0, 0},
                          Case{UIInputBox::INPUT_NONCHINESE, 0, 0, 1}, Case{UIInputBox::INPUT_ASCII, 0, 0, 1}}) {
        box->SetInputType(c.type);
        EXPECT_EQ(box->GetSessionProperties().inputType, c.keyboard) << c.type;
        EXPECT_EQ(box->GetSessionProperties().secure, c.secure) << c.type;
        EXPECT_EQ(box->GetSessionProperties().asciiOnly, c.ascii) << c.type;
    }
    box->SetInputType(UIInputBox::INPUT_PASSWORD);
    box->SetText("p\xC3\xA4ss");
    EXPECT_EQ(box->GetTextMode(), Kiln::TEXT_MODE_MASKED);
    EXPECT_EQ(text(), "p\xC3\xA4ss");
}

TEST_F(UIInputBoxTest, TheClearButtonEmptiesTheTextOnce)
{
    box->SetClearButton("x", 200, 0, 0, 255);
    TEV::UITextButton* clear = box->GetClearButton();
    ASSERT_NE(clear, nullptr);
    // A square of 40 - 2 * 10 at the right end; the text stops before it.
    EXPECT_EQ(TEV::test::RectText(clear), "170,10 20x20");
    EXPECT_EQ(box->GetLabel()->GetWidth(), 160.0f);
    box->SetText("abc");
    frame(0);
    log.clear();
    press({20 + 180, 40});
    EXPECT_EQ(text(), "");
    EXPECT_EQ(log, (Log{"l:UIInputChangeEvent"}));
    EXPECT_TRUE(box->IsFocused());
    press({20 + 180, 40});
    EXPECT_EQ(log, (Log{"l:UIInputChangeEvent"}));
}

TEST_F(UIInputBoxTest, TheComboBoxShowsSuggestionsAndTakesTheChosenOne)
{
    box = nullptr;
    Ptr<TEV::UIComboBox> combo =
        make(new TEV::UIComboBox("", 255, 255, 255, 255, UITextArea::TEXTFIT_NONE, kInputFont));
    Ptr<TEV::UIStringAdapter> suggestions = new TEV::UIStringAdapter(kInputFont);
    suggestions->SetItemHeight(30);
    combo->SetAdapter(suggestions.Get());
    // Low enough for two rows of suggestions below it (limit min(150 - 10, 10 * 30)).
    combo->SetPosition(20, 150);
    frame(0);
    combo->RegisterListener(TEV::UIOnSelectEvent::CLASS_NAME, listener.Get());
    EXPECT_FALSE(combo->GetList()->IsVisible());
    ASSERT_TRUE(combo->SetFocus(true));
    typed("k");
    EXPECT_FALSE(combo->GetList()->IsVisible());
    // Near the top only one and a half rows fit: min(20 - 10, 300) leaves 30 * 1.5.
    combo->SetPosition(20, 20);
    suggestions->AddStrings({"kiwi", "kale"}, false);
    frame(0);
    EXPECT_EQ(combo->GetList()->GetHeight(), 45.0f);
    suggestions->ClearStrings();
    combo->SetPosition(20, 150);
    frame(0);
    // The owner fills the adapter: the list opens below the box, in the box's hit area.
    suggestions->AddStrings({"kiwi", "kale"}, false);
    EXPECT_TRUE(combo->GetList()->IsVisible());
    EXPECT_EQ(TEV::test::RectText(combo->GetList()), "0,40 200x60");
    EXPECT_EQ(combo->hitMargin.bottom, 60.0f);

    frame(0);
    log.clear();
    press({20 + 50, 150 + 40 + 45});
    EXPECT_EQ(combo->GetText(), Kiln::String("kale"));
    EXPECT_FALSE(combo->IsFocused());
    EXPECT_FALSE(combo->GetList()->IsVisible());
    EXPECT_EQ(log, (Log{"l:UIOnSelectEvent"}));

    // Emptied text hides the list and empties the suggestions.
    ASSERT_TRUE(combo->SetFocus(true));
    combo->SetExpandDirection(TEV::UIComboBox::EXPAND_UP);
    key(SDL_SCANCODE_A, KMOD_LCTRL);
    key(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(combo->GetText(), Kiln::String(""));
    EXPECT_EQ(suggestions->GetCount(), 0);
    EXPECT_FALSE(combo->GetList()->IsVisible());
}

}  // namespace
