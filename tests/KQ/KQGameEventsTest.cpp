// The game's 35 event types as event logs and peers carry them: registration, every body
// written and read back, the bytes of each body shape, the data-version gates, the
// container counts, nested turns, and the comparisons replays and peers rely on.
#include "KQBuildEvents.h"
#include "KQFlightEvents.h"
#include "KQGameEvents.h"
#include "KQRecordBytes.h"
#include "TraceCapture.h"

#include "Kiln/KilnBaseEventFactory.h"
#include "Kiln/Network/KilnEventArchive.h"

#include <gtest/gtest.h>
#include <atomic>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using RB = RecordBytes;

// An ASSERT needs a function returning void, and a failure leaves this helper alone, not the test
// that called it. Calling it from several tests is fine, because a repeated registration also
// answers true. Tests that read records back need it, as the factory makes the events from their
// type numbers.
void registerGameEvents()
{
    ASSERT_TRUE(KQ::KQGEvent::RegisterAllEvents());
}

// One archive record, as the event log holds it.
std::string archive(Kiln::BaseEvent& event, int32_t version = 350)
{
    // Binary mode keeps a byte that happens to equal a line end from being translated on platforms
    // that do so.
    std::stringstream bytes(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
    Kiln::BinFormatter<std::stringstream> out(&bytes);
    Kiln::Serializer s(&out);
    s.version = version;
    s.writing = true;
    Kiln::SessionId session = 0;
    // An EXPECT rather than an ASSERT, since the function returns a value. After a failure the
    // caller still gets whatever bytes were written.
    EXPECT_EQ(Kiln::SaveEventToArchive(&event, s, 0, &session), Kiln::SERIALIZATION_OK);
    return bytes.str();
}

// The counterpart of archive: the version must be the one written with, because the record is read
// through the same gates. Callers check the result for null before using it.
Ptr<Kiln::BaseEvent> unarchive(std::string const& bytes, int32_t version = 350)
{
    std::stringstream input(bytes, std::ios_base::in | std::ios_base::binary);
    Kiln::BinFormatter<std::stringstream> in(&input);
    Kiln::Serializer s(&in);
    s.version = version;
    // The factory registers types per application, so without the right application the record's
    // type number would find no creator.
    s.appId = Kiln::TEVApp_1;
    return Kiln::LoadEventFromArchive(s, nullptr, nullptr);
}

// The common head at version 350: type, processed-locally flag, sending player, user id,
// control flag.
std::string head(int32_t type, int32_t sender = -1)
{
    // 4 + 1 + 4 + 4 + 1 = 14 bytes. Tests for versions below 256 cut this to its first 9, which
    // drops the user id and the control flag. Sender and user id are -1 in an event that nobody
    // has filled.
    return RB::int32(type) + std::string(1, '\0') + RB::int32(sender) + RB::int32(-1) + std::string(1, '\0');
}

// What writing the body at the version answers.
template <class E>
Kiln::SerializationResult writeAt(E& event, int32_t version)
{
    // The bytes are thrown away. This is for the cases where the answer itself matters, above all
    // a refused write.
    std::stringstream bytes;
    Kiln::BinFormatter<std::stringstream> out(&bytes);
    Kiln::Serializer s(&out);
    s.writing = true;
    s.version = version;
    return event.Serialize(s);
}

std::string float32(float f)
{
    // Takes the four bytes as they lie in memory, so the expected bodies are right on a
    // little-endian machine, like the time stamp spelled out in the nested row.
    return std::string(reinterpret_cast<const char*>(&f), 4);
}

// Pairs a type number with a way to fill an event made by the factory, so one loop can handle all
// the classes without naming them.
struct Fill {
    Kiln::EventType type;
    // Gives the event values other than its defaults.
    std::function<void(Kiln::BaseEvent&)> fill;
};

template <class E>
std::function<void(Kiln::BaseEvent&)> as(std::function<void(E&)> f)
{
    // The cast is to a reference, so it throws if the factory made an object of another class for
    // the type number. A mixed-up registration therefore fails the test instead of filling the
    // wrong object. E has to be named by the caller, as it cannot be deduced from a lambda.
    return [f](Kiln::BaseEvent& e) { f(dynamic_cast<E&>(e)); };
}

// Fills what the timed moves share. 42500.5 has an exact float form, so the value survives writing
// and reading unchanged and can be compared byte for byte.
void timed(KQ::EventBultTimeSync& e)
{
    e.SetComponentID(17);
    e.buildTime = 42500.5f;
    e.playerId = Kiln::PlayerID(2);
}

void flight(KQ::BaseFlightEvent& e)
{
    // Differs from the sending player 1 that the round trip sets, so two swapped player fields
    // would show up.
    e.actingPlayer = Kiln::PlayerID(3);
}

// The registration and round-trip tests both run over this table. A new event type needs a row
// here and a higher count in the registration test. The values differ from the defaults so that a
// field left out of a body does not go unnoticed.
std::vector<Fill> allTypes()
{
    using namespace KQ;
    return {
        {EVENT_PLAYER_READY_TO_GO, as<EventPlayerReadyToGo>([](auto& e) { e.playerId = Kiln::PlayerID(1); })},
        {EVENT_SWITCH_TO_FLIGHT, as<EventSwitchToFlight>([](auto& e) { e.playerId = Kiln::PlayerID(1); })},
        {EVENT_SWITCH_TO_BUILD, as<EventSwitchToBuild>([](auto& e) { flight(e); })},
        {EVENT_PAP_CONFIRM_MY_TURN, as<EventPaPConfirmMyTurn>([](auto& e) { e.playerId = Kiln::PlayerID(1); })},
        {EVENT_SHIP_CHOSEN, as<EventShipChosen>([](auto& e) {
             e.playerId = Kiln::PlayerID(1);
             e.planIndex = 2;
         })},
        {EVENT_END_TURN, as<EventEndTurn>([](auto& e) {
             e.playerId = Kiln::PlayerID(1);
             Ptr<EventDropPartOnShip> weld = new EventDropPartOnShip;
             timed(*weld);
             weld->slotId = 9;
             weld->rotation = 3;
             // The turn holds its own reference, so the placement outlives the local pointer. With
             // one event in the list, the round trip also covers a nested record.
             e.events.emplace_back(weld.Get());
         })},
        {EVENT_ALTER_EGO_COPY_PART, as<EventAlterEgoCopyPart>([](auto& e) { e.SetComponentID(5); })},
        {EVENT_PICK_PART, as<EventPickPart>([](auto& e) { timed(e); })},
        {EVENT_DROP_PART_ON_HEAP, as<EventDropPartOnHeap>([](auto& e) {
             timed(e);
             e.x = 120.25f;
             e.y = -7.5f;
         })},
        {EVENT_DROP_PART_ON_SHIP, as<EventDropPartOnShip>([](auto& e) {
             timed(e);
             e.slotId = 31;
             e.rotation = 2;
         })},
        {EVENT_DROP_PART_ASIDE, as<EventDropPartAside>([](auto& e) {
             timed(e);
             e.slotId = 44;
         })},
        {EVENT_FLIP_PART, as<EventFlipPart>([](auto& e) { timed(e); })},
        {EVENT_TAKE_ADVENTURE_CARD_PILE, as<EventTakeAdventureCardPile>([](auto& e) { timed(e); })},
        {EVENT_DROP_ADVENTURE_CARD_PILE, as<EventDropAdventureCardPile>([](auto& e) { timed(e); })},
        {EVENT_PICK_ORDINAL_TOKEN, as<EventPickOrdinalToken>([](auto& e) { timed(e); })},
        {EVENT_DROP_ORDINAL_TOKEN_ON_PILE, as<EventDropOrdinalTokenOnPile>([](auto& e) { timed(e); })},
        {EVENT_DROP_ORDINAL_TOKEN_ON_SLOT, as<EventDropOrdinalTokenOnSlot>([](auto& e) { timed(e); })},
        {EVENT_TIME_LEFT_NOTIFICATION, as<EventTimeLeftNotification>([](auto& e) {
             e.phasesLeft = 2;
             e.playerId = Kiln::PlayerID(1);
         })},
        {EVENT_DROP_PART_ON_BELT, as<EventDropPartOnBelt>([](auto& e) {
             e.SetComponentID(8);
             e.beltName = "players";
             e.playerId = Kiln::PlayerID(1);
         })},
        {EVENT_FLIGHT_REVEAL_NEXT_CARD, as<EventFlightRevealNextCard>([](auto& e) {
             flight(e);
             e.giveUp = true;
         })},
        {EVENT_FLIGHT_ACCEPT, as<EventFlightAccept>([](auto& e) { flight(e); })},
        {EVENT_FLIGHT_REJECT, as<EventFlightReject>([](auto& e) { flight(e); })},
        {EVENT_FLIGHT_LOST_TOKENS, as<EventFlightLostTokens>([](auto& e) {
             flight(e);
             // Two entries of different token classes, in descending tile order: a list keeps the
             // order of filling, unlike the map and the set further down.
             e.newList.push_back({12, TokenType::OfCargo(TokenCargo::Red)});
             e.newList.push_back({3, TokenType::OfCrew(TokenCrew::Human)});
         })},
        {EVENT_FLIGHT_ALIENS_PLACED, as<EventFlightAliensPlaced>([](auto& e) {
             flight(e);
             e.PlaceAlien(14, TokenCrew::CyanAlien, TokenCrew::Techie);
         })},
        {EVENT_FLIGHT_LOST_PARTS, as<EventFlightLostParts>([](auto& e) {
             flight(e);
             e.piece = 1;
         })},
        {EVENT_FLIGHT_TILES_POWERED, as<EventFlightTilesPowered>([](auto& e) {
             flight(e);
             e.PowerPart(5, 12, Token::Battery);
         })},
        {EVENT_FLIGHT_CARGO, as<EventFlightCargo>([](auto& e) {
             flight(e);
             // The higher key is set first, and the other hold is empty: the round trip covers
             // both a map that orders itself and a text of no length.
             e.cargo[20] = "142";
             e.cargo[6] = "";
         })},
        {EVENT_FLIGHT_CHOICE_PICKED, as<EventFlightChoicePicked>([](auto& e) {
             flight(e);
             e.choice = 2;
         })},
        {EVENT_FLIGHT_PROJECTILE_SYNC, as<EventFlightProjectileSync>([](auto& e) {
             flight(e);
             e.syncNumber = 6;
         })},
        {EVENT_HELP_SCRIPT, as<EventHelpScript>([](auto& e) { e.scriptName = "help_first_weld"; })},
        {EVENT_CONTINUE_QUICK_DUEL, as<EventContinueQuickDuel>([](auto& e) {
             flight(e);
             e.continueDuel = true;
         })},
        {EVENT_ADD_SLOT_TO_PLAN, as<EventAddSlotToPlan>([](auto& e) {
             e.playerId = Kiln::PlayerID(1);
             e.slotIndex = 23;
         })},
        {EVENT_FLIGHT_LOADING_TOKENS, as<EventFlightLoadingTokens>([](auto& e) {
             flight(e);
             e.tokens[4] = {TokenType::OfCargo(TokenCargo::Blue), TokenType::OfBattery(TokenBattery::NormalBattery)};
         })},
        {EVENT_FLIGHT_SPACE_BILLIARD_CHOICE_PICKED, as<EventFlightSpaceBilliardChoicePicked>([](auto& e) {
             flight(e);
             e.row = 1;
             e.target = 2;
         })},
        {EVENT_BLACKHOLE, as<EventBlackhole>([](auto& e) {
             flight(e);
             // Comparing two escapes looks at the acting player alone, so losing these two fields
             // would still pass IsEqual. The comparison of the bytes in the round trip is what
             // guards them.
             e.enginePowering.PowerPart(7, 8, Token::Battery);
             e.partsToLose = {30, 2};
         })},
    };
}

// Where the tests write the fuzz seeds of the game's events, when asked to.
const char* seedFolder()
{
    // Null when the variable is not set, and then the round trip writes no files.
    return std::getenv("SKELDON_WRITE_GAME_EVENT_SEEDS");
}

}  // namespace

