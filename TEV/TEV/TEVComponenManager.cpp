#include "TEV/TEVComponenManager.h"

#include "TEV/TEVComponent.h"

namespace TEV {

ComponenManager::ComponenManager() = default;

ComponenManager::~ComponenManager() = default;

bool ComponenManager::RegisterComponent(Component* component)
{
    if (!component)
        return false;
    ++lastId;
    component->SetComponentID(lastId);
    // A handle is made only for a new entry: dropping one again could free a component
    // that nobody holds yet (registration runs in its constructor).
    const auto [entry, added] = components.try_emplace(lastId);
    if (added)
        entry->second = component;
    return true;
}

Component* ComponenManager::GetComponent(ComponentID id) const
{
    if (id < 0)
        return nullptr;
    const auto it = components.find(id);
    return it == components.end() ? nullptr : it->second.Get();
}

void ComponenManager::FreeComponent(ComponentID id)
{
    if (id < 0)
        return;
    const auto it = components.find(id);
    if (it == components.end())
        return;
    // Out of the map before the reference drops: a destructor may reach the registry.
    Ptr<Component> dropped = std::move(it->second);
    components.erase(it);
}

void ComponenManager::Clear(bool)
{
    std::map<ComponentID, Ptr<Component>> dropped;
    dropped.swap(components);
    lastId = 0;
}

void ComponenManager::ShallowClear()
{
    std::map<ComponentID, Ptr<Component>> dropped;
    for (auto it = components.begin(); it != components.end();) {
        if (it->second && it->second->GetRefCount() == 1) {
            dropped.emplace(it->first, std::move(it->second));
            it = components.erase(it);
        } else {
            ++it;
        }
    }
}

void ComponenManager::RemoveLastComponent()
{
    FreeComponent(lastId);
    if (lastId > 0)
        --lastId;
}

}  // namespace TEV
