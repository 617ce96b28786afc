/*
 * Moves the list of a user's features from network messages into data that the game can query by
 * name. UserFeaturesMsg parses the sequence into a UserFeatures, and UserFeaturesData then builds
 * its own list from it and swaps that in. FeatureKey objects stand apart from this path: they
 * enter themselves in a shared set when constructed and leave it when destroyed.
 */
#include "TEV/TEVUserFeatures.h"
#include "TEV/TEVUserFeaturesData.h"

#include "TEV/message/TEVMessageConventions.h"

#include "Kiln/KilnBaseGame.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(UserFeaturesMsg, "TEV_UserFeaturesMsg");
KILN_DEFINE_CLASS_NAME(FeatureUpdateEvent, "FeatureUpdateEvent");
KILN_DEFINE_CLASS_NAME(UserFeaturesData, "UserFeaturesData");

bool UserFeaturesMsg::_registeredInMessageFactory = false;
// A null pointer is in place before any constructor runs, so static keys in other files can
// register in whatever order they are built. The first key creates the set.
std::set<const FeatureKey*>* FeatureKey::_featureKeySet = nullptr;

namespace user_features {

// The lambda runs during static initialisation. Its true says only that it ran; the outcome of the
// registration is in _registeredInMessageFactory.
const bool kRegistered = [] {
    UserFeaturesMsg::_registeredInMessageFactory = Msg::Register<UserFeaturesMsg>();
    return true;
}();

}  // namespace user_features

void UserFeature::Import(Kiln::ConfigMapping* config)
{
    // A null mapping leaves the feature as it was.
    if (!config)
        return;
    name = config->GetValueAsString("name");
    tier = config->GetValueAsInt("tier");
    // Both data trees are kept as configuration nodes and are not interpreted here.
    featureData = config->GetValue("featureData");
    userData = config->GetValue("userData");
}

Ptr<Kiln::ConfigMapping> UserFeature::Export() const
{
    Ptr<Kiln::ConfigMapping> out = new Kiln::ConfigMapping;
    out->Set("name", name);
    if (!out->HasKey("tier"))
        out->Set("tier", int(tier));
    if (featureData)
        out->Add("featureData", featureData.Get());
    if (userData)
        out->Add("userData", userData.Get());
    return out;
}

// Adds to the features already present and does not clear them. Entries that are null or not
// mappings are skipped, so one bad entry does not lose the rest.
void UserFeatures::Import(Kiln::ConfigSequence* config)
{
    if (!config)
        return;
    for (const Ptr<Kiln::Config>& node : config->GetNodes()) {
        if (!node || !node->IsMap())
            continue;
        Ptr<UserFeature> feature = new UserFeature;
        feature->Import(node->AsMapping());
        SetUserFeature(feature);
    }
}

Ptr<Kiln::ConfigSequence> UserFeatures::Export() const
{
    Ptr<Kiln::ConfigSequence> out = new Kiln::ConfigSequence;
    for (const auto& [name, feature] : features)
        if (feature)
            out->Add(feature->Export().Get());
    return out;
}

// The name at this moment is the key, and a later feature with the same name replaces the earlier
// one: "shop" with tier 1 and then "shop" with tier 2 leaves tier 2.
void UserFeatures::SetUserFeature(Ptr<UserFeature> feature)
{
    if (feature)
        features[feature->name] = feature;
}

Ptr<UserFeature> UserFeatures::GetUserFeature(const Kiln::String& name) const
{
    const auto found = features.find(name);
    return found == features.end() ? nullptr : found->second;
}

FeatureKey::FeatureKey(const Kiln::String& keyName) : name(keyName)
{
    if (!_featureKeySet)
        _featureKeySet = new std::set<const FeatureKey*>;
    // The set holds bare addresses, which is why the destructor must take the key out again.
    _featureKeySet->insert(this);
}

FeatureKey::~FeatureKey()
{
    if (_featureKeySet)
        _featureKeySet->erase(this);
}

const FeatureKey* FeatureKey::GetKeyForName(const Kiln::String& keyName)
{
    // The loop does not stop at the first match. If two keys share a name, the one later in the
    // set's address order is returned; with no match the result is null.
    const FeatureKey* found = nullptr;
    if (_featureKeySet)
        for (const FeatureKey* key : *_featureKeySet)
            if (key->name == keyName)
                found = key;
    return found;
}

std::set<const FeatureKey*> FeatureKey::GetAllFeatureKeys()
{
    // The caller gets a copy of the set and can go through it while keys come and go, but the
    // pointers in it are valid only as long as their keys live.
    return _featureKeySet ? *_featureKeySet : std::set<const FeatureKey*>();
}

void UserFeaturesMsg::Init(Kiln::Config* config)
{
    // Emptied first because Import only adds. A body that is not a sequence therefore gives an
    // empty list, not the previous one.
    features = UserFeatures();
    if (config && config->IsSeq())
        features.Import(config->AsSequence());
}

Ptr<Kiln::ConfigMapping> UserFeaturesMsg::CreateDataConfig(int)
{
    // The body is the list (CreateDataTree); there is no mapping form.
    return new Kiln::ConfigMapping;
}

Ptr<Kiln::Config> UserFeaturesMsg::CreateDataTree(int)
{
    return Ptr<Kiln::Config>(features.Export().Get());
}

void UserFeaturesData::OnListenerRegistered(Kiln::WeakPtr<Kiln::DataListener>)
{
    // Registering sets off a notification at once, with no event attached, so a late listener need
    // not wait for the next change.
    InvokeListeners(nullptr);
}

void UserFeaturesData::RegisterMessages(Kiln::NetMessages& messages)
{
    messages.RegisterListener(Kiln::String(UserFeaturesMsg::CLASS_NAME), this, Kiln::NetMessages::PRIORITY_HIGHEST);
}

void UserFeaturesData::ChangeOnlineAccount(Ptr<Kiln::OnlineAccount> account)
{
    NetMessagesDataProvider::ChangeOnlineAccount(account);
}

void UserFeaturesData::OnlineAccountRemoved(Ptr<Kiln::OnlineAccount> account)
{
    NetMessagesDataProvider::OnlineAccountRemoved(account);
}

bool UserFeaturesData::ProcessNetMessage(const Kiln::NetMessage& message)
{
    if (message.Is(UserFeaturesMsg::CLASS_NAME)) {
        // A full new list replaces the old one, so features absent from the message disappear. The
        // feature objects themselves are shared with the message, not copied.
        Ptr<UserFeatures> fresh = new UserFeatures;
        for (const auto& [name, feature] : static_cast<const UserFeaturesMsg&>(message).features)
            fresh->SetUserFeature(feature);
        features = fresh;
    }
    return true;
}

Ptr<UserFeature> UserFeaturesData::GetUserFeature(const Kiln::String& name) const
{
    // Null means either that no list has arrived yet or that the name is unknown; callers cannot
    // tell which.
    return features ? features->GetUserFeature(name) : nullptr;
}

}  // namespace TEV
