#include "TEV/TEVProfileSyncWindow.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVUIDialog.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnMathConstants.h"
#include "Kiln/KilnTime.h"

#include "s3eTimer.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(ProfileServerItem, "ProfileServerItem");
KILN_DEFINE_CLASS_NAME(DownloadDialog, "DownloadDialog");
KILN_DEFINE_CLASS_NAME(DownloadDialog::BtnEvent, "DownloadDialog::BtnEvent");
KILN_DEFINE_CLASS_NAME(UploadDialog, "UploadDialog");
KILN_DEFINE_CLASS_NAME(UploadDialog::UploadEvent, "UploadDialog::UploadEvent");
KILN_DEFINE_CLASS_NAME(RenameDialog, "RenameDialog");
KILN_DEFINE_CLASS_NAME(RenameDialog::RenameEvent, "RenameDialog::RenameEvent");
KILN_DEFINE_CLASS_NAME(ProfileSyncWindow, "ProfileSyncWindow");
KILN_DEFINE_CLASS_NAME(ProfileSyncWindow::RenameEvent, "ProfileSyncWindow::RenameEvent");

namespace profilesync {

constexpr float kButtonsFromBottom = 200.0f;
constexpr float kButtonHeight = 150.0f;
constexpr float kProgressSize = 128.0f;
constexpr float kCaptionGap = 20.0f;
constexpr float kBlockerSize = 3000.0f;
constexpr float kTurnSeconds = 2.0f;

const CIwColour kWindowButton{200, 100, 100, 3};
const CIwColour kDialogButton{100, 100, 255, 255};
const CIwColour kRenameButton{122, 2, 45, 255};

Ptr<UITextButton> button(UIComponent* owner, const char* text, const CIwColour& colour)
{
    Ptr<UITextButton> made =
        new UITextButton(text, colour.r, colour.g, colour.b, colour.a, UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, nullptr);
    made->RegisterListener(UIButtonEvent::CLASS_NAME, owner);
    owner->Add(Ptr<Component>(made.Get()));
    return made;
}

Ptr<UITextArea> text(Component* owner, const char* value, UITextArea::TextfitType fit)
{
    Ptr<UITextArea> made = new UITextArea(value, fit, nullptr);
    owner->Add(Ptr<Component>(made.Get()));
    return made;
}

// Sized and placed with its centre on x, its top at y.
void placeCentred(Component* component, float centreX, float y, float width, float height)
{
    if (!component)
        return;
    component->SetSize(width, height);
    component->SetPosition(centreX - width / 2, y);
}

// A dialog's answer buttons, side by side, each centred in its share of the width.
void placeButtonRow(std::initializer_list<Component*> buttons, float width, float y)
{
    const float n = float(buttons.size());
    float slot = 0.0f;
    for (Component* button : buttons)
        placeCentred(button, (2.0f * slot++ + 1.0f) * width / (2.0f * n), y, width / 5, kButtonHeight);
}

Profiles* profiles()
{
    Game* game = GetTEVGame();
    return game ? game->GetProfiles().Get() : nullptr;
}

Ptr<ProfilesCloudData> backups()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    Ptr<Kiln::DataProvider> found = game ? game->GetDataProvider(ProfilesCloudData::CLASS_NAME) : nullptr;
    return found ? Ptr<ProfilesCloudData>(static_cast<ProfilesCloudData*>(found.Get())) : nullptr;
}

}  // namespace profilesync

// ---- The list row ----

ProfileServerItem::ProfileServerItem()
{
    nameLabel = profilesync::text(this, "", UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW);
    dateLabel = profilesync::text(this, "", UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW);
    deviceLabel = profilesync::text(this, "", UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW);
}

ProfileServerItem::~ProfileServerItem() = default;

void ProfileServerItem::SetSize(float width, float height)
{
    UIComponent::SetSize(width, height);
    const float labelWidth = width / 3 - 20;
    float x = 10;
    for (UITextArea* label : {nameLabel.Get(), dateLabel.Get(), deviceLabel.Get()}) {
        label->SetSize(labelWidth, height);
        label->SetPosition(x, label->GetY());
        x += labelWidth + 20;
    }
}

void ProfileServerItem::SetSelected(bool selected)
{
    if (selected) {
        SetBgType(BG_COLOR);
        SetBgColor(0, 110, 120, 255);
    } else {
        SetBgType(BG_NONE);
        SetBgColor(255, 255, 255, 255);
    }
}

