#include "Kiln/KilnMarkedYaml.h"

#include "Kiln/KilnFile.h"
#include "Kiln/KilnUtils.h"

#include <string>

namespace Kiln {
namespace MarkedYaml {

namespace {

std::string headLine(char const* what)
{
    return std::string("# ") + (what ? what : "") + ": whole when its end line follows\n";
}

std::string endLine(char const* what)
{
    return std::string("# end of ") + (what ? what : "") + "\n";
}

bool endsWith(std::string const& text, std::string const& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A damaged file is read back one line shorter at a time: each try reads the whole rest, so
// only so many are made (the files are a few dozen lines).
constexpr int kSalvageTries = 512;

}  // namespace

bool Save(Config const& tree, char const* path, char const* what)
{
    String yaml;
    tree.SaveAsYamlString(yaml);
    if (yaml.isEmpty())
        return false;
    std::string text = headLine(what);
    text.append(yaml.c_str(), size_t(yaml.length()));
    if (text.back() != '\n')
        text.push_back('\n');
    text += endLine(what);
    return Config::WriteWholeFile(path, text.data(), int(text.size()));
}

Loaded Load(char const* path, char const* what, std::function<bool(Config const&)> const& usable)
{
    Loaded loaded;
    if (!path || !File::fileExists(path))
        return loaded;
    std::string const text = Utils::LoadStreamFromFile(String(path), "rb").str();
    const auto read = [&](size_t length) -> Ptr<Config> {
        Ptr<Config> tree = length == 0 ? Ptr<Config>() : Config::LoadFromYamlString(text.data(), int(length));
        return tree && (!usable || usable(*tree)) ? tree : Ptr<Config>();
    };
    std::string const head = headLine(what);
    bool const marked = text.compare(0, head.size(), head) == 0;
    loaded.tree = read(text.size());
    if (loaded.tree && (!marked || endsWith(text, endLine(what)))) {
        loaded.state = marked ? WHOLE : UNMARKED;
        return loaded;
    }
    loaded.state = DAMAGED;
    if (loaded.tree)
        return loaded;
    // What the whole first lines give: a cut runs to the end of the file.
    size_t end = text.size();
    for (int tries = 0; tries < kSalvageTries && !loaded.tree; ++tries) {
        size_t const before = end == 0 ? std::string::npos : text.rfind('\n', end - 1);
        if (before == std::string::npos)
            break;
        end = before + 1;
        loaded.tree = read(end);
        end = before;
    }
    return loaded;
}

}  // namespace MarkedYaml
}  // namespace Kiln
