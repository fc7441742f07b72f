// The video player against a small clip written by the test: one second of red, one of blue, at 8 fps.
#include <gtest/gtest.h>

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/video/VideoPlayer.h"
#include "support/TestApp.h"

namespace qv::test {
namespace {

// Writes `frames` frames of 64x48 at 8 fps; frame i is red for the first half and blue after.
bool WriteClip(const std::string& path, int frames) {
    AVFormatContext* oc = nullptr;
    // No format is named, so libavformat picks the container from the extension of the path.
    if (avformat_alloc_output_context2(&oc, nullptr, nullptr, path.c_str()) < 0 || !oc) return false;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec) return false;
    AVCodecContext* c = avcodec_alloc_context3(codec);
    c->width = 64;
    c->height = 48;
    // One tick is one frame, which lets the frame index serve directly as the timestamp further
    // down.
    c->time_base = {1, 8};
    c->framerate = {8, 1};
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->gop_size = 4;
    c->bit_rate = 400000;
    // Some containers store the codec headers once, in the file header. The flag has to be set
    // before avcodec_open2, which is when the encoder produces those headers.
    if (oc->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(c, codec, nullptr) < 0) return false;
    AVStream* st = avformat_new_stream(oc, nullptr);
    avcodec_parameters_from_context(st->codecpar, c);
    st->time_base = c->time_base;
    if (avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
    if (avformat_write_header(oc, nullptr) < 0) return false;
    AVFrame* f = av_frame_alloc();
    f->format = c->pix_fmt;
    f->width = c->width;
    f->height = c->height;
    av_frame_get_buffer(f, 0);
    AVPacket* pkt = av_packet_alloc();
    auto drain = [&] {
        // One frame can yield no packet or several. The loop ends when the encoder wants more
        // input or has been flushed.
        while (avcodec_receive_packet(c, pkt) == 0) {
            // Writing the header may change the stream's time base, so timestamps are converted
            // from the encoder's ticks to whatever the stream ended up with.
            av_packet_rescale_ts(pkt, c->time_base, st->time_base);
            pkt->stream_index = st->index;
            av_interleaved_write_frame(oc, pkt);
        }
    };
    for (int i = 0; i < frames; ++i) {
        // The encoder may still hold a reference to the previous picture. This gives the frame its
        // own buffer before the planes are overwritten.
        av_frame_make_writable(f);
        bool red = i < frames / 2;
        uint8_t y = red ? 81 : 41, u = red ? 90 : 240, v = red ? 240 : 110;
        // Filled row by row because linesize can be larger than the visible width.
        for (int row = 0; row < c->height; ++row) memset(f->data[0] + row * f->linesize[0], y, c->width);
        // In YUV420P the colour planes have half the size in each direction, here 32x24.
        for (int row = 0; row < c->height / 2; ++row) {
            memset(f->data[1] + row * f->linesize[1], u, c->width / 2);
            memset(f->data[2] + row * f->linesize[2], v, c->width / 2);
        }
        f->pts = i;
        avcodec_send_frame(c, f);
        drain();
    }
    // A null frame tells the encoder that the input has ended, and the drain after it collects the
    // packets held back. They must be written before the trailer.
    avcodec_send_frame(c, nullptr);
    drain();
    av_write_trailer(oc);
    avio_closep(&oc->pb);
    av_packet_free(&pkt);
    av_frame_free(&f);
    avcodec_free_context(&c);
    avformat_free_context(oc);
    return true;
}

// Each test gets a new app, a newly written clip and a player already pointed at it. The tests
// then advance time with app.Run and judge the picture by one pixel in the middle of the target
// texture.
class VideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        clip = (app.dataDir().path() / "vorlint_gif_ad.mp4").string();
        // 16 frames at 8 fps last two seconds, and frames 0 to 7 are red. A failed ASSERT in SetUp
        // keeps the test body from running without a clip.
        ASSERT_TRUE(WriteClip(clip, 16));
        player = &app.engine().activeScene().CreateGameObject("Video").AddComponent<VideoPlayer>();
        player->url = "file://" + clip;
    }
    bool IsRed() const {
        Color c = player->targetTexture->GetPixel(32, 24);
        // The limits are wide because lossy compression and the conversion from YUV shift the
        // colours a little.
        return c.r > 0.7f && c.b < 0.3f;
    }
    bool IsBlue() const {
        Color c = player->targetTexture->GetPixel(32, 24);
        return c.b > 0.7f && c.r < 0.3f;
    }
    TestApp app;
    std::string clip;
    VideoPlayer* player = nullptr;
};

TEST_F(VideoPlayerTest, FramesReachTheTextureAtTheirTime) {
    int prepared = 0, ends = 0;
    player->prepareCompleted += [&] { ++prepared; };
    player->loopPointReached += [&] { ++ends; };
    player->Play();
    // No frame has run since Play, so preparing and showing the first picture must happen inside
    // that call.
    ASSERT_TRUE(player->isPrepared());
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(player->targetTexture->width(), 64);
    EXPECT_EQ(player->targetTexture->height(), 48);
    EXPECT_NEAR(player->length(), 2.0, 0.2);
    EXPECT_TRUE(IsRed());
    app.Run(0.5);
    EXPECT_TRUE(IsRed());
    // 1.5 s in total, in the middle of the blue second. The next run reaches 2.5 s, past the end,
    // where a player that does not loop stops after one end event.
    app.Run(1.0);
    EXPECT_TRUE(IsBlue());
    app.Run(1.0);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(VideoPlayerTest, LoopingStartsAgainFromTheFirstFrame) {
    int ends = 0;
    player->loopPointReached += [&] { ++ends; };
    player->isLooping = true;
    player->Play();
    // The clip ends at about 2 s, so 2.3 s is early in the second pass: one end event, and red
    // again.
    app.Run(2.3);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(IsRed());
    app.Run(3.0);
    EXPECT_GE(ends, 2);
}

TEST_F(VideoPlayerTest, MissingFileReportsAnError) {
    std::string error;
    player->errorReceived += [&](const std::string& e) { error = e; };
    // Replaces the address set by SetUp. The error has to arrive during Play, because no frame is
    // run before it is checked.
    player->url = "file://" + (app.dataDir().path() / "none.mp4").string();
    player->Play();
    EXPECT_FALSE(player->isPrepared());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace qv::test
