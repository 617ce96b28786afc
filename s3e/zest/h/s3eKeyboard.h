/* Keyboard module: key codes 1..220 with a state byte each (bit 1 down, 2 went down,
   4 went up), advanced once per frame; abstract game keys mapped from the platform
   configuration; key names and characters; key events through the callback registry
   (module 13, callback 0). Text typing does not come through here: see s3eTextInput.h. */
#ifndef S3E_KEYBOARD_H
#define S3E_KEYBOARD_H

#include "s3eTypes.h"

#define S3E_KEY_STATE_DOWN 1
#define S3E_KEY_STATE_PRESSED 2
#define S3E_KEY_STATE_RELEASED 4
#define S3E_KEY_COUNT 221

/* Callback 0 of the keyboard (module 13): a key went down or up. */
#define S3E_KEYBOARD_KEY_EVENT 0

typedef enum s3eKey {
    s3eKeyFirst = 1,
    s3eKeyEsc = 1,
    s3eKeyTab = 2,
    s3eKeyBackspace = 3,
    s3eKeyEnter = 4,
    s3eKeyShift = 5,
    s3eKeyControl = 6,
    s3eKeyReserved = 7, /* not a key */
    s3eKeySpace = 8,
    s3eKeyLeft = 9,
    s3eKeyUp = 10,
    s3eKeyRight = 11,
    s3eKeyDown = 12,
    s3eKey0 = 13,
    s3eKey1,
    s3eKey2,
    s3eKey3,
    s3eKey4,
    s3eKey5,
    s3eKey6,
    s3eKey7,
    s3eKey8,
    s3eKey9,
    s3eKeyA = 23,
    s3eKeyB,
    s3eKeyC,
    s3eKeyD,
    s3eKeyE,
    s3eKeyF,
    s3eKeyG,
    s3eKeyH,
    s3eKeyI,
    s3eKeyJ,
    s3eKeyK,
    s3eKeyL,
    s3eKeyM,
    s3eKeyN,
    s3eKeyO,
    s3eKeyP,
    s3eKeyQ,
    s3eKeyR,
    s3eKeyS,
    s3eKeyT,
    s3eKeyU,
    s3eKeyV,
    s3eKeyW,
    s3eKeyX,
    s3eKeyY,
    s3eKeyZ,
    s3eKeyF1 = 49,
    s3eKeyF2,
    s3eKeyF3,
    s3eKeyF4,
    s3eKeyF5,
    s3eKeyF6,
    s3eKeyF7,
    s3eKeyF8,
    s3eKeyF9,
    s3eKeyF10,
    s3eKeyNumPad0 = 59,
    s3eKeyNumPad1,
    s3eKeyNumPad2,
    s3eKeyNumPad3,
    s3eKeyNumPad4,
    s3eKeyNumPad5,
    s3eKeyNumPad6,
    s3eKeyNumPad7,
    s3eKeyNumPad8,
    s3eKeyNumPad9,
    s3eKeyNumPadPlus = 69,
    s3eKeyNumPadMinus = 70,
    s3eKeyNumPadEnter = 71,
    s3eKeyRSK = 72,
    s3eKeyLSK = 73,
    s3eKeyLS = 74,
    s3eKeyRS = 75,
    s3eKeyHash = 76,
    s3eKeyStar = 77,
    s3eKeyOk = 78,
    s3eKeyCLR = 79,
    s3eKeyVolUp = 80,
    s3eKeyVolDown = 81,
    s3eKeyCamera = 82,
    s3eKeyMic = 83,
    s3eKeyFn = 84,
    s3eKeySym = 85,
    s3eKeyAccept = 86,
    s3eKeyEnd = 87,
    s3eKeyHomePage = 88,
    s3eKeyButton1 = 89,
    s3eKeyButton2,
    s3eKeyButton3,
    s3eKeyButton4,
    s3eKeyButton5,
    s3eKeyButton6,
    s3eKeyButton7,
    s3eKeyButton8,
    s3eKeyF11 = 97,
    s3eKeyF12 = 98,
    s3eKeyLeftAlt = 99,
    s3eKeyRightControl = 100,
    s3eKeyRightAlt = 101,
    s3eKeyRightShift = 102,
    s3eKeyBacktick = 103,
    s3eKeyComma = 104,
    s3eKeyPeriod = 105,
    s3eKeySlash = 106,
    s3eKeyBackSlash = 107,
    s3eKeySemicolon = 108,
    s3eKeyApostrophe = 109,
    s3eKeyLeftBracket = 110,
    s3eKeyRightBracket = 111,
    s3eKeyEquals = 112,
    s3eKeyMinus = 113,
    s3eKeyCapsLock = 114,
    s3eKeyNumPadPeriod = 115,
    s3eKeyNumPadSlash = 116,
    s3eKeyNumLock = 117,
    s3eKeyInsert = 118,
    s3eKeyHome = 119,
    s3eKeyPageUp = 120,
    s3eKeyPageDown = 121,
    s3eKeyKbEnd = 122,
    s3eKeyDelete = 123,
    s3eKeyPause = 124,
    s3eKeyAt = 125,
    s3eKeyBack = 126,
    s3eKeyMenu = 127,
    s3eKeySearch = 128,
    s3eKeyPrintScreen = 131,
    s3eKeyScrollLock = 132,
    s3eKeyAbsGameA = 200,
    s3eKeyAbsGameB = 201,
    s3eKeyAbsGameC = 202,
    s3eKeyAbsGameD = 203,
    s3eKeyAbsUp = 204,
    s3eKeyAbsDown = 205,
    s3eKeyAbsLeft = 206,
    s3eKeyAbsRight = 207,
    s3eKeyAbsOk = 208,
    s3eKeyAbsASK = 209,
    s3eKeyAbsBSK = 210,
    s3eKeyAbsFirst = 200,
    s3eKeyAbsLast = 210,
    s3eKeyLeftWindows = 211,
    s3eKeyRightWindows = 212,
    s3eKeyLeftCommand = 219,
    s3eKeyRightCommand = 220,
    s3eKeyCount = 221
} s3eKey;

