// The campaign's two definition files, "nodes.yaml" and "missions.yaml", in the campaign
// folder of the current language: where they are and how they are read.
#ifndef KQ_CAMPAIGN_DEFINITIONS_H
#define KQ_CAMPAIGN_DEFINITIONS_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

namespace Kiln {
class Config;
}

namespace KQ {

// "campaign/campaignScripts" followed by the current language's code ("EN" without a game).
Kiln::String GetCampaignFolder();

// What is wrong with one entry of a definition file, or null when it is well formed.
using CampaignEntryCheck = const char* (*)(const Kiln::Config& entry);

// The file's root sequence with only its well-formed entries; each entry left out and a file
// that is missing or not a sequence get a trace line. Null without a readable file.
Ptr<Kiln::Config> LoadCampaignDefinitions(const Kiln::String& path, CampaignEntryCheck check);

// Entry checks: a key that is absent, or holds a scalar, or (for the sequence checks) a
// sequence of at least `length` elements whose first `length` are scalars.
bool IsCampaignScalar(const Kiln::Config& entry, const char* key);
bool IsCampaignScalars(const Kiln::Config& sequence, int length);
bool IsCampaignScalarList(const Kiln::Config& entry, const char* key, int length);

}  // namespace KQ

#endif
