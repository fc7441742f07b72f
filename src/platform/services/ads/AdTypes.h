#pragma once
// Value types of the ad SDK: sizes, positions, requests, errors, rewards and paid values.
#include <cstdint>
#include <string>

namespace qv::ads {

enum class AdFormat { Interstitial, Rewarded, Banner, AppOpen };

// Where a banner sits on the screen.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

enum class ScreenOrientation { Portrait, Landscape };

// The app's state as the SDK reports it.
enum class AppState { Foreground, Background };
const char* AppStateName(AppState state);

// A banner size in density-independent pixels.
struct AdSize {
    int width = 0;
    int height = 0;
    bool adaptive = false;

    static AdSize Banner() { return {320, 50, false}; }
    static AdSize MediumRectangle() { return {300, 250, false}; }
    // Anchored adaptive banner for the current orientation: the full width, a height picked from it.
    static AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width);
    // The full screen width in dp, as the SDK reports it (the desktop takes the window's width).
    static int FullWidth;
    bool operator==(const AdSize&) const = default;
};

// A default request: no targeting, no extras.
struct AdRequest {};

struct AdError {
    int code = 0;
    std::string message;
    std::string GetMessage() const { return message; }
};

struct Reward {
    std::string Type;
    double Amount = 0;
};

// A paid event: the value in micros of the currency.
struct AdValue {
    std::string CurrencyCode;
    std::int64_t Value = 0;
};

}  // namespace qv::ads
