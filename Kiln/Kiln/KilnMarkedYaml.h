// A YAML file of the player's that says whether it is whole: written between a head line and
// an end line (comments, which any YAML reader passes over), so that a file cut at a line end,
// which still reads as a shorter tree, is told from a whole one. A file without the head line
// was written before the lines were: it is taken as it reads.
//
//     MarkedYaml::Loaded const loaded = MarkedYaml::Load(path, "challenge progress", usable);
//     if (loaded.state == MarkedYaml::DAMAGED)
//         Kiln::DamagedFiles::Keep(path, ..., "is damaged");
#ifndef KILN_MARKED_YAML_H
#define KILN_MARKED_YAML_H

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRefCount.h"

#include <functional>

namespace Kiln {
namespace MarkedYaml {

enum State {
    MISSING,   // no file
    WHOLE,     // both lines, the tree usable
    UNMARKED,  // written without the lines, and it reads usable
    DAMAGED,   // cut short or unreadable: the tree is what its lines still give, or null
};

struct Loaded {
    State state = MISSING;
    Ptr<Config> tree;
};

// Writes the tree between the lines naming what it is, replacing the file only once the whole
// text is written; false when it could not be.
bool Save(Config const& tree, char const* path, char const* what);

// Reads the file; usable says whether a tree is one the caller can use (any tree when null).
// A damaged file gives the tree of its longest run of whole first lines that reads usable.
Loaded Load(char const* path, char const* what, std::function<bool(Config const&)> const& usable = nullptr);

}  // namespace MarkedYaml
}  // namespace Kiln

#endif
