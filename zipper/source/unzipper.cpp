/*
 * Reads a zip archive through minizip: open() lists the entry names, openEntry() selects one, and
 * operator>> streams its contents out. The minizip handle has a single current entry, which
 * listing, lookup and reading all share, so only one entry can be open at a time. entryOpen
 * records whether there is one, and the reading calls do nothing or give 0 without it.
 */
#include "ziputils.h"

#include <minizip/unzip.h>

#include <ostream>

namespace ziputils {

namespace {

constexpr unsigned kNameSize = 1024;
constexpr unsigned kUnzipCopyBlock = 4096;

}  // namespace

unzipper::unzipper() : archive(nullptr), entryOpen(false) {}

unzipper::~unzipper()
{
    close();
}

bool unzipper::open(char const* path)
{
    // Closing first releases any earlier archive and its lists, so a failed open leaves the object
    // closed and empty.
    close();
    if (!path)
        return false;
    archive = unzOpen(path);
    if (archive)
        readEntries();
    return archive != nullptr;
}

// Walks the archive's directory from its first entry. An error midway ends the walk but keeps the
// names gathered so far, and open() still reports success.
void unzipper::readEntries()
{
    files.clear();
    folders.clear();
    if (!archive)
        return;
    unz_global_info global;
    if (unzGetGlobalInfo(archive, &global) != UNZ_OK)
        return;
    if (unzGoToFirstFile(archive) != UNZ_OK)
        return;
    for (uLong i = 0; i < global.number_entry; ++i) {
        char name[kNameSize];
        unz_file_info info;
        if (unzGetCurrentFileInfo(archive, &info, name, kNameSize, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        // minizip adds no terminator when a name fills the buffer, so the last byte is forced to
        // zero; longer names are listed cut to 1023 characters.
        name[kNameSize - 1] = 0;
        std::string entry(name);
        // back() is undefined on an empty string; an empty name therefore gets 0 and is listed as
        // a file.
        char const last = entry.empty() ? 0 : entry.back();
        if (last == '/' || last == '\\')
            folders.push_back(entry);
        else
            files.push_back(entry);
        if (unzGoToNextFile(archive) != UNZ_OK)
            break;
    }
}

bool unzipper::openEntry(char const* name)
{
    if (!archive || !name)
        return false;
    // Must come before the lookup, which moves the handle's current entry. A failed lookup thus
    // leaves no entry open.
    closeEntry();
    if (unzLocateFile(archive, name, 0) != UNZ_OK)
        return false;
    entryOpen = unzOpenCurrentFile(archive) == UNZ_OK;
    return entryOpen;
}

unsigned long long unzipper::getEntrySize()
{
    if (!entryOpen)
        return 0;
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return 0;
    return info.uncompressed_size;
}

unzipper& unzipper::operator>>(std::ostream& output)
{
    if (!entryOpen)
        return *this;
    // Copied in blocks, never past the size the entry states: a forged size must not
    // make us allocate it.
    unsigned long long remaining = getEntrySize();
    char block[kUnzipCopyBlock];
    while (remaining > 0) {
        // An entry of 10000 bytes is read as 4096, 4096 and 1808.
        unsigned const want = remaining < kUnzipCopyBlock ? static_cast<unsigned>(remaining) : kUnzipCopyBlock;
        int const got = unzReadCurrentFile(archive, block, want);
        // Zero is the end of the data and a negative value a minizip error; either ends the copy.
        if (got <= 0)
            break;
        output.write(block, got);
        remaining -= static_cast<unsigned>(got);
    }
    output.flush();
    return *this;
}

void unzipper::closeEntry()
{
    if (archive && entryOpen)
        unzCloseCurrentFile(archive);
    entryOpen = false;
}

void unzipper::close()
{
    files.clear();
    folders.clear();
    // The entry has to be closed while the archive handle is still valid.
    closeEntry();
    if (archive) {
        unzClose(archive);
        archive = nullptr;
    }
}

}  // namespace ziputils
