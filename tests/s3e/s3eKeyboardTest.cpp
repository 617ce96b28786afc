// Keyboard: window-system key events through the frame pump into key states and key
// events, abstract game keys from the configuration, and key names.
#include "PlatformFixture.h"
#include "TraceCapture.h"

#include "IwDebug.h"
#include "s3eAudio.h"
#include "s3eCallbacks.h"
#include "s3eConfig.h"
#include "s3eDebug.h"
#include "s3eDevice.h"
#include "s3eError.h"
#include "s3eKeyboard.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using KeyEvents = std::vector<std::pair<int, int>>;

// Built on first use and kept for the whole run, so SetUp has to clear it between tests.
KeyEvents& events()
{
    static KeyEvents e;
    return e;
}

// Stores key and pressed flag in order of arrival, which lets the tests check the sequence of
// events as well as their number.
int32 onKey(void* data, void*)
{
    const auto* e = static_cast<s3eKeyboardEvent*>(data);
    events().emplace_back(e->m_Key, e->m_Pressed);
    return 0;
}

std::vector<std::string>& keyboardAssertions()
{
    static std::vector<std::string> a;
    return a;
}
// Keeps the channel and the message of each assertion.
int recordKeyboardAssert(const char* channel, const char*, const char*, int, const char* text)
{
    std::string message = text ? text : "";
    // The assertion text carries more than the message, so everything up to and including the nine
    // characters of the marker is cut. Text without the marker is kept whole.
    const size_t at = message.find("Message: ");
    if (at != std::string::npos)
        message = message.substr(at + 9);
    // Trailing newlines go so that tests can compare whole strings, such as "S3E|Unknown key name
    // F13".
    while (!message.empty() && message.back() == '\n')
        message.pop_back();
    keyboardAssertions().push_back(std::string(channel) + "|" + message);
    return 0;
}

class KeyboardTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        PlatformFixture::SetUp();
        events().clear();
        keyboardAssertions().clear();
        // Installed after the platform is up, so assertions during bring-up are not recorded, and
        // the former handler is kept for TearDown to put back.
        previousAssert = IwAssertRegisterCallback(recordKeyboardAssert);
        ASSERT_EQ(s3eKeyboardRegister(S3E_KEYBOARD_KEY_EVENT, onKey, nullptr), S3E_RESULT_SUCCESS);
    }
    void TearDown() override
    {
        IwAssertRegisterCallback(previousAssert);
        PlatformFixture::TearDown();
    }

    // Puts a key event into SDL's queue, which copies it; the keyboard sees nothing before pump().
    // Only the scan code is filled in, not the key symbol, so the translation has to work from the
    // scan code.
    static void key(SDL_Scancode scan, bool down, bool repeat = false)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = scan;
        e.key.repeat = repeat ? 1 : 0;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    // Moves the fake clock on and yields once, which takes the queued SDL events into the live key
    // states and delivers the key callbacks. It does not advance the frame states; that takes a
    // separate s3eKeyboardUpdate.
    static void pump()
    {
        FakeClock::advanceMs(20);
        s3eDeviceYield(0);
    }
    // Hands over the events so far and empties the list, so each comparison covers only what
    // happened since the previous take().
    static KeyEvents take()
    {
        KeyEvents e = events();
        events().clear();
        return e;
    }
    // Restarts the module so that it reads the abstract key settings again.
    static void restart()
    {
        // The callback registered in SetUp outlasts the restart: AbstractKeysFollowEveryMappedKey
        // still receives its events afterwards.
        s3eKeyboardTerminate();
        ASSERT_EQ(s3eKeyboardInit(), S3E_RESULT_SUCCESS);
    }
    // Changes only the setting. The abstract key table is filled when the module starts, so
    // restart() has to follow before a new mapping counts.
    static void set(const char* key, const char* value) { s3eConfigSetString("s3e", key, value, S3E_TRUE); }

    IwAssertCallback previousAssert = nullptr;
};

