/*
 * Fetches a zip archive over https and swaps its contents in for those of the documents folder.
 * Button pushes arrive in ProcessGesture, which closes the scene, starts a download or empties the
 * folder. Download hands a request to the HTTP manager and remembers it in pending; the manager
 * answers through DownloadComplete, which unpacks into a temporary folder, clears the old files
 * with DeleteAll and copies the new ones over. The pending request and the downloading flag are
 * set and cleared together, so one transfer runs at a time.
 */
#include "TEV/TEVDownloadAndUnpackScene.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUIWindow.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnUnzip.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnHttpManager.h"
#include "Kiln/Network/KilnHttpRequest.h"

#include "IwDebug.h"
#include "s3eFile.h"

#include <cstring>
#include <deque>
#include <vector>

namespace TEV {

KILN_DEFINE_CLASS_NAME(DownloadAndUnpackScene, "DownloadAndUnpackScene");

// In lower case, as the documents folder lists its names.
const char* const DownloadAndUnpackScene::UNPACK_FOLDER = "unpacktemp";

namespace unpack_scene {

constexpr int kNameSize = 1024;

Ptr<UITextButton> button(const char* caption, float w, float h, DownloadAndUnpackScene* listener)
{
    UIManager* ui = UIManager::Get();
    Ptr<UITextButton> made =
        new UITextButton(caption, 0, 0, 0, 255, UITextArea::TextfitType(0), ui ? ui->GetDefaultFont() : nullptr);
    made->SetSize(w, h);
    made->SetTextColor(255, 255, 255, 255);
    made->RegisterListener(UIButtonEvent::CLASS_NAME, listener);
    return made;
}

Kiln::String joined(const Kiln::String& folder, const char* name)
{
    Kiln::String path = folder;
    if (!path.EndsWith("/", true))
        path.Append("/", 1);
    path.Append(name, int(strlen(name)));
    return path;
}

}  // namespace unpack_scene

DownloadAndUnpackScene::DownloadAndUnpackScene(const Kiln::String& address) : address(address) {}

// The request's callback holds a bare pointer to this scene, so an unanswered request is taken
// back before the scene is gone.
DownloadAndUnpackScene::~DownloadAndUnpackScene()
{
    if (pending)
        Kiln::HttpManager::removeRequest(pending);
}

void DownloadAndUnpackScene::loadResources()
{
    using namespace unpack_scene;
    Scene::loadResources();
    Area* top = dynamic_cast<Area*>(GetRoot());
    Component* root = GetRoot();
    root->SetSize(1000.0f, 2000.0f);
    root->SetPosition(300.0f, 50.0f);
    if (top) {
        top->SetBgType(Area::BG_COLOR);
        top->SetBgColor(150, 150, 150, 150);
    }
    closeButton = button("X", 100.0f, 100.0f, this);
    closeButton->SetPosition(root->GetWidth() - 100.0f, 50.0f);
    root->Add(Ptr<Component>(closeButton.Get()));

    UIManager* ui = UIManager::Get();
    input = new UIInputBox("", 200, 50, 50, 255, UITextArea::TextfitType(0), ui ? ui->GetDefaultFont() : nullptr);
    input->SetSize(700.0f, 100.0f);
    input->SetPosition((root->GetWidth() - 700.0f) / 2.0f, 200.0f);
    // The address given to the constructor only fills the box; Download reads the box, so an edit
    // by the user counts.
    input->SetText(address.c_str());
    root->Add(Ptr<Component>(input.Get()));

    downloadButton = button("Download", 300.0f, 100.0f, this);
    downloadButton->SetPosition(150.0f, 400.0f);
    root->Add(Ptr<Component>(downloadButton.Get()));
    deleteAllButton = button("Delete All", 300.0f, 100.0f, this);
    deleteAllButton->SetPosition(600.0f, 400.0f);
    root->Add(Ptr<Component>(deleteAllButton.Get()));

    fileList = new BMLabel(ui ? ui->GetDefaultFont() : nullptr, "", false);
    fileList->SetPosition(50.0f, 500.0f);
    fileList->SetSize(root->GetWidth() - 100.0f, root->GetHeight() - 500.0f);
    fileList->SetFontSize2Scale(30);
    fileList->SetTextAutoresizing(true);
    root->Add(Ptr<Component>(fileList.Get()));
    SetFileList();
}

void DownloadAndUnpackScene::releaseResources()
{
    // The same withdrawal as in the destructor, done here because the scene may live on after its
    // resources are released. Clearing pending also makes DownloadComplete turn away a late
    // answer.
    if (pending)
        Kiln::HttpManager::removeRequest(pending);
    pending = nullptr;
    downloading = false;
    // Not the scene base's release: the default resource group holds the scenes' below.
    if (UIManager* ui = UIManager::Get())
        ui->ResetUIState(this);
}

bool DownloadAndUnpackScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    if (UIWindow::IsPushOf(closeButton.Get(), accepter, event)) {
        Close();
        return true;
    }
    if (UIWindow::IsPushOf(downloadButton.Get(), accepter, event)) {
        Download();
        return true;
    }
    if (UIWindow::IsPushOf(deleteAllButton.Get(), accepter, event)) {
        // DeleteAll does not touch the label, so the listing is read anew afterwards.
        DeleteAll(Kiln::String("ram://"));
        SetFileList();
        return true;
    }
    return Scene::ProcessGesture(accepter, event);
}

void DownloadAndUnpackScene::Close()
{
    if (game)
        game->RemoveSceneSafely(this);
}

