/* Text-input sessions: one text field at a time connected to the system's text input
   (keyboard, input methods that compose text before committing it). The session keeps
   the reference copy of the text in an edit buffer with the selection and the
   composition (marked) range, applies typing and editing commands to it, and tells the
   field of every change through its delegate. Positions are byte offsets into UTF-8.
   The platform back end (s3eTextInputBackend*) connects the session to the window
   system. Main thread only. */
#ifndef S3E_TEXT_INPUT_H
#define S3E_TEXT_INPUT_H

#include "s3eTypes.h"

/* In surface pixels. */
typedef struct s3eTextInputRect {
    int32 x;
    int32 y;
    int32 width;
    int32 height;
} s3eTextInputRect;

/* Editing commands. */
typedef enum s3eTextInputShortcut {
    S3E_TEXT_INPUT_CARET_LEFT = 100,
    S3E_TEXT_INPUT_CARET_RIGHT = 101,
    S3E_TEXT_INPUT_CARET_WORD_START = 102,
    S3E_TEXT_INPUT_CARET_WORD_END = 103,
    S3E_TEXT_INPUT_CARET_UP = 104,
    S3E_TEXT_INPUT_CARET_DOWN = 105,
    S3E_TEXT_INPUT_CARET_LINE_START = 106,
    S3E_TEXT_INPUT_CARET_LINE_END = 107,
    S3E_TEXT_INPUT_CARET_TEXT_START = 108,
    S3E_TEXT_INPUT_CARET_TEXT_END = 109,
    S3E_TEXT_INPUT_DELETE_BACKWARD = 200,
    S3E_TEXT_INPUT_DELETE_FORWARD = 201,
    S3E_TEXT_INPUT_DELETE_WORD_BACKWARD = 202,
    S3E_TEXT_INPUT_DELETE_WORD_FORWARD = 203,
    S3E_TEXT_INPUT_CUT = 300,
    S3E_TEXT_INPUT_COPY = 301,
    S3E_TEXT_INPUT_PASTE = 302,
    S3E_TEXT_INPUT_RETURN = 303, /* Return in a single-line session */
    S3E_TEXT_INPUT_TAB = 306,
    S3E_TEXT_INPUT_SHIFT_TAB = 307,
    S3E_TEXT_INPUT_PAGE_UP = 400,
    S3E_TEXT_INPUT_PAGE_DOWN = 401,
    S3E_TEXT_INPUT_HOME = 402,
    S3E_TEXT_INPUT_END = 403,
    S3E_TEXT_INPUT_SELECT_ALL = 500,
    S3E_TEXT_INPUT_NEW_LINE = 600
} s3eTextInputShortcut;

/* Answers of onShortcut. */
#define S3E_TEXT_INPUT_SHORTCUT_HANDLED 0
#define S3E_TEXT_INPUT_SHORTCUT_DEFAULT 1
#define S3E_TEXT_INPUT_SHORTCUT_NOT_HANDLED 2

typedef struct s3eTextInputSessionProperties {
    int32 inputType; /* 1 number, 2 decimal, 3 numbers and punctuation, 4 URL, 5 phone,
                        6 e-mail; anything else plain text */
    int32 returnKey; /* 2 Go, 3 Next, 4 Send, 5 Search; anything else Done */
    s3eBool secure;
    s3eBool asciiOnly;
    s3eBool multiLine;        /* Return inserts a line feed instead of command 303 */
    int32 autocapitalisation; /* 1 sentences, 2 words, 3 all characters; else none */
    s3eBool autocorrection;
    s3eBool smartPunctuation;
    s3eBool rawInput; /* typed text goes to onRawInput; no buffer editing */
    int32 maxLength;  /* bytes; 0 unlimited */
    int32 rightToLeft;
} s3eTextInputSessionProperties;

#ifdef __cplusplus

union SDL_Event;

/* The interface a text field implements; every operation has a harmless default. */
class s3eTextInputDelegate {
public:
    virtual ~s3eTextInputDelegate() = default;
    virtual void onSessionStart() {}
    virtual void onBufferChange(const char* /*text*/, int32 /*selectionStart*/, int32 /*selectionEnd*/,
                                int32 /*compositionStart*/, int32 /*compositionEnd*/)
    {
    }
    virtual void onSelectionChange(int32 /*selectionStart*/, int32 /*selectionEnd*/, int32 /*compositionStart*/,
                                   int32 /*compositionEnd*/)
    {
    }
    /* Raw sessions only. */
    virtual void onRawInput(const char* /*text*/, int32 /*length*/) {}
    virtual s3eTextInputRect getInputScreenRect() { return s3eTextInputRect{0, 0, 0, 0}; }
    /* x and y -1 with size 0: no rectangle. */
    virtual s3eTextInputRect getCharacterScreenRect(int32 /*position*/) { return s3eTextInputRect{-1, -1, 0, 0}; }
    /* S3E_TEXT_INPUT_SHORTCUT_HANDLED, _DEFAULT (run the platform's default) or
       _NOT_HANDLED (the key goes on). */
    virtual int32 onShortcut(s3eTextInputShortcut) { return S3E_TEXT_INPUT_SHORTCUT_DEFAULT; }
    virtual void onSessionEnd() {}
};

