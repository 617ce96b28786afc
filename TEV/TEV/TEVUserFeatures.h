// The features the game server has set up for its user: named records, each with a tier and
// two free trees, as the server's "TEV_UserFeaturesMsg" lists them; and the registry of the
// feature names the code knows.
#ifndef TEV_USER_FEATURES_H
#define TEV_USER_FEATURES_H

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"
#include "Kiln/Network/KilnNetMessageObject.h"

#include <map>
#include <set>

namespace TEV {

class UserFeature : public Kiln::RefCount {
public:
    // "name", "tier"; "featureData" and "userData" when present (else null).
    void Import(Kiln::ConfigMapping* config);
    Ptr<Kiln::ConfigMapping> Export() const;

    Kiln::String name;
    int32_t tier = 0;
    Ptr<Kiln::Config> featureData;
    Ptr<Kiln::Config> userData;
};

class UserFeatures : public Kiln::RefCount {
public:
    using Map = std::map<Kiln::String, Ptr<UserFeature>>;

    UserFeatures() = default;
    UserFeatures(const UserFeatures& other) : Kiln::RefCount(), features(other.features) {}
    UserFeatures(UserFeatures&& other) noexcept : Kiln::RefCount(), features(std::move(other.features)) {}
    UserFeatures& operator=(const UserFeatures& other)
    {
        features = other.features;
        return *this;
    }
    UserFeatures& operator=(UserFeatures&& other) noexcept
    {
        features = std::move(other.features);
        return *this;
    }
    void swap(UserFeatures& other) noexcept { features.swap(other.features); }

    // Every mapping of the sequence becomes a record; a later one of the same name wins.
    void Import(Kiln::ConfigSequence* config);
    Ptr<Kiln::ConfigSequence> Export() const;
    void SetUserFeature(Ptr<UserFeature> feature);
    Ptr<UserFeature> GetUserFeature(const Kiln::String& name) const;
    size_t GetSize() const { return features.size(); }
    Map::const_iterator begin() const { return features.begin(); }
    Map::const_iterator end() const { return features.end(); }

private:
    Map features;
};

// A feature name the code declares; every key lives in one process-wide set while it exists.
class FeatureKey {
public:
    explicit FeatureKey(const Kiln::String& name);
    ~FeatureKey();
    FeatureKey(const FeatureKey&) = delete;
    FeatureKey& operator=(const FeatureKey&) = delete;

    const Kiln::String& GetName() const { return name; }
    // Among the keys of that name, the last in the set's order; null when none.
    static const FeatureKey* GetKeyForName(const Kiln::String& name);
    static std::set<const FeatureKey*> GetAllFeatureKeys();

    // Made with the first key.
    static std::set<const FeatureKey*>* _featureKeySet;

private:
    Kiln::String name;
};

// The server's list of the user's features; its whole body is a sequence of records.
class UserFeaturesMsg : public Kiln::NetMessageObject {
public:
    UserFeaturesMsg() : Kiln::NetMessageObject(NO_SESSION_ID) {}
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    Ptr<Kiln::Config> CreateDataTree(int version) override;
    static bool _registeredInMessageFactory;

    UserFeatures features;
};

}  // namespace TEV

#endif
