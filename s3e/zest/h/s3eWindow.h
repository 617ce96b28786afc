/* Window module: the one window of the program. */
#ifndef S3E_WINDOW_H
#define S3E_WINDOW_H

#include "s3eTypes.h"

struct SDL_Window;

S3E_BEGIN_C_DECL
void s3eWindowReadConfig(void);
/* Creates the window with the configured size on display 0; 0 success, 1 failure. */
s3eResult s3eCreateWindowDefault(void);
void s3eWindowDestroy(void);
struct SDL_Window* s3eWindowGetSDLWindow(void);
void s3eWindowUpdate(void);
void s3eWindowNotifyAboutSizeChange(void);
void s3eWindowNotifyAboutDisplayChange(void);
S3E_END_C_DECL

#endif
