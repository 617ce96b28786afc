// The lines of the design tables in data/tables/: tab-separated columns, "#" comments and
// blank lines skipped. Shared by the generators that write bundle files from the tables.
#ifndef SKELDON_TOOLS_TSV_LINE_H
#define SKELDON_TOOLS_TSV_LINE_H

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

}  // namespace ktable

#endif
