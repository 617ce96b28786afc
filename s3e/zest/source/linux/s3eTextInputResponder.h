// The desktop back end of text-input sessions: the window system's text input and input
// method (composition) events applied to the session's edit buffer. It plays the part of
// the invisible keyboard view of a touch device: it exists while a session shows the
// keyboard, takes committed and composed text, keeps the marked range and selection, and
// places the input method's candidate window at the caret.
#ifndef S3E_TEXT_INPUT_RESPONDER_H
#define S3E_TEXT_INPUT_RESPONDER_H

#include "s3eTextInput.h"

#include <string>

namespace s3eTextInputResponder {

// What the system's text input knows of the text is kept in step by telling its input
// delegate when the program changes the text itself. During the will-change calls the
// session shows the text, selection and marked range the delegate was last told; during the
// did-change calls it shows the new ones (read them through the queries below).
class InputDelegate {
public:
    virtual ~InputDelegate() = default;
    virtual void selectionWillChange() {}
    virtual void textWillChange() {}
    virtual void selectionDidChange() {}
    virtual void textDidChange() {}
};
// The input method's delegate (none by default: then nobody is told).
void setInputDelegate(InputDelegate* delegate);
// Tells the input delegate of a change (of the text, or of the selection only). Nothing
// while it is being told already or when there is none.
void notifyDelegate(bool textChanged);

// The traits the system keyboard is given for a session.
enum class Autocapitalization { Off, Sentences, Words, AllCharacters };
enum class ReturnKey { Default, Go, Next, Send, Search, Done };
enum class KeyboardType {
    Default,
    ASCIICapable,
    NumberPad,
    ASCIICapableNumberPad,
    DecimalPad,
    NumbersAndPunctuation,
    URL,
    PhonePad,
    EmailAddress
};
enum class ContentType { Unspecified, URL, TelephoneNumber, EmailAddress };
struct Traits {
    bool secure = false;
    Autocapitalization autocapitalization = Autocapitalization::Off;
    bool smartQuotes = false, smartDashes = false, smartInsertDelete = false;
    bool autocorrection = false, spellChecking = false;
    ReturnKey returnKey = ReturnKey::Default;
    KeyboardType keyboard = KeyboardType::Default;
    ContentType content = ContentType::Unspecified;
};
Traits traitsFor(const s3eTextInputSessionProperties& properties);
// The traits of the shown session.
const Traits& traits();

// ---- Positions and ranges as the system's text input asks for them (byte positions) ----

struct Range {
    int32 start = 0;
    int32 end = 0;
    bool empty() const { return start >= end; }
};
enum class Direction { Right, Left, Up, Down };

int32 beginningOfDocument();
int32 endOfDocument();
// The bytes between the ends, each clamped to the text.
std::string textInRange(Range range);
// Both clamped and ordered; none when either is missing.
bool textRange(const int32* from, const int32* to, Range* out);
// -1 ascending (a before b), 0 the same, 1 descending.
int32 comparePositions(int32 a, int32 b);
// Letters (code points) from one to the other, negative when the second comes first.
int32 offsetBetween(int32 from, int32 to);
// Moved by that many letters; none when the result lies outside the text.
bool positionFromPosition(int32 position, int32 offset, int32* out);
// Moved by offset bytes right or left (the reverse in a right-to-left session), clamped;
// up and down do not move it.
int32 positionInDirection(int32 position, Direction direction, int32 offset);
bool farthestPosition(Range range, Direction direction, int32* out);
bool characterRangeByExtending(int32 position, Direction direction, Range* out);
Range selectedRange();
// None when nothing is marked.
bool markedRange(Range* out);
bool isRightToLeft();
// The letter boundary nearest a point (window coordinates) within a range (null: the whole
// text), and the letter under a point.
bool closestPosition(float x, float y, const Range* within, int32* out);
bool characterRangeAtPoint(float x, float y, Range* out);

// Whether a session's text input is shown (between back-end begin and end).
bool isShown();
// Raw sessions hand typed text straight to the field.
bool isRaw();

// Committed text: replaces the marked range, else the selection. A single line feed in a
// single-line session is command 303 instead, a single tab command 306.
void insertText(const char* text, uint64 n);
// The marked range, else the selection, else the letter before the caret.
void deleteBackward();
// Composed text (null: none) with its selected part selStart..selEnd as byte offsets in
// it; replaces the marked range, else the selection, and becomes the new marked range.
void setMarkedText(const char* text, uint64 n, int32 selStart, int32 selEnd);
// The marked text stays as ordinary text.
void unmarkText();
// Replaces start..end (an input method's correction); the selection and the marked range
// move with the text.
void replaceRange(int32 start, int32 end, const char* text, uint64 n);
void setSelectedRange(int32 start, int32 end);

// The caret at a byte position, in window coordinates: one point wide, as high as the
// field's letter there. False without a session, a shown input or a letter rectangle.
bool caretRect(int32 position, float* x, float* y, float* width, float* height);

// Where the input method's window was last placed, in window coordinates.
s3eTextInputRect imeRect();

}  // namespace s3eTextInputResponder

#endif
