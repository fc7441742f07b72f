#pragma once
// The house-ad files in the persistent data folder and the checks that tell a usable file from a broken one:
// a file that does not decode as a picture (or a video) counts as absent.
#include <memory>
#include <string>

namespace qv {

class Texture;

namespace HouseAdFiles {

// The persistent data folder + name (name begins with "/").
std::string Path(const std::string& name);
// "/vorlint_ad.jpg", "/AD" + i + ".jpg", "/AD" + i + "_I.png", "/vorlint_gif_ad.mp4".
std::string MenuPicture();
std::string SliderPicture(int i);
std::string SliderIcon(int i);
std::string Video();
// The decoded picture, or null when the file is missing or not a picture.
std::shared_ptr<Texture> LoadPicture(const std::string& path);
bool IsPicture(const std::string& path);
bool IsVideo(const std::string& path);
// Removes a file that turned out unusable (no error when it is gone already).
void Remove(const std::string& path);

}  // namespace HouseAdFiles
}  // namespace qv
