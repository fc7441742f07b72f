/*
 * Decodes the video stream of a file into RGBA frames with FFmpeg. Open prepares the reader, the
 * decoder and the pixel converter; Next returns one frame per call and feeds packets as the
 * decoder asks for them; Rewind goes back to the start. flushing_ remembers that the file has run
 * out, and lastPts_ holds the latest frame time.
 */
#include "platform/video/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace qv {

VideoDecoder::~VideoDecoder() {
    Close();
}

void VideoDecoder::Close() {
    // sws_freeContext leaves the pointer as it was, so it is cleared by hand below; the other
    // calls null theirs. That makes a second Close harmless.
    if (sws_) sws_freeContext(sws_);
    if (frame_) av_frame_free(&frame_);
    if (packet_) av_packet_free(&packet_);
    if (codec_) avcodec_free_context(&codec_);
    if (fmt_) avformat_close_input(&fmt_);
    sws_ = nullptr;
    stream_ = -1;
}

bool VideoDecoder::Open(const std::string& path, std::string* error) {
    Close();
    // Closing on failure means a failed Open leaves nothing half set up, and Next then returns
    // false.
    auto fail = [&](const std::string& m) {
        if (error) *error = m;
        Close();
        return false;
    };
    if (avformat_open_input(&fmt_, path.c_str(), nullptr, nullptr) < 0) return fail("cannot open " + path);
    if (avformat_find_stream_info(fmt_, nullptr) < 0) return fail("no stream information in " + path);
    const AVCodec* dec = nullptr;
    stream_ = av_find_best_stream(fmt_, AVMEDIA_TYPE_VIDEO, -1, -1, &dec, 0);
    if (stream_ < 0 || !dec) return fail("no video stream in " + path);
    codec_ = avcodec_alloc_context3(dec);
    if (!codec_ || avcodec_parameters_to_context(codec_, fmt_->streams[stream_]->codecpar) < 0)
        return fail("cannot set up the decoder");
    codec_->thread_count = 1;
    if (avcodec_open2(codec_, dec, nullptr) < 0) return fail("cannot open the decoder");
    width_ = codec_->width;
    height_ = codec_->height;
    // The limit also bounds the frame buffer: 8192 * 8192 * 4 bytes is 256 MiB.
    if (width_ <= 0 || height_ <= 0 || width_ > 8192 || height_ > 8192) return fail("bad video size");
    AVStream* st = fmt_->streams[stream_];
    timeBase_ = av_q2d(st->time_base);
    // The stream counts in its own time base, so 90000 units of 1/30000 make 3 seconds. The
    // container's duration, in AV_TIME_BASE units, is the fallback, and 0 means unknown.
    duration_ = st->duration != AV_NOPTS_VALUE
                    ? st->duration * timeBase_
                    : (fmt_->duration != AV_NOPTS_VALUE ? fmt_->duration / double(AV_TIME_BASE) : 0);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    // Input and output sizes are equal, so only the pixel format changes.
    sws_ = sws_getContext(width_, height_, codec_->pix_fmt, width_, height_, AV_PIX_FMT_RGBA, SWS_BILINEAR,
                          nullptr, nullptr, nullptr);
    if (!frame_ || !packet_ || !sws_) return fail("out of memory");
    flushing_ = false;
    return true;
}

bool VideoDecoder::Next(std::vector<uint8_t>& rgba, double* pts) {
    if (!codec_) return false;
    for (;;) {
        // Asks for a frame before feeding, because one packet may give several frames or none;
        // EAGAIN means the decoder wants more input.
        int r = avcodec_receive_frame(codec_, frame_);
        if (r == 0) {
            rgba.resize(static_cast<size_t>(width_) * height_ * 4);
            uint8_t* dst[4] = {rgba.data(), nullptr, nullptr, nullptr};
            int stride[4] = {width_ * 4, 0, 0, 0};
            sws_scale(sws_, frame_->data, frame_->linesize, 0, height_, dst, stride);
            int64_t ts = frame_->best_effort_timestamp;
            // A frame without a timestamp repeats the previous time.
            lastPts_ = ts != AV_NOPTS_VALUE ? ts * timeBase_ : lastPts_;
            if (pts) *pts = lastPts_;
            av_frame_unref(frame_);
            return true;
        }
        if (r == AVERROR_EOF) return false;
        if (r != AVERROR(EAGAIN)) return false;
        if (flushing_) return false;
        // Feed the decoder the next packet of our stream (or flush it at the end of the file).
        for (;;) {
            int rr = av_read_frame(fmt_, packet_);
            if (rr < 0) {
                // A null packet starts draining: the frames the decoder still holds come out over
                // the next calls, and then it reports AVERROR_EOF.
                avcodec_send_packet(codec_, nullptr);
                flushing_ = true;
                break;
            }
            if (packet_->stream_index == stream_) {
                avcodec_send_packet(codec_, packet_);
                av_packet_unref(packet_);
                break;
            }
            // Packets of other streams, such as sound, are dropped, and must be released before
            // the next read.
            av_packet_unref(packet_);
        }
    }
}

bool VideoDecoder::Rewind() {
    if (!fmt_) return false;
    if (av_seek_frame(fmt_, stream_, 0, AVSEEK_FLAG_BACKWARD) < 0) return false;
    // Drops frames left from the old position and ends draining; without it, a decoder that had
    // reached the end would keep reporting AVERROR_EOF.
    avcodec_flush_buffers(codec_);
    flushing_ = false;
    lastPts_ = 0;
    return true;
}

}  // namespace qv
