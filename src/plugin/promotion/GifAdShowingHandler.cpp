/*
 * Plays the downloaded video in a box and keeps the box out of sight until the player is ready.
 * OnEnable makes the choice: if the loader reports isDownloaded it starts the VideoPlayer
 * coroutine, otherwise it switches off a box that has never played. The coroutine tries once a
 * second and ends at the first successful start or when the player is gone.
 */
#include "plugin/promotion/GifAdShowingHandler.h"

#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/video/VideoPlayer.h"
#include "plugin/core/ServerDataHandler.h"
#include "plugin/promotion/GifAdLoadingHandler.h"
#include "plugin/promotion/HouseAdFiles.h"

namespace qv {

void GifAdShowingHandler::Awake() {
    Instace = this;
}

void GifAdShowingHandler::OnDestroy() {
    if (Instace == this) Instace.reset();
}

// The parent is the box; a handler without a parent acts on its own object.
GameObject* GifAdShowingHandler::Box() {
    Transform* parent = transform().parent();
    return parent ? &parent->gameObject() : &gameObject();
}

void GifAdShowingHandler::OnEnable() {
    auto* loader = GifAdLoadingHandler::Instance.get();
    if (loader && loader->isDownloaded) {
        // isLoaded stays true after the first playback, so a box that has played is not switched
        // off by the other branch.
        StartCoroutine(VideoPlayer());
    } else if (!isLoaded) {
        Box()->SetActive(false);
    }
}

Routine GifAdShowingHandler::VideoPlayer() {
    if (auto* data = ServerDataHandler::Instance.get())
        if (auto* name = GameName.get()) name->text = data->CommonData.GifAd.gameName;
    auto* player = videoPlayer.get();
    if (!player) co_return;
    player->url = HouseAdFiles::Video();
    player->isLooping = true;
    for (;;) {
        // Read again each round, since the player may have been destroyed during the one-second
        // wait.
        player = videoPlayer.get();
        if (!player) co_return;
        if (player->isPrepared() || player->Prepare()) {
            // Undoes the zero scale that an earlier round may have set.
            Box()->transform().SetLocalScale(Vector3::one());
            if (auto* b = board.get()) b->texture = player->targetTexture;
            player->Play();
            isLoaded = true;
            co_return;
        }
        // Hidden but active while the file cannot be played yet.
        Box()->transform().SetLocalScale(Vector3::zero());
        co_await Seconds(1);
    }
}

void GifAdShowingHandler::showAd() {
    Box()->SetActive(true);
}

void GifAdShowingHandler::HideAd() {
    Box()->SetActive(false);
}

void GifAdShowingHandler::onClick() {
    if (auto* data = ServerDataHandler::Instance.get())
        Application::OpenURL("market://details?id=" + data->CommonData.GifAd.gamePackage);
}

}  // namespace qv
