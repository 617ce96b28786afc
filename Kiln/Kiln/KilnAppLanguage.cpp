/*
 * Reads language entries from configuration nodes into a map keyed by code and answers which of
 * them are available now. Import turns each start time into UTC seconds, and the queries compare
 * that number with the current clock. The hidden flag is only stored here: neither availability
 * nor sorting looks at it.
 */
#include "Kiln/KilnAppLanguage.h"

#include "Kiln/KilnConfig.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <iomanip>
#include <sstream>

namespace Kiln {

namespace {

std::int64_t now()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

}  // namespace

bool AppLanguage::Import(Ptr<Config> node)
{
    // Everything required is checked before the first assignment, which is what leaves the entry
    // untouched on failure.
    if (!node || !node->IsMap() || !node->HasKey("code") || !node->HasKey("name"))
        return false;
    code = node->GetValueAsString("code", "");
    name = node->GetValueAsString("name", "");
    hidden = node->GetValueAsBool("hidden", false);
    // Without "available_at" the text is empty and the result 0, so the language is available from
    // the start.
    availableAt = ParseAvailableAtTime(node->GetValueAsString("available_at", ""), "%d/%m/%Y %H:%M:%S");
    comingSoon = node->GetValueAsString("coming_soon", "");
    return true;
}

std::int64_t AppLanguage::ParseAvailableAtTime(String const& text, char const* format) const
{
    if (text.isEmpty())
        return 0;
    std::tm parsed{};
    std::istringstream in(std::string(text.c_str(), static_cast<std::size_t>(text.length())));
    in >> std::get_time(&parsed, format ? format : "");
    // Fields that did not parse stay 0; the moment is read as UTC whatever the local zone.
    parsed.tm_isdst = 0;
    // "01/01/1970 00:01:00" gives 60. Text of which nothing parses gives a negative number, which
    // counts as long past.
    return static_cast<std::int64_t>(timegm(&parsed));
}

bool AppLanguage::IsAvailable() const
{
    return now() >= availableAt;
}

void AppLanguages::Import(Ptr<Config> const& node)
{
    if (!node || !node->IsSeq())
        return;
    for (Ptr<Config> const& child : node->AsSeq()) {
        AppLanguage entry;
        if (!entry.Import(child))
            continue;
        // Assignment through the index replaces an earlier entry with the same code as a whole; no
        // fields are merged.
        languages[entry.code] = entry;
    }
}

bool AppLanguages::IsLanguageAvailable(String const& code) const
{
    auto const it = languages.find(code);
    // An unknown code is reported as unavailable.
    return it != languages.end() && now() >= it->second.availableAt;
}

std::vector<AppLanguage> AppLanguages::GetAllLanguagesSorted() const
{
    std::vector<AppLanguage> sorted;
    sorted.reserve(languages.size());
    for (auto const& entry : languages)
        sorted.push_back(entry.second);
    // One reading of the clock for the whole sort: a language turning available halfway
    // through would otherwise make the order inconsistent.
    std::int64_t const t = now();
    // Availability decides first, then the byte order of the codes: an available "de" precedes an
    // unavailable "ar". Codes are unique as map keys, so there are no ties and the map's arbitrary
    // order does not show in the result.
    std::sort(sorted.begin(), sorted.end(), [t](AppLanguage const& a, AppLanguage const& b) {
        bool const availableA = t >= a.availableAt;
        bool const availableB = t >= b.availableAt;
        if (availableA != availableB)
            return availableA;
        return std::strcmp(a.code.c_str(), b.code.c_str()) < 0;
    });
    return sorted;
}

}  // namespace Kiln
