#include "Kiln/Network/KilnNetMessageObject.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Serialization/KilnSerializer.h"

namespace Kiln {

NetMessageObject::~NetMessageObject() = default;

void NetMessageObject::Init(Config*) {}

Ptr<ConfigMapping> NetMessageObject::CreateDataConfig(int) {
    return Ptr<ConfigMapping>(new ConfigMapping());
}

SerializationResult NetMessageObject::Serialize(Serializer& serializer) {
    if (serializer.writing) {
        Ptr<Config> tree(CreateDataConfig(serializer.version));
        return serializer.formatter->Transfer(tree, true);
    }
    Ptr<Config> tree;
    SerializationResult result = serializer.formatter->Transfer(tree, false);
    if (result == SERIALIZATION_OK) Init(tree);
    return result;
}

}  // namespace Kiln
