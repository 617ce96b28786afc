// The profile sync window's tests: a window whose factories make the framework's own rows and
// dialogs (sized as a game would), a test game with a profile list and the backup provider,
// and the names of what went to the server.
#ifndef SKELDON_TESTS_TEV_PROFILE_SYNC_WINDOW_FIXTURE_H
#define SKELDON_TESTS_TEV_PROFILE_SYNC_WINDOW_FIXTURE_H

#include "TEVTestGame.h"

#include "TEV/TEVProfile.h"
#include "TEV/TEVProfileSyncWindow.h"
#include "TEV/TEVProfilesCloudData.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"

#include <string>
#include <vector>

namespace TEV::test {

// Stands in for a game's own window: the base class calls these factories whenever it needs a row
// or dialog, so that what the tests open has a size and opaque colours. Tests then reach an open
// dialog through Dialogs() and work its buttons with Push().
class SyncWindowUnderTest : public ProfileSyncWindow {
public:
    class Adapter : public ProfilesListAdapter {
    public:
        Ptr<ProfileServerItem> CreateProfileServerItem() override
        {
            Ptr<ProfileServerItem> item = new ProfileServerItem;
            for (UITextArea* label : {item->GetNameLabel(), item->GetDateLabel(), item->GetDeviceLabel()})
                label->SetTextColor(255, 255, 255, 255);
            return item;
        }
    };

    // Runs only when the window opens with a backup provider; the count stays 0 without one, and a
    // test relies on that.
    void InitUI() override
    {
        ++decorated;
        SetBgType(BG_COLOR);
        GetContent()->SetBgType(BG_COLOR);
        GetContent()->SetBgColor(40, 44, 60, 255);
        if (closeButton)
            closeButton->SetVisible(false);
        for (UITextButton* button : {downloadButton.Get(), uploadButton.Get()}) {
            button->SetNormalBgColor(CIwColour{150, 70, 70, 255});
            // The qualified call runs Area's own setter, whatever the button class declares under
            // the same name, so the plain area colour is set beside the normal-state colour.
            button->Area::SetBgColor(150, 70, 70, 255);
            button->SetTextColor(255, 255, 255, 255);
        }
    }
    Ptr<ProfilesListAdapter> CreateProfilesListAdapter() override { return new Adapter; }
    Ptr<DownloadDialog> CreateDownloadDialog(Profile* local) override
    {
        Ptr<DownloadDialog> dialog = new DownloadDialog(local);
        dress(dialog.Get(), 1000, 600);
        return dialog;
    }
    Ptr<RenameDialog> CreateRenameDialog(Profile* renamed, RenameDialog::Type type) override
    {
        Ptr<RenameDialog> dialog = new RenameDialog(renamed, type);
        dress(dialog.Get(), 1000, 800);
        return dialog;
    }
    Ptr<UploadDialog> CreateUploadDialog() override
    {
        Ptr<UploadDialog> dialog = new UploadDialog;
        dress(dialog.Get(), 1000, 600);
        return dialog;
    }

    // The open dialogs of a class, newest last.
    template <class Dialog>
    std::vector<Dialog*> Dialogs() const
    {
        // The pointers are borrowed from the window's content. A closed dialog can still be among
        // the children, hence the IsShown test. Is() also answers for base classes, so asking for
        // a base dialog class returns its derived dialogs too.
        std::vector<Dialog*> out;
        for (const Kiln::RefCountedPtr<Component>& child : GetContent()->GetChildren())
            if (child && child->Is(Dialog::CLASS_NAME) && static_cast<Dialog*>(child.Get())->IsShown())
                out.push_back(static_cast<Dialog*>(child.Get()));
        return out;
    }

    int decorated = 0;

private:
    // Null for other dialogs, which lets the comparison in dress() hold for each of their
    // children. The rename dialog's error label is left out of the whitening and keeps its own
    // colour, which the picture test looks for.
    static const Component* errorLabelOf(UIWindow* dialog)
    {
        return dialog->Is(RenameDialog::CLASS_NAME) ? static_cast<RenameDialog*>(dialog)->GetErrorLabel() : nullptr;
    }
    static void dress(UIWindow* dialog, float width, float height)
    {
        dialog->GetContent()->SetBgType(BG_COLOR);
        dialog->GetContent()->SetBgColor(70, 70, 90, 255);
        if (UITextButton* close = dialog->GetCloseButton())
            close->SetVisible(false);
        dialog->SetSize(width, height);
        for (const Kiln::RefCountedPtr<Component>& child : dialog->GetContent()->GetChildren())
            if (child && child->Is(UITextArea::CLASS_NAME) && child.Get() != errorLabelOf(dialog))
                static_cast<UITextArea*>(child.Get())->SetTextColor(255, 255, 255, 255);
    }
};

// What a widget's push looks like to its listeners.
inline bool Push(UIListener* listener, UIComponent* button)
{
    // The listener is called directly, with no hit test, so a hidden or covered button can be
    // pushed as well. The event lives on the stack and ends with this call.
    UIButtonEvent push;
    return listener->ProcessGesture(button->GetAccepterFace(), &push);
}

// The list is cumulative: it is not emptied between steps, so tests compare its growing size. The
// cast is unchecked and needs each sent message to be a NetMessageConfig.
inline std::vector<std::string> SentNames(Kiln::BaseGame& game)
{
    std::vector<std::string> names;
    for (const Ptr<Kiln::NetMessage>& message : game.GetNetClient()->GetSentMessages())
        names.emplace_back(static_cast<Kiln::NetMessageConfig&>(*message).GetMessageID().c_str());
    return names;
}

// The time is a Unix timestamp, as the row's date label reads it. Small values such as 100 do
// where no date is looked at.
inline ServerProfileInfo Backup(const char* name, int64_t time, const char* device)
{
    ServerProfileInfo info;
    info.name = Kiln::String(name);
    info.time = time;
    info.device = Kiln::String(device);
    return info;
}

}  // namespace TEV::test

#endif
