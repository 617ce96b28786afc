// Setup screens' settings files: whatever a file holds, reading ends; a file the screen
// takes as whole reads without an error; a record that read whole settles into distinct
// slot colours and three plans, and writes and reads back the same at the version it was
// read with.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "KQColorManager.h"
#include "KQSetupSettings.h"

#include "Kiln/Serialization/KilnSerializationHelper.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include <cstdlib>
#include <set>
#include <string>

namespace {

// The record with the version it was read with, as the helper hands it over.
struct VersionedSettings {
    KQ::SetupSettings record;
    int version = 0;
    Kiln::SerializationResult Serialize(Kiln::Serializer& s)
    {
        version = s.version;
        return record.Serialize(s);
    }
};

}  // namespace

SKELDON_FUZZ_TARGET(setup_settings)
{
    skeldon::fuzz::Home();
    skeldon::fuzz::WriteInput("fuzz/customgamesetting.save", data, size);
    // The screen's test of a file: one it takes reads whole.
    const bool whole = KQ::SetupSettings::IsWholeFile(std::string(reinterpret_cast<const char*>(data), size), 351);
    VersionedSettings read;
    if (Kiln::SerializationHelper::LoadFromFile(&read, Kiln::String("fuzz/customgamesetting.save")) !=
        Kiln::SERIALIZATION_OK) {
        if (whole)
            std::abort();
        return 0;
    }
    if (read.record.shipPlans.size() != 3)
        std::abort();
    KQ::ColorManager pool;
    pool.used.insert(Kiln::COLOR_RED);
    read.record.Settle(true, pool);
    std::set<int> colours = {Kiln::COLOR_RED};
    for (const KQ::SetupSlotRecord& slot : read.record.slots)
        if (!slot.empty && (!KQ::ColorManager::IsSlotColor(slot.colour) || !colours.insert(slot.colour).second))
            std::abort();
    if (!Kiln::SerializationHelper::SaveToFileWhenComplete(&read, Kiln::String("fuzz/again.save"), read.version))
        std::abort();
    VersionedSettings back;
    if (Kiln::SerializationHelper::LoadFromFile(&back, Kiln::String("fuzz/again.save")) != Kiln::SERIALIZATION_OK ||
        back.version != read.version || !(back.record == read.record))
        std::abort();
    return 0;
}
