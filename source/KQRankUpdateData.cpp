#include "KQRankUpdateData.h"

#include "IwDebug.h"

namespace KQ {

namespace {

Kiln::ConfigMapping* mappingUnder(Kiln::Config* config, const char* key)
{
    return config && config->HasMap(key) ? (*config)[key].AsMapping() : nullptr;
}

Kiln::String criterionText(Kiln::Config& criterion, const Kiln::String& language)
{
    if (criterion.HasScalar("text"))
        return criterion.GetValueAsString("text");
    Kiln::ConfigMapping* texts = mappingUnder(&criterion, "text");
    if (!texts)
        return Kiln::String();
    if (texts->HasScalar(language.c_str()))
        return texts->GetValueAsString(language.c_str());
    return texts->GetValueAsString("EN");
}

}  // namespace

RankUpdateData RankUpdateData::FromConfig(Kiln::Config* update, const Kiln::String& language)
{
    RankUpdateData data;
    if (!update || !update->IsMap())
        return data;
    if (Kiln::ConfigMapping* old = mappingUnder(update, "playerInfoOld")) {
        data.oldRank = old->GetValueAsInt("rank", 0);
        data.oldRankScore = old->GetValueAsInt("rankScore", 0);
    }
    if (Kiln::ConfigMapping* now = mappingUnder(update, "playerInfoNew")) {
        data.newRank = now->GetValueAsInt("newRank", 0);
        data.newRankScore = now->GetValueAsInt("newRankScore", 0);
    }
    if (Kiln::ConfigMapping* ranks = mappingUnder(update, "ranks")) {
        const int64_t last = int64_t(data.newRank) + 1;
        if (last - data.oldRank >= kMaxEntries)
            S3E_TRACE("FLIGHT", "Rank report: ranks %d to %lld asked; the first %d read", data.oldRank,
                      static_cast<long long>(last), kMaxEntries);
        for (int64_t rank = data.oldRank; rank <= last && rank - data.oldRank < kMaxEntries; ++rank) {
            const Kiln::String key = Kiln::String::Format("rank_%lld", static_cast<long long>(rank));
            if (ranks->HasKey(key.c_str()))
                data.rankScores[int32_t(rank)] = ranks->GetValueAsInt(key.c_str(), 0);
        }
    }
    if (update->HasSeq("criterions")) {
        for (const Ptr<Kiln::Config>& entry : (*update)["criterions"].AsSeq()) {
            if (data.criteria.size() >= size_t(kMaxEntries))
                break;
            if (!entry || !entry->IsMap())
                continue;
            Criterion criterion;
            criterion.name = entry->GetValueAsString("name");
            criterion.image = entry->GetValueAsString("image");
            criterion.text = Kiln::String::escapeHTML(criterionText(*entry, language).c_str());
            criterion.multiplier = entry->GetValueAsFloat("multiplier", 0.0f);
            criterion.score = entry->GetValueAsInt("score", 0);
            data.criteria.push_back(criterion);
        }
    }
    return data;
}

}  // namespace KQ
