// What every framework wire message class shares: its registration with the message
// factory, its envelope, and the reading and writing of its body. Reading is lenient (a
// missing body or key leaves a field as its class says); writing builds a new mapping in
// which the first write of a scalar key wins.
#ifndef TEV_MESSAGE_CONVENTIONS_H
#define TEV_MESSAGE_CONVENTIONS_H

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnString.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnMessageFactory.h"
#include "Kiln/Network/KilnNetMessageObject.h"

#include <cstdint>
#include <map>
#include <set>

namespace TEV::Msg {

// Registers the class under its CLASS_NAME (not copied); false when the name was taken.
template <class T>
bool Register()
{
    return Kiln::MessageFactory::GetInstance()->RegisterMessage(Kiln::String::Wrap(T::CLASS_NAME),
                                                                &Kiln::CreateMessage<T>);
}

// Messages the client sends to the game service carry this routing.
inline void AddressToGameService(Kiln::NetMessage& message)
{
    message.SetRouting(2, Kiln::String("TevGame"));
}

// The body as a mapping, or null when it is missing or is not one.
inline Kiln::ConfigMapping* Mapping(Kiln::Config* body)
{
    return body && body->IsMap() ? body->AsMapping() : nullptr;
}

// The mapping a main-form body keeps its own keys in: "main" when it holds a mapping
// there, else the body itself (older servers write the keys at the top level).
inline Kiln::ConfigMapping* MainMapping(Kiln::Config* body)
{
    return Mapping(Kiln::NetMessageObject::GetMainConfig(Mapping(body), false));
}

// Read only when present: the field keeps its value otherwise.
void ReadIfPresent(Kiln::ConfigMapping* body, char const* key, int32_t& field);
void ReadIfPresent(Kiln::ConfigMapping* body, char const* key, int64_t& field);
void ReadIfPresent(Kiln::ConfigMapping* body, char const* key, uint64_t& field);
void ReadIfPresent(Kiln::ConfigMapping* body, char const* key, bool& field);
void ReadIfPresent(Kiln::ConfigMapping* body, char const* key, Kiln::String& field);
// Gender and colour travel as their words, read in any case; an unknown word reads as
// unknown gender or no colour.
void ReadIfPresent(Kiln::ConfigMapping* body, char const* key, Kiln::Gender& field);
void ReadIfPresent(Kiln::ConfigMapping* body, char const* key, Kiln::Color& field);

// Read with a default, which a missing key (or a missing body) gives.
int32_t ReadInt(Kiln::ConfigMapping* body, char const* key, int32_t absent = 0);
int64_t ReadInt64(Kiln::ConfigMapping* body, char const* key, int64_t absent = 0);
uint64_t ReadUInt64(Kiln::ConfigMapping* body, char const* key, uint64_t absent = 0);
bool ReadBool(Kiln::ConfigMapping* body, char const* key, bool absent = false);
Kiln::String ReadString(Kiln::ConfigMapping* body, char const* key);
// The node under the key, shared; null when it is missing or is not a mapping.
Ptr<Kiln::ConfigMapping> ReadMapping(Kiln::ConfigMapping* body, char const* key);

// Scalars are added only when the key is still free, so the first write wins.
void Write(Kiln::ConfigMapping& body, char const* key, int32_t value);
void Write(Kiln::ConfigMapping& body, char const* key, int64_t value);
void Write(Kiln::ConfigMapping& body, char const* key, uint64_t value);
void Write(Kiln::ConfigMapping& body, char const* key, bool value);
void Write(Kiln::ConfigMapping& body, char const* key, Kiln::String const& value);
void Write(Kiln::ConfigMapping& body, char const* key, Kiln::Gender value);
void Write(Kiln::ConfigMapping& body, char const* key, Kiln::Color value);
void Write(Kiln::ConfigMapping& body, char const* key, char const* value) = delete;  // say which: String or bool

// A 64-bit number as its decimal digits (with a minus sign when negative), for peers that
// keep only 53 bits of a number.
Kiln::String DecimalText(int64_t value);

// An integer-keyed map travels as a mapping whose keys are the decimal text of the id.
// Reading adds to (or replaces in) what the map holds, and only when the key holds a mapping.
void ReadIntMap(Kiln::ConfigMapping* body, char const* key, std::map<int32_t, int32_t>& map);
// The entries in ascending id, "%d" keys and int values.
Ptr<Kiln::ConfigMapping> IntMapConfig(std::map<int32_t, int32_t> const& map);

// An ordered set read from a list (cleared first), only when the key holds a list.
void ReadIntSet(Kiln::ConfigMapping* body, char const* key, std::set<int32_t>& set);
// The values in ascending order, so the bytes written do not depend on a hash.
Ptr<Kiln::ConfigSequence> IntSetConfig(std::set<int32_t> const& set);

// A main-form body: the base's mapping (with "attached" when there are attached objects)
// and a new mapping under "main", which is returned for the class's own keys.
Kiln::ConfigMapping* AddMain(Kiln::ConfigMapping& body);

}  // namespace TEV::Msg

#endif
