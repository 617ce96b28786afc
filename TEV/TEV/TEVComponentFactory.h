// The registry from a layout class name ("TEVArea") to the component class it makes. Filled
// in its constructor with the framework's classes; a widget class adds its row there.
#ifndef TEV_COMPONENT_FACTORY_H
#define TEV_COMPONENT_FACTORY_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <map>
#include <vector>

namespace TEV {

class Component;

class ComponentFactory {
public:
    using Creator = Component* (*)();

    ComponentFactory();
    virtual ~ComponentFactory();

    // A name already present keeps its first creator.
    void RegisterComponent(const Kiln::String& className, Creator creator);
    // Null for a name not registered (the empty name included).
    Ptr<Component> CreateComponent(const Kiln::String& className) const;
    // In the map's order (Kiln::String order: longer names first).
    std::vector<Kiln::String> GetAvailableClassNames() const;

private:
    std::map<Kiln::String, Creator> creators;
};

}  // namespace TEV

#endif
