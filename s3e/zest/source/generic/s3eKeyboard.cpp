// Keyboard module: one state byte per key code, advanced once per frame, with abstract
// game keys mapped onto real keys from the configuration.
#include "s3eKeyboard.h"

#include "IwDebug.h"
#include "s3eCallbacks.h"
#include "s3eConfig.h"
#include "s3eDevice.h"
#include "s3eDeviceBackend.h"
#include "s3eError.h"

#include <cstdio>
#include <cstring>

namespace {

// Highest code that s3eKeyboardSetKeyState accepts and that can get a name. It also bounds the
// index into the state arrays, so it has to stay below S3E_KEY_COUNT.
const int32 kMaxKey = 220;
// Both ends count, hence the + 1. The abstract codes must stay contiguous, because kAbstractKeys
// is indexed by code minus s3eKeyAbsFirst.
const int kAbstractCount = s3eKeyAbsLast - s3eKeyAbsFirst + 1;
// The abstract keys share these slots: one goes to the base entry of each, configured or
// defaulted, and one more to each numbered extra entry.
const int kMappingSlots = 16;

// One link from an abstract key to a real key. An abstract key may own several links, and a real
// key may serve several abstract keys. A slot with both fields 0 is free.
struct AbstractMapping {
    int32 abstractKey;
    // 0 when the configured name was not recognised; the slot is still taken then, because
    // abstractKey is set.
    int32 key;
};

struct KeyboardGlobals {
    // The frame's states may differ from the live ones (a key event came, or edge bits
    // wait to leave the frame's states): most frames see no key at all, and their update
    // then reads this flag alone.
    bool liveChanged;
    // Written as key events arrive. Edge bits gather here until s3eKeyboardUpdate has copied them
    // out, so a press and release between two updates are both kept.
    uint8 live[S3E_KEY_COUNT];
    // What s3eKeyboardGetState and s3eKeyboardAnyKey read. Apart from the two clear functions it
    // changes in s3eKeyboardUpdate alone, so readers see steady values between updates.
    uint8 frame[S3E_KEY_COUNT];
    // Filled from the front in order of abstract key, base entry first. firstMappedKey depends on
    // that order.
    AbstractMapping mappings[kMappingSlots];
};

KeyboardGlobals keyboardGlobals;

// The KEYBOARD bit is set after s3eKeyboardInit has succeeded, so during the init itself this
// still answers false.
bool keyboardStarted()
{
    return s3eDeviceIsInitialised(S3E_DEVICE_INIT_KEYBOARD) != 0;
}

void keyboardError(int32 code)
{
    s3eErrorSet_internal(S3E_DEVICE_ID_KEYBOARD, code, S3E_ERROR_PRI_NORMAL);
}

// Configuration keys of the abstract keys, and what they map to when absent. The name
// after "Key" is the abstract key's own name in traces.
struct AbstractKeyInfo {
    // The base name; readAbstractMappings appends 2, 3 and so on to it for additional keys.
    const char* icfName;
    int32 defaultKey;
};

// The order must follow the abstract key codes, since the row is found by subtracting
// s3eKeyAbsFirst. A row out of place would give a key the configuration name and default of
// another.
const AbstractKeyInfo kAbstractKeys[kAbstractCount] = {
    {"KeyAbsGameA", s3eKey1}, {"KeyAbsGameB", s3eKey2},   {"KeyAbsGameC", s3eKey3},   {"KeyAbsGameD", s3eKey4},
    {"KeyAbsUp", s3eKeyUp},   {"KeyAbsDown", s3eKeyDown}, {"KeyAbsLeft", s3eKeyLeft}, {"KeyAbsRight", s3eKeyRight},
    {"KeyAbsOk", s3eKeyOk},   {"KeyAbsASK", s3eKeyRSK},   {"KeyAbsBSK", s3eKeyLSK},
};

// Skips the three letters of "Key", so "KeyAbsUp" gives "AbsUp" and the traces print s3eKeyAbsUp.
// The code must be abstract: there is no range check before the table is indexed.
const char* abstractShortName(int32 abstractKey)
{
    return kAbstractKeys[abstractKey - s3eKeyAbsFirst].icfName + 3;
}

// Used in both directions: kKeyNames is searched by code, kMappingNames by name.
struct NamedKey {
    int32 key;
    const char* name;
};

// Names of the codes that no rule below builds.
const NamedKey kKeyNames[] = {
    {1, "Esc"},
    {2, "Tab"},
    {3, "Bspc"},
    {4, "CR"},
    {5, "Shift"},
    {6, "Ctrl"},
    {8, "Spc"},
    {9, "Left"},
    {10, "Up"},
    {11, "Right"},
    {12, "Down"},
    {69, "NPPlus"},
    {70, "NPMin"},
    {71, "NUMPCR"},
    {72, "RSK"},
    {73, "LSK"},
    {74, "LS"},
    {75, "RS"},
    {76, "#"},
    {77, "*"},
    {78, "Ok"},
    {79, "Clr"},
    {80, "VolUp"},
    {81, "VolDwn"},
    {82, "Cam"},
    {83, "Mic"},
    {84, "Fn"},
    {85, "Sym"},
    {86, "Accept"},
    {87, "End"},
    {88, "HomePage"},
    {99, "Alt"},
    {100, "R Ctrl"},
    {101, "R Alt"},
    {102, "R Shift"},
    {103, "Backtick"},
    {104, "Comma"},
    {105, "Period"},
    {106, "Slash"},
    {107, "Back Slash"},
    {108, ";"},
    {109, "'"},
    {110, "L Brkt"},
    {111, "R Brkt"},
    {112, "Equals"},
    {113, "Minus"},
    {114, "Caps Lock"},
    {115, "NP Period"},
    {116, "NP Slash"},
    {117, "Num Lock"},
    {118, "Insert"},
    {119, "Home"},
    {120, "Page Up"},
    {121, "Page Down"},
    {122, "End"},
    {123, "Delete"},
    {124, "Pause"},
    {125, "@"},
    {126, "Back"},
    {127, "Menu"},
    {128, "Search"},
    {131, "Print Screen"},
    {132, "Scroll Lock"},
    {211, "L Windows"},
    {212, "R Windows"},
    {213, "L \\"},
};

// Configuration names with a fixed code, tested in this order before the rule-built ones.
const NamedKey kMappingNames[] = {
    {1, "Esc"},          {2, "Tab"},          {3, "Backspace"}, {4, "Enter"},  {5, "Shift"},    {6, "Control"},
    {8, "Space"},        {9, "Left"},         {10, "Up"},       {11, "Right"}, {12, "Down"},    {69, "NumPadPlus"},
    {70, "NumPadMinus"}, {71, "NumPadEnter"}, {72, "RSK"},      {73, "LSK"},   {74, "LS"},      {75, "RS"},
    {76, "Hash"},        {77, "Star"},        {78, "Ok"},       {79, "CLR"},   {80, "VolUp"},   {81, "VolDown"},
    {82, "Camera"},      {83, "Mic"},         {84, "Fn"},       {85, "Sym"},   {86, "Accept"},  {87, "End"},
    {88, "HomePage"},    {119, "Home"},       {126, "Back"},    {127, "Menu"}, {128, "Search"}, {125, "At"},
};

// The name tables down to kButtonNames are indexed by the distance from the first code of a run,
// so their order has to match the order of the codes.
const char* const kDigitNames[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
const char* const kLetterNames[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
const char* const kFunctionNames[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
const char* const kNumPadNames[] = {"NP0", "NP1", "NP2", "NP3", "NP4", "NP5", "NP6", "NP7", "NP8", "NP9"};
const char* const kButtonNames[] = {"BT1", "BT2", "BT3", "BT4", "BT5", "BT6", "BT7", "BT8"};

// Stands for a code out of range or without a name, so the naming functions need not return null.
const char* kNoName = "###";

// The rule-built names, or null.
const char* ruleName(int32 key)
{
    if (key >= s3eKey0 && key <= s3eKey9)
        return kDigitNames[key - s3eKey0];
    if (key >= s3eKeyA && key <= s3eKeyZ)
        return kLetterNames[key - s3eKeyA];
    if (key >= s3eKeyF1 && key <= s3eKeyF10)
        return kFunctionNames[key - s3eKeyF1];
    // Tested apart from F1 to F10, so the two runs need not be adjacent. Index 10 holds "F11";
    // s3eKeyF12 has to be the code right after s3eKeyF11 to reach index 11.
    if (key == s3eKeyF11 || key == s3eKeyF12)
        return kFunctionNames[10 + key - s3eKeyF11];
    if (key >= s3eKeyNumPad0 && key <= s3eKeyNumPad9)
        return kNumPadNames[key - s3eKeyNumPad0];
    if (key >= s3eKeyButton1 && key <= s3eKeyButton8)
        return kButtonNames[key - s3eKeyButton1];
    return nullptr;
}

// Linear search that stops at the first match. Null tells s3eKeyName to fall back to kNoName.
const char* fixedName(int32 key)
{
    for (const NamedKey& n : kKeyNames)
        if (n.key == key)
            return n.name;
    return nullptr;
}

// The first slot wins, which is the one made from the base entry. The result is 0 both when no
// slot belongs to the key and when that first slot holds an unrecognised name.
int32 firstMappedKey(int32 abstractKey)
{
    for (const AbstractMapping& m : keyboardGlobals.mappings)
        if (m.abstractKey == abstractKey)
            return m.key;
    return 0;
}

// The display name of a key that is not abstract.
const char* displayName(int32 key)
{
    if (key < 0 || key > kMaxKey)
        return kNoName;
    if (const char* r = ruleName(key))
        return r;
    return s3eKeyName(key);
}

// Takes the first free slot. When none is left the assertion reports it and the mapping is
// dropped, leaving the earlier ones in force.
void addMapping(int32 abstractKey, int32 key)
{
    S3E_TRACE("KEYBOARD_VERBOSE", "Mapping abstract key s3eKey%s to %s ", abstractShortName(abstractKey),
              displayName(key));
    for (AbstractMapping& m : keyboardGlobals.mappings) {
        // Both fields are tested because a link to key 0 is stored too, and its slot must not be
        // taken for a free one.
        if (m.abstractKey == 0 && m.key == 0) {
            m.abstractKey = abstractKey;
            m.key = key;
            return;
        }
    }
    S3E_ASSERT("S3E", false, "Out of abstract key mapping space, key mappings ignored");
}

// Rebuilds the table from nothing. Each abstract key gets its base entry or its default, followed
// by the numbered extra entries. An entry that is present but not recognised gives 0 and does not
// bring the default back.
void readAbstractMappings()
{
    std::memset(keyboardGlobals.mappings, 0, sizeof keyboardGlobals.mappings);
    char value[S3E_CONFIG_STRING_MAX];
    char key[64];
    for (int32 abs = s3eKeyAbsFirst; abs <= s3eKeyAbsLast; ++abs) {
        const AbstractKeyInfo& info = kAbstractKeys[abs - s3eKeyAbsFirst];
        int32 mapped = info.defaultKey;
        if (s3eConfigGetString("s3e", info.icfName, value) == S3E_RESULT_SUCCESS) {
            mapped = s3eKeyboardCodeFromKeyMappingName(value);
            if (mapped == 0)
                S3E_TRACE("KEYBOARD", "No abstract key mapping for %s", info.icfName);
        }
        addMapping(abs, mapped);
        // Numbering starts at 2 and ends at the first absent entry: with KeyAbsUp2 and KeyAbsUp4
        // configured but no KeyAbsUp3, KeyAbsUp4 is not read.
        for (int n = 2;; ++n) {
            std::snprintf(key, sizeof key, "%s%d", info.icfName, n);
            if (s3eConfigGetString("s3e", key, value) != S3E_RESULT_SUCCESS)
                break;
            addMapping(abs, s3eKeyboardCodeFromKeyMappingName(value));
        }
    }
}

// Used for real and abstract codes alike; a listener tells them apart by the code in the event.
void queueKeyEvent(int32 key, bool down)
{
    s3eKeyboardEvent event = {key, down ? 1 : 0};
    s3eCallbacksEnqueue(S3E_DEVICE_ID_KEYBOARD, S3E_KEYBOARD_KEY_EVENT, &event, sizeof event, nullptr, S3E_FALSE,
                        nullptr, nullptr);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "1".."9" or "01".."09" (two-digit form when wide) as 1..9; 0 otherwise.
int smallNumber(const char* digits, bool wide, int highest)
{
    int v;
    // The wide form wants a leading zero: "07" gives 7, while "17" gives 0 and so counts as no
    // match.
    if (wide) {
        if (digits[0] != '0' || !isDigit(digits[1]))
            return 0;
        v = digits[1] - '0';
    } else {
        if (!isDigit(digits[0]))
            return 0;
        v = digits[0] - '0';
    }
    // The digit 0 fails as well, so a caller can treat 0 as "not a number of this kind". With
    // highest 8, "9" gives 0.
    return v >= 1 && v <= highest ? v : 0;
}

}  // namespace

extern "C" {

// Clears the states and reads the mappings. The configuration is asked here and not again, so a
// later change to it has no effect until the next init.
s3eResult s3eKeyboardInit(void)
{
    s3eInitGlobals(S3E_MODULE_KEYBOARD, &keyboardGlobals, sizeof keyboardGlobals);
    // s3eInitGlobals returns without clearing when the module's bit is already set; this makes the
    // start state zero in that case too.
    std::memset(&keyboardGlobals, 0, sizeof keyboardGlobals);
    readAbstractMappings();
    return S3E_RESULT_SUCCESS;
}

void s3eKeyboardTerminate(void)
{
    s3eFreeGlobals(S3E_MODULE_KEYBOARD, &keyboardGlobals, sizeof keyboardGlobals);
}

// Publishes the live states for the coming frame and then strips their edge bits. For a press, the
// first update gives DOWN and PRESSED, the second gives DOWN alone, and later ones return early
// until another key event comes.
s3eResult s3eKeyboardUpdate(void)
{
    if (!keyboardStarted())
        return S3E_RESULT_ERROR;
    // Runs before the flag is tested, so key events delivered during the tick already count for
    // this frame.
    s3eDeviceTick_platform();
    if (!keyboardGlobals.liveChanged)
        return S3E_RESULT_SUCCESS;
    // The copy must come before the loop below; the other way round the frame would never show an
    // edge.
    std::memcpy(keyboardGlobals.frame, keyboardGlobals.live, sizeof keyboardGlobals.frame);
    // The edge bits last one frame: cleared ones leave the frame's states at the next update.
    bool edges = false;
    for (uint8& s : keyboardGlobals.live) {
        edges |= (s & ~S3E_KEY_STATE_DOWN) != 0;
        s &= S3E_KEY_STATE_DOWN;
    }
    // Stays set for one more update if edges were removed just now, because the frame still holds
    // them and needs a fresh copy.
    keyboardGlobals.liveChanged = edges;
    return S3E_RESULT_SUCCESS;
}

// Entry point for key changes. It filters repeats, updates the live state, and queues an event for
// the real key and for the abstract keys linked to it. The events do not wait for
// s3eKeyboardUpdate, so a callback can know of a key before s3eKeyboardGetState does.
void s3eKeyboardSetKeyState(int32 key, s3eBool down)
{
    if (!keyboardStarted())
        return;
    // 0 is refused because it means "no key" in the mappings and in the result of
    // s3eKeyboardAnyKey. The check also guards the array index below.
    if (key < 1 || key > kMaxKey) {
        S3E_TRACE("KEYBOARD", "warning: got key event (%d) out of range [%d-%d]", key, 1, kMaxKey);
        return;
    }
    const char* name = displayName(key);
    S3E_TRACE("KEYBOARD_VERBOSE", "Key Event: key #%d, %s %s", key, name, down ? "down" : "up");
    uint8& s = keyboardGlobals.live[key];
    if (down) {
        // A repeated down while the key is held sets no new PRESSED bit and queues no event.
        if (s & S3E_KEY_STATE_DOWN) {
            S3E_TRACE("KEYBOARD_VERBOSE", "Got multiple down event for key %s", name);
            return;
        }
        s |= S3E_KEY_STATE_DOWN | S3E_KEY_STATE_PRESSED;
        keyboardGlobals.liveChanged = true;
    } else {
        // A release without a press happens, for example, when the states were cleared while the
        // key was held. It is ignored, so the listeners get no second release.
        if (!(s & S3E_KEY_STATE_DOWN)) {
            S3E_TRACE("KEYBOARD_VERBOSE", "Got lone up event for key %s", name);
            return;
        }
        // PRESSED is left alone: a tap within one frame ends as PRESSED and RELEASED without DOWN,
        // and the reader still learns of it.
        s = (uint8)((s & ~S3E_KEY_STATE_DOWN) | S3E_KEY_STATE_RELEASED);
        keyboardGlobals.liveChanged = true;
        // The volume changes on release, and once per press, since repeats and lone releases have
        // returned by now.
        if (key == s3eKeyVolDown)
            s3eDeviceVolumeChange(0);
        else if (key == s3eKeyVolUp)
            s3eDeviceVolumeChange(1);
    }
    queueKeyEvent(key, down);
    // An abstract key's event always follows its real key's.
    for (const AbstractMapping& m : keyboardGlobals.mappings) {
        if (m.key != key || m.abstractKey == 0)
            continue;
        S3E_TRACE("KEYBOARD_VERBOSE", "Mapping key #%d(%s) to abstract key s3eKey%s", key, name,
                  abstractShortName(m.abstractKey));
        queueKeyEvent(m.abstractKey, down);
    }
}

// Forgets what is held, and on request queues releases for the real keys below the abstract range
// that the current frame shows as down. No abstract releases are queued here. A key still held
// physically reads as up until its next down event.
void s3eKeyboardClear(s3eBool sendReleases)
{
    if (!keyboardStarted()) {
        keyboardError(S3E_ERROR_UNINITIALISED);
        return;
    }
    if (sendReleases)
        for (int32 key = 0; key < s3eKeyAbsFirst; ++key)
            if (keyboardGlobals.frame[key] & S3E_KEY_STATE_DOWN)
                queueKeyEvent(key, false);
    // Has to follow the loop above, which finds the held keys in the frame's states. Both arrays
    // are cleared, or the next update could bring old states back.
    std::memset(keyboardGlobals.live, 0, sizeof keyboardGlobals.live);
    std::memset(keyboardGlobals.frame, 0, sizeof keyboardGlobals.frame);
}

// Clears the states as s3eKeyboardClear does, but queues nothing.
void s3eKeyboardClearState(void)
{
    if (!keyboardStarted()) {
        keyboardError(S3E_ERROR_UNINITIALISED);
        return;
    }
    std::memset(keyboardGlobals.live, 0, sizeof keyboardGlobals.live);
    std::memset(keyboardGlobals.frame, 0, sizeof keyboardGlobals.frame);
}

// State of a key in the current frame. An abstract key has no state of its own here; it is put
// together from its linked keys.
int32 s3eKeyboardGetState(int32 key)
{
    if (!keyboardStarted()) {
        keyboardError(S3E_ERROR_UNINITIALISED);
        return 0;
    }
    if (key < 0 || key >= S3E_KEY_COUNT) {
        keyboardError(S3E_ERROR_PARAM);
        return 0;
    }
    if (s3eKeyboardIsAbstractKey(key)) {
        int32 state = 0;
        // The states are joined with OR: if one linked key is held while another was just
        // released, the result has DOWN and RELEASED together. Links to key 0 add nothing.
        for (const AbstractMapping& m : keyboardGlobals.mappings)
            if (m.abstractKey == key && m.key > 0 && m.key < S3E_KEY_COUNT)
                state |= keyboardGlobals.frame[m.key];
        return state;
    }
    return keyboardGlobals.frame[key];
}

// Reads the live state, which may be ahead of the frame. Abstract codes are not resolved through
// the mappings, unlike in s3eKeyboardGetState.
int32 s3eKeyboardGetKeyState(int32 key)
{
    if (!keyboardStarted()) {
        keyboardError(S3E_ERROR_UNINITIALISED);
        return 0;
    }
    if (key < 0 || key >= S3E_KEY_COUNT) {
        keyboardError(S3E_ERROR_PARAM);
        return 0;
    }
    return keyboardGlobals.live[key];
}

// Returns the lowest code below the abstract range that was pressed in this frame, so with several
// presses the others go unmentioned. A key that is merely held does not count. 0 means no press.
int32 s3eKeyboardAnyKey(void)
{
    if (!keyboardStarted()) {
        keyboardError(S3E_ERROR_UNINITIALISED);
        return 0;
    }
    for (int32 key = 0; key < s3eKeyAbsFirst; ++key)
        if (keyboardGlobals.frame[key] & S3E_KEY_STATE_PRESSED)
            return key;
    return 0;
}

// An abstract key is shown under the name of its first linked key. No buffer size is passed: the
// caller must have room for the longest name, "Print Screen", which takes 13 bytes with its
// terminator.
s3eResult s3eKeyboardGetDisplayName(char* buffer, int32 key, s3eBool terminate)
{
    if (!buffer)
        return S3E_RESULT_ERROR;
    const char* name;
    if (s3eKeyboardIsAbstractKey(key)) {
        const int32 mapped = firstMappedKey(key);
        if (mapped == 0) {
            S3E_ASSERT("S3E", false, "failed to find mapping for abstract key: %d", key);
            return S3E_RESULT_ERROR;
        }
        name = displayName(mapped);
    } else {
        name = displayName(key);
    }
    const size_t n = std::strlen(name);
    std::memcpy(buffer, name, n);
    // Without terminate the caller gets the bare characters and no length, which suits writing
    // into the middle of an existing text.
    if (terminate)
        buffer[n] = '\0';
    return S3E_RESULT_SUCCESS;
}

// Rule-built names go first, then the table, then "###". The result is never null and points to
// constant text, so it must not be freed or written to.
const char* s3eKeyName(int32 key)
{
    if (key < 0 || key > kMaxKey)
        return kNoName;
    if (const char* r = ruleName(key))
        return r;
    const char* f = fixedName(key);
    return f ? f : kNoName;
}

// Gives the unshifted character of a key, with letters in lower case, or -1 if it has none. The
// third letter key gives 'c', and Enter gives 10, a line feed.
int32 s3eKeyToChar(int32 key)
{
    int32 c = -1;
    if (key >= s3eKey0 && key <= s3eKey9)
        c = '0' + (key - s3eKey0);
    else if (key >= s3eKeyA && key <= s3eKeyZ)
        c = 'a' + (key - s3eKeyA);
    else {
        switch (key) {
        case s3eKeyTab:
            c = 9;
            break;
        case s3eKeyBackspace:
            c = 8;
            break;
        case s3eKeyEnter:
            c = 10;
            break;
        case s3eKeySpace:
            c = ' ';
            break;
        case s3eKeyHash:
            c = '#';
            break;
        case s3eKeyStar:
            c = '*';
            break;
        case s3eKeyBacktick:
            c = '`';
            break;
        case s3eKeyComma:
            c = ',';
            break;
        case s3eKeyPeriod:
            c = '.';
            break;
        case s3eKeySlash:
            c = '/';
            break;
        case s3eKeyBackSlash:
            c = '\\';
            break;
        case s3eKeySemicolon:
            c = ';';
            break;
        case s3eKeyApostrophe:
            c = '\'';
            break;
        case s3eKeyLeftBracket:
            c = '[';
            break;
        case s3eKeyRightBracket:
            c = ']';
            break;
        case s3eKeyEquals:
            c = '=';
            break;
        case s3eKeyMinus:
            c = '-';
            break;
        case s3eKeyAt:
            c = '@';
            break;
        default:
            break;
        }
    }
    if (c < 0) {
        // The cursor keys lie between these two codes. They give -1 like other keys without a
        // character, but without the trace.
        if (key < s3eKeyLeft || key > s3eKeyDown)
            S3E_TRACE("KEYBOARD", "s3eKeyToChar - unknown key %d", key);
        return -1;
    }
    S3E_TRACE("KEYBOARD_VERBOSE", "s3eKeyToChar %d -> %c", key, (char)c);
    return c;
}

// Turns a configuration name into a key code, 0 for none. The fixed names go first, then the
// numbered forms, then single characters. Matching is case-sensitive except for single letters,
// where "a" and "A" give the same key.
int32 s3eKeyboardCodeFromKeyMappingName(const char* name)
{
    if (!name || !*name)
        return 0;
    // "End" is found here as 87, so the code 122, which has the same display name, cannot be
    // reached by that name.
    for (const NamedKey& n : kMappingNames)
        if (std::strcmp(n.name, name) == 0)
            return n.key;
    const size_t len = std::strlen(name);
    if (name[0] == 'F' && (len == 2 || len == 3)) {
        // "F10", "F11" and "F12" are taken here. "F1" and "F01" go to smallNumber, while "F13"
        // fits neither and ends as unknown.
        if (len == 3 && name[1] == '1' && name[2] >= '0' && name[2] <= '2')
            return name[2] == '0' ? s3eKeyF10 : s3eKeyF11 + (name[2] - '1');
        if (const int v = smallNumber(name + 1, len == 3, 9))
            return s3eKeyF1 + v - 1;
    }
    if (std::strncmp(name, "NumPad", 6) == 0 && (len == 7 || len == 8)) {
        // Digit 0 is valid here, unlike with function keys and buttons, so smallNumber is not
        // used. "NumPad5" and "NumPad05" name the same key.
        if (len == 7 && isDigit(name[6]))
            return s3eKeyNumPad0 + (name[6] - '0');
        if (len == 8 && name[6] == '0' && isDigit(name[7]))
            return s3eKeyNumPad0 + (name[7] - '0');
    }
    if (std::strncmp(name, "Button", 6) == 0 && (len == 7 || len == 8)) {
        // Accepts "Button1" to "Button8" and "Button01" to "Button08"; a 0 or 9 falls through to
        // the unknown name below.
        if (const int v = smallNumber(name + 6, len == 8, 8))
            return s3eKeyButton1 + v - 1;
    }
    if (len == 1) {
        const char c = name[0];
        if (isDigit(c))
            return s3eKey0 + (c - '0');
        if (c >= 'a' && c <= 'z')
            return s3eKeyA + (c - 'a');
        if (c >= 'A' && c <= 'Z')
            return s3eKeyA + (c - 'A');
    }
    if (std::strcmp(name, "Alt") == 0)
        return s3eKeyLeftAlt;
    if (std::strcmp(name, "Period") == 0)
        return s3eKeyPeriod;
    if (std::strcmp(name, "Comma") == 0)
        return s3eKeyComma;
    if (std::strcmp(name, "Minus") == 0)
        return s3eKeyMinus;
    S3E_ASSERT("S3E", false, "Unknown key name %s", name);
    return 0;
}

const char* s3eKeyboardGetIcfNameForAbsKey(int32 abstractKey)
{
    if (!s3eKeyboardIsAbstractKey(abstractKey)) {
        S3E_ASSERT_EXPR("S3E_INTERNAL", s3eKeyboardIsAbstractKey(abstractKey));
        return "";
    }
    return kAbstractKeys[abstractKey - s3eKeyAbsFirst].icfName;
}

// For an abstract key with several links this gives the first one; 0 means not abstract or no
// usable first link.
int32 s3eKeyboardGetAbstractGameKeyMapping(int32 abstractKey)
{
    if (!s3eKeyboardIsAbstractKey(abstractKey))
        return 0;
    return firstMappedKey(abstractKey);
}

s3eBool s3eKeyboardIsAbstractKey(int32 key)
{
    return key >= s3eKeyAbsFirst && key <= s3eKeyAbsLast ? S3E_TRUE : S3E_FALSE;
}

// Valid codes are 1 to 124 without s3eKeyReserved, and s3eKeyAbsFirst up to 220, abstract codes
// included. s3eKeyboardSetKeyState does not ask here; it checks just its own limits.
s3eBool s3eKeyboardIsValidKey(int32 key)
{
    if (key >= 1 && key <= 124)
        return key != s3eKeyReserved ? S3E_TRUE : S3E_FALSE;
    return key >= s3eKeyAbsFirst && key <= kMaxKey ? S3E_TRUE : S3E_FALSE;
}

s3eBool s3eKeyboardIsKeySupported(int32)
{
    return S3E_TRUE;
}

// Translates digit characters alone: '7' gives s3eKey0 + 7. Other native codes give 0, "no key".
int32 s3eKeyboardNativeKeyTos3eKey(int32 nativeKey)
{
    if (nativeKey >= '0' && nativeKey <= '9')
        return s3eKey0 + (nativeKey - '0');
    return 0;
}

int32 s3eKeyboardGetError(void)
{
    return s3eErrorGet(S3E_DEVICE_ID_KEYBOARD);
}

const char* s3eKeyboardGetErrorString(void)
{
    return s3eErrorGetString(S3E_DEVICE_ID_KEYBOARD);
}

}  // extern "C"
