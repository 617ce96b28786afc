// The game's window of profile backups on the server: the framework window's list, buttons
// and flows in the game's look (a framed window with a title, column headings, a help
// button and trimmed buttons), its rows, its three name-clash dialogs and its texts.
#ifndef KQ_PROFILE_SYNC_WINDOW_H
#define KQ_PROFILE_SYNC_WINDOW_H

#include "TEV/TEVProfileSyncWindow.h"

namespace TEV {
class Area;
class UITextArea;
class UITextButton;
}  // namespace TEV

namespace KQ {

// One backup row: three white columns over a thin line.
class ProfileServerItem : public TEV::ProfileServerItem {
public:
    ProfileServerItem();
    ~ProfileServerItem() override;

    void SetSize(float width, float height) override;
    void SetSelected(bool selected) override;

    TEV::Area* GetSeparatorLine() const { return separatorLine.Get(); }

private:
    Ptr<TEV::Area> separatorLine;
};

// A local profile has the name of the backup to download.
class DownloadDialog : public TEV::DownloadDialog {
public:
    explicit DownloadDialog(TEV::Profile* localProfile);
    ~DownloadDialog() override;
    void SetSize(float width, float height) override;
};

// The account has a backup of the active profile's name.
class UploadDialog : public TEV::UploadDialog {
public:
    UploadDialog();
    ~UploadDialog() override;
    void SetSize(float width, float height) override;
};

class RenameDialog : public TEV::RenameDialog {
public:
    RenameDialog(TEV::Profile* renamed, Type kind);
    ~RenameDialog() override;
    void SetSize(float width, float height) override;
    void ShowLocalExistsErrorLabel() override;
    void ShowOnlineExistsErrorLabel() override;
};

class ProfileSyncWindow : public TEV::ProfileSyncWindow {
public:
    class ProfilesListAdapter : public TEV::ProfileSyncWindow::ProfilesListAdapter {
    public:
        ProfilesListAdapter() { itemHeight = 100.0f; }
        Ptr<TEV::ProfileServerItem> CreateProfileServerItem() override;
    };

    ProfileSyncWindow();
    ~ProfileSyncWindow() override;

    void SetSize(float width, float height) override;
    using TEV::ProfileSyncWindow::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;

    void InitUI() override;
    Ptr<TEV::ProfileSyncWindow::ProfilesListAdapter> CreateProfilesListAdapter() override;
    Ptr<TEV::DownloadDialog> CreateDownloadDialog(TEV::Profile* localProfile) override;
    Ptr<TEV::RenameDialog> CreateRenameDialog(TEV::Profile* renamed, TEV::RenameDialog::Type type) override;
    Ptr<TEV::UploadDialog> CreateUploadDialog() override;
    void ShowDownloadingAnim(bool blockInput) override;
    void ShowUploadingAnim() override;
    Kiln::String GetDownloadSuccesText() override;
    Kiln::String GetDownloadFailText() override;
    Kiln::String GetUploadSuccesText() override;
    Kiln::String GetUploadFailText() override;
    // The game's message window, without a title.
    void ShowInfoDialog(const Kiln::String& text) override;

    TEV::UITextButton* GetHelpButton() const { return helpButton.Get(); }
    TEV::UITextArea* GetTitleText() const { return titleText.Get(); }
    TEV::UITextArea* GetNameColumnTitle() const { return nameColumnTitle.Get(); }
    TEV::UITextArea* GetDateColumnTitle() const { return dateColumnTitle.Get(); }
    TEV::UITextArea* GetDeviceColumnTitle() const { return deviceColumnTitle.Get(); }
    TEV::Area* GetHeaderLine() const { return headerLine.Get(); }

private:
    // The busy label's text and look over the framework's display.
    void dressBusyLabel(const Kiln::String& shown);

    Ptr<TEV::UITextButton> helpButton;
    Ptr<TEV::UITextArea> titleText;
    Ptr<TEV::UITextArea> nameColumnTitle;
    Ptr<TEV::UITextArea> dateColumnTitle;
    Ptr<TEV::UITextArea> deviceColumnTitle;
    Ptr<TEV::Area> headerLine;
};

}  // namespace KQ

#endif
