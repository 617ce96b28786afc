// The versioned store: writable configuration data (options, profiles, achievement
// progress, downloaded-language lists) kept in the binary configuration form, compressed and
// enciphered, in files named by the name followed by ".v2". The store does no fall-back of
// its own: callers that once kept older plain files read those themselves and move them here.
#ifndef KILN_CONFIG_LOADER_H
#define KILN_CONFIG_LOADER_H

#include "Kiln/KilnConfig.h"

#include <mutex>

namespace Kiln {

class ConfigLoader {
public:
    // The tree in "<name>.v2", always read in mode 3; the extension and the mode do not
    // change what is read. Null when the file is missing or does not decode.
    static Ptr<Config> Load(char const* name, char const* extension, Config::Compression mode);
    // Makes the folders of "<name>.v2" and writes the tree there in mode 3, replacing the old
    // file only once the new one is complete. False (old file untouched) when it could not be
    // written. The extension is not used.
    static bool Save(Config* tree, char const* name, char const* extension);
    // Whether "<name>.v2" exists, else whether "<name>.<extension>" (or "<name>" for an empty
    // extension) does.
    static bool FileExist(char const* name, char const* extension);
};

// Serialises the writing of binary configuration files across threads; made on first use.
std::mutex& mutexForSaving();

}  // namespace Kiln

#endif