TEST(GameEventsTest, EveryTypeRegistersOnceForTheGameWithItsServiceTypeAndReplayDelay)
{
    registerGameEvents();
    Ptr<Kiln::BaseEventFactory> factory = Kiln::BaseEventFactory::GetInstance();
    const std::vector<Fill> types = allTypes();
    // Checked before the loop, because a type missing from the table would otherwise simply go
    // untested.
    ASSERT_EQ(types.size(), 35u);
    for (Fill const& f : types) {
        Ptr<Kiln::BaseEvent> e = factory->CreateEvent(Kiln::TEVApp_1, f.type);
        ASSERT_TRUE(e) << f.type;
        EXPECT_EQ(e->GetEventType(), f.type);
        EXPECT_EQ(e->GetAppId(), Kiln::TEVApp_1);
        EXPECT_EQ(std::string(e->GetMessageServiceType().c_str()), "ZUDeze") << f.type;
        const bool pick = f.type == KQ::EVENT_PICK_PART || f.type == KQ::EVENT_ALTER_EGO_COPY_PART;
        const bool pile = f.type == KQ::EVENT_TAKE_ADVENTURE_CARD_PILE ||
                          f.type == KQ::EVENT_DROP_ADVENTURE_CARD_PILE || f.type == KQ::EVENT_DROP_PART_ON_BELT;
        // The cases are tried in order. Flipping a part gives 200, dropping one on the belt falls
        // under pile and gives 500, and welding one to the ship matches nothing and gives 0.
        const float delay = pick ? 100.0f : f.type == KQ::EVENT_FLIP_PART ? 200.0f : pile ? 500.0f : 0.0f;
        EXPECT_FLOAT_EQ(e->animationDelay, delay) << f.type;
        // The same number under another application yields null, so type numbers need to be unique
        // within one application only.
        EXPECT_FALSE(factory->CreateEvent(Kiln::TEVApp_2, f.type)) << "only the game's application";
    }
    EXPECT_TRUE(KQ::EventPlayerReadyToGo::_registeredInEventFactory);
    EXPECT_TRUE(KQ::EventBlackhole::_registeredInEventFactory);
    EXPECT_TRUE(KQ::KQGEvent::RegisterAllEvents()) << "a second call changes nothing";
    // The refusal matters beyond this test: the factory is one shared instance, and if the second
    // creator won, later tests in the same process would get flip events for the number of a pick.
    EXPECT_FALSE(factory->RegisterEvent(Kiln::TEVApp_1, KQ::EVENT_PICK_PART,
                                        Kiln::CreateNewEvent<Kiln::TEVApp_1, KQ::EventFlipPart>))
        << "the first creator stays";
}

