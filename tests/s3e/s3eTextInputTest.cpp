// Text-input sessions: the field's delegate calls, editing keys and commands, typed and
// composed text from the window system, the clipboard and the caret, all driven through
// the frame pump with synthesised window-system events.
#include "GraphemeSamples.h"
#include "PlatformFixture.h"
#include "TraceCapture.h"

#include "../../s3e/zest/source/linux/s3eTextInputResponder.h"
#include "IwDebug.h"
#include "s3eDebug.h"
#include "s3eDevice.h"
#include "s3eKeyboard.h"
#include "s3eSurface.h"
#include "s3eTextInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Offsets in this API are UTF-8 byte counts, and each of these characters is three bytes long:
// after "ab" and kKa the caret stands at 5, not 3.
const std::string kKa = "\xE3\x81\x8B";    // ka
const std::string kNa = "\xE3\x81\xAA";    // na
const std::string kKari = "\xE4\xBB\xAE";  // kari
const std::string kMei = "\xE5\x90\x8D";   // na (name)

// Callers whose format has fewer than four %d pass zeros for the rest; printf evaluates surplus
// arguments and ignores them, so one signature serves selections, commands and carets.
std::string fmt(const char* f, int a, int b, int c, int d)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, f, a, b, c, d);
    return buf;
}

// A text field that records what the session tells it.
class Field : public s3eTextInputDelegate {
public:
    // One line per callback in the order received. Tests mostly compare the whole list, so an
    // extra or missing callback fails them as surely as a wrong value; changing a format here
    // means changing the expected strings too.
    std::vector<std::string> calls;
    // Given as the answer to whatever command arrives. DEFAULT leaves the action to the session;
    // the other two answers leave the text as it is and differ in whether the key goes on.
    int32 shortcutAnswer = S3E_TEXT_INPUT_SHORTCUT_DEFAULT;
    // While false, the base class answers for letter rectangles, and the responder then finds no
    // caret rectangle and no letter near a point.
    bool letterRects = false;
    // Runs inside onBufferChange, so a test can call back into the session while the change is
    // still being reported.
    std::function<void(const char*, int32, int32)> onChange;

    void onSessionStart() override { calls.push_back("start"); }
    void onBufferChange(const char* text, int32 s, int32 e, int32 cs, int32 ce) override
    {
        calls.push_back("buffer '" + std::string(text) + "' " + fmt("%d,%d %d,%d", s, e, cs, ce));
        // The call is recorded before the hook runs, so the log keeps the text as the session
        // first offered it, even when the hook rewrites it.
        if (onChange)
            onChange(text, s, e);
    }
    void onSelectionChange(int32 s, int32 e, int32 cs, int32 ce) override
    {
        calls.push_back(fmt("selection %d,%d %d,%d", s, e, cs, ce));
    }
    void onRawInput(const char* text, int32 length) override
    {
        calls.push_back("raw '" + std::string(text, (size_t)length) + "'");
    }
    // In surface pixels. Window-system positions are checked after dividing by
    // s3eSurfaceToWindowRatio().
    s3eTextInputRect getInputScreenRect() override { return {100, 200, 300, 40}; }
    // Every byte is a letter 10 pixels wide in one line.
    s3eTextInputRect getCharacterScreenRect(int32 position) override
    {
        if (!letterRects)
            return s3eTextInputDelegate::getCharacterScreenRect(position);
        // Position 1 gives x 110 to 120, position 2 gives 120 to 130; the geometry tests take
        // their expected numbers from this layout.
        return {100 + 10 * position, 200, 10, 16};
    }
    int32 onShortcut(s3eTextInputShortcut s) override
    {
        // The command is logged by its number: 303 for Return in a single-line field, 306 for Tab,
        // 500 for select all, 600 for Return in a multi-line field.
        calls.push_back(fmt("shortcut %d", (int)s, 0, 0, 0));
        return shortcutAnswer;
    }
    void onSessionEnd() override { calls.push_back("end"); }

    // Hands over the log and empties it, so the next check sees only what happened since this one.
    std::vector<std::string> take()
    {
        std::vector<std::string> c = calls;
        calls.clear();
        return c;
    }
};

s3eTextInputSessionProperties props(bool multiLine = false, int32 maxLength = 0, bool raw = false)
{
    // Value-initialised, so properties not set here are zero and a test states only what it
    // changes. With maxLength left at 0 the tests type and paste without being cut.
    s3eTextInputSessionProperties p{};
    p.multiLine = multiLine ? 1 : 0;
    p.maxLength = maxLength;
    p.rawInput = raw ? 1 : 0;
    return p;
}

// Reads the session's own copy, which is separate from what the field was told; tests check both.
// A session that has ended may have a null buffer, which reads as an empty string.
std::string text()
{
    const s3eTextInput::SessionData& s = s3eTextInput::session();
    return s.buffer.text ? std::string(s.buffer.text, (size_t)s.buffer.length) : std::string();
}

// Gives "start,end markedStart,markedEnd" in bytes. A second pair of 0,0 is how the tests
// recognise that no composition is in progress.
std::string selection()
{
    const s3eTextInput::SessionData& s = s3eTextInput::session();
    return fmt("%d,%d %d,%d", s.selectionStart, s.selectionEnd, s.compositionStart, s.compositionEnd);
}

class TextInputTest : public PlatformFixture {
protected:
    void TearDown() override
    {
        // Must come before the platform goes down, while the field is still alive to receive its
        // last call. Passing null ends whichever session is open, and tests that have already
        // ended theirs reach this line with none.
        s3eTextInputEnd(nullptr);
        PlatformFixture::TearDown();
    }

    void begin(const std::string& t, int32 s, int32 e, s3eTextInputSessionProperties p = props())
    {
        s3eTextInputBegin(&field, t.c_str(), s, e, p);
        // Drops the calls made by opening, so a test's log starts with its own first action. A
        // test of the opening itself has to call s3eTextInputBegin directly.
        field.calls.clear();
    }

