// A small layer over minizip: writing archives named by platform paths, reading
// archives from host paths, and opening archives that sit in memory.
#ifndef ZIPUTILS_H
#define ZIPUTILS_H

#include <iosfwd>
#include <string>
#include <vector>

struct tm_zip_s;

namespace ziputils {

// Writes an archive, one entry at a time.
class zipper {
public:
    zipper();
    ~zipper();

    zipper(zipper const&) = delete;
    zipper& operator=(zipper const&) = delete;

    // Opens the archive at a platform path ("ram://..."), creating the file when the
    // platform cannot name it yet; with append, entries go behind an existing archive's.
    bool open(char const* path, bool append = false);
    // Starts a deflated entry (leading separators dropped), closing the open one.
    bool addEntry(char const* name);
    // Appends the stream's bytes to the open entry.
    zipper& operator<<(std::istream& input);
    void closeEntry();
    // Closes the open entry, then the archive.
    void close();

    bool isOpen() const { return archive != nullptr; }
    bool isOpenEntry() const { return entryOpen; }

    // The current local time as minizip stores it.
    static void getTime(tm_zip_s& time);

private:
    void* archive;
    bool entryOpen;
};

// Reads an archive at a host path.
class unzipper {
public:
    unzipper();
    ~unzipper();

    unzipper(unzipper const&) = delete;
    unzipper& operator=(unzipper const&) = delete;

    bool open(char const* path);
    // Entry names, split into files and folders (names ending in '/' or '\').
    std::vector<std::string> const& getFiles() const { return files; }
    std::vector<std::string> const& getFolders() const { return folders; }
    bool openEntry(char const* name);
    // The open entry's uncompressed size, 0 without one.
    unsigned long long getEntrySize();
    // Writes the open entry's bytes to the stream (never more than its stated size).
    unzipper& operator>>(std::ostream& output);
    void closeEntry();
    void close();

    bool isOpen() const { return archive != nullptr; }
    bool isOpenEntry() const { return entryOpen; }

private:
    void readEntries();

    void* archive;
    bool entryOpen;
    std::vector<std::string> files;
    std::vector<std::string> folders;
};

// Opens an archive held in memory for minizip's unz* functions; null when the bytes are
// not an archive. The block must stay valid until unzClose.
void* unzOpenBuffer(void const* data, unsigned long length);

}  // namespace ziputils

#endif
