/*
 * Turns an event into a record tree and back; the file is that tree saved and reloaded, so the
 * keys CreateDataConfig writes have to match those Init reads.
 */
#include "TEV/TEVAEvent.h"

namespace TEV {

Ptr<Kiln::ConfigMapping> AEvent::CreateDataConfig(int /*version*/) const
{
    Ptr<Kiln::ConfigMapping> record = new Kiln::ConfigMapping;
    record->Set("name", name);
    record->Set("timestamp", static_cast<long long>(timestamp));
    if (params)
        record->Add("params", params.Get());
    return record;
}

void AEvent::Init(Kiln::Config* record)
{
    if (!record)
        return;
    name = record->GetValueAsString("name");
    timestamp = record->GetValueAsLLInt("timestamp");
    if (record->HasKey("params"))
        params = record->AsMapping()->GetValue("params");
}

void AEvent::SaveToFile(Kiln::String const& path) const
{
    CreateDataConfig(0)->SaveAsFile(path.c_str(), Kiln::Config::COMPRESSION_LZ4);
}

void AEvent::LoadFromFile(Kiln::String const& path)
{
    // The compression has to be the one SaveToFile writes with; a null record never reaches Init.
    Ptr<Kiln::Config> const record = Kiln::Config::LoadFromFile(path.c_str(), Kiln::Config::COMPRESSION_LZ4);
    if (record)
        Init(record.Get());
}

}  // namespace TEV
