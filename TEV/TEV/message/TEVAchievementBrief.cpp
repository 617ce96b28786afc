#include "TEV/message/TEVAchievementBrief.h"

namespace TEV {

AchievementBrief::AchievementBrief(const Kiln::Config* config)
{
    if (!config || !config->IsMap())
        return;
    name = config->GetValueAsString("name", "undefined");
    progress = config->GetValueAsInt("progress", 0);
    bestProgress = config->GetValueAsInt("bestProgress", progress);
    for (const Ptr<Kiln::Config>& entry : config->GetValueAsSeq("params"))
        if (entry && entry->IsScalar())
            params.insert(entry->AsString());
    if (config->HasMap("customData"))
        customData = new Kiln::ConfigMapping(*(*config)["customData"].AsMapping());
    lastChange = config->GetValueAsLLInt("lastChange", 0);
    claimedAt = config->GetValueAsLLInt("claimedAt", 0);
    achievedAt = config->GetValueAsLLInt("achievedAt", 0);
}

Ptr<Kiln::ConfigMapping> AchievementBrief::CreateConfig() const
{
    Ptr<Kiln::ConfigMapping> out = new Kiln::ConfigMapping;
    out->Set("name", name);
    out->Set("progress", int(progress));
    out->Set("bestProgress", int(bestProgress));
    if (!params.empty()) {
        Ptr<Kiln::ConfigSequence> list = new Kiln::ConfigSequence;
        for (const Kiln::String& p : params)
            list->AddScalar(p);
        out->Add("params", list.Get());
    }
    if (customData)
        out->Add("customData", new Kiln::ConfigMapping(*customData));
    out->Set("lastChange", (long long)lastChange);
    out->Set("claimedAt", (long long)claimedAt);
    out->Set("achievedAt", (long long)achievedAt);
    return out;
}

}  // namespace TEV
