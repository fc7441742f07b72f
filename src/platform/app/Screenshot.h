#pragma once
// Reads the current GL framebuffer and writes it as a PNG.
#include <string>

namespace qv {

class Screenshot {
public:
    // False (and `error` filled) when the pixels cannot be read or the file not written.
    static bool CaptureFramebuffer(int width, int height, const std::string& path, std::string* error);
};

}  // namespace qv
