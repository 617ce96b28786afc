// The services glue on this platform: no crash-report service, so a non-fatal error is
// kept as a trace line.
#include "TraceCapture.h"

#include "s3eServices.h"

#include <gtest/gtest.h>

namespace {

TEST(ServicesTest, ANonFatalErrorIsTracedWithItsChannel)
{
    TraceCapture capture;
    s3eFirebaseLogNonFatalError("Kiln::Texture", "Too many textures");
    EXPECT_TRUE(capture.contains("Kiln::Texture: Too many textures"));

    // Missing texts are logged empty rather than read.
    s3eFirebaseLogNonFatalError(nullptr, nullptr);
    s3eFirebaseLogNonFatalError("chan", nullptr);
    EXPECT_TRUE(capture.contains("chan: "));
}

}  // namespace
