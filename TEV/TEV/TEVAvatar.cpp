#include "TEV/TEVAvatar.h"

#include "TEV/TEVBMLabel.h"

#include "Kiln/Network/KilnOnlineAccount.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(Avatar, "Avatar");

namespace {

const CIwColour kStripAmber{128, 82, 21, 255};
const CIwColour kStripGreen{17, 102, 17, 255};
const CIwColour kStripRed{128, 21, 21, 255};

}  // namespace

CIwColour Avatar::GetStripColor(OnlineState state)
{
    switch (state) {
    case ONLINE_STATE_SAME_SESSION:
    case ONLINE_STATE_ELSEWHERE:
        return kStripAmber;
    case ONLINE_STATE_IN_LOBBY:
        return kStripGreen;
    default:
        return kStripRed;
    }
}

Avatar::OnlineState Avatar::MapAccountState(Kiln::KilnOnlineState::OnlineState account, bool sameSession)
{
    switch (account) {
    case Kiln::KilnOnlineState::IN_LOBBY:
        return ONLINE_STATE_IN_LOBBY;
    case Kiln::KilnOnlineState::IN_SESSION:
        return sameSession ? ONLINE_STATE_SAME_SESSION : ONLINE_STATE_ELSEWHERE;
    case Kiln::KilnOnlineState::IN_GAME:
        return ONLINE_STATE_ELSEWHERE;
    default:
        return ONLINE_STATE_OFFLINE;
    }
}

Avatar::Avatar()
{
    // Logins are the players' own texts: shown as typed, never read as markup.
    SetHtml(false);
}

Avatar::~Avatar() = default;

void Avatar::SetSize(float width, float height)
{
    UITextArea::SetSize(width, height);
    if (showName)
        layOutName();
}

void Avatar::SetOnlineState(OnlineState state)
{
    onlineState = state;
    if (!showName)
        return;
    layOutName();
    label->SetBgType(BG_COLOR);
    label->SetBgColor(GetStripColor(state));
    // The strips are dark: the name in black would not stand out.
    SetTextColor(TextColourOn(GetStripColor(state)));
}

void Avatar::SetOnlineState(Kiln::KilnOnlineState::OnlineState account, bool sameSession)
{
    SetOnlineState(MapAccountState(account, sameSession));
}

void Avatar::LoadFromOnlineAccount(Kiln::OnlineAccount* account, const Kiln::SessionId& sessionId)
{
    if (!account)
        return;
    if (showName) {
        layOutName();
        SetText(account->login.c_str());
        label->SetVisible(true);
    }
    SetAvatarFile(account->avatar);
    SetOnlineState(account->onlineState, account->sessionId == sessionId);
}

void Avatar::ClearAvatar()
{
    if (!showName)
        return;
    layOutName();
    label->SetVisible(false);
}

void Avatar::SetLoginName(const Kiln::String& login)
{
    if (!showName)
        return;
    SetText(login.c_str());
    // A name set after ClearAvatar (a seat kept for a login) is shown.
    label->SetVisible(true);
}

bool Avatar::CheckDefaultName()
{
    if (showName)
        layOutName();
    return showName;
}

void Avatar::layOutName()
{
    SetTextfit(TEXTFIT_SHRINK_TEXT);
    UpdateLabel(padding);
    // Below 100 units high the padding goes negative and the strip overhangs both edges.
    const float margin = (GetHeight() - kNameStripHeight) / 2;
    SetPadding(margin, 0, margin, 0);
}

}  // namespace TEV
