#pragma once

#include <filesystem>

#include "server/BaseDocuments.h"
#include "server/DocumentSource.h"
#include "server/SafeFileResolver.h"

namespace quorvanta::server {

// Base documents from the config folder (kept in memory, read again when their file changes; see
// BaseDocuments) and house-ad files from the files folder, opened for each request.
class FolderSource final : public DocumentSource {
public:
    // Throws std::filesystem::filesystem_error when a folder does not exist.
    FolderSource(const std::filesystem::path& configDir, const std::filesystem::path& filesDir,
                 PrepareDocument prepare = {});

    std::shared_ptr<const BaseDocument> FindDocument(const std::string& name) override {
        return documents_.Find(name);
    }
    HouseAdFile FindFile(std::string_view relative) const override;

private:
    BaseDocuments documents_;
    SafeFileResolver files_;
};

}  // namespace quorvanta::server
