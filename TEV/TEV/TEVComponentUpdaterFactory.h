// The registry from a layout class name to the setter that applies a node's parameters to
// that class's components, and back from a live component to its layout class name.
#ifndef TEV_COMPONENT_UPDATER_FACTORY_H
#define TEV_COMPONENT_UPDATER_FACTORY_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <map>
#include <vector>

namespace TEV {

class BasicComponentSetter;
class Component;

class ComponentUpdaterFactory : public Kiln::RefCount {
public:
    using Creator = BasicComponentSetter* (*)();

    ComponentUpdaterFactory();
    ~ComponentUpdaterFactory() override;

    // The layout class name of a live component; empty when its class has none (a class
    // that declares its own class name is not one of the registered ones).
    virtual Kiln::String GetIDFromComponent(Component* component);

    // A name already present keeps its first creator.
    void RegisterSetter(const Kiln::String& className, Creator creator);
    // Null for a name not registered.
    Ptr<BasicComponentSetter> CreateSetter(const Kiln::String& className) const;
    Ptr<BasicComponentSetter> CreateSetter(Component* component);
    std::vector<Kiln::String> GetAvailableClassNames() const;

private:
    std::map<Kiln::String, Creator> creators;
};

}  // namespace TEV

#endif
