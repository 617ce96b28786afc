// The body of both generators: every row of one kind whose recipe is not "-" is made into
// the output folder, each file written beside its place and renamed, so an interrupted run
// never leaves a half-written file behind.
#ifndef KBUNDLE_GENERATE_H
#define KBUNDLE_GENERATE_H

#include "AssetList.h"

#include <functional>
#include <string>
#include <vector>

namespace kbundle {

// Makes one row into the file; false with the reason.
using MakeAsset = std::function<bool(Asset const&, std::string const& file, std::string& why)>;

// The rows of the kind, made by as many threads as the machine offers (at most `threads`).
// Returns the problems as "list:line: path: why"; empty when every file was made.
std::vector<std::string> GenerateKind(AssetList const& list, std::string const& listName, std::string const& kind,
                                      std::string const& outputDir, MakeAsset const& make, unsigned threads);

// The command line of a generator: LIST OUTPUT_DIR [--font FILE] [--jobs N]. Prints the
// problems and returns the exit status.
int GeneratorMain(int argc, char** argv, char const* tool, char const* kind,
                  std::function<MakeAsset(std::string const& font)> const& makerFor);

}  // namespace kbundle

#endif
