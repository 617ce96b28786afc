#include "Kiln/KilnUtils.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnRandom.h"
#include "Kiln/KilnTime.h"
#include "Kiln/KilnVirtualScreen.h"

#include "hwudid.h"

#include "s3eConfig.h"
#include "s3eDebug.h"
#include "s3eDevice.h"
#include "s3eFile.h"
#include "s3eSurface.h"
#include "s3eTimer.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

namespace Kiln {

const char* const KILN_LANGUAGE_EN = "EN";
const char* const KILN_LANGUAGE_DE = "DE";
const char* const KILN_LANGUAGE_CS = "CS";
const char* const KILN_LANGUAGE_FR = "FR";
const char* const KILN_LANGUAGE_AR = "AR";
const char* const KILN_LANGUAGE_ES = "ES";
const char* const KILN_LANGUAGE_PT = "PT";
const char* const KILN_LANGUAGE_PL = "PL";
const char* const KILN_LANGUAGE_IT = "IT";
const char* const KILN_UNKNOWN_LANGUAGE = "unknown";

bool g_forceAndroidCutouts = false;

namespace {

// Device properties the utilities read.
const int32 kPropOs = 0;
const int32 kPropLanguage = 4;
const int32 kPropModel = 2;
const int32 kPropOsVersion = 13;
const int32 kPropLocale = 20;
const int32 kPropName = 21;
const int32 kPropRam = 29;
const int32 kPropUniqueId = 25;
const int32 kPropTimezone = 31;

struct LanguageEntry {
    const char* name;
    const char* code;
};

// Indexed by the device's language number minus 1.
const LanguageEntry kLanguages[] = {
    {"ENGLISH", "EN"},         {"FRENCH", "FR"},      {"GERMAN", "DE"},
    {"SPANISH", "SP"},         {"ITALIAN", "IT"},     {"PORTUGUESE", "PT"},
    {"DUTCH", "NL"},           {"TURKISH", "TR"},     {"CROATIAN", "HR"},
    {"CZECH", "CS"},           {"DANISH", "DA"},      {"FINNISH", "FI"},
    {"HUNGARIAN", "HU"},       {"NORWEGIAN", "NO"},   {"POLISH", "PL"},
    {"RUSSIAN", "RU"},         {"SERBIAN", "SR"},     {"SLOVAK", "SK"},
    {"SLOVENIAN", "SL"},       {"SWEDISH", "SV"},     {"UKRAINIAN", "UK"},
    {"GREEK", "EL"},           {"JAPANESE", "JA"},    {"SIMPL_CHINESE", "ZH-CN"},
    {"TRAD_CHINESE", "ZH-HK"}, {"KOREAN", "KO"},      {"ICELANDIC", "IS"},
    {"FLEMISH", "NL"},         {"THAI", "TH"},        {"AFRIKAANS", "AF"},
    {"ALBANIAN", "SQ"},        {"AMHARIC", "AM"},     {"ARABIC", "AR"},
    {"ARMENIAN", "HY"},        {"AZERBAIJANI", "AZ"}, {"TAGALOG", "TL"},
    {"BELARUSSIAN", "BE"},     {"BENGALI", "BN"},     {"BULGARIAN", "BG"},
    {"BURMESE", "MY"},         {"CATALAN", "CA"},     {"ESTONIAN", "ET"},
    {"FARSI", "FA"},           {"GAELIC", "GD"},      {"GEORGIAN", "KA"},
    {"GUJARATI", "GU"},        {"HEBREW", "HE"},      {"HINDI", "HI"},
    {"INDONESIAN", "ID"},      {"IRISH", "GA"},       {"KANNADA", "KN"},
    {"KAZAKH", "KK"},          {"KHMER", "KM"},       {"LAO", "LO"},
    {"LATVIAN", "LV"},         {"LITHUANIAN", "LT"},  {"MACEDONIAN", "MK"},
    {"MALAY", "MS"},           {"MALAYALAM", "ML"},   {"MARATHI", "MR"},
    {"MOLDOVIAN", "RO"},       {"MONGOLIAN", "MN"},   {"PUNJABI", "PA"},
    {"ROMANIAN", "RO"},        {"SINHALESE", "SI"},   {"SOMALI", "SO"},
    {"SWAHILI", "SW"},         {"TAJIK", "TG"},       {"TAMIL", "TA"},
    {"TELUGU", "TE"},          {"TIBETAN", "BO"},     {"TIGRINYA", "TI"},
    {"TURKMEN", "TK"},         {"URDU", "UR"},        {"UZBEK", "UZ"},
    {"VIETNAMESE", "VI"},      {"WELSH", "CY"},       {"ZULU", "ZU"},
};
const int kLanguageCount = (int)(sizeof kLanguages / sizeof kLanguages[0]);

struct GraphicMode {
    const char* name;
    int w, h;
};

const GraphicMode kGraphicModes[] = {
    {"QQVGA", 160, 120},    {"HQVGA", 240, 160},    {"QVGA", 320, 240},      {"WQVGA", 400, 240},
    {"HVGA", 480, 320},     {"VGA", 640, 480},      {"WVGA", 800, 480},      {"FWVGA", 854, 480},
    {"SVGA", 800, 600},     {"DVGA", 960, 640},     {"WSVGA", 1024, 576},    {"WSVGA", 1024, 600},
    {"XVGA", 1024, 768},    {"WXVGA", 1280, 768},   {"XVGA+", 1152, 864},    {"WXVGA+", 1140, 900},
    {"SXVGA", 1280, 1024},  {"SXVGA+", 1400, 1050}, {"WSXVGA+", 1680, 1050}, {"UXVGA", 1600, 1200},
    {"WUXVGA", 1920, 1200}, {"QWXGA", 2048, 1152},  {"QXGA", 2048, 1536},    {"WQXGA", 2560, 1600},
    {"QSXGA", 2560, 2048},  {"WQSXGA", 3200, 2048}, {"QUXGA", 3200, 2400},   {"WQUXGA", 3840, 2400},
    {"HXGA", 4096, 3072},   {"WHXGA", 5120, 3200},  {"HSXGA", 5120, 4096},   {"WHSXGA", 6400, 4096},
    {"HUXGA", 6400, 4800},  {"WHUXGA", 7680, 4800}, {"nHD", 640, 360},       {"qHD", 960, 540},
    {"WQHD", 2560, 1440},
};

const char* const kNotchedModels[] = {
    "iPhone10,3", "iPhone10,6", "iPhone11,2", "iPhone11,4", "iPhone11,6", "iPhone11,8", "iPhone12,1",
    "iPhone12,3", "iPhone12,5", "iPhone13,1", "iPhone13,2", "iPhone13,3", "iPhone13,4", "iPhone14,2",
    "iPhone14,3", "iPhone14,4", "iPhone14,5", "iPhone14,6", "iPhone14,7", "iPhone14,8", "iPhone15,2",
    "iPhone15,3", "iPhone15,4", "iPhone15,5", "iPhone16,1", "iPhone16,2", "iPhone17,1", "iPhone17,2",
    "iPhone17,3", "iPhone17,4", "iPhone17,5", "iPhone18,3", "iPhone18,1", "iPhone18,2", "iPhone18,4",
};

struct ColorEntry {
    const char* text;
    uint8 r, g, b;
};

// Indexed by Kiln::Color.
const ColorEntry kColors[] = {
    {"none", 0, 0, 0},
    {"red", 0xfa, 0x14, 0x28},
    {"blue", 0x00, 0x82, 0xc8},
    {"green", 0x32, 0xc8, 0x00},
    {"yellow", 0xff, 0xdc, 0x00},
    {"orange", 0xfa, 0x82, 0x00},
    {"violet", 0xba, 0x48, 0xfa},
    {"black", 0x48, 0x48, 0x48},
    {"white", 0xfa, 0xfa, 0xfa},
    {"grey", 0xa1, 0xa1, 0xa1},
    {"pink", 0xfa, 0x48, 0xbd},
    {"cyan", 0x48, 0xfa, 0xd4},
};
const int kColorCount = (int)(sizeof kColors / sizeof kColors[0]);

const char kRandomAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

const char* const kStores[] = {"Appstore", "GooglePlay", "Amazon", "WindowsStore", "Steam", "GOG", "Humble"};

String platformText(const char* text)
{
    return text ? String(text, (int)std::strlen(text)) : String();
}

String deviceString(int32 property)
{
    return platformText(s3eDeviceGetString((s3eDeviceProperty)property));
}

int osNumber()
{
    return s3eDeviceGetInt((s3eDeviceProperty)kPropOs);
}

// Whether the running game's virtual screen keeps to the safe area.
bool usesSafeInsets()
{
    BaseGame* game = GetGame();
    VirtualScreen* screen = game ? game->GetVirtualScreen() : nullptr;
    return screen && screen->useSafeInsets;
}

bool isDirectory(const char* path)
{
    return s3eFileGetFileInt(path, S3E_FILE_ISDIR) == 1;
}

bool isRegularFile(const char* path)
{
    return s3eFileGetFileInt(path, S3E_FILE_ISFILE) == 1;
}

// Collects a folder's entry names with the listing closed before anything else happens,
// since the platform keeps only a few listing slots.
bool listNames(const char* path, int bufferSize, std::vector<String>& names)
{
    s3eFileList* list = s3eFileListDirectory(path);
    if (!list)
        return false;
    std::vector<char> buffer((size_t)bufferSize);
    while (s3eFileListNext(list, buffer.data(), bufferSize) == S3E_RESULT_SUCCESS)
        names.emplace_back(buffer.data(), (int)std::strlen(buffer.data()));
    s3eFileListClose(list);
    return true;
}

typedef int (*ZlibStep)(z_stream*, int);

// Runs a whole zlib stream over the input, appending each 1,024-byte chunk it produces.
bool runZlib(bool compress, const char* data, unsigned int size, char** out, unsigned int* outSize)
{
    if (!out || !outSize)
        return false;
    z_stream stream{};
    const int init = compress ? deflateInit(&stream, 9) : inflateInit(&stream);
    if (init != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream.avail_in = data ? size : 0;
    const ZlibStep step = compress ? (ZlibStep)deflate : (ZlibStep)inflate;
    const int flush = compress ? Z_FINISH : Z_NO_FLUSH;
    const auto end = [&] { compress ? deflateEnd(&stream) : inflateEnd(&stream); };
    char chunk[1024];
    // The output grows by doubling: a realloc per chunk copies it again and again, which
    // for tens of megabytes takes minutes.
    size_t capacity = *out ? (size_t)*outSize : 0;
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        const int result = step(&stream, flush);
        if (result < 0) {
            end();
            return false;
        }
        const unsigned int produced = (unsigned int)sizeof chunk - stream.avail_out;
        if (!compress && produced > Utils::kMaxUncompressedSize - *outSize) {
            end();
            return false;
        }
        if (produced > 0) {
            size_t const needed = (size_t)*outSize + produced;
            if (needed > capacity) {
                size_t const wanted = std::max(needed, capacity * 2);
                char* grown = static_cast<char*>(std::realloc(*out, wanted));
                if (!grown) {
                    end();
                    return false;
                }
                *out = grown;
                capacity = wanted;
            }
            std::memcpy(*out + *outSize, chunk, produced);
            *outSize += produced;
        }
        // The first call that leaves room in its chunk ends the stream; an inflated one
        // must have reached its end, or it was cut short.
        if (stream.avail_out != 0) {
            end();
            return compress || result == Z_STREAM_END;
        }
    }
}

}  // namespace

namespace Utils {

bool IsPlainRelativePath(const String& path)
{
    const char* text = path.c_str();
    const int length = path.length();
    if (length == 0 || (int)std::strlen(text) != length)
        return false;
    if (text[0] == '/' || std::strchr(text, '\\') || std::strchr(text, ':'))
        return false;
    const char* segment = text;
    for (const char* p = text;; ++p) {
        if (*p == '/' || *p == 0) {
            const size_t n = (size_t)(p - segment);
            if (n == 0 || (n == 2 && segment[0] == '.' && segment[1] == '.') || (n == 1 && segment[0] == '.'))
                return false;
            if (*p == 0)
                break;
            segment = p + 1;
        }
    }
    return true;
}

int getDeviceType()
{
    switch (osNumber()) {
    case 3:
        return 8;
    case 4:
    case 11:
        return 6;
    case 13:
        return 9;
    case kOsIos:
        return IsIPhone() ? 0 : 1;
    case kOsAndroid:
        return 2;
    case 19:
        return 7;
    case 23:
        return 4;
    default:
        return -1;
    }
}

String getDeviceTypeAsStr()
{
    switch (getDeviceType()) {
    case 8:
        return String::Wrap("windows");
    case 6:
        return String::Wrap("windows phone");
    case 9:
        return String::Wrap("OSX");
    case 0:
        return String::Wrap("iphone");
    case 1:
        return String::Wrap("ipad");
    case 2:
        return String::Wrap("android");
    case 7:
        return String::Wrap("webOS");
    case 4:
        return String::Wrap("qnx");
    default:
        return String::Wrap("unsupported");
    }
}

bool IsIOS()
{
    return osNumber() == kOsIos;
}

bool IsAndroid()
{
    return osNumber() == kOsAndroid;
}

bool IsIPhone()
{
    return IsIOS() && getDeviceModelNameAsStr().find("iPhone", true) >= 0;
}

bool IsIPhoneXLayout()
{
    if (usesSafeInsets() || !IsIOS())
        return false;
    const String model = getDeviceModelNameAsStr();
    for (const char* notched : kNotchedModels)
        if (model == notched)
            return true;
    return false;
}

void SetForceAndroidCutouts(bool force)
{
    g_forceAndroidCutouts = force;
}

bool IsDisplayWithScreenCutouts()
{
    if (usesSafeInsets())
        return false;
    if (IsIPhoneXLayout())
        return true;
    return IsAndroid() && g_forceAndroidCutouts;
}

bool IsUltraWideScreen()
{
    const float w = (float)s3eSurfaceGetInt(0);
    const float h = (float)s3eSurfaceGetInt(1);
    return h > 0 && w / h >= 1.8f;
}

String GetDeviceLanguage()
{
    const int n = s3eDeviceGetInt((s3eDeviceProperty)kPropLanguage);
    if (n < 1 || n > kLanguageCount)
        return String::Wrap(KILN_UNKNOWN_LANGUAGE);
    return String::Wrap(kLanguages[n - 1].code);
}

String getDeviceLanguageAsStr()
{
    const int n = s3eDeviceGetInt((s3eDeviceProperty)kPropLanguage);
    if (n < 1 || n > kLanguageCount)
        return String::Wrap("UNKNOWN");
    return String::Wrap(kLanguages[n - 1].name);
}

String getDeviceModelNameAsStr()
{
    return deviceString(kPropModel);
}

String getDeviceOsVersionAsStr()
{
    return deviceString(kPropOsVersion);
}

String getDeviceLocaleAsStr()
{
    return deviceString(kPropLocale);
}

String getDeviceNameAsStr()
{
    return deviceString(kPropName);
}

String getDeviceTimezoneAsStr()
{
    return deviceString(kPropTimezone);
}

int getDeviceRam()
{
    return s3eDeviceGetInt((s3eDeviceProperty)kPropRam);
}

String GetDeviceUniqueID()
{
    if (!hwudidAvailable())
        return deviceString(kPropUniqueId);
    char buffer[512] = "";
    int size = (int)sizeof buffer;
    GetHWUDID(buffer, size);
    return platformText(buffer);
}

String getAppVersion()
{
    char value[S3E_CONFIG_STRING_MAX] = "";
    if (s3eConfigGetString("S3E", "SysAppVersion", value) != S3E_RESULT_SUCCESS)
        return String();
    return platformText(value);
}

const char* getGraphicModeName(int w, int h)
{
    const int i = getGraphicModeIndex(w, h);
    return i < 0 ? nullptr : kGraphicModes[i].name;
}

int getGraphicModeIndex(int w, int h)
{
    const int count = (int)(sizeof kGraphicModes / sizeof kGraphicModes[0]);
    for (int i = 0; i < count; ++i) {
        const GraphicMode& m = kGraphicModes[i];
        if ((m.w == w && m.h == h) || (m.w == h && m.h == w))
            return i;
    }
    return -1;
}

String GetStoreAsString(StoreName store)
{
    if ((int)store < 0 || (int)store >= (int)(sizeof kStores / sizeof kStores[0]))
        return String::Wrap("unknown");
    return String::Wrap(kStores[store]);
}

String GetGenderAsStr(Gender gender)
{
    if (gender == GENDER_MALE)
        return String::Wrap("Male");
    if (gender == GENDER_FEMALE)
        return String::Wrap("Female");
    return String::Wrap("Unknown");
}

Gender GetStrAsGender(String const& text)
{
    String lower = text;
    lower.toLower();
    if (lower == "male")
        return GENDER_MALE;
    if (lower == "female")
        return GENDER_FEMALE;
    return GENDER_UNKNOWN;
}

String GetOnlineStateAsStr(KilnOnlineState::OnlineState state)
{
    switch (state) {
    case KilnOnlineState::IN_LOBBY:
        return String::Wrap("in_lobby");
    case KilnOnlineState::IN_SESSION:
        return String::Wrap("in_session");
    case KilnOnlineState::IN_GAME:
        return String::Wrap("in_game");
    default:
        return String::Wrap("offline");
    }
}

KilnOnlineState::OnlineState GetStrAsOnlineState(String const& text)
{
    String lower = text;
    lower.toLower();
    if (lower == "in_lobby")
        return KilnOnlineState::IN_LOBBY;
    if (lower == "in_game")
        return KilnOnlineState::IN_GAME;
    if (lower == "in_session")
        return KilnOnlineState::IN_SESSION;
    return KilnOnlineState::OFFLINE;
}

String GetColorAsString(Color color)
{
    if ((int)color < 1 || (int)color >= kColorCount)
        return String::Wrap("none");
    return String::Wrap(kColors[color].text);
}

Color GetStrAsColor(String const& text)
{
    String lower = text;
    lower.toLower();
    for (int i = 1; i < kColorCount; ++i)
        if (lower == kColors[i].text)
            return (Color)i;
    return COLOR_NONE;
}

uint32 GetColorAsIwColour(Color color)
{
    if ((int)color < 1 || (int)color >= kColorCount)
        return 0xffffffffu;
    const ColorEntry& c = kColors[color];
    return 0xff000000u | ((uint32)c.b << 16) | ((uint32)c.g << 8) | c.r;
}

String GetColorAsHexadecimal(Color color)
{
    if ((int)color < 1 || (int)color >= kColorCount)
        return String::Wrap("ffffff");
    const ColorEntry& c = kColors[color];
    return String::Format("%02x%02x%02x", c.r, c.g, c.b);
}

String GetColorAsHex(CIwColour const& colour)
{
    return String::Format("%02x%02x%02x", colour.r, colour.g, colour.b);
}

CIwColour GetColorFromHex(String const& text)
{
    const char* p = text.c_str();
    if (*p == '#')
        ++p;
    unsigned int parts[3] = {255, 255, 255};
    std::sscanf(p, "%02x%02x%02x", &parts[0], &parts[1], &parts[2]);
    CIwColour c;
    c.r = (uint8)parts[0];
    c.g = (uint8)parts[1];
    c.b = (uint8)parts[2];
    c.a = 255;
    return c;
}

int countDigits(int value)
{
    unsigned int magnitude = value < 0 ? 0u - (unsigned int)value : (unsigned int)value;
    int digits = 1;
    while (magnitude >= 10) {
        magnitude /= 10;
        ++digits;
    }
    return digits;
}

String HumanReadable(int value, String language)
{
    if (value == 0)
        return String::Wrap("0");
    const char separator = language == KILN_LANGUAGE_CS ? ' ' : ',';
    unsigned int magnitude = value < 0 ? 0u - (unsigned int)value : (unsigned int)value;
    char reversed[32];
    int n = 0;
    int digits = 0;
    while (magnitude > 0) {
        reversed[n++] = (char)('0' + magnitude % 10);
        magnitude /= 10;
        if (++digits % 3 == 0 && magnitude > 0)
            reversed[n++] = separator;
    }
    if (value < 0)
        reversed[n++] = '-';
    char text[32];
    for (int i = 0; i < n; ++i)
        text[i] = reversed[n - 1 - i];
    return String(text, n);
}

String FormatTimestampDMY(unsigned long long seconds, String language)
{
    Time t;
    t.SetByTimestamp((long long)(int32)(uint32)(seconds & 0xffffffffu));
    const bool dayFirst = language == KILN_LANGUAGE_DE || language == KILN_LANGUAGE_CS;
    return t.GetFormated(String::Wrap(dayFirst ? "%d.%m.%y" : "%m/%d/%y"));
}

char GetRandomChar()
{
    Random random;
    const int count = (int)sizeof kRandomAlphabet - 1;
    return kRandomAlphabet[Random::ToIndex(random.GetRand(), count)];
}

String GetRandomString(unsigned long length)
{
    String s;
    for (unsigned long i = 0; i < length; ++i) {
        const char c = GetRandomChar();
        s.Append(&c, 1);
    }
    return s;
}

float GetAngle(float x1, float y1, float x2, float y2)
{
    return std::atan2(y1 - y2, x1 - x2);
}

float GetDistance(float x1, float y1, float x2, float y2)
{
    const float dx = x1 - x2;
    const float dy = y1 - y2;
    return std::sqrt(dx * dx + dy * dy);
}

CIwFMat InvertMatrix(CIwFMat const& m)
{
    const float(&a)[3][3] = m.m;
    const float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    const float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    const float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    const float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    if (det == 0.0f)
        return CIwFMat::g_Identity;
    CIwFMat r;
    const float inv = 1.0f / det;
    r.m[0][0] = c00 * inv;
    r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * inv;
    r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * inv;
    r.m[1][0] = c01 * inv;
    r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * inv;
    r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * inv;
    r.m[2][0] = c02 * inv;
    r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * inv;
    r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * inv;
    const float t[3] = {m.t.x, m.t.y, m.t.z};
    float out[3];
    for (int j = 0; j < 3; ++j)
        out[j] = -(t[0] * r.m[0][j] + t[1] * r.m[1][j] + t[2] * r.m[2][j]);
    r.t.x = out[0];
    r.t.y = out[1];
    r.t.z = out[2];
    return r;
}

void GetMat4x4(CIwFMat const& m, float out[16])
{
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            out[row * 4 + col] = m.m[row][col];
        out[row * 4 + 3] = 0.0f;
    }
    out[12] = m.t.x;
    out[13] = m.t.y;
    out[14] = m.t.z;
    out[15] = 1.0f;
}

long long GetTimeSinceEpochMS()
{
    return s3eTimerGetUTC();
}

long long GetTimeSinceEpochSec()
{
    return s3eTimerGetUTC() / 1000;
}

long long GetLocalTimeOffsetInMS()
{
    return s3eTimerGetLocaltimeOffset(nullptr);
}

void CreateDirectories(const char* path)
{
    if (!path)
        return;
    char name[256];
    const int written = std::snprintf(name, sizeof name, "ram://%s", path);
    if (written < 0 || written >= (int)sizeof name)
        return;  // longer than the name holds: making part of it would name other folders
    const size_t prefix = 6;
    for (size_t i = 0; path[i]; ++i) {
        if (path[i] != '/' && path[i] != '\\')
            continue;
        const char saved = name[prefix + i];
        name[prefix + i] = 0;
        s3eFileMakeDirectory(name);
        name[prefix + i] = saved;
    }
}

void CopyFileTo(const char* from, const char* to)
{
    s3eFile* source = s3eFileOpen(from, "rb");
    if (!source) {
        s3eFileGetError();
        return;
    }
    const int32 size = s3eFileGetSize(source);
    if (size < 0) {
        s3eFileClose(source);
        s3eFileGetError();
        return;
    }
    char* block = static_cast<char*>(std::calloc((size_t)size + 1, 1));
    if (!block) {
        s3eFileClose(source);
        return;
    }
    const bool whole = size == 0 || s3eFileRead(block, (uint32)size, 1, source) == 1;
    s3eFileClose(source);
    if (whole) {
        if (s3eFile* target = s3eFileOpen(to, "wb")) {
            if (size > 0)
                s3eFileWrite(block, (uint32)size, 1, target);
            s3eFileClose(target);
        }
    }
    s3eFileGetError();
    std::free(block);
}

void CopyDirectoryContent(String const& from, String const& to)
{
    String target = to;
    if (!target.EndsWith("/", true))
        target.Append("/", 1);
    CreateDirectories(target.c_str());
    std::vector<String> names;
    if (!listNames(from.c_str(), 100, names))
        return;
    const bool fromEndsWithSlash = from.EndsWith("/", true);
    for (const String& name : names) {
        String source = from;
        if (!fromEndsWithSlash)
            source.Append("/", 1);
        source.Append(name);
        String destination = target;
        destination.Append(name);
        if (isDirectory(source.c_str()))
            CopyDirectoryContent(source, destination);
        else
            CopyFileTo(source.c_str(), destination.c_str());
    }
}

std::vector<String> GetDirectoryFilesList(const char* path)
{
    std::vector<String> names;
    listNames(path, 50, names);
    return names;
}

String GetDirectoryFilesString(const char* path)
{
    String result;
    if (!path)
        return result;
    std::deque<String> folders;
    folders.emplace_back(path, (int)std::strlen(path));
    while (!folders.empty()) {
        std::vector<String> names;
        listNames(folders.front().c_str(), 1024, names);
        for (const String& name : names) {
            String full = folders.front();
            full.Append(name);
            if (isDirectory(full.c_str())) {
                if (name != "." && name != "..") {
                    full.Append("/", 1);
                    folders.push_back(full);
                }
            } else if (isRegularFile(full.c_str())) {
                result.Append(full.getSubString(6));
                result.Append("\n", 1);
            }
        }
        folders.pop_front();
    }
    return result;
}

std::string GetFileSuffix(std::string name)
{
    const size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

int DeleteDirectory(const char* path)
{
    std::vector<String> names;
    if (!path || !listNames(path, 1024, names))
        return -1;
    const size_t length = std::strlen(path);
    const bool endsWithSlash = length > 0 && path[length - 1] == '/';
    std::vector<String> paths;
    for (const String& name : names) {
        if (name == "." || name == "..")
            continue;
        paths.push_back(String::Format(endsWithSlash ? "%s%s" : "%s/%s", path, name.c_str()));
    }
    for (const String& p : paths) {
        if (isDirectory(p.c_str()))
            DeleteDirectory(p.c_str());
        else
            s3eFileDelete(p.c_str());
    }
    s3eFileDeleteDirectory(path);
    return 0;
}

int RenameDirectory(const char* from, const char* to)
{
    CopyDirectoryContent(String(from, (int)std::strlen(from)), String(to, (int)std::strlen(to)));
    return DeleteDirectory(from);
}

void SaveStreamToFile(std::stringstream& stream, String const& path, const char* mode)
{
    File file;
    if (file.open(path.c_str(), mode, false)) {
        stream.seekp(0, std::ios::end);
        const std::streamoff end = stream.tellp();
        if (!stream.fail() && end > 0) {
            const std::string content = stream.str();
            file.write(content.data(), (int)end);
        }
    }
    file.close();
}

std::string LoadStringFromFile(String const& path, const char* mode)
{
    std::string content;
    File file;
    if (file.open(path.c_str(), mode, false)) {
        const int size = file.getFileSize();
        if (size > 0) {
            content.resize((size_t)size);
            if (!file.read(content.data(), size))
                content.clear();
        }
        file.close();
    }
    return content;
}

std::stringstream LoadStreamFromFile(String const& path, const char* mode)
{
    return std::stringstream(LoadStringFromFile(path, mode));
}

bool CompressString(const char* data, unsigned int size, char** out, unsigned int* outSize)
{
    return runZlib(true, data, size, out, outSize);
}

bool UncompressString(const char* data, unsigned int size, char** out, unsigned int* outSize)
{
    return runZlib(false, data, size, out, outSize);
}

}  // namespace Utils

namespace Logger {

void log(const char* text)
{
    s3eDebugOutputString(text);
}

}  // namespace Logger

bool AreEqual(float a, float b, float epsilon)
{
    return std::fabs(a - b) <= std::fmax(std::fabs(a), std::fabs(b)) * epsilon;
}

bool AreEqualLD(long double a, long double b, long double epsilon)
{
    const double x = (double)a, y = (double)b, e = (double)epsilon;
    return std::fabs(x - y) <= std::fmax(std::fabs(x), std::fabs(y)) * e;
}

}  // namespace Kiln
