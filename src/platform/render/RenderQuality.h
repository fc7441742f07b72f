#pragma once
// Shadow quality tiers: the shadow map's size and how many filtered fetches each lit pixel makes, or no
// shadows at all. The "Render.shadowQuality" setting names a tier or "auto"; with "auto" the renderer starts
// at the best tier and steps down while the frames measured at start are slower than the budget.
#include <optional>
#include <string>
#include <string_view>

namespace qv {

enum class ShadowQuality { Off, Low, Medium, High };

struct ShadowTier {
    int mapSize = 0;     // texels along a side; 0 without shadows
    int filterTaps = 0;  // hardware-compared bilinear fetches a pixel (1 or 4)
};

class RenderQuality {
public:
    static ShadowTier Tier(ShadowQuality q);
    static const char* Name(ShadowQuality q);
    // "off", "low", "medium", "high" (any case); nullopt for anything else ("auto" included).
    static std::optional<ShadowQuality> Parse(std::string_view name);

    // The tier the renderer draws with now, and whether it was picked from measured frame times (so a
    // settings screen can show "Auto (medium)").
    static ShadowQuality current() { return current_; }
    static bool automatic() { return automatic_; }
    static void SetCurrent(ShadowQuality q, bool automatic) {
        current_ = q;
        automatic_ = automatic;
    }

private:
    static inline ShadowQuality current_ = ShadowQuality::High;
    static inline bool automatic_ = true;
};

// Picks the tier from frame times at start: skips the first frames (shaders compile, buffers upload), then
// averages a window of frames; a mean over the budget steps one tier down and measures again, until a tier
// keeps within the budget or shadows are off. Then it stays put for the rest of the run.
class ShadowTierPicker {
public:
    ShadowTierPicker(ShadowQuality start, double budgetMs, int warmupFrames = 10, int windowFrames = 30)
        : tier_(start), budgetMs_(budgetMs), warmup_(warmupFrames), window_(windowFrames) {}
    // One frame's duration; returns the tier to draw the next frame with.
    ShadowQuality AddFrame(double ms);
    ShadowQuality tier() const { return tier_; }
    bool settled() const { return settled_; }

private:
    ShadowQuality tier_;
    double budgetMs_;
    int warmup_, window_;
    int seen_ = 0, counted_ = 0;
    double totalMs_ = 0;
    bool settled_ = false;
};

}  // namespace qv
