/*
 * Supplies the views for choosing the kind of one seat: rows for the opened list and an avatar for
 * the closed one. The avatar's look and the text below it both come from the status that the
 * dialog derives from the seat and the list index. SetResLabel creates the label for that text, so
 * it has to run before GetPreviewComponent for the text to appear; without it the avatar is still
 * built. Seat 0 also gets the picture of the active profile.
 */
#include "KQSlotTypeAdapter.h"

#include "KQAvatar.h"
#include "KQCommonSettingsAdapter.h"
#include "KQGame.h"
#include "KQMainMenuScene.h"
#include "KQTableTexts.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVCreateSessionDialog.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVUITextArea.h"

namespace KQ {

KQSlotTypeAdapter::KQSlotTypeAdapter(const std::vector<TEV::UIBIgPreviewData>& entries, int slot)
    : TEV::SlotTypeAdapter(entries, slot)
{
}

KQSlotTypeAdapter::~KQSlotTypeAdapter() = default;

Kiln::String KQSlotTypeAdapter::GetSlotTypeDescription(TEV::MultiplayerLobbyV2::SlotStatus status)
{
    // Any status without a case of its own is described as optional.
    const char* key = "slot_type_optional";
    switch (status) {
    case TEV::MultiplayerLobbyV2::SLOT_REQUIRED:
        key = "slot_type_required";
        break;
    case TEV::MultiplayerLobbyV2::SLOT_RESERVED:
        key = "slot_type_reserved";
        break;
    case TEV::MultiplayerLobbyV2::SLOT_CLOSED:
        key = "slot_type_closed";
        break;
    default:
        break;
    }
    return TableTexts("lobbyStrings").Msg(Kiln::String(key));
}

void KQSlotTypeAdapter::SetResLabel(Ptr<TEV::UITextArea> nameLabel)
{
    if (!nameLabel)
        return;
    kindLabel = new TEV::UITextArea("", TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, nullptr);
    kindLabel->SetName(Kiln::String("slot_name"));
    kindLabel->SetTextColor(255, 255, 255, 255);
    if (TEV::BMLabel* label = kindLabel->GetLabel())
        label->SetFontSize2Scale(35);
    // The new label copies place and size once, at this call; later moves of the name label do not
    // carry over. Without a parent it is created but attached to nothing.
    kindLabel->SetPosition(nameLabel->GetX(), nameLabel->GetY());
    kindLabel->SetSize(nameLabel->GetWidth(), nameLabel->GetHeight());
    if (TEV::Component* parent = nameLabel->GetParent())
        parent->Add(Ptr<TEV::Component>(kindLabel.Get()));
}

Ptr<TEV::Component> KQSlotTypeAdapter::GetComponent(int index, TEV::Component* reuse, TEV::Component*, bool selected)
{
    // Checked before the cast to size_t, which would turn a negative index into a huge one.
    if (index < 0 || index >= GetCount())
        return nullptr;
    return CommonSettingsAdapter::BuildRow(items[size_t(index)], reuse, itemWidth, itemHeight, selected, false, false);
}

Ptr<TEV::Component> KQSlotTypeAdapter::GetPreviewComponent(int index, TEV::Component* reuse, TEV::UIComponent* list,
                                                           bool)
{
    // A view of another class cannot be reused; the cast then gives null and a new avatar is made.
    Ptr<Avatar> face = reuse ? dynamic_cast<Avatar*>(reuse) : nullptr;
    if (!face) {
        face = new Avatar;
        face->Disable();
    }
    const TEV::MultiplayerLobbyV2::SlotStatus kind = TEV::CreateSessionDialog::TranslateSlotSelection(slotIndex, index);
    // The plain cast relies on Avatar::SlotType numbering its values as SlotStatus does, so the
    // two enums must change together.
    face->SetSlotType(Avatar::SlotType(kind));
    if (kindLabel) {
        kindLabel->SetText(GetSlotTypeDescription(kind).c_str());
        // A kept seat shows the player's login in the name label instead.
        kindLabel->SetVisible(kind != TEV::MultiplayerLobbyV2::SLOT_RESERVED);
    }
    if (slotIndex == 0) {
        Game* game = GetZUDeze();
        Ptr<TEV::Profile> profile = game ? game->GetActiveProfile() : Ptr<TEV::Profile>();
        if (profile && profile->onlineAccount)
            face->LoadFromOnlineAccount(profile->onlineAccount.Get(), Kiln::SessionId(0));
        // The creator sees his own picture on his seat, as the main menu shows it: the account's,
        // else the profile's, else the default one.
        const bool accountPicture = profile && profile->onlineAccount && !profile->onlineAccount->avatar.isEmpty();
        // Two steps of fallback: an account with an empty picture name still yields to the
        // profile's picture, and a missing profile or an empty name there to the default.
        if (!accountPicture)
            face->SetAvatarFile(profile && !profile->avatar.isEmpty() ? profile->avatar
                                                                      : Kiln::String(MainMenuScene::kDefaultAvatar));
    }
    if (list) {
        face->SetSize(list->GetWidth(), list->GetHeight());
        list->SetBgType(TEV::Area::BG_NONE);
    }
    return Ptr<TEV::Component>(face.Get());
}

}  // namespace KQ
