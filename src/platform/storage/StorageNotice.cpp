/*
 * Holds a reported and a taken flag for each kind under one mutex. Take hands out a kind that is
 * reported and not yet taken; later reports of it change nothing until Reset clears both flags.
 */
#include "platform/storage/StorageNotice.h"

#include <mutex>

namespace qv {

namespace {
std::mutex gMutex;
bool gReported[2] = {false, false};
bool gTaken[2] = {false, false};
}  // namespace

void StorageNotice::Report(Kind kind) {
    std::lock_guard lock(gMutex);
    gReported[static_cast<int>(kind)] = true;
}

std::optional<StorageNotice::Kind> StorageNotice::Take() {
    std::lock_guard lock(gMutex);
    // Goes by enum value, not by time of report: with both pending, DamagedDataReplaced comes out
    // first.
    for (int i = 0; i < 2; ++i) {
        if (gReported[i] && !gTaken[i]) {
            gTaken[i] = true;
            return static_cast<Kind>(i);
        }
    }
    return std::nullopt;
}

std::string StorageNotice::Text(Kind kind) {
    switch (kind) {
        case Kind::DamagedDataReplaced:
            return "Saved data was damaged and has been reset";
        case Kind::ProgressNotSaved:
            return "Progress cannot be saved: the device storage is full or read-only";
    }
    return {};
}

void StorageNotice::Reset() {
    std::lock_guard lock(gMutex);
    for (int i = 0; i < 2; ++i) gReported[i] = gTaken[i] = false;
}

}  // namespace qv
