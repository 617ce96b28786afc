// Game events: the base fields, the factory's registration rules and the archive record the
// game object reads back.
#include "Kiln/KilnBaseEvent.h"
#include "Kiln/KilnBaseEventFactory.h"
#include "Kiln/KilnBaseGame.h"
#include "Kiln/Network/KilnEventArchive.h"
#include "Kiln/Serialization/KilnBitStream.h"
#include "Kiln/Serialization/KilnBitStreamFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include <gtest/gtest.h>

namespace {

using Kiln::BaseEvent;
using Kiln::BaseEventFactory;
using Kiln::Serializer;

// Test types far from the engine's, framework's and game's ranges.
constexpr Kiln::EventType kShotType = 900001;
constexpr Kiln::EventType kGameOnlyType = 900002;
// Must stay unregistered: the factory and archive tests rely on nothing being able to create it.
constexpr Kiln::EventType kUnknownType = 900099;

class ShotEvent : public BaseEvent {
public:
    static const char* const CLASS_NAME;
    ShotEvent() : BaseEvent(Kiln::TEVApp_All, kShotType) {}
    // Compares addresses, not characters, so a caller has to pass ShotEvent::CLASS_NAME itself;
    // other names are left to the base class.
    bool Is(const char* name) const override { return name == CLASS_NAME || BaseEvent::Is(name); }
    const char* GetTEVClassName() const override { return CLASS_NAME; }
    Kiln::SerializationResult Serialize(Serializer& s) override
    {
        // The base fields come first in the record and `damage` last. A non-zero result is an
        // error and stops the transfer. The same code reads and writes, with `s.writing` choosing
        // the direction, so the two orders cannot drift apart.
        if (Kiln::SerializationResult r = BaseEvent::Serialize(s))
            return r;
        return s.formatter->Transfer(damage, s.writing);
    }
    bool IsEqual(BaseEvent* other) override
    {
        // The base comparison has to run first: it turns away null and events of another type, and
        // only then may the cast read `damage`.
        return BaseEvent::IsEqual(other) && static_cast<ShotEvent*>(other)->damage == damage;
    }
    int damage = 0;
};
const char* const ShotEvent::CLASS_NAME = "ShotEvent";

// Adds no data of its own; it exists to have a type that is registered for application 2 alone.
class GameOnlyEvent : public BaseEvent {
public:
    GameOnlyEvent() : BaseEvent(Kiln::TEVApp_All, kGameOnlyType) {}
};

// Registration runs while the program's statics are set up, before a test body starts. The &&
// skips the second call when the first is refused, so tests that need the types assert this flag
// first.
const bool kRegistered = BaseEventFactory::GetInstance()->RegisterEvent(
                             Kiln::TEVApp_All, kShotType, Kiln::CreateNewEvent<Kiln::TEVApp_All, ShotEvent>) &&
                         BaseEventFactory::GetInstance()->RegisterEvent(
                             Kiln::TEVApp_2, kGameOnlyType, Kiln::CreateNewEvent<Kiln::TEVApp_2, GameOnlyEvent>);

class EventTestGame : public Kiln::BaseGame {
public:
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    // This number becomes the reader's application when the game loads a record, which the
    // round-trip test checks.
    int GetGameID() const override { return 2; }
    void OnNetClientFailed() override {}
};

TEST(BaseEventFactory, RegistrationAndCreationByApplication)
{
    ASSERT_TRUE(kRegistered);
    Ptr<BaseEventFactory> factory = BaseEventFactory::GetInstance();
    EXPECT_EQ(factory.Get(), BaseEventFactory::GetInstance().Get());
    // A second registration keeps the first creator.
    EXPECT_FALSE(
        factory->RegisterEvent(Kiln::TEVApp_All, kShotType, Kiln::CreateNewEvent<Kiln::TEVApp_All, GameOnlyEvent>));
    // The type 900050 is used nowhere else here, so the refusal comes from application 7 and not
    // from a duplicate.
    EXPECT_FALSE(factory->RegisterEvent(Kiln::TEVApp(7), 900050, Kiln::CreateNewEvent<Kiln::TEVApp_All, ShotEvent>));

    // One registration under TEVApp_All serves applications 1 to 3. The ShotEvent constructor
    // names TEVApp_All, yet the created event has to carry the application that was asked for.
    for (Kiln::TEVApp app : {Kiln::TEVApp_1, Kiln::TEVApp_2, Kiln::TEVApp_3}) {
        Ptr<BaseEvent> e = factory->CreateEvent(app, kShotType);
        ASSERT_NE(e, nullptr) << app;
        EXPECT_TRUE(e->Is(ShotEvent::CLASS_NAME));
        EXPECT_EQ(e->GetAppId(), app) << "the requested application";
    }
    // TEVApp_All is a way to register for several applications, not one to create events for.
    EXPECT_EQ(factory->CreateEvent(Kiln::TEVApp_All, kShotType), nullptr) << "application 0 holds nothing";
    EXPECT_NE(factory->CreateEvent(Kiln::TEVApp_2, kGameOnlyType), nullptr);
    EXPECT_EQ(factory->CreateEvent(Kiln::TEVApp_1, kGameOnlyType), nullptr);
    EXPECT_EQ(factory->CreateEvent(Kiln::TEVApp_1, kUnknownType), nullptr);
    EXPECT_EQ(factory->CreateEvent(Kiln::TEVApp(9), kShotType), nullptr);
}

TEST(BaseEvent, EqualityAndCopies)
{
    ShotEvent a, b;
    a.damage = b.damage = 3;
    a.userID = 5;
    a.SetTimeStamp(1000);
    EXPECT_TRUE(a.IsEqual(&b)) << "user id and time stamp are not compared";
    // Unlike the user id and the time stamp, this flag takes part in the comparison.
    b.isLocallyProcessedImmediately = true;
    EXPECT_FALSE(a.IsEqual(&b));
    EXPECT_FALSE(a.IsEqual(nullptr));
    GameOnlyEvent other;
    // A plain BaseEvent with a different type is the left side here, so the base comparison alone
    // must tell them apart.
    EXPECT_FALSE(BaseEvent(Kiln::TEVApp_All, kGameOnlyType).IsEqual(&a));

    // Any non-null address will do: the test only looks at whether the copy keeps the pointer, and
    // no Player exists behind it.
    Kiln::Player* owner = reinterpret_cast<Kiln::Player*>(&other);
    a.sendingPlayerID.value = 2;
    a.sendingPlayerID.owner = owner;
    ShotEvent copy(a);
    EXPECT_EQ(copy.sendingPlayerID.value, 2);
    EXPECT_EQ(copy.sendingPlayerID.owner, nullptr) << "a copy has no owner link";
    EXPECT_EQ(copy.GetTimeStamp(), 1000);
    EXPECT_EQ(copy.GetRefCount(), 0);
}

// Writes an archive record of the event at the given format version.
void writeRecord(Kiln::BitStream& stream, BaseEvent* event, int version, Kiln::SessionId session, long long time)
{
    Kiln::BitStreamFormatter formatter(&stream);
    Serializer s(&formatter);
    s.writing = true;
    s.version = version;
    // A local copy, because the save takes the session by pointer.
    Kiln::SessionId id = session;
    // A failed ASSERT leaves only this helper; the calling test carries on with whatever the
    // stream holds.
    ASSERT_EQ(Kiln::SaveEventToArchive(event, s, time, &id), 0);
}

TEST(EventArchive, RecordsRoundTripThroughTheGameObject)
{
    ASSERT_TRUE(kRegistered);
    Ptr<EventTestGame> game = new EventTestGame;
    Ptr<ShotEvent> shot = new ShotEvent;
    shot->damage = 7;
    shot->userID = 42;
    shot->sendingPlayerID.value = 1;
    Kiln::BitStream stream;
    writeRecord(stream, shot.Get(), 256, 17, 123456);
    EXPECT_TRUE(shot->HasTimeStamp());
    EXPECT_EQ(shot->GetTimeStamp(), 123456) << "an unstamped event takes the given time";
    // 8 time + 4 session + 4 type, then the body: 4 type, 1 flag, 4 player, 4 user, 4 damage.
    EXPECT_EQ(stream.GetNumberOfBytesUsed(), 33u);

    Kiln::BitStreamFormatter formatter(&stream);
    Serializer reader(&formatter);
    // Has to match the version the record was written with, since the version decides whether a
    // user id is in the body.
    reader.version = 256;
    Ptr<BaseEvent> read = game->CreateEventFromArchive(reader);
    ASSERT_NE(read, nullptr);
    // The test never set this field: the game filled it in from GetGameID() while loading.
    EXPECT_EQ(reader.appId, 2) << "the game's application";
    EXPECT_EQ(read->GetAppId(), Kiln::TEVApp_2);
    ASSERT_TRUE(read->Is(ShotEvent::CLASS_NAME));
    EXPECT_TRUE(read->IsEqual(shot.Get()));
    // IsEqual ignores the user id and the time stamp, so both are checked separately.
    EXPECT_EQ(read->userID, 42u);
    EXPECT_EQ(read->GetTimeStamp(), 123456);
}

TEST(EventArchive, OldVersionsLeaveOutTheUserAndBadRecordsGiveNothing)
{
    ShotEvent shot;
    shot.userID = 42;
    shot.SetTimeStamp(99);
    Kiln::BitStream stream;
    writeRecord(stream, &shot, 255, 3, 0);
    // The 33 bytes of a version 256 record less the 4 of the user id.
    EXPECT_EQ(stream.GetNumberOfBytesUsed(), 29u);
    Kiln::BitStreamFormatter formatter(&stream);
    Serializer reader(&formatter);
    reader.version = 255;
    // Called directly, the load has no game object to supply the application, so the reader must
    // name it. ShotEvent is registered for 1 as well.
    reader.appId = 1;
    long long time = 0;
    Kiln::SessionId session = 0;
    Ptr<BaseEvent> read = Kiln::LoadEventFromArchive(reader, &time, &session);
    ASSERT_NE(read, nullptr);
    // The save was given time 0, but the event already had stamp 99, and its own stamp is the one
    // written.
    EXPECT_EQ(time, 99);
    EXPECT_EQ(session, 3);
    EXPECT_EQ(read->userID, 0xFFFFFFFFu) << "the default when the field is absent";

    // An event without a type cannot be written.
    BaseEvent typeless(Kiln::TEVApp_All, -1);
    Kiln::BitStream empty;
    Kiln::BitStreamFormatter emptyFormatter(&empty);
    Serializer writer(&emptyFormatter);
    writer.writing = true;
    EXPECT_NE(Kiln::SaveEventToArchive(&typeless, writer, 5, nullptr), 0);

    // An unknown type, and a record cut short, read as no event.
    BaseEvent unknown(Kiln::TEVApp_All, kUnknownType);
    Kiln::BitStream unknownStream;
    writeRecord(unknownStream, &unknown, 256, 0, 1);
    Kiln::BitStreamFormatter unknownFormatter(&unknownStream);
    Serializer unknownReader(&unknownFormatter);
    unknownReader.appId = 1;
    // Null is accepted for the time and session results when the caller has no use for them.
    EXPECT_EQ(Kiln::LoadEventFromArchive(unknownReader, nullptr, nullptr), nullptr);

    Kiln::BitStream full;
    writeRecord(full, &shot, 256, 0, 1);
    // Of the 33 bytes, 0 leaves nothing, 5 ends inside the 8-byte time, 15 ends inside the
    // header's type (bytes 12 to 15), 20 ends after the body's type and before its flag, and 32
    // lacks the last byte of `damage`. A change to the record layout moves these points.
    for (unsigned cut : {0u, 5u, 15u, 20u, 32u}) {
        std::vector<unsigned char> bytes(full.GetData(), full.GetData() + cut);
        Kiln::BitStream part(bytes.data(), cut, true);
        Kiln::BitStreamFormatter partFormatter(&part);
        Serializer partReader(&partFormatter);
        partReader.version = 256;
        partReader.appId = 1;
        EXPECT_EQ(Kiln::LoadEventFromArchive(partReader, nullptr, nullptr), nullptr) << cut;
    }
}

}  // namespace
