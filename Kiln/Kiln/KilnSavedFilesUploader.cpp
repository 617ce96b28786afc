#include "Kiln/KilnSavedFilesUploader.h"

#include "Kiln/KilnFile.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/KilnZipper.h"
#include "Kiln/Network/KilnHttpManager.h"
#include "Kiln/Network/KilnHttpRequest.h"

#include "IwDebug.h"

#include <cstring>
#include <ctime>

namespace Kiln {

const char* const SavedFilesUploader::ZIP_FILE = "dataram.zip";
const char* const SavedFilesUploader::KEPT_REPORT_FILE = "unsent_report.txt";

SavedFilesUploader::SavedFilesUploader() : profileFolder("ram://profiles/") {}

SavedFilesUploader::~SavedFilesUploader()
{
    if (pending)
        HttpManager::removeRequest(pending);
}

bool SavedFilesUploader::CheckURLIsCorrect() const
{
    // Reports carry the player's files: only ever over TLS.
    return url.length() > 8 && strncmp(url.c_str(), "https://", 8) == 0;
}

String SavedFilesUploader::ComposeInfo() const
{
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    char stamp[64] = {0};
    asctime_r(&local, stamp);
    String info = Utils::GetDeviceUniqueID();
    info.Append("\n", 1);
    info.Append(stamp, int(strlen(stamp)));
    info.Append(message);
    return info;
}

bool SavedFilesUploader::Upload()
{
    if (!CheckURLIsCorrect()) {
        S3E_TRACE("KILN", "Report: no https report address; the report is kept in \"%s\"", KEPT_REPORT_FILE);
        keepReport(ComposeInfo());
        return false;
    }
    if (packProfiles)
        CreateFileList();
    return SendFiles();
}

void SavedFilesUploader::CreateFileList()
{
    File::fileDelete(ZIP_FILE);
    fileList.clear();
    fileList.push_back(String(ZIP_FILE));
    Zipper zipper;
    zipper.AddDir(profileFolder, true);
    zipper.CreateZipFile(String(ZIP_FILE));
}

bool SavedFilesUploader::SendFiles()
{
    if (pending)
        HttpManager::removeRequest(pending);
    Ptr<HttpRequest> request = new HttpRequest;
    request->method = HttpRequest::METHOD_POST;
    request->address = url;
    pendingInfo = ComposeInfo();
    request->paramNames.push_back(String("info"));
    request->paramValues.push_back(pendingInfo);
    if (!gameId.isEmpty()) {
        request->paramNames.push_back(String("gameID"));
        request->paramValues.push_back(gameId);
    }
    if (packProfiles) {
        File zip;
        if (zip.open(ZIP_FILE, "rb")) {
            const int size = zip.getFileSize();
            String bytes;
            if (size > 0) {
                std::vector<char> data(static_cast<size_t>(size), char(0));
                if (zip.read(data.data(), size))
                    bytes = String(data.data(), size);
            }
            zip.close();
            request->setFormBinaryData(String("data"), bytes);
        }
    }
    request->setContentAvailableCallback(HttpRequest::Delegate(this, &SavedFilesUploader::OnHTTPResponse), nullptr,
                                         true);
    pending = request;
    if (!HttpManager::addRequest(request)) {
        pending = nullptr;
        keepReport(pendingInfo);
        return false;
    }
    return true;
}

void SavedFilesUploader::OnHTTPResponse(HttpRequest* request, void*)
{
    if (!request || request != pending.Get())
        return;
    const bool success = !request->getError() && request->getResponseCode() == 200;
    pending = nullptr;
    if (!success) {
        S3E_TRACE("KILN", "Report: the upload failed (status %d); the report is kept in \"%s\"",
                  request->getResponseCode(), KEPT_REPORT_FILE);
        keepReport(pendingInfo);
    }
    if (completionDelegate)
        completionDelegate(success);
}

void SavedFilesUploader::keepReport(const String& info) const
{
    File file;
    if (!file.open(KEPT_REPORT_FILE, "wb") || !file.write(info.c_str(), int(info.length())))
        S3E_TRACE("KILN", "Report: \"%s\" could not be written", KEPT_REPORT_FILE);
}

}  // namespace Kiln
