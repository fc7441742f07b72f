#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// Packaged resources by name from the assets folder. A name is a relative path of plain components
// ("MultiLanguageData", "fonts/DejaVuSans"); absolute names and "." or ".." components are refused, so no
// name reaches outside the folder. The folder is the build's QUORVANTA_ASSETS_DIR, overridden by the
// environment variable of the same name and by SetAssetsRoot.
class Resources {
public:
    // Tries <name>.txt, <name>.json, <name>.tsv, then <name> itself.
    static std::optional<std::string> LoadText(const std::string& name);
    // Tries <name> itself, then <name>.bytes, .txt, .json, .tsv.
    static std::optional<std::vector<std::uint8_t>> LoadBytes(const std::string& name);
    // The file LoadText would read, if any.
    static std::optional<std::filesystem::path> Find(const std::string& name);

    static std::string assetsRoot();
    // An empty path removes the override.
    static void SetAssetsRoot(const std::string& path);
    static bool IsSafeName(const std::string& name);
};

}  // namespace qv
