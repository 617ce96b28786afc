// The engine's own event types: registration, round trips through the archive record at the
// current and older format versions, equality, and damaged records.
#include "TraceCapture.h"

#include "Kiln/KilnBaseEventFactory.h"
#include "Kiln/KilnEngineEvents.h"
#include "Kiln/KilnGameSession.h"
#include "Kiln/Network/KilnEventArchive.h"
#include "Kiln/Serialization/KilnBitStream.h"
#include "Kiln/Serialization/KilnBitStreamFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Kiln::BaseEvent;
using Kiln::BaseEventFactory;

// Saves the event at the given format version and returns a copy of the bytes used, since the
// stream and its buffer end with this function. A failed save is reported with EXPECT because
// ASSERT can't be used in a function that returns a value.
std::vector<unsigned char> writeEventRecord(BaseEvent* event, int version)
{
    Kiln::BitStream stream;
    Kiln::BitStreamFormatter formatter(&stream);
    Kiln::Serializer s(&formatter);
    s.writing = true;
    // Must be set before saving: the version decides which fields are written, so the same event
    // can give records of different lengths.
    s.version = version;
    Kiln::SessionId session = 5;
    EXPECT_EQ(Kiln::SaveEventToArchive(event, s, 1000, &session), 0);
    return std::vector<unsigned char>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

// Takes the bytes by value so that the buffer under the stream lives for the whole read and the
// caller's record stays unchanged. The version must match the one used for writing, as the damage
// and version tests rely on the layout. A record that can't be read gives a null handle.
Ptr<BaseEvent> readEventRecord(std::vector<unsigned char> bytes, int version, int app = 1)
{
    Kiln::BitStream stream(bytes.data(), (unsigned)bytes.size(), true);
    Kiln::BitStreamFormatter formatter(&stream);
    Kiln::Serializer s(&formatter);
    s.version = version;
    s.appId = app;
    return Kiln::LoadEventFromArchive(s, nullptr, nullptr);
}

// One event of every registered engine type, with every field away from its default.
std::vector<Ptr<BaseEvent>> engineEvents()
{
    std::vector<Ptr<BaseEvent>> events;
    // Sets the fields shared by all the events in the list. The user ID matters most: the round
    // trip test looks for 77 after reading.
    auto common = [](BaseEvent* e) {
        e->sendingPlayerID.value = 2;
        e->userID = 77;
        e->isLocallyProcessedImmediately = true;
    };
    // For the session user events: adds the session ID and puts the event in the list, whose
    // handle becomes its owner. Fields of a derived type are set before this call.
    auto user = [&](Kiln::EventUserInSessionDidSomething* e) {
        common(e);
        e->gameSessionId = 4321;
        events.push_back(e);
    };
    // Not passed through the user helper, so it takes only the common fields and is added by hand.
    // The order of the list matters too, because the hook test expects its calls in the same
    // order.
    Ptr<BaseEvent> test = new Kiln::EventTest;
    common(test);
    events.push_back(test);
    user(new Kiln::EventUserInSessionDidSomething);
    user(new Kiln::EventPlayerQuit);
    user(new Kiln::EventPlayerDisconected);
    user(new Kiln::EventPlayerTimedOut);
    auto* ai = new Kiln::EventPlayerReplacedByAI;
    ai->replacementArgument = 3;
    user(ai);
    auto* vote = new Kiln::EventPlayerVote;
    // A negative number, so the comparison after reading also covers the sign.
    vote->vote = -2;
    user(vote);
    user(new Kiln::EventPlayerLeftSession);
    auto* replaced = new Kiln::PlayerReplacedEvent;
    replaced->replacementUserId = 900;
    replaced->replacementName = Kiln::String("Ada");
    replaced->replacedUserId = 901;
    user(replaced);
    Ptr<Kiln::EventChatMessage> chat = new Kiln::EventChatMessage;
    common(chat);
    // The kind decides what equality looks at: for a command the message text is ignored, so the
    // round trip test has to check that text separately.
    chat->chatKind = Kiln::EventChatMessage::CHAT_COMMAND;
    chat->predefinedKey = Kiln::String("chat_hello");
    chat->messageText = Kiln::String("/kick");
    chat->senderUserId = 12;
    chat->gameSessionId = 4321;
    chat->senderName = Kiln::String("Bo");
    chat->commandText = Kiln::String("kick");
    events.push_back(chat);
    return events;
}

TEST(EngineEvents, EveryTypeIsRegisteredForEveryApplication)
{
    EXPECT_TRUE(Kiln::EventTest::_registeredInEventFactory);
    EXPECT_TRUE(Kiln::EventChatMessage::_registeredInEventFactory);
    EXPECT_TRUE(Kiln::PlayerReplacedEvent::_registeredInEventFactory);
    Ptr<BaseEventFactory> factory = BaseEventFactory::GetInstance();
    // The ten numbers match the ten events built by engineEvents; a new engine type needs both
    // places extended.
    for (Kiln::EventType type = 100002; type <= 100011; ++type) {
        for (Kiln::TEVApp app : {Kiln::TEVApp_1, Kiln::TEVApp_2, Kiln::TEVApp_3}) {
            Ptr<BaseEvent> e = factory->CreateEvent(app, type);
            ASSERT_NE(e, nullptr) << type;
            EXPECT_EQ(e->GetEventType(), type);
            EXPECT_EQ(e->GetAppId(), app);
            EXPECT_FALSE(e->isLocallyProcessedImmediately);
            // The derived types have no class name of their own and answer with the base's, so
            // this name can't tell them apart.
            EXPECT_STREQ(e->GetTEVClassName(), "BaseEvent");
        }
        // An event has to be created for one particular application; asking for all of them at
        // once finds nothing.
        EXPECT_EQ(factory->CreateEvent(Kiln::TEVApp_All, type), nullptr);
    }
    // The neighbours on both sides of the registered range, which must stay unknown.
    for (Kiln::EventType type : {100000, 100001, 100012})
        EXPECT_EQ(factory->CreateEvent(Kiln::TEVApp_1, type), nullptr) << type;
    Kiln::KilnBaseEvent::RegisterAllEvents();
    EXPECT_EQ(factory->CreateEvent(Kiln::TEVApp_1, Kiln::EVENT_KILN_BASE), nullptr) << "registers nothing itself";
}

TEST(EngineEvents, EveryTypeRoundTripsAtTheCurrentAndAnOlderVersion)
{
    // 255 lies just below 256, where the user ID joined the body, so this version shows what
    // happens when it is absent.
    for (int version : {350, 300, 255}) {
        for (const Ptr<BaseEvent>& event : engineEvents()) {
            SCOPED_TRACE(testing::Message() << "type " << event->GetEventType() << " version " << version);
            Ptr<BaseEvent> read = readEventRecord(writeEventRecord(event, version), version);
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(read->GetEventType(), event->GetEventType());
            // Asked in both directions because each side runs its own comparison.
            EXPECT_TRUE(read->IsEqual(event));
            EXPECT_TRUE(event->IsEqual(read));
            EXPECT_EQ(read->sendingPlayerID.value, 2);
            // The user is in the body from 256, and in the second slot of the user events.
            bool userEvent = dynamic_cast<Kiln::EventUserInSessionDidSomething*>(read.Get()) != nullptr;
            // At 255 a plain test event reads back as 0xFFFFFFFF, since no user was stored, while
            // a quit event still gets 77 from its second slot. From 256 on every type gives 77.
            EXPECT_EQ(read->userID, version >= 256 || userEvent ? 77u : 0xFFFFFFFFu);
            // Equality for this type skips the name and the session, so a loss of either would go
            // unnoticed without these checks.
            if (auto* r = dynamic_cast<Kiln::PlayerReplacedEvent*>(read.Get())) {
                EXPECT_EQ(r->replacementName, "Ada");
                EXPECT_EQ(r->gameSessionId, 4321);
            }
            if (auto* r = dynamic_cast<Kiln::EventChatMessage*>(read.Get())) {
                EXPECT_EQ(r->predefinedKey, "chat_hello");
                EXPECT_EQ(r->messageText, "/kick");
            }
            if (auto* r = dynamic_cast<Kiln::EventPlayerReplacedByAI*>(read.Get())) {
                EXPECT_EQ(r->replacementArgument, 3);
            }
        }
    }
}

// The second user slot replaces the base field only in data older than 350.
TEST(EngineEvents, TheSecondUserSlotCountsOnlyInOlderData)
{
    // A record whose two user slots differ can only be made by hand: patch the second.
    Kiln::EventPlayerQuit quit;
    quit.userID = 7;
    // 349 and 350 stand on either side of the change: the patched 9 wins up to 349, and from 350
    // the 7 in the base field stays.
    for (auto [version, expected] : std::vector<std::pair<int, uint32_t>>{{300, 9u}, {349, 9u}, {350, 7u}}) {
        std::vector<unsigned char> bytes = writeEventRecord(&quit, version);
        int32_t nine = 9;
        // A quit event writes nothing after its second user slot, so that slot is the last four
        // bytes of the record. An event type with further fields would need another offset.
        std::memcpy(bytes.data() + bytes.size() - 4, &nine, 4);
        Ptr<BaseEvent> read = readEventRecord(bytes, version);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->userID, expected) << version;
    }
    // A second slot of 0 in old data keeps the base field.
    std::vector<unsigned char> bytes = writeEventRecord(&quit, 300);
    std::memset(bytes.data() + bytes.size() - 4, 0, 4);
    EXPECT_EQ(readEventRecord(bytes, 300)->userID, 7u);
}

