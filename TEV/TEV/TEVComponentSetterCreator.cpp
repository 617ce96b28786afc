#include "TEV/TEVComponentSetterCreator.h"

#include "TEV/TEVBasicComponentSetter.h"
#include "TEV/TEVComponent.h"
#include "TEV/TEVComponentUpdaterFactory.h"

namespace TEV {

ComponentSetterCreator::ComponentSetterCreator() = default;

ComponentSetterCreator::~ComponentSetterCreator() = default;

void ComponentSetterCreator::CreateFactory()
{
    factory = new ComponentUpdaterFactory;
}

ComponentUpdaterFactory& ComponentSetterCreator::registry()
{
    if (!factory)
        CreateFactory();
    return *factory;
}

Ptr<BasicComponentSetter> ComponentSetterCreator::CreateSetter(Component* component,
                                                               const ComponentsLoader::SettingsNode& node,
                                                               ComponentsLoader* loader)
{
    Ptr<BasicComponentSetter> setter = registry().CreateSetter(node.GetClassName());
    if (!setter)
        return setter;
    setter->SetLoader(loader);
    if (loader && loader->GetStringManager())
        setter->SetStringManager(loader->GetStringManager());
    setter->SetComponent(component);
    return setter;
}

Ptr<BasicComponentSetter> ComponentSetterCreator::CreateSetter(Component* component)
{
    return registry().CreateSetter(component);
}

Kiln::String ComponentSetterCreator::GetClassName(Component* component)
{
    return registry().GetIDFromComponent(component);
}

}  // namespace TEV
