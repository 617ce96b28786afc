/*
 * Keeps a set of scoring rules per ship class in a map, fills it with built-in values, lays
 * mission settings over them and transfers the map through a serializer. Construction runs
 * SetDefault, so SetFromConfig already finds values for its three classes to change.
 */
#include "KQFlightEvaluationDescription.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Serialization/KilnSerializer.h"

namespace KQ {

FlightEvaluationDescription::FlightEvaluationDescription()
{
    SetDefault();
}

// Only the entries of I, II and III are overwritten; rules held for another class stay in the map.
void FlightEvaluationDescription::SetDefault()
{
    struct ClassDefaults {
        ShipPlan::Type type;
        int32_t bestLooking;
        int32_t vip;
        int32_t step;
    };
    // The position rewards are the step times 4, 3, 2, 1.
    static constexpr ClassDefaults kClasses[] = {
        {ShipPlan::TypeI, 2, 1, 1}, {ShipPlan::TypeII, 4, 2, 2}, {ShipPlan::TypeIII, 6, 3, 3}};
    for (ClassDefaults const& c : kClasses) {
        SingleFlightEvaluationDescription rules;
        rules.bestLookingShipReward = c.bestLooking;
        rules.humanVIPBonus = c.vip;
        // For class II the step is 2, which gives 8, 6, 4 and 2.
        rules.SetFinalPositionReward(4 * c.step, 3 * c.step, 2 * c.step, c.step);
        byType[c.type] = rules;
    }
}

SingleFlightEvaluationDescription& FlightEvaluationDescription::GetByPlanType(ShipPlan::Type type)
{
    return byType[type];
}

void FlightEvaluationDescription::SetFromConfig(Kiln::Config const& config)
{
    struct ClassKey {
        char const* key;
        ShipPlan::Type type;
    };
    static constexpr ClassKey kKeys[] = {
        {"STI", ShipPlan::TypeI}, {"STII", ShipPlan::TypeII}, {"STIII", ShipPlan::TypeIII}};
    for (ClassKey const& k : kKeys)
        if (config.HasMap(k.key))
            GetByPlanType(k.type).SetFromConfig(config[k.key]);
}

Kiln::SerializationResult FlightEvaluationDescription::Serialize(Kiln::Serializer& s)
{
    int32_t count = int32_t(byType.size());
    if (Kiln::SerializationResult r = s.formatter->Transfer(count, s.writing))
        return r;
    if (s.writing) {
        for (auto& [type, rules] : byType) {
            int32_t value = int32_t(type);
            if (Kiln::SerializationResult r = s.formatter->Transfer(value, true))
                return r;
            if (Kiln::SerializationResult r = rules.Serialize(s))
                return r;
        }
        return Kiln::SERIALIZATION_OK;
    }
    if (count < 1)
        return Kiln::SERIALIZATION_OK;
    // From here the old rules are gone, class defaults included: a class absent from the record
    // comes back with bare defaults when next asked for.
    byType.clear();
    for (int32_t i = 0; i < count; ++i) {
        int32_t value = 0;
        if (Kiln::SerializationResult r = s.formatter->Transfer(value, false))
            return r;
        // Each record is read into a local first, so a half-read one never enters the map; if a
        // type occurs twice, the later record wins.
        SingleFlightEvaluationDescription rules;
        if (Kiln::SerializationResult r = rules.Serialize(s))
            return r;
        byType[ShipPlan::Type(value)] = rules;
    }
    return Kiln::SERIALIZATION_OK;
}

}  // namespace KQ
