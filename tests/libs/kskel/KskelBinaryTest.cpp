// The binary skeleton form against the JSON one: a draw-order key that moves a slot back,
// and malformed meshes.
#include "KskelTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Big-endian fields and variable-length integers, as the binary form lays them out.
struct KskelBinaryOut {
    std::string b;
    // Keeps the low eight bits, so callers may pass wider values.
    void byte(int v) { b.push_back((char)(uint8_t)v); }
    void int32(uint32_t v)
    {
        // Highest byte first: 0x01020304 goes out as 01 02 03 04.
        for (int s = 24; s >= 0; s -= 8)
            byte((int)(v >> s) & 0xff);
    }
    void flt(float f)
    {
        uint32_t bits;
        // Copies the bit pattern, not the value: 1.0f is 0x3f800000 and goes out as 3f 80 00 00.
        std::memcpy(&bits, &f, 4);
        int32(bits);
    }
    // Seven bits a byte, lowest group first, with the top bit set while more follow: 300 becomes
    // ac 02. A negative value goes through unsigned and takes five bytes, so -1 is ff ff ff ff 0f;
    // draw-order offsets rely on this.
    void varint(int v)
    {
        uint32_t u = (uint32_t)v;
        // Tested at the end so that 0 still writes its one byte.
        do {
            const uint32_t part = u & 0x7f;
            u >>= 7;
            // u is already shifted here, so it tells whether another byte follows.
            byte((int)(part | (u ? 0x80 : 0)));
        } while (u);
    }
    void str(const char* s)
    {
        // The length is stored plus one, leaving 0 free to mean no string: "root" is 05 and then
        // its four letters.
        varint((int)std::strlen(s) + 1);
        b += s;
    }
};

// Bone "root", slots a, b and c on it. With a mesh, slot a shows it in the default skin;
// the animation "order" has one draw-order key at 0.5 moving `moved` by `offset`.
std::string kskelBinarySkeleton(int moved, int offset, int hull = 3)
{
    KskelBinaryOut o;
    o.int32(0), o.int32(0), o.str("4.0.64");
    o.flt(0), o.flt(0), o.flt(10), o.flt(10);
    o.byte(0);    // no nonessential data
    o.varint(1);  // strings
    // The skin below refers to this string as 1, since 0 means none.
    o.str("m");
    o.varint(1), o.str("root");
    // The two ones are the bone's scales; its other values stay 0.
    for (float f : {0.f, 0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 0.f})
        o.flt(f);
    o.varint(0), o.byte(0);
    o.varint(3);
    // Of the two colours the second is the dark one, where all bits set means that the slot has
    // none.
    for (const char* slot : {"a", "b", "c"})
        o.str(slot), o.varint(0), o.int32(0xffffffff), o.int32(0xffffffff), o.varint(0), o.varint(0);
    o.varint(0), o.varint(0), o.varint(0);  // constraints
    o.varint(1);                            // default skin: slot a, one mesh
    o.varint(0), o.varint(1), o.varint(1), o.varint(0), o.byte(2);
    o.varint(0), o.int32(0xffffffff), o.varint(3);
    for (float f : {0.f, 0.f, 1.f, 0.f, 1.f, 1.f})
        o.flt(f);
    o.varint(3);
    // Triangle indices take two bytes each, the high one first.
    for (int t : {0, 1, 2})
        o.byte(0), o.byte(t);
    o.byte(0);
    for (float f : {0.f, 0.f, 4.f, 0.f, 4.f, 4.f})
        o.flt(f);
    // Counted in points, so 3 takes in the whole mesh and 4 is already too many.
    o.varint(hull);
    o.varint(0);  // other skins
    o.varint(0);  // events
    o.varint(1), o.str("order");
    o.varint(0), o.varint(0);               // slot and bone timelines
    o.varint(0), o.varint(0), o.varint(0);  // constraint timelines
    o.varint(0);                            // deform
    // One key at 0.5 with one moved slot, given by its index and how many places it moves.
    o.varint(1), o.flt(0.5f), o.varint(1), o.varint(moved), o.varint(offset);
    o.varint(0);  // events
    return o.b;
}

