/* The native view that the platform's own screens are presented over. */
#ifndef S3E_VIEW_CONTROLLER_H
#define S3E_VIEW_CONTROLLER_H

#include "s3eTypes.h"

S3E_BEGIN_C_DECL

/* On this system the program's window (an SDL_Window), or null while there is none.
   Nothing is kept: ask again each time. */
void* s3eGetUIViewController(void);

S3E_END_C_DECL

#endif
