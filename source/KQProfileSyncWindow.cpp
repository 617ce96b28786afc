/*
 * Dresses the framework's cloud backup window, its rows and its three dialogs in the game's look
 * and texts. The framework classes keep the behaviour: the window overrides their Create methods,
 * so that they receive the game's rows and dialogs, and the text getters, so that they show the
 * game's messages. InitUI creates and styles the extra parts, and SetSize places them after the
 * base class has done its own layout. Shared helpers in cloudwindow do the styling and placing;
 * several accept null, since not every dialog has every button. The game object supplies the texts
 * and the message window, and its absence is tolerated throughout.
 */
#include "KQProfileSyncWindow.h"

#include "KQGame.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"

#include <initializer_list>
#include <utility>

namespace KQ {

namespace cloudwindow {

const CIwColour kCyan{0, 204, 255, 255};
const CIwColour kPressedCyan{136, 231, 255, 255};
const CIwColour kLine{0, 46, 70, 255};
const CIwColour kSelectedRow{2, 47, 55, 255};
// Widens the touch area of the small image buttons on each of their four sides.
constexpr float kTouchReach = 70.0f;
constexpr int kDialogTextSize = 48;

// A text of "gameStrings".
Kiln::String CommonText(const char* key)
{
    // Without a game the key itself is shown, so a label is never left blank for that reason.
    Game* game = GetZUDeze();
    return game ? game->CommonText(key) : Kiln::String(key);
}

void fontSize(TEV::UITextArea* area, int size)
{
    // Both the area and its label may be null; the size is then left alone. Buttons can be passed
    // too, being text areas themselves.
    if (TEV::BMLabel* label = area ? area->GetLabel() : nullptr)
        label->SetFontSize2Scale(size);
}

void hAlign(TEV::UITextArea* area, Kiln::TextStyle::HorizontalAlign align)
{
    if (TEV::BMLabel* label = area ? area->GetLabel() : nullptr)
        label->SetHAlign(align);
}

// The game's buttons in the cloud window and its dialogs: a trimmed frame, cyan captions.
void trimmedLook(TEV::UITextButton* button, const Kiln::String& caption)
{
    // RenameDialog has no replace button and passes null for it through answerButtons.
    if (!button)
        return;
    button->SetBgType(TEV::Area::BG_IMAGE);
    button->SetTexture("common/button_trimed.png");
    // The qualified call runs Area's own version, bypassing a version of the button's class. The
    // background colour for the normal state is set separately on the next line.
    button->Area::SetBgColor(255, 255, 255, 255);
    button->SetNormalBgColor(CIwColour{255, 255, 255, 255});
    button->SetText(caption.c_str());
    fontSize(button, 45);
    // Both states use the same image, so a press shows through the change of colour alone.
    button->SetNormalTextureAndColor(Kiln::String("common/button_trimed.png"), kCyan.r, kCyan.g, kCyan.b, kCyan.a);
    button->SetPressedTextureAndColor(Kiln::String("common/button_trimed.png"), kPressedCyan.r, kPressedCyan.g,
                                      kPressedCyan.b, kPressedCyan.a);
    button->SetTextColor(kCyan);
}

void imageButton(TEV::UITextButton* button, const char* image, float size)
{
    button->SetBgType(TEV::Area::BG_IMAGE);
    button->Area::SetBgColor(255, 255, 255, 255);
    button->SetNormalBgColor(CIwColour{255, 255, 255, 255});
    button->SetTexture(image);
    // The three states share one image: the button looks the same when pressed or disabled.
    button->SetNormalTexture(Kiln::String(image));
    button->SetPressedTexture(Kiln::String(image));
    button->SetDisabledTexture(Kiln::String(image));
    button->SetSize(size, size);
    button->SetDrawLayer(7);
    button->SetAnimLayer(7);
    // The images are only 52 and 70 units wide, small for a finger, so the hit margin reaches well
    // beyond the picture.
    button->hitMargin = TEV::Component::Margin{kTouchReach, kTouchReach, kTouchReach, kTouchReach};
    button->SetVisible(true);
}

// The dialogs' frame and their white message text.
void dialogLook(TEV::UIWindow& dialog, TEV::UITextArea* message, const Kiln::String& shown, bool leftAligned)
{
    dialog.GetContent()->SetBgType(TEV::Area::BG_IMAGE);
    dialog.GetContent()->SetTexture("common/MessageWindow.png");
    dialog.GetContent()->SetBgColor(255, 255, 255, 255);
    // With the close button hidden, the dialog is left through its own answer buttons.
    if (TEV::UITextButton* close = dialog.GetCloseButton())
        close->SetVisible(false);
    // The frame is already dressed at this point; a dialog without a message just skips the text
    // part.
    if (!message)
        return;
    message->SetText(shown.c_str());
    message->SetTextColor(255, 255, 255, 255);
    message->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    // Translated texts differ in length; one that does not fit at kDialogTextSize is shrunk
    // instead of running out of its box.
    message->SetTextfit(TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW);
    fontSize(message, kDialogTextSize);
    // Passing false keeps the alignment that the framework gave the text; it does not set another
    // one.
    if (leftAligned)
        hAlign(message, Kiln::TextStyle::HALIGN_LEFT);
}

void place(TEV::Component* component, float x, float y, float width, float height)
{
    // Skipping null lets the SetSize methods run before InitUI has created every part.
    if (!component)
        return;
    component->SetSize(width, height);
    component->SetPosition(x, y);
}

// A dialog's cancel, replace and rename buttons in the trimmed look; a null one is skipped.
void answerButtons(TEV::UITextButton* cancel, TEV::UITextButton* replace, TEV::UITextButton* rename)
{
    trimmedLook(cancel, CommonText("cloud_cancel_btn"));
    trimmedLook(replace, CommonText("cloud_replace_btn"));
    trimmedLook(rename, CommonText("cloud_rename_btn"));
}

// A dialog's text at the top, inset by 100 at the sides, and its buttons (each with its x)
// on one row 200 above the bottom.
void layOutDialog(TEV::UITextArea* message, float width, float textHeight, float height, float buttonWidth,
                  std::initializer_list<std::pair<TEV::Component*, float>> buttons)
{
    // In a dialog 1300 wide the text runs from x = 100 to 1200.
    place(message, 100, 0, width - 200, textHeight);
    // The x values are left edges, not centres, so callers subtract half a button's width
    // themselves. In a dialog 700 high the row spans y = 500 to 630, leaving 70 below it.
    for (const auto& [button, x] : buttons)
        place(button, x, height - 200, buttonWidth, 130);
}

Ptr<TEV::UITextArea> heading(TEV::Component* owner, const Kiln::String& shown)
{
    // Returned without a size or a place: the owner's SetSize has to give it both. The owner shows
    // it, while the returned pointer lets the window find it again for layout.
    Ptr<TEV::UITextArea> made =
        new TEV::UITextArea(shown.c_str(), TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, nullptr);
    made->SetTextColor(kCyan);
    hAlign(made.Get(), Kiln::TextStyle::HALIGN_LEFT);
    owner->Add(Ptr<TEV::Component>(made.Get()));
    return made;
}

}  // namespace cloudwindow

// ---- The row ----

ProfileServerItem::ProfileServerItem()
{
    // The three labels come from the base class, whose constructor has already run, so they can be
    // styled here.
    for (TEV::UITextArea* label : {nameLabel.Get(), dateLabel.Get(), deviceLabel.Get()}) {
        label->SetTextColor(255, 255, 255, 255);
        cloudwindow::hAlign(label, Kiln::TextStyle::HALIGN_LEFT);
    }
    const CIwColour& line = cloudwindow::kLine;
    separatorLine = new TEV::Area(line.r, line.g, line.b, line.a);
    Add(Ptr<TEV::Component>(separatorLine.Get()));
}

ProfileServerItem::~ProfileServerItem() = default;

void ProfileServerItem::SetSize(float width, float height)
{
    for (TEV::UITextArea* label : {nameLabel.Get(), dateLabel.Get(), deviceLabel.Get()})
        cloudwindow::fontSize(label, 45);
    // The line lies inside the row at its lower edge: in a row 100 high it covers y = 97 to 100.
    // It must be moved on each resize, as its place depends on the height.
    cloudwindow::place(separatorLine.Get(), 0, height - 3, width, 3);
    TEV::ProfileServerItem::SetSize(width, height);
}

void ProfileServerItem::SetSelected(bool selected)
{
    // Rows are switched both ways through here, so each branch sets type and colour together and
    // nothing of the former state remains.
    if (selected) {
        SetBgType(BG_COLOR);
        SetBgColor(cloudwindow::kSelectedRow);
    } else {
        SetBgType(BG_NONE);
        SetBgColor(255, 255, 255, 255);
    }
}

// ---- The dialogs ----

DownloadDialog::DownloadDialog(TEV::Profile* localProfile) : TEV::DownloadDialog(localProfile)
{
    // The base constructor has created the text and the buttons by now; from here on they are only
    // restyled.
    cloudwindow::dialogLook(*this, messageText.Get(), cloudwindow::CommonText("cloud_download_dialog_text"), true);
    cloudwindow::answerButtons(cancelButton.Get(), replaceButton.Get(), renameButton.Get());
    // The game offers no merge of a backup into a local profile.
    mergeButton->SetVisible(false);
}

DownloadDialog::~DownloadDialog() = default;

void DownloadDialog::SetSize(float width, float height)
{
    // The base layout runs first, because the places set below are meant to replace its own.
    TEV::DownloadDialog::SetSize(width, height);
    // The buttons are centred on one sixth, one half and five sixths of the width, 160 being half
    // of 320. At 1300 wide they start at about 57, 490 and 923, with gaps of about 113. The text
    // is height - 200 high and so ends exactly where the button row begins.
    cloudwindow::layOutDialog(messageText.Get(), width, height - 200, height, 320,
                              {{cancelButton.Get(), width / 6 - 160},
                               {replaceButton.Get(), width / 2 - 160},
                               {renameButton.Get(), 5 * width / 6 - 160}});
}

UploadDialog::UploadDialog()
{
    cloudwindow::dialogLook(*this, messageText.Get(), cloudwindow::CommonText("cloud_upload_label"), true);
    cloudwindow::answerButtons(cancelButton.Get(), replaceButton.Get(), renameButton.Get());
}

UploadDialog::~UploadDialog() = default;

void UploadDialog::SetSize(float width, float height)
{
    TEV::UploadDialog::SetSize(width, height);
    // These buttons are 350 wide, so exact centring would subtract 175, as the middle one does.
    // The outer two are shifted 30 towards the middle: at 1300 wide they start at about 72 and 878
    // instead of 42 and 908, which leaves gaps of about 53 on both sides of the middle button.
    cloudwindow::layOutDialog(messageText.Get(), width, height - 200, height, 350,
                              {{cancelButton.Get(), width / 6 - 145},
                               {replaceButton.Get(), width / 2 - 175},
                               {renameButton.Get(), 5 * width / 6 - 205}});
}

RenameDialog::RenameDialog(TEV::Profile* renamed, Type kind) : TEV::RenameDialog(renamed, kind)
{
    // The dialog serves both directions and differs in its question alone: Download has its own
    // text, and any other kind takes the upload text. The question keeps the framework's
    // alignment.
    cloudwindow::dialogLook(*this, titleText.Get(),
                            kind == Download ? cloudwindow::CommonText("cloud_rename_download_text")
                                             : cloudwindow::CommonText("cloud_rename_upload_text"),
                            false);
    cloudwindow::answerButtons(cancelButton.Get(), nullptr, renameButton.Get());
    nameInput->SetBgType(BG_9PATCH);
    nameInput->SetTexture("multiplayerMenu/border_9p.png");
    // The cuts lie at a quarter and three quarters of the texture on both axes, so the border's
    // corners keep their shape while the middle stretches to the size of the box.
    nameInput->Set9PatchUV(0.25f, 0.75f, 0.25f, 0.75f);
    nameInput->SetBgColor(255, 255, 255, 255);
    nameInput->SetPadding(20, 15, 25, 30);
    nameInput->SetTextfit(TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW);
    nameInput->SetTextColor(cloudwindow::kCyan);
    cloudwindow::hAlign(nameInput.Get(), Kiln::TextStyle::HALIGN_LEFT);
    cloudwindow::fontSize(nameInput.Get(), 45);
    nameInput->SetCursorColor(100, 224, 255, 200);
    cloudwindow::fontSize(errorLabel.Get(), 40);
}

RenameDialog::~RenameDialog() = default;

void RenameDialog::SetSize(float width, float height)
{
    // The name box and the error line keep the framework's places.
    TEV::RenameDialog::SetSize(width, height);
    // The buttons centred on the quarter and three-quarter marks.
    cloudwindow::layOutDialog(titleText.Get(), width, height - 500, height, 350,
                              {{cancelButton.Get(), width / 4 - 175}, {renameButton.Get(), 3 * width / 4 - 175}});
}

void RenameDialog::ShowLocalExistsErrorLabel()
{
    // The base call comes first, so that the game's wording is the last text set on the label. The
    // same order holds for the online error below.
    TEV::RenameDialog::ShowLocalExistsErrorLabel();
    errorLabel->SetText(cloudwindow::CommonText("cloud_rename_err_local_exists").c_str());
}

void RenameDialog::ShowOnlineExistsErrorLabel()
{
    TEV::RenameDialog::ShowOnlineExistsErrorLabel();
    errorLabel->SetText(cloudwindow::CommonText("cloud_rename_err_online_exists").c_str());
}

// ---- The window ----

Ptr<TEV::ProfileServerItem> ProfileSyncWindow::ProfilesListAdapter::CreateProfileServerItem()
{
    // The list adapter asks for its rows here, so each backup in the list is shown by the game's
    // row class.
    return new ProfileServerItem;
}

ProfileSyncWindow::ProfileSyncWindow() = default;

ProfileSyncWindow::~ProfileSyncWindow() = default;

// Meant to run once for a window: the help button, the headings and the line are created and added
// unconditionally, so another call would add a second set. Sizes and places follow in SetSize.
void ProfileSyncWindow::InitUI()
{
    titleText = new TEV::UITextArea(cloudwindow::CommonText("cloud_title").c_str(),
                                    TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, "fonts/amorpheus.fnt");
    titleText->SetTextColor(255, 220, 0, 255);
    cloudwindow::hAlign(titleText.Get(), Kiln::TextStyle::HALIGN_CENTER);
    cloudwindow::fontSize(titleText.Get(), 60);
    Add(Ptr<TEV::Component>(titleText.Get()));

    GetContent()->SetBgType(BG_IMAGE);
    GetContent()->SetTexture("Profile/window_layout.png");
    GetContent()->SetBgColor(255, 255, 255, 255);

    // An existing close button is reused with its listener; creating one regardless would put two
    // into the window. The look below is applied in either case.
    if (!closeButton) {
        closeButton = new TEV::UITextButton("", TEV::UITextArea::TEXTFIT_NONE, nullptr);
        closeButton->RegisterListener(TEV::UIButtonEvent::CLASS_NAME, this);
        Add(Ptr<TEV::Component>(closeButton.Get()));
    }
    closeButton->SetText("");
    cloudwindow::imageButton(closeButton.Get(), "common/close_win.png", 52);

    helpButton = new TEV::UITextButton("", TEV::UITextArea::TEXTFIT_NONE, nullptr);
    cloudwindow::imageButton(helpButton.Get(), "common/help.png", 70);
    // Registering the window as listener is what brings the button's pushes to ProcessGesture.
    helpButton->RegisterListener(TEV::UIButtonEvent::CLASS_NAME, this);
    Add(Ptr<TEV::Component>(helpButton.Get()));

    // The base class owns these two buttons; they are restyled if they exist and skipped if not.
    cloudwindow::trimmedLook(downloadButton.Get(), cloudwindow::CommonText("cloud_download_btn"));
    cloudwindow::trimmedLook(uploadButton.Get(), cloudwindow::CommonText("cloud_upload_btn"));

    nameColumnTitle = cloudwindow::heading(this, cloudwindow::CommonText("cloud_profile_name_title"));
    dateColumnTitle = cloudwindow::heading(this, cloudwindow::CommonText("cloud_profile_date_title"));
    deviceColumnTitle = cloudwindow::heading(this, cloudwindow::CommonText("cloud_profile_device_title"));
    const CIwColour& line = cloudwindow::kLine;
    headerLine = new TEV::Area(line.r, line.g, line.b, line.a);
    Add(Ptr<TEV::Component>(headerLine.Get()));
}

void ProfileSyncWindow::SetSize(float width, float height)
{
    // The framework's layout goes first; the places below then override it for the parts that the
    // game moves.
    TEV::ProfileSyncWindow::SetSize(width, height);
    using cloudwindow::place;
    place(closeButton.Get(), width - 172, 130, 52, 52);
    place(helpButton.Get(), 104, 122, 70, 70);
    place(titleText.Get(), 150, 160, width - 300, 100);
    // The headings are measured from the title, so it has to be placed and centred before them. At
    // a width of 1700 the title is 1400 wide from x = 150; each column is 1400 / 3 - 20, about 447
    // wide, and they start at 160, about 627 and about 1093. The last one ends at 1540, 10 inside
    // the title's right edge.
    if (titleText) {
        titleText->CenterX();
        const float columnWidth = titleText->GetWidth() / 3 - 20;
        float x = titleText->GetX() + 10;
        // The title ends at 160 + 100 = 260, so the headings span y = 270 to 350.
        const float y = titleText->GetBottom() + 10;
        for (TEV::UITextArea* column : {nameColumnTitle.Get(), dateColumnTitle.Get(), deviceColumnTitle.Get()}) {
            place(column, x, y, columnWidth, 80);
            cloudwindow::fontSize(column, 45);
            x += columnWidth + 20;
        }
    }
    // The line hangs on the bottom of the headings, y = 350, and is 3 thick. That leaves 7 units
    // before the list, which starts at the fixed y = 360: a change to the title's or headings'
    // height has to move the list too.
    if (deviceColumnTitle)
        place(headerLine.Get(), 150, deviceColumnTitle->GetBottom(), width - 300, 3);
    // The list ends at 360 + height - 690 = height - 330, which is 10 above the two buttons. Their
    // y and this height have to change together.
    place(profilesList.Get(), 150, 360, width - 300, height - 690);
    // The offsets are not half of 350, so the buttons sit somewhat inside the quarter marks: their
    // centres are 55 to the right of the first and 45 to the left of the third.
    place(downloadButton.Get(), width * 0.25f - 120, height - 320, 350, 130);
    place(uploadButton.Get(), width * 0.75f - 220, height - 320, 350, 130);
}

bool ProfileSyncWindow::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    // The help button is the game's addition, so its push is handled here and reported as
    // consumed, even when there is no game to show the message. Everything else goes on to the
    // framework.
    if (IsPushOf(helpButton.Get(), source, event)) {
        if (Game* game = GetZUDeze())
            game->ShowMessageWindow(game->CommonText("prof_cloud_info_message_title"),
                                    game->CommonText("prof_cloud_info_message"));
        return true;
    }
    return TEV::ProfileSyncWindow::ProcessGesture(source, event);
}

