/*
 * Holds an achievement's state and converts it to and from a config mapping, with LoadFromConfig
 * and SaveToConfig using the same keys. Loading merges into the values already held and does not
 * reset them first, so a fresh object and a reused one can end up different from the same body.
 */
#include "TEV/message/TEVAchievementBrief.h"

#include "TEV/message/TEVMessageConventions.h"

#include <utility>

namespace TEV {

AchievementBrief::AchievementBrief(const Kiln::Config* config)
{
    LoadFromConfig(config);
}

AchievementBrief::AchievementBrief(const Kiln::String& name, int32_t progress, int32_t bestProgress,
                                   const std::set<Kiln::String>& params, Ptr<Kiln::ConfigMapping> customData,
                                   int64_t achievedAt, int64_t lastChange, int64_t claimedAt)
    : name(name),
      progress(progress),
      bestProgress(bestProgress),
      params(params),
      customData(customData),
      lastChange(lastChange),
      claimedAt(claimedAt),
      achievedAt(achievedAt)
{
}

// The move constructor and both assignment operators are built on this, so a new field must be
// added here too, or moves and assignments will lose it.
void AchievementBrief::Swap(AchievementBrief& other) noexcept
{
    std::swap(name, other.name);
    std::swap(progress, other.progress);
    std::swap(bestProgress, other.bestProgress);
    params.swap(other.params);
    std::swap(customData, other.customData);
    std::swap(lastChange, other.lastChange);
    std::swap(claimedAt, other.claimedAt);
    std::swap(achievedAt, other.achievedAt);
}

void AchievementBrief::LoadFromConfig(const Kiln::Config* config)
{
    // Null or a config that is not a map leaves the object untouched; a newly constructed one then
    // keeps its defaults.
    if (!config || !config->IsMap())
        return;
    Kiln::ConfigMapping* body = const_cast<Kiln::Config*>(config)->AsMapping();
    name = Msg::ReadString(body, "name");
    progress = Msg::ReadInt(body, "progress");
    // Needs progress to be read first, as it is the fallback: a body with progress 3 and no best
    // value gives 3 for both.
    bestProgress = Msg::ReadInt(body, "bestProgress", progress);
    // Entries that are null or not scalar are skipped, and the set drops duplicates: holding a,
    // the list b, a, a yields a and b.
    for (const Ptr<Kiln::Config>& entry : body->GetValueAsSeq("params"))
        if (entry && entry->IsScalar())
            params.insert(entry->AsString());
    if (Ptr<Kiln::ConfigMapping> data = Msg::ReadMapping(body, "customData"))
        customData = data;
    Msg::ReadIfPresent(body, "lastChange", lastChange);
    Msg::ReadIfPresent(body, "claimedAt", claimedAt);
    Msg::ReadIfPresent(body, "achievedAt", achievedAt);
}

void AchievementBrief::SaveToConfig(Kiln::ConfigMapping& out) const
{
    Msg::Write(out, "name", name);
    Msg::Write(out, "progress", progress);
    Msg::Write(out, "bestProgress", bestProgress);
    Ptr<Kiln::ConfigSequence> list = new Kiln::ConfigSequence;
    for (const Kiln::String& p : params)
        list->AddScalar(p);
    out.Add("params", list.Get());
    if (customData)
        out.Add("customData", customData.Get());
    Msg::Write(out, "lastChange", lastChange);
    Msg::Write(out, "claimedAt", claimedAt);
    Msg::Write(out, "achievedAt", achievedAt);
}

Ptr<Kiln::ConfigMapping> AchievementBrief::CreateConfig() const
{
    Ptr<Kiln::ConfigMapping> out = new Kiln::ConfigMapping;
    SaveToConfig(*out);
    return out;
}

}  // namespace TEV
