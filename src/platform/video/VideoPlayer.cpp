/*
 * Feeds a texture from a video file, using VideoDecoder for the frames and the engine's updates
 * for the timing. Prepare opens the file and puts its first frame in the texture; Update then
 * advances a clock and decodes until it holds a frame that is not yet due. That look-ahead frame,
 * the clock and the decoder's position belong together, so Stop and a fresh open both drop the
 * frame and zero the clock.
 */
#include "platform/video/VideoPlayer.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/video/VideoDecoder.h"

namespace qv {
namespace {
std::string PathOf(const std::string& url) {
    const std::string scheme = "file://";
    return url.rfind(scheme, 0) == 0 ? url.substr(scheme.size()) : url;
}
}  // namespace

// Defined here because the unique_ptr member needs the full VideoDecoder type, which the header
// only declares.
VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

bool VideoPlayer::isPrepared() const {
    return decoder_ != nullptr;
}
double VideoPlayer::length() const {
    return decoder_ ? decoder_->duration() : 0;
}
int VideoPlayer::width() const {
    return decoder_ ? decoder_->width() : 0;
}
int VideoPlayer::height() const {
    return decoder_ ? decoder_->height() : 0;
}

bool VideoPlayer::Prepare() {
    // The same url keeps its decoder and position, so Play after Pause resumes instead of starting
    // over.
    if (decoder_ && openedUrl_ == url) return true;
    decoder_.reset();
    auto d = std::make_unique<VideoDecoder>();
    std::string error;
    if (!d->Open(PathOf(url), &error)) {
        Log::Write(LogLevel::Warning, "VideoPlayer: " + error);
        errorReceived.Invoke(error);
        return false;
    }
    std::vector<uint8_t> rgba;
    double pts = 0;
    if (!d->Next(rgba, &pts)) {
        errorReceived.Invoke("no frames in " + url);
        return false;
    }
    if (!targetTexture) targetTexture = std::make_shared<Texture>();
    targetTexture->mipmaps = false;
    targetTexture->wrapMode = TextureWrapMode::Clamp;
    targetTexture->SetPixels(d->width(), d->height(), rgba.data());
    // Handed over only after a frame was decoded; after a failure isPrepared() is false.
    decoder_ = std::move(d);
    hasPending_ = false;
    openedUrl_ = url;
    time_ = 0;
    framesShown_ = 1;
    prepareCompleted.Invoke();
    return true;
}

void VideoPlayer::Play() {
    if (!Prepare()) return;
    playing_ = true;
}

void VideoPlayer::Pause() {
    playing_ = false;
}

void VideoPlayer::Stop() {
    playing_ = false;
    if (decoder_ && decoder_->Rewind()) {
        std::vector<uint8_t> rgba;
        double pts;
        // This uses up the first frame, so a later Play goes on from the second.
        if (decoder_->Next(rgba, &pts) && targetTexture)
            targetTexture->SetPixels(decoder_->width(), decoder_->height(), rgba.data());
    }
    time_ = 0;
    hasPending_ = false;
}

void VideoPlayer::Awake() {
    if (playOnAwake && !url.empty()) Play();
}

void VideoPlayer::OnDisable() {
    playing_ = false;
}

void VideoPlayer::Update() {
    if (!playing_ || !decoder_) return;
    time_ += Time::unscaledDeltaTime * playbackSpeed;
    // Show the last frame that is due; a decoded frame that is not yet due waits for a later update.
    bool show = false;
    // Catches up after a slow update: at 30 frames a second, an update 0.1 s after the first frame
    // takes the frames at 0.033, 0.067 and 0.1 but uploads just the last. The bound limits the
    // work done in one update.
    for (int guard = 0; guard < 600; ++guard) {
        if (!hasPending_) {
            if (!decoder_->Next(pending_, &pendingPts_)) {
                loopPointReached.Invoke();
                if (!isLooping || !decoder_->Rewind()) {
                    playing_ = false;
                    break;
                }
                // The overshoot past the end is not carried into the next round.
                time_ = 0;
                continue;
            }
            hasPending_ = true;
        }
        if (pendingPts_ > time_ + 1e-6) break;
        // Swapping lets both buffers keep their storage for the following frames.
        shown_.swap(pending_);
        hasPending_ = false;
        show = true;
    }
    if (show && targetTexture) {
        targetTexture->SetPixels(decoder_->width(), decoder_->height(), shown_.data());
        ++framesShown_;
    }
}

}  // namespace qv