void ProfileServerItem::Set(const ServerProfileInfo& info)
{
    // The server's names are shown as they were typed, never read as markup.
    nameLabel->SetText(Kiln::String::escapeHTML(info.name.c_str()).c_str());
    deviceLabel->SetText(Kiln::String::escapeHTML(info.device.c_str()).c_str());
    Kiln::Time date;
    date.SetByTimestamp(static_cast<int32_t>(info.time));
    dateLabel->SetText(date.GetFormated(Kiln::String("%m/%d/%y")).c_str());
}

// ---- The download dialog ----

DownloadDialog::DownloadDialog(Profile* localProfile) : profile(localProfile)
{
    messageText = profilesync::text(this, "blablabla", UITextArea::TEXTFIT_NONE);
    cancelButton = profilesync::button(this, "Cancel", profilesync::kDialogButton);
    replaceButton = profilesync::button(this, "Replace", profilesync::kDialogButton);
    renameButton = profilesync::button(this, "Rename", profilesync::kDialogButton);
    mergeButton = profilesync::button(this, "Merge", profilesync::kDialogButton);
}

DownloadDialog::~DownloadDialog() = default;

void DownloadDialog::SetSize(float width, float height)
{
    messageText->SetPosition(0, 0);
    messageText->SetSize(width, height - profilesync::kButtonsFromBottom);
    const float y = height - profilesync::kButtonsFromBottom;
    profilesync::placeButtonRow({cancelButton.Get(), replaceButton.Get(), renameButton.Get(), mergeButton.Get()}, width,
                                y);
    UIWindow::SetSize(width, height);
}

bool DownloadDialog::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    const std::pair<UITextButton*, Button> buttons[] = {{cancelButton.Get(), Cancel},
                                                        {replaceButton.Get(), Replace},
                                                        {renameButton.Get(), Rename},
                                                        {mergeButton.Get(), Merge}};
    for (const auto& [pushed, which] : buttons) {
        if (!IsPushOf(pushed, source, event))
            continue;
        BtnEvent answer;
        answer.button = which;
        answer.profile = profile;
        // Held: a listener may take the dialog out of the window.
        const Ptr<Kiln::RefCount> self(this);
        InvokeListeners(BtnEvent::CLASS_NAME, &answer);
        CloseWindow(true);
        return true;
    }
    return UIWindow::ProcessGesture(source, event);
}

// ---- The upload dialog ----

UploadDialog::UploadDialog()
{
    Profiles* list = profilesync::profiles();
    profile = list ? list->GetActiveProfile().Get() : nullptr;
    messageText =
        profilesync::text(this, "Profile already uploaded. Do you want to replace it or rename current nad upload it?",
                          UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW);
    messageText->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    cancelButton = profilesync::button(this, "Cancel", profilesync::kDialogButton);
    replaceButton = profilesync::button(this, "Replace", profilesync::kDialogButton);
    renameButton = profilesync::button(this, "Rename", profilesync::kDialogButton);
}

UploadDialog::~UploadDialog() = default;

void UploadDialog::SetSize(float width, float height)
{
    messageText->SetPosition(0, 0);
    messageText->SetSize(width, height - profilesync::kButtonsFromBottom);
    const float y = height - profilesync::kButtonsFromBottom;
    profilesync::placeButtonRow({cancelButton.Get(), replaceButton.Get(), renameButton.Get()}, width, y);
    UIWindow::SetSize(width, height);
}

bool UploadDialog::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    const bool cancel = IsPushOf(cancelButton.Get(), source, event);
    const bool replace = IsPushOf(replaceButton.Get(), source, event);
    const bool rename = IsPushOf(renameButton.Get(), source, event);
    if (!cancel && !replace && !rename)
        return UIWindow::ProcessGesture(source, event);
    const Ptr<Kiln::RefCount> self(this);
    if (!cancel) {
        UploadEvent answer;
        answer.action = replace ? Replace : Rename;
        InvokeListeners(UploadEvent::CLASS_NAME, &answer);
    }
    CloseWindow(true);
    return true;
}

// ---- The rename dialog ----

