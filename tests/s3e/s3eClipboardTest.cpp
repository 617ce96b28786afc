// The clipboard's text through the platform layer, as the debug UI uses it.
#include "PlatformFixture.h"

#include "s3eClipboard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ClipboardTest : public PlatformFixture {};

TEST_F(ClipboardTest, TextGoesOnTheClipboardAndComesBack)
{
    ASSERT_EQ(s3eClipboardSetText("copied \xC3\xA9 text"), S3E_RESULT_SUCCESS);
    EXPECT_STREQ(s3eClipboardGetText(), "copied \xC3\xA9 text");
    // The text handed out stays until the next call.
    const char* first = s3eClipboardGetText();
    const std::string kept = first;
    ASSERT_EQ(s3eClipboardSetText(""), S3E_RESULT_SUCCESS);
    EXPECT_STREQ(s3eClipboardGetText(), "");
    EXPECT_EQ(kept, "copied \xC3\xA9 text");
    ASSERT_EQ(s3eClipboardSetText(nullptr), S3E_RESULT_SUCCESS);
    EXPECT_STREQ(s3eClipboardGetText(), "");
}

}  // namespace
