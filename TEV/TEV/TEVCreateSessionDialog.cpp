/*
 * Lets the player set up a new multiplayer game: its name, live or asynchronous play, a speed and
 * the kind of each seat. The constructor creates the widgets, InitUI fills and styles them, and
 * SetSize places them. Events come in through ProcessGesture; opening a seat list records the seat
 * and its choice, which the reservation dialog later uses to apply or undo a change. Seat kinds
 * are not stored but read from the list positions, while reserved logins live in both slotLogins
 * (by seat) and reservations (by login), which must change together. Pressing submit makes a new
 * session, and SaveSettings writes everything into it.
 */
#include "TEV/TEVCreateSessionDialog.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVLobbyDialogs.h"
#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVUIDropdown.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUserFindAutocomplete.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include <algorithm>
#include <string>

namespace TEV {

// Shared by all dialogs, and it changes what list positions mean: on the third and later seats,
// position 3 is Closed while this is false, but AI once it is true, with Closed moving to 4. It
// must agree with the rows the seat lists show.
bool CreateSessionDialog::_aiAllowed = false;

namespace {

// One row of a dropdown as plain text, kept in static tables and turned into preview records by
// records().
struct Choice {
    const char* identifier;
    const char* name;
    const char* description;
};

// The table's length is deduced from the array, so a row can be added without changing a count.
// The last two texts of each record stay empty.
template <size_t N>
std::vector<UIBIgPreviewData> records(const Choice (&choices)[N])
{
    std::vector<UIBIgPreviewData> out;
    out.reserve(N);
    for (const Choice& choice : choices)
        out.emplace_back(Kiln::String(choice.identifier), Kiln::String(choice.name), Kiln::String(choice.description),
                         Kiln::String(), Kiln::String());
    return out;
}

// The order of rows in the seat tables is a contract: TranslateSlotSelection and
// TranslateSlotStatusToSelection work with positions, not identifiers. Moving a row here without
// changing both would give seats the wrong kind.
const Choice kSlot1Choices[] = {{"Yourself", "Yourself", "Gotta play your own battles man!"}};
const Choice kSlot2Choices[] = {{"Required", "Required", "This is no singleplayer fool!"},
                                {"Reserved", "Reserved", "Got someone specific to kick your ass?"}};
const Choice kSlot3Choices[] = {{"Required", "Required", "Think you can handle this?"},
                                {"Optional", "Optional", "Not so sure anymore?"},
                                {"Reserved", "Reserved", "Knowing the name in advance won't help you win."},
                                {"Closed", "Closed", "Can't handle more than one? Pfff!"}};
const Choice kSlot4Choices[] = {{"Required", "Required", "So you're some big shot now?"},
                                {"Optional", "Optional", "You just can't decide, can you?"},
                                {"Reserved", "Reserved", "Hold your friends close, but enemies closer?"},
                                {"Closed", "Closed", "Haha! chicken!"}};
// Position 0 must stay Live; FillSpeedChoices and SaveSettings both test for it.
const Choice kSynchroChoices[] = {{"Live", "Live", "Like in person, but not. Can have only one live game!"},
                                  {"Async", "Asynchronous", "Just go away, come back later, I don't care."}};
// The position in this table is saved as the "speed" setting, and it means something only together
// with "is_live": 1 is "Fast" here but "FastLive" in the live table.
const Choice kAsyncSpeedChoices[] = {{"SuperFast", "Super fast turn game", "Super like in SUPERman!!"},
                                     {"Fast", "Fast turn game", "Wheeeeeeeeeeeeeee!"},
                                     {"Slow Fast", "Slow fast turn game", "Faster than normal, but slower then fast!"},
                                     {"Normal", "Normal turn game", "Who decided what's normal?! Not me!"},
                                     {"Relax", "Relaxing turn game", "Siesta, senior!"},
                                     {"Unlimited", "Neverending story", "Falco! Fly!!"}};
const Choice kLiveSpeedChoices[] = {{"SuperFastLive", "Super fast live game", "Super like in SUPERman!!"},
                                    {"FastLive", "Fast live game", "Wheeeeeeeeeeeeeee!"},
                                    {"NormalLive", "Normal live game", "Who decided what's normal?! Not me!"},
                                    {"RelaxLive", "Relaxing live game", "Siesta, senior!"}};

// Used for both speed tables, so it must be a valid position in the shorter one. It selects
// "NormalLive" for live games and "Slow Fast" for asynchronous ones.
constexpr int kStartSpeedChoice = 2;
// Opened lists stand above the dialog.
constexpr int kListLayer = 8;
const CIwColour kDarkRed{128, 21, 21, 255};

// Events name their source by its accepter face, so a widget is recognised by comparing faces. A
// null widget never matches, which lets callers pass a reservation dialog that does not exist yet.
// The const_cast is there because GetAccepterFace is not callable on a const widget.
bool isFace(const UIComponent* widget, const Kiln::GestureAccepter* source)
{
    return widget && source == const_cast<UIComponent*>(widget)->GetAccepterFace();
}

// Every dropdown of the dialog is made here, so each one reports both selecting and opening.
// Without the open event a seat's earlier choice would not be remembered.
Ptr<UIDropdown> listenedList(UIListener* dialog)
{
    Ptr<UIDropdown> list = new UIDropdown(UIDropdown::DROPLIST_VALIGN_CENTER);
    list->RegisterListener(UIOnSelectEvent::CLASS_NAME, dialog);
    list->RegisterListener(UIOpenEvent::CLASS_NAME, dialog);
    return list;
}

}  // namespace

CreateSessionDialog::CreateSessionDialog(LobbyData* lobby, MultiplayerLobbyV2* scene, int slots)
    : slotCount(std::max(slots, 0)), lobbyData(lobby), lobbyScene(scene)
{
    // Stays null without lobby data; the dialog then shows "Offline" and ignores submitted
    // reservations.
    onlineAccount = lobbyData ? lobbyData->GetOnlineAccont() : nullptr;
    nameBox = new UIInputBox("", UITextArea::TEXTFIT_NONE, nullptr);
    nameBox->RegisterListener(UIInputChangeEvent::CLASS_NAME, this);
    Add(Ptr<Component>(nameBox.Get()));
    synchroList = listenedList(this);
    Add(Ptr<Component>(synchroList.Get()));
    speedList = listenedList(this);
    Add(Ptr<Component>(speedList.Get()));
    // slotLists, slotLabels and slotLogins all get slotCount entries, and a seat has the same
    // index in each. Other methods check a seat against one of them and then index another. A
    // negative count was raised to 0, which leaves all three empty.
    for (int i = 0; i < slotCount; ++i) {
        slotLists.push_back(listenedList(this));
        Add(Ptr<Component>(slotLists.back().Get()));
        slotLabels.push_back(new UITextArea("", UITextArea::TEXTFIT_NONE, nullptr));
        Add(Ptr<Component>(slotLabels.back().Get()));
    }
    slotLogins.resize(size_t(slotCount));
    // The first seat is the player's own, so its label holds the login from the start. It is
    // escaped because the label reads markup.
    if (!slotLabels.empty())
        slotLabels.front()->SetText(onlineAccount ? Kiln::String::escapeHTML(onlineAccount->login.c_str()).c_str()
                                                  : "Offline");
    // One dark area is shared by all the lists as the container for their opened rows. It starts
    // hidden, and SetSize and OnParentChange stretch it over the dialog.
    listContainer = Area::CreateColor(0, 0, 0, 200);
    listContainer->SetPosition(0, 0);
    listContainer->SetVisible(false);
    listContainer->SetDrawLayer(kListLayer);
    listContainer->SetAnimLayer(kListLayer);
    Add(Ptr<Component>(listContainer.Get()));
    synchroList->SetListContainer(listContainer.Get());
    speedList->SetListContainer(listContainer.Get());
    for (const Ptr<UIDropdown>& list : slotLists)
        list->SetListContainer(listContainer.Get());
    for (const char* name : {"required", "optional", "closed", "reserved", "ai"})
        slotStatusNames.emplace_back(name);
}

CreateSessionDialog::~CreateSessionDialog() = default;

UIDropdown* CreateSessionDialog::GetSlotList(int slot) const
{
    return slot >= 0 && slot < int(slotLists.size()) ? slotLists[size_t(slot)].Get() : nullptr;
}

UITextArea* CreateSessionDialog::GetSlotLabel(int slot) const
{
    return slot >= 0 && slot < int(slotLabels.size()) ? slotLabels[size_t(slot)].Get() : nullptr;
}

Kiln::String CreateSessionDialog::GetSlotLogin(int slot) const
{
    return slot >= 0 && slot < int(slotLogins.size()) ? slotLogins[size_t(slot)] : Kiln::String();
}

// A missing list, or one with no inner list yet, reads as 0. That is a real choice too: Live for
// the synchro list, Required for a seat from the second on.
int CreateSessionDialog::GetChoice(const UIDropdown* list)
{
    return list && list->GetList() ? list->GetList()->GetSelectedPosition() : 0;
}

void CreateSessionDialog::Choose(UIDropdown* list, int choice)
{
    if (!list || !list->GetList())
        return;
    // The dropdown's own state is refreshed after the inner list changes, so that both follow the
    // new selection.
    list->GetList()->SetSelected(choice, false);
    list->UpdateUIState();
}

// ---- Seat kinds ----

CreateSessionDialog::SlotStatus CreateSessionDialog::TranslateSlotSelection(int slot, int choice)
{
    // The player's own seat is Required whatever its list says.
    if (slot == 0)
        return MultiplayerLobbyV2::SLOT_REQUIRED;
    if (slot == 1)
        return choice == 0 ? MultiplayerLobbyV2::SLOT_REQUIRED : MultiplayerLobbyV2::SLOT_RESERVED;
    // From the third seat on, positions 0 to 2 are Required, Optional and Reserved. Position 3
    // depends on _aiAllowed, and a position outside the known ones falls back to Required.
    switch (choice) {
    case 1:
        return MultiplayerLobbyV2::SLOT_OPTIONAL;
    case 2:
        return MultiplayerLobbyV2::SLOT_RESERVED;
    case 3:
        return _aiAllowed ? MultiplayerLobbyV2::SLOT_AI : MultiplayerLobbyV2::SLOT_CLOSED;
    case 4:
        return MultiplayerLobbyV2::SLOT_CLOSED;
    default:
        return MultiplayerLobbyV2::SLOT_REQUIRED;
    }
}

CreateSessionDialog::SlotStatus CreateSessionDialog::TranslateSlotSelection(int slot) const
{
    return TranslateSlotSelection(slot, GetChoice(GetSlotList(slot)));
}

int CreateSessionDialog::TranslateSlotStatusToSelection(int slot, SlotStatus status)
{
    // The inverse of TranslateSlotSelection, and the two must be changed together. Reserved, for
    // example, is position 1 on the second seat, which has just two rows, but position 2 on the
    // third.
    if (slot == 0)
        return 0;
    if (slot == 1)
        return status == MultiplayerLobbyV2::SLOT_REQUIRED ? 0 : 1;
    switch (status) {
    case MultiplayerLobbyV2::SLOT_RESERVED:
        return 2;
    case MultiplayerLobbyV2::SLOT_OPTIONAL:
        return 1;
    case MultiplayerLobbyV2::SLOT_CLOSED:
        return _aiAllowed ? 4 : 3;
    case MultiplayerLobbyV2::SLOT_AI:
        return 3;
    default:
        return 0;
    }
}

Kiln::String CreateSessionDialog::TranslateSlotStatusToName(SlotStatus status)
{
    // An AI seat is saved as "reserved", because SaveSettings also adds a reservation for its AI
    // player. Any status not listed becomes "optional".
    switch (status) {
    case MultiplayerLobbyV2::SLOT_REQUIRED:
        return Kiln::String("required");
    case MultiplayerLobbyV2::SLOT_RESERVED:
    case MultiplayerLobbyV2::SLOT_AI:
        return Kiln::String("reserved");
    case MultiplayerLobbyV2::SLOT_CLOSED:
        return Kiln::String("closed");
    default:
        return Kiln::String("optional");
    }
}

// ---- Choices ----

void CreateSessionDialog::FillSynchroChoices()
{
    synchroList->SetAdapter(new UIBigPreviewDropdown(records(kSynchroChoices), nullptr));
}

void CreateSessionDialog::FillSpeedChoices()
{
    // Depends on the synchro choice, so the synchro list must be filled first. It runs again
    // whenever that choice is made, and the speed then goes back to the starting one, since a
    // position in one table does not carry over to the other.
    if (GetChoice(synchroList.Get()) == 0)
        speedList->SetAdapter(new UIBigPreviewDropdown(records(kLiveSpeedChoices), nullptr));
    else
        speedList->SetAdapter(new UIBigPreviewDropdown(records(kAsyncSpeedChoices), nullptr));
    Choose(speedList.Get(), kStartSpeedChoice);
}

void CreateSessionDialog::FillSlot1Choices()
{
    // With fewer seats the list is null and there is nothing to fill; the other seats are handled
    // the same way.
    if (UIDropdown* list = GetSlotList(0))
        list->SetAdapter(new SlotTypeAdapter(records(kSlot1Choices), 0));
}

void CreateSessionDialog::FIllSlot2Choices()
{
    if (UIDropdown* list = GetSlotList(1))
        list->SetAdapter(new SlotTypeAdapter(records(kSlot2Choices), 1));
}

void CreateSessionDialog::FillSlot3Choices()
{
    if (UIDropdown* list = GetSlotList(2)) {
        list->SetAdapter(new SlotTypeAdapter(records(kSlot3Choices), 2));
        // Starts the seat as Optional (position 1). The position comes from the status, so it
        // follows the mapping rather than a fixed number.
        Choose(list, TranslateSlotStatusToSelection(2, MultiplayerLobbyV2::SLOT_OPTIONAL));
    }
}

void CreateSessionDialog::FIllSlot4Choices()
{
    if (UIDropdown* list = GetSlotList(3)) {
        list->SetAdapter(new SlotTypeAdapter(records(kSlot4Choices), 3));
        Choose(list, TranslateSlotStatusToSelection(3, MultiplayerLobbyV2::SLOT_OPTIONAL));
    }
}

// Does nothing here. onSlotChosen calls it when a seat is set to AI, which TranslateSlotSelection
// reports only while _aiAllowed is true.
void CreateSessionDialog::ResolveAISlotSelection(int) {}

int CreateSessionDialog::GetAIPlayerUserID(int)
{
    // The id SaveSettings reserves an AI seat with; together with the empty name below it
    // identifies no particular player.
    return -1;
}

Kiln::String CreateSessionDialog::GetAIPlayerName(int)
{
    return Kiln::String();
}

// ---- Look and layout ----

void CreateSessionDialog::InitUI()
{
    // The synchro list comes before the speed list, which reads its choice. The seat lists need
    // their adapters before a starting choice can be set.
    FillSynchroChoices();
    FillSpeedChoices();
    FillSlot1Choices();
    FIllSlot2Choices();
    FillSlot3Choices();
    FIllSlot4Choices();
    content->SetBgType(BG_COLOR);
    content->SetBgColor(170, 57, 57, 255);
    closeButton->SetText("X");
    SetFlatButtonLook(closeButton.Get(), kDarkRed, 10);
    nameBox->SetBgType(BG_COLOR);
    nameBox->SetBgColor(212, 106, 106, 255);
    nameBox->SetPadding(15, 15, 15, 15);
    nameBox->SetTextfit(UITextArea::TEXTFIT_SHRINK_TEXT);
    nameBox->SetTextColor(0, 0, 0, 255);
    if (nameBox->GetLabel())
        nameBox->GetLabel()->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    nameBox->SetClearButton("X", kDarkRed.r, kDarkRed.g, kDarkRed.b, kDarkRed.a);
    nameBox->SetMaxLength(kNameMaxLength);
    // Gives the game a first name without typing: the login "abc" becomes "abc's game", and
    // without an account it is "Offline Player's game".
    const Kiln::String owner = onlineAccount ? onlineAccount->login : Kiln::String("Offline Player");
    nameBox->SetText((std::string(owner.c_str()) + "'s game").c_str());
    nameBox->UpdateLabel(nameBox->GetPadding());
    std::vector<UIDropdown*> lists{synchroList.Get(), speedList.Get()};
    for (const Ptr<UIDropdown>& list : slotLists)
        lists.push_back(list.Get());
    for (UIDropdown* list : lists) {
        list->SetBgType(BG_COLOR);
        list->SetBgColor(kDarkRed.r, kDarkRed.g, kDarkRed.b, kDarkRed.a);
    }
    submitButton->SetText("Create Game");
    SetFlatButtonLook(submitButton.Get(), kDarkRed, 15);
}

void CreateSessionDialog::SetSize(float w, float h)
{
    // The base class goes first, then the widgets from top to bottom. Each row takes its place
    // from the one set before it, so the order matters: the speed list reads the synchro list's
    // position, and the seat labels read the submit button's.
    UIDialog::SetSize(w, h);
    closeButton->SetPosition(w - 120, 20);
    closeButton->SetSize(100, 100);
    nameBox->SetPosition(w / 2 - 400, 20);
    nameBox->SetSize(800, 100);
    submitButton->SetPosition(w - 420, h - 120);
    submitButton->SetSize(400, 100);
    synchroList->SetPosition(w / 2 - 400, nameBox->GetY() + nameBox->GetHeight() + 20);
    synchroList->SetSize(800, 100);
    speedList->SetPosition(w / 2 - 400, synchroList->GetY() + synchroList->GetHeight() + 20);
    speedList->SetSize(800, 100);
    if (slotCount > 0) {
        // The seats share the middle two thirds of the width, with gaps of 20 between them and at
        // both ends. With w = 1500 and 4 seats, u is 999, v is 979 / 4 - 20 = 224.75 and x starts
        // at 270.5; the last seat ends at 1229.5, 20 short of the strip's right edge at 1249.5.
        // The check for slotCount above also avoids a division by zero.
        const float u = 0.666f * w;
        const float v = (u - 20) / float(slotCount) - 20;
        float x = (w - u) / 2 + 20;
        for (int i = 0; i < slotCount; ++i, x += v + 20) {
            UITextArea* label = slotLabels[size_t(i)].Get();
            label->SetPosition(x, submitButton->GetY() - 100);
            label->SetSize(v, 80);
            label->SetTextfit(UITextArea::TEXTFIT_SHRINK_TEXT);
            label->UpdateLabel(label->GetPadding());
            // The list is a square of side v standing directly on its label, so fewer seats make
            // it taller as well as wider.
            slotLists[size_t(i)]->SetPosition(x, label->GetY() - v);
            slotLists[size_t(i)]->SetSize(v, v);
        }
    }
    listContainer->SetSize(w, h);
}

void CreateSessionDialog::OnParentChange()
{
    UIDialog::OnParentChange();
    // The container follows the size of the content, which may differ after the dialog gets a new
    // parent.
    listContainer->SetSize(content->GetWidth(), content->GetHeight());
}

// ---- Events ----

int CreateSessionDialog::slotOfList(const Kiln::GestureAccepter* source) const
{
    // Gives -1 when the source is not a seat list, which ProcessGesture uses to tell seat lists
    // from the synchro and speed lists.
    for (size_t i = 0; i < slotLists.size(); ++i)
        if (isFace(slotLists[i].Get(), source))
            return int(i);
    return -1;
}

bool CreateSessionDialog::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    if (!event)
        return false;
    const char* cls = event->GetTEVClassName();
    if (cls == UIInputChangeEvent::CLASS_NAME && isFace(nameBox.Get(), source)) {
        // A game needs a name, so submit is available only while the box holds text.
        if (nameBox->GetText().isEmpty())
            submitButton->Disable();
        else
            submitButton->Enable();
        return true;
    }
    if (cls == UIWindowCloseEvent::CLASS_NAME && isFace(reservationDialog.Get(), source)) {
        // Closing without submitting takes back the Reserved choice that opened the dialog. After
        // a submit, applyReservation has already settled the seat and nothing must be reverted.
        if (!reservationDialog->IsSubmitted())
            RevertRememberedSlotSelection();
        return true;
    }
    if (cls == UIDialogSubmitEvent::CLASS_NAME) {
        // applyReservation reads both the account and the reservation dialog without checking
        // them, so this test has to come first.
        if (onlineAccount && isFace(reservationDialog.Get(), source))
            applyReservation();
        return true;
    }
    if (IsPushOf(submitButton.Get(), source, event)) {
        submitButton->Disable();
        // Each press starts with a fresh session; otherwise SaveSettings would add its
        // reservations to those of an earlier attempt. The session is filled before the base class
        // gets the event.
        newSession = new MultiplayerSession;
        SaveSettings();
        return UIDialog::ProcessGesture(source, event);
    }
    if (cls == UIOnSelectEvent::CLASS_NAME) {
        if (lobbyScene)
            lobbyScene->OnOverlayHide();
        if (isFace(synchroList.Get(), source)) {
            FillSpeedChoices();
            return true;
        }
        if (isFace(speedList.Get(), source))
            return true;
        const int slot = slotOfList(source);
        if (slot >= 0) {
            onSlotChosen(slot);
            return true;
        }
        return UIDialog::ProcessGesture(source, event);
    }
    if (cls == UIOpenEvent::CLASS_NAME) {
        const int slot = slotOfList(source);
        if (slot >= 0) {
            // The open event comes before the player picks a row, so this is the choice to return
            // to. The reservation dialog is not told which seat it serves; applyReservation and
            // the revert take it from here.
            rememberedSlot = slot;
            rememberedChoice = GetChoice(GetSlotList(slot));
        } else if (lobbyScene) {
            lobbyScene->OnOverlayDisplayed();
        }
        return true;
    }
    return UIDialog::ProcessGesture(source, event);
}

