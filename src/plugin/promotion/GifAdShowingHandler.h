#pragma once
// A box on a screen that loops the video house ad with the promoted game's name; a tap opens its store
// page. The handler sits on a child of the box; the box hides itself while no video is ready.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace qv {

class RawImage;
class Text;
class VideoPlayer;

class GifAdShowingHandler : public Component {
public:
    static inline Ref<GifAdShowingHandler> Instace;

    Ref<RawImage> board;
    Ref<qv::VideoPlayer> videoPlayer;
    Ref<Text> GameName;
    bool isLoaded = false;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    // Prepares the local file and starts playback once it is ready, checking once a second.
    Routine VideoPlayer();
    void showAd();
    void HideAd();
    void onClick();

private:
    GameObject* Box();
};

}  // namespace qv