TEST(GameEventsTest, EveryTypeWrittenAndReadBackIsEqualAndWritesTheSameBytes)
{
    registerGameEvents();
    Ptr<Kiln::BaseEventFactory> factory = Kiln::BaseEventFactory::GetInstance();
    for (Fill const& f : allTypes()) {
        // Made by the factory from the number, as a reader of logs would make it, and then filled
        // through the base class.
        Ptr<Kiln::BaseEvent> sent = factory->CreateEvent(Kiln::TEVApp_1, f.type);
        // Sender and user id belong to the common head, not to the body, so they are set here for
        // all types rather than in the fillers.
        sent->SetSendingPlayerID(Kiln::PlayerID(1));
        sent->userID = 77;
        f.fill(*sent);
        std::string const bytes = archive(*sent);
        Ptr<Kiln::BaseEvent> copy = unarchive(bytes);
        ASSERT_TRUE(copy) << f.type;
        EXPECT_EQ(copy->GetEventType(), f.type);
        EXPECT_EQ(copy->userID, 77u);
        EXPECT_TRUE(sent->IsEqual(copy.Get())) << f.type;
        // Asked both ways round, because a comparison that walks only its own entries would miss
        // extra ones on the other side.
        EXPECT_TRUE(copy->IsEqual(sent.Get())) << f.type;
        // Stricter than IsEqual: this also catches a lost build time, which the comparison ignores
        // by design.
        EXPECT_EQ(archive(*copy), bytes) << f.type;
        // Another type with the same sender is never equal.
        const Kiln::EventType other =
            f.type == KQ::EVENT_FLIGHT_ACCEPT ? KQ::EVENT_FLIGHT_REJECT : KQ::EVENT_FLIGHT_ACCEPT;
        // Flight-accept is set against flight-reject and the rest against flight-accept, so the
        // stranger is of another type in every round. Its sender is made the same so that the type
        // has to decide.
        Ptr<Kiln::BaseEvent> stranger = factory->CreateEvent(Kiln::TEVApp_1, other);
        stranger->SetSendingPlayerID(Kiln::PlayerID(1));
        EXPECT_FALSE(sent->IsEqual(stranger.Get())) << f.type;
        if (const char* folder = seedFolder()) {
            // One file per type, named by type number and data version: an end of turn goes to
            // 400006-350.bin. The seed holds a zero byte in front of the record.
            std::ofstream seed(std::string(folder) + "/" + std::to_string(f.type) + "-350.bin", std::ios::binary);
            seed << '\0' << bytes;
        }
    }
}

