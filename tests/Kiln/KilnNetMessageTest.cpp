// Wire messages and the listener registry: message ids, the body forms by protocol
// version, attached objects, delivery order and queueing.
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

class CargoMessage : public Kiln::NetMessageObject {
public:
    static const char* const CLASS_NAME;
    const char* GetTEVClassName() const override { return CLASS_NAME; }
    bool Is(const char* name) const override { return name == CLASS_NAME || NetMessageObject::Is(name); }
    void Init(Config* config) override
    {
        NetMessageObject::Init(config);
        crates = config && config->IsMap() ? config->GetValueAsInt("crates", -1) : -1;
    }
    Ptr<ConfigMapping> CreateDataConfig(int version) override
    {
        Ptr<ConfigMapping> data = NetMessageObject::CreateDataConfig(version);
        data->Set("crates", crates);
        return data;
    }
    int crates = 0;
};
const char* const CargoMessage::CLASS_NAME = "TEST_CargoMessage";

void RegisterCargo()
{
    Kiln::MessageFactory::GetInstance()->RegisterMessage(String(CargoMessage::CLASS_NAME),
                                                         &Kiln::CreateMessage<CargoMessage>);
}

std::vector<unsigned char> Write(NetMessageConfig& message, int version)
{
    Kiln::BitStream stream;
    Kiln::BitStreamFormatter formatter(&stream);
    Kiln::Serializer s(&formatter);
    s.writing = true;
    s.version = version;
    EXPECT_EQ(message.Serialize(s), Kiln::SERIALIZATION_OK);
    return std::vector<unsigned char>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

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
    EXPECT_EQ(first.GetAttachedNetMessageObjects()->GetValueAsInt("message_number", -1), 0);
    EXPECT_EQ(first.GetData(), nullptr);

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

    const std::vector<unsigned char> raw = Write(message, 218);
    const std::vector<unsigned char> packed = Write(message, 219);
    ASSERT_GE(packed.size(), 6u);
    // From 219 on: a 32-bit length, then one zlib stream.
    const uint32_t length = packed[0] | packed[1] << 8 | packed[2] << 16 | (uint32_t)packed[3] << 24;
    EXPECT_EQ(length, packed.size() - 4);
    EXPECT_EQ(packed[4], 0x78) << "a zlib header";
    EXPECT_NE(raw, packed);

    for (auto [bytes, version] : {std::pair{raw, 218}, std::pair{packed, 219}}) {
        Ptr<NetMessageConfig> back = Read(bytes, version);
        EXPECT_EQ(std::string(back->GetQuery().c_str()), "test") << version;
        ASSERT_NE(back->GetData(), nullptr) << version;
        EXPECT_EQ((*back->GetData())["fuel"].AsInt(), 7) << version;
    }
}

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
    Ptr<NetMessageConfig> back = Read(bytes, 219);
    EXPECT_EQ(back->GetAttachedNetMessageObjects()->GetSize(), 1);
    EXPECT_EQ(back->GetAttachedNetMessageObjects()->GetValueAsInt("message_number", -1), 0);

    // Garbage after the length reads as nothing, too.
    Ptr<NetMessageConfig> junk = Read({3, 0, 0, 0, 1, 2, 3}, 219);
    EXPECT_EQ(junk->GetAttachedNetMessageObjects()->GetSize(), 1);
}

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
    CargoMessage back;
    back.Init(data.Get());
    ASSERT_NE(back.GetAttachedNetMessageObjects(), nullptr);
    ASSERT_EQ(back.GetAttachedNetMessageObjects()->size(), 1u);
    EXPECT_EQ(static_cast<CargoMessage*>((*back.GetAttachedNetMessageObjects())[0].Get())->crates, 2);
}

TEST(MessageFactory, TheFirstRegistrationStaysAndConfigurationsConvert)
{
    RegisterCargo();
    Ptr<Kiln::MessageFactory> factory = Kiln::MessageFactory::GetInstance();
    EXPECT_FALSE(factory->RegisterMessage(String(CargoMessage::CLASS_NAME), &Kiln::CreateMessage<CargoMessage>));
    EXPECT_TRUE(factory->IsRegistered(String(CargoMessage::CLASS_NAME)));

    NetMessageConfig typed(NetMessage::NO_SESSION_ID, true);
    typed.SetMessageID(String(CargoMessage::CLASS_NAME));
    Ptr<Config> data = Yaml("crates: 4\n");
    typed.SetData(data.Get());
    Ptr<Kiln::NetMessageObject> object = factory->ConvertConfigToObject(typed);
    ASSERT_NE(object.Get(), nullptr);
    EXPECT_EQ(static_cast<CargoMessage*>(object.Get())->crates, 4);

    NetMessageConfig neither(NetMessage::NO_SESSION_ID, true);
    EXPECT_EQ(factory->ConvertConfigToObject(neither).Get(), nullptr);
}

