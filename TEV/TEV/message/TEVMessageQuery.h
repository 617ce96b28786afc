// A configuration query as a message object ("KILN_MessageQuery"): the query's name and
// its whole configuration body. The message factory makes one from a configuration message
// whose "messageID" names no class of its own.
#ifndef TEV_MESSAGE_QUERY_H
#define TEV_MESSAGE_QUERY_H

#include "Kiln/Network/KilnNetMessageObject.h"

namespace TEV {

class MessageQuery : public Kiln::NetMessageObject {
public:
    MessageQuery();
    KILN_CLASS_NAME(Kiln::NetMessageObject)

    // The "sessionID" of the configuration when it holds one, else none (-1).
    Kiln::SessionId GetSessionId() const override;

    // "query" (empty when missing) and "config" (shared; null when missing or not a mapping).
    void Init(Kiln::Config* config) override;
    // "query" when not empty, "config" when not null.
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;

    Kiln::String query;
    Ptr<Kiln::ConfigMapping> config;

    static bool _registeredInMessageFactory;
    // Whether the factory took this class as its query type.
    static bool _setAsQueryMessageInMessageFactory;
};

}  // namespace TEV

#endif