    static SDL_Event keyEvent(SDL_Scancode scan, Uint16 mod, bool down)
    {
        // Zeroed first, so the repeat count is 0 and the event reads as a fresh press.
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = scan;
        e.key.keysym.sym = SDL_GetKeyFromScancode(scan);
        e.key.keysym.mod = mod;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        return e;
    }
    // SDL_PushEvent copies the event into SDL's queue, so the local may go out of scope. Nothing
    // reaches the session until pump().
    static void key(SDL_Scancode scan, Uint16 mod = KMOD_NONE, bool down = true)
    {
        SDL_Event e = keyEvent(scan, mod, down);
        SDL_PushEvent(&e);
    }
    // Press and release are queued together and arrive in the same pump. After one
    // s3eKeyboardUpdate such a tap reads 6 if the session let it through and 0 if the session took
    // it.
    static void tap(SDL_Scancode scan, Uint16 mod = KMOD_NONE)
    {
        key(scan, mod, true);
        key(scan, mod, false);
    }
    static void typed(const std::string& t)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The event holds a small fixed array and snprintf cuts what does not fit, possibly inside
        // a character, so longer text has to be split over several calls.
        std::snprintf(e.text.text, sizeof e.text.text, "%s", t.c_str());
        SDL_PushEvent(&e);
    }
    // start and length count characters within the composition, not bytes: over two three-byte
    // characters, start 1 and length 1 select bytes 3 to 6 of it.
    static void composing(const std::string& t, int start, int length = 0)
    {
        SDL_Event e{};
        e.type = SDL_TEXTEDITING;
        std::snprintf(e.edit.text, sizeof e.edit.text, "%s", t.c_str());
        e.edit.start = start;
        e.edit.length = length;
        SDL_PushEvent(&e);
    }
    // Queued events are handled during the yield, so text and key states have to be checked after
    // this call. Time comes from the fake clock, moved on 20 ms by hand.
    static void pump()
    {
        FakeClock::advanceMs(20);
        s3eDeviceYield(0);
    }
    // Reads the held state, which the pump alone brings up to date in these tests; the pressed and
    // released states are read after s3eKeyboardUpdate.
    static bool keyboardHolds(int32 k) { return (s3eKeyboardGetKeyState(k) & S3E_KEY_STATE_DOWN) != 0; }

    // A fixture member rather than a local of the test, so the pointer held by the session stays
    // valid until TearDown has ended it.
    Field field;
};

