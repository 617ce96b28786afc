// The player-slot record and the loaded-ship record: round trips, the stored byte order, and
// damaged or cut records that fail without changing what was read before.
#include "KQPlayerLoadedInfo.h"
#include "KQPlayerStartInfo.h"
#include "KQRecordBytes.h"
#include "KQShipSketch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes player records to bytes, compares them with byte strings put together field by field, and
// reads them back into records that already hold other values. The two kinds of record keep
// different promises: a slot is replaced as a whole or left alone, while a loaded-ship record
// writes its number and its ship but takes back only the number. The slot made here has each field
// filled, with two entries in both lists, so a lost or swapped field shows.
KQ::PlayerStartInfo opponentSlot()
{
    KQ::PlayerStartInfo slot;
    slot.name = "Vera";
    slot.preferredColors = {3, 1};
    slot.aiId = "aiConfigs/default/hardBasic.ai";
    slot.avatarFile = "avatars/a2.png";
    slot.gender = 1;
    slot.shipPlans = {"II", "IIIA"};
    return slot;
}

TEST(PlayerStartInfoTest, StoresColoursNameAvatarOpponentGenderPlansInThatOrder)
{
    KQ::PlayerStartInfo empty;
    empty.name = "Ann";
    empty.avatarFile = "avatars/a1.png";
    using B = RecordBytes;
    // A list is stored as its count and then its entries, so an empty one is a single 0. The
    // missing opponent still takes its place as an empty text.
    EXPECT_EQ(B::write(empty),
              B::int32(0) + B::text("Ann") + B::text("avatars/a1.png") + B::text("") + B::int32(0) + B::int32(0));

    KQ::PlayerStartInfo slot = opponentSlot();
    EXPECT_EQ(B::write(slot), B::int32(2) + B::int32(3) + B::int32(1) + B::text("Vera") + B::text("avatars/a2.png") +
                                  B::text("aiConfigs/default/hardBasic.ai") + B::int32(1) + B::int32(2) +
                                  B::text("II") + B::text("IIIA"));
}

TEST(PlayerStartInfoTest, ReadsBackAnEqualRecord)
{
    for (KQ::PlayerStartInfo written : {KQ::PlayerStartInfo(), opponentSlot()}) {
        // What was there before reading is replaced, lists included.
        KQ::PlayerStartInfo back = opponentSlot();
        // Three colours stand where the written records have none or two. Entries added to the old
        // ones instead of replacing them would make the records unequal.
        back.preferredColors = {5, 4, 2};
        back.shipPlans = {"I"};
        ASSERT_EQ(RecordBytes::read(RecordBytes::write(written), back), Kiln::SERIALIZATION_OK);
        EXPECT_EQ(back, written);
    }
}

TEST(PlayerStartInfoTest, CutOrDamagedRecordFailsAndLeavesTheRecordAsItWas)
{
    KQ::PlayerStartInfo slot = opponentSlot();
    std::string const whole = RecordBytes::write(slot);
    KQ::PlayerStartInfo before;
    before.name = "Kept";
    before.preferredColors = {4};
    before.shipPlans = {"III"};
    // Tries each shorter length from 0 to one byte less than the whole, so cuts fall inside
    // numbers and texts as well as between fields. Each try starts from a fresh copy.
    for (size_t length = 0; length < whole.size(); ++length) {
        KQ::PlayerStartInfo target = before;
        EXPECT_NE(RecordBytes::read(whole.substr(0, length), target), Kiln::SERIALIZATION_OK) << length;
        EXPECT_EQ(target, before) << length;
    }

    using B = RecordBytes;
    struct Damage {
        const char* what;
        std::string bytes;
    };
    // The bad counts and the long name have nothing behind them. The gender and colour rows are
    // complete records with nothing cut off, so only a check of the value itself can refuse them.
    Damage const damaged[] = {
        {"negative colour count", B::int32(-1)},
        {"colour count beyond any record", B::int32(0x7fffffff)},
        {"name longer than the limit", B::int32(0) + B::int32(0x1000001)},
        {"negative plan count", B::int32(0) + B::text("A") + B::text("") + B::text("") + B::int32(0) + B::int32(-5)},
        {"more plans than bytes",
         B::int32(0) + B::text("A") + B::text("") + B::text("") + B::int32(0) + B::int32(1000000)},
        // Values outside their enumerations: a player made from them would hold no colour or
        // gender of the game.
        {"gender 3", B::int32(0) + B::text("A") + B::text("") + B::text("") + B::int32(3) + B::int32(0)},
        {"gender -1", B::int32(0) + B::text("A") + B::text("") + B::text("") + B::int32(-1) + B::int32(0)},
        {"colour 12",
         B::int32(1) + B::int32(12) + B::text("A") + B::text("") + B::text("") + B::int32(0) + B::int32(0)},
        {"colour -1",
         B::int32(1) + B::int32(-1) + B::text("A") + B::text("") + B::text("") + B::int32(0) + B::int32(0)},
    };
    for (Damage const& d : damaged) {
        KQ::PlayerStartInfo target = before;
        EXPECT_NE(RecordBytes::read(d.bytes, target), Kiln::SERIALIZATION_OK) << d.what;
        EXPECT_EQ(target, before) << d.what;
    }
}

class PlayerLoadedInfoTest : public ShipSketchFixture {};

TEST_F(PlayerLoadedInfoTest, WritesTheOrderThenTheShipAndReadsOnlyTheOrder)
{
    Ptr<KQ::Ship> ship = sketch({"CE", "Bg"});
    KQ::PlayerLoadedInfo info;
    info.orderToken = 2;
    info.ship = ship.Get();
    std::string const bytes = RecordBytes::write(info);
    std::string const shipBytes = RecordBytes::write(*ship);
    // The ship follows the number directly, with nothing between them.
    EXPECT_EQ(bytes, RecordBytes::int32(2) + shipBytes);

    // Reading keeps the reader's ship, whatever follows the number.
    Ptr<KQ::Ship> other = sketch({"C"});
    KQ::PlayerLoadedInfo back;
    back.ship = other.Get();
    ASSERT_EQ(RecordBytes::read(bytes, back), Kiln::SERIALIZATION_OK);
    EXPECT_EQ(back.orderToken, 2);
    EXPECT_EQ(back.ship, other.Get());
    // The bytes held the ship of two sketch rows, yet the reader's ship still has its one part.
    EXPECT_EQ(other->getPartsCount(), 1);

    // Without a ship only the number is written; a cut number fails and keeps the old one.
    KQ::PlayerLoadedInfo none;
    // A new record's number is -1.
    EXPECT_EQ(RecordBytes::write(none), RecordBytes::int32(-1));
    // The length is given because the text holds a zero byte, at which a plain literal would end.
    // Two bytes are half of the four the number needs, and the 2 read before must survive.
    EXPECT_NE(RecordBytes::read(std::string("\x01\x00", 2), back), Kiln::SERIALIZATION_OK);
    EXPECT_EQ(back.orderToken, 2);
}

}  // namespace
