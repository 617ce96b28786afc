// The credential store: entries by server, login and kind in one file of this user alone,
// logins that cannot become paths or lines, and a damaged store that loses only its damaged
// lines.
#include "PlatformFixture.h"

#include "s3eCredentialStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace {

class CredentialStoreTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, true}); }
    std::filesystem::path storePath() const { return home / "credentials"; }
    std::string get(int32 server, const char* login, const char* kind) const
    {
        char buffer[S3E_CREDENTIAL_VALUE_MAX + 1];
        return s3eCredentialStoreGet(server, login, kind, buffer, int32(sizeof buffer)) ? buffer : "<none>";
    }
};

TEST_F(CredentialStoreTest, EntriesAreKeptByServerLoginAndKindInAFileOfThisUserAlone)
{
    EXPECT_EQ(get(0, "ann", "token"), "<none>");
    EXPECT_FALSE(std::filesystem::exists(storePath())) << "a read makes no file";

    // Logins that would be paths or break lines are only keys.
    const char* const logins[] = {"ann", "../../etc/passwd", "two\nlines", "sp ace", ""};
    for (const char* login : logins)
        ASSERT_EQ(s3eCredentialStoreSet(3, login, "token", login[0] ? login : "empty"), S3E_RESULT_SUCCESS);
    ASSERT_EQ(s3eCredentialStoreSet(0, "ann", "token", "production-token"), S3E_RESULT_SUCCESS);
    for (const char* login : logins)
        EXPECT_EQ(get(3, login, "token"), login[0] ? login : "empty");
    EXPECT_EQ(get(0, "ann", "token"), "production-token");
    EXPECT_EQ(get(0, "ann", "password"), "<none>");
    EXPECT_EQ(get(0, "Ann", "token"), "<none>");

    for (const auto& entry : std::filesystem::directory_iterator(home)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name.find("ann") == std::string::npos && name.find("tmp") == std::string::npos) << name;
    }
    struct stat info {};
    ASSERT_EQ(stat(storePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(slurp("credentials").find("production-token"), std::string::npos) << "values are not kept as typed";

    // An empty value removes the entry; the others stay.
    ASSERT_EQ(s3eCredentialStoreSet(3, "ann", "token", ""), S3E_RESULT_SUCCESS);
    ASSERT_EQ(s3eCredentialStoreSet(0, "ann", "token", nullptr), S3E_RESULT_SUCCESS);
    EXPECT_EQ(get(3, "ann", "token"), "<none>");
    EXPECT_EQ(get(0, "ann", "token"), "<none>");
    EXPECT_EQ(get(3, "sp ace", "token"), "sp ace");
}

TEST_F(CredentialStoreTest, BadRequestsAreRefusedAndADamagedStoreKeepsItsSoundLines)
{
    const std::string tooLong(S3E_CREDENTIAL_VALUE_MAX + 1, 'x');
    EXPECT_EQ(s3eCredentialStoreSet(0, "ann", "Token", "t"), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eCredentialStoreSet(0, "ann", "to ken", "t"), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eCredentialStoreSet(0, "ann", nullptr, "t"), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eCredentialStoreSet(0, "ann", "token", tooLong.c_str()), S3E_RESULT_ERROR);
    EXPECT_FALSE(std::filesystem::exists(storePath()));
    char small[4] = "abc";
    ASSERT_EQ(s3eCredentialStoreSet(0, "ann", "token", "long value"), S3E_RESULT_SUCCESS);
    EXPECT_FALSE(s3eCredentialStoreGet(0, "ann", "token", small, int32(sizeof small)));
    EXPECT_STREQ(small, "") << "a value that does not fit is not cut";

    // "ann" "token" "ok"; then lines cut, with odd hex, with a bad kind or server number.
    plant("credentials",
          "0 token 616e6e 6f6b\n0 token 616e6e\n1 token 616e6 6f6b\n2 TOKEN 616e6e 6f6b\n"
          "x token 616e6e 6f6b\n5 token 616e6e 6f6b extra\n6 password 626f62 736563726\n");
    EXPECT_EQ(get(0, "ann", "token"), "ok");
    EXPECT_EQ(get(6, "bob", "password"), "<none>");
    ASSERT_EQ(s3eCredentialStoreSet(7, "cy", "token", "new"), S3E_RESULT_SUCCESS);
    EXPECT_EQ(slurp("credentials"), "0 token 616e6e 6f6b\n7 token 6379 6e6577\n");

    // A store that cannot be written whole stays as it was.
    std::filesystem::create_directory(home / "credentials.tmp");
    EXPECT_EQ(s3eCredentialStoreSet(7, "cy", "token", "newer"), S3E_RESULT_ERROR);
    EXPECT_EQ(get(7, "cy", "token"), "new");
}

}  // namespace
