#include "TEV/TEVComponentFactory.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVComponent.h"
#include "TEV/TEVLayoutHBox.h"
#include "TEV/TEVLayoutVBox.h"
#include "TEV/TEVUIScrollArea.h"
#include "TEV/TEVUICheckBox.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUIDropdown.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVWebView.h"
#include "TEV/TEVWebViewArea.h"

namespace TEV {

ComponentFactory::ComponentFactory()
{
    RegisterComponent("TEVComponent", []() -> Component* { return new Component; });
    RegisterComponent("TEVLayoutHBox", []() -> Component* { return new LayoutHBox; });
    RegisterComponent("TEVLayoutVBox", []() -> Component* { return new LayoutVBox; });
    RegisterComponent("TEVArea", []() -> Component* { return new Area(Area::BG_NONE); });
    RegisterComponent("TEVUIScrollArea", []() -> Component* { return new UIScrollArea; });
    RegisterComponent("TEVUITextArea", []() -> Component* { return new UITextArea; });
    RegisterComponent("TEVUITextButton", []() -> Component* { return new UITextButton; });
    RegisterComponent("TEVUICheckBox", []() -> Component* { return new UICheckBox; });
    RegisterComponent("TEVUIInputBox", []() -> Component* { return new UIInputBox; });
    RegisterComponent("TEVUIDropdown", []() -> Component* { return new UIDropdown(UIDropdown::DROPLIST_VALIGN_TOP); });
    RegisterComponent("TEVWebView", []() -> Component* { return new WebView; });
    RegisterComponent("TEVWebViewArea", []() -> Component* { return new WebViewArea; });
}

ComponentFactory::~ComponentFactory() = default;

void ComponentFactory::RegisterComponent(const Kiln::String& className, Creator creator)
{
    if (creator)
        creators.emplace(className, creator);
}

Ptr<Component> ComponentFactory::CreateComponent(const Kiln::String& className) const
{
    const auto it = creators.find(className);
    return it == creators.end() ? Ptr<Component>() : Ptr<Component>(it->second());
}

std::vector<Kiln::String> ComponentFactory::GetAvailableClassNames() const
{
    std::vector<Kiln::String> names;
    for (const auto& entry : creators)
        names.push_back(entry.first);
    return names;
}

}  // namespace TEV
