#pragma once
// Runs the house-ad loaders during start-up, before the first scene, when its setting asks for it: the
// menu picture, the video and (when out of date) the more-games set, so that the menu that follows can
// show them. The first scene is loaded when all three have ended or after timeOut seconds, whichever
// comes first. Off, the start-up goes straight on and nothing fetches the house ads by itself.
#include <functional>

#include "platform/core/Component.h"
#include "plugin/core/StartupStep.h"

namespace qv {

class PromotionStartup : public Component, public StartupStep {
public:
    bool loadHouseAds = false;
    float timeOut = 15.0f;

    void Awake() override;
    void OnDestroy() override;
    void Run(std::function<void()> done) override;

private:
    ServiceInstallation installed_;
    Routine RunLoaders(std::function<void()> done);
};

}  // namespace qv
