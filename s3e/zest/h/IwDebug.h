/* Trace channels and assertions.

   Channels are switched by keys of section "trace" (trace) and "Assert" (assertions) of
   the platform configuration. The channel caches compare channel names by the address of
   the name string, not by its text, so every call site must hand over the same string
   each time: the macros below keep one static string per site.

   One-line use:
     S3E_TRACE("DEVICE", "Initialising %s", name);
     S3E_ASSERT("S3E", ptr != NULL, "no buffer for %s", name);
     S3E_ASSERT_UID("S3E", 28, ok, "Error parsing line {%s", line);
     S3E_ASSERT_EXPR("CORE", q <= num_p);        (no message: the expression says it)
   or, in the older form with a bare channel name and a parenthesised argument list:
     IwTrace(DEVICE, ("Initialising %s", name));
     IwAssertMsg(CORE, q <= num_p, ("bad count %u", q));
     IwAssert(CORE, q <= num_p);
   An assertion reports when the expression is false (the expression is evaluated once)
   and the code then goes on; answering Ignore silences that site for the rest of the run. */
#ifndef IW_DEBUG_H
#define IW_DEBUG_H

#include <stdarg.h>

#include "s3eTypes.h"

/* Assertion callback: answer 3 (not handled) to let the default display run. */
typedef int (*IwAssertCallback)(const char* channel, const char* expr, const char* file, int line, const char* text);
/* Assertion text callback: called when a message is set, with the end of the message text
   and the room left there (bytes including the NUL); may append to it. */
typedef void (*IwAssertTextCallback)(char* end, int room);
/* Error callback: the formatted text and the module's writable copy of it (2,048 bytes);
   answer 3 (not handled) to let the error dialog run. */
typedef int (*IwErrorCallback)(const char* text, char* buffer);

S3E_BEGIN_C_DECL

/* Trace. */
s3eBool IwDebugTraceIsChannelOn(const char* channel, int level);
/* Whether a trace line would reach anything now: the trace file, the console or a hook. The
   trace sites ask it first, so a line nobody takes is never formatted. */
s3eBool IwDebugTraceHasOutput(void);
void IwDebugTraceSetTraceChannel(const char* channel);
void IwDebugTraceLinePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void IwDebugTraceLineVPrintf(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
/* Empties both channel caches and makes tracing configuration-driven. */
void IwDebugClearConfigCache(void);
void IwDebugTraceChannelOverride(const char* channel, s3eBool on);
void IwDebugTraceChannelOverrideReset(const char* channel);
void IwDebugTraceChannelSwitch(const char* channel, s3eBool on);
void IwDebugTraceDisable(s3eBool disable);

/* Assertions. */
s3eBool IwDebugAssertIsChannelOn(const char* channel);
void IwDebugAssertSetUID(uint32 uid);
void IwDebugAssertSetMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void IwDebugAssertSetSolution(const char* format, ...) __attribute__((format(printf, 1, 2)));
/* 0 continue, 1 stop requested, 2 ignore this site from now on. */
int IwDebugAssertShow(const char* expr, const char* file, int line, int mayIgnore);

/* Registrations; each returns the previous function. */
IwAssertCallback IwAssertRegisterCallback(IwAssertCallback fn);
IwAssertTextCallback IwAssertRegisterTextCallback(IwAssertTextCallback fn);
IwErrorCallback IwDebugErrorRegisterCallback(IwErrorCallback fn);
s3eCallback _IwDebugSetAssertCallbackCallstack(s3eCallback fn);

/* Error dialog; an empty format gives the text "Error". */
int IwDebugErrorShow(const char* format, ...) __attribute__((format(printf, 1, 2)));

S3E_END_C_DECL

/* ---- One-line trace and assertion sites ---- */

/* Trace a line on a channel given as a string literal. */
#define S3E_TRACE(channelLiteral, ...)                                                \
    do {                                                                              \
        static const char iwTraceChannel_[] = channelLiteral;                         \
        if (IwDebugTraceHasOutput() && IwDebugTraceIsChannelOn(iwTraceChannel_, 1)) { \
            IwDebugTraceSetTraceChannel(iwTraceChannel_);                             \
            IwDebugTraceLinePrintf(__VA_ARGS__);                                      \
        }                                                                             \
    } while (0)

/* The assertion site: uid 0 means none; setMessage is a statement run before the show.
   The expression text is taken by the outer macros so it reads as written. */
#define IW_ASSERT_SITE_(channelLiteral, uid, expr, exprText, setMessage)           \
    do {                                                                           \
        if (!(expr)) {                                                             \
            static const char iwAssertChannel_[] = channelLiteral;                 \
            static s3eBool iwAssertIgnored_ = 0;                                   \
            if (IwDebugAssertIsChannelOn(iwAssertChannel_) && !iwAssertIgnored_) { \
                IwDebugAssertSetUID(uid);                                          \
                setMessage;                                                        \
                if (IwDebugAssertShow(exprText, __FILE__, __LINE__, 1) == 2)       \
                    iwAssertIgnored_ = 1;                                          \
                IwDebugAssertSetUID(0);                                            \
            }                                                                      \
        }                                                                          \
    } while (0)

#define S3E_ASSERT(channelLiteral, expr, ...) \
    IW_ASSERT_SITE_(channelLiteral, 0, expr, #expr, IwDebugAssertSetMessage(__VA_ARGS__))
#define S3E_ASSERT_UID(channelLiteral, uid, expr, ...) \
    IW_ASSERT_SITE_(channelLiteral, uid, expr, #expr, IwDebugAssertSetMessage(__VA_ARGS__))
#define S3E_ASSERT_EXPR(channelLiteral, expr) IW_ASSERT_SITE_(channelLiteral, 0, expr, #expr, (void)0)

/* Older form: bare channel name, parenthesised printf arguments. */
#define IwTrace(channel, args)                                                        \
    do {                                                                              \
        static const char iwTraceChannel_[] = #channel;                               \
        if (IwDebugTraceHasOutput() && IwDebugTraceIsChannelOn(iwTraceChannel_, 1)) { \
            IwDebugTraceSetTraceChannel(iwTraceChannel_);                             \
            IwDebugTraceLinePrintf args;                                              \
        }                                                                             \
    } while (0)
#define IwAssertMsg(channel, expr, args) IW_ASSERT_SITE_(#channel, 0, expr, #expr, IwDebugAssertSetMessage args)
#define IwAssert(channel, expr) IW_ASSERT_SITE_(#channel, 0, expr, #expr, (void)0)

#endif
