// The accelerometer: settings, smoothing, scaling and flips on a stand-in sensor, and the
// answers of a machine without a sensor.
#include "AssertRecorder.h"
#include "PlatformFixture.h"

#include "IwDebug.h"
#include "s3eAccelerometer.h"
#include "s3eConfig.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class AccelerometerTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, false});
        // Drops whatever bring-up raised, so a test counts its own assertions.
        raised().clear();
        previousAssert = IwAssertRegisterCallback(recordAssert);
    }
    void TearDown() override
    {
        // The sensor switch and the assert callback are set through free functions, not held by
        // the fixture, so both are put back before the platform goes down.
        s3eAccelerometerUseStandInSensor_internal(S3E_FALSE);
        IwAssertRegisterCallback(previousAssert);
        PlatformFixture::TearDown();
    }
    void set(const char* key, const char* value) { s3eConfigSetString("s3e", key, value, S3E_TRUE); }
    void start(bool standIn = true)
    {
        // The sensor is chosen before the module's init runs.
        s3eAccelerometerUseStandInSensor_internal(standIn ? S3E_TRUE : S3E_FALSE);
        ASSERT_TRUE(s3eDeviceBringUp_internal("ACCELEROMETER", s3eAccelerometerInit, S3E_DEVICE_INIT_ACCELEROMETER));
    }
    IwAssertCallback previousAssert = nullptr;
};

TEST_F(AccelerometerTest, DampingSmoothsAConstantSample)
{
    start();
    EXPECT_EQ(s3eAccelerometerGetX(), 0);  // before start every axis reads 0
    EXPECT_EQ(s3eAccelerometerGetZ(), 0);
    ASSERT_EQ(s3eAccelerometerStart(), S3E_RESULT_SUCCESS);
    // Until a sample arrives the reading is that of a device lying flat, (0, 0, -1000), which is
    // also where smoothing begins.
    EXPECT_EQ(s3eAccelerometerGetZ(), -1000);
    std::vector<int32> xs;
    for (int i = 0; i < 3; ++i) {
        s3eAccelerometerUpdate_internal(1000, 0, -1000);
        xs.push_back(s3eAccelerometerGetX());
    }
    // With no damping set here, each reading keeps 20% of the last one and takes 80% of the
    // sample: 0 + 800 = 800, 160 + 800 = 960, 192 + 800 = 992.
    EXPECT_EQ(xs, (std::vector<int32>{800, 960, 992}));
    EXPECT_EQ(s3eAccelerometerGetInt(S3E_ACCELEROMETER_AVAILABLE), 1);
    EXPECT_EQ(s3eAccelerometerGetInt(S3E_ACCELEROMETER_ACTIVE), 1);
    EXPECT_EQ(s3eAccelerometerGetInt(S3E_ACCELEROMETER_UPDATE_RATE), 20);

    // Starting again changes nothing; after a stop the readers give 0.
    EXPECT_EQ(s3eAccelerometerStart(), S3E_RESULT_SUCCESS);
    // Still 992: the second start did not put the smoothed value back to 0.
    EXPECT_EQ(s3eAccelerometerGetX(), 992);
    s3eAccelerometerStop();
    EXPECT_EQ(s3eAccelerometerGetX(), 0);
    EXPECT_EQ(s3eAccelerometerGetInt(S3E_ACCELEROMETER_ACTIVE), 0);
}

TEST_F(AccelerometerTest, SettingsScaleFlipAndBoundTheDamping)
{
    struct Case {
        const char* damping;
        const char* scale;
        bool flipY;
        int32 wantX, wantY;  // after one sample of (1000, 400) from (0, 0)
        // Null when the settings must raise no assertion.
        const char* assertion;
    } cases[] = {
        {"0", "0", false, 1000, 400, nullptr},
        {"0", "50", false, 500, 200, nullptr},  // halved before damping
        {"0", "0", true, 1000, -400, nullptr},
        {"150", "0", false, 10, 4, "damping factor is greater than 99%"},
        {"-5", "0", false, 1000, 400, "damping factor is less than 0"},
    };
    // Out-of-range damping is clamped and reported. 150 becomes 99, so 1% of the sample gets
    // through: 1000 gives 10 and 400 gives 4. -5 becomes 0, which passes the sample unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.damping) + " " + c.scale);
        raised().clear();
        set("AccelDampingFactor", c.damping);
        set("AccelScaleFactor", c.scale);
        set("AccelFlipY", c.flipY ? "1" : "0");
        // Restarting makes init read the new settings and takes the axes back to 0, so the
        // previous case's reading does not blend into this one.
        s3eAccelerometerTerminate();
        start();
        ASSERT_EQ(s3eAccelerometerStart(), S3E_RESULT_SUCCESS);
        s3eAccelerometerUpdate_internal(1000, 400, 0);
        EXPECT_EQ(s3eAccelerometerGetX(), c.wantX);
        EXPECT_EQ(s3eAccelerometerGetY(), c.wantY);
        if (c.assertion) {
            // One assertion for the whole restart and update, not one per sample.
            ASSERT_EQ(raised().size(), 1u);
            EXPECT_NE(raised()[0].text.find(std::string("Message: ") + c.assertion + "\n"), std::string::npos);
        } else {
            EXPECT_TRUE(raised().empty());
        }
    }
}

TEST_F(AccelerometerTest, NoSensorCannotStartAndReadsZero)
{
    start(false);
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_SENSOR)) << "up only once asked for: every event pump polls it";
    EXPECT_EQ(s3eAccelerometerStart(), S3E_RESULT_ERROR);
    EXPECT_TRUE(SDL_WasInit(SDL_INIT_SENSOR));
    EXPECT_EQ(s3eAccelerometerGetX(), 0);
    EXPECT_EQ(s3eAccelerometerGetZ(), 0);
    EXPECT_EQ(s3eAccelerometerGetInt(S3E_ACCELEROMETER_ACTIVE), 0);
    // 7 is no property: the answer is -1 with a PARAM error, unlike the plain 0 of a known
    // property that is off.
    EXPECT_EQ(s3eAccelerometerGetInt((s3eAccelerometerProperty)7), -1);
    EXPECT_EQ(s3eAccelerometerGetError(), S3E_ACCELEROMETER_ERR_PARAM);
    EXPECT_STREQ(s3eAccelerometerGetErrorString(), "");
}

TEST_F(AccelerometerTest, BeforeTheModuleStartsCallsRecordError5)
{
    // Availability can be asked before init and answers 0; the calls below record UNINIT.
    EXPECT_EQ(s3eAccelerometerGetInt(S3E_ACCELEROMETER_AVAILABLE), 0);
    EXPECT_EQ(s3eAccelerometerStart(), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eAccelerometerGetError(), S3E_ACCELEROMETER_ERR_UNINIT);
    EXPECT_EQ(s3eAccelerometerGetY(), 0);
    EXPECT_EQ(s3eAccelerometerGetError(), S3E_ACCELEROMETER_ERR_UNINIT);
    // Stop returns nothing, so the recorded error is its one visible sign of refusal.
    s3eAccelerometerStop();
    EXPECT_EQ(s3eAccelerometerGetError(), S3E_ACCELEROMETER_ERR_UNINIT);
}

}  // namespace
