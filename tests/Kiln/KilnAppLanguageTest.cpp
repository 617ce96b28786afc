// The application's language list as the engine configuration declares it.
#include "Kiln/KilnAppLanguage.h"

#include "Kiln/KilnConfig.h"
#include "KilnStringTestSupport.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

using Kiln::AppLanguage;
using Kiln::AppLanguages;
using Kiln::Config;
using Kiln::String;

namespace {

// A moment relative to now in the configuration's format.
std::string moment(long long offsetSeconds)
{
    // The offset is added straight to a time_t, which counts whole seconds here, so a negative
    // offset gives a moment in the past.
    std::time_t const t = std::time(nullptr) + offsetSeconds;
    std::tm utc{};
    // The text is built in UTC because the import reads its dates as UTC. Local time would shift
    // the moment by the zone's offset, and an hour ahead could then read as already past.
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%d/%m/%Y %H:%M:%S", &utc);
    return text;
}

std::vector<std::string> codes(std::vector<AppLanguage> const& list)
{
    // Plain strings in list order let a test compare codes and order in one step.
    std::vector<std::string> out;
    for (AppLanguage const& l : list)
        out.emplace_back(l.code.c_str());
    return out;
}

}  // namespace

TEST(AppLanguageTest, ImportReadsEveryFieldAndRejectsIncompleteEntries)
{
    AppLanguage entry;
    ASSERT_TRUE(
        entry.Import(yaml("code: DE\nname: Deutsch\nhidden: true\n"
                          "available_at: 01/02/2030 10:00:00\ncoming_soon: Bald\n")));
    EXPECT_EQ(entry.code, "DE");
    EXPECT_EQ(entry.name, "Deutsch");
    EXPECT_TRUE(entry.hidden);
    EXPECT_EQ(entry.availableAt, 1896170400);  // 1 February 2030, 10:00 UTC: day first
    EXPECT_EQ(entry.GetTranslateComingSoonText(), "Bald");
    EXPECT_FALSE(entry.IsAvailable());

    // The preset code shows that a refused import leaves it alone. The four inputs lack a name,
    // lack a code, are a list instead of a map, and are no node at all.
    AppLanguage untouched;
    untouched.code = "keep";
    EXPECT_FALSE(untouched.Import(yaml("code: FR\n")));
    EXPECT_FALSE(untouched.Import(yaml("name: Francais\n")));
    EXPECT_FALSE(untouched.Import(yaml("- code: FR\n")));
    EXPECT_FALSE(untouched.Import(nullptr));
    EXPECT_EQ(untouched.code, "keep");

    AppLanguage always;
    ASSERT_TRUE(always.Import(yaml("code: EN\nname: English\n")));
    // A missing date is stored as 0, which counts as available at once.
    EXPECT_EQ(always.availableAt, 0);
    EXPECT_FALSE(always.hidden);
    EXPECT_TRUE(always.IsAvailable());
    EXPECT_TRUE(always.GetTranslateComingSoonText().isEmpty());
}

TEST(AppLanguageTest, ParseAvailableAtTime)
{
    AppLanguage entry;
    EXPECT_EQ(entry.ParseAvailableAtTime(String(), "%d/%m/%Y %H:%M:%S"), 0);
    // Ten seconds after the epoch gives 10 only if the text is read as UTC.
    EXPECT_EQ(entry.ParseAvailableAtTime(String("01/01/1970 00:00:10"), "%d/%m/%Y %H:%M:%S"), 10);
    // Malformed text: whatever parsed, a moment in the past.
    EXPECT_LT(entry.ParseAvailableAtTime(String("garbage"), "%d/%m/%Y %H:%M:%S"),
              static_cast<long long>(std::time(nullptr)));
}

TEST(AppLanguageTest, ListKeepsTheLastEntryPerCodeAndSortsAvailableFirst)
{
    AppLanguages languages;
    languages.Import(
        yaml("- {code: fr, name: Francais}\n"
             "- {code: de, name: Deutsch}\n"
             "- {code: en, name: English}\n"
             "- {code: xx}\n"
             "- {code: fr, name: French, hidden: yes}\n"));
    // Five entries leave three: xx has no name and is skipped, and the second fr replaces the
    // first.
    ASSERT_EQ(languages.GetLanguages().size(), 3U);
    AppLanguage const& fr = languages.GetLanguages().at(String("fr"));
    EXPECT_EQ(fr.name, "French");
    EXPECT_TRUE(fr.hidden);
    // The input order was fr, de, en, so this order comes from sorting. The hidden fr stays in the
    // list.
    EXPECT_EQ(codes(languages.GetAllLanguagesSorted()), (std::vector<std::string>{"de", "en", "fr"}));
    EXPECT_TRUE(languages.IsLanguageAvailable(String("de")));
    EXPECT_FALSE(languages.IsLanguageAvailable(String("xx")));

    // German announced an hour from now: not available, and last.
    languages.Import(yaml("- {code: de, name: Deutsch, available_at: '" + moment(3600) + "'}\n"));
    EXPECT_FALSE(languages.IsLanguageAvailable(String("de")));
    // The second import named only de, yet en and fr are still there: an import adds to the list
    // or replaces single entries, and does not clear it.
    EXPECT_EQ(codes(languages.GetAllLanguagesSorted()), (std::vector<std::string>{"en", "fr", "de"}));
    // An hour ago: available again.
    languages.Import(yaml("- {code: de, name: Deutsch, available_at: '" + moment(-3600) + "'}\n"));
    EXPECT_TRUE(languages.IsLanguageAvailable(String("de")));

    // Neither a null node nor a map where a list is expected adds an entry.
    AppLanguages none;
    none.Import(nullptr);
    none.Import(yaml("code: en\nname: English\n"));
    EXPECT_TRUE(none.GetAllLanguagesSorted().empty());
}
