// Language numbers of locale texts, and the country of a language.
#include "s3eDevice.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace {

// Checks two lookups: s3eDeviceLocaleToLang, from a locale text to a language number, and
// s3eDeviceLangCodeToCountryCode, from a two-letter language code to a country. Fixed cases pin
// single answers, while two sweeps over the 676 lower-case letter pairs pin the totals, so a code
// gained or lost changes a count. The last sweep ties the lookups together: a code that has a
// country must also have a language number. Input that is not known gives 0 from the first and an
// empty text from the second.
TEST(DeviceLanguage, LocalesGiveLanguageNumbers)
{
    struct Case {
        const char* locale;
        int32 language;
    };
    // The leading two letters decide, in either case and before either separator: EN_us and en-GB
    // both give 1. The region does not change the language, so ro_MD stays 64 although mo has its
    // own number, 61.
    const Case cases[] = {
        {"en", 1},     {"EN_us", 1},  {"en-GB", 1},  {"fr_CA", 2},  {"de-AT", 3},  {"es_ES", 4},  {"pt_BR", 6},
        {"nl_BE", 7},  {"cs_CZ", 10}, {"no", 14},    {"nb_NO", 14}, {"nn_NO", 14}, {"el_GR", 22}, {"ja_JP", 23},
        {"ko_KR", 26}, {"th", 29},    {"he_IL", 47}, {"mo", 61},    {"ro_MD", 64}, {"vi", 76},    {"cy_GB", 77},
        {"zu", 78},    {"xx_YY", 0},  {"e", 0},      {"", 0},       {"C", 0},      {"POSIX", 0},  {"1en", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s3eDeviceLocaleToLang(c.locale), c.language) << "'" << c.locale << "'";
    // Null is accepted and gives the same 0 as an unknown locale.
    EXPECT_EQ(s3eDeviceLocaleToLang(nullptr), 0);
}

TEST(DeviceLanguage, ChineseIsTraditionalOnlyByItsScriptOrTaiwan)
{
    struct Case {
        const char* locale;
        int32 language;
    };
    // 24 is the answer for zh unless TW, Hant or CHT follows the separator. zh-Hans-HK and
    // zh-Hant-HK differ only in the script and give 24 and 25. zh_TWN gives 25, so text after the
    // match is ignored, as it is in ZH_TW.UTF-8.
    const Case cases[] = {
        {"zh", 24},
        {"ZH", 24},
        {"zh_CN", 24},
        {"zh-Hans", 24},
        {"zh-Hans-HK", 24},
        {"zh_HK", 24},
        {"zh_SG", 24},
        {"zh_TW", 25},
        {"zh-tw", 25},
        {"ZH_TW.UTF-8", 25},
        {"zh-Hant", 25},
        {"zh-Hant-HK", 25},
        {"zh_hant", 25},
        {"zh_CHT", 25},
        {"zh_cht", 25},
        // The script or region must start at the fourth character, and the text be five long.
        {"zh_T", 24},
        {"zhTW", 24},
        {"zh__TW", 24},
        {"zh_TWN", 25},
        {"zhx", 24},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s3eDeviceLocaleToLang(c.locale), c.language) << "'" << c.locale << "'";
}

// Every two-letter text through the table: each language number it gives is one of the
// device's 1-78, and every language but the two Chinese ones (decided before the table)
// and Flemish (no code of its own) is reachable.
TEST(DeviceLanguage, TheTableCoversEveryLanguageWithACode)
{
    std::set<int32> reached;
    int codes = 0;
    for (char a = 'a'; a <= 'z'; ++a) {
        for (char b = 'a'; b <= 'z'; ++b) {
            const char code[] = {a, b, 0};
            const int32 language = s3eDeviceLocaleToLang(code);
            // zh is skipped because it is answered before the table; counted, it would put 24 into
            // the set and raise the total by one.
            if (language == 0 || (a == 'z' && b == 'h'))
                continue;
            ++codes;
            EXPECT_GE(language, 1) << code;
            EXPECT_LE(language, 78) << code;
            reached.insert(language);
            const char upper[] = {(char)std::toupper(a), (char)std::toupper(b), 0};
            EXPECT_EQ(s3eDeviceLocaleToLang(upper), language) << upper;
        }
    }
    for (int32 language = 1; language <= 78; ++language) {
        // 28 is Flemish. The comparison works both ways, so a code that begins to give one of
        // these three fails just like a lost language.
        const bool expected = language != 24 && language != 25 && language != 28;
        EXPECT_EQ(reached.count(language) == 1, expected) << "language " << language;
    }
    // 78 numbers less the three above leave 75, and 14 has two codes more than it needs because
    // no, nb and nn share it.
    EXPECT_EQ(codes, 77);
}

TEST(DeviceLanguage, LanguagesGiveTheirCountry)
{
    struct Case {
        const char* language;
        const char* country;
    };
    // Unlike the locale lookup, this one wants the bare code: en_GB gives nothing here.
    const Case cases[] = {
        {"en", "GB"},
        {"fr", "FR"},
        {"de", "DE"},
        {"EN", "GB"},
        {"pt", "PT"},
        {"es", "ES"},
        {"zh", "CN"},
        {"ja", "JP"},
        {"cs", "CZ"},
        {"sv", "SE"},
        {"uk", "UA"},
        {"el", "GR"},
        {"nb", "NO"},
        {"he", "IL"},
        // No entry: unknown, not a bare two-letter code, or no single home country.
        {"xx", ""},
        {"", ""},
        {"eng", ""},
        {"en_GB", ""},
        {"e", ""},
        {"ar", ""},
        {"sw", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(s3eDeviceLangCodeToCountryCode(c.language), c.country) << "'" << c.language << "'";
    EXPECT_STREQ(s3eDeviceLangCodeToCountryCode(nullptr), "");
}

TEST(DeviceLanguage, EveryCountryBelongsToAKnownLanguage)
{
    int pairs = 0;
    for (char a = 'a'; a <= 'z'; ++a) {
        for (char b = 'a'; b <= 'z'; ++b) {
            const char code[] = {a, b, 0};
            const std::string country = s3eDeviceLangCodeToCountryCode(code);
            if (country.empty())
                continue;
            ++pairs;
            // The casts matter because isupper is undefined for a negative char.
            EXPECT_TRUE(country.size() == 2 && std::isupper((unsigned char)country[0]) &&
                        std::isupper((unsigned char)country[1]))
                << code << " -> " << country;
            EXPECT_NE(s3eDeviceLocaleToLang(code), 0) << code;
        }
    }
    // A language may lack a country, as ar does. With zh, 78 codes have a number, so 16 of them
    // have no country.
    EXPECT_EQ(pairs, 62);
}

}  // namespace
