/* Keyboard module: key codes 1..220 with a state byte each (bit 1 down, 2 went down,
   4 went up), advanced once per frame. */
#ifndef S3E_KEYBOARD_H
#define S3E_KEYBOARD_H

#include "s3eTypes.h"

#define S3E_KEY_STATE_DOWN 1
#define S3E_KEY_STATE_PRESSED 2
#define S3E_KEY_STATE_RELEASED 4
#define S3E_KEY_COUNT 221

/* Key codes named by the engine. */
#define s3eKeyEsc 1
#define s3eKeyBack 126

/* Callback 0 of the keyboard (module 13): a key went down or up. */
#define S3E_KEYBOARD_KEY_EVENT 0

typedef struct s3eKeyboardEvent {
    int32 m_Key;
    int32 m_Pressed; /* 1 down, 0 up */
} s3eKeyboardEvent;

S3E_BEGIN_C_DECL
s3eResult s3eKeyboardInit(void);
void s3eKeyboardTerminate(void);
s3eResult s3eKeyboardUpdate(void);
void s3eKeyboardSetKeyState(int32 key, s3eBool down);
/* With sendReleases, keys held down get a release first; then all state is cleared. */
void s3eKeyboardClear(s3eBool sendReleases);
/* The frame state; s3eKeyboardGetKeyState the live state. */
int32 s3eKeyboardGetState(int32 key);
int32 s3eKeyboardGetKeyState(int32 key);
S3E_END_C_DECL

#endif
