/*
 * Registers resources by the hash of their name and releases them by group. Each group has two
 * lists: the hashes it registered, and the resources it keeps because their hash was taken. Add
 * and AddOrKeep fill these lists, and RemoveGroup walks them to drop the references.
 */
#include "Kiln/KilnResourceManager.h"

#include "Kiln/KilnFile.h"
#include "Kiln/KilnResFontFT.h"

#include <strings.h>

#include <utility>

namespace Kiln {

ResourceGroup::ResourceGroup(const char* name) : id(nextResourceGroupId)
{
    // The counter is a byte: it must not wrap and hand out the predefined ids again.
    if (nextResourceGroupId < 255)
        ++nextResourceGroupId;
    // Ids 3 to 63 serve 61 groups. Later ones all become 63 and share that group's lists, so
    // removing one removes them all. The name pointer is stored, not copied, so the string must
    // outlive the group.
    if (id < kMaxGroups)
        resourceGroupNames[id] = name;
    else
        id = kMaxGroups - 1;
}

// The outline-font library lives as long as the manager.
ResourceManager::ResourceManager()
{
    ResFontFT::InitLibrary();
}

ResourceManager::~ResourceManager()
{
    // The fonts release their faces before the library goes.
    RemoveAll();
    ResFontFT::FreeLibrary();
}

void ResourceManager::RemoveGroup(ResourceGroup group)
{
    // Moved out first: a resource's destructor may come back to the manager.
    std::vector<uint32_t> keys = std::move(groupKeys[group.GetId()]);
    groupKeys[group.GetId()].clear();
    std::vector<Ptr<Resource>> extras = std::move(groupExtras[group.GetId()]);
    groupExtras[group.GetId()].clear();
    for (uint32_t hash : keys) {
        auto it = registry.find(hash);
        if (it == registry.end())
            continue;
        // Held past the erase, so the reference is dropped at the end of the pass, when a
        // destructor that comes back no longer finds the entry.
        Ptr<Resource> dropped = std::move(it->second);
        registry.erase(it);
    }
}

void ResourceManager::RemoveAll()
{
    // Declared first and so released last: each group's extras go at the end of their pass, the
    // registered resources on return.
    auto dropped = std::move(registry);
    registry.clear();
    for (int i = 0; i < ResourceGroup::kMaxGroups; ++i) {
        groupKeys[i].clear();
        auto extras = std::move(groupExtras[i]);
        groupExtras[i].clear();
    }
}

void ResourceManager::Add(Resource* resource, uint32_t hash, ResourceGroup group)
{
    // When the hash is taken, the manager takes no reference on the new resource.
    if (!resource || registry.count(hash))
        return;
    registry.emplace(hash, Ptr<Resource>(resource));
    groupKeys[group.GetId()].push_back(hash);
}

void ResourceManager::Add(Resource* resource)
{
    if (resource)
        Add(resource, Hash(resource->GetName()), currentGroup);
}

bool ResourceManager::AddOrKeep(Resource* resource)
{
    const uint32_t hash = Hash(resource->GetName());
    if (registry.count(hash)) {
        groupExtras[currentGroup.GetId()].push_back(Ptr<Resource>(resource));
        return false;
    }
    Add(resource, hash, currentGroup);
    return true;
}

Resource* ResourceManager::Get(uint32_t hash, const char* name) const
{
    auto it = registry.find(hash);
    if (it == registry.end() || (name && !SameName(it->second.Get(), name)))
        return nullptr;
    return it->second.Get();
}

bool ResourceManager::SameName(const Resource* resource, const char* name)
{
    const char* own = resource ? resource->GetName() : nullptr;
    return own && name && strcasecmp(own, name) == 0;
}

String ResourceManager::GetPrefix(const char* path) const
{
    String preferred(GetPrefix());
    preferred.Append(String(path ? path : ""));
    // With SD off and the fallback on, "a.png" is tried first, then "sd/a.png"; if neither exists,
    // "a.png" is returned.
    if (!useFallback || File::fileExists(preferred.c_str()))
        return preferred;
    String other(useSD ? "" : "sd/");
    other.Append(String(path ? path : ""));
    return File::fileExists(other.c_str()) ? other : preferred;
}

void ResourceManager::SetUsingSDResources(int usingSD)
{
    // A value outside 0 to 3 turns the fallback off but leaves the chosen set as it was.
    useFallback = usingSD == SD_OFF_WITH_FALLBACK;
    if (usingSD >= 0 && usingSD <= 3)
        useSD = usingSD == SD_ON;
}

}  // namespace Kiln