std::unique_ptr<spine::SkeletonData> kskelReadBinary(const std::string& bytes, std::string* error = nullptr)
{
    BareAttachmentLoader loader;
    spine::SkeletonBinary reader(&loader);
    std::unique_ptr<spine::SkeletonData> data(
        reader.readSkeletonData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    // Read on success as well, so a caller's string never keeps an old message.
    if (error)
        *error = reader.getError().str();
    return data;
}

std::string kskelDrawOrderAfter(spine::SkeletonData& data)
{
    // A new skeleton for each call starts from the setup order "abc". Going from -1 to 1 passes
    // the key at 0.5, and as each slot's name is one letter, the names joined together spell the
    // order.
    spine::Skeleton skeleton(&data);
    data.findAnimation("order")->apply(skeleton, -1, 1, false, nullptr, 1, spine::MixBlend_Setup,
                                       spine::MixDirection_In);
    std::string order;
    for (spine::Slot* slot : skeleton.getDrawOrder())
        order += slot->getData().getName().str();
    return order;
}

TEST(KskelBinary, DrawOrderKeysMoveSlotsEitherWayAsTheJsonFormDoes)
{
    const struct {
        // Slot a moved by 2 lands behind b and c. Slot c moved by -2 comes before both, and b
        // moved by -1 changes places with a.
        int moved, offset;
        const char* order;
    } cases[] = {{0, 2, "bca"}, {2, -2, "cab"}, {1, -1, "bac"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        std::string error;
        auto binary = kskelReadBinary(kskelBinarySkeleton(c.moved, c.offset), &error);
        ASSERT_TRUE(binary) << error;
        // The JSON form names the slot where the binary one has its index: a moved value of 2
        // becomes "c".
        const std::string json = R"({"bones": [{"name": "root"}], "slots": [{"name": "a", "bone": "root"},
            {"name": "b", "bone": "root"}, {"name": "c", "bone": "root"}],
            "animations": {"order": {"drawOrder": [{"time": 0.5, "offsets": [{"slot": ")" +
                                 std::string(1, char('a' + c.moved)) + R"(", "offset": )" + std::to_string(c.offset) +
                                 "}]}]}}}";
        auto text = kskelReadJson(json, &error);
        ASSERT_TRUE(text) << error;
        EXPECT_EQ(kskelDrawOrderAfter(*binary), c.order);
        EXPECT_EQ(kskelDrawOrderAfter(*text), c.order);
    }
}

TEST(KskelBinary, MalformedFilesGiveAnErrorAndNoData)
{
    const std::string good = kskelBinarySkeleton(0, 1);
    // Taking five bytes off ends the file inside the key's time. In a list of three slots, moving
    // slot 2 by 1 asks for place 3 and moving slot 0 by -1 asks for place -1. The last hull is the
    // largest int, which overflows if it is doubled to count coordinates.
    const std::pair<const char*, std::string> cases[] = {
        {"cut short", good.substr(0, good.size() - 5)},
        {"draw order past the last slot", kskelBinarySkeleton(2, 1)},
        {"draw order before the first slot", kskelBinarySkeleton(0, -1)},
        {"hull longer than the mesh", kskelBinarySkeleton(0, 1, 4)},
        {"hull past any int", kskelBinarySkeleton(0, 1, 0x7fffffff)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        std::string error;
        EXPECT_FALSE(kskelReadBinary(bytes, &error));
        EXPECT_FALSE(error.empty());
    }
    // The unchanged bytes must still load; otherwise the cases above could fail for a reason they
    // share and not for their own.
    std::string error;
    EXPECT_TRUE(kskelReadBinary(good, &error)) << error;
}

}  // namespace
