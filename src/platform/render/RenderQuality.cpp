/*
 * Maps each shadow tier to its numbers and name, and steps the tier down from measured frame
 * times. Parse compares with what Name returns, so the two cannot drift apart.
 */
#include "platform/render/RenderQuality.h"

#include <cctype>

namespace qv {

ShadowTier RenderQuality::Tier(ShadowQuality q) {
    switch (q) {
        case ShadowQuality::Off:
            return {0, 0};
        case ShadowQuality::Low:
            return {1024, 1};
        case ShadowQuality::Medium:
            return {2048, 1};
        case ShadowQuality::High:
            return {2048, 4};
    }
    return {2048, 4};
}

const char* RenderQuality::Name(ShadowQuality q) {
    switch (q) {
        case ShadowQuality::Off:
            return "off";
        case ShadowQuality::Low:
            return "low";
        case ShadowQuality::Medium:
            return "medium";
        case ShadowQuality::High:
            return "high";
    }
    return "high";
}

std::optional<ShadowQuality> RenderQuality::Parse(std::string_view name) {
    std::string lower;
    // tolower is undefined for negative char values, hence the cast through unsigned char.
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (ShadowQuality q :
         {ShadowQuality::Off, ShadowQuality::Low, ShadowQuality::Medium, ShadowQuality::High})
        if (lower == Name(q)) return q;
    return std::nullopt;
}

ShadowQuality ShadowTierPicker::AddFrame(double ms) {
    if (settled_) return tier_;
    // With the default 10 and 30, frames 1 to 10 are skipped and the 40th decides.
    if (seen_++ < warmup_) return tier_;
    totalMs_ += ms;
    if (++counted_ < window_) return tier_;
    double mean = totalMs_ / counted_;
    counted_ = 0;
    totalMs_ = 0;
    if (mean <= budgetMs_ || tier_ == ShadowQuality::Off) {
        settled_ = true;
    } else {
        // Relies on the enumerators running from Off = 0 up to High = 3; the Off test above keeps
        // this from going below 0.
        tier_ = static_cast<ShadowQuality>(static_cast<int>(tier_) - 1);
        seen_ = 0;  // the new tier's first frames build its shadow map: skip them too
    }
    return tier_;
}

}  // namespace qv