// A state is a set of bits: 1 for down, 2 for pressed in this frame, 4 for released in this frame.
// A key held over several frames therefore reads 3, then 1, then 4 in the frame of its release,
// then 0.
TEST_F(KeyboardTest, KeyStatesAdvanceOncePerFrame)
{
    key(SDL_SCANCODE_A, true);
    pump();
    EXPECT_EQ(s3eKeyboardGetKeyState(s3eKeyA), 3) << "the live state sees the press at once";
    EXPECT_EQ(s3eKeyboardGetState(s3eKeyA), 0) << "the frame state only after the update";
    s3eKeyboardUpdate();
    EXPECT_EQ(s3eKeyboardGetState(s3eKeyA), 3);
    // The update copies the live state to the frame state and then drops the live pressed bit,
    // turning 3 into 1. Without that the key would look newly pressed in each frame.
    EXPECT_EQ(s3eKeyboardGetKeyState(s3eKeyA), 1);
    EXPECT_EQ(s3eKeyboardAnyKey(), s3eKeyA);
    s3eKeyboardUpdate();
    EXPECT_EQ(s3eKeyboardGetState(s3eKeyA), 1);
    // s3eKeyboardAnyKey reports a key only in the frame of its press; a key that is merely held
    // gives 0.
    EXPECT_EQ(s3eKeyboardAnyKey(), 0);
    key(SDL_SCANCODE_A, false);
    pump();
    s3eKeyboardUpdate();
    EXPECT_EQ(s3eKeyboardGetState(s3eKeyA), 4);
    s3eKeyboardUpdate();
    EXPECT_EQ(s3eKeyboardGetState(s3eKeyA), 0);
    EXPECT_EQ(take(), (KeyEvents{{s3eKeyA, 1}, {s3eKeyA, 0}}));

    // Pressed and released between two updates: 6, then 0.
    key(SDL_SCANCODE_SPACE, true);
    key(SDL_SCANCODE_SPACE, false);
    pump();
    s3eKeyboardUpdate();
    // 6 is pressed and released (2|4) without the down bit. A tap shorter than a frame is still
    // visible, but code that looks only at the down bit misses it.
    EXPECT_EQ(s3eKeyboardGetState(s3eKeySpace), 6);
    s3eKeyboardUpdate();
    EXPECT_EQ(s3eKeyboardGetState(s3eKeySpace), 0);

    // Frames without key events keep a held key held, and the next press after them shows.
    key(SDL_SCANCODE_B, true);
    pump();
    for (int frame = 0; frame < 3; ++frame)
        s3eKeyboardUpdate();
    EXPECT_EQ(s3eKeyboardGetState(s3eKeyB), 1);
    EXPECT_EQ(s3eKeyboardGetKeyState(s3eKeyB), 1);
    // One pump carries a press of one key and a release of another; each key has to change by
    // itself, A to 3 and B to 4.
    key(SDL_SCANCODE_A, true);
    key(SDL_SCANCODE_B, false);
    pump();
    s3eKeyboardUpdate();
    EXPECT_EQ(s3eKeyboardGetState(s3eKeyA), 3);
    EXPECT_EQ(s3eKeyboardGetState(s3eKeyB), 4);
    s3eKeyboardUpdate();
    s3eKeyboardUpdate();
    EXPECT_EQ(s3eKeyboardGetState(s3eKeyA), 1);
    EXPECT_EQ(s3eKeyboardGetState(s3eKeyB), 0);
}

TEST_F(KeyboardTest, AutoRepeatAndLoneReleasesQueueNothing)
{
    TraceCapture trace;
    s3eDebugTraceChannelOverride("KEYBOARD_VERBOSE", S3E_TRUE);
    // Of these six events only the first press and the first release count. The repeats, the
    // second release and the release of B, which was never down, leave traces but queue nothing.
    // Right is also mapped to an abstract key, so the two that count make four events.
    key(SDL_SCANCODE_RIGHT, true);
    key(SDL_SCANCODE_RIGHT, true, true);
    key(SDL_SCANCODE_RIGHT, true, true);
    key(SDL_SCANCODE_RIGHT, false);
    key(SDL_SCANCODE_RIGHT, false);
    key(SDL_SCANCODE_B, false);
    pump();
    EXPECT_EQ(take(), (KeyEvents{{s3eKeyRight, 1}, {s3eKeyAbsRight, 1}, {s3eKeyRight, 0}, {s3eKeyAbsRight, 0}}));
    EXPECT_TRUE(trace.contains("Key Event: key #11, Right down"));
    EXPECT_TRUE(trace.contains("Got multiple down event for key Right"));
    EXPECT_TRUE(trace.contains("Got lone up event for key B"));
    // The channel override reaches beyond this test, so it is taken back before the test ends.
    s3eDebugTraceChannelOverrideReset("KEYBOARD_VERBOSE");
}

