#include "Kiln/KilnUnzip.h"

#include "Kiln/KilnFile.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnHttpRequest.h"

#include "s3eFile.h"
#include "ziputils.h"

#include <minizip/unzip.h>
#include <zlib.h>

#include <cstring>
#include <vector>

namespace Kiln {

namespace {

constexpr unsigned kNameSize = 256;
constexpr unsigned kTransferSize = 1024;
constexpr unsigned long kEncipheredFlag = 1;

// The folders along a path; the folder helper works below "ram://" and takes the path
// without that drive.
void createDirectories(char const* path)
{
    if (std::strncmp(path, "ram://", 6) == 0)
        path += 6;
    Utils::CreateDirectories(path);
}

// True when the name stays inside the folder it is unpacked into.
bool isSafeEntryName(char const* name, unsigned long statedLength)
{
    size_t const length = std::strlen(name);
    // A cut name, or one with a zero byte inside, is not the name the archive states.
    if (length != statedLength)
        return false;
    if (length > 0 && name[0] == '/')
        return false;
    char const* segment = name;
    for (char const* c = name;; ++c) {
        if (*c == '\\' || *c == ':')
            return false;
        if (*c == '/' || *c == 0) {
            if (c - segment == 2 && segment[0] == '.' && segment[1] == '.')
                return false;
            if (*c == 0)
                break;
            segment = c + 1;
        }
    }
    return true;
}

// Copies the open entry's raw bytes to the target, inflating them when deflated, and
// checks them against the entry's stated size and check sum.
int copyEntry(unzFile archive, int method, unz_file_info64 const& info, File& target)
{
    unsigned char input[kTransferSize];
    unsigned char output[kTransferSize];
    ZPOS64_T written = 0;
    uLong crc = crc32(0L, Z_NULL, 0);

    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    bool const deflated = method == Z_DEFLATED;
    if (deflated && inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return UNZ_INTERNALERROR;

    int error = UNZ_OK;
    bool ended = false;
    while (!ended && error == UNZ_OK) {
        int const got = unzReadCurrentFile(archive, input, kTransferSize);
        if (got < 0) {
            error = got;
            break;
        }
        if (got == 0)
            break;
        if (!deflated) {
            if (written + static_cast<ZPOS64_T>(got) > info.uncompressed_size) {
                error = UNZ_BADZIPFILE;
                break;
            }
            if (!target.write(input, got)) {
                error = -1;
                break;
            }
            crc = crc32(crc, input, static_cast<uInt>(got));
            written += static_cast<ZPOS64_T>(got);
            continue;
        }
        stream.next_in = input;
        stream.avail_in = static_cast<uInt>(got);
        while (stream.avail_in > 0 && !ended) {
            stream.next_out = output;
            stream.avail_out = kTransferSize;
            int const result = inflate(&stream, Z_NO_FLUSH);
            if (result == Z_STREAM_END)
                ended = true;
            else if (result != Z_OK && result != Z_BUF_ERROR) {
                error = UNZ_BADZIPFILE;
                break;
            }
            unsigned const produced = kTransferSize - stream.avail_out;
            // Bytes beyond the stated size are never written: the entry is refused.
            if (written + produced > info.uncompressed_size) {
                error = UNZ_BADZIPFILE;
                break;
            }
            if (produced > 0) {
                if (!target.write(output, static_cast<int>(produced))) {
                    error = -1;
                    break;
                }
                crc = crc32(crc, output, produced);
                written += produced;
            }
            if (result == Z_BUF_ERROR && stream.avail_in > 0 && produced == 0) {
                error = UNZ_BADZIPFILE;
                break;
            }
        }
    }
    if (deflated) {
        // A deflated entry must have come to its end inside the data the archive holds.
        if (error == UNZ_OK && !ended)
            error = UNZ_BADZIPFILE;
        inflateEnd(&stream);
    }
    if (error == UNZ_OK && written != info.uncompressed_size)
        error = UNZ_BADZIPFILE;
    if (error == UNZ_OK && crc != info.crc)
        error = UNZ_CRCERROR;
    return error;
}

// Whether the sizes the central directory states stay within the caps; the current entry
// is the first again afterwards. A directory that ends early is left to the extraction to
// report.
bool statedSizesFit(unzFile archive, ZPOS64_T entries)
{
    unsigned long long total = 0;
    int moved = unzGoToFirstFile(archive);
    for (ZPOS64_T i = 0; i < entries && moved == UNZ_OK; ++i) {
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        if (info.uncompressed_size > Unzip::kMaxEntrySize)
            return false;
        total += info.uncompressed_size;
        if (total > Unzip::kMaxTotalSize)
            return false;
        moved = unzGoToNextFile(archive);
    }
    unzGoToFirstFile(archive);
    return true;
}

}  // namespace

int Unzip::Unpack(char const* data, unsigned long length, String const& destination)
{
    unzFile archive = ziputils::unzOpenBuffer(data, length);
    if (!archive)
        return UNZ_BADZIPFILE;
    int result = UNZ_OK;
    unz_global_info64 global;
    if (unzGetGlobalInfo64(archive, &global) != UNZ_OK) {
        result = UNZ_BADZIPFILE;
    } else if (!statedSizesFit(archive, global.number_entry)) {
        result = RESULT_TOO_LARGE;
    } else {
        for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
            result = Extract(archive, false, true, nullptr, destination);
            if (result != UNZ_OK)
                break;
            if (i + 1 < global.number_entry) {
                // The directory states more entries than it holds: a damaged archive.
                int const moved = unzGoToNextFile(archive);
                if (moved != UNZ_OK) {
                    result = moved == UNZ_END_OF_LIST_OF_FILE ? UNZ_BADZIPFILE : moved;
                    break;
                }
            }
        }
    }
    unzClose(archive);
    return result;
}

int Unzip::Unpack(HttpRequest const& request)
{
    String const& body = request.getContent();
    return Unpack(body.c_str(), static_cast<unsigned long>(body.length()), String());
}

int Unzip::Unpack(File& file)
{
    int const size = file.getFileSize();
    if (size <= 0)
        return UNZ_BADZIPFILE;
    std::vector<char> bytes(static_cast<size_t>(size));
    if (!file.read(bytes.data(), size))
        return UNZ_ERRNO;
    return Unpack(bytes.data(), static_cast<unsigned long>(size), String());
}

int Unzip::Extract(void* handle, bool dropDirectories, bool overwrite, char const* password, String const& destination)
{
    (void)overwrite;
    unzFile archive = handle;
    if (!archive)
        return UNZ_PARAMERROR;
    unz_file_info64 info;
    char name[kNameSize];
    int const found = unzGetCurrentFileInfo64(archive, &info, name, kNameSize, nullptr, 0, nullptr, 0);
    if (found != UNZ_OK)
        return found;
    name[kNameSize - 1] = 0;
    if (!isSafeEntryName(name, info.size_filename))
        return RESULT_UNSAFE_NAME;

    char const* last = name;
    for (char const* c = name; *c; ++c)
        if (File::isSeparator(*c))
            last = c + 1;

    if (*last == 0) {
        // A folder entry.
        if (!dropDirectories) {
            String folder = destination;
            folder.Append(name, -1);
            createDirectories(folder.c_str());
        }
        return UNZ_OK;
    }

    String target = destination;
    target.Append(dropDirectories ? last : name, -1);

    if ((info.flag & kEncipheredFlag) && !password)
        return RESULT_UNSUPPORTED;
    // Never more than the stated size is written, so a stated size within the cap bounds
    // what the entry can take of the drive.
    if (info.uncompressed_size > kMaxEntrySize)
        return RESULT_TOO_LARGE;
    int method = 0;
    int level = 0;
    // Read raw, and inflated here: only then can an entry that inflates past its stated
    // size, or stops short of it, be told from a good one.
    int const opened = unzOpenCurrentFile3(archive, &method, &level, 1, password);
    if (opened != UNZ_OK) {
        unzCloseCurrentFile(archive);
        return opened;
    }
    if (method != 0 && method != Z_DEFLATED) {
        unzCloseCurrentFile(archive);
        return RESULT_UNSUPPORTED;
    }

    File file;
    // The destination folder itself may be missing too, not only the entry's folders.
    if (!file.open(target.c_str(), "wb")) {
        createDirectories(target.c_str());
        file.open(target.c_str(), "wb");
    }
    if (!file.isOpen())
        return unzCloseCurrentFile(archive);

    int const error = copyEntry(archive, method, info, file);
    file.close();
    if (error != UNZ_OK) {
        // What was written is not the entry: leave no broken file behind.
        File::fileDelete(target.c_str());
        unzCloseCurrentFile(archive);
        return error;
    }
    return unzCloseCurrentFile(archive);
}

}  // namespace Kiln
