// The window of the account's profile backups: the list of backups (name, date, device),
// downloading one and uploading the active profile through the backup provider, the three
// small dialogs that settle name clashes (download over a local profile, upload over a
// backup, renaming a local profile), a turning progress image while a request runs and an
// information dialog with the outcome. The application supplies the look, the adapter, the
// items and the dialogs through the abstract factories, and may replace the texts.
#ifndef TEV_PROFILE_SYNC_WINDOW_H
#define TEV_PROFILE_SYNC_WINDOW_H

#include "TEV/TEVProfilesCloudData.h"
#include "TEV/TEVUIEvent.h"
#include "TEV/TEVUIListAdapter.h"
#include "TEV/TEVUIWindow.h"

#include "Kiln/KilnDataListener.h"

#include <vector>

namespace TEV {

class Profile;
class UIInputBox;
class UIScrollList;
class UITextArea;
class UITextButton;

// One row of the backup list.
class ProfileServerItem : public UIComponent {
public:
    ProfileServerItem();
    ~ProfileServerItem() override;
    KILN_CLASS_NAME(UIComponent)

    void SetSize(float width, float height) override;
    void UpdateUIState() override {}
    // Selected: a flat cyan background; otherwise none.
    virtual void SetSelected(bool selected);
    // The name, the device and the upload's date ("%m/%d/%y").
    void Set(const ServerProfileInfo& info);

    UITextArea* GetNameLabel() const { return nameLabel.Get(); }
    UITextArea* GetDateLabel() const { return dateLabel.Get(); }
    UITextArea* GetDeviceLabel() const { return deviceLabel.Get(); }

protected:
    Ptr<UITextArea> nameLabel;
    Ptr<UITextArea> dateLabel;
    Ptr<UITextArea> deviceLabel;
};

// Asked when a local profile has the name of the backup to download.
class DownloadDialog : public UIWindow {
public:
    enum Button : int32_t { Cancel = 0, Replace = 1, Merge = 2, Rename = 3 };

    class BtnEvent : public UIEvent {
    public:
        KILN_CLASS_NAME(UIEvent)
        int32_t button = Cancel;
        Profile* profile = nullptr;
    };

    explicit DownloadDialog(Profile* localProfile);
    ~DownloadDialog() override;
    KILN_CLASS_NAME(UIWindow)

    void SetSize(float width, float height) override;
    using UIWindow::ProcessGesture;
    // Each button sends its event and closes the dialog.
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;

    Profile* GetProfile() const { return profile; }
    UITextArea* GetMessageText() const { return messageText.Get(); }
    UITextButton* GetCancelButton() const { return cancelButton.Get(); }
    UITextButton* GetReplaceButton() const { return replaceButton.Get(); }
    UITextButton* GetRenameButton() const { return renameButton.Get(); }
    UITextButton* GetMergeButton() const { return mergeButton.Get(); }

protected:
    Ptr<UITextArea> messageText;
    Ptr<UITextButton> cancelButton;
    Ptr<UITextButton> replaceButton;
    Ptr<UITextButton> renameButton;
    Ptr<UITextButton> mergeButton;
    // Not owned.
    Profile* profile;
};

// Asked when the account holds a backup of the active profile's name.
class UploadDialog : public UIWindow {
public:
    enum Action : int32_t { Rename = 0, Replace = 1 };

    class UploadEvent : public UIEvent {
    public:
        KILN_CLASS_NAME(UIEvent)
        int32_t action = Rename;
    };

    UploadDialog();
    ~UploadDialog() override;
    KILN_CLASS_NAME(UIWindow)

    void SetSize(float width, float height) override;
    using UIWindow::ProcessGesture;
    // Rename and Replace send their event; every button closes the dialog.
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;

    Profile* GetProfile() const { return profile; }
    UITextArea* GetMessageText() const { return messageText.Get(); }
    UITextButton* GetCancelButton() const { return cancelButton.Get(); }
    UITextButton* GetReplaceButton() const { return replaceButton.Get(); }
    UITextButton* GetRenameButton() const { return renameButton.Get(); }

protected:
    Ptr<UITextArea> messageText;
    Ptr<UITextButton> cancelButton;
    Ptr<UITextButton> replaceButton;
    Ptr<UITextButton> renameButton;
    // The active profile when made, for the application's texts; not owned.
    Profile* profile;
};

// Renames a local profile, refusing names that clash with local profiles (and, before an
// upload, with backups) or that are blank.
class RenameDialog : public UIWindow {
public:
    enum Type : int32_t {
        // The local profile gives way to a backup of its name.
        Download = 0,
        // The active profile is uploaded under another name.
        Upload = 1,
    };

    class RenameEvent : public UIEvent {
    public:
        KILN_CLASS_NAME(UIEvent)
        Type type = Download;
    };

    RenameDialog(Profile* renamed, Type kind);
    ~RenameDialog() override;
    KILN_CLASS_NAME(UIWindow)

    void SetSize(float width, float height) override;
    using UIWindow::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;

