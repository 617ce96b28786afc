/*
 * Turns the server's rank report after a game into bounded numbers and an ordered list of score
 * criteria. Both constructors go through parse, which reads the old and new rank, the thresholds
 * between them and the criteria, then sorts the criteria and works out the total gained in that
 * same order. The constructor without a language also copies the new rank into the active
 * profile's account. Scores and factors from the report pass through the bounding helpers, so
 * later sums and products stay in range.
 */
#include "KQRankUpdateData.h"

#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"

#include "TEV/TEVProfile.h"

#include "Kiln/Network/KilnOnlineAccount.h"

#include "IwDebug.h"

#include <algorithm>
#include <cmath>

namespace KQ {

namespace {

// Null both for a missing config and for a key that holds no map, so the result can go straight
// into rankedInt, which then gives 0.
Kiln::ConfigMapping* rankedMapping(Kiln::Config* config, const char* key)
{
    return config && config->HasMap(key) ? (*config)[key].AsMapping() : nullptr;
}

int32_t rankedInt(Kiln::Config* config, const char* key)
{
    return config ? config->GetValueAsInt(key, 0) : 0;
}

// Takes 64 bits so that a sum of two 32-bit scores arrives here without overflow and is then cut
// to the limit on either side of zero.
int32_t boundedScore(int64_t score)
{
    return int32_t(std::clamp<int64_t>(score, -FlightScene::RankedData::kMaxScore, FlightScene::RankedData::kMaxScore));
}

float boundedFactor(float factor)
{
    // NaN and infinity become 1, which changes nothing; a negative factor becomes 0.
    return std::isfinite(factor) ? std::clamp(factor, 0.0f, FlightScene::RankedData::kMaxMultiplier) : 1.0f;
}

int32_t roundedProduct(int32_t total, float factor)
{
    // Halves round away from zero: 15 times 1.5 is 22.5 and gives 23, -15 gives -23. The product
    // is formed in double because a float cannot hold every 32-bit total exactly.
    return boundedScore(std::llround(double(total) * double(factor)));
}

Kiln::String specialText(Kiln::Config& criterion, const Kiln::String& language)
{
    Kiln::String text;
    // A map of texts is searched for the player's language, then for EN, and otherwise gives an
    // empty text. A plain text serves every language.
    if (Kiln::ConfigMapping* texts = rankedMapping(&criterion, "text")) {
        if (texts->HasScalar(language.c_str()))
            text = texts->GetValueAsString(language.c_str());
        else if (texts->HasScalar("EN"))
            text = texts->GetValueAsString("EN");
    } else if (criterion.HasScalar("text")) {
        text = criterion.GetValueAsString("text");
    }
    // The label reads markup: the server's words stay words.
    return Kiln::String::escapeHTML(text.c_str());
}

Player* sessionPlayerOf(GameSession* session, int32_t userID)
{
    // The session is tested in the loop condition, so without one the result is null, as it is for
    // an unknown user. Empty player slots are skipped.
    for (int i = 0; session && i < session->GetPlayersCount(); ++i)
        if (Ptr<Player> player = session->GetKQPlayer(i); player && int32_t(player->userID) == userID)
            return player.Get();
    return nullptr;
}

}  // namespace

FlightScene::RankedData::RankedData(Ptr<Kiln::Config> answer)
{
    Game* game = GetZUDeze();
    parse(answer.Get(), game ? game->GetCurrentLanguageAsString() : Kiln::String("EN"), GetZUDezeSession());
    // Has to follow parse, which fills the user, rank and score compared and copied here.
    updateActiveAccount();
}

// Takes language and session from the caller and leaves the active account untouched.
FlightScene::RankedData::RankedData(Kiln::Config* answer, const Kiln::String& language, GameSession* session)
{
    parse(answer, language, session);
}

int32_t FlightScene::RankedData::Threshold(int32_t rank)
{
    return thresholds[rank];
}

void FlightScene::RankedData::parse(Kiln::Config* answer, const Kiln::String& language, GameSession* session)
{
    if (!answer || !answer->IsMap())
        return;
    Kiln::ConfigMapping* old = rankedMapping(answer, "playerInfoOld");
    Kiln::ConfigMapping* now = rankedMapping(answer, "playerInfoNew");
    oldRankScore = boundedScore(rankedInt(old, "rankScore"));
    oldRank = rankedInt(old, "rank");
    userID = rankedInt(old, "userID");
    newRank = rankedInt(now, "newRank");
    newRankScore = boundedScore(rankedInt(now, "newRankScore"));

    if (Kiln::ConfigMapping* ranks = rankedMapping(answer, "ranks")) {
        // One rank beyond the new one is read too: from rank 4 to 5 the keys are rank_4, rank_5
        // and rank_6. The 64 bits keep the + 1 from overflowing at the largest rank.
        int64_t const last = int64_t(newRank) + 1;
        // Both ends count, so the range holds last - oldRank + 1 ranks; hence >= and not >.
        if (last - oldRank >= kMaxEntries)
            S3E_TRACE("FLIGHT", "Rank report: ranks %d to %lld asked; the first %d read", oldRank,
                      static_cast<long long>(last), kMaxEntries);
        for (int64_t rank = oldRank; rank <= last && rank - oldRank < kMaxEntries; ++rank) {
            Kiln::String const key = Kiln::String::Format("rank_%lld", static_cast<long long>(rank));
            // A rank the server leaves out gets no entry here.
            if (ranks->HasKey(key.c_str()))
                thresholds[int32_t(rank)] = boundedScore(ranks->GetValueAsInt(key.c_str(), 0));
        }
    }

    int32_t total = 0;
    if (answer->HasSeq("criterions"))
        for (Ptr<Kiln::Config> const& entry : (*answer)["criterions"].AsSeq()) {
            // Counts the criteria kept, not the entries read: skipped entries do not use up the
            // limit.
            if (criteria.size() >= size_t(kMaxEntries))
                break;
            if (!entry || !entry->IsMap())
                continue;
            Ptr<ScoreCriterion> c = new ScoreCriterion;
            c->name = entry->GetValueAsString("name");
            c->image = entry->GetValueAsString("image");
            if (c->name == "special") {
                c->text = specialText(*entry, language);
                if (entry->HasKey("multiplier")) {
                    c->multiplier = boundedFactor(entry->GetValueAsFloat("multiplier", 1.0f));
                    c->type = ScoreCriterion::TYPE_SPECIAL_MULTIPLIER;
                } else {
                    c->score = boundedScore(entry->GetValueAsInt("score", 0));
                    c->type = ScoreCriterion::TYPE_SPECIAL_SCORE;
                }
            } else if (c->name == "multiplier") {
                if (!entry->HasKey("multiplier"))
                    continue;
                float const factor = boundedFactor(entry->GetValueAsFloat("multiplier", 1.0f));
                // A factor of 1 would change nothing, so it gets no row in the list.
                if (factor == 1.0f)
                    continue;
                c->multiplier = factor;
                c->type = ScoreCriterion::TYPE_MULTIPLIER;
            } else if (entry->HasKey("score")) {
                if (c->name == "win") {
                    c->type = ScoreCriterion::TYPE_WIN;
                } else if (c->name == "lose") {
                    c->type = ScoreCriterion::TYPE_LOSE;
                } else if (c->name == "defeat_player") {
                    c->rank = entry->GetValueAsInt("rank", 0);
                    // Null when the defeated player is not in the session.
                    c->player = sessionPlayerOf(session, entry->GetValueAsInt("userID", 0));
                }
                c->score = boundedScore(entry->GetValueAsInt("score", 0));
                // Bounded after each addition, so the running total cannot overflow however many
                // entries follow.
                total = boundedScore(int64_t(total) + c->score);
            }
            criteria.push_back(c);
        }

    auto const firstOf = [this](auto test) {
        return std::find_if(criteria.begin(), criteria.end(), [&](Ptr<ScoreCriterion> const& c) { return test(*c); });
    };
    // The result first, the multiplier after the scores, the special multipliers last.
    if (auto result = firstOf([](ScoreCriterion const& c) {
            return c.type == ScoreCriterion::TYPE_WIN || c.type == ScoreCriterion::TYPE_LOSE;
        });
        result != criteria.end())
        std::rotate(criteria.begin(), result, result + 1);
    if (auto factor = firstOf([](ScoreCriterion const& c) { return c.type == ScoreCriterion::TYPE_MULTIPLIER; });
        factor != criteria.end()) {
        // The product has to come before the rotate, after which the iterator points at a
        // different criterion. For the same reason the multiplier is searched for only after the
        // result has been moved.
        total = roundedProduct(total, (*factor)->multiplier);
        std::rotate(factor, factor + 1, criteria.end());
    }
    std::stable_partition(criteria.begin(), criteria.end(), [](Ptr<ScoreCriterion> const& c) {
        return c->type != ScoreCriterion::TYPE_SPECIAL_MULTIPLIER;
    });
    // Rounding happens after each factor, so the steps matter: 5 times 1.5 gives 8, and times 1.5
    // again 12, while 5 times 2.25 would give 11. A win of 20 and a defeat of 10 with a multiplier
    // of 1.5 and a special one of 2 go 30, 45, 90.
    for (Ptr<ScoreCriterion> const& c : criteria)
        if (c->type == ScoreCriterion::TYPE_SPECIAL_MULTIPLIER)
            total = roundedProduct(total, c->multiplier);
    gainedTotal = total;
}

void FlightScene::RankedData::updateActiveAccount() const
{
    Game* game = GetZUDeze();
    Ptr<TEV::Profile> profile = game ? game->GetActiveProfile() : nullptr;
    // A report about another user than the one signed in on the active profile must not change
    // that profile's account.
    if (!profile || !profile->onlineAccount || profile->onlineAccount->GetUserID() != userID)
        return;
    Kiln::OnlineAccount& account = *profile->onlineAccount;
    account.rank = newRank;
    account.OnDataUpdate();
    account.SetRankScore(newRankScore);
    // Saving comes last so that the stored profiles include both the new rank and the new score.
    if (Ptr<TEV::Profiles> profiles = game->GetProfiles())
        profiles->SaveProfilesToMemory();
}

}  // namespace KQ
