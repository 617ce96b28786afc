// The server's control messages (a command with its response) and its notice that a
// server-side cache changed. The client only recognises them: nothing listens for them
// and nothing here sends them, but they read and write their keys after the base fields.
#ifndef TEV_CONTROL_MESSAGES_H
#define TEV_CONTROL_MESSAGES_H

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnString.h"
#include "Kiln/Network/KilnNetMessageObject.h"

namespace TEV {

class ControlMsg : public Kiln::NetMessageObject {
public:
    ControlMsg();
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    static bool _registeredInMessageFactory;
};

class ControlCommandMsg : public ControlMsg {
public:
    KILN_CLASS_NAME(ControlMsg)
    // A missing "customData", or one that is not a mapping, leaves none.
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    // Whether the text asks for the full output, in any case.
    static bool ConvertOutputFormat(const Kiln::String& text);
    static bool _registeredInMessageFactory;

    Kiln::String command;
    Kiln::String subCommand;
    int32_t outputFormat = 0;
    Ptr<Kiln::ConfigMapping> customData{new Kiln::ConfigMapping};
};

class ControlResponseMsg : public Kiln::NetMessageObject {
public:
    ControlResponseMsg();
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    // A "responseData" that is not a mapping keeps the data held.
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    Kiln::String command;
    Ptr<Kiln::ConfigMapping> responseData{new Kiln::ConfigMapping};
};

}  // namespace TEV

#endif
