/* Start-up hooks and the layers above's way to the notification/analytics glue and the
   review prompt. */
#ifndef S3E_SERVICES_H
#define S3E_SERVICES_H

#include "s3eFirebase.h"
#include "s3eInAppReview.h"

#endif
