/*
 * Puts local files, memory blocks and HTTP downloads behind one platform handle, so that read and
 * seek need not know the source. A local open gets its handle at once; an HTTP open goes through
 * download, whose request completes through downloadFinished and fileRetrievedCallback into
 * fileReceived, where the body is opened as a memory file. Both routes report through
 * notifyAvailable, while opening a caller's memory block sets the flag without the callback. The
 * request is kept after completion because getContent reads its body.
 */
#include "Kiln/KilnFile.h"

#include "Kiln/Network/KilnHttpManager.h"

#include "IwPath.h"
#include "s3eDevice.h"
#include "s3eTimer.h"

#include <algorithm>
#include <cstring>

namespace Kiln {

namespace {

constexpr int kRealPathSize = 512;

// The host folder of "ram://", or empty.
String documentsFolder()
{
    char buffer[kRealPathSize];
    // An empty answer counts as none, so the drive prefix is tried next.
    if (s3eFileGetFileString("ram://", S3E_FILE_REAL_PATH, buffer, kRealPathSize) && buffer[0])
        return String(buffer);
    char const* prefix = s3eFileGetDrivePrefix(S3E_FILE_DRIVE_RAM);
    return String(prefix ? prefix : "");
}

// True when the path, once normalised, still climbs out of the folder it is put under.
bool climbsOut(char const* path)
{
    size_t const length = std::strlen(path);
    // A path too long for the buffer is reported as climbing out, so the caller refuses it; any
    // other fits below with its terminator.
    if (length >= IW_PATH_MAX)
        return true;
    char normalised[IW_PATH_MAX];
    std::memcpy(normalised, path, length + 1);
    IwPathNorm(normalised, S3E_TRUE);
    char const* segment = normalised;
    while (*segment) {
        char const* end = segment;
        while (*end && !File::isSeparator(*end))
            ++end;
        // Only a segment of exactly two dots counts: "../a" is caught, while "..a/b" starts with a
        // segment of three characters and passes.
        if (end - segment == 2 && segment[0] == '.' && segment[1] == '.')
            return true;
        segment = *end ? end + 1 : end;
    }
    return false;
}

}  // namespace

File::File(char const* path)
{
    setFilename(path);
}

File::~File()
{
    if (request) {
        // A download still under way must not complete into a destroyed file.
        HttpManager::removeRequest(request);
        request = nullptr;
    }
    close();
}

void File::setName(char const* text)
{
    name = text ? text : "";
}

void File::setFilename(char const* path)
{
    fileName = path ? path : "";
}

bool File::open(char const* path, char const* mode, bool wait)
{
    available = false;
    fromMemory = false;
    if (handle) {
        error = ERROR_ALREADY_OPEN;
        return false;
    }
    if (path)
        fileName = path;

    if (isHttp(fileName.c_str(), fileName.length())) {
        download();
        // True here says only that the attempt was made; its outcome shows in the callback and in
        // getError.
        if (!wait)
            return true;
        uint64 const start = s3eTimerGetMs();
        // The flag may be set already: a request the manager refuses fails inside download, and
        // the loop is then skipped.
        while (!available) {
            HttpManager::update();
            if (available)
                break;
            // Tested after an update, so even a limit of 0, or a negative one counted as 0, gives
            // the request one update. Removing the request first keeps a late completion from
            // following the failure.
            if (s3eTimerGetMs() - start >= static_cast<uint64>(std::max(downloadWaitLimitMs, 0))) {
                HttpManager::removeRequest(request);
                failDownload();
                break;
            }
            s3eDeviceYield(0);
        }
        return error == ERROR_NONE;
    }

    if (!mode) {
        error = ERROR_NO_MODE;
        return false;
    }
    handle = s3eFileOpen(fileName.c_str(), mode);
    if (!handle) {
        error = ERROR_OPEN_FAILED;
        return false;
    }
    notifyAvailable();
    return true;
}

bool File::open(void* data, int length)
{
    fromMemory = true;
    available = false;
    if (handle) {
        // Opening over the open handle would lose it.
        error = ERROR_ALREADY_OPEN;
        return false;
    }
    handle = length >= 0 ? s3eFileOpenFromMemory(data, static_cast<uint32>(length)) : nullptr;
    if (!handle) {
        error = ERROR_OPEN_FAILED;
        return false;
    }
    available = true;
    return true;
}

bool File::read(void* destination, int count)
{
    if (!handle || count < 0)
        return false;
    // Nothing to read is no failure (an empty file read whole).
    if (count == 0)
        return true;
    // The count goes in as the size of a single item, so the result is 1 only when all of it
    // arrived: asking for 10 bytes with 4 left gives 0 and closes the file.
    if (s3eFileRead(destination, static_cast<uint32>(count), 1, handle) == 1)
        return true;
    close();
    return false;
}

bool File::write(void const* data, int count)
{
    if (!handle || count < 0)
        return false;
    if (count == 0)
        return true;
    return s3eFileWrite(data, static_cast<uint32>(count), 1, handle) == 1;
}

bool File::seek(int offset, s3eFileSeekOrigin origin)
{
    if (!handle)
        return false;
    return s3eFileSeek(handle, offset, origin) == S3E_RESULT_SUCCESS;
}

int File::tell()
{
    return handle ? s3eFileTell(handle) : -1;
}

int File::getFileSize() const
{
    return handle ? s3eFileGetSize(handle) : -1;
}

void File::close()
{
    if (handle) {
        s3eFileClose(handle);
        handle = nullptr;
    }
}

char const* File::getContent() const
{
    // Asks the request, not the handle, so the body can still be read after close. The pointer
    // holds only while this request is kept; another download replaces it.
    if (fromMemory && request && available && !request->getError())
        return request->getContent().c_str();
    return nullptr;
}

int File::getContentLength() const
{
    if (fromMemory && request && available && !request->getError())
        return request->getContent().length();
    return -1;
}

int File::download()
{
    available = false;
    // The error tells how this download ends, not how an earlier attempt did.
    error = ERROR_NONE;
    // A request runs once: downloading again takes a new one.
    if (request)
        HttpManager::removeRequest(request);
    // The handle may lie over the previous request's body, so it is closed before the assignment
    // below lets that request go.
    close();
    request = new HttpRequest;
    request->method = HttpRequest::METHOD_GET;
    request->address = fileName;
    request->setContentAvailableCallback(HttpRequest::Delegate(this, &File::downloadFinished), nullptr, false);
    if (!HttpManager::addRequest(request))
        failDownload();
    return 0;
}

void File::downloadFinished(HttpRequest* completed, void* /*data*/)
{
    fileRetrievedCallback(completed, this);
}

void File::failDownload()
{
    fileReceived(request, HTTP_ERROR_FAILED);
}

void File::notifyAvailable()
{
    // Set before the callback, so that isAvailable is already true inside it.
    available = true;
    if (onAvailable)
        onAvailable(this, userData);
}

void File::fileReceived(HttpRequest* completed, HttpError code)
{
    if (code != HTTP_ERROR_SUCCESS)
        error = ERROR_DOWNLOAD_FAILED;
    close();
    String const& body = completed ? completed->getContent() : String::empty;
    handle = s3eFileOpenFromMemory(const_cast<char*>(body.c_str()), static_cast<uint32>(body.length()));
    fromMemory = true;
    // A failed download keeps its own error: that is the one the caller needs.
    if (!handle && code == HTTP_ERROR_SUCCESS)
        error = ERROR_OPEN_FAILED;
    notifyAvailable();
}

void fileRetrievedCallback(void* request, void* file)
{
    HttpRequest* const completed = static_cast<HttpRequest*>(request);
    if (!completed || !file || !completed->isFinished())
        return;
    // Held so that the request outlives a file that its own callback destroys.
    Ptr<HttpRequest> keep(completed);
    static_cast<File*>(file)->fileReceived(completed, completed->getError() ? HTTP_ERROR_FAILED : HTTP_ERROR_SUCCESS);
    // Goes through the held pointer, since the file and its own reference may be gone by now.
    HttpManager::removeRequest(keep);
}

bool File::fileExists(char const* path)
{
    return s3eFileCheckExists(path) != 0;
}

bool File::fileDelete(char const* path)
{
    return s3eFileDelete(path) == S3E_RESULT_SUCCESS;
}

int File::fileRename(char const* from, char const* to)
{
    return static_cast<int>(s3eFileRename(from, to));
}

void File::fileCreateEmpty(char const* path)
{
    s3eFile* created = s3eFileOpen(path, "w");
    if (created)
        s3eFileClose(created);
}

long long File::getLastModTime(char const* path)
{
    return s3eFileGetLastWriteTime(path);
}

String File::getRealPath(char const* path)
{
    if (!path)
        return String();
    char buffer[kRealPathSize];
    if (s3eFileGetFileString(path, S3E_FILE_REAL_PATH, buffer, kRealPathSize) && buffer[0])
        return String(buffer);
    // Not there yet: where it would be in the documents folder, provided the path stays
    // inside that folder.
    if (climbsOut(path))
        return String();
    // With a documents folder of "/data", the path "saves/a.txt" gives "/data/saves/a.txt".
    String result = documentsFolder();
    result.Append("/", 1);
    result.Append(path, -1);
    return result;
}

bool File::isHttp(char const* path, int length)
{
    if (!path || length < 10)
        return false;
    if (std::strncmp(path, "http", 4) != 0 && std::strncmp(path, "HTTP", 4) != 0)
        return false;
    // A colon at index 4 fits "http:", one at index 5 "https:". The length test above keeps both
    // reads inside the text, provided length does not overstate it.
    return path[4] == ':' || path[5] == ':';
}

bool File::isFile(char const* path, int length)
{
    if (!path || length < 3)
        return false;
    // A leading dot is enough, as in "../a"; otherwise a dot anywhere after the first character
    // counts, a folder's included.
    if (path[0] == '.')
        return true;
    return std::memchr(path + 1, '.', static_cast<size_t>(length - 1)) != nullptr;
}

bool File::getFileType(char const* path, String& type)
{
    if (!path || !*path)
        return true;
    char const* dot = std::strrchr(path, '.');
    type = dot ? dot + 1 : path;
    type.toLower();
    return true;
}

// Cuts at the last dot, then at the last separator before it: "ui/icons/star.png" has them at 13
// and 8, giving directory "ui/icons", name "star" and extension "png". Parts not found are left as
// the caller passed them, so a reused struct keeps its old values there.
void File::getComponents(char const* path, FilePathComponents& components)
{
    if (!path)
        path = "";
    int const length = static_cast<int>(std::strlen(path));
    int dot = length - 1;
    while (dot >= 0 && path[dot] != '.')
        --dot;
    if (dot < 0) {
        // Without a dot the whole path counts as the extension, as in getFileType, but keeps its
        // case.
        components.extension = String(path, length);
        return;
    }
    components.extension = String(path + dot + 1, length - dot - 1);
    if (dot == 0)
        return;
    int separator = dot - 1;
    while (separator >= 0 && !File::isSeparator(path[separator]))
        --separator;
    if (separator < 0) {
        components.name = String(path, dot);
        return;
    }
    components.name = String(path + separator + 1, dot - separator - 1);
    // A separator at index 0 leaves the directory unset, so "/a.png" gives only a name and an
    // extension.
    if (separator >= 1)
        components.directory = String(path, separator);
}

}  // namespace Kiln

// Hands out a bare handle with no File to close it, so each one opened here needs its own
// pugi_fclose.
s3eFile* pugi_fopen(char const* path, char const* mode)
{
    return s3eFileOpen(path, mode);
}

int pugi_fclose(s3eFile* file)
{
    return static_cast<int>(s3eFileClose(file));
}

unsigned long pugi_fread(void* buffer, unsigned long itemSize, unsigned long itemCount, s3eFile* file)
{
    return s3eFileRead(buffer, static_cast<uint32>(itemSize), static_cast<uint32>(itemCount), file);
}

unsigned long pugi_fwrite(void const* buffer, unsigned long itemSize, unsigned long itemCount, s3eFile* file)
{
    return s3eFileWrite(buffer, static_cast<uint32>(itemSize), static_cast<uint32>(itemCount), file);
}

int pugi_ferror(s3eFile* file)
{
    (void)file;
    return s3eFileGetError();
}
