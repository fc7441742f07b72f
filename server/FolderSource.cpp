/*
 * Serves house-ad files straight from disk, one open per request. FindFile has the resolver turn
 * the requested name into a path, opens it, and takes size, time and validator from the open
 * descriptor. The descriptor leaves inside the HouseAdFile, whose owner then closes or releases
 * it.
 */
#include "server/FolderSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace quorvanta::server {

FolderSource::FolderSource(const std::filesystem::path& configDir, const std::filesystem::path& filesDir,
                           PrepareDocument prepare)
    : documents_(configDir, std::move(prepare)), files_(filesDir) {}

HouseAdFile FolderSource::FindFile(std::string_view relative) const {
    auto found = files_.Resolve(relative);
    if (found.status == SafeFileResolver::Status::Refused) return HouseAdFile(HouseAdFile::Status::Refused);
    if (found.status == SafeFileResolver::Status::NotFound) return HouseAdFile(HouseAdFile::Status::NotFound);

    HouseAdFile file(HouseAdFile::Status::Found);
    // O_NOFOLLOW makes the open fail if the last path component is a symbolic link, and O_CLOEXEC
    // keeps the descriptor out of programs the process starts.
    file.fd = ::open(found.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    struct stat info {};
    // fstat asks about the opened file, not the path, so a rename in between cannot mix two files'
    // facts. Directories and devices count as not found, and the early return closes the fd
    // through file's destructor.
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode))
        return HouseAdFile(HouseAdFile::Status::NotFound);
    file.size = static_cast<std::uint64_t>(info.st_size);
    file.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec);
    // The form nginx gives a file from disk: modification time and size in hex.
    char etag[48];
    // Time 1735000000 and size 9601 give "6769ffc0-2581", quotes included.
    std::snprintf(etag, sizeof etag, "\"%llx-%llx\"", static_cast<unsigned long long>(info.st_mtim.tv_sec),
                  static_cast<unsigned long long>(info.st_size));
    file.etag = etag;
    file.name = found.path.string();
    return file;
}

}  // namespace quorvanta::server
