// The engine's file object: a thin layer over the platform file functions, with path and
// file utilities, an error code and an availability notification. Paths carry the
// platform's drive prefixes ("rom://", "ram://", ...); a path naming an HTTP resource is
// fetched through the HTTP manager instead of being opened on disk. Main thread only.
#ifndef KILN_FILE_H
#define KILN_FILE_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"
#include "Kiln/Network/KilnHttpRequest.h"

#include "s3eFile.h"

namespace Kiln {

struct FilePathComponents {
    String directory;
    String name;
    String extension;
};

class File {
public:
    // Values of getError().
    enum Error {
        ERROR_NONE = 0,
        ERROR_OPEN_FAILED = 2,      // the platform could not open the file or memory block
        ERROR_ALREADY_OPEN = 3,     // open on a file that already has a handle
        ERROR_NO_MODE = 4,          // open of a local path without an access mode
        ERROR_DOWNLOAD_FAILED = 5,  // the HTTP download completed with an error
    };

    typedef void (*AvailableCallback)(File* file, void* userData);

    File() = default;
    explicit File(char const* path);
    ~File();

    File(File const&) = delete;
    File& operator=(File const&) = delete;

    void setName(char const* text);
    void setFilename(char const* path);
    String const& getName() const { return name; }
    String const& getFileName() const { return fileName; }
    // Called with the user data whenever the file becomes available.
    void setOnAvailable(AvailableCallback callback, void* data)
    {
        onAvailable = callback;
        userData = data;
    }

    // Opens the path (null: the stored file name) with a platform access mode ("rb",
    // "wb", "r", "w", ...). An HTTP path is downloaded instead; with wait set the call
    // returns when the download has completed, could not start or ran past the wait limit,
    // and tells whether it succeeded.
    bool open(char const* path, char const* mode, bool wait = false);
    // Opens a block of memory as a file.
    bool open(void* data, int length);

    // True when the whole count was read; a short read closes the file.
    bool read(void* destination, int count);
    // True when the whole count was written.
    bool write(void const* data, int count);
    bool seek(int offset, s3eFileSeekOrigin origin);
    // The position, or -1 without an open file.
    int tell();
    // The size of the open file, or -1 without one.
    int getFileSize() const;
    // Closes the handle; the availability flag stays as it was.
    void close();

    // The downloaded body and its length, or null and -1 when there is none.
    char const* getContent() const;
    int getContentLength() const;

    // Starts fetching the file name over HTTP with a request of its own; returns 0. A
    // download the transport refuses fails at once.
    int download();
    void notifyAvailable();
    // The download's completion.
    void fileReceived(HttpRequest* completed, HttpError code);

    // How long a waiting open of an HTTP path polls before it gives the download up, on the
    // platform's clock; longer than the transport's own deadline, which should end it first.
    static constexpr int kDefaultDownloadWaitLimitMs = 40000;
    static void setDownloadWaitLimitMs(int milliseconds) { downloadWaitLimitMs = milliseconds; }
    static int getDownloadWaitLimitMs() { return downloadWaitLimitMs; }

    int getError() const { return error; }
    bool isAvailable() const { return available; }
    bool isFromMemory() const { return fromMemory; }
    bool isOpen() const { return handle != nullptr; }
    s3eFile* getHandle() const { return handle; }

    static bool fileExists(char const* path);
    // True when the file was deleted.
    static bool fileDelete(char const* path);
    // The platform's result: 0 on success.
    static int fileRename(char const* from, char const* to);
    // Creates the file, or cuts it to zero length.
    static void fileCreateEmpty(char const* path);
    // Milliseconds since 1970 of the last write, -1 when the path does not resolve.
    static long long getLastModTime(char const* path);
    // The host path of a platform path.
    static String getRealPath(char const* path);

    static bool isHttp(char const* path, int length);
    static bool isFile(char const* path, int length);
    // The lower-cased extension (the whole path without a '.'); returns true.
    static bool getFileType(char const* path, String& type);
    static void getComponents(char const* path, FilePathComponents& components);
    // Both slashes part the folders of a path.
    static bool isSeparator(char c) { return c == '/' || c == '\\'; }

private:
    // Ends the download in failure when nothing will complete it.
    void failDownload();
    // The request's delegate.
    void downloadFinished(HttpRequest* completed, void* data);

    static inline int downloadWaitLimitMs = kDefaultDownloadWaitLimitMs;

    Ptr<HttpRequest> request;
    s3eFile* handle = nullptr;
    String name;
    String fileName;
    AvailableCallback onAvailable = nullptr;
    void* userData = nullptr;
    int error = ERROR_NONE;
    bool available = false;
    bool fromMemory = false;
};

// The download's completion as a plain callback (the request, the file): acts once the
// request has finished, then removes it from the HTTP manager.
void fileRetrievedCallback(void* request, void* file);

}  // namespace Kiln

// The XML library's file access, routed through the platform file functions.
s3eFile* pugi_fopen(char const* path, char const* mode);
int pugi_fclose(s3eFile* file);
unsigned long pugi_fread(void* buffer, unsigned long itemSize, unsigned long itemCount, s3eFile* file);
unsigned long pugi_fwrite(void const* buffer, unsigned long itemSize, unsigned long itemCount, s3eFile* file);
// The platform file layer's last error, whatever the handle.
int pugi_ferror(s3eFile* file);

#endif
