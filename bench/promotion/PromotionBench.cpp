// Frame cost of the menu screen at 1280x720 with the more-games slider open (its four pictures decoded
// and shown, paged by the arrow) and with the video box playing, next to the same screen without them,
// all in one run. Also the time from opening the slider until every page shows its picture.
// Run under `xvfb-run -a -s "-screen 0 1920x1920x24"` for Mesa's software renderer.
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "content/PromotionPrefabs.h"
#include "platform/app/WindowRunner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/storage/DataPath.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "plugin/core/GameDataHandler.h"
#include "plugin/promotion/GifAdLoadingHandler.h"
#include "plugin/promotion/GifAdShowingHandler.h"
#include "plugin/promotion/SliderMenuAdHandler.h"
#include "plugin/promotion/SliderView_Vorlint.h"
#include "support/FrameTiming.h"

namespace {
using namespace qv;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::vector<std::string> kGames = {"com.vorlint.racer", "com.vorlint.trolleydash",
                                         "com.vorlint.sofaflip", "com.vorlint.toiletjet"};

enum class Variant { Plain, Slider, Video };

// A menu-like screen: a title, a few buttons; the promotion pieces on top for the variants.
void BuildScreen(Scene& scene, Variant v) {
    Camera& camera = scene.CreateGameObject("Main Camera").AddComponent<Camera>();
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = Color::FromRGBA8(52, 108, 170);
    Canvas& canvas = UI::CreateCanvas(scene, "Canvas", 0);
    UI::CreateText(canvas.gameObject(), "Title", "Quorvanta", 88, Color::FromRGBA8(255, 206, 84),
                   TextAnchor::MiddleCenter, {0, 220}, {900, 130});
    for (int i = 0; i < 4; ++i)
        UI::CreateButton(canvas.gameObject(), "B" + std::to_string(i), "Button", {-300.0f + 200 * i, -200},
                         {180, 70});
    if (v == Variant::Slider) {
        GameObject& more = MoreGamesPrefab(scene);
        more.GetComponent<SliderMenuAdHandler>()->ShowMenuAdSlider();
    } else if (v == Variant::Video) {
        GifAdLoadingHandler::Instance->OnGifAdLoaded();
        Canvas& videoCanvas = UI::CreateCanvas(scene, "VideoAdCanvas", 300);
        VideoAdBoxPrefab(videoCanvas.gameObject(), {0, 0}, {640, 360});
    }
}

struct Result {
    double meanMs, minMs;
};

Result Measure(WindowRunner& window, int frames, const std::function<void(int)>& each = {}) {
    double total = 0, best = 1e9;
    for (int i = 0; i < frames; ++i) {
        if (each) each(i);
        auto t0 = Clock::now();
        window.PumpEvents();
        window.Frame(1.0 / 60);
        glFinish();  // count the software rasteriser's work in the frame
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        total += ms;
        best = std::min(best, ms);
    }
    return {total / frames, best};
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 120;
    // A data folder with the files the loader would leave: the landscape slider pictures, icons, the clip.
    std::random_device rd;
    const fs::path data = fs::temp_directory_path() / ("quorvanta-bench-" + std::to_string(rd()));
    fs::create_directories(data);
    const fs::path files = fs::path(QUORVANTA_SERVER_SAMPLE_DIR) / "files";
    for (size_t i = 0; i < kGames.size(); ++i) {
        const std::string stem = kGames[i].substr(kGames[i].rfind('.') + 1);
        fs::copy_file(files / "minigames" / (stem + "_L.jpg"), data / ("AD" + std::to_string(i) + ".jpg"));
        fs::copy_file(files / "minigames" / (stem + "_I.png"), data / ("AD" + std::to_string(i) + "_I.png"));
    }
    fs::copy_file(files / "video" / "quorvanta_promo.mp4", data / "vorlint_gif_ad.mp4");
    DataPath::SetPersistentDataPath(data.string());

    WindowRunner window;
    const WindowRunner::Options o = bench::BenchWindowOptions();
    std::string error;
    if (!window.Open(o, &error)) {
        std::printf("skipped (%s)\n", error.c_str());
        fs::remove_all(data);
        return 0;
    }
    // The framework object kept across the screens: the saved more-games set and the video loader.
    GameObject& loaders = window.engine().activeScene().CreateGameObject("PluginManager");
    DontDestroyOnLoad(loaders);
    auto& saved = loaders.AddComponent<GameDataHandler>();
    loaders.AddComponent<GifAdLoadingHandler>();
    window.Frame(1.0 / 60);
    saved.GameData->miniMoregames = kGames;
    saved.GameData->miniMoregamesVersion = 1;
    saved.SetLocalData(GameDataHandler::LocalGameDataPath(), *saved.GameData);

    auto load = [&](Variant v) {
        SceneManager::RegisterScene("Bench" + std::to_string(static_cast<int>(v)), 100 + static_cast<int>(v),
                                    [v](Scene& s) { BuildScreen(s, v); });
        window.engine().LoadSceneNow("Bench" + std::to_string(static_cast<int>(v)));
    };

    load(Variant::Plain);
    Measure(window, 30);
    const Result plain = Measure(window, frames);

    // Opening the slider: page building, decoding the four pictures and the first frames that show them.
    auto t0 = Clock::now();
    load(Variant::Slider);
    int openFrames = 0;
    auto allShown = [] {
        auto* view = SliderView_Vorlint::Instance.get();
        if (!view || view->items.size() != kGames.size()) return false;
        for (auto& item : view->items)
            if (!item || !item->gameObject().GetComponent<Image>()->sprite) return false;
        return true;
    };
    while (!allShown() && openFrames < 600) {
        Measure(window, 1);
        ++openFrames;
    }
    const double openMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    const Result slider = Measure(window, frames, [](int i) {
        if (i % 30 == 0)
            if (auto* view = SliderView_Vorlint::Instance.get()) view->Arrow("Right");
    });

    load(Variant::Video);
    Measure(window, 30);
    const Result video = Measure(window, frames);

    std::printf("screen at %dx%d on \"%s\", %d frames each\n", window.drawableWidth(),
                window.drawableHeight(), window.glRenderer().c_str(), frames);
    std::printf("plain menu       : mean %.2f ms, best %.2f ms\n", plain.meanMs, plain.minMs);
    std::printf("slider open      : %.1f ms over %d frames until all %zu pictures were decoded and shown\n",
                openMs, openFrames, kGames.size());
    std::printf("slider paging    : mean %.2f ms, best %.2f ms (ratio %.2f to the plain menu)\n",
                slider.meanMs, slider.minMs, slider.meanMs / plain.meanMs);
    std::printf("video box playing: mean %.2f ms, best %.2f ms (ratio %.2f to the plain menu)\n",
                video.meanMs, video.minMs, video.meanMs / plain.meanMs);
    fs::remove_all(data);
    return 0;
}