RenameDialog::RenameDialog(Profile* renamed, Type kind) : profile(renamed), type(kind)
{
    titleText = profilesync::text(this, "Text", UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW);
    titleText->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    if (BMLabel* label = titleText->GetLabel())
        label->SetFontSize2Scale(35);
    errorLabel = profilesync::text(this, "Profile already exists!", UITextArea::TEXTFIT_NONE);
    errorLabel->SetTextColor(255, 96, 96, 255);
    if (BMLabel* label = errorLabel->GetLabel()) {
        label->SetFontSize2Scale(30);
        label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    }
    errorLabel->SetVisible(false);
    nameInput = new UIInputBox("", UITextArea::TEXTFIT_NONE, nullptr);
    nameInput->SetText(profile ? profile->name.c_str() : "");
    Add(Ptr<Component>(nameInput.Get()));
    cancelButton = profilesync::button(this, "Cancel", profilesync::kRenameButton);
    renameButton = profilesync::button(this, "Rename", profilesync::kRenameButton);
}

RenameDialog::~RenameDialog() = default;

void RenameDialog::SetSize(float width, float height)
{
    UIWindow::SetSize(width, height);
    titleText->SetPosition(0, 20);
    titleText->SetSize(width, height - 500);
    nameInput->SetPosition(100, titleText->GetY() + titleText->GetHeight() + 50);
    nameInput->SetSize(width - 200, 150);
    profilesync::placeCentred(errorLabel.Get(), width / 2, nameInput->GetY() + nameInput->GetHeight() + 20, width, 50);
    const float y = height - profilesync::kButtonsFromBottom;
    profilesync::placeCentred(cancelButton.Get(), width / 4, y, 250, profilesync::kButtonHeight);
    profilesync::placeCentred(renameButton.Get(), 3 * width / 4, y, 250, profilesync::kButtonHeight);
}

bool RenameDialog::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    if (IsPushOf(cancelButton.Get(), source, event)) {
        CloseWindow(true);
        return true;
    }
    if (IsPushOf(renameButton.Get(), source, event)) {
        Rename();
        return true;
    }
    return UIWindow::ProcessGesture(source, event);
}

void RenameDialog::ShowLocalExistsErrorLabel()
{
    errorLabel->SetText("Profile already exists!");
    errorLabel->SetVisible(true);
}

void RenameDialog::ShowOnlineExistsErrorLabel()
{
    errorLabel->SetText("Profile already uploaded exists!");
    errorLabel->SetVisible(true);
}

void RenameDialog::ShowEmptyNameErrorLabel()
{
    errorLabel->SetText("Profile name cannot be empty!");
    errorLabel->SetVisible(true);
}

void RenameDialog::Rename()
{
    Profiles* list = profilesync::profiles();
    const Kiln::String name = nameInput->GetText();
    if (name.Trim().isEmpty()) {
        ShowEmptyNameErrorLabel();
        return;
    }
    if (!list || !profile || list->GetProfile(name)) {
        ShowLocalExistsErrorLabel();
        return;
    }
    const Ptr<ProfilesCloudData> provider = profilesync::backups();
    if (type == Upload && provider && provider->IsProfileOnServer(name)) {
        ShowOnlineExistsErrorLabel();
        return;
    }
    list->RenameProfile(profile->name, name);
    // The list refuses a name that another profile has in other letter case: the flow must
    // not go on, a download would replace the profile that kept its name.
    if (profile->name != name) {
        ShowLocalExistsErrorLabel();
        return;
    }
    const Ptr<Kiln::RefCount> self(this);
    RenameEvent done;
    done.type = type;
    InvokeListeners(RenameEvent::CLASS_NAME, &done);
    CloseWindow(true);
}

// ---- The list adapter ----

Ptr<Component> ProfileSyncWindow::ProfilesListAdapter::GetComponent(int index, Component* reuse, Component* container,
                                                                    bool selected)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    Ptr<ProfileServerItem> item = reuse && reuse->Is(ProfileServerItem::CLASS_NAME)
                                      ? Ptr<ProfileServerItem>(static_cast<ProfileServerItem*>(reuse))
                                      : CreateProfileServerItem();
    if (!item)
        return nullptr;
    item->Set(items[size_t(index)]);
    item->SetSize(container ? container->GetWidth() : item->GetWidth(), itemHeight);
    item->SetSelected(selected);
    item->SetName(Kiln::String("PROFILE_ITEM"));
    return Ptr<Component>(item.Get());
}

