/* Screen-insets module: the parts of the screen that the system covers (safe-area margins
   and the on-screen keyboard), in pixels. A desktop window has none, so every value is 0
   here. Main thread only. */
#ifndef S3E_SCREEN_INSETS_H
#define S3E_SCREEN_INSETS_H

#include "s3eTypes.h"

/* Three groups of left, top, right, bottom, in pixels. */
typedef struct s3eScreenInsetsCallbackData {
    uint32 marginLeft, marginTop, marginRight, marginBottom; /* safe-area margins */
    uint32 reservedLeft, reservedTop, reservedRight, reservedBottom;
    uint32 inputLeft, inputTop, inputRight, inputBottom; /* inputBottom: keyboard height */
} s3eScreenInsetsCallbackData;

S3E_BEGIN_C_DECL

/* A copy of the current record. */
s3eScreenInsetsCallbackData s3eScreenInsetsGet(void);
/* Registers callback 0 of module 30; on success calls fn at once, on the caller's thread,
   with the current record and the user data. */
s3eResult s3eScreenInsetsRegister(s3eCallback fn, void* userData);
s3eResult s3eScreenInsetsUnRegister(s3eCallback fn);
/* Queues the callback with a copy of the record. */
void s3eScreenInsetsInvokeCallback(void);
/* Starts the module once the window exists. */
void s3eScreenInsetsInitIOS(void);

S3E_END_C_DECL

#endif
