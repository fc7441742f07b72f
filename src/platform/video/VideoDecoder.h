#pragma once
// Sequential decoding of one video stream to RGBA frames (FFmpeg).
#include <cstdint>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace qv {

class VideoDecoder {
public:
    ~VideoDecoder();
    bool Open(const std::string& path, std::string* error);
    // Decodes the next frame into rgba (width*height*4, rows from the top); false at the end.
    bool Next(std::vector<uint8_t>& rgba, double* pts);
    // Back to the first frame.
    bool Rewind();
    int width() const { return width_; }
    int height() const { return height_; }
    double duration() const { return duration_; }

private:
    void Close();
    AVFormatContext* fmt_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* sws_ = nullptr;
    int stream_ = -1;
    int width_ = 0, height_ = 0;
    double timeBase_ = 0, duration_ = 0;
    bool flushing_ = false;
    double lastPts_ = 0;
};

}  // namespace qv