// ---- The window ----

ProfileSyncWindow::ProfileSyncWindow() = default;

ProfileSyncWindow::~ProfileSyncWindow()
{
    if (profilesList)
        profilesList->SetAdapter(nullptr);
}

void ProfileSyncWindow::Init()
{
    profilesList = new UIScrollList(UIScrollList::LIST_PLAIN, true, false);
    Add(Ptr<Component>(profilesList.Get()));
    listAdapter = CreateProfilesListAdapter();
    profilesList->SetAdapter(listAdapter.Get());
    downloadButton = profilesync::button(this, "download", profilesync::kWindowButton);
    uploadButton = profilesync::button(this, "upload", profilesync::kWindowButton);
    provider = profilesync::backups();
    if (!provider)
        return;
    // A provider that knows the list answers at once.
    provider->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(this));
    InitUI();
    if (!provider->IsListReceived()) {
        ShowDownloadingAnim(false);
        provider->AskProfilesList();
    }
}

void ProfileSyncWindow::SetSize(float width, float height)
{
    if (profilesList) {
        profilesList->SetPosition(0, 0);
        profilesList->SetSize(width, height);
    }
    if (downloadButton) {
        downloadButton->SetSize(400, profilesync::kButtonHeight);
        downloadButton->SetPosition(0.25f * width - 200, height - profilesync::kButtonsFromBottom);
    }
    if (uploadButton) {
        uploadButton->SetSize(400, profilesync::kButtonHeight);
        uploadButton->SetPosition(0.75f * width - 200, height - profilesync::kButtonsFromBottom);
    }
    UIWindow::SetSize(width, height);
    placeProgress();
}

const ServerProfileInfo* ProfileSyncWindow::GetSelectedBackup() const
{
    const int row = profilesList ? profilesList->GetSelectedPosition() : -1;
    if (!listAdapter || row < 0 || row >= int(listAdapter->items.size()))
        return nullptr;
    return &listAdapter->items[size_t(row)];
}

bool ProfileSyncWindow::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    if (IsPushOf(downloadButton.Get(), source, event)) {
        DownloadProfileCheck();
        return true;
    }
    if (IsPushOf(uploadButton.Get(), source, event)) {
        UploadProfileCheck();
        return true;
    }
    if (event && event->Is(DownloadDialog::BtnEvent::CLASS_NAME)) {
        const auto& answer = static_cast<const DownloadDialog::BtnEvent&>(*event);
        if (answer.button == DownloadDialog::Replace)
            DownloadSelected(ProfilesCloudData::Replace);
        else if (answer.button == DownloadDialog::Merge)
            DownloadSelected(ProfilesCloudData::Merge);
        else if (answer.button == DownloadDialog::Rename)
            ShowRenameDialog(answer.profile, RenameDialog::Download);
        return true;
    }
    if (event && event->Is(UploadDialog::UploadEvent::CLASS_NAME)) {
        const auto& answer = static_cast<const UploadDialog::UploadEvent&>(*event);
        if (answer.action == UploadDialog::Replace) {
            UploadActiveProfile();
        } else {
            Profiles* list = profilesync::profiles();
            if (Ptr<Profile> active = list ? list->GetActiveProfile() : nullptr)
                ShowRenameDialog(active.Get(), RenameDialog::Upload);
        }
        return true;
    }
    if (event && event->Is(RenameDialog::RenameEvent::CLASS_NAME)) {
        const RenameDialog::Type type = static_cast<const RenameDialog::RenameEvent&>(*event).type;
        RenameEvent changed;
        InvokeListeners(RenameEvent::CLASS_NAME, &changed);
        if (type == RenameDialog::Upload)
            UploadActiveProfile();
        else
            DownloadSelected(ProfilesCloudData::Replace);
        return true;
    }
    return UIWindow::ProcessGesture(source, event);
}

void ProfileSyncWindow::DownloadProfileCheck()
{
    const ServerProfileInfo* selected = GetSelectedBackup();
    if (!selected)
        return;
    Profiles* list = profilesync::profiles();
    if (Ptr<Profile> local = list ? list->GetProfile(selected->name) : nullptr)
        ShowDownloadDialog(local.Get());
    else
        DownloadSelected(ProfilesCloudData::Replace);
}