    // The Rename button: the error label for a clash or a blank name, else the profile is
    // renamed, the event sent and the dialog closed.
    void Rename();
    virtual void ShowLocalExistsErrorLabel();
    virtual void ShowOnlineExistsErrorLabel();
    virtual void ShowEmptyNameErrorLabel();

    Profile* GetProfile() const { return profile; }
    Type GetType() const { return type; }
    UITextArea* GetTitleText() const { return titleText.Get(); }
    UITextArea* GetErrorLabel() const { return errorLabel.Get(); }
    UIInputBox* GetNameInput() const { return nameInput.Get(); }
    UITextButton* GetCancelButton() const { return cancelButton.Get(); }
    UITextButton* GetRenameButton() const { return renameButton.Get(); }

protected:
    Ptr<UITextArea> titleText;
    Ptr<UITextArea> errorLabel;
    Ptr<UIInputBox> nameInput;
    Ptr<UITextButton> cancelButton;
    Ptr<UITextButton> renameButton;
    // Not owned.
    Profile* profile;
    Type type;
};

class ProfileSyncWindow : public UIWindow, public Kiln::DataListener {
public:
    // Local profiles changed (a rename or a download): the scene reloads its list.
    class RenameEvent : public UIEvent {
    public:
        KILN_CLASS_NAME(UIEvent)
    };

    class ProfilesListAdapter : public UIListAdapter {
    public:
        ProfilesListAdapter() { valid = true; }
        int GetCount() override { return int(items.size()); }
        Ptr<Component> GetComponent(int index, Component* reuse, Component* container, bool selected) override;
        virtual Ptr<ProfileServerItem> CreateProfileServerItem() = 0;

        // Its own copy of the backups.
        std::vector<ServerProfileInfo> items;
        float itemHeight = 200.0f;
    };

    ProfileSyncWindow();
    ~ProfileSyncWindow() override;
    KILN_CLASS_NAME(UIWindow)

    // Builds the list and the buttons, listens to the backup provider and asks it for the
    // list when it has none.
    void Init();
    void SetSize(float width, float height) override;
    using UIWindow::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;

    // ---- The window's own virtual operations ----
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider* provider) override;
    virtual void InitUI() = 0;
    virtual Ptr<ProfilesListAdapter> CreateProfilesListAdapter() = 0;
    virtual Ptr<DownloadDialog> CreateDownloadDialog(Profile* localProfile) = 0;
    virtual Ptr<RenameDialog> CreateRenameDialog(Profile* renamed, RenameDialog::Type type) = 0;
    virtual Ptr<UploadDialog> CreateUploadDialog() = 0;
    // The progress image and caption, with a cover that swallows input when asked.
    virtual void ShowDownloadingAnim(bool blockInput);
    virtual void ShowUploadingAnim();
    virtual Kiln::String GetDownloadSuccesText();
    virtual Kiln::String GetDownloadFailText();
    virtual Kiln::String GetUploadSuccesText();
    virtual Kiln::String GetUploadFailText();
    virtual void ShowInfoDialog(const Kiln::String& text);

    // The flows' steps.
    void DownloadProfileCheck();
    void UploadProfileCheck();
    void DownloadSelected(ProfilesCloudData::DownloadType type);
    void UploadActiveProfile();
    void ShowDownloadDialog(Profile* localProfile);
    void ShowUploadDialog();
    void ShowRenameDialog(Profile* renamed, RenameDialog::Type type);
    void HideDownloadingAnim();
    void ShowDownloadSuccesDialog() { ShowInfoDialog(GetDownloadSuccesText()); }
    void ShowDownloadFailDialog() { ShowInfoDialog(GetDownloadFailText()); }
    void ShowUploadSuccessDialog() { ShowInfoDialog(GetUploadSuccesText()); }
    void ShowUploadFailDialog() { ShowInfoDialog(GetUploadFailText()); }

    UIScrollList* GetProfilesList() const { return profilesList.Get(); }
    ProfilesListAdapter* GetListAdapter() const { return listAdapter.Get(); }
    UITextButton* GetDownloadButton() const { return downloadButton.Get(); }
    UITextButton* GetUploadButton() const { return uploadButton.Get(); }
    Area* GetProgressImage() const { return progressImage.Get(); }
    UITextArea* GetProgressLabel() const { return progressLabel.Get(); }
    Area* GetInputBlocker() const { return inputBlocker.Get(); }
    // The backup at the selected row, or null.
    const ServerProfileInfo* GetSelectedBackup() const;

protected:
    Ptr<UIScrollList> profilesList;
    Ptr<ProfilesListAdapter> listAdapter;
    Ptr<UITextButton> downloadButton;
    Ptr<UITextButton> uploadButton;
    Ptr<Area> progressImage;
    Ptr<UITextArea> progressLabel;
    Ptr<Area> inputBlocker;

private:
    void showListOf(const std::vector<ServerProfileInfo>& list);
    void placeProgress();
    template <class Dialog>
    void openDialog(Dialog* dialog, const char* eventName);
    Ptr<ProfilesCloudData> provider;
};

}  // namespace TEV

#endif