namespace s3eTextInput {

/* The edited text: zero-terminated UTF-8 with letter (grapheme cluster), word and line
   navigation. Storage is either owned or handed in by the user of the buffer. */
struct s3eTextEditBuffer {
    static constexpr uint64 kUnlimited = ~(uint64)0;

    char* text = nullptr;
    uint64 length = 0;
    uint64 maxLength = kUnlimited;
    uint64 capacity = 0; /* bytes usable before the terminator */
    bool owned = false;

    /* Storage of 256 bytes when there is none; maximum unlimited. */
    void initialize();
    /* Empties the text; with release, frees owned storage. */
    void deinitialize(bool release);
    /* False when the storage could not grow. */
    bool ensureBufferCapacity(uint64 bytes);
    /* Replaces start..end with n bytes of text (null counts as empty); false when the
       result would not fit the maximum length or the storage. */
    bool replace(int64 start, int64 end, const char* newText, uint64 n);

    int64 cursorToNextLetter(int64 position) const;
    int64 cursorToPreviousLetter(int64 position) const;
    bool cursorAtLetterBoundary(int64 position) const;
    /* Moves by count letters; length + 1 or -1 when the text ends first. */
    int64 cursorAdvanceCodepoints(int64 position, int64 count) const;
    int64 cursorCountCodepointsBetween(int64 from, int64 to) const;
    int64 cursorAlignCodepointStart(int64 position) const;
    int64 cursorAlignCodepointEnd(int64 position) const;
    /* The code point starting (After) or ending (Before) at the position, 0 when none
       decodes; size gets its byte count. */
    int32 getCodepointAfter(int64 position, int32* size) const;
    int32 getCodepointBefore(int64 position, int32* size) const;
    int64 cursorToWordStart(int64 position) const;
    int64 cursorToWordEnd(int64 position) const;
    int64 cursorToLineStart(int64 position) const;
    int64 cursorToLineEnd(int64 position) const;
};

/* The one session. */
struct SessionData {
    s3eTextInputDelegate* delegate = nullptr;
    bool rawInput = false;
    bool multiLine = false;
    uint64 maxLength = 4294967295u;
    int32 rightToLeft = 0;
    bool inChange = false;
    s3eTextEditBuffer buffer;
    int32 selectionStart = 0;
    int32 selectionEnd = 0;
    int32 compositionStart = 0; /* empty when start is not below end */
    int32 compositionEnd = 0;
};

SessionData& session();

/* Vertical tab, form feed, CR LF, lone CR and U+0085 become line feeds, in place;
   length shrinks accordingly. True when anything changed. */
bool sanitizeLineEndings(char* text, uint64* length);
/* A key event whose text arrives through the system's text input. */
bool isKeyTypingEvent(const SDL_Event* event);

/* For back ends: replace start..end with text as the user's edit (maximum length
   applied, composition reset, caret after the text, onBufferChange); false when
   nothing changed. */
bool userEdit(int32 start, int32 end, const char* text, uint64 n);
/* Runs an editing command for the back end: the delegate first, then the default. */
bool runShortcut(s3eTextInputShortcut shortcut);
/* Hands the delegate's input rectangle to the back end. */
void sendInputRect();

}  // namespace s3eTextInput

/* Session interface. */
void s3eTextInputBegin(s3eTextInputDelegate* delegate, const char* text, int32 selectionStart, int32 selectionEnd,
                       s3eTextInputSessionProperties properties);
/* Null ends any session. True when a session ended. */
bool s3eTextInputEnd(s3eTextInputDelegate* delegate);
void s3eTextInputReopen(s3eTextInputDelegate* delegate);
void s3eTextInputNotifyChange(s3eTextInputDelegate* delegate, int32 selectionStart, int32 selectionEnd);
void s3eTextInputNotifyChange(s3eTextInputDelegate* delegate, const char* text, int32 selectionStart,
                              int32 selectionEnd);
/* Only from inside onBufferChange: replaces the change with the field's own text. */
void s3eTextInputInterceptBufferChange(s3eTextInputDelegate* delegate, const char* text, int32* selectionStart,
                                       int32* selectionEnd);
void s3eTextInputNotifyPositionChange(s3eTextInputDelegate* delegate);
bool s3eTextInputIsActive();
bool s3eTextInputPerformDefaultShortcutAction(s3eTextInputShortcut shortcut);

/* The back end of the platform. */
void s3eTextInputBackendBegin(const s3eTextInputSessionProperties& properties);
void s3eTextInputBackendEnd();
void s3eTextInputBackendReopen();
bool s3eTextInputBackendHandleSDLEvent(const SDL_Event* event);
void s3eTextInputBackendUpdateInputRect(s3eTextInputRect rect);
/* Called just before the session changes text or selection itself. */
void s3eTextInputBackendResetComposition();
void s3eTextInputBackendNotifyBufferOrSelectionChanged(bool textChanged);

#endif /* __cplusplus */

S3E_BEGIN_C_DECL
/* Called at the start of every event pump. */
void s3eTextInputBackendUpdate(void);
/* True when the text-input session takes the window-system event (an SDL_Event). */
s3eBool s3eTextInputHandleSDLEvent(const void* sdlEvent);
S3E_END_C_DECL

#endif
