// A dialog the server asks the client to show ("KILN_CustomClientDialogMsg"); it only counts
// as the answer to a waiting request, and nothing shows it.
#ifndef TEV_CUSTOM_CLIENT_DIALOG_MSG_H
#define TEV_CUSTOM_CLIENT_DIALOG_MSG_H

#include "Kiln/Network/KilnNetMessageObject.h"
#include "Kiln/KilnString.h"

#include <cstdint>

namespace TEV {

class CustomClientDialogMsg : public Kiln::NetMessageObject {
public:
    CustomClientDialogMsg();
    KILN_CLASS_NAME(Kiln::NetMessageObject)

    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;

    static bool _registeredInMessageFactory;

    Kiln::String text;
    Kiln::String btn;
};

}  // namespace TEV

#endif
