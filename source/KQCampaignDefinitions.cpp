/*
 * Finds the campaign folder for the current language, loads a YAML list and copies the entries
 * that pass the caller's check into a new sequence. A bad entry costs only itself, while an
 * unreadable file or a root of another kind gives null. The predicates at the end are parts from
 * which such checks can be built.
 */
#include "KQCampaignDefinitions.h"

#include "TEV/TEVGame.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnStringManager.h"

#include "IwDebug.h"

namespace KQ {

Kiln::String GetCampaignFolder()
{
    TEV::Game const* game = TEV::GetTEVGame();
    return Kiln::String("campaign/campaignScripts") + (game ? game->GetCurrentLanguageAsString() : Kiln::String("EN"));
}

Ptr<Kiln::Config> LoadCampaignDefinitions(const Kiln::String& path, CampaignEntryCheck check)
{
    Ptr<Kiln::Config> const root = Kiln::Config::LoadFromYaml(path.c_str());
    if (!root || !root->IsSeq()) {
        S3E_TRACE("CAMPAIGN", "Campaign definitions %s: %s; none are read", path.c_str(),
                  root ? "not a list of entries" : "missing or not readable");
        return nullptr;
    }
    Ptr<Kiln::ConfigSequence> kept = new Kiln::ConfigSequence;
    int index = 0;
    for (Ptr<Kiln::Config> const& entry : root->AsSeq()) {
        // The mapping test comes first, so the check never gets a null entry or a bare scalar.
        const char* const damage = !entry || !entry->IsMap() ? "not a mapping" : check(*entry);
        if (damage)
            S3E_TRACE("CAMPAIGN", "Campaign definitions %s: entry %d left out (%s)", path.c_str(), index, damage);
        else
            kept->Add(entry.Get());
        // Entries left out are counted too, so the traced number is the place in the file, from 0.
        ++index;
    }
    // When every entry is left out this is an empty sequence, not null.
    return kept.Get();
}

bool IsCampaignScalar(const Kiln::Config& entry, const char* key)
{
    // An absent key passes, so a check that requires the key must test for it separately.
    return !entry.HasKey(key) || entry.HasScalar(key);
}

bool IsCampaignScalars(const Kiln::Config& sequence, int length)
{
    if (!sequence.IsSeq() || sequence.GetSize() < length)
        return false;
    for (int i = 0; i < length; ++i)
        if (!sequence.HasScalar(i))
            return false;
    return true;
}

bool IsCampaignScalarList(const Kiln::Config& entry, const char* key, int length)
{
    if (!entry.HasKey(key))
        return true;
    if (!entry.HasSeq(key))
        return false;
    // Each element must itself be a sequence: with length 3, [[a, b, c], [d, e]] fails at its
    // second element. An empty list passes.
    for (Ptr<Kiln::Config> const& element : entry.GetValueAsSeq(key))
        if (!element || !IsCampaignScalars(*element, length))
            return false;
    return true;
}

}  // namespace KQ
