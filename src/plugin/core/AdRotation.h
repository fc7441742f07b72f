#pragma once
// One ad kind's walk over its source list of the configuration: the load state, the list position asked
// last and the backup-rotation count. Interstitials and rewarded videos each keep one; the position that
// the next fresh request starts from (the "preference") is the caller's, as it outlives the facade.
#include <vector>

#include "plugin/core/ADS.h"

namespace qv {

class AdRotation {
public:
    // The configuration's list for one ad kind.
    struct List {
        ADSHOWINGTYPE showingType = ADSHOWINGTYPE::NORMAL;
        const std::vector<ADS>* sources = nullptr;
        int backupCount = 0;  // the first backupCount sources are the primaries of a backup rotation

        int size() const { return sources ? static_cast<int>(sources->size()) : 0; }
        // The source at `index`, or ADS::NONE outside the list.
        ADS at(int index) const { return index >= 0 && index < size() ? (*sources)[index] : ADS::NONE; }
    };

    ADS loaded = ADS::NONE;     // a source once its ad is loaded; otherwise NONE, LOADING or NEWREQUEST
    int index = 0;              // the list position asked last
    int backupCountInGame = 0;  // counts the backup rotation's steps through the list

    // The position a fresh request starts from: 0 for a normal list; otherwise the preference moves one on,
    // wrapping at the list's end (or, for a backup rotation, at the end of the primaries, which also
    // restarts the count).
    int NextRequestIndex(const List& list, int& preference);
    // After a refusal or a failed load: the position to ask next, which the preference follows; the load
    // state becomes NEWREQUEST. A backup rotation goes once through its primaries, then on to the backups.
    int Advance(const List& list, int& preference);

    // A request may be made: nothing loaded and nothing pending.
    bool CanRequest() const { return loaded == ADS::NONE || loaded == ADS::NEWREQUEST; }
    // An ad of some source is loaded and may be shown.
    bool HasLoaded() const {
        return loaded != ADS::NONE && loaded != ADS::LOADING && loaded != ADS::NEWREQUEST;
    }
    // The loaded ad was shown (or offered): forgotten, unless a new request is already pending.
    void Shown() {
        if (loaded != ADS::LOADING) loaded = ADS::NONE;
    }
};

}  // namespace qv
