// The player's own data sent to the server ("KILN_UserDataUpdateMsg"): avatar, gender word,
// colour, or one item of the account's custom data.
#ifndef TEV_USER_DATA_UPDATE_MSG_H
#define TEV_USER_DATA_UPDATE_MSG_H

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnString.h"
#include "Kiln/Network/KilnNetMessageObject.h"

namespace TEV {

class UserDataUpdateMsg : public Kiln::NetMessageObject {
public:
    UserDataUpdateMsg();
    KILN_CLASS_NAME(Kiln::NetMessageObject)

    // "avatar", "sex" and the colour read empty (unset) when absent; "key" and "custom" keep
    // their values.
    void Init(Kiln::Config* config) override;
    // "avatar", "sex" and "key" only when not empty, "color" only when set (so colour 0
    // can be sent), "custom" only when there is one.
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    Kiln::String GetColorAsStr() const;

    static bool _registeredInMessageFactory;

    Kiln::String avatar;
    Kiln::String sex;
    int color = 0;
    bool colorSet = false;
    Kiln::String key;
    Ptr<Kiln::Config> custom;
};

}  // namespace TEV

#endif