TEST(GameEventsTest, EachBodyShapeHasTheBytesLogsHaveAlwaysHeld)
{
    using namespace KQ;
    struct Row {
        const char* shape;
        // A function rather than a finished string, so each event is built and written inside the
        // loop, next to the name that a failure prints.
        std::function<std::string()> write;
        std::string expected;
    };
    auto body = [](auto& e) { return RB::write(e); };
    // The expected bytes are put together by hand, not by a second write. A round trip would still
    // pass if writer and reader changed together; these rows would not, and existing logs would
    // have become unreadable.
    Row const rows[] = {
        {"timed",
         [&] {
             // The position sits between the build time and the player: 14 + 5 x 4 = 34 bytes. The
             // ship drop in the next row is also 34 bytes long but puts its own fields after the
             // player, so the two orders must not be made alike.
             EventDropPartOnHeap e;
             timed(e);
             e.x = 1.5f;
             e.y = -2.0f;
             return body(e);
         },
         head(400009) + RB::int32(17) + float32(42500.5f) + float32(1.5f) + float32(-2.0f) + RB::int32(2)},
        {"timed with slot",
         [&] {
             EventDropPartOnShip e;
             timed(e);
             e.slotId = 31;
             e.rotation = 3;
             return body(e);
         },
         head(400010) + RB::int32(17) + float32(42500.5f) + RB::int32(2) + RB::int32(31) + RB::int32(3)},
        {"flight",
         [&] {
             // A flight body begins with the acting player, and the event's own fields follow: 14
             // + 3 x 4 = 26 bytes.
             EventFlightSpaceBilliardChoicePicked e;
             flight(e);
             e.row = 1;
             e.target = 0;
             return body(e);
         },
         head(400034) + RB::int32(3) + RB::int32(1) + RB::int32(0)},
        {"map",
         [&] {
             EventFlightCargo e;
             flight(e);
             // Set as 20, then 6, but expected as 6, then 20: entries are written by ascending key
             // behind their count, so equal holds give equal bytes however they were filled.
             e.cargo[20] = "142";
             e.cargo[6] = "";
             return body(e);
         },
         head(400027) + RB::int32(3) + RB::int32(2) + RB::int32(6) + RB::text("") + RB::int32(20) + RB::text("142")},
        {"list",
         [&] {
             EventFlightLostTokens e;
             flight(e);
             // An entry is the tile followed by five numbers for the token type, 24 bytes in all,
             // which makes this body 14 + 4 + 4 + 24 = 46 bytes.
             e.newList.push_back({12, TokenType::OfCargo(TokenCargo::Red)});
             return body(e);
         },
         head(400023) + RB::int32(3) + RB::int32(1) + RB::int32(12) + RB::int32(2) + RB::int32(4) + RB::int32(4) +
             RB::int32(5) + RB::int32(3)},
        {"set, with an embedded event",
         [&] {
             EventBlackhole e;
             flight(e);
             // The embedded event is written whole, with its own 14-byte head. Its acting player
             // is -1, since only the outer event's was set. The lost parts follow it as count 2,
             // then 2 and 30, sorted although given as 30, 2.
             e.enginePowering.PowerPart(7, 8, Token::Battery);
             e.partsToLose = {30, 2};
             return body(e);
         },
         head(400035) + RB::int32(3) + head(400026) + RB::int32(-1) + RB::int32(1) + RB::int32(7) + RB::int32(8) +
             RB::int32(1) + RB::int32(0) + RB::int32(2) + RB::int32(2) + RB::int32(30)},
        {"text",
         [&] {
             EventDropPartOnBelt e;
             e.SetComponentID(8);
             e.beltName = "new";
             e.playerId = Kiln::PlayerID(1);
             return body(e);
         },
         head(400019) + RB::int32(8) + RB::text("new") + RB::int32(1)},
        {"nested",
         [&] {
             EventEndTurn e;
             e.playerId = Kiln::PlayerID(1);
             Ptr<EventDropPartAside> aside = new EventDropPartAside;
             timed(*aside);
             aside->slotId = 44;
             // In front of a nested body stand the stamp in eight bytes, a zero and the type,
             // which the body's head then repeats. 1700000000000 is 0x018BCFE56800, written lowest
             // byte first. The expected string needs its explicit length 8, because it begins with
             // a zero byte and would otherwise be empty.
             aside->SetTimeStamp(1700000000000LL);
             e.events.emplace_back(aside.Get());
             return body(e);
         },
         head(400006) + RB::int32(1) + RB::int32(1) + std::string("\x00\x68\xe5\xcf\x8b\x01\x00\x00", 8) +
             RB::int32(0) + RB::int32(400011) + head(400011) + RB::int32(17) + float32(42500.5f) + RB::int32(2) +
             RB::int32(44)},
    };
    for (Row const& row : rows)
        EXPECT_EQ(row.write(), row.expected) << row.shape;
}

TEST(GameEventsTest, TheHeadGrowsAtTheUserAndControlGates)
{
    struct Row {
        int32_t version;
        size_t headBytes;
    };
    // Type, flag and sender; the user id from 256; the control flag from 350.
    Row const rows[] = {{255, 9}, {256, 13}, {349, 13}, {350, 14}};
    // The extra 4 bytes are the acting player, the whole body of this event. The sizes are
    // therefore 13, 17, 17 and 18, with a step exactly at 256 and at 350 and none between.
    for (Row const& row : rows) {
        KQ::EventFlightAccept e;
        EXPECT_EQ(RB::write(e, row.version).size(), row.headBytes + 4) << row.version;
        KQ::EventFlightAccept back;
        // The reader has to apply the same gates: taking a field that was not written would run
        // past the end of these bytes.
        EXPECT_EQ(RB::read(RB::write(e, row.version), back, row.version), Kiln::SERIALIZATION_OK);
    }
}