TEST_F(KeyboardTest, TheFunctionKeysAlsoPressTheSoftKeys)
{
    // One function key sets off a chain of three events, always in the order physical key, soft
    // key, abstract key: F1 presses LSK, and LSK is what BSK is mapped to. The release runs
    // through the same chain. F3 is not released, so it adds presses only.
    key(SDL_SCANCODE_F1, true);
    key(SDL_SCANCODE_F1, false);
    key(SDL_SCANCODE_F3, true);
    pump();
    // F3's RSK is mapped to the abstract key ASK by default.
    EXPECT_EQ(take(), (KeyEvents{{s3eKeyF1, 1},
                                 {s3eKeyLSK, 1},
                                 {s3eKeyAbsBSK, 1},
                                 {s3eKeyF1, 0},
                                 {s3eKeyLSK, 0},
                                 {s3eKeyAbsBSK, 0},
                                 {s3eKeyF3, 1},
                                 {s3eKeyRSK, 1},
                                 {s3eKeyAbsASK, 1}}));
}

TEST_F(KeyboardTest, AbstractKeysFollowEveryMappedKey)
{
    set("KeyAbsOk", "Enter");
    set("KeyAbsOk2", "Space");
    restart();
    // With two keys mapped, the query returns only the first one, Enter. Space still works the
    // key, as the events below show.
    EXPECT_EQ(s3eKeyboardGetAbstractGameKeyMapping(s3eKeyAbsOk), s3eKeyEnter);
    key(SDL_SCANCODE_RETURN, true);
    pump();
    s3eKeyboardUpdate();
    EXPECT_EQ(take(), (KeyEvents{{s3eKeyEnter, 1}, {s3eKeyAbsOk, 1}}));
    EXPECT_EQ(s3eKeyboardGetState(s3eKeyAbsOk), 3);
    // Space goes down before Enter comes up, so the abstract key is held without a gap. In that
    // frame it reads 7, which means that the released bit alone does not prove the key is up; the
    // down bit has to be checked too.
    key(SDL_SCANCODE_SPACE, true);
    key(SDL_SCANCODE_RETURN, false);
    pump();
    s3eKeyboardUpdate();
    EXPECT_TRUE(s3eKeyboardGetState(s3eKeyAbsOk) & S3E_KEY_STATE_DOWN) << "Space still holds it";
    EXPECT_EQ(s3eKeyboardGetState(s3eKeyAbsOk), 7) << "the OR of Space (3) and Enter (4)";
    key(SDL_SCANCODE_SPACE, false);
    pump();
    s3eKeyboardUpdate();
    EXPECT_EQ(s3eKeyboardGetState(s3eKeyAbsOk), 4);

    char name[32] = {};
    // An abstract key has no name of its own here: it shows the name of its first mapped key, so
    // AbsOk reads as Enter does, "CR".
    EXPECT_EQ(s3eKeyboardGetDisplayName(name, s3eKeyAbsOk, S3E_TRUE), S3E_RESULT_SUCCESS);
    EXPECT_STREQ(name, "CR");
}

TEST_F(KeyboardTest, DefaultAbstractMappings)
{
    const std::pair<int, int> defaults[] = {
        {s3eKeyAbsGameA, s3eKey1},   {s3eKeyAbsGameB, s3eKey2},     {s3eKeyAbsGameC, s3eKey3},
        {s3eKeyAbsGameD, s3eKey4},   {s3eKeyAbsUp, s3eKeyUp},       {s3eKeyAbsDown, s3eKeyDown},
        {s3eKeyAbsLeft, s3eKeyLeft}, {s3eKeyAbsRight, s3eKeyRight}, {s3eKeyAbsOk, s3eKeyOk},
        {s3eKeyAbsASK, s3eKeyRSK},   {s3eKeyAbsBSK, s3eKeyLSK},
    };
    for (const auto& [abs, mapped] : defaults)
        EXPECT_EQ(s3eKeyboardGetAbstractGameKeyMapping(abs), mapped) << abs;
    EXPECT_STREQ(s3eKeyboardGetIcfNameForAbsKey(s3eKeyAbsOk), "KeyAbsOk");
    EXPECT_STREQ(s3eKeyboardGetIcfNameForAbsKey(s3eKeyAbsBSK), "KeyAbsBSK");
    EXPECT_TRUE(keyboardAssertions().empty());
    // Only abstract keys have a setting name. Asking for a physical key raises one assertion, and
    // the return value is left unchecked.
    s3eKeyboardGetIcfNameForAbsKey(s3eKeyA);
    ASSERT_EQ(keyboardAssertions().size(), 1u);
    // Compares the first 13 characters, which are the channel and the separator, and so leaves the
    // wording of the message free.
    EXPECT_EQ(keyboardAssertions()[0].substr(0, 13), "S3E_INTERNAL|");
}

