/*
 * Checks how SerializationHelper stores an object in a file and reads it back through the object's
 * own Serialize method. A file starts with a four-byte version, which the helper puts in the
 * serializer before Serialize runs, and the fields that follow depend on it. SetupSettings records
 * the version it was given and keeps the old value of any field it could not read, so the tests
 * can tell how far a load came. Saving goes through a temporary file beside the target, which is
 * why a failed save leaves the old one in place.
 */
#include "Kiln/Serialization/KilnSerializationHelper.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include "PlatformFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using Kiln::Serializable;
using Kiln::SerializationHelper;
using Kiln::SerializationResult;
using Kiln::Serializer;
using Kiln::String;

namespace {

class SerializationHelperTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, true}); }
};

// Game-setup settings as kept on disk: the name arrived in version 2, the timer in 3.
struct SetupSettings {
    int players = 0;
    String name;
    bool timer = false;
    // Stays -1 until Serialize runs, so a test can tell a call with version 0 from no call at all.
    int versionSeen = -1;

    SerializationResult Serialize(Serializer& s)
    {
        versionSeen = s.version;
        Kiln::SerializationFormatter& f = *s.formatter;
        // Any result but 0 is an error and ends the record there. Reading and writing share this
        // one path, so the order of these steps is the file format.
        if (SerializationResult r = f.Transfer(players, s.writing))
            return r;
        if (s.version >= 2)
            if (SerializationResult r = Serializable<String>::Serialize(name, s))
                return r;
        if (s.version >= 3)
            if (SerializationResult r = f.Transfer(timer, s.writing))
                return r;
        return Kiln::SERIALIZATION_OK;
    }
};

TEST_F(SerializationHelperTest, AFileIsTheVersionThenTheFields)
{
    SetupSettings saved{4, "duel", true};
    ASSERT_TRUE(SerializationHelper::SaveToFile(&saved, "setup/custom.bin", 7));
    EXPECT_EQ(saved.versionSeen, 7);
    // Version 7, players 4, name length 4, the name, then the timer: 17 bytes. The length is
    // passed because the text contains zero bytes, and the literal is split because the "d" of
    // "duel" would otherwise be read as part of the hex escape.
    EXPECT_EQ(slurp("setup/custom.bin"), std::string("\x07\x00\x00\x00"
                                                     "\x04\x00\x00\x00"
                                                     "\x04\x00\x00\x00"
                                                     "duel"
                                                     "\x01",
                                                     4 + 4 + 4 + 4 + 1));
    EXPECT_FALSE(std::filesystem::exists(home / "setup/custom.bin.tmp"));

    SetupSettings loaded;
    EXPECT_EQ(SerializationHelper::LoadFromFile(&loaded, "setup/custom.bin"), 0);
    EXPECT_EQ(loaded.versionSeen, 7);  // set before the object's Serialize ran
    EXPECT_EQ(loaded.players, 4);
    EXPECT_EQ(loaded.name, "duel");
    EXPECT_TRUE(loaded.timer);
}

TEST_F(SerializationHelperTest, OlderFilesLoadWithTheirOwnVersion)
{
    SetupSettings old{2, "ignored", true};
    ASSERT_TRUE(SerializationHelper::SaveToFile(&old, "old.bin", 1));
    // Four bytes of version and four of players.
    EXPECT_EQ(slurp("old.bin").size(), 8u);  // the later fields are not written

    SetupSettings loaded{0, "default", false};
    EXPECT_EQ(SerializationHelper::LoadFromFile(&loaded, "old.bin"), 0);
    EXPECT_EQ(loaded.versionSeen, 1);
    EXPECT_EQ(loaded.players, 2);
    EXPECT_EQ(loaded.name, "default");  // not in a version-1 file
    EXPECT_FALSE(loaded.timer);
}

TEST_F(SerializationHelperTest, MissingEmptyAndTruncatedFilesFailAndKeepValues)
{
    SetupSettings loaded{9, "kept", true};
    EXPECT_NE(SerializationHelper::LoadFromFile(&loaded, "absent.bin"), 0);
    // Serialize is called even without a file, with version 0, and its first transfer fails before
    // players changes.
    EXPECT_EQ(loaded.versionSeen, 0);
    EXPECT_EQ(loaded.players, 9);

    plant("empty.bin", "");
    EXPECT_NE(SerializationHelper::LoadFromFile(&loaded, "empty.bin"), 0);
    EXPECT_EQ(loaded.players, 9);

    // Version 3, players 5, then a name claiming 16 MB of which three bytes exist.
    plant("cut.bin", std::string("\x03\x00\x00\x00\x05\x00\x00\x00\x00\x00\x00\x01"
                                 "abc",
                                 15));
    // Result 1 means the data ran out. The claimed length, bytes 00 00 00 01, is 16777216, which
    // is just within the limit, so it is the missing bytes that stop the read.
    EXPECT_EQ(SerializationHelper::LoadFromFile(&loaded, "cut.bin"), 1);
    EXPECT_EQ(loaded.versionSeen, 3);
    EXPECT_EQ(loaded.players, 5);  // read before the cut
    EXPECT_EQ(loaded.name, "kept");
    EXPECT_TRUE(loaded.timer);

    // A name length past the limit is refused before any byte of it is read.
    plant("long.bin", std::string("\x03\x00\x00\x00\x05\x00\x00\x00\x01\x00\x00\x01", 12));
    // One more, 16777217, is over the limit and gives result 2.
    EXPECT_EQ(SerializationHelper::LoadFromFile(&loaded, "long.bin"), 2);
    EXPECT_EQ(loaded.name, "kept");
}

TEST_F(SerializationHelperTest, AFailedSaveLeavesTheOldFile)
{
    SetupSettings first{1, "one", false};
    ASSERT_TRUE(SerializationHelper::SaveToFile(&first, "keep.bin", 3));
    std::string const before = slurp("keep.bin");

    // A folder in the way of the temporary file makes the write fail.
    std::filesystem::create_directories(home / "keep.bin.tmp" / "block");
    SetupSettings second{2, "two", true};
    // The folder at the temporary name is not empty, so it can be neither opened as a file nor
    // removed by a plain delete.
    EXPECT_FALSE(SerializationHelper::SaveToFile(&second, "keep.bin", 3));
    EXPECT_EQ(slurp("keep.bin"), before);
}

// A record that cannot be written whole: its name is longer than a stored text may be.
struct Overlong {
    SerializationResult Serialize(Serializer& s)
    {
        // One past the largest size allowed, so writing fails before any field has been
        // transferred.
        int count = 16777217;
        return s.writing ? Kiln::IsValidSize(count, 0, Kiln::kMaxSerializedSize) : Kiln::SERIALIZATION_OK;
    }
};

TEST_F(SerializationHelperTest, AnIncompleteRecordIsWrittenOnlyWhenAskedTo)
{
    SetupSettings first{1, "one", false};
    ASSERT_TRUE(SerializationHelper::SaveToFile(&first, "whole.bin", 3));
    std::string const before = slurp("whole.bin");
    Overlong bad;
    EXPECT_FALSE(SerializationHelper::SaveToFileWhenComplete(&bad, "whole.bin", 3));
    EXPECT_EQ(slurp("whole.bin"), before);
    // SaveToFile reports whether the file was written, not whether Serialize succeeded.
    EXPECT_TRUE(SerializationHelper::SaveToFile(&bad, "whole.bin", 3)) << "the plain form writes what it has";
    // Only the version, as the record failed before its first field.
    EXPECT_EQ(slurp("whole.bin").size(), 4u);
}

}  // namespace
