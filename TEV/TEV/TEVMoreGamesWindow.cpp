#include "TEV/TEVMoreGamesWindow.h"

#include "TEV/TEVUITextButton.h"

#include "Kiln/KilnConfig.h"

#include "IwDebug.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(MoreGamesWindow, "MoreGamesWindow");

namespace {
constexpr float kMoreGamesCloseReach = 50.0f;
}

MoreGamesWindow::MoreGamesWindow(const MoreGamesSetting& s) : setting(s)
{
    content->SetBg(setting.windowBg);
}

MoreGamesWindow::~MoreGamesWindow() = default;

void MoreGamesWindow::SetSize(float width, float height)
{
    if (closeButton) {
        closeButton->SetSize(setting.closeWidth, setting.closeHeight);
        closeButton->SetPosition(width - setting.closeWidth - setting.closeRight, setting.closeTop);
    }
    UIWindow::SetSize(width, height);
}

void MoreGamesWindow::Set(Kiln::Config* sections)
{
    if (closeButton) {
        closeButton->SetText("");
        closeButton->SetBg(setting.closeBg);
        closeButton->hitMargin =
            Margin{kMoreGamesCloseReach, kMoreGamesCloseReach, kMoreGamesCloseReach, kMoreGamesCloseReach};
        closeButton->Enable();
        if (Component* parent = closeButton->GetParent())
            parent->MoveChildToIndex(closeButton.Get(), int(parent->GetChildren().size()) - 1);
    }
    const Kiln::ConfigSequence* list = sections ? sections->AsSequence() : nullptr;
    if (!list)
        return;
    // The list's sections and items are not drawn yet.
    S3E_TRACE("TEV", "MoreGamesWindow: %d sections not shown", int(list->GetNodes().size()));
}

void MoreGamesWindow::OpenWindow(bool animate)
{
    if (setting.onOpen)
        setting.onOpen(animate);
    UIWindow::OpenWindow(animate);
}

void MoreGamesWindow::CloseWindow(bool animate)
{
    if (setting.onClose)
        setting.onClose(animate);
    UIWindow::CloseWindow(animate);
}

}  // namespace TEV
