// Reading a skeleton file, shared by the JSON and the binary form: the bytes come through the
// extension, the form parses them, and the data is named after the file (its name without
// folder and extension).
#ifndef KSKEL_SKELETON_FILE_H
#define KSKEL_SKELETON_FILE_H

#include "spine/spine.h"

#include <cstddef>
#include <memory>
#include <string>

namespace spine {

// parse(bytes, length) gives the data or null, having set the reader's error.
template <class Parse>
SkeletonData* readSkeletonFile(const String& path, String& error, Parse&& parse)
{
    int length = 0;
    const std::unique_ptr<char[]> bytes(getExtension()->readFile(path, &length));
    if (!bytes) {
        error = "cannot read " + path.str();
        return nullptr;
    }
    SkeletonData* data = parse(bytes.get(), size_t(length));
    if (data) {
        std::string name = path.str();
        const size_t slash = name.find_last_of("/\\");
        if (slash != std::string::npos)
            name = name.substr(slash + 1);
        const size_t dot = name.find_last_of('.');
        data->setName(dot == std::string::npos ? name : name.substr(0, dot));
    }
    return data;
}

}  // namespace spine

#endif
