#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv {

// Whole-file writes that never leave a partial file at the target: the bytes go to a uniquely named
// temporary file in the same folder, are flushed to disk, and the temporary is renamed over the target.
class AtomicFile {
public:
    // True once the target holds `bytes`. On failure the target is left as it was and the temporary removed.
    static bool Write(const std::string& path, std::string_view bytes);
    // The whole file, or nothing when it is missing, not a regular file or unreadable.
    // Never blocks on a FIFO or a device: only a regular file is opened.
    static std::optional<std::string> ReadFile(const std::string& path);
    // Removes the temporaries of `path` left by writers that no longer run (a write killed half-way);
    // returns how many were removed.
    static int RemoveStaleTemporaries(const std::string& path);
};

}  // namespace qv
