/* The notification, analytics and crash-report glue: push token, local notifications and
   the notifications that arrive or are opened, analytics events and consent, the icon
   badge, and crash-report context. Results come back as callbacks of device 31 on the main
   thread.

   On this system the glue is local: there is no push service (the token stays unknown),
   local notifications wait in the program's own queue and fire while it runs (delivered
   to the program while it is in front; shown on the desktop, or traced, while it is in
   the background), and analytics and crash data are appended to files in the documents
   folder ("analytics.log", "crashlog.txt"); nothing goes over the network. */
#ifndef S3E_FIREBASE_H
#define S3E_FIREBASE_H

#include "s3eTypes.h"

typedef struct s3eFirebaseLocalNotification {
    const char* m_Title;    /* may be null: empty */
    const char* m_Body;     /* may be null: empty */
    const char* m_Reserved; /* not read */
    const char* m_Metadata; /* may be null; the notification's "tev" entry */
    uint64 m_FireTimeUTC;   /* ms since 1970 */
} s3eFirebaseLocalNotification;

typedef enum s3eFirebaseCallback {
    S3E_FIREBASE_CALLBACK_TOKEN_CHANGED = 0,
    S3E_FIREBASE_CALLBACK_NOTIFICATION_RECEIVED = 1, /* data: the metadata text and its NUL */
    S3E_FIREBASE_CALLBACK_NOTIFICATION_LAUNCH = 2,   /* data: the metadata text (maybe empty) */
    S3E_FIREBASE_CALLBACK_MAX = 3
} s3eFirebaseCallback;

/* Bytes of the push-token buffer (4096 of UTF-8 and a NUL). */
#define S3E_FIREBASE_TOKEN_SIZE 4097

S3E_BEGIN_C_DECL

void s3eFirebaseInit(void);
/* The push token, or null while none is known. */
const char* s3eFirebaseGetToken(void);
s3eResult s3eFirebaseTokenChangeRegister(s3eCallback fn, void* userData);
s3eResult s3eFirebaseTokenChangeUnRegister(s3eCallback fn);
s3eResult s3eFirebaseNotificationReceivedRegister(s3eCallback fn, void* userData);
s3eResult s3eFirebaseNotificationReceivedUnRegister(s3eCallback fn);
s3eResult s3eFirebaseNotificationLaunchRegister(s3eCallback fn, void* userData);
s3eResult s3eFirebaseNotificationLaunchUnRegister(s3eCallback fn);
/* The metadata of the notification the user last opened: 1 when there is one. A length of
   0 or less asks only for the size. */
s3eBool s3eFirebaseGetLaunchNotificationMetadata(char* metadata, int32* length);
void s3eFirebaseAskNotificationPermission(void);
/* The notification's number; its identifier is the number in lower-case hexadecimal. */
uint64 s3eFirebaseScheduleLocalNotification(s3eFirebaseLocalNotification notification);
/* 1 while the notification is pending. */
s3eBool s3eFirebaseGetLocalNotificationInfo(uint64 id, uint64* fireTimeUTC, char* metadata, int32* length);
void s3eFirebaseCancelLocalNotification(uint64 id);
void s3eFirebaseCancelAllLocalNotifications(void);
/* params: key, value, key, value ...; a trailing odd text is ignored. */
void s3eFirebaseLogAnalyticEvent(const char* name, const char** params, int32 count);
void s3eFirebaseSetBadgeNumber(int32 number);
void s3eFirebaseSetCrashUser(const char* user);
void s3eFirebaseSetCustomCrashKey(const char* key, const char* value);
/* A context line for crash reports. */
void s3eFirebaseLogCrashContextMessage(const char* message);
/* Records a non-fatal error (domain "tev." and the given one, code 42). */
void s3eFirebaseLogNonFatalError(const char* domain, const char* message);
void s3eAdAnalyticsConsent(s3eBool consent);

/* ---- Inside the glue ---- */

/* Queue the three notifications (the data is copied). */
void s3eFirebaseNotifyNewToken(void);
void s3eFirebaseNotifyNotificationArrived(const char* text, int32 length);
void s3eFirebaseNotifyLaunchThroughNotification(const char* text, int32 length);
/* What the notification centre and the messaging service tell the glue: a notification
   shown while the program is in front, one the user opened (or dismissed), a new token. */
void s3eFirebaseWillPresentNotification_internal(uint64 id);
void s3eFirebaseDidReceiveNotificationResponse_internal(uint64 id, const char* metadata, s3eBool dismissed);
void s3eFirebaseDidReceiveRegistrationToken_internal(const char* token);
/* The badge last set. */
int32 s3eFirebaseGetBadgeNumber_internal(void);
/* Test hooks: forget everything (as a new process would start), and replace the desktop's
   notifier (0: shown; null restores it). */
void s3eFirebaseReset_internal(void);
void s3eFirebaseSetDesktopNotifier_internal(int (*notify)(const char* title, const char* body));

S3E_END_C_DECL

#endif
