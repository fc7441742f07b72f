#include "platform/services/ads/AdTypes.h"

#include <algorithm>

namespace qv::ads {

int AdSize::FullWidth = 1280;

const char* AppStateName(AppState state) {
    return state == AppState::Foreground ? "Foreground" : "Background";
}

AdSize AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
    // The network's rule of thumb: about a seventh of the width, between 50 and 90 dp.
    int height = std::clamp(width / 7, 50, 90);
    return {width, height, true};
}

}  // namespace qv::ads
