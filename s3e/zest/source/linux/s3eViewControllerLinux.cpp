// The view the platform's own screens are shown over: on Linux, the program's window.
#include "s3eViewController.h"

#include "s3eWindow.h"

extern "C" void* s3eGetUIViewController(void)
{
    return s3eWindowGetSDLWindow();
}
