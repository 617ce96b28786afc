/* The system clipboard's text, for code above the platform layer (the debug UI). */
#ifndef S3E_CLIPBOARD_H
#define S3E_CLIPBOARD_H

#include "s3eTypes.h"

S3E_BEGIN_C_DECL

/* The clipboard's text as UTF-8, valid until the next call; "" when there is none. */
const char* s3eClipboardGetText(void);
/* S3E_RESULT_ERROR (with a trace line) when the text could not be put on the clipboard. */
s3eResult s3eClipboardSetText(const char* text);

S3E_END_C_DECL

#endif
