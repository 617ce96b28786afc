// The resource manager: named, reference-counted resources loaded on demand, registered
// by the hash of their name and released a whole group at a time.
#ifndef KILN_RESOURCE_MANAGER_H
#define KILN_RESOURCE_MANAGER_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnResource.h"
#include "Kiln/KilnString.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace spine {
class AttachmentLoader;
class Atlas;
}  // namespace spine

namespace Kiln {

class FontSimple;
class ResSpineSkeletonData;
class ResParticleLib;
class ResPSD;
class ResSound;
class ResTexture;
class Texture;

// A group id, 0 to 63. Groups are made once, as static constants, from their names; the
// first three are predefined.
class ResourceGroup {
public:
    static constexpr int kMaxGroups = 64;

    explicit ResourceGroup(const char* name);
    constexpr ResourceGroup(const ResourceGroup&) = default;
    constexpr ResourceGroup& operator=(const ResourceGroup&) = default;

    constexpr uint8_t GetId() const { return id; }
    // The name recorded for the group, or null (past the 61st group).
    const char* GetName() const { return resourceGroupNames[id]; }
    constexpr bool operator==(const ResourceGroup&) const = default;

    // The predefined groups.
    static constexpr ResourceGroup FromId(uint8_t id) { return ResourceGroup(id, 0); }

    static inline uint8_t nextResourceGroupId = 3;
    static inline const char* resourceGroupNames[kMaxGroups] = {"default", "permanent", "fonts"};

private:
    constexpr ResourceGroup(uint8_t groupId, int) : id(groupId) {}
    uint8_t id;
};

inline constexpr ResourceGroup RG_DEFAULT = ResourceGroup::FromId(0);
inline constexpr ResourceGroup RG_PERMANENT = ResourceGroup::FromId(1);
inline constexpr ResourceGroup RG_FONTS = ResourceGroup::FromId(2);

class ResourceManager {
public:
    // SetUsingSDResources: 0 picks the half-resolution set, 1 and 2 the normal one, 3 the
    // normal one with the other set as fallback.
    enum UsingSD { SD_ON = 0, SD_OFF = 1, SD_OFF_DEFAULT = 2, SD_OFF_WITH_FALLBACK = 3 };

    ResourceManager();
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // The key of a name: case-insensitive for ASCII letters.
    static uint32_t Hash(const char* name) { return String::calculateHash(name, 5381); }

    // ---- Groups ----
    // The group that new resources join.
    void SetCurrentGroup(ResourceGroup group) { currentGroup = group; }
    ResourceGroup GetCurrentGroup() const { return currentGroup; }
    // Drops the registry's reference on every resource added while the group was current.
    void RemoveGroup(ResourceGroup group);
    void RemoveAll();
    // The hashes of the group, in the order they were added.
    const std::vector<uint32_t>& GetGroupKeys(ResourceGroup group) const { return groupKeys[group.GetId()]; }

    // ---- Registry ----
    // Registers the resource unless the hash is taken already (then nothing changes).
    void Add(Resource* resource, uint32_t hash, ResourceGroup group);
    void Add(Resource* resource, uint32_t hash) { Add(resource, hash, currentGroup); }
    void Add(Resource* resource);
    // The registered resource, or null; never creates. Given the name too, a resource of
    // another name that shares the hash is not taken for it.
    Resource* Get(uint32_t hash, const char* name = nullptr) const;
    // The resource of that name (ASCII case aside) and kind, registered or kept because its
    // hash was taken; null when there is none. A name used for one kind (an image) and
    // asked for as another (a font) is never cast to the kind asked.
    template <class T>
    T* Find(const char* name) const
    {
        if (T* found = dynamic_cast<T*>(Get(Hash(name), name)))
            return found;
        for (const auto& extras : groupExtras)
            for (const Ptr<Resource>& kept : extras)
                if (T* found = dynamic_cast<T*>(kept.Get()); found && SameName(kept.Get(), name))
                    return found;
        return nullptr;
    }
    size_t GetResourceCount() const { return registry.size(); }
    String ToString() const { return String(); }

    // The rule of every typed create operation: make the resource and add it under the
    // hash of its name. When the name is taken the registry keeps its own and the new one
    // is kept by the manager with the current group, so what is returned stays valid as
    // long as a registered resource of that group would.
    template <class T>
    T* CreateResource(T* made)
    {
        if (made)
            AddOrKeep(made);
        return made;
    }
    // The rule of every typed get operation: the registered resource of that name, or a
    // new one made by `make(name)` and added as CreateResource does.
    template <class T, class Make>
    T* GetResource(const char* name, Make&& make)
    {
        if (T* found = Find<T>(name))
            return found;
        return CreateResource<T>(make(name));
    }