Ptr<TEV::ProfileSyncWindow::ProfilesListAdapter> ProfileSyncWindow::CreateProfilesListAdapter()
{
    return new ProfilesListAdapter;
}

Ptr<TEV::DownloadDialog> ProfileSyncWindow::CreateDownloadDialog(TEV::Profile* localProfile)
{
    Ptr<DownloadDialog> dialog = new DownloadDialog(localProfile);
    // Sized before it is handed over, which also runs the game's layout in the dialog's SetSize.
    // The returned pointer is made while the local one still holds the dialog, so the dialog
    // outlives this method. The other two dialogs are made the same way.
    dialog->SetSize(1300, 700);
    return dialog.Get();
}

Ptr<TEV::RenameDialog> ProfileSyncWindow::CreateRenameDialog(TEV::Profile* renamed, TEV::RenameDialog::Type type)
{
    Ptr<RenameDialog> dialog = new RenameDialog(renamed, type);
    dialog->SetSize(1300, 700);
    return dialog.Get();
}

Ptr<TEV::UploadDialog> ProfileSyncWindow::CreateUploadDialog()
{
    Ptr<UploadDialog> dialog = new UploadDialog;
    dialog->SetSize(1300, 700);
    return dialog.Get();
}

void ProfileSyncWindow::dressBusyLabel(const Kiln::String& shown)
{
    // The framework's label may not exist, in which case its animation runs without the game's
    // text.
    if (!progressLabel)
        return;
    progressLabel->SetText(shown.c_str());
    progressLabel->SetTextColor(255, 255, 255, 255);
    progressLabel->SetBgType(BG_COLOR);
    // The alpha of 50 out of 255 makes this a faint grey, about a fifth opaque, so the window
    // stays visible behind the text.
    progressLabel->SetBgColor(100, 100, 100, 50);
}