void CreateSessionDialog::onSlotChosen(int slot)
{
    // Works from the list's new position. Choosing Reserved asks for a login, while Required,
    // Optional or Closed drops a login reserved for the seat. The first seat is spared because its
    // label shows the player's own name.
    switch (TranslateSlotSelection(slot)) {
    case MultiplayerLobbyV2::SLOT_AI:
        ResolveAISlotSelection(slot);
        break;
    case MultiplayerLobbyV2::SLOT_RESERVED:
        openReservationDialog();
        break;
    default:
        if (slot != 0)
            clearSlotReservation(slot);
        break;
    }
}

void CreateSessionDialog::clearSlotReservation(int slot)
{
    UITextArea* label = GetSlotLabel(slot);
    if (!label)
        return;
    // The login is the key in reservations, so it has to be erased there before the seat forgets
    // it. The label check above also keeps the seat within slotLogins.
    reservations.erase(slotLogins[size_t(slot)]);
    slotLogins[size_t(slot)] = Kiln::String();
    label->SetText("");
}

Ptr<ReservationDialog> CreateSessionDialog::CreateReservationDialog()
{
    return new ReservationDialog(lobbyData ? lobbyData->GetOnlineUserID() : -1);
}

void CreateSessionDialog::openReservationDialog()
{
    // At most one reservation dialog is kept: an earlier one leaves the tree before its reference
    // is replaced.
    if (reservationDialog)
        reservationDialog->RemoveFromParent();
    reservationDialog = CreateReservationDialog();
    if (!reservationDialog)
        return;
    reservationDialog->InitUI();
    reservationDialog->SetBackdrop(0, 0, 0, 120, true);
    reservationDialog->SetSize(content->GetWidth() / 3, 400);
    // Both events are needed: submit applies the login, and close reverts the seat if nothing was
    // submitted.
    reservationDialog->RegisterListener(UIDialogSubmitEvent::CLASS_NAME, this);
    reservationDialog->RegisterListener(UIWindowCloseEvent::CLASS_NAME, this);
    Add(Ptr<Component>(reservationDialog.Get()));
    reservationDialog->OpenWindow(false);
}