void ProfileSyncWindow::DownloadSelected(ProfilesCloudData::DownloadType type)
{
    const ServerProfileInfo* selected = GetSelectedBackup();
    if (!selected || !provider)
        return;
    provider->AskDownloadProfile(selected->name, type);
    ShowDownloadingAnim(true);
}

void ProfileSyncWindow::UploadProfileCheck()
{
    Profiles* list = profilesync::profiles();
    Ptr<Profile> active = list ? list->GetActiveProfile() : nullptr;
    if (!active)
        return;
    if (provider && provider->IsProfileOnServer(active->name))
        ShowUploadDialog();
    else
        UploadActiveProfile();
}

void ProfileSyncWindow::UploadActiveProfile()
{
    Profiles* list = profilesync::profiles();
    Ptr<Profile> active = list ? list->GetActiveProfile() : nullptr;
    if (!active || !provider)
        return;
    // The uploader's local wall clock, as the backup list shows it.
    const int64_t localSeconds = (int64_t(s3eTimerGetUTC()) + int64_t(s3eTimerGetLocaltimeOffset(nullptr))) / 1000;
    provider->UploadLocalProfile(active->name, localSeconds);
    ShowUploadingAnim();
}

template <class Dialog>
void ProfileSyncWindow::openDialog(Dialog* dialog, const char* eventName)
{
    if (!dialog)
        return;
    Add(Ptr<Component>(dialog));
    dialog->Center();
    dialog->removeOnClose = true;
    dialog->RegisterListener(eventName, this);
    dialog->OpenWindow(true);
}

void ProfileSyncWindow::ShowDownloadDialog(Profile* localProfile)
{
    Ptr<DownloadDialog> dialog = CreateDownloadDialog(localProfile);
    openDialog(dialog.Get(), DownloadDialog::BtnEvent::CLASS_NAME);
}

void ProfileSyncWindow::ShowUploadDialog()
{
    Ptr<UploadDialog> dialog = CreateUploadDialog();
    openDialog(dialog.Get(), UploadDialog::UploadEvent::CLASS_NAME);
}

void ProfileSyncWindow::ShowRenameDialog(Profile* renamed, RenameDialog::Type type)
{
    Ptr<RenameDialog> dialog = CreateRenameDialog(renamed, type);
    openDialog(dialog.Get(), RenameDialog::RenameEvent::CLASS_NAME);
}

void ProfileSyncWindow::placeProgress()
{
    if (!progressImage)
        return;
    // The window's own size stays unset behind a backdrop: its frame has the size.
    const float width = GetContent()->GetWidth();
    const float height = GetContent()->GetHeight();
    progressImage->SetPosition(width / 2, height / 2);
    if (progressLabel)
        progressLabel->SetPosition((width - progressLabel->GetWidth()) / 2,
                                   progressImage->GetY() + profilesync::kProgressSize / 2 + profilesync::kCaptionGap);
    if (inputBlocker)
        inputBlocker->SetPosition(width / 2, height / 2);
}

void ProfileSyncWindow::ShowDownloadingAnim(bool blockInput)
{
    if (!progressImage) {
        progressImage = new Area("common/connecting.png", BG_IMAGE);
        progressImage->SetSize(profilesync::kProgressSize, profilesync::kProgressSize);
        progressImage->SetPivot(0.5f, 0.5f);
        Add(Ptr<Component>(progressImage.Get()));
        progressImage->BeginAnimation();
        progressImage->SetAngle(-Kiln::kPi);
        progressImage->AddAnimationKeyframe(ANIM_ANGLE_HASH, profilesync::kTurnSeconds, Kiln::ANIM_EASE_NONE,
                                            Kiln::ANIM_EASE_NONE, false);
        progressImage->SetAngle(-2 * Kiln::kPi);
        progressImage->AddAnimationKeyframe(ANIM_ANGLE_HASH, profilesync::kTurnSeconds, Kiln::ANIM_EASE_NONE,
                                            Kiln::ANIM_EASE_NONE, false);
        progressImage->SetAnimationRepeatCount(ANIM_ANGLE_HASH, 0);
    }
    progressImage->SetVisible(true);
    if (!progressLabel) {
        progressLabel = profilesync::text(this, "Downloading...", UITextArea::TEXTFIT_NONE);
        progressLabel->SetSize(500, 100);
        if (BMLabel* label = progressLabel->GetLabel())
            label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    }
    progressLabel->SetText("Downloading...");
    progressLabel->SetVisible(true);
    if (blockInput) {
        if (!inputBlocker) {
            inputBlocker = new Area(BG_NONE);
            inputBlocker->SetPivot(0.5f, 0.5f);
            inputBlocker->SetSize(profilesync::kBlockerSize, profilesync::kBlockerSize);
            for (const char* swallowed :
                 {Kiln::TapGestureEvent::CLASS_NAME, Kiln::MultiPointDragGestureEvent::CLASS_NAME,
                  Kiln::DoubleTapGestureEvent::CLASS_NAME, Kiln::TouchGestureEvent::CLASS_NAME,
                  Kiln::DragGestureEvent::CLASS_NAME, Kiln::SwipeGestureEvent::CLASS_NAME})
                inputBlocker->SetBlockingEvent(swallowed, false);
            Add(Ptr<Component>(inputBlocker.Get()));
        }
        inputBlocker->SetVisible(true);
    }
    placeProgress();
}

