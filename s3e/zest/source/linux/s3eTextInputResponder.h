// The desktop back end of text-input sessions: the window system's text input and input
// method (composition) events applied to the session's edit buffer. It plays the part of
// the invisible keyboard view of a touch device: it exists while a session shows the
// keyboard, takes committed and composed text, keeps the marked range and selection, and
// places the input method's candidate window at the caret.
#ifndef S3E_TEXT_INPUT_RESPONDER_H
#define S3E_TEXT_INPUT_RESPONDER_H

#include "s3eTextInput.h"

namespace s3eTextInputResponder {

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