TEST(GameEventsTest, ExtendedFlightPayloadsBeginAtVersion200AndNoFormLosesWhatItCannotHold)
{
    using namespace KQ;
    // Set up before the first refused write, because the messages counted at the end come from all
    // the steps between.
    TraceCapture trace;
    // Powering: an empty new event written below 200 takes the old form and says so.
    EventFlightTilesPowered empty150;
    std::string const old150 = RB::write(empty150, 150);
    // Writing changes the object here: an event with no entries fits either form and settles on
    // the one its version asks for. One with entries cannot switch.
    EXPECT_TRUE(empty150.IsOld());
    // Cut to 9 bytes because version 150 lies below the user id gate. The acting player and a
    // count of zero remain.
    EXPECT_EQ(old150, head(400026).substr(0, 9) + RB::int32(-1) + RB::int32(0));
    EventFlightTilesPowered empty200;
    RB::write(empty200, 200);
    EXPECT_FALSE(empty200.IsOld());

    // An old log's powering reads into the old map; the extended form cannot hold it.
    EventFlightTilesPowered oldOne;
    // An old entry is just two numbers, here 5 and 12, where the extended form writes four.
    // Version 199 is the last to use it.
    std::string const oldBytes = head(400026).substr(0, 9) + RB::int32(4) + RB::int32(1) + RB::int32(5) + RB::int32(12);
    ASSERT_EQ(RB::read(oldBytes, oldOne, 199), Kiln::SERIALIZATION_OK);
    EXPECT_TRUE(oldOne.IsOld());
    EXPECT_EQ(oldOne.oldPoweredTiles.at(5), 12);
    EXPECT_EQ(RB::write(oldOne, 199), oldBytes);
    // Refused rather than converted: the old map has no token kind for the entry, so an extended
    // record would have to make one up.
    EXPECT_EQ(writeAt(oldOne, 200), Kiln::SERIALIZATION_OUT_OF_RANGE);
    EventFlightTilesPowered fresh;
    fresh.PowerPart(5, 12, Token::Battery);
    EXPECT_EQ(writeAt(fresh, 150), Kiln::SERIALIZATION_OUT_OF_RANGE) << "a new entry cannot be read back below 200";
    EventBlackhole hole;
    hole.enginePowering.PowerPart(5, 12, Token::Cargo);
    // The embedded event's refusal has to come out as the result of the whole escape, or a log
    // would hold half a record.
    EXPECT_EQ(writeAt(hole, 150), Kiln::SERIALIZATION_OUT_OF_RANGE) << "nor inside a black-hole escape";

    // Aliens: the old form below 200 in both directions.
    EventFlightAliensPlaced oldAliens;
    // An old placement is a tile and one crew kind. The newer form holds a pair of kinds, which is
    // why neither can stand in for the other.
    std::string const oldAlienBytes =
        head(400024).substr(0, 9) + RB::int32(-1) + RB::int32(1) + RB::int32(9) + RB::int32(TokenCrew::PurpleAlien);
    ASSERT_EQ(RB::read(oldAlienBytes, oldAliens, 150), Kiln::SERIALIZATION_OK);
    EXPECT_TRUE(oldAliens.IsOld());
    EXPECT_EQ(oldAliens.GetOldPlacements().at(9), TokenCrew::PurpleAlien);
    EXPECT_EQ(RB::write(oldAliens, 150), oldAlienBytes);
    EventFlightAliensPlaced newAliens;
    newAliens.PlaceAlien(9, TokenCrew::CyanAlien, TokenCrew::Lawyer);
    EventFlightAliensPlaced newBack;
    ASSERT_EQ(RB::read(RB::write(newAliens, 200), newBack, 200), Kiln::SERIALIZATION_OK);
    EXPECT_FALSE(newBack.IsOld());
    EXPECT_EQ(newBack.GetNewPlacements().at(9), AlienPlacement(TokenCrew::CyanAlien, TokenCrew::Lawyer));
    // Checked in both directions at the boundary: new placements at 199 and old ones at 200 are
    // each turned down.
    EXPECT_EQ(writeAt(newAliens, 199), Kiln::SERIALIZATION_OUT_OF_RANGE);
    EXPECT_EQ(writeAt(oldAliens, 200), Kiln::SERIALIZATION_OUT_OF_RANGE);

    // Lost tokens: tiles below 200, tiles with token types from 200.
    EventFlightLostTokens oldLost;
    // The old list holds bare tiles, 3 and 8 after the count 2, with nothing to say which token
    // was lost from each.
    ASSERT_EQ(
        RB::read(head(400023).substr(0, 9) + RB::int32(-1) + RB::int32(2) + RB::int32(3) + RB::int32(8), oldLost, 199),
        Kiln::SERIALIZATION_OK);
    EXPECT_EQ(oldLost.oldList, (std::vector<int32_t>{3, 8}));
    EventFlightLostTokens newLost;
    newLost.newList.push_back({3, TokenType::OfBattery(TokenBattery::NormalBattery)});
    EXPECT_EQ(writeAt(newLost, 199), Kiln::SERIALIZATION_OUT_OF_RANGE);
    EXPECT_EQ(writeAt(oldLost, 200), Kiln::SERIALIZATION_OUT_OF_RANGE);
    // Exactly one: the two refusals of powering at version 150 name that version in their message
    // and do not match this text.
    EXPECT_EQ(trace.matching({"Event 400026 not written at data version 200: old powered tiles"}).size(), 1u);
    EXPECT_GE(trace
                  .matching({"Event 400024 not written at data version 199: alien placements with cyan-alien kinds",
                             "Event 400023 not written at data version 200: old lost-token tiles"})
                  .size(),
              2u);
}

