#include "s3eClipboard.h"

#include "IwDebug.h"

#include <SDL.h>

#include <string>

namespace {

// What the last s3eClipboardGetText handed out.
std::string g_clipboardText;

}  // namespace

const char* s3eClipboardGetText(void)
{
    g_clipboardText.clear();
    if (SDL_HasClipboardText()) {
        if (char* text = SDL_GetClipboardText()) {
            g_clipboardText = text;
            SDL_free(text);
        }
    }
    return g_clipboardText.c_str();
}

s3eResult s3eClipboardSetText(const char* text)
{
    if (SDL_SetClipboardText(text ? text : "") != 0) {
        S3E_TRACE("CLIPBOARD", "Setting the clipboard failed: %s", SDL_GetError());
        return S3E_RESULT_ERROR;
    }
    return S3E_RESULT_SUCCESS;
}
