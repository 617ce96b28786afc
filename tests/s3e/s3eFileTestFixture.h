// The file module's tests: a fresh temporary folder per test with the drive folders rom/,
// ram/, cache/ and tmp/ inside it, and the platform brought up as start-up does (device,
// file, configuration, error) with the drives pointed there.
#ifndef SKELDON_TESTS_S3E_FILE_FIXTURE_H
#define SKELDON_TESTS_S3E_FILE_FIXTURE_H

#include "IwDebug.h"
#include "s3eConfig.h"
#include "s3eDebug.h"
#include "s3eDevice.h"
#include "s3eError.h"
#include "s3eFile.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <unistd.h>

// Gives each test its own folder tree and a running platform, and removes both afterwards. SetUp
// hooks the assertion callback before bringing the platform up, so assertions during start-up are
// recorded too, and sets the drives once the file module runs. Tests see files from two sides:
// put, host and hostExists work on the host, while readAll, writeAll and driveOf go through the
// module. A derived class can clear mountDrives before SetUp runs to start without drives.
class FileFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dummy driver lets SDL start without a display. It is set before bringUp, because SDL
        // reads the variable when video starts.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("S3E_QUIET", "1", 1);
        std::string pattern = (std::filesystem::temp_directory_path() / "skeldon-file-test-XXXXXX").string();
        // mkdtemp replaces the X characters in the buffer it is given, so it needs writable text,
        // and pattern holds the real folder name only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        for (const char* d : {"rom", "ram", "cache", "tmp"})
            std::filesystem::create_directories(root / d);
        savedCwd = std::filesystem::current_path();
        // The list is static and outlives the test object, so messages from an earlier test have
        // to go.
        asserts().clear();
        previousAssert = IwAssertRegisterCallback(recordAssert);
        bringUp();
        if (mountDrives) {
            ASSERT_EQ(s3eFileSetDrivePrefix("rom://", folder("rom").c_str()), S3E_RESULT_SUCCESS);
            ASSERT_EQ(s3eFileSetDrivePrefix("ram://", folder("ram").c_str()), S3E_RESULT_SUCCESS);
            ASSERT_EQ(s3eFileSetDrivePrefix("cache://", folder("cache").c_str()), S3E_RESULT_SUCCESS);
            ASSERT_EQ(s3eFileSetDrivePrefix("tmp://", folder("tmp").c_str()), S3E_RESULT_SUCCESS);
        }
        // Reads away any error left by start-up, so a test begins with none.
        s3eFileGetError();
    }

    void TearDown() override
    {
        s3eDeviceTerminate();
        IwAssertRegisterCallback(previousAssert);
        // Leaves the test folder before it is deleted, in case the working folder was moved into
        // it.
        std::filesystem::current_path(savedCwd);
        std::error_code ec;
        // The form with an error code does not throw, so a folder that cannot be removed does not
        // fail the test.
        std::filesystem::remove_all(root, ec);
    }

    void bringUp()
    {
        // The first step that fails ends this function, so no later module starts without the ones
        // before it.
        ASSERT_TRUE(s3eDeviceBringUp_internal("DEVICE", s3eDeviceInit, S3E_DEVICE_INIT_DEVICE));
        ASSERT_TRUE(s3eDeviceBringUp_internal("FILE", s3eFileInit, S3E_DEVICE_INIT_FILE));
        ASSERT_TRUE(s3eDeviceBringUp_internal("CONFIG", s3eConfigInit, S3E_DEVICE_INIT_CONFIG));
        ASSERT_TRUE(s3eDeviceBringUp_internal("ERROR", errorInit, S3E_DEVICE_INIT_ERROR));
    }

    std::string folder(const char* drive) const { return (root / drive).string(); }

    // A host file below the test folder, with its folders.
    void put(const std::string& relative, const std::string& content) const { plantFile(root / relative, content); }

    std::string host(const std::string& relative) const { return readWholeFile(root / relative); }

    bool hostExists(const std::string& relative) const { return std::filesystem::exists(root / relative); }

    // The whole content of a virtual file through the module, in the given mode.
    static std::string readAll(const char* path, const char* mode = "rb")
    {
        s3eFile* f = s3eFileOpen(path, mode);
        // The marker tells a failed open apart from an empty file.
        if (!f)
            return "<no file>";
        std::string out;
        char chunk[100];
        for (;;) {
            const uint32 n = s3eFileRead(chunk, 1, sizeof(chunk), f);
            out.append(chunk, n);
            // A short read, zero included, is the end. A file of 250 bytes comes as 100, 100 and
            // 50; one of 200 bytes needs a third read that gives 0.
            if (n < sizeof(chunk))
                break;
        }
        s3eFileClose(f);
        return out;
    }

    static bool writeAll(const char* path, const std::string& content, const char* mode = "wb")
    {
        s3eFile* f = s3eFileOpen(path, mode);
        if (!f)
            return false;
        // Empty content skips the write and relies on the open alone to create or empty the file.
        const bool ok = content.empty() || s3eFileWrite(content.data(), 1, (uint32)content.size(), f) == content.size();
        // The close comes first in the condition, so the file is closed even when the write fell
        // short.
        return s3eFileClose(f) == S3E_RESULT_SUCCESS && ok;
    }

    static std::string driveOf(const char* path)
    {
        char name[32];
        return s3eFileGetFileString(path, S3E_FILE_DRIVE_NAME, name, sizeof(name)) ? name : "<none>";
    }

    // Assertions raised during the test, by their message text.
    static std::vector<std::string>& asserts()
    {
        // Lives inside a static function so that recordAssert, which is called without a test
        // object, can reach it.
        static std::vector<std::string> raised;
        return raised;
    }
    bool asserted(const std::string& message) const
    {
        for (const std::string& a : asserts())
            if (a.find(message) != std::string::npos)
                return true;
        return false;
    }

    std::filesystem::path root;
    std::filesystem::path savedCwd;
    bool mountDrives = true;

private:
    static int recordAssert(const char*, const char*, const char*, int, const char* text)
    {
        asserts().push_back(text ? text : "");
        // Continuing lets the asserting call run on to its end, so tests can also check what it
        // returns.
        return S3E_ERROR_SHOW_CONTINUE;
    }
    // The handler that was in place before the test, put back by TearDown.
    IwAssertCallback previousAssert = nullptr;
    // Converts the result to s3eResult, so that the function has the form bringUp passes on.
    static s3eResult errorInit() { return (s3eResult)s3eErrorInit(); }
};

#endif
