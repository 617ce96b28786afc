/*
 * Writes a zip archive through minizip: open(), then addEntry() and operator<< for each entry,
 * then close(). The platform path is first turned into a native one, since minizip opens the file
 * itself. close() writes the archive's central directory, without which readers cannot find the
 * entries; the destructor calls it too.
 */
#include "ziputils.h"

#include "s3eFile.h"

#include <minizip/zip.h>

#include <cstring>
#include <ctime>
#include <istream>

namespace ziputils {

namespace {

constexpr int kNativePathSize = 512;
constexpr std::streamsize kZipCopyBlock = 2048;

bool nativePath(char const* path, char* buffer)
{
    // Cleared first so that a lookup which reports success but writes nothing still counts as a
    // failure.
    buffer[0] = 0;
    return s3eFileGetFileString(path, S3E_FILE_REAL_PATH, buffer, kNativePathSize) && buffer[0];
}

}  // namespace

zipper::zipper() : archive(nullptr), entryOpen(false) {}

zipper::~zipper()
{
    close();
}

bool zipper::open(char const* path, bool append)
{
    close();
    if (!path)
        return false;
    char native[kNativePathSize];
    if (!nativePath(path, native)) {
        // The platform names only files that exist.
        s3eFile* created = s3eFileOpen(path, "w");
        // The handle is needed only to make the file exist; zipOpen opens it again by its native
        // path, which the second lookup supplies.
        if (created)
            s3eFileClose(created);
        if (!nativePath(path, native))
            return false;
    }
    // Without append, an existing archive at this path is overwritten.
    archive = zipOpen(native, append ? APPEND_STATUS_ADDINZIP : APPEND_STATUS_CREATE);
    return archive != nullptr;
}

bool zipper::addEntry(char const* name)
{
    if (!archive)
        return false;
    closeEntry();
    if (!name)
        name = "";
    // Only leading separators go: "//a/b.txt" is stored as "a/b.txt". A null name has become ""
    // above, so the loop stops at once.
    while (*name == '/' || *name == '\\')
        ++name;
    zip_fileinfo info;
    // The zeroed dosDate makes minizip take the time from tmz_date, which getTime fills next.
    std::memset(&info, 0, sizeof info);
    getTime(info.tmz_date);
    entryOpen = zipOpenNewFileInZip(archive, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION) == ZIP_OK;
    return entryOpen;
}

zipper& zipper::operator<<(std::istream& input)
{
    if (!entryOpen)
        return *this;
    char block[kZipCopyBlock];
    while (input.good()) {
        input.read(block, kZipCopyBlock);
        // The last read is usually short and sets the stream's fail state, so the byte count
        // decides what is written: 5000 bytes go out as 2048, 2048 and 904.
        std::streamsize const got = input.gcount();
        if (got <= 0)
            break;
        if (zipWriteInFileInZip(archive, block, static_cast<unsigned>(got)) != ZIP_OK)
            break;
    }
    return *this;
}

void zipper::closeEntry()
{
    if (archive && entryOpen)
        zipCloseFileInZip(archive);
    entryOpen = false;
}

void zipper::close()
{
    // Finishes the open entry before zipClose writes the directory that lists it.
    closeEntry();
    if (archive) {
        zipClose(archive, nullptr);
        archive = nullptr;
    }
}

// Fields are copied in std::tm's own units, months from 0 and years from 1900, which minizip
// accepts: 2024 is passed as 124.
void zipper::getTime(tm_zip_s& time)
{
    std::time_t const now = std::time(nullptr);
    std::tm local;
    std::memset(&local, 0, sizeof local);
    localtime_r(&now, &local);
    time.tm_sec = static_cast<uInt>(local.tm_sec);
    time.tm_min = static_cast<uInt>(local.tm_min);
    time.tm_hour = static_cast<uInt>(local.tm_hour);
    time.tm_mday = static_cast<uInt>(local.tm_mday);
    time.tm_mon = static_cast<uInt>(local.tm_mon);
    time.tm_year = static_cast<uInt>(local.tm_year);
}

}  // namespace ziputils
