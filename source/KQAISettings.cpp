#include "KQAISettings.h"

#include "Kiln/KilnConfig.h"

namespace KQ {

AISettings::AISettings() = default;

AISettings::~AISettings() = default;

void AISettings::LoadFromConfigs(const Kiln::String& basePath)
{
    Kiln::String path = basePath;
    path.Append(Kiln::String(".aipref"));
    LoadPreferences(path);
    path = basePath;
    path.Append(Kiln::String(".aiqual"));
    LoadQuality(path);
    path = basePath;
    path.Append(Kiln::String(".aispeed"));
    LoadDelays(path);
}

void AISettings::LoadPreferences(const Kiln::String& path)
{
    preferences = Kiln::Config::LoadFromYaml(path.c_str());
}

void AISettings::LoadQuality(const Kiln::String& path)
{
    quality = Kiln::Config::LoadFromYaml(path.c_str());
}

void AISettings::LoadDelays(const Kiln::String& path)
{
    delays = Kiln::Config::LoadFromYaml(path.c_str());
}

}  // namespace KQ
