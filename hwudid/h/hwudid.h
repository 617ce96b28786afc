// The device identifier: a stable identifier of this installation, sent with the login data,
// the saved-files upload and analytics.
#ifndef HWUDID_H
#define HWUDID_H

#include "s3eTypes.h"

// Always true.
s3eBool hwudidAvailable();

// Copies the identifier with its terminating zero into the buffer when it is shorter than
// size; otherwise the buffer is left as it was. A null buffer does nothing; size is not
// changed.
void GetHWUDID(char* buffer, int& size);

// Nothing to do on this system: 0.
s3eResult hwudidInit_platform();
s3eResult hwudidTerminate_platform();

#endif
