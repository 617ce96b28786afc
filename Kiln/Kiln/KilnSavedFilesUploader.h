// Sends a report to the developers: a free-text message with the device's identity and,
// when asked, the player's profile folder (profiles, saved games, autosaves) zipped, as one
// form posted to the report address of the engine configuration. Main thread only.
#ifndef KILN_SAVED_FILES_UPLOADER_H
#define KILN_SAVED_FILES_UPLOADER_H

#include "Kiln/KilnFastDelegate.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <vector>

namespace Kiln {

class HttpRequest;

class SavedFilesUploader {
public:
    typedef fastdelegate::FastDelegate1<bool> CompletionDelegate;

    static const char* const ZIP_FILE;
    // A report whose upload failed is kept here (its "info" text), replacing the last one.
    static const char* const KEPT_REPORT_FILE;

    SavedFilesUploader();
    ~SavedFilesUploader();
    SavedFilesUploader(const SavedFilesUploader&) = delete;
    SavedFilesUploader& operator=(const SavedFilesUploader&) = delete;

    // Called with the result of each upload that went out; whoever set it last hears it.
    CompletionDelegate completionDelegate;
    // Whether Upload zips the profile folder and attaches it.
    bool packProfiles = true;
    std::vector<String> fileList;
    // The report address; uploads are off unless it is an https address.
    String url;
    String message;
    String gameId;
    String profileFolder;

    // Packs (when asked) and sends. False when nothing went out: no valid address, or the
    // HTTP manager could not start the request; the completion delegate is then not called
    // and the report is kept on disk.
    bool Upload();
    bool CheckURLIsCorrect() const;
    // Zips the profile folder into ZIP_FILE.
    void CreateFileList();
    bool SendFiles();
    void OnHTTPResponse(HttpRequest* request, void* userData);
    bool IsUploading() const { return pending.Get() != nullptr; }

    // The device's identifier, a line feed, the local time as asctime writes it (with its own
    // line feed), then the message.
    String ComposeInfo() const;

private:
    void keepReport(const String& info) const;

    Ptr<HttpRequest> pending;
    String pendingInfo;
};

}  // namespace Kiln

#endif
