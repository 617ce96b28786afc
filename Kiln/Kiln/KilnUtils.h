// Free utility functions of the engine: device facts, small enumerations as texts,
// colours, number and date formatting, geometry, random texts, clocks, folders, streams
// and zlib compression.
#ifndef KILN_UTILS_H
#define KILN_UTILS_H

#include "Kiln/KilnString.h"

#include "IwColour.h"
#include "IwGeomFMat.h"
#include "s3eTypes.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace Kiln {

// Fixed width: a stored or received colour number this build does not know stays a value the
// texts and checks can refuse.
enum Color : int32_t {
    COLOR_NONE = 0,
    COLOR_RED,
    COLOR_BLUE,
    COLOR_GREEN,
    COLOR_YELLOW,
    COLOR_ORANGE,
    COLOR_VIOLET,
    COLOR_BLACK,
    COLOR_WHITE,
    COLOR_GREY,
    COLOR_PINK,
    COLOR_CYAN
};

// Fixed width, as the colours.
enum Gender : int32_t { GENDER_MALE = 0, GENDER_FEMALE = 1, GENDER_UNKNOWN = 2 };

namespace KilnOnlineState {
// Fixed width: the server may send a state this build does not know.
enum OnlineState : int32_t { IN_LOBBY = 0, IN_SESSION = 1, IN_GAME = 2, OFFLINE = 3 };
// "in_lobby", "in_session", "in_game"; "offline" for any other value.
String GetOnlineStateString(OnlineState state);
}

// Fixed width, as the colours.
enum StoreName : int32_t {
    STORE_APPSTORE = 0,
    STORE_GOOGLEPLAY,
    STORE_AMAZON,
    STORE_WINDOWSSTORE,
    STORE_STEAM,
    STORE_GOG,
    STORE_HUMBLE
};

extern const char* const KILN_LANGUAGE_EN;
extern const char* const KILN_LANGUAGE_DE;
extern const char* const KILN_LANGUAGE_CS;
extern const char* const KILN_LANGUAGE_FR;
extern const char* const KILN_LANGUAGE_AR;
extern const char* const KILN_LANGUAGE_ES;
extern const char* const KILN_LANGUAGE_PT;
extern const char* const KILN_LANGUAGE_PL;
extern const char* const KILN_LANGUAGE_IT;
extern const char* const KILN_UNKNOWN_LANGUAGE;

extern bool g_forceAndroidCutouts;

namespace Utils {

// The platform's numbers of the systems the engine tells apart.
inline constexpr int kOsIos = 14;
inline constexpr int kOsAndroid = 18;

// Device facts.
int getDeviceType();
String getDeviceTypeAsStr();
bool IsIOS();
bool IsAndroid();
bool IsIPhone();
bool IsIPhoneXLayout();
void SetForceAndroidCutouts(bool force);
bool IsDisplayWithScreenCutouts();
bool IsUltraWideScreen();
String GetDeviceLanguage();
String getDeviceLanguageAsStr();
String getDeviceModelNameAsStr();
String getDeviceOsVersionAsStr();
String getDeviceLocaleAsStr();
String getDeviceNameAsStr();
String getDeviceTimezoneAsStr();
int getDeviceRam();
String getAppVersion();
String GetDeviceUniqueID();
const char* getGraphicModeName(int w, int h);
int getGraphicModeIndex(int w, int h);

// Enumerations and texts.
String GetStoreAsString(StoreName store);
String GetGenderAsStr(Gender gender);
Gender GetStrAsGender(String const& text);
String GetOnlineStateAsStr(KilnOnlineState::OnlineState state);
KilnOnlineState::OnlineState GetStrAsOnlineState(String const& text);
String GetColorAsString(Color color);
Color GetStrAsColor(String const& text);

// Colours.
uint32 GetColorAsIwColour(Color color);
String GetColorAsHexadecimal(Color color);
String GetColorAsHex(CIwColour const& colour);
CIwColour GetColorFromHex(String const& text);

// Numbers, dates and texts.
int countDigits(int value);
String HumanReadable(int value, String language);
String FormatTimestampDMY(unsigned long long seconds, String language);
char GetRandomChar();
String GetRandomString(unsigned long length);

// Geometry and matrices.
float GetAngle(float x1, float y1, float x2, float y2);
float GetDistance(float x1, float y1, float x2, float y2);
CIwFMat InvertMatrix(CIwFMat const& m);
// Row by row: the three rows of the 3 x 3 part each followed by 0, then the translation and 1.
void GetMat4x4(CIwFMat const& m, float out[16]);

// Clocks.
long long GetTimeSinceEpochMS();
long long GetTimeSinceEpochSec();
long long GetLocalTimeOffsetInMS();

// Files, folders and streams, named as the virtual file system takes them.
// A plain relative path: not empty, no NUL, no drive, no leading '/', no backslash, and no
// segment that is empty, "." or "..". Names from outside (a server, a download) must be one
// before they name a file.
bool IsPlainRelativePath(const String& path);
void CreateDirectories(const char* path);
void CopyDirectoryContent(String const& from, String const& to);
void CopyFileTo(const char* from, const char* to);
std::vector<String> GetDirectoryFilesList(const char* path);
String GetDirectoryFilesString(const char* path);
std::string GetFileSuffix(std::string name);
int DeleteDirectory(const char* path);
int RenameDirectory(const char* from, const char* to);
void SaveStreamToFile(std::stringstream& stream, String const& path, const char* mode);
std::stringstream LoadStreamFromFile(String const& path, const char* mode);
// The whole file; empty when it cannot be opened or read whole.
std::string LoadStringFromFile(String const& path, const char* mode);

// zlib streams; the result is appended to a realloc'd buffer the caller frees.
bool CompressString(const char* data, unsigned int size, char** out, unsigned int* outSize);
// False for a stream that is damaged, cut before its end or inflates past the cap; what was
// inflated until then stays in the buffer.
bool UncompressString(const char* data, unsigned int size, char** out, unsigned int* outSize);
constexpr unsigned int kMaxUncompressedSize = 64u << 20;

}  // namespace Utils

namespace Logger {
// Console, and the trace file when tracing is on.
void log(const char* text);
}  // namespace Logger

// Relative comparisons: |a - b| <= max(|a|, |b|) * epsilon.
bool AreEqual(float a, float b, float epsilon);
bool AreEqualLD(long double a, long double b, long double epsilon);

}  // namespace Kiln

#endif
