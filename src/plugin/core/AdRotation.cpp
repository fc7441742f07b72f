/*
 * Picks list positions by moving the caller's preference and, for backup rotations, a step count
 * that decides when the primaries are used up.
 */
#include "plugin/core/AdRotation.h"

namespace qv {

int AdRotation::NextRequestIndex(const List& list, int& preference) {
    if (list.showingType == ADSHOWINGTYPE::NORMAL) return 0;
    preference += 1;
    if (list.showingType == ADSHOWINGTYPE::BACKUP_ROTATIONAL) {
        backupCountInGame = 1;
        if (preference >= list.backupCount) preference = 0;
    }
    // Also yields 0 for an empty list, where List::at gives NONE.
    if (preference >= list.size()) preference = 0;
    return preference;
}

int AdRotation::Advance(const List& list, int& preference) {
    loaded = ADS::NEWREQUEST;
    index += 1;
    const int n = list.size();
    // With 4 sources, 2 primaries and a start at index 1, count 1, successive calls give 0, 2, 3,
    // then 0 as the count returns to 1.
    if (list.showingType == ADSHOWINGTYPE::BACKUP_ROTATIONAL) {
        const int B = list.backupCount;
        int& C = backupCountInGame;
        if (index == B && C < B)
            index = 0;
        else if (C == B)
            index = B;
        C = (C == n) ? 1 : C + 1;
    }
    if (index >= n) index = 0;
    preference = index;
    return index;
}

}  // namespace qv
