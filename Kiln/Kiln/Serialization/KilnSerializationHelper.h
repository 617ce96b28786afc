// Kiln::SerializationHelper stores one object in a small versioned file: a 32-bit
// little-endian format version, then the object's fields through the binary-string
// formatter, nothing else. Ships, campaign scripts, game-setup settings and loaded-player
// records are kept this way.
//
//     Kiln::SerializationHelper::SaveToFile(&settings, "setup/custom.bin", 3);
//     Kiln::SerializationHelper::LoadFromFile(&settings, "setup/custom.bin");
//
// The object's Serialize reads the stored version from the serializer and guards later
// fields with it. Main thread only.
#ifndef KILN_SERIALIZATION_HELPER_H
#define KILN_SERIALIZATION_HELPER_H

#include "Kiln/KilnString.h"
#include "Kiln/Serialization/KilnSerializationResult.h"

namespace Kiln {

class Serializer;

class SerializationHelper {
public:
    // Makes the folders of the path, then writes version and object. The object's result
    // does not stop the write. The old file is replaced only by a complete new one; false
    // when the file could not be written.
    template <class T>
    static bool SaveToFile(T* object, String const& path, int version)
    {
        return Save(path, version, &Call<T>, object, false);
    }

    // The same, but a non-zero result of the object leaves the old file untouched (false).
    template <class T>
    static bool SaveToFileWhenComplete(T* object, String const& path, int version)
    {
        return Save(path, version, &Call<T>, object, true);
    }

    // Reads the version into the serializer, then the object. A missing, empty or truncated
    // file gives a non-zero result; the fields not reached keep their earlier values.
    template <class T>
    static SerializationResult LoadFromFile(T* object, String const& path)
    {
        return Load(path, &Call<T>, object);
    }

private:
    using SerializeFunction = SerializationResult (*)(void* object, Serializer& serializer);

    template <class T>
    static SerializationResult Call(void* object, Serializer& serializer)
    {
        return static_cast<T*>(object)->Serialize(serializer);
    }

    static bool Save(String const& path, int version, SerializeFunction serialize, void* object, bool onlyWhenComplete);
    static SerializationResult Load(String const& path, SerializeFunction serialize, void* object);
};

}  // namespace Kiln

#endif