namespace {

struct MessageRecorder : Kiln::NetMessagesListener {
    MessageRecorder(std::vector<std::string>* log, std::string name, bool take)
        : log(log), name(std::move(name)), take(take)
    {
    }
    bool ProcessNetMessage(const NetMessage& message) override
    {
        log->push_back(name + (message.Is(NetMessageConfig::CLASS_NAME) ? ":config" : ":object"));
        // The call may destroy this listener: read everything first.
        const bool result = take;
        if (onCall) {
            std::function<void()> call = onCall;
            call();
        }
        return result;
    }
    std::vector<std::string>* log;
    std::string name;
    bool take;
    std::function<void()> onCall;
};

NetMessageConfig Addressed(const char* id)
{
    NetMessageConfig message(NetMessage::NO_SESSION_ID, true);
    message.SetMessageID(String(id));
    return message;
}

}  // namespace

TEST(NetMessages, ListenersRunByPriorityThenAddressUntilOneTakesTheMessage)
{
    std::vector<std::string> log;
    // Adjacent in one block, so their addresses order them.
    std::vector<MessageRecorder> low;
    low.emplace_back(&log, "low0", false);
    low.emplace_back(&log, "low1", false);
    MessageRecorder high(&log, "high", false);
    NetMessages registry;
    registry.RegisterListener(String("M"), &low[1], NetMessages::PRIORITY_NORMAL);
    registry.RegisterListener(String("M"), &low[0], NetMessages::PRIORITY_NORMAL);
    registry.RegisterListener(String("M"), &high, NetMessages::PRIORITY_HIGHEST);
    registry.RegisterListener(String("M"), &high, NetMessages::PRIORITY_HIGHEST);

    EXPECT_FALSE(registry.InvokeListeners(Addressed("M")));
    EXPECT_EQ(log, (std::vector<std::string>{"high:config", "low0:config", "low1:config"}));

    log.clear();
    high.take = true;
    EXPECT_TRUE(registry.InvokeListeners(Addressed("M")));
    EXPECT_EQ(log, (std::vector<std::string>{"high:config"}));

    log.clear();
    EXPECT_FALSE(registry.InvokeListeners(Addressed("Unheard")));
    EXPECT_TRUE(log.empty());
}

TEST(NetMessages, KnownClassesArriveTypedAndListenersMayLeaveDuringDelivery)
{
    RegisterCargo();
    std::vector<std::string> log;
    NetMessages registry;
    auto first = std::make_unique<MessageRecorder>(&log, "first", false);
    MessageRecorder second(&log, "second", false);
    MessageRecorder* firstRaw = first.get();
    registry.RegisterListener(String(CargoMessage::CLASS_NAME), first.get(), NetMessages::PRIORITY_HIGH);
    registry.RegisterListener(String(CargoMessage::CLASS_NAME), &second, NetMessages::PRIORITY_NORMAL);
    // The first listener destroys itself, which takes it out of the registry.
    firstRaw->onCall = [&first] { first.reset(); };

    NetMessageConfig message = Addressed(CargoMessage::CLASS_NAME);
    registry.InvokeListeners(message);
    registry.InvokeListeners(message);
    EXPECT_EQ(log, (std::vector<std::string>{"first:object", "second:object", "second:object"}));
}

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
        EXPECT_EQ(registry.GetListeners(String("N"))->size(), 1u) << "kept under N";
    }
    // Their destructors must not reach the registry that is gone (the sanitizer build sees it).
    removedWhole.reset();
    removedByName.reset();
    SUCCEED();
}

TEST(NetMessages, QueueingStampsTheMessageAndKeepsAGivenId)
{
    NetMessages::Queue queue;
    Ptr<NetMessageConfig> plain(new NetMessageConfig(NetMessage::NO_SESSION_ID, true));
    Ptr<NetMessage> queued = NetMessages::QueueMessageConfig(queue, plain.Get(), "ask_files", true);
    ASSERT_NE(queued.Get(), nullptr);
    EXPECT_NE(queued.Get(), plain.Get()) << "a clone";
    EXPECT_EQ(std::string(plain->GetMessageID().c_str()), NetMessageConfig::CLASS_NAME) << "the clone shares the body";
    EXPECT_EQ(std::string(plain->GetQuery().c_str()), "ask_files");
    EXPECT_GT(plain->GetAttachedNetMessageObjects()->GetValueAsLLInt("timestamp"), 1600000000000LL);

    Ptr<NetMessageConfig> own(new NetMessageConfig(NetMessage::NO_SESSION_ID, true));
    own->SetMessageID(String("TEST_Own"));
    EXPECT_EQ(NetMessages::QueueMessageConfig(queue, own.Get(), nullptr, false).Get(), own.Get());
    EXPECT_EQ(std::string(own->GetMessageID().c_str()), "TEST_Own");
    EXPECT_EQ(queue.size(), 2u);
}
