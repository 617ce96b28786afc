// The languages the application offers, read from the engine configuration's "languages"
// sequence: each with the moment from which it is available, a hidden flag and a
// coming-soon text. Availability is never stored: every query compares with the clock, so
// a language becomes available while the program runs.
#ifndef KILN_APP_LANGUAGE_H
#define KILN_APP_LANGUAGE_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Kiln {

class Config;

class AppLanguage {
public:
    // Fills the entry from a mapping with "code" and "name" (and optional "hidden",
    // "available_at" as "%d/%m/%Y %H:%M:%S" in UTC, "coming_soon"); false, entry untouched,
    // for anything else.
    bool Import(Ptr<Config> node);
    // The moment the text names, read as UTC; 0 for an empty text.
    std::int64_t ParseAvailableAtTime(String const& text, char const* format) const;
    bool IsAvailable() const;
    String GetTranslateComingSoonText() const { return comingSoon; }

    std::int64_t availableAt = 0;
    bool hidden = false;
    String code;
    String name;
    String comingSoon;
};

class AppLanguages {
public:
    // Imports a sequence of language mappings; the last mapping for a code wins and
    // malformed entries are skipped.
    void Import(Ptr<Config> const& node);
    bool IsLanguageAvailable(String const& code) const;
    // Every entry, hidden ones included: available first, then by code.
    std::vector<AppLanguage> GetAllLanguagesSorted() const;

    std::unordered_map<String, AppLanguage> const& GetLanguages() const { return languages; }

private:
    std::unordered_map<String, AppLanguage> languages;
};

}  // namespace Kiln

#endif
