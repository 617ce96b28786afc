// A profile's analytics counters ("anal.yaml") and the launch counter ("sessions_cnt.txt"):
// whatever the files hold, reading them ends, a launch is counted from 1 up and written alone,
// a count read from a record that loaded goes up by one, and the mission counters and the
// challenge started last are read from whatever the record holds.
#include "FuzzProfileGame.h"
#include "FuzzTarget.h"

#include "KQAnalytics.h"

#include "Kiln/KilnUtils.h"

#include <cstdlib>
#include <string>

SKELDON_FUZZ_TARGET(analytics_profile_data)
{
    skeldon::fuzz::ProfileGame();
    skeldon::fuzz::WriteInput("sessions_cnt.txt", data, size);
    KQ::Analytics analytics;
    if (analytics.GetSessionNumber() == 0)
        std::abort();
    if (Kiln::Utils::LoadStringFromFile("sessions_cnt.txt", "rb") != std::to_string(analytics.GetSessionNumber()))
        std::abort();

    skeldon::fuzz::WriteInput("fuzzanal/anal.yaml", data, size);
    analytics.LoadSavedData(Kiln::String("fuzzanal/"));
    static_cast<void>(analytics.GetTutorialAttempNumber());
    static_cast<void>(analytics.GetLastWaypoint());
    static_cast<void>(analytics.GetCampMissionsFinished());
    analytics.TutorialStep(Kiln::String("1Start"), 1);
    analytics.CampMoveToNode(Kiln::String("forge"));
    // The mission counters and the challenge started last, as the record holds them.
    analytics.VoidRelicMissionForfeit();
    analytics.VoidRelicMissionStart(Kiln::String("fuzz"), 3, 0);
    analytics.VoidRelicMissionEnd(Kiln::String("fuzz"), 3, 0, false, false, false, false, true, 0, 5);
    analytics.CampWaypointReached(Kiln::String("Start"));
    // Whatever the file held, the counters go on from what of it read (a damaged one is kept
    // aside).
    if (analytics.GetSavedData() == nullptr)
        std::abort();
    analytics.SaveElementUsage(Kiln::String("fuzz"));
    analytics.SaveElementUsage(Kiln::String("fuzz"));
    // What was saved loads again.
    analytics.LoadSavedData(Kiln::String("fuzzanal/"));
    if (analytics.GetSavedData() == nullptr)
        std::abort();
    return 0;
}
