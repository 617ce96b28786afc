/*
 * Turns tab-separated text into asset and atlas lists, collecting problems as text instead of
 * stopping at the first one. Both readers hand a callback to one shared row loop, which skips
 * blank and comment lines, splits the rest and supplies the error reporter. A callback that finds
 * a fault reports it and returns, so that row is dropped and reading goes on with the next.
 * Callers therefore have to look at the errors as well as the entries, since both can be filled at
 * once.
 */
#include "AssetList.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

namespace kbundle {

namespace {

// Empty fields are kept, so there is one more field than there are separators: "a//b" split on '/'
// gives "a", "" and "b". SafeBundlePath relies on this to notice doubled and trailing slashes.
std::vector<std::string> splitOn(std::string const& text, char separator)
{
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    for (;;) {
        std::string::size_type const end = text.find(separator, start);
        fields.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return fields;
        start = end + 1;
    }
}

std::string trimmed(std::string const& text)
{
    std::string::size_type const first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    std::string::size_type const last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The rows of a tab-separated list, blank lines and "#" comments skipped: each row's line
// number and fields, and a way to report a problem with it as "file:line: why".
template <class Row>
void forEachRow(std::string const& text, std::string const& fileName, std::vector<std::string>& errors, Row const& row)
{
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Counted before the skip below, so reported numbers match the lines of the file itself.
        ++number;
        // Trimming the whole line drops the '\r' of a CRLF ending, but also leading and trailing
        // tabs: an empty last field disappears here and lowers the field count the callbacks see.
        std::string const line = trimmed(raw);
        if (line.empty() || line[0] == '#')
            continue;
        // Holds references to this loop's variables, so a callback may use it during its own call
        // but must not keep it.
        auto problem = [&](std::string const& why) {
            errors.push_back(fileName + ":" + std::to_string(number) + ": " + why);
        };
        row(number, splitOn(line, '\t'), problem);
    }
}

// A whole decimal number in [1, limit]; 0 for anything else.
int positiveNumber(std::string const& text, int limit)
{
    // At most six digits keeps the value well within what atoi can convert. Leading zeros count
    // towards the six, so "000064" is 64 but "0000064" is refused.
    if (text.empty() || text.size() > 6)
        return 0;
    for (char c : text)
        if (c < '0' || c > '9')
            return 0;
    int const value = std::atoi(text.c_str());
    return value >= 1 && value <= limit ? value : 0;
}

// The limit applies to drawn pixels, after scaling: an "@4x" image can be shown at no more than
// 1024 a side.
constexpr int kMaxImageSide = 4096;
constexpr int kMaxSoundMs = 60000;

}  // namespace

// Paths stay inside the bundle and use one spelling, so the data check can compare them.
bool SafeBundlePath(std::string const& path)
{
    if (path.empty() || path[0] == '/' || path.find("://") != std::string::npos || path.find('\\') != std::string::npos)
        return false;
    // Checking whole parts refuses "a/../b" and "a/" yet still allows dots within a name, as in
    // "a..b".
    for (std::string const& part : splitOn(path, '/'))
        if (part.empty() || part == "." || part == "..")
            return false;
    return true;
}

// The fallback is for a missing key only; a key given as "key=" yields its empty value, unlike in
// intParam.
std::string Asset::param(char const* key, std::string const& fallback) const
{
    auto const it = params.find(key);
    return it == params.end() ? fallback : it->second;
}

int Asset::intParam(char const* key, int fallback) const
{
    auto const it = params.find(key);
    // An empty value has to be caught here, because strtol would stop at once on the terminator
    // and the test below would accept it as 0.
    if (it == params.end() || it->second.empty())
        return fallback;
    char* end = nullptr;
    long const value = std::strtol(it->second.c_str(), &end, 10);
    // The number must reach the end of the value: "12" is taken, while "12px" gives the fallback.
    return *end == '\0' ? static_cast<int>(value) : fallback;
}

AssetList ReadAssetList(std::string const& text, std::string const& fileName)
{
    AssetList list;
    std::set<std::string> seen;
    forEachRow(text, fileName, list.errors, [&](int number, std::vector<std::string> fields, auto const& problem) {
        if (fields.size() < 4 || fields.size() > 5) {
            problem("expected 4 or 5 tab-separated fields (path, kind, size, recipe, parameters), found " +
                    std::to_string(fields.size()));
            return;
        }
        for (std::string& f : fields)
            f = trimmed(f);
        Asset a;
        a.line = number;
        a.path = fields[0];
        a.kind = fields[1];
        a.recipe = fields[3];
        if (!SafeBundlePath(a.path)) {
            problem("\"" + a.path + "\" is not a path inside the bundle");
            return;
        }
        // The path is recorded before the remaining checks, so a second row for it is a duplicate
        // even if the first is later rejected.
        if (!seen.insert(a.path).second) {
            problem("\"" + a.path + "\" is listed twice");
            return;
        }
        if (a.kind.empty() || a.recipe.empty()) {
            problem("kind and recipe must not be empty (use \"-\" for a file made elsewhere)");
            return;
        }
        std::string const& size = fields[2];
        // Size is parsed only for generated images and sounds; for other rows the field is neither
        // checked nor stored.
        if (a.kind == "image" && a.generated()) {
            // "WxH@2x": shown at W x H, drawn with twice the pixels.
            std::string shown = size;
            if (std::string::size_type const at = size.find('@'); at != std::string::npos) {
                std::string const mark = size.substr(at + 1);
                a.scale = mark.size() == 2 && mark[1] == 'x' && mark[0] >= '1' && mark[0] <= '4' ? mark[0] - '0' : 0;
                shown = size.substr(0, at);
                // A zero scale must be turned away here, since the size limits below divide by it.
                if (a.scale == 0 || size.size() - at - 1 != 2 || a.path.size() < 4 ||
                    a.path.compare(a.path.size() - 4, 4, ".png") != 0) {
                    problem("image scale \"" + mark + "\" is not 1x to 4x of a .png");
                    return;
                }
            }
            std::string::size_type const x = shown.find('x');
            // For "64x32@2x" the limit is 4096 / 2 = 2048, w is 64 and h is 32, and the stored
            // size becomes 128 by 64.
            int const w = x == std::string::npos ? 0 : positiveNumber(shown.substr(0, x), kMaxImageSide / a.scale);
            int const h = x == std::string::npos ? 0 : positiveNumber(shown.substr(x + 1), kMaxImageSide / a.scale);
            if (w == 0 || h == 0) {
                problem("image size \"" + size + "\" is not WxH (1 to " + std::to_string(kMaxImageSide) + " pixels)");
                return;
            }
            a.width = w * a.scale;
            a.height = h * a.scale;
        } else if (a.kind == "sound" && a.generated()) {
            std::string ms = size;
            // The unit is optional: "250 ms", "250ms" and "250" all give 250. A lone "ms" is left
            // as it is and then fails as a number.
            if (ms.size() > 2 && ms.compare(ms.size() - 2, 2, "ms") == 0)
                ms = trimmed(ms.substr(0, ms.size() - 2));
            a.durationMs = positiveNumber(ms, kMaxSoundMs);
            if (a.durationMs == 0) {
                problem("sound length \"" + size + "\" is not N ms (1 to " + std::to_string(kMaxSoundMs) + ")");
                return;
            }
        }
        if (fields.size() == 5 && !fields[4].empty() && fields[4] != "-") {
            for (std::string const& pair : splitOn(fields[4], ';')) {
                std::string const item = trimmed(pair);
                if (item.empty())
                    continue;
                // Only the first '=' separates, so "k=a=b" stores "a=b" under "k". A repeated key
                // keeps its last value.
                std::string::size_type const eq = item.find('=');
                if (eq == std::string::npos || eq == 0) {
                    problem("parameter \"" + item + "\" is not key=value");
                    return;
                }
                a.params[trimmed(item.substr(0, eq))] = trimmed(item.substr(eq + 1));
            }
        }
        list.assets.push_back(std::move(a));
    });
    return list;
}

AtlasList ReadAtlasList(std::string const& text, std::string const& fileName)
{
    AtlasList list;
    // Maps a base to its position in list.atlases. A position stays valid when the vector grows,
    // where a pointer or reference might not.
    std::map<std::string, size_t> index;
    std::set<std::pair<std::string, std::string>> seen;
    forEachRow(text, fileName, list.errors, [&](int number, std::vector<std::string> fields, auto const& problem) {
        if (fields.size() != 2) {
            problem("expected 2 tab-separated fields (atlas base, picture), found " + std::to_string(fields.size()));
            return;
        }
        std::string const base = trimmed(fields[0]);
        std::string const picture = trimmed(fields[1]);
        if (!SafeBundlePath(base) || !SafeBundlePath(picture)) {
            problem("\"" + base + "\" and \"" + picture + "\" must both be paths inside the bundle");
            return;
        }
        // The pair is what must be unique, so one picture may belong to several atlases.
        if (!seen.insert({base, picture}).second) {
            problem("\"" + picture + "\" is listed twice for the atlas \"" + base + "\"");
            return;
        }
        auto const found = index.find(base);
        if (found == index.end()) {
            // The size is read before the push, which makes it the position of the new entry. That
            // entry keeps the line number of the base's first row, while later rows add only their
            // picture, in file order, even when other atlases come between.
            index[base] = list.atlases.size();
            list.atlases.push_back(AtlasDeclaration{base, {picture}, number});
        } else {
            list.atlases[found->second].pictures.push_back(picture);
        }
    });
    return list;
}

// A file that can't be opened comes back as an empty list with one error, so callers handle it the
// same way as bad rows.
AssetList ReadAssetListFile(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        AssetList list;
        list.errors.push_back(path + ": cannot be opened");
        return list;
    }
    std::string const text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ReadAssetList(text, path);
}

// 32-bit FNV-1a: xor first, then multiply, with unsigned arithmetic wrapping on overflow. Swapping
// the two steps or changing a constant changes the resulting hashes.
unsigned HashName(std::string const& text)
{
    unsigned h = 2166136261u;
    // Reading bytes as unsigned char keeps values above 127 from being sign-extended, so the
    // result doesn't depend on whether plain char is signed.
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

}  // namespace kbundle