void ProfileSyncWindow::ShowUploadingAnim()
{
    ShowDownloadingAnim(true);
    progressLabel->SetText("Uploading...");
}

void ProfileSyncWindow::HideDownloadingAnim()
{
    for (Area* shown : {progressImage.Get(), static_cast<Area*>(progressLabel.Get()), inputBlocker.Get()})
        if (shown)
            shown->SetVisible(false);
}

Kiln::String ProfileSyncWindow::GetDownloadSuccesText()
{
    return Kiln::String("Download successfull. Now you can find profile in profiles menu.");
}

Kiln::String ProfileSyncWindow::GetDownloadFailText()
{
    return Kiln::String("Sorry something went wrong");
}

Kiln::String ProfileSyncWindow::GetUploadSuccesText()
{
    return Kiln::String("Profile successfully uploaded.");
}

Kiln::String ProfileSyncWindow::GetUploadFailText()
{
    return Kiln::String("Sorry something went wrong");
}

void ProfileSyncWindow::ShowInfoDialog(const Kiln::String& message)
{
    Ptr<UIDialog> dialog = new UIDialog(255, 50, 50, 255);
    dialog->SetSize(800, 500);
    dialog->SetBackdrop(255, 255, 255, 0, true);
    // The dialog closes on a tap: its answer button has nothing to add.
    if (UITextButton* submit = dialog->GetSubmitButton())
        submit->SetVisible(false);
    Ptr<UITextArea> shown = profilesync::text(dialog.Get(), message.c_str(), UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW);
    shown->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    if (BMLabel* label = shown->GetLabel())
        label->SetFontSize2Scale(30);
    shown->SetSize(700, 300);
    shown->SetPosition(50, 30);
    dialog->removeOnClose = true;
    dialog->closeOnTap = true;
    Add(Ptr<Component>(dialog.Get()));
    dialog->Center();
    dialog->OpenWindow(true);
}

void ProfileSyncWindow::showListOf(const std::vector<ServerProfileInfo>& list)
{
    if (!listAdapter)
        return;
    listAdapter->items = list;
    listAdapter->NotifyDataSetChanged();
}

void ProfileSyncWindow::ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider*)
{
    if (!event)
        return;
    if (event->Is(ServerProfiledListEvent::CLASS_NAME)) {
        HideDownloadingAnim();
        showListOf(static_cast<const ServerProfiledListEvent&>(*event).profiles);
    } else if (event->Is(ServerProfileDownloadStatusEvent::CLASS_NAME)) {
        HideDownloadingAnim();
        if (static_cast<const ServerProfileDownloadStatusEvent&>(*event).status != 0) {
            ShowInfoDialog(GetDownloadFailText());
            return;
        }
        ShowInfoDialog(GetDownloadSuccesText());
        RenameEvent changed;
        InvokeListeners(RenameEvent::CLASS_NAME, &changed);
    } else if (event->Is(ServerProfileUploadStatusEvent::CLASS_NAME)) {
        HideDownloadingAnim();
        const auto& result = static_cast<const ServerProfileUploadStatusEvent&>(*event);
        if (result.status != 0) {
            ShowInfoDialog(GetUploadFailText());
            return;
        }
        showListOf(result.profiles);
        ShowInfoDialog(GetUploadSuccesText());
    }
}

}  // namespace TEV
