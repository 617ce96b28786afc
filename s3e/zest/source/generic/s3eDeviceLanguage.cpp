// Language numbers of locale texts, and the usual country of a language.
#include "s3eDevice.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

struct LanguageCode {
    const char* code;  // ISO 639-1
    int32 language;    // the device's language number
};

// Chinese is decided before this table is searched (simplified or traditional by the
// script or region that follows), and Flemish has no code of its own ("nl" is Dutch).
const LanguageCode kLanguageCodes[] = {
    {"en", 1},  {"fr", 2},  {"de", 3},  {"es", 4},  {"it", 5},  {"pt", 6},  {"nl", 7},  {"tr", 8},  {"hr", 9},
    {"cs", 10}, {"da", 11}, {"fi", 12}, {"hu", 13}, {"no", 14}, {"nb", 14}, {"nn", 14}, {"pl", 15}, {"ru", 16},
    {"sr", 17}, {"sk", 18}, {"sl", 19}, {"sv", 20}, {"uk", 21}, {"el", 22}, {"ja", 23}, {"ko", 26}, {"is", 27},
    {"th", 29}, {"af", 30}, {"sq", 31}, {"am", 32}, {"ar", 33}, {"hy", 34}, {"az", 35}, {"tl", 36}, {"be", 37},
    {"bn", 38}, {"bg", 39}, {"my", 40}, {"ca", 41}, {"et", 42}, {"fa", 43}, {"gd", 44}, {"ka", 45}, {"gu", 46},
    {"he", 47}, {"hi", 48}, {"id", 49}, {"ga", 50}, {"kn", 51}, {"kk", 52}, {"km", 53}, {"lo", 54}, {"lv", 55},
    {"lt", 56}, {"mk", 57}, {"ms", 58}, {"ml", 59}, {"mr", 60}, {"mo", 61}, {"mn", 62}, {"pa", 63}, {"ro", 64},
    {"si", 65}, {"so", 66}, {"sw", 67}, {"tg", 68}, {"ta", 69}, {"te", 70}, {"bo", 71}, {"ti", 72}, {"tk", 73},
    {"ur", 74}, {"uz", 75}, {"vi", 76}, {"cy", 77}, {"zu", 78},
};

struct CountryOfLanguage {
    const char* language;  // ISO 639-1
    const char* country;   // ISO 3166-1 alpha-2
};

// Only languages with one clear home country; a language spoken as the main language of
// several countries, or one that is the language of a region, has no entry.
const CountryOfLanguage kCountries[] = {
    {"en", "GB"}, {"fr", "FR"}, {"de", "DE"}, {"es", "ES"}, {"it", "IT"}, {"pt", "PT"}, {"nl", "NL"}, {"tr", "TR"},
    {"hr", "HR"}, {"cs", "CZ"}, {"da", "DK"}, {"fi", "FI"}, {"hu", "HU"}, {"no", "NO"}, {"nb", "NO"}, {"nn", "NO"},
    {"pl", "PL"}, {"ru", "RU"}, {"sr", "RS"}, {"sk", "SK"}, {"sl", "SI"}, {"sv", "SE"}, {"uk", "UA"}, {"el", "GR"},
    {"ja", "JP"}, {"zh", "CN"}, {"ko", "KR"}, {"is", "IS"}, {"th", "TH"}, {"sq", "AL"}, {"am", "ET"}, {"hy", "AM"},
    {"az", "AZ"}, {"tl", "PH"}, {"be", "BY"}, {"bn", "BD"}, {"bg", "BG"}, {"my", "MM"}, {"et", "EE"}, {"fa", "IR"},
    {"ka", "GE"}, {"he", "IL"}, {"hi", "IN"}, {"id", "ID"}, {"ga", "IE"}, {"kk", "KZ"}, {"km", "KH"}, {"lo", "LA"},
    {"lv", "LV"}, {"lt", "LT"}, {"mk", "MK"}, {"ms", "MY"}, {"mo", "MD"}, {"mn", "MN"}, {"ro", "RO"}, {"si", "LK"},
    {"so", "SO"}, {"tg", "TJ"}, {"tk", "TM"}, {"ur", "PK"}, {"uz", "UZ"}, {"vi", "VN"},
};

const int32 kSimplifiedChinese = 24;
const int32 kTraditionalChinese = 25;

bool localeHasPrefix(const char* text, const char* prefix)
{
    return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

extern "C" {

int32 s3eDeviceLocaleToLang(const char* locale)
{
    if (!locale)
        return 0;
    if (localeHasPrefix(locale, "zh")) {
        // "zh_TW", "zh-Hant-HK", "zh_CHT": the traditional script; anything else simplified.
        if (std::strlen(locale) >= 5) {
            const char* rest = locale + 3;
            if (localeHasPrefix(rest, "tw") || localeHasPrefix(rest, "cht") || localeHasPrefix(rest, "hant"))
                return kTraditionalChinese;
        }
        return kSimplifiedChinese;
    }
    if (!locale[0] || !locale[1])
        return 0;
    for (const LanguageCode& c : kLanguageCodes)
        if (std::tolower((unsigned char)locale[0]) == c.code[0] && std::tolower((unsigned char)locale[1]) == c.code[1])
            return c.language;
    return 0;
}

const char* s3eDeviceLangCodeToCountryCode(const char* lang)
{
    if (!lang)
        return "";
    for (const CountryOfLanguage& c : kCountries)
        if (strcasecmp(lang, c.language) == 0)
            return c.country;
    return "";
}

}  // extern "C"