void CreateSessionDialog::applyReservation()
{
    const int slot = rememberedSlot;
    UITextArea* label = GetSlotLabel(slot);
    UIDropdown* list = GetSlotList(slot);
    UserFindAutocomplete* box = reservationDialog->GetUserBox();
    if (!label || !list || !box)
        return;
    const Kiln::String login = box->GetText();
    const int userId = box->GetSelectedUserId();
    const int reservedChoice = TranslateSlotStatusToSelection(slot, MultiplayerLobbyV2::SLOT_RESERVED);
    // A login can hold one seat only. This is checked before the seat's old login is erased below.
    const bool known = reservations.count(login) > 0;
    const Kiln::String shown = slotLogins[size_t(slot)];
    // A new login replaces the seat's old one. If the seat shows A and the player enters B, A
    // leaves reservations here and B is added below; without this step A would still be reserved
    // in the session with no seat showing it.
    if (login != shown && !shown.isEmpty() && !known) {
        reservations.erase(shown);
        slotLogins[size_t(slot)] = Kiln::String();
        label->SetText("");
    }
    // An empty login names nobody; it is refused like the player's own.
    if (!known && !login.isEmpty() && login != onlineAccount->login) {
        reservations[login] = userId;
        slotLogins[size_t(slot)] = login;
        // The label reads markup: a login is shown as typed, never as markup.
        label->SetText(Kiln::String::escapeHTML(login.c_str()).c_str());
        Choose(list, reservedChoice);
    } else if (reservedChoice != rememberedChoice) {
        label->SetText("");
        slotLogins[size_t(slot)] = Kiln::String();
        Choose(list, rememberedChoice);
    }
    list->UpdateUIState();
}

