#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>

#include "server/DocumentSource.h"
#include "server/SafeFileResolver.h"

namespace quorvanta::server {

// The base documents of the config folder, kept in memory. A document is read, checked to be a JSON
// object and kept with the identity of its file (device, inode, size, modification and change times); each
// lookup compares that identity with the file's current one and reads the file again when it differs, so an
// edited, replaced or removed document is seen at the next request. File times only advance every few
// milliseconds, so two writes of the same size in quick succession can leave the same identity: a file
// modified less than a second before it was read is read again at every lookup until it has settled. Only
// files that exist are kept, so requests for unknown names cannot grow the memory.
class BaseDocuments {
public:
    using Document = BaseDocument;
    using Prepare = PrepareDocument;

    // Throws std::filesystem::filesystem_error when the folder does not exist.
    explicit BaseDocuments(const std::filesystem::path& folder, Prepare prepare = {});

    // `name` is the file name below the folder, e.g. "com.vorlint.quorvanta.json".
    std::shared_ptr<const Document> Find(const std::string& name);

    // How many times a file was read (a test of the cache: unchanged files are not read again).
    std::size_t Reads() const;

private:
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        long long modified = 0, changed = 0;
        bool operator==(const Identity&) const = default;
    };
    struct Entry {
        std::string path;
        Identity identity;
        bool settled = false;  // modified long enough before it was read for the identity to tell changes
        std::shared_ptr<const Document> document;
    };
    std::shared_ptr<const Document> Load(const std::string& name);

    SafeFileResolver resolver_;
    Prepare prepare_;
    mutable std::shared_mutex mutex_;
    std::map<std::string, Entry, std::less<>> entries_;
    std::size_t reads_ = 0;
};

}  // namespace quorvanta::server
