/* The debug module: trace output (console and the trace file "iwtrace.txt"), assertion
   and error dialogs, and the debug settings of the platform configuration.
   The channel-level trace and assertion API is in IwDebug.h. */
#ifndef S3E_DEBUG_H
#define S3E_DEBUG_H

#include "IwDebug.h"
#include "s3eTypes.h"

/* Device id of the debug module in the callback registry and the module errors. */
#define S3E_DEBUG_DEVICE_ID 7

/* Debug module notifications (s3eDebugRegister). */
typedef enum s3eDebugCallback {
    /* System data: s3eDebugAssertInfo*. Set its result to anything but 3 to answer. */
    S3E_DEBUG_ASSERT = 0,
    S3E_DEBUG_CALLSTACK = 1,
    S3E_DEBUG_CALLBACK_MAX = 2
} s3eDebugCallback;

/* What a callback of S3E_DEBUG_ASSERT receives. */
typedef struct s3eDebugAssertInfo {
    const char* text;
    int32 result; /* preset to S3E_ERROR_SHOW_NOT_HANDLED */
} s3eDebugAssertInfo;

/* Dialog types: the buttons offered. */
typedef enum s3eMessageType {
    S3E_MESSAGE_CONTINUE = 0,
    S3E_MESSAGE_CONTINUE_STOP = 1,
    S3E_MESSAGE_CONTINUE_STOP_IGNORE = 2
} s3eMessageType;

/* Dialog answers. */
typedef enum s3eErrorShowResult {
    S3E_ERROR_SHOW_CONTINUE = 0,
    S3E_ERROR_SHOW_STOP = 1,
    S3E_ERROR_SHOW_IGNORE = 2,
    S3E_ERROR_SHOW_NOT_HANDLED = 3
} s3eErrorShowResult;

/* s3eDebugGetInt / s3eDebugSetInt properties. Fixed width: a caller may ask for a property
   this module does not answer, and gets a parameter error. */
typedef enum s3eDebugProperty : int32 {
    S3E_DEBUG_TRACE_ENABLED = 0,
    S3E_DEBUG_TRACE_TO_FILE = 1,
    S3E_DEBUG_ASSERT_ENABLED = 2,
    S3E_DEBUG_AVAILABLE = 3
} s3eDebugProperty;

/* Only printed in the dialog trace lines. */
typedef void (*s3eDebugErrorDisplayFunc)(const char* text);

/* Channel caches: buckets chosen by the address of the channel name, entries taken from a
   ring so the least recently created entry is the one forgotten. Links are slot + 1, so a
   zero-filled record is an empty cache. */
#define S3E_DEBUG_TRACE_BUCKETS 64
#define S3E_DEBUG_TRACE_SLOTS 128
#define S3E_DEBUG_ASSERT_BUCKETS 128
#define S3E_DEBUG_ASSERT_SLOTS 256
#define S3E_DEBUG_PATH_MAX 1024
#define S3E_DEBUG_ASSERT_TEXT_MAX 2048
#define S3E_DEBUG_SOLUTION_MAX 1024

typedef struct s3eDebugTraceEntry {
    const char* name;
    uint16 level;
    uint8 on;
    uint8 used;
    int16 next;
} s3eDebugTraceEntry;

typedef struct s3eDebugAssertEntry {
    const char* name;
    uint8 state; /* 0 off, 1 on (shown), 2 on but only traced */
    uint8 used;
    int16 next;
} s3eDebugAssertEntry;

/* The module record; zero-filled by s3eInitGlobals before the configuration is read. */
typedef struct s3eDebugGlobals {
    /* Settings. */
    s3eBool traceEnabled;   /* "SysTrace" */
    s3eBool traceToConsole; /* "SysTraceToConsole" */
    s3eBool assertEnabled;  /* "SysAssert" */
    int32 assertMode;       /* 0 show, 1 continue without asking, 2 stop without asking */
    int32 errorMode;        /* 0 show, 1 continue without showing, 2 end the process */
    s3eBool autoStopArmed;
    uint64 autoStopTime;
    s3eBool autoStopRefused; /* "SysQuitAfterTime" was not a number of milliseconds */
    char traceFilePath[S3E_DEBUG_PATH_MAX];
    void* traceFile; /* FILE* */

    /* 0 before the configuration was read; 1 read, "all" not looked up; 16 + all. */
    int32 dynamicTracingState;
    int16 traceBuckets[S3E_DEBUG_TRACE_BUCKETS];
    s3eDebugTraceEntry traceSlots[S3E_DEBUG_TRACE_SLOTS];
    uint32 traceNextSlot;
    int16 assertBuckets[S3E_DEBUG_ASSERT_BUCKETS];
    s3eDebugAssertEntry assertSlots[S3E_DEBUG_ASSERT_SLOTS];
    uint32 assertNextSlot;

    /* The assertion being prepared. */
    const char* assertChannel;
    uint32 assertUID;
    char assertMessage[S3E_DEBUG_ASSERT_TEXT_MAX];
    char assertSolution[S3E_DEBUG_SOLUTION_MAX];
    char assertText[S3E_DEBUG_ASSERT_TEXT_MAX];

    /* Registered functions. */
    IwAssertCallback assertCallback;
    IwAssertTextCallback assertTextCallback;
    IwErrorCallback errorCallback;
    s3eCallback callstackCallback;
    s3eDebugErrorDisplayFunc errorDisplayFunc;
} s3eDebugGlobals;