void CreateSessionDialog::RevertRememberedSlotSelection()
{
    Choose(GetSlotList(rememberedSlot), rememberedChoice);
}

bool CreateSessionDialog::ProcessBackButton()
{
    // Back closes one thing at a time, the reservation dialog before an open list. False means
    // that nothing here was open and the press was not used.
    if (reservationDialog && reservationDialog->IsShown()) {
        reservationDialog->RemoveFromParent();
        reservationDialog = nullptr;
        return true;
    }
    std::vector<UIDropdown*> lists{speedList.Get(), synchroList.Get()};
    for (const Ptr<UIDropdown>& list : slotLists)
        lists.push_back(list.Get());
    for (UIDropdown* list : lists)
        if (list && list->IsOpen()) {
            list->Close();
            return true;
        }
    return false;
}

// ---- The session ----

void CreateSessionDialog::SaveSettings()
{
    // Covers a call that does not come from the submit button.
    if (!newSession)
        newSession = new MultiplayerSession;
    newSession->SetName(nameBox->GetText());
    Ptr<Kiln::ConfigMapping> settings = new Kiln::ConfigMapping;
    const bool live = GetChoice(synchroList.Get()) == 0;
    const int shownSpeeds = live ? int(std::size(kLiveSpeedChoices)) : int(std::size(kAsyncSpeedChoices));
    // Keeps the saved speed within the table in use: 0 to 3 for live games, 0 to 5 for
    // asynchronous ones.
    settings->Set("speed", std::clamp(speedList ? GetChoice(speedList.Get()) : 0, 0, shownSpeeds - 1));
    settings->Set("is_live", live);
    newSession->isLive = live;
    int numbered = 0;
    int required = 0;
    for (int i = 0; i < slotCount; ++i) {
        const SlotStatus status = TranslateSlotSelection(i);
        // Closed seats are left out and the rest are numbered without gaps. With Required,
        // Required, Closed and Optional, the fourth seat is saved as "user_3" and "maxPlayers" is
        // 3.
        if (status == MultiplayerLobbyV2::SLOT_CLOSED)
            continue;
        ++numbered;
        settings->Set(("user_" + std::to_string(numbered)).c_str(), TranslateSlotStatusToName(status));
        if (status == MultiplayerLobbyV2::SLOT_AI) {
            newSession->AddReservation(GetAIPlayerUserID(i), GetAIPlayerName(i), -1);
            ++required;
        } else if (status == MultiplayerLobbyV2::SLOT_REQUIRED) {
            ++required;
        } else if (status == MultiplayerLobbyV2::SLOT_RESERVED && i < 2) {
            // Only the first two seats' reservations must be filled before the start.
            ++required;
        }
    }
    // Never below 2. Required, Required, Reserved and Optional count 2, because a reservation on
    // the third seat does not count; Required, Reserved, Required and Closed count 3.
    settings->Set("required_players", required >= 3 ? required : 2);
    settings->Set("maxPlayers", numbered);
    newSession->SetSettings(settings);
    newSession->maxPlayers = numbered;
    // The players' reservations are added from the map, once per login and not tied to a seat
    // number; those for AI seats were added in the loop above.
    for (const auto& [login, userId] : reservations)
        newSession->AddReservation(userId, login, -1);
}

}  // namespace TEV
