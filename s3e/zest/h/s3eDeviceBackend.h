// What the device module asks of the operating system back end, and the back end's own
// queries.
#ifndef S3E_DEVICE_BACKEND_H
#define S3E_DEVICE_BACKEND_H

#include "s3eTypes.h"

S3E_BEGIN_C_DECL
s3eResult s3eDeviceInit_platform(void);
void s3eDeviceTerminate_platform(void);
void s3eDeviceReadConfig_platform(void);
void s3eDeviceTick_platform(void);
void s3eDeviceYield_platform(void);
void s3eDeviceWake_platform(void);
/* 1 once after the system asked the program to end (Ctrl+C, a termination signal); the
   pump then quits as it does for the window's close button. */
s3eBool s3eDeviceTakeTerminationRequest_platform(void);
/* A modal message box holds the main thread, so the pump cannot take a termination request:
   from 1 until 0, Ctrl+C and SIGTERM end the process at once (with the box's own helper
   process, if the windowing library makes one). Answers 0 (and changes nothing) when a
   termination request is already waiting, so the caller can skip the box. */
s3eBool s3eDeviceModalBox_platform(s3eBool up);
/* Properties the device module does not answer itself; an unknown or unsupported one sets
   the device's parameter error and gives -1 (or an empty text). */
int32 s3eDeviceGetInt_platform(int32 property);
const char* s3eDeviceGetString_platform(int32 property);
/* The reachability check behind device notifications 24 (online) and 25 (offline): a
   background thread that watches the local routing table and queues a notification when
   the state changes. Start answers 1 when it started a check, 0 when one runs already or
   it could not start; Stop ends the check and waits for its thread. */
int32 s3eDeviceNetworkCheckStart_platform(void);
void s3eDeviceNetworkCheckStop_platform(void);
/* Physical processor cores, 0 or less when unknown. */
long s3eDevicePhysicalCores_platform(void);

/* djb2 over the text's bytes as signed chars (start 5381, times 33 plus the byte), as an
   unsigned 32-bit value; 0 and 1 give 1. */
int32 s3eDeviceGetHash(const char* text);
/* The device model: a machine identifier ("iPhone7,2", "iPad5,3", "x86_64" ...) maps to a
   model number, first match wins; anything unknown is 12, a simulator or desktop 32. */
int32 s3eDeviceModelFromIdentifier_internal(const char* identifier);
/* Dots per inch of a known model (0 to 30 but 24), else -1: the screen decides. */
int32 s3eDeviceModelDensity_internal(int32 model);
/* The model of this machine. */
int32 s3eDeviceGetIOSModel(void);
/* The interface idiom (0 phone, 1 pad, 2 television); 0 when the system reports none,
   as a desktop does. */
int32 UI_USER_INTERFACE_IDIOM(void);
s3eBool s3eDeviceIsAnIPhone(void);
s3eBool s3eDeviceIsAnIPad(void);
s3eBool s3eDeviceIsAnAppleTV(void);
/* Pixels per point of the program's window; 2 when there is no window. */
double s3eIOSGetBackingScaleFactor(void);
/* Copies UTF-8 text into a buffer of `size` bytes: the whole text when it fits (true);
   otherwise its first size - 1 characters, or an empty text when even those do not fit
   (false). A size of 0 or less copies nothing and answers false. */
s3eBool s3eGetLimitedUTF8CString(const char* text, char* out, int32 size);
/* Ends the process with this status. */
void s3eDeviceExitLoader(int32 status);

/* Test hooks of the reachability check: the probe answers 1 online, 0 offline (null
   restores the routing-table probe), polled every intervalMs (0 restores the default). */
void s3eDeviceSetNetworkProbe_internal(int32 (*probe)(void), uint32 intervalMs);
/* Whether a reachability check is running. */
s3eBool s3eDeviceNetworkCheckRunning_internal(void);
/* The routing-table probe over the given files (the routing tables in /proc and the
   interface folder in /sys in normal use): 1 when a default route is up on an interface
   that is not down, else 0. */
int32 s3eDeviceNetworkProbeFiles_internal(const char* ipv4Routes, const char* ipv6Routes, const char* interfaces);
/* Test hook of the device queries: from now on the property answers this number and this
   text instead of the system's (a null text leaves the text query to the system), so a test
   can be a phone of another kind. Up to 8 properties; s3eDeviceClearQueryOverrides_internal
   gives every property back to the system. */
void s3eDeviceOverrideQuery_internal(int32 property, int32 value, const char* text);
void s3eDeviceClearQueryOverrides_internal(void);
S3E_END_C_DECL

#endif
