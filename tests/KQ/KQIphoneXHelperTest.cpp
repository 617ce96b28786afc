// The safe-area offsets: the fixed table on a notched phone and 0 on every other device.
#include "KQIphoneXHelper.h"

#include "s3eDevice.h"
#include "s3eDeviceBackend.h"

#include <gtest/gtest.h>

namespace {

// Device property of the hardware model identifier.
constexpr int32 kModelProperty = 2;
// The OS value the iOS rows pass to be(). The Android row passes 18 with a notched phone's model
// string, so the model alone cannot decide the result.
constexpr int32 kIos = 14;

struct Offset {
    const char* name;
    float (*get)();
    float notched;
};

// The expected distances, one row per getter. A new getter on the helper goes untested until it
// gets a row, because the first test walks this table.
const Offset kOffsets[] = {
    {"A", &KQ::IphoneXHelper::GetOffsetA, 80.0f},
    {"B", &KQ::IphoneXHelper::GetOffsetB, 120.0f},
    {"C", &KQ::IphoneXHelper::GetOffsetC, 320.0f},
    {"node info", &KQ::IphoneXHelper::GetCampaignNodeInfoOffset, 200.0f},
    {"campaign bottom", &KQ::IphoneXHelper::GetCampaignBottomOffset, 300.0f},
    {"ship", &KQ::IphoneXHelper::GetShipOffset, 50.0f},
    {"tutorial bubble", &KQ::IphoneXHelper::GetTutorialBubbleOffset, 170.0f},
    {"menu buttons", &KQ::IphoneXHelper::GetMenuButtonsOffset, 250.0f},
    {"lobby chat", &KQ::IphoneXHelper::GetLobbyChatOffset, 150.0f},
};

class IphoneXHelperTest : public ::testing::Test {
protected:
    // The overrides are kept by the device backend, not by the fixture, so without this a faked
    // model would reach the next test.
    void TearDown() override { s3eDeviceClearQueryOverrides_internal(); }
    // Fakes both queries the helper depends on: the OS as a number without a string, the model as
    // a string with -1 for its number.
    void be(int32 os, const char* model)
    {
        s3eDeviceOverrideQuery_internal(S3E_DEVICE_OS, os, nullptr);
        s3eDeviceOverrideQuery_internal(kModelProperty, -1, model);
    }
};

TEST_F(IphoneXHelperTest, OnlyANotchedPhoneMovesThingsAndByTheTablesDistances)
{
    struct Device {
        const char* what;
        int32 os;
        const char* model;
        bool notched;
    };
    const Device devices[] = {
        {"this desktop", -2, nullptr, false},
        {"a notched iPhone", kIos, "iPhone10,3", true},
        {"a later notched iPhone", kIos, "iPhone14,2", true},
        {"an older iPhone", kIos, "iPhone9,1", false},
        {"an iPad", kIos, "iPad8,1", false},
        {"an Android phone of the same name", 18, "iPhone10,3", false},
    };
    for (const Device& device : devices) {
        SCOPED_TRACE(device.what);
        // Clearing comes before the check because -2 marks the row that overrides nothing: there
        // the helper must see the machine's own answers, not those of another row.
        s3eDeviceClearQueryOverrides_internal();
        if (device.os != -2)
            be(device.os, device.model);
        for (const Offset& offset : kOffsets)
            EXPECT_EQ(offset.get(), device.notched ? offset.notched : 0.0f) << offset.name;
    }
}

TEST_F(IphoneXHelperTest, AskedAfreshOnEveryCall)
{
    be(kIos, "iPhone11,2");
    EXPECT_EQ(KQ::IphoneXHelper::GetOffsetB(), 120.0f);
    s3eDeviceClearQueryOverrides_internal();
    // The same getter gives 120 and then 0 within one process, which a value stored at the first
    // call could not do.
    EXPECT_EQ(KQ::IphoneXHelper::GetOffsetB(), 0.0f) << "nothing cached";
}

}  // namespace
