/*
 * Saving collects the version and the object's fields in a memory stream, and the file is written
 * from it in one go at the end. Loading takes the version first, because the object's callback
 * needs it to decide which fields follow. The same callback serves both directions and follows the
 * serializer's writing flag.
 */
#include "Kiln/Serialization/KilnSerializationHelper.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/Serialization/KilnBinaryStringFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include <cstdint>
#include <sstream>
#include <string>

namespace Kiln {

bool SerializationHelper::Save(String const& path, int version, SerializeFunction serialize, void* object,
                               bool onlyWhenComplete)
{
    Utils::CreateDirectories(path.c_str());
    std::stringstream stream(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
    BinFormatter<std::stringstream> formatter(&stream);
    Serializer serializer(&formatter);
    serializer.writing = true;
    // Low byte first on every host: version 258 is stored as 02 01 00 00.
    unsigned char const head[4] = {
        static_cast<unsigned char>(static_cast<uint32_t>(version)),
        static_cast<unsigned char>(static_cast<uint32_t>(version) >> 8),
        static_cast<unsigned char>(static_cast<uint32_t>(version) >> 16),
        static_cast<unsigned char>(static_cast<uint32_t>(version) >> 24),
    };
    stream.write(reinterpret_cast<char const*>(head), sizeof head);
    serializer.version = version;
    // The callback stands left of && so that it runs in both modes; behind the flag, a plain save
    // would store no fields.
    if (serialize(object, serializer) != SERIALIZATION_OK && onlyWhenComplete)
        return false;
    if (stream.fail() || stream.bad())
        return false;
    std::string const content = stream.str();
    return Config::WriteWholeFile(path.c_str(), content.data(), static_cast<int>(content.size()));
}

SerializationResult SerializationHelper::Load(String const& path, SerializeFunction serialize, void* object)
{
    std::stringstream stream = Utils::LoadStreamFromFile(path, "rb");
    BinFormatter<std::stringstream> formatter(&stream);
    Serializer serializer(&formatter);
    serializer.writing = false;
    formatter.SeekToBegRead();
    int version = 0;
    SerializationResult const head = formatter.Transfer(version, false);
    serializer.version = version;
    SerializationResult const body = serialize(object, serializer);
    // The earlier failure wins: head 1 and body 2 give 1.
    return head != SERIALIZATION_OK ? head : body;
}

}  // namespace Kiln
