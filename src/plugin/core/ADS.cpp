/*
 * Maps each ad source or load state to its enumerator's spelling, as fixed text that the caller
 * must not free.
 */
#include "plugin/core/ADS.h"

namespace qv {

const char* ToString(ADS ads) {
    switch (ads) {
        case ADS::VORLINT:
            return "VORLINT";
        case ADS::UNITY:
            return "UNITY";
        case ADS::ADMOB:
            return "ADMOB";
        case ADS::VUNGLE:
            return "VUNGLE";
        case ADS::IRONSOURCE:
            return "IRONSOURCE";
        case ADS::FACEBOOK:
            return "FACEBOOK";
        case ADS::APPLOVIN:
            return "APPLOVIN";
        case ADS::MOPUB:
            return "MOPUB";
        case ADS::NONE:
            return "NONE";
        case ADS::LOADING:
            return "LOADING";
        case ADS::NEWREQUEST:
            return "NEWREQUEST";
    }
    // Reached only by a number outside the enumeration, such as 11 cast to ADS.
    return "?";
}

}  // namespace qv
