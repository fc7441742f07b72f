/*
 * Sets up and tears down the fixture that runs scenes inside a new TestApp for each test. SetUp
 * resets shared state, registers the scenes and installs recorders before the app exists. StartAt
 * then loads the boot scene and runs the app until the requested scene is active, after which the
 * helpers read results from the engine and the recorders.
 */
#include "worlds/WorldsTestSupport.h"

#include "content/LevelInterface.h"
#include "economy/CostsManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/storage/Settings.h"
#include "plugin/core/AnalyticsSeam.h"
#include "ride/Audio.h"

namespace qv::test {
namespace {
// Lives outside the fixture because the boot builder captures nothing and reads it each time the
// scene is built.
std::string nextScene;

// A name already registered keeps its first builder, so builders must not capture anything
// belonging to a single test's fixture.
void RegisterOnce(const std::string& name, int index, SceneManager::Builder build) {
    if (!SceneManager::FindDefinition(name)) SceneManager::RegisterScene(name, index, std::move(build));
}
}  // namespace

void WorldsTest::SetUp() {
    pages.clear();
    bridge.toasts.clear();
    pm = nullptr;
    Settings::ClearOverrides();
    Time::Reset();
    AudioListener::volume = 1.0f;
    RegisterOnce("WorldsBoot", 0, [](Scene& s) {
        s.CreateGameObject("Main Camera").AddComponent<Camera>();
        Audio::Create(s);
        GameObject& go = s.CreateGameObject("PluginManager");
        go.AddComponent<PluginManager>().NextScene = nextScene;
    });
    RegisterOnce("menu", 1, [](Scene& s) { s.CreateGameObject("Main Camera").AddComponent<Camera>(); });
    RegisterOnce("VehicleSelection", 2,
                 [](Scene& s) { s.CreateGameObject("Main Camera").AddComponent<Camera>(); });
    RegisterOnce(kPanelWorld, 97, [](Scene& s) {
        s.CreateGameObject("Main Camera").AddComponent<Camera>();
        BuildLevelInterface(s);
    });
    pagesInstalled = ScopedService<AnalyticsSeam>::Install(pageRecorder);
    bridgeInstalled = ScopedService<NativeBridge>::Install(bridge);
    games.calls.clear();
    gamesInstalled = ScopedService<PlayGamesSeam>::Install(games);
    app = std::make_unique<TestApp>();
}

void WorldsTest::TearDown() {
    // The app goes first, so the recorders are still installed while it shuts down.
    app.reset();
    bridgeInstalled.Reset();
    pagesInstalled.Reset();
    gamesInstalled.Reset();
    Settings::ClearOverrides();
    Time::Reset();
    AudioListener::volume = 1.0f;
}

void WorldsTest::StartAt(const std::string& scene) {
    nextScene = scene;
    app->engine().LoadSceneNow("WorldsBoot");
    // A failed assertion returns from StartAt only; the calling test carries on, with pm still
    // null if this was its first call.
    ASSERT_TRUE(app->RunUntil([&] { return ActiveScene() == scene; }, 2.0)) << "never reached " << scene;
    pm = PluginManager::Instance.get();
    ASSERT_NE(pm, nullptr);
    app->Frames(2);  // the new scene's objects have started
}

std::string WorldsTest::ActiveScene() {
    return app->engine().activeScene().name();
}
int WorldsTest::Cash() {
    return CostsManager::GetAvaliableCash();
}

std::vector<std::string> WorldsTest::PlayGames(const std::string& operation) {
    std::vector<std::string> ids;
    // Ids come back in call order with duplicates kept; calls recorded without an id give empty
    // strings.
    for (auto& c : games.calls)
        if (c.operation == operation) ids.push_back(c.id);
    return ids;
}

}  // namespace qv::test
