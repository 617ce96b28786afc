// The components loader's front end to the setter registry: a new setter for a node, bound
// to its loader, string manager and component, or for a live component; and the layout
// class name of a live component.
#ifndef TEV_COMPONENT_SETTER_CREATOR_H
#define TEV_COMPONENT_SETTER_CREATOR_H

#include "TEV/TEVComponentsLoader.h"

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

namespace TEV {

class BasicComponentSetter;
class Component;
class ComponentUpdaterFactory;

class ComponentSetterCreator {
public:
    ComponentSetterCreator();
    virtual ~ComponentSetterCreator();
    ComponentSetterCreator(const ComponentSetterCreator&) = delete;
    ComponentSetterCreator& operator=(const ComponentSetterCreator&) = delete;

    // A new registry in place of any earlier one.
    virtual void CreateFactory();

    // Null when the node's class has no setter.
    Ptr<BasicComponentSetter> CreateSetter(Component* component, const ComponentsLoader::SettingsNode& node,
                                           ComponentsLoader* loader);
    // Not bound yet.
    Ptr<BasicComponentSetter> CreateSetter(Component* component);
    Kiln::String GetClassName(Component* component);

private:
    ComponentUpdaterFactory& registry();

    Ptr<ComponentUpdaterFactory> factory;
};

}  // namespace TEV

#endif
