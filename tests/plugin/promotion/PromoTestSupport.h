/*
 * Gives the house-ad tests a fixture on top of PluginTest and byte-level file helpers. SetUp
 * declares the network reachable and subscribes a counter to scene loads; BuildPromoRig then
 * assembles the framework object and hands back pointers to its components. The pointers end with
 * that object, so a test that destroys it has to build a new rig before going on. Sample names a
 * source file and DataFile its place in the data folder.
 */
#pragma once
// The framework object with the house-ad loaders, on a reachable network, and helpers to read and place
// the house-ad files.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "PluginTestSupport.h"
#include "platform/storage/DataPath.h"
#include "platform/ui/Text.h"
#include "plugin/promotion/GifAdLoadingHandler.h"
#include "plugin/promotion/HouseAdFiles.h"
#include "plugin/promotion/VorlintAdHandler_Vorlint.h"

namespace qv::test {

// Binary mode keeps picture bytes unchanged. A file that cannot be opened reads as empty, so a
// comparison of two missing files would succeed.
inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
inline void WriteAll(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}
inline std::filesystem::path Sample(const std::string& relative) {
    return std::filesystem::path(QUORVANTA_SERVER_SAMPLE_DIR) / "files" / relative;
}
inline std::filesystem::path DataFile(const std::string& name) {
    return std::filesystem::path(DataPath::persistentDataPath()) / name;
}

class PromoTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        Reachability::SetOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
        loadHandle = SceneManager::sceneLoaded.Add([this](Scene&, LoadSceneMode) { ++loads; });
    }
    // The handler captures this fixture, so it is removed before the fixture goes away.
    void TearDown() override {
        SceneManager::sceneLoaded.Remove(loadHandle);
        PluginTest::TearDown();
    }

    struct PromoRig {
        PluginManager* pm = nullptr;
        ServerDataHandler* data = nullptr;
        GameDataHandler* saved = nullptr;
        VorlintAdHandler_Vorlint* ad = nullptr;
        GifAdLoadingHandler* gif = nullptr;
    };
    // Started offline (no connectivity handler), then marked online; `loads` counts scene loads from here.
    PromoRig BuildPromoRig(const CommonData& common, bool portrait = false) {
        app->engine().LoadSceneNow("PolicyLevel");
        GameObject& go = GameObject::Create("PluginManager");
        PromoRig rig;
        go.AddComponent<MainThread>();
        rig.saved = &go.AddComponent<GameDataHandler>();
        rig.data = &go.AddComponent<ServerDataHandler>();
        // The configuration is put in directly, before the first frame runs.
        rig.data->CommonData = common;
        rig.ad = &go.AddComponent<VorlintAdHandler_Vorlint>();
        rig.gif = &go.AddComponent<GifAdLoadingHandler>();
        rig.pm = &go.AddComponent<PluginManager>();
        rig.pm->NextScene = "PolicyLevel";
        rig.pm->isPotraitGame = portrait;
        app->Frames(3);
        rig.pm->isInternetAvailable = true;
        // Drops the loads caused by the set-up itself.
        loads = 0;
        return rig;
    }

    int loads = 0;
    EventHandle loadHandle = 0;
};

}  // namespace qv::test
