#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "server/storage/ServerStorage.h"

namespace quorvanta::server {

struct ImportReport {
    std::vector<std::string> refused;  // "<name>: why"; when any, nothing was written
    std::vector<std::string> skipped;  // names that would never be served, left out
    std::size_t written = 0, removed = 0, unchanged = 0;
    std::int64_t stamp = 0;  // the content stamp afterwards
};

// The largest house-ad file an import takes: each server process keeps every file in memory.
constexpr std::uintmax_t kMaxImportedFileBytes = std::uintmax_t{64} * 1024 * 1024;

// Makes the database's base documents those of `documentsDir` and its house-ad files those of `filesDir`
// (a kind without a folder is left as it is): new and changed ones are written, ones no longer in the
// folder removed, unchanged ones kept with their version, all in one transaction that every server
// process is told of. Documents are "<app id>.json" files at the top of their folder, checked by the rule
// the config folder is served by: one that is not a JSON object (or a file that cannot be read, or one
// over kMaxImportedFileBytes) refuses the whole import, and the database keeps what it had. Files are
// every regular file below their folder under the names /files/ serves (hidden names and links leaving
// the folder are left out). Throws std::runtime_error when the database cannot be written or a folder
// cannot be read.
ImportReport ImportContent(storage::ServedContent& content,
                           const std::optional<std::filesystem::path>& documentsDir,
                           const std::optional<std::filesystem::path>& filesDir);

}  // namespace quorvanta::server
