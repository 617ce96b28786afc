// Keeps the user's features as the server last listed them, for lookups by name.
#ifndef TEV_USER_FEATURES_DATA_H
#define TEV_USER_FEATURES_DATA_H

#include "TEV/TEVUserFeatures.h"

#include "Kiln/KilnDataEvent.h"
#include "Kiln/Network/KilnNetMessagesDataProvider.h"

namespace TEV {

class FeatureUpdateEvent : public Kiln::DataEvent {
public:
    KILN_CLASS_NAME(Kiln::DataEvent)
};

class UserFeaturesData : public Kiln::NetMessagesDataProvider {
public:
    KILN_CLASS_NAME(Kiln::NetMessagesDataProvider)

    Ptr<Kiln::DataEvent> CreateEvent() override { return new FeatureUpdateEvent; }
    // Every listener hears a FeatureUpdateEvent.
    void OnListenerRegistered(Kiln::WeakPtr<Kiln::DataListener> listener) override;
    void RegisterMessages(Kiln::NetMessages& messages) override;
    void ChangeOnlineAccount(Ptr<Kiln::OnlineAccount> account) override;
    void OnlineAccountRemoved(Ptr<Kiln::OnlineAccount> account) override;
    // A feature list replaces the kept one (its records shared); listeners are not told.
    bool ProcessNetMessage(const Kiln::NetMessage& message) override;

    // Null while no list has arrived or it has no record of the name.
    Ptr<UserFeature> GetUserFeature(const Kiln::String& name) const;
    UserFeatures* GetUserFeatures() const { return features.Get(); }

private:
    Ptr<UserFeatures> features;
};

}  // namespace TEV

#endif
