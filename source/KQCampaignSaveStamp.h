// What a campaign save file says of itself: whether it is whole, and the generation of the
// save it belongs to. The world (".ccamp") and the variables (".script") of one save carry
// the same generation, so a load can tell a pair that belongs together from one a kill
// between the two writes left behind.
#ifndef KQ_CAMPAIGN_SAVE_STAMP_H
#define KQ_CAMPAIGN_SAVE_STAMP_H

#include <cstdint>

namespace KQ {

struct CampaignSaveStamp {
    enum State {
        MISSING,  // no such file
        DAMAGED,  // cut short or not this format
        OLDER,    // whole, from a build that wrote no generation
        STAMPED,  // whole, with its generation
    };
    State state = MISSING;
    int32_t generation = 0;
    // A world names the place of the mission's decision journal it goes with: the journal's
    // generation and how many of its answers the save relies on. Older worlds name none.
    bool journalPlace = false;
    int32_t journalGeneration = 0;
    int32_t journalLength = 0;

    bool Usable() const { return state == OLDER || state == STAMPED; }
    // Two files of one save: both of one generation, or both older.
    bool SameSave(const CampaignSaveStamp& other) const
    {
        return Usable() && other.state == state && (state == OLDER || other.generation == generation);
    }
};

}  // namespace KQ

#endif
