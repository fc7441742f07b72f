/*
 * Prepares the ride from the static currentVehicleName. Start sets the music and reports the page,
 * then switches on one object of Vehicles and keeps it in active_; the engine sound waits for a
 * separate SetSoundToVeh call. The audio and plugin singletons are optional, and vehicle
 * activation goes ahead without them.
 */
#include "ride/VehicleInst.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/core/GameObject.h"
#include "plugin/core/PluginManager.h"
#include "ride/Audio.h"
#include "showroom/ThirdPersonController.h"

namespace qv {

namespace {
std::string Lower(std::string s) {
    // tolower is undefined for most negative values, which a plain char holding a non-ASCII byte
    // can be; hence the unsigned char.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
}  // namespace

// Several vehicles share a clip: BathTub, DustBin and Toilet all give 1. The match is
// case-sensitive, so "bathtub" gives -1.
int VehicleInst::EngineClipIndex(const std::string& name) {
    static const std::map<std::string, int> table = {
        {"WheelChair", 0},        {"BathTub", 1},     {"DustBin", 1},    {"Toilet", 1},
        {"DashingCar", 2},        {"GoKarting", 2},   {"KidKart", 2},    {"Sofa", 2},
        {"TrashCart", 2},         {"OfficeChair", 3}, {"RoundChair", 3}, {"GrillBody", 4},
        {"MarketTrolly", 4},      {"RodeBody", 4},    {"ShopTrolly", 4}, {"Stretcher", 4},
        {"MonsterSkateBoard", 5}, {"SkateBoard", 5},  {"Train", 6},      {"JCB", 7},
        {"TrashBoxLarge", 7},     {"WoodenBody", 7},
    };
    auto it = table.find(name);
    return it == table.end() ? -1 : it->second;
}

void VehicleInst::Awake() {
    instance = this;
}

void VehicleInst::Start() {
    if (auto* a = Audio::instance.get()) {
        a->BGMusic(a->GamePlay);
        if (auto* m = a->MenuGamePlay.get()) m->volume = 0.6f;
    }
    if (auto* pm = PluginManager::Instance.get()) {
        pm->RequestInterstitial();
        pm->SetReachedPage(Page::Game_Page);
    }
    ActivateChosen();
}

void VehicleInst::ActivateChosen() {
    const std::string want = Lower(ThirdPersonController::currentVehicleName);
    for (auto& v : Vehicles) {
        GameObject* go = v.get();
        // Empty slots are skipped and the first match wins; with no match, active_ stays null.
        if (!go || Lower(go->name) != want) continue;
        go->SetActive(true);
        active_ = go;
        return;
    }
}

void VehicleInst::SetSoundToVeh() {
    // The exact name picks the clip: a name in other letter case rides, silently.
    int clip = EngineClipIndex(ThirdPersonController::currentVehicleName);
    if (clip < 0) return;
    if (auto* a = Audio::instance.get()) a->VehicleSoundPlay(clip);
}

}  // namespace qv