TEST_F(KeyboardTest, TheSeventeenthMappingIsDropped)
{
    // The value is the number plus two, so KeyAbsGameA2 becomes key 4 and KeyAbsGameA7 becomes key
    // 9. Together with the default key 1 that makes seven. Key 4 then serves both GameA and GameD.
    for (int n = 2; n <= 7; ++n)
        set(("KeyAbsGameA" + std::to_string(n)).c_str(), std::to_string(n + 2).c_str());
    restart();
    // 7 mappings for GameA and one for each of the other ten abstract keys: the last, BSK, finds no room.
    ASSERT_EQ(keyboardAssertions().size(), 1u);
    EXPECT_EQ(keyboardAssertions()[0], "S3E|Out of abstract key mapping space, key mappings ignored");
    EXPECT_EQ(s3eKeyboardGetAbstractGameKeyMapping(s3eKeyAbsASK), s3eKeyRSK);
    // The table is filled in a fixed order, so what loses its place is the last abstract key and
    // not one of the added GameA entries. ASK still gets the sixteenth place.
    EXPECT_EQ(s3eKeyboardGetAbstractGameKeyMapping(s3eKeyAbsBSK), 0);
    char name[8] = {};
    EXPECT_EQ(s3eKeyboardGetDisplayName(name, s3eKeyAbsBSK, S3E_TRUE), S3E_RESULT_ERROR);
    EXPECT_EQ(keyboardAssertions().back(), "S3E|failed to find mapping for abstract key: 210");
    // Each of the numbered keys presses GameA.
    s3eKeyboardSetKeyState(s3eKey9, S3E_TRUE);
    s3eKeyboardUpdate();
    EXPECT_EQ(s3eKeyboardGetState(s3eKeyAbsGameA), 3);
}

TEST_F(KeyboardTest, ConfigurationNames)
{
    // Codes do not run on with the numbers in the names: F10 is 58 but F11 is 97, so a code cannot
    // be computed from F1 plus an offset. One leading zero is accepted, F01 being the same as F1.
    const std::pair<const char*, int> cases[] = {
        {"F1", 49},      {"F01", 49},      {"F9", 57},      {"F09", 57},         {"F10", 58},
        {"F11", 97},     {"F12", 98},      {"NumPad7", 66}, {"NumPad07", 66},    {"NumPad0", 59},
        {"Button1", 89}, {"Button08", 96}, {"x", 46},       {"X", 46},           {"7", 20},
        {"Enter", 4},    {"Backspace", 3}, {"Control", 6},  {"NumPadEnter", 71}, {"Hash", 76},
        {"At", 125},     {"Home", 119},    {"Alt", 99},     {"Minus", 113},      {"Fn", 84},
    };
    for (const auto& [name, code] : cases)
        EXPECT_EQ(s3eKeyboardCodeFromKeyMappingName(name), code) << name;
    EXPECT_TRUE(keyboardAssertions().empty());

    // Names other than single letters are case-sensitive.
    for (const char* bad : {"enter", "F13", "F0", "NumPad10", "Button9", "Button0", "xy"}) {
        keyboardAssertions().clear();
        EXPECT_EQ(s3eKeyboardCodeFromKeyMappingName(bad), 0) << bad;
        ASSERT_EQ(keyboardAssertions().size(), 1u) << bad;
        EXPECT_EQ(keyboardAssertions()[0], std::string("S3E|Unknown key name ") + bad);
    }
    EXPECT_EQ(s3eKeyboardCodeFromKeyMappingName(nullptr), 0);

    // A setting that names no key still takes the entry, with a trace.
    TraceCapture trace;
    s3eDebugTraceChannelOverride("KEYBOARD", S3E_TRUE);
    set("KeyAbsUp", "Nothing");
    restart();
    EXPECT_TRUE(trace.contains("No abstract key mapping for KeyAbsUp"));
    // The unknown name does not bring back the default: KeyAbsUp ends up mapped to nothing, not to
    // the Up key.
    EXPECT_EQ(s3eKeyboardGetAbstractGameKeyMapping(s3eKeyAbsUp), 0);
    s3eDebugTraceChannelOverrideReset("KEYBOARD");
}

