/*
 * Holds segments for one frame: adding and reading both first compare the stored frame number with
 * Time::frameCount and empty the list when they differ.
 */
#include "platform/render/DebugLines.h"

#include "platform/core/ProcessState.h"
#include "platform/core/Time.h"

namespace qv {

void DebugLines::DropStale() {
    if (frame_ == Time::frameCount) return;
    // Clearing keeps the vector's capacity for the next frame's lines.
    lines_.clear();
    frame_ = Time::frameCount;
}

void DebugLines::Add(Vector3 from, Vector3 to, Color color) {
    DropStale();
    lines_.push_back({from, to, color});
}

const std::vector<DebugLines::Line>& DebugLines::lines() {
    DropStale();
    return lines_;
}

void DebugLines::Clear() {
    lines_.clear();
    frame_ = -1;
}

namespace {
const ProcessStateReset resetDebugLines("DebugLines", [] { DebugLines::Clear(); });
}  // namespace

}  // namespace qv
