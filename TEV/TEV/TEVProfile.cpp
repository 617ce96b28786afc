#include "TEV/TEVProfile.h"

#include "Kiln/KilnUtils.h"

#include "s3eTimer.h"

#include <algorithm>

namespace TEV {

namespace {

// Profile directories live on a file system that ignores letter case.
bool sameNameIgnoringCase(const Kiln::String& a, const Kiln::String& b)
{
    Kiln::String x = a;
    Kiln::String y = b;
    return x.toLower() == y.toLower();
}

}  // namespace

Kiln::String Profile::GetProfileDirectory() const
{
    Kiln::String directory("profiles/");
    directory.Append(Kiln::String::URLEncodeStatic(name.c_str(), "-_"));
    directory.Append("/", 1);
    return directory;
}

Ptr<Profile> Profiles::GetProfile(const Kiln::String& name) const
{
    const auto it = profiles.find(name);
    return it == profiles.end() ? nullptr : it->second;
}

std::vector<Ptr<Profile>> Profiles::GetSortedProfiles() const
{
    std::vector<Ptr<Profile>> sorted;
    for (const auto& entry : profiles)
        sorted.push_back(entry.second);
    std::sort(sorted.begin(), sorted.end(),
              [](const Ptr<Profile>& a, const Ptr<Profile>& b) { return a->useTime > b->useTime; });
    return sorted;
}

Ptr<Profile> Profiles::CreateEmptyProfileObject()
{
    return Ptr<Profile>(new Profile);
}

int Profiles::AddProfile(Profile* profile, bool makeActive)
{
    if (!profile)
        return NO_PROFILE;
    Kiln::String name = profile->name;
    name.Trim();
    if (name.isEmpty())
        return EMPTY_NAME;
    profile->name = name;
    for (const auto& entry : profiles)
        if (sameNameIgnoringCase(entry.first, name))
            return NAME_TAKEN;
    profiles[name] = profile;
    if (makeActive) {
        profile->useTime = s3eTimerGetUTC();
        activeProfile = profile;
    }
    Kiln::Utils::CreateDirectories(profile->GetProfileDirectory().c_str());
    return OK;
}

int Profiles::RemoveProfile(const Kiln::String& name)
{
    const auto it = profiles.find(name);
    if (it == profiles.end())
        return NOT_FOUND;
    const Ptr<Profile> removed = it->second;
    Kiln::Utils::DeleteDirectory(Kiln::String::Format("ram://%s", removed->GetProfileDirectory().c_str()).c_str());
    profiles.erase(it);
    if (activeProfile && activeProfile->name == name) {
        activeProfile = profiles.empty() ? nullptr : profiles.begin()->second;
        if (activeProfile)
            activeProfile->useTime = s3eTimerGetUTC();
    }
    return OK;
}

int Profiles::RemoveProfile(Profile* profile)
{
    return profile ? RemoveProfile(profile->name) : NOT_FOUND;
}

void Profiles::RenameProfile(const Kiln::String& oldName, const Kiln::String& newName)
{
    // An empty name would give the profile the profiles folder itself as its directory, and
    // another profile's name in other letter case its directory.
    const auto it = profiles.find(oldName);
    if (newName.isEmpty() || it == profiles.end())
        return;
    for (const auto& entry : profiles)
        if (entry.second != it->second && sameNameIgnoringCase(entry.first, newName))
            return;
    const Ptr<Profile> profile = it->second;
    const Kiln::String oldDirectory = profile->GetProfileDirectory();
    profile->name = newName;
    profiles.erase(it);
    profiles[newName] = profile;
    // A change of letter case only keeps the folder: moving it onto itself would delete it.
    const Kiln::String newDirectory = profile->GetProfileDirectory();
    if (!sameNameIgnoringCase(oldDirectory, newDirectory))
        Kiln::Utils::RenameDirectory(Kiln::String::Format("ram://%s", oldDirectory.c_str()).c_str(),
                                     newDirectory.c_str());
}

}  // namespace TEV