void ProfileSyncWindow::ShowDownloadingAnim(bool blockInput)
{
    // The framework starts its animation first; the label is dressed afterwards, so the game's
    // text and colours are the last ones set. Uploading follows the same order.
    TEV::ProfileSyncWindow::ShowDownloadingAnim(blockInput);
    dressBusyLabel(cloudwindow::CommonText("cloud_download_info"));
}

void ProfileSyncWindow::ShowUploadingAnim()
{
    TEV::ProfileSyncWindow::ShowUploadingAnim();
    dressBusyLabel(cloudwindow::CommonText("cloud_upload_info"));
}

// The spelling of this name has to stay as it is, like that of its upload counterpart: a corrected
// one would no longer match the framework's method.
Kiln::String ProfileSyncWindow::GetDownloadSuccesText()
{
    return cloudwindow::CommonText("cloud_download_success");
}

Kiln::String ProfileSyncWindow::GetDownloadFailText()
{
    return cloudwindow::CommonText("cloud_download_fail");
}

Kiln::String ProfileSyncWindow::GetUploadSuccesText()
{
    return cloudwindow::CommonText("cloud_upload_success");
}

Kiln::String ProfileSyncWindow::GetUploadFailText()
{
    return cloudwindow::CommonText("cloud_upload_fail");
}

void ProfileSyncWindow::ShowInfoDialog(const Kiln::String& message)
{
    // The framework's notices go to the game's own message window with an empty title. Without a
    // game the message is dropped.
    if (Game* game = GetZUDeze())
        game->ShowMessageWindow(Kiln::String(), message);
}

}  // namespace KQ