S3E_BEGIN_C_DECL

extern s3eDebugGlobals g_s3eDebugGlobals;

/* Life cycle. s3eDebugReadConfig(0) is the start-up read (before s3eDebugInit); any other
   flag re-reads only the assertion, error and autostop settings. */
s3eResult s3eDebugInit(void);
void s3eDebugReadConfig(int32 flag);
void s3eDebugTerminate(void);

/* Routes a finished line to the trace file and the console. */
void s3eDebugTraceLine(const char* text);
/* Formats at most 255 characters and calls s3eDebugTraceLine. */
void s3eDebugTraceLinef(const char* format, ...) __attribute__((format(printf, 1, 2)));
/* Always to the console (line feed added when missing); to the trace file when tracing. */
void s3eDebugOutputString(const char* text);
void s3eDebugOutputPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void s3eDebugTraceLinePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

/* Dialogs; the answer is an s3eErrorShowResult. */
s3eErrorShowResult s3eDebugErrorShow(s3eMessageType type, const char* text);
s3eErrorShowResult s3eDebugAssertShow(s3eMessageType type, const char* text);
/* The message box itself; 3 when it cannot be shown. */
s3eErrorShowResult s3eDebugDisplayError(s3eMessageType type, const char* text, s3eBool isAssertion);
const char* s3eDebugGetErrorTitle(s3eBool isAssertion);
s3eDebugErrorDisplayFunc s3eDebugSetErrorDisplayFunc(s3eDebugErrorDisplayFunc fn);

int32 s3eDebugGetInt(s3eDebugProperty property);
s3eResult s3eDebugSetInt(s3eDebugProperty property, int32 value);
/* Low 8 bits of the command-line option "db", 0 when absent. */
s3eBool s3eDebugIsDebuggerPresent(void);

void s3eDebugTraceFlush(void);
void s3eDebugTraceClearFile(void);

/* Force a trace channel on or off; reset lets the configuration decide again. */
void s3eDebugTraceChannelOverride(const char* channel, s3eBool on);
void s3eDebugTraceChannelOverrideReset(const char* channel);
void s3eDebugTraceChannelSwitch(const char* channel, s3eBool on);

int32 s3eDebugGetError(void);
const char* s3eDebugGetErrorString(void);

/* The autostop armed by "SysQuitAfterTime" / "AutoStop": the stop time in milliseconds of
   the platform clock (s3eTimerGetMs), 0 when not armed. The frame pump reads it and clears
   it once reached. */
uint64 s3eDebugGetAutoStopTime_internal(void);
void s3eDebugClearAutoStop_internal(void);
/* Whether the settings asked for an autostop that is no number of milliseconds: start-up
   then ends with status 1. */
s3eBool s3eDebugAutoStopRefused_internal(void);

/* A line for the person who started the program (a refused setting, a missing folder):
   traced on channel "NOTICE", and written on standard error when trace lines are not
   going to the console. */
void s3eDebugNotice_internal(const char* format, ...) __attribute__((format(printf, 1, 2)));
/* Start-up keeps its lines from before the module is up (at most 1,000) for the trace file,
   which takes them first when it opens: SDL_main starts keeping, s3eDebugInit stops and
   forgets what no file took. Either call forgets the lines kept so far. */
void s3eDebugKeepEarlyLines_internal(s3eBool keep);

/* Test hook: called with every finished line of s3eDebugTraceLine and
   s3eDebugOutputString (after file and console routing), on the calling thread.
   Null removes it. */
typedef void (*s3eDebugTraceHook_internal)(const char* line);
void s3eDebugSetTraceHook_internal(s3eDebugTraceHook_internal hook);

S3E_END_C_DECL

#endif
