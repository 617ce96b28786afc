#include "TEV/TEVComponentUpdaterFactory.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVAreaSetter.h"
#include "TEV/TEVBasicComponentSetter.h"
#include "TEV/TEVComponent.h"
#include "TEV/TEVLayoutBox.h"
#include "TEV/TEVLayoutBoxSetter.h"
#include "TEV/TEVLayoutVBox.h"
#include "TEV/TEVUIScrollArea.h"
#include "TEV/TEVUIScrollAreaSetter.h"
#include "TEV/TEVUICheckBox.h"
#include "TEV/TEVUICheckBoxSetter.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUITextButtonSetter.h"
#include "TEV/TEVUIDropdown.h"
#include "TEV/TEVUIDropdownSetter.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUIInputBoxSetter.h"
#include "TEV/TEVWebView.h"
#include "TEV/TEVWebViewArea.h"
#include "TEV/TEVWebViewAreaSetter.h"
#include "TEV/TEVWebViewSetter.h"

namespace TEV {

ComponentUpdaterFactory::ComponentUpdaterFactory()
{
    RegisterSetter("TEVComponent", []() -> BasicComponentSetter* { return new BasicComponentSetter; });
    RegisterSetter("TEVLayoutHBox", []() -> BasicComponentSetter* { return new LayoutBoxSetter; });
    RegisterSetter("TEVLayoutVBox", []() -> BasicComponentSetter* { return new LayoutBoxSetter; });
    RegisterSetter("TEVArea", []() -> BasicComponentSetter* { return new AreaSetter; });
    RegisterSetter("TEVUIScrollArea", []() -> BasicComponentSetter* { return new UIScrollAreaSetter; });
    RegisterSetter("TEVUITextArea", []() -> BasicComponentSetter* { return new UITextAreaSetter; });
    RegisterSetter("TEVUITextButton", []() -> BasicComponentSetter* { return new UITextButtonSetter; });
    RegisterSetter("TEVUICheckBox", []() -> BasicComponentSetter* { return new UICheckBoxSetter; });
    RegisterSetter("TEVUIInputBox", []() -> BasicComponentSetter* { return new UIInputBoxSetter; });
    RegisterSetter("TEVUIDropdown", []() -> BasicComponentSetter* { return new UIDropdownSetter; });
    RegisterSetter("TEVWebView", []() -> BasicComponentSetter* { return new WebViewSetter; });
    RegisterSetter("TEVWebViewArea", []() -> BasicComponentSetter* { return new WebViewAreaSetter; });
}

ComponentUpdaterFactory::~ComponentUpdaterFactory() = default;

Kiln::String ComponentUpdaterFactory::GetIDFromComponent(Component* component)
{
    if (!component)
        return Kiln::String();
    // By the identity of the most derived class name.
    const char* const name = component->GetTEVClassName();
    if (name == Component::CLASS_NAME)
        return "TEVComponent";
    if (name == LayoutBox::CLASS_NAME)
        // Both directions answer with the box's class name: the written class must still
        // come back the same.
        return dynamic_cast<LayoutVBox*>(component) ? "TEVLayoutVBox" : "TEVLayoutHBox";
    if (name == Area::CLASS_NAME)
        // The web view area keeps the area's class name.
        return dynamic_cast<WebViewArea*>(component) ? "TEVWebViewArea" : "TEVArea";
    if (name == UIScrollArea::CLASS_NAME)
        return "TEVUIScrollArea";
    if (name == UITextArea::CLASS_NAME)
        return "TEVUITextArea";
    if (name == UITextButton::CLASS_NAME)
        return "TEVUITextButton";
    if (name == UICheckBox::CLASS_NAME)
        return "TEVUICheckBox";
    if (name == UIInputBox::CLASS_NAME)
        return "TEVUIInputBox";
    if (name == UIDropdown::CLASS_NAME)
        return "TEVUIDropdown";
    if (name == WebView::CLASS_NAME)
        return "TEVWebView";
    return Kiln::String();
}

void ComponentUpdaterFactory::RegisterSetter(const Kiln::String& className, Creator creator)
{
    if (creator)
        creators.emplace(className, creator);
}

Ptr<BasicComponentSetter> ComponentUpdaterFactory::CreateSetter(const Kiln::String& className) const
{
    const auto it = creators.find(className);
    return it == creators.end() ? Ptr<BasicComponentSetter>() : Ptr<BasicComponentSetter>(it->second());
}

Ptr<BasicComponentSetter> ComponentUpdaterFactory::CreateSetter(Component* component)
{
    return CreateSetter(GetIDFromComponent(component));
}

std::vector<Kiln::String> ComponentUpdaterFactory::GetAvailableClassNames() const
{
    std::vector<Kiln::String> names;
    for (const auto& entry : creators)
        names.push_back(entry.first);
    return names;
}

}  // namespace TEV
