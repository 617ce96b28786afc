// The lines of the design tables in data/tables/: tab-separated columns, "#" comments and
// blank lines skipped. Shared by the generators that write bundle files from the tables.
#ifndef SKELDON_TOOLS_TSV_LINE_H
#define SKELDON_TOOLS_TSV_LINE_H

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ktable {

inline std::vector<std::string> splitTabs(const std::string& line)
{
    std::vector<std::string> out;
    std::string::size_type start = 0;
    for (;;) {
        std::string::size_type const tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return out;
        start = tab + 1;
    }
}

inline std::string trimmed(const std::string& s)
{
    std::string::size_type const a = s.find_first_not_of(" \r");
    std::string::size_type const b = s.find_last_not_of(" \r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// A line that holds no record: blank or a comment.
inline bool isNoRecord(const std::string& line)
{
    return trimmed(line).empty() || line[0] == '#';
}

// Hands each record of the table at `path` to `record(columns, lineNumber)`; a record of
// another width than `width` is reported with the file, the line and `names` (the columns
// expected). False, after the message, when the table cannot be read, a record has the wrong
// width or `record` refuses one (it prints its own message).
template <class Record>
bool forEachRecord(const char* tool, const char* path, size_t width, const char* names, Record&& record)
{
    std::ifstream table(path);
    if (!table) {
        std::fprintf(stderr, "%s: cannot read %s\n", tool, path);
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(table, line)) {
        ++number;
        if (isNoRecord(line))
            continue;
        std::vector<std::string> const columns = splitTabs(line);
        if (columns.size() != width) {
            std::fprintf(stderr, "%s:%d: %zu columns, %zu expected (%s)\n", path, number, columns.size(), width, names);
            return false;
        }
        if (!record(columns, number))
            return false;
    }
    return true;
}

// Writes the generated file whole, making its folder first; false, after the message, when
// it cannot be written.
inline bool writeGenerated(const char* tool, const std::filesystem::path& output, const std::string& text)
{
    std::error_code e;
    std::filesystem::create_directories(output.parent_path(), e);
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", tool, output.c_str());
        return false;
    }
    return true;
}

}  // namespace ktable

#endif
