/*
 * Keeps localized texts by key, fills them from YAML or JSON files and looks them up. LoadTable
 * turns a table name and a language into a file path, falls back to English where the table allows
 * it, and for the mission table merges downloaded files on top. Each load adds to the same map, so
 * a later file replaces texts with equal keys. GetText asks its own map first, then that of the
 * fallback manager, and finally returns a message naming the missing key. The static text helpers
 * at the end use none of this state.
 */
#include "Kiln/KilnStringManager.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnPlayer.h"
#include "Kiln/KilnUtils.h"

#include <rapidjson/document.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace Kiln {

char const* const KILN_DEFAULT_LANGUAGE = "EN";

// One pointer shared by all managers, so SetPlayerCreateFunc changes it for the whole program.
StringManager::CreatePlayerFunc StringManager::_createKilnPlayerFunc = &Player::KilnCreatePlayer;

// first is taken by value, so the append works on a copy and the caller's left operand stays as it
// was.
String operator+(String first, String const& second)
{
    first.Append(second);
    return first;
}

namespace {

// The file path is the prefix, the language and ".yaml" in a row, such as
// localization_strings/game_strings_EN.yaml. englishFallback allows the EN file to stand in when
// that path does not exist.
struct TableFile {
    char const* name;
    char const* prefix;
    bool englishFallback;
};

// Prefixes cannot be derived from names: hintStrings reads hints_strings_ files. voidrelicsStrings
// alone has no English fallback, so it stays empty in a language without a file.
TableFile const kTableFiles[] = {
    {"gameStrings", "localization_strings/game_strings_", true},
    {"flightStrings", "localization_strings/flight_strings_", true},
    {"buildStrings", "localization_strings/build_strings_", true},
    {"hintStrings", "localization_strings/hints_strings_", true},
    {"tutorialStrings", "localization_strings/tutorial_strings_", true},
    {"pausemenuStrings", "localization_strings/pausemenu_strings_", true},
    {"gameselectStrings", "localization_strings/gameselect_strings_", true},
    {"aiStrings", "localization_strings/ai_strings_", true},
    {"achievementsStrings", "localization_strings/achievements_strings_", true},
    {"overlayStrings", "localization_strings/overlay_strings_", true},
    {"lobbyStrings", "localization_strings/lobby_strings_", true},
    {"chatStrings", "localization_strings/chat_strings_", true},
    {"multiplayermissionStrings", "localization_strings/multiplayermissions_strings_", true},
    {"voidrelicsStrings", "localization_strings/voidrelics_strings_", false},
    {"onlinehelpStrings", "localization_strings/onlinehelp_strings_", true},
};

TableFile const* findTable(String const& name)
{
    for (TableFile const& table : kTableFiles)
        if (name == table.name)
            return &table;
    return nullptr;
}

}  // namespace

// ---- Construction ------------------------------------------------------------------------------

StringManager::StringManager() : _language(KILN_DEFAULT_LANGUAGE)
{
    Init();
}

StringManager::StringManager(String language) : _language(static_cast<String&&>(language))
{
    Init();
}

StringManager::~StringManager() = default;

void StringManager::SetPlayerCreateFunc(CreatePlayerFunc func)
{
    _createKilnPlayerFunc = func;
}

// ---- Loading -----------------------------------------------------------------------------------

bool StringManager::LoadFromYaml(char const* path)
{
    if (path == nullptr)
        return false;
    Ptr<Config> const tree = Config::LoadFromYaml(path);
    if (!tree)
        return false;
    for (auto const& entry : tree->AsMap())
        _texts[entry.first] = entry.second ? entry.second->AsString() : String();
    return true;
}

// A null path, a failed open or read and an empty file all leave text empty, which the parser
// reports as an error, so they share one failure exit. The map is touched only after the whole
// document has parsed.
bool StringManager::LoadFromJson(char const* path)
{
    String text;
    File file;
    if (path != nullptr && file.open(path, "rb")) {
        int const size = file.getFileSize();
        if (size > 0) {
            char* bytes = text.setLength(static_cast<unsigned long>(size));
            // Drops a partly filled buffer so that it is not parsed.
            if (!file.read(bytes, size))
                text.reset();
        }
        file.close();
    }
    // The text ends at the first NUL and just after the last closing brace.
    int end = static_cast<int>(std::strlen(text.c_str()));
    // The parser rejects anything but whitespace after the root object, so stray bytes there would
    // fail the whole file. Without a closing brace, end reaches 0 and parsing fails.
    while (end > 0 && text[end - 1] != '}')
        --end;

    rapidjson::Document document;
    // Iteratively: the tables are downloaded, and nesting deep enough would exhaust the
    // stack of the recursive parser.
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), static_cast<std::size_t>(end));
    if (document.HasParseError() || !document.IsObject())
        return false;
    // Through the const view: the mutable iterators' comparison is ambiguous in C++20.
    for (const auto& member : std::as_const(document).GetObject()) {
        // Members that are not texts are outside the format; they are skipped.
        if (!member.value.IsString())
            continue;
        String key(member.name.GetString(), static_cast<int>(member.name.GetStringLength()));
        _texts[key] = String(member.value.GetString(), static_cast<int>(member.value.GetStringLength()));
    }
    return true;
}

String StringManager::GetTablePathPrefix(String const& tableName)
{
    TableFile const* table = findTable(tableName);
    return table ? String(table->prefix) : String();
}

