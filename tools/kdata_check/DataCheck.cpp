#include "DataCheck.h"

#include "AssetList.h"
#include "DeckScript.h"
#include "ScriptTree.h"

#include "KQAISettings.h"
#include "KQCampaignScriptHooks.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnString.h"
#include "Kiln/KilnStringManager.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace kdatacheck {

namespace {

bool readFile(fs::path const& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::string lowerCase(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string extensionOf(std::string const& path)
{
    std::string::size_type const slash = path.rfind('/');
    std::string::size_type const dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    return lowerCase(path.substr(dot + 1));
}

// Helpers that read one table: their first argument is a key of that table.
std::map<std::string, std::string> const kTableHelpers = {
    {"CommonText", "gameStrings"},     {"buildString", "buildStrings"},   {"noticeText", "lobbyStrings"},
    {"flightString", "flightStrings"}, {"pauseText", "pausemenuStrings"},
};

// Lookups of a key in whichever table the caller holds; "msg" is the scenes' own short form.
std::set<std::string> const kKeyLookups = {"Msg", "GetText", "msg"};

// Calls that take a key of one table as a later argument (a type or two come first): every
// plain literal among their arguments is a key of that table.
std::map<std::string, std::string> const kKeyArgumentHelpers = {
    {"RemovePlayersWithoutParticularPart", "multiplayermissionStrings"},
    {"addMissionSection", "multiplayermissionStrings"},
    {"pageText", "tutorialStrings"},
    {"pageColumns", "tutorialStrings"},
    {"typeText", "tutorialStrings"},
    // The building tutorial's instructions.
    {"ShowInstructionLabel", "tutorialStrings"},
    {"turnText", "buildStrings"},
    // The online hints: an id queued or shown by name, or handed to the turn's hint helper.
    {"ShowHint", "onlinehelpStrings"},
    {"queueTurnHint", "onlinehelpStrings"},
};

// The declaration of an online hint's id: its text is the key of that id in the hints' table.
char const* const kHintIdDeclaration = "constexpr HintId ";

// Calls that look an achievement up by its key: every plain literal among their arguments is
// a key of the achievements file. An achievement class names its own key in "kName".
std::set<std::string> const kAchievementCalls = {"GetAchievement", "achieve",          "achievement",
                                                 "achieveOne",     "eventCardAchieve", "flightEndAchievement"};

// Calls that run a script item by name: a plain literal anywhere in their arguments that
// names a tutorial item is a SCRIPT item of the script folders (the campaign's hooks are
// checked against their own list). A name with "%d" stands for the items numbered from 1 to
// kNumberedScriptItems (the tutorial's meteors).
std::set<std::string> const kScriptRunCalls = {"CampaignScriptState", "tutorialScript", "RunItemFromMission",
                                               "runDialogue"};
char const* const kTutorialItemPrefix = "tutorial";
int const kNumberedScriptItems = 4;

// Calls that name a tap hot key: a plain literal first argument is a name of the bundle's
// hot-key table.
std::set<std::string> const kHotkeyCalls = {"RegisterTapHotkey", "RegisterTapMultiHotkey"};

// Calls that mark a rules page's name: it may look like a picture's path but names a page.
std::set<std::string> const kPageNameCalls = {"pageName"};

// The sound player's calls: a plain name among their first arguments is a key of the named
// sounds' file; so is any plain name handed to the game's helpers that pass one on to them.
std::set<std::string> const kSoundCallees = {"Play", "PlayIfAny", "PlayDelayed", "PlayDelayedIfAny"};
std::set<std::string> const kSoundNameHelpers = {"playMoveSound", "SetTextSound"};

std::set<std::string> const kAlwaysPaths = {"png", "jpg", "jpeg", "ogg", "wav", "mp3", "fnt", "ttf", "otf"};
std::set<std::string> const kPathsWithFolder = {"yaml", "json", "atlas", "pfx", "skel", "v2", "p", "ai"};

// A bundle path the text names, or empty when the text is not one.
std::string bundlePathOf(std::string const& text)
{
    if (text.empty() || text.size() > 400 || text.find_first_of("%<>*\n\t ") != std::string::npos)
        return std::string();
    if (text.rfind("rom://", 0) == 0)
        return text.size() > 6 ? text.substr(6) : std::string();
    if (text.find("://") != std::string::npos || text[0] == '/' || text[0] == '.')
        return std::string();
    std::string const ext = extensionOf(text);
    if (kAlwaysPaths.count(ext))
        return text;
    if (kPathsWithFolder.count(ext) && text.find('/') != std::string::npos)
        return text;
    return std::string();
}

struct Literal {
    std::string text;
    int line;
    // The identifier just before the call's "(" when the literal is a call's first argument.
    std::string callee;
    // The call around that one when the literal is wrapped in a String(...) conversion:
    // GetStringManager(Kiln::String("gameStrings")) names the table as plainly as without.
    std::string outerCallee;
    // The call whose argument list holds the literal, at any place in it.
    std::string enclosing;
    // The line up to the literal.
    std::string linePrefix;
    // Every call whose argument list holds the literal, the innermost first.
    std::vector<std::string> enclosingAll;
};

// The identifier that ends just before src[end], blanks skipped; its start in begin.
std::string identifierBefore(std::string const& src, size_t end, size_t& begin)
{
    while (end > 0 && (src[end - 1] == ' ' || src[end - 1] == '\t'))
        --end;
    begin = end;
    while (begin > 0 && (std::isalnum(static_cast<unsigned char>(src[begin - 1])) || src[begin - 1] == '_'))
        --begin;
    return src.substr(begin, end - begin);
}

// Every identifier before an unclosed "(" that holds src[at], within its statement, the
// innermost first.
std::vector<std::string> enclosingCalls(std::string const& src, size_t at)
{
    std::vector<std::string> calls;
    int depth = 0;
    for (size_t k = at; k > 0; --k) {
        char const c = src[k - 1];
        if (c == ')') {
            ++depth;
        } else if (c == '(') {
            if (depth == 0) {
                size_t b = 0;
                calls.push_back(identifierBefore(src, k - 1, b));
            } else {
                --depth;
            }
        } else if (c == ';' || c == '{' || c == '}') {
            break;
        }
    }
    return calls;
}

// The identifier before the unclosed "(" that holds src[at], within its statement; empty
// when there is none. Parentheses inside literals are rare enough in argument lists to be
// counted alike.
std::string enclosingCall(std::string const& src, size_t at)
{
    std::vector<std::string> const calls = enclosingCalls(src, at);
    return calls.empty() ? std::string() : calls.front();
}

// The string literals of a C++ file, comments and character literals skipped.
std::vector<Literal> stringLiterals(std::string const& src)
{
    std::vector<Literal> out;
    int line = 1;
    size_t i = 0;
    size_t const n = src.size();
    while (i < n) {
        char const c = src[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == '/' && i + 1 < n && src[i + 1] == '/') {
            while (i < n && src[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < n && src[i + 1] == '*') {
            i += 2;
            while (i + 1 < n && !(src[i] == '*' && src[i + 1] == '/')) {
                line += src[i] == '\n';
                ++i;
            }
            i += 2;
        } else if (c == '\'') {
            // A digit separator (1'000) is no character literal.
            if (i > 0 && std::isalnum(static_cast<unsigned char>(src[i - 1]))) {
                ++i;
                continue;
            }
            ++i;
            while (i < n && src[i] != '\'' && src[i] != '\n')
                i += src[i] == '\\' ? 2 : 1;
            ++i;
        } else if (c == 'R' && i + 1 < n && src[i + 1] == '"' &&
                   (i == 0 || !std::isalnum(static_cast<unsigned char>(src[i - 1])))) {
            // Raw strings carry no names: skip to their end.
            size_t const open = src.find('(', i);
            if (open == std::string::npos)
                break;
            std::string const close = ")" + src.substr(i + 2, open - i - 2) + "\"";
            size_t const end = src.find(close, open);
            size_t const stop = end == std::string::npos ? n : end + close.size();
            line += int(std::count(src.begin() + long(i), src.begin() + long(stop), '\n'));
            i = stop;
        } else if (c == '"') {
            int const at = line;
            size_t const open = i;
            std::string text;
            ++i;
            while (i < n && src[i] != '"' && src[i] != '\n') {
                if (src[i] == '\\' && i + 1 < n) {
                    text += src[i + 1] == 'n' ? '\n' : src[i + 1] == 't' ? '\t' : src[i + 1];
                    i += 2;
                } else {
                    text += src[i++];
                }
            }
            ++i;
            // The callee: the name before "(" before the literal.
            std::string callee;
            std::string outer;
            size_t k = open;
            while (k > 0 && (src[k - 1] == ' ' || src[k - 1] == '\t'))
                --k;
            if (k > 0 && src[k - 1] == '(') {
                size_t b = 0;
                callee = identifierBefore(src, k - 1, b);
                // Past "Kiln::" to the "(" of the call around the conversion.
                if (callee == "String") {
                    size_t e = b;
                    if (e >= 2 && src.compare(e - 2, 2, "::") == 0) {
                        size_t nb = 0;
                        identifierBefore(src, e - 2, nb);
                        e = nb;
                    }
                    while (e > 0 && (src[e - 1] == ' ' || src[e - 1] == '\t'))
                        --e;
                    if (e > 0 && src[e - 1] == '(')
                        outer = identifierBefore(src, e - 1, b);
                }
            }
            size_t const lineStart = open == 0 ? std::string::npos : src.rfind('\n', open - 1);
            size_t const from = lineStart == std::string::npos ? 0 : lineStart + 1;
            out.push_back(Literal{text, at, callee, outer, enclosingCall(src, open), src.substr(from, open - from),
                                  enclosingCalls(src, open)});
        } else {
            ++i;
        }
    }
    return out;
}

bool isCodeFile(fs::path const& p)
{
    std::string const ext = p.extension().string();
    return ext == ".cpp" || ext == ".h" || ext == ".hpp" || ext == ".cc" || ext == ".inl";
}

class Checker {
public:
    explicit Checker(Options const& o) : options(o), root(o.sourceRoot), bundle(o.bundle) {}

    Report run()
    {
        if (!fs::is_directory(bundle)) {
            report.problems.push_back(options.bundle + ": the bundle folder does not exist (build the target bundle)");
            return report;
        }
        loadLanguages();
        loadTables();
        checkAssetList();
        for (std::string const& folder : options.codeFolders)
            scanCode(folder);
        scanData();
        checkScripts();
        checkScriptItemsRun();
        checkCampaignDefinitions();
        checkCampaignScripts();
        checkUniqueFlights();
        checkNoStrandedStation();
        checkSoundNames();
        checkAchievementKeys();
        checkAchievementStructure();
        checkHotkeyNames();
        checkDecks();
        checkTileFiles();
        checkPileConfigs();
        checkChallenges();
        checkOpponents();
        checkPreferences();
        checkCharacters();
        checkTables();
        checkLanguageFlags();
        std::sort(report.problems.begin(), report.problems.end());
        report.problems.erase(std::unique(report.problems.begin(), report.problems.end()), report.problems.end());
        return report;
    }

private:
    void problem(std::string const& where, std::string const& what) { report.problems.push_back(where + ": " + what); }

    std::string relative(fs::path const& p) const { return fs::relative(p, root).generic_string(); }

    bool inBundle(std::string const& path) const
    {
        fs::path const p = bundle / path;
        std::error_code e;
        if (fs::exists(p, e))
            return true;
        return extensionOf(path).empty() && fs::is_regular_file(bundle / (path + ".v2"), e);
    }

    // The sound player names its files below "sounds/": a sound the code names by a path
    // that the bundle's root lacks is looked for there.
    std::string soundPathOf(std::string const& path) const
    {
        std::string const ext = extensionOf(path);
        bool const sound = ext == "ogg" || ext == "wav" || ext == "mp3";
        if (!sound || path.rfind("sounds/", 0) == 0 || inBundle(path))
            return path;
        return "sounds/" + path;
    }

    // The achievements load their pictures below "achievements/images/": a bare file name in
    // their code is looked for there.
    static bool achievementPicture(std::string const& where, std::string const& path)
    {
        return where.rfind("TEV/TEV/TEVAchievement", 0) == 0 && path.find('/') == std::string::npos;
    }

    void needPath(std::string const& where, std::string const& given)
    {
        if (given.empty() || given.back() == '/')
            return;
        std::string const path = achievementPicture(where, given) ? "achievements/images/" + given : given;
        ++report.pathsChecked;
        if (!inBundle(path))
            problem(where, "names \"" + path + "\", which is not in the bundle (add it to data/assets.tsv or data/)");
        else if (extensionOf(path) == "p")
            checkEffectImages(path);
    }

    // LoadAtlas(base, ...) loads base1.pack with base1.png, then base2 ... until a pack is
    // missing: without the first page it loads nothing, and says nothing either.
    void needAtlas(std::string const& where, std::string base)
    {
        if (base.rfind("rom://", 0) == 0)
            base = base.substr(6);
        if (base.empty() || base.find_first_of("%<>*\n\t") != std::string::npos)
            return;
        for (char const* extension : {".pack", ".png"}) {
            std::string const page = base + "1" + extension;
            ++report.pathsChecked;
            if (!inBundle(page))
                problem(where, "loads the atlas \"" + base + "\", whose first page \"" + page +
                                   "\" is not in the bundle (declare the atlas in data/atlases.tsv)");
        }
    }

    // An engine effect file names each emitter's image on the line after "- Image Path -";
    // the game looks it up by its file name in the effect's own folder.
    void checkEffectImages(std::string const& effect)
    {
        if (!checkedEffects.insert(effect).second)
            return;
        std::string text;
        if (!readFile(bundle / effect, text))
            return;
        std::string::size_type const slash = effect.rfind('/');
        std::string const folder = slash == std::string::npos ? std::string() : effect.substr(0, slash + 1);
        std::string::size_type at = 0;
        while ((at = text.find("- Image Path -", at)) != std::string::npos) {
            at = text.find('\n', at);
            if (at == std::string::npos)
                break;
            std::string::size_type const end = text.find('\n', ++at);
            std::string image = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
            while (!image.empty() && (image.back() == '\r' || image.back() == ' '))
                image.pop_back();
            std::string::size_type const cut = image.rfind('/');
            if (cut != std::string::npos)
                image = image.substr(cut + 1);
            if (image.empty())
                continue;
            ++report.pathsChecked;
            if (!inBundle(folder + image))
                problem(effect, "names the image \"" + folder + image + "\", which is not in the bundle");
        }
    }

    void needKey(std::string const& where, std::string const& key)
    {
        ++report.keysChecked;
        if (!englishKeys.count(key))
            problem(where, "names the string key \"" + key + "\", which no English string table has");
    }

    // The file of a table by the game's table list: its prefix, then "EN.yaml".
    static std::string tableFile(std::string const& table)
    {
        Kiln::String const prefix = Kiln::StringManager::GetTablePathPrefix(Kiln::String(table.c_str()));
        return prefix.isEmpty() ? std::string() : std::string(prefix.c_str()) + "EN.yaml";
    }

    // The code asks for the table by name: the game must know it and the bundle hold its
    // English file.
    void needTable(std::string const& where, std::string const& table)
    {
        std::string const file = tableFile(table);
        if (file.empty()) {
            problem(where, "asks for the string table \"" + table + "\", which the game does not know");
            return;
        }
        ++report.tablesAsked;
        if (!inBundle(file))
            problem(where,
                    "asks for the string table \"" + table + "\", whose file \"" + file + "\" is not in the bundle");
    }

    // A key of one table, named through that table's helper.
    void needKeyOf(std::string const& where, std::string const& table, std::string const& key)
    {
        ++report.keysChecked;
        std::string const file = tableFile(table);
        std::string const name = file.substr(std::string("localization_strings/").size());
        std::string const stem = name.substr(0, name.size() - std::string("_EN.yaml").size());
        auto const found = tables.find(stem);
        if (found == tables.end() || !found->second.count("EN") || !found->second.at("EN").count(key))
            problem(where, "names the key \"" + key + "\" of \"" + table + "\", which \"" + file + "\" lacks");
    }

    // The languages of the packed engine configuration, read back as the engine reads it.
    void loadLanguages()
    {
        std::string bytes;
        fs::path const v2 = bundle / "config.v2";
        if (!readFile(v2, bytes)) {
            problem("config.v2", "the packed engine configuration is missing from the bundle");
            return;
        }
        Ptr<Kiln::Config> const tree = Kiln::Config::LoadFromBinaryString(Kiln::String(bytes.data(), int(bytes.size())),
                                                                          Kiln::Config::COMPRESSION_ZLIB_2F);
        if (!tree || !tree->IsMap()) {
            problem("config.v2", "the packed engine configuration does not load");
            return;
        }
        for (Ptr<Kiln::Config> const& entry : tree->GetValueAsSeq("languages")) {
            std::string const code = entry ? entry->GetValueAsString("code").c_str() : "";
            if (code.empty())
                problem("config.v2", "a language entry has no \"code\"");
            else
                languages.push_back(code);
        }
        if (languages.empty())
            problem("config.v2", "the engine configuration lists no languages");
    }

    // Tables: localization_strings/<table>_<LANG>.yaml of the bundle.
    void loadTables()
    {
        fs::path const folder = bundle / "localization_strings";
        std::error_code e;
        if (!fs::is_directory(folder, e))
            return;
        for (fs::directory_entry const& f : fs::directory_iterator(folder, e)) {
            std::string const name = f.path().filename().string();
            std::string::size_type const under = name.rfind('_');
            if (f.path().extension() != ".yaml" || under == std::string::npos)
                continue;
            std::string const table = name.substr(0, under);
            std::string const lang = name.substr(under + 1, name.size() - under - 1 - 5);
            std::string text;
            std::string const where = "localization_strings/" + name;
            Ptr<Kiln::Config> const tree =
                readFile(f.path(), text) ? Kiln::Config::LoadFromYamlString(text.data(), int(text.size())) : nullptr;
            if (!tree || !tree->IsMap()) {
                problem(where, "is not a YAML mapping of keys to texts");
                continue;
            }
            std::set<std::string>& keys = tables[table][lang];
            for (auto const& entry : tree->AsMap()) {
                keys.insert(entry.first.c_str());
                if (lang == "EN")
                    englishKeys.insert(entry.first.c_str());
                if (entry.second)
                    scanMarkup(where, entry.second->AsString().c_str());
            }
        }
    }

    // Pictures that texts show inline: <img src="path" />.
    void scanMarkup(std::string const& where, std::string const& text)
    {
        for (size_t at = text.find("src"); at != std::string::npos; at = text.find("src", at + 3)) {
            size_t i = text.find_first_not_of(' ', at + 3);
            if (i == std::string::npos || text[i] != '=')
                continue;
            i = text.find_first_not_of(' ', i + 1);
            if (i == std::string::npos || text[i] != '"')
                continue;
            size_t const end = text.find('"', i + 1);
            if (end != std::string::npos)
                needPath(where, text.substr(i + 1, end - i - 1));
        }
    }

    // The language picker shows each listed language with the flag its code names.
    void checkLanguageFlags()
    {
        for (std::string const& lang : languages) {
            std::string const path = "common/flags/" + lang + ".png";
            std::error_code e;
            if (!fs::exists(bundle / path, e))
                problem(path, "is missing: the engine configuration lists the language " + lang);
        }
    }

    void checkTables()
    {
        for (auto const& [table, byLanguage] : tables) {
            ++report.tablesChecked;
            auto const english = byLanguage.find("EN");
            for (std::string const& lang : languages) {
                std::string const file = "localization_strings/" + table + "_" + lang + ".yaml";
                auto const have = byLanguage.find(lang);
                if (have == byLanguage.end()) {
                    problem(file, "is missing: the engine configuration lists the language " + lang);
                    continue;
                }
                if (english == byLanguage.end())
                    continue;
                for (std::string const& key : english->second)
                    if (!have->second.count(key))
                        problem(file, "lacks the key \"" + key + "\" of the English table");
            }
        }
    }

    void checkAssetList()
    {
        std::string text;
        if (!readFile(root / options.assetList, text)) {
            problem(options.assetList, "the asset list cannot be read");
            return;
        }
        kbundle::AssetList const list = kbundle::ReadAssetList(text, options.assetList);
        for (std::string const& e : list.errors)
            report.problems.push_back(e);
        for (kbundle::Asset const& a : list.assets) {
            ++report.pathsChecked;
            if (!inBundle(a.path))
                problem(options.assetList + ":" + std::to_string(a.line),
                        "lists \"" + a.path + "\", which the build did not make");
        }
    }

    void scanCode(std::string const& folder)
    {
        std::error_code e;
        fs::path const dir = root / folder;
        if (!fs::is_directory(dir, e)) {
            problem(folder, "the source folder does not exist");
            return;
        }
        std::vector<fs::path> files;
        for (fs::directory_entry const& f : fs::recursive_directory_iterator(dir, e))
            if (f.is_regular_file() && isCodeFile(f.path()))
                files.push_back(f.path());
        std::sort(files.begin(), files.end());
        for (fs::path const& f : files) {
            std::string src;
            if (!readFile(f, src)) {
                problem(relative(f), "cannot be read");
                continue;
            }
            bool const achievementClass = src.find("TEV::Achievement") != std::string::npos;
            for (Literal const& lit : stringLiterals(src)) {
                std::string const where = relative(f) + ":" + std::to_string(lit.line);
                bool const achievementKey = kAchievementCalls.count(lit.enclosing) ||
                                            kAchievementCalls.count(lit.callee) ||
                                            kAchievementCalls.count(lit.outerCallee) ||
                                            (achievementClass && lit.linePrefix.find("kName = ") != std::string::npos);
                bool const plainKey = !lit.text.empty() && lit.text.find_first_of("%<> ") == std::string::npos;
                if (achievementKey && plainKey) {
                    achievementKeys.emplace_back(where, lit.text);
                    continue;
                }
                if (kPageNameCalls.count(lit.callee))
                    continue;
                bool const runsScript = std::any_of(lit.enclosingAll.begin(), lit.enclosingAll.end(),
                                                    [](std::string const& c) { return kScriptRunCalls.count(c) > 0; });
                if (runsScript && lit.text.rfind(kTutorialItemPrefix, 0) == 0 &&
                    lit.text.find_first_of("<> ") == std::string::npos) {
                    scriptItemsRun.emplace_back(where, lit.text);
                    continue;
                }
                if ((kHotkeyCalls.count(lit.callee) || kHotkeyCalls.count(lit.outerCallee)) && plainKey) {
                    hotkeyNames.emplace_back(where, lit.text);
                    continue;
                }
                auto const helper = kTableHelpers.find(lit.callee);
                // A key converted on its way in, f(Kiln::String("key")), is an argument of f.
                auto keyArgument = kKeyArgumentHelpers.find(lit.enclosing);
                if (keyArgument == kKeyArgumentHelpers.end() && lit.callee == "String")
                    keyArgument = kKeyArgumentHelpers.find(lit.outerCallee);
                if (keyArgument != kKeyArgumentHelpers.end() && plainKey)
                    needKeyOf(where, keyArgument->second, lit.text);
                else if (lit.linePrefix.find(kHintIdDeclaration) != std::string::npos && plainKey)
                    needKeyOf(where, "onlinehelpStrings", lit.text);
                else if (lit.callee == "GetStringManager" || lit.outerCallee == "GetStringManager")
                    needTable(where, lit.text);
                else if (lit.callee == "OpponentId")
                    opponentIds.emplace_back(where, lit.text);
                else if (helper != kTableHelpers.end() && plainKey)
                    needKeyOf(where, helper->second, lit.text);
                else if ((kKeyLookups.count(lit.callee) ||
                          (lit.callee == "String" && kKeyLookups.count(lit.outerCallee))) &&
                         plainKey)
                    needKey(where, lit.text);
                else if ((kSoundCallees.count(lit.callee) || kSoundNameHelpers.count(lit.enclosing)) && plainKey &&
                         bundlePathOf(lit.text).empty())
                    soundNames.emplace_back(where, lit.text);
                else if (lit.callee == "LoadAtlas")
                    needAtlas(where, lit.text);
                else
                    needPath(where, soundPathOf(bundlePathOf(lit.text)));
            }
        }
    }

    // Every sound the code plays by name is listed in the named sounds' file.
    void checkSoundNames()
    {
        if (soundNames.empty())
            return;
        fs::path const file = root / options.dataFolder / "sounds" / "config.yaml";
        std::string text;
        Ptr<Kiln::Config> const tree =
            readFile(file, text) ? Kiln::Config::LoadFromYamlString(text.data(), int(text.size())) : nullptr;
        for (auto const& [where, name] : soundNames) {
            ++report.keysChecked;
            if (!tree || !tree->IsMap() || !tree->HasKey(name.c_str()))
                problem(where, "plays the sound \"" + name + "\", which " + relative(file) + " does not name");
        }
    }

    // The packed achievements structure, read back as the engine reads it: every entry gives
    // every key of the structure, so no achievement leans on a default by accident.
    void checkAchievementStructure()
    {
        static char const* const kKeys[] = {
            "name",      "preDesc", "postDesc",   "points",    "objectivesCount",           "category", "preImage",
            "postImage", "hidden",  "repeatable", "invisible", "showProgressAfterAchieved", "vr"};
        std::string bytes;
        fs::path const v2 = bundle / "achievements" / "achi.v2";
        if (!readFile(v2, bytes)) {
            problem("achievements/achi.v2", "the packed achievements structure is missing from the bundle");
            return;
        }
        Ptr<Kiln::Config> const tree = Kiln::Config::LoadFromBinaryString(Kiln::String(bytes.data(), int(bytes.size())),
                                                                          Kiln::Config::COMPRESSION_ZLIB_2F);
        if (!tree || !tree->IsSeq()) {
            problem("achievements/achi.v2", "the packed achievements structure does not load as a list");
            return;
        }
        int position = 0;
        for (Ptr<Kiln::Config> const& entry : tree->AsSeq()) {
            ++position;
            std::string const name = entry && entry->IsMap() ? entry->GetValueAsString("name").c_str() : "";
            for (char const* key : kKeys)
                if (!entry || !entry->IsMap() || !entry->HasScalar(key))
                    problem("achievements/achi.v2",
                            "entry " + std::to_string(position) + " (\"" + name + "\") gives no \"" + key + "\"");
            // The texts are keys of the achievements' string table, and so are the title (the
            // name itself) and the category, which the achievements screen shows as its tab.
            for (char const* text : {"preDesc", "postDesc", "name", "category"})
                if (entry && entry->IsMap() && entry->HasScalar(text))
                    needKeyOf("achievements/achi.v2 (\"" + name + "\")", "achievementsStrings",
                              entry->GetValueAsString(text).c_str());
        }
    }

    // Every name the code uses is the "name" of an entry of the data file's list.
    void checkNamedEntries(std::vector<std::pair<std::string, std::string>> const& names, fs::path const& file,
                           std::string const& uses)
    {
        if (names.empty())
            return;
        std::string text;
        Ptr<Kiln::Config> const tree =
            readFile(file, text) ? Kiln::Config::LoadFromYamlString(text.data(), int(text.size())) : nullptr;
        std::set<std::string> defined;
        if (tree && tree->IsSeq())
            for (Ptr<Kiln::Config> const& entry : tree->AsSeq())
                if (entry && entry->IsMap())
                    defined.insert(entry->GetValueAsString("name").c_str());
        for (auto const& [where, key] : names) {
            ++report.keysChecked;
            if (!defined.count(key))
                problem(where, uses + " \"" + key + "\", which " + relative(file) + " does not define");
        }
    }

    // Every achievement the code reports by its key is defined in the achievements file.
    void checkAchievementKeys()
    {
        checkNamedEntries(achievementKeys, root / options.dataFolder / "achievements" / "achi.yaml",
                          "reports the achievement");
    }

    // Every tap hot key the code names is in the bundle's hot-key table.
    void checkHotkeyNames()
    {
        checkNamedEntries(hotkeyNames, root / options.dataFolder / "hotkeys.yaml", "names the hot key");
    }

    // The adventure decks the table generates: every record makes a card a player can use,
    // every deck holds what three rounds deal, and the pictures of each kind exist. The deck
    // files the scripts read hold such records too.
    void checkDecks()
    {
        static char const* const kDecks[] = {"basic_deck", "variable_deck", "rough_deck", "vr__variable_deck",
                                             "vr__rough_deck"};
        std::set<std::string> checked;
        for (char const* name : kDecks) {
            std::string const path = std::string("advCards/") + name + ".yaml";
            checked.insert(path);
            int ordinary[4] = {0, 0, 0, 0};
            std::set<std::string> kinds;
            if (!checkDeckRecords(path, ordinary, kinds, true))
                continue;
            std::string const where = "bundle " + path;
            if (ordinary[1] < 16 || ordinary[2] < 12 || ordinary[3] < 8)
                problem(where, "holds fewer ordinary cards than three rounds deal (16, 12 and 8 of levels 1 to 3)");
            bool const vr = std::string(name).rfind("vr__", 0) == 0;
            for (size_t k = 0; k < (vr ? 15u : 12u); ++k)
                if (!kinds.count(kCardKinds[k]))
                    problem(where, std::string("holds no card of the kind ") + kCardKinds[k]);
        }
        for (std::string const& path : scriptDecks) {
            int ordinary[4] = {0, 0, 0, 0};
            std::set<std::string> kinds;
            if (checked.insert(path).second)
                checkDeckRecords(path, ordinary, kinds, false);
        }
    }

    static constexpr char const* kCardKinds[] = {
        "openspace", "stardust", "epidemic", "sabotage",   "abandonedstation", "abandonedship",  "planets", "smugglers",
        "slavers",   "pirates",  "meteoric", "combatzone", "blackhole",        "spacebilliards", "junkyard"};

    // Every record of the deck file: a card of a known kind and level with sound values; with
    // faces, also its caption key and pictures. The ordinary cards are counted by level and
    // the kinds collected. False when the file is not there (it is reported where it is named)
    // or no list.
    bool checkDeckRecords(std::string const& path, int (&ordinary)[4], std::set<std::string>& kinds, bool faces)
    {
        std::string const where = "bundle " + path;
        std::error_code e;
        if (!fs::exists(bundle / path, e))
            return false;
        std::string text;
        Ptr<Kiln::Config> const tree =
            readFile(bundle / path, text) ? Kiln::Config::LoadFromYamlString(text.data(), int(text.size())) : nullptr;
        if (!tree || !tree->IsSeq()) {
            problem(where, "is missing or not a list of card records");
            return false;
        }
        int index = 0;
        for (Ptr<Kiln::Config> const& record : tree->AsSeq()) {
            std::string const at = where + " record " + std::to_string(index++);
            if (!record || !record->IsMap()) {
                problem(at, "is no card record (a mapping)");
                continue;
            }
            std::string const type = lowerCase(record->GetValueAsString("type").c_str());
            int const round = record->GetValueAsInt("round", 0);
            if (std::find(std::begin(kCardKinds), std::end(kCardKinds), type) == std::end(kCardKinds)) {
                problem(at, "has no known kind (\"" + type + "\")");
                continue;
            }
            if (round < 1 || round > 3)
                problem(at, "has a level outside 1 to 3");
            kinds.insert(type);
            if (!record->GetValueAsBool("super") && round >= 1 && round <= 3)
                ++ordinary[round];
            checkCard(at, type, *record);
            if (!faces)
                continue;
            std::string key = "card_" + type;
            std::transform(key.begin() + 5, key.end(), key.begin() + 5,
                           [](unsigned char c) { return char(std::toupper(c)); });
            needKey(at, key);
            needPath(at, "advCards/backgrounds/" + type + ".png");
            needPath(at, "advCards/captions_en/" + type + ".png");
            needPath(at, "advCards/back" + std::to_string(round) + ".png");
        }
        return true;
    }

    // The script folders, read with the game's own parser: a word the language does not know
    // stops a file there. Every deck setting a game can name has its deck script, every item
    // a script names as a deck script exists, and every deck file and custom card picture a
    // script names is in the bundle.
    void checkScripts()
    {
        // The deck settings of MissionDescription::SetDeckType.
        static char const* const kDeckSettings[] = {"originalDeck", "digitalDeck", "roughDeck",
                                                    "customDeck",   "vrDeck",      "vrRoughDeck"};
        std::vector<std::string> folders = {"customScripts"};
        for (std::string const& lang : languages) {
            folders.push_back("customScripts/" + lang);
            folders.push_back("campaign/campaignScripts" + lang);
        }
        std::vector<std::pair<std::string, std::string>> deckScripts;
        for (std::string const& folder : folders) {
            std::error_code e;
            bool const campaign = folder.rfind("campaign/", 0) == 0;
            if (!fs::is_directory(bundle / folder, e)) {
                // A language's own custom scripts are optional; the others are not.
                if (folder == "customScripts" || campaign)
                    problem(folder, "the script folder is not in the bundle");
                continue;
            }
            std::vector<fs::path> files;
            for (fs::directory_entry const& f : fs::directory_iterator(bundle / folder, e))
                if (f.is_regular_file() && f.path().extension() == ".txt")
                    files.push_back(f.path());
            std::sort(files.begin(), files.end());
            for (fs::path const& f : files) {
                std::string text;
                if (!readFile(f, text))
                    continue;
                std::string const where = folder + "/" + f.filename().string();
                ScriptFileTree tree = ReadScriptFile(text, where);
                if (!tree.complete)
                    problem(where + ":" + std::to_string(tree.stopLine),
                            "\"" + lastWord(tree.stoppedAfter) +
                                "\" is no word of the script language; the rest of the file is not read");
                for (ScriptItem const& item : tree.items) {
                    (item.mission ? allMissions : allScripts).insert(item.name);
                    if (campaign)
                        (item.mission ? campaignMissions : campaignScripts).insert(item.name);
                    else if (!item.mission)
                        customScripts.insert(item.name);
                    if (!item.mission && !scriptItems.count(item.name)) {
                        ScriptWords& words = scriptItems[item.name];
                        words.where = where;
                        for (size_t c = 1; c < item.commands.size(); ++c) {
                            words.words.push_back(item.commands[c].keyword);
                            for (ScriptParam const& param : item.commands[c].params)
                                words.words.push_back(param.kind == 1 ? std::to_string(param.value) : param.text);
                        }
                    }
                    for (ScriptCommand const& command : item.commands) {
                        std::string const& k = command.keyword;
                        std::string const first = command.params.empty() ? "" : command.params[0].text;
                        if (k == "SetDeckPreparationScript" || k == "SetFlightDeckPreparationScript")
                            deckScripts.emplace_back(where, first);
                        else if (k == "TmpDeckLoad" || k == "TmpDeckAdd")
                            needPath(where, first);
                        if (k == "TmpDeckLoad" || k == "TmpDeckAdd" || k == "SetAdventureCardsConfigFile")
                            scriptDecks.insert(first);
                        else if (k == "AddCustomCard")
                            needPath(where, "advCards/custom-" + first + ".png");
                    }
                }
                scriptFiles.push_back(
                    ParsedScripts{where, campaign ? folder.substr(24) : std::string(), std::move(tree)});
            }
        }
        for (char const* setting : kDeckSettings)
            if (!allScripts.count(setting))
                problem("customScripts", std::string("has no deck script for the deck setting \"") + setting + "\"");
        for (auto const& [where, item] : deckScripts)
            if (!allScripts.count(item))
                problem(where, "names the deck script \"" + item + "\", which no script folder holds");
        checkDeckDealing(kDeckSettings);
    }

    // Every script item the code runs by name is in a script folder, so nothing the code
    // pushes plays nothing.
    void checkScriptItemsRun()
    {
        for (auto const& [where, name] : scriptItemsRun) {
            std::vector<std::string> names;
            size_t const mark = name.find("%d");
            if (mark == std::string::npos)
                names.push_back(name);
            else
                for (int i = 1; i <= kNumberedScriptItems; ++i)
                    names.push_back(name.substr(0, mark) + std::to_string(i) + name.substr(mark + 2));
            for (std::string const& item : names)
                if (!allScripts.count(item))
                    problem(where, "runs the script item \"" + item + "\", which no script folder holds");
        }
    }

    // The word a script's reading stopped at: the last of the text before the stop.
    static std::string lastWord(std::string const& text)
    {
        size_t const end = text.find_last_not_of(' ');
        if (end == std::string::npos)
            return std::string();
        size_t const space = text.find_last_of(' ', end);
        size_t const start = space == std::string::npos ? 0 : space + 1;
        return text.substr(start, end + 1 - start);
    }

    // The campaign's definition files of every language, read as the game reads them: a
    // list of mappings, each with a name. Every station a flight or a shuttle names is in the
    // node file; a station button starts a script item and a flight's button a mission item
    // of the campaign's scripts; a flight's button caption is a "gameStrings" key and its
    // ship class one the ship model knows.
    void checkCampaignDefinitions()
    {
        static char const* const kLicenses[] = {"STI", "STII", "STIII"};
        for (std::string const& lang : languages) {
            std::string const folder = "campaign/campaignScripts" + lang;
            auto entries = [&](std::string const& file) {
                std::string text;
                Ptr<Kiln::Config> root = readFile(bundle / folder / file, text)
                                             ? Kiln::Config::LoadFromYamlString(text.data(), int(text.size()))
                                             : nullptr;
                std::vector<Ptr<Kiln::Config>> out;
                if (!root || !root->IsSeq()) {
                    problem(folder + "/" + file, "is not in the bundle or not a list of entries");
                    return out;
                }
                for (Ptr<Kiln::Config> const& entry : root->AsSeq())
                    if (entry && entry->IsMap() && entry->HasScalar("name"))
                        out.push_back(entry);
                    else
                        problem(folder + "/" + file, "holds an entry that is not a mapping with a name");
                return out;
            };
            auto text = [](Kiln::Config const& c, int i) { return std::string(c[i].AsString().c_str()); };
            std::vector<Ptr<Kiln::Config>> const nodes = entries("nodes.yaml");
            std::set<std::string>& stations = campaignStations[lang];
            for (Ptr<Kiln::Config> const& node : nodes)
                stations.insert(node->GetValueAsString("name").c_str());
            // The button catalogue: a button is found by its id alone, so no two may share one.
            std::map<std::string, std::string> buttonIds;
            auto catalogue = [&](std::string const& where, std::string const& id) {
                auto const [at, added] = buttonIds.emplace(id, where);
                if (!added)
                    problem(where, "has the button id \"" + id + "\", which " + at->second + " has already");
            };
            for (Ptr<Kiln::Config> const& node : nodes) {
                std::string const where =
                    folder + "/nodes.yaml: " + std::string(node->GetValueAsString("name").c_str());
                // The map shows the station's picture from its own folder, a PNG file where the
                // name has no extension.
                std::string const image = node->HasKey("image") ? node->GetValueAsString("image").c_str() : "";
                if (!image.empty())
                    needPath(where, "campaign/campaignMap/big/" + image +
                                        (image.find('.') == std::string::npos ? ".png" : ""));
                if (node->HasSeq("shuttles"))
                    for (Ptr<Kiln::Config> const& shuttle : node->GetValueAsSeq("shuttles"))
                        if (shuttle->IsSeq() && shuttle->GetSize() >= 2) {
                            if (!stations.count(text(*shuttle, 0)))
                                problem(where, "has a shuttle to \"" + text(*shuttle, 0) + "\", which is no station");
                            else
                                campaignShuttles[lang][node->GetValueAsString("name").c_str()].push_back(
                                    text(*shuttle, 0));
                        }
                if (node->HasSeq("buttons"))
                    for (Ptr<Kiln::Config> const& button : node->GetValueAsSeq("buttons"))
                        if (button->IsSeq() && button->GetSize() >= 3) {
                            catalogue(where, text(*button, 0));
                            campaignButtons[lang].insert(text(*button, 0));
                            if (!campaignScripts.count(text(*button, 1)))
                                problem(where, "has a button that starts \"" + text(*button, 1) +
                                                   "\", which no campaign script item is");
                        }
            }
            for (Ptr<Kiln::Config> const& mission : entries("missions.yaml")) {
                std::string const where =
                    folder + "/missions.yaml: " + std::string(mission->GetValueAsString("name").c_str());
                std::string const flightName = mission->GetValueAsString("name").c_str();
                campaignPaths[lang].insert(flightName);
                campaignFlightEnds[lang][flightName] = {mission->GetValueAsString("source").c_str(),
                                                        mission->GetValueAsString("destination").c_str()};
                for (char const* end : {"source", "destination"}) {
                    std::string const station = mission->GetValueAsString(end).c_str();
                    if (station.empty() || !stations.count(station))
                        problem(where, std::string("has the ") + end + " \"" + station + "\", which is no station");
                }
                std::string const license = mission->GetValueAsString("license").c_str();
                if (std::find(std::begin(kLicenses), std::end(kLicenses), license) == std::end(kLicenses))
                    problem(where, "flies in the ship class \"" + license + "\", which the ship model does not know");
                if (!mission->HasSeq("button") || mission->GetValueAsSeq("button").size() < 3) {
                    problem(where, "has no button [id, caption key, mission]");
                    continue;
                }
                Kiln::Config const& button = (*mission)["button"];
                catalogue(where, text(button, 0));
                needKeyOf(where, "gameStrings", text(button, 1));
                if (!campaignMissions.count(text(button, 2)))
                    problem(where, "starts \"" + text(button, 2) + "\", which no campaign mission item is");
                if (std::string(mission->GetValueAsString("missiontype").c_str()) == "UNIQUE")
                    uniqueFlights[lang].emplace_back(flightName, text(button, 2));
            }
        }
    }

    // Every name a script's commands use, as the parser read them: the items they run, jump
    // to or hand to the scenes; the labels; the stations, flights and buttons of the
    // campaign's definition files (the custom scripts' against the first language's); the
    // cast of "characters.yaml"; the string keys they say; the opponents, tile sets, decks,
    // ship classes, achievements and pictures they name.
    void checkCampaignScripts()
    {
        std::set<std::string> const cast = characterNames();
        static std::set<std::string> const kItemCommands = {
            "GO_SCRIPT",       "SUB_SCRIPT",      "SetDeckPreparationScript", "SetFlightDeckPreparationScript",
            "AlienHelpScript", "FlightHelpScript"};
        static std::set<std::string> const kStationCommands = {
            "AddNode",      "ShowNode",       "HideNode",         "SetNodeInteresting", "SetNodeBoring",
            "SetNodeKnown", "SetNodeUnknown", "MovePlayerToNode", "CenterMapByNode",    "SetNodeInfoFromConfigFile"};
        static std::set<std::string> const kPathCommands = {"AddMission", "ShowPath", "RemovePath", "HidePath",
                                                            "CenterMapByPath"};
        static std::set<std::string> const kButtonCommands = {
            "AddNodeButton", "ShowButton",           "RemoveNodeButton", "HideButton",       "SetNodeButtonFocus",
            "SetFocus",      "ClearNodeButtonFocus", "ResetFocus",       "SetFocusIfCredits"};
        static std::set<std::string> const kCharacterCommands = {"ShowChar",  "SayChar",  "AskChar",
                                                                 "FocusChar", "HideChar", "ChangeChar"};
        // Where each command keeps the text it shows.
        static std::map<std::string, size_t> const kTextCommands = {{"Say", 0},
                                                                    {"Ask", 0},
                                                                    {"Announce", 0},
                                                                    {"SayChar", 1},
                                                                    {"AskChar", 1},
                                                                    {"OPT", 0},
                                                                    {"OPT_ONCE", 0},
                                                                    {"OPT_FIRST", 0},
                                                                    {"OPT_MISSION", 1},
                                                                    {"OPT_IF", 1},
                                                                    {"OPT_IFNOT", 1},
                                                                    {"OPT_ONCE_IF", 1},
                                                                    {"OPT_ONCE_IFNOT", 1},
                                                                    {"OPT_MISSION_UNSOLVED", 1}};
        static std::set<std::string> const kAchievementCommands = {"UnlockAchievement", "SetAchievementProgress",
                                                                   "SetAchievementAttempt", "ResetAchievement"};
        static std::set<std::string> const kPathParams = {"AddShipParts", "SetShipParts",
                                                          "SetAdventureCardsConfigFile"};
        static char const* const kClasses[] = {"STI", "STII", "STIII"};
        std::string const firstLanguage = languages.empty() ? std::string("EN") : languages.front();
        // The items the game runs by name (the campaign's start, the flight's hooks under its
        // special conditions; the challenges' from the custom scripts every game loads), and
        // each station's arrival script.
        for (char const* item : KQ::CampaignScriptHooks::kCustom)
            if (!customScripts.count(item))
                problem("customScripts", std::string("has no SCRIPT item \"") + item + "\", which the game runs");
        for (std::string const& lang : languages) {
            std::string const folder = "campaign/campaignScripts" + lang;
            for (char const* item : KQ::CampaignScriptHooks::kCampaign)
                if (!campaignScripts.count(item))
                    problem(folder, std::string("has no SCRIPT item \"") + item + "\", which the game runs");
            for (std::string const& station : campaignStations[lang])
                if (!campaignScripts.count(station + "_init"))
                    problem(folder + "/nodes.yaml: " + station,
                            "has no arrival script \"" + station + "_init\" in the campaign's scripts");
        }
        for (ParsedScripts const& file : scriptFiles) {
            std::string const lang = file.language.empty() ? firstLanguage : file.language;
            std::set<std::string> const& stations = campaignStations[lang];
            std::set<std::string> const& paths = campaignPaths[lang];
            std::set<std::string> const& buttons = campaignButtons[lang];
            for (ScriptItem const& item : file.tree.items) {
                std::string const where = file.where + ": " + item.name;
                checkNodeOrder(where, item, campaignFlightEnds[lang]);
                auto names = [&](std::string const& what, std::string const& name, std::set<std::string> const& known,
                                 char const* which) {
                    if (!known.count(name))
                        problem(where, what + " \"" + name + "\", which " + which);
                };
                for (ScriptCommand const& command : item.commands) {
                    std::string const& k = command.keyword;
                    auto text = [&](size_t i) { return i < command.params.size() ? command.params[i].text : ""; };
                    for (ScriptParam const& param : command.params)
                        if (param.kind == 3 && param.value < 0)
                            problem(where, k + " jumps to the label \"" + param.text + "\", which the item lacks");
                    if (kItemCommands.count(k))
                        names(k + " runs", text(0), allScripts, "no SCRIPT item is");
                    else if (k == "BuildingHelpScript")
                        names(k + " runs", text(1), allScripts, "no SCRIPT item is");
                    else if (k == "ACT_MISSION")
                        names(k + " starts", text(0), allMissions, "no MISSION item is");
                    else if (kStationCommands.count(k))
                        names(k + " names the station", text(0), stations, "nodes.yaml lacks");
                    else if (k == "AddPath") {
                        names(k + " names the station", text(1), stations, "nodes.yaml lacks");
                        names(k + " names the station", text(2), stations, "nodes.yaml lacks");
                    } else if (kPathCommands.count(k))
                        names(k + " names the flight", text(0), paths, "missions.yaml lacks");
                    else if (kButtonCommands.count(k))
                        names(k + " names the button", text(0), buttons, "no station of nodes.yaml has");
                    else if (k == "HideAllPaths") {
                        names(k + " names the station", text(0), stations, "nodes.yaml lacks");
                        names(k + " names the station", text(1), stations, "nodes.yaml lacks");
                    } else if (kAchievementCommands.count(k))
                        achievementKeys.emplace_back(where, text(0));
                    else if (k == "AddOpponent")
                        opponentIds.emplace_back(where, text(0));
                    else if (kPathParams.count(k))
                        needPath(where, text(0));
                    else if (k == "ShowHelpImage")
                        needPath(where, text(3));
                    else if (k == "SetShipType" &&
                             std::find(std::begin(kClasses), std::end(kClasses), text(0)) == std::end(kClasses))
                        problem(where,
                                "flies in the ship class \"" + text(0) + "\", which the ship model does not know");
                    if (kCharacterCommands.count(k))
                        names(k + " names the character", text(0), cast, "campaign/characters.yaml lacks");
                    if (k == "ChangeChar")
                        needPath(where, text(1));
                    auto const shown = kTextCommands.find(k);
                    if (shown != kTextCommands.end() && isKey(text(shown->second)))
                        needKeyOf(where, "gameStrings", text(shown->second));
                }
            }
        }
    }

    // A station's marks (known, interesting) are set on its node, which a flight's AddMission
    // or an AddNode brings onto the map; set before that in the same item, they are lost.
    // Whether an earlier item brought it is not followed: only a later command of the same
    // item proves the node was not there yet.
    void checkNodeOrder(std::string const& where, ScriptItem const& item,
                        std::map<std::string, std::pair<std::string, std::string>> const& flightEnds)
    {
        static std::set<std::string> const kMarks = {"SetNodeKnown", "SetNodeUnknown", "SetNodeInteresting",
                                                     "SetNodeBoring"};
        // What each command brings onto the map.
        auto brings = [&](ScriptCommand const& command, std::string const& station) {
            std::string const first = command.params.empty() ? "" : command.params[0].text;
            std::string const& k = command.keyword;
            if (k == "AddNode" || k == "ShowNode")
                return first == station;
            if (k != "AddMission" && k != "ShowPath")
                return false;
            auto const ends = flightEnds.find(first);
            return ends != flightEnds.end() && (ends->second.first == station || ends->second.second == station);
        };
        for (size_t i = 0; i < item.commands.size(); ++i) {
            ScriptCommand const& mark = item.commands[i];
            if (!kMarks.count(mark.keyword) || mark.params.empty())
                continue;
            std::string const& station = mark.params[0].text;
            // A station's arrival script runs with the player on it: it is on the map.
            if (item.name == station + "_init")
                continue;
            bool before = false;
            for (size_t j = 0; j < i && !before; ++j)
                before = brings(item.commands[j], station);
            for (size_t j = i + 1; j < item.commands.size() && !before; ++j)
                if (brings(item.commands[j], station)) {
                    problem(where, mark.keyword + " marks the station \"" + station + "\" before " +
                                       item.commands[j].keyword + " " + item.commands[j].params[0].text +
                                       " brings it onto the map");
                    break;
                }
        }
    }

    // A flight flown once (UNIQUE) leaves the map with its own mission: that MISSION item
    // removes its path.
    void checkUniqueFlights()
    {
        for (ParsedScripts const& file : scriptFiles)
            for (ScriptItem const& item : file.tree.items)
                if (item.mission && !file.language.empty())
                    for (ScriptCommand const& command : item.commands)
                        if ((command.keyword == "RemovePath" || command.keyword == "HidePath") &&
                            !command.params.empty())
                            missionRemovals[file.language][item.name].insert(command.params[0].text);
        for (auto const& [lang, flights] : uniqueFlights)
            for (auto const& [flight, mission] : flights)
                // A mission no item is has its own line already.
                if (campaignMissions.count(mission) && !missionRemovals[lang][mission].count(flight))
                    problem("campaign/campaignScripts" + lang + "/missions.yaml: " + flight,
                            "is flown once (UNIQUE), but its mission \"" + mission +
                                "\" does not remove it (RemovePath " + flight + ")");
    }

    // The player is never stranded: wherever the flights and shuttles can bring the player
    // from any station, with the flights flown once (UNIQUE) gone from the map, a way still
    // leads to an end of the campaign, a station that no flight or shuttle leaves.
    void checkNoStrandedStation()
    {
        for (auto const& [lang, flights] : campaignFlightEnds) {
            std::vector<std::string> once;
            for (auto const& [flight, mission] : uniqueFlights[lang])
                once.push_back(flight);
            // Each state is a station and the set of flights flown once: a bit each.
            if (once.size() > 12)
                continue;
            // From a station: the station a move leads to and the bit of the flight it uses up.
            std::map<std::string, std::vector<std::pair<std::string, unsigned>>> moves;
            for (auto const& [flight, ends] : flights) {
                auto const at = std::find(once.begin(), once.end(), flight);
                moves[ends.first].emplace_back(ends.second, at == once.end() ? 0u : 1u << (at - once.begin()));
            }
            for (auto const& [station, destinations] : campaignShuttles[lang])
                for (std::string const& destination : destinations)
                    moves[station].emplace_back(destination, 0u);
            std::set<std::string> ends;
            for (std::string const& station : campaignStations[lang])
                if (moves[station].empty())
                    ends.insert(station);
            if (ends.empty())
                continue;
            using State = std::pair<std::string, unsigned>;
            auto next = [&](State const& s) {
                std::vector<State> out;
                for (auto const& [destination, bit] : moves[s.first])
                    if (!(s.second & bit))
                        out.emplace_back(destination, s.second | bit);
                return out;
            };
            std::set<State> reached;
            std::vector<State> queue;
            for (std::string const& station : campaignStations[lang])
                if (reached.insert({station, 0u}).second)
                    queue.emplace_back(station, 0u);
            for (size_t i = 0; i < queue.size(); ++i)
                for (State const& s : next(queue[i]))
                    if (reached.insert(s).second)
                        queue.push_back(s);
            // Backwards from the ends: the states that still reach one.
            std::set<State> leadOn;
            for (State const& s : reached)
                if (ends.count(s.first))
                    leadOn.insert(s);
            for (bool grew = true; grew;) {
                grew = false;
                for (State const& s : reached)
                    if (!leadOn.count(s))
                        for (State const& t : next(s))
                            if (leadOn.count(t)) {
                                leadOn.insert(s);
                                grew = true;
                                break;
                            }
            }
            std::string endNames;
            for (std::string const& end : ends)
                endNames += (endNames.empty() ? "" : ", ") + end;
            for (State const& s : reached) {
                if (leadOn.count(s))
                    continue;
                std::string flown;
                for (size_t b = 0; b < once.size(); ++b)
                    if (s.second & (1u << b))
                        flown += (flown.empty() ? "" : ", ") + once[b];
                problem("campaign/campaignScripts" + lang + "/nodes.yaml: " + s.first,
                        "strands the player" + (flown.empty() ? std::string() : " once " + flown + " is flown") +
                            ": no flight or shuttle leads on from it to an end of the campaign (" + endNames + ")");
            }
        }
    }

    // A text a script says is a key when it is one word of letters, digits and underscores
    // with an underscore in it; anything else is shown as written.
    static bool isKey(std::string const& text)
    {
        if (text.find('_') == std::string::npos)
            return false;
        return std::all_of(text.begin(), text.end(),
                           [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
    }

    // The names of the dialogue's cast.
    std::set<std::string> characterNames()
    {
        std::set<std::string> names;
        std::string text;
        if (!readFile(bundle / "campaign/characters.yaml", text))
            return names;
        Ptr<Kiln::Config> const tree = Kiln::Config::LoadFromYamlString(text.data(), int(text.size()));
        if (tree && tree->IsSeq())
            for (int i = 0; i < tree->GetSize(); ++i)
                if ((*tree)[i].IsMap() && (*tree)[i].HasKey("name"))
                    names.insert((*tree)[i]["name"].AsString().c_str());
        return names;
    }

    // Every deck setting's deck, built by its script for several seeds, deals all three
    // flights' piles (16, 12 and 8 ordinary cards of levels 1 to 3, since played cards never
    // return) and holds no card more often than one deck file it reads holds it.
    void checkDeckDealing(char const* const (&settings)[6])
    {
        static int const kNeeded[4] = {0, 16, 12, 8};
        std::map<std::string, std::vector<DeckRecord>> files;
        DeckFileReader const read = [&](std::string const& path, std::vector<DeckRecord>& records) {
            auto const known = files.find(path);
            if (known != files.end()) {
                records = known->second;
                return true;
            }
            std::string text;
            Ptr<Kiln::Config> const tree = readFile(bundle / path, text)
                                               ? Kiln::Config::LoadFromYamlString(text.data(), int(text.size()))
                                               : nullptr;
            if (!tree || !tree->IsSeq())
                return false;
            for (Ptr<Kiln::Config> const& record : tree->AsSeq()) {
                if (!record || !record->IsMap())
                    break;
                DeckRecord r;
                r.round = record->GetValueAsInt("round", 0);
                r.super = record->GetValueAsBool("super");
                r.kind = lowerCase(record->GetValueAsString("type").c_str());
                Kiln::String json;
                record->SaveAsJsonString(json, false);
                r.text = json.c_str();
                records.push_back(r);
            }
            files[path] = records;
            return true;
        };
        for (int type = 1; type <= 6; ++type) {
            auto const item = scriptItems.find(settings[type - 1]);
            if (item == scriptItems.end())
                continue;
            std::string const setting = std::string("the deck setting \"") + settings[type - 1] + "\" ";
            for (uint32_t seed = 1; seed <= 5; ++seed) {
                ScriptedDeck const deck = BuildScriptedDeck(item->second.words, type, seed, read);
                int ordinary[4] = {0, 0, 0, 0};
                std::map<std::string, int> copies;
                std::string repeated;
                for (DeckRecord const& card : deck.cards) {
                    if (!card.super && card.round >= 1 && card.round <= 3)
                        ++ordinary[card.round];
                    if (++copies[card.text] > deck.mostInOneFile.at(card.text) && repeated.empty())
                        repeated = card.text;
                }
                std::string fault;
                for (int round = 1; round <= 3 && fault.empty(); ++round)
                    if (ordinary[round] < kNeeded[round])
                        fault = "deals " + std::to_string(ordinary[round]) + " ordinary cards of level " +
                                std::to_string(round) + ", fewer than the " + std::to_string(kNeeded[round]) +
                                " three flights' piles take";
                if (fault.empty() && !repeated.empty())
                    fault = "holds the card " + repeated + " more often than any deck file it reads";
                if (!fault.empty()) {
                    problem(item->second.where, setting + fault + " (seed " + std::to_string(seed) + ")");
                    break;
                }
            }
        }
    }

    // The tile files: every record names a type of the catalogue with four connectors from 0
    // to 3, and the file the table generates holds enough tiles for the fullest pile, a
    // class III round of four players.
    void checkTileFiles()
    {
        std::error_code e;
        std::vector<std::string> files;
        for (auto const& entry : fs::directory_iterator(bundle / "parts", e))
            if (entry.is_regular_file() && entry.path().extension() == ".yaml" &&
                entry.path().filename() != "types.yaml")
                files.push_back("parts/" + entry.path().filename().string());
        std::sort(files.begin(), files.end());
        for (std::string const& file : files)
            checkTileFile(file, file == "parts/allParts-update8.yaml");
    }

    void checkTileFile(std::string const& path, bool generated)
    {
        constexpr size_t kFullestPile = 158;
        std::string const where = "bundle " + path;
        std::string text;
        Ptr<Kiln::Config> const tree =
            readFile(bundle / path, text) ? Kiln::Config::LoadFromYamlString(text.data(), int(text.size())) : nullptr;
        if (!tree || !tree->IsSeq()) {
            problem(where, "is not a list of tile records");
            return;
        }
        size_t index = 0;
        for (Ptr<Kiln::Config> const& record : tree->AsSeq()) {
            std::string const at = where + " record " + std::to_string(index++);
            std::string const type = record ? record->GetValueAsString("type").c_str() : std::string();
            if (!tileTypes.empty() && !tileTypes.count(type))
                problem(at, "names the tile type \"" + type + "\", which parts/types.yaml lacks");
            bool sides = record && record->HasKey("connectors") && (*record)["connectors"].AsSeq().size() == 4;
            if (sides)
                for (Ptr<Kiln::Config> const& side : (*record)["connectors"].AsSeq())
                    sides = sides && side && side->IsScalar() && side->AsInt() >= 0 && side->AsInt() <= 3 &&
                            std::to_string(side->AsInt()) == side->AsString().c_str();
            if (!sides)
                problem(at, "has not four connectors from 0 to 3");
        }
        if (generated && index < kFullestPile)
            problem(where, "holds " + std::to_string(index) + " tiles, fewer than the " + std::to_string(kFullestPile) +
                               " of a class III pile for four players");
    }

    // The pile configurations ("parts/configs/*.yaml"): a tile file's share is a percentage of
    // the pile, so in the fullest pile (158 tiles) it must take no more tiles than the file
    // holds, or some of them come twice.
    void checkPileConfigs()
    {
        constexpr int kFullestPile = 158;
        std::error_code e;
        if (!fs::is_directory(bundle / "parts/configs", e))
            return;
        std::vector<fs::path> configs;
        for (fs::directory_entry const& f : fs::directory_iterator(bundle / "parts/configs", e))
            if (f.is_regular_file() && f.path().extension() == ".yaml")
                configs.push_back(f.path());
        std::sort(configs.begin(), configs.end());
        for (fs::path const& config : configs) {
            std::string const where = "bundle parts/configs/" + config.filename().string();
            std::string text;
            Ptr<Kiln::Config> const tree =
                readFile(config, text) ? Kiln::Config::LoadFromYamlString(text.data(), int(text.size())) : nullptr;
            if (!tree || !tree->IsSeq()) {
                problem(where, "is not a list of tile-file shares");
                continue;
            }
            for (Ptr<Kiln::Config> const& entry : tree->AsSeq()) {
                if (!entry || !entry->IsMap())
                    continue;
                for (auto const& [key, value] : entry->AsMap()) {
                    std::string const file = std::string("parts/") + key.c_str();
                    if (key == "basicParts" || !value || !fs::exists(bundle / file, e))
                        continue;
                    std::string tiles;
                    Ptr<Kiln::Config> const records =
                        readFile(bundle / file, tiles)
                            ? Kiln::Config::LoadFromYamlString(tiles.data(), int(tiles.size()))
                            : nullptr;
                    int const held = records && records->IsSeq() ? int(records->AsSeq().size()) : 0;
                    int const taken = int(double(kFullestPile) * (value->AsDouble() * 0.01));
                    if (taken > held)
                        problem(where, "gives " + file + " a share that takes " + std::to_string(taken) + " of its " +
                                           std::to_string(held) + " tiles into a pile of " +
                                           std::to_string(kFullestPile) + ": some come twice");
                }
            }
        }
    }

    // The expansion's challenge missions as the game reads them: the list, each description
    // (its planet below "campaign/campaignMap/big/", its avatar, its name in
    // "voidrelicsStrings", three mission info files) and each info file (its texts in
    // "voidrelicsStrings", opponents the descriptors know, rounds of a ship class with a pile
    // configuration of "parts/configs/").
    static constexpr char const* kChallengeFolder = "expansions/01_void_relics/config_files";

    Ptr<Kiln::Config> bundleYaml(std::string const& path)
    {
        std::string text;
        return readFile(bundle / path, text) ? Kiln::Config::LoadFromYamlString(text.data(), int(text.size()))
                                             : nullptr;
    }

    void checkChallenges()
    {
        std::string const folder = std::string(kChallengeFolder) + "/";
        std::string const listPath = folder + "missions_list.yaml";
        std::error_code e;
        // A bundle without the expansion has no challenges to check.
        if (!fs::is_directory(bundle / kChallengeFolder, e))
            return;
        Ptr<Kiln::Config> const list = bundleYaml(listPath);
        if (!list || !list->IsSeq()) {
            problem("bundle " + listPath, "is not a list of challenge mission descriptions");
            return;
        }
        auto text = [](Kiln::Config const& node, char const* key) {
            return node.HasScalar(key) ? std::string(node[key].AsString().c_str()) : std::string();
        };
        for (Ptr<Kiln::Config> const& entry : list->AsSeq()) {
            std::string const name = entry && entry->IsScalar() ? entry->AsString().c_str() : "";
            std::string const path = folder + "mission_descriptions/" + name;
            std::string const where = "bundle " + path;
            Ptr<Kiln::Config> const d = bundleYaml(path);
            if (!d || !d->IsMap()) {
                problem(where, "is not a challenge mission description (a mapping)");
                continue;
            }
            needPath(where, "campaign/campaignMap/big/" + text(*d, "planetImg"));
            needPath(where, text(*d, "avatarImg"));
            needKeyOf(where, "voidrelicsStrings", text(*d, "name"));
            checkChallengeDialogues(where, *d);
            if (!d->HasSeq("missions") || (*d)["missions"].GetSize() != 3) {
                problem(where, "does not name three mission info files (easy, medium, hard)");
                continue;
            }
            for (Ptr<Kiln::Config> const& file : (*d)["missions"].AsSeq())
                checkChallengeInfo(folder + "missions/" + (file && file->IsScalar() ? file->AsString().c_str() : ""));
        }
    }

    // The mission giver speaks: an opening dialogue, one after a win of each difficulty and
    // one after a loss (one for all, or one per difficulty), each a script item of a folder.
    void checkChallengeDialogues(std::string const& where, Kiln::Config const& d)
    {
        auto item = [&](std::string const& what, Kiln::Config const* node) {
            std::string const name = node && node->IsScalar() ? node->AsString().c_str() : "";
            if (name.empty())
                problem(where, "has no " + what);
            else if (!allScripts.count(name))
                problem(where, "names the " + what + " \"" + name + "\", which no SCRIPT item is");
        };
        item("opening dialogue (\"dialogScript\")", d.HasScalar("dialogScript") ? &d["dialogScript"] : nullptr);
        if (!d.HasSeq("endDialogsWin") || d["endDialogsWin"].GetSize() != 3)
            problem(where, "does not name three dialogues after a win (\"endDialogsWin\": easy, medium, hard)");
        else
            for (Ptr<Kiln::Config> const& win : d["endDialogsWin"].AsSeq())
                item("dialogue after a win", win.Get());
        if (d.HasSeq("endDialogLoose") && d["endDialogLoose"].GetSize() > 0)
            for (Ptr<Kiln::Config> const& lost : d["endDialogLoose"].AsSeq())
                item("dialogue after a loss", lost.Get());
        else
            item("dialogue after a loss (\"endDialogLoose\")",
                 d.HasScalar("endDialogLoose") ? &d["endDialogLoose"] : nullptr);
    }

    // The plan names of the bundle's "ships/*.yaml" files (each a list of plans), read once;
    // none in a bundle without them.
    std::set<std::string> const& shipPlanNames()
    {
        if (shipPlansRead)
            return shipPlans;
        shipPlansRead = true;
        std::error_code e;
        for (auto const& entry : fs::directory_iterator(bundle / "ships", e)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".yaml")
                continue;
            Ptr<Kiln::Config> const plans = bundleYaml("ships/" + entry.path().filename().string());
            if (plans && plans->IsSeq())
                for (Ptr<Kiln::Config> const& plan : plans->AsSeq())
                    if (plan && plan->HasScalar("name"))
                        shipPlans.insert(plan->GetValueAsString("name").c_str());
        }
        return shipPlans;
    }
    std::set<std::string> shipPlans;
    bool shipPlansRead = false;

    void checkChallengeInfo(std::string const& path)
    {
        std::string const where = "bundle " + path;
        Ptr<Kiln::Config> const info = bundleYaml(path);
        if (!info || !info->IsMap()) {
            problem(where, "is not a mission info file (a mapping)");
            return;
        }
        for (char const* key : {"name", "new", "rules", "objectives"})
            needKeyOf(where, "voidrelicsStrings", info->HasScalar(key) ? (*info)[key].AsString().c_str() : "");
        if (!info->HasSeq("opponents") || (*info)["opponents"].GetSize() == 0)
            problem(where, "names no opponents");
        else
            for (Ptr<Kiln::Config> const& id : (*info)["opponents"].AsSeq())
                opponentIds.emplace_back(where, id && id->IsScalar() ? id->AsString().c_str() : "");
        if (info->HasSeq("shipPlans"))
            for (Ptr<Kiln::Config> const& plan : (*info)["shipPlans"].AsSeq()) {
                std::string const name = plan && plan->IsScalar() ? plan->AsString().c_str() : "";
                std::set<std::string> const& known = shipPlanNames();
                if (!known.empty() && !known.count(name))
                    problem(where, "names the ship plan \"" + name + "\", which no file of \"ships/\" has");
            }
        if (!info->HasSeq("rounds") || (*info)["rounds"].GetSize() == 0) {
            problem(where, "has no rounds");
            return;
        }
        for (Ptr<Kiln::Config> const& round : (*info)["rounds"].AsSeq()) {
            std::string const type = round ? round->GetValueAsString("roundType").c_str() : "";
            if (type != "STI" && type != "STII" && type != "STIII")
                problem(where, "has a round whose \"roundType\" \"" + type + "\" is none of STI, STII, STIII");
            needPath(where, "parts/configs/" + std::string(round ? round->GetValueAsString("pileConfig").c_str() : ""));
        }
    }

    // The opponent descriptors of the bundle ("aiConfigs/default/*.ai", and the ".ai" and
    // ".yaml" ones directly in "aiConfigs/"): each is a mapping with an id, its avatar and
    // tuning files are in the bundle, and without a "name" of its own its name and
    // description are in "aiStrings" (by the id without "_pap"). Every opponent id the code
    // names is the id of one of them.
    void checkOpponents()
    {
        std::set<std::string> ids;
        for (char const* folder : {"aiConfigs/default", "aiConfigs"}) {
            std::error_code e;
            if (!fs::is_directory(bundle / folder, e))
                continue;
            std::vector<fs::path> files;
            for (fs::directory_entry const& f : fs::directory_iterator(bundle / folder, e)) {
                std::string const ext = f.path().extension().string();
                if (f.is_regular_file() && (ext == ".ai" || (ext == ".yaml" && std::string(folder) == "aiConfigs")))
                    files.push_back(f.path());
            }
            std::sort(files.begin(), files.end());
            for (fs::path const& f : files) {
                std::string const where = "bundle " + std::string(folder) + "/" + f.filename().string();
                std::string text;
                Ptr<Kiln::Config> const tree =
                    readFile(f, text) ? Kiln::Config::LoadFromYamlString(text.data(), int(text.size())) : nullptr;
                if (!tree || !tree->IsMap()) {
                    problem(where, "is not an opponent descriptor (a mapping)");
                    continue;
                }
                std::string const id = tree->GetValueAsString("idName").c_str();
                if (id.empty())
                    problem(where, "has no \"idName\"");
                ids.insert(id);
                if (tree->HasKey("avatar"))
                    needPath(where, tree->GetValueAsString("avatar").c_str());
                if (tree->HasKey("settings")) {
                    std::string const base = tree->GetValueAsString("settings").c_str();
                    for (char const* suffix : {".aipref", ".aiqual", ".aispeed"})
                        needPath(where, base + suffix);
                } else {
                    needPath(where,
                             tree->GetValueAsString("preferencesSettings", "aiConfigs/settingBase.aipref").c_str());
                    needPath(where, tree->GetValueAsString("qualitySettings", "aiConfigs/settingBase.aiqual").c_str());
                    needPath(where, tree->GetValueAsString("speedSettings", "aiConfigs/settingBase.aispeed").c_str());
                }
                if (!tree->HasKey("name") && !id.empty()) {
                    std::string key = id;
                    if (std::string::size_type const at = key.find("_pap"); at != std::string::npos)
                        key.erase(at, 4);
                    needKeyOf(where, "aiStrings", key);
                    needKeyOf(where, "aiStrings", key + "_desc");
                }
            }
        }
        for (auto const& [where, id] : opponentIds)
            if (!ids.count(id))
                problem(where, "names the opponent \"" + id + "\", which no descriptor of \"aiConfigs/\" has");
    }

    // The opponents' weights (".aipref" files in "aiConfigs/"): a mapping whose every key is
    // one the opponents read, each a number but the table "hitsImportance". A misspelt key
    // would leave its weight or its character's behaviour at the default without a word.
    void checkPreferences()
    {
        std::error_code e;
        if (!fs::is_directory(bundle / "aiConfigs", e))
            return;
        std::vector<fs::path> files;
        for (fs::directory_entry const& f : fs::directory_iterator(bundle / "aiConfigs", e))
            if (f.is_regular_file() && f.path().extension() == ".aipref")
                files.push_back(f.path());
        std::sort(files.begin(), files.end());
        std::set<std::string> known;
        for (KQ::AISettings::PreferenceKey const& key : KQ::AISettings::PreferenceKeys())
            known.insert(key.name);
        for (fs::path const& f : files) {
            std::string const where = "bundle aiConfigs/" + f.filename().string();
            std::string text;
            Ptr<Kiln::Config> const tree =
                readFile(f, text) ? Kiln::Config::LoadFromYamlString(text.data(), int(text.size())) : nullptr;
            if (!tree || !tree->IsMap()) {
                problem(where, "is not a mapping of weights");
                continue;
            }
            for (auto const& [key, value] : tree->AsMap()) {
                std::string const name = key.c_str();
                if (name == "hitsImportance")
                    continue;
                if (!known.count(name)) {
                    problem(where, "has the key \"" + name + "\", which no opponent reads");
                    continue;
                }
                std::string const number = value && value->IsScalar() ? value->AsString().c_str() : "";
                char* end = nullptr;
                std::strtod(number.c_str(), &end);
                if (number.empty() || !end || *end != 0)
                    problem(where, "gives \"" + name + "\" no number");
            }
        }
    }

    // The dialogue's cast: a list of characters, each with a name, a portrait in the bundle
    // and a colour of four bytes. A missing file is no fault (the cast is empty then).
    void checkCharacters()
    {
        fs::path const file = bundle / "campaign/characters.yaml";
        std::string const where = "bundle campaign/characters.yaml";
        std::string text;
        if (!fs::exists(file) || !readFile(file, text))
            return;
        Ptr<Kiln::Config> const tree = Kiln::Config::LoadFromYamlString(text.data(), int(text.size()));
        if (!tree || !tree->IsSeq()) {
            problem(where, "is not a list of characters");
            return;
        }
        for (int i = 0; i < tree->GetSize(); ++i) {
            Kiln::Config const& entry = (*tree)[i];
            std::string const at = where + " entry " + std::to_string(i);
            if (!entry.IsMap() || !entry.HasKey("name") || !entry.HasKey("image")) {
                problem(at, "is not a character with a \"name\" and an \"image\"");
                continue;
            }
            needPath(at, entry["image"].AsString().c_str());
            Kiln::Config const& colour = entry["color"];
            bool bytes = entry.HasKey("color") && colour.IsSeq() && colour.GetSize() == 4;
            for (int c = 0; bytes && c < 4; ++c)
                bytes = colour[c].AsInt() >= 0 && colour[c].AsInt() <= 255;
            if (!bytes)
                problem(at, "has no \"color\" of four numbers from 0 to 255");
        }
    }

    void checkCard(std::string const& at, std::string const& type, Kiln::Config const& record)
    {
        auto positive = [&](char const* key) {
            if (record.HasKey(key) && record[key].AsInt() < 1)
                problem(at, std::string("pays \"") + key + "\" below 1");
        };
        positive("credits");
        positive("payout");
        if (type == "planets" && (record["planets"].GetSize() < 2 || record["planets"].GetSize() > 4))
            problem(at, "holds a number of planets outside 2 to 4");
        if (type == "junkyard" && record["rows"].GetSize() != 4)
            problem(at, "holds a number of rows other than 4");
        if (type == "junkyard")
            checkJunkyardRows(at, record["rows"]);
        if (type == "spacebilliards" && (record["meteorRows"].GetSize() < 1 || record["meteorRows"].GetSize() > 4))
            problem(at, "holds a number of meteor rows outside 1 to 4");
        if (type == "blackhole" && (!record.HasScalar("condition") || record["condition"].AsInt() < 1))
            problem(at, "has no engine condition");
        if ((type == "smugglers" || type == "slavers") && !record.HasKey("payout"))
            problem(at, "takes nothing from a beaten ship (no payout)");
    }

    // A reward is goods of a colour (no "x", any colour, which only a price may ask), and days
    // of a price are days lost (below 0: the track moves the ship by the signed value).
    void checkJunkyardRows(std::string const& at, Kiln::Config const& rows)
    {
        for (int r = 0; r < rows.GetSize(); ++r)
            for (char const* side : {"price", "reward"}) {
                Kiln::Config const& values = rows[r][side];
                for (int v = 0; v < values.GetSize(); ++v) {
                    Kiln::Config const& value = values[v];
                    if (value.GetSize() != 2)
                        continue;
                    std::string const word = value[0].AsString().c_str();
                    std::string const where = at + " row " + std::to_string(r + 1);
                    bool const price = std::string(side) == "price";
                    if (!price && word == "cargo" &&
                        std::string(value[1].AsString().c_str()).find('x') != std::string::npos)
                        problem(where, "rewards cargo of any colour (\"x\")");
                    if (price && word == "flightdays" && value[1].AsInt() >= 0)
                        problem(where, "asks flight days as a price that are no loss (not below 0)");
                }
            }
    }

    // folder: what the file's own paths are relative to ("" for the bundle's root).
    void scanTree(std::string const& where, Kiln::Config const& node, std::string const& key,
                  std::string const& folder = std::string())
    {
        if (node.IsMap()) {
            for (auto const& entry : node.AsMap()) {
                if (!entry.second)
                    continue;
                // A rules window's mission pages: the second item names a ship-plan preview
                // in its own folder.
                Kiln::Config const& child = *entry.second;
                if (entry.first == "default" && child.IsSeq() && child.GetSize() >= 2 && child[1].IsScalar()) {
                    std::string const preview = child[1].AsString().c_str();
                    if (!preview.empty())
                        needPath(where, "multiplayermissionsImg/ship_plans_preview/" + preview);
                    for (int i = 2; i < child.GetSize(); ++i)
                        scanTree(where, child[i], entry.first.c_str(), folder);
                    continue;
                }
                scanTree(where, child, entry.first.c_str(), folder);
            }
        } else if (node.IsSeq()) {
            for (Ptr<Kiln::Config> const& child : node.AsSeq())
                if (child)
                    scanTree(where, *child, key, folder);
        } else if (node.IsScalar()) {
            std::string const value = node.AsString().c_str();
            if (key == "ltext") {
                if (!value.empty())
                    needKey(where, value);
            } else {
                std::string const path = bundlePathOf(value);
                needPath(where, path.empty() || value.rfind("rom://", 0) == 0 ? path : folder + path);
            }
        }
    }

    void scanData()
    {
        std::error_code e;
        fs::path const dir = root / options.dataFolder;
        if (!fs::is_directory(dir, e))
            return;
        std::vector<fs::path> files;
        for (fs::directory_entry const& f : fs::recursive_directory_iterator(dir, e))
            if (f.is_regular_file() && (f.path().extension() == ".yaml" || f.path().extension() == ".json"))
                files.push_back(f.path());
        std::sort(files.begin(), files.end());
        fs::path const tablesDir = dir / "localization_strings";
        for (fs::path const& f : files) {
            // The string tables' values are texts; their pictures are checked in the bundle.
            if (f.parent_path() == tablesDir)
                continue;
            std::string text;
            Ptr<Kiln::Config> const tree =
                readFile(f, text) ? Kiln::Config::LoadFromYamlString(text.data(), int(text.size())) : nullptr;
            if (!tree) {
                problem(relative(f), "is not valid YAML");
                continue;
            }
            if (f.parent_path() == dir / kChallengeFolder / "mission_descriptions")
                // Read with their list by checkChallenges: the planets lie below a folder of their own.
                continue;
            if (f == dir / "parts" / "types.yaml")
                scanTileTypes(relative(f), *tree);
            else if (f == dir / "sounds" / "config.yaml")
                // The named sounds' files are relative to the sounds folder.
                scanTree(relative(f), *tree, std::string(), "sounds/");
            else if (f == dir / "achievements" / "achi.yaml")
                // The pictures before and after an achievement is reached lie in its images folder.
                scanTree(relative(f), *tree, std::string(), "achievements/images/");
            else if (f == dir / "music" / "config.yaml")
                // The playlists' songs are relative to the music folder.
                scanTree(relative(f), *tree, std::string(), "music/");
            else
                scanTree(relative(f), *tree, std::string());
        }
    }

    // The tile-type catalogue names its pictures below "parts/": a record's "image" (its name
    // + ".png" when absent), its "active" pictures and its "flightImg".
    void scanTileTypes(std::string const& where, Kiln::Config const& root)
    {
        if (!root.IsSeq()) {
            problem(where, "is not a list of tile types");
            return;
        }
        for (Ptr<Kiln::Config> const& record : root.AsSeq()) {
            if (!record || !record->IsMap())
                continue;
            std::string const name = record->GetValueAsString("name").c_str();
            tileTypes.insert(name);
            if (record->HasKey("image"))
                needPath(where, "parts/" + std::string((*record)["image"].AsString().c_str()));
            else
                needPath(where, "parts/" + name + ".png");
            if (record->HasKey("active")) {
                Kiln::Config const& active = (*record)["active"];
                if (active.IsScalar())
                    needPath(where, "parts/" + std::string(active.AsString().c_str()));
                for (Ptr<Kiln::Config> const& entry : active.AsSeq())
                    if (entry)
                        needPath(where, "parts/" + std::string(entry->AsString().c_str()));
            }
            if (record->HasKey("flightImg"))
                needPath(where, "parts/" + std::string((*record)["flightImg"].AsString().c_str()));
        }
    }

    Options const& options;
    fs::path root;
    fs::path bundle;
    Report report;
    // The sounds the code plays by name, with where it names them.
    std::vector<std::pair<std::string, std::string>> soundNames;
    // The achievements the code reports by key, with where it names them.
    std::vector<std::pair<std::string, std::string>> achievementKeys;
    // The tap hot keys the code names, with where it names them.
    std::vector<std::pair<std::string, std::string>> hotkeyNames;
    std::vector<std::string> languages;
    std::set<std::string> englishKeys;
    // The names of parts/types.yaml.
    std::set<std::string> tileTypes;
    // The script items of the script folders, by name: the file that holds each and its words.
    struct ScriptWords {
        std::string where;
        std::vector<std::string> words;
    };
    std::map<std::string, ScriptWords> scriptItems;
    // The script items the code runs by name, with where.
    std::vector<std::pair<std::string, std::string>> scriptItemsRun;
    // The SCRIPT and MISSION items of the campaign's script folders, and of every folder.
    std::set<std::string> campaignScripts;
    std::set<std::string> campaignMissions;
    std::set<std::string> allScripts;
    // The SCRIPT items of the custom scripts' folders.
    std::set<std::string> customScripts;
    std::set<std::string> allMissions;
    // The deck files the scripts read or give a mission.
    std::set<std::string> scriptDecks;
    // Every script file as the game's parser read it, with its campaign language (empty for
    // the custom scripts).
    struct ParsedScripts {
        std::string where;
        std::string language;
        ScriptFileTree tree;
    };
    std::vector<ParsedScripts> scriptFiles;
    // By language: the stations of "nodes.yaml", the flights of "missions.yaml" and the
    // station buttons' ids.
    std::map<std::string, std::set<std::string>> campaignStations;
    std::map<std::string, std::set<std::string>> campaignPaths;
    // Per language: each flight's two stations; the flights flown once, with their mission;
    // the paths each MISSION item removes.
    std::map<std::string, std::map<std::string, std::pair<std::string, std::string>>> campaignFlightEnds;
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> uniqueFlights;
    std::map<std::string, std::map<std::string, std::set<std::string>>> missionRemovals;
    // Per language: the stations each station's shuttles fly to.
    std::map<std::string, std::map<std::string, std::vector<std::string>>> campaignShuttles;
    std::map<std::string, std::set<std::string>> campaignButtons;
    std::set<std::string> checkedEffects;
    // (where, id) of every OpponentId("...") of the code.
    std::vector<std::pair<std::string, std::string>> opponentIds;
    std::map<std::string, std::map<std::string, std::set<std::string>>> tables;
};

}  // namespace

Report Check(Options const& options)
{
    return Checker(options).run();
}

}  // namespace kdatacheck