TEST_F(TextInputTest, BeginStoresTheTextAndTellsTheFieldWhatItChanged)
{
    struct Case {
        const char* name;
        std::string text;
        int32 s, e;
        std::vector<std::string> calls;
        std::string stored;
        std::string sel;
    };
    // The start is clamped to the text and the end to no less than the start: 7,2 on the five
    // bytes of "hello" becomes 5,5, and 3,1 becomes 3,3. The field hears only of corrections, so a
    // valid 1,4 yields just "start". Turning CR LF into LF changes the text, so that case reports
    // a buffer change instead of a selection change.
    const Case cases[] = {
        {"selection clamped", "hello", 7, 2, {"start", "selection 5,5 0,0"}, "hello", "5,5 0,0"},
        {"end before start", "hello", 3, 1, {"start", "selection 3,3 0,0"}, "hello", "3,3 0,0"},
        {"nothing to change", "hello", 1, 4, {"start"}, "hello", "1,4 0,0"},
        {"line endings cleaned", "a\r\nb", 0, 0, {"start", "buffer 'a\nb' 0,0 0,0"}, "a\nb", "0,0 0,0"},
        {"no text", "", -3, 9, {"start", "selection 0,0 0,0"}, "", "0,0 0,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new field per case, opened without begin(), because begin() would throw away the
        // opening calls being compared here.
        Field f;
        s3eTextInputBegin(&f, c.text.c_str(), c.s, c.e, props());
        EXPECT_TRUE(s3eTextInputIsActive());
        EXPECT_TRUE(s3eTextInputResponder::isShown());
        EXPECT_EQ(f.calls, c.calls);
        EXPECT_EQ(text(), c.stored);
        EXPECT_EQ(selection(), c.sel);
        // The field is destroyed at the end of this pass, so its session has to end first or it
        // would keep a dangling pointer.
        EXPECT_TRUE(s3eTextInputEnd(&f));
    }
    EXPECT_FALSE(s3eTextInputIsActive());
    EXPECT_FALSE(s3eTextInputResponder::isShown());
}

TEST_F(TextInputTest, TheWindowSystemsTextInputIsOnOnlyDuringASession)
{
    // Switches SDL's text input on behind the session's back; the next pump is expected to switch
    // it off again.
    SDL_StartTextInput();
    pump();
    EXPECT_FALSE(SDL_IsTextInputActive()) << "no session: an input method must not take the game's keys";
    begin("", 0, 0);
    pump();
    EXPECT_TRUE(SDL_IsTextInputActive());
    s3eTextInputEnd(nullptr);
    // No pump in between: ending the session switches text input off at once.
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(TextInputTest, OnlyTheSessionsFieldEndsIt)
{
    TraceCapture trace;
    // The messages are looked for in the trace, so the channel is forced on for this test and put
    // back at its end.
    s3eDebugTraceChannelOverride("TEXT_INPUT", S3E_TRUE);
    // A null delegate is refused outright: no session opens, and the trace line is the only sign
    // of it.
    s3eTextInputBegin(nullptr, "x", 0, 0, props());
    EXPECT_FALSE(s3eTextInputIsActive());
    EXPECT_TRUE(trace.contains("Can't begin text session, null delegate"));

    begin("abc", 0, 0);
    Field other;
    EXPECT_FALSE(s3eTextInputEnd(&other));
    EXPECT_TRUE(trace.contains("s3eTextInputEnd - not ending, bad delegate"));
    s3eTextInputNotifyChange(&other, "zzz", 0, 0);
    EXPECT_EQ(text(), "abc") << "calls naming another field are ignored";

    // A new session ends the open one first.
    s3eTextInputBegin(&other, "new", 3, 3, props());
    // The old field gets its "end" from inside the new field's begin. The new one gets only
    // "start", as 3,3 is valid for the three bytes of "new".
    EXPECT_EQ(field.take(), std::vector<std::string>{"end"});
    EXPECT_EQ(other.calls, std::vector<std::string>{"start"});
    EXPECT_EQ(text(), "new");
    // Null stands for whichever field owns the session. It must end here in any case, since
    // "other" is a local that is gone before TearDown.
    EXPECT_TRUE(s3eTextInputEnd(nullptr));
    EXPECT_EQ(other.calls.back(), "end");
    // Ending clears the stored text, selection and marked range, so nothing of one session is left
    // for the next.
    EXPECT_EQ(text(), "");
    EXPECT_EQ(selection(), "0,0 0,0");
    EXPECT_TRUE(trace.contains("s3eTextInputEnd - success"));
    s3eDebugTraceChannelOverrideReset("TEXT_INPUT");
}

TEST_F(TextInputTest, ReturnInASingleLineFieldIsACommandThenAKeyPress)
{
    begin("hi", 2, 2);
    tap(SDL_SCANCODE_RETURN);
    pump();
    // The field is asked first, with command 303. The default action then changes nothing, and the
    // press passes on to the keyboard module instead of being swallowed.
    EXPECT_EQ(field.take(), std::vector<std::string>{"shortcut 303"});
    EXPECT_EQ(text(), "hi");
    // Pressed and released states are read after this update; the pump alone is not enough for
    // s3eKeyboardGetState here.
    s3eKeyboardUpdate();
    EXPECT_EQ(s3eKeyboardGetState(s3eKeyEnter), 6) << "the default does nothing, so the key goes on";
    s3eTextInputEnd(nullptr);

    Field multi;
    s3eTextInputBegin(&multi, "hi", 1, 1, props(true));
    multi.calls.clear();
    tap(SDL_SCANCODE_RETURN);
    pump();
    // With several lines allowed, Return is another command, 600, whose default inserts a line
    // feed at the caret: "hi" with the caret at 1 becomes "h\ni" with the caret at 2.
    EXPECT_EQ(multi.take(), (std::vector<std::string>{"shortcut 600", "buffer 'h\ni' 2,2 0,0"}));
    s3eTextInputEnd(nullptr);
}

TEST_F(TextInputTest, SelectAllTwiceLetsTheSecondPressGoOn)
{
    begin("hello", 2, 2);
    tap(SDL_SCANCODE_A, KMOD_LGUI);
    pump();
    // The first press changes the selection from 2,2 to 0,5, so it counts as used and the key is
    // kept from the game.
    EXPECT_EQ(field.take(), (std::vector<std::string>{"shortcut 500", "selection 0,5 0,0"}));
    s3eKeyboardUpdate();
    EXPECT_EQ(s3eKeyboardGetState(s3eKeyA), 0) << "taken by the session";
    tap(SDL_SCANCODE_A, KMOD_LGUI);
    pump();
    // Everything is already selected, so the command is still offered to the field but alters
    // nothing. No selection call follows, and the key goes on to the keyboard module.
    EXPECT_EQ(field.take(), std::vector<std::string>{"shortcut 500"});
    s3eKeyboardUpdate();
    EXPECT_EQ(s3eKeyboardGetState(s3eKeyA), 6);
}

TEST_F(TextInputTest, CaretKeysMoveByLettersWordsAndLines)
{
    struct Case {
        const char* name;
        std::string text;
        int32 s, e;
        SDL_Scancode scan;
        Uint16 mod;
        std::string after;
    };
    // kFamily is one visible letter of 18 bytes, so it runs from 1 to 19 and a single arrow press
    // has to cross all of it.
    const std::string fam = "a" + kFamily + "b";
    // From a selection, a plain arrow moves one letter on from the edge it points to: with 2,4
    // selected, Left goes to 1 and Right to 5. Alt moves by words, so from 0 in "one two" Right
    // stops at 3, before the space. Command with Left or Right stays within the line: in "ab\ncd"
    // the first line ends at 2, before the line feed, and the second starts at 3, after it.
    const Case cases[] = {
        {"right over a cluster", fam, 1, 1, SDL_SCANCODE_RIGHT, KMOD_NONE, "19,19 0,0"},
        {"left over a cluster", fam, 19, 19, SDL_SCANCODE_LEFT, KMOD_NONE, "1,1 0,0"},
        {"left over a combining mark", "x" + kEAcute, 4, 4, SDL_SCANCODE_LEFT, KMOD_NONE, "1,1 0,0"},
        {"left collapses a selection before it", "hello", 2, 4, SDL_SCANCODE_LEFT, KMOD_NONE, "1,1 0,0"},
        {"right from a selection's end", "hello", 2, 4, SDL_SCANCODE_RIGHT, KMOD_NONE, "5,5 0,0"},
        {"word start", "one two", 7, 7, SDL_SCANCODE_LEFT, KMOD_LALT, "4,4 0,0"},
        {"word end", "one two", 0, 0, SDL_SCANCODE_RIGHT, KMOD_RALT, "3,3 0,0"},
        {"line start", "ab\ncd", 4, 4, SDL_SCANCODE_LEFT, KMOD_LGUI, "3,3 0,0"},
        {"line end", "ab\ncd", 0, 0, SDL_SCANCODE_RIGHT, KMOD_LGUI, "2,2 0,0"},
        {"text start", "ab\ncd", 4, 4, SDL_SCANCODE_UP, KMOD_RGUI, "0,0 0,0"},
        {"text end", "ab\ncd", 1, 1, SDL_SCANCODE_DOWN, KMOD_LGUI, "5,5 0,0"},
        {"locks do not count", "hello", 2, 2, SDL_SCANCODE_RIGHT, KMOD_NUM | KMOD_CAPS, "3,3 0,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        begin(c.text, c.s, c.e);
        tap(c.scan, c.mod);
        pump();
        EXPECT_EQ(selection(), c.after);
        EXPECT_EQ(text(), c.text);
        s3eTextInputEnd(nullptr);
    }
}

TEST_F(TextInputTest, DeletingKeysRemoveWholeLetters)
{
    struct Case {
        const char* name;
        std::string text;
        int32 s, e;
        SDL_Scancode scan;
        Uint16 mod;
        std::string after;
        int32 caret;
    };
    // What is removed is a visible letter, not a byte or a code point: Backspace after the
    // accented e takes its three bytes together, and Delete between two flags takes the eight
    // bytes of the second. Control H deletes backward and Control D forward. Alt with the Delete
    // scancode works backward to the start of the word, from 7 to 4. Where there is a selection,
    // that alone is removed, whichever direction the key has.
    const Case cases[] = {
        {"emoji family", "a" + kFamily, 19, 19, SDL_SCANCODE_BACKSPACE, KMOD_NONE, "a", 1},
        {"combining mark", "a" + kEAcute + "b", 4, 4, SDL_SCANCODE_BACKSPACE, KMOD_NONE, "ab", 1},
        {"flag forward", kFlag + kFlag, 8, 8, SDL_SCANCODE_DELETE, KMOD_NONE, kFlag, 8},
        {"control H", "one two", 7, 7, SDL_SCANCODE_H, KMOD_LCTRL, "one tw", 6},
        {"control D", "one two", 0, 0, SDL_SCANCODE_D, KMOD_RCTRL, "ne two", 0},
        {"word backward", "one two", 7, 7, SDL_SCANCODE_DELETE, KMOD_LALT, "one ", 4},
        {"a selection", "hello", 1, 4, SDL_SCANCODE_BACKSPACE, KMOD_NONE, "ho", 1},
        {"a selection forward", "hello", 1, 4, SDL_SCANCODE_DELETE, KMOD_NONE, "ho", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        begin(c.text, c.s, c.e);
        tap(c.scan, c.mod);
        pump();
        EXPECT_EQ(text(), c.after);
        EXPECT_EQ(selection(), fmt("%d,%d 0,0", c.caret, c.caret, 0, 0));
        // Stops the test here if nothing was reported, because back() on an empty vector is
        // undefined.
        ASSERT_FALSE(field.calls.empty());
        // Only the last call is compared, since the command offered to the field comes before it
        // in the log.
        EXPECT_EQ(field.calls.back(), "buffer '" + c.after + "' " + fmt("%d,%d 0,0", c.caret, c.caret, 0, 0));
        s3eTextInputEnd(nullptr);
    }
}

TEST_F(TextInputTest, TypingKeysAreTakenSoTheyArriveOnlyAsText)
{
    begin("", 0, 0);
    struct Case {
        SDL_Scancode scan;
        Uint16 mod;
        bool down;
        bool taken;
    };
    // Letters and space are kept back because their characters come separately as text events;
    // otherwise one press would count both as a key and as text. Function keys, Tab, Escape,
    // modifiers, volume and combinations with Command produce no text event, so these events are
    // left for the rest of the program.
    const Case cases[] = {
        {SDL_SCANCODE_A, KMOD_NONE, false, true},       {SDL_SCANCODE_A, KMOD_NONE, true, true},
        {SDL_SCANCODE_F5, KMOD_NONE, false, false},     {SDL_SCANCODE_TAB, KMOD_NONE, false, false},
        {SDL_SCANCODE_A, KMOD_LGUI, false, false},      {SDL_SCANCODE_ESCAPE, KMOD_NONE, true, false},
        {SDL_SCANCODE_LSHIFT, KMOD_NONE, true, false},  {SDL_SCANCODE_KP_ENTER, KMOD_NONE, false, false},
        {SDL_SCANCODE_SPACE, KMOD_LSHIFT, false, true}, {SDL_SCANCODE_VOLUMEUP, KMOD_NONE, false, false},
    };
    for (const Case& c : cases) {
        const SDL_Event e = keyEvent(c.scan, c.mod, c.down);
        // Handed straight to the session rather than queued, because the answer that matters is
        // the return value, which the pump would hide.
        EXPECT_EQ(s3eTextInputHandleSDLEvent(&e) != 0, c.taken) << SDL_GetScancodeName(c.scan) << " down " << c.down;
        // The classifier has to agree with the handler on these events.
        EXPECT_EQ(s3eTextInput::isKeyTypingEvent(&e), c.taken);
    }

    // Through the pump: the letter never reaches the keyboard module.
    tap(SDL_SCANCODE_Q);
    pump();
    s3eKeyboardUpdate();
    EXPECT_EQ(s3eKeyboardGetState(s3eKeyQ), 0);
    s3eTextInputEnd(nullptr);

    // A raw session takes no key at all.
    begin("", 0, 0, props(false, 0, true));
    // In a normal session both would matter, the letter as typing and Backspace as a command. Here
    // both are left alone, and the field is not even asked about a shortcut.
    const SDL_Event up = keyEvent(SDL_SCANCODE_A, KMOD_NONE, false);
    const SDL_Event down = keyEvent(SDL_SCANCODE_BACKSPACE, KMOD_NONE, true);
    EXPECT_FALSE(s3eTextInputHandleSDLEvent(&up));
    EXPECT_FALSE(s3eTextInputHandleSDLEvent(&down));
    EXPECT_TRUE(field.calls.empty());
}

TEST_F(TextInputTest, AKeyLetThroughIsAlsoReleasedThrough)
{
    // Backspace with nothing to delete goes on as a key press; its release must follow,
    // or the keyboard module would hold the key down for good.
    begin("", 0, 0);
    // Press and release are pumped separately, unlike in tap(), so that the held state can be seen
    // between them.
    key(SDL_SCANCODE_BACKSPACE, KMOD_NONE, true);
    pump();
    EXPECT_TRUE(keyboardHolds(s3eKeyBackspace));
    key(SDL_SCANCODE_BACKSPACE, KMOD_NONE, false);
    pump();
    EXPECT_FALSE(keyboardHolds(s3eKeyBackspace));

    // The same for a key held before the session opened.
    s3eTextInputEnd(nullptr);
    key(SDL_SCANCODE_W, KMOD_NONE, true);
    pump();
    EXPECT_TRUE(keyboardHolds(s3eKeyW));
    begin("", 0, 0);
    // W is a letter, and a letter's release is otherwise taken as typing. What makes this one pass
    // is that the keyboard module already holds the key from before the session.
    key(SDL_SCANCODE_W, KMOD_NONE, false);
    pump();
    EXPECT_FALSE(keyboardHolds(s3eKeyW));
}

TEST_F(TextInputTest, TheFieldsAnswerDecidesWhetherAKeyGoesOn)
{
    struct Case {
        int32 answer;
        std::string after;
        bool keyGoesOn;
    };
    // HANDLED means the field has dealt with the command, so the key stops there. NOT_HANDLED
    // skips the default action and passes the key on. DEFAULT lets the session delete, and since
    // that changes "ab" to "a" the key is used up.
    const Case cases[] = {
        {S3E_TEXT_INPUT_SHORTCUT_HANDLED, "ab", false},
        {S3E_TEXT_INPUT_SHORTCUT_NOT_HANDLED, "ab", true},
        {S3E_TEXT_INPUT_SHORTCUT_DEFAULT, "a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        field.shortcutAnswer = c.answer;
        begin("ab", 2, 2);
        tap(SDL_SCANCODE_BACKSPACE);
        pump();
        s3eKeyboardUpdate();
        EXPECT_EQ(text(), c.after);
        EXPECT_EQ(s3eKeyboardGetState(s3eKeyBackspace) != 0, c.keyGoesOn);
        // A second update lets this tap's pressed and released state run out, so the next case
        // starts with the key idle.
        s3eKeyboardUpdate();
        s3eTextInputEnd(nullptr);
    }
}

TEST_F(TextInputTest, TypedTextReplacesTheSelection)
{
    begin("hello", 1, 4);
    typed("\xC3\xA9");
    pump();
    // The new character is two bytes long, so it replaces 1 to 4 and leaves the caret at 3.
    EXPECT_EQ(field.take(), std::vector<std::string>{"buffer 'h\xC3\xA9o' 3,3 0,0"});
    // A long commit arrives in pieces.
    typed("ab");
    typed(kFamily);
    pump();
    EXPECT_EQ(text(),
              "h\xC3\xA9"
              "ab" +
                  kFamily + "o");
    // 3 bytes up to the caret, 2 for "ab" and 18 for the family make 23.
    EXPECT_EQ(selection(), fmt("%d,%d 0,0", 23, 23, 0, 0));
    s3eTextInputEnd(nullptr);

    // The session's maximum length keeps whole letters.
    begin("ab", 2, 2, props(false, 5));
    // The limit counts bytes: 2 + 1 + 3 makes 6, over the 5 allowed. Cutting at exactly 5 would
    // split the accented e, so the whole letter goes and "abc" remains.
    typed("c" + kEAcute);
    pump();
    EXPECT_EQ(text(), "abc");
    EXPECT_EQ(selection(), "3,3 0,0");
    typed("d");
    // One byte of room is left, so "e" goes in and "f" is dropped; the "g" after it finds no room.
    typed("ef");
    typed("g");
    pump();
    EXPECT_EQ(text(), "abcde");
    EXPECT_EQ(selection(), "5,5 0,0");
    s3eTextInputEnd(nullptr);

    // A raw session hands the text on untouched.
    begin("", 0, 0, props(false, 0, true));
    typed("x\xC3\xA9");
    // A composition has no meaning without a stored text, so a raw session drops it and passes on
    // only committed text.
    composing("y", 1);
    pump();
    EXPECT_EQ(field.take(), std::vector<std::string>{"raw 'x\xC3\xA9'"});
    EXPECT_EQ(text(), "");
}

TEST_F(TextInputTest, InputMethodCompositionIsTheMarkedRange)
{
    begin("ab", 2, 2);
    composing(kKa, 1);
    pump();
    // The composed text goes into the buffer at once, marked as 2 to 5. The cursor given as one
    // character becomes three bytes, so the caret is at 5.
    EXPECT_EQ(field.take(), std::vector<std::string>{"buffer 'ab" + kKa + "' 5,5 2,5"});
    // Two letters, then three: each replaces the marked range; the caret stays at its end.
    composing(kKa + kNa, 2);
    pump();
    composing(kKa + kNa + kKa, 3);
    pump();
    EXPECT_EQ(text(), "ab" + kKa + kNa + kKa);
    // Each new composition takes the place of the last instead of adding to it: three characters
    // of three bytes after "ab" give a marked range of 2 to 11.
    EXPECT_EQ(selection(), "11,11 2,11");
    // A cursor past the composition's end stays at its end.
    composing(kKa + kNa, 9);
    pump();
    EXPECT_EQ(selection(), "8,8 2,8");
    // The input method selects part of its text.
    composing(kKa + kNa, 1, 1);
    pump();
    EXPECT_EQ(selection(), "5,8 2,8");
    field.calls.clear();
    // Committing replaces the marked range and ends it.
    typed(kKari + kMei);
    pump();
    EXPECT_EQ(field.take(), std::vector<std::string>{"buffer 'ab" + kKari + kMei + "' 8,8 0,0"});
    // An empty composition with nothing marked changes nothing.
    composing("", 0);
    pump();
    EXPECT_TRUE(field.calls.empty());
}

TEST_F(TextInputTest, ACancelledCompositionRemovesOnlyTheMarkedText)
{
    begin("ab", 2, 2);
    composing("xy", 2);
    pump();
    EXPECT_EQ(text(), "abxy");
    // An empty composition is how a cancel arrives: the marked text is replaced by nothing and the
    // marking ends.
    composing("", 0);
    pump();
    EXPECT_EQ(text(), "ab");
    EXPECT_EQ(selection(), "2,2 0,0");

    // An editing command while composing drops the marked text, then applies to what is left.
    composing("xy", 2);
    pump();
    tap(SDL_SCANCODE_LEFT);
    pump();
    EXPECT_EQ(text(), "ab");
    // The caret ends at 2, where the marked text began, and not a further letter to the left at 1.
    EXPECT_EQ(selection(), "2,2 0,0");
    composing("xy", 2);
    pump();
    tap(SDL_SCANCODE_A, KMOD_LGUI);
    pump();
    EXPECT_EQ(text(), "ab");
    // Select all covers the two bytes that remain, not the four that were there while "xy" was
    // marked.
    EXPECT_EQ(selection(), "0,2 0,0");

    // So does a change of the text by the field.
    composing("z", 1);
    pump();
    // The replacement carries its own selection, so 3,3 is taken as given, and the old marked
    // range, which would point into text that is gone, is cleared.
    s3eTextInputNotifyChange(&field, "new", 3, 3);
    EXPECT_EQ(text(), "new");
    EXPECT_EQ(selection(), "3,3 0,0");
}

TEST_F(TextInputTest, TheFieldMayRewriteAChangeWhileItIsTold)
{
    begin("", 0, 0);
    // The hook captures nothing, so it takes the field from the session's delegate pointer. It
    // calls the intercept unconditionally, which ends only because the intercept does not report a
    // buffer change in turn.
    field.onChange = [](const char* t, int32 s, int32 e) {
        std::string upper = t;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z')
                c = (char)(c - 'a' + 'A');
        if (upper.size() > 3)
            upper.resize(3);
        // Copies, because the intercept takes pointers and writes back the corrected selection:
        // after "cd" the caret is at 4, the text is cut to "ABC", and se comes back as 3.
        int32 ss = s, se = e;
        s3eTextInputInterceptBufferChange(s3eTextInput::session().delegate, upper.c_str(), &ss, &se);
        EXPECT_LE(se, 3);
    };
    typed("ab");
    pump();
    EXPECT_EQ(text(), "AB");
    typed("cd");
    pump();
    EXPECT_EQ(text(), "ABC");
    EXPECT_EQ(selection(), "3,3 0,0");
    field.onChange = nullptr;

    // Outside the change the request does nothing.
    int32 s = 0, e = 0;
    // The same call is honoured only while onBufferChange is running; here it leaves the stored
    // text alone.
    s3eTextInputInterceptBufferChange(&field, "zzz", &s, &e);
    EXPECT_EQ(text(), "ABC");
}

TEST_F(TextInputTest, TheFieldMovesTheSelectionAndReplacesTheText)
{
    begin("hello", 0, 0);
    // There are two forms of this call, one for the selection alone and one that also replaces the
    // text. The field hears back only when the session had to correct something, as here, where 9
    // is cut to 5.
    s3eTextInputNotifyChange(&field, 2, 9);
    EXPECT_EQ(field.take(), std::vector<std::string>{"selection 2,5 0,0"});
    s3eTextInputNotifyChange(&field, 1, 2);
    EXPECT_TRUE(field.take().empty()) << "a valid selection needs no answer";
    EXPECT_EQ(selection(), "1,2 0,0");
    s3eTextInputNotifyChange(&field, "bye", 1, 1);
    EXPECT_TRUE(field.take().empty()) << "the field knows its own text";
    EXPECT_EQ(text(), "bye");
    // The lone CR is stored as LF, so the session's text differs from what the field sent and the
    // field has to be told.
    s3eTextInputNotifyChange(&field, "a\rb", 1, 1);
    EXPECT_EQ(field.take(), std::vector<std::string>{"buffer 'a\nb' 1,1 0,0"});
}

TEST_F(TextInputTest, CutCopyAndPasteUseTheClipboard)
{
    begin("hello world", 0, 5);
    tap(SDL_SCANCODE_C, KMOD_LGUI);
    pump();
    char* clip = SDL_GetClipboardText();
    ASSERT_NE(clip, nullptr);
    EXPECT_STREQ(clip, "hello");
    // SDL hands out an allocated copy, which the caller has to release with SDL_free.
    SDL_free(clip);
    // Puts the caret at the end, so the paste adds to the text instead of replacing the selected
    // "hello"; 11 + 5 gives the caret at 16.
    s3eTextInputNotifyChange(&field, 11, 11);
    tap(SDL_SCANCODE_V, KMOD_LGUI);
    pump();
    EXPECT_EQ(text(), "hello worldhello");
    EXPECT_EQ(selection(), "16,16 0,0");
    // Selects 5 to 11, which is " world" with its leading space, so the cut leaves "hellohello".
    s3eTextInputNotifyChange(&field, 5, 11);
    // Control serves as well as Command.
    tap(SDL_SCANCODE_X, KMOD_LCTRL);
    pump();
    EXPECT_EQ(text(), "hellohello");
    clip = SDL_GetClipboardText();
    EXPECT_STREQ(clip, " world");
    SDL_free(clip);

    // Pasted line endings are cleaned; an empty selection copies nothing.
    ASSERT_EQ(SDL_SetClipboardText("1\r\n2"), 0);
    s3eTextInputNotifyChange(&field, 0, 0);
    // Called directly instead of through a key press: this skips the field's onShortcut and lets
    // the test see whether the action did anything.
    EXPECT_TRUE(s3eTextInputPerformDefaultShortcutAction(S3E_TEXT_INPUT_PASTE));
    EXPECT_EQ(text(), "1\n2hellohello");
    // The paste left a bare caret behind, so there is nothing to copy and the answer is false.
    EXPECT_FALSE(s3eTextInputPerformDefaultShortcutAction(S3E_TEXT_INPUT_COPY));
    ASSERT_EQ(SDL_SetClipboardText(""), 0);
    EXPECT_FALSE(s3eTextInputPerformDefaultShortcutAction(S3E_TEXT_INPUT_PASTE));
}

class TextInputNoVideoTest : public TextInputTest {
protected:
    // Replaces the usual set-up with one that has these options off; the test below depends on
    // SDL's clipboard calls failing as a result.
    void SetUp() override { bringUp(Options{false, false}); }
};

TEST_F(TextInputNoVideoTest, WithoutAClipboardCutAndCopyChangeNothing)
{
    TraceCapture trace;
    s3eDebugTraceChannelOverride("TEXT_INPUT", S3E_TRUE);
    begin("hello", 1, 3);
    EXPECT_FALSE(s3eTextInputPerformDefaultShortcutAction(S3E_TEXT_INPUT_COPY));
    EXPECT_TRUE(trace.contains("Copy shortcut failed: "));
    // A cut must not delete what it could not copy. If it went ahead, "hello" with 1 to 3 selected
    // would become "hlo" and the letters would be lost.
    EXPECT_FALSE(s3eTextInputPerformDefaultShortcutAction(S3E_TEXT_INPUT_CUT));
    EXPECT_EQ(text(), "hello");
    EXPECT_FALSE(s3eTextInputPerformDefaultShortcutAction(S3E_TEXT_INPUT_PASTE));
    EXPECT_EQ(text(), "hello");
    // The default actions were called directly, so no shortcut was offered, and the failures
    // produced no change to report.
    EXPECT_TRUE(field.calls.empty());
    s3eDebugTraceChannelOverrideReset("TEXT_INPUT");
}

TEST_F(TextInputTest, TheInputMethodWindowFollowsTheCaret)
{
    // The field answers in surface pixels while the responder reports window units, so expected
    // values are divided by this ratio. The input method's rectangle is in whole numbers, hence
    // the casts.
    const float k = s3eSurfaceToWindowRatio();
    begin("abc", 1, 1);
    // Without letter rectangles it goes over the field.
    EXPECT_EQ(s3eTextInputResponder::imeRect().x, (int)(100 / k));
    EXPECT_EQ(s3eTextInputResponder::imeRect().width, (int)(300 / k));
    float x, y, w, h;
    EXPECT_FALSE(s3eTextInputResponder::caretRect(1, &x, &y, &w, &h));

    field.letterRects = true;
    ASSERT_TRUE(s3eTextInputResponder::caretRect(1, &x, &y, &w, &h));
    EXPECT_FLOAT_EQ(x, 110 / k) << "the caret is at the left of the letter after it";
    EXPECT_FLOAT_EQ(y, 200 / k);
    EXPECT_FLOAT_EQ(w, 1.0f);
    EXPECT_FLOAT_EQ(h, 16 / k);
    ASSERT_TRUE(s3eTextInputResponder::caretRect(3, &x, &y, &w, &h));
    EXPECT_FLOAT_EQ(x, 140 / k) << "at the end, at the right of the last letter";

    typed("d");
    pump();
    // The "d" goes in at 1 and moves the caret to 2, where the letter after it starts at 120; the
    // rectangle follows the edit without a separate request.
    EXPECT_EQ(s3eTextInputResponder::imeRect().x, (int)(120 / k));
    tap(SDL_SCANCODE_DOWN, KMOD_LGUI);
    pump();
    EXPECT_EQ(s3eTextInputResponder::imeRect().x, (int)(150 / k));
    EXPECT_EQ(s3eTextInputResponder::imeRect().y, (int)(200 / k));
}

TEST_F(TextInputTest, ACorrectionMovesTheSelectionWithTheText)
{
    // "hello wrld!!": the input method replaces 6..10 with "world" (one byte longer).
    struct Case {
        const char* name;
        int32 s, e;
        std::string after;
    };
    // The text grows by one byte, so positions at or after the end of the replaced range move by
    // one: 10 becomes 11, and 11,12 becomes 12,13. A selection around the range keeps its start
    // and moves its end, 2,10 to 2,11. One inside it, 7,8, collapses to the range's start at 6.
    // One before it stays as it was.
    const Case cases[] = {
        {"caret after the range", 10, 10, "11,11 0,0"},
        {"selection after the range", 11, 12, "12,13 0,0"},
        {"from inside the range past its end", 7, 10, "12,12 0,0"},
        {"inside the range", 7, 8, "6,6 0,0"},
        {"starting before, ending inside", 2, 8, "8,8 0,0"},
        {"around the range", 2, 10, "2,11 0,0"},
        {"caret before the range", 3, 3, "3,3 0,0"},
        {"selection wholly before the range", 1, 2, "1,2 0,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        begin("hello wrld!!", c.s, c.e);
        s3eTextInputResponder::replaceRange(6, 10, "world", 5);
        EXPECT_EQ(text(), "hello world!!");
        EXPECT_EQ(selection(), c.after);
        ASSERT_FALSE(field.calls.empty());
        // 22 characters cover the word "buffer" and the quoted text. The numbers after them are
        // left out, as the selection is checked on its own above.
        EXPECT_EQ(field.calls.back().substr(0, 22), "buffer 'hello world!!'");
        s3eTextInputEnd(nullptr);
    }
}

TEST_F(TextInputTest, TheResponderDeletesAndUnmarks)
{
    begin("a" + kFamily, 19, 19);
    s3eTextInputResponder::deleteBackward();
    EXPECT_EQ(text(), "a");
    // The last two arguments are the selection within the new text: 3,3 puts the caret at its end,
    // 1 + 3 = 4, with 1 to 4 marked.
    s3eTextInputResponder::setMarkedText("xyz", 3, 3, 3);
    EXPECT_EQ(selection(), "4,4 1,4");
    s3eTextInputResponder::unmarkText();
    // Unmarking changes only the marked range, so the field gets a selection call and no buffer
    // call.
    EXPECT_EQ(field.calls.back(), "selection 4,4 0,0");
    EXPECT_EQ(text(), "axyz") << "the text stays";
    s3eTextInputResponder::setMarkedText("pq", 2, 0, 2);
    s3eTextInputResponder::deleteBackward();
    EXPECT_EQ(text(), "axyz") << "deleting takes the marked range first";
    EXPECT_EQ(selection(), "4,4 0,0");
    // Out-of-range ends are clamped to the text's four bytes instead of being refused.
    s3eTextInputResponder::setSelectedRange(-2, 9);
    EXPECT_EQ(selection(), "0,4 0,0");
    // Tab and a single-line Return typed as text are commands.
    s3eTextInputResponder::insertText("\t", 1);
    s3eTextInputResponder::insertText("\n", 1);
    // The whole text is selected at this point, yet neither character replaces it: both became
    // commands and neither was inserted.
    EXPECT_EQ(field.calls[field.calls.size() - 2], "shortcut 306");
    EXPECT_EQ(field.calls.back(), "shortcut 303");
    EXPECT_EQ(text(), "axyz");
}

namespace responder = s3eTextInputResponder;

TEST_F(TextInputTest, ResponderPositionsAndRangesOnMultiByteText)
{
    // a, e with a combining accent (3 bytes), ka (3 bytes), b: 8 bytes in four letters.
    const std::string t = "a" + kEAcute + kKa + "b";
    // Letter boundaries are at 0, 1, 4, 7 and 8, and the numbers below are byte offsets on these
    // boundaries except where a case is meant to miss them.
    begin(t, 4, 4);
    EXPECT_EQ(responder::beginningOfDocument(), 0);
    EXPECT_EQ(responder::endOfDocument(), 8);
    EXPECT_EQ(responder::textInRange({4, 7}), kKa);
    // Ends outside the text are clamped, while a reversed range gives an empty string and is not
    // swapped.
    EXPECT_EQ(responder::textInRange({-3, 100}), t);
    EXPECT_EQ(responder::textInRange({7, 4}), "");

    responder::Range r;
    const int32 nine = 9, two = 2;
    // Takes pointers so that a missing position can be passed as null, which fails. The two ends
    // are put in order and clamped, so 9 and 2 become 2 to 8; the 2 lies inside the accented e and
    // is not moved to a letter boundary.
    ASSERT_TRUE(responder::textRange(&nine, &two, &r));
    EXPECT_EQ(r.start, 2);
    EXPECT_EQ(r.end, 8);
    EXPECT_FALSE(responder::textRange(nullptr, &two, &r));
    EXPECT_EQ(responder::comparePositions(1, 4), -1);
    EXPECT_EQ(responder::comparePositions(4, 4), 0);
    EXPECT_EQ(responder::comparePositions(7, 4), 1);

    // Offsets count letters: the accented e is one.
    EXPECT_EQ(responder::offsetBetween(0, 8), 4);
    EXPECT_EQ(responder::offsetBetween(8, 1), -3);
    int32 p = -1;
    // Steps by letters, from 1 over the accented e to 4 and over ka to 7. Unlike the directional
    // call below, it fails when there are too few letters, as with 5 from the start.
    ASSERT_TRUE(responder::positionFromPosition(1, 2, &p));
    EXPECT_EQ(p, 7);
    ASSERT_TRUE(responder::positionFromPosition(8, -4, &p));
    EXPECT_EQ(p, 0);
    EXPECT_FALSE(responder::positionFromPosition(0, 5, &p));
    EXPECT_FALSE(responder::positionFromPosition(1, -2, &p));

    struct Case {
        responder::Direction d;
        int32 from, offset, to;
    } moves[] = {
        {responder::Direction::Right, 4, 3, 7},
        {responder::Direction::Left, 4, 10, 0},
        {responder::Direction::Right, 7, 5, 8},
        {responder::Direction::Up, 4, 3, 4},
    };
    for (const Case& c : moves)
        EXPECT_EQ(responder::positionInDirection(c.from, c.d, c.offset), c.to) << c.from << "+" << c.offset;
    ASSERT_TRUE(responder::farthestPosition({1, 4}, responder::Direction::Right, &p));
    EXPECT_EQ(p, 4);
    ASSERT_TRUE(responder::farthestPosition({1, 4}, responder::Direction::Left, &p));
    EXPECT_EQ(p, 1);
    EXPECT_FALSE(responder::farthestPosition({1, 4}, responder::Direction::Down, &p));
    // Extends from the position to the far end of the text on that side, so left of 4 gives 0 to
    // 4. Vertical directions have no answer and return false.
    ASSERT_TRUE(responder::characterRangeByExtending(4, responder::Direction::Left, &r));
    EXPECT_EQ(r.start, 0);
    EXPECT_EQ(r.end, 4);
    EXPECT_FALSE(responder::characterRangeByExtending(4, responder::Direction::Up, &r));

    EXPECT_EQ(responder::selectedRange().start, 4);
    EXPECT_FALSE(responder::markedRange(&r));
    responder::setMarkedText(kNa.c_str(), kNa.size(), 3, 3);
    ASSERT_TRUE(responder::markedRange(&r));
    EXPECT_EQ(r.start, 4);
    EXPECT_EQ(r.end, 7);
    EXPECT_FALSE(responder::isRightToLeft());
    s3eTextInputEnd(nullptr);

    // Right to left: right moves towards the start, and the far ends swap.
    s3eTextInputSessionProperties rtl = props();
    rtl.rightToLeft = 1;
    begin(t, 4, 4, rtl);
    EXPECT_TRUE(responder::isRightToLeft());
    // Same byte count, opposite sign: 4 - 3 = 1.
    EXPECT_EQ(responder::positionInDirection(4, responder::Direction::Right, 3), 1);
    ASSERT_TRUE(responder::farthestPosition({1, 4}, responder::Direction::Right, &p));
    EXPECT_EQ(p, 1);
    ASSERT_TRUE(responder::characterRangeByExtending(4, responder::Direction::Left, &r));
    EXPECT_EQ(r.start, 4);
    EXPECT_EQ(r.end, 8);
}

TEST_F(TextInputTest, ResponderFindsTheLetterNearestAPoint)
{
    const float k = s3eSurfaceToWindowRatio();
    begin("abcd", 0, 0);
    int32 p = -1;
    responder::Range r;
    // Coordinates are passed in window units, so the pixel values are divided by the ratio.
    // Without letter rectangles there is nothing to measure against, and the call fails instead of
    // guessing.
    EXPECT_FALSE(responder::closestPosition(112 / k, 208 / k, nullptr, &p)) << "no letter rectangles";
    field.letterRects = true;  // letter i covers x 100+10i .. 110+10i, y 200 .. 216 (pixels)
    // The two answers differ on purpose: closestPosition picks the gap nearer to the point, so 118
    // in b, past its middle at 115, gives 2, while characterRangeAtPoint still gives b itself, 1
    // to 2. Points outside the text go to the nearest letter.
    struct Case {
        float x, y;
        int32 closest;
        int32 letter;
    } cases[] = {
        {112, 208, 1, 1},  // left half of b: before it
        {118, 208, 2, 1},  // right half of b: after it
        {500, 300, 4, 3},  // far right and below: after the last letter
        {0, 0, 0, 0},      // far left: the start
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(responder::closestPosition(c.x / k, c.y / k, nullptr, &p)) << c.x;
        EXPECT_EQ(p, c.closest) << c.x;
        ASSERT_TRUE(responder::characterRangeAtPoint(c.x / k, c.y / k, &r)) << c.x;
        EXPECT_EQ(r.start, c.letter) << c.x;
        EXPECT_EQ(r.end, c.letter + 1) << c.x;
    }
    // Within a range: its letters only; an empty range gives its start, a reversed none.
    const responder::Range within{2, 4};
    ASSERT_TRUE(responder::closestPosition(112 / k, 208 / k, &within, &p));
    // 112 lies over b, which is outside 2 to 4, so the nearest gap allowed is the left edge of c
    // at 2.
    EXPECT_EQ(p, 2);
    const responder::Range empty{3, 3}, reversed{3, 1};
    ASSERT_TRUE(responder::closestPosition(112 / k, 208 / k, &empty, &p));
    EXPECT_EQ(p, 3);
    EXPECT_FALSE(responder::closestPosition(112 / k, 208 / k, &reversed, &p));
    s3eTextInputEnd(nullptr);
    EXPECT_FALSE(responder::characterRangeAtPoint(112 / k, 208 / k, &r)) << "no session";
}

TEST_F(TextInputTest, ResponderTraitsFollowTheSessionProperties)
{
    using responder::KeyboardType;
    using responder::ReturnKey;
    struct Case {
        const char* name;
        s3eTextInputSessionProperties p;
        KeyboardType keyboard;
        responder::ContentType content;
        ReturnKey ret;
    };
    // Starts each case from the default properties and applies one change, so a row shows just the
    // settings that matter to it.
    auto with = [](auto change) {
        s3eTextInputSessionProperties p = props();
        change(p);
        return p;
    };
    // The raw row sets the same input type as the url row, yet it gets the ASCII keyboard and no
    // content type: a raw session ignores the type.
    const Case cases[] = {
        {"plain", props(), KeyboardType::Default, responder::ContentType::Unspecified, ReturnKey::Done},
        {"number", with([](auto& p) { p.inputType = 1; }), KeyboardType::NumberPad, responder::ContentType::Unspecified,
         ReturnKey::Done},
        {"secure number", with([](auto& p) { p.inputType = 1, p.secure = 1; }), KeyboardType::ASCIICapableNumberPad,
         responder::ContentType::Unspecified, ReturnKey::Done},
        {"url, go", with([](auto& p) { p.inputType = 4, p.returnKey = 2; }), KeyboardType::URL,
         responder::ContentType::URL, ReturnKey::Go},
        {"phone, search", with([](auto& p) { p.inputType = 5, p.returnKey = 5; }), KeyboardType::PhonePad,
         responder::ContentType::TelephoneNumber, ReturnKey::Search},
        {"mail, next", with([](auto& p) { p.inputType = 6, p.returnKey = 3; }), KeyboardType::EmailAddress,
         responder::ContentType::EmailAddress, ReturnKey::Next},
        {"ascii, multi-line", with([](auto& p) { p.asciiOnly = 1, p.multiLine = 1, p.returnKey = 4; }),
         KeyboardType::ASCIICapable, responder::ContentType::Unspecified, ReturnKey::Default},
        {"raw", with([](auto& p) { p.rawInput = 1, p.inputType = 4, p.returnKey = 4, p.autocorrection = 1; }),
         KeyboardType::ASCIICapable, responder::ContentType::Unspecified, ReturnKey::Default},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        begin("", 0, 0, c.p);
        const responder::Traits& t = responder::traits();
        EXPECT_EQ(t.keyboard, c.keyboard);
        EXPECT_EQ(t.content, c.content);
        EXPECT_EQ(t.returnKey, c.ret);
        EXPECT_EQ(t.secure, c.p.secure != 0);
        // Reads as an implication: autocorrection has to be off in a raw session even though that
        // row asks for it, and other rows pass whatever they have.
        EXPECT_FALSE(c.p.rawInput && t.autocorrection);
        s3eTextInputEnd(nullptr);
    }
    s3eTextInputSessionProperties p = props();
    p.autocapitalisation = 2;
    p.autocorrection = 1;
    p.smartPunctuation = 1;
    // Works from properties alone, with no session open. The two flags set above, for correction
    // and for smart punctuation, switch on the five traits checked here between them.
    const responder::Traits t = responder::traitsFor(p);
    EXPECT_EQ(t.autocapitalization, responder::Autocapitalization::Words);
    EXPECT_TRUE(t.autocorrection && t.spellChecking && t.smartQuotes && t.smartDashes && t.smartInsertDelete);
}

// Records what the session shows during each call of the input delegate.
class SystemSide : public responder::InputDelegate {
public:
    std::vector<std::string> seen;
    // Reads text and selection through the responder while the callback is running, so each entry
    // shows what the system would see if it asked at that moment.
    void look(const char* what)
    {
        const responder::Range sel = responder::selectedRange();
        seen.push_back(std::string(what) + " '" + responder::textInRange({0, responder::endOfDocument()}) + "' " +
                       std::to_string(sel.start) + "," + std::to_string(sel.end));
        // Editing calls made while it is told are ignored.
        responder::insertText("X", 1);
    }
    void selectionWillChange() override { look("selectionWill"); }
    void textWillChange() override { look("textWill"); }
    void selectionDidChange() override { look("selectionDid"); }
    void textDidChange() override { look("textDid"); }
};

TEST_F(TextInputTest, ResponderTellsTheInputDelegateOldThenNew)
{
    SystemSide system;
    // Set before the session opens and kept when one session ends and another begins, so the
    // second session below reports to it as well.
    responder::setInputDelegate(&system);
    begin("hello", 5, 5);
    // The field shortens the text itself.
    s3eTextInputNotifyChange(&field, "help", 4, 4);
    // Both "will" calls come before the change is visible and both "did" calls after it, selection
    // before text each time. Opening a session tells this delegate nothing, so the old selection
    // reads 0,0 and not the 5,5 the session began with; the next change shows 4,4 as old because
    // that was told here.
    EXPECT_EQ(system.seen, (std::vector<std::string>{"selectionWill 'hello' 0,0", "textWill 'hello' 0,0",
                                                     "selectionDid 'help' 4,4", "textDid 'help' 4,4"}));
    EXPECT_EQ(text(), "help");
    system.seen.clear();
    // A selection change only: no text calls, and the old selection is the one told before.
    s3eTextInputNotifyChange(&field, 1, 2);
    EXPECT_EQ(system.seen, (std::vector<std::string>{"selectionWill 'help' 4,4", "selectionDid 'help' 1,2"}));
    system.seen.clear();
    // An edit the maximum length refuses makes the system read the unchanged text again.
    s3eTextInputEnd(nullptr);
    begin("abc", 3, 3, props(false, 3));
    responder::insertText("d", 1);
    EXPECT_EQ(text(), "abc");
    // Guards the index below. A count of exactly four also shows that ending one session and
    // opening the next added no entries.
    ASSERT_EQ(system.seen.size(), 4u);
    EXPECT_EQ(system.seen[3], "textDid 'abc' 3,3");
    // The delegate is a local of this test, so the responder has to let go of it before it is
    // destroyed.
    responder::setInputDelegate(nullptr);
}

}  // namespace
