/*
 * Turns the achievements' id and name lists into config sequences and back. Ints and Texts build a
 * sequence, which CustomData wraps in a new mapping and Put stores in an existing one. ReadInts
 * and ReadTexts do the reverse, both finding their sequence through one guarded lookup.
 */
#include "KQAchievement.h"

#include <string>

namespace KQ {

AchievementBase::~AchievementBase() = default;

void AchievementBase::SetCustomDataFromConfig(Kiln::Config* entry)
{
    // The flag is only switched on here; an entry without "vr", or with it false, leaves it as it
    // was.
    if (entry && entry->IsMap() && entry->HasScalar("vr") && entry->GetValueAsBool("vr", false))
        isExpansion = true;
}

namespace AchievementLists {

namespace {

Ptr<Kiln::Config> intScalar(int32_t value, bool asText)
{
    if (asText)
        return new Kiln::ConfigScalar(Kiln::String(std::to_string(value).c_str()));
    return new Kiln::ConfigScalar(int(value));
}

const Kiln::Config::Seq* sequenceOf(const Kiln::Config* entry, const char* key)
{
    // A null entry, one that is not a map and a key without a sequence all give null, which the
    // readers turn into an empty list.
    if (!entry || !entry->IsMap() || !entry->HasSeq(key))
        return nullptr;
    return &entry->GetValueAsSeq(key);
}

}  // namespace

Ptr<Kiln::ConfigSequence> Ints(const std::vector<int32_t>& list, bool asText)
{
    Ptr<Kiln::ConfigSequence> sequence = new Kiln::ConfigSequence;
    for (int32_t value : list)
        sequence->Add(intScalar(value, asText).Get());
    return sequence;
}

Ptr<Kiln::ConfigSequence> Ints(const std::set<int32_t>& list, bool asText)
{
    // A set is walked in rising order, so its ids are written sorted.
    return Ints(std::vector<int32_t>(list.begin(), list.end()), asText);
}

Ptr<Kiln::ConfigSequence> Texts(const std::vector<Kiln::String>& list)
{
    Ptr<Kiln::ConfigSequence> sequence = new Kiln::ConfigSequence;
    for (const Kiln::String& text : list)
        sequence->Add(new Kiln::ConfigScalar(text));
    return sequence;
}

Ptr<Kiln::ConfigMapping> CustomData(const char* key, Ptr<Kiln::ConfigSequence> list)
{
    Ptr<Kiln::ConfigMapping> data = new Kiln::ConfigMapping;
    data->Add(key, list.Get());
    return data;
}

void Put(Kiln::ConfigMapping& entry, const char* key, Ptr<Kiln::ConfigSequence> list)
{
    // Removing the old list first lets the same entry be saved into repeatedly with just the
    // newest list under the key.
    entry.Remove(key);
    entry.Add(key, list.Get());
}

// Null and non-scalar elements are skipped, so the result can be shorter than the sequence. Order
// and repeats are kept.
std::vector<int32_t> ReadInts(const Kiln::Config* entry, const char* key)
{
    std::vector<int32_t> values;
    if (const Kiln::Config::Seq* sequence = sequenceOf(entry, key))
        for (const Ptr<Kiln::Config>& element : *sequence)
            if (element && element->IsScalar())
                values.push_back(element->AsInt());
    return values;
}

std::vector<Kiln::String> ReadTexts(const Kiln::Config* entry, const char* key)
{
    std::vector<Kiln::String> values;
    if (const Kiln::Config::Seq* sequence = sequenceOf(entry, key))
        for (const Ptr<Kiln::Config>& element : *sequence)
            if (element && element->IsScalar())
                values.push_back(element->AsString());
    return values;
}

}  // namespace AchievementLists

}  // namespace KQ
