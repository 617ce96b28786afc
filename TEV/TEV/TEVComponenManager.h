// The component registry: sequential ids for the components a game session builds, so
// that recorded events can name them and a replay finds the same ones. The registry holds
// a reference on every registered component.
#ifndef TEV_COMPONEN_MANAGER_H
#define TEV_COMPONEN_MANAGER_H

#include "Kiln/KilnRefCount.h"
#include "TEV/TEVComponentID.h"

#include <map>

namespace TEV {

class Component;

class ComponenManager {
public:
    ComponenManager();
    ~ComponenManager();
    ComponenManager(const ComponenManager&) = delete;
    ComponenManager& operator=(const ComponenManager&) = delete;

    // Gives the component the next id; false for null. An id already present keeps its
    // entry.
    bool RegisterComponent(Component* component);
    // Null for a negative or unknown id.
    Component* GetComponent(ComponentID id) const;
    void FreeComponent(ComponentID id);
    // Drops every entry and restarts the numbering at 1. The flag changes nothing.
    void Clear(bool flag = false);
    // Drops the entries nobody but the registry holds, keeping the numbering.
    void ShallowClear();
    // Frees the last id given and hands it out again next.
    void RemoveLastComponent();

    ComponentID GetLastId() const { return lastId; }
    size_t GetCount() const { return components.size(); }

private:
    std::map<ComponentID, Ptr<Component>> components;
    ComponentID lastId = 0;
};

}  // namespace TEV

#endif
