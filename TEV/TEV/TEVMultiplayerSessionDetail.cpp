/*
 * Builds all of the panel's controls once, in the constructor, and afterwards changes only text
 * and visibility. Two independent calls fill it: one takes the session and writes its name, the
 * other takes a type and picks the buttons. Neither calls the other, so an owner that wants a
 * complete panel makes both, in either order. Until a known type arrives no action button is
 * visible.
 */
#include "TEV/TEVMultiplayerSessionDetail.h"

#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/KilnString.h"
#include "Kiln/KilnTextBase.h"
#include "Kiln/KilnTextSimple.h"

namespace TEV {

namespace {

constexpr const char* kPanelButtonImage = "common/button.png";
constexpr const char* kPanelCloseImage = "common/close_win.png";
constexpr int kPanelTitleFontSize = 60;
constexpr int kPanelButtonFontSize = 50;

const char* panelFont()
{
    const UIManager* manager = UIManager::Get();
    return manager ? manager->GetDefaultFont() : nullptr;
}

// A hidden image button with its caption centred on it.
void addPanelButton(MultiplayerSessionDetail& panel, Ptr<Area>& area, Ptr<BMLabel>& label, const char* caption, float x,
                    float y)
{
    // The caller's members are filled through the references, so the panel keeps a handle to each
    // button and caption beside the component tree's own.
    area = new Area(kPanelButtonImage, Area::BG_IMAGE);
    area->SetPosition(x, y);
    area->SetSize(300, 150);
    area->SetVisible(false);
    area->AcceptTap(false);
    panel.Add(Ptr<Component>(area.Get()));
    label = new BMLabel(panelFont(), 0, 0, 300, 150, caption, false);
    label->SetFontSize2Scale(kPanelButtonFontSize);
    label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    label->SetTextAutoresizing(true);
    area->Add(Ptr<Component>(label.Get()));
}

}  // namespace

MultiplayerSessionDetail::MultiplayerSessionDetail()
{
    SetSize(kWidth, kHeight);
    titleLabel = new BMLabel(panelFont(), "No Name", false);
    titleLabel->SetPosition(50, 50);
    titleLabel->SetSize(300, 85);
    titleLabel->SetFontSize2Scale(kPanelTitleFontSize);
    Add(Ptr<Component>(titleLabel.Get()));
    // Six buttons share two places: "join", "leave", "start" and "load" sit at x 450, "cancel" and
    // "drop" at x 50. This works only because SetSessionType never shows two of the same place
    // together; a new type must keep to that.
    addPanelButton(*this, joinArea, joinLabel, "join", 450, 300);
    addPanelButton(*this, leaveArea, leaveLabel, "leave", 450, 300);
    addPanelButton(*this, startArea, startLabel, "start", 450, 300);
    addPanelButton(*this, cancelArea, cancelLabel, "cancel", 50, 300);
    addPanelButton(*this, loadArea, loadLabel, "load", 450, 300);
    addPanelButton(*this, dropArea, dropLabel, "drop", 50, 300);
    closeArea = new Area(kPanelCloseImage, Area::BG_IMAGE);
    closeArea->SetPosition(720, 0);
    closeArea->SetSize(52, 52);
    closeArea->AcceptTap(false);
    // The picture spans x 720 to 772 and ends at y 52. With 70 added, the touch range runs from x
    // 650 and down to y 122, still above the buttons at y 300.
    closeArea->hitMargin = Margin{kCloseTouchMargin, kCloseTouchMargin, kCloseTouchMargin, kCloseTouchMargin};
    Add(Ptr<Component>(closeArea.Get()));
}

MultiplayerSessionDetail::~MultiplayerSessionDetail() = default;

void MultiplayerSessionDetail::LoadFromMultiplayerSession(Ptr<MultiplayerSession> shown)
{
    if (!shown)
        return;
    // Null has returned by now, leaving the former session on the panel. The id and owner are
    // copies taken at this moment, so a later change in the session needs another load.
    session = shown;
    sessionId = shown->GetSessionId();
    ownerId = shown->ownerId;
    // A player typed the name: markup in it shows as typed.
    titleLabel->SetText(Kiln::String::escapeHTML(shown->GetName().c_str()), Kiln::TEXT_MODE_MARKUP);
    // A long name gets a smaller font rather than running past the buttons' column.
    if (titleLabel->GetTextObject() && titleLabel->GetTextObject()->GetTextWidth() > titleLabel->GetWidth())
        titleLabel->ResizeTextToFitBMLabel();
}

void MultiplayerSessionDetail::SetSessionType(int type)
{
    // The type is stored before the range check: after TYPE_JOINED, a call with 9 leaves
    // sessionType at 9 and "leave" still visible. TYPE_NONE and TYPE_NOT_JOINABLE pass the check
    // but match no button, so they hide all six.
    sessionType = type;
    if (type < TYPE_NONE || type > TYPE_RUNNING)
        return;
    startArea->SetVisible(type == TYPE_OWN_OPEN);
    cancelArea->SetVisible(type == TYPE_OWN_OPEN || type == TYPE_OWN_WAITING);
    joinArea->SetVisible(type == TYPE_JOINABLE);
    leaveArea->SetVisible(type == TYPE_JOINED);
    loadArea->SetVisible(type == TYPE_RUNNING);
    dropArea->SetVisible(type == TYPE_RUNNING);
}

}  // namespace TEV
