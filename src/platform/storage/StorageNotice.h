#pragma once

#include <optional>
#include <string>

namespace qv {

// What the storage layer has to tell the player: saved data that was damaged and replaced by a fresh
// copy, or progress that is not reaching the disk (full, read-only). Each kind is told once per run; the
// game's interface takes the pending notices and shows them. Safe to call from any thread.
class StorageNotice {
public:
    enum class Kind { DamagedDataReplaced, ProgressNotSaved };

    static void Report(Kind kind);
    // The next notice not yet taken, at most once per kind and run.
    static std::optional<Kind> Take();
    // The text the player reads for a notice.
    static std::string Text(Kind kind);
    // Forgets what was reported and told (a new run, or a test).
    static void Reset();
};

}  // namespace qv