TEST(EngineEvents, TheReplacementArgumentArrivedWithVersion233)
{
    Kiln::EventPlayerReplacedByAI ai;
    ai.replacementArgument = 6;
    std::vector<unsigned char> old = writeEventRecord(&ai, 232);
    std::vector<unsigned char> current = writeEventRecord(&ai, 233);
    // The only difference between the two layouts is one four-byte integer.
    EXPECT_EQ(current.size(), old.size() + 4);
    // This handle owns the event while the cast pointer only borrows it. Assigning the next record
    // to it frees the first event, so the cast has to be repeated before reading again.
    Ptr<BaseEvent> held = readEventRecord(old, 232);
    auto* read = dynamic_cast<Kiln::EventPlayerReplacedByAI*>(held.Get());
    ASSERT_NE(read, nullptr);
    // The old record has no such field, so the new event keeps its default instead of the 6 that
    // was set.
    EXPECT_EQ(read->replacementArgument, 0);
    held = readEventRecord(current, 233);
    read = dynamic_cast<Kiln::EventPlayerReplacedByAI*>(held.Get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->replacementArgument, 6);
}

TEST(EngineEvents, Equality)
{
    using Chat = Kiln::EventChatMessage;
    auto chat = [](int kind, const char* text, const char* command) {
        Ptr<Chat> c = new Chat;
        c->chatKind = kind;
        c->messageText = Kiln::String(text);
        c->commandText = Kiln::String(command);
        c->senderName = Kiln::String("Bo");
        return c;
    };
    // Free texts are compared by their text, with a starred-out part accepted, so "you ***" equals
    // "you idiot" but "hello" differs from "hullo". Commands are compared by commandText alone,
    // and two different kinds are never equal even with the same text.
    struct Case {
        const char* what;
        Ptr<Chat> a, b;
        bool equal;
    } cases[] = {
        {"free texts that differ", chat(1, "hello", ""), chat(1, "hullo", ""), false},
        {"a censored free text", chat(1, "you ***", ""), chat(1, "you idiot", ""), true},
        {"commands differing in text only", chat(2, "a", "kick"), chat(2, "b", "kick"), true},
        {"commands that differ", chat(2, "a", "kick"), chat(2, "a", "ban"), false},
        {"different kinds", chat(1, "a", ""), chat(2, "a", ""), false},
    };
    for (Case& c : cases)
        EXPECT_EQ(c.a->IsEqual(c.b), c.equal) << c.what;
    Ptr<Chat> other = chat(1, "hello", "");
    other->senderUserId = 3;
    EXPECT_FALSE(chat(1, "hello", "")->IsEqual(other)) << "the sender is compared for every kind";

    Kiln::PlayerReplacedEvent r1, r2;
    r1.replacementUserId = r2.replacementUserId = 4;
    r2.replacementName = Kiln::String("other");
    r2.gameSessionId = 9;
    r2.userID = 3;
    EXPECT_TRUE(r1.IsEqual(&r2)) << "name, session and user are not compared";
    Kiln::EventPlayerVote v1, v2;
    v2.vote = 1;
    EXPECT_FALSE(v1.IsEqual(&v2));
    Kiln::EventPlayerQuit q1, q2;
    // Unlike the replacement event above, a quit event does compare the user.
    q2.userID = 3;
    EXPECT_FALSE(q1.IsEqual(&q2));
    Kiln::EventPlayerDisconected d;
    EXPECT_FALSE(q1.IsEqual(&d)) << "the type decides";
    EXPECT_FALSE(q1.IsEqual(nullptr));
    // A plain base event carrying a player event's type is not that event.
    BaseEvent imposter(Kiln::TEVApp_All, Kiln::EVENT_PLAYER_QUIT);
    EXPECT_FALSE(q1.IsEqual(&imposter));
}