typedef struct s3eKeyboardEvent {
    int32 m_Key;
    int32 m_Pressed; /* 1 down, 0 up */
} s3eKeyboardEvent;

S3E_BEGIN_C_DECL
/* Clears the state and reads the abstract key mappings of section "s3e". */
s3eResult s3eKeyboardInit(void);
void s3eKeyboardTerminate(void);
/* The frame step: the live state becomes the frame state. 1 when not started. */
s3eResult s3eKeyboardUpdate(void);
/* Input from the frame pump: queues the key's event and the events of the abstract keys
   mapped to it. A second down or a lone up changes nothing and queues nothing. */
void s3eKeyboardSetKeyState(int32 key, s3eBool down);
/* With sendReleases, keys held down get a release first; then all state is cleared. */
void s3eKeyboardClear(s3eBool sendReleases);
void s3eKeyboardClearState(void);
/* The frame state (for an abstract key, the OR over its mapped keys);
   s3eKeyboardGetKeyState the live state. */
int32 s3eKeyboardGetState(int32 key);
int32 s3eKeyboardGetKeyState(int32 key);
/* The lowest key 0..199 pressed in this frame, else 0. */
int32 s3eKeyboardAnyKey(void);

/* Registration (module 13, callback 0) is declared in s3eCallbacks.h:
   s3eKeyboardRegister / s3eKeyboardUnRegister. */

/* Names. The display name is written to buffer (room for 16 bytes is enough); the
   terminating zero only with terminate. Result 1 for an abstract key without a mapping. */
s3eResult s3eKeyboardGetDisplayName(char* buffer, int32 key, s3eBool terminate);
const char* s3eKeyName(int32 key);
/* The typed character of a key, -1 when it has none. */
int32 s3eKeyToChar(int32 key);
/* A key from its configuration name ("Enter", "F01", "NumPad7", "x"); 0 when unknown. */
int32 s3eKeyboardCodeFromKeyMappingName(const char* name);
const char* s3eKeyboardGetIcfNameForAbsKey(int32 abstractKey);
int32 s3eKeyboardGetAbstractGameKeyMapping(int32 abstractKey);
s3eBool s3eKeyboardIsAbstractKey(int32 key);
s3eBool s3eKeyboardIsValidKey(int32 key);
s3eBool s3eKeyboardIsKeySupported(int32 key);
int32 s3eKeyboardNativeKeyTos3eKey(int32 nativeKey);
int32 s3eKeyboardGetError(void);
const char* s3eKeyboardGetErrorString(void);
S3E_END_C_DECL

#endif
