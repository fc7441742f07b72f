#include "platform/app/GameMain.h"

#include <cstdio>
#include <filesystem>

#include "platform/app/AppOptions.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/app/PlatformServices.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/storage/DataPath.h"
#include "platform/storage/PlayerPrefs.h"

namespace qv {

int GameMain(const std::vector<std::string>& args) {
    std::string error;
    auto parsed = AppOptions::Parse(args, &error);
    if (!parsed) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), AppOptions::Usage().c_str());
        return 2;
    }
    AppOptions o = *parsed;
    if (o.help) {
        std::printf("%s", AppOptions::Usage().c_str());
        return 0;
    }
    if (!o.dataDir.empty()) DataPath::SetPersistentDataPath(o.dataDir);
    if (!PlayerPrefs::Open(DataPath::persistentDataPath())) {
        std::fprintf(stderr, "cannot open the preferences in %s\n", DataPath::persistentDataPath().c_str());
        return 1;
    }
    if (o.seed) Random::InitState(*o.seed);
    Application::isHeadless = o.headless;

    HeadlessRunner runner(o.frameTime);
    Engine& engine = runner.engine();
    PlatformServices::Start(o, engine);
    try {
        if (o.scene.empty())
            engine.LoadSceneNow(0);
        else
            engine.LoadSceneNow(o.scene);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    long long frame = 0;
    while (!Application::quitRequested()) {
        if (o.frames >= 0 && frame >= o.frames) break;
        if (o.seconds >= 0 && Time::unscaledTime + 1e-9 >= o.seconds) break;
        if (o.frames < 0 && o.seconds < 0 && frame >= static_cast<long long>(10.0 / o.frameTime)) break;
        runner.Frame();
        ++frame;
    }
    std::printf("{\"scene\":\"%s\",\"frames\":%lld,\"seconds\":%.3f}\n", engine.activeScene().name().c_str(), frame,
                Time::unscaledTime);
    engine.NotifyApplicationQuit();
    PlatformServices::Stop(engine);
    PlayerPrefs::Close();
    return 0;
}

}  // namespace qv