TEST(GameEventsTest, CountsOutsideTheRangeFailBeforeAnyElement)
{
    using namespace KQ;
    struct Row {
        int32_t count;
        Kiln::SerializationResult expected;
    };
    // 16,777,216 passes the check and then runs out of bytes.
    Row const rows[] = {{-1, Kiln::SERIALIZATION_OUT_OF_RANGE},
                        {16777216, Kiln::SERIALIZATION_FORMATTER_FAILED},
                        {16777217, Kiln::SERIALIZATION_OUT_OF_RANGE}};
    // The head without its type number, with acting player 3 added. Each case below puts its own
    // type in front, so one string serves all three events.
    std::string const flightHead = head(0).substr(4) + RB::int32(3);
    for (Row const& row : rows) {
        std::string const count = RB::int32(row.count);
        EventFlightLostTokens list;
        // The bytes end right behind the count, so the answer shows where reading stopped: out of
        // range means the count itself was refused, a formatter failure means that an element was
        // tried.
        EXPECT_EQ(RB::read(RB::int32(400023) + flightHead + count, list), row.expected) << "list " << row.count;
        EventFlightCargo map;
        EXPECT_EQ(RB::read(RB::int32(400027) + flightHead + count, map), row.expected) << "map " << row.count;
        EventBlackhole set;
        // The set comes last in the body, so a complete embedded event with acting player 3 and no
        // entries has to stand before the count under test.
        EXPECT_EQ(RB::read(RB::int32(400035) + flightHead + head(400026) + RB::int32(3) + RB::int32(0) + count, set),
                  row.expected)
            << "set " << row.count;
        // A turn's count that passes finds no first record: refused as unreadable.
        EventEndTurn turn;
        EXPECT_EQ(RB::read(head(400006) + RB::int32(1) + count, turn), Kiln::SERIALIZATION_OUT_OF_RANGE)
            << "turn " << row.count;
    }
    // Begun after the loop on purpose. The loop has already read a turn with this same count, and
    // its message would make two.
    TraceCapture trace;
    EventEndTurn turn;
    RB::read(head(400006) + RB::int32(1) + RB::int32(16777216), turn);
    EXPECT_EQ(trace.matching({"End of turn: nested record 0 of 16777216 cannot be read"}).size(), 1u);
}

TEST(GameEventsTest, AnEndOfTurnKeepsItsNestedPlacementsAndRefusesACutOne)
{
    // Nested records are turned into events by their type numbers, so reading a turn depends on
    // the registration, unlike reading into an object that already exists.
    registerGameEvents();
    using namespace KQ;
    EventEndTurn turn;
    turn.playerId = Kiln::PlayerID(2);
    Ptr<EventDropPartOnShip> first = new EventDropPartOnShip;
    first->SetComponentID(4);
    first->SetTimeStamp(1234);
    Ptr<EventDropPartAside> second = new EventDropPartAside;
    second->slotId = 6;
    Ptr<EventDropOrdinalTokenOnSlot> third = new EventDropOrdinalTokenOnSlot;
    third->playerId = Kiln::PlayerID(2);
    turn.events = {Ptr<Kiln::BaseEvent>(first.Get()), Ptr<Kiln::BaseEvent>(second.Get()),
                   Ptr<Kiln::BaseEvent>(third.Get())};
    std::string const bytes = RB::write(turn);
    // The count lies behind the 14-byte head and the 4-byte player, at offset 18.
    EXPECT_EQ(bytes.substr(14 + 4, 4), RB::int32(3));

    EventEndTurn back;
    ASSERT_EQ(RB::read(bytes, back), Kiln::SERIALIZATION_OK);
    ASSERT_EQ(back.events.size(), 3u);
    EXPECT_EQ(back.events[0]->GetEventType(), EVENT_DROP_PART_ON_SHIP);
    EXPECT_EQ(back.events[0]->GetTimeStamp(), 1234) << "a stamped placement keeps its stamp";
    EXPECT_EQ(back.events[1]->GetEventType(), EVENT_DROP_PART_ASIDE);
    EXPECT_EQ(back.events[2]->GetEventType(), EVENT_DROP_ORDINAL_TOKEN_ON_SLOT);
    // Compared one by one, so that a failure names the position and the order of the placements is
    // covered as well.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(back.events[i]->IsEqual(turn.events[i].Get())) << i;

    TraceCapture trace;
    // The last record has 16 bytes in front and a 14-byte head before any field of its own, so
    // even a cut of 20 stays inside it. The first two records read well each time, and all three
    // messages name record 2.
    for (size_t cut : {size_t(1), size_t(4), size_t(20)}) {
        EventEndTurn shorter;
        EXPECT_EQ(RB::read(bytes.substr(0, bytes.size() - cut), shorter), Kiln::SERIALIZATION_OUT_OF_RANGE) << cut;
    }
    EXPECT_EQ(trace.matching({"End of turn: nested record 2 of 3 cannot be read"}).size(), 3u);

    // An unregistered type is refused too: nothing behind it could be found.
    std::string unknown = bytes;
    // Replaces the first occurrence, the type in front of the second record. The one repeated in
    // that record's head stays as it was.
    unknown.replace(bytes.find(RB::int32(EVENT_DROP_PART_ASIDE)), 4, RB::int32(499999));
    EventEndTurn refused;
    EXPECT_EQ(RB::read(unknown, refused), Kiln::SERIALIZATION_OUT_OF_RANGE);

    // A turn nested in turns without end is refused before the stack runs out.
    Ptr<EventEndTurn> deep = new EventEndTurn;
    // Each round wraps the turn so far in another one, giving 11 levels with the innermost. The
    // list takes its reference before deep is pointed at the wrapper, so the inner turns stay
    // alive. The refusal is asked of the writer here.
    for (int i = 0; i < 10; ++i) {
        Ptr<EventEndTurn> outer = new EventEndTurn;
        outer->events.emplace_back(deep.Get());
        deep = outer;
    }
    EXPECT_EQ(writeAt(*deep, 350), Kiln::SERIALIZATION_OUT_OF_RANGE);
}