// Does not return null: an unknown table name or an unreadable file gives a manager without file
// texts. root is put in front of the path as it is, so it must bring its own separator.
Ptr<StringManager> StringManager::LoadTable(String const& tableName, String const& language, String const& root)
{
    Ptr<StringManager> manager = new StringManager();
    manager->_language = language;
    // The constructor already ran Init with the default language; it runs again now that the
    // requested one is set.
    manager->Init();
    TableFile const* table = findTable(tableName);
    if (!table)
        return manager;

    String const prefix = root + String(table->prefix);
    String path = prefix + language + String(".yaml");
    // For hintStrings in DE this tries hints_strings_DE.yaml, then hints_strings_EN.yaml. The
    // manager's language stays DE in both cases.
    if (!File::fileExists(path.c_str()) && table->englishFallback)
        path = prefix + String("EN.yaml");
    // A missing file leaves the table empty; lookups then show the missing keys.
    manager->LoadFromYaml(path.c_str());

    // Runs after the main file so that downloaded texts win over equal keys. It uses the requested
    // language even if the main file was the English one.
    if (tableName == "multiplayermissionStrings")
        manager->LoadDownloadedMissionTexts(language);
    return manager;
}

// Returns the number of files merged, not of texts. Where two files share a key, the one listed
// later wins.
int StringManager::LoadDownloadedMissionTexts(String const& language)
{
    String const suffix = String("_") + language + String(".yaml");
    int merged = 0;
    for (String const& name : Utils::GetDirectoryFilesList("ram://localization_strings/")) {
        // The file system folds the case of names, so the listing may not keep it.
        int const at = name.indexOf(suffix, 0, false);
        // A position of at least 1 demands some name in front of the suffix; "_EN.yaml" by itself
        // is passed over.
        if (at >= 1 && LoadFromYaml((String("ram://localization_strings/") + name).c_str()))
            ++merged;
    }
    return merged;
}

// ---- Lookup ------------------------------------------------------------------------------------

String StringManager::GetText(String const& key) const
{
    auto const it = _texts.find(key);
    if (it != _texts.end())
        return it->second;
    if (_fallback) {
        // Reads the fallback's map directly, so the fallback's own fallback is not consulted and
        // two managers pointing at each other cannot loop. HasText follows the same rule.
        auto const there = _fallback->_texts.find(key);
        if (there != _fallback->_texts.end())
            return there->second;
    }
    return String("There is no string with key: ") + key;
}

bool StringManager::HasText(String const& key) const
{
    return _texts.count(key) != 0 || (_fallback && _fallback->_texts.count(key) != 0);
}

void StringManager::SetText(String const& key, String const& text)
{
    _texts[key] = text;
}

// Null switches the fallback off. Its map is read at each lookup, so texts added to it later are
// seen as well.
void StringManager::SetFallback(StringManager* fallback)
{
    _fallback = fallback;
}

String StringManager::GetRandomString() const
{
    // Also keeps the remainder below from dividing by zero.
    if (_texts.empty())
        return String();
    auto it = _texts.begin();
    // steps lies between 0 and size - 1, so the iterator stops on an entry before the end. Texts
    // of the fallback are not drawn.
    for (int steps = std::rand() % static_cast<int>(_texts.size()); steps > 0; --steps)
        ++it;
    return it->second;
}

StringManager::TextList StringManager::GetKeysList() const
{
    TextList keys;
    keys.reserve(_texts.size());
    for (auto const& entry : _texts)
        keys.push_back(entry.first);
    return keys;
}

// ---- Text utilities ----------------------------------------------------------------------------

String StringManager::FirstUpper(String const& text)
{
    return text.GetWithFirstUpper();
}

String StringManager::FirstLower(String const& text)
{
    return text.GetWithFirstLower();
}

String StringManager::AllUpper(String const& text)
{
    String copy(text);
    if (!copy.isEmpty())
        copy.toUpper();
    return copy;
}

String StringManager::AllLower(String const& text)
{
    String copy(text);
    if (!copy.isEmpty())
        copy.toLower();
    return copy;
}

// allUpper takes precedence when both flags are set.
String StringManager::ConditionUpper(String const& text, bool firstUpper, bool allUpper)
{
    if (allUpper)
        return AllUpper(text);
    if (firstUpper)
        return FirstUpper(text);
    return text;
}

// Writes 1 to 100000 in Roman numerals, one table entry per decimal digit: 1994 gives "m", "cm",
// "xc" and "iv", so "mcmxciv". Zero gives "a", and numbers outside the range come back in decimal
// digits, which upper would not alter.
String StringManager::RomanNumber(int number, bool upper)
{
    String out;
    if (number == 0) {
        out = "a";
    } else if (number < 0 || number > 100000) {
        return String::Format("%d", number);
    } else {
        static char const* const hundreds[] = {"", "c", "cc", "ccc", "cd", "d", "dc", "dcc", "dccc", "cm"};
        static char const* const tens[] = {"", "x", "xx", "xxx", "xl", "l", "lx", "lxx", "lxxx", "xc"};
        static char const* const units[] = {"", "i", "ii", "iii", "iv", "v", "vi", "vii", "viii", "ix"};
        // Thousands have no table and simply repeat the letter, so 100000 yields a hundred of
        // them; the upper limit keeps the text from growing further.
        for (int i = number / 1000; i > 0; --i)
            out.Append("m", 1);
        out.Append(hundreds[number / 100 % 10], -1);
        out.Append(tens[number / 10 % 10], -1);
        out.Append(units[number % 10], -1);
    }
    if (upper)
        out.toUpper();
    return out;
}

}  // namespace Kiln
