// A developer's tool: the address of a zip archive typed in, downloaded, and its contents put
// in place of what the documents folder holds (the profiles and the options stay); the
// folder's listing, and a button that empties it. Shown only in debug mode.
#ifndef TEV_DOWNLOAD_AND_UNPACK_SCENE_H
#define TEV_DOWNLOAD_AND_UNPACK_SCENE_H

#include "TEV/TEVScene.h"

#include "Kiln/KilnString.h"

namespace Kiln {
class HttpRequest;
}  // namespace Kiln

namespace TEV {

class BMLabel;
class UIInputBox;
class UITextButton;

class DownloadAndUnpackScene : public Scene {
public:
    KILN_CLASS_NAME(Scene)
    static const char* const UNPACK_FOLDER;

    explicit DownloadAndUnpackScene(const Kiln::String& address);
    ~DownloadAndUnpackScene() override;

    void loadResources() override;
    void releaseResources() override;
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;

    void Close();
    void SetFileList();
    // The typed address (https only), unless a download runs.
    void Download();
    // A whole archive replaces the folder's contents; anything else leaves them as they are.
    void DownloadComplete(Kiln::HttpRequest* request, void* userData);
    // Deletes what the folder holds, breadth first, but for "profiles" and the files
    // "options.yaml" and "crashcheck" (and the scene's own unpacking folder).
    static void DeleteAll(const Kiln::String& root);

    bool IsDownloading() const { return downloading; }
    UIInputBox* GetInput() const { return input.Get(); }
    UITextButton* GetDownloadButton() const { return downloadButton.Get(); }
    UITextButton* GetDeleteAllButton() const { return deleteAllButton.Get(); }
    UITextButton* GetCloseButton() const { return closeButton.Get(); }
    BMLabel* GetFileList() const { return fileList.Get(); }

private:
    Kiln::String address;
    Ptr<UITextButton> closeButton;
    Ptr<UITextButton> downloadButton;
    Ptr<UITextButton> deleteAllButton;
    Ptr<UIInputBox> input;
    Ptr<BMLabel> fileList;
    Ptr<Kiln::HttpRequest> pending;
    bool downloading = false;
};

}  // namespace TEV

#endif
