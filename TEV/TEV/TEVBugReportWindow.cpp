#include "TEV/TEVBugReportWindow.h"

#include "TEV/TEVComponentsLoader.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUITextButton.h"

#include "IwDebug.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(BugReportWindow, "BugReportWindow");

BugReportWindow::BugReportWindow(ComponentsLoader* layoutLoader, StringManager* table, const Kiln::String& layout)
    : loader(layoutLoader), strings(table)
{
    if (!loader)
        return;
    loader->SetRootComponent(GetContent());
    loader->SetStringManager(strings);
    if (!loader->Load(layout))
        S3E_TRACE("TEV", "Bug report: the layout \"%s\" did not load; the form is empty", layout.c_str());
    if (auto* close = dynamic_cast<UITextButton*>(Find("closeButton"))) {
        if (closeButton)
            closeButton->RemoveFromParent();
        closeButton = close;
        closeButton->RegisterListener(UIButtonEvent::CLASS_NAME, this);
    }
    okButton = dynamic_cast<UITextButton*>(Find("okBtn"));
    if (okButton)
        okButton->RegisterListener(UIButtonEvent::CLASS_NAME, this);
    for (const char* hidden : {"loading", "infoDialog"})
        if (Component* part = Find(hidden))
            part->SetVisible(false);
}

BugReportWindow::~BugReportWindow() = default;

Component* BugReportWindow::Find(const char* name) const
{
    return loader ? loader->GetComponent(Kiln::String(name)) : nullptr;
}

void BugReportWindow::SetSize(float width, float height)
{
    UIWindow::SetSize(width, height);
    if (loader && loader->IsConfigLoaded())
        loader->Resize(false);
}

bool BugReportWindow::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    if (IsPushOf(okButton.Get(), source, event)) {
        CloseWindow(true);
        return true;
    }
    return UIWindow::ProcessGesture(source, event);
}

}  // namespace TEV
