/*
 * Brings stored content in line with folders on disk. Each folder is first read whole into a map
 * from served name to bytes, with problems noted in the report; only when nothing was refused does
 * Compare turn the maps into a list of changes, which a single Apply writes. Both folders are
 * therefore held in memory before the first write.
 */
#include "server/ContentImport.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "server/AppIdentifier.h"
#include "server/DocumentSource.h"
#include "server/KeyHash.h"
#include "server/SafeFileResolver.h"

namespace quorvanta::server {

namespace fs = std::filesystem;
using Kind = storage::ServedContent::Kind;

namespace {

std::optional<std::string> ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    // An empty file sets the fail bit on `bytes`, not on `in`, so it comes back as an empty string
    // rather than as nothing.
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(bytes).str();
}

// A found entry's bytes, or nothing (and why, in the report) when it is too large or cannot be read.
std::optional<std::string> ReadImported(const fs::path& path, const std::string& name, ImportReport& report) {
    // Checked before reading, so an oversized file is never loaded; one of exactly the limit is
    // taken.
    if (fs::file_size(path) > kMaxImportedFileBytes) {
        report.refused.push_back(name + ": larger than the import takes");
        return std::nullopt;
    }
    auto bytes = ReadWhole(path);
    if (!bytes) report.refused.push_back(name + ": cannot be read");
    return bytes;
}

// The folder's entries of one kind, by the name they are served under.
using Folder = std::map<std::string, std::string>;

Folder ReadDocuments(const fs::path& dir, ImportReport& report) {
    Folder found;
    SafeFileResolver resolver(dir);
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".")) continue;
        static constexpr std::string_view kExtension = ".json";
        // The name without its extension must be a valid identifier: "com.a.json" passes as
        // "com.a", while "com..a.json" is skipped for its empty part.
        const bool served =
            name.size() > kExtension.size() && name.ends_with(kExtension) &&
            AppIdentifier::IsValid(std::string_view(name).substr(0, name.size() - kExtension.size()));
        auto resolved = resolver.Resolve(name);
        if (!served || resolved.status != SafeFileResolver::Status::Found) {
            report.skipped.push_back(name);
            continue;
        }
        auto bytes = ReadImported(resolved.path, name, report);
        if (!bytes) continue;
        if (!IsBaseDocument(*bytes)) {
            // Refusing does not end the loop, so one run reports the faults of the whole folder.
            report.refused.push_back(name + ": not a JSON object");
        } else {
            found.emplace(name, std::move(*bytes));
        }
    }
    return found;
}

Folder ReadFiles(const fs::path& dir, ImportReport& report) {
    Folder found;
    SafeFileResolver resolver(dir);
    const fs::path& root = resolver.Root();
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        // Relative to the resolver's root and with forward slashes, the form in which the name is
        // both resolved and stored.
        const std::string name = it->path().lexically_relative(root).generic_string();
        if (!SafeFileResolver::IsSafeName(name)) {
            // A hidden folder is left out with all it holds.
            if (it->is_directory()) it.disable_recursion_pending();
            report.skipped.push_back(name);
            continue;
        }
        // This is also true for a link to a folder, which the iterator does not follow by default,
        // so nothing behind such a link is imported.
        if (it->is_directory()) continue;
        auto resolved = resolver.Resolve(name);
        if (resolved.status != SafeFileResolver::Status::Found) {
            report.skipped.push_back(name);
            continue;
        }
        auto bytes = ReadImported(resolved.path, name, report);
        if (bytes) found.emplace(name, std::move(*bytes));
    }
    return found;
}

// Works out the changes in two passes without writing: stored a and b against a folder with an
// altered b and a new c gives writes for b and c, then a removal for a. The counts describe the
// planned changes, which the caller has yet to apply.
void Compare(storage::ServedContent& content, Kind kind, const Folder& folder,
             std::vector<storage::ServedContent::Change>& changes, ImportReport& report) {
    std::map<std::string, std::string> stored;
    for (const auto& item : content.Index(kind)) stored.emplace(item.name, item.sha256);
    for (const auto& [name, bytes] : folder) {
        auto it = stored.find(name);
        if (it != stored.end() && it->second == Sha256Hex(bytes)) {
            ++report.unchanged;
            continue;
        }
        changes.push_back({kind, name, bytes});
        ++report.written;
    }
    for (const auto& [name, hash] : stored) {
        if (folder.contains(name)) continue;
        // A change without bytes stands for a removal.
        changes.push_back({kind, name, std::nullopt});
        ++report.removed;
    }
}

}  // namespace

ImportReport ImportContent(storage::ServedContent& content, const std::optional<fs::path>& documentsDir,
                           const std::optional<fs::path>& filesDir) {
    ImportReport report;
    // No folder and an empty folder differ: without one the kind is never compared, while an empty
    // one gives an empty map and so removes everything stored of that kind.
    std::optional<Folder> documents, files;
    if (documentsDir) documents = ReadDocuments(*documentsDir, report);
    if (filesDir) files = ReadFiles(*filesDir, report);
    // Tested after both folders are read, so the report covers both. Sorted because directory
    // iteration has no fixed order.
    if (!report.refused.empty()) {
        std::sort(report.refused.begin(), report.refused.end());
        report.stamp = content.Stamp();
        return report;
    }
    std::vector<storage::ServedContent::Change> changes;
    if (documents) Compare(content, Kind::Document, *documents, changes, report);
    if (files) Compare(content, Kind::File, *files, changes, report);
    // Both kinds go in one call, so neither is written without the other.
    report.stamp = content.Apply(changes);
    return report;
}

}  // namespace quorvanta::server
