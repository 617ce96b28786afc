// The scoring rules of every ship class of a mission. A new one holds the class defaults of
// I, II and III; another class gets the bare defaults when first asked for.
#ifndef KQ_FLIGHT_EVALUATION_DESCRIPTION_H
#define KQ_FLIGHT_EVALUATION_DESCRIPTION_H

#include "KQShipPlan.h"
#include "KQSingleFlightEvaluationDescription.h"

#include <map>

namespace KQ {

class FlightEvaluationDescription {
public:
    FlightEvaluationDescription();

    // Puts back the class defaults of I, II and III.
    void SetDefault();
    SingleFlightEvaluationDescription& GetByPlanType(ShipPlan::Type type);
    // The mapping's "STI", "STII" and "STIII" overlay their classes; a mission states only
    // what differs from the class defaults.
    void SetFromConfig(Kiln::Config const& config);
    // The number of classes, then each class with its rules. Reading a count below 1 keeps
    // the rules as they were; a record that fails is left out, those before it stay.
    Kiln::SerializationResult Serialize(Kiln::Serializer& s);

    std::map<ShipPlan::Type, SingleFlightEvaluationDescription> byType;
};

}  // namespace KQ

#endif
