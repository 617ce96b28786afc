// The tile file of the bundle, written from its design table: data/tables/tiles_update8.tsv
// gives parts/allParts-update8.yaml, one tile record a line in table order. A line the table
// cannot hold (a wrong column count, no type, a connector outside 0 to 3) stops the build
// with the line's number.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../ktable/TsvLine.h"

namespace {

// The length test runs first, so s[0] is read only from a one-character string: "2" passes, while
// "", "4" and "03" fail.
bool isConnector(const std::string& s)
{
    return s.size() == 1 && s[0] >= '0' && s[0] <= '3';
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: ktile_gen TABLE OUTPUT\n");
        return 2;
    }
    // The whole file is collected in memory and goes to disk only after every record has passed,
    // so a bad row leaves an earlier output file as it was.
    std::ostringstream file;
    file << "# Written by ktile_gen from data/tables/tiles_update8.tsv; edit the table.\n";
    const char* const path = argv[1];
    // Returning false from the lambda ends the walk at that row. forEachRecord adds no message for
    // a refusal, so each refusal here prints its own.
    bool const read =
        ktable::forEachRecord("ktile_gen", path, 6, "type, left, top, right, bottom, keys",
                              [&](const std::vector<std::string>& columns, int number) {
                                  std::string const type = ktable::trimmed(columns[0]);
                                  // The type is written between double quotes without escaping, so
                                  // a quote inside it would end the YAML string early.
                                  if (type.empty() || type.find('"') != std::string::npos) {
                                      std::fprintf(stderr, "%s:%d: the type is empty or holds a quote\n", path, number);
                                      return false;
                                  }
                                  std::string connectors[4];
                                  for (int side = 0; side < 4; ++side) {
                                      // Column 0 is the type, so sides 0 to 3 read columns 1 to 4;
                                      // the width check in forEachRecord keeps these indexes in
                                      // range.
                                      connectors[side] = ktable::trimmed(columns[size_t(side) + 1]);
                                      if (!isConnector(connectors[side])) {
                                          std::fprintf(stderr, "%s:%d: connector \"%s\" is not 0, 1, 2 or 3\n", path,
                                                       number, connectors[side].c_str());
                                          return false;
                                      }
                                  }
                                  std::string const keys = ktable::trimmed(columns[5]);
                                  file << "- {type: \"" << type << "\", connectors: [" << connectors[0] << ", "
                                       << connectors[1] << ", " << connectors[2] << ", " << connectors[3] << "]";
                                  // The keys cell is copied unquoted into the braces, so it must
                                  // itself be valid YAML pairs. Type x, connectors 0 1 2 3 and
                                  // keys "a: 1" give {type: "x", connectors: [0, 1, 2, 3], a: 1}.
                                  // An empty cell adds no comma, but its tab must still be in the
                                  // row to make six columns.
                                  if (!keys.empty())
                                      file << ", " << keys;
                                  file << "}\n";
                                  return true;
                              });
    if (!read || !ktable::writeGenerated("ktile_gen", std::filesystem::path(argv[2]), file.str()))
        return 1;
    return 0;
}
