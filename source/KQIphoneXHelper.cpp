#include "KQIphoneXHelper.h"

#include "Kiln/KilnUtils.h"

namespace KQ {

float IphoneXHelper::GetOffsetB()
{
    return Kiln::Utils::IsIPhoneXLayout() ? 120.0f : 0.0f;
}

float IphoneXHelper::GetOffsetC()
{
    return Kiln::Utils::IsIPhoneXLayout() ? 320.0f : 0.0f;
}

}  // namespace KQ
