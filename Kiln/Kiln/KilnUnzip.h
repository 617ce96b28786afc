// Unpacks zip archives received over the network (language packs, profile downloads)
// into the file system. Entries whose names would land outside the destination are
// refused, and an entry must inflate to exactly the size its header states.
#ifndef KILN_UNZIP_H
#define KILN_UNZIP_H

#include "Kiln/KilnString.h"

namespace Kiln {

class File;
class HttpRequest;

class Unzip {
public:
    // Results besides minizip's own codes (0 success, negative failures).
    enum Result {
        RESULT_OK = 0,
        // The entry's name climbs out of the destination: "..", an absolute path, a drive,
        // a backslash, or a name too long to be read whole.
        RESULT_UNSAFE_NAME = -120,
        // A method other than stored or deflate, or an enciphered entry without a password.
        RESULT_UNSUPPORTED = -121,
        // An entry, or the archive's entries together, would unpack to more than the caps.
        RESULT_TOO_LARGE = -122,
    };

    // Archives come from outside and unpack into the documents drive: no entry may state
    // more than this, nor all of an archive's entries together more than that. Checked
    // before anything is written.
    static constexpr unsigned long long kMaxEntrySize = 64ull << 20;
    static constexpr unsigned long long kMaxTotalSize = 256ull << 20;

    // Extracts every entry under the destination prefix, in archive order, and stops at
    // the first failing one (the entries before it stay extracted). 0 when everything
    // was extracted; the failing entry's result otherwise; minizip's bad-archive code when
    // the bytes are no archive; RESULT_TOO_LARGE (nothing extracted) when the stated sizes
    // pass the caps.
    static int Unpack(char const* data, unsigned long length, String const& destination);
    // The body of a completed request, under no prefix.
    static int Unpack(HttpRequest const& request);
    // The whole of an open file, under no prefix.
    static int Unpack(File& file);
    // Writes the archive's current entry (minizip's handle) to the file system; existing
    // files are replaced whatever the overwrite flag says. 0 on success.
    static int Extract(void* archive, bool dropDirectories, bool overwrite, char const* password,
                       String const& destination);
};

}  // namespace Kiln

#endif