TEST(GameEventsTest, TurnsNestedToTheLimitReadOnTwoThreadsAtOnce)
{
    // The fake game server reads the game's records on its own thread while the game reads
    // its own: the depth a reader has reached is its thread's, never shared.
    registerGameEvents();
    using namespace KQ;
    Ptr<EventEndTurn> deep = new EventEndTurn;
    deep->events.emplace_back(new EventDropPartAside);
    // One turn holding a placement, wrapped three times, is four turns deep.
    for (int i = 0; i < 3; ++i) {
        Ptr<EventEndTurn> outer = new EventEndTurn;
        outer->events.emplace_back(deep.Get());
        deep = outer;
    }
    std::string const bytes = RB::write(*deep);
    {
        EventEndTurn back;
        // Read once on a single thread first. If these bytes were refused anyway, the count of
        // refusals below would say nothing about threads.
        ASSERT_EQ(RB::read(bytes, back), Kiln::SERIALIZATION_OK) << "four turns deep is within the limit";
    }
    // Both threads add to it, so it has to be atomic. The readers count refusals instead of
    // asserting in the loop.
    std::atomic<int> refused{0};
    auto reader = [&] {
        // With a shared depth, two readers at four turns each could add up to eight and pass the
        // limit. Many repeats give the two loops a chance to meet at such a moment.
        for (int i = 0; i < 20000; ++i) {
            EventEndTurn back;
            if (RB::read(bytes, back) != Kiln::SERIALIZATION_OK)
                ++refused;
        }
    };
    std::thread other(reader);
    reader();
    // Joined before the count is looked at, so that no refusal on the other thread can be missed.
    other.join();
    EXPECT_EQ(refused.load(), 0);
}

TEST(GameEventsTest, ComparisonsIgnoreBuildTimeAndTakeHeapPositionsNearlyEqual)
{
    using namespace KQ;
    EventPickPart early, late;
    early.buildTime = 1000.0f;
    late.buildTime = 2000.0f;
    // Peers and replays may reach the same move at different times, so a build time of 1000
    // against 2000 must not make it a different move.
    EXPECT_TRUE(early.IsEqual(&late));
    EventDropAdventureCardPile drop;
    EventTakeAdventureCardPile take;
    EXPECT_EQ(drop.GetEventType(), EVENT_DROP_ADVENTURE_CARD_PILE);
    // Both are unfilled and hold the same values, so the type is all that can tell them apart.
    EXPECT_FALSE(drop.IsEqual(&take));
    // Is answers for base classes too, so code can ask whether an event is timed without listing
    // the types.
    EXPECT_TRUE(early.Is(EventBultTimeSync::CLASS_NAME));
    EXPECT_TRUE(early.Is(TEV::BaseGameEvent::CLASS_NAME));

    struct Row {
        float a, b;
        bool equal;
    };
    // 1000.0001 is 1000.000122 in single precision: two float steps away, beyond the
    // tolerance of one step's worth (1000 x 1.19e-7).
    Row const rows[] = {{1000.0f, std::nextafter(1000.0f, 2000.0f), true},
                        {1000.0f, 1000.0001f, false},
                        {1000.0f, 1000.01f, false},
                        {0.0f, 0.0f, true},
                        {0.0f, 1e-30f, false},
                        {-5.0f, 5.0f, false}};
    // At 1000 the tolerance is about 0.000119: the next float is 0.000061 away and passes,
    // 1000.0001 is 0.000122 away and fails. The tolerance shrinks with the values, so next to zero
    // even 1e-30 counts as different.
    for (Row const& row : rows) {
        // Two separate pairs, one differing in x and one in y, so that neither coordinate can hide
        // a missing comparison of the other.
        EventDropPartOnHeap x1, x2, y1, y2;
        x1.x = row.a;
        x2.x = row.b;
        y1.y = row.a;
        y2.y = row.b;
        EXPECT_EQ(x1.IsEqual(&x2), row.equal) << row.a << " " << row.b;
        EXPECT_EQ(y1.IsEqual(&y2), row.equal) << row.a << " " << row.b;
    }
}