TEST_F(KeyboardTest, DisplayNamesAndCharacters)
{
    const std::pair<int, const char*> names[] = {
        {59, "NP0"},  {68, "NP9"}, {90, "BT2"},  {58, "F10"},  {97, "F11"}, {220, "###"},  {219, "###"},
        {7, "###"},   {13, "0"},   {48, "Z"},    {1, "Esc"},   {3, "Bspc"}, {213, "L \\"}, {131, "Print Screen"},
        {122, "End"}, {87, "End"}, {129, "###"}, {221, "###"},
    };
    // A code without a name still succeeds and yields "###", so the result cannot be used to find
    // out whether a key has a name. Names are not unique either: 87 and 122 both read End.
    for (const auto& [code, name] : names) {
        char buf[32];
        std::memset(buf, 0, sizeof buf);
        EXPECT_EQ(s3eKeyboardGetDisplayName(buf, code, S3E_TRUE), S3E_RESULT_SUCCESS);
        EXPECT_STREQ(buf, name) << code;
    }
    EXPECT_STREQ(s3eKeyName(s3eKeyDelete), "Delete");
    EXPECT_STREQ(s3eKeyName(7), "###");

    // Without the terminate flag no zero is written.
    char buf[8];
    // The filler makes an unwanted terminator visible: "Tab" takes three characters and the fourth
    // has to remain an x. The string is built with an explicit length because the buffer holds no
    // zero.
    std::memset(buf, 'x', sizeof buf);
    s3eKeyboardGetDisplayName(buf, s3eKeyTab, S3E_FALSE);
    EXPECT_EQ(std::string(buf, 4), "Tabx");

    const std::pair<int, int> chars[] = {
        {s3eKeyA, 'a'},    {s3eKeyZ, 'z'},     {s3eKey0, '0'},          {s3eKeyTab, 9},           {s3eKeyBackspace, 8},
        {s3eKeyEnter, 10}, {s3eKeySpace, ' '}, {s3eKeyBackSlash, '\\'}, {s3eKeyApostrophe, '\''}, {s3eKeyAt, '@'},
        {s3eKeyLeft, -1},  {s3eKeyEsc, -1},    {s3eKeyNumPad1, -1},
    };
    // -1 means that the key has no character. That includes the number pad digits, although they
    // carry digits, while Enter gives the line feed 10.
    for (const auto& [code, c] : chars)
        EXPECT_EQ(s3eKeyToChar(code), c) << code;

    TraceCapture trace;
    s3eDebugTraceChannelOverride("KEYBOARD", S3E_TRUE);
    s3eKeyToChar(s3eKeyDown);
    EXPECT_FALSE(trace.contains("s3eKeyToChar - unknown key")) << "arrows have no character and no warning";
    s3eKeyToChar(s3eKeyEsc);
    EXPECT_TRUE(trace.contains("s3eKeyToChar - unknown key 1"));
    s3eDebugTraceChannelOverrideReset("KEYBOARD");
}

TEST_F(KeyboardTest, KeyClassification)
{
    // The valid codes have holes: 7 lies inside the first range but is refused, and nothing says
    // that a named code is valid, since At maps to 125. The upper range reaches 220, but abstract
    // keys end at 210.
    EXPECT_TRUE(s3eKeyboardIsValidKey(1));
    EXPECT_FALSE(s3eKeyboardIsValidKey(7));
    EXPECT_TRUE(s3eKeyboardIsValidKey(124));
    EXPECT_FALSE(s3eKeyboardIsValidKey(125));
    EXPECT_TRUE(s3eKeyboardIsValidKey(200));
    EXPECT_TRUE(s3eKeyboardIsValidKey(220));
    EXPECT_FALSE(s3eKeyboardIsValidKey(221));
    EXPECT_TRUE(s3eKeyboardIsAbstractKey(210));
    EXPECT_FALSE(s3eKeyboardIsAbstractKey(211));
    EXPECT_EQ(s3eKeyboardNativeKeyTos3eKey('5'), s3eKey5);
    // The native conversion accepts the digit character but gives 0 for a lower-case letter, so 0
    // has to be read as no key.
    EXPECT_EQ(s3eKeyboardNativeKeyTos3eKey('a'), 0);
}

