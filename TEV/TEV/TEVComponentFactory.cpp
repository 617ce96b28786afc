#include "TEV/TEVComponentFactory.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVComponent.h"
#include "TEV/TEVLayoutHBox.h"
#include "TEV/TEVLayoutVBox.h"
#include "TEV/TEVUIScrollArea.h"

namespace TEV {

ComponentFactory::ComponentFactory()
{
    RegisterComponent("TEVComponent", []() -> Component* { return new Component; });
    RegisterComponent("TEVLayoutHBox", []() -> Component* { return new LayoutHBox; });
    RegisterComponent("TEVLayoutVBox", []() -> Component* { return new LayoutVBox; });
    RegisterComponent("TEVArea", []() -> Component* { return new Area(Area::BG_NONE); });
    RegisterComponent("TEVUIScrollArea", []() -> Component* { return new UIScrollArea; });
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