void DownloadAndUnpackScene::SetFileList()
{
    if (fileList)
        fileList->SetText(Kiln::Utils::GetDirectoryFilesString("ram://").c_str());
}

void DownloadAndUnpackScene::Download()
{
    if (downloading)
        return;
    const Kiln::String typed = input ? input->GetText() : address;
    if (typed.length() <= 8 || strncmp(typed.c_str(), "https://", 8) != 0) {
        S3E_TRACE("TEV", "Download and unpack: only https addresses are fetched");
        return;
    }
    Ptr<Kiln::HttpRequest> request = new Kiln::HttpRequest;
    request->method = Kiln::HttpRequest::METHOD_GET;
    request->address = typed;
    request->setContentAvailableCallback(Kiln::HttpRequest::Delegate(this, &DownloadAndUnpackScene::DownloadComplete),
                                         nullptr, false);
    // The state changes only once the manager has taken the request; if it declines, the button
    // keeps its caption and the user can try again.
    if (!Kiln::HttpManager::addRequest(request))
        return;
    pending = request;
    downloading = true;
    if (downloadButton)
        downloadButton->SetText("DOWNLOADING...");
}

// Runs once the manager has an answer, good or bad. Only an error-free reply with code 200 goes on
// to unpacking, but each accepted answer ends by making the button ready again.
void DownloadAndUnpackScene::DownloadComplete(Kiln::HttpRequest* request, void*)
{
    // An answer that is not for the current request is ignored, so it cannot reset the state of a
    // newer download.
    if (!request || request != pending.Get())
        return;
    // Keeps the request, and with it the body that is unpacked below, alive to the end of this
    // function even though pending is cleared on the way.
    Ptr<Kiln::HttpRequest> held = pending;
    if (!request->getError() && request->getResponseCode() == 200) {
        // Unpacked aside first: a cut or hostile archive must not cost the folder its files.
        const Kiln::String temp = Kiln::String::Format("%s/", UNPACK_FOLDER);
        // Leftovers of an interrupted run are removed first, or they would be copied over together
        // with the new files.
        Kiln::Utils::DeleteDirectory(UNPACK_FOLDER);
        Kiln::Utils::CreateDirectories(temp.c_str());
        const Kiln::String& body = request->getContent();
        const int result = Kiln::Unzip::Unpack(body.c_str(), (unsigned long)body.length(), temp);
        if (result == Kiln::Unzip::RESULT_OK) {
            // Reached only after the whole archive has unpacked. DeleteAll passes over the
            // unpacking folder, so the new files survive it.
            DeleteAll(Kiln::String("ram://"));
            for (const Kiln::String& name : Kiln::Utils::GetDirectoryFilesList(UNPACK_FOLDER)) {
                if (name == "." || name == "..")
                    continue;
                // The source carries the temporary folder and the target is the bare name:
                // "unpacktemp/data" is copied to "data".
                const Kiln::String from = unpack_scene::joined(temp, name.c_str());
                if (s3eFileGetFileInt(from.c_str(), S3E_FILE_ISDIR) == 1)
                    Kiln::Utils::CopyDirectoryContent(from, name);
                else
                    Kiln::Utils::CopyFileTo(from.c_str(), name.c_str());
            }
        } else {
            S3E_TRACE("TEV", "Download and unpack: the archive is damaged or unsafe (%d); nothing was replaced",
                      result);
        }
        // Removed on success and on failure alike, and before the listing is refreshed, so that it
        // does not show up there.
        Kiln::Utils::DeleteDirectory(UNPACK_FOLDER);
    }
    pending = nullptr;
    downloading = false;
    if (downloadButton)
        downloadButton->SetText("Download");
    SetFileList();
}

// Walks the tree with a queue, deleting files as they are met and only noting the folders, since a
// folder can go only after its contents have.
void DownloadAndUnpackScene::DeleteAll(const Kiln::String& root)
{
    std::deque<Kiln::String> walk{root};
    std::vector<Kiln::String> folders;
    while (!walk.empty()) {
        const Kiln::String folder = walk.front();
        walk.pop_front();
        s3eFileList* list = s3eFileListDirectory(folder.c_str());
        // A folder that cannot be listed is passed over and the walk goes on with the rest of the
        // queue.
        if (!list)
            continue;
        char name[unpack_scene::kNameSize];
        while (s3eFileListNext(list, name, unpack_scene::kNameSize) == S3E_RESULT_SUCCESS) {
            if (!strcmp(name, ".") || !strcmp(name, ".."))
                continue;
            const Kiln::String path = unpack_scene::joined(folder, name);
            if (s3eFileGetFileInt(path.c_str(), S3E_FILE_ISDIR) == 1) {
                // Names are compared without their path, so a folder called "profiles" is kept at
                // any depth, and nothing below it is visited. The two kept file names work the
                // same way.
                if (!strcmp(name, "profiles") || !strcmp(name, UNPACK_FOLDER))
                    continue;
                walk.push_back(path);
                // Parents are noted before their children, as in "a", "a/b", "a/b/c"; the reversed
                // pass below then removes "a/b/c" first and "a" last.
                folders.push_back(path);
            } else if (strcmp(name, "options.yaml") != 0 && strcmp(name, "crashcheck") != 0) {
                Kiln::File::fileDelete(path.c_str());
            }
        }
        s3eFileListClose(list);
    }
    // Deepest first; a folder that still holds a kept file stays.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
        s3eFileDeleteDirectory(it->c_str());
}

}  // namespace TEV