TEST_F(KeyboardTest, ClearReleasesHeldKeys)
{
    key(SDL_SCANCODE_B, true);
    key(SDL_SCANCODE_LSHIFT, true);
    pump();
    s3eKeyboardUpdate();
    // Drops the press events, so that the next comparison sees nothing but the releases caused by
    // the clear.
    take();
    s3eKeyboardClear(S3E_TRUE);
    pump();
    // The held keys get real release events, delivered by the pump, so a listener does not keep
    // them down. They do not come in the order of the presses: B went down first but is released
    // last.
    EXPECT_EQ(take(), (KeyEvents{{s3eKeyShift, 0}, {s3eKeyB, 0}}));
    EXPECT_EQ(s3eKeyboardGetState(s3eKeyB), 0);
    EXPECT_EQ(s3eKeyboardGetKeyState(s3eKeyB), 0);

    // A resume clears held keys the same way.
    key(SDL_SCANCODE_C, true);
    pump();
    s3eKeyboardUpdate();
    take();
    s3eDeviceNotify(S3E_DEVICE_UNPAUSE, 0);
    pump();
    KeyEvents e = take();
    EXPECT_EQ(e, (KeyEvents{{s3eKeyC, 0}}));

    key(SDL_SCANCODE_D, true);
    pump();
    s3eKeyboardUpdate();
    take();
    // Unlike the two ways above, this one sets the states to zero and sends no release events, so
    // a listener that counts presses and releases is not told.
    s3eKeyboardClearState();
    pump();
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(s3eKeyboardGetState(s3eKeyD), 0);
}

TEST_F(KeyboardTest, TheVolumeKeysChangeTheVolumeOnRelease)
{
    s3eAudioSetInt(S3E_AUDIO_VOLUME, 128);
    // The volume moves by 32 steps per key, 128 to 96 and back, and only when the key goes up. It
    // is applied inside s3eKeyboardSetKeyState, so neither a pump nor an update is needed.
    s3eKeyboardSetKeyState(s3eKeyVolDown, S3E_TRUE);
    EXPECT_EQ(s3eAudioGetInt(S3E_AUDIO_VOLUME), 128);
    s3eKeyboardSetKeyState(s3eKeyVolDown, S3E_FALSE);
    EXPECT_EQ(s3eAudioGetInt(S3E_AUDIO_VOLUME), 96);
    s3eKeyboardSetKeyState(s3eKeyVolUp, S3E_TRUE);
    s3eKeyboardSetKeyState(s3eKeyVolUp, S3E_FALSE);
    EXPECT_EQ(s3eAudioGetInt(S3E_AUDIO_VOLUME), 128);
}

TEST_F(KeyboardTest, ErrorsAndOutOfRangeKeys)
{
    // Takes any error left by earlier calls, so that the following checks see only their own.
    s3eKeyboardGetError();
    // 221 is one past the last key. The result is 0, the same as for a key that is up, so only the
    // error tells the two apart.
    EXPECT_EQ(s3eKeyboardGetState(221), 0);
    EXPECT_EQ(s3eKeyboardGetError(), S3E_ERROR_PARAM);
    EXPECT_EQ(s3eKeyboardGetKeyState(500), 0);
    EXPECT_EQ(s3eKeyboardGetError(), S3E_ERROR_PARAM);
    EXPECT_STREQ(s3eKeyboardGetErrorString(), "");

    TraceCapture trace;
    s3eDebugTraceChannelOverride("KEYBOARD", S3E_TRUE);
    s3eKeyboardSetKeyState(221, S3E_TRUE);
    // Key 0 is below the range and is dropped like 221, so the pump delivers no event for either.
    s3eKeyboardSetKeyState(0, S3E_TRUE);
    pump();
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(trace.contains("warning: got key event (221) out of range [1-220]"));
    s3eDebugTraceChannelOverrideReset("KEYBOARD");

    // Takes away only the started flag and leaves the module itself running, which is enough for
    // its functions to report that they are uninitialised.
    g_s3eDeviceGlobals.initialisedMask &= ~S3E_DEVICE_INIT_KEYBOARD;
    EXPECT_EQ(s3eKeyboardUpdate(), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eKeyboardGetState(s3eKeyA), 0);
    EXPECT_EQ(s3eKeyboardGetError(), S3E_ERROR_UNINITIALISED);
    s3eKeyboardClear(S3E_FALSE);
    EXPECT_EQ(s3eKeyboardGetError(), S3E_ERROR_UNINITIALISED);
    s3eKeyboardSetKeyState(s3eKeyA, S3E_TRUE);
    // The flag has to be back before the last check. While it is cleared, a state query returns 0
    // anyway, as the one for key A above does, and would not show whether the press had been
    // stored.
    g_s3eDeviceGlobals.initialisedMask |= S3E_DEVICE_INIT_KEYBOARD;
    EXPECT_EQ(s3eKeyboardGetKeyState(s3eKeyA), 0) << "input while not started is dropped";
}

}  // namespace
