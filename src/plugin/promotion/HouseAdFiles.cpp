/*
 * Builds the full paths of the house-ad files and tests files by decoding them, so neither the
 * extension nor the mere presence of a file is enough.
 */
#include "plugin/promotion/HouseAdFiles.h"

#include <filesystem>

#include "platform/render/Texture.h"
#include "platform/storage/DataPath.h"
#include "platform/video/VideoDecoder.h"
#include "plugin/core/GameConstants_Vorlint.h"

namespace qv::HouseAdFiles {

std::string Path(const std::string& name) {
    // Adds no separator, so a name without its leading slash would run into the folder's name.
    return DataPath::persistentDataPath() + name;
}

std::string MenuPicture() {
    return Path("/" + GameConstants_Vorlint::VorlintAd + ".jpg");
}

std::string SliderPicture(int i) {
    return Path("/AD" + std::to_string(i) + ".jpg");
}

std::string SliderIcon(int i) {
    return Path("/AD" + std::to_string(i) + "_I.png");
}

std::string Video() {
    return Path("/" + GameConstants_Vorlint::VorlintGifAd + ".mp4");
}

std::shared_ptr<Texture> LoadPicture(const std::string& path) {
    std::error_code ec;
    // The error_code overload turns a file system error into false instead of an exception.
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    return Texture::FromFile(path);
}

bool IsPicture(const std::string& path) {
    return LoadPicture(path) != nullptr;
}

bool IsVideo(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    VideoDecoder decoder;
    std::string error;
    if (!decoder.Open(path, &error)) return false;
    std::vector<uint8_t> rgba;
    double pts = 0;
    // Opening is not enough: one frame must also decode before the file counts as a video.
    return decoder.Next(rgba, &pts);
}

void Remove(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

}  // namespace qv::HouseAdFiles
