/*
 * Builds three text notices for the lobby: a full-width band centred in its area, a window that
 * closes on a tap, and a scene with a centred connecting label. The first two create their text
 * area in the constructor and place it in SetSize, so the text follows each resize. The scene
 * builds its label in loadResources, from the root's size at that moment. All three take their
 * font from one helper.
 */
#include "TEV/TEVLobbyNotices.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/KilnTextBase.h"

namespace TEV {

namespace lobby_notices {

// Returns null while there is no UI manager, so callers must cope with a missing font name.
const char* defaultFont()
{
    const UIManager* manager = UIManager::Get();
    return manager ? manager->GetDefaultFont() : nullptr;
}

}  // namespace lobby_notices

KILN_DEFINE_CLASS_NAME(LobbyConnectingSceneV2, "LobbyConnectingSceneV2");

// ---- LobbyConnectionOverlay ----

LobbyConnectionOverlay::LobbyConnectionOverlay(const char* text) : Area(0, 0, 0, 150)
{
    textArea = new UITextArea(text, UITextArea::TEXTFIT_SHRINK_TEXT, lobby_notices::defaultFont());
    textArea->SetTextColor(255, 255, 255, 255);
    // The dimmed screen still shows its texts: the notice reads on a band of its own, not
    // over a chat line.
    textArea->SetBgType(BG_COLOR);
    textArea->SetBgColor(12, 16, 28, 255);
    Add(Ptr<Component>(textArea.Get()));
}

LobbyConnectionOverlay::~LobbyConnectionOverlay() = default;

// Half the spare height goes above the band; a height below kBandHeight makes y negative, and the
// band overhangs equally at top and bottom.
void LobbyConnectionOverlay::SetSize(float width, float height)
{
    Area::SetSize(width, height);
    textArea->SetSize(width, kBandHeight);
    textArea->SetPosition(0, (height - kBandHeight) / 2);
}

// ---- TextNotif ----

TextNotif::TextNotif(const char* text) : UIWindow(0, 0, 200, 255)
{
    CloseOnInsideGesture(true);
    closeOnTap = true;
    if (closeButton)
        closeButton->SetVisible(false);
    textArea = new UITextArea(text, UITextArea::TEXTFIT_NONE, lobby_notices::defaultFont());
    textArea->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    // Light on the window's deep blue.
    textArea->SetTextColor(255, 255, 255, 255);
    Add(Ptr<Component>(textArea.Get()));
}

TextNotif::~TextNotif() = default;

void TextNotif::SetSize(float width, float height)
{
    UIWindow::SetSize(width, height);
    textArea->SetPosition(kMargin, kMargin);
    // The margin counts twice because it is kept on both sides: a width of 200 leaves 200 - 2 *
    // kMargin for text.
    textArea->SetSize(width - 2 * kMargin, height - 2 * kMargin);
}

// ---- LobbyConnectingSceneV2 ----

LobbyConnectingSceneV2::LobbyConnectingSceneV2() = default;

LobbyConnectingSceneV2::~LobbyConnectingSceneV2() = default;

void LobbyConnectingSceneV2::loadResources()
{
    Scene::loadResources();
    // Without a root the scene stays without a label, and connectingLabel is not assigned here.
    Component* root = GetRoot();
    if (!root)
        return;
    root->AcceptDrag(true);
    root->AcceptSwipe(true);
    root->AcceptTap(true);
    const char* font = lobby_notices::defaultFont();
    // A null font selects the BMLabel constructor that takes no font name.
    connectingLabel = font ? new BMLabel(font, 0, 0, root->GetWidth(), root->GetHeight(), "connecting to server", false)
                           : new BMLabel(0, 0, root->GetWidth(), root->GetHeight(), "connecting to server", false);
    connectingLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    connectingLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    root->Add(Ptr<Component>(connectingLabel.Get()));
}

}  // namespace TEV
