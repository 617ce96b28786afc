// The profile overlay's account-creation form filled in as the player types it: each field's
// change, then the terms check box's toggle, reach the overlay as their events.
#ifndef KQ_TEST_ACCOUNT_FORM_H
#define KQ_TEST_ACCOUNT_FORM_H

#include "KQUpdateProfileScene.h"

#include "TEV/TEVUICheckBox.h"
#include "TEV/TEVUIInputBox.h"

#include <utility>

inline void FillAccountForm(KQ::UpdateProfileScene& scene, const char* login, const char* email, const char* password,
                            const char* repeat, bool terms)
{
    const std::pair<TEV::UIInputBox*, const char*> fields[] = {{scene.createLoginBox.Get(), login},
                                                               {scene.emailBox.Get(), email},
                                                               {scene.createPasswordBox.Get(), password},
                                                               {scene.repeatPasswordBox.Get(), repeat}};
    for (const auto& [box, typed] : fields)
        box->SetTextInternal(typed, 0, 0, 0, 0, true, false, false);
    scene.termsCheckBox->SetChecked(terms);
    TEV::UICheckBoxEvent toggled;
    scene.termsCheckBox->InvokeListeners(TEV::UICheckBoxEvent::CLASS_NAME, &toggled);
}

#endif
