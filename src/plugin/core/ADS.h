#pragma once
// Ad sources and, in the facade's load-state fields, load states. Stored in the base document as numbers.
namespace qv {

enum class ADS {
    VORLINT = 0,  // the maker's own house ad
    UNITY = 1,    // networks 1 and 3..7 have no handler in this system
    ADMOB = 2,
    VUNGLE = 3,
    IRONSOURCE = 4,
    FACEBOOK = 5,
    APPLOVIN = 6,
    MOPUB = 7,
    NONE = 8,        // no source; as a load state: nothing loaded, nothing pending
    LOADING = 9,     // a request is pending
    NEWREQUEST = 10  // the last request failed or was refused; a new one may be made
};

// How a source list is walked.
enum class ADSHOWINGTYPE { NORMAL = 0, ROTATIONAL = 1, BACKUP_ROTATIONAL = 2 };

// Part of the document's vocabulary; nothing reads it.
enum class ADTYPE { BANNER = 0, INTERSTITIAL = 1 };

const char* ToString(ADS ads);

}  // namespace qv