// Notes which hook ran and the event's reference count at that moment, so one string proves both
// the routing and the hold.
class HookSession : public Kiln::GameSession {
public:
    void ProcessUserReplacedWithAI(Kiln::EventPlayerReplacedByAI* e) override { calls.push_back("ai " + refs(e)); }
    void ProcessUserLeftSession(Kiln::EventPlayerLeftSession* e) override { calls.push_back("left " + refs(e)); }
    void ProcessPlayerReplaced(Kiln::PlayerReplacedEvent* e) override { calls.push_back("replaced " + refs(e)); }
    void ProcessChatMessage(Kiln::EventChatMessage* e) override { calls.push_back("chat " + refs(e)); }
    static std::string refs(BaseEvent* e) { return std::to_string(e->GetRefCount()); }
    std::vector<std::string> calls;
};

TEST(EngineEvents, ReceiveCallsTheSessionsHookWhileHoldingTheEvent)
{
    HookSession session;
    for (const Ptr<BaseEvent>& event : engineEvents()) {
        // The types without a hook here, such as the vote and the quit, must pass through without
        // leaving an entry.
        event->Receive(&session);
        // Without a session there is nobody to call, so this must add nothing to the list of
        // calls.
        event->Receive(nullptr);
    }
    // Each event is held by the list and once more during the call.
    EXPECT_EQ(session.calls, (std::vector<std::string>{"ai 2", "left 2", "replaced 2", "chat 2"}));
    // An event nobody owns is not freed by the call.
    Kiln::EventChatMessage local;
    local.Receive(&session);
    // The count stays 0 during the call. Raising it to 1 and dropping it again would make the
    // release delete an object that lives on the stack.
    EXPECT_EQ(session.calls.back(), "chat 0");
}

