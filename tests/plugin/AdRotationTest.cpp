// The walk over an ad kind's source list, without an engine: fresh requests, failures, backup rotations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/core/AdRotation.h"

namespace qv {
namespace {

// Positions named by successive requests: `fresh` fresh requests (each shown), then `failures` failures.
std::vector<int> Walk(const AdRotation::List& list, int fresh, int failures) {
    // One AdRotation and one preference serve the whole walk, because both carry over from call to
    // call. Starting preference at -1 puts the walk ahead of the list, so the first fresh
    // rotational request names 0.
    AdRotation rotation;
    int preference = -1;
    std::vector<int> order;
    // A fresh position is written back to rotation.index here, since NextRequestIndex leaves that
    // to its caller. For a failure the walk just records what Advance returns.
    for (int i = 0; i < fresh; ++i)
        order.push_back(rotation.index = rotation.NextRequestIndex(list, preference));
    for (int i = 0; i < failures; ++i) order.push_back(rotation.Advance(list, preference));
    return order;
}

TEST(AdRotation, Orders) {
    const std::vector<ADS> four = {ADS::ADMOB, ADS::UNITY, ADS::VUNGLE, ADS::MOPUB};
    const std::vector<ADS> one = {ADS::ADMOB};
    struct Case {
        const char* name;
        // The list holds a showing type, a pointer to the sources and, for the backup type, how
        // many leading entries are primaries. Because it is a pointer, the vectors must outlive
        // the cases, and nullptr stands for an empty list.
        AdRotation::List list;
        int fresh, failures;
        // Holds fresh + failures positions. With two primaries, two fresh requests give 0, 1; the
        // failures then try the other primary 0, go on to backups 2 and 3, and start over as 0, 1,
        // 2, 3.
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {"normal: always the first, failures walk on",
         {ADSHOWINGTYPE::NORMAL, &four, 0},
         3,
         5,
         {0, 0, 0, 1, 2, 3, 0, 1}},
        {"rotational: fresh requests walk the list",
         {ADSHOWINGTYPE::ROTATIONAL, &four, 0},
         5,
         0,
         {0, 1, 2, 3, 0}},
        {"rotational failures wrap", {ADSHOWINGTYPE::ROTATIONAL, &four, 0}, 1, 4, {0, 1, 2, 3, 0}},
        {"backup: fresh requests alternate between the primaries",
         {ADSHOWINGTYPE::BACKUP_ROTATIONAL, &four, 2},
         4,
         0,
         {0, 1, 0, 1}},
        {"backup: failures from 0 go through the primaries, then the backups",
         {ADSHOWINGTYPE::BACKUP_ROTATIONAL, &four, 2},
         1,
         7,
         {0, 1, 2, 3, 0, 1, 2, 3}},
        {"backup: failures from 1 go back to 0 first",
         {ADSHOWINGTYPE::BACKUP_ROTATIONAL, &four, 2},
         2,
         7,
         {0, 1, 0, 2, 3, 0, 1, 2, 3}},
        {"a one-entry list stays at 0", {ADSHOWINGTYPE::ROTATIONAL, &one, 0}, 3, 3, {0, 0, 0, 0, 0, 0}},
        {"an empty list names 0", {ADSHOWINGTYPE::ROTATIONAL, nullptr, 0}, 2, 2, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Walk(c.list, c.fresh, c.failures), c.expected);
    }
}

TEST(AdRotation, LoadStates) {
    AdRotation r;
    EXPECT_TRUE(r.CanRequest());
    EXPECT_FALSE(r.HasLoaded());
    // The loaded field doubles as a state and as the source that delivered: LOADING blocks a
    // second request, and so does a real source such as ADMOB until it has been shown.
    r.loaded = ADS::LOADING;
    EXPECT_FALSE(r.CanRequest());
    r.Shown();  // a pending request survives a show
    EXPECT_EQ(r.loaded, ADS::LOADING);
    r.loaded = ADS::ADMOB;
    EXPECT_TRUE(r.HasLoaded());
    EXPECT_FALSE(r.CanRequest());
    r.Shown();
    EXPECT_EQ(r.loaded, ADS::NONE);
    const std::vector<ADS> two = {ADS::ADMOB, ADS::UNITY};
    int preference = 0;
    // Advance changes its preference argument, here from 0 to 1, and leaves NEWREQUEST behind so
    // that the next source can be asked at once.
    r.Advance({ADSHOWINGTYPE::ROTATIONAL, &two, 0}, preference);
    EXPECT_EQ(r.loaded, ADS::NEWREQUEST);
    EXPECT_TRUE(r.CanRequest());
    EXPECT_EQ(preference, 1);
}

}  // namespace
}  // namespace qv
