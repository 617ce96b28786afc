/*
 * Passes a fixed distance for each named offset through one shared helper, so the layout test
 * stands in a single place.
 */
#include "KQIphoneXHelper.h"

#include "Kiln/KilnUtils.h"

namespace KQ {

namespace {

// Gives either the full distance or exactly 0, so callers can add or subtract the result without
// testing the layout themselves.
float notched(float distance)
{
    return Kiln::Utils::IsIPhoneXLayout() ? distance : 0.0f;
}

}  // namespace

float IphoneXHelper::GetOffsetA()
{
    return notched(80.0f);
}

float IphoneXHelper::GetOffsetB()
{
    return notched(120.0f);
}

float IphoneXHelper::GetOffsetC()
{
    return notched(320.0f);
}

float IphoneXHelper::GetCampaignNodeInfoOffset()
{
    return notched(200.0f);
}

float IphoneXHelper::GetCampaignBottomOffset()
{
    return notched(300.0f);
}

float IphoneXHelper::GetShipOffset()
{
    return notched(50.0f);
}

float IphoneXHelper::GetTutorialBubbleOffset()
{
    return notched(170.0f);
}

float IphoneXHelper::GetMenuButtonsOffset()
{
    return notched(250.0f);
}

float IphoneXHelper::GetLobbyChatOffset()
{
    return notched(150.0f);
}

}  // namespace KQ