TEST(EngineEvents, DamagedRecordsGiveATraceLineAndNoEvent)
{
    Kiln::PlayerReplacedEvent replaced;
    replaced.replacementName = Kiln::String("Ada");
    std::vector<unsigned char> good = writeEventRecord(&replaced, 350);
    // 16 envelope + 13 base + 4 session + 4 user + 4 replacement, then the name's length.
    const size_t nameLength = 16 + 13 + 4 + 4 + 4;
    // Overwrites four bytes in a copy, so each case starts from the same good record. Offset 12 is
    // the type in the envelope and offset 16 the type repeated at the start of the body.
    auto withInt = [&](size_t at, int32_t value) {
        std::vector<unsigned char> b = good;
        std::memcpy(b.data() + at, &value, 4);
        return b;
    };
    auto cut = [&](size_t n) { return std::vector<unsigned char>(good.begin(), good.begin() + n); };
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        int app;
        const char* trace;
    } cases[] = {
        {"empty", {}, 1, "cut short"},
        {"cut in the envelope", cut(10), 1, "cut short"},
        {"unknown type", withInt(12, 100001), 1, "Unknown event type 100001"},
        {"body of another type", withInt(16, 100004), 1, "Event body of type 100004 in a record of type 100011"},
        {"application 0", good, 0, "Unknown event type"},
        {"application out of range", good, 9, "Unknown event type"},
        {"cut in the base fields", cut(20), 1, "Unreadable body"},
        {"cut in the payload", cut(nameLength + 2), 1, "Unreadable body"},
        {"name longer than the data", withInt(nameLength, 1 << 20), 1, "Unreadable body"},
        {"huge name length", withInt(nameLength, 0x7FFFFFFF), 1, "Unreadable body"},
        {"negative name length", withInt(nameLength, -5), 1, "Unreadable body"},
        {"cut before the last field", cut(good.size() - 1), 1, "Unreadable body"},
    };
    // The expected lines are traced on this channel, so it is switched on for the loop and put
    // back afterwards.
    s3eDebugTraceChannelOverride("EVENTS", S3E_TRUE);
    for (Case& c : cases) {
        // A new capture for each case, so a line from an earlier case can't satisfy the check.
        TraceCapture trace;
        EXPECT_EQ(readEventRecord(c.bytes, 350, c.app), nullptr) << c.what;
        EXPECT_TRUE(trace.contains(c.trace)) << c.what;
    }
    s3eDebugTraceChannelOverrideReset("EVENTS");
    // Shows that the failures above come from the damage and not from the record or the way it is
    // read.
    EXPECT_NE(readEventRecord(good, 350), nullptr) << "the undamaged record reads";
}

}  // namespace