    // ---- Textures and atlases ----
    // A new texture resource from the (prefixed) file, added without a lookup first.
    Texture* CreateTexture(const char* name, bool premultiply);
    // The registered texture of that name (SD prefix and fallback applied), else one
    // loaded from the file and registered; never null.
    ResTexture* GetTextureRes(const char* name, bool premultiply);
    Texture* GetTexture(const char* name, bool premultiply);
    // Pages 1, 2, ... of the atlas "<base><N>.pack" with "<base><N>.png".
    void LoadAtlas(const char* baseName, bool premultiply, const char* regionPrefix);
    // Pages by printf patterns; count -1 loads until the pack file is missing.
    void LoadAtlas(const char* packPattern, const char* imagePattern, int32_t count, bool premultiply,
                   const char* regionPrefix);
    void LoadTextureAtlas(const String& packPattern, const String& imagePattern, const String& regionPrefix,
                          bool premultiply, int32_t count);

    // ---- Fonts: bitmap fonts from ".fnt" descriptors, outline fonts by name ----
    FontSimple* CreateFontBM(const char* name);
    FontSimple* GetFontBM(const char* name);
    FontSimple* CreateFontFT(const char* name);
    FontSimple* GetFontFT(const char* name);
    // "#name" selects the outline font "name", anything else a bitmap font.
    FontSimple* CreateFont(const char* name);
    FontSimple* GetFont(const char* name);

    // ---- Sounds: the resource makes its sound when first played ----
    ResSound* CreateSound(const char* name, bool stream);
    ResSound* GetSound(const char* name, bool stream);

    // ---- Skeleton data: read with the loader or atlas and scale of the first request ----
    ResSpineSkeletonData* CreateSpineSkeletonData(const char* name, spine::AttachmentLoader* loader, float scale);
    ResSpineSkeletonData* CreateSpineSkeletonData(const char* name, spine::Atlas* atlas, float scale);
    ResSpineSkeletonData* GetSpineSkeletonData(const char* name, spine::AttachmentLoader* loader, float scale);
    ResSpineSkeletonData* GetSpineSkeletonData(const char* name, spine::Atlas* atlas, float scale);
    // Adds a resource the caller made; null stays null.
    ResSpineSkeletonData* _CreateSpineSkeletonDataInternal(ResSpineSkeletonData* resource);

    // ---- Particle-kit effect files ----
    ResParticleLib* CreateParticleLib(const char* name);
    ResParticleLib* GetParticleLib(const char* name);

    // ---- Layered PSD images ----
    ResPSD* CreatePSD(const char* name);
    ResPSD* GetPSD(const char* name);
    // The texture of a layer of the (prefixed) PSD, its left and top edges in x and y; null
    // when no layer has that name.
    Texture* CreateTextureFromPSD(const char* psdName, const char* layerName, int32_t* x = nullptr,
                                  int32_t* y = nullptr);
    Texture* GetTextureFromPSD(const char* psdName, const char* layerName, int32_t* x = nullptr, int32_t* y = nullptr);

    // ---- Half-resolution resources ----
    // The prefix file names get: "sd/" with SD on, else "".
    const char* GetPrefix() const { return useSD ? "sd/" : ""; }
    // The preferred prefix and the path; with the fallback on and no such file, the other
    // prefix when that file exists.
    String GetPrefix(const char* path) const;
    void SetUsingSDResources(int usingSD);
    void SetUseSD(bool on) { useSD = on; }
    bool GetUseSD() const { return useSD; }
    bool GetUseFallback() const { return useFallback; }
    // This system never picks the half-resolution set by default.
    static bool ShouldUseSDByDefault() { return false; }

    // Held for the framework's event session and bitmap-font labels; the manager never reads it.
    bool thirdFlag = false;

private:
    // Whether the resource is registered under that name, ASCII case aside.
    static bool SameName(const Resource* resource, const char* name);
    // False when the hash was taken and the resource went to the current group's extras.
    bool AddOrKeep(Resource* resource);

    ResourceGroup currentGroup = RG_DEFAULT;
    std::unordered_map<uint32_t, Ptr<Resource>> registry;
    std::vector<uint32_t> groupKeys[ResourceGroup::kMaxGroups];
    // Resources made under a name that was taken already; released with their group.
    std::vector<Ptr<Resource>> groupExtras[ResourceGroup::kMaxGroups];
    bool useSD = false;
    bool useFallback = false;
};

// While it lives, new resources join the given group (when there is a resource manager);
// the previous group is current again afterwards. UI that outlives every scene loads under
// RG_PERMANENT this way.
class ResourceGroupScope {
public:
    explicit ResourceGroupScope(ResourceGroup group)
        : resources(Singleton<ResourceManager>::GetIfAny()),
          previous(resources ? resources->GetCurrentGroup() : RG_DEFAULT)
    {
        if (resources)
            resources->SetCurrentGroup(group);
    }
    ~ResourceGroupScope()
    {
        if (resources)
            resources->SetCurrentGroup(previous);
    }
    ResourceGroupScope(const ResourceGroupScope&) = delete;
    ResourceGroupScope& operator=(const ResourceGroupScope&) = delete;

private:
    ResourceManager* resources;
    ResourceGroup previous;
};

}  // namespace Kiln

#endif
