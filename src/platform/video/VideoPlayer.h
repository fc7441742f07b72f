#pragma once
// Plays a local video file into a texture (show it with a RawImage or a material): the frame due at the
// player's time replaces the texture's pixels, once per engine frame. Decoding needs no display, so the
// player behaves the same headless. Time runs on the unscaled clock; sound is not played.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/render/Texture.h"

namespace qv {

class VideoDecoder;

class VideoPlayer : public Component {
public:
    VideoPlayer();
    ~VideoPlayer() override;

    std::string url;  // a file path, or "file://" + path
    bool isLooping = false;
    bool playOnAwake = false;
    float playbackSpeed = 1.0f;
    // The texture the frames go to; made (at the video's size) when the player opens the file, unless set.
    std::shared_ptr<Texture> targetTexture;

    Event<> prepareCompleted;  // the file is open and its first frame is in the texture
    Event<> loopPointReached;  // the end was reached (every loop, when looping)
    Event<const std::string&> errorReceived;

    // Opens the file (if not yet) and shows the first frame; false when it cannot be decoded.
    bool Prepare();
    void Play();
    void Pause();
    void Stop();
    bool isPlaying() const { return playing_; }
    bool isPrepared() const;
    double time() const { return time_; }
    double length() const;
    int width() const;
    int height() const;
    long long frame() const { return framesShown_; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    std::unique_ptr<VideoDecoder> decoder_;
    bool playing_ = false;
    double time_ = 0;
    long long framesShown_ = 0;
    std::string openedUrl_;
    std::vector<uint8_t> pending_, shown_;
    double pendingPts_ = 0;
    bool hasPending_ = false;
};

}  // namespace qv
