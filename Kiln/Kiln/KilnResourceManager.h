// The resource manager: named, reference-counted resources loaded on demand.
#ifndef KILN_RESOURCE_MANAGER_H
#define KILN_RESOURCE_MANAGER_H

namespace Kiln {

typedef int ResourceGroup;
const ResourceGroup RG_DEFAULT = 0;

class ResourceManager {
public:
    ResourceManager() = default;
    ~ResourceManager() = default;

    // Releases every resource of the group.
    void RemoveGroup(ResourceGroup group);
    // The group that new resources join.
    void SetCurrentGroup(ResourceGroup group) { currentGroup = group; }
    ResourceGroup GetCurrentGroup() const { return currentGroup; }

    // This system never picks the low-resolution asset set by default.
    static bool ShouldUseSDByDefault() { return false; }
    void SetUseSD(bool useSD) { this->useSD = useSD; }
    bool GetUseSD() const { return useSD; }

private:
    ResourceGroup currentGroup = RG_DEFAULT;
    bool useSD = false;
};

}  // namespace Kiln

#endif
