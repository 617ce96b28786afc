// Wire messages and the listener registry: message ids, the body forms by protocol
// version, game events, attached objects, delivery order, queueing and cloning.
#include "Kiln/KilnBaseEvent.h"
#include "Kiln/KilnBaseEventFactory.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnMessageFactory.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnNetMessageObject.h"
#include "Kiln/Network/KilnNetMessages.h"
#include "Kiln/Serialization/KilnBitStream.h"
#include "Kiln/Serialization/KilnBitStreamFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"
#include "KilnStringTestSupport.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using Kiln::Config;
using Kiln::ConfigMapping;
using Kiln::NetMessage;
using Kiln::NetMessageConfig;
using Kiln::NetMessages;
using Kiln::String;

namespace {

// A message with a single int as payload, enough to follow through the factory, the attached list
// and typed delivery. Init reads the key "crates" and CreateDataConfig writes it, so the two must
// agree on that name for a round trip to work.
class CargoMessage : public Kiln::NetMessageObject {
public:
    static const char* const CLASS_NAME;
    const char* GetTEVClassName() const override { return CLASS_NAME; }
    // The comparison is between pointers, not text: a caller must pass the CLASS_NAME constant
    // itself, as an equal string at another address does not match here.
    bool Is(const char* name) const override { return name == CLASS_NAME || NetMessageObject::Is(name); }
    void Init(Config* config) override
    {
        NetMessageObject::Init(config);
        // -1 stands for "initialised, but without a crates value", which covers a null config, one
        // that is no mapping and a missing key. The field's own default of 0 means that Init did
        // not run, so a test can tell the two apart.
        crates = config && config->IsMap() ? config->GetValueAsInt("crates", -1) : -1;
    }
    Ptr<ConfigMapping> CreateDataConfig(int version) override
    {
        // The base class builds the mapping, with the attached objects in it, and this class adds
        // its own key to the same mapping. Starting from a fresh mapping here would lose the
        // attached list.
        Ptr<ConfigMapping> data = NetMessageObject::CreateDataConfig(version);
        data->Set("crates", crates);
        return data;
    }
    int crates = 0;
};
const char* const CargoMessage::CLASS_NAME = "TEST_CargoMessage";

// Each test that needs the class calls this, so tests can run alone or in any order. The result is
// ignored because a repeated registration is refused and returns false.
void RegisterCargo()
{
    Kiln::MessageFactory::GetInstance()->RegisterMessage(String(CargoMessage::CLASS_NAME),
                                                         &Kiln::CreateMessage<CargoMessage>);
}

// Serializes a configuration message at the given protocol version and returns the bytes. A
// Serializer reads unless told otherwise, hence the explicit writing flag, which Read below leaves
// alone. The check is an EXPECT because gtest's ASSERT macros work only in functions returning
// void.
std::vector<unsigned char> Write(NetMessageConfig& message, int version)
{
    Kiln::BitStream stream;
    Kiln::BitStreamFormatter formatter(&stream);
    Kiln::Serializer s(&formatter);
    s.writing = true;
    s.version = version;
    EXPECT_EQ(message.Serialize(s), Kiln::SERIALIZATION_OK);
    // The bytes are copied out because the stream and its buffer end with this function.
    return std::vector<unsigned char>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

// Counterpart of Write. The bytes come by value, which gives the stream a buffer that can be
// modified and that lives until the message has been read. The message starts from the default
// constructor, so a body that is refused shows as the default fields still being there.
Ptr<NetMessageConfig> Read(std::vector<unsigned char> bytes, int version)
{
    Kiln::BitStream stream(bytes.data(), (unsigned)bytes.size(), true);
    Kiln::BitStreamFormatter formatter(&stream);
    Kiln::Serializer s(&formatter);
    s.version = version;
    Ptr<NetMessageConfig> message(new NetMessageConfig());
    EXPECT_EQ(message->Serialize(s), Kiln::SERIALIZATION_OK);
    return message;
}

}  // namespace

// The id at the top of the body wins over the one inside "data". In the third case "messageID" is
// an element of a sequence and not a key, so it does not count, and the result is the text "NULL",
// not a null pointer.
TEST(NetMessageConfig, MessageIdComesFromTheBodyThenTheDataElseNull)
{
    struct Case {
        const char* body;
        const char* id;
    } cases[] = {
        {"messageID: A\ndata: {messageID: B}\n", "A"},
        {"data: {messageID: B}\n", "B"},
        {"data: [messageID]\n", "NULL"},
        {"query: test\n", "NULL"},
    };
    for (const Case& c : cases) {
        Ptr<Config> body = Yaml(c.body);
        ASSERT_TRUE(body && body->IsMap()) << c.body;
        NetMessageConfig message(Ptr<ConfigMapping>(body->AsMapping()), NetMessage::NO_SESSION_ID, true);
        EXPECT_EQ(std::string(message.GetMessageID().c_str()), c.id) << c.body;
    }
}

TEST(NetMessageConfig, NewMessagesAreNumberedAndCopiesShareTheBody)
{
    NetMessageConfig first("server_defined_message", 12, true);
    EXPECT_TRUE(first.Is(NetMessageConfig::CLASS_NAME));
    EXPECT_TRUE(first.Is(NetMessage::CLASS_NAME));
    EXPECT_EQ(first.GetSessionId(), 12);
    // The fallback of -1 keeps a missing key from passing as number 0.
    EXPECT_EQ(first.GetAttachedNetMessageObjects()->GetValueAsInt("message_number", -1), 0);
    EXPECT_EQ(first.GetData(), nullptr);

    // Copying the message does not copy its body: a query set through the copy shows up in the
    // first message, and data set on the first one is the same object when asked of the copy.
    NetMessageConfig copy(first);
    copy.SetQuery(String("changed"));
    EXPECT_EQ(std::string(first.GetQuery().c_str()), "changed");

    Ptr<Config> data = Yaml("a: 1\n");
    first.SetData(data.Get());
    EXPECT_EQ(copy.GetData(), data.Get());
}

TEST(NetMessageConfig, TheBodyFormFollowsTheProtocolVersion)
{
    NetMessageConfig message("test", NetMessage::NO_SESSION_ID, true);
    Ptr<Config> data = Yaml("crew: [Ana, Bo]\nfuel: 7\n");
    message.SetData(data.Get());

    // 218 and 219 are the two sides of the change: 218 is the last version with the raw tree, 219
    // the first with the compressed one.
    const std::vector<unsigned char> raw = Write(message, 218);
    const std::vector<unsigned char> packed = Write(message, 219);
    // Four bytes of length plus the two-byte zlib header are the least a packed body can have. The
    // check also has to come before the indexing below, which reaches up to packed[4].
    ASSERT_GE(packed.size(), 6u);
    // From 219 on: a 32-bit length, then one zlib stream.
    const uint32_t length = packed[0] | packed[1] << 8 | packed[2] << 16 | (uint32_t)packed[3] << 24;
    // The length counts the zlib stream alone, not its own four bytes.
    EXPECT_EQ(length, packed.size() - 4);
    EXPECT_EQ(packed[4], 0x78) << "a zlib header";
    EXPECT_NE(raw, packed);

    // Both forms must read back to the same content, each at the version it was written for.
    for (auto [bytes, version] : {std::pair{raw, 218}, std::pair{packed, 219}}) {
        Ptr<NetMessageConfig> back = Read(bytes, version);
        EXPECT_EQ(std::string(back->GetQuery().c_str()), "test") << version;
        ASSERT_NE(back->GetData(), nullptr) << version;
        EXPECT_EQ((*back->GetData())["fuel"].AsInt(), 7) << version;
    }
}

// Write cannot produce such a body, since a message holds a mapping. The bytes are therefore put
// together by hand in the form used from 219 on: the compressed tree, written as a string with its
// length in front.
TEST(NetMessageConfig, ABodyThatIsNoMappingLeavesTheMessageAsItWas)
{
    Ptr<Config> sequence = Yaml("[1, 2]\n");
    std::vector<unsigned char> bytes;
    {
        String packed;
        sequence->SaveAsBinaryString(packed, Config::COMPRESSION_ZLIB);
        Kiln::BitStream stream;
        Kiln::BitStreamFormatter formatter(&stream);
        Kiln::Serializer s(&formatter);
        s.writing = true;
        Kiln::Serializable<String>::Serialize(packed, s);
        bytes.assign(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    }
    // Read expects SERIALIZATION_OK, so a body of the wrong shape is not reported as an error. It
    // shows only in the message, which still has its single "message_number" entry.
    Ptr<NetMessageConfig> back = Read(bytes, 219);
    EXPECT_EQ(back->GetAttachedNetMessageObjects()->GetSize(), 1);
    EXPECT_EQ(back->GetAttachedNetMessageObjects()->GetValueAsInt("message_number", -1), 0);

    // Garbage after the length reads as nothing, too.
    Ptr<NetMessageConfig> junk = Read({3, 0, 0, 0, 1, 2, 3}, 219);
    // The length of 3 is correct here, but the bytes 1, 2, 3 are no zlib stream. The outcome is
    // the same as for the sequence: success, with the default body untouched.
    EXPECT_EQ(junk->GetAttachedNetMessageObjects()->GetSize(), 1);
}

// CreateDataConfig writes the attached objects as a sequence of "ID" and "object" pairs, and Init
// turns them back into objects by looking up the ID in the factory. That is why the class must be
// registered before anything is read.
TEST(NetMessageObject, AttachedObjectsTravelInOrderAndUnknownClassesAreSkipped)
{
    RegisterCargo();
    CargoMessage outer;
    Ptr<CargoMessage> a(new CargoMessage);
    a->crates = 1;
    Ptr<CargoMessage> b(new CargoMessage);
    b->crates = 2;
    outer.AttachNetMessageObject(a.Get());
    outer.AttachNetMessageObject(b.Get());

    Ptr<ConfigMapping> data = outer.CreateDataConfig(300);
    ASSERT_TRUE(data->HasSeq("attached"));
    const Config& attached = (*data)["attached"];
    ASSERT_EQ(attached.GetSize(), 2);
    EXPECT_EQ(std::string(attached[0].GetValueAsString("ID").c_str()), CargoMessage::CLASS_NAME);
    EXPECT_EQ(attached[0]["object"].GetValueAsInt("crates"), 1);
    EXPECT_EQ(attached[1]["object"].GetValueAsInt("crates"), 2);

    (*data)["attached"][0]["ID"] = "TEST_NobodyKnowsThis";
    // The first entry now has an ID the factory does not know. It is dropped without a gap, and
    // the second one, with 2 crates, becomes element 0.
    CargoMessage back;
    back.Init(data.Get());
    ASSERT_NE(back.GetAttachedNetMessageObjects(), nullptr);
    ASSERT_EQ(back.GetAttachedNetMessageObjects()->size(), 1u);
    EXPECT_EQ(static_cast<CargoMessage*>((*back.GetAttachedNetMessageObjects())[0].Get())->crates, 2);
}

TEST(NetMessageObject, CopiesHoldListsOfTheirOwnAndMovesExchangeEverything)
{
    Ptr<CargoMessage> crate(new CargoMessage);
    CargoMessage source;
    source.SetSessionId(4);
    source.SetRouting(2, String("game"));
    source.SetFlagged(true);
    source.AttachNetMessageObject(crate.Get());

    CargoMessage copy(source);
    // A null pointer is accepted and takes a place in the list, which is how the moved list
    // further down comes to 2 entries. The copy was made before this and must stay at 1.
    source.AttachNetMessageObject(nullptr);
    ASSERT_NE(copy.GetAttachedNetMessageObjects(), nullptr);
    EXPECT_EQ(copy.GetAttachedNetMessageObjects()->size(), 1u) << "a list of its own";
    // The copy has its own list, but the objects in it are shared: both lists point to the same
    // crate.
    EXPECT_EQ((*copy.GetAttachedNetMessageObjects())[0].Get(), crate.Get());
    EXPECT_EQ(copy.GetRoutingDirectiveType(), 2);
    EXPECT_TRUE(copy.IsFlagged());

    // The target is of the base class, so the base part of the CargoMessage is what moves. The
    // source is looked at again on purpose: it must be left like a new message, with no list and
    // no session.
    Kiln::NetMessageObject moved(std::move(source));
    EXPECT_EQ(moved.GetSessionId(), 4);
    EXPECT_EQ(std::string(moved.GetMessageServiceType().c_str()), "game");
    EXPECT_TRUE(moved.IsFlagged());
    ASSERT_NE(moved.GetAttachedNetMessageObjects(), nullptr);
    EXPECT_EQ(moved.GetAttachedNetMessageObjects()->size(), 2u);
    EXPECT_EQ(source.GetAttachedNetMessageObjects(), nullptr);
    EXPECT_EQ(source.GetSessionId(), NetMessage::NO_SESSION_ID);

    Kiln::NetMessageObject assigned;
    // Assignment copies like the copy constructor: a new list with the same two entries, the null
    // one included.
    assigned = moved;
    EXPECT_EQ(assigned.GetAttachedNetMessageObjects()->size(), 2u);
    EXPECT_NE(assigned.GetAttachedNetMessageObjects(), moved.GetAttachedNetMessageObjects());
    // One reference each for the local handle and the lists of copy, moved and assigned makes 4.
    // The source's list went over to moved, so it adds nothing; a move that copied instead would
    // give 5.
    EXPECT_EQ(crate->GetRefCount(), 4) << "the handle, the copy, the moved and the assigned lists";
}

TEST(MessageFactory, TheFirstRegistrationStaysAndConfigurationsConvert)
{
    RegisterCargo();
    Ptr<Kiln::MessageFactory> factory = Kiln::MessageFactory::GetInstance();
    // RegisterCargo has just made sure that the name is taken, by this test or an earlier one, so
    // this attempt is refused even though it brings the same creator function.
    EXPECT_FALSE(factory->RegisterMessage(String(CargoMessage::CLASS_NAME), &Kiln::CreateMessage<CargoMessage>));
    EXPECT_TRUE(factory->IsRegistered(String(CargoMessage::CLASS_NAME)));

    NetMessageConfig typed(NetMessage::NO_SESSION_ID, true);
    typed.SetMessageID(String(CargoMessage::CLASS_NAME));
    Ptr<Config> data = Yaml("crates: 4\n");
    typed.SetData(data.Get());
    // The message id picks the class and the "data" part initialises the new object, which is how
    // 4 crates arrive. The message further down has neither an id nor data, and the result is
    // null.
    Ptr<Kiln::NetMessageObject> object = factory->ConvertConfigToObject(typed);
    ASSERT_NE(object.Get(), nullptr);
    EXPECT_EQ(static_cast<CargoMessage*>(object.Get())->crates, 4);

    NetMessageConfig neither(NetMessage::NO_SESSION_ID, true);
    EXPECT_EQ(factory->ConvertConfigToObject(neither).Get(), nullptr);
}

namespace {

// Writes down who was called and in what form the message came. Several recorders share one log,
// so the order of the calls can be read from it; the log is not owned and must outlive them.
// "take" is the answer given to the registry, where true ends the delivery.
struct MessageRecorder : Kiln::NetMessagesListener {
    MessageRecorder(std::vector<std::string>* log, std::string name, bool take)
        : log(log), name(std::move(name)), take(take)
    {
    }
    bool ProcessNetMessage(const NetMessage& message) override
    {
        log->push_back(name + (message.Is(NetMessageConfig::CLASS_NAME) ? ":config" : ":object"));
        // Set before onCall runs, so that the callback can look at the typed message. The pointer
        // is borrowed from the caller and is meant for use during the call; for a configuration
        // message it is null.
        last = message.Is(CargoMessage::CLASS_NAME) ? static_cast<const CargoMessage*>(&message) : nullptr;
        // The call may destroy this listener: read everything first.
        const bool result = take;
        if (onCall) {
            // The function is copied to the stack first. If the callback destroys this listener,
            // the member onCall goes with it, and the code and captures being run must not
            // disappear midway. After the call only the local "result" is used.
            std::function<void()> call = onCall;
            call();
        }
        return result;
    }
    std::vector<std::string>* log;
    std::string name;
    bool take;
    std::function<void()> onCall;
    const CargoMessage* last = nullptr;
};

// Builds a message with an id and no data, which is all the registry needs to find the listeners.
NetMessageConfig Addressed(const char* id)
{
    NetMessageConfig message(NetMessage::NO_SESSION_ID, true);
    message.SetMessageID(String(id));
    return message;
}

}  // namespace

TEST(NetMessages, ListenersRunByPriorityThenRegistrationUntilOneTakesTheMessage)
{
    std::vector<std::string> log;
    // Adjacent in one block: the later one registers first and must still be called first,
    // whatever the addresses say.
    std::vector<MessageRecorder> low;
    // Both recorders are in the vector before either is registered. A growing vector moves its
    // elements to new addresses, while the registry keeps the pointers it was given.
    low.emplace_back(&log, "low0", false);
    low.emplace_back(&log, "low1", false);
    MessageRecorder high(&log, "high", false);
    NetMessages registry;
    registry.RegisterListener(String("M"), &low[1], NetMessages::PRIORITY_NORMAL);
    registry.RegisterListener(String("M"), &low[0], NetMessages::PRIORITY_NORMAL);
    registry.RegisterListener(String("M"), &high, NetMessages::PRIORITY_HIGHEST);
    // Again under the same name, with the same or another priority: still one entry.
    registry.RegisterListener(String("M"), &high, NetMessages::PRIORITY_HIGHEST);
    registry.RegisterListener(String("M"), &low[1], NetMessages::PRIORITY_HIGH);
    ASSERT_EQ(registry.GetListeners(String("M"))->size(), 3u);

    EXPECT_FALSE(registry.InvokeListeners(Addressed("M")));
    // "high" comes first although it was registered last. "low1" precedes "low0" because it was
    // registered earlier, although it lies at the higher address.
    EXPECT_EQ(log, (std::vector<std::string>{"high:config", "low1:config", "low0:config"}));

    log.clear();
    high.take = true;
    // "high" now takes the message, so the two others are not called and the registry reports
    // true.
    EXPECT_TRUE(registry.InvokeListeners(Addressed("M")));
    EXPECT_EQ(log, (std::vector<std::string>{"high:config"}));

    log.clear();
    // With no listener under the id the answer is the same false as when listeners ran and none of
    // them took the message; the empty log shows the difference.
    EXPECT_FALSE(registry.InvokeListeners(Addressed("Unheard")));
    EXPECT_TRUE(log.empty());

    // Removed and registered again: it goes behind the others of its priority.
    high.take = false;
    registry.RemoveListener(String("M"), &low[1]);
    registry.RegisterListener(String("M"), &low[1], NetMessages::PRIORITY_NORMAL);
    log.clear();
    registry.InvokeListeners(Addressed("M"));
    EXPECT_EQ(log, (std::vector<std::string>{"high:config", "low0:config", "low1:config"}));
}

// The id of the message is that of a registered class, so the registry converts it and hands out a
// CargoMessage. The first delivery changes the list of listeners while it is being walked, and the
// second one shows what is left.
TEST(NetMessages, KnownClassesArriveTypedAndListenersMayLeaveDuringDelivery)
{
    RegisterCargo();
    std::vector<std::string> log;
    NetMessages registry;
    // On the heap, so that its own callback can destroy it in the middle of a delivery.
    auto first = std::make_unique<MessageRecorder>(&log, "first", false);
    MessageRecorder second(&log, "second", false);
    MessageRecorder third(&log, "third", false);
    MessageRecorder* firstRaw = first.get();
    registry.RegisterListener(String(CargoMessage::CLASS_NAME), first.get(), NetMessages::PRIORITY_HIGH);
    registry.RegisterListener(String(CargoMessage::CLASS_NAME), &second, NetMessages::PRIORITY_NORMAL);
    // The first listener destroys itself, which takes it out of the registry, and removes
    // the third, which must then not be called.
    firstRaw->onCall = [&] {
        first.reset();
        registry.RemoveListener(&third);
    };
    // Same priority as the second and registered after it, so its turn would come last. By then
    // the first listener has removed it, and the running delivery has to notice that.
    registry.RegisterListener(String(CargoMessage::CLASS_NAME), &third, NetMessages::PRIORITY_NORMAL);
    // The start value tells failures apart: -2 means the second listener was not called, -3 that
    // it got something other than a CargoMessage.
    int crates = -2;
    second.onCall = [&] { crates = second.last ? second.last->crates : -3; };

    NetMessageConfig message = Addressed(CargoMessage::CLASS_NAME);
    Ptr<Config> data = Yaml("crates: 5\n");
    message.SetData(data.Get());
    registry.InvokeListeners(message);
    EXPECT_EQ(crates, 5) << "the typed object, initialised from \"data\"";
    registry.InvokeListeners(message);
    // The first delivery logs "first" and "second", the next one "second" alone, as the others are
    // gone for good.
    EXPECT_EQ(log, (std::vector<std::string>{"first:object", "second:object", "second:object"}));
}

// There is no value to compare: the test passes if the listener, which outlives the registry by
// its scope, can be destroyed without trouble.
TEST(NetMessages, ARegistryGoneFirstLeavesItsListenersNothingToUndo)
{
    std::vector<std::string> log;
    MessageRecorder listener(&log, "l", false);
    {
        NetMessages registry;
        registry.RegisterListener(String("M"), &listener, NetMessages::PRIORITY_NORMAL);
    }
    SUCCEED();  // the listener's destructor must not reach the dead registry
}

// A listener removed before its registry goes (a scene that left the screen before the game
// was destroyed) must not reach the dead registry when it goes itself; one still registered
// under another name keeps it.
TEST(NetMessages, AListenerRemovedBeforeItsRegistryWentLeavesTheDeadRegistryAlone)
{
    std::vector<std::string> log;
    auto removedWhole = std::make_unique<MessageRecorder>(&log, "whole", false);
    auto removedByName = std::make_unique<MessageRecorder>(&log, "name", false);
    MessageRecorder stillThere(&log, "kept", false);
    {
        // The three listeners leave in different ways: one from all names at once, one by its
        // single name, and one from "M" while it stays under "N". So only the last is still
        // registered when the registry goes.
        NetMessages registry;
        registry.RegisterListener(String("M"), removedWhole.get(), NetMessages::PRIORITY_HIGH);
        registry.RegisterListener(String("N"), removedWhole.get(), NetMessages::PRIORITY_NORMAL);
        registry.RegisterListener(String("M"), removedByName.get(), NetMessages::PRIORITY_NORMAL);
        registry.RegisterListener(String("M"), &stillThere, NetMessages::PRIORITY_NORMAL);
        registry.RegisterListener(String("N"), &stillThere, NetMessages::PRIORITY_NORMAL);
        registry.RemoveListener(removedWhole.get());
        registry.RemoveListener(String("M"), removedByName.get());
        registry.RemoveListener(String("M"), &stillThere);
        ASSERT_NE(registry.GetListeners(String("N")), nullptr);
        // The one left is stillThere. The listener removed without a name is gone from "N" as well
        // as from "M".
        EXPECT_EQ(registry.GetListeners(String("N"))->size(), 1u) << "kept under N";
    }
    // Their destructors must not reach the registry that is gone (the sanitizer build sees it).
    removedWhole.reset();
    removedByName.reset();
    SUCCEED();
}

// Queueing fills in the query, a time stamp and, if the message has no id of its own, the class
// name as id. The clone is another message object over the same body, so these entries can be read
// from the original too.
TEST(NetMessages, QueueingStampsTheMessageAndKeepsAGivenId)
{
    NetMessages::Queue queue;
    Ptr<NetMessageConfig> plain(new NetMessageConfig(NetMessage::NO_SESSION_ID, true));
    Ptr<NetMessage> queued = NetMessages::QueueMessageConfig(queue, plain.Get(), "ask_files", true);
    ASSERT_NE(queued.Get(), nullptr);
    EXPECT_NE(queued.Get(), plain.Get()) << "a clone";
    EXPECT_EQ(std::string(plain->GetMessageID().c_str()), NetMessageConfig::CLASS_NAME) << "the clone shares the body";
    EXPECT_EQ(std::string(plain->GetQuery().c_str()), "ask_files");
    // The stamp is in milliseconds: a count of seconds would be a thousand times too small to pass
    // this bound.
    EXPECT_GT(plain->GetAttachedNetMessageObjects()->GetValueAsLLInt("timestamp"), 1600000000000LL);

    Ptr<NetMessageConfig> own(new NetMessageConfig(NetMessage::NO_SESSION_ID, true));
    own->SetMessageID(String("TEST_Own"));
    // Without cloning the very same object is queued and returned. A null query is accepted, and
    // the id set before is kept.
    EXPECT_EQ(NetMessages::QueueMessageConfig(queue, own.Get(), nullptr, false).Get(), own.Get());
    EXPECT_EQ(std::string(own->GetMessageID().c_str()), "TEST_Own");
    EXPECT_EQ(queue.size(), 2u);
}

// ---- Game-event messages ------------------------------------------------------------------

namespace {

using Kiln::BaseEvent;
using Kiln::NetMessageGameEvent;

constexpr Kiln::EventType kDockType = 900301;  // far from every real range

// An event with one field of its own behind the base fields. The default constructor is the form
// the factory registers; the other takes a type freely, so tests can make events with type -1 or
// one that is not registered.
class DockEvent : public BaseEvent {
public:
    DockEvent() : BaseEvent(Kiln::TEVApp_All, kDockType) {}
    explicit DockEvent(Kiln::EventType type) : BaseEvent(Kiln::TEVApp_1, type) {}
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override
    {
        // Relies on SERIALIZATION_OK being zero: any other result ends here, before the bay is
        // transferred. The order is part of the wire form, with the base fields first and the bay
        // as the last four bytes.
        if (Kiln::SerializationResult r = BaseEvent::Serialize(s))
            return r;
        return s.Transfer(bay);
    }
    int32_t bay = 0;
};

// Runs during static initialisation, before the tests. Reading an event needs the registration to
// create the object, so the tests assert this flag first and a refusal shows there and not as some
// later read error.
const bool kDockRegistered = Kiln::BaseEventFactory::GetInstance()->RegisterEvent(
    Kiln::TEVApp_All, kDockType, Kiln::CreateNewEvent<Kiln::TEVApp_All, DockEvent>);

// Gives the event fixed values that the expected bytes rely on, but no time stamp: that is left to
// the test or to the first write.
Ptr<DockEvent> Dock(int32_t bay)
{
    Ptr<DockEvent> event(new DockEvent);
    event->SetAppId(Kiln::TEVApp_1);
    event->bay = bay;
    event->SetSendingPlayerID(Kiln::PlayerID(3));
    return event;
}

std::string Hex(const std::vector<unsigned char>& bytes)
{
    std::string out;
    // Room for the longest piece: a space, two digits and the terminating zero.
    char two[4];
    for (unsigned char b : bytes) {
        std::snprintf(two, sizeof two, out.empty() ? "%02x" : " %02x", b);
        out += two;
    }
    return out;
}

// Reverses Hex: two digits, then one character skipped. For "0a ff", of size 5, it reads at 0 and
// 3 and stops at 6. A trailing space does no harm, which lets the tests join pieces that end in
// one.
std::vector<unsigned char> FromHex(const std::string& hex)
{
    std::vector<unsigned char> out;
    for (size_t at = 0; at + 1 < hex.size(); at += 3)
        out.push_back((unsigned char)std::stoul(hex.substr(at, 2), nullptr, 16));
    return out;
}

std::vector<unsigned char> StreamBytes(Kiln::BitStream& stream)
{
    return std::vector<unsigned char>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

// Returns what reached the stream even if the write was refused, so a test can see how far it got.
// The expected result is a parameter for that reason.
std::vector<unsigned char> WriteEvent(NetMessageGameEvent& message, int version,
                                      Kiln::SerializationResult expected = Kiln::SERIALIZATION_OK)
{
    Kiln::BitStream stream;
    Kiln::BitStreamFormatter formatter(&stream);
    Kiln::Serializer s(&formatter);
    s.writing = true;
    s.version = version;
    EXPECT_EQ(message.Serialize(s), expected);
    return StreamBytes(stream);
}

// Hands the result back unchecked, since several tests want a failure. The application id must be
// set here because the bytes carry the event's type but not its application.
Kiln::SerializationResult ReadEvent(NetMessageGameEvent& message, std::vector<unsigned char> bytes, int version)
{
    Kiln::BitStream stream(bytes.data(), (unsigned)bytes.size(), true);
    Kiln::BitStreamFormatter formatter(&stream);
    Kiln::Serializer s(&formatter);
    s.version = version;
    s.appId = Kiln::TEVApp_1;
    return message.Serialize(s);
}

std::vector<unsigned char> Inflate(const std::vector<unsigned char>& packed)
{
    // 64 KiB is ample for the small bodies tested here; a larger one would make uncompress fail
    // and the check with it. "size" goes in as the room available and comes back as the length
    // produced.
    std::vector<unsigned char> plain(1 << 16);
    uLongf size = (uLongf)plain.size();
    EXPECT_EQ(uncompress(plain.data(), &size, packed.data(), (uLong)packed.size()), Z_OK);
    plain.resize(size);
    return plain;
}

}  // namespace

TEST(NetMessageWire, GoldenBytesByProtocolVersion)
{
    ASSERT_TRUE(kDockRegistered);
    // Stamp 0x0102030405060708, session 7, event id 42, type 900301, then the body: its type,
    // the immediate flag, the sending player 3, the user id (unset), the bay 9.
    const std::string head = "08 07 06 05 04 03 02 01 07 00 00 00 ";
    const std::string body = "cd bc 0d 00 cd bc 0d 00 00 03 00 00 00 ff ff ff ff 09 00 00 00";
    struct Case {
        int version;
        std::string bytes;
    } const events[] = {
        {349, head + body},
        {350, head + "2a 00 00 00 " + body},
    };
    for (const Case& c : events) {
        Ptr<DockEvent> event = Dock(9);
        // A fixed stamp keeps the bytes the same from run to run; an event without one would get
        // the current time when written.
        event->SetTimeStamp(0x0102030405060708LL);
        NetMessageGameEvent message(event.Get());
        message.SetSessionId(7);
        message.SetEventId(42);
        EXPECT_EQ(Hex(WriteEvent(message, c.version)), c.bytes) << c.version;

        NetMessageGameEvent back;
        // Reads the expected bytes and not those just written, so an error made alike in writing
        // and reading cannot cancel itself out.
        ASSERT_EQ(ReadEvent(back, FromHex(c.bytes), c.version), Kiln::SERIALIZATION_OK) << c.version;
        ASSERT_TRUE(back.IsEventOk());
        EXPECT_EQ(back.GetSessionId(), 7);
        // At 349 the id 42 is not on the wire, and the reader leaves the field at -1.
        EXPECT_EQ(back.GetEventId(), c.version >= 350 ? 42 : -1);
        EXPECT_EQ(back.GetEvent()->GetTimeStamp(), 0x0102030405060708LL) << "stamped with the time read";
        EXPECT_EQ(static_cast<DockEvent*>(back.GetEvent().Get())->bay, 9);
    }

    // The immediate flag: only the byte 1 reads as true.
    for (auto [byte, flag] : {std::pair{"01", true}, std::pair{"02", false}}) {
        std::string bytes = head + "2a 00 00 00 " + body;
        // The offset is in characters, three per byte. The head is 12 bytes or 36 characters, the
        // event id adds 12, and the two types before the flag add 24: position 72, which is byte
        // 24 of the message.
        bytes.replace(head.size() + 12 + 24, 2, byte);
        NetMessageGameEvent back;
        ASSERT_EQ(ReadEvent(back, FromHex(bytes), 350), Kiln::SERIALIZATION_OK) << byte;
        EXPECT_EQ(back.GetEvent()->isLocallyProcessedImmediately, flag) << byte;
    }

    // A configuration message holding only "message_number": 0. Below 219 the raw tree (a
    // mapping of one key, an int 0); from 219 a length, then a zlib stream of the format
    // version word and the same tree.
    const std::string tree =
        "03 00 00 00 01 00 00 00 0e 00 00 00 6d 65 73 73 61 67 65 5f 6e 75 6d 62 65 72 "
        "05 00 00 00 00 00 00 00";
    NetMessageConfig config(NetMessage::NO_SESSION_ID, true);
    // In the tree, 0e is the length of the key that follows: "message_number" has 14 characters.
    EXPECT_EQ(Hex(Write(config, 218)), tree);
    const std::vector<unsigned char> packed = Write(config, 219);
    ASSERT_GT(packed.size(), 4u);
    // The expected length has zeros in its upper three bytes, which holds as long as the packed
    // body stays below 256 bytes.
    EXPECT_EQ(Hex(std::vector<unsigned char>(packed.begin(), packed.begin() + 4)),
              Hex({(unsigned char)(packed.size() - 4), 0, 0, 0}));
    // The tree is compared after inflating, because the compressed bytes themselves may differ
    // from one zlib build to another.
    EXPECT_EQ(Hex(Inflate(std::vector<unsigned char>(packed.begin() + 4, packed.end()))), "01 00 00 00 " + tree);
}

TEST(NetMessageGameEvent, TheFirstWriteStampsTheEventAndTypeMinusOneIsRefused)
{
    ASSERT_TRUE(kDockRegistered);
    Ptr<DockEvent> event = Dock(4);
    NetMessageGameEvent message(event.Get());
    EXPECT_TRUE(message.Is(NetMessageGameEvent::CLASS_NAME));
    EXPECT_TRUE(message.Is(NetMessage::CLASS_NAME));
    EXPECT_EQ(message.GetMessageType(), Kiln::MESSAGE_TYPE_GAME_EVENT);
    ASSERT_FALSE(event->HasTimeStamp());
    // Writing has a side effect on the event: without a stamp it gets the current time, in
    // milliseconds. The second write finds the stamp set and must produce identical bytes.
    const std::vector<unsigned char> first = WriteEvent(message, 350);
    ASSERT_TRUE(event->HasTimeStamp());
    EXPECT_GT(event->GetTimeStamp(), 1600000000000LL);
    EXPECT_EQ(WriteEvent(message, 350), first) << "a resend carries the same stamp";

    // The message has no service type of its own to show here; it passes on the one of its event.
    event->messageServiceType = "game";
    EXPECT_EQ(std::string(message.GetMessageServiceType().c_str()), "game");

    // Nothing of the type or the body is written.
    Ptr<DockEvent> untyped(new DockEvent(-1));
    NetMessageGameEvent bad(untyped.Get());
    EXPECT_FALSE(bad.IsEventOk());
    // The 16 bytes are the stamp (8), the session (4) and the event id (4); the type -1 is refused
    // after them. Without an event there is not even a stamp to write, so the empty message below
    // gives 0 bytes.
    EXPECT_EQ(WriteEvent(bad, 350, Kiln::SERIALIZATION_OUT_OF_RANGE).size(), 16u);
    NetMessageGameEvent empty;
    EXPECT_EQ(WriteEvent(empty, 350, Kiln::SERIALIZATION_OUT_OF_RANGE).size(), 0u);
}

TEST(NetMessageGameEvent, UnknownTypesAndFailingBodiesGiveNoEvent)
{
    ASSERT_TRUE(kDockRegistered);
    Ptr<DockEvent> event = Dock(9);
    NetMessageGameEvent source(event.Get());
    const std::vector<unsigned char> good = WriteEvent(source, 350);

    // The handle returned by Dock ends with this statement, so the message must hold a reference
    // of its own. "before" keeps that event alive as well, which rules out that a new event at a
    // reused address passes for the old one.
    NetMessageGameEvent message(Dock(1).Get());
    Ptr<BaseEvent> before = message.GetEvent();
    std::vector<unsigned char> unknown = good;
    // At version 350 the type follows 8 bytes of stamp, 4 of session and 4 of event id. Changing
    // its low byte from cd to 99 turns 900301 into 900249. The body's own copy of the type starts
    // four bytes later, at 20.
    unknown[16] = 0x99;  // the record's type, now one nobody registered
    std::vector<unsigned char> otherBody = good;
    otherBody[20] = 0x99;  // the body claims another type
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    } const cases[] = {
        {"unknown type", unknown},
        {"body of another type", otherBody},
        {"body cut short", std::vector<unsigned char>(good.begin(), good.end() - 1)},
        {"head cut short", std::vector<unsigned char>(good.begin(), good.begin() + 10)},
        {"nothing", {}},
    };
    // One message goes through all the cases, so each failure must leave the event in place for
    // the next. The short head ends after 10 bytes, in the middle of the session; the short body
    // lacks the last byte of the bay.
    for (const Case& c : cases) {
        EXPECT_EQ(ReadEvent(message, c.bytes, 350), Kiln::SERIALIZATION_OUT_OF_RANGE) << c.name;
        EXPECT_EQ(message.GetEvent(), before) << c.name;
    }
    // After five failed reads the same message still accepts good bytes and replaces its event.
    EXPECT_EQ(ReadEvent(message, good, 350), Kiln::SERIALIZATION_OK);
    EXPECT_NE(message.GetEvent(), before);
}

TEST(NetMessageGameEvent, BitStreamFormCarriesItsVersion)
{
    ASSERT_TRUE(kDockRegistered);
    Ptr<DockEvent> event = Dock(6);
    NetMessageGameEvent message(event.Get());
    message.SetEventId(5);
    Kiln::BitStream stream;
    ASSERT_EQ(message.SerializeToBitStream(stream, 349), Kiln::SERIALIZATION_OK);
    const std::vector<unsigned char> bytes = StreamBytes(stream);
    ASSERT_GE(bytes.size(), 4u);
    // The version goes in front as a 32-bit word, low byte first: 349 is 0x15d, hence 5d 01.
    EXPECT_EQ(Hex(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 4)), "5d 01 00 00");

    NetMessageGameEvent back;
    // No version is passed, as the reader takes it from the stream. The application id still has
    // to come from the caller.
    ASSERT_EQ(back.SerializeFromBitStream(stream, Kiln::TEVApp_1), Kiln::SERIALIZATION_OK);
    EXPECT_EQ(back.GetEventId(), -1) << "349 has no event id";
    EXPECT_EQ(static_cast<DockEvent*>(back.GetEvent().Get())->bay, 6);
}

TEST(NetMessages, GameEventsQueueAndCloneApartFromTheirSource)
{
    ASSERT_TRUE(kDockRegistered);
    Ptr<DockEvent> event = Dock(8);
    NetMessages::Queue queue;

    // A cloned event is a new event of the same class and body, stamped when it goes out.
    Ptr<NetMessage> queued = NetMessages::QueueGameEvent(queue, event.Get(), 11, 350, true);
    ASSERT_NE(queued.Get(), nullptr);
    ASSERT_EQ(queue.size(), 1u);
    auto* wrapped = static_cast<NetMessageGameEvent*>(queued.Get());
    EXPECT_EQ(wrapped->GetSessionId(), 11);
    Ptr<BaseEvent> clone = wrapped->GetEvent();
    ASSERT_NE(clone.Get(), nullptr);
    EXPECT_NE(clone.Get(), event.Get());
    EXPECT_EQ(static_cast<DockEvent*>(clone.Get())->bay, 8);
    // Sending is simulated by writing the message, which is the moment an event without a stamp
    // gets one.
    WriteEvent(*wrapped, 350);
    EXPECT_TRUE(clone->HasTimeStamp());
    EXPECT_FALSE(event->HasTimeStamp()) << "the source is not stamped by its clone's send";

    // Unclonable or unwritable events queue nothing.
    Ptr<DockEvent> unknown(new DockEvent(900399));
    // The class exists, but the type 900399 is not registered, so no clone can be made and there
    // is nothing to queue.
    EXPECT_EQ(NetMessages::CloneGameEvent(unknown.Get(), 350).Get(), nullptr);
    EXPECT_EQ(NetMessages::QueueGameEvent(queue, unknown.Get(), 11, 350, true).Get(), nullptr);
    Ptr<NetMessageGameEvent> untyped(new NetMessageGameEvent(Ptr<DockEvent>(new DockEvent(-1)).Get()));
    EXPECT_EQ(NetMessages::QueueMessageGameEvent(queue, untyped.Get(), 350, true).Get(), nullptr);
    // Neither refused event has left an entry behind; the one counted is the clone from the start.
    EXPECT_EQ(queue.size(), 1u);

    // A cloned message is read back from its written form: same fields, its own event.
    Ptr<NetMessageGameEvent> message(new NetMessageGameEvent(event.Get()));
    message->SetSessionId(12);
    message->SetEventId(77);
    // The version matters for the copy: the message passes through its wire form, and at 349 the
    // event id 77 would come out as -1.
    Ptr<NetMessage> copy = NetMessages::QueueMessageGameEvent(queue, message.Get(), 350, true);
    ASSERT_NE(copy.Get(), nullptr);
    ASSERT_TRUE(copy->Is(NetMessageGameEvent::CLASS_NAME));
    auto* copied = static_cast<NetMessageGameEvent*>(copy.Get());
    EXPECT_NE(copied, message.Get());
    EXPECT_NE(copied->GetEvent(), message->GetEvent());
    EXPECT_EQ(copied->GetSessionId(), 12);
    EXPECT_EQ(copied->GetEventId(), 77);
    EXPECT_EQ(static_cast<DockEvent*>(copied->GetEvent().Get())->bay, 8);
    EXPECT_EQ(NetMessages::QueueMessageGameEvent(queue, message.Get(), 350, false).Get(), message.Get());
    // The first clone, the copy and the message itself, which was queued without cloning.
    EXPECT_EQ(queue.size(), 3u);
}

TEST(NetMessageConfig, AnInflatedSizeBombIsRefusedWithoutAllocatingIt)
{
    // Some 300 kilobytes of zlib that claim 256 MiB: a format version word, then zeros.
    const size_t claimed = size_t(256) << 20;
    // Room for 4 MiB of output, set once and not refilled in the loop. Zeros compress about a
    // thousandfold, so the 256 MiB need only a small part of it.
    std::string packed(1 << 22, '\0');
    z_stream zs{};
    ASSERT_EQ(deflateInit2(&zs, 1, Z_DEFLATED, 15, 8, Z_RLE), Z_OK);
    std::vector<unsigned char> chunk(1 << 20, 0);
    // The 1 with the three zeros behind it is the version word. The loop clears it after the first
    // round, so the other 255 chunks are plain zeros.
    chunk[0] = 1;
    zs.next_out = reinterpret_cast<Bytef*>(packed.data());
    zs.avail_out = static_cast<uInt>(packed.size());
    for (size_t done = 0; done < claimed; done += chunk.size()) {
        zs.next_in = chunk.data();
        zs.avail_in = static_cast<uInt>(chunk.size());
        // True for the round that starts at 255 MiB. That one must finish the stream and return
        // Z_STREAM_END, while the earlier ones return Z_OK.
        const bool last = done + chunk.size() >= claimed;
        ASSERT_EQ(deflate(&zs, last ? Z_FINISH : Z_NO_FLUSH), last ? Z_STREAM_END : Z_OK);
        chunk[0] = 0;
    }
    packed.resize(zs.total_out);
    deflateEnd(&zs);
    ASSERT_LT(packed.size(), size_t(2) << 20);

    std::vector<unsigned char> bytes;
    {
        // The length is given explicitly, as the data contains zero bytes and would otherwise end
        // at the first of them.
        String body(packed.data(), (int)packed.size());
        Kiln::BitStream stream;
        Kiln::BitStreamFormatter formatter(&stream);
        Kiln::Serializer s(&formatter);
        s.writing = true;
        Kiln::Serializable<String>::Serialize(body, s);
        bytes = StreamBytes(stream);
    }
    // ru_maxrss is the peak of the process so far and does not fall when memory is freed. Taken
    // after the test data has been built, the difference shows just what reading adds to the peak.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    Ptr<NetMessageConfig> back = Read(bytes, 219);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_EQ(back->GetAttachedNetMessageObjects()->GetSize(), 1) << "the body stays as it was";
    // The peak grows by the cap at most, never by what the stream claims.
    const long grownKiB = after.ru_maxrss - before.ru_maxrss;
    // Linux reports ru_maxrss in KiB, hence the factor of 1024. The 64 MiB on top of the cap leave
    // room for the other memory used while reading.
    EXPECT_LT(size_t(grownKiB) * 1024, size_t(Config::kMaxInflatedSize) + (size_t(64) << 20));
}