TEST(GameEventsTest, FlightFillingOperations)
{
    using namespace KQ;
    EventFlightTilesPowered powered;
    Ptr<Token> cargo = new TokenCargo(TokenCargo::Yellow);
    Ptr<Token> battery = new TokenBattery(TokenBattery::NormalBattery);
    powered.PowerPart(5, cargo.Get());
    // A token that lies on no tile is recorded with source -1, together with its kind and its
    // colour.
    EXPECT_EQ(powered.poweredTiles.at(5), (EventFlightTilesPowered::PowerInfo{-1, Token::Cargo, TokenCargo::Yellow}));
    powered.PowerPart(5, battery.Get());
    EXPECT_EQ(powered.poweredTiles.at(5), (EventFlightTilesPowered::PowerInfo{-1, Token::Battery, 0}));
    // Powering a tile again replaces its entry. This form takes the source 12 directly and leaves
    // the last number 0.
    powered.PowerPart(5, 12, Token::Battery);
    EXPECT_EQ(powered.poweredTiles.at(5), (EventFlightTilesPowered::PowerInfo{12, Token::Battery, 0}));
    powered.PowerPart(6, nullptr);
    powered.UnpowerPart(9);
    // Neither the null token nor unpowering a tile without an entry has any effect, so tile 5 is
    // still the one entry.
    EXPECT_EQ(powered.poweredTiles.size(), 1u);
    EventFlightTilesPowered bigger = powered;
    bigger.PowerPart(7, 12, Token::Battery);
    EXPECT_FALSE(powered.IsEqual(&bigger));
    EXPECT_FALSE(bigger.IsEqual(&powered));

    EventFlightLostTokens lost;
    lost.AddToken(cargo.Get());
    lost.AddToken(battery.Get());
    // Takes back a token added before, and the null after it is ignored, so the battery alone
    // remains.
    lost.RemoveToken(cargo.Get());
    lost.RemoveToken(nullptr);
    // Asking for the list moves the pending tokens into newList, which is why pending is empty
    // afterwards. The use of newList[0] below depends on this call having been made.
    EXPECT_EQ(lost.GetSlotTokensList(),
              (std::vector<SlotTokenType>{{-1, TokenType::OfBattery(TokenBattery::NormalBattery)}}));
    EXPECT_TRUE(lost.pending.empty());
    EventFlightLostTokens longer = lost;
    longer.newList.push_back(lost.newList[0]);
    EXPECT_FALSE(lost.IsEqual(&longer));
    EXPECT_FALSE(longer.IsEqual(&lost));

    EventFlightAliensPlaced aliens;
    aliens.PlaceAlien(3, TokenCrew::BrownAlien, TokenCrew::NoBlueAlien);
    aliens.PlaceAlien(3, TokenCrew::PurpleAlien, TokenCrew::NoBlueAlien);
    // Humans on a tile without an alien leave no entry of their own. On tile 3 they remove the
    // alien, and the placements end up empty.
    aliens.PlaceHumans(4);
    EXPECT_EQ(aliens.GetNewPlacements().at(3).first, TokenCrew::PurpleAlien);
    aliens.PlaceHumans(3);
    EXPECT_TRUE(aliens.GetNewPlacements().empty());

    EventBlackhole one, other;
    one.enginePowering.PowerPart(1, 2, Token::Battery);
    other.partsToLose = {4};
    EXPECT_TRUE(one.IsEqual(&other)) << "only the acting player tells escapes apart";

    struct Hold {
        const char* text;
        bool readable;
        std::vector<TokenCargo::CargoType> colours;
    };
    // Each digit stands for one cube, in order: 1 is blue, 4 red and 2 green. A 5, a 0 or a letter
    // makes the whole hold unreadable, even behind a valid digit as in 10 and 3a.
    Hold const holds[] = {
        {"142", true, {TokenCargo::Blue, TokenCargo::Red, TokenCargo::Green}},
        {"", true, {}},
        {"5", false, {}},
        {"10", false, {}},
        {"3a", false, {}},
    };
    for (Hold const& hold : holds) {
        // Starts with one colour so that both outcomes can be seen: a readable hold replaces it,
        // and even the empty text clears it, while a refused one leaves it there.
        std::vector<TokenCargo::CargoType> colours = {TokenCargo::Yellow};
        EXPECT_EQ(EventFlightCargo::ReadHold(hold.text, colours), hold.readable) << hold.text;
        if (hold.readable)
            EXPECT_EQ(colours, hold.colours) << hold.text;
        else
            EXPECT_EQ(colours.size(), 1u) << "a refused hold changes nothing";
    }
}

TEST(GameEventsTest, EventsReceivedWithoutAGameSessionChangeNothing)
{
    using namespace KQ;
    Ptr<EventSwitchToFlight> toFlight = new EventSwitchToFlight;
    Ptr<EventSwitchToBuild> toBuild = new EventSwitchToBuild;
    Ptr<EventPaPConfirmMyTurn> confirm = new EventPaPConfirmMyTurn;
    Ptr<EventPickPart> pick = new EventPickPart;
    Ptr<EventFlightAccept> accept = new EventFlightAccept;
    for (Kiln::BaseEvent* e :
         {(Kiln::BaseEvent*)toFlight.Get(), (Kiln::BaseEvent*)toBuild.Get(), (Kiln::BaseEvent*)confirm.Get(),
          (Kiln::BaseEvent*)pick.Get(), (Kiln::BaseEvent*)accept.Get()}) {
        e->Receive(nullptr);
        // A count of 1 is the local pointer alone, so receiving without a session has not stored
        // the event anywhere.
        EXPECT_EQ(e->GetRefCount(), 1) << e->GetEventType();
    }
    EXPECT_EQ(accept->GetKQPLayer(), nullptr);
    PartsLostEvent lost(EVENT_FLIGHT_LOST_PARTS);
    lost.lostParts = {3, 4};
    // The list keeps one entry for each lost part even when there is no ship to look the parts up
    // on. The entry is then null, so callers have to check each one.
    EXPECT_EQ(lost.GetSlotList().size(), 2u);
    EXPECT_EQ(lost.GetSlotList()[0], nullptr);
    PartsLostEvent back(EVENT_FLIGHT_LOST_PARTS);
    ASSERT_EQ(RB::read(RB::write(lost), back), Kiln::SERIALIZATION_OK);
    // Unlike the flight events above, this body has no acting player: the count follows the head
    // directly, 14 + 4 + 2 x 4 = 26 bytes.
    EXPECT_EQ(RB::write(lost), head(EVENT_FLIGHT_LOST_PARTS) + RB::int32(2) + RB::int32(3) + RB::int32(4));
    EXPECT_TRUE(back.IsEqual(&lost));
}
